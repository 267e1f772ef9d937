#pragma once

#include <QFrame>
#include <QList>
#include <QString>

#include "core/qt_fwd.h"
#include "screens/inicio/inicio_layout.h"
#include "screens/inicio/inicio_tiles.h"

// The hero card at the top of the home page: pills, the greeting and the welcome text;
// for administrators the panel "Contexto actual" with the register, the dashboard period,
// the social pages and "Cerrar sesión". Main column and panel stand side by side in the
// proportion 7 to 4 once the card's inner width reaches 860.
class InicioHeroCard : public QFrame {
    Q_OBJECT
public:
    struct Social {
        QString name;
        QString url;
    };

    explicit InicioHeroCard(QList<Social> socials, QWidget* parent = nullptr);

    struct Vista {
        bool admin = false;
        bool cocina = false;
        QString userName;  // "Usuario autenticado" without a user
        InicioMetric caja;
        InicioMetric periodo;
    };
    void mostrar(const Vista& vista);
    void setSizes(const inicio_layout::Sizes& sizes);

    bool sideBySide() const { return sideBySide_; }
    QList<QLabel*> pills() const { return {mainPill_, kitchenPill_}; }
    QLabel* mainPill() const { return mainPill_; }
    QLabel* kitchenPill() const { return kitchenPill_; }
    QLabel* greeting() const { return greeting_; }
    QLabel* welcome() const { return welcome_; }
    QWidget* mainColumn() const { return main_; }
    QWidget* contextPanel() const { return panel_; }
    InicioMetricCard* cajaCard() const { return cajaCard_; }
    InicioMetricCard* periodoCard() const { return periodoCard_; }
    QList<QToolButton*> socialButtons() const { return socialButtons_; }
    QPushButton* logoutButton() const { return logout_; }

signals:
    void socialPressed(const QString& url);
    void logoutPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();

    QBoxLayout* body_;
    QWidget* main_;
    QWidget* panel_;
    QLabel* mainPill_;
    QLabel* kitchenPill_;
    QLabel* greeting_;
    QLabel* welcome_;
    QLabel* panelTitle_;
    QLabel* socialTitle_;
    InicioMetricCard* cajaCard_;
    InicioMetricCard* periodoCard_;
    QList<QToolButton*> socialButtons_;
    QPushButton* logout_;
    int padding_ = 28;
    bool sideBySide_ = false;
};

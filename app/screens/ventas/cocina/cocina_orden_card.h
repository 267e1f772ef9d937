#pragma once

#include <QFrame>
#include <QStringList>

#include "core/json.h"
#include "core/qt_fwd.h"

// One kitchen order: "Orden #", the date and the state badge; the customer, table and
// amount pills; the notes; the lines to cook; the button that moves it one state on.
class CocinaOrdenCard : public QFrame {
    Q_OBJECT
public:
    CocinaOrdenCard(const Json& orden, bool puedeActualizar, bool enCurso, QWidget* parent = nullptr);

    QString title() const;
    QString fecha() const;
    QString badge() const;
    QStringList pills() const { return pills_; }
    QString notas() const;  // empty when the card shows none
    // "3 × Baleada" for each line, or "Sin ítems visibles".
    QStringList lines() const;
    QPushButton* button() const { return button_; }
    QColor color() const { return color_; }

    // The button's label for a state, with or without the right to change it.
    static QString buttonText(const QString& estado, bool puedeActualizar);

signals:
    void avanzar();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    QLabel* title_ = nullptr;
    QLabel* fecha_ = nullptr;
    QLabel* badge_ = nullptr;
    QLabel* notas_ = nullptr;
    QListWidget* lines_ = nullptr;
    QLabel* sinItems_ = nullptr;
    QPushButton* button_ = nullptr;
    QStringList pills_;
};

#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QStackedWidget;
class SessionView;
class SucursalesService;
class DetalleCaiDialog;

// "Detalle de Sucursal": one branch in six cards (id, name, address, phone, e-mail and its
// CAI summary with "Ver CAI"), two per row above 800 px, and its edit form
// ("sucursales.editar") from it.
class VerSucursalScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDosPorFila = 800;  // width above which the cards go two per row

    VerSucursalScreen(SucursalesService& service, const SessionView& session, qint64 id, QWidget* parent = nullptr);

    QCoro::Task<void> _cargar();
    DetalleCaiDialog* verCai();

    bool loading() const { return loading_; }
    const std::optional<Json>& sucursal() const { return sucursal_; }
    // The value of a card by its label ("ID", …, "CAI").
    QString valor(const QString& label) const;
    QList<QFrame*> tarjetas() const { return cards_; }
    bool dosPorFila() const { return dosPorFila_; }
    QToolButton* editarButton() const { return editar_; }
    QPushButton* verCaiButton() const { return verCai_; }
    QWidget* currentPage() const;
    QWidget* failedPage() const { return failedPage_; }
    QWidget* recordPage() const { return recordPage_; }
    QPushButton* retryButton() const { return retry_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeCards();
    void refresh();

    SucursalesService& service_;
    const SessionView& session_;
    qint64 id_;
    bool loading_ = true;
    bool dosPorFila_ = false;
    std::optional<Json> sucursal_;
    QString error_;
    QToolButton* editar_;
    QStackedWidget* pages_;
    QWidget* loadingPage_;
    QWidget* failedPage_;
    QWidget* recordPage_;
    QWidget* content_;
    QGridLayout* grid_;
    QList<QFrame*> cards_;
    QList<QLabel*> values_;
    QPushButton* verCai_;
    QLabel* errorText_;
    QPushButton* retry_;
};

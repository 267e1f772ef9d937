#pragma once

#include <optional>

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "models/compras_model.h"
#include "widgets/widgets_fwd.h"

class AnularCompraDialog;
class ComprasService;
class SessionView;

// "Detalle de la Compra": one purchase's number, date, supplier, branch and total, its
// receipt file, and the void for a user who may void purchases.
class VerCompraScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnchoFila = 600;

    VerCompraScreen(ComprasService& service, const SessionView& session, qint64 id, QWidget* parent = nullptr);
    ~VerCompraScreen() override;

    QCoro::Task<void> _load();
    void _showAnularModal();

    // Exactly two decimals after rounding to cents, no grouping: 1250.5 gives "1250.50".
    static QString totalText(double total);

    bool loading() const { return loading_; }
    const std::optional<compras_model::Compras>& compra() const { return compra_; }
    QToolButton* backButton() const { return back_; }
    QToolButton* anularButton() const { return anular_; }
    QPushButton* comprobanteButton() const { return comprobante_; }
    QPushButton* volverButton() const { return volver_; }
    QLabel* titleLabel() const { return titulo_; }
    QLabel* emptyLabel() const;
    // The failed read's page: its text and "Reintentar" (a 404 is "Compra no encontrada").
    QWidget* failedPage() const;
    QLabel* failedLabel() const;
    QWidget* currentContent() const;
    QWidget* cardWidget() const;
    // The value shown in the row labelled `label` ("Fecha", "Proveedor", "Sucursal", "Total").
    QString rowValue(const QString& label) const;
    bool headerInOneRow() const { return headerOneRow_; }
    AnularCompraDialog* anularDialog() const;

signals:
    void loadEnded();
    void anulacionDone();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> anular(QPointer<AnularCompraDialog> dialog);
    void refresh();
    void placeHeader();

    ComprasService& service_;
    const SessionView& session_;
    qint64 id_;
    bool loading_ = true;
    std::optional<compras_model::Compras> compra_;
    QString error_;
    bool headerOneRow_ = true;

    QToolButton* back_;
    QToolButton* anular_;
    RecordPages* pages_;
    QWidget* cardPage_;
    QFrame* card_;
    QBoxLayout* header_;
    QLabel* titulo_;
    QPushButton* comprobante_;
    QList<QPair<QString, QLabel*>> rows_;
    QPushButton* volver_;
    QPointer<AnularCompraDialog> anularDialog_;
};

#pragma once

#include <QStringList>

#include "core/qt_fwd.h"
#include "models/ventas_model.h"
#include "widgets/ending_dialog.h"

// The delete, void and notes dialogs of a sale. The dialog only asks: `confirmed()`
// hands the request to the screen, which marks the dialog busy while it runs and
// closes it when the request succeeds. Esc closes it at any time.
class VentaAccionDialog : public EndingDialog {
    Q_OBJECT
public:
    enum class Tipo { Eliminar, Anular, Notas };

    VentaAccionDialog(Tipo tipo, const ventas_model::Venta& venta, QWidget* parent = nullptr);
    ~VentaAccionDialog() override;

    Tipo tipo() const { return tipo_; }
    qint64 ventaId() const { return ventaId_; }
    // The text field trimmed (void and notes).
    QString texto() const;

    // While busy the confirm button is disabled; the delete and void dialogs disable
    // their close button as well.
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }

    QStringList paragraphs() const { return paragraphs_; }
    QPlainTextEdit* field() const { return field_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* confirmButton() const { return confirm_; }

    // The delete dialog's paragraphs for a sale.
    static QStringList eliminarParrafos(const ventas_model::Venta& venta);

signals:
    void confirmed();

private:
    void addParagraph(QVBoxLayout* col, const QString& text, bool semibold);

    Tipo tipo_;
    qint64 ventaId_;
    bool busy_ = false;
    QStringList paragraphs_;
    QPlainTextEdit* field_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* confirm_ = nullptr;
};

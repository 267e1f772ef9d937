#pragma once

#include <optional>

#include <QString>

#include "core/qt_fwd.h"
#include "widgets/busy_confirm_dialog.h"

// "Anular compra #<id>": the notes for voiding a purchase. "Confirmar cancelación" hands
// the request to the screen, which marks the dialog busy while it runs (both buttons
// off, no Esc or close) and closes it when the void succeeds; after a failure it stays open with its notes.
// The list names the supplier; the detail screen does not.
class AnularCompraDialog : public BusyConfirmDialog {
    Q_OBJECT
public:
    AnularCompraDialog(qint64 id, const std::optional<QString>& proveedor, const QString& aviso,
                       QWidget* parent = nullptr);
    ~AnularCompraDialog() override;

    qint64 compraId() const { return id_; }
    // The notes without surrounding blanks.
    QString notas() const;

    QPlainTextEdit* notasEdit() const { return notas_; }
    QPushButton* cerrarButton() const { return cerrar_; }
    QPushButton* confirmarButton() const { return confirmar_; }

private:
    qint64 id_;
    QPlainTextEdit* notas_;
    QPushButton* cerrar_;
    QPushButton* confirmar_;
};

#pragma once

// Public face of the sales register: the sale editor's payment dialog is built from it.
// What the two payment dialogs of the sales (the payment on account and the sale
// editor's) build alike: the bold captions, the reference and receipt block, the
// "Cancelar"/"Agregar" row, the receipt file picked, the draft they end with and the run
// of the dialog to its end.

#include <optional>

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "models/pagos_model.h"
#include "widgets/dialog_end_relay.h"

// One payment composed in a payment dialog, with the receipt picked for it.
struct PagoDraft {
    pagos_model::Pago pago;
    std::optional<QByteArray> comprobanteBytes;
    std::optional<QString> comprobanteNombre;
};

namespace pago_partes {

// A bold caption.
QLabel* etiqueta(const QString& text, QWidget* parent);

// The labelled number field with a bold caption `nombre` (its accessible name too) and,
// when `nota` is given, a label under it with that object name (the change, the points'
// worth).
struct CampoMonto {
    QWidget* box = nullptr;
    QLineEdit* campo = nullptr;
    QLabel* nota = nullptr;
};
CampoMonto campoMonto(QWidget* parent, const QString& nombre, const QString& nota = {});

// "Referencia" with its field, then "Comprobante (opcional)" with the attach button and
// the picked file's name.
struct Comprobante {
    QWidget* box = nullptr;
    QLineEdit* referencia = nullptr;
    QPushButton* adjuntar = nullptr;
    QLabel* archivo = nullptr;
};
Comprobante comprobante(QWidget* parent, const QString& adjuntarTexto);

// "Cancelar" and "Agregar" (the default button) at the right of a row.
struct Botones {
    QHBoxLayout* row = nullptr;
    QPushButton* cancelar = nullptr;
    QPushButton* agregar = nullptr;
};
Botones botones(QWidget* parent);

// A receipt picked with the desktop's file selector; none when the selector is missing,
// the choice was cancelled or the file cannot be read (the first and last say why).
struct Archivo {
    QString nombre;
    QString ruta;
    QByteArray bytes;
};
std::optional<Archivo> elegirArchivo(QWidget* dialog);

// The payment with the receipt picked for it.
PagoDraft borrador(pagos_model::Pago pago, const std::optional<Archivo>& archivo);

// Opens the dialog window-modal and ends with its draft (none when cancelled or closed).
// Deleted here, not on close, so that the result can still be read and a queued
// resumption never aims at a deleted object.
template <class Dialog>
QCoro::Task<std::optional<PagoDraft>> pedir(Dialog* raw) {
    QPointer<Dialog> dialog = raw;
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    co_await DialogEndRelay::wait(dialog.data());
    std::optional<PagoDraft> out;
    if (dialog) {
        out = dialog->resultado();
        dialog->deleteLater();
    }
    co_return out;
}

}  // namespace pago_partes

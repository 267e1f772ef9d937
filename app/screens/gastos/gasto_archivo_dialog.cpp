/*
 * Shows a chosen receipt file in a window-modal dialog, either as a picture or as a short text
 * when there is no picture to draw. The constructor decides once which body to build, so exactly
 * one of the text label and the image view exists. The static opener shows the dialog, waits for
 * its end and then disposes of it.
 */
#include "screens/gastos/gasto_archivo_dialog.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "widgets/comprobante_image_view.h"
#include "widgets/dialog_end_relay.h"

GastoArchivoDialog::GastoArchivoDialog(const ComprobanteElegido& archivo, QWidget* parent) : EndingDialog(parent) {
    QVBoxLayout* col = addTitledColumn(this, QStringLiteral("Comprobante seleccionado"));
    // Decided by the file name alone, in any letter case: "RECIBO.PDF" counts as a PDF and its
    // bytes are not decoded.
    pdf_ = archivo.fileName.toLower().endsWith(QLatin1String(".pdf"));
    QImage image;
    if (!pdf_) image.loadFromData(archivo.bytes);
    // Bytes that do not decode leave the image null and take the text body too, with the other
    // message.
    if (pdf_ || image.isNull()) {
        text_ = new QLabel(pdf_ ? QStringLiteral("PDF seleccionado (no previsualizable).")
                                : QStringLiteral("No se pudo cargar la imagen"),
                           this);
        text_->setAlignment(Qt::AlignCenter);
        text_->setWordWrap(true);
        col->addWidget(text_, 1);
    } else {
        image_ = new ComprobanteImageView(this);
        image_->setImage(image);
        col->addWidget(image_, 1);
    }
    addCloseRow(col);
    const QWidget* window = parent ? parent->window() : nullptr;
    // Leaves 32 px of the parent's window uncovered in each direction: a window of 800 x 600 gives
    // 768 x 568. Without a parent the maximum size is used.
    const QSize room = window ? window->size() - QSize(32, 32) : QSize(kAnchoMaximo, kAltoMaximo);
    const QSize size(qMin(kAnchoMaximo, room.width()), qMin(kAltoMaximo, room.height()));
    setMaximumSize(kAnchoMaximo, kAltoMaximo);
    // A text body needs little room, so it is held to 480 x 220 at most.
    resize(pdf_ || !image_ ? QSize(qMin(size.width(), 480), qMin(size.height(), 220)) : size);
}

GastoArchivoDialog::~GastoArchivoDialog() { end(); }

QString GastoArchivoDialog::bodyText() const { return text_ ? text_->text() : QString(); }

QCoro::Task<void> GastoArchivoDialog::abrir(QWidget* parent, ComprobanteElegido archivo) {
    // The parent may delete the dialog during the wait; the guarded pointer then turns null and
    // the deletion below is skipped.
    QPointer<GastoArchivoDialog> dialog = new GastoArchivoDialog(archivo, parent);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    auto waiting = DialogEndRelay::wait(dialog.data());
    co_await std::move(waiting);
    if (dialog) dialog->deleteLater();
}

#include "moc_gasto_archivo_dialog.cpp"

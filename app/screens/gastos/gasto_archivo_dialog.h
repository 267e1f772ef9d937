#pragma once

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "utils/comprobante_archivo.h"
#include "widgets/ending_dialog.h"

class ComprobanteImageView;

// "Comprobante seleccionado": the receipt file chosen in an expense form, before it is
// sent. A PDF is named only; any other file is drawn as a picture to zoom and pan.
class GastoArchivoDialog : public EndingDialog {
    Q_OBJECT
public:
    static constexpr int kAnchoMaximo = 900;
    static constexpr int kAltoMaximo = 700;

    GastoArchivoDialog(const ComprobanteElegido& archivo, QWidget* parent = nullptr);
    ~GastoArchivoDialog() override;

    static QCoro::Task<void> abrir(QWidget* parent, ComprobanteElegido archivo);

    bool isPdf() const { return pdf_; }
    // The body's text (the PDF note or the failure), empty while a picture shows.
    QString bodyText() const;
    ComprobanteImageView* imageView() const { return image_; }

private:
    bool pdf_ = false;
    QLabel* text_ = nullptr;
    ComprobanteImageView* image_ = nullptr;
};

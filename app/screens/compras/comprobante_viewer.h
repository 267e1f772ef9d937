#pragma once

// Public face of the purchases: expenses and customers show their receipts through it.

#include <optional>

#include <QByteArray>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "widgets/ending_dialog.h"
#include "widgets/widgets_fwd.h"

class HttpClient;
class QGraphicsView;

// A file stored on the backend (a payment receipt, a voucher, a customer photo) from
// the path or address a record holds: a PDF in a PdfPreviewWidget, fetched through the
// caller's client, or a picture in a pan-and-zoom view, fetched without the session's
// headers. "Compartir" and "Descargar/Guardar" hand the file to the share facility.
class ComprobanteViewer : public QWidget {
    Q_OBJECT
public:
    ComprobanteViewer(HttpClient& client, const QString& path, const QString& title, QWidget* parent = nullptr);
    ~ComprobanteViewer() override;

    // An "http://…" or "https://…" address as it is (exact case); else under the base
    // address: "storage/", "imagenes/" and "public/" paths as they are, others under
    // "/imagenes/".
    static QString buildComprobanteUrl(const QString& path, const QString& baseUrl);
    // The last segment of the address's path; "comprobante" when it is empty.
    static QString fileNameOf(const QString& url);
    // "image/png", "image/jpeg", "application/pdf", or empty.
    static QString guessMime(const QString& fileName);

    const QString& url() const { return url_; }
    bool isPdf() const { return isPdf_; }
    QString fileName() const { return fileNameOf(url_); }

    // The file's bytes, fetched once through the caller's client and kept.
    QCoro::Task<QByteArray> getBytes();
    QCoro::Task<void> share();
    QCoro::Task<void> download();

    // The body's text while loading or on failure (empty when the file is shown).
    QString statusText() const;
    bool isLoading() const { return loading_; }
    PdfPreviewWidget* pdfPreview() const { return pdf_; }
    QGraphicsView* imageView() const { return image_; }
    QToolButton* shareButton() const { return share_; }
    QToolButton* downloadButton() const { return download_; }
    QToolButton* closeButton() const { return close_; }

signals:
    void closeRequested();
    void loaded();  // the body shows the file or its failure

private:
    QCoro::Task<void> loadPdf();
    QCoro::Task<void> loadImage();
    QCoro::Task<void> hand(QString failurePrefix);
    void showFailure(const QString& text);

    HttpClient& client_;
    QString url_;
    bool isPdf_ = false;
    std::optional<QByteArray> bytes_;
    bool loading_ = true;
    QPointer<HttpClient> imageClient_;
    QStackedWidget* body_ = nullptr;
    QLabel* status_ = nullptr;
    PdfPreviewWidget* pdf_ = nullptr;
    QGraphicsView* image_ = nullptr;
    QToolButton* share_ = nullptr;
    QToolButton* download_ = nullptr;
    QToolButton* close_ = nullptr;
};

// The dialog around the viewer: 95 % of the window's width up to 1000, 90 % of its
// height up to 800, and at least 16 px free on every side.
class ComprobanteViewerDialog : public EndingDialog {
    Q_OBJECT
public:
    ComprobanteViewerDialog(HttpClient& client, const QString& path, const QString& title, QWidget* parent = nullptr);
    ~ComprobanteViewerDialog() override;
    ComprobanteViewer* viewer() const { return viewer_; }
    static QSize sizeFor(const QSize& window);

private:
    ComprobanteViewer* viewer_;
};

// Opens the viewer over `parent`'s window and completes when it is closed.
QCoro::Task<void> showComprobanteViewerDialog(QWidget* parent, HttpClient& client, QString path, QString title);

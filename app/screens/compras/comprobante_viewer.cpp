/*
 * Shows one stored receipt in a widget and wraps that widget in a window-modal dialog. The stored
 * path becomes a full address once, in the constructor, and its ending picks one of two routes: a
 * PDF comes through the caller's client and is kept in bytes_, a picture comes through a client of
 * its own and is only displayed. Unless the widget goes first, either route ends on a page of
 * body_ and emits loaded(). Sharing and downloading both go through hand(), which takes the file
 * from getBytes().
 */
#include "screens/compras/comprobante_viewer.h"

#include <algorithm>

#include <QFrame>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "core/api_client.h"
#include "core/api_error.h"
#include "core/http_client.h"
#include "core/toast_service.h"
#include "utils/file_share.h"
#include "widgets/busy_indicator.h"
#include "widgets/comprobante_image_view.h"
#include "widgets/dialog_end_relay.h"
#include "widgets/material_icons.h"
#include "widgets/pdf_preview_widget.h"

namespace {

QToolButton* comprobanteBoton(QWidget* parent, const QString& icon, const QString& name) {
    auto* b = new QToolButton(parent);
    b->setIcon(MaterialIcons::icon(icon, parent->palette().color(QPalette::ButtonText), 22));
    b->setToolTip(name);
    b->setAccessibleName(name);
    b->setAutoRaise(true);
    return b;
}

}  // namespace

// Slashes come off the end of the base and one off the start of the path, so with base "B/" the
// path "/storage/a.pdf" gives "B/storage/a.pdf" and "a.pdf" gives "B/imagenes/a.pdf".
QString ComprobanteViewer::buildComprobanteUrl(const QString& stored, const QString& baseUrl) {
    QString path = stored.trimmed();
    if (path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://"))) return path;
    QString base = baseUrl;
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    if (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
    // The lower-case copy serves the prefix test alone; the address keeps the stored case.
    const QString lower = path.toLower();
    if (lower.startsWith(QLatin1String("storage/")) || lower.startsWith(QLatin1String("imagenes/")) ||
        lower.startsWith(QLatin1String("public/")))
        return base + QLatin1Char('/') + path;
    return base + QStringLiteral("/imagenes/") + path;
}

QString ComprobanteViewer::fileNameOf(const QString& url) {
    // QUrl leaves the query out of path(), so "a.pdf?v=2" yields "a.pdf"; a path ending in a slash
    // has an empty last section.
    const QString path = QUrl(url).path();
    const QString last = path.section(QLatin1Char('/'), -1);
    return last.isEmpty() ? QStringLiteral("comprobante") : last;
}

QString ComprobanteViewer::guessMime(const QString& fileName) {
    const QString n = fileName.toLower();
    if (n.endsWith(QLatin1String(".png"))) return QStringLiteral("image/png");
    if (n.endsWith(QLatin1String(".jpg")) || n.endsWith(QLatin1String(".jpeg"))) return QStringLiteral("image/jpeg");
    if (n.endsWith(QLatin1String(".pdf"))) return QStringLiteral("application/pdf");
    return {};
}

ComprobanteViewer::ComprobanteViewer(HttpClient& client, const QString& path, const QString& title, QWidget* parent)
    : QWidget(parent), client_(client), url_(buildComprobanteUrl(path, ApiClient::baseUrl())) {
    isPdf_ = url_.toLower().endsWith(QLatin1String(".pdf"));
    auto* col = new QVBoxLayout(this);
    auto* header = new QHBoxLayout();
    auto* t = new QLabel(title, this);
    QFont bold = t->font();
    bold.setBold(true);
    bold.setPointSizeF(13.5);
    t->setFont(bold);
    header->addWidget(t, 1);
    share_ = comprobanteBoton(this, QStringLiteral("share"), QStringLiteral("Compartir"));
    download_ = comprobanteBoton(this, QStringLiteral("download"), QStringLiteral("Descargar/Guardar"));
    close_ = comprobanteBoton(this, QStringLiteral("close"), QStringLiteral("Cerrar"));
    header->addWidget(share_);
    header->addWidget(download_);
    header->addWidget(close_);
    col->addLayout(header);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    col->addWidget(line);

    // Page order matters: 0 is the busy page, 1 the status text, 2 the PDF or picture view. The
    // loaders, showFailure() and statusText() use these numbers.
    body_ = new QStackedWidget(this);
    body_->addWidget(busy_indicator::makePage(body_));
    status_ = new QLabel(body_);
    status_->setAlignment(Qt::AlignCenter);
    body_->addWidget(status_);
    if (isPdf_) {
        pdf_ = new PdfPreviewWidget(body_);
        pdf_->setDocumentName(fileName());
        pdf_->setActionsVisible(true, true);
        pdf_->setErrorText(QStringLiteral("No se pudo cargar el PDF"));
        body_->addWidget(pdf_);
    } else {
        image_ = new ComprobanteImageView(body_);
        body_->addWidget(image_);
    }
    col->addWidget(body_, 1);

    connect(share_, &QToolButton::clicked, this, [this] { share(); });
    connect(download_, &QToolButton::clicked, this, [this] { download(); });
    connect(close_, &QToolButton::clicked, this, &ComprobanteViewer::closeRequested);
    // Started last: a QCoro task runs at once up to its first suspension, and the loaders need the
    // pages built above. The task goes on by itself after its handle is dropped.
    if (isPdf_) loadPdf();
    else loadImage();
}

ComprobanteViewer::~ComprobanteViewer() = default;

QString ComprobanteViewer::statusText() const {
    if (loading_) return QStringLiteral("Cargando");
    return body_->currentIndex() == 1 ? status_->text() : QString();
}

// Flag, text and page change before the signal, so a slot on loaded() already reads the failure
// through statusText().
void ComprobanteViewer::showFailure(const QString& text) {
    loading_ = false;
    status_->setText(text);
    body_->setCurrentIndex(1);
    emit loaded();
}

QCoro::Task<QByteArray> ComprobanteViewer::getBytes() {
    // An empty reply counts as fetched too, because the optional is then set; a request that
    // throws leaves it unset and the next call asks again.
    if (bytes_) co_return QByteArray(*bytes_);
    QPointer<ComprobanteViewer> self(this);
    HttpClient& client = client_;
    const QString url = url_;
    HttpResponse r = co_await client.get(url);
    QByteArray raw = r.raw;
    // The widget may have gone during the request; the caller still gets the bytes and must check
    // its own pointer.
    if (self) bytes_ = raw;
    co_return raw;
}

QCoro::Task<void> ComprobanteViewer::loadPdf() {
    QPointer<ComprobanteViewer> self(this);
    QByteArray bytes;
    try {
        bytes = co_await getBytes();
    } catch (...) {
        // A failed request and an empty file meet in the same message below.
        bytes.clear();
    }
    if (!self) co_return;
    if (bytes.isEmpty()) {
        showFailure(QStringLiteral("No se pudo cargar el PDF"));
        co_return;
    }
    pdf_->setBytes(bytes);
    // Bytes can arrive and still not open as a PDF, so the widget is asked before its page is
    // shown.
    if (pdf_->hasError()) {
        showFailure(QStringLiteral("No se pudo cargar el PDF"));
        co_return;
    }
    loading_ = false;
    body_->setCurrentIndex(2);
    emit loaded();
}

QCoro::Task<void> ComprobanteViewer::loadImage() {
    QPointer<ComprobanteViewer> self(this);
    // The picture goes to the file's own address without the session's headers.
    imageClient_ = ApiClient::createPublicWithBaseUrl(url_, this);
    QImage image;
    try {
        HttpClient* c = imageClient_.data();
        const QString url = url_;
        HttpResponse r = co_await c->get(url);
        if (!self) co_return;
        // Undecodable data gives a null image, and an exception leaves the default one, also null;
        // the single test below covers both.
        image = QImage::fromData(r.raw);
    } catch (...) {
        if (!self) co_return;
    }
    if (image.isNull()) {
        showFailure(QStringLiteral("No se pudo cargar la imagen"));
        co_return;
    }
    // The cast holds because the constructor calls this loader only when it has made image_ a
    // ComprobanteImageView.
    static_cast<ComprobanteImageView*>(image_)->setImage(image);
    loading_ = false;
    body_->setCurrentIndex(2);
    emit loaded();
}

QCoro::Task<void> ComprobanteViewer::share() { co_await hand(QStringLiteral("No se pudo compartir: ")); }
QCoro::Task<void> ComprobanteViewer::download() { co_await hand(QStringLiteral("No se pudo descargar/guardar: ")); }

// The two actions differ only in the failure prefix. A picture is not in bytes_ after display, so
// its first share or download fetches it again through client_.
QCoro::Task<void> ComprobanteViewer::hand(QString failurePrefix) {
    QPointer<ComprobanteViewer> self(this);
    try {
        const QByteArray bytes = co_await getBytes();
        if (!self) co_return;
        const QString name = fileName();
        const QString mime = isPdf_ ? QStringLiteral("application/pdf") : guessMime(name);
        FileShare::instance().share(this, bytes, name, mime);
    } catch (const std::exception& e) {
        // The request can also fail after the widget has gone, and the toast needs a live one.
        if (!self) co_return;
        ToastService::show(this, failurePrefix + apiErrorText(e));
    }
}

// --- dialog ---------------------------------------------------------------------------

QSize ComprobanteViewerDialog::sizeFor(const QSize& window) {
    // A 1280 × 720 window gives min(1216, 1000, 1248) = 1000 by min(648, 800, 688) = 648. The
    // floor of 200 × 150 wins over the margins: a window 210 wide gives 178, raised to 200.
    const int w = std::min({int(window.width() * 0.95), 1000, window.width() - 32});
    const int h = std::min({int(window.height() * 0.90), 800, window.height() - 32});
    return {qMax(200, w), qMax(150, h)};
}

ComprobanteViewerDialog::ComprobanteViewerDialog(HttpClient& client, const QString& path, const QString& title,
                                                 QWidget* parent)
    : EndingDialog(parent) {
    setWindowTitle(title);
    setAccessibleName(title);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(8, 8, 8, 8);
    viewer_ = new ComprobanteViewer(client, path, title, this);
    col->addWidget(viewer_);
    connect(viewer_, &ComprobanteViewer::closeRequested, this, &QDialog::accept);
    const QWidget* window = parent ? parent->window() : nullptr;
    resize(sizeFor(window ? window->size() : QSize(1280, 720)));
}

ComprobanteViewerDialog::~ComprobanteViewerDialog() { end(); }

// open() returns at once, so the coroutine waits for the end through the relay. The parent may
// delete the dialog meanwhile, hence the QPointer and the test before deleteLater().
QCoro::Task<void> showComprobanteViewerDialog(QWidget* parent, HttpClient& client, QString path, QString title) {
    QPointer<ComprobanteViewerDialog> dialog = new ComprobanteViewerDialog(client, path, title, parent);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    co_await DialogEndRelay::wait(dialog.data());
    if (dialog) dialog->deleteLater();
}

#include "moc_comprobante_viewer.cpp"

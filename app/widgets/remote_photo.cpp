/*
 * Shows one picture in a QLabel, taken from a download or from given bytes. load() writes the
 * download to a temporary file, reads it back and hands the bytes to showBytes(), which decodes
 * them into source_ and calls render() to scale and paint source_ for the label. load(),
 * showBytes() and clear() each raise gen_, and a load goes on after its wait only if gen_ still
 * has the number it took.
 */
#include "widgets/remote_photo.h"

#include <stdexcept>

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include "core/foto_url.h"
#include "core/http_client.h"
#include "utils/placeholder_picture.h"

RemotePhoto::RemotePhoto(QSize size, Fit fit, int radius, QWidget* parent)
    : QWidget(parent), size_(size), fit_(fit), radius_(radius), source_(new QPixmap()) {
    if (size_.width() > 0) setFixedSize(size_);
    else setFixedHeight(size_.height());
    // StackAll keeps both layers visible, and the first widget added stays the current one, on
    // top, so the bar lies over the photo.
    auto* stack = new QStackedLayout(this);
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->setContentsMargins(0, 0, 0, 0);
    label_ = new QLabel(this);
    label_->setAlignment(fit_ == Fit::Height ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter) : Qt::Alignment(Qt::AlignCenter));
    progress_ = new QProgressBar(this);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(6);
    progress_->setAccessibleName(QStringLiteral("Cargando foto"));
    progress_->hide();
    auto* overlay = new QWidget(this);
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* ol = new QVBoxLayout(overlay);
    ol->addStretch(1);
    ol->addWidget(progress_);
    ol->addStretch(1);
    stack->addWidget(overlay);
    stack->addWidget(label_);
}

RemotePhoto::~RemotePhoto() { delete source_; }

QSize RemotePhoto::boxSize() const { return {size_.width() > 0 ? size_.width() : width(), size_.height()}; }

QCoro::Task<void> RemotePhoto::load(HttpClient& client, QString url) {
    QPointer<RemotePhoto> self(this);
    const int gen = ++gen_;
    url_ = url;
    if (url.isEmpty() || url == QLatin1String(kPlaceholderPictureAsset)) {
        showBytes({});
        co_return;
    }
    show();
    progress_->setRange(0, 0);
    progress_->show();
    QByteArray bytes;
    try {
        QTemporaryFile file;
        if (!file.open()) throw std::runtime_error("sin archivo temporal");
        // Opening creates the file and gives it a name; it is closed so that the download can
        // write to it by that name. It is removed when `file` goes out of scope, so the bytes are
        // read inside this block.
        file.close();
        QPointer<QProgressBar> bar = progress_;
        auto advance = [bar](qint64 received, qint64 total) {
            if (!bar) return;
            if (total > 0) {
                bar->setRange(0, 1000);
                // Thousandths keep the value within int for large files: 512 KiB of 2 MiB gives
                // 250.
                bar->setValue(int(received * 1000 / total));
            } else {
                bar->setRange(0, 0);
            }
        };
        auto task = client.download(url, file.fileName(), advance);
        co_await std::move(task);
        // `self` is tested first because reading gen_ needs a living widget.
        if (!self || gen != gen_) co_return;
        QFile read(file.fileName());
        if (read.open(QIODevice::ReadOnly)) bytes = read.readAll();
    } catch (...) {
        bytes.clear();
    }
    if (!self || gen != gen_) co_return;
    showBytes(bytes);
}

bool RemotePhoto::showBytes(const QByteArray& bytes, bool placeholderOnFail) {
    ++gen_;  // a download still on its way no longer counts
    QPixmap pm;
    const bool ok = !bytes.isEmpty() && pm.loadFromData(bytes);
    placeholder_ = !ok;
    progress_->hide();
    if (!ok && !placeholderOnFail) {
        *source_ = QPixmap();
        label_->clear();
        label_->hide();
        hide();
        emit shown();
        return false;
    }
    *source_ = ok ? pm : placeholderPicture(size_.height());
    show();
    label_->show();
    render();
    emit shown();
    return ok;
}

void RemotePhoto::clear() {
    ++gen_;
    *source_ = QPixmap();
    placeholder_ = false;
    progress_->hide();
    label_->clear();
    label_->hide();
    hide();
}

void RemotePhoto::render() {
    if (source_->isNull()) return;
    const qreal dpr = devicePixelRatioF();
    if (fit_ == Fit::Height) {
        // Scaled in device pixels and then tagged with the ratio: a height of 100 at ratio 2 gives
        // 200 pixels, drawn 100 high.
        QPixmap scaled = source_->scaledToHeight(int(size_.height() * dpr), Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(dpr);
        label_->setPixmap(scaled);
        return;
    }
    const QSize box = boxSize();
    // A box that follows the widget may have no width yet; resizeEvent() renders again once it
    // gets one.
    if (box.width() <= 0 || box.height() <= 0) return;
    const int w = int(box.width() * dpr), h = int(box.height() * dpr);
    QPixmap out(w, h);
    out.fill(Qt::transparent);
    const QPixmap scaled = source_->scaled(w, h, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath edge;
    edge.addRoundedRect(QRectF(0, 0, w, h), radius_ * dpr, radius_ * dpr);
    p.setClipPath(edge);
    // The scaled picture covers the box and its middle is cut out: 400 x 200 in a 100 x 100 box at
    // ratio 1 scales to 200 x 100 and is read from x = 50.
    p.drawPixmap(0, 0, scaled, (scaled.width() - w) / 2, (scaled.height() - h) / 2, w, h);
    p.end();
    // Set after painting, so that the painter above works in device pixels.
    out.setDevicePixelRatio(dpr);
    label_->setPixmap(out);
}

void RemotePhoto::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A box that follows the widget's width is cropped anew for the width it got.
    if (fit_ == Fit::Cover && size_.width() <= 0 && event->size().width() != event->oldSize().width()) render();
}

#include "moc_remote_photo.cpp"

/*
 * Turns PDF bytes into a scrolling column of page images, with an error page and a busy page that
 * can take its place. Bytes come from a builder or straight from the caller, and both ways meet in
 * load(), which opens a QPdfDocument; finishLoad() then picks the stack page, sets the buttons and
 * reports the outcome. The widget owns the document and PdfPagesView only borrows it, so the view
 * must let go before the document is destroyed. built_ tells showEvent() that the builder need not
 * run.
 */
#include "widgets/pdf_preview_widget.h"

#include <map>

#include <QBuffer>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QPdfDocument>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/toast_service.h"
#include "printing/pdf_print.h"
#include "utils/file_share.h"
#include "widgets/busy_indicator.h"
#include "widgets/material_icons.h"
#include "widgets/plain_label.h"

// The pages, one under the other, each rendered when it is first painted at the
// current width and kept until the width changes.
class PdfPagesView : public QWidget {
public:
    explicit PdfPagesView(QWidget* parent) : QWidget(parent) {}

    // Null empties the view. The cache is cleared here as well as on resize, because a new
    // document of the same total height causes no resize event and would show the old pages.
    void setDocument(QPdfDocument* doc) {
        doc_ = doc;
        cache_.clear();
        updateGeometry();
        resize(width(), heightFor(width()));
        update();
    }
    // One gap above the first page and one below each: at a width of 400, a single page of 600 by
    // 800 points takes 376 by 501 pixels, so the height is 12 + 501 + 12 = 525.
    int heightFor(int w) const {
        if (!doc_) return 0;
        int h = kGap;
        for (int i = 0; i < doc_->pageCount(); ++i) h += pageSize(i, w).height() + kGap;
        return h;
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return heightFor(w); }
    QSize sizeHint() const override { return {400, heightFor(400)}; }

protected:
    // The images fit one width only, so they are dropped and rendered again when painted. The
    // scroll area resizes this widget to its viewport; the minimum height keeps it taller than
    // that and so makes it scroll.
    void resizeEvent(QResizeEvent*) override {
        cache_.clear();
        setMinimumHeight(heightFor(width()));
    }
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.fillRect(e->rect(), QColor(0x9E, 0x9E, 0x9E));
        if (!doc_) return;
        int y = kGap;
        for (int i = 0; i < doc_->pageCount(); ++i) {
            const QSize s = pageSize(i, width());
            const QRect r((width() - s.width()) / 2, y, s.width(), s.height());
            if (r.intersects(e->rect())) {
                auto it = cache_.find(i);
                if (it == cache_.end()) {
                    // Rendered in device pixels and then marked with the ratio, so that it draws
                    // at the logical size: at a ratio of 2, a page of 376 by 501 gets an image of
                    // 752 by 1002.
                    QImage img = doc_->render(i, s * devicePixelRatioF());
                    img.setDevicePixelRatio(devicePixelRatioF());
                    it = cache_.emplace(i, std::move(img)).first;
                }
                p.fillRect(r, Qt::white);
                p.drawImage(r.topLeft(), it->second);
            }
            y += s.height() + kGap;
        }
    }

private:
    static constexpr int kGap = 12;
    // The view's width less a gap on both sides, kept between 50 and 1000 pixels, so a view of
    // 1200 gives 1000. A page without a usable size gets a ratio of 1.414, which also avoids a
    // division by zero.
    QSize pageSize(int i, int w) const {
        const QSizeF pt = doc_->pagePointSize(i);
        const int avail = qMax(50, qMin(w - 2 * kGap, 1000));
        if (pt.width() <= 0 || pt.height() <= 0) return {avail, int(avail * 1.414)};
        return {avail, int(avail * pt.height() / pt.width())};
    }
    QPdfDocument* doc_ = nullptr;
    std::map<int, QImage> cache_;
};

PdfPreviewWidget::PdfPreviewWidget(QWidget* parent) : QWidget(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    bar_ = new QWidget(this);
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(0, 0, 0, 4);
    row->addStretch();
    print_ = new QPushButton(QStringLiteral("Imprimir"), bar_);
    print_->setAccessibleName(QStringLiteral("Imprimir"));
    print_->setIcon(MaterialIcons::icon(QStringLiteral("print"), palette().color(QPalette::ButtonText), 18));
    share_ = new QPushButton(QStringLiteral("Compartir"), bar_);
    share_->setAccessibleName(QStringLiteral("Compartir"));
    share_->setIcon(MaterialIcons::icon(QStringLiteral("share"), palette().color(QPalette::ButtonText), 18));
    orientation_ = new QComboBox(bar_);
    orientation_->addItems({QStringLiteral("Vertical"), QStringLiteral("Horizontal")});
    orientation_->setAccessibleName(QStringLiteral("Orientación de página"));
    orientation_->setToolTip(QStringLiteral("Orientación de página"));
    orientation_->hide();
    connect(orientation_, &QComboBox::activated, this, [this] { emit orientationChanged(landscape()); });
    row->addWidget(orientation_);
    row->addWidget(print_);
    row->addWidget(share_);
    col->addWidget(bar_);
    connect(print_, &QPushButton::clicked, this, &PdfPreviewWidget::print);
    connect(share_, &QPushButton::clicked, this, &PdfPreviewWidget::share);

    // The order of the pages is fixed, as the index calls rely on it: 0 error, 1 document, 2 busy.
    // The first is current until something is loaded.
    stack_ = new QStackedWidget(this);
    auto* errorPage = new QWidget(stack_);
    auto* errorCol = new QVBoxLayout(errorPage);
    errorCol->addStretch();
    error_ = makePlainLabel(errorText_, errorPage);
    error_->setAlignment(Qt::AlignCenter);
    errorCol->addWidget(error_);
    retry_ = new QPushButton(QStringLiteral("Reintentar"), errorPage);
    retry_->setAccessibleName(QStringLiteral("Reintentar"));
    retry_->setAutoDefault(false);
    retry_->hide();
    errorCol->addWidget(retry_, 0, Qt::AlignHCenter);
    errorCol->addStretch();
    stack_->addWidget(errorPage);
    connect(retry_, &QPushButton::clicked, this, [this] {
        if (retryHandler_) retryHandler_();
    });
    scroll_ = new QScrollArea(stack_);
    scroll_->setWidgetResizable(true);
    scroll_->setAccessibleName(QStringLiteral("Vista previa"));
    pages_ = new PdfPagesView(scroll_);
    scroll_->setWidget(pages_);
    stack_->addWidget(scroll_);
    stack_->addWidget(busy_indicator::makePage(stack_, 240, QStringLiteral("Generando documento")));
    col->addWidget(stack_, 1);
    print_->setEnabled(false);
    share_->setEnabled(false);
}

// doc_ is destroyed before the child widgets, which go with the QWidget base, so the view must
// drop its pointer first.
PdfPreviewWidget::~PdfPreviewWidget() { pages_->setDocument(nullptr); }

void PdfPreviewWidget::setDocumentName(const QString& name) { name_ = name; }

void PdfPreviewWidget::setActionsVisible(bool print, bool share) {
    print_->setVisible(print);
    share_->setVisible(share);
    // The bar holds the orientation switch too: with both false it hides that as well, until
    // setOrientationSwitchVisible(true) shows the bar again.
    bar_->setVisible(print || share);
}

void PdfPreviewWidget::setOrientationSwitchVisible(bool visible) {
    orientation_->setVisible(visible);
    if (visible) bar_->show();
}

bool PdfPreviewWidget::landscape() const { return orientation_->currentIndex() == 1; }

void PdfPreviewWidget::setErrorText(const QString& text) {
    errorText_ = text;
    error_->setText(text);
}

void PdfPreviewWidget::setRetry(std::function<void()> retry) {
    retryHandler_ = std::move(retry);
    retry_->setVisible(bool(retryHandler_));
}

void PdfPreviewWidget::setBuilder(Builder builder) {
    builder_ = std::move(builder);
    built_ = false;
    // A widget already on screen gets no show event to start the build, so it builds at once.
    if (isVisible()) rebuild();
}

void PdfPreviewWidget::rebuild() {
    built_ = true;
    QByteArray b;
    try {
        if (builder_) b = builder_();
    } catch (...) {
        b.clear();  // a failed build shows the error state
    }
    bytes_ = b;
    load();
}

void PdfPreviewWidget::setBytes(const QByteArray& bytes) {
    // Keeps showEvent() from running a builder set earlier, which would replace these bytes.
    built_ = true;
    bytes_ = bytes;
    load();
}

void PdfPreviewWidget::showLoading() {
    built_ = true;
    pages_->setDocument(nullptr);
    if (doc_) doc_->disconnect(this);
    doc_.reset();
    bytes_.clear();
    stack_->setCurrentIndex(2);
    print_->setEnabled(false);
    share_->setEnabled(false);
}

bool PdfPreviewWidget::isLoading() const { return stack_->currentIndex() == 2; }

void PdfPreviewWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!built_ && builder_) rebuild();
}

void PdfPreviewWidget::load() {
    finished_ = false;
    pages_->setDocument(nullptr);
    doc_.reset();
    if (!bytes_.startsWith("%PDF")) {
        finishLoad(false);
        return;
    }
    doc_ = std::make_unique<QPdfDocument>();
    // A child of the document, so the data stays readable for as long as pages may be rendered
    // from it.
    auto* buffer = new QBuffer(doc_.get());
    buffer->setData(bytes_);
    buffer->open(QIODevice::ReadOnly);
    QPdfDocument* doc = doc_.get();
    connect(doc, &QPdfDocument::statusChanged, this, [this, doc](QPdfDocument::Status st) {
        // A signal from a document replaced in the meantime says nothing about the current load.
        if (doc_.get() != doc) return;
        if (st == QPdfDocument::Status::Ready) finishLoad(doc->pageCount() > 0);
        else if (st == QPdfDocument::Status::Error) finishLoad(false);
    });
    doc->load(buffer);
    // The signal may have reported the status while load() ran, and finished_ then prevents a
    // second loaded(). doc is compared with doc_ before it is used, because finishLoad(false)
    // releases it. If the status is still Loading, the signal ends the load later.
    if (doc_.get() == doc && doc->status() == QPdfDocument::Status::Ready && !finished_) finishLoad(doc->pageCount() > 0);
    else if (doc_.get() == doc && doc->status() != QPdfDocument::Status::Loading && !finished_) finishLoad(false);
}

void PdfPreviewWidget::finishLoad(bool ok) {
    finished_ = true;
    if (!ok) {
        if (doc_) doc_->disconnect(this);
        pages_->setDocument(nullptr);
        doc_.reset();
        stack_->setCurrentIndex(0);
    } else {
        pages_->setDocument(doc_.get());
        stack_->setCurrentIndex(1);
    }
    print_->setEnabled(ok);
    share_->setEnabled(ok);
    emit loaded(ok);
}

// True whenever no document is open, so also before the first load and during showLoading().
bool PdfPreviewWidget::hasError() const { return !doc_; }
QString PdfPreviewWidget::errorText() const { return hasError() ? errorText_ : QString(); }
int PdfPreviewWidget::pageCount() const { return doc_ ? doc_->pageCount() : 0; }
QSizeF PdfPreviewWidget::pagePointSize(int page) const { return doc_ ? doc_->pagePointSize(page) : QSizeF(); }

void PdfPreviewWidget::print() {
    // bytes_ keeps its content after a failed load, so the test is on doc_.
    if (!doc_) return;
    printPdfWithDialog(bytes_, this, printJobName());
}

void PdfPreviewWidget::share() {
    if (!doc_) return;
    // A std::exception ends as a toast on this widget and does not reach the caller.
    try {
        FileShare::instance().share(this, bytes_, name_, QStringLiteral("application/pdf"));
    } catch (const std::exception& e) {
        ToastService::show(this, QStringLiteral("No se pudo compartir: ") + QString::fromUtf8(e.what()));
    }
}

#include "moc_pdf_preview_widget.cpp"

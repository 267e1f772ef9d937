#include "printing/pdf_page_size.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

double pdfTopShiftPixels(const QPdfWriter& writer, double exactHeightPt) {
    const double roundedHeight = writer.pageLayout().fullRectPoints().height();
    return (roundedHeight - exactHeightPt) * writer.resolution() / 72.0;
}

namespace {
QByteArray fixed(double value, int width) {
    QByteArray text = QByteArray::number(value, 'f', 6);
    // The exact value never has more integer digits than its rounded form; when it
    // has fewer, blanks keep the byte count.
    while (text.size() < width) text.append(' ');
    return text;
}
}  // namespace

QByteArray fixPdfMediaBoxes(QByteArray pdf, QSizeF exactPt) {
    static const QRegularExpression box(QStringLiteral(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])"));
    const QString text = QString::fromLatin1(pdf);
    auto it = box.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const double w = m.captured(1).toDouble();
        const double h = m.captured(2).toDouble();
        // Only the boxes of pages of the requested size (whole-point rounding).
        if (std::abs(w - exactPt.width()) > 1.0 || std::abs(h - exactPt.height()) > 1.0) continue;
        const QByteArray nw = fixed(exactPt.width(), m.capturedLength(1));
        const QByteArray nh = fixed(exactPt.height(), m.capturedLength(2));
        if (nw.size() != m.capturedLength(1) || nh.size() != m.capturedLength(2)) continue;
        pdf.replace(m.capturedStart(1), nw.size(), nw);
        pdf.replace(m.capturedStart(2), nh.size(), nh);
    }
    return pdf;
}

ExactPagesPdf::ExactPagesPdf(int dpi)
    : buffer_(std::make_unique<QBuffer>(&out_)), painter_(std::make_unique<QPainter>()) {
    buffer_->open(QIODevice::WriteOnly);
    writer_ = std::make_unique<QPdfWriter>(buffer_.get());
    writer_->setResolution(dpi);
    writer_->setPageMargins(QMarginsF(0, 0, 0, 0));
}

// The painter ends before the writer goes, the writer before its buffer.
ExactPagesPdf::~ExactPagesPdf() {
    if (painter_->isActive()) painter_->end();
    painter_.reset();
    writer_.reset();
}

bool ExactPagesPdf::beginPage(const QSizeF& pagePt) {
    writer_->setPageSize(QPageSize(pagePt, QPageSize::Point, QString(), QPageSize::ExactMatch));
    const bool first = pages_.empty();
    pages_.push_back(pagePt);
    if (first) return painter_->begin(writer_.get());
    return writer_->newPage();
}

QPaintDevice* ExactPagesPdf::device() const { return writer_.get(); }

double ExactPagesPdf::topShift() const { return pdfTopShiftPixels(*writer_, pages_.back().height()); }

QByteArray ExactPagesPdf::finish() {
    painter_->end();
    writer_.reset();
    buffer_->close();
    // Each size once: a fix mends every page of its size, and a long run of equal pages
    // (a sheet of labels) would otherwise read the document once per page.
    std::vector<QSizeF> sizes;
    for (const QSizeF& page : pages_)
        if (std::find(sizes.begin(), sizes.end(), page) == sizes.end()) sizes.push_back(page);
    for (const QSizeF& size : sizes) out_ = fixPdfMediaBoxes(out_, size);
    return out_;
}

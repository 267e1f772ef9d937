#pragma once

// A PDF held in memory, read back for a test: its pages, their sizes, texts and pictures.

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QPdfSelection>
#include <QRectF>
#include <QRegularExpression>
#include <QImage>
#include <QPdfDocument>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
// The PDF reader keeps parser caches that it never frees; they are not ours to report.
#define VOK_PDF_READER_SCOPE __lsan::ScopedDisabler vokPdfReaderLsanOff
#else
#define VOK_PDF_READER_SCOPE
#endif

namespace vok::test {

struct PdfReader {
    QByteArray bytes;
    QBuffer buffer;
    QPdfDocument doc;

    explicit PdfReader(QByteArray b) : bytes(std::move(b)), buffer(&bytes) {
        VOK_PDF_READER_SCOPE;
        buffer.open(QIODevice::ReadOnly);
        doc.load(&buffer);
    }
    int pageCount() const { return doc.pageCount(); }
    QSizeF pageSize(int page = 0) {
        VOK_PDF_READER_SCOPE;
        return doc.pagePointSize(page);
    }
    QString text(int page = 0) {
        VOK_PDF_READER_SCOPE;
        return doc.getAllText(page).text();
    }
    // The page's text without blanks or line breaks: the reader may space out the
    // characters of a far page.
    QString compactText(int page) {
        QString t = text(page);
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        t.remove(blanks);
        return t;
    }
    // Every page's compactText, read once.
    QStringList compactPages() {
        QStringList out;
        for (int i = 0; i < pageCount(); ++i) out << compactText(i);
        return out;
    }
    // Where the page's text stands, in points from the page's top left corner.
    QRectF textBounds(int page) {
        VOK_PDF_READER_SCOPE;
        return doc.getAllText(page).boundingRectangle();
    }
    // Empty when the page's text stays inside `margin` points of every edge (a point
    // spared for the reader's rounding); else where the text reaches.
    QString textOutside(int page, double margin) {
        const QSizeF size = pageSize(page);
        const QRectF content(margin - 1, margin - 1, size.width() - 2 * margin + 2, size.height() - 2 * margin + 2);
        const QRectF text = textBounds(page);
        if (content.contains(text)) return QString();
        return QStringLiteral("page %1: text at %2,%3 %4x%5")
            .arg(page)
            .arg(text.left())
            .arg(text.top())
            .arg(text.width())
            .arg(text.height());
    }
    QImage render(int page, QSize size) {
        VOK_PDF_READER_SCOPE;
        return doc.render(page, size);
    }
};

// How often `needle` (compared without blanks) occurs on each of the pages.
inline QList<int> occurrencesIn(const QStringList& compactPages, QString needle) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    needle.remove(blanks);
    QList<int> out;
    for (const QString& page : compactPages) out << int(page.count(needle));
    return out;
}

// The page each needle is on; -1 for one not found exactly once in the whole document.
inline QList<int> pageOfEach(const QStringList& compactPages, const QStringList& needles) {
    QList<int> where;
    for (const QString& needle : needles) {
        const QList<int> counts = occurrencesIn(compactPages, needle);
        int total = 0;
        for (int c : counts) total += c;
        where << (total == 1 ? int(counts.indexOf(1)) : -1);
    }
    return where;
}

// A row's key for a page-text test: "P0042".
inline QString rowKey(char prefix, int i) {
    return QStringLiteral("%1%2").arg(QLatin1Char(prefix)).arg(i, 4, 10, QLatin1Char('0'));
}

inline int totalOf(const QList<int>& counts) {
    int sum = 0;
    for (int c : counts) sum += c;
    return sum;
}

}  // namespace vok::test

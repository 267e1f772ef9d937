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

inline int totalOf(const QList<int>& counts) {
    int sum = 0;
    for (int c : counts) sum += c;
    return sum;
}

}  // namespace vok::test

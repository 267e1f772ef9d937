#pragma once

// A PDF held in memory, read back for a test: its pages, their sizes, texts and pictures.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPdfDocument>
#include <QSize>
#include <QSizeF>
#include <QString>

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
    QImage render(int page, QSize size) {
        VOK_PDF_READER_SCOPE;
        return doc.render(page, size);
    }
};

}  // namespace vok::test

#pragma once

// QPdfWriter keeps page sizes in whole points, so a 38 x 25 mm label comes out as
// 108 x 71 pt. These helpers give such pages their exact size: the painter is shifted
// so that the content sits on the exact page, and the written MediaBox entries are
// rewritten in place (same byte length, so the cross-reference table stays valid).

#include <memory>
#include <vector>

#include <QByteArray>
#include <QSizeF>

class QBuffer;
class QPaintDevice;
class QPainter;
class QPdfWriter;

// Points per millimetre.
inline constexpr double kPointsPerMm = 72.0 / 25.4;

// Vertical shift, in the writer's device pixels, that puts the top of the content on
// the top of a page whose exact height is `exactHeightPt` (Qt flips the y axis at the
// rounded height).
double pdfTopShiftPixels(const QPdfWriter& writer, double exactHeightPt);

// Replaces every "/MediaBox [0 0 W H]" whose W and H are Qt's rounded values of
// `exactPt` by the exact values. Returns the document unchanged when nothing matches.
QByteArray fixPdfMediaBoxes(QByteArray pdf, QSizeF exactPt);

// A PDF of pages each of its own exact size, without margins, painted at `dpi` device
// pixels an inch (receipts, previews of thermal tickets). Each page starts with
// beginPage(); the painter's origin is the rounded page's, so a page's painting starts
// by moving down by topShift(). finish() gives the document with its exact media boxes.
class ExactPagesPdf {
public:
    explicit ExactPagesPdf(int dpi);
    ~ExactPagesPdf();

    // The next page, `pagePt` points; false when the painter cannot begin on the PDF.
    bool beginPage(const QSizeF& pagePt);
    QPainter& painter() { return *painter_; }
    // What fonts are measured on, so that layout and painting agree.
    QPaintDevice* device() const;
    // pdfTopShiftPixels of the page begun last.
    double topShift() const;
    // Ends the painting; the document's bytes.
    QByteArray finish();

private:
    QByteArray out_;
    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    std::vector<QSizeF> pages_;
};

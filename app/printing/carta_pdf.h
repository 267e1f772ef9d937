#pragma once

// The letter page the sale documents share: US Letter 612 x 792 pt with 32 pt margins,
// Noto Sans embedded from the bundled assets, the company logo off "/imagenes/", and a
// small writer that fills a QTextDocument line by line. The document flows over as
// many pages as it needs; a table repeats its header rows on each page.

#include <functional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QTextCursor>

#include "core/json.h"
#include "core/qt_fwd.h"

class QPagedPaintDevice;
class QTextTable;
class QTextTableFormat;

namespace carta_pdf {

inline constexpr double kPageWidth = 612;
inline constexpr double kPageHeight = 792;
inline constexpr double kMargin = 32;
inline constexpr double kContentWidth = kPageWidth - 2 * kMargin;    // 548
inline constexpr double kContentHeight = kPageHeight - 2 * kMargin;  // 728
// The size of text without a size of its own.
inline constexpr double kDefaultSize = 12;

// The text layout reads lengths (margins, widths, borders) in 1/96 inch and scales them
// to the device, which here counts points; lengths handed to it are given in that unit.
inline constexpr double layoutLength(double points) { return points * 96.0 / 72.0; }

// Registers Noto Sans Regular, Bold and Italic once; throws std::runtime_error with a
// Spanish text when a face cannot be loaded.
void ensureNotoFaces();
QString notoFamily();  // "Noto Sans"

// The base address, "/imagenes/" and the company's `logo`; empty without one.
QString logoUrl(const Json& empresa);

struct Style {
    double size = kDefaultSize;
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;
    Qt::Alignment align = Qt::AlignLeft;
    int maxLines = 0;  // 0: no limit
};

// Writes blocks at a cursor: the first call fills the empty block the cursor sits in
// (a fresh document or table cell), the next ones add blocks; a gap is added on top of
// the next block written.
class BlockWriter {
public:
    BlockWriter(QTextCursor cursor, double width, QString family);
    void line(const QString& text, const Style& style = {});
    void gap(double points) { pendingGap_ += points; }
    void image(const QString& resourceName, double width, double height, Qt::Alignment align);
    void rule();
    QTextCursor& cursor() { return cursor_; }
    // A table in a new block (of no height of its own); writing goes on after it.
    QTextTable* insertTable(int rows, int columns, const QTextTableFormat& format);
    QFont font(const Style& style) const;
    QString family() const { return family_; }

private:
    void startBlock(Qt::Alignment align);
    QTextCursor cursor_;
    double width_;
    QString family_;
    double pendingGap_ = 0;
    bool first_ = true;
};

// The text cut after its `maxLines`-th line at `width` points in `font`.
QString limitLines(const QString& text, const QFont& font, double width, int maxLines);

// A table column: title, width in points (0: the width left over), alignments.
struct Column {
    QString title;
    double width = 0;
    Qt::Alignment align = Qt::AlignLeft;
    Qt::Alignment headerAlign = Qt::AlignLeft;
};

struct TableLook {
    double padding = 5;
    double border = 0.6;
    QColor borderColor = QColor(224, 224, 224);
    QColor headerBackground;
    QColor headerText = Qt::white;  // the header row's titles
    double textSize = 9;
    bool collapse = false;  // one rule between cells instead of each cell's own frame
};

// The item table at the writer's position: a header row (bold titles, white unless the
// look says otherwise, on the accent colour, repeated on every page) and `rows` empty body rows. Widths of 0 share
// what is left of `totalWidth`.
QTextTable* insertItemTable(BlockWriter& at, const std::vector<Column>& columns, int rows, const TableLook& look,
                            double totalWidth = kContentWidth);
// A writer for the cell, `innerWidth` points wide.
BlockWriter cellWriter(QTextTable* table, int row, int column, double innerWidth, const QString& family);

// Two columns aligned at the top, with a gap between them and no lines; returns the two
// cells' cursors.
std::pair<QTextCursor, QTextCursor> insertColumns(BlockWriter& at, double leftWidth, double gap, double rightWidth);

// A box `width` points wide at the right edge with a black border and an inner margin;
// returns the cursor inside it.
QTextCursor insertRightBox(BlockWriter& at, double width, double margin, double border);

// One amount row: the label at the left, the amount text at the right.
struct AmountLine {
    QString label;
    QString amount;
    bool bold = false;
};
// The rows as a borderless two-column table `width` points wide.
void insertAmountLines(BlockWriter& at, const std::vector<AmountLine>& lines, double width, double size);

// A part of a document that settles its place on the pages once the text is laid out
// (a painted table puts its headings on top of each page), before the pages are drawn.
// Made a child of the document, it is found there by drawPages.
class PagePass : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void paginate(QTextDocument& doc) = 0;
};

// Runs the document's page passes, then draws each page of the laid-out document on the
// device, the content's top left corner at `origin`. A page gets only what starts on it
// and nothing outside its content area: the layout's own drawing takes in whatever
// touches a page's rectangle, so the first row of the next page would also be written,
// unseen but extractable, in this page's bottom margin.
void drawPages(QTextDocument& doc, QPagedPaintDevice& device, QPointF origin);

// Makes a document laid out for letter pages in `family` (whose faces the caller has
// registered), has `fill` write it, and returns the PDF of every page it flows over.
// `margin` is kept on every side; the content is the page less twice that.
QByteArray render(const std::function<void(QTextDocument&)>& fill, const QString& family = notoFamily(),
                  double margin = kMargin);

}  // namespace carta_pdf

#pragma once

// What the report PDFs share: drawings placed in the text flow (cards, chart, bands,
// rules, and the painted tables the reports and the letter documents list their rows
// in) so that they stay vector output and move with the text, the lenient number
// readers of the figure reports, and the footer's clock text.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextObjectInterface>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "printing/carta_pdf.h"

class QFontMetricsF;
class QTextCursor;

namespace reportes_pdf {

// The current time (HondurasClock::nowUtc by default); the builders take one so tests can pin it.
using Clock = std::function<QDateTime()>;

// "dd/MM/yyyy hh:mm AM" in Honduras time whatever the PC's zone, English AM/PM whatever the locale.
QString generadoText(const QDateTime& when);

// Lenient readers of the figure reports: a number as it is; a text with every "," read
// as "." (so "1234,50" is 1234.5 and "1,234.50" does not read); anything else 0.
double _toDouble(const Json& value);
// An integer as it is, any other number truncated toward zero, anything else read from
// its text as a whole number; 0 when that fails.
qint64 _toInt(const Json& value);

// The family the figure reports draw with: Noto Sans, Helvetica's twin when it cannot load.
QString reportFamily();

// A line's style: `size` points, bold or not, in `color`, aligned.
carta_pdf::Style reportStyle(double size, bool bold = false, QColor color = Qt::black,
                             Qt::Alignment align = Qt::AlignLeft);

// A font of `size` points for the PDF device.
QFont reportFont(const QString& family, double size, bool bold = false);

// The text broken into at most `maxLines` lines of `width` points on `device`.
QStringList wrapLines(const QString& text, const QFont& font, QPaintDevice* device, double width, int maxLines);

// Drawings of a fixed size as inline objects of the document: each is painted with the
// rectangle the layout gives it, in points. Owned by the document. Once the document is
// laid out (carta_pdf::drawPages), the first row of a painted table on each page takes
// the table's heading band on top of itself, so every page's part of a table starts
// with its headings and a heading never stands alone at a page's foot.
class PaintedObjects : public carta_pdf::PagePass, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using Paint = std::function<void(QPainter&, const QRectF&)>;

    static PaintedObjects& of(QTextDocument& doc);
    QPaintDevice* device() const { return device_; }

    // A block of its own (after the writer's pending gap) holding the drawing.
    void add(carta_pdf::BlockWriter& at, QSizeF size, Paint paint);
    // One more drawing in a block of its own right after the one `add` placed last at
    // `at`, without a gap: the quick way for many rows.
    void addNext(carta_pdf::BlockWriter& at, QSizeF size, Paint paint);

    // A table's rows: its heading band, then each row as `addNext` places it (the first
    // after the writer's pending gap).
    // `repeat` off: the heading heads the first page's part only.
    void beginTable(QSizeF headingSize, Paint heading, bool repeat = true);
    void addRow(carta_pdf::BlockWriter& at, QSizeF size, Paint paint);

    void paginate(QTextDocument& doc) override;

    QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument,
                    const QTextFormat& format) override;

private:
    explicit PaintedObjects(QTextDocument& doc);
    struct Item {
        QSizeF size;
        Paint paint;
        int position = -1;  // of its character, for a table row
        int table = -1;
        bool heading = false;  // the table's heading drawn on top
        bool asked = false;    // its size was asked by a layout
    };
    struct Table {
        QSizeF headingSize;
        Paint heading;
        bool repeat = true;
        std::vector<size_t> rows;
    };
    void insertObject(QTextCursor& at, QSizeF size, Paint paint);
    void placeRow(QTextDocument& doc, size_t index);
    double rowTop(QTextDocument& doc, const Item& item) const;
    bool settleHeadings(QTextDocument& doc);
    void predictHeadings(QTextDocument& doc);
    void applyHeadings(QTextDocument& doc, const std::vector<std::pair<size_t, bool>>& changes);
    std::vector<Item> items_;
    std::vector<Table> tables_;
    QPaintDevice* device_;
    QTextCharFormat objectFormat_;
};

// Draws texts in one font as QPainter::drawText would (the same glyphs at the same
// places), shaping each distinct text once: a long table repeats its suppliers,
// branches, states and dates row after row, and shaping every drawn text anew was most
// of its drawing. Latin-1 text is shaped word by word, so a name or an amount seen once
// still shares most of its words; other text, and any text of a right-to-left painter,
// goes to drawText itself.
class GlyphCache {
public:
    GlyphCache(const QFont& font, QPaintDevice* device);
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;
    const QFont& font() const;
    const QFontMetricsF& metrics() const;
    // `text` with the left end of its baseline at `origin`, in the painter's pen.
    void draw(QPainter& p, QPointF origin, const QString& text);
    // The text's advance as the font's metrics measure it.
    double advance(const QString& text);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Height of one line of `font` on the device.
double lineHeight(const QFont& font, QPaintDevice* device);
// Draws one line with its top at `top`.
void drawLine(QPainter& p, const QFont& font, const QColor& color, double x, double top, const QString& text);

// A table drawn row by row, each row a drawing of its own: pages break between rows, a
// row goes whole to the next page, and no text table is laid out, so thousands of rows
// stay quick. Column widths are the columns' own (borders included); the header row,
// bold in the look's header colour on its background, heads the table on every page
// (or on the first only, when the options say so).
// Cells wrap anywhere they must and break at "\n"; a row taller than most of a page is
// cut between its text lines. Body cells have `bodyPadding` above and below, the look's
// padding at the sides.
struct PaintedTableOptions {
    // The full grid, or only a rule under each body row (the header row then has none).
    enum class Rules { Grid, UnderRows } rules = Rules::Grid;
    double headerSize = 0;  // the header's text size; 0: the look's
    bool repeatHeader = true;
    // In this column, the lines after a cell's first paragraph (a product's description
    // under its name) in `detailSize` and `detailColor`; -1: none.
    int detailColumn = -1;
    double detailSize = 0;
    QColor detailColor = Qt::black;
};
void paintedTable(carta_pdf::BlockWriter& at, const std::vector<carta_pdf::Column>& columns,
                  const std::vector<QStringList>& rows, const carta_pdf::TableLook& look, double bodyPadding,
                  const PaintedTableOptions& options = {});

// A band of the accent colour with rounded corners as wide as its text, the text in 14
// bold white.
void sectionTitle(carta_pdf::BlockWriter& at, const QString& text, const QColor& accent);
// A 1-point line across the full width, centred in a 16-point band.
void rule(carta_pdf::BlockWriter& at, const QColor& color, double width);
// The figure reports' foot: a gap and a rule, then "Generado: " with the clock text and
// "Filtro API: " with the range the backend was asked for ("yyyy-MM-dd a yyyy-MM-dd").
void pieGenerado(carta_pdf::BlockWriter& at, double width, const QDateTime& generado, const QDate& desde,
                 const QDate& hasta);

// A figure card: title in 12 label grey, 6 below the value in 14 bold.
struct Card {
    QString title;
    QString value;
    QColor color;
};
// Cards `cardWidth` wide placed left to right and wrapped at `width`, `gap` between cards
// and between lines.
void cards(carta_pdf::BlockWriter& at, const std::vector<Card>& list, double cardWidth, double gap, double width);
// Where each card goes: its column and line.
struct CardPlace {
    int column = 0;
    int line = 0;
};
std::vector<CardPlace> wrapCards(int count, double cardWidth, double gap, double width);

inline const QColor kLabelGrey{97, 97, 97};
inline const QColor kLineGrey{224, 224, 224};

}  // namespace reportes_pdf

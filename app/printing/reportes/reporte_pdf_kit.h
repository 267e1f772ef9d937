#pragma once

// What the date-range report PDFs share: drawings placed in the text flow (cards, chart,
// bands, rules) so that they stay vector output and move with the text, the lenient
// number readers of the figure reports, and the footer's clock text.

#include <functional>
#include <vector>

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextObjectInterface>

#include "core/json.h"

class QPaintDevice;
class QPainter;
class QTextCursor;
class QTextDocument;

namespace carta_pdf {
class BlockWriter;
struct Column;
struct Style;
struct TableLook;
}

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
// rectangle the layout gives it, in points. Owned by the document.
class PaintedObjects : public QObject, public QTextObjectInterface {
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

    QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument,
                    const QTextFormat& format) override;

private:
    explicit PaintedObjects(QTextDocument& doc);
    struct Item {
        QSizeF size;
        Paint paint;
    };
    void insertObject(QTextCursor& at, QSizeF size, Paint paint);
    std::vector<Item> items_;
    QPaintDevice* device_;
    QTextCharFormat objectFormat_;
};

// Height of one line of `font` on the device.
double lineHeight(const QFont& font, QPaintDevice* device);
// Draws one line with its top at `top`.
void drawLine(QPainter& p, const QFont& font, const QColor& color, double x, double top, const QString& text);

// A table drawn row by row, each row a drawing of its own: pages break between rows and
// no text table is laid out, so thousands of rows stay quick. Column widths are the
// columns' own (borders included); the header row, bold in the look's header colour on its
// background, comes once at the top. Cells wrap anywhere they must; a row taller than
// most of a page is cut between its text lines. Body cells have `bodyPadding` above and
// below, the look's padding at the sides.
struct PaintedTableOptions {
    // The full grid, or only a rule under each body row (the header row then has none).
    enum class Rules { Grid, UnderRows } rules = Rules::Grid;
    double headerSize = 0;  // the header's text size; 0: the look's
};
void paintedTable(carta_pdf::BlockWriter& at, const std::vector<carta_pdf::Column>& columns,
                  const std::vector<QStringList>& rows, const carta_pdf::TableLook& look, double bodyPadding,
                  const PaintedTableOptions& options = {});

// A band of the accent colour with rounded corners as wide as its text, the text in 14
// bold white.
void sectionTitle(carta_pdf::BlockWriter& at, const QString& text, const QColor& accent);
// A 1-point line across the full width, centred in a 16-point band.
void rule(carta_pdf::BlockWriter& at, const QColor& color, double width);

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

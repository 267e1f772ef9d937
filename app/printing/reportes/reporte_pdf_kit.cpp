#include "printing/reportes/reporte_pdf_kit.h"

#include "core/date_format.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include "models/json_readers.h"
#include "printing/carta_pdf.h"
#include "printing/pdf_fonts.h"

namespace reportes_pdf {

namespace {
constexpr int kPaintedObjectType = QTextFormat::UserObject + 14;
constexpr int kPaintedIndex = QTextFormat::UserProperty + 14;
}  // namespace

QString generadoText(const QDateTime& when) {
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(toHondurasTime(when), QStringLiteral("dd/MM/yyyy hh:mm AP"));
}

double _toDouble(const Json& value) {
    if (value.is_number()) {
        const double v = value.get<double>();
        return std::isfinite(v) ? v : 0.0;
    }
    if (value.is_string()) {
        QString text = QString::fromStdString(value.get<std::string>());
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        return json_readers::parseDecimal(text).value_or(0.0);
    }
    return 0.0;
}

qint64 _toInt(const Json& value) {
    if (const auto n = json_readers::jsonInteger(value)) return *n;
    if (value.is_number()) {
        const double v = std::trunc(value.get<double>());
        // Beyond 64 bits there is no count to show.
        if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) return 0;
        return qint64(v);
    }
    if (value.is_null()) return 0;
    return json_readers::parseInteger(json_readers::textForm(value)).value_or(0);
}

QString reportFamily() {
    try {
        carta_pdf::ensureNotoFaces();
        return carta_pdf::notoFamily();
    } catch (const std::exception&) {
        pdf_fonts::ensureRegistered();
        return pdf_fonts::helveticaFamily();
    }
}

carta_pdf::Style reportStyle(double size, bool bold, QColor color, Qt::Alignment align) {
    carta_pdf::Style s;
    s.size = size;
    s.bold = bold;
    s.color = std::move(color);
    s.align = align;
    return s;
}

QFont reportFont(const QString& family, double size, bool bold) {
    QFont f(family);
    f.setPointSizeF(size);
    f.setBold(bold);
    f.setKerning(false);
    return f;
}

QStringList wrapLines(const QString& text, const QFont& font, QPaintDevice* device, double width, int maxLines) {
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(flat, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList out;
    layout.beginLayout();
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        l.setLineWidth(std::max(1.0, width));
        out << flat.mid(l.textStart(), l.textLength()).trimmed();
        if (out.size() == maxLines) break;
    }
    layout.endLayout();
    if (out.isEmpty()) out << QString();
    return out;
}

double lineHeight(const QFont& font, QPaintDevice* device) { return QFontMetricsF(font, device).height(); }

void drawLine(QPainter& p, const QFont& font, const QColor& color, double x, double top, const QString& text) {
    p.setFont(font);
    p.setPen(color);
    p.drawText(QPointF(x, top + QFontMetricsF(font, p.device()).ascent()), text);
}

PaintedObjects::PaintedObjects(QTextDocument& doc)
    : carta_pdf::PagePass(&doc), device_(doc.documentLayout()->paintDevice()) {
    setObjectName(QStringLiteral("reportes_pdf::PaintedObjects"));
    doc.documentLayout()->registerHandler(kPaintedObjectType, this);
}

PaintedObjects& PaintedObjects::of(QTextDocument& doc) {
    if (auto* found = doc.findChild<PaintedObjects*>(QStringLiteral("reportes_pdf::PaintedObjects"),
                                                     Qt::FindDirectChildrenOnly))
        return *found;
    return *new PaintedObjects(doc);
}

void PaintedObjects::add(carta_pdf::BlockWriter& at, QSizeF size, Paint paint) {
    // An empty line of a tiny size opens the block, so the drawing adds next to no
    // descent of its own below it.
    carta_pdf::Style tiny;
    tiny.size = 1;
    at.line(QString(), tiny);
    if (objectFormat_.objectType() != kPaintedObjectType) {
        objectFormat_.setObjectType(kPaintedObjectType);
        objectFormat_.setFont(reportFont(at.family(), 1));
    }
    insertObject(at.cursor(), size, std::move(paint));
}

void PaintedObjects::addNext(carta_pdf::BlockWriter& at, QSizeF size, Paint paint) {
    QTextCursor& c = at.cursor();
    QTextBlockFormat block = c.blockFormat();
    block.setTopMargin(0);
    c.insertBlock(block, c.blockCharFormat());
    insertObject(c, size, std::move(paint));
}

void PaintedObjects::beginTable(QSizeF headingSize, Paint heading, bool repeat) {
    tables_.push_back({headingSize, std::move(heading), repeat, {}});
}

void PaintedObjects::addRow(carta_pdf::BlockWriter& at, QSizeF size, Paint paint) {
    Table& table = tables_.back();
    const bool first = table.rows.empty();
    if (first) add(at, size, std::move(paint));
    else addNext(at, size, std::move(paint));
    Item& item = items_.back();
    item.table = int(tables_.size()) - 1;
    item.heading = first;
    table.rows.push_back(items_.size() - 1);
}

void PaintedObjects::insertObject(QTextCursor& at, QSizeF size, Paint paint) {
    QTextCharFormat f = objectFormat_;
    f.setProperty(kPaintedIndex, int(items_.size()));
    items_.push_back({size, std::move(paint), at.position()});
    at.insertText(QString(QChar::ObjectReplacementCharacter), f);
}

QSizeF PaintedObjects::intrinsicSize(QTextDocument* doc, int, const QTextFormat& format) {
    const int i = format.property(kPaintedIndex).toInt();
    if (i < 0 || i >= int(items_.size())) return QSizeF();
    if (!items_[size_t(i)].asked && doc) placeRow(*doc, size_t(i));
    const Item& item = items_[size_t(i)];
    if (!item.heading) return item.size;
    const QSizeF heading = tables_[size_t(item.table)].headingSize;
    return QSizeF(std::max(item.size.width(), heading.width()), item.size.height() + heading.height());
}

void PaintedObjects::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format) {
    const int i = format.property(kPaintedIndex).toInt();
    if (i < 0 || i >= int(items_.size())) return;
    const Item& item = items_[size_t(i)];
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QRectF own = rect;
    if (item.heading) {
        const Table& table = tables_[size_t(item.table)];
        table.heading(*painter, QRectF(rect.topLeft(), table.headingSize));
        own.setTop(rect.top() + table.headingSize.height());
    }
    item.paint(*painter, own);
    painter->restore();
}

// Decides, the first time the layout asks for a row's size, whether the row starts a
// page: by then the layout has set the top of the row's block and laid out the rows
// above it, so the first layout already carries the headings. A heading given after
// the layout moves every row below it, which took a second layout of the rest of the
// document; the passes after the layout still judge every heading.
void PaintedObjects::placeRow(QTextDocument& doc, size_t index) {
    Item& item = items_[index];
    item.asked = true;
    if (item.table < 0 || item.heading || index == 0) return;
    const Table& table = tables_[size_t(item.table)];
    const Item& above = items_[index - 1];
    const double pageHeight = doc.pageSize().height();
    if (!table.repeat || above.table != item.table || pageHeight <= 0) return;
    const QTextBlock block = doc.findBlock(item.position);
    const QTextBlock aboveBlock = doc.findBlock(above.position);
    const QTextLayout* lines = block.layout();
    const QTextLayout* aboveLines = aboveBlock.layout();
    if (!lines || !aboveLines || aboveLines->lineCount() == 0 || block.previous() != aboveBlock) return;
    // What a row's line holds below its drawing (the tiny line's descent), as the row above shows it.
    const double below =
        aboveLines->lineAt(0).height() - above.size.height() - (above.heading ? table.headingSize.height() : 0);
    const QTextFrameFormat root = doc.rootFrame()->frameFormat();
    const double bottomMargin = root.bottomMargin() + root.border() + root.padding();
    const double top = lines->position().y();
    const double aboveTop = aboveLines->position().y() + aboveLines->lineAt(0).y();
    // The row above must have been laid out before this one, and above it.
    if (top + 0.01 < aboveTop) return;
    const auto pageOf = [pageHeight](double y) { return int(std::floor((y + 0.01) / pageHeight)); };
    // A row that does not fit at the foot of its page goes to the next one.
    int page = pageOf(top);
    if (top + item.size.height() + below > (page + 1) * pageHeight - bottomMargin + 0.01) ++page;
    item.heading = page != pageOf(aboveTop);
}

// Where a row is drawn: its line's top. A row that does not fit at the foot of a page has
// its line moved to the next page while its block still starts on the page before.
double PaintedObjects::rowTop(QTextDocument& doc, const Item& item) const {
    const QTextBlock block = doc.findBlock(item.position);
    const QTextLayout* lines = block.layout();
    const double offset = lines && lines->lineCount() > 0 ? lines->lineAt(0).y() : 0;
    return doc.documentLayout()->blockBoundingRect(block).top() + offset;
}

// One round: reads where the layout put the rows and gives the heading to the first row
// of each page, only to it. A heading added or dropped moves the rows after it, so a
// page's first row can change: rounds go on until none does. False when every heading
// was right.
bool PaintedObjects::settleHeadings(QTextDocument& doc) {
    const double pageHeight = doc.pageSize().height();
    const auto pageOf = [pageHeight](double y) { return int(std::floor((y + 0.01) / pageHeight)); };
    std::vector<std::pair<size_t, bool>> changes;
    for (const Table& table : tables_) {
        if (!table.repeat) continue;
        int previousPage = -1;
        for (size_t k = 0; k < table.rows.size(); ++k) {
            const Item& item = items_[table.rows[k]];
            const int page = pageOf(rowTop(doc, item));
            const bool wanted = k == 0 || page != previousPage;
            if (wanted != item.heading) changes.emplace_back(table.rows[k], wanted);
            previousPage = page;
        }
    }
    if (changes.empty()) return false;
    applyHeadings(doc, changes);
    return true;
}

// Gives the rows their new headings with one relayout. Each dirty mark lays the document
// out again from there on at once (an edit block does not hold it back), so a mark per
// moved page start laid the rest of the document out once per page: one mark over the
// span of every change lays it out once.
void PaintedObjects::applyHeadings(QTextDocument& doc, const std::vector<std::pair<size_t, bool>>& changes) {
    int from = std::numeric_limits<int>::max();
    int to = -1;
    for (const auto& [index, heading] : changes) {
        items_[index].heading = heading;
        from = std::min(from, items_[index].position);
        to = std::max(to, items_[index].position + 1);
    }
    if (to > from) doc.markContentsDirty(from, to - from);
}

// Works out, in one pass over each table's rows, which rows will start a page once the
// headings are in, from the rows' heights in the layout as it stands and the page's
// margins, and gives them their headings with one relayout. Each added heading moves
// every row after it, so finding the page starts from the layout alone takes a round
// (a relayout of the rest of the document) per moved page start; this pass leaves the
// rounds of settleHeadings only to confirm it.
void PaintedObjects::predictHeadings(QTextDocument& doc) {
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    const double pageHeight = doc.pageSize().height();
    const QTextFrameFormat root = doc.rootFrame()->frameFormat();
    const double topMargin = root.topMargin() + root.border() + root.padding();
    const double bottomMargin = root.bottomMargin() + root.border() + root.padding();
    const auto pageOf = [pageHeight](double y) { return int(std::floor((y + 0.01) / pageHeight)); };
    std::vector<std::pair<size_t, bool>> changes;
    std::vector<double> tops, heights;
    for (const Table& table : tables_) {
        if (!table.repeat || table.rows.size() < 2) continue;
        const double heading = table.headingSize.height();
        tops.clear();
        heights.clear();
        for (size_t row : table.rows) {
            tops.push_back(rowTop(doc, items_[row]));
            heights.push_back(layout->blockBoundingRect(doc.findBlock(items_[row].position)).height());
        }
        // The space between one row and the next beyond the row's own height (the
        // blocks' margins): the same for every pair on one page.
        double between = 0;
        for (size_t k = 1; k < tops.size(); ++k)
            if (pageOf(tops[k]) == pageOf(tops[k - 1])) {
                between = tops[k] - tops[k - 1] - heights[k - 1];
                break;
            }
        double y = tops[0] + heights[0] + between;
        int page = pageOf(tops[0]);
        for (size_t k = 1; k < tops.size(); ++k) {
            const Item& item = items_[table.rows[k]];
            const double own = heights[k] - (item.heading ? heading : 0);
            const double pageBottom = (page + 1) * pageHeight - bottomMargin;
            const bool starts = y + own > pageBottom + 0.01;
            if (starts) {
                ++page;
                y = page * pageHeight + topMargin;
            }
            if (starts != item.heading) changes.emplace_back(table.rows[k], starts);
            y += own + (starts ? heading : 0) + between;
        }
    }
    if (!changes.empty()) applyHeadings(doc, changes);
}

void PaintedObjects::paginate(QTextDocument& doc) {
    if (tables_.empty() || doc.pageSize().height() <= 0) return;
    predictHeadings(doc);
    // What the layout then shows is the judge: a few rounds settle every page that the
    // prediction missed; the bound keeps an odd layout from going on forever.
    for (int round = 0; round < 16 && settleHeadings(doc); ++round) {
    }
}

namespace {

// A printable Latin-1 character: the Spanish alphabet with its accents, digits, signs.
bool paintedLatinChar(char16_t u) { return u >= 32 && u < 256 && (u < 127 || u >= 160); }
bool paintedLatinText(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar ch) { return paintedLatinChar(ch.unicode()); });
}

}  // namespace

struct GlyphCache::Impl {
    struct Shaped {
        QList<QGlyphRun> runs;
        double ascent = 0;
        double width = 0;  // the line's advance, spaces included
        double advance = -1;
        bool laidOut = false;
    };
    Impl(const QFont& f, QPaintDevice* d) : font(f), device(d), metrics(f, d) {}
    // Left to right: right-to-left lines are drawn by drawText itself.
    Shaped& shaped(const QString& text) {
        if (const auto found = cache.find(text); found != cache.end() && found->laidOut) return *found;
        Shaped made = byWords(text);
        if (!made.laidOut) made = layOut(text);
        Shaped& slot = cache[text];
        slot = std::move(made);
        return slot;
    }
    Shaped layOut(const QString& text) const {
        QTextLayout layout(text, font, device);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(Qt::LeftToRight);
        layout.setTextOption(option);
        // Kept after the line is laid out, so the glyphs are not shaped a second time.
        layout.setCacheEnabled(true);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        Shaped s;
        s.laidOut = true;
        if (line.isValid()) {
            s.ascent = line.ascent();
            s.width = line.horizontalAdvance();
        }
        s.runs = layout.glyphRuns();
        return s;
    }
    // Plain Latin-1 text, with the words and the spaces between them
    // shaped one by one (each once for the whole table) and put side by side: without
    // kerning and without combining marks a word's glyphs do not depend on its
    // neighbours. A name or an amount seen once still shares most of its words. Not laid
    // out (laidOut false) for any other text, or when a piece is not one run of one font.
    Shaped byWords(const QString& text) {
        if (text.size() < 2 || !text.contains(QLatin1Char(' '))) return {};
        if (!paintedLatinText(text)) return {};
        QRawFont raw;
        QList<quint32> glyphs;
        QList<QPointF> positions;
        double x = 0;
        double ascent = 0;
        qsizetype from = 0;
        while (from < text.size()) {
            qsizetype to = from + 1;
            if (text[from] != QLatin1Char(' '))
                while (to < text.size() && text[to] != QLatin1Char(' ')) ++to;
            // Copied at once: shaping the next piece may move the cache's entries.
            const Shaped& piece = shaped(text.mid(from, to - from));
            if (piece.runs.size() != 1) return {};
            const QGlyphRun run = piece.runs.front();
            if (!raw.isValid()) {
                raw = run.rawFont();
                ascent = piece.ascent;
            } else if (run.rawFont() != raw || piece.ascent != ascent) {
                return {};
            }
            const double pieceWidth = piece.width;
            glyphs += run.glyphIndexes();
            for (const QPointF& at : run.positions()) positions << QPointF(at.x() + x, at.y());
            x += pieceWidth;
            from = to;
        }
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        Shaped s;
        s.runs = {run};
        s.ascent = ascent;
        s.width = x;
        s.laidOut = true;
        return s;
    }
    QFont font;
    QPaintDevice* device;
    QFontMetricsF metrics;
    QHash<QString, Shaped> cache;
};

GlyphCache::GlyphCache(const QFont& font, QPaintDevice* device) : d_(std::make_unique<Impl>(font, device)) {}
GlyphCache::~GlyphCache() = default;
const QFont& GlyphCache::font() const { return d_->font; }
const QFontMetricsF& GlyphCache::metrics() const { return d_->metrics; }

void GlyphCache::draw(QPainter& p, QPointF origin, const QString& text) {
    if (text.isEmpty()) return;
    // Text of several scripts is drawn a piece per script, where its glyph runs would
    // join the pieces of one font, and a right-to-left line places its spaces and signs
    // otherwise than the cache's left-to-right shapes: such text is drawn as it always was.
    if (p.layoutDirection() == Qt::RightToLeft || !paintedLatinText(text)) {
        p.setFont(d_->font);
        p.drawText(origin, text);
        return;
    }
    const Impl::Shaped& s = d_->shaped(text);
    for (const QGlyphRun& run : s.runs) p.drawGlyphRun(QPointF(origin.x(), origin.y() - s.ascent), run);
}

double GlyphCache::advance(const QString& text) {
    Impl::Shaped& s = d_->shaped(text);
    if (s.advance < 0) s.advance = d_->metrics.horizontalAdvance(text);
    return s.advance;
}

namespace {

// A font's advance of each printable Latin-1 character (Spanish text with its accents
// and "ñ" included), so that most cells are measured without shaping (the report fonts
// are drawn without kerning). Each advance is measured when a text first needs it: a
// measure costs about as much as shaping a short text.
class PaintedLatinWidths {
public:
    explicit PaintedLatinWidths(const QFontMetricsF& m) : metrics_(m) { std::fill(std::begin(of_), std::end(of_), -1.0); }
    // The sum of the advances, or a negative number when the text holds other characters.
    double width(const QString& text) const {
        double sum = 0;
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            if (!paintedLatinChar(u)) return -1;
            if (of_[u] < 0) of_[u] = metrics_.horizontalAdvance(ch);
            sum += of_[u];
        }
        return sum;
    }

private:
    const QFontMetricsF& metrics_;
    mutable double of_[256];
};

// One cell's text broken into lines of `width`; a text that fits is not laid out at all.
QStringList paintedCellLines(const QString& text, const QFont& font, const QFontMetricsF& metrics,
                             const PaintedLatinWidths& latin, QPaintDevice* device, double width) {
    // Half a point to spare covers what shaping could add to the plain sum.
    const double plain = latin.width(text);
    if (plain >= 0 && plain <= width - 0.5) return {text};
    const bool breaks = text.contains(QLatin1Char('\n'));
    if (plain < 0 && !breaks && metrics.horizontalAdvance(text) <= width) return {text};
    if (!breaks) return wrapLines(text, font, device, width, std::numeric_limits<int>::max());
    QStringList out;
    for (const QString& paragraph : text.split(QLatin1Char('\n')))
        out << paintedCellLines(paragraph, font, metrics, latin, device, width);
    return out;
}

}  // namespace

namespace {

// One printed line of a painted cell; a detail line is in the table's detail style.
struct PaintedLine {
    QString text;
    bool detail = false;
};
using PaintedCell = std::vector<PaintedLine>;

}  // namespace

void paintedTable(carta_pdf::BlockWriter& at, const std::vector<carta_pdf::Column>& columns,
                  const std::vector<QStringList>& rows, const carta_pdf::TableLook& look, double bodyPadding,
                  const PaintedTableOptions& options) {
    const bool underRows = options.rules == PaintedTableOptions::Rules::UnderRows;
    QTextDocument& doc = *at.cursor().document();
    PaintedObjects& objects = PaintedObjects::of(doc);
    QPaintDevice* device = objects.device();
    const QFont headFont = reportFont(at.family(), options.headerSize > 0 ? options.headerSize : look.textSize, true);
    const QFont bodyFont = reportFont(at.family(), look.textSize);
    const QFont detailFont = reportFont(at.family(), options.detailSize > 0 ? options.detailSize : look.textSize);
    const QFontMetricsF headMetrics(headFont, device);
    const QFontMetricsF bodyMetrics(bodyFont, device);
    const QFontMetricsF detailMetrics(detailFont, device);
    const PaintedLatinWidths headLatin(headMetrics);
    const PaintedLatinWidths bodyLatin(bodyMetrics);
    const PaintedLatinWidths detailLatin(detailMetrics);
    const double border = look.border;
    double total = 0;
    // Per column: left edge, text width, alignments (copied: the drawings run after this returns).
    std::vector<double> left, inner;
    std::vector<Qt::Alignment> bodyAlign, headAlign;
    for (const carta_pdf::Column& c : columns) {
        left.push_back(total);
        inner.push_back(std::max(1.0, c.width - 2 * look.padding - border));
        bodyAlign.push_back(c.align);
        headAlign.push_back(c.headerAlign);
        total += c.width;
    }
    const size_t count = columns.size();
    const double sidePadding = look.padding;
    const QColor borderColor = look.borderColor;
    const QColor detailColor = options.detailColor;
    const double joinGap = QFontMetricsF(reportFont(at.family(), 1), device).descent();
    const double bodyLine = bodyMetrics.height();
    const auto bodyGlyphs = std::make_shared<GlyphCache>(bodyFont, device);
    const auto detailGlyphs = std::make_shared<GlyphCache>(detailFont, device);
    const double detailLine = detailMetrics.height();

    // Paints one band of cells: the lines of each cell from its top, then the grid. Body
    // rows reach their lines across the tiny line's descent the layout leaves below each
    // drawing, so rows join in one line; the heading sits right on top of its first row.
    const auto band = [=](const std::vector<PaintedCell>& cells, const std::shared_ptr<GlyphCache>& glyphs,
                          const QColor& ink, const QColor& background, double padding, bool header, double height) {
        return [=](QPainter& p, const QRectF& r) {
            const QRectF box(r.left(), r.top(), total, height);
            if (background.isValid()) p.fillRect(box, background);
            // The painter's font and pen change only between a line and a detail line:
            // setting them for every line made the painter resolve the font anew each time.
            int inStyle = -1;  // 0 the band's, 1 the detail's
            for (size_t c = 0; c < cells.size() && c < count; ++c) {
                const Qt::Alignment align = header ? headAlign[c] : bodyAlign[c];
                const double x = r.left() + left[c] + border / 2 + sidePadding;
                double y = r.top() + border / 2 + padding;
                for (const PaintedLine& line : cells[c]) {
                    GlyphCache& lg = line.detail ? *detailGlyphs : *glyphs;
                    const QFontMetricsF& lm = lg.metrics();
                    if (inStyle != int(line.detail)) {
                        inStyle = int(line.detail);
                        p.setFont(lg.font());
                        p.setPen(line.detail ? detailColor : ink);
                    }
                    // A left-aligned line needs no measure: shaping it twice (to measure,
                    // then to draw) was most of a long table's drawing.
                    double dx = 0;
                    if (align & (Qt::AlignRight | Qt::AlignHCenter)) {
                        const double advance = lg.advance(line.text);
                        dx = align & Qt::AlignRight ? inner[c] - advance : (inner[c] - advance) / 2;
                    }
                    lg.draw(p, QPointF(x + std::max(0.0, dx), y + lm.ascent()), line.text);
                    y += lm.height();
                }
            }
            const double bottom = header ? box.bottom() : box.bottom() + joinGap;
            p.setPen(QPen(borderColor, border));
            p.setBrush(Qt::NoBrush);
            if (underRows) {
                if (!header) p.drawLine(QPointF(box.left(), bottom), QPointF(box.right(), bottom));
                return;
            }
            p.drawLine(QPointF(box.left(), box.top()), QPointF(box.right(), box.top()));
            p.drawLine(QPointF(box.left(), bottom), QPointF(box.right(), bottom));
            for (size_t c = 0; c <= count; ++c) {
                const double x = box.left() + (c < count ? left[c] : total);
                p.drawLine(QPointF(x, box.top()), QPointF(x, bottom));
            }
        };
    };
    const auto cellHeight = [bodyLine, detailLine](const PaintedCell& cell) {
        double h = 0;
        for (const PaintedLine& l : cell) h += l.detail ? detailLine : bodyLine;
        return h;
    };

    std::vector<PaintedCell> heads;
    double headLines = headMetrics.height();
    for (size_t c = 0; c < columns.size(); ++c) {
        PaintedCell cell;
        for (const QString& l : paintedCellLines(columns[c].title, headFont, headMetrics, headLatin, device, inner[c]))
            cell.push_back({l});
        heads.push_back(std::move(cell));
        headLines = std::max(headLines, double(heads.back().size()) * headMetrics.height());
    }
    const double headHeight = headLines + 2 * look.padding + border;
    auto heading = band(heads, std::make_shared<GlyphCache>(headFont, device), look.headerText, look.headerBackground,
                        look.padding, true, headHeight);
    if (rows.empty()) {
        objects.add(at, QSizeF(total, headHeight), std::move(heading));
        return;
    }
    objects.beginTable(QSizeF(total, headHeight), std::move(heading), options.repeatHeader);

    // A row of more lines than fit in most of a page goes in slices.
    const int maxLines = std::max(1, int((doc.pageSize().height() * 0.8 - 2 * bodyPadding - border - headHeight) / bodyLine));
    const int detailColumn = options.detailColumn;
    for (const QStringList& row : rows) {
        std::vector<PaintedCell> cells;
        int lines = 1;
        for (size_t c = 0; c < columns.size(); ++c) {
            const QString text = c < size_t(row.size()) ? row[int(c)] : QString();
            PaintedCell cell;
            if (int(c) == detailColumn && text.contains(QLatin1Char('\n'))) {
                const qsizetype cut = text.indexOf(QLatin1Char('\n'));
                for (const QString& l : paintedCellLines(text.left(cut), bodyFont, bodyMetrics, bodyLatin, device, inner[c]))
                    cell.push_back({l});
                for (const QString& l :
                     paintedCellLines(text.mid(cut + 1), detailFont, detailMetrics, detailLatin, device, inner[c]))
                    cell.push_back({l, true});
            } else {
                for (const QString& l : paintedCellLines(text, bodyFont, bodyMetrics, bodyLatin, device, inner[c]))
                    cell.push_back({l});
            }
            lines = std::max(lines, int(cell.size()));
            cells.push_back(std::move(cell));
        }
        for (int from = 0; from < lines; from += maxLines) {
            std::vector<PaintedCell> slice;
            double content = bodyLine;
            for (const PaintedCell& cell : cells) {
                PaintedCell part;
                for (int i = from; i < std::min<int>(int(cell.size()), from + maxLines); ++i) part.push_back(cell[size_t(i)]);
                content = std::max(content, cellHeight(part));
                slice.push_back(std::move(part));
            }
            const double height = content + 2 * bodyPadding + border;
            objects.addRow(at, QSizeF(total, height), band(slice, bodyGlyphs, Qt::black, QColor(), bodyPadding, false, height));
        }
    }
}

void sectionTitle(carta_pdf::BlockWriter& at, const QString& text, const QColor& accent) {
    QTextDocument& doc = *at.cursor().document();
    PaintedObjects& objects = PaintedObjects::of(doc);
    const QFont font = reportFont(at.family(), 14, true);
    const QFontMetricsF m(font, objects.device());
    const QSizeF size(m.horizontalAdvance(text) + 16, m.height() + 12);
    objects.add(at, size, [=](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawRoundedRect(r, 4, 4);
        drawLine(p, font, Qt::white, r.left() + 8, r.top() + 6, text);
    });
}

void rule(carta_pdf::BlockWriter& at, const QColor& color, double width) {
    PaintedObjects::of(*at.cursor().document()).add(at, QSizeF(width, 16), [=](QPainter& p, const QRectF& r) {
        p.setPen(QPen(color, 1));
        const double y = r.top() + 8;
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    });
}

void pieGenerado(carta_pdf::BlockWriter& at, double width, const QDateTime& generado, const QDate& desde,
                 const QDate& hasta) {
    at.gap(18);
    rule(at, kLineGrey, width);
    at.line(QStringLiteral("Generado: ") + generadoText(generado), reportStyle(12, false, kLabelGrey));
    at.line(QStringLiteral("Filtro API: ") + desde.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" a ") +
                hasta.toString(QStringLiteral("yyyy-MM-dd")),
            reportStyle(12, false, kLabelGrey));
}

std::vector<CardPlace> wrapCards(int count, double cardWidth, double gap, double width) {
    std::vector<CardPlace> out;
    double x = 0;
    int column = 0, line = 0;
    for (int i = 0; i < count; ++i) {
        if (column > 0 && x + cardWidth > width + 1e-9) {
            ++line;
            column = 0;
            x = 0;
        }
        out.push_back({column, line});
        x += cardWidth + gap;
        ++column;
    }
    return out;
}

void cards(carta_pdf::BlockWriter& at, const std::vector<Card>& list, double cardWidth, double gap, double width) {
    if (list.empty()) return;
    PaintedObjects& objects = PaintedObjects::of(*at.cursor().document());
    const QFont titleFont = reportFont(at.family(), 12);
    const QFont valueFont = reportFont(at.family(), 14, true);
    const double titleHeight = lineHeight(titleFont, objects.device());
    const double cardHeight = 10 + titleHeight + 6 + lineHeight(valueFont, objects.device()) + 10;
    const std::vector<CardPlace> places = wrapCards(int(list.size()), cardWidth, gap, width);
    const int lines = places.back().line + 1;
    const QSizeF size(width, lines * cardHeight + (lines - 1) * gap);
    objects.add(at, size, [=](QPainter& p, const QRectF& r) {
        for (size_t i = 0; i < list.size(); ++i) {
            const QRectF box(r.left() + places[i].column * (cardWidth + gap), r.top() + places[i].line * (cardHeight + gap),
                             cardWidth, cardHeight);
            p.setPen(QPen(kLineGrey, 0.6));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box.adjusted(0.3, 0.3, -0.3, -0.3), 6, 6);
            const double inner = cardWidth - 20;
            const QFontMetricsF tm(titleFont, p.device());
            const QFontMetricsF vm(valueFont, p.device());
            drawLine(p, titleFont, kLabelGrey, box.left() + 10, box.top() + 10,
                     tm.elidedText(list[i].title, Qt::ElideRight, inner));
            drawLine(p, valueFont, list[i].color, box.left() + 10, box.top() + 10 + titleHeight + 6,
                     vm.elidedText(list[i].value, Qt::ElideRight, inner));
        }
    });
}

}  // namespace reportes_pdf

/*
 * Lays out letter pages in a QTextDocument and draws them into a PDF. render sets up the writer
 * and the document, lets the caller's `fill` write the content, and hands the result to drawPages.
 * The content is written through BlockWriter, which keeps a cursor, a pending gap and whether the
 * current block is still unused; the table helpers insert through it and give back cells to be
 * filled by writers of their own. ensureNotoFaces has to run before anything is laid out in Noto
 * Sans.
 */
#include "printing/carta_pdf.h"

#include <stdexcept>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include "core/api_client.h"
#include "core/app_paths.h"
#include "documents/document_values.h"

namespace carta_pdf {

namespace {
// For lengths in text formats only: 32 pt becomes about 42.67. Font sizes are given in points and
// do not pass through here.
double cartaLen(double points) { return layoutLength(points); }
}  // namespace

// The flag is set after all three faces have loaded, so a call that threw is tried again in full
// by the next one.
void ensureNotoFaces() {
    static bool ok = false;
    if (ok) return;
    // The font database needs a running QGuiApplication.
    if (!qGuiApp) throw std::runtime_error("No se pudieron cargar las fuentes del documento");
    for (const char* file : {"fonts/NotoSans-Regular.ttf", "fonts/NotoSans-Bold.ttf", "fonts/NotoSans-Italic.ttf"}) {
        const QString path = AppPaths::assetPath(QString::fromLatin1(file));
        if (QFontDatabase::addApplicationFont(path) < 0)
            throw std::runtime_error("No se pudieron cargar las fuentes del documento");
    }
    ok = true;
}

QString notoFamily() { return QStringLiteral("Noto Sans"); }

// Empty when `empresa` is not an object or its logo text is empty, so that no address without a
// file name is built.
QString logoUrl(const Json& empresa) {
    if (!empresa.is_object()) return QString();
    const QString logo = docval::textOf(docval::at(empresa, "logo"));
    if (logo.isEmpty()) return QString();
    return ApiClient::baseUrl() + QStringLiteral("/imagenes/") + logo;
}

// `width` does not shape the layout; it is used just to cut texts whose style sets `maxLines`.
BlockWriter::BlockWriter(QTextCursor cursor, double width, QString family)
    : cursor_(std::move(cursor)), width_(width), family_(std::move(family)) {}

QFont BlockWriter::font(const Style& style) const {
    QFont f(family_);
    f.setPointSizeF(style.size);
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setKerning(false);
    return f;
}

// Turns the collected gaps into the block's top margin and clears them: gap(4) and gap(6) put 10
// pt above the next block. The first block reuses the empty one already at the cursor, since
// inserting would leave a blank line at the top of the page or cell.
void BlockWriter::startBlock(Qt::Alignment align) {
    QTextBlockFormat bf;
    bf.setAlignment(align);
    bf.setTopMargin(cartaLen(pendingGap_));
    bf.setBottomMargin(0);
    pendingGap_ = 0;
    if (first_) {
        cursor_.setBlockFormat(bf);
        first_ = false;
    } else {
        cursor_.insertBlock(bf);
    }
}

void BlockWriter::line(const QString& text, const Style& style) {
    startBlock(style.align);
    QTextCharFormat cf;
    const QFont f = font(style);
    cf.setFont(f);
    cf.setForeground(style.color);
    // Merged, not set: in a table cell this format also holds the cell's own (background).
    cursor_.mergeBlockCharFormat(cf);
    // The document has no line limit of its own, so the text is cut before it is inserted.
    const QString shown = style.maxLines > 0 ? limitLines(text, f, width_, style.maxLines) : text;
    // Line breaks inside one block, so a gap or alignment covers the whole text.
    QString flat = shown;
    flat.replace(QLatin1Char('\n'), QChar::LineSeparator);
    cursor_.insertText(flat, cf);
}

// Only the name goes into the text. The document looks the picture up by that name, so it must be
// available there as a resource.
void BlockWriter::image(const QString& resourceName, double width, double height, Qt::Alignment align) {
    startBlock(align);
    QTextImageFormat img;
    img.setName(resourceName);
    img.setWidth(cartaLen(width));
    img.setHeight(cartaLen(height));
    cursor_.insertImage(img);
}

// The line is a property of an otherwise empty block. The format is read back and extended, which
// keeps the gap set by startBlock.
void BlockWriter::rule() {
    startBlock(Qt::AlignLeft);
    QTextBlockFormat bf = cursor_.blockFormat();
    bf.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::PercentageLength, 100));
    cursor_.setBlockFormat(bf);
}

// The table needs a block before it, which carries the pending gap. Its line height is fixed at 0
// so that it adds no blank line, and as startBlock makes a new format each time, that height does
// not reach later blocks.
QTextTable* BlockWriter::insertTable(int rows, int columns, const QTextTableFormat& format) {
    startBlock(Qt::AlignLeft);
    QTextBlockFormat bf = cursor_.blockFormat();
    bf.setLineHeight(0, QTextBlockFormat::FixedHeight);
    cursor_.setBlockFormat(bf);
    QTextTable* table = cursor_.insertTable(rows, columns, format);
    // From the last cell the next block is the one right after the table. It is empty, so `first_`
    // is set again and the next write fills it instead of adding another.
    cursor_ = table->lastCursorPosition();
    cursor_.movePosition(QTextCursor::NextBlock);
    first_ = true;
    return table;
}

// Breaks the text into lines as a trial layout and keeps what fits. With maxLines 2, "a\nb\nc"
// gives "a" and "b" joined by a line separator, as newlines come back replaced and trailing
// separators and spaces are removed.
QString limitLines(const QString& text, const QFont& font, double width, int maxLines) {
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    // Stays at the full length when the text has fewer lines than the limit; a limit of 0 is never
    // met and also keeps everything.
    int end = int(flat.size());
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        l.setLineWidth(width);
        if (++lines == maxLines) {
            end = l.textStart() + l.textLength();
            break;
        }
    }
    layout.endLayout();
    QString cut = flat.left(end);
    while (cut.endsWith(QChar::LineSeparator) || cut.endsWith(QLatin1Char(' '))) cut.chop(1);
    return cut;
}

void drawPages(QTextDocument& doc, QPagedPaintDevice& device, QPointF origin) {
    // The passes may still change the layout, so they run before the page count is taken.
    for (PagePass* pass : doc.findChildren<PagePass*>(QString(), Qt::FindDirectChildrenOnly)) pass->paginate(doc);
    const QSizeF page = doc.pageSize();
    // Half a point keeps out what only touches the page at its top or bottom edge.
    constexpr double kEdge = 0.5;
    QPainter painter(&device);
    const int pages = doc.pageCount();
    for (int i = 0; i < pages; ++i) {
        // The device already has its first page when painting begins.
        if (i > 0) device.newPage();
        // Pages lie below one another in document coordinates. With a height of 728 and an origin
        // of 32, the second page covers 728 to 1456 and is moved by 32 - 728 = -696, so its top
        // lands at 32.
        const QRectF view(0, i * page.height(), page.width(), page.height());
        painter.save();
        painter.translate(origin.x(), origin.y() - view.top());
        // Set after the translation, so the rectangle is in document coordinates like `view`.
        painter.setClipRect(view);
        // The layout draws what its clip touches; the painter's clip cuts what reaches past.
        QAbstractTextDocumentLayout::PaintContext context;
        // The context starts with the application's palette, where a dark theme would make text
        // without its own colour light.
        context.palette.setColor(QPalette::Text, Qt::black);
        context.clip = view.adjusted(0, kEdge, 0, -kEdge);
        doc.documentLayout()->draw(&painter, context);
        painter.restore();
    }
    painter.end();
}

// The margin is taken off both sides: 32 leaves 548 x 728 points for the content. It comes back as
// the drawing origin in drawPages, which is why the writer's own margins are zero.
QByteArray render(const std::function<void(QTextDocument&)>& fill, const QString& family, double margin) {
    const double contentWidth = kPageWidth - 2 * margin;
    const double contentHeight = kPageHeight - 2 * margin;
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    {
        // Declared before the document so that it outlives it, because the document's layout keeps
        // a pointer to the writer. The scope ends both before the buffer is closed.
        QPdfWriter writer(&buffer);
        // One device unit per point, so that the layout's sizes are the page's points.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setCreator(QStringLiteral("VOK"));

        QTextDocument doc;
        doc.setUndoRedoEnabled(false);
        // Qt's default document margin would take space from the content width computed above.
        doc.setDocumentMargin(0);
        QFont base(family);
        base.setPointSizeF(kDefaultSize);
        base.setKerning(false);
        doc.setDefaultFont(base);
        doc.setPageSize(QSizeF(contentWidth, contentHeight));
        // The layout comes last: made earlier, it laid the empty document out again for
        // each setting, the first time in the application's default font.
        doc.documentLayout()->setPaintDevice(&writer);
        {
            // One edit block: the layout runs once at its end instead of after each cell.
            QTextCursor batch(&doc);
            batch.beginEditBlock();
            fill(doc);
            batch.endEditBlock();
        }

        drawPages(doc, writer, QPointF(margin, margin));
    }
    buffer.close();
    return out;
}

}  // namespace carta_pdf

namespace carta_pdf {

namespace {
// A new table format has a border and cell spacing by default. Both are cleared so that column
// widths add up to the table's width.
QTextTableFormat cartaPlainTable() {
    QTextTableFormat f;
    f.setBorder(0);
    f.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    f.setCellPadding(0);
    f.setCellSpacing(0);
    f.setMargin(0);
    return f;
}
}  // namespace

// Fixed columns keep their width and those of 0 share the rest. For widths 0, 60 and 80 in 548
// points with a 0.6 border, the borders take 2 * 0.6 * 4 = 4.8, leaving 548 - 140 - 4.8 = 403.2;
// two flexible columns would get half each.
QTextTable* insertItemTable(BlockWriter& at, const std::vector<Column>& columns, int rows, const TableLook& look,
                            double totalWidth) {
    double fixed = 0;
    int flexible = 0;
    for (const Column& c : columns) {
        if (c.width > 0) fixed += c.width;
        else ++flexible;
    }
    // Each cell's border comes on top of its column's width; the flexible column gives it up.
    const double borders = 2 * look.border * double(columns.size() + 1);
    // Never below 0, even when the fixed columns alone exceed the total.
    const double rest = flexible > 0 ? std::max(0.0, totalWidth - fixed - borders) / flexible : 0;
    QVector<QTextLength> widths;
    for (const Column& c : columns) widths << QTextLength(QTextLength::FixedLength, cartaLen(c.width > 0 ? c.width : rest));

    QTextTableFormat f;
    f.setColumnWidthConstraints(widths);
    f.setHeaderRowCount(1);
    f.setBorder(cartaLen(look.border));
    f.setBorderBrush(look.borderColor);
    f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    f.setBorderCollapse(look.collapse);
    f.setCellPadding(cartaLen(look.padding));
    f.setCellSpacing(0);
    f.setMargin(0);
    // Row 0 holds the titles, so callers fill the body from row 1 to `rows`.
    QTextTable* table = at.insertTable(rows + 1, int(columns.size()), f);

    Style head;
    head.size = look.textSize;
    head.bold = true;
    head.color = look.headerText;
    for (int c = 0; c < int(columns.size()); ++c) {
        QTextTableCell cell = table->cellAt(0, c);
        QTextTableCellFormat cf;
        cf.setBackground(look.headerBackground);
        cell.setFormat(cf);
        BlockWriter w = cellWriter(table, 0, c, widths[c].rawValue() - 2 * look.padding, at.family());
        // One style serves all titles and only its alignment changes per column. The column's
        // `align` is not applied here, so the body cells must be aligned by whoever fills them.
        head.align = columns[size_t(c)].headerAlign;
        w.line(columns[size_t(c)].title, head);
    }
    return table;
}

// Each new writer starts at the cell's first block and takes it as unused. Write a cell through
// one writer, as a second would begin at the first block again.
BlockWriter cellWriter(QTextTable* table, int row, int column, double innerWidth, const QString& family) {
    return BlockWriter(table->cellAt(row, column).firstCursorPosition(), innerWidth, family);
}

// The gap is an empty middle column, which is why the cursors come from cells 0 and 2.
std::pair<QTextCursor, QTextCursor> insertColumns(BlockWriter& at, double leftWidth, double gap, double rightWidth) {
    QTextTableFormat f = cartaPlainTable();
    f.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, cartaLen(leftWidth)),
                                 QTextLength(QTextLength::FixedLength, cartaLen(gap)),
                                 QTextLength(QTextLength::FixedLength, cartaLen(rightWidth))});
    f.setWidth(QTextLength(QTextLength::FixedLength, cartaLen(leftWidth + gap + rightWidth)));
    QTextTable* table = at.insertTable(1, 3, f);
    return {table->cellAt(0, 0).firstCursorPosition(), table->cellAt(0, 2).firstCursorPosition()};
}

// The inner margin is the cell's padding. `at` has already moved below the box, so the returned
// cursor and the writer can be used independently.
QTextCursor insertRightBox(BlockWriter& at, double width, double margin, double border) {
    QTextTableFormat f;
    f.setBorder(cartaLen(border));
    f.setBorderBrush(Qt::black);
    f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    f.setBorderCollapse(false);
    f.setCellPadding(cartaLen(margin));
    f.setCellSpacing(0);
    f.setMargin(0);
    f.setAlignment(Qt::AlignRight);
    f.setWidth(QTextLength(QTextLength::FixedLength, cartaLen(width)));
    QTextTable* table = at.insertTable(1, 1, f);
    return table->cellAt(0, 0).firstCursorPosition();
}

void insertAmountLines(BlockWriter& at, const std::vector<AmountLine>& lines, double width, double size) {
    // Qt creates no table for zero rows, and insertTable uses the table at once. Returning here
    // also leaves a pending gap for the next block.
    if (lines.empty()) return;
    QTextTableFormat f = cartaPlainTable();
    f.setWidth(QTextLength(QTextLength::FixedLength, cartaLen(width)));
    f.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 50), QTextLength(QTextLength::PercentageLength, 50)});
    QTextTable* table = at.insertTable(int(lines.size()), 2, f);
    for (int r = 0; r < int(lines.size()); ++r) {
        const AmountLine& l = lines[size_t(r)];
        Style label;
        label.size = size;
        cellWriter(table, r, 0, width / 2, at.family()).line(l.label, label);
        // Copied from the label so that both share the size; `bold` affects the amount alone.
        Style amount = label;
        amount.bold = l.bold;
        amount.align = Qt::AlignRight;
        cellWriter(table, r, 1, width / 2, at.family()).line(l.amount, amount);
    }
}

}  // namespace carta_pdf

#include "moc_carta_pdf.cpp"

/*
 * Unpacks four parts of a workbook with the external unzip program and parses them into one plain
 * value object. Shared strings and styles are read before the worksheet, because cells refer to
 * both by index. The worksheet is then walked once, each cell's reference and type being
 * remembered until its text element arrives. Only sheet1.xml supplies cells, while the sheet names
 * come from the workbook part.
 */
#pragma once

#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

// Reads back what a test needs of an XLSX file: sheet names, cell texts (shared or
// inline strings), which cells are bold and the column widths.
struct XlsxSheet {
    // Stays false when the workbook or worksheet part comes back empty; otherwise it tells whether
    // the worksheet XML was parsed without error.
    bool ok = false;
    QStringList sheetNames;
    QMap<QString, QString> cells;   // "A1" -> text
    QMap<QString, bool> bold;       // "A1" -> bold
    QMap<int, double> widths;       // 1-based column -> width
    QMap<QString, QString> types;   // "A1" -> t attribute

    QString at(const QString& ref) const { return cells.value(ref); }
    // Columns are single letters counted from A, so columns may be at most 26; row(2, 3) gives A2,
    // B2 and C2. Absent cells yield empty strings, which keeps the list length equal to columns.
    QStringList row(int r, int columns) const {
        QStringList out;
        for (int c = 0; c < columns; ++c) out << cells.value(QString(QChar('A' + c)) + QString::number(r));
        return out;
    }

    // OOXML writes control characters as _xHHHH_.
    static QString unescape(QString t) {
        static const QRegularExpression re(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
        QRegularExpressionMatch m;
        qsizetype from = 0;
        while ((m = re.match(t, from)).hasMatch()) {
            const QString ch(QChar(m.captured(1).toUShort(nullptr, 16)));
            t.replace(m.capturedStart(), m.capturedLength(), ch);
            // Resuming just after the decoded character keeps it from being read as the start of
            // another escape: _x005F_x000D_ becomes the literal text _x000D_, not a carriage
            // return.
            from = m.capturedStart() + 1;
        }
        return t;
    }

    // Blocks for up to 30 seconds while unzip prints one archive member to its output. A non-zero
    // exit code gives an empty array, which read() treats as an absent part.
    static QByteArray entry(const QString& path, const QString& name) {
        QProcess p;
        p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
        p.waitForFinished(30000);
        return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
    }

    static XlsxSheet read(const QString& path) {
        XlsxSheet s;
        const QByteArray workbook = entry(path, QStringLiteral("xl/workbook.xml"));
        const QByteArray sheet = entry(path, QStringLiteral("xl/worksheets/sheet1.xml"));
        const QByteArray styles = entry(path, QStringLiteral("xl/styles.xml"));
        const QByteArray shared = entry(path, QStringLiteral("xl/sharedStrings.xml"));
        if (workbook.isEmpty() || sheet.isEmpty()) return s;

        for (QXmlStreamReader x(workbook); !x.atEnd();)
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("sheet"))
                s.sheetNames << x.attributes().value(QStringLiteral("name")).toString();

        QStringList sst;
        // One list item per si element keeps list positions equal to the indexes used by cells.
        // Including child elements joins rich text runs, so "ab" split over two runs is still one
        // string.
        for (QXmlStreamReader x(shared); !shared.isEmpty() && !x.atEnd();)
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("si"))
                sst << x.readElementText(QXmlStreamReader::IncludeChildElements);

        // Bold fonts, and the cell formats that use them.
        QList<bool> fontBold, xfBold;
        {
            QXmlStreamReader x(styles);
            // These flags matter because styles.xml also has font and xf elements in other
            // sections, and counting those would shift the indexes.
            bool inFonts = false, inCellXfs = false;
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement()) {
                    if (x.name() == QLatin1String("fonts")) inFonts = true;
                    else if (x.name() == QLatin1String("cellXfs")) inCellXfs = true;
                    else if (inFonts && x.name() == QLatin1String("font")) fontBold << false;
                    else if (inFonts && x.name() == QLatin1String("b") && !fontBold.isEmpty()) fontBold.last() = true;
                    else if (inCellXfs && x.name() == QLatin1String("xf")) {
                        const int font = x.attributes().value(QStringLiteral("fontId")).toInt();
                        // With a plain font 0 and a bold font 1, an xf with fontId 1 appends true.
                        // The fonts must already have been read at this point.
                        xfBold << (font < fontBold.size() && fontBold[font]);
                    }
                } else if (x.isEndElement()) {
                    if (x.name() == QLatin1String("fonts")) inFonts = false;
                    if (x.name() == QLatin1String("cellXfs")) inCellXfs = false;
                }
            }
        }

        QXmlStreamReader x(sheet);
        QString ref, type;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement()) continue;
            if (x.name() == QLatin1String("col")) {
                const int min = x.attributes().value(QStringLiteral("min")).toInt();
                const int max = x.attributes().value(QStringLiteral("max")).toInt();
                // One col element can cover a range: min 2, max 4 sets the same width for columns
                // 2, 3 and 4.
                for (int c = min; c <= max; ++c) s.widths[c] = x.attributes().value(QStringLiteral("width")).toDouble();
            } else if (x.name() == QLatin1String("c")) {
                ref = x.attributes().value(QStringLiteral("r")).toString();
                type = x.attributes().value(QStringLiteral("t")).toString();
                const int style = x.attributes().value(QStringLiteral("s")).toInt();
                // A cell without an s attribute converts to style 0, the default format.
                s.bold[ref] = style < xfBold.size() && xfBold[style];
                s.types[ref] = type;
            } else if (x.name() == QLatin1String("v")) {
                const QString v = x.readElementText();
                // For type "s" the value is an index into the shared strings, and an index outside
                // the list gives empty text. Other types keep the raw value.
                s.cells[ref] = unescape(type == QLatin1String("s") ? sst.value(v.toInt()) : v);
            } else if (x.name() == QLatin1String("is")) {
                s.cells[ref] = unescape(x.readElementText(QXmlStreamReader::IncludeChildElements));
            }
        }
        s.ok = !x.hasError();
        return s;
    }
};

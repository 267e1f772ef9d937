/*
 * Builds the list of ticket lines, cutting text to the width that the chosen font and size leave.
 * EscPosWriter sends each text through wrapEscPosText, which normalizes it first, and appends one
 * record per resulting piece. Amount rows are padded into columns by summaryRow and then take the
 * same path. The writer holds only a reference to the list, so the list has to outlive it.
 */
#include "documents/escpos_lines.h"

#include <QRegularExpression>

namespace escpos {

QString dashRule() { return QString(41, QLatin1Char('-')); }
QString doubleRule() { return QString(41, QLatin1Char('=')); }

int lineWidth(bool compact, int size) {
    const int w = compact ? kCompactWidth : kNormalWidth;
    // A double-width character takes two places: 42 becomes 21 and 56 becomes 28. Double height
    // alone leaves the count as it is.
    return (size & 0x10) ? w / 2 : w;
}

QString normalizeEscPosText(const QString& text) {
    QString t = text;
    // Has to run before the lone CR is replaced, or each CR LF would give two line breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    t.replace(QChar(0x00A0), QLatin1Char(' '));
    t.replace(QChar(0x2013), QLatin1Char('-'));
    t.replace(QChar(0x2014), QLatin1Char('-'));
    t.replace(QChar(0x201C), QLatin1Char('"'));
    t.replace(QChar(0x201D), QLatin1Char('"'));
    t.replace(QChar(0x2018), QLatin1Char('\''));
    t.replace(QChar(0x2019), QLatin1Char('\''));
    return t;
}

namespace {

bool wrapHasDoubleSpace(const QString& s) { return s.contains(QLatin1String("  ")); }

QString wrapTrimEnd(const QString& s) {
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1).isSpace()) --end;
    return s.left(end);
}

}  // namespace

QStringList wrapEscPosText(const QString& text, int width) {
    if (width < 1) width = 1;
    QStringList out;
    const QStringList sources = normalizeEscPosText(text).split(QLatin1Char('\n'));
    for (const QString& source : sources) {
        // Two spaces in a row mean padded columns. Such a line is cut at the width as it stands,
        // since splitting it into words would lose the padding.
        if (wrapHasDoubleSpace(source)) {
            QString rest = wrapTrimEnd(source);
            if (rest.isEmpty()) {
                out << QString();
                continue;
            }
            while (rest.size() > width) {
                out << rest.left(width);
                rest = rest.mid(width);
            }
            out << rest;
            continue;
        }
        const QString line = source.trimmed();
        if (line.isEmpty()) {
            out << QString();
            continue;
        }
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        const QStringList words = line.split(blanks, Qt::SkipEmptyParts);
        QString current;
        for (const QString& word : words) {
            if (word.size() > width) {
                if (!current.isEmpty()) out << current;
                QString rest = word;
                while (rest.size() > width) {
                    out << rest.left(width);
                    rest = rest.mid(width);
                }
                // The tail of a long word stays open for the next words: at width 5, "ab abcdefgh
                // x" gives "ab", "abcde", "fgh x".
                current = rest;
                continue;
            }
            const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
            if (candidate.size() > width) {
                // `current` is not empty here, because a word alone fits the width at this point.
                out << current;
                current = word;
            } else {
                current = candidate;
            }
        }
        if (!current.isEmpty()) out << current;
    }
    if (out.isEmpty()) out << QString();
    return out;
}

QString summaryRow(const QString& label, const QString& value, int width) {
    const QString v = value.trimmed();
    const int room = width - int(v.size()) - 1;
    // With width 42, a 9-character value leaves 32 for the label, and 32 + 1 + 9 is 42 again. A
    // 32-character value leaves 9, so the row is joined unpadded and may exceed the width.
    if (room < 10) return label + QLatin1Char(' ') + v;
    QString l = label.trimmed();
    l = l.size() >= room ? l.left(room) : l.leftJustified(room, QLatin1Char(' '));
    return l + QLatin1Char(' ') + v;
}

void EscPosWriter::writeLine(const QString& text, Form form) {
    for (const QString& piece : wrapEscPosText(text, lineWidth(form.compact, form.size))) {
        EscPosPreviewLine l;
        l.text = piece;
        l.align = form.align;
        l.bold = form.bold;
        l.size = form.size;
        l.compact = form.compact;
        lines_.push_back(std::move(l));
    }
}

void EscPosWriter::writeAmountRow(const QString& label, const QString& value, Form form, int width) {
    const QStringList pieces = wrapEscPosText(summaryRow(label, value, width), lineWidth(form.compact, form.size));
    for (const QString& piece : pieces) {
        EscPosPreviewLine l;
        l.text = piece;
        l.bold = form.bold;
        l.size = form.size;
        l.compact = form.compact;
        // A wrapped row, such as a 42-wide one printed in double width, has no single pair of
        // columns to show.
        if (pieces.size() == 1) {
            l.leftText = label.trimmed();
            l.rightText = value.trimmed();
        }
        lines_.push_back(std::move(l));
    }
}

void EscPosWriter::blank(bool compact) {
    EscPosPreviewLine l;
    l.compact = compact;
    lines_.push_back(std::move(l));
}

}  // namespace escpos

#pragma once

// Text from outside (server replies, records) may be of any length. Laying out an
// unbroken megabyte stalls or breaks the widgets that show it, so what is shown is cut
// at a readable length; the data itself stays whole.

#include <QString>
#include <QTextDocument>

namespace display_text {

// The text itself when it has at most `maxChars` characters; otherwise its first
// characters followed by "…" (never a lone half of a surrogate pair).
inline QString capped(const QString& text, int maxChars) {
    if (maxChars < 1 || text.size() <= maxChars) return text;
    qsizetype cut = maxChars;
    if (text.at(cut - 1).isHighSurrogate()) --cut;
    return text.left(cut) + QChar(0x2026);
}

// The text with a zero-width break opportunity after every `runChars` characters of a
// run without spaces, so that a wrapping label can wrap it instead of growing as wide.
inline QString breakable(const QString& text, int runChars) {
    if (runChars < 1 || text.size() <= runChars) return text;
    QString out;
    out.reserve(text.size() + text.size() / runChars + 1);
    int run = 0;
    for (const QChar c : text) {
        if (c.isSpace()) {
            run = 0;
        } else if (run == runChars && !c.isLowSurrogate()) {
            out += QChar(0x200B);
            run = 0;
        }
        out += c;
        if (!c.isSpace()) ++run;
    }
    return out;
}

// A tooltip that shows `text` as the characters it holds: Qt renders a tooltip that looks
// like markup as rich text, so one of text from outside ("<b>x</b><img src=…>") is
// escaped (and marked as the code's own rich text, "<qt>…", which the application's
// plain-text rule leaves as it is); any other text is returned unchanged.
inline QString plainToolTip(const QString& text) {
    if (!Qt::mightBeRichText(text)) return text;
    return QStringLiteral("<qt>") + Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) + QStringLiteral("</qt>");
}

// Lengths used across the screens.
inline constexpr int kMessageChars = 300;  // error and toast messages
inline constexpr int kNameChars = 120;     // a record's name in a heading
inline constexpr int kChipChars = 40;      // short tags such as a branch and its stock
inline constexpr int kCellChars = 200;     // a table cell or a card line

}  // namespace display_text

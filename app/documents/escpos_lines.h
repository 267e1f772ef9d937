#pragma once

// Thermal-ticket lines: one record per printed line, already cut to the printer's line
// width, with its alignment, emphasis, size and font. The same list becomes the ESC/POS
// bytes and the print preview, so the preview shows exactly what the printer gets.

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

struct EscPosPreviewLine {
    QString text;       // as sent to the printer, without line break
    int align = 0;      // 0 left, 1 centre, 2 right
    bool bold = false;
    int size = 0;       // GS ! n: 0 normal, 1 double height, bit 0x10 double width
    bool compact = false;  // font B
    std::optional<QString> leftText;   // the columns of an amount row (preview only)
    std::optional<QString> rightText;

    bool hasColumns() const { return leftText && rightText && !leftText->isEmpty() && !rightText->isEmpty(); }
    bool operator==(const EscPosPreviewLine&) const = default;
};

using EscPosLines = std::vector<EscPosPreviewLine>;

namespace escpos {

inline constexpr int kNormalWidth = 42;
inline constexpr int kCompactWidth = 56;

// 41 "-" and 41 "=".
QString dashRule();
QString doubleRule();

// Characters per line for the font and size (halved for double width).
int lineWidth(bool compact, int size);

// CR/LF forms, tab, no-break space, dashes and curly quotes made plain.
QString normalizeEscPosText(const QString& text);

// The text cut into pieces of at most `width` characters (never an empty list).
QStringList wrapEscPosText(const QString& text, int width);

// "label … value" exactly `width` wide when the label has room (10 or more), else
// "label value".
QString summaryRow(const QString& label, const QString& value, int width = kNormalWidth);

// Appends records to a ticket under construction.
class EscPosWriter {
public:
    explicit EscPosWriter(EscPosLines& lines) : lines_(lines) {}

    struct Form {
        int align = 0;
        bool bold = false;
        bool compact = false;
        int size = 0;
    };
    void writeLine(const QString& text, Form form);
    void writeAmountRow(const QString& label, const QString& value, Form form, int width = kNormalWidth);
    void blank(bool compact = false);

private:
    EscPosLines& lines_;
};

}  // namespace escpos

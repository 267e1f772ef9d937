/*
 * Filters a field's text in place and accepts the result, moving the cursor to match what was
 * kept.
 */
#include "screens/registro/filtered_text_validator.h"

FilteredTextValidator::FilteredTextValidator(std::function<bool(QChar)> allowed, int maxLength, QObject* parent)
    : QValidator(parent), allowed_(std::move(allowed)), maxLength_(maxLength) {}

QValidator::State FilteredTextValidator::validate(QString& input, int& pos) const {
    QString kept;
    kept.reserve(input.size());
    int keptBeforeCursor = 0;
    for (int i = 0; i < input.size(); ++i) {
        if (!allowed_(input.at(i))) continue;
        if (kept.size() >= maxLength_) break;
        kept += input.at(i);
        // With digits allowed and a length of 3, "12a34" with the cursor at 4 becomes "123" with
        // the cursor at 3.
        if (i < pos) ++keptBeforeCursor;
    }
    // The line edit takes the filtered text as the new value.
    input = kept;
    pos = keptBeforeCursor;
    return Acceptable;
}

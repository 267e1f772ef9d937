#pragma once

#include <functional>

#include <QValidator>

// Keeps of typed or pasted text only the characters it allows, up to a length: "12a3"
// pasted into a digits-only field gives "123", where a plain validator would refuse the
// whole paste.
class FilteredTextValidator : public QValidator {
public:
    FilteredTextValidator(std::function<bool(QChar)> allowed, int maxLength, QObject* parent);

    State validate(QString& input, int& pos) const override;

    static bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

private:
    std::function<bool(QChar)> allowed_;
    int maxLength_;
};

#include "utils/numero_texto.h"

#include <cmath>

namespace numero_texto {

std::optional<double> leer(const QString& text) {
    QString s = text.trimmed();
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    int i = 0;
    if (s.startsWith(QLatin1Char('-'))) i = 1;
    int digits = 0;
    int points = 0;
    for (; i < s.size(); ++i) {
        const QChar ch = s.at(i);
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) ++digits;
        else if (ch == QLatin1Char('.') && ++points <= 1) continue;
        else return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QString soloDigitos(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) out += ch;
    return out;
}

}  // namespace numero_texto

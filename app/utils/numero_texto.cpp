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
    // An empty text, "-" and "." pass the loop but hold no digit.
    if (digits == 0) return std::nullopt;
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<double> leerAgrupado(const QString& text) {
    const QString s = text.trimmed();
    const qsizetype point = s.indexOf(QLatin1Char('.'));
    if (point < 0 || !s.contains(QLatin1Char(','))) return leer(s);
    // Every comma must stand before the point with exactly three digits after it.
    const QStringView whole = QStringView(s).left(point);
    const qsizetype first = whole.indexOf(QLatin1Char(','));
    const qsizetype lead = whole.startsWith(QLatin1Char('-')) ? 1 : 0;
    // The leading group has one to three digits after any minus: "1500,000.00" has its first comma
    // at 4 and is refused.
    if (first <= lead || first > lead + 3) return std::nullopt;
    for (qsizetype i = first; i < whole.size(); i += 4) {
        if (whole.at(i) != QLatin1Char(',') || i + 4 > whole.size()) return std::nullopt;
        for (qsizetype j = i + 1; j < i + 4; ++j)
            if (!whole.at(j).isDigit()) return std::nullopt;
    }
    QString plain = s;
    plain.remove(QLatin1Char(','));
    return leer(plain);
}

QString soloDigitos(const QString& text) {
    // Digits of other scripts are dropped too, as the test is for 0 to 9.
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) out += ch;
    return out;
}

}  // namespace numero_texto

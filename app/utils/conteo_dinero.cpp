/*
 * Holds the fixed list of denominations for a cash count and turns typed text into counts and
 * amounts. Both readers answer 0 for text they cannot read, so callers cannot tell that from a
 * typed zero.
 */
#include "utils/conteo_dinero.h"

#include <QRegularExpression>
#include <QStringList>

const std::vector<Denominacion>& denominaciones() {
    static const std::vector<Denominacion> list = {
        {1, QStringLiteral("1"), true},        {2, QStringLiteral("2"), true},
        {5, QStringLiteral("5"), true},        {10, QStringLiteral("10"), true},
        {20, QStringLiteral("20"), true},      {50, QStringLiteral("50"), true},
        {100, QStringLiteral("100"), true},    {200, QStringLiteral("200"), true},
        {500, QStringLiteral("500"), true},    {0.01, QStringLiteral("0.01"), false},
        {0.02, QStringLiteral("0.02"), false}, {0.05, QStringLiteral("0.05"), false},
        {0.10, QStringLiteral("0.10"), false}, {0.20, QStringLiteral("0.20"), false},
        {0.50, QStringLiteral("0.50"), false},
    };
    return list;
}

qint64 ContarDineroResult::cantidad(const QString& clave) const {
    for (const auto& [k, n] : cantidades)
        if (k == clave) return n;
    return 0;
}

qint64 leerCantidadConteo(const QString& text) {
    // The pattern is checked first and the conversion second: a number too long for 64 bits passes
    // the pattern, fails in toLongLong and gives 0.
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!wholeNumber.match(t).hasMatch()) return 0;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok, 10);
    return ok ? n : 0;
}

double leerDineroTexto(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return 0.0;
    // "L." must go before the bare "L": otherwise "L.1500" would become ".1500" and read as 0.15.
    t.remove(QStringLiteral("L."));
    t.remove(QLatin1Char('L'));
    t = t.trimmed();
    QString kept;
    kept.reserve(t.size());
    for (const QChar c : t)
        if (c.isDigit() && c.unicode() < 128) kept.append(c);
        else if (c == QLatin1Char(',') || c == QLatin1Char('.') || c == QLatin1Char('-')) kept.append(c);
    const bool comma = kept.contains(QLatin1Char(','));
    // With both separators the point is the decimal one: "1,234.50" becomes 1234.50.
    if (comma && kept.contains(QLatin1Char('.'))) {
        kept.remove(QLatin1Char(','));
    } else if (comma) {
        const QStringList pieces = kept.split(QLatin1Char(','));
        // "1,500" reads as 1500 and "12,5" as 12.5; "1,234,56" becomes "1.234.56", which the
        // pattern below refuses, giving 0.
        if (pieces.last().size() == 3) kept.remove(QLatin1Char(','));
        else kept.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    // Rejects what filtering can leave behind, such as "1-2", a lone "-" or two points.
    static const QRegularExpression decimal(QStringLiteral("^-?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    if (!decimal.match(kept).hasMatch()) return 0.0;
    bool ok = false;
    const double v = kept.toDouble(&ok);
    return ok ? v : 0.0;
}

QString dineroSimple(double value) {
    return QStringLiteral("L. ") + QString::number(value, 'f', 2);
}

/*
 * Splits a location into a path and ordered query pairs, writes it back as text, and reads whole
 * numbers out of route text. The query is decoded while parsing, but the path stays
 * percent-encoded until segments() splits it. So toString() copies the path as it is and encodes
 * only the query.
 */
#include "core/route_location.h"

#include <QUrl>

namespace {

QString decodeComponent(QString text, bool plusIsSpace) {
    // Done before percent-decoding, so an encoded "%2B" still comes out as a plus sign.
    if (plusIsSpace) text.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(text.toUtf8());
}

}  // namespace

RouteLocation RouteLocation::parse(const QString& location) {
    RouteLocation result;
    QString text = location.trimmed();
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    // Cut first, so a "?" inside the fragment does not start a query.
    if (hash >= 0) text.truncate(hash);

    QString path = text;
    QString query;
    const qsizetype mark = text.indexOf(QLatin1Char('?'));
    if (mark >= 0) {
        path = text.left(mark);
        query = text.mid(mark + 1);
    }
    if (path.isEmpty()) path = QStringLiteral("/");
    if (!path.startsWith(QLatin1Char('/'))) path.prepend(QLatin1Char('/'));
    result.path = path;

    for (const QString& pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        // Only the first "=" separates: "q=a=b" gives q with the value "a=b". A name without "="
        // gets an empty value.
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        const QString name = decodeComponent(eq >= 0 ? pair.left(eq) : pair, true);
        const QString value = eq >= 0 ? decodeComponent(pair.mid(eq + 1), true) : QString();
        if (!name.isEmpty()) result.query.append({name, value});
    }
    return result;
}

QString RouteLocation::toString() const {
    QString out = path.isEmpty() ? QStringLiteral("/") : path;
    if (query.isEmpty()) return out;
    QStringList pairs;
    for (const auto& [name, value] : query) {
        pairs << QString::fromLatin1(QUrl::toPercentEncoding(name)) + QLatin1Char('=') +
                     QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    return out + QLatin1Char('?') + pairs.join(QLatin1Char('&'));
}

std::optional<QString> RouteLocation::queryValue(const QString& name) const {
    for (const auto& [key, value] : query) {
        if (key == name) return value;
    }
    return std::nullopt;
}

QStringList RouteLocation::segments() const {
    QStringList out;
    for (const QString& raw : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // Decoding after the split keeps an encoded slash inside its segment: "/a%2Fb/c" gives
        // "a/b" and "c".
        out << decodeComponent(raw, false);
    }
    return out;
}

std::optional<qint64> parseRouteInt(QStringView text) {
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    qsizetype i = 0;
    if (trimmed[0] == QLatin1Char('+') || trimmed[0] == QLatin1Char('-')) i = 1;
    // A sign with no digits after it.
    if (i == trimmed.size()) return std::nullopt;
    for (qsizetype j = i; j < trimmed.size(); ++j) {
        if (trimmed[j] < QLatin1Char('0') || trimmed[j] > QLatin1Char('9')) return std::nullopt;
    }
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok, 10);
    // The digits are already checked, so this catches values beyond 64 bits.
    if (!ok) return std::nullopt;
    return value;
}

#pragma once

#include <optional>
#include <stdexcept>

#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>

// A location as the router sees it: a path and its query parameters, both decoded.
struct RouteLocation {
    QString path = QStringLiteral("/");
    QList<QPair<QString, QString>> query;  // in order; "+" reads as a space

    // "/productos/nuevo?duplicar=7#x" → path "/productos/nuevo", query duplicar=7.
    // An empty text is "/"; a path without its leading slash gets one.
    static RouteLocation parse(const QString& location);

    // The location written back, with the query percent-encoded.
    QString toString() const;

    // The first value of a query parameter, or none when it is absent.
    std::optional<QString> queryValue(const QString& name) const;

    // The path split on "/" with each segment percent-decoded (no empty segments).
    QStringList segments() const;
};

// A page that cannot be built from its location (an id that is not a number, route
// data of the wrong form). The router shows its error page with this text.
class RouteBuildError : public std::runtime_error {
public:
    explicit RouteBuildError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A decimal integer, optionally signed and surrounded by blanks; anything else (empty,
// letters, a fraction, out of range) is none.
std::optional<qint64> parseRouteInt(QStringView text);

#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include "core/json.h"

namespace vok::test {

struct RecordedPart {
    QString name;
    QString fileName;     // empty for a text field
    QString contentType;  // empty when the part sent none
    QByteArray data;
    QString text() const { return QString::fromUtf8(data); }
    bool isFile() const { return !fileName.isEmpty(); }
};

// One request as the server received it.
struct RecordedRequest {
    QString method;
    QString target;    // as sent: path and raw query
    QString path;      // percent-decoded path
    QString rawQuery;  // as sent, without "?"
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;  // names as sent
    QByteArray body;
    std::optional<Json> json;  // when the body is JSON
    QList<RecordedPart> parts;  // when the body is multipart/form-data
    QMap<QString, QString> params;  // named segments of the matched route pattern
    int status = 0;                 // the status the backend answered with
    // The page and last page of a paged JSON reply (`current_page` and `last_page` of
    // its `meta` or of the reply itself); 0 when the reply was no paged list.
    long long replyPage = 0;
    long long replyLastPage = 0;
    QStringList idFaults;           // ids below the backend's id offset, when it has one

    QByteArray header(const QByteArray& name) const;  // case-insensitive; empty when absent
    bool hasHeader(const QByteArray& name) const;
    QString queryValue(const QString& key) const;  // decoded; "+" reads as a blank
    bool hasQuery(const QString& key) const { return query.hasQueryItem(key); }
    QStringList queryKeys() const;
    const RecordedPart* part(const QString& name) const;
    QStringList partNames() const;
    QString partText(const QString& name) const;  // empty when absent
};

struct FakeResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;
    bool neverAnswer = false;  // keep the connection open without a reply

    static FakeResponse json(const Json& body, int status = 200);
    static FakeResponse text(const QByteArray& body, int status = 200, const QByteArray& type = "text/plain");
    static FakeResponse empty(int status = 204);
};

// Parsing of raw HTTP/1.1 requests, kept apart from the sockets so it can be tested.
class HttpRequestParser {
public:
    enum class State { NeedMore, Done, Bad };
    // Feeds bytes; returns Done when a whole request is available in `out`.
    State feed(QByteArray& buffer, RecordedRequest& out);
};

QList<RecordedPart> parseMultipart(const QByteArray& body, const QByteArray& boundary);
QByteArray serializeResponse(const FakeResponse& r);

}  // namespace vok::test

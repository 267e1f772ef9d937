/*
 * Turns raw HTTP/1.1 bytes into recorded requests and writes canned responses back as bytes. A
 * connection's buffer goes to the parser, which waits for a whole request, removes it from the
 * buffer, splits path from query and decodes a JSON or multipart body. The accessors then read the
 * filled record without changing it. In the other direction the response factories set status,
 * body and content type, and the serializer adds the framing.
 */
#include "support/backend/http_message.h"

#include <QUrl>

namespace vok::test {

namespace {
QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 422: return "Unprocessable Content";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// The key must be given in lower case, since only the header's side is lowered. The value keeps
// its case, and an absent key gives the same empty result as an empty value.
QByteArray headerParam(const QByteArray& headerValue, const QByteArray& key) {
    // key=value or key="value" inside a header such as Content-Disposition.
    const QList<QByteArray> items = headerValue.split(';');
    for (QByteArray item : items) {
        item = item.trimmed();
        const int eq = item.indexOf('=');
        if (eq < 0) continue;
        if (item.left(eq).trimmed().toLower() != key) continue;
        QByteArray v = item.mid(eq + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) v = v.mid(1, v.size() - 2);
        return v;
    }
    return {};
}
}  // namespace

// With a repeated header the first one wins; an absent header and an empty one look alike here,
// which hasHeader tells apart.
QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString RecordedRequest::queryValue(const QString& key) const {
    QString raw = query.queryItemValue(key, QUrl::FullyEncoded);
    // The plus signs become spaces while the value is still encoded, so a literal plus survives:
    // "a%2Bb+c" turns into "a%2Bb c" and then "a+b c". Decoding first would lose that difference.
    raw.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(raw.toUtf8());
}

QStringList RecordedRequest::queryKeys() const {
    QStringList keys;
    for (const auto& item : query.queryItems(QUrl::FullyDecoded)) keys << item.first;
    return keys;
}

// The pointer goes into this request's own list, so it holds only while the request lives and its
// parts stay unchanged. Of several parts with one name, the first is found.
const RecordedPart* RecordedRequest::part(const QString& name) const {
    for (const auto& p : parts)
        if (p.name == name) return &p;
    return nullptr;
}

QStringList RecordedRequest::partNames() const {
    QStringList names;
    for (const auto& p : parts) names << p.name;
    return names;
}

QString RecordedRequest::partText(const QString& name) const {
    const auto* p = part(name);
    return p ? p->text() : QString();
}

FakeResponse FakeResponse::json(const Json& body, int status) {
    FakeResponse r;
    r.status = status;
    r.body = QByteArray::fromStdString(body.dump());
    return r;
}

FakeResponse FakeResponse::text(const QByteArray& body, int status, const QByteArray& type) {
    FakeResponse r;
    r.status = status;
    r.body = body;
    r.contentType = type;
    return r;
}

FakeResponse FakeResponse::empty(int status) {
    FakeResponse r;
    r.status = status;
    // An empty content type makes serializeResponse leave the header out.
    r.contentType.clear();
    return r;
}

// Walks from delimiter to delimiter. A part whose headers or closing delimiter are missing ends
// the walk, and the parts already read are kept.
QList<RecordedPart> parseMultipart(const QByteArray& body, const QByteArray& boundary) {
    QList<RecordedPart> parts;
    const QByteArray delimiter = "--" + boundary;
    int pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--") break;  // closing delimiter
        if (body.mid(pos, 2) == "\r\n") pos += 2;
        const int headerEnd = body.indexOf("\r\n\r\n", pos);
        if (headerEnd < 0) break;
        // The line break before the delimiter belongs to the delimiter, not to the data. In
        // "--B\r\nH\r\n\r\nhi\r\n--B--" headerEnd is 6 and next is 12, so the data is the 2 bytes
        // from 10, "hi".
        const int next = body.indexOf("\r\n" + delimiter, headerEnd + 4);
        if (next < 0) break;
        RecordedPart part;
        for (const QByteArray& line : body.mid(pos, headerEnd - pos).split('\n')) {
            const QByteArray l = line.trimmed();
            const int colon = l.indexOf(':');
            if (colon < 0) continue;
            const QByteArray name = l.left(colon).trimmed().toLower();
            const QByteArray value = l.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = QString::fromUtf8(headerParam(value, "name"));
                part.fileName = QString::fromUtf8(headerParam(value, "filename"));
            } else if (name == "content-type") {
                part.contentType = QString::fromUtf8(value);
            }
        }
        part.data = body.mid(headerEnd + 4, next - headerEnd - 4);
        parts << part;
        // Skips the line break only, leaving pos on the delimiter that the loop's first step jumps
        // over.
        pos = next + 2;
    }
    return parts;
}

// On NeedMore the buffer and `out` stay untouched, so the caller appends what arrives and calls
// again; parsing restarts from the first byte. On Done only this request's bytes are gone, and any
// that follow remain for another call.
HttpRequestParser::State HttpRequestParser::feed(QByteArray& buffer, RecordedRequest& out) {
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    // Headers that have not ended after 1 MiB are refused instead of buffered further.
    if (headerEnd < 0) return buffer.size() > 1 << 20 ? State::Bad : State::NeedMore;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    if (lines.isEmpty()) return State::Bad;
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() < 3) return State::Bad;

    RecordedRequest req;
    req.method = QString::fromLatin1(requestLine[0]);
    req.target = QString::fromUtf8(requestLine[1]);
    qsizetype contentLength = 0;
    bool chunked = false;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray l = lines[i].trimmed();
        const int colon = l.indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = l.left(colon).trimmed();
        const QByteArray value = l.mid(colon + 1).trimmed();
        req.headers.append({name, value});
        if (name.compare("content-length", Qt::CaseInsensitive) == 0) contentLength = value.toLongLong();
        if (name.compare("transfer-encoding", Qt::CaseInsensitive) == 0 && value.toLower().contains("chunked"))
            chunked = true;
    }

    qsizetype consumed = headerEnd + 4;
    // Chunked framing takes precedence over a Content-Length. For "4\r\nWiki\r\n0\r\n\r\n" p moves
    // 3 past the size line, 6 past the data and its line break, 3 past the zero size and 2 past
    // the last line break: 14 bytes consumed, body "Wiki".
    if (chunked) {
        QByteArray body;
        qsizetype p = consumed;
        for (;;) {
            const qsizetype lineEnd = buffer.indexOf("\r\n", p);
            if (lineEnd < 0) return State::NeedMore;
            bool ok = false;
            const qsizetype size = buffer.mid(p, lineEnd - p).split(';').first().trimmed().toLongLong(&ok, 16);
            if (!ok) return State::Bad;
            p = lineEnd + 2;
            if (size == 0) {
                const qsizetype trailerEnd = buffer.indexOf("\r\n", p);
                if (trailerEnd < 0) return State::NeedMore;
                p = trailerEnd + 2;
                break;
            }
            if (buffer.size() < p + size + 2) return State::NeedMore;
            body += buffer.mid(p, size);
            p += size + 2;
        }
        req.body = body;
        consumed = p;
    } else {
        // Without a Content-Length the length is 0, so the request is complete as soon as its
        // headers are.
        if (buffer.size() < consumed + contentLength) return State::NeedMore;
        req.body = buffer.mid(consumed, contentLength);
        consumed += contentLength;
    }
    buffer.remove(0, consumed);

    const int q = req.target.indexOf(QLatin1Char('?'));
    const QString rawPath = q >= 0 ? req.target.left(q) : req.target;
    req.rawQuery = q >= 0 ? req.target.mid(q + 1) : QString();
    // Decoded only after the split at the question mark, so an encoded one stays in the path:
    // "/a%3Fb?x=1" gives path "/a?b" and raw query "x=1".
    req.path = QUrl::fromPercentEncoding(rawPath.toUtf8());
    req.query.setQuery(req.rawQuery);

    const QByteArray type = req.header("content-type");
    // A body without a content type is tried as JSON too. Parsing runs with exceptions off, so
    // malformed JSON leaves `json` unset and the raw body still available.
    if (type.toLower().startsWith("application/json") || (type.isEmpty() && !req.body.isEmpty())) {
        Json parsed = Json::parse(req.body.constData(), req.body.constData() + req.body.size(), nullptr, false);
        if (!parsed.is_discarded()) req.json = std::move(parsed);
    } else if (type.toLower().startsWith("multipart/form-data")) {
        // Passes the header as received, not lowered, because the boundary must match the body
        // byte for byte.
        req.parts = parseMultipart(req.body, headerParam(type, "boundary"));
    }
    out = std::move(req);
    return State::Done;
}

QByteArray serializeResponse(const FakeResponse& r) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reasonPhrase(r.status) + "\r\n";
    if (!r.contentType.isEmpty()) out += "Content-Type: " + r.contentType + "\r\n";
    for (const auto& h : r.headers) out += h.first + ": " + h.second + "\r\n";
    // The connection stays open after the reply, so the length is what tells the client where the
    // body ends; it is sent for an empty body as well.
    out += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
    out += "Connection: keep-alive\r\n\r\n";
    out += r.body;
    return out;
}

}  // namespace vok::test

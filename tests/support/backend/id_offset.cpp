/*
 * Translates record ids between the numbers a client sees and the smaller ones the store keeps.
 * Raising walks a reply's JSON and adds the offset only where the key marks an id. Lowering
 * rewrites a recorded request in place and goes further: a whole number in the raised range is
 * lowered whatever its key, and the key only decides whether a number below the offset is
 * reported. One Lowering gathers those reports over path, query, JSON and text fields.
 */
#include "support/backend/id_offset.h"

#include <QUrl>
#include <QUrlQuery>

#include "support/backend/http_message.h"

namespace vok::test {

namespace {

bool idOffsetIsIdKey(QStringView key) {
    // A multipart field names its key last: "detalles[0][producto_id]".
    if (key.endsWith(u']')) {
        // For "detalles[0][producto_id]", 24 characters long, the last "[" is at 11, so mid(12,
        // 11) gives "producto_id".
        const qsizetype open = key.lastIndexOf(u'[');
        key = key.mid(open + 1, key.size() - open - 2);
    }
    if (key == u"id" || key.endsWith(u"_id") || key.endsWith(u"_ids") || key.startsWith(u"id_")) return true;
    // A record named by what it is: "?sucursal=3", {"cliente": 7}.
    static const QStringList records = {
        QStringLiteral("sucursal"),  QStringLiteral("cliente"),   QStringLiteral("vendedor"),
        QStringLiteral("usuario"),   QStringLiteral("producto"),  QStringLiteral("empleado"),
        QStringLiteral("proveedor"), QStringLiteral("categoria"), QStringLiteral("marca"),
        QStringLiteral("unidad"),    QStringLiteral("caja"),      QStringLiteral("responsable"),
        QStringLiteral("insumo"),    QStringLiteral("ingrediente"), QStringLiteral("combo"),
        QStringLiteral("departamento"), QStringLiteral("puesto"), QStringLiteral("rol")};
    return records.contains(key);
}

// A whole number without a leading zero (a code like "0001" is no id).
bool idOffsetDigits(QStringView s, qint64* value) {
    // Eighteen digits fit a qint64; a 19-digit number may not. A lone "0" is turned away too.
    if (s.isEmpty() || s.size() > 18 || s.front() == u'0') return false;
    for (QChar c : s)
        if (!c.isDigit()) return false;
    *value = s.toLongLong();
    return true;
}

class Lowering {
public:
    Lowering(qint64 offset, QString where) : offset_(offset), where_(std::move(where)) {}
    QStringList faults;

    // The id `value` as the store knows it; a fault when it was not one the replies gave.
    // The id `value` as the store knows it. Any number the replies could have given as an
    // id is one, whatever its key; below the offset, it is a fault where an id belongs
    // (`idKey`): one the replies never gave.
    qint64 lower(qint64 value, bool idKey, const QString& what) {
        // With an offset of 1000, 1007 becomes 7, while 2000 is past the range and stays 2000.
        if (value >= offset_ && value < 2 * offset_) return value - offset_;
        // Zero and negative numbers pass unchanged and without a fault.
        if (idKey && value > 0 && value < offset_)
            faults << QStringLiteral("%1: %2 %3 is below 2^32").arg(where_, what).arg(value);
        return value;
    }
    QString lowerText(const QString& text, bool idKey, const QString& what) {
        QStringList items = text.split(QLatin1Char(','));
        bool changed = false;
        for (QString& item : items) {
            qint64 v = 0;
            if (!idOffsetDigits(item.trimmed(), &v)) continue;
            // Items are lowered one by one: at offset 1000, "1003,1005" becomes "3,5". A converted
            // item loses the blanks around it.
            item = QString::number(lower(v, idKey, what));
            changed = true;
        }
        return changed ? items.join(QLatin1Char(',')) : text;
    }
    void lowerJson(Json& node, bool idKey, const QString& key) {
        if (node.is_array()) {
            // Elements take the key of their array, so the 7 in {"producto_ids": [7]} is reported;
            // members of an object are judged by their own keys.
            for (Json& v : node) lowerJson(v, idKey, key);
        } else if (node.is_object()) {
            for (auto it = node.begin(); it != node.end(); ++it)
                lowerJson(it.value(), idOffsetIsIdKey(QString::fromStdString(it.key())), QString::fromStdString(it.key()));
        } else if (node.is_number_integer()) {
            node = lower(node.get<qint64>(), idKey, key);
        } else if (node.is_string()) {
            const QString text = QString::fromStdString(node.get<std::string>());
            const QString lowered = lowerText(text, idKey, key);
            if (lowered != text) node = lowered.toStdString();
        }
    }

private:
    qint64 offset_;
    QString where_;
};

// Unlike in lowering, the key is needed here: at offset 1000, {"id": 7, "total": 7} becomes {"id":
// 1007, "total": 7}.
void raiseJson(Json& node, bool idValue, qint64 offset) {
    if (node.is_array()) {
        for (Json& v : node) raiseJson(v, idValue, offset);
    } else if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it)
            raiseJson(it.value(), idOffsetIsIdKey(QString::fromStdString(it.key())), offset);
    } else if (idValue && node.is_number_integer() && node.get<qint64>() > 0) {
        node = node.get<qint64>() + offset;
    } else if (idValue && node.is_string()) {
        qint64 v = 0;
        if (idOffsetDigits(QString::fromStdString(node.get<std::string>()), &v)) node = std::to_string(v + offset);
    }
}

}  // namespace

QStringList IdOffset::lower(RecordedRequest& req) const {
    if (offset <= 0) return {};
    // The label for the faults uses the target as sent; `target` itself is not rewritten below.
    Lowering l(offset, req.method + QLatin1Char(' ') + req.target);
    QStringList seg = req.path.split(QLatin1Char('/'));
    for (QString& s : seg) {
        qint64 v = 0;
        if (idOffsetDigits(s, &v)) s = QString::number(l.lower(v, true, QStringLiteral("path segment")));
    }
    req.path = seg.join(QLatin1Char('/'));
    QUrlQuery query;
    for (const auto& [key, value] : req.query.queryItems(QUrl::FullyDecoded))
        query.addQueryItem(key, l.lowerText(value, idOffsetIsIdKey(key), key));
    req.query = query;
    // The raw form is rebuilt from the lowered items too, so a handler reading either form sees
    // the same ids.
    req.rawQuery = query.toString(QUrl::FullyEncoded);
    // The root has no key, so a bare number there is no fault when it is below the offset.
    if (req.json) l.lowerJson(*req.json, false, QString());
    for (RecordedPart& p : req.parts)
        if (!p.isFile()) {
            const QString text = p.text();
            const QString lowered = l.lowerText(text, idOffsetIsIdKey(p.name), p.name);
            if (lowered != text) p.data = lowered.toUtf8();
        }
    return l.faults;
}

void IdOffset::raise(Json& body) const {
    if (offset > 0) raiseJson(body, false, offset);
}

}  // namespace vok::test

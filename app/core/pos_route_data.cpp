/*
 * Packs a customer id and cart lines into a variant map and reads them back. Reading is strict
 * about the container, throwing when it is no map, but lenient about its fields, which stay unset
 * when missing or of an unsuitable type.
 */
#include "core/pos_route_data.h"

#include <cmath>
#include <limits>

#include "core/route_location.h"

namespace {

std::optional<qint64> integerOf(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return value.toLongLong();
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const qulonglong v = value.toULongLong();
        // A value above 2^63 - 1 does not fit in qint64, so it counts as none.
        if (v > qulonglong(std::numeric_limits<qint64>::max())) return std::nullopt;
        return qint64(v);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // The limit lies just under 2^53 (about 9.007e15), below which a double holds each whole
        // number exactly. 12.0 gives 12, while 12.5 gives none.
        if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9.0e15) return std::nullopt;
        return qint64(d);
    }
    default:
        return std::nullopt;
    }
}

}  // namespace

QVariant PosRouteData::make(std::optional<qint64> clienteId, const QVariantList& items) {
    QVariantMap data;
    // Without a customer the key is still present, holding an invalid variant that integerOf reads
    // back as none.
    data.insert(QStringLiteral("cliente_id"), clienteId ? QVariant(*clienteId) : QVariant());
    data.insert(QStringLiteral("items"), items);
    return data;
}

PosRouteData readPosRouteData(const QVariant& extra) {
    PosRouteData data;
    if (!extra.isValid() || extra.isNull()) return data;

    QVariantMap map;
    if (extra.typeId() == QMetaType::QVariantMap) {
        map = extra.toMap();
    } else if (extra.typeId() == QMetaType::QVariantHash) {
        const QVariantHash hash = extra.toHash();
        for (auto it = hash.begin(); it != hash.end(); ++it) map.insert(it.key(), it.value());
    } else {
        throw RouteBuildError(QStringLiteral("Los datos recibidos para el punto de venta no tienen la forma esperada."));
    }

    data.clienteId = integerOf(map.value(QStringLiteral("cliente_id")));
    const QVariant items = map.value(QStringLiteral("items"));
    // An empty list still sets `items`, so the reader can tell it from a missing key, which leaves
    // it unset.
    if (items.typeId() == QMetaType::QVariantList) data.items = items.toList();
    return data;
}

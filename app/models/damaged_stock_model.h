#pragma once

// A damaged-stock quarantine record: one quantity of one product or ingredient of one
// branch, moving through a stage (`etapa`) and a result (`resultado`).

#include <optional>

#include <QColor>
#include <QDateTime>
#include <QString>

#include "core/json.h"
#include "core/honduras_clock.h"
#include "models/sucursales_model.h"

namespace damaged_stock_model {

struct DamagedStock {
    qint64 id = 0;
    qint64 itemId = 0;
    QString itemType = QStringLiteral("PRODUCTO");
    double cantidad = 0;
    qint64 sucursalId = 0;
    QString etapa = QStringLiteral("RECIBIDO");
    QString resultado = QStringLiteral("PENDIENTE");
    std::optional<QString> notas;
    std::optional<QString> itemNombre;
    std::optional<Json> itemData;  // the item's own record, an object
    std::optional<sucursales_model::Sucursal> sucursal;
    QDateTime createdAt;
    QDateTime updatedAt;

    // Tolerant field by field, except `item_data` and `sucursal`: a present value that is
    // not an object (or a branch that does not read) throws JsonReadError. A missing or
    // unreadable date is `now`; dates are kept in the zone they were written in.
    static DamagedStock fromJson(const Json& json, const QDateTime& now = HondurasClock::nowUtc());
    // The thirteen keys in order; dates as ISO-8601 text.
    Json toJson() const;

    bool estaFinalizado() const { return etapa == QLatin1String("FINALIZADO"); }
    bool puedeEditar() const { return !estaFinalizado(); }
    bool puedeResolver() const { return !estaFinalizado() && resultado == QLatin1String("PENDIENTE"); }

    // The supplier's name a product's own record carries under `proveedor`.`nombre`; empty
    // when there is none.
    QString proveedorNombre() const;
};

// The tolerant readers of the record (null gives the fallback, 0 or now).
QString _asString(const Json* value, const QString& fallback);
QDateTime _asDateTime(const Json* value, const QDateTime& now);

// Display text of a type, stage or result code; an unknown code is shown unchanged.
QString textoCodigo(const QString& code);
// Two decimals, no grouping: 3 gives "3.00".
QString cantidadTexto(double value);

// The chips' colours: "#RRGGBB" of each state, grey for any other code.
QString colorEtapa(const QString& etapa);
QString colorResultado(const QString& resultado);
inline const QString kColorTipo = QStringLiteral("#607D8B");
// "#" and six hex digits as an opaque colour; grey when the text does not read.
QColor chipColor(const QString& hex);

}  // namespace damaged_stock_model

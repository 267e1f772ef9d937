#pragma once

// A product as the point of sale reads it. Every number, flag and text is read
// tolerantly, under snake or camel case keys; only the inner catalogue records can fail
// the read.

#include <optional>

#include <QString>

#include "models/categorias_model.h"
#include "models/impuesto_model.h"
#include "models/marcas_model.h"
#include "models/sucursales_model.h"
#include "core/json.h"

namespace productos_model {

struct Producto {
    qint64 id = 0;
    QString nombre;
    std::optional<QString> descripcion;
    QString codigoBarra;
    std::optional<QString> imagen;
    std::optional<QString> foto;
    double marcaId = 0;  // the brand id is a real number, unlike the other ids
    double precioCompra = 0;
    double precio = 0;
    double precioMayorista = 0;  // the retail price when neither wholesale key is sent
    qint64 unidadId = 0;
    qint64 sucursalId = 0;
    std::optional<qint64> impuestoId;  // none only when absent; unreadable gives 0
    QString tipo;
    double existencias = 0;
    bool sinLimite = false;  // `sin_limite` flag, type "servicio" or existencias -1
    qint64 categoriaId = 0;
    bool acumulaPuntos = false;
    std::optional<double> comision;
    std::optional<qint64> proveedorId;
    std::optional<Json> proveedor;  // kept as sent when it is an object
    std::optional<impuesto_model::Impuesto> impuestos;
    std::optional<marcas_model::Marca> marcas;
    std::optional<categorias_model::Categoria> categorias;
    std::optional<sucursales_model::Sucursal> sucursales;

    // Throws JsonReadError when `impuestos`, `marcas`, `categorias` or `sucursales` is not
    // an object, or when one of those inner records fails its own read.
    static Producto fromJson(const Json& json);
    // The 24 keys, all written (none as null); the picture under "foto" and the category
    // under the singular "categoria".
    Json toJson() const;

    // The tolerant readers; a null pointer or JSON null is "absent".
    static qint64 asInt(const Json* value);      // absent or unreadable: 0; 7.0 gives 0
    static double asDouble(const Json* value);   // absent or unreadable: 0
    static bool asBool(const Json* value);       // "1", "true", "yes", "si" (trimmed, any case)
    static QString asString(const Json* value);  // absent: empty; else the text form
};

}  // namespace productos_model

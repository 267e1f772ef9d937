#pragma once

#include "utils/placeholder_picture.h"

// What the product detail page shows of a product reply, apart from the widgets: the
// fact rows, the stock per branch, the recipe lines, the picture address, the company
// logo and the way back to the list with the filters it was opened from.

#include <optional>

#include <QList>
#include <QPair>
#include <QString>

#include "core/json.h"

namespace ver_producto {

using Query = QList<QPair<QString, QString>>;

// "#,##0.00" with "." grouping thousands and "," before the decimals (1.234,50), no
// currency prefix. The value is read as a number or numeric text; anything else is 0.
QString numero(const Json& value);

// The text of a member, empty when missing or null.
QString textoCampo(const Json& obj, const char* key);

// The value of a label/value row: its text, "-" for null or missing.
QString valorFila(const Json* value);

// The picture address of a `foto`/`imagen` value: empty text gives the placeholder
// asset path; absolute addresses are kept; "storage/…" and "…imagenes/…" hang off the
// backend's base address, anything else off its "/imagenes/".
QString buildFotoUrl(const QString& baseUrl, const Json& value);
inline const char* const kPlaceholderAsset = kPlaceholderPictureAsset;

// The picture to load: the address of `foto`, else of `imagen`; none when neither key
// holds a value (the page shows the placeholder).
std::optional<QString> fotoProducto(const QString& baseUrl, const Json& producto);

// The company record of a GET "/empresa" reply (`empresa`, else `data`, else the reply);
// none for a reply that is not an object.
std::optional<Json> extractEmpresaMap(const Json& reply);
// The ticket logo's address, empty when the record has no `logo_ticket` text.
QString logoUrl(const QString& baseUrl, const Json& empresa);

// The parts of a product reply: the record (under `producto`, else the reply itself),
// its recipe and its stock per branch. None when the reply is not an object or its
// `producto` is not one.
struct Detalle {
    Json producto = Json::object();
    Json ingredientes = Json::array();
    Json stocks = Json::array();
};
std::optional<Detalle> leerDetalle(const Json& reply);

// The fifteen fact rows, label and value, in the page's order.
QList<QPair<QString, QString>> filasDatos(const Json& producto, const Json& stocks);

bool esServicio(const Json& producto);
bool sinStock(const Json& producto);          // a service, or `existencias` -1
bool puedeTransferir(const Json& producto);   // not a service and stock not -1
bool esCompuesto(const Json& producto);

struct LineaStock {
    QString sucursal;
    QString minimo;       // "Stock mínimo: 5.0", empty when the minimum is not above 0
    QString existencias;  // in the page's number format
};
QList<LineaStock> lineasStock(const Json& stocks);

struct LineaReceta {
    QString nombre;    // "-" when none
    QString cantidad;  // as received, "-" when none
    QString unidad;    // empty when none
};
QList<LineaReceta> lineasReceta(const Json& ingredientes);

// The list location to go back to: "/productos" or, opened from the global query,
// "/productos/consulta-global" without the branch; the list's non-blank filters kept
// unchanged in the order page, busqueda, sucursal, categoria, marca, orden.
QString caminoDeVuelta(const Query& query);

}  // namespace ver_producto

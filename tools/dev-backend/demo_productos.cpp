// The demo shop's products: a few dozen products in two branches, with their lookups,
// detail, movements, audit history, export, stock operations and the sales that hold
// them (with payments on account), in the shapes the program reads.
#include "demo_productos.h"
#include "core/honduras_clock.h"
#include "demo_ventas_store.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResource;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

// One row of the seed table. The columns turn into a product's JSON in demoSeedProducts, where
// matriz becomes the stock of branch 1 and sps that of branch 2, so a new column has to be added
// both here and there.
struct DemoProduct {
    const char* nombre;
    const char* descripcion;
    const char* codigo;
    // These are stored under other names: costo as precio_compra, mayorista as precio_mayorista,
    // and only precio keeps its own.
    double costo, precio, mayorista;
    // Ids into the lookup lists, not positions. A marca of 0 means no brand and is stored as null,
    // so enriched gives such a product a null brand record.
    int categoria, marca, impuesto, unidad;
    double matriz, sps;  // stock per branch; -1 for a service
    const char* tipo;
};

// Categories 1-3 are the fixture's (Bebidas, Abarrotes, Limpieza); 4 (Servicios), 5 (Cocina,
// what the café's kitchen prepares) and 6 (Panadería, no product yet) are added here. Brands are the fixture's (marcas.json).
const DemoProduct kDemoProducts[] = {
    {"Café molido 400 g", "Tueste oscuro, altura de Marcala", "7421000000011", 62, 85, 80, 2, 1, 1, 1, 40, 18, "Producto"},
    {"Agua purificada 1 L", "", "7421000000028", 9.5, 15, 13, 1, 2, 2, 3, 120, 96, "Producto"},
    {"Frijoles rojos 1 lb", "Grano seleccionado", "7421000000035", 18, 24.5, 23, 2, 3, 2, 2, 3, 25, "Producto"},
    {"Detergente 1 kg", "", "7421000000042", 48, 65, 61, 3, 4, 1, 1, 0, 14, "Producto"},
    {"Servicio de entrega", "Dentro del casco urbano", "", 0, 50, 50, 4, 0, 1, 1, -1, -1, "Servicio"},
    {"Arroz blanco 2 lb", "", "7421000000059", 26, 34, 32, 2, 3, 2, 2, 64, 40, "Producto"},
    {"Azúcar morena 5 lb", "", "7421000000066", 55, 72, 69, 2, 3, 2, 2, 22, 30, "Producto"},
    {"Aceite vegetal 750 ml", "Sin colesterol", "7421000000073", 41, 58, 55, 2, 5, 1, 3, 35, 12, "Producto"},
    {"Leche entera 1 L", "", "7421000000080", 24, 32, 30, 1, 6, 2, 3, 48, 36, "Producto"},
    {"Jugo de naranja 1 L", "Sin azúcar añadida", "7421000000097", 30, 42, 39, 1, 6, 1, 3, 18, 8, "Producto"},
    {"Refresco de cola 2 L", "", "7421000000103", 31, 45, 42, 1, 7, 1, 1, 60, 72, "Producto"},
    {"Galletas de avena 300 g", "", "7421000000110", 28, 39, 36, 2, 8, 1, 1, 27, 19, "Producto"},
    {"Pasta spaghetti 400 g", "", "7421000000127", 14, 21, 19, 2, 5, 1, 1, 55, 44, "Producto"},
    {"Salsa de tomate 400 g", "", "7421000000134", 19, 27, 25, 2, 5, 1, 1, 33, 21, "Producto"},
    {"Sardinas en lata 155 g", "", "7421000000141", 16, 23, 21, 2, 8, 1, 1, 41, 29, "Producto"},
    {"Harina de maíz 2 lb", "Para tortillas y baleadas", "7421000000158", 21, 29, 27, 2, 3, 2, 2, 70, 52, "Producto"},
    {"Huevos cartón 30 u", "", "7421000000165", 95, 125, 118, 2, 0, 2, 1, 12, 9, "Producto"},
    {"Mantequilla crema 500 g", "", "7421000000172", 35, 49, 46, 2, 6, 1, 1, 16, 11, "Producto"},
    {"Queso seco 1 lb", "", "7421000000189", 58, 80, 76, 2, 6, 1, 2, 9, 6, "Producto"},
    {"Cloro 1 galón", "", "7421000000196", 38, 55, 51, 3, 4, 1, 3, 26, 17, "Producto"},
    {"Jabón de lavar barra", "", "7421000000202", 11, 16, 15, 3, 4, 1, 1, 90, 64, "Producto"},
    {"Papel higiénico 4 rollos", "Doble hoja", "7421000000219", 33, 46, 43, 3, 9, 1, 1, 38, 27, "Producto"},
    {"Desinfectante lavanda 1 L", "", "7421000000226", 29, 42, 39, 3, 9, 1, 3, 21, 15, "Producto"},
    {"Esponja doble uso", "", "7421000000233", 6, 10, 9, 3, 9, 1, 1, 150, 80, "Producto"},
    {"Bolsas para basura 10 u", "", "7421000000240", 22, 32, 30, 3, 9, 1, 1, 44, 33, "Producto"},
    {"Café en grano 1 lb", "Tueste medio, Copán", "7421000000257", 88, 120, 112, 1, 1, 1, 2, 14, 7, "Producto"},
    {"Té de manzanilla 20 u", "", "7421000000264", 17, 25, 23, 1, 1, 1, 1, 29, 18, "Producto"},
    {"Chocolate en polvo 400 g", "", "7421000000271", 44, 62, 58, 1, 8, 1, 1, 19, 13, "Producto"},
    {"Agua mineral 600 ml", "", "7421000000288", 8, 13, 12, 1, 2, 2, 3, 200, 140, "Producto"},
    {"Energizante 473 ml", "", "7421000000295", 24, 38, 35, 1, 7, 1, 1, 48, 30, "Producto"},
    {"Manteca vegetal 1 lb", "", "7421000000301", 27, 37, 35, 2, 5, 1, 2, 23, 20, "Producto"},
    {"Sal refinada 1 kg", "", "7421000000318", 7, 11, 10, 2, 3, 2, 1, 80, 60, "Producto"},
    {"Consomé de pollo 12 u", "", "7421000000325", 15, 22, 20, 2, 5, 1, 1, 36, 25, "Producto"},
    {"Suavizante de ropa 1 L", "", "7421000000332", 36, 52, 48, 3, 4, 1, 3, 17, 10, "Producto"},
    {"Instalación de cilindro de gas", "", "", 0, 80, 80, 4, 0, 1, 1, -1, -1, "Servicio"},
    {"Recarga de agua 5 galones", "Botellón propio del cliente", "7421000000349", 18, 35, 30, 1, 2, 2, 1, 25, 40, "Producto"},
    // The café's menu, which the kitchen prepares (portions ready for the day).
    {"Café americano", "Taza de 8 oz", "7421000000356", 8, 30, 30, kDemoCategoriaCocina, 0, 1, 1, 60, 45, "Producto"},
    {"Baleada sencilla", "Frijoles, queso y mantequilla", "7421000000363", 10, 25, 25, kDemoCategoriaCocina, 0, 1, 1, 40, 30, "Producto"},
    {"Baleada con huevo y aguacate", "", "7421000000370", 18, 45, 45, kDemoCategoriaCocina, 0, 1, 1, 30, 25, "Producto"},
    {"Licuado de banano", "Con leche entera", "7421000000387", 14, 40, 40, kDemoCategoriaCocina, 0, 1, 1, 25, 20, "Producto"},
    {"Pastel de tres leches", "Porción", "7421000000394", 20, 55, 55, kDemoCategoriaCocina, 0, 1, 1, 16, 12, "Producto"},
};

// The impuesto column of the seed table points at these ids, and enriched copies the matching
// record into each product. A product that uses an id missing here would be handed out with a null
// tax record.
const Json kDemoImpuestos = Json::parse(R"([
  {"id": 1, "nombre": "ISV 15%", "porcentaje": 15.0, "activo": true}, {"id": 2, "nombre": "Exento", "porcentaje": 0.0, "activo": true},
  {"id": 3, "nombre": "ISV 18%", "porcentaje": 18.0, "activo": true}
])");
// The unidad column of the seed table refers to these ids in the same way.
const Json kDemoUnidades = Json::parse(R"([
  {"id": 1, "nombre": "Unidad", "simbolo": "und"}, {"id": 2, "nombre": "Libra", "simbolo": "lb"},
  {"id": 3, "nombre": "Litro", "simbolo": "L"}
])");
// Here the order matters as well as the ids: demoSeedProducts picks the supplier of a seeded
// purchase by position, so id N must stay at position N - 1 for the purchase and the product's
// proveedor_id to name the same supplier.
const Json kDemoProveedores = Json::parse(R"([
  {"id": 1, "nombre": "Distribuidora Centroamericana"}, {"id": 2, "nombre": "Importadora del Norte"}
])");
const Json kDemoAtributosSugeridos = Json::parse(R"(["Color", "Tamaño", "Sabor"])");

// The backend writes its times in UTC with microseconds.
std::string demoUtc(const QDateTime& t) {
    // Qt gives milliseconds, and the literal 000 after them fills up to microseconds, as in
    // 2026-12-14T22:20:00.000000Z. The fixed width and the constant zone make text order the same
    // as time order, which the sort at the end of demoSeedSales relies on.
    return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000Z")).toStdString();
}

// Amounts arrive as JSON numbers or, from form posts, as text, and both are accepted. Null, other
// types and text that does not parse give 0, which the stock and payment handlers then refuse as
// an amount.
double demoNumber(const Json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return QString::fromStdString(v.get<std::string>()).toDouble();
    return 0.0;
}

// Text counts as true only when it is "1" or "true" after trimming and ignoring case. Null,
// missing values and any other text are false.
bool demoBool(const Json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    if (v.is_string()) {
        const QString t = QString::fromStdString(v.get<std::string>()).trimmed().toLower();
        return t == QLatin1String("1") || t == QLatin1String("true");
    }
    return false;
}

// A missing key and a null both read as empty text, so callers need no separate check. A value
// that is not a string comes back as its JSON form, so the number 5 reads as "5".
std::string demoText(const Json& row, const char* key) {
    auto it = row.find(key);
    if (it == row.end() || it->is_null()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// Returns 0 when there is no usable id: null, a fraction or text that is not a whole number. No
// seeded record uses 0, so a lookup with it finds nothing.
long long demoId(const Json& v) {
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_string()) return QString::fromStdString(v.get<std::string>()).toLongLong();
    return 0;
}

// The result points into the list that was passed in, so it is good only while that list lives and
// is not changed. Entries that are not objects are skipped, because value() throws on them.
const Json* demoById(const Json& list, long long id) {
    for (const Json& r : list)
        if (r.is_object() && demoId(r.value("id", Json())) == id) return &r;
    return nullptr;
}

// The same search for rows held in a vector, which is how a resource keeps them. Adding to that
// vector can move its rows and leave the returned pointer dangling.
const Json* demoByIdIn(const std::vector<Json>& list, long long id) {
    for (const Json& r : list)
        if (r.is_object() && demoId(r.value("id", Json())) == id) return &r;
    return nullptr;
}

// The state that the request handlers share. The resource pointers are borrowed from the backend,
// while the movement history and the two id counters live here, so a change made by one request is
// seen by the next.
struct DemoShop {
    FakeBackend* backend = nullptr;
    FakeResource* productos = nullptr;
    FakeResource* sucursales = nullptr;
    FakeResource* categorias = nullptr;
    FakeResource* marcas = nullptr;
    FakeResource* ventas = nullptr;                       // the sales, with their `pagos`, newest first
    // Newest first holds because addMovimiento puts each row at the front, so movements must be
    // added in the order they happened. A product without movements has no entry or a null one.
    std::map<long long, Json> movimientos;  // product id → movement rows, newest first
    // The fixed moment from which the seeded dates are counted back, so the demo data has the same
    // dates on each run. Stock operations and payments made later are stamped by HondurasClock
    // instead.
    QDateTime now = QDateTime(QDate(2026, 12, 14), QTime(22, 20), Qt::UTC);
    // One sequence for all products, so a movement id is unique across the shop and not just
    // within its product.
    long long nextMovimiento = 1;
    // Shared by the seeded payments and those added through the abonar route, so new payments
    // carry on after the seeded ids.
    long long nextPago = 1;

    // An unknown branch gives an empty name instead of an error, so a movement or stock row that
    // refers to it can still be written.
    QString sucursalNombre(long long id) const {
        if (const Json* s = demoByIdIn(sucursales->rows, id)) return QString::fromStdString(demoText(*s, "nombre"));
        return {};
    }

    // Works on copies: the branch record is added only to what is handed out, and the stored rows
    // keep just the id and the quantity. A branch that is renamed therefore shows its new name on
    // the next request.
    Json stockRows(const Json& row) const {
        Json out = Json::array();
        for (const Json& s : row.value("stocks_por_sucursal", Json::array())) {
            Json copy = s;
            const long long sid = demoId(s.value("sucursal_id", Json()));
            copy["sucursal"] = {{"id", sid}, {"nombre", sucursalNombre(sid).toStdString()}};
            out.push_back(copy);
        }
        return out;
    }

    // Sums over the branches, so it gives 0 for a row with no stock entries. enriched tells that
    // case apart from a true zero before it uses the sum.
    double totalStock(const Json& row) const {
        double total = 0;
        for (const Json& s : row.value("stocks_por_sucursal", Json::array())) total += demoNumber(s["existencias"]);
        return total;
    }

    // A stored row as the backend hands it out: its lookups as records, its stock per
    // branch with the branch's name, its total stock.
    Json enriched(const Json& row) const {
        Json out = row;
        // Puts the record that idKey refers to under the name as. When the id is null or unknown
        // the key is still written, with null, so each product has the same set of keys.
        auto attach = [&](const char* idKey, const char* as, const Json* list) {
            const Json* rec = list ? demoById(*list, demoId(row.value(idKey, Json()))) : nullptr;
            out[as] = rec ? *rec : Json();
        };
        // The resources keep their rows in vectors while demoById searches a JSON array, hence
        // these copies. They have to outlive the attach calls, which copy the record they find
        // into the result.
        Json cats = Json::array();
        for (const Json& c : categorias->rows) cats.push_back(c);
        Json brands = Json::array();
        for (const Json& m : marcas->rows) brands.push_back(m);
        Json sucs = Json::array();
        for (const Json& s : sucursales->rows) sucs.push_back(s);
        attach("categoria_id", "categorias", &cats);
        attach("marca_id", "marcas", &brands);
        attach("impuesto_id", "impuestos", &kDemoImpuestos);
        attach("unidad_id", "unidades", &kDemoUnidades);
        attach("sucursal_id", "sucursales", &sucs);
        attach("proveedor_id", "proveedor", &kDemoProveedores);
        out["stocks_por_sucursal"] = stockRows(row);
        // A service or a product marked sin_limite keeps the existencias it was stored with, which
        // is -1 for the seeded services.
        const bool limited = demoText(row, "tipo") != "Servicio" && !demoBool(row.value("sin_limite", Json()));
        // The total is worked out again on each read, which is why the stock operations change
        // only the branch rows and leave the stored existencias alone. With 38 in one branch and
        // 20 in the other it gives 58. A product without stock rows keeps its stored figure.
        if (limited && !out["stocks_por_sucursal"].empty()) out["existencias"] = totalStock(row);
        return out;
    }

    bool demoSucursalExists(long long id) const { return demoByIdIn(sucursales->rows, id) != nullptr; }

    // Finds the branch's stock row or adds one with 0, so the result is never null. Adding can
    // move the whole list, so a pointer from an earlier call must not be used after a call for
    // another branch.
    Json* stockOf(Json& row, long long sucursalId) {
        Json& list = row["stocks_por_sucursal"];
        if (!list.is_array()) list = Json::array();
        for (Json& s : list)
            if (demoId(s.value("sucursal_id", Json())) == sucursalId) return &s;
        list.push_back({{"sucursal_id", sucursalId}, {"existencias", 0.0}});
        return &list.back();
    }

    // Records history only and leaves the quantities alone, so the caller must change the stock
    // itself. The extra object can set documento, referencia_id, usuario, tercero, estado and
    // notas. Those left out become null, except usuario and estado, which have default texts.
    void addMovimiento(long long productoId, long long sucursalId, const std::string& tipo, double entrada,
                       double salida, const QDateTime& when, const Json& extra = Json::object()) {
        Json m = {{"id", nextMovimiento++},
                  {"tipo", tipo},
                  {"documento", extra.value("documento", Json())},
                  {"referencia_id", extra.value("referencia_id", Json())},
                  {"usuario", extra.value("usuario", "Administrador Demo")},
                  {"sucursal", sucursalNombre(sucursalId).toStdString()},
                  {"sucursal_id", sucursalId},
                  {"tercero", extra.value("tercero", Json())},
                  {"estado", extra.value("estado", "Aplicado")},
                  {"entrada", entrada},
                  {"salida", salida},
                  {"fecha_hora", demoUtc(when)},
                  {"notas", extra.value("notas", Json())}};
        auto& rows = movimientos[productoId];
        // The first movement of a product finds the null that the map has just created, and it has
        // to become an array before insert can work on it.
        if (!rows.is_array()) rows = Json::array();
        // Inserting at the front is what keeps the list newest first. It goes by the order of the
        // calls and does not look at the date.
        rows.insert(rows.begin(), std::move(m));
    }
};

// Builds the products together with a history that adds up to their stock. The branches must
// already be loaded, because each movement stores the branch's name as text at the time it is
// added.
void demoSeedProducts(DemoShop& shop) {
    std::vector<Json> rows;
    // Ids follow the position in the table. The seeded sales refer to 1, 2, 3, 6, 8 and 11, so
    // inserting or moving a row above those would change what was sold.
    long long id = 1;
    // Each product is created two days after the one before it, starting here: product 1 is 88
    // days old and product 41 is 8 days old. Id order is thus also creation order, which
    // demoListado uses to sort by date.
    const QDateTime start = shop.now.addDays(-90);
    for (const DemoProduct& p : kDemoProducts) {
        // A service gets no stock rows, no movements, no supplier and no points, and its
        // existencias is -1.
        const bool servicio = QString::fromUtf8(p.tipo) == QLatin1String("Servicio");
        Json row = {{"id", id},
                    {"nombre", p.nombre},
                    {"descripcion", p.descripcion},
                    {"codigo_barra", p.codigo},
                    {"precio_compra", p.costo},
                    {"precio", p.precio},
                    {"precio_mayorista", p.mayorista},
                    {"existencias", servicio ? -1.0 : p.matriz + p.sps},
                    {"stock_minimo", servicio ? 0.0 : 5.0},
                    {"tipo", p.tipo},
                    {"sin_limite", servicio},
                    {"producible", false},
                    {"acumula_puntos", !servicio},
                    {"comision", 0.0},
                    {"categoria_id", p.categoria},
                    {"marca_id", p.marca ? Json(p.marca) : Json()},
                    {"impuesto_id", p.impuesto},
                    {"unidad_id", p.unidad},
                    {"proveedor_id", servicio ? Json() : Json(1 + int(id % 2))},
                    {"sucursal_id", 1},
                    {"foto", nullptr},
                    {"created_at", demoUtc(start.addDays(int(id) * 2))},
                    {"stocks_por_sucursal", Json::array()}};
        // Only goods have a history. The stock rows written here are the end result, and the
        // movements below are worked out backwards from them.
        if (!servicio) {
            row["stocks_por_sucursal"] = Json::array(
                {{{"sucursal_id", 1}, {"existencias", p.matriz}}, {{"sucursal_id", 2}, {"existencias", p.sps}}});
            // The history that led to today's stock: an opening stock, a purchase and sales.
            const QDateTime opened = start.addDays(int(id) * 2).addSecs(3600 * 14);
            // The purchase is a third of the whole stock, rounded down, but at least 6. Product 1
            // with 40 and 18 gives 58 / 3, so 19 units.
            const double compra = std::max(6.0, std::floor((p.matriz + p.sps) / 3));
            // The opening stock of branch 1 is chosen so that opening + purchase - 4 sold ends at
            // matriz. For product 1 that is 40 - 19 + 4 = 25, and 25 + 19 - 4 = 40. Branch 2 has
            // no purchase or sale, so it opens with its final stock. Changing the sold quantity
            // below means changing the 4 here too.
            const double inicial1 = p.matriz - compra + 4, inicial2 = p.sps;
            shop.addMovimiento(id, 1, "Stock inicial", inicial1, 0, opened);
            shop.addMovimiento(id, 2, "Stock inicial", inicial2, 0, opened.addSecs(120));
            shop.addMovimiento(id, 1, "Compra", compra, 0, opened.addDays(7).addSecs(5400),
                               {{"documento", "FC-" + std::to_string(1000 + id)},
                                {"referencia_id", 300 + id},
                                {"tercero", kDemoProveedores[int(id % 2)]["nombre"]}});
            shop.addMovimiento(id, 1, "Venta", 0, 4, opened.addDays(20).addSecs(9000),
                               {{"documento", "000-001-01-" + std::to_string(10000100 + id)},
                                {"referencia_id", 500 + id},
                                {"tercero", "Consumidor Final"},
                                {"usuario", "María López"}});
        }
        rows.push_back(std::move(row));
        ++id;
    }
    // Seeding comes before the transfer because the transfer must change the stored row of product
    // 1 and not the local copy in rows.
    shop.productos->seed(rows);
    // The first product moved between the branches half an hour ago.
    shop.addMovimiento(1, 1, "Transferencia salida", 0, 2, shop.now.addSecs(-1800),
                       {{"tercero", shop.sucursalNombre(2).toStdString()}, {"documento", "TR-2001"}});
    shop.addMovimiento(1, 2, "Transferencia entrada", 2, 0, shop.now.addSecs(-1800),
                       {{"tercero", shop.sucursalNombre(1).toStdString()}, {"documento", "TR-2001"}});
    // The two movements above do not touch the quantities, so the branch rows are brought into
    // line here: 40 becomes 38 and 18 becomes 20. The total stays at 58.
    if (Json* p1 = shop.productos->find(1)) {
        (*shop.stockOf(*p1, 1))["existencias"] = demoNumber((*shop.stockOf(*p1, 1))["existencias"]) - 2;
        (*shop.stockOf(*p1, 2))["existencias"] = demoNumber((*shop.stockOf(*p1, 2))["existencias"]) + 2;
    }
}

// Needs the products in place, since the lines take their prices from them and the product pointer
// is used without a null check. An id in the list below must therefore exist in the seed table.
void demoSeedSales(DemoShop& shop) {
    // total minus saldo is what has been paid, and minutesAgo counts back from shop.now. The
    // productos are product ids, sold one unit each.
    struct S {
        long long id;
        const char* factura;
        const char* estado;
        const char* condicion;
        const char* cobro;
        double total, saldo;
        const char* cliente;
        int minutesAgo;
        std::vector<long long> productos;
    };
    const std::vector<S> list = {
        {1201, "000-001-01-00001201", "Facturada", "Contado", "Pagada", 170.0, 0.0, "Consumidor Final", 60 * 24 * 6, {1, 2}},
        {1202, "000-001-01-00001202", "Facturada", "Credito", "Pendiente", 1234.5, 734.5, "María López", 60 * 24 * 3, {1, 3, 6}},
        {1203, "", "Pendiente", "Contado", "Pendiente", 85.0, 85.0, "Consumidor Final", 60 * 24 * 2, {1}},
        {1204, "000-001-01-00001204", "Facturada", "Credito", "Pagada", 425.0, 0.0, "María López", 60 * 30, {1, 11}},
        {1205, "000-001-01-00001205", "Anulada", "Contado", "Anulada", 90.0, 0.0, "Consumidor Final", 60 * 26, {2}},
        {1206, "000-001-01-00001206", "Facturada", "Credito", "Parcial", 980.0, 480.0, "María López", 60, {1, 8}},
    };
    for (const S& s : list) {
        const QDateTime when = shop.now.addSecs(-60LL * s.minutesAgo);
        const long long clienteId = std::string(s.cliente) == "María López" ? 2 : 1;
        Json pagos = Json::array();
        // Sale 1202, for example, has 1234.5 - 734.5 = 500 paid, which becomes a single cash
        // payment dated a minute after the sale.
        const double pagado = s.total - s.saldo;
        // Sale 1203 still owes its whole total, so it gets no payment. The voided sale 1205 also
        // owes nothing, and without the second test it would show 90 as paid.
        if (pagado > 0 && QString::fromUtf8(s.estado) != QLatin1String("Anulada")) {
            pagos.push_back({{"id", shop.nextPago++},
                             {"metodo", "Efectivo"},
                             {"monto", pagado},
                             {"referencia", nullptr},
                             {"created_at", demoUtc(when.addSecs(60))}});
        }
        Json venta = {{"id", s.id},
                      {"numero_factura", s.factura},
                      {"estado", s.estado},
                      {"total", s.total},
                      {"subtotal", s.total},
                      {"condicion_pago", s.condicion},
                      {"estado_cobro", s.cobro},
                      {"saldo_pendiente", s.saldo},
                      {"fecha", demoUtc(when)},
                      {"updated_at", demoUtc(when.addSecs(60))},
                      {"cliente_id", clienteId},
                      {"cliente", {{"id", clienteId}, {"nombre", s.cliente}}},
                      {"sucursal_id", 1},
                      {"sucursal", {{"id", 1}, {"nombre", shop.sucursalNombre(1).toStdString()}}},
                      {"vendedor", {{"id", 1}, {"name", "Administrador Demo"}}},
                      {"notas", nullptr},
                      {"pagos", pagos},
                      {"detalles", Json::array()}};
        // One of each product; the last one's price makes up the sale's total.
        double resto = s.total;
        // Each product but the last is charged at its own price, and the last takes what is left.
        // Sale 1202: 1234.5 - 85 = 1149.5, then - 24.5 = 1125, so product 6 is charged at 1125.
        // The lines then add up to the stated total.
        for (size_t k = 0; k < s.productos.size(); ++k) {
            const Json* p = shop.productos->find(s.productos[k]);
            const double precio = k + 1 == s.productos.size() ? resto : demoNumber((*p)["precio"]);
            venta["detalles"].push_back(demoLineaVenta(*shop.backend, s.productos[k], 1, precio));
            // Rounding to cents after each subtraction keeps binary fractions from building up in
            // the last line's price.
            resto = std::round((resto - precio) * 100) / 100;
        }
        demoCuadrarVenta(venta);
        shop.ventas->rows.push_back(venta);
    }
    // Older paid sales of the first product, enough for a second page.
    for (int i = 0; i < 14; ++i) {
        // Ids 1100 to 1113 stay below the 1201 to 1206 used above. The invoice number pads the id
        // to eight digits, as in 000-001-01-00001100.
        const long long id = 1100 + i;
        const QDateTime when = shop.now.addDays(-10 - i * 3);
        // The quantity in the line below uses the same 1 + i % 3, so the totals run 85, 170, 255
        // and match one line at 85 each. Change both together.
        const double total = 85.0 * (1 + i % 3);
        Json venta = {{"id", id},
                      {"numero_factura", QStringLiteral("000-001-01-%1").arg(id, 8, 10, QLatin1Char('0')).toStdString()},
                      {"estado", "Facturada"},
                      {"total", total},
                      {"condicion_pago", "Contado"},
                      {"estado_cobro", "Pagada"},
                      {"saldo_pendiente", 0.0},
                      {"fecha", demoUtc(when)},
                      {"updated_at", demoUtc(when)},
                      {"cliente", {{"id", 1}, {"nombre", "Consumidor Final"}}},
                      {"pagos", Json::array({{{"id", shop.nextPago++}, {"metodo", "Efectivo"}, {"monto", total},
                                              {"created_at", demoUtc(when)}}})},
                      {"detalles", Json::array({demoLineaVenta(*shop.backend, 1, 1 + i % 3, 85.0)})}};
        demoCuadrarVenta(venta);
        shop.ventas->rows.push_back(venta);
    }
    // The rows above were added oldest first and these older ones after them, so the list has to
    // be sorted once. The route for a product's sales pages through the rows as stored and depends
    // on this order. The dates can be compared as text because demoUtc writes them all with the
    // same width.
    std::stable_sort(shop.ventas->rows.begin(), shop.ventas->rows.end(),
                     [](const Json& a, const Json& b) { return demoText(a, "fecha") > demoText(b, "fecha"); });
}

// A missing parameter and the word "all" both mean no filter.
bool demoFilterSet(const QString& v) { return !v.isEmpty() && v != QLatin1String("all"); }

// GET /productos: the backend's filters, order and paging.
FakeResponse demoListado(DemoShop& shop, const RecordedRequest& req) {
    const QString busqueda = req.queryValue(QStringLiteral("busqueda")).trimmed();
    const QString sucursal = req.queryValue(QStringLiteral("sucursal"));
    const QString categoria = req.queryValue(QStringLiteral("categoria"));
    const QString marca = req.queryValue(QStringLiteral("marca"));
    const QString orden = req.queryValue(QStringLiteral("orden"));
    std::vector<Json> rows;
    for (const Json& stored : shop.productos->rows) {
        // Filters work on the enriched copy, so existencias can be replaced by one branch's figure
        // below without changing the stored product.
        Json row = shop.enriched(stored);
        if (!busqueda.isEmpty()) {
            // Name and barcode are searched as one text with a space between them, so part of
            // either finds the product, in upper or lower case.
            const QString text = QString::fromStdString(demoText(row, "nombre") + " " + demoText(row, "codigo_barra"));
            if (!text.contains(busqueda, Qt::CaseInsensitive)) continue;
        }
        if (demoFilterSet(categoria) && demoId(row.value("categoria_id", Json())) != categoria.toLongLong()) continue;
        if (demoFilterSet(marca) && demoId(row.value("marca_id", Json())) != marca.toLongLong()) continue;
        if (demoFilterSet(sucursal)) {
            // Stays null when the branch has no stock row for the product, which is not the same
            // as having a row with 0: a row with 0 keeps the product in the list.
            const Json* here = nullptr;
            for (const Json& s : row["stocks_por_sucursal"])
                if (demoId(s.value("sucursal_id", Json())) == sucursal.toLongLong()) here = &s;
            // Services have no stock rows, so they are listed for each branch and keep their -1.
            const bool unlimited = demoText(row, "tipo") == "Servicio";
            // A product no stock has reached yet (one just created) is the branch's own
            // with none in stock; only one stocked in other branches alone is left out.
            const long long propia = demoId(row.value("sucursal_id", Json()));
            const bool deLaSucursal = propia == sucursal.toLongLong();
            // A product of branch 1 with stock rows only there is dropped when branch 2 is asked
            // for. If it has no stock rows at all it stays, and the line after next shows it with
            // 0 for branch 2.
            if (!here && !unlimited && !deLaSucursal && !row["stocks_por_sucursal"].empty()) continue;
            // With a branch filter the list shows that branch's stock instead of the total, so
            // product 1 reads 38 for branch 1 and 58 without a filter.
            if (here) row["existencias"] = (*here)["existencias"];
            else if (!unlimited && !deLaSucursal && propia > 0) row["existencias"] = 0;
        }
        rows.push_back(std::move(row));
    }
    // Prices are read through demoNumber because an adjustment stores a new price just as it was
    // sent, which may be text. The sorts are stable, so equal prices keep their creation order.
    auto price = [](const Json& r) { return demoNumber(r.value("precio", Json())); };
    if (orden == QLatin1String("Precio Asc"))
        std::stable_sort(rows.begin(), rows.end(), [&](const Json& a, const Json& b) { return price(a) < price(b); });
    else if (orden == QLatin1String("Precio Desc"))
        std::stable_sort(rows.begin(), rows.end(), [&](const Json& a, const Json& b) { return price(a) > price(b); });
    else if (orden != QLatin1String("Fecha creado Asc"))
        std::reverse(rows.begin(), rows.end());
    bool ok = false;
    int perPage = req.queryValue(QStringLiteral("per_page")).toInt(&ok);
    // A per_page that is missing, not a number or not positive falls back to 15. In the same way a
    // missing or bad page reads as 0 and is raised to 1.
    if (!ok || perPage <= 0) perPage = 15;
    const int page = std::max(1, req.queryValue(QStringLiteral("page")).toInt());
    return FakeResponse::json(test::pagedReply(rows, page, perPage, FakeResource::Paging::Meta));
}

// All the lists a product form needs, in one reply. Branches, categories and brands are read from
// the resources on each request, so later additions show up, while the rest is constant.
Json demoForaneas(const DemoShop& shop) {
    auto list = [](const std::vector<Json>& rows) {
        Json out = Json::array();
        for (const Json& r : rows) out.push_back(r);
        return out;
    };
    Json ingredientes = Json::array();
    return {{"sucursales", list(shop.sucursales->rows)},
            {"categorias", list(shop.categorias->rows)},
            {"marcas", list(shop.marcas->rows)},
            {"impuestos", kDemoImpuestos},
            {"unidades", kDemoUnidades},
            {"atributos", Json::array({{{"id", 1}, {"nombre", "Presentación"}}, {{"id", 2}, {"nombre", "Sabor"}}})},
            {"atributos_sugeridos", kDemoAtributosSugeridos},
            {"ingredientes", ingredientes},
            {"proveedores", kDemoProveedores}};
}

FakeResponse demoNotFound() { return FakeResponse::json({{"message", "No encontrado"}}, 404); }

// Expects rows that carry entrada and salida, as addMovimiento writes them. The six seeded
// movements of product 1 give 25 + 18 + 19 + 2 = 64 in and 4 + 2 = 6 out, and the difference of 58
// is its total stock. No rows gives three zeros.
Json demoResumen(const Json& rows) {
    double entradas = 0, salidas = 0;
    for (const Json& m : rows) {
        entradas += demoNumber(m["entrada"]);
        salidas += demoNumber(m["salida"]);
    }
    return {{"total_movimientos", rows.size()}, {"total_entradas", entradas}, {"total_salidas", salidas}};
}

}  // namespace

// Gives other units the same tax table that the products use. The table is filled during static
// initialisation, so it should not be read from another global's initialiser.
const Json& demoImpuestos() { return kDemoImpuestos; }

// Returns empty text on success and a message on failure. The steps have an order: the resources
// are looked up first, then the products are seeded, then the sales that refer to them, and the
// routes come last. The branches and brands must already be in the backend.
QString loadDemoProductos(FakeBackend& backend, const QString& fixturesDir) {
    // Shared ownership keeps the state alive after this function returns, because each handler
    // that needs it captures its own copy of the pointer.
    auto shop = std::make_shared<DemoShop>();
    shop->backend = &backend;
    shop->productos = &backend.resource(QStringLiteral("productos"));
    shop->sucursales = &backend.resource(QStringLiteral("sucursales"));
    shop->categorias = &backend.resource(QStringLiteral("categorias"));
    shop->marcas = &backend.resource(QStringLiteral("marcas"));
    shop->ventas = &demoVentas(backend);
    // Categories are added only when the id is free, so a fixture that already has them is not
    // given duplicates.
    if (!demoByIdIn(shop->categorias->rows, 4))
        shop->categorias->rows.push_back({{"id", 4}, {"nombre", "Servicios"}, {"descripcion", "Servicios a domicilio"}});
    if (!demoByIdIn(shop->categorias->rows, kDemoCategoriaCocina))
        shop->categorias->rows.push_back(
            {{"id", kDemoCategoriaCocina}, {"nombre", "Cocina"}, {"descripcion", "Comidas y bebidas preparadas"}});
    // A sixth category, none of whose products is stocked yet: the categories' lookup then
    // takes two pages of five.
    if (!demoByIdIn(shop->categorias->rows, kDemoCategoriaCocina + 1))
        shop->categorias->rows.push_back(
            {{"id", kDemoCategoriaCocina + 1}, {"nombre", "Panadería"}, {"descripcion", "Pan dulce y pan blanco"}});
    // These rows were pushed by hand, without going through the id counter. Raising it past the
    // last one keeps a category created later from getting an id that is already in use, and max
    // leaves a counter that is already higher alone.
    shop->categorias->nextId = std::max<long long>(shop->categorias->nextId, kDemoCategoriaCocina + 2);
    demoSeedProducts(*shop);
    demoSeedSales(*shop);

    QFile logo(fixturesDir + QStringLiteral("/logo-demo.png"));
    // A missing logo stops the loading here, after the products and sales have been seeded but
    // before any of the routes below is registered.
    if (!logo.open(QIODevice::ReadOnly)) return QStringLiteral("cannot read %1").arg(logo.fileName());
    const QByteArray png = logo.readAll();
    // The image is read once and the handler keeps its bytes, so requests do not touch the disk.
    // Any other name gets a 404.
    backend.on(QStringLiteral("GET"), QStringLiteral("/imagenes/:name"), [png](const RecordedRequest& req) {
        if (req.params.value(QStringLiteral("name")) != QLatin1String("logo-demo.png"))
            return FakeResponse::json({{"message", "Imagen no encontrada"}}, 404);
        return FakeResponse::text(png, 200, "image/png");
    });

    backend.on(QStringLiteral("GET"), QStringLiteral("/api/productos/:id"), [shop](const RecordedRequest& req) {
        const Json* row = shop->productos->find(req.params.value(QStringLiteral("id")).toLongLong());
        if (!row) return demoNotFound();
        // The stock rows go out twice, inside the product and beside it, and both come from this
        // one enriched copy, so they agree.
        Json producto = shop->enriched(*row);
        return FakeResponse::json({{"producto", producto},
                                   {"stocks_por_sucursal", producto["stocks_por_sucursal"]},
                                   {"ingredientes", Json::array()},
                                   {"atributos", Json::array({{{"atributo_id", 1},
                                                               {"nombre", "Presentación"},
                                                               {"valor", "Unidad"}}})}});
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/productos"),
               [shop](const RecordedRequest& req) { return demoListado(*shop, req); });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/productos/foraneas"),
               [shop](const RecordedRequest&) { return FakeResponse::json(demoForaneas(*shop)); });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/productos/export"), [shop](const RecordedRequest& req) {
        // The export runs the listing itself on a changed copy of the request, so its filters and
        // order match what the list shows. With page removed, demoListado starts at page 1.
        RecordedRequest all = req;
        all.query.removeAllQueryItems(QStringLiteral("page"));
        all.query.addQueryItem(QStringLiteral("per_page"), QStringLiteral("100000"));
        // demoListado returns a finished reply, so its body is parsed again to take out the rows
        // under "data".
        Json rows = Json::parse(demoListado(*shop, all).body.toStdString())["data"];
        return FakeResponse::json({{"productos", rows}});
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/productos/productosPOS"), [shop](const RecordedRequest&) {
        Json rows = Json::array();
        // The whole catalogue in stored order, without filters or pages. existencias is the total
        // over the branches here, and the figure per branch is in stocks_por_sucursal.
        for (const Json& r : shop->productos->rows) rows.push_back(shop->enriched(r));
        return FakeResponse::json({{"productos", rows}});
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/productos/:id/movimientos"),
               [shop](const RecordedRequest& req) {
                   const long long id = req.params.value(QStringLiteral("id")).toLongLong();
                   const Json* row = shop->productos->find(id);
                   if (!row) return demoNotFound();
                   Json producto = shop->enriched(*row);
                   producto["existencias_total"] = producto["existencias"];
                   Json rows = Json::array();
                   // For a service the map holds nothing and creates a null, which loops zero
                   // times. Copying into rows therefore sends an empty list and not a null.
                   for (const Json& m : shop->movimientos[id]) rows.push_back(m);
                   return FakeResponse::json({{"producto", producto}, {"resumen", demoResumen(rows)}, {"data", rows}});
               });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/productos/:id/history"), [shop](const RecordedRequest& req) {
        const long long id = req.params.value(QStringLiteral("id")).toLongLong();
        const Json* row = shop->productos->find(id);
        if (!row) return demoNotFound();
        // The audit entries are made up on each request from the current row and are not stored: a
        // price change of 5 two days before shop.now, and the creation. Product 3 gets the ids 32
        // and 31. A later price change shows up as the "despues" value, not as a new entry.
        return FakeResponse::json(Json::array(
            {{{"id", id * 10 + 2},
              {"cambios_hechos", {{"precio", {{"antes", demoNumber((*row)["precio"]) - 5}, {"despues", (*row)["precio"]}}}}},
              {"modificado_por", "Administrador Demo"},
              {"modificado_por_email", "admin@demo.hn"},
              {"creado_en", demoUtc(shop->now.addDays(-2))}},
             {{"id", id * 10 + 1},
              {"cambios_hechos", {{"nombre", {{"antes", nullptr}, {"despues", (*row)["nombre"]}}}}},
              {"modificado_por", "Administrador Demo"},
              {"modificado_por_email", "admin@demo.hn"},
              {"creado_en", (*row)["created_at"]}}}));
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/productos/:id/ajustar-stock"), [shop](const RecordedRequest& req) {
        const long long id = req.params.value(QStringLiteral("id")).toLongLong();
        Json* row = shop->productos->find(id);
        if (!row) return demoNotFound();
        const Json body = req.json.value_or(Json::object());
        const long long sucursal = demoId(body.value("sucursal_id", Json()));
        const double cantidad = demoNumber(body.value("cantidad", Json()));
        // Anything other than "entrada" is treated as stock going out.
        const bool entrada = demoText(body, "tipo") == "entrada";
        // The checks come before any change, so a refused adjustment leaves quantities, prices and
        // history as they were.
        if (!shop->demoSucursalExists(sucursal) || cantidad <= 0)
            return FakeResponse::json({{"message", "Datos del ajuste inválidos."}}, 422);
        Json* stock = shop->stockOf(*row, sucursal);
        const double before = demoNumber((*stock)["existencias"]);
        // Stock may go down to exactly 0 but not below it. Incoming stock has no upper limit.
        if (!entrada && cantidad > before)
            return FakeResponse::json({{"message", "La salida supera las existencias de la sucursal."}}, 422);
        (*stock)["existencias"] = entrada ? before + cantidad : before - cantidad;
        // Prices are optional in an adjustment, and only the ones that were sent are replaced,
        // stored in the form they came in.
        for (const char* k : {"precio_compra", "precio", "precio_mayorista"})
            if (body.contains(k)) (*row)[k] = body[k];
        // The note is the request's detalle, or its motivo when there is no detalle key, or null
        // when neither was sent.
        shop->addMovimiento(id, sucursal, entrada ? "Ajuste entrada" : "Ajuste salida", entrada ? cantidad : 0,
                            entrada ? 0 : cantidad, HondurasClock::nowUtc(),
                            {{"notas", body.value("detalle", body.value("motivo", Json()))}});
        return FakeResponse::json({{"message", "Ajuste registrado"}, {"data", shop->enriched(*row)}});
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/productos/transferir"), [shop](const RecordedRequest& req) {
        const Json body = req.json.value_or(Json::object());
        const long long id = demoId(body.value("producto_id", Json()));
        const long long from = demoId(body.value("sucursal_origen_id", Json()));
        const long long to = demoId(body.value("sucursal_destino_id", Json()));
        const double cantidad = demoNumber(body.value("cantidad", Json()));
        Json* row = shop->productos->find(id);
        if (!row) return demoNotFound();
        // A transfer to the same branch is refused, since it would only add two movements that
        // cancel out. An unknown product has already been answered with a 404, so a 422 here is
        // about the branches or the quantity.
        if (from == to || !shop->demoSucursalExists(from) || !shop->demoSucursalExists(to) || cantidad <= 0)
            return FakeResponse::json({{"message", "Datos de la transferencia inválidos."}}, 422);
        Json* origen = shop->stockOf(*row, from);
        if (demoNumber((*origen)["existencias"]) < cantidad)
            return FakeResponse::json({{"message", "Stock insuficiente en la sucursal de origen."}}, 422);
        (*origen)["existencias"] = demoNumber((*origen)["existencias"]) - cantidad;
        // The origin is written before this call on purpose: stockOf may add a row for the
        // destination and move the list, after which origen could no longer be used. Moving 5 from
        // 38 and 20 leaves 33 and 25.
        Json* destino = shop->stockOf(*row, to);
        (*destino)["existencias"] = demoNumber((*destino)["existencias"]) + cantidad;
        // One time for both movements, so the two halves of a transfer carry the same date.
        const QDateTime when = HondurasClock::nowUtc();
        shop->addMovimiento(id, from, "Transferencia salida", 0, cantidad, when,
                            {{"tercero", shop->sucursalNombre(to).toStdString()}});
        // Each half names the other branch as its tercero. This one is added last, so the arrival
        // is listed above the departure.
        shop->addMovimiento(id, to, "Transferencia entrada", cantidad, 0, when,
                            {{"tercero", shop->sucursalNombre(from).toStdString()}});
        return FakeResponse::json({{"message", "Transferencia realizada"}});
    });

    // The sales that hold a product, newest first, and one sale with its payments.
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/ventas/producto/:id"), [shop](const RecordedRequest& req) {
        const long long id = req.params.value(QStringLiteral("id")).toLongLong();
        std::vector<Json> rows;
        for (const Json& v : shop->ventas->rows)
            for (const Json& d : v.value("detalles", Json::array()))
                if (demoId(d.value("producto_id", Json())) == id) {
                    rows.push_back(v);
                    // One matching line is enough. Without the break, a sale with the product on
                    // two lines would be listed twice.
                    break;
                }
        // The page size is fixed at 10. Of the sales seeded here 19 hold product 1, five recent
        // and fourteen older, so they run on to a second page.
        const int page = std::max(1, req.queryValue(QStringLiteral("page")).toInt());
        return FakeResponse::json(test::pagedReply(rows, page, 10, FakeResource::Paging::Meta));
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/ventas/:id/abonar"), [shop](const RecordedRequest& req) {
        Json* venta = shop->ventas->find(req.params.value(QStringLiteral("id")).toLongLong());
        if (!venta) return demoNotFound();
        Json pagos = Json::array();
        // A JSON body gives the payments as a ready array. When there is none the list stays empty
        // and the form parts below fill it.
        if (req.json && req.json->contains("pagos") && (*req.json)["pagos"].is_array()) pagos = (*req.json)["pagos"];
        // A payment with receipts comes as a form: its lines under "pagos[i][key]".
        for (const auto& part : req.parts) {
            // Splitting "pagos[0][monto]" at the opening brackets gives "pagos", "0]" and
            // "monto]", and chopping the last character leaves the index 0 and the key monto.
            // Other names and file parts are skipped, so a receipt's contents do not end up in the
            // payment.
            const QStringList keys = part.name.split(QLatin1Char('['));
            if (keys.size() != 3 || keys[0] != QLatin1String("pagos") || part.isFile()) continue;
            const int i = keys[1].chopped(1).toInt();
            // The list is grown up to the index it is given, so the limit of 50 keeps one odd
            // field name from creating a huge number of entries.
            if (i < 0 || i > 50) continue;
            while (int(pagos.size()) <= i) pagos.push_back(Json::object());
            pagos[i][keys[2].chopped(1).toStdString()] = part.text().toStdString();
        }
        double abono = 0;
        // The payments are added up before any of them is stored, so a request is taken as a whole
        // or not at all.
        for (const Json& p : pagos) abono += demoNumber(p.value("monto", Json()));
        const double saldo = demoNumber((*venta)["saldo_pendiente"]);
        // Half a cent of slack absorbs rounding in the sum. With 734.5 due, 734.50 passes and
        // 734.51 is refused. A sum of zero or less gets the same answer.
        if (abono <= 0 || abono > saldo + 0.005)
            return FakeResponse::json({{"message", "El abono supera el saldo pendiente."}}, 422);
        if (!(*venta)["pagos"].is_array()) (*venta)["pagos"] = Json::array();
        // Each payment is copied so that it can be completed before it is stored. Form values
        // arrive as text, so monto is turned into a number here, and an id or created_at sent by
        // the client is overwritten.
        for (Json p : pagos) {
            p["id"] = shop->nextPago++;
            p["monto"] = demoNumber(p.value("monto", Json()));
            p["created_at"] = demoUtc(HondurasClock::nowUtc());
            (*venta)["pagos"].push_back(p);
        }
        (*venta)["updated_at"] = demoUtc(HondurasClock::nowUtc());
        // The handler does not change saldo_pendiente or estado_cobro itself, so any change to
        // them rests on this call, which has to come after the payments are in the sale and before
        // the sale is sent back.
        demoCuadrarVenta(*venta);
        return FakeResponse::json({{"message", "Abono registrado"}, {"data", *venta}});
    });
    // Empty text tells the caller that everything was loaded.
    return {};
}

}  // namespace vok::devbackend

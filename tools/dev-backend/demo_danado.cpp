// The shop's damaged-stock quarantine: a few products and ingredients received damaged or
// claimed with the supplier, one already resolved; intake checks the branch's stock and a
// resolution closes the record.
#include "demo_business.h"
#include "demo_negocio.h"
#include "core/honduras_clock.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <QDateTime>
#include <QTimeZone>

#include "core/date_format.h"

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

// UTC time as fixed-width text, with the fraction written as literal zeros. It is the format the
// seeded rows get below, so created_at values of old and new rows compare correctly as plain
// strings.
std::string ahoraDanado() {
    return HondurasClock::nowUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.000000Z")).toStdString();
}

// Brings a JSON value to bare text, so that a number and its quoted form are read alike: 5 and "5"
// both give 5, 8.5 gives 8.5, and null gives an empty string. The stock sums, the id comparisons
// and the filters go through it, because the demo data mixes these shapes.
QString textoDanado(const Json& v) {
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    if (v.is_null()) return {};
    return QString::fromStdString(v.dump());
}

}  // namespace

// Builds the quarantine's state once, then registers handlers that share it. The order of the
// set-up matters: the history is appended, days become dates, the rows are sorted, and only then
// are the next id and the branch names filled in.
void registerDemoDanado(FakeBackend& backend) {
    struct Estado {
        Json rows;
        Json productos;
        Json ingredientes;
        Json sucursales;
        // Overwritten once the history rows are in; 5 would only follow the four rows written out
        // below.
        long long nextId = 5;
    };
    // The handlers capture this pointer by value, so the state outlives this function and a change
    // made by one request is seen by the next.
    auto st = std::make_shared<Estado>();
    st->sucursales = Json::parse(R"([{"id":1,"nombre":"Casa Matriz"},{"id":2,"nombre":"Sucursal San Pedro Sula"}])");
    // The picker's own stock, kept apart from the catalogue. The shapes differ between rows:
    // existencias is a number, a text or a fraction, and the supplier is a plain name, an object
    // or absent.
    st->productos = Json::parse(R"([
      {"id":1,"nombre":"Café molido 400 g","existencias":24,"codigo_barra":"7421000000011","proveedor_nombre":"Distribuidora Centroamericana"},
      {"id":12,"nombre":"Galletas de avena 300 g","existencias":"5","codigo_barra":"7421000000110","proveedor":{"id":2,"nombre":"Importadora del Norte"}},
      {"id":10,"nombre":"Jugo de naranja 1 L","existencias":8.5,"codigo_barra":"7421000000097"}])");
    st->ingredientes = Json::parse(R"([
      {"id":1,"nombre":"Harina de trigo","existencias":40,"codigo_barra":""},
      {"id":5,"nombre":"Leche entera","existencias":12,"codigo_barra":"","proveedor_nombre":"Agrícola Santa Rosa"}])");
    // In these rows dias is a seeding aid, the age in days; it is replaced by created_at and
    // updated_at further down and does not reach a reply. Row 4 has null notas and item_data, so
    // readers must accept both.
    st->rows = Json::parse(R"([
      {"id":1,"item_id":1,"item_type":"PRODUCTO","cantidad":2,"sucursal_id":1,"etapa":"RECIBIDO","resultado":"PENDIENTE",
       "notas":"Bolsas rotas en la entrega","item_nombre":"Café molido 400 g",
       "item_data":{"id":1,"nombre":"Café molido 400 g","proveedor":{"id":1,"nombre":"Distribuidora Centroamericana"}},
       "dias":7},
      {"id":2,"item_id":12,"item_type":"PRODUCTO","cantidad":1.5,"sucursal_id":2,"etapa":"EN_RECLAMO","resultado":"PENDIENTE",
       "notas":"Reclamo enviado al proveedor","item_nombre":"Galletas de avena 300 g",
       "item_data":{"id":12,"nombre":"Galletas de avena 300 g","proveedor":{"id":2,"nombre":"Importadora del Norte"}},
       "dias":6},
      {"id":3,"item_id":1,"item_type":"INGREDIENTE","cantidad":3,"sucursal_id":1,"etapa":"FINALIZADO","resultado":"DESECHADO",
       "notas":"Humedad en el saco","item_nombre":"Harina de trigo","item_data":{"id":1,"nombre":"Harina de trigo"},
       "dias":12},
      {"id":4,"item_id":5,"item_type":"INGREDIENTE","cantidad":2,"sucursal_id":2,"etapa":"FINALIZADO","resultado":"RECUPERADO",
       "notas":null,"item_nombre":"Leche entera","item_data":null,
       "dias":9}])");
    // Products resolved before: the history the report of damaged products reaches back
    // to, records of the list like the rest.
    struct Historia {
        int diasAtras;
        const char* producto;
        // Supplier id; 0 means the product has none.
        long long proveedor;
        long long sucursal;
        double cantidad;
        const char* resultado;
    };
    const Historia historia[] = {
        {2, "Leche entera 1 L", 3, 1, 6, "DESECHADO"},
        {4, "Café molido 400 g", 1, 2, 3, "RECUPERADO"},
        {8, "Galletas de avena 300 g", 2, 1, 12, "RECUPERADO"},
        {10, "Queso seco 1 lb", 3, 2, 2.5, "DESECHADO"},
        {13, "Refresco de cola 2 L", 0, 1, 4, "DESECHADO"},
        {17, "Café molido 400 g", 1, 1, 1, "RECUPERADO"},
        {24, "Mantequilla crema 500 g", 2, 2, 8, "DESECHADO"},
        {41, "Jugo de naranja 1 L", 1, 1, 5, "RECUPERADO"},
    };
    for (const Historia& h : historia) {
        // The item id is found by name in the catalogue, so these names must match it exactly; a
        // name that is not there keeps id 0.
        long long item = 0;
        for (const Json& p : backend.resource(QStringLiteral("productos")).rows)
            if (p.value("nombre", std::string()) == h.producto) item = p.value("id", 0LL);
        // A supplier of 0 is passed on as null, and the proveedor key is written only if an object
        // comes back. The report reads a missing key as no supplier.
        const Json proveedor = demoProveedorRef(h.proveedor ? Json(h.proveedor) : Json());
        Json data = {{"id", item}, {"nombre", h.producto}};
        if (proveedor.is_object()) data["proveedor"] = {{"id", proveedor["id"]}, {"nombre", proveedor["nombre"]}};
        // The id is worked out before the row is added: with four rows present the first history
        // row gets 5, and the eighth gets 12.
        st->rows.push_back({{"id", st->rows.size() + 1}, {"item_id", item}, {"item_type", "PRODUCTO"}, {"cantidad", h.cantidad},
                            {"sucursal_id", h.sucursal}, {"etapa", "FINALIZADO"}, {"resultado", h.resultado},
                            {"notas", nullptr}, {"item_nombre", h.producto}, {"item_data", data}, {"dias", h.diasAtras}});
    }
    // Dated back from today: received at 09:30 in Honduras, the later ones resolved a day on.
    for (Json& r : st->rows) {
        const int dias = r["dias"].get<int>();
        // Honduras is six hours behind UTC, hence 15:30 here.
        const QDateTime recibido = QDateTime(demoHoy().addDays(-dias), QTime(15, 30), QTimeZone::utc());
        // A row still in RECIBIDO has not changed since it came in, so both its dates are equal.
        // The smallest age among the others is 2 days, so a day added still falls before today.
        const QDateTime cambiado = r["etapa"] == "RECIBIDO" ? recibido : recibido.addDays(1);
        r["created_at"] = recibido.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.000000Z")).toStdString();
        r["updated_at"] = cambiado.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.000000Z")).toStdString();
        r.erase("dias");
    }
    // Oldest first, which the list handler relies on when it walks backwards; intake appends at
    // the end and so keeps the order. Ids do not follow time: the newest rows are 5 (2 days old),
    // 6 (4 days) and 2 (6 days).
    std::stable_sort(st->rows.begin(), st->rows.end(), [](const Json& a, const Json& b) {
        return a["created_at"].get<std::string>() < b["created_at"].get<std::string>();
    });
    // The seeded ids run from 1 to 12 without gaps, so the next is 13. From here on it is a
    // counter, because the size shrinks when a record is deleted and would give out an id already
    // in use.
    st->nextId = static_cast<long long>(st->rows.size()) + 1;
    // Returns a copy of the branch, or null for an unknown id, so a row's sucursal can be null.
    auto sucursalDe = [st](const Json& id) {
        for (const Json& s : st->sucursales)
            if (s["id"] == id) return s;
        return Json();
    };
    for (Json& r : st->rows) r["sucursal"] = sucursalDe(r["sucursal_id"]);
    // The pointer leads into the rows vector and holds only until a row is added or erased; use it
    // within the request and do not keep it.
    auto find = [st](const QString& id) -> Json* {
        for (Json& r : st->rows)
            if (QString::number(r["id"].get<long long>()) == id) return &r;
        return nullptr;
    };

    // Quarantine takes the units out of the branch's stock, and deleting the record puts
    // them back: the picker's stock and, for a product, the catalogue's stock of the branch.
    FakeBackend* b = &backend;
    // A negative delta takes units out, a positive one puts them back. The backend is held as a
    // raw pointer, so it must outlive this lambda.
    auto moverStock = [st, b](const Json& r, double delta) {
        const bool producto = r.value("item_type", std::string()) == "PRODUCTO";
        // Both arms name lists in the shared state, so the loop edits the live one and not a copy.
        // A text stock becomes a number on its first move: "5" less 1.5 is stored as 3.5.
        for (Json& i : producto ? st->productos : st->ingredientes)
            if (i["id"] == r.value("item_id", Json())) i["existencias"] = textoDanado(i["existencias"]).toDouble() + delta;
        // Ingredients stop here, as only products have a stock per branch to adjust in the
        // catalogue.
        if (!producto || !r.value("item_id", Json()).is_number_integer()) return;
        Json* p = b->resource(QStringLiteral("productos")).find(r["item_id"].get<long long>());
        // A product missing from the catalogue, or without a list of branch stocks, leaves just
        // the picker's figure changed.
        if (!p || !(*p)["stocks_por_sucursal"].is_array()) return;
        for (Json& stock : (*p)["stocks_por_sucursal"])
            if (textoDanado(stock.value("sucursal_id", Json())) == textoDanado(r.value("sucursal_id", Json())))
                stock["existencias"] = textoDanado(stock["existencias"]).toDouble() + delta;
    };

    backend.on(QStringLiteral("GET"), QStringLiteral("/api/damaged-stock"), [st](const RecordedRequest& req) {
        // An absent filter and the value "all" both come out empty, which the checks below take as
        // no restriction.
        auto filtro = [&req](const char* key) {
            const QString v = req.queryValue(QString::fromLatin1(key));
            return v == QLatin1String("all") ? QString() : v;
        };
        const QString busqueda = req.queryValue(QStringLiteral("busqueda")).trimmed().toLower();
        std::vector<Json> found;
        // Newest first, as "Fecha creado Desc" asks.
        for (auto it = st->rows.rbegin(); it != st->rows.rend(); ++it) {
            const Json& r = *it;
            if (!filtro("sucursal_id").isEmpty() && textoDanado(r["sucursal_id"]) != filtro("sucursal_id")) continue;
            if (!filtro("item_type").isEmpty() && textoDanado(r["item_type"]) != filtro("item_type")) continue;
            if (!filtro("etapa").isEmpty() && textoDanado(r["etapa"]) != filtro("etapa")) continue;
            if (!filtro("resultado").isEmpty() && textoDanado(r["resultado"]) != filtro("resultado")) continue;
            // The search takes a whole id or a part of the notes. Searching 1 finds record 1 but
            // not record 12, unless its notes contain a 1; null notes read as empty and do not
            // match.
            if (!busqueda.isEmpty() && textoDanado(r["id"]) != busqueda &&
                !textoDanado(r["notas"]).toLower().contains(busqueda))
                continue;
            found.push_back(r);
        }
        // A missing or non-numeric page converts to 0 and is raised to 1. Pages hold 20 rows.
        const int page = std::max(1, req.queryValue(QStringLiteral("page")).toInt());
        return FakeResponse::json(test::pagedReply(found, page, 20, test::FakeResource::Paging::Meta));
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/damaged-stock/:id"), [find](const RecordedRequest& req) {
        const Json* r = find(req.params.value(QStringLiteral("id")));
        return r ? FakeResponse::json(*r) : FakeResponse::json({{"message", "Registro no encontrado"}}, 404);
    });
    // Walks with an iterator instead of using find, because erase needs one. A closed record is
    // refused, so its units stay out of stock.
    backend.on(QStringLiteral("DELETE"), QStringLiteral("/api/damaged-stock/:id"), [st, moverStock](const RecordedRequest& req) {
        const QString id = req.params.value(QStringLiteral("id"));
        for (auto it = st->rows.begin(); it != st->rows.end(); ++it) {
            if (QString::number((*it)["id"].get<long long>()) != id) continue;
            if ((*it)["etapa"] == "FINALIZADO")
                return FakeResponse::json({{"message", "Un registro finalizado no se puede eliminar"}}, 422);
            // Must come before the erase, since it reads the item, branch and quantity from the
            // row. Deleting record 2 as seeded adds 1.5 to product 12, taking the picker's "5" to
            // 6.5.
            moverStock(*it, textoDanado((*it)["cantidad"]).toDouble());
            st->rows.erase(it);
            return FakeResponse::json({{"message", "Registro eliminado e inventario restaurado"}});
        }
        return FakeResponse::json({{"message", "Registro no encontrado"}}, 404);
    });
    // Changes the stage and the notes only; quantity, outcome and stock are left alone. A field
    // absent from the body is not kept but reset to its default: RECIBIDO for the stage, empty for
    // the notes.
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/damaged-stock/update/:id"), [find](const RecordedRequest& req) {
        Json* r = find(req.params.value(QStringLiteral("id")));
        if (!r) return FakeResponse::json({{"message", "Registro no encontrado"}}, 404);
        if ((*r)["etapa"] == "FINALIZADO")
            return FakeResponse::json({{"message", "Un registro finalizado no se puede modificar"}}, 422);
        const Json body = req.json ? *req.json : Json::object();
        (*r)["etapa"] = body.value("etapa", std::string("RECIBIDO"));
        (*r)["notas"] = body.value("notas", std::string());
        (*r)["updated_at"] = ahoraDanado();
        return FakeResponse::json({{"message", "Registro actualizado"}, {"data", *r}});
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/damaged-stock/resolver/:id"), [find](const RecordedRequest& req) {
        Json* r = find(req.params.value(QStringLiteral("id")));
        if (!r) return FakeResponse::json({{"message", "Registro no encontrado"}}, 404);
        // Either sign of a closed record is enough to refuse, so an outcome already given is not
        // overwritten.
        if ((*r)["etapa"] == "FINALIZADO" || (*r)["resultado"] != "PENDIENTE")
            return FakeResponse::json({{"message", "El registro ya fue resuelto"}}, 422);
        // With no JSON body the defaults apply: RECUPERADO and empty notes. The stage then becomes
        // FINALIZADO, after which update, delete and a second resolution all answer 422.
        const Json body = req.json ? *req.json : Json::object();
        (*r)["resultado"] = body.value("resultado", std::string("RECUPERADO"));
        (*r)["notas"] = body.value("notas", std::string());
        (*r)["etapa"] = "FINALIZADO";
        (*r)["updated_at"] = ahoraDanado();
        return FakeResponse::json({{"data", *r}});
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/damaged-stock/ingresar"), [st, sucursalDe, moverStock](const RecordedRequest& req) {
        const Json body = req.json ? *req.json : Json::object();
        // Any type other than PRODUCTO is looked up among the ingredients. The type has to pick
        // the list because ids overlap: 1 is both a coffee and a flour.
        const bool producto = body.value("item_type", std::string()) == "PRODUCTO";
        const Json& lista = producto ? st->productos : st->ingredientes;
        const Json* item = nullptr;
        for (const Json& i : lista)
            if (i["id"] == body.value("item_id", Json())) item = &i;
        if (!item) return FakeResponse::json({{"message", "El item no existe en la sucursal"}}, 422);
        // A quantity that is missing or sent as text counts as 0 and is refused by the check
        // below.
        const double cantidad = body.value("cantidad", Json(0)).is_number() ? body["cantidad"].get<double>() : 0;
        const double stock = textoDanado((*item)["existencias"]).toDouble();
        // Taking the whole stock is allowed: 24 of 24 passes and leaves 0, while 25 is refused.
        if (cantidad <= 0 || cantidad > stock)
            return FakeResponse::json({{"message", "La cantidad supera las existencias de la sucursal"}}, 422);
        // The id is drawn only after the checks, so a refused intake uses none up. item_data is a
        // copy of the item taken before the stock moves, so it keeps the stock as it was on
        // arrival.
        Json r = {{"id", st->nextId++},
                  {"item_id", (*item)["id"]},
                  {"item_type", body.value("item_type", std::string())},
                  {"cantidad", cantidad},
                  {"sucursal_id", body.value("sucursal_id", Json())},
                  {"etapa", body.value("etapa", std::string("RECIBIDO"))},
                  {"resultado", "PENDIENTE"},
                  {"notas", body.value("notas", std::string())},
                  {"item_nombre", (*item)["nombre"]},
                  {"item_data", *item},
                  {"sucursal", sucursalDe(body.value("sucursal_id", Json()))},
                  {"created_at", ahoraDanado()},
                  {"updated_at", ahoraDanado()}};
        st->rows.push_back(r);
        moverStock(r, -cantidad);
        return FakeResponse::json({{"message", "Item ingresado a cuarentena"}, {"data", r}}, 201);
    });
    // Makes the search handler for one of the two lists; the flag is captured by value because the
    // handler runs long after this call returns. An empty q is contained in every name and so
    // returns the full list.
    auto buscar = [st](bool productos) {
        return [st, productos](const RecordedRequest& req) {
            const QString q = req.queryValue(QStringLiteral("q")).trimmed().toLower();
            Json out = Json::array();
            for (const Json& i : productos ? st->productos : st->ingredientes)
                if (textoDanado(i["nombre"]).toLower().contains(q)) out.push_back(i);
            return FakeResponse::json(out);
        };
    };
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/damaged-stock/productos"), buscar(true));
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/damaged-stock/ingredientes"), buscar(false));
    // The report of the products that went into damaged stock: the quarantine's product
    // records, filtered by the range asked for (Honduras days) and by supplier.
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/damaged-stock/reporte-productos"), [st](const RecordedRequest& req) {
        const Json& proveedores = demoProveedoresIniciales();
        auto nombreProveedor = [&proveedores](long long id) -> Json {
            for (const Json& p : proveedores)
                if (p["id"] == id) return p["nombre"];
            return Json();
        };
        // Pairs a reply row with its supplier id. The row itself carries only the supplier's name,
        // while the filter below compares ids.
        struct Fila {
            Json row;
            long long proveedor;
        };
        std::vector<Fila> filas;
        for (const Json& r : st->rows) {
            if (r["item_type"] != "PRODUCTO") continue;
            const Json& item = r["item_data"];
            // item_data can be null and a product can lack a supplier object; both end as supplier
            // 0, with a null name in the row.
            const Json suyo = item.is_object() ? item.value("proveedor", Json()) : Json();
            const Json sucursal = r.value("sucursal", Json());
            const long long proveedor = suyo.is_object() ? suyo.value("id", 0LL) : 0;
            filas.push_back({{{"created_at", r["created_at"]},
                              {"producto_nombre", r["item_nombre"]},
                              {"proveedor_nombre", proveedor ? nombreProveedor(proveedor) : Json()},
                              {"sucursal_nombre", sucursal.is_object() ? sucursal.value("nombre", Json()) : Json()},
                              {"cantidad", r["cantidad"]},
                              {"etapa", r["etapa"]},
                              {"resultado", r["resultado"]}},
                             proveedor});
        }
        // An empty value leaves that end of the range, or the supplier, unrestricted.
        const QString desde = req.queryValue(QStringLiteral("fecha_desde"));
        const QString hasta = req.queryValue(QStringLiteral("fecha_hasta"));
        const QString proveedor = req.queryValue(QStringLiteral("proveedor_id"));
        Json data = Json::array();
        double total = 0, recuperado = 0, desechado = 0, pendiente = 0;
        for (const Fila& f : filas) {
            const QDateTime creado = QDateTime::fromString(textoDanado(f.row["created_at"]), Qt::ISODate);
            // The day is taken after converting to Honduras time: 02:00 UTC is still 20:00 of the
            // day before. ISO dates sort as text, so plain string comparison is enough, and both
            // ends of the range are included.
            const QString fecha = toHondurasTime(creado).date().toString(Qt::ISODate);
            if ((!desde.isEmpty() && fecha < desde) || (!hasta.isEmpty() && fecha > hasta)) continue;
            if (!proveedor.isEmpty() && QString::number(f.proveedor) != proveedor) continue;
            const double cantidad = f.row["cantidad"].get<double>();
            total += cantidad;
            // The conditional picks the variable that += then adds to. Any outcome other than the
            // two named counts as pending, so the three parts add up to the total. The seeded rows
            // without filters give 21 recovered, 20.5 discarded and 3.5 pending, 45 in all over 10
            // records.
            const Json& resultado = f.row["resultado"];
            (resultado == "RECUPERADO" ? recuperado : resultado == "DESECHADO" ? desechado : pendiente) += cantidad;
            data.push_back(f.row);
        }
        // The summary covers just the rows that passed the filters, whereas the supplier list is
        // sent whole whatever was asked.
        return FakeResponse::json({{"data", data},
                                   {"resumen",
                                    {{"total_registros", data.size()},
                                     {"total_cantidad", total},
                                     {"total_recuperado", recuperado},
                                     {"total_desechado", desechado},
                                     {"total_pendiente", pendiente}}},
                                   {"proveedores", proveedores}});
    });
}

}  // namespace vok::devbackend

// The shop's supplies: bags, tape, ticket rolls and cleaning goods, some below the stock
// of 100 that marks them as low; the paged list with its search, the record, and the
// writes (a name taken by another supply is refused as the backend does).
#include "demo_business.h"
#include "core/honduras_clock.h"

#include <map>
#include <memory>

#include <QDateTime>

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

// Rows keep the ids of their category and unit, and replies expand them through completo(). One
// instance is shared by the handlers below, so writes stay visible until those handlers are gone.
struct DemoInsumos {
    Json categorias = Json::parse(R"([{"id":1,"nombre":"Bebidas"},{"id":2,"nombre":"Abarrotes"},{"id":3,"nombre":"Limpieza"}])");
    // The last unit has a null symbol, so code that reads simbolo has to cope with null as well as
    // text.
    Json unidades = Json::parse(R"([{"id":1,"nombre":"Unidad","simbolo":"u"},{"id":2,"nombre":"Libra","simbolo":"lb"},
      {"id":3,"nombre":"Kilogramo","simbolo":"kg"},{"id":4,"nombre":"Litro","simbolo":"L"},{"id":5,"nombre":"Docena","simbolo":null}])");
    // Supply 4 has no updated_at, which lets a client meet a record without that date; a later
    // update gives it one.
    Json rows = Json::parse(R"([
      {"id_insumo":1,"nombre":"Bolsa plástica pequeña","categoria_id":2,"unidad_id":1,"stock_actual":850.0,"updated_at":"2026-12-01T15:20:00Z"},
      {"id_insumo":2,"nombre":"Bolsa plástica grande","categoria_id":2,"unidad_id":1,"stock_actual":64.0,"updated_at":"2026-12-10T18:05:00Z"},
      {"id_insumo":3,"nombre":"Rollo de papel térmico 80 mm","categoria_id":2,"unidad_id":1,"stock_actual":12.0,"updated_at":"2026-12-12T14:00:00Z"},
      {"id_insumo":4,"nombre":"Cinta adhesiva","categoria_id":2,"unidad_id":1,"stock_actual":140.0},
      {"id_insumo":5,"nombre":"Cloro","categoria_id":3,"unidad_id":4,"stock_actual":18.5,"updated_at":"2026-12-14T20:45:00Z"},
      {"id_insumo":6,"nombre":"Detergente en polvo","categoria_id":3,"unidad_id":3,"stock_actual":120.25,"updated_at":"2026-11-28T16:10:00Z"},
      {"id_insumo":7,"nombre":"Servilletas","categoria_id":1,"unidad_id":5,"stock_actual":36.0,"updated_at":"2026-12-15T13:30:00Z"}])");
    // Follows the highest starting id, 7. It just grows, so the id of a deleted supply is not
    // given out again.
    long long nextId = 8;
    std::map<long long, Json> usos;  // sale id → the supplies handed out with it
    // Numbers the handed-out records across sales, not within one, so a record can be deleted by
    // this number without naming its sale.
    long long siguienteUso = 1;

    // Compares JSON values, so the type counts: the number 2 finds an entry but the text "2" does
    // not. With no match, or a missing id, the result is null.
    static Json porId(const Json& list, const Json& id) {
        for (const Json& r : list)
            if (r.value("id", Json()) == id) return r;
        return Json();
    }
    // The list's shape: the category and the unit as objects.
    Json completo(const Json& r) const {
        // Works on a copy, so the stored row keeps its bare ids. Cloro, with category 3 and unit
        // 4, goes out with Limpieza and Litro as objects and "Litro" as unidad_medida.
        Json out = r;
        out["categoria"] = porId(categorias, r.value("categoria_id", Json()));
        out["unidad"] = porId(unidades, r.value("unidad_id", Json()));
        out["unidad_medida"] = out["unidad"].is_object() ? out["unidad"].value("nombre", Json()) : Json();
        return out;
    }
    // The pointer refers into rows and is meant for the current request: adding or erasing a
    // supply can move the elements. Null means an unknown id.
    Json* buscar(long long id) {
        for (Json& r : rows)
            if (r.value("id_insumo", 0LL) == id) return &r;
        return nullptr;
    }
    // salvo is the supply that may hold the name, so an edit that keeps its own name is not
    // refused. Creation passes 0, which no supply has because ids start at 1. Case is ignored.
    bool nombreTomado(const QString& nombre, long long salvo) const {
        for (const Json& r : rows)
            if (r.value("id_insumo", 0LL) != salvo &&
                QString::fromStdString(r.value("nombre", std::string())).compare(nombre, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
};

// Copies a fixed set of fields, so a body cannot overwrite id_insumo. Fields that were not sent
// stay absent, which is what lets the update route change some and keep the rest. The date is set
// here and not taken from the body.
Json insumoDemoCampos(const RecordedRequest& req) {
    // A missing body, or one that is not an object, is read as an empty object.
    const Json b = req.json && req.json->is_object() ? *req.json : Json::object();
    Json out = Json::object();
    for (const char* k : {"nombre", "categoria_id", "unidad_id", "stock_actual"})
        if (b.contains(k)) out[k] = b[k];
    out["updated_at"] = HondurasClock::nowUtc().toString(Qt::ISODate).toStdString();
    return out;
}

}  // namespace

void registerDemoInsumos(FakeBackend& backend) {
    auto demo = std::make_shared<DemoInsumos>();
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/insumos"), [demo](const RecordedRequest& req) {
        const QString q = req.queryValue(QStringLiteral("busqueda")).trimmed();
        Json matched = Json::array();
        for (const Json& r : demo->rows)
            if (q.isEmpty() || QString::fromStdString(r.value("nombre", std::string())).contains(q, Qt::CaseInsensitive))
                matched.push_back(demo->completo(r));
        bool given = false;
        int perPage = req.queryValue(QStringLiteral("per_page")).toInt(&given);
        // A page size that is absent, not a number or below 1 becomes 15, which also keeps the
        // division below away from zero.
        if (!given || perPage < 1) perPage = 15;
        const int total = int(matched.size());
        // Rounds up: 7 supplies at 3 per page give (7 + 2) / 3 = 3 pages. With no match the
        // maximum still gives one page, so the clamp below has a valid range.
        const int last = std::max(1, (total + perPage - 1) / perPage);
        // Out-of-range pages move to the nearest one: 0 or unreadable text becomes 1, and 9
        // becomes 3 when there are three pages.
        const int page = std::clamp(req.queryValue(QStringLiteral("page")).toInt(), 1, last);
        Json data = Json::array();
        // The end is cut at the total, so a last page may be short: page 3 of 7 rows at 3 per page
        // holds just index 6.
        for (int i = (page - 1) * perPage; i < std::min(total, page * perPage); ++i) data.push_back(matched[size_t(i)]);
        return FakeResponse::json(
            {{"data", data}, {"meta", {{"current_page", page}, {"last_page", last}, {"per_page", perPage}, {"total", total}}}});
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/insumos/:id"), [demo](const RecordedRequest& req) {
        const Json* r = demo->buscar(req.params.value(QStringLiteral("id")).toLongLong());
        if (!r) return FakeResponse::json({{"message", "Insumo no encontrado"}}, 404);
        return FakeResponse::json({{"insumo", demo->completo(*r)}});
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/insumos/store"), [demo](const RecordedRequest& req) {
        Json campos = insumoDemoCampos(req);
        const QString nombre = QString::fromStdString(campos.value("nombre", std::string())).trimmed();
        if (nombre.isEmpty()) return FakeResponse::json({{"message", "El nombre es obligatorio"}}, 422);
        if (demo->nombreTomado(nombre, 0)) return FakeResponse::json({{"message", "Ya existe un insumo con ese nombre"}}, 422);
        // The id is taken after the checks, so a refused creation does not use one up.
        Json row = {{"id_insumo", demo->nextId++}};
        row.update(campos);
        demo->rows.push_back(row);
        return FakeResponse::json({{"message", "Insumo creado"}, {"insumo", row}}, 201);
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/insumos/update/:id"), [demo](const RecordedRequest& req) {
        const long long id = req.params.value(QStringLiteral("id")).toLongLong();
        Json* r = demo->buscar(id);
        if (!r) return FakeResponse::json({{"message", "Insumo no encontrado"}}, 404);
        Json campos = insumoDemoCampos(req);
        const QString nombre = QString::fromStdString(campos.value("nombre", std::string())).trimmed();
        if (demo->nombreTomado(nombre, id)) return FakeResponse::json({{"message", "Ya existe un insumo con ese nombre"}}, 422);
        // Merges key by key: fields missing from the request keep their stored values.
        r->update(campos);
        return FakeResponse::json({{"message", "Insumo actualizado"}, {"insumo", *r}});
    });
    backend.on(QStringLiteral("DELETE"), QStringLiteral("/api/insumos/:id"), [demo](const RecordedRequest& req) {
        const long long id = req.params.value(QStringLiteral("id")).toLongLong();
        auto it = std::find_if(demo->rows.begin(), demo->rows.end(),
                               [id](const Json& r) { return r.value("id_insumo", 0LL) == id; });
        if (it == demo->rows.end()) return FakeResponse::json({{"message", "Insumo no encontrado"}}, 404);
        // Records already handed out with a sale hold their own copy of the name and unit, so they
        // still read correctly after this.
        demo->rows.erase(it);
        return FakeResponse::json({{"message", "Insumo eliminado"}});
    });

    // The supplies handed out with a sale (the sale editor's picker lists the ones above).
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/insumos/historial/:id"), [demo](const RecordedRequest& r) {
        // A sale with no records answers with an empty list and not a 404, and looking it up with
        // find does not add an entry to the map.
        const auto it = demo->usos.find(r.params.value(QStringLiteral("id")).toLongLong());
        return FakeResponse::json({{"insumos_entregados", it == demo->usos.end() ? Json::array() : it->second}});
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/insumos/registrar-uso"), [demo](const RecordedRequest& r) {
        const Json body = r.json.value_or(Json::object());
        const long long venta = body.value("id_venta", 0LL);
        if (venta < 1) return FakeResponse::json({{"message", "Guarde la venta antes de registrar insumos."}}, 422);
        Json& usos = demo->usos[venta];
        // The map creates a null entry for a sale it has not seen, which becomes an array here.
        // Later requests for the same sale add to that array.
        if (!usos.is_array()) usos = Json::array();
        for (const Json& u : body.value("insumos", Json::array())) {
            const long long id = u.value("id_insumo", 0LL);
            const Json* row = demo->buscar(id);
            if (!row) return FakeResponse::json({{"message", "Insumo no encontrado"}}, 422);
            const Json insumo = demo->completo(*row);
            // Name and unit are copied as they are now, so renaming the supply later does not
            // change what the sale shows.
            usos.push_back({{"id_insumo_venta", demo->siguienteUso++},
                            {"id_insumo", id},
                            {"insumo", {{"nombre", insumo["nombre"]}, {"unidad", {{"nombre", insumo["unidad_medida"]}}}}},
                            {"cantidad_entregada", u.value("cantidad", 0.0)}});
        }
        return FakeResponse::json({{"message", "Insumos registrados"}});
    });
    backend.on(QStringLiteral("DELETE"), QStringLiteral("/api/insumos/uso/:id"), [demo](const RecordedRequest& r) {
        const long long id = r.params.value(QStringLiteral("id")).toLongLong();
        for (auto& [venta, usos] : demo->usos)
            for (auto it = usos.begin(); it != usos.end(); ++it)
                if (it->value("id_insumo_venta", 0LL) == id) {
                    // Erasing invalidates the loop's iterator, so the handler has to return at
                    // once and not carry on with the loop.
                    usos.erase(it);
                    return FakeResponse::json({{"message", "Uso eliminado"}});
                }
        return FakeResponse::json({{"message", "Registro no encontrado"}}, 404);
    });
}

}  // namespace vok::devbackend

// The demo shop's branches as the branch screens read them: the fixture's branches with
// their CAI in each shape the backend sends (one object, a list), two more branches with
// a list without code or deadline and with none, one branch read at the top level of the
// reply, and the edits of each. The CAI is added as the branch screens read it, so the
// other modules keep reading the fixture's branches as they are.
#include <algorithm>
#include <map>
#include <memory>

#include "demo_business.h"

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeResponse;
using test::RecordedRequest;

namespace {

struct DemoSucursales {
    test::FakeResource* fixture = nullptr;  // the shop's own branches
    std::vector<Json> extra;                // branches only the branch screens list
    std::map<long long, Json> cais;         // branch id → its CAI as sent

    Json decorada(const Json& row) const {
        Json out = row;
        const auto it = cais.find(row.value("id", 0LL));
        out["cai"] = it == cais.end() ? Json() : it->second;
        return out;
    }
    std::vector<Json> todas() const {
        std::vector<Json> out;
        for (const Json& r : fixture->rows) out.push_back(decorada(r));
        for (const Json& r : extra) out.push_back(decorada(r));
        return out;
    }
    Json* fila(long long id) {
        if (Json* r = fixture->find(id)) return r;
        for (Json& r : extra)
            if (r.value("id", 0LL) == id) return &r;
        return nullptr;
    }
};

bool demoSucCoincide(const Json& row, const QString& q) {
    if (q.isEmpty()) return true;
    for (const char* k : {"nombre", "direccion", "telefono", "email"}) {
        const Json& v = row.contains(k) ? row[k] : Json();
        if (v.is_string() && QString::fromStdString(v.get<std::string>()).contains(q, Qt::CaseInsensitive)) return true;
    }
    return false;
}

}  // namespace

void registerDemoSucursales(test::FakeBackend& backend) {
    auto d = std::make_shared<DemoSucursales>();
    d->fixture = &backend.resource(QStringLiteral("sucursales"));
    d->cais[1] = Json::parse(R"({"id":1,"cai":"35A2B1-C4D5E6-F7A8B9-C0D1E2-F3A4B5-67","fecha_limite":"2026-12-31",
        "prefijo":"000-001-01-","numero_inicial":"00000001","numero_final":"00005000","numero_actual":"00001234",
        "estado":"activo"})");
    d->cais[2] = Json::parse(R"([{"id":2,"codigo":"9F8E7D-6C5B4A-392817-0F1E2D-3C4B5A-69","fecha_limite":"2027-03-15",
        "prefijo":"000-002-01-","numero_inicial":1,"numero_final":2500,"numero_actual":87,"estado":"activo"},
        {"id":3,"codigo":"11AA22-BB33CC-44DD55-EE66FF-778899-00","fecha_limite":"2025-06-30",
        "prefijo":"000-002-01-","numero_inicial":1,"numero_final":1000,"numero_actual":1000,"estado":"vencido"}])");
    d->extra.push_back(Json::parse(R"({"id":101,"nombre":"Sucursal La Ceiba","direccion":"Av. San Isidro, La Ceiba",
        "telefono":"2443-9080","email":null})"));
    d->extra.push_back(Json::parse(R"({"id":102,"nombre":"Bodega Comayagüela","direccion":"Barrio Concepción",
        "telefono":"2225-4410","email":"bodega@demo.hn"})"));
    d->cais[101] = Json::parse(R"([{"prefijo":"000-003-01-"},{"prefijo":"000-003-02-"},{"estado":"pendiente"}])");

    backend.on(QStringLiteral("GET"), QStringLiteral("/api/sucursales"), [d](const RecordedRequest& req) {
        const QString q = req.queryValue(QStringLiteral("busqueda"));
        std::vector<Json> rows;
        for (const Json& r : d->todas())
            if (demoSucCoincide(r, q)) rows.push_back(r);
        bool ok = false;
        int perPage = req.queryValue(QStringLiteral("per_page")).toInt(&ok);
        if (!ok || perPage <= 0) perPage = 10;
        const int page = std::max(1, req.queryValue(QStringLiteral("page")).toInt());
        return FakeResponse::json(test::pagedReply(rows, page, perPage, test::FakeResource::Paging::Meta));
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/sucursales/:id"), [d](const RecordedRequest& req) {
        const Json* r = d->fila(req.params.value(QStringLiteral("id")).toLongLong());
        if (!r) return FakeResponse::json({{"message", "Sucursal no encontrada"}}, 404);
        return FakeResponse::json(d->decorada(*r));
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/sucursales/update/:id"), [d](const RecordedRequest& req) {
        Json* r = d->fila(req.params.value(QStringLiteral("id")).toLongLong());
        if (!r) return FakeResponse::json({{"message", "Sucursal no encontrada"}}, 404);
        const Json body = req.json.value_or(Json::object());
        for (const char* k : {"nombre", "direccion", "telefono", "email"})
            if (body.contains(k)) (*r)[k] = body[k];
        return FakeResponse::json({{"message", "Sucursal actualizada"}, {"data", d->decorada(*r)}});
    });
}

}  // namespace vok::devbackend

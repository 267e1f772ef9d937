// The demo shop's branches as the branch screens read them: the fixture's branches (the
// one set every module names) with their CAI in each shape the backend sends (one
// object, a list), one branch read at the top level of the reply, and the edits of each.
// The CAI is added as the branch screens read it, so the other modules keep reading the
// fixture's branches as they are.
#include <algorithm>
#include <map>
#include <memory>

#include "demo_business.h"
#include "demo_negocio.h"
#include "demo_ventas_store.h"

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeResponse;
using test::RecordedRequest;

namespace {

struct DemoSucursales {
    test::FakeBackend* backend = nullptr;
    test::FakeResource* fixture = nullptr;  // the shop's own branches
    std::map<long long, Json> cais;         // branch id → its CAI as sent

    // The branch with its CAI, whose current number is the one its invoices have reached.
    Json decorada(const Json& row) const {
        Json out = row;
        const auto it = cais.find(row.value("id", 0LL));
        out["cai"] = it == cais.end() ? Json() : it->second;
        const auto actual = [this](const Json& shown, const char* codigo) {
            for (const Json& r : demoCaiRangosIniciales())
                if (r.value("cai", std::string()) == shown.value(codigo, std::string()))
                    return demoCaiNumeroActual(*backend, r);
            return 0LL;
        };
        if (out["cai"].is_object()) {
            out["cai"]["numero_actual"] =
                QStringLiteral("%1").arg(actual(out["cai"], "cai"), 8, 10, QLatin1Char('0')).toStdString();
        } else if (out["cai"].is_array()) {
            for (Json& c : out["cai"]) c["numero_actual"] = actual(c, "codigo");
        }
        return out;
    }
    std::vector<Json> todas() const {
        std::vector<Json> out;
        for (const Json& r : fixture->rows) out.push_back(decorada(r));
        return out;
    }
    Json* fila(long long id) {
        return fixture->find(id);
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
    d->backend = &backend;
    d->fixture = &backend.resource(QStringLiteral("sucursales"));
    // The fiscal screen's ranges (demo_negocio.cpp), as the branch screens receive them: the
    // first branch's active one as an object, the second branch's two as a list whose
    // code is under "codigo", numbers as text for the first.
    for (const Json& r : demoCaiRangosIniciales()) {
        const long long sucursal = r.value("sucursal_id", 0LL);
        const std::string limite = r.value("fecha_limite", std::string()).substr(0, 10);
        if (sucursal == 1) {
            const auto numero = [&r](const char* k) {
                return QStringLiteral("%1").arg(r.value(k, 0LL), 8, 10, QLatin1Char('0')).toStdString();
            };
            d->cais[1] = {{"id", r["id"]}, {"cai", r["cai"]}, {"fecha_limite", limite}, {"prefijo", r["prefijo"]},
                          {"numero_inicial", numero("numero_inicial")}, {"numero_final", numero("numero_final")},
                          {"numero_actual", numero("numero_actual")},
                          {"estado", r.value("estado", std::string()) == "Activo" ? "activo" : "vencido"}};
        } else {
            if (!d->cais[sucursal].is_array()) d->cais[sucursal] = Json::array();
            d->cais[sucursal].push_back({{"id", r["id"]}, {"codigo", r["cai"]}, {"fecha_limite", limite},
                                         {"prefijo", r["prefijo"]}, {"numero_inicial", r["numero_inicial"]},
                                         {"numero_final", r["numero_final"]}, {"numero_actual", r["numero_actual"]},
                                         {"estado", r.value("estado", std::string()) == "Activo" ? "activo" : "vencido"}});
        }
    }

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

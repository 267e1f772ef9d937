// Demo data of the fiscal settings: the taxes the products carry (one page, the page
// numbers beside `data`) and the CAI ranges of the shop's two branches, the same ranges
// the branch screens show (demo_sucursales.cpp). The CAI list comes as a bare list, a
// range at the top level of its reply, and saves arrive as multipart forms; a range
// whose final number is not above its initial one, or whose code is taken, is refused
// with the field's message.
#include <memory>
#include <vector>

#include "demo_business.h"
#include "demo_negocio.h"
#include "demo_productos.h"
#include "demo_ventas_store.h"

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeResponse;
using test::RecordedRequest;

namespace {

struct DemoCai {
    test::FakeBackend* backend = nullptr;
    test::FakeResource* sucursales = nullptr;
    std::vector<Json> rangos;
    long long siguiente = 1;

    // The range as its screen shows it: its branch, and its current number as its invoices
    // have moved it.
    Json conSucursal(const Json& rango) const {
        Json out = rango;
        out["numero_actual"] = demoCaiNumeroActual(*backend, rango);
        if (const Json* s = sucursales->find(rango.value("sucursal_id", 0LL)))
            out["sucursal"] = {{"id", s->value("id", 0LL)}, {"nombre", s->value("nombre", std::string())}};
        return out;
    }
    Json* rango(long long id) {
        for (Json& r : rangos)
            if (r.value("id", 0LL) == id) return &r;
        return nullptr;
    }
};

bool demoCaiCoincide(const Json& rango, const QString& q) {
    if (q.isEmpty()) return true;
    for (const char* k : {"cai", "prefijo", "estado"})
        if (QString::fromStdString(rango.value(k, std::string())).contains(q, Qt::CaseInsensitive)) return true;
    const Json& s = rango.contains("sucursal") ? rango["sucursal"] : Json();
    return s.is_object() && QString::fromStdString(s.value("nombre", std::string())).contains(q, Qt::CaseInsensitive);
}

// The form's fields into the stored range, numbers as numbers; a refusal's body, or none.
std::optional<Json> demoCaiTomar(const DemoCai& d, const RecordedRequest& req, Json& rango, long long propio) {
    for (const char* k : {"cai", "fecha_limite", "prefijo", "estado"})
        if (req.part(QString::fromLatin1(k))) rango[k] = req.partText(QString::fromLatin1(k)).toStdString();
    for (const char* k : {"sucursal_id", "numero_inicial", "numero_final"})
        if (req.part(QString::fromLatin1(k))) rango[k] = req.partText(QString::fromLatin1(k)).toLongLong();
    if (rango.value("numero_final", 0LL) <= rango.value("numero_inicial", 0LL))
        return Json{{"message", "Datos inválidos"},
                    {"errors", {{"numero_final", {"El número final debe ser mayor que el número inicial."}}}}};
    for (const Json& otro : d.rangos)
        if (otro.value("id", 0LL) != propio && otro.value("cai", std::string()) == rango.value("cai", std::string()))
            return Json{{"message", "Datos inválidos"}, {"errors", {{"cai", {"Ya existe un rango con este CAI."}}}}};
    return std::nullopt;
}

}  // namespace

void registerDemoFiscal(test::FakeBackend& backend) {
    auto& impuestos = backend.resource(QStringLiteral("impuestos"));
    Json lista = demoImpuestos();
    lista.push_back({{"id", 4}, {"nombre", "Impuesto turístico"}, {"porcentaje", 4.0}, {"activo", false}});
    impuestos.seed(lista);
    impuestos.perPage = 25;
    impuestos.paging = test::FakeResource::Paging::TopLevel;
    impuestos.wrapSingleInData = false;

    auto d = std::make_shared<DemoCai>();
    d->backend = &backend;
    d->sucursales = &backend.resource(QStringLiteral("sucursales"));
    // The ranges the branch screens and the invoices show too (demo_negocio.cpp).
    for (const Json& r : demoCaiRangosIniciales()) d->rangos.push_back(r);
    d->siguiente = 4;

    backend.on(QStringLiteral("GET"), QStringLiteral("/api/cai"), [d](const RecordedRequest& req) {
        const QString q = req.queryValue(QStringLiteral("busqueda")).trimmed();
        Json out = Json::array();
        for (const Json& r : d->rangos) {
            const Json shown = d->conSucursal(r);
            if (demoCaiCoincide(shown, q)) out.push_back(shown);
        }
        return FakeResponse::json(out);
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/cai/:id"), [d](const RecordedRequest& req) {
        const Json* r = d->rango(req.params.value(QStringLiteral("id")).toLongLong());
        if (!r) return FakeResponse::json({{"message", "CAI no encontrado"}}, 404);
        return FakeResponse::json(d->conSucursal(*r));
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/cai/store"), [d](const RecordedRequest& req) {
        Json rango = {{"id", d->siguiente}, {"numero_actual", 0}};
        if (const std::optional<Json> refused = demoCaiTomar(*d, req, rango, d->siguiente))
            return FakeResponse::json(*refused, 422);
        ++d->siguiente;
        d->rangos.push_back(rango);
        return FakeResponse::json(d->conSucursal(rango), 201);
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/cai/update/:id"), [d](const RecordedRequest& req) {
        Json* r = d->rango(req.params.value(QStringLiteral("id")).toLongLong());
        if (!r) return FakeResponse::json({{"message", "CAI no encontrado"}}, 404);
        Json rango = *r;
        if (const std::optional<Json> refused = demoCaiTomar(*d, req, rango, rango.value("id", 0LL)))
            return FakeResponse::json(*refused, 422);
        *r = rango;
        return FakeResponse::json(d->conSucursal(*r));
    });
}

}  // namespace vok::devbackend

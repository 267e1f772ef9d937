// The sale editor's side of the dev backend: the edit lock (one holder per sale, renewed
// for a minute at a time), updates and invoices of stored sales, and the supplies handed
// out with a sale.

#include <map>
#include <memory>

#include <QDateTime>

#include "demo_business.h"
#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

struct DemoEditorData {
    Json insumos = Json::array();
    std::map<long long, Json> usos;  // sale id → recorded uses
    long long siguienteUso = 1;
};

Json demoEditorLock(const QString& venta) {
    return {{"lock",
             {{"token", ("demo-" + venta).toStdString()},
              {"expires_at", QDateTime::currentDateTimeUtc().addSecs(60).toString(Qt::ISODate).toStdString()}}}};
}

void demoEditorSeed(DemoEditorData& d) {
    const char* nombres[] = {"Bolsa plástica pequeña", "Bolsa plástica grande", "Servilletas", "Vaso desechable 12 oz",
                             "Tapa para vaso", "Cinta adhesiva", "Papel de regalo", "Caja de cartón"};
    const char* unidades[] = {"unidad", "unidad", "paquete", "unidad", "unidad", "rollo", "pliego", "unidad"};
    for (int i = 0; i < 8; ++i)
        d.insumos.push_back({{"id_insumo", i + 1},
                             {"nombre", nombres[i]},
                             {"unidad_medida", unidades[i]},
                             {"stock_actual", 40 + i * 15},
                             {"categoria", {{"nombre", "Empaque"}}},
                             {"unidad", {{"nombre", unidades[i]}, {"simbolo", unidades[i]}}}});
}

}  // namespace

void registerEditorDemo(FakeBackend& backend) {
    auto d = std::make_shared<DemoEditorData>();
    demoEditorSeed(*d);

    for (const char* step : {"acquire", "heartbeat"})
        backend.on(QStringLiteral("POST"), QStringLiteral("/api/ventas/:id/edit-lock/") + QLatin1String(step),
                   [](const RecordedRequest& r) { return FakeResponse::json(demoEditorLock(r.params.value("id"))); });
    backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/ventas/:id/edit-lock/release"), {{"message", "Liberada"}});
    backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/ventas/update/:id"), {{"message", "Venta actualizada"}});
    backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/ventas/facturar/:id"), {{"message", "Venta facturada"}});

    backend.on(QStringLiteral("GET"), QStringLiteral("/api/insumos"), [d](const RecordedRequest& r) {
        const QString busqueda = r.queryValue(QStringLiteral("busqueda")).toLower();
        std::vector<Json> rows;
        for (const Json& i : d->insumos)
            if (busqueda.isEmpty() || QString::fromStdString(i["nombre"].get<std::string>()).toLower().contains(busqueda))
                rows.push_back(i);
        const int page = std::max(1, r.queryValue(QStringLiteral("page")).toInt());
        return FakeResponse::json(test::pagedReply(rows, page, 100, test::FakeResource::Paging::Meta));
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/insumos/historial/:id"), [d](const RecordedRequest& r) {
        const long long venta = r.params.value(QStringLiteral("id")).toLongLong();
        const auto it = d->usos.find(venta);
        return FakeResponse::json({{"insumos_entregados", it == d->usos.end() ? Json::array() : it->second}});
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/insumos/registrar-uso"), [d](const RecordedRequest& r) {
        const Json body = r.json.value_or(Json::object());
        const long long venta = body.value("id_venta", 0LL);
        if (venta < 1) return FakeResponse::json({{"message", "Guarde la venta antes de registrar insumos."}}, 422);
        Json& usos = d->usos[venta];
        if (!usos.is_array()) usos = Json::array();
        for (const Json& u : body.value("insumos", Json::array())) {
            const long long id = u.value("id_insumo", 0LL);
            Json insumo = {{"nombre", "Insumo"}, {"unidad", {{"nombre", ""}}}};
            for (const Json& i : d->insumos)
                if (i.value("id_insumo", 0LL) == id)
                    insumo = {{"nombre", i["nombre"]}, {"unidad", {{"nombre", i["unidad_medida"]}}}};
            usos.push_back({{"id_insumo_venta", d->siguienteUso++},
                            {"id_insumo", id},
                            {"insumo", insumo},
                            {"cantidad_entregada", u.value("cantidad", 0.0)}});
        }
        return FakeResponse::json({{"message", "Insumos registrados"}});
    });
    backend.on(QStringLiteral("DELETE"), QStringLiteral("/api/insumos/uso/:id"), [d](const RecordedRequest& r) {
        const long long id = r.params.value(QStringLiteral("id")).toLongLong();
        for (auto& [venta, usos] : d->usos)
            for (auto it = usos.begin(); it != usos.end(); ++it)
                if (it->value("id_insumo_venta", 0LL) == id) {
                    usos.erase(it);
                    return FakeResponse::json({{"message", "Uso eliminado"}});
                }
        return FakeResponse::json({{"message", "Registro no encontrado"}}, 404);
    });
}

}  // namespace vok::devbackend

// The demo shop's purchases: the suppliers, the product and ingredient searches of the
// purchase form, recording a purchase with its lines and receipt, the list and one record.
#include "demo_business.h"

#include <memory>

#include <QDateTime>

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

const Json kDemoCompraProveedores = Json::parse(R"([
  {"id": 1, "nombre": "Distribuidora Centroamericana"}, {"id": 2, "nombre": "Importadora del Norte"},
  {"id": 3, "nombre": "Agrícola Santa Rosa"}])");
// The simple ingredients of the demo restaurant, as the purchase search lists them.
const Json kDemoCompraIngredientes = Json::parse(R"([
  {"id": 1, "nombre": "Harina de trigo"}, {"id": 2, "nombre": "Tomate"}, {"id": 3, "nombre": "Cebolla"},
  {"id": 4, "nombre": "Queso mozzarella"}, {"id": 5, "nombre": "Leche entera"}, {"id": 6, "nombre": "Huevos"}])");

struct DemoCompras {
    std::vector<Json> compras;
    int siguiente = 1;
};

Json demoCompraFiltrar(const std::vector<Json>& rows, const QString& q) {
    Json out = Json::array();
    const QString t = q.trimmed().toLower();
    for (const Json& r : rows) {
        const QString nombre = QString::fromStdString(r.value("nombre", std::string()));
        if (t.isEmpty() || nombre.toLower().contains(t)) out.push_back({{"id", r["id"]}, {"nombre", r["nombre"]}});
        if (out.size() >= 30) break;
    }
    return out;
}

}  // namespace

void registerDemoCompras(FakeBackend& backend) {
    auto demo = std::make_shared<DemoCompras>();
    FakeBackend* b = &backend;
    // The record first: the fixed names registered after it answer before it.
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/compras/:id"), [demo](const RecordedRequest& req) {
        const int id = req.params.value(QStringLiteral("id")).toInt();
        for (const Json& c : demo->compras)
            if (c["id"] == id) return FakeResponse::json(c);
        return FakeResponse::json({{"message", "Compra no encontrada"}}, 404);
    });
    backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/compras/proveedores"), kDemoCompraProveedores);
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/compras/productos"), [b](const RecordedRequest& req) {
        return FakeResponse::json(demoCompraFiltrar(b->resource(QStringLiteral("productos")).rows,
                                                    req.queryValue(QStringLiteral("q"))));
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/compras/ingredientes"), [](const RecordedRequest& req) {
        std::vector<Json> rows(kDemoCompraIngredientes.begin(), kDemoCompraIngredientes.end());
        return FakeResponse::json(demoCompraFiltrar(rows, req.queryValue(QStringLiteral("q"))));
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/compras/store"), [demo](const RecordedRequest& req) {
        Json detalles = Json::parse(req.partText(QStringLiteral("detalles")).toStdString(), nullptr, false);
        if (req.partText(QStringLiteral("proveedor_id")).isEmpty())
            return FakeResponse::json({{"errors", {{"proveedor_id", {"El proveedor es obligatorio"}}}}}, 422);
        if (!detalles.is_array() || detalles.empty())
            return FakeResponse::json({{"errors", {{"detalles", {"Agregue al menos un detalle"}}}}}, 422);
        const int proveedor = req.partText(QStringLiteral("proveedor_id")).toInt();
        Json compra = {{"id", demo->siguiente++},
                       {"proveedor_id", proveedor},
                       {"sucursal_id", req.partText(QStringLiteral("sucursal_id")).toInt()},
                       {"fecha", req.partText(QStringLiteral("fecha")).toStdString()},
                       {"total", req.partText(QStringLiteral("total")).toStdString()},
                       {"estado", "Completada"},
                       {"detalle", detalles}};
        for (const Json& p : kDemoCompraProveedores)
            if (p["id"] == proveedor) compra["proveedor"] = p;
        if (const auto* file = req.part(QStringLiteral("comprobante"))) compra["comprobante"] = file->fileName.toStdString();
        demo->compras.push_back(compra);
        return FakeResponse::json({{"message", "Compra registrada"}, {"compra", compra}}, 201);
    });
}

}  // namespace vok::devbackend

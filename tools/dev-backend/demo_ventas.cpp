// Demo sales, layaways and kitchen orders for the dev backend: the sales list with its
// filters and row actions, and a kitchen board that receives a new order now and then.

#include <cmath>
#include <memory>

#include <QDateTime>
#include <QTimeZone>

#include "demo_business.h"
#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

struct DemoVentasData {
    Json ventas = Json::array();
    Json ordenes = Json::array();
    long long siguienteOrden = 500;
    int consultasCocina = 0;
};

std::string demoVentasIso(int minutesAgo) {
    return QDateTime::currentDateTimeUtc().addSecs(-60LL * minutesAgo).toString(Qt::ISODate).toStdString();
}

Json demoVentasSucursales() {
    return Json::array({{{"id", 1}, {"nombre", "Casa Matriz"}}, {{"id", 2}, {"nombre", "Sucursal Norte"}}});
}

void demoVentasSeed(DemoVentasData& d) {
    const char* clientes[] = {"María López", "Carlos Mejía", "Ana Zelaya", "Luis Rivera", "Consumidor Final",
                              "Sofía Banegas", "Jorge Castillo", "Karla Ramos"};
    const char* estados[] = {"Facturada", "Pendiente", "Facturada", "Anulada", "Facturada", "Pendiente"};
    for (int i = 1; i <= 42; ++i) {
        const bool apartado = i % 7 == 0;
        const std::string estado = apartado ? (i % 2 ? "Apartado" : "Facturada") : estados[i % 6];
        const bool credito = i % 4 == 0 || apartado;
        const double total = 150.0 + (i * 137 % 2400) + (i % 3) * 0.5;
        Json v = {{"id", 1000 + i},
                  {"numero_factura", estado == "Facturada" ? "000-001-01-" + std::to_string(10000000 + i) : ""},
                  {"estado", estado},
                  {"tipo_registro", apartado ? "Apartado" : "Venta"},
                  {"total", total},
                  {"condicion_pago", credito ? "Credito" : "Contado"},
                  {"saldo_pendiente", credito && estado != "Anulada" ? total / 2 : 0.0},
                  {"cliente", {{"id", 900 + i % 8}, {"nombre", clientes[i % 8]}}},
                  {"sucursal", {{"id", i % 2 + 1}, {"nombre", i % 2 ? "Sucursal Norte" : "Casa Matriz"}}},
                  {"vendedor", {{"id", 1}, {"name", i % 3 ? "Administrador" : "Cajero Demo"}}},
                  {"notas", i % 5 == 0 ? "Entregar por la tarde" : ""},
                  {"fecha", demoVentasIso(i * 95)},
                  {"updated_at", demoVentasIso(i * 90)},
                  {"pagos", Json::array()},
                  {"detalles", Json::array()}};
        // Lines and payments the sale editor opens with.
        const double precio = std::round(total * 0.6);
        v["detalles"].push_back({{"producto", {{"id", 1 + i % 5}, {"nombre", i % 2 ? "Café molido 500 g" : "Azúcar 2 kg"},
                                               {"precio", precio}, {"existencias", 50}, {"codigo_barra", ""}}},
                                 {"cantidad", "1"},
                                 {"precio", precio}});
        v["detalles"].push_back({{"producto", {{"id", 10}, {"nombre", "Bolsa ecológica"}, {"precio", 5.0},
                                               {"existencias", 200}, {"codigo_barra", ""}}},
                                 {"cantidad", 2},
                                 {"precio", 5.0}});
        if (i % 3 == 0) v["detalles"].push_back({{"es_envio", true}, {"precio", 50.0}});
        if (i % 2 == 0) v["pagos"].push_back({{"metodo", "Efectivo"}, {"monto", 100.0}, {"monto_entregado", 100.0},
                                              {"referencia", nullptr}, {"recibo", nullptr}});
        d.ventas.push_back(v);
    }
    const char* platos[] = {"Baleada sencilla", "Pollo chuco", "Sopa de caracol", "Pastelitos de perro",
                            "Horchata", "Carne asada", "Tajadas con queso"};
    for (int i = 0; i < 9; ++i) {
        Json detalles = Json::array();
        for (int k = 0; k < 1 + i % 4; ++k)
            detalles.push_back({{"producto", {{"nombre", platos[(i + k) % 7]}}}, {"cantidad", std::to_string(1 + k) + ".00"}});
        if (i % 3 == 0) detalles.push_back({{"descripcion", "Envío"}, {"cantidad", 1}, {"es_envio", true}});
        Json o = {{"id", 400 + i},
                  {"estado_cocina", i < 5 ? "Orden" : (i < 7 ? "Listo para Entrega" : "Entregado")},
                  {"fecha", demoVentasIso(5 + i * 7)},
                  {"cliente", i % 2 ? Json{{"nombre", clientes[i % 8]}} : Json()},
                  {"total", 120.0 + 35 * i},
                  {"notas", i == 1 ? "Sin cebolla, por favor" : ""},
                  {"detalles", detalles}};
        if (i % 2 == 0) o["mesa"] = {{"nombre", "Mesa " + std::to_string(i + 1)}};
        d.ordenes.push_back(o);
    }
}

Json* demoVentasFind(Json& list, long long id) {
    for (Json& v : list)
        if (v.value("id", 0LL) == id) return &v;
    return nullptr;
}

}  // namespace

void registerVentasDemo(FakeBackend& backend) {
    auto d = std::make_shared<DemoVentasData>();
    demoVentasSeed(*d);

    backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/gastos/sucursales"), demoVentasSucursales());
    backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/ventas/vendedores"),
                   {{"vendedores", Json::array({{{"usuario_id", 1}, {"nombre", "Administrador"}, {"apellido", "Demo"}},
                                                {{"usuario_id", 2}, {"nombre", "Cajero"}, {"apellido", "Demo"}}})}});

    backend.on(QStringLiteral("GET"), QStringLiteral("/api/ventas"), [d](const RecordedRequest& r) {
        const QString tipo = r.queryValue(QStringLiteral("tipo_registro"));
        const QString estado = r.queryValue(QStringLiteral("estado"));
        const QString sucursal = r.queryValue(QStringLiteral("sucursal"));
        const QString busqueda = r.queryValue(QStringLiteral("busqueda")).toLower();
        std::vector<Json> rows;
        for (const Json& v : d->ventas) {
            if (!tipo.isEmpty() && QString::fromStdString(v.value("tipo_registro", std::string())) != tipo) continue;
            if (!estado.isEmpty() && QString::fromStdString(v.value("estado", std::string())) != estado) continue;
            if (!sucursal.isEmpty() && sucursal != QLatin1String("all") &&
                QString::number(v["sucursal"].value("id", 0)) != sucursal)
                continue;
            if (!busqueda.isEmpty() && !QString::fromStdString(v.dump()).toLower().contains(busqueda)) continue;
            rows.push_back(v);
        }
        bool ok = false;
        int page = r.queryValue(QStringLiteral("page")).toInt(&ok);
        if (!ok || page < 1) page = 1;
        return FakeResponse::json(test::pagedReply(rows, page, 15, test::FakeResource::Paging::Meta));
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/ventas/factura/:id"), [d](const RecordedRequest& r) {
        Json* v = demoVentasFind(d->ventas, r.params.value(QStringLiteral("id")).toLongLong());
        return v ? FakeResponse::json(demoFacturaRecord(*v)) : FakeResponse::json({{"message", "Venta no encontrada"}}, 404);
    });
    backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/monedas"), demoMonedas());
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/ventas/ajuste/:id"), [d](const RecordedRequest& r) {
        Json* v = demoVentasFind(d->ventas, r.params.value(QStringLiteral("id")).toLongLong());
        if (!v) return FakeResponse::json({{"message", "Venta no encontrada"}}, 404);
        (*v)["pagos"] = r.json.value_or(Json::object()).value("pagos", Json::array());
        return FakeResponse::json({{"message", "Pagos ajustados"}, {"venta", *v}});
    });
    // The demo's users sign in with "demo1234"; the same word confirms an administrator's action.
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/auth/verify-password"), [](const RecordedRequest& r) {
        if (r.json.value_or(Json::object()).value("password", std::string()) == "demo1234")
            return FakeResponse::json({{"valid", true}});
        return FakeResponse::json({{"message", "Contraseña incorrecta"}}, 401);
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/ventas/:id/history"), [](const RecordedRequest&) {
        return FakeResponse::json(Json::array(
            {{{"id", 1}, {"creado_en", demoVentasIso(300)}, {"modificado_por", "Administrador"},
              {"cambios_hechos", {{"estado", {{"antes", "Pendiente"}, {"despues", "Facturada"}}}}}}}));
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/ventas/:id"), [d](const RecordedRequest& r) {
        Json* v = demoVentasFind(d->ventas, r.params.value(QStringLiteral("id")).toLongLong());
        return v ? FakeResponse::json(*v) : FakeResponse::json({{"message", "Venta no encontrada"}}, 404);
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/ventas/:id/anular"), [d](const RecordedRequest& r) {
        Json* v = demoVentasFind(d->ventas, r.params.value(QStringLiteral("id")).toLongLong());
        if (!v) return FakeResponse::json({{"message", "Venta no encontrada"}}, 404);
        (*v)["estado"] = "Anulada";
        (*v)["saldo_pendiente"] = 0;
        (*v)["notas"] = r.json.value_or(Json::object()).value("notas", std::string());
        (*v)["updated_at"] = demoVentasIso(0);
        return FakeResponse::json({{"message", "Venta anulada"}, {"venta", *v}});
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/ventas/:id/notas"), [d](const RecordedRequest& r) {
        Json* v = demoVentasFind(d->ventas, r.params.value(QStringLiteral("id")).toLongLong());
        if (!v) return FakeResponse::json({{"message", "Venta no encontrada"}}, 404);
        (*v)["notas"] = r.json.value_or(Json::object()).value("notas", std::string());
        return FakeResponse::json({{"message", "Notas actualizadas"}});
    });
    backend.on(QStringLiteral("DELETE"), QStringLiteral("/api/ventas/:id"), [d](const RecordedRequest& r) {
        const long long id = r.params.value(QStringLiteral("id")).toLongLong();
        for (auto it = d->ventas.begin(); it != d->ventas.end(); ++it)
            if (it->value("id", 0LL) == id) {
                d->ventas.erase(it);
                return FakeResponse::json({{"message", "Venta eliminada"}});
            }
        return FakeResponse::json({{"message", "Venta no encontrada"}}, 404);
    });

    // Every third look at the board brings a new order, so its announcement can be seen.
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/ventas/cocina"), [d](const RecordedRequest&) {
        if (++d->consultasCocina % 3 == 0) {
            const long long id = d->siguienteOrden++;
            d->ordenes.push_back({{"id", id},
                                  {"estado_cocina", "Orden"},
                                  {"fecha", demoVentasIso(0)},
                                  {"cliente", {{"nombre", "Cliente mostrador"}}},
                                  {"total", "185.50"},
                                  {"detalles", Json::array({{{"producto", {{"nombre", "Baleada con todo"}}}, {"cantidad", "2.00"}}})}});
        }
        return FakeResponse::json({{"data", d->ordenes}});
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/ventas/:id/estado-cocina"), [d](const RecordedRequest& r) {
        Json* o = demoVentasFind(d->ordenes, r.params.value(QStringLiteral("id")).toLongLong());
        if (!o) return FakeResponse::json({{"message", "Orden no encontrada"}}, 404);
        (*o)["estado_cocina"] = r.json.value_or(Json::object()).value("estado_cocina", std::string("Orden"));
        return FakeResponse::json({{"message", "Estado de cocina actualizado"}, {"venta", *o}});
    });
}

}  // namespace vok::devbackend

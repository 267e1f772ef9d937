// Demo sales, layaways and kitchen orders for the dev backend: the sales list with its
// filters and row actions, and a kitchen board (of the same sales) that receives a new
// order now and then.

#include <cmath>
#include <memory>

#include <QDateTime>
#include <QTimeZone>

#include "demo_business.h"
#include "core/honduras_clock.h"
#include "demo_negocio.h"
#include "demo_productos.h"
#include "demo_ventas_store.h"
#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

struct DemoVentasData {
    int consultasCocina = 0;
};

std::string demoVentasIso(int minutesAgo) {
    return HondurasClock::nowUtc().addSecs(-60LL * minutesAgo).toString(Qt::ISODate).toStdString();
}

// An invoice number of a seeded sale: in its branch's CAI range, below the range's
// current number (the sales the product pages list come after it in the first branch).
std::string demoVentasNumero(int sucursal, int i) {
    const Json rango = demoCaiActivo(sucursal);
    const long long numero = sucursal == 1 ? 1000 + i : 40 + i;
    return (QString::fromStdString(rango.value("prefijo", std::string())) +
            QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0')))
        .toStdString();
}

// The lines of a kitchen order: two dishes or drinks of the café's menu.
Json demoVentasPlatos(FakeBackend& backend, int n) {
    return Json::array({demoLineaVenta(backend, kDemoMenuPrimero + n % kDemoMenuCount, 1 + n % 2),
                        demoLineaVenta(backend, kDemoMenuPrimero + (n + 2) % kDemoMenuCount, 1)});
}

// Sales 1001-1042 of the shop's catalogue: two or three lines each (a delivery now and
// then), paid as their state says: an invoice in cash in full, on credit or a layaway by
// half, a pending sale not yet. The newest nine open sales of the counter are the
// kitchen's orders, of the café's menu, a table now and then.
void demoVentasSeed(FakeBackend& backend) {
    static const char* const mesas[] = {"Mesa 1", "Terraza", "Mesa 3", "Barra"};
    int orden = 0;
    const long long clientes[] = {2, 3, 4, 5, 1, 10, 7, 8};
    const char* estados[] = {"Facturada", "Pendiente", "Pendiente", "Facturada", "Anulada", "Facturada"};
    std::vector<Json> seeded;
    for (int i = 1; i <= 42; ++i) {
        const bool apartado = i % 7 == 0;
        const std::string estado = apartado ? (i % 2 ? "Apartado" : "Facturada") : estados[i % 6];
        const bool credito = i % 4 == 0 || apartado;
        // Pairs of sales in each branch, so that each branch has sales of every state.
        const int sucursal = (i / 2) % 2 + 1;
        Json v = {{"id", 1000 + i},
                  {"numero_factura", estado == "Facturada" || estado == "Anulada" ? demoVentasNumero(sucursal, i) : ""},
                  {"estado", estado},
                  {"tipo_registro", apartado ? "Apartado" : "Venta"},
                  {"condicion_pago", credito ? "Credito" : "Contado"},
                  {"cliente_id", clientes[i % 8]},
                  {"cliente", demoClienteDeVenta(backend, clientes[i % 8])},
                  {"sucursal_id", sucursal},
                  {"sucursal", demoSucursalRef(backend, Json(sucursal))},
                  {"vendedor", i % 3 ? Json{{"id", 1}, {"name", "Administrador Demo"}} : Json{{"id", 2}, {"name", "María López"}}},
                  {"notas", i % 5 == 0 ? "Entregar por la tarde" : ""},
                  {"fecha", demoVentasIso(i * 95)},
                  {"updated_at", demoVentasIso(i * 90)},
                  {"pagos", Json::array()},
                  {"detalles", Json::array()}};
        if (orden < 9 && estado != "Anulada" && !apartado) {
            v["detalles"] = demoVentasPlatos(backend, i);
            v["estado_cocina"] = orden < 5 ? "Orden" : (orden < 7 ? "Listo para Entrega" : "Entregado");
            // The tables of the tables demo (Mesa 1, Terraza, Mesa 3, Barra).
            if (orden % 2 == 0 && i != 3) {
                const long long mesa = 1 + (orden / 2) % 4;
                v["mesa_id"] = mesa;
                v["mesa"] = {{"id", mesa}, {"nombre", mesas[mesa - 1]}};
            }
            if (orden == 1) v["notas"] = "Sin cebolla, por favor";
            ++orden;
        } else {
            // Products 2-34 of the catalogue (not the first one, whose sales its own page
            // counts; not the services 5 and 35), and a sponge or two.
            long long producto = 2 + (i * 7) % 33;
            if (producto == 5) producto = 6;
            v["detalles"].push_back(demoLineaVenta(backend, producto, 1 + i % 3));
            v["detalles"].push_back(demoLineaVenta(backend, 24, 2));
            if (i % 3 == 0) v["detalles"].push_back(demoLineaEnvio(50.0));
        }
        demoCuadrarVenta(v);
        const double total = v["total"].get<double>();
        double pagado = 0;
        if (estado == "Facturada") pagado = credito ? std::round(total * 50) / 100 : total;
        else if (estado == "Apartado") pagado = std::round(total * 50) / 100;
        // Most pay in cash, some by card or transfer (what the cash count and the sales
        // details break down).
        const char* metodo = i % 5 == 1 ? "Tarjeta" : i % 5 == 3 ? "Transferencia" : "Efectivo";
        const bool efectivo = i % 5 != 1 && i % 5 != 3;
        if (pagado > 0)
            v["pagos"].push_back({{"id", (1000 + i) * 100 + 1}, {"metodo", metodo}, {"monto", pagado},
                                  {"monto_entregado", credito || !efectivo ? pagado : std::ceil(total / 100) * 100},
                                  {"referencia", nullptr}, {"recibo", nullptr}, {"created_at", demoVentasIso(i * 95 - 1)}});
        demoCuadrarVenta(v);
        seeded.push_back(std::move(v));
    }
    auto& ventas = demoVentas(backend).rows;
    ventas.insert(ventas.begin(), seeded.begin(), seeded.end());
}

}  // namespace

void registerVentasDemo(FakeBackend& backend) {
    auto d = std::make_shared<DemoVentasData>();
    demoVentasSeed(backend);
    FakeBackend* b = &backend;

    backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/ventas/vendedores"),
                   {{"vendedores", Json::array({{{"usuario_id", 1}, {"nombre", "Administrador"}, {"apellido", "Demo"}},
                                                {{"usuario_id", 2}, {"nombre", "María"}, {"apellido", "López"}},
                                                {{"usuario_id", 4}, {"nombre", "Vendedor"}, {"apellido", "Demo"}}})}});

    backend.on(QStringLiteral("GET"), QStringLiteral("/api/ventas"), [b](const RecordedRequest& r) {
        const QString tipo = r.queryValue(QStringLiteral("tipo_registro"));
        const QString estado = r.queryValue(QStringLiteral("estado"));
        const QString sucursal = r.queryValue(QStringLiteral("sucursal"));
        const QString busqueda = r.queryValue(QStringLiteral("busqueda")).toLower();
        std::vector<Json> rows;
        for (const Json& v : demoVentas(*b).rows) {
            if (!tipo.isEmpty() && QString::fromStdString(v.value("tipo_registro", std::string())) != tipo) continue;
            if (!estado.isEmpty() && QString::fromStdString(v.value("estado", std::string())) != estado) continue;
            if (!sucursal.isEmpty() && sucursal != QLatin1String("all") &&
                QString::number(v.value("sucursal_id", 0LL)) != sucursal)
                continue;
            if (!busqueda.isEmpty() && !QString::fromStdString(v.dump()).toLower().contains(busqueda)) continue;
            rows.push_back(v);
        }
        bool ok = false;
        int page = r.queryValue(QStringLiteral("page")).toInt(&ok);
        if (!ok || page < 1) page = 1;
        return FakeResponse::json(test::pagedReply(rows, page, 15, test::FakeResource::Paging::Meta));
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/ventas/factura/:id"), [b](const RecordedRequest& r) {
        Json* v = demoVentas(*b).find(r.params.value(QStringLiteral("id")).toLongLong());
        return v ? FakeResponse::json(demoFacturaRecord(*b, *v)) : FakeResponse::json({{"message", "Venta no encontrada"}}, 404);
    });
    // The currencies the print options list are the accounting demo's resource (demo_contabilidad.cpp).
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/ventas/ajuste/:id"), [b](const RecordedRequest& r) {
        Json* v = demoVentas(*b).find(r.params.value(QStringLiteral("id")).toLongLong());
        if (!v) return FakeResponse::json({{"message", "Venta no encontrada"}}, 404);
        (*v)["pagos"] = r.json.value_or(Json::object()).value("pagos", Json::array());
        demoCuadrarVenta(*v);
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
            {{{"id", 1}, {"creado_en", demoVentasIso(300)}, {"modificado_por", "Administrador Demo"},
              {"cambios_hechos", {{"estado", {{"antes", "Pendiente"}, {"despues", "Facturada"}}}}}}}));
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/ventas/:id"), [b](const RecordedRequest& r) {
        Json* v = demoVentas(*b).find(r.params.value(QStringLiteral("id")).toLongLong());
        return v ? FakeResponse::json(*v) : FakeResponse::json({{"message", "Venta no encontrada"}}, 404);
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/ventas/:id/anular"), [b](const RecordedRequest& r) {
        Json* v = demoVentas(*b).find(r.params.value(QStringLiteral("id")).toLongLong());
        if (!v) return FakeResponse::json({{"message", "Venta no encontrada"}}, 404);
        (*v)["estado"] = "Anulada";
        demoCuadrarVenta(*v);
        (*v)["notas"] = r.json.value_or(Json::object()).value("notas", std::string());
        (*v)["updated_at"] = demoVentasIso(0);
        return FakeResponse::json({{"message", "Venta anulada"}, {"venta", *v}});
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/ventas/:id/notas"), [b](const RecordedRequest& r) {
        Json* v = demoVentas(*b).find(r.params.value(QStringLiteral("id")).toLongLong());
        if (!v) return FakeResponse::json({{"message", "Venta no encontrada"}}, 404);
        (*v)["notas"] = r.json.value_or(Json::object()).value("notas", std::string());
        return FakeResponse::json({{"message", "Notas actualizadas"}});
    });
    backend.on(QStringLiteral("DELETE"), QStringLiteral("/api/ventas/:id"), [b](const RecordedRequest& r) {
        const long long id = r.params.value(QStringLiteral("id")).toLongLong();
        auto& ventas = demoVentas(*b).rows;
        for (auto it = ventas.begin(); it != ventas.end(); ++it)
            if (it->value("id", 0LL) == id) {
                ventas.erase(it);
                return FakeResponse::json({{"message", "Venta eliminada"}});
            }
        return FakeResponse::json({{"message", "Venta no encontrada"}}, 404);
    });

    // The point of sale and the editor store, update and invoice sales of the one record set.
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/ventas/store"), [b](const RecordedRequest& r) {
        const Json body = r.json.value_or(Json::object());
        const bool hasItems = (body.is_object() && body.contains("items") && body["items"].is_array() && !body["items"].empty()) ||
                              r.part(QStringLiteral("items[0][producto_id]"));
        if (!hasItems) return FakeResponse::json({{"message", "La venta no tiene productos."}}, 422);
        Json venta = {{"estado", "Pendiente"}, {"tipo_registro", "Venta"}, {"condicion_pago", "Contado"},
                      {"numero_factura", ""}, {"sucursal_id", 1}, {"sucursal", {{"id", 1}, {"nombre", "Casa Matriz"}}},
                      {"vendedor", {{"id", 1}, {"name", "Administrador Demo"}}}, {"cliente", demoClienteDeVenta(*b, 1)},
                      {"cliente_id", 1}, {"notas", ""}, {"detalles", Json::array()}, {"pagos", Json::array()}};
        demoAplicarCuerpo(*b, r, venta);
        const Json& stored = demoGuardarVenta(*b, venta);
        return FakeResponse::json({{"message", "Venta guardada"}, {"venta", stored}});
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/ventas/update/:id"), [b](const RecordedRequest& r) {
        Json* v = demoVentas(*b).find(r.params.value(QStringLiteral("id")).toLongLong());
        if (!v) return FakeResponse::json({{"message", "Venta no encontrada"}}, 404);
        if ((*v).value("estado", std::string()) == "Facturada" || (*v).value("estado", std::string()) == "Anulada")
            return FakeResponse::json({{"message", "La venta ya no puede editarse."}}, 422);
        demoAplicarCuerpo(*b, r, *v);
        return FakeResponse::json({{"message", "Venta actualizada"}, {"venta", *v}});
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/ventas/facturar/:id"), [b](const RecordedRequest& r) {
        Json* v = demoVentas(*b).find(r.params.value(QStringLiteral("id")).toLongLong());
        if (!v) return FakeResponse::json({{"message", "Venta no encontrada"}}, 404);
        if ((*v).value("estado", std::string()) == "Facturada")
            return FakeResponse::json({{"message", "La venta ya está facturada."}}, 422);
        if ((*v).value("estado", std::string()) == "Anulada")
            return FakeResponse::json({{"message", "La venta está anulada."}}, 422);
        const Json body = r.json.value_or(Json::object());
        // What the editor charges with the invoice (payments, customer, condition) is the
        // sale's, as the cash count and the lists read it.
        demoAplicarCuerpo(*b, r, *v);
        demoFacturarVenta(*b, *v, body.value("tipo_documento", std::string("Factura")));
        return FakeResponse::json({{"message", "Venta facturada"}, {"venta", *v}});
    });

    // Every third look at the board brings a new order (a sale of the counter), so its
    // announcement can be seen.
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/ventas/cocina"), [d, b](const RecordedRequest&) {
        if (++d->consultasCocina % 3 == 0) {
            Json venta = {{"estado", "Pendiente"}, {"tipo_registro", "Venta"}, {"condicion_pago", "Contado"},
                          {"numero_factura", ""}, {"sucursal_id", 1}, {"sucursal", {{"id", 1}, {"nombre", "Casa Matriz"}}},
                          {"vendedor", {{"id", 1}, {"name", "Administrador Demo"}}}, {"cliente_id", 1},
                          {"cliente", demoClienteDeVenta(*b, 1)}, {"notas", ""}, {"estado_cocina", "Orden"},
                          {"pagos", Json::array()}};
            venta["detalles"] = demoVentasPlatos(*b, d->consultasCocina / 3);
            demoGuardarVenta(*b, std::move(venta));
        }
        Json ordenes = Json::array();
        for (const Json& v : demoVentas(*b).rows)
            if (v.contains("estado_cocina")) ordenes.push_back(v);
        return FakeResponse::json({{"data", ordenes}});
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/ventas/:id/estado-cocina"), [b](const RecordedRequest& r) {
        Json* v = demoVentas(*b).find(r.params.value(QStringLiteral("id")).toLongLong());
        if (!v || !v->contains("estado_cocina")) return FakeResponse::json({{"message", "Orden no encontrada"}}, 404);
        (*v)["estado_cocina"] = r.json.value_or(Json::object()).value("estado_cocina", std::string("Orden"));
        return FakeResponse::json({{"message", "Estado de cocina actualizado"}, {"venta", *v}});
    });
}

}  // namespace vok::devbackend

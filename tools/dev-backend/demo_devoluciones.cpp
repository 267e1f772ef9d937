// Customer returns for the dev backend: the paged list with its filters, one return, the
// invoiced sales a return is picked from, and store/update/void with the backend's replies.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include <QString>

#include "demo_business.h"
#include "demo_negocio.h"
#include "demo_ventas_store.h"
#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

struct DemoDevoluciones {
    std::vector<Json> devoluciones;
    long long siguiente = 1;
};

const char* const kDemoDevSucursales[] = {"", "Casa Matriz", "Sucursal San Pedro Sula"};

// A product of the shop's catalogue as a return line names it, with its price.
Json demoDevProducto(FakeBackend& backend, long long id) {
    if (const Json* p = backend.resource(QStringLiteral("productos")).find(id))
        return {{"id", id}, {"nombre", p->value("nombre", Json(""))}, {"precio", p->value("precio", Json(0))}};
    return {{"id", id}, {"nombre", "Producto " + std::to_string(id)}, {"precio", 0}};
}

// A sale of the shop's one record set as the return form picks it: its lines with the
// product's name, prices and the total as text with two decimals, as the backend writes them.
Json demoDevVentaElegible(const Json& venta) {
    Json detalles = Json::array();
    for (const Json& d : venta.value("detalles", Json::array())) {
        if (!d.contains("producto_id") || d.value("es_envio", false)) continue;
        detalles.push_back({{"producto_id", d["producto_id"]},
                            {"producto", {{"nombre", d.value("producto", Json::object()).value("nombre", Json(""))}}},
                            {"cantidad", d.value("cantidad", Json(1))},
                            {"precio", QString::number(demoNumero(d.value("precio", Json(0))), 'f', 2).toStdString()}});
    }
    return {{"id", venta["id"]},
            {"numero_factura", venta.value("numero_factura", Json(""))},
            {"fecha", venta.value("fecha", Json(""))},
            {"total", QString::number(demoNumero(venta.value("total", Json(0))), 'f', 2).toStdString()},
            {"cliente_id", venta.value("cliente_id", Json())},
            {"sucursal_id", venta.value("sucursal_id", Json())},
            {"detalles", detalles}};
}

long long demoDevId(const Json& v) { return static_cast<long long>(demoNumero(v)); }

// The units of each product the returns of a customer in a branch have taken back (a
// voided return takes none); `excluir` leaves one return out.
std::map<long long, double> demoDevDevuelto(const DemoDevoluciones& d, long long cliente, long long sucursal,
                                            long long excluir = 0) {
    std::map<long long, double> out;
    for (const Json& r : d.devoluciones) {
        if (r.value("estado", std::string()) == "Anulada" || r.value("id", 0LL) == excluir) continue;
        if (demoDevId(r.value("cliente_id", Json())) != cliente || demoDevId(r.value("sucursal_id", Json())) != sucursal)
            continue;
        for (const Json& l : r.value("detalle", Json::array()))
            out[demoDevId(l.value("producto_id", Json()))] += demoNumero(l.value("cantidad", Json()));
    }
    return out;
}

// The customer's sales in the branch as the return form picks them, each line with what
// is left to return: what the returns took of a product comes off its oldest sales first,
// and a line (or a sale) with nothing left is not offered.
std::vector<Json> demoDevVentasDevolvibles(const DemoDevoluciones& d, FakeBackend& backend, long long cliente,
                                           long long sucursal) {
    std::vector<Json> ventas;
    for (const Json& v : demoVentas(backend).rows) {
        if (demoDevId(v.value("cliente_id", Json())) != cliente || demoDevId(v.value("sucursal_id", Json())) != sucursal)
            continue;
        if (v.value("estado", std::string()) == "Anulada") continue;
        ventas.push_back(demoDevVentaElegible(v));
    }
    std::stable_sort(ventas.begin(), ventas.end(), [](const Json& a, const Json& b) {
        return a.value("fecha", std::string()) < b.value("fecha", std::string());
    });
    std::map<long long, double> devuelto = demoDevDevuelto(d, cliente, sucursal);
    std::vector<Json> out;
    for (Json& v : ventas) {
        Json lineas = Json::array();
        for (Json& l : v["detalles"]) {
            double& tomado = devuelto[demoDevId(l["producto_id"])];
            const double cantidad = demoNumero(l["cantidad"]);
            const double aplicado = std::min(tomado, cantidad);
            tomado -= aplicado;
            const double queda = cantidad - aplicado;
            if (queda <= 0.0001) continue;
            // A whole count is written as one, as the sale's own lines are.
            if (aplicado > 0) l["cantidad"] = queda == std::floor(queda) ? Json(static_cast<long long>(queda)) : Json(queda);
            lineas.push_back(l);
        }
        if (lineas.empty()) continue;
        v["detalles"] = lineas;
        out.push_back(v);
    }
    return out;
}

// The customer's balance in favour moved by `monto` (never below zero), as the customer
// list and the customer's account show it, and the move written to the customer's log.
void demoDevMoverSaldo(FakeBackend& backend, const RecordedRequest& request, long long cliente, double monto) {
    Json* c = backend.resource(QStringLiteral("clientes")).find(cliente);
    if (!c || std::abs(monto) < 0.005) return;
    const Json antes = *c;
    const double saldo = std::max(0.0, demoNumero(c->value("saldo", Json(0))) + monto);
    (*c)["saldo"] = QString::number(std::round(saldo * 100) / 100, 'f', 2).toStdString();
    demoAnotarSaldoCliente(backend, request, antes, *c);
}

// The credit a return gives its customer: the sum of its lines' balances in favour.
double demoDevCredito(const Json& row) {
    double total = 0;
    for (const Json& l : row.value("detalle", Json::array())) total += demoNumero(l.value("monto_saldo", Json()));
    return total;
}

std::string demoDevClienteNombre(FakeBackend& backend, long long id) {
    if (const Json* c = backend.resource(QStringLiteral("clientes")).find(id)) return c->value("nombre", std::string());
    return "Cliente";
}

void demoDevSeed(DemoDevoluciones& d, FakeBackend& backend) {
    const char* const motivos[] = {"Producto dañado", "Empaque abierto", "Vencido", "Cliente insatisfecho"};
    for (int i = 0; i < 26; ++i) {
        const long long cliente = 2 + i % 4;
        const int sucursal = 1 + i % 2;
        // Goods of the catalogue (not the delivery service, product 5).
        static const long long kDemoDevProductos[] = {2, 3, 4, 6, 7, 8};
        const Json p = demoDevProducto(backend, kDemoDevProductos[i % 6]);
        const double cantidad = 1 + i % 2;
        Json r = {{"id", d.siguiente++},
                  // One a day back from yesterday, at 10:00 in Honduras.
                  {"fecha", (demoHoy().addDays(-(1 + i % 28)).toString(Qt::ISODate) + QStringLiteral("T16:00:00Z")).toStdString()},
                  {"sucursal_id", sucursal},
                  {"sucursal", {{"id", sucursal}, {"nombre", kDemoDevSucursales[sucursal]}}},
                  {"cliente_id", cliente},
                  {"cliente", {{"id", cliente}, {"nombre", demoDevClienteNombre(backend, cliente)}}},
                  {"motivo", motivos[i % 4]},
                  {"notas", i % 5 == 0 ? "Revisado en bodega" : ""},
                  {"estado", i % 7 == 3 ? "Anulada" : "Registrada"},
                  {"detalle", Json::array({{{"producto_id", p["id"]},
                                            {"producto", {{"nombre", p["nombre"]}}},
                                            {"cantidad", QString::number(cantidad, 'f', 2).toStdString()},
                                            {"monto_saldo", QString::number(cantidad * demoNumero(p["precio"]), 'f', 2).toStdString()},
                                            {"observacion", i % 3 == 0 ? "Caja abierta" : ""}}})}};
        d.devoluciones.push_back(r);
    }
}

Json* demoDevFind(DemoDevoluciones& d, long long id) {
    for (Json& r : d.devoluciones)
        if (r.value("id", 0LL) == id) return &r;
    return nullptr;
}

// The record a return body makes; a 422 body when the body is refused: no branch, no
// lines, a negative balance, or more units of a product than the customer's sales in the
// branch have left to return (an edit may keep or lower what the return already held).
std::optional<Json> demoDevAplicar(const RecordedRequest& req, Json& row, const DemoDevoluciones& d, FakeBackend& backend) {
    const Json body = req.json.value_or(Json::object());
    const Json detalles = body.value("detalles", Json::array());
    if (!body.contains("sucursal_id") || !body["sucursal_id"].is_number_integer())
        return Json{{"message", "La sucursal es obligatoria."}, {"errors", {{"sucursal_id", {"La sucursal es obligatoria."}}}}};
    if (!detalles.is_array() || detalles.empty())
        return Json{{"message", "Agregue al menos un producto."}, {"errors", {{"detalles", {"Agregue al menos un producto."}}}}};
    const int sucursal = body["sucursal_id"].get<int>();
    const long long cliente = demoDevId(body.value("cliente_id", Json()));
    std::map<long long, double> pedido, antes;
    for (const Json& l : detalles) {
        if (!l.is_object() || demoNumero(l.value("cantidad", Json())) <= 0 || demoNumero(l.value("monto_saldo", Json())) < 0)
            return Json{{"message", "Cantidad o saldo inválido."}, {"errors", {{"detalles", {"Cantidad o saldo inválido."}}}}};
        pedido[demoDevId(l.value("producto_id", Json()))] += demoNumero(l["cantidad"]);
    }
    const long long propia = row.value("id", 0LL);
    if (demoDevId(row.value("cliente_id", Json())) == cliente && demoDevId(row.value("sucursal_id", Json())) == sucursal)
        for (const Json& l : row.value("detalle", Json::array()))
            antes[demoDevId(l.value("producto_id", Json()))] += demoNumero(l.value("cantidad", Json()));
    std::map<long long, double> vendido;
    for (const Json& v : demoVentas(backend).rows) {
        if (demoDevId(v.value("cliente_id", Json())) != cliente || demoDevId(v.value("sucursal_id", Json())) != sucursal ||
            v.value("estado", std::string()) == "Anulada")
            continue;
        const Json elegible = demoDevVentaElegible(v);
        for (const Json& l : elegible["detalles"]) vendido[demoDevId(l["producto_id"])] += demoNumero(l["cantidad"]);
    }
    const std::map<long long, double> otras = demoDevDevuelto(d, cliente, sucursal, propia);
    for (const auto& [producto, cantidad] : pedido) {
        const auto at = [](const std::map<long long, double>& m, long long k) {
            const auto it = m.find(k);
            return it == m.end() ? 0.0 : it->second;
        };
        const double queda = std::max(0.0, at(vendido, producto) - at(otras, producto));
        if (cantidad > std::max(queda, at(antes, producto)) + 0.0001) {
            const Json nombre = demoDevProducto(backend, producto)["nombre"];
            const std::string msg = "La cantidad supera lo devolvible de " +
                                    (nombre.is_string() ? nombre.get<std::string>() : std::string("el producto")) + " (" +
                                    QString::number(queda, 'f', 2).toStdString() + ").";
            return Json{{"message", msg}, {"errors", {{"detalles", {msg}}}}};
        }
    }
    row["fecha"] = body.value("fecha", std::string());
    row["sucursal_id"] = sucursal;
    row["sucursal"] = {{"id", sucursal}, {"nombre", sucursal >= 1 && sucursal <= 2 ? kDemoDevSucursales[sucursal] : "Sucursal"}};
    row["cliente_id"] = cliente;
    row["cliente"] = {{"id", cliente}, {"nombre", demoDevClienteNombre(backend, cliente)}};
    row["motivo"] = body.value("motivo", std::string());
    row["notas"] = body.value("notas", std::string());
    Json detalle = Json::array();
    for (const Json& l : detalles) {
        Json linea = l;
        const Json& pid = l.value("producto_id", Json());
        linea["producto"] = {{"nombre", demoDevProducto(backend, static_cast<long long>(demoNumero(pid)))["nombre"]}};
        detalle.push_back(linea);
    }
    row["detalle"] = detalle;
    return std::nullopt;
}

}  // namespace

void registerDemoDevoluciones(FakeBackend& backend) {
    auto d = std::make_shared<DemoDevoluciones>();
    demoDevSeed(*d, backend);
    FakeBackend* b = &backend;

    backend.on(QStringLiteral("GET"), QStringLiteral("/api/devoluciones/:id"), [d](const RecordedRequest& r) {
        const Json* row = demoDevFind(*d, r.params.value(QStringLiteral("id")).toLongLong());
        if (!row) return FakeResponse::json({{"message", "Devolución no encontrada"}}, 404);
        return FakeResponse::json(*row);
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/devoluciones"), [d](const RecordedRequest& r) {
        const QString busqueda = r.queryValue(QStringLiteral("busqueda")).toLower();
        const QString sucursal = r.queryValue(QStringLiteral("sucursal"));
        const QString estado = r.queryValue(QStringLiteral("estado"));
        std::vector<Json> rows;
        for (const Json& row : d->devoluciones) {
            if (!sucursal.isEmpty() && sucursal != QLatin1String("all") &&
                QString::number(row.value("sucursal_id", 0)) != sucursal)
                continue;
            if (!estado.isEmpty() && estado != QLatin1String("all") && QString::fromStdString(row.value("estado", std::string())) != estado)
                continue;
            if (!busqueda.isEmpty() && !QString::fromStdString(row.dump()).toLower().contains(busqueda)) continue;
            rows.push_back(row);
        }
        if (r.queryValue(QStringLiteral("orden")) != QLatin1String("Fecha creado Asc")) std::reverse(rows.begin(), rows.end());
        const int perPage = std::max(1, r.queryValue(QStringLiteral("per_page")).toInt());
        const int page = std::max(1, r.queryValue(QStringLiteral("page")).toInt());
        return FakeResponse::json(test::pagedReply(rows, page, perPage, test::FakeResource::Paging::Meta));
    });
    // The customer's sales in the branch, from the shop's one record set (a voided one is
    // not returned).
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/devoluciones/ventas"), [d, b](const RecordedRequest& r) {
        const long long cliente = r.queryValue(QStringLiteral("cliente_id")).toLongLong();
        const long long sucursal = r.queryValue(QStringLiteral("sucursal_id")).toLongLong();
        const QString q = r.queryValue(QStringLiteral("q")).toLower();
        Json out = Json::array();
        for (const Json& elegible : demoDevVentasDevolvibles(*d, *b, cliente, sucursal))
            if (q.isEmpty() || QString::fromStdString(elegible.dump()).toLower().contains(q)) out.push_back(elegible);
        return FakeResponse::json(out);
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/devoluciones/store"), [d, b](const RecordedRequest& r) {
        Json row = {{"id", d->siguiente}, {"estado", "Registrada"}};
        if (const auto refused = demoDevAplicar(r, row, *d, *b)) return FakeResponse::json(*refused, 422);
        ++d->siguiente;
        d->devoluciones.push_back(row);
        demoDevMoverSaldo(*b, r, demoDevId(row["cliente_id"]), demoDevCredito(row));
        return FakeResponse::json({{"message", "Devolución registrada"}, {"devolucion", row}}, 201);
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/devoluciones/update/:id"), [d, b](const RecordedRequest& r) {
        Json* row = demoDevFind(*d, r.params.value(QStringLiteral("id")).toLongLong());
        if (!row) return FakeResponse::json({{"message", "Devolución no encontrada"}}, 404);
        if ((*row).value("estado", std::string()) == "Anulada")
            return FakeResponse::json({{"error", "Una devolución anulada no se puede editar"}}, 400);
        Json copy = *row;
        if (const auto refused = demoDevAplicar(r, copy, *d, *b)) return FakeResponse::json(*refused, 422);
        // One move for a customer the return keeps, so that its log shows the change, not a
        // return taken back and given again.
        const long long antes = demoDevId((*row)["cliente_id"]), despues = demoDevId(copy["cliente_id"]);
        if (antes == despues) {
            demoDevMoverSaldo(*b, r, despues, demoDevCredito(copy) - demoDevCredito(*row));
        } else {
            demoDevMoverSaldo(*b, r, antes, -demoDevCredito(*row));
            demoDevMoverSaldo(*b, r, despues, demoDevCredito(copy));
        }
        *row = copy;
        return FakeResponse::json({{"message", "Devolución actualizada"}, {"devolucion", copy}});
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/devoluciones/anular/:id"), [d, b](const RecordedRequest& r) {
        Json* row = demoDevFind(*d, r.params.value(QStringLiteral("id")).toLongLong());
        if (!row) return FakeResponse::json({{"message", "Devolución no encontrada"}}, 404);
        if ((*row).value("estado", std::string()) == "Anulada")
            return FakeResponse::json({{"error", "La devolución ya está anulada"}}, 400);
        (*row)["estado"] = "Anulada";
        demoDevMoverSaldo(*b, r, demoDevId((*row)["cliente_id"]), -demoDevCredito(*row));
        return FakeResponse::json({{"message", "Devolución anulada"}});
    });
}

}  // namespace vok::devbackend

// Customer returns for the dev backend: the paged list with its filters, one return, the
// invoiced sales a return is picked from, and store/update/void with the backend's replies.
#include <algorithm>
#include <memory>

#include "demo_business.h"
#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

struct DemoDevoluciones {
    std::vector<Json> devoluciones;
    std::vector<Json> ventas;  // with cliente_id and sucursal_id
    long long siguiente = 1;
};

const char* const kDemoDevSucursales[] = {"", "Casa Matriz", "Sucursal San Pedro Sula"};

Json demoDevProducto(int id) {
    static const char* const nombres[] = {"Taladro percutor 600W", "Juego de brocas", "Martillo de uña", "Cinta métrica 5 m",
                                          "Llave ajustable 10\"", "Desarmador de precisión"};
    static const double precios[] = {1850.0, 245.5, 320.0, 150.0, 410.0, 95.0};
    const int i = (id - 1) % 6;
    return {{"id", id}, {"nombre", nombres[i]}, {"precio", precios[i]}};
}

std::string demoDevClienteNombre(FakeBackend& backend, long long id) {
    if (const Json* c = backend.resource(QStringLiteral("clientes")).find(id)) return c->value("nombre", std::string());
    return "Cliente";
}

void demoDevSeed(DemoDevoluciones& d, FakeBackend& backend) {
    // Three invoiced sales for each of a few customers in each branch.
    long long ventaId = 5001;
    for (long long cliente : {2LL, 3LL, 4LL, 5LL}) {
        for (int sucursal : {1, 2}) {
            for (int k = 0; k < 3; ++k) {
                Json detalles = Json::array();
                double total = 0;
                for (int l = 0; l < 1 + (k + cliente) % 3; ++l) {
                    const Json p = demoDevProducto(int(1 + (cliente + k * 2 + l) % 6));
                    const double cantidad = 1 + (l + k) % 4;
                    // The backend writes prices as text with two decimals, quantities as numbers.
                    detalles.push_back({{"producto_id", p["id"]},
                                        {"producto", {{"nombre", p["nombre"]}}},
                                        {"cantidad", cantidad},
                                        {"precio", QString::number(p["precio"].get<double>(), 'f', 2).toStdString()}});
                    total += cantidad * p["precio"].get<double>();
                }
                d.ventas.push_back({{"id", ventaId},
                                    {"numero_factura", k == 2 ? "" : "000-001-01-" + std::to_string(20000000 + ventaId)},
                                    {"fecha", "2026-11-" + std::to_string(10 + k + sucursal) + "T15:20:00Z"},
                                    {"total", QString::number(total, 'f', 2).toStdString()},
                                    {"cliente_id", cliente},
                                    {"sucursal_id", sucursal},
                                    {"detalles", detalles}});
                ++ventaId;
            }
        }
    }
    const char* const motivos[] = {"Producto dañado", "Talla equivocada", "Vencido", "Cliente insatisfecho"};
    for (int i = 0; i < 26; ++i) {
        const long long cliente = 2 + i % 4;
        const int sucursal = 1 + i % 2;
        const Json p = demoDevProducto(1 + i % 6);
        const double cantidad = 1 + i % 2;
        Json r = {{"id", d.siguiente++},
                  {"fecha", "2026-12-" + std::string(i < 9 ? "0" : "") + std::to_string(1 + i % 28) + "T10:00:00Z"},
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
                                            {"monto_saldo", QString::number(cantidad * p["precio"].get<double>(), 'f', 2).toStdString()},
                                            {"observacion", i % 3 == 0 ? "Caja abierta" : ""}}})}};
        d.devoluciones.push_back(r);
    }
}

Json* demoDevFind(DemoDevoluciones& d, long long id) {
    for (Json& r : d.devoluciones)
        if (r.value("id", 0LL) == id) return &r;
    return nullptr;
}

// The record a return body makes; a 422 body when the body is refused.
std::optional<Json> demoDevAplicar(const RecordedRequest& req, Json& row, FakeBackend& backend) {
    const Json body = req.json.value_or(Json::object());
    const Json detalles = body.value("detalles", Json::array());
    if (!body.contains("sucursal_id") || !body["sucursal_id"].is_number_integer())
        return Json{{"message", "La sucursal es obligatoria."}, {"errors", {{"sucursal_id", {"La sucursal es obligatoria."}}}}};
    if (!detalles.is_array() || detalles.empty())
        return Json{{"message", "Agregue al menos un producto."}, {"errors", {{"detalles", {"Agregue al menos un producto."}}}}};
    const int sucursal = body["sucursal_id"].get<int>();
    const long long cliente = body.value("cliente_id", 0LL);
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
        linea["producto"] = {{"nombre", demoDevProducto(int(l.value("producto_id", 1LL)))["nombre"]}};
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
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/devoluciones/ventas"), [d](const RecordedRequest& r) {
        const long long cliente = r.queryValue(QStringLiteral("cliente_id")).toLongLong();
        const int sucursal = r.queryValue(QStringLiteral("sucursal_id")).toInt();
        const QString q = r.queryValue(QStringLiteral("q")).toLower();
        Json out = Json::array();
        for (const Json& v : d->ventas) {
            if (v.value("cliente_id", 0LL) != cliente || v.value("sucursal_id", 0) != sucursal) continue;
            if (!q.isEmpty() && !QString::fromStdString(v.dump()).toLower().contains(q)) continue;
            out.push_back(v);
        }
        return FakeResponse::json(out);
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/devoluciones/store"), [d, b](const RecordedRequest& r) {
        Json row = {{"id", d->siguiente}, {"estado", "Registrada"}};
        if (const auto refused = demoDevAplicar(r, row, *b)) return FakeResponse::json(*refused, 422);
        ++d->siguiente;
        d->devoluciones.push_back(row);
        return FakeResponse::json({{"message", "Devolución registrada"}, {"devolucion", row}}, 201);
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/devoluciones/update/:id"), [d, b](const RecordedRequest& r) {
        Json* row = demoDevFind(*d, r.params.value(QStringLiteral("id")).toLongLong());
        if (!row) return FakeResponse::json({{"message", "Devolución no encontrada"}}, 404);
        if ((*row).value("estado", std::string()) == "Anulada")
            return FakeResponse::json({{"error", "Una devolución anulada no se puede editar"}}, 400);
        Json copy = *row;
        if (const auto refused = demoDevAplicar(r, copy, *b)) return FakeResponse::json(*refused, 422);
        *row = copy;
        return FakeResponse::json({{"message", "Devolución actualizada"}, {"devolucion", copy}});
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/devoluciones/anular/:id"), [d](const RecordedRequest& r) {
        Json* row = demoDevFind(*d, r.params.value(QStringLiteral("id")).toLongLong());
        if (!row) return FakeResponse::json({{"message", "Devolución no encontrada"}}, 404);
        if ((*row).value("estado", std::string()) == "Anulada")
            return FakeResponse::json({{"error", "La devolución ya está anulada"}}, 400);
        (*row)["estado"] = "Anulada";
        return FakeResponse::json({{"message", "Devolución anulada"}});
    });
}

}  // namespace vok::devbackend

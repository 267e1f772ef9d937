// The demo shop's cash registers and their cash flows: the register list with its
// filters, one register, the flows with state, register and branch filters, the open flow
// of a register, the count data of a flow, and opening, closing and editing flows.
#include "demo_business.h"
#include "core/honduras_clock.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QDateTime>
#include <QTimeZone>

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

QString demoCajaHora(int diasAtras, int horaUtc, int minutos = 0) {
    const QDate d = HondurasClock::nowUtc().date().addDays(-diasAtras);
    return QDateTime(d, QTime(horaUtc, minutos), QTimeZone::utc()).toString(Qt::ISODate);
}

struct DemoCajas {
    Json sucursales = Json::parse(R"([{"id":1,"nombre":"Casa Matriz"},{"id":2,"nombre":"Sucursal San Pedro Sula"}])");
    std::vector<Json> cajas;
    std::vector<Json> flujos;
    long long siguienteCaja = 4;
    long long siguienteFlujo = 1;

    DemoCajas() {
        cajas.push_back(Json::parse(R"({"id":1,"nombre":"Caja Principal","estado":"Activa","sucursal_id":1,
            "sucursal":{"id":1,"nombre":"Casa Matriz"},"responsable_id":5,
            "responsable":{"id":5,"empleado_id":5,"usuario_id":2,"nombre":"María López"}})"));
        // The demo administrator runs "Caja Express" through the employee linked to the user.
        cajas.push_back(Json::parse(R"({"id":2,"nombre":"Caja Express","estado":"Activa","sucursal_id":1,
            "sucursal":{"id":1,"nombre":"Casa Matriz"},"responsable_id":7,
            "responsable":{"id":7,"empleado_id":7,"usuario_id":1,"nombre":"Ana Rodríguez"}})"));
        cajas.push_back(Json::parse(R"({"id":3,"nombre":"Caja SPS","estado":"Activa","sucursal_id":2,
            "sucursales":{"id":2,"nombre":"Sucursal San Pedro Sula"},"responsable_id":"6",
            "responsable":{"id":6,"empleado_id":6,"name":"Carlos Mejía"}})"));
        for (int dia = 6; dia >= 1; --dia) {
            const long long caja = dia % 3 == 0 ? 3 : (dia % 2 == 0 ? 1 : 2);
            const double inicial = 1000.0 + 250.0 * dia;
            const double ventas = 4200.0 + 310.5 * dia;
            agregarFlujo(caja, inicial, demoCajaHora(dia, 14), true, ventas);
        }
        agregarFlujo(1, 1500.0, demoCajaHora(0, 14, 5), false, 2350.75);
        // Today the administrator's own register is open too (the home page's cash card).
        agregarFlujo(2, 800.0, demoCajaHora(0, 15, 30), false, 1120.0);
    }

    Json* caja(long long id) {
        for (Json& c : cajas)
            if (c.value("id", 0LL) == id) return &c;
        return nullptr;
    }
    Json* flujo(long long id) {
        for (Json& f : flujos)
            if (f.value("id", 0LL) == id) return &f;
        return nullptr;
    }
    Json resumen(double inicial, double ventas) const {
        const double efectivo = ventas * 0.6;
        const double gastos = 180.0;
        return {{"efectivo_total", efectivo},
                {"transferencia_total", ventas * 0.25},
                {"tarjeta_total", ventas * 0.15},
                {"total_cobrado", ventas},
                {"total_ventas", ventas},
                {"ventas_contado_total", ventas * 0.8},
                {"ventas_credito_total", ventas * 0.2},
                {"gastos_total", gastos},
                {"gastos_efectivo_total", gastos},
                {"compras_total", 0},
                {"efectivo_esperado", inicial + efectivo - gastos}};
    }
    void agregarFlujo(long long cajaId, double inicial, const QString& apertura, bool cerrado, double ventas) {
        const Json* c = caja(cajaId);
        Json f = {{"id", siguienteFlujo++},
                  {"caja_id", cajaId},
                  {"caja", {{"id", cajaId}, {"nombre", c ? (*c)["nombre"] : Json("")}}},
                  {"sucursal_id", c ? (*c)["sucursal_id"] : Json(1)},
                  {"saldo_inicial", QString::number(inicial, 'f', 2).toStdString()},
                  {"saldo_final", nullptr},
                  {"estado", "Abierta"},
                  {"created_at", apertura.toStdString()},
                  {"updated_at", apertura.toStdString()},
                  {"resumen", resumen(inicial, ventas)}};
        if (cerrado) {
            const double esperado = f["resumen"]["efectivo_esperado"].get<double>();
            const double final = std::round(esperado - 15.0);
            const QString cierre =
                QDateTime::fromString(apertura, Qt::ISODate).addSecs(9 * 3600).toString(Qt::ISODate);
            f["estado"] = "Cerrada";
            f["saldo_final"] = final;
            f["closed_at"] = cierre.toStdString();
            f["updated_at"] = cierre.toStdString();
            f["resumen"]["diferencia_efectivo"] = final - esperado;
        }
        flujos.push_back(std::move(f));
    }
};

QString demoCajaTexto(const Json& v) {
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    if (v.is_number_integer()) return QString::number(v.get<long long>());
    if (v.is_number()) return QString::number(v.get<double>());
    return {};
}

double demoCajaMonto(const Json& v) {
    if (v.is_number()) return v.get<double>();
    bool ok = false;
    const double d = demoCajaTexto(v).trimmed().replace(QLatin1Char(','), QString()).toDouble(&ok);
    return ok ? d : 0.0;
}

FakeResponse demoCajaPagina(const std::vector<Json>& rows, const RecordedRequest& req, int defecto) {
    const int page = std::max(1, req.queryValue(QStringLiteral("page")).toInt());
    int perPage = req.queryValue(QStringLiteral("per_page")).toInt();
    if (perPage <= 0) perPage = defecto;
    const int total = static_cast<int>(rows.size());
    const int last = std::max(1, (total + perPage - 1) / perPage);
    Json data = Json::array();
    for (int i = (page - 1) * perPage; i < std::min(total, page * perPage); ++i) data.push_back(rows[static_cast<size_t>(i)]);
    return FakeResponse::json({{"data", data},
                               {"meta", {{"current_page", page}, {"last_page", last}, {"per_page", perPage}, {"total", total}}},
                               {"links", Json::object()}});
}

FakeResponse demoCajaRechazo(const char* mensaje) { return FakeResponse::json({{"message", mensaje}}, 422); }

}  // namespace

void registerDemoCajas(FakeBackend& backend) {
    auto demo = std::make_shared<DemoCajas>();
    const QString get = QStringLiteral("GET");
    const QString post = QStringLiteral("POST");

    backend.on(get, QStringLiteral("/api/cajas"), [demo](const RecordedRequest& req) {
        const QString sucursal = req.queryValue(QStringLiteral("sucursal_id"));
        const QString cajaId = req.queryValue(QStringLiteral("caja_id"));
        const QString q = req.queryValue(QStringLiteral("q")).trimmed().toLower();
        std::vector<Json> rows;
        for (const Json& c : demo->cajas) {
            if (!sucursal.isEmpty() && demoCajaTexto(c["sucursal_id"]) != sucursal) continue;
            if (!cajaId.isEmpty() && demoCajaTexto(c["id"]) != cajaId) continue;
            if (!q.isEmpty() && !demoCajaTexto(c["nombre"]).toLower().contains(q)) continue;
            rows.push_back(c);
        }
        return demoCajaPagina(rows, req, 20);
    });
    backend.on(get, QStringLiteral("/api/cajas/:id"), [demo](const RecordedRequest& req) {
        const Json* c = demo->caja(req.params.value(QStringLiteral("id")).toLongLong());
        return c ? FakeResponse::json(*c) : FakeResponse::json({{"message", "Caja no encontrada"}}, 404);
    });
    auto aplicarCaja = [demo](Json& c, const Json& body) {
        c["nombre"] = body.value("nombre", std::string());
        c["estado"] = body.value("estado", std::string("Activa"));
        const long long sucursal = demoCajaTexto(body.value("sucursal_id", Json())).toLongLong();
        c["sucursal_id"] = sucursal;
        for (const Json& s : demo->sucursales)
            if (s["id"].get<long long>() == sucursal) c["sucursal"] = s;
        if (body.contains("responsable_id")) {
            const Json& r = body["responsable_id"];
            c["responsable_id"] = r.is_null() ? Json() : Json(demoCajaTexto(r).toLongLong());
            c["responsable"] = r.is_null() ? Json() : Json{{"id", c["responsable_id"]}, {"empleado_id", c["responsable_id"]}};
        }
    };
    backend.on(post, QStringLiteral("/api/cajas/store"), [demo, aplicarCaja](const RecordedRequest& req) {
        const Json body = req.json.value_or(Json::object());
        if (body.value("nombre", std::string()).empty()) return demoCajaRechazo("El nombre es obligatorio.");
        Json c = {{"id", demo->siguienteCaja++}, {"responsable_id", nullptr}, {"responsable", nullptr}};
        aplicarCaja(c, body);
        demo->cajas.push_back(c);
        return FakeResponse::json({{"message", "Caja creada"}, {"data", c}}, 201);
    });
    backend.on(post, QStringLiteral("/api/cajas/update/:id"), [demo, aplicarCaja](const RecordedRequest& req) {
        Json* c = demo->caja(req.params.value(QStringLiteral("id")).toLongLong());
        if (!c) return FakeResponse::json({{"message", "Caja no encontrada"}}, 404);
        aplicarCaja(*c, req.json.value_or(Json::object()));
        return FakeResponse::json({{"message", "Caja actualizada"}, {"data", *c}});
    });

    backend.on(get, QStringLiteral("/api/flujo-caja"), [demo](const RecordedRequest& req) {
        const QString estado = req.queryValue(QStringLiteral("estado"));
        const QString cajaId = req.queryValue(QStringLiteral("caja_id"));
        const QString sucursal = req.queryValue(QStringLiteral("sucursal_id"));
        std::vector<Json> rows;
        for (auto it = demo->flujos.rbegin(); it != demo->flujos.rend(); ++it) {
            const Json& f = *it;
            if (!estado.isEmpty() && demoCajaTexto(f["estado"]) != estado) continue;
            if (!cajaId.isEmpty() && demoCajaTexto(f["caja_id"]) != cajaId) continue;
            if (!sucursal.isEmpty() && demoCajaTexto(f["sucursal_id"]) != sucursal) continue;
            rows.push_back(f);
        }
        return demoCajaPagina(rows, req, 20);
    });
    backend.on(get, QStringLiteral("/api/flujo-caja/:id"), [demo](const RecordedRequest& req) {
        const Json* f = demo->flujo(req.params.value(QStringLiteral("id")).toLongLong());
        return f ? FakeResponse::json(*f) : FakeResponse::json({{"message", "Flujo no encontrado"}}, 404);
    });
    backend.on(get, QStringLiteral("/api/flujo-caja/actual"), [demo](const RecordedRequest& req) {
        const QString cajaId = req.queryValue(QStringLiteral("caja_id"));
        for (const Json& f : demo->flujos)
            if (demoCajaTexto(f["caja_id"]) == cajaId && f["estado"] == "Abierta") return FakeResponse::json(f);
        return FakeResponse::json({{"id", nullptr}});
    });
    backend.on(get, QStringLiteral("/api/flujo-caja/conteo/:id"), [demo](const RecordedRequest& req) {
        const Json* f = demo->flujo(req.params.value(QStringLiteral("id")).toLongLong());
        if (!f) return FakeResponse::json({{"message", "Flujo no encontrado"}}, 404);
        Json conteo = *f;
        for (const auto& [k, v] : (*f)["resumen"].items()) conteo[k] = v;
        return FakeResponse::json(conteo);
    });
    backend.on(post, QStringLiteral("/api/flujo-caja/abrir"), [demo](const RecordedRequest& req) {
        const Json body = req.json.value_or(Json::object());
        const long long cajaId = demoCajaTexto(body.value("caja_id", Json())).toLongLong();
        if (!demo->caja(cajaId)) return demoCajaRechazo("Seleccione una caja válida.");
        for (const Json& f : demo->flujos)
            if (f["caja_id"].get<long long>() == cajaId && f["estado"] == "Abierta")
                return demoCajaRechazo("La caja ya tiene un flujo abierto.");
        const QString ahora = HondurasClock::nowUtc().toString(Qt::ISODate);
        demo->agregarFlujo(cajaId, demoCajaMonto(body.value("saldo_inicial", Json())), ahora, false, 0);
        return FakeResponse::json({{"message", "Caja abierta"}, {"data", demo->flujos.back()}}, 201);
    });
    backend.on(post, QStringLiteral("/api/flujo-caja/cerrar/:id"), [demo](const RecordedRequest& req) {
        Json* f = demo->flujo(req.params.value(QStringLiteral("id")).toLongLong());
        if (!f) return FakeResponse::json({{"message", "Flujo no encontrado"}}, 404);
        if ((*f)["estado"] != "Abierta") return demoCajaRechazo("El flujo ya está cerrado.");
        const Json body = req.json.value_or(Json::object());
        const double final = demoCajaMonto(body.value("saldo_final", Json()));
        const QString ahora = HondurasClock::nowUtc().toString(Qt::ISODate);
        (*f)["estado"] = "Cerrada";
        (*f)["saldo_final"] = final;
        (*f)["closed_at"] = ahora.toStdString();
        (*f)["updated_at"] = ahora.toStdString();
        (*f)["resumen"]["diferencia_efectivo"] = final - demoCajaMonto((*f)["resumen"]["efectivo_esperado"]);
        return FakeResponse::json({{"message", "Caja cerrada"}, {"data", *f}});
    });
    backend.on(post, QStringLiteral("/api/flujo-caja/update/:id"), [demo](const RecordedRequest& req) {
        Json* f = demo->flujo(req.params.value(QStringLiteral("id")).toLongLong());
        if (!f) return FakeResponse::json({{"message", "Flujo no encontrado"}}, 404);
        const Json body = req.json.value_or(Json::object());
        for (const char* k : {"saldo_inicial", "saldo_final", "estado"})
            if (body.contains(k)) (*f)[k] = body[k];
        (*f)["updated_at"] = HondurasClock::nowUtc().toString(Qt::ISODate).toStdString();
        return FakeResponse::json({{"message", "Flujo actualizado"}, {"data", *f}});
    });
}

}  // namespace vok::devbackend

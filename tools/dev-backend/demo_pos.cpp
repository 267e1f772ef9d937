// Demo data of the point of sale: its sellers, the tables, the combos and the pending
// sales it stores (the customers it offers come with the customers' demo).
#include <memory>
#include <utility>
#include <vector>

#include "demo_business.h"
#include "demo_ventas_store.h"
#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

// The restaurant's tables, one unpaged list that the tables module edits and the point
// of sale picks from. Forms arrive as text fields; the capacity is stored as a number
// and a new table starts "Libre", as the backend does.
struct DemoMesas {
    Json rows = Json::parse(R"([
      {"id":1,"nombre":"Mesa 1","capacidad":4,"estado":"Libre","comentarios":"Junto a la ventana","sucursal_id":1},
      {"id":2,"nombre":"Terraza","capacidad":6,"estado":"Ocupada","comentarios":null,"sucursal_id":1},
      {"id":3,"nombre":"Mesa 3","capacidad":2,"estado":"Reservada","comentarios":"Para las 7:00 p. m.","sucursal_id":1},
      {"id":4,"nombre":"Barra","capacidad":8,"estado":"Libre","comentarios":null,"sucursal_id":1},
      {"id":5,"nombre":"Salón privado","capacidad":12,"estado":"Cerrada","comentarios":"En remodelación","sucursal_id":1}])");
    long long nextId = 6;

    Json* find(const QString& id) {
        for (Json& r : rows)
            if (QString::number(r.value("id", 0LL)) == id) return &r;
        return nullptr;
    }
    // Applies the form's fields to `row`; an error text when the backend would refuse them.
    static QString apply(const RecordedRequest& req, Json& row) {
        if (const auto* p = req.part(QStringLiteral("nombre"))) row["nombre"] = p->text().trimmed().toStdString();
        if (QString::fromStdString(row.value("nombre", std::string())).isEmpty())
            return QStringLiteral("El nombre es obligatorio.");
        if (const auto* p = req.part(QStringLiteral("capacidad"))) {
            bool ok = false;
            const int n = p->text().trimmed().toInt(&ok);
            if (p->text().trimmed().isEmpty()) row["capacidad"] = 0;
            else if (!ok || n < 0) return QStringLiteral("La capacidad debe ser un número entero.");
            else row["capacidad"] = n;
        }
        if (const auto* p = req.part(QStringLiteral("estado"))) row["estado"] = p->text().toStdString();
        if (const auto* p = req.part(QStringLiteral("comentarios")))
            row["comentarios"] = p->text().isEmpty() ? Json() : Json(p->text().toStdString());
        return {};
    }
};

void registerDemoMesas(FakeBackend& backend) {
    auto demo = std::make_shared<DemoMesas>();
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/mesas"), [demo](const RecordedRequest& req) {
        const QString q = req.queryValue(QStringLiteral("busqueda")).trimmed();
        Json list = Json::array();
        for (const Json& r : demo->rows)
            if (q.isEmpty() || QString::fromStdString(r.value("nombre", std::string())).contains(q, Qt::CaseInsensitive))
                list.push_back(r);
        return FakeResponse::json({{"data", list}});
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/mesas/:id"), [demo](const RecordedRequest& req) {
        const Json* row = demo->find(req.params.value(QStringLiteral("id")));
        return row ? FakeResponse::json(*row) : FakeResponse::json({{"message", "Mesa no encontrada."}}, 404);
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/mesas/store"), [demo](const RecordedRequest& req) {
        Json row = {{"id", demo->nextId}, {"nombre", ""}, {"capacidad", 0}, {"estado", "Libre"},
                    {"comentarios", nullptr}, {"sucursal_id", 1}};
        const QString error = DemoMesas::apply(req, row);
        if (!error.isEmpty()) return FakeResponse::json({{"message", error.toStdString()}}, 422);
        ++demo->nextId;
        demo->rows.push_back(row);
        return FakeResponse::json({{"message", "Mesa creada"}, {"data", row}}, 201);
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/mesas/update/:id"), [demo](const RecordedRequest& req) {
        Json* row = demo->find(req.params.value(QStringLiteral("id")));
        if (!row) return FakeResponse::json({{"message", "Mesa no encontrada."}}, 404);
        Json changed = *row;
        const QString error = DemoMesas::apply(req, changed);
        if (!error.isEmpty()) return FakeResponse::json({{"message", error.toStdString()}}, 422);
        *row = changed;
        return FakeResponse::json({{"message", "Mesa actualizada"}, {"data", *row}});
    });
}

}  // namespace

void registerPosDemo(FakeBackend& backend) {
    registerDemoMesas(backend);
    // The catalogue's combos on sale now, as the selector offers them.
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/pos/combos"), [&backend](const RecordedRequest&) {
        return FakeResponse::json({{"data", demoCombosPos(backend)}});
    });
    // The combo check: the combos whose products the cart holds (the store's rule, so
    // the stored total is the cart's).
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/pos/check-combos"), [&backend](const RecordedRequest& req) {
        const Json body = req.json.value_or(Json::object());
        std::vector<std::pair<long long, double>> unidades;
        if (body.is_object() && body.contains("items") && body["items"].is_array())
            for (const Json& i : body["items"])
                if (i.is_object() && i.value("product_id", Json()).is_number_integer() &&
                    i.value("quantity", Json()).is_number_integer())
                    unidades.emplace_back(i["product_id"].get<long long>(), double(i["quantity"].get<long long>()));
        return FakeResponse::json({{"combos_applied", demoCombosAplicados(backend, unidades)}});
    });
}

}  // namespace vok::devbackend

// The demo shop's expenses: a paged list with search and branch filters, one record, the
// supplier lookup by category, and recording or changing an expense.
#include "demo_business.h"
#include "core/honduras_clock.h"
#include "demo_negocio.h"

#include <QDateTime>

#include <algorithm>
#include <memory>
#include <optional>

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

// The expenses live in a resource of the backend (not one of its paths), so that the
// reports and the dashboard sum the same records the list shows.
struct DemoGastos {
    test::FakeBackend* backend = nullptr;
    // Bound to the backend's own list when the struct is built, so an expense added here is at
    // once visible to whoever else reads that list.
    std::vector<Json>& gastos;
    // The next free id; the seed moves it past its own records.
    int siguiente = 1;
};

// The supplier, customer and branch a record names, resolved into their objects.
void demoGastoResolver(FakeBackend& backend, Json& g) {
    // Needs the three ids already in the record and replaces the objects beside them. The
    // customer's name is copied, so a later rename shows here only after the expense is saved
    // again.
    g["proveedor"] = demoProveedorRef(g["proveedor_id"]);
    // Only an integer id is looked up, as reading a null as a number would throw; a null or
    // unknown customer ends as null.
    const Json* cliente =
        g["cliente_id"].is_number_integer() ? backend.resource(QStringLiteral("clientes")).find(g["cliente_id"].get<long long>()) : nullptr;
    g["cliente"] = cliente ? Json{{"id", (*cliente)["id"]}, {"nombre", (*cliente)["nombre"]}} : Json(nullptr);
    g["sucursal"] = demoSucursalRef(backend, g["sucursal_id"]);
}

// The record as the backend sends it back: ids resolved into their objects.
Json demoGastoRecord(FakeBackend& backend, int id, const RecordedRequest& req, const std::string& createdAt) {
    // Turns a form part into a number, or null when it is missing, empty or not an integer: "12"
    // gives 12 and "" gives null.
    const auto num = [&req](const char* part) -> Json {
        bool ok = false;
        const int v = req.partText(QString::fromUtf8(part)).toInt(&ok);
        return ok ? Json(v) : Json(nullptr);
    };
    // The amount stays the text that was sent, while seeded expenses hold numbers, so readers of
    // the list meet both. The user defaults to 1 only if the part is absent; a part sent empty
    // gives null.
    Json g = {{"id", id},
              {"fecha", req.partText(QStringLiteral("fecha")).toStdString()},
              {"descripcion", req.partText(QStringLiteral("descripcion")).toStdString()},
              {"monto", req.partText(QStringLiteral("monto")).toStdString()},
              {"metodo_pago", req.partText(QStringLiteral("metodo_pago")).toStdString()},
              {"usuario_id", req.part(QStringLiteral("usuario_id")) ? num("usuario_id") : Json(1)},
              {"proveedor_id", num("proveedor_id")},
              {"cliente_id", num("cliente_id")},
              {"sucursal_id", num("sucursal_id")},
              {"comprobante", nullptr},
              {"created_at", createdAt}};
    // Has to follow the ids above, which it reads.
    demoGastoResolver(backend, g);
    // Only the receipt's file name is kept, not its contents.
    if (const auto* file = req.part(QStringLiteral("comprobante"))) g["comprobante"] = file->fileName.toStdString();
    return g;
}

// 23 expenses of the last two months, one every two or three days back from today, of
// the register's service and operating suppliers.
void demoGastosSeed(DemoGastos& d) {
    // Descriptions and suppliers are both picked by i % 6, so the two arrays must stay in step;
    // the 0 stands for no supplier and becomes null.
    const char* descripciones[] = {"Energía eléctrica", "Teléfono e internet", "Flete de mercadería",
                                   "Artículos de limpieza", "Agua potable", "Reparación de vitrina"};
    const int proveedores[] = {7, 8, 4, 6, 0, 1};
    const char* metodos[] = {"Efectivo", "Transferencia", "Tarjeta de Crédito/Débito"};
    const QDate hoy = demoHoy();
    for (int i = 1; i <= 23; ++i) {
        const int p = proveedores[i % 6];
        // Integer division drops the half day towards zero, which makes the gaps alternate between
        // two and three days: 23 falls 2 days back, 22 falls 5, 21 falls 7, and 1 falls 57. Ids
        // therefore rise with the date.
        const QDate fecha = hoy.addDays(-(24 - i) * 5 / 2);
        Json g = {{"id", i},
                  {"fecha", fecha.toString(Qt::ISODate).toStdString()},
                  {"descripcion", descripciones[i % 6]},
                  {"monto", 150.0 + 37.5 * i},
                  {"metodo_pago", metodos[i % 3]},
                  {"usuario_id", 1},
                  {"proveedor_id", p ? Json(p) : Json(nullptr)},
                  {"cliente_id", i % 5 == 0 ? Json(2) : Json(nullptr)},
                  {"sucursal_id", 1 + i % 2},
                  {"comprobante", nullptr},
                  {"created_at", (fecha.toString(Qt::ISODate) + QStringLiteral("T15:30:00Z")).toStdString()}};
        demoGastoResolver(*d.backend, g);
        d.gastos.push_back(g);
    }
    // One above the last seeded id; it must change with the loop's bound.
    d.siguiente = 24;
}

}  // namespace

void registerDemoGastos(FakeBackend& backend) {
    // The state is shared by the handlers and starts counting at 1 until the seed has run.
    auto demo = std::make_shared<DemoGastos>(DemoGastos{&backend, demoGastosRegistrados(backend), 1});
    demoGastosSeed(*demo);
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/gastos"), [demo](const RecordedRequest& req) {
        const QString q = req.queryValue(QStringLiteral("busqueda")).trimmed().toLower();
        const QString sucursal = req.queryValue(QStringLiteral("sucursal"));
        std::vector<Json> rows;
        // Walks backwards, so the expense recorded last comes first.
        for (auto it = demo->gastos.rbegin(); it != demo->gastos.rend(); ++it) {
            const Json& g = *it;
            // An empty branch and "all" both switch the filter off.
            if (!sucursal.isEmpty() && sucursal != QLatin1String("all") && QString::number(g["sucursal_id"].get<int>()) != sucursal)
                continue;
            // Searches the whole serialized record, so the names of the supplier, customer and
            // branch, the date and the amount can all match, and so can the field names.
            const QString texto = QString::fromStdString(g.dump()).toLower();
            if (!q.isEmpty() && !texto.contains(q)) continue;
            rows.push_back(g);
        }
        const int perPage = 10;
        // Rounds up, so 23 expenses make (23 + 9) / 10 = 3 pages. An empty list still has one
        // page, which the clamp below needs for a valid range.
        const int last = std::max(1, int((rows.size() + perPage - 1) / perPage));
        // A missing or unreadable page reads as 0 and becomes 1, and a page past the end becomes
        // the last.
        const int page = std::clamp(req.queryValue(QStringLiteral("page")).toInt(), 1, last);
        Json data = Json::array();
        // Page 3 of 23 rows covers indexes 20 to 22, the end being cut at the list's size.
        for (int i = (page - 1) * perPage; i < std::min<int>(rows.size(), page * perPage); ++i) data.push_back(rows[i]);
        return FakeResponse::json({{"data", data},
                                   {"meta", {{"current_page", page}, {"last_page", last}, {"per_page", perPage},
                                             {"total", rows.size()}}}});
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/gastos/:id"), [demo](const RecordedRequest& req) {
        const int id = req.params.value(QStringLiteral("id")).toInt();
        for (const Json& g : demo->gastos)
            if (g["id"] == id) return FakeResponse::json(g);
        return FakeResponse::json({{"message", "Gasto no encontrado"}}, 404);
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/gastos/sucursales"), [demo](const RecordedRequest&) {
        Json out = Json::array();
        // Read from the branches at each request, so changes to them show here.
        for (const Json& s : demo->backend->resource(QStringLiteral("sucursales")).rows)
            out.push_back(demoSucursalRef(*demo->backend, s["id"]));
        return FakeResponse::json(out);
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/gastos/proveedores"), [](const RecordedRequest& req) {
        const QString categoria = req.queryValue(QStringLiteral("categoria"));
        Json out = Json::array();
        for (const Json& p : demoProveedoresIniciales())
            if (categoria.isEmpty() || QString::fromStdString(p["categoria"].get<std::string>()) == categoria)
                out.push_back(demoProveedorRef(p["id"]));
        return FakeResponse::json(out);
    });
    // Shared by both saves. It only checks that the amount reads as a number; the parsed value is
    // dropped and the record keeps the text.
    const auto validar = [](const RecordedRequest& req) -> std::optional<FakeResponse> {
        bool ok = false;
        req.partText(QStringLiteral("monto")).toDouble(&ok);
        if (!ok) return FakeResponse::json({{"message", "El monto debe ser un número"}, {"errors", {{"monto", {"El monto debe ser un número"}}}}}, 422);
        return std::nullopt;
    };
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/gastos/store"), [demo, validar](const RecordedRequest& req) {
        if (auto refused = validar(req)) return *refused;
        // The id is taken after the check, so a refused expense uses up none.
        Json g = demoGastoRecord(*demo->backend, demo->siguiente++, req, HondurasClock::nowUtc().toString(Qt::ISODate).toStdString());
        demo->gastos.push_back(g);
        return FakeResponse::json(g, 201);
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/gastos/update/:id"), [demo, validar](const RecordedRequest& req) {
        // Checked before the lookup, so a bad amount gets 422 even if the expense does not exist.
        if (auto refused = validar(req)) return *refused;
        const int id = req.params.value(QStringLiteral("id")).toInt();
        for (Json& g : demo->gastos)
            if (g["id"] == id) {
                // The record is rebuilt from the form, so a field that is not sent is emptied or
                // set to its default instead of kept. The id and creation time carry over.
                Json nuevo = demoGastoRecord(*demo->backend, id, req, g["created_at"].get<std::string>());
                // Without a new receipt the earlier file name is kept, which the rebuilt record
                // would otherwise lose.
                if (!req.part(QStringLiteral("comprobante"))) nuevo["comprobante"] = g["comprobante"];
                // Replaced in place, so an edited expense keeps its position in the list.
                g = nuevo;
                return FakeResponse::json(g);
            }
        return FakeResponse::json({{"message", "Gasto no encontrado"}}, 404);
    });
}

}  // namespace vok::devbackend

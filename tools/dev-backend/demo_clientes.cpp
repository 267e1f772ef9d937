// The customers' demo behaviour on top of fixtures/clientes.json: the address lookups, the
// list's filters and order, the compact list of the point of sale, the balance log (each
// entry written by what moved the balance or the credit limit), and store/update from the
// multipart form (photo kept in memory and served back).
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include "core/honduras_clock.h"
#include "demo_business.h"
#include "demo_negocio.h"
#include "demo_ventas_store.h"
#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

// The customers' balance log lives in a resource of its own name (no path of the
// backend's), one row per entry with the customer's id.
const QString kDemoHistorialClientes = QStringLiteral("__demo_clientes_historial");

// Amounts go into the log as text with two decimals, rounded to the cent first, so 12.5 becomes
// "12.50".
std::string demoCliMonto(double monto) { return QString::number(std::round(monto * 100) / 100, 'f', 2).toStdString(); }

// Appends one entry and takes its id from the log's own counter. `usuario` must be a JSON object,
// because value() throws on anything else; an empty object is fine and leaves the name and email
// blank. `cuando` may be in any time zone, as it is converted to UTC here.
void demoCliAnotar(FakeBackend& backend, long long cliente, Json cambios, const Json& usuario, const QDateTime& cuando) {
    auto& log = backend.resource(kDemoHistorialClientes);
    log.rows.push_back({{"id", log.nextId++},
                        {"cliente_id", cliente},
                        {"cambios_hechos", std::move(cambios)},
                        {"modificado_por", usuario.value("nombre", std::string())},
                        {"modificado_por_email", usuario.value("email", std::string())},
                        {"creado_en", cuando.toUTC().toString(Qt::ISODate).toStdString()}});
}

// The entry that brought each customer of the fixtures to its balance in favour, signed by
// the shop's users in turn: dated an hour after the customer's first sale (it was a
// customer by then), a month back when it has none, never later than now.
void demoCliSembrarHistorial(FakeBackend& backend, const std::vector<Json>& clientes) {
    const std::vector<Json> usuarios = demoUsuariosTienda(backend);
    // With no users there is nobody to sign the entries, and the modulo further down would divide
    // by zero.
    if (usuarios.empty()) return;
    // Earliest sale per customer id, gathered in one pass so that the loop over customers needs a
    // single lookup each.
    std::map<long long, QDateTime> primeraVenta;
    for (const Json& v : demoVentas(backend).rows) {
        const QDateTime t = QDateTime::fromString(QString::fromStdString(v.value("fecha", std::string())), Qt::ISODate);
        const long long cliente = static_cast<long long>(demoNumero(v.value("cliente_id", Json())));
        if (!t.isValid()) continue;
        // emplace leaves an existing entry alone, so a repeated customer falls through to the
        // comparison. Sales dated 5 March and then 2 March end up as 2 March, whatever order the
        // rows come in.
        auto [it, nuevo] = primeraVenta.emplace(cliente, t);
        if (!nuevo && t < it->second) it->second = t;
    }
    const QDateTime ahora = HondurasClock::nowUtc();
    std::size_t turno = 0;
    for (const Json& c : clientes) {
        const double saldo = demoNumero(c.value("saldo", Json()));
        // Anything under half a cent would be logged as a move from "0.00" to "0.00". Negative
        // balances pass, since the absolute value is compared.
        if (std::abs(saldo) < 0.005) continue;
        const long long id = c.value("id", 0LL);
        const auto venta = primeraVenta.find(id);
        // Without a sale the entry falls at 16:00 UTC, which is 10:00 in the morning in Honduras.
        QDateTime cuando = venta != primeraVenta.end() ? venta->second.addSecs(3600)
                                                       : QDateTime(demoHoy().addDays(-30), QTime(16, 0), QTimeZone::utc());
        // A sale made 20 minutes ago would otherwise date its entry 40 minutes ahead.
        if (cuando > ahora) cuando = ahora;
        // `turno` advances just for customers that get an entry, so those skipped above don't use
        // up a user's turn. With three users, the fourth entry is signed by the first user again.
        demoCliAnotar(backend, id, {{"saldo", {{"antes", demoCliMonto(0)}, {"despues", demoCliMonto(saldo)}}}},
                      usuarios[turno++ % usuarios.size()], cuando);
    }
}

// A three-level address tree. Each map is keyed by the parent's id: departments by country, cities
// by department. A new department therefore needs its own key in `ciudades`, or its city list
// comes back empty.
struct DemoGeo {
    Json paises = Json::parse(R"([{"id":1,"name":"Honduras"},{"id":2,"name":"Guatemala"},{"id":3,"name":"El Salvador"}])");
    std::map<long long, Json> departamentos = {
        {1, Json::parse(R"([{"id":8,"name":"Francisco Morazán"},{"id":5,"name":"Cortés"},{"id":7,"name":"Choluteca"}])")},
        {2, Json::parse(R"([{"id":20,"name":"Guatemala"}])")},
        {3, Json::parse(R"([{"id":30,"name":"San Salvador"}])")}};
    std::map<long long, Json> ciudades = {
        {8, Json::parse(R"([{"id":80,"name":"Tegucigalpa"},{"id":81,"name":"Comayagüela"}])")},
        {5, Json::parse(R"([{"id":50,"name":"San Pedro Sula"},{"id":51,"name":"Puerto Cortés"}])")},
        {7, Json::parse(R"([{"id":70,"name":"Choluteca"}])")},
        {20, Json::parse(R"([{"id":200,"name":"Ciudad de Guatemala"}])")},
        {30, Json::parse(R"([{"id":300,"name":"San Salvador"}])")}};

    // An id that isn't in the list still gives an entry, with that id and an empty name, so a
    // saved address keeps the same shape either way.
    Json entrada(const Json& list, long long id) const {
        for (const Json& e : list)
            if (e.value("id", 0LL) == id) return e;
        return {{"id", id}, {"name", ""}};
    }
    // The department is searched within its country: (1, 5) gives Cortés, while (2, 5) gives id 5
    // with an empty name.
    Json departamento(long long pais, long long id) const {
        auto it = departamentos.find(pais);
        return entrada(it == departamentos.end() ? Json::array() : it->second, id);
    }
    Json ciudad(long long depto, long long id) const {
        auto it = ciudades.find(depto);
        return entrada(it == ciudades.end() ? Json::array() : it->second, id);
    }
};

// Uploaded photos by generated file name. They live in memory, so they last no longer than the
// registered routes that share this object.
struct DemoFotos {
    std::map<QString, QByteArray> archivos;
    int siguiente = 1;
};

// Trimming here makes a name of nothing but spaces count as empty in the check for required text.
QString campoTexto(const RecordedRequest& r, const char* key) { return r.partText(QString::fromLatin1(key)).trimmed(); }

// The record fields of a customer form; a 422 body when a check fails.
std::optional<Json> aplicarFormulario(const RecordedRequest& r, Json& row, const DemoGeo& geo, DemoFotos& fotos) {
    // Both checks come before the first write to `row` or `fotos`, so a rejected form changes
    // neither. An empty optional means that the form was applied.
    const QString nombre = campoTexto(r, "nombre");
    if (nombre.isEmpty())
        return Json{{"message", "Datos inválidos"}, {"errors", {{"nombre", {"El nombre es obligatorio."}}}}};
    const QString email = campoTexto(r, "email");
    if (!email.isEmpty() && !email.contains(QLatin1Char('@')))
        return Json{{"message", "Datos inválidos"}, {"errors", {{"email", {"El correo no es válido."}}}}};
    // A field missing from the form keeps its earlier value, while one sent empty overwrites it.
    // Values are stored as text, including the amounts, which is why the balance log reads them
    // through demoNumero.
    for (const char* key : {"nombre", "dni", "tipo_dni", "email", "telefono", "tipo_cliente", "rtn", "credito", "saldo", "puntos"})
        if (r.part(QString::fromLatin1(key))) row[key] = campoTexto(r, key).toStdString();
    // Unlike the fields above, this one is written even when the form lacks it: anything but "1"
    // stores 0.
    row["mayorista"] = campoTexto(r, "mayorista") == QLatin1String("1") ? 1 : 0;
    if (const auto* d = r.part(QStringLiteral("direccion"))) {
        // The last argument turns exceptions off: malformed JSON yields a discarded value, which
        // fails the object test below and leaves the earlier address in place.
        const Json dir = Json::parse(d->data.constData(), d->data.constData() + d->data.size(), nullptr, false);
        if (dir.is_object()) {
            // The form sends bare ids and the record stores id and name together. For example,
            // pais 1, departamento 5 and ciudad 50 become Honduras, Cortés and San Pedro Sula.
            const long long pais = dir.value("pais", 0LL), depto = dir.value("departamento", 0LL);
            row["direccion_predeterminada"] = {{"direccion", dir.value("direccion", std::string())},
                                               {"pais", geo.entrada(geo.paises, pais)},
                                               {"departamento", geo.departamento(pais, depto)},
                                               {"ciudad", geo.ciudad(depto, dir.value("ciudad", 0LL))}};
        }
    }
    // A part that is plain text rather than a file leaves the current photo as it is.
    if (const auto* f = r.part(QStringLiteral("foto")); f && f->isFile()) {
        // The counter keeps equal file names apart: two uploads of foto.jpg become
        // cliente-1-foto.jpg and cliente-2-foto.jpg. A replaced photo stays in the map under its
        // old name.
        const QString nombreArchivo = QStringLiteral("cliente-%1-%2").arg(fotos.siguiente++).arg(f->fileName);
        fotos.archivos[nombreArchivo] = f->data;
        // This path has to match the /storage/clientes/:file route registered below, which looks
        // the last segment up in `archivos`.
        row["foto"] = (QStringLiteral("storage/clientes/") + nombreArchivo).toStdString();
    }
    return std::nullopt;
}

}  // namespace

void registerClientesDemo(FakeBackend& backend) {
    auto& res = backend.resource(QStringLiteral("clientes"));
    // The backend sends one customer at the top level of its reply.
    res.wrapSingleInData = false;
    // The handlers keep this pointer after registration ends, so it relies on the backend holding
    // the resource at a fixed address, even when the log's resource is requested later.
    test::FakeResource* clientes = &res;
    // Shared ownership keeps both objects alive for as long as the handlers that copy the
    // pointers, and lets a photo stored by one route be served by another.
    auto geo = std::make_shared<DemoGeo>();
    auto fotos = std::make_shared<DemoFotos>();

    backend.on(QStringLiteral("GET"), QStringLiteral("/api/geo/paises"),
               [geo](const RecordedRequest&) { return FakeResponse::json(geo->paises); });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/geo/:id/departamentos"), [geo](const RecordedRequest& r) {
        // Text that isn't a number converts to 0, which is no country's id, so it gets an empty
        // list rather than an error.
        auto it = geo->departamentos.find(r.params.value(QStringLiteral("id")).toLongLong());
        return FakeResponse::json(it == geo->departamentos.end() ? Json::array() : it->second);
    });
    // Here :id is a department, not a country: /api/geo/5/ciudades gives San Pedro Sula and Puerto
    // Cortés.
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/geo/:id/ciudades"), [geo](const RecordedRequest& r) {
        auto it = geo->ciudades.find(r.params.value(QStringLiteral("id")).toLongLong());
        return FakeResponse::json(it == geo->ciudades.end() ? Json::array() : it->second);
    });

    backend.on(QStringLiteral("GET"), QStringLiteral("/api/clientes"), [clientes](const RecordedRequest& r) {
        const QString busqueda = r.queryValue(QStringLiteral("busqueda")).toLower();
        const QString tipo = r.queryValue(QStringLiteral("tipo_cliente"));
        const QString orden = r.queryValue(QStringLiteral("orden"));
        // Filtering and sorting work on copies, so the stored order, which the default listing
        // depends on, stays untouched.
        std::vector<Json> rows;
        for (const Json& c : clientes->rows) {
            if (!tipo.isEmpty() && QString::fromStdString(c.value("tipo_cliente", std::string())) != tipo) continue;
            // The search covers the whole record as JSON text, so a field's name matches as well
            // as its value.
            if (!busqueda.isEmpty() && !QString::fromStdString(c.dump()).toLower().contains(busqueda)) continue;
            rows.push_back(c);
        }
        auto nombre = [](const Json& c) { return QString::fromStdString(c.value("nombre", std::string())); };
        if (orden.startsWith(QLatin1String("Nombre")))
            std::stable_sort(rows.begin(), rows.end(), [&](const Json& a, const Json& b) {
                // Equal names compare false in both directions, so the stable sort keeps them in
                // stored order for Asc and Desc alike.
                const int cmp = QString::localeAwareCompare(nombre(a), nombre(b));
                return orden.endsWith(QLatin1String("Desc")) ? cmp > 0 : cmp < 0;
            });
        else if (orden != QLatin1String("Fecha creado Asc"))
            std::reverse(rows.begin(), rows.end());
        // A missing or unreadable page converts to 0 and is raised to 1.
        const int page = std::max(1, r.queryValue(QStringLiteral("page")).toInt());
        return FakeResponse::json(test::pagedReply(rows, page, 15, test::FakeResource::Paging::Meta));
    });
    // Takes no filter, order or page: the whole customer list goes out in stored order.
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/clientes/clientesPOS"), [clientes](const RecordedRequest&) {
        Json list = Json::array();
        for (const Json& c : clientes->rows) list.push_back(c);
        return FakeResponse::json({{"clientes", list}});
    });
    // The customer's balance log, newest first.
    FakeBackend* b = &backend;
    // Emptying the log first keeps a second registration from doubling the opening entries. The
    // seeding reads the customers as they stand now, so their fixtures must already be loaded.
    backend.resource(kDemoHistorialClientes).rows.clear();
    demoCliSembrarHistorial(backend, clientes->rows);
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/clientes/:id/history"), [b](const RecordedRequest& r) {
        const long long id = r.params.value(QStringLiteral("id")).toLongLong();
        Json out = Json::array();
        const auto& log = b->resource(kDemoHistorialClientes).rows;
        // Entries are appended as they happen, so walking backwards puts the latest written first;
        // the dates themselves aren't compared.
        for (auto it = log.rbegin(); it != log.rend(); ++it) {
            if (it->value("cliente_id", 0LL) != id) continue;
            // The customer's id is dropped from a copy, since the log needs it for the next
            // request's filter.
            Json entrada = *it;
            entrada.erase("cliente_id");
            out.push_back(std::move(entrada));
        }
        return FakeResponse::json(out);
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/clientes/store"), [b, clientes, geo, fotos](const RecordedRequest& r) {
        // The defaults cover whatever the form leaves out. The id is taken before validation and
        // handed back on failure, so a rejected form leaves no gap in the numbering.
        Json row = {{"id", clientes->nextId++}, {"puntos", 0}, {"credito", "0.00"}, {"saldo", "0.00"}, {"foto", ""},
                    {"direccion_predeterminada", nullptr}};
        if (auto invalido = aplicarFormulario(r, row, *geo, *fotos)) {
            --clientes->nextId;
            return FakeResponse::json(*invalido, 422);
        }
        clientes->rows.push_back(row);
        // A new customer is compared with a zero record: a starting balance of 150 is logged as
        // "0.00" to "150.00", and a customer without balance or credit gets no entry.
        demoAnotarSaldoCliente(*b, r, {{"id", row["id"]}, {"saldo", "0.00"}, {"credito", "0.00"}}, row);
        return FakeResponse::json({{"message", "Cliente registrado"}, {"cliente", row}}, 201);
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/clientes/update/:id"), [b, clientes, geo, fotos](const RecordedRequest& r) {
        // Points into the stored rows, so nothing may be added to or removed from the customers
        // until the reply is built. The log entry written below goes to another resource.
        Json* row = clientes->find(r.params.value(QStringLiteral("id")).toLongLong());
        if (!row) return FakeResponse::json({{"message", "Cliente no encontrado"}}, 404);
        // The form is applied to a copy so that the old values remain available for the log's
        // comparison.
        Json copia = *row;
        if (auto invalido = aplicarFormulario(r, copia, *geo, *fotos)) return FakeResponse::json(*invalido, 422);
        // Must run before the assignment: afterwards both sides would be equal and no change would
        // be found.
        demoAnotarSaldoCliente(*b, r, *row, copia);
        *row = copia;
        return FakeResponse::json({{"message", "Cliente actualizado"}, {"cliente", *row}});
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/storage/clientes/:file"), [fotos](const RecordedRequest& r) {
        auto it = fotos->archivos.find(r.params.value(QStringLiteral("file")));
        if (it == fotos->archivos.end()) return FakeResponse::json({{"message", "No encontrado"}}, 404);
        return FakeResponse::text(it->second, 200, "application/octet-stream");
    });
}

// Compares balance and credit limit before and after a change, and writes a single entry holding
// those that moved. `despues` must carry the customer's id, since the entry is filed under it.
void demoAnotarSaldoCliente(FakeBackend& backend, const RecordedRequest& request, const Json& antes, const Json& despues) {
    Json cambios = Json::object();
    for (const char* campo : {"saldo", "credito"}) {
        const double de = demoNumero(antes.value(campo, Json())), a = demoNumero(despues.value(campo, Json()));
        // Comparing numbers with a half-cent margin means "150.00" and 150 count as equal. A move
        // from 100 to 250.5 is logged as "100.00" to "250.50".
        if (std::abs(a - de) >= 0.005) cambios[campo] = {{"antes", demoCliMonto(de)}, {"despues", demoCliMonto(a)}};
    }
    if (cambios.empty()) return;
    // Without a session the entry is still written, signed with a blank name and email.
    const auto sesion = demoSesion(backend, request);
    demoCliAnotar(backend, despues.value("id", 0LL), std::move(cambios), sesion ? sesion->usuario : Json::object(),
                  HondurasClock::nowUtc());
}

}  // namespace vok::devbackend

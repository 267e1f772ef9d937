// The demo shop's CRM quotations: a paged list searched by customer and filtered by
// state, one record at the top level of its reply, the lookups (customers, users,
// products, currencies, states) and the saves. The records of fixtures/cotizaciones.json
// are dated back from today; the lookups' customers and products are the shop's own, and
// a saved quotation names its customer, user, currency and products as the list shows them.
#include "demo_business.h"
#include "demo_negocio.h"
#include "core/honduras_clock.h"

#include <QDate>

#include <algorithm>

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

// Brings an id to one type, so that 3, 3.0 and "3" all compare equal. A fraction is cut off, and
// null, other types or text that isn't a whole number give 0.
long long demoCotId(const Json& v) {
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_number()) return static_cast<long long>(v.get<double>());
    if (v.is_string()) return QString::fromStdString(v.get<std::string>()).toLongLong();
    return 0;
}

// The fixture's quotations as of today: written as of 16/12/2026, each moved by the days
// since; one still "Vencida" within its validity is dated to have expired, and an open one
// past it is dated back within it.
void demoCotFechar(std::vector<Json>& rows) {
    const QDate escrito(2026, 12, 16);
    const QDate hoy = demoHoy();
    // Negative when today falls before the written date, which moves the records back. On
    // 20/12/2026 it is 4, so a quotation of 10/12 becomes one of 14/12.
    const qint64 dias = escrito.daysTo(hoy);
    // Only the first ten characters are read as the date; whatever follows, such as a time, is put
    // back unchanged. A missing, non-text or unreadable value stays as it is.
    const auto mover = [dias](Json& r, const char* key) {
        if (!r.contains(key) || !r[key].is_string()) return;
        const QString t = QString::fromStdString(r[key].get<std::string>());
        const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
        if (d.isValid()) r[key] = (d.addDays(dias).toString(Qt::ISODate) + t.mid(10)).toStdString();
    };
    for (Json& r : rows) {
        for (const char* k : {"fecha", "created_at", "updated_at"}) mover(r, k);
        // At least 1, because it is the divisor of a remainder below; a record without a validity
        // counts as 15 days.
        const long long validez = std::max(1LL, demoCotId(r.value("validez", Json(15))));
        const QDate fecha = QDate::fromString(QString::fromStdString(r.value("fecha", std::string())), Qt::ISODate);
        if (!fecha.isValid()) continue;
        const std::string estado = r.value("estado", std::string());
        QDate nueva = fecha;
        // Lands one to four days past expiry, spread by id. With a validity of 15 and id 6 it goes
        // 15 + 1 + 2 = 18 days back, so it expired 3 days ago.
        if (estado == "Vencida" && fecha.addDays(validez) >= hoy) nueva = hoy.addDays(-validez - 1 - demoCotId(r["id"]) % 4);
        // The remainder is below the validity, so the quotation is still open today. With a
        // validity of 15 and id 20 it is dated 5 days back and has 10 left.
        if ((estado == "Borrador" || estado == "Enviada") && fecha.addDays(validez) < hoy)
            nueva = hoy.addDays(-(demoCotId(r["id"]) % validez));
        if (nueva == fecha) continue;
        // The second move applies to all three dates alike, which keeps the distance between the
        // quotation's date and its creation and update stamps.
        const qint64 corrimiento = fecha.daysTo(nueva);
        for (const char* k : {"fecha", "created_at", "updated_at"}) {
            if (!r.contains(k) || !r[k].is_string()) continue;
            const QString t = QString::fromStdString(r[k].get<std::string>());
            r[k] = (QDate::fromString(t.left(10), Qt::ISODate).addDays(corrimiento).toString(Qt::ISODate) + t.mid(10))
                       .toStdString();
        }
    }
}

// The result points into `lista`, so the list must outlive it. Ids are compared through demoCotId,
// so a text id finds a numeric one; null means no match or no list.
const Json* demoCotEnLista(const Json& lista, long long id) {
    if (!lista.is_array()) return nullptr;
    for (const Json& e : lista)
        if (demoCotId(e.value("id", Json())) == id) return &e;
    return nullptr;
}

// What the form sends, as the record the list and the view show: its customer from the
// customers list, its user (the administrator when none was chosen) and currency from the
// lookups, its products from the catalogue.
void demoCotAplicar(FakeBackend& backend, const Json& body, Json& r) {
    // Keys that weren't sent keep their value, which lets a partial update through. The id is
    // skipped so that a body can't renumber the record; `r` must already have its own, as the line
    // ids below are built from it.
    for (const auto& [k, v] : body.items())
        if (k != "id") r[k] = v;
    const test::FakeResource& res = backend.resource(QStringLiteral("cotizaciones"));
    const long long clienteId = demoCotId(r.value("cliente_id", Json()));
    const Json* cliente = backend.resource(QStringLiteral("clientes")).find(clienteId);
    // A copy of the customer's data at the time of saving: a later change to the customer shows
    // here only after the quotation is saved again. An unknown customer leaves null.
    r["cliente"] = cliente ? Json{{"id", clienteId},
                                  {"nombre", cliente->value("nombre", Json(""))},
                                  {"rtn", cliente->value("rtn", Json(""))},
                                  {"telefono", cliente->value("telefono", Json(""))}}
                           : Json();
    // Held in a local because `usuario` below points into it; the same goes for `monedas` and
    // `moneda`.
    const Json usuarios = res.foraneas.value("usuarios", Json::array());
    long long usuarioId = demoCotId(r.value("usuario_id", Json()));
    // A missing or unknown user becomes 1, and the stored usuario_id is rewritten to match the
    // user shown.
    if (!demoCotEnLista(usuarios, usuarioId)) usuarioId = 1;
    r["usuario_id"] = usuarioId;
    const Json* usuario = demoCotEnLista(usuarios, usuarioId);
    r["usuario"] = usuario ? *usuario : Json();
    const Json monedas = res.foraneas.value("monedas", Json::array());
    const Json* moneda = demoCotEnLista(monedas, demoCotId(r.value("moneda_id", Json())));
    r["moneda"] = moneda ? *moneda : Json();
    // On a record without lines this lookup adds a null `detalles`, which fails the test, so the
    // loop is skipped.
    if (r["detalles"].is_array()) {
        long long n = 1;
        for (Json& d : r["detalles"]) {
            if (!d.is_object()) continue;
            const long long productoId = demoCotId(d.value("producto_id", Json()));
            const Json* p = backend.resource(QStringLiteral("productos")).find(productoId);
            d["producto"] = p ? Json{{"id", productoId}, {"nombre", p->value("nombre", Json(""))}} : Json();
            // Lines that come with an id keep it, but they still count in n. The second line of
            // quotation 12 gets 12 * 10 + 2 = 122.
            if (!d.contains("id")) d["id"] = demoCotId(r["id"]) * 10 + n;
            ++n;
        }
    }
}

}  // namespace

void registerDemoCotizaciones(FakeBackend& backend) {
    auto& res = backend.resource(QStringLiteral("cotizaciones"));
    res.wrapSingleInData = false;
    res.paging = test::FakeResource::Paging::TopLevel;
    // Works on the rows already loaded, so the fixture has to be in the resource before this
    // function runs. Running it twice would move the dates twice.
    demoCotFechar(res.rows);
    // Puts the next id past the highest one in use, so a new quotation can't take the id of a
    // fixture record.
    for (const Json& r : res.rows) res.nextId = std::max(res.nextId, demoCotId(r.value("id", Json())) + 1);
    // The handlers keep this pointer and look the resources up at each request, so they see
    // earlier saves; the backend must stay where it is while they can run.
    FakeBackend* b = &backend;
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/cotizaciones"), [b](const RecordedRequest& req) {
        const test::FakeResource& all = b->resource(QStringLiteral("cotizaciones"));
        const QString q = req.queryValue(QStringLiteral("q")).trimmed();
        const QString estado = req.queryValue(QStringLiteral("estado"));
        std::vector<Json> rows;
        for (const Json& r : all.rows) {
            // The conditional yields a temporary, and binding it to the const reference keeps it
            // alive for the whole pass.
            const Json& cliente = r.contains("cliente") ? r["cliente"] : Json();
            const QString nombre =
                cliente.is_object() && cliente.contains("nombre") && cliente["nombre"].is_string()
                    ? QString::fromStdString(cliente["nombre"].get<std::string>())
                    : QString();
            // A quotation without a customer name has an empty `nombre`, so any search text drops
            // it. The state below must match exactly, including case.
            if (!q.isEmpty() && !nombre.contains(q, Qt::CaseInsensitive)) continue;
            if (!estado.isEmpty() && QString::fromStdString(r.value("estado", std::string())) != estado) continue;
            rows.push_back(r);
        }
        // A missing or unreadable page reads as 0 and is raised to 1. Filtering comes first, so
        // the pages are cut from the matching rows.
        const int page = std::max(1, req.queryValue(QStringLiteral("page")).toInt());
        return FakeResponse::json(test::pagedReply(rows, page, all.perPage, all.paging));
    });
    // The form's lookups: the customers and products are the shop's own, as their lists have them.
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/cotizaciones/foraneas"), [b](const RecordedRequest&) {
        // A copy, so the customers and products added below never reach the stored lookups and are
        // gathered afresh at each request.
        Json foraneas = b->resource(QStringLiteral("cotizaciones")).foraneas;
        Json clientes = Json::array();
        for (const Json& c : b->resource(QStringLiteral("clientes")).rows)
            clientes.push_back({{"id", c.value("id", Json())}, {"nombre", c.value("nombre", Json(""))}});
        Json productos = Json::array();
        for (const Json& p : b->resource(QStringLiteral("productos")).rows)
            productos.push_back({{"id", p.value("id", Json())}, {"nombre", p.value("nombre", Json(""))},
                                 {"precio", p.value("precio", Json(0))}});
        foraneas["clientes"] = clientes;
        foraneas["productos"] = productos;
        return FakeResponse::json(foraneas);
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/cotizaciones/store"), [b](const RecordedRequest& req) {
        test::FakeResource& all = b->resource(QStringLiteral("cotizaciones"));
        const Json body = req.json && req.json->is_object() ? *req.json : Json::object();
        // Checked before nextId is taken, so a refused quotation uses up no id. A missing customer
        // id reads as 0.
        if (!b->resource(QStringLiteral("clientes")).find(demoCotId(body.value("cliente_id", Json()))))
            return FakeResponse::json({{"message", "Datos inválidos"}, {"errors", {{"cliente_id", {"Seleccione un cliente."}}}}},
                                      422);
        const std::string ahora = HondurasClock::nowUtc().toString(Qt::ISODate).toStdString();
        // Defaults go in before the body is applied, so a state sent by the form replaces
        // "Borrador".
        Json r = {{"id", all.nextId++}, {"estado", "Borrador"}, {"created_at", ahora}, {"updated_at", ahora}};
        demoCotAplicar(*b, body, r);
        // Newest first, since the list keeps the stored order. Inserting shifts the rows, so a
        // pointer from an earlier find must not be used afterwards.
        all.rows.insert(all.rows.begin(), r);
        return FakeResponse::json({{"message", "Cotización creada"}, {"data", r}}, 201);
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/cotizaciones/update/:id"), [b](const RecordedRequest& req) {
        Json* r = b->resource(QStringLiteral("cotizaciones")).find(req.params.value(QStringLiteral("id")).toLongLong());
        if (!r) return FakeResponse::json({{"message", "Cotización no encontrada"}}, 404);
        // `r` points at the stored row, so the change is made in place and the record keeps its
        // position in the list.
        demoCotAplicar(*b, req.json && req.json->is_object() ? *req.json : Json::object(), *r);
        return FakeResponse::json({{"message", "Cotización actualizada"}, {"data", *r}});
    });
}

}  // namespace vok::devbackend

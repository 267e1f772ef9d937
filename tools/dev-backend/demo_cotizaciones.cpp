// The demo shop's CRM quotations: a paged list searched by customer and filtered by
// state, one record at the top level of its reply, and the lookups (customers, users,
// products, currencies, states) of fixtures/cotizaciones.json.
#include "demo_business.h"

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

void registerDemoCotizaciones(FakeBackend& backend) {
    auto& res = backend.resource(QStringLiteral("cotizaciones"));
    res.wrapSingleInData = false;
    res.paging = test::FakeResource::Paging::TopLevel;
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/cotizaciones"), [&backend](const RecordedRequest& req) {
        const test::FakeResource& all = backend.resource(QStringLiteral("cotizaciones"));
        const QString q = req.queryValue(QStringLiteral("q")).trimmed();
        const QString estado = req.queryValue(QStringLiteral("estado"));
        std::vector<Json> rows;
        for (const Json& r : all.rows) {
            const Json& cliente = r.contains("cliente") ? r["cliente"] : Json();
            const QString nombre =
                cliente.is_object() && cliente.contains("nombre") && cliente["nombre"].is_string()
                    ? QString::fromStdString(cliente["nombre"].get<std::string>())
                    : QString();
            if (!q.isEmpty() && !nombre.contains(q, Qt::CaseInsensitive)) continue;
            if (!estado.isEmpty() && QString::fromStdString(r.value("estado", std::string())) != estado) continue;
            rows.push_back(r);
        }
        const int page = std::max(1, req.queryValue(QStringLiteral("page")).toInt());
        return FakeResponse::json(test::pagedReply(rows, page, all.perPage, all.paging));
    });
}

}  // namespace vok::devbackend

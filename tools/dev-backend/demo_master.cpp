// The operator console of the maker's super tenant (tenant "nubra", user "operador"): the
// businesses on the backend with their states, a new business, the notification settings
// of the console and a notice sent to one business's administrators; and the operator's
// own notification channel, polled from this backend as if it were the ntfy server.
#include <memory>

#include <QDateTime>

#include "demo_business.h"
#include "core/honduras_clock.h"
#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

// Builds the starting list of seven tenants. The order and ids matter to the handlers below: ids
// run from 1 without gaps, which lets a new tenant take the list's size plus one, and only id 1
// carries super_tenant true, which blocks changes of its state.
Json demoMasterTenants() {
    auto t = [](int id, const char* name, const char* domain, const char* email, const char* estado, bool super) {
        // The database name is derived from the domain, so "demo" gives "tenant_demo"; the store
        // handler builds it the same way.
        Json r = {{"id", id}, {"name", name}, {"domain", domain}, {"database", std::string("tenant_") + domain},
                  {"email", email}, {"estado", estado}, {"super_tenant", super}};
        // An empty email means the key is absent, not an empty text, as for ids 4 and 7. Readers
        // of these records therefore need value() with a default for it.
        if (!*email) r.erase("email");
        return r;
    };
    return Json::array({t(1, "Nubra Technologies", "nubra", "soporte@nubra.hn", "Activo", true),
                        t(2, "Comercial Demo", "demo", "admin@demo.hn", "Activo", false),
                        t(3, "Restaurante El Fogón", "elfogon", "gerencia@elfogon.hn", "Activo", false),
                        t(4, "Farmacia San Rafael", "sanrafael", "", "Inactivo", false),
                        t(5, "Ferretería La Llave", "lallave", "ventas@lallave.hn", "Suspendido", false),
                        t(6, "Boutique Aurora", "aurora", "aurora@correo.hn", "Activo", false),
                        t(7, "Taller Mecánico Rápido", "tallerrapido", "", "Activo", false)});
}

// True when the search text occurs, in any letter case, in at least one of the four fields. The
// database field makes "tenant" match all seven starting records, since each one's database begins
// with "tenant_".
bool demoMasterMatches(const Json& t, const QString& busqueda) {
    if (busqueda.isEmpty()) return true;
    for (const char* key : {"name", "domain", "database", "email"}) {
        // The empty default covers records without an email; an empty text cannot contain the
        // non-empty search, so the loop goes on to the next field.
        const QString v = QString::fromStdString(t.value(key, std::string()));
        if (v.contains(busqueda, Qt::CaseInsensitive)) return true;
    }
    return false;
}

}  // namespace

Json demoOperatorNtfyConfig(const RecordedRequest& request) {
    const QString host = QString::fromUtf8(request.header("host"));
    return {{"enabled", true},
            {"brand_name", "Nubra Notifica"},
            {"server_url", ("http://" + host + "/ntfy").toStdString()},
            {"poll_timeout_seconds", 25},
            {"topics", Json::array({"nubra-operadores"})},
            {"scopes", {{"tenant", "nubra-operadores"}}}};
}

void registerDemoMaster(FakeBackend& backend) {
    // One list shared by the handlers that capture it: a tenant created or changed by one request
    // shows in the next listing and can be sent a notice. The shared pointer keeps it alive after
    // this function returns, and a fresh registration starts from the seven records again.
    auto tenants = std::make_shared<Json>(demoMasterTenants());

    // Both filters must hold, and an empty one lets everything through. On the starting list,
    // estado "Activo" with busqueda "tenant" leaves ids 1, 2, 3, 6 and 7, so total is 5. The state
    // is compared exactly, while the search is trimmed and ignores case.
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/master/tenants"), [tenants](const RecordedRequest& req) {
        const QString estado = req.queryValue(QStringLiteral("estado"));
        const QString busqueda = req.queryValue(QStringLiteral("busqueda")).trimmed();
        Json data = Json::array();
        for (const Json& t : *tenants)
            if ((estado.isEmpty() || QString::fromStdString(t.value("estado", std::string())) == estado) &&
                demoMasterMatches(t, busqueda))
                data.push_back(t);
        const auto total = static_cast<long long>(data.size());
        // Everything fits one page, so current_page and last_page stay at 1, and total counts the
        // records left after filtering rather than the whole list.
        return FakeResponse::json({{"data", data}, {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", total}}}});
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/master/tenants/:id/estado"), [tenants](const RecordedRequest& req) {
        // Text that is not a number becomes 0, an id no tenant has, and so ends in the 404 below.
        const long long id = req.params.value(QStringLiteral("id")).toLongLong();
        const Json body = req.json.value_or(Json::object());
        const std::string estado = body.value("estado", std::string());
        // The state is checked before the tenant is looked up, so a wrong or missing estado
        // answers 422 even when the id does not exist.
        if (estado != "Activo" && estado != "Inactivo" && estado != "Suspendido")
            return FakeResponse::json({{"message", "Estado inválido."}}, 422);
        // The loop takes each record by non-const reference because the assignment below must
        // change the shared list, not a copy.
        for (Json& t : *tenants)
            if (t.value("id", 0LL) == id) {
                // The super tenant is refused whatever valid state is asked for, "Activo"
                // included, and its record stays as it was.
                if (t.value("super_tenant", false)) return FakeResponse::json({{"message", "El super tenant no se suspende."}}, 422);
                t["estado"] = estado;
                return FakeResponse::json({{"message", "Estado actualizado"}, {"data", t}});
            }
        return FakeResponse::json({{"message", "Tenant no encontrado."}}, 404);
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/master/tenants/store"), [tenants](const RecordedRequest& req) {
        const Json body = req.json.value_or(Json::object());
        const std::string domain = body.value("domain", std::string());
        // The domain must be unique because the database name and the notice topic are both
        // derived from it. The comparison is exact, and a duplicate returns before anything is
        // added.
        for (const Json& t : *tenants)
            if (t.value("domain", std::string()) == domain)
                return FakeResponse::json({{"message", "El dominio ya está en uso."}, {"errors", {{"domain", {"El dominio ya está en uso."}}}}},
                                          422);
        // With seven tenants the new one gets id 8. This stays unique as long as no handler
        // removes records from the list; with removals, the size could repeat an id still in use.
        // A new tenant starts active and is never the super tenant.
        Json t = {{"id", static_cast<long long>(tenants->size()) + 1}, {"name", body.value("name", std::string())},
                  {"domain", domain}, {"database", "tenant_" + domain}, {"estado", "Activo"}, {"super_tenant", false}};
        // The key is added only when the request brings it, keeping the rule that a tenant without
        // an email has no such field.
        if (body.contains("email")) t["email"] = body["email"];
        tenants->push_back(t);
        // The output text only imitates the log of a real creation; the one effect of this request
        // is the record added to the list.
        return FakeResponse::json({{"message", "Tenant creado"},
                                   {"data", t},
                                   {"output", "Base de datos tenant_" + domain + " creada y migrada.\nSemillas aplicadas."}});
    });

    backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/master/notifications/ntfy/config"),
                   Json{{"brand_name", "Nubra Notifica"},
                        {"target_role", "Admin"},
                        {"priority_options", Json::array({{{"value", 1}, {"label", "Mínima"}},
                                                          {{"value", 2}, {"label", "Baja"}},
                                                          {{"value", 3}, {"label", "Normal"}},
                                                          {{"value", 4}, {"label", "Alta"}},
                                                          {{"value", 5}, {"label", "Urgente"}}})},
                        {"default_click_url", "https://nubra.hn"},
                        {"default_icon_url", "https://nubra.hn/icon.png"}});
    // Nothing is published here: the answer only describes the notice. The message is checked
    // before the tenant, so an empty one gives 422 even for an unknown id. For tenant 2 the topic
    // reads "tenant-demo-admin".
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/master/notifications/ntfy/send"), [tenants](const RecordedRequest& req) {
        const Json body = req.json.value_or(Json::object());
        // A request without tenant_id looks for 0, which matches no record and ends in the 404.
        const long long id = body.value("tenant_id", 0LL);
        if (body.value("message", std::string()).empty())
            return FakeResponse::json({{"message", "El mensaje es obligatorio."}}, 422);
        for (const Json& t : *tenants)
            if (t.value("id", 0LL) == id)
                return FakeResponse::json({{"message", "Notificación enviada a los administradores de " + t.value("name", std::string())},
                                           {"tenant", {{"name", t["name"]}, {"domain", t["domain"]}}},
                                           {"target_role", "Admin"},
                                           {"published", {{"topic", "tenant-" + t.value("domain", std::string()) + "-admin"},
                                                          {"status", 200}}}});
        return FakeResponse::json({{"message", "Tenant no encontrado."}}, 404);
    });

    // The operator's channel: one welcome notice, then nothing new.
    const long long welcomeTime = HondurasClock::secsSinceEpoch();
    // The time is taken once at registration and captured, so each poll that gets the welcome sees
    // the same id and time. The wildcard accepts any path under "/ntfy/", and the topic in the
    // path is not examined.
    backend.on(QStringLiteral("GET"), QStringLiteral("/ntfy/*"), [welcomeTime](const RecordedRequest& req) {
        // The client passes the id of the last message it has seen; once that is the welcome, the
        // body is empty and the notice is not repeated. Any other value, or none, gets the welcome
        // again. The id here and the one in the message below must stay equal.
        if (req.queryValue(QStringLiteral("since")) == QLatin1String("bienvenida-1"))
            return FakeResponse::text(QByteArray(), 200, "application/x-ndjson");
        const Json welcome = {{"event", "message"},
                              {"id", "bienvenida-1"},
                              {"time", welcomeTime},
                              {"topic", "nubra-operadores"},
                              {"title", "Consola de operador"},
                              {"message", "Bienvenido. Desde aquí administras los tenants y sus avisos."},
                              {"priority", 3},
                              {"tags", Json::array({"wave"})},
                              {"click", "https://nubra.hn"}};
        // The format is one JSON object per line, so the closing newline ends the record.
        return FakeResponse::text(QByteArray::fromStdString(welcome.dump() + "\n"), 200, "application/x-ndjson");
    });
}

}  // namespace vok::devbackend

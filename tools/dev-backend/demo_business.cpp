#include "demo_business.h"
#include "demo_productos.h"

#include "demo_catalogo.h"
#include "demo_negocio.h"

#include <optional>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {
std::optional<Json> readJson(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return std::nullopt;
    }
    const QByteArray bytes = f.readAll();
    Json j = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (j.is_discarded()) {
        *error = QStringLiteral("%1 is not valid JSON").arg(path);
        return std::nullopt;
    }
    return j;
}

// The signed-in users of every tenant live in a resource of their own name (no path of the
// backend's): {token, user, tenant, tienda}.
const QString kDemoSesionesResource = QStringLiteral("__demo_sesiones");

QString normTenant(QString t) {
    t = t.trimmed();
    if (t.toLower().startsWith(QLatin1String("tenant_"))) t = t.mid(7);
    return t;
}
}  // namespace

namespace {

// Every fixture read and checked before any is loaded: one file that is not JSON stops
// the start with its name, never leaving half a shop.
struct DemoFixtures {
    Json session, empresa;
    std::vector<std::pair<QString, Json>> resources;  // resource path → the file's rows
};

std::optional<DemoFixtures> readDemoFixtures(const QString& fixturesDir, QString* error) {
    DemoFixtures out;
    const auto session = readJson(fixturesDir + QStringLiteral("/session.json"), error);
    if (!session) return std::nullopt;
    out.session = *session;
    const auto empresa = readJson(fixturesDir + QStringLiteral("/empresa.json"), error);
    if (!empresa) return std::nullopt;
    out.empresa = *empresa;
    const QDir dir(fixturesDir);
    for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        const QString base = fi.completeBaseName();
        if (base == QLatin1String("session") || base == QLatin1String("empresa")) continue;
        const auto rows = readJson(fi.absoluteFilePath(), error);
        if (!rows) return std::nullopt;
        out.resources.emplace_back(QString(base).replace(QStringLiteral("__"), QStringLiteral("/")), *rows);
    }
    return out;
}

QString loadDemoShop(FakeBackend& backend, const DemoFixtures& fixtures, const QString& fixturesDir) {
    const Json& session = fixtures.session;
    // The shop's tenant, and the maker's own (the super tenant) whose administrator runs
    // the operator console.
    struct DemoTenant {
        QString id;
        Json tenant, users;
    };
    std::vector<DemoTenant> tenants;
    for (const Json* part : {&session, session.contains("operator") ? &session["operator"] : nullptr}) {
        if (!part) continue;
        const Json tenant = part->value("tenant", Json::object());
        tenants.push_back({QString::fromStdString(tenant.value("id", std::string("demo"))), tenant,
                           part->value("users", Json::array())});
    }

    // Every tenant's users with their tokens, which demoSesion reads a request's user from.
    auto& sesiones = backend.resource(kDemoSesionesResource).rows;
    sesiones.clear();
    for (const DemoTenant& t : tenants)
        for (const Json& u : t.users)
            sesiones.push_back({{"token", u.value("token", std::string())}, {"user", u.value("user", Json::object())},
                                {"tenant", t.tenant}, {"tienda", &t == &tenants.front()}});
    FakeBackend* b = &backend;

    backend.on(QStringLiteral("POST"), QStringLiteral("/api/login"), [tenants](const RecordedRequest& req) {
        const QString asked = normTenant(QString::fromUtf8(req.header("x-tenant")));
        for (const DemoTenant& t : tenants) {
            if (t.id != asked) continue;
            const Json body = req.json.value_or(Json::object());
            const std::string login = body.value("login", std::string());
            const std::string password = body.value("password", std::string());
            for (const auto& u : t.users) {
                if (u.value("login", std::string()) == login && u.value("password", std::string()) == password)
                    return FakeResponse::json({{"token", u["token"]}, {"user", u["user"]}});
            }
            return FakeResponse::json({{"message", "Credenciales incorrectas."}}, 401);
        }
        return FakeResponse::json({{"message", "Empresa (tenant) no encontrada."}}, 404);
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/auth/context"), [b](const RecordedRequest& req) {
        const auto u = demoSesion(*b, req);
        if (!u) return FakeResponse::json({{"message", "Unauthenticated."}}, 401);
        return FakeResponse::json({{"tenant", u->tenant}, {"user", u->usuario}});
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/logout"),
               [](const RecordedRequest&) { return FakeResponse::json({{"message", "Sesión cerrada"}}); });
    // The company record, which the company screen saves: its text fields are kept, its
    // logos stay the demo's own picture, a save without "razon_social" is refused as the
    // backend's validation does.
    demoGuardarEmpresa(backend, fixtures.empresa);
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/empresa"),
               [b](const RecordedRequest&) { return FakeResponse::json({{"data", demoEmpresa(*b)}}); });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/empresa/update"), [b](const RecordedRequest& req) {
        if (req.partText(QStringLiteral("razon_social")).trimmed().isEmpty())
            return FakeResponse::json({{"message", "La razón social es obligatoria."},
                                       {"errors", {{"razon_social", Json::array({"La razón social es obligatoria."})}}}},
                                      422);
        Json empresa = demoEmpresa(*b);
        for (const test::RecordedPart& p : req.parts) {
            if (p.isFile() || p.name == QLatin1String("id")) continue;
            const std::string key = p.name.toStdString();
            const QString value = p.text().trimmed();
            if (empresa.contains(key) && empresa[key].is_boolean())
                empresa[key] = value == QLatin1String("1") || value == QLatin1String("true");
            else
                empresa[key] = value.toStdString();
        }
        demoGuardarEmpresa(*b, empresa);
        return FakeResponse::json({{"message", "Empresa actualizada"}, {"data", empresa}});
    });
    // The business's colour record (the home page brings the theme in line with it): the
    // default colours, the mode left to the PC.
    backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/colores"),
                   Json{{"data", Json::array({{{"id", 1}, {"color_primario", "#4B0082"}, {"color_secundario", "#2196F3"},
                                               {"color_terciario", "#4CAF50"}}})},
                        {"meta", {{"current_page", 1}, {"last_page", 1}, {"per_page", 1}, {"total", 1}}}});
    // The notification settings asked at sign-in: none for the shop; the maker's operator
    // is served by this backend playing the ntfy server (demo_master.cpp).
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/notifications/ntfy/config"), [b](const RecordedRequest& req) {
        const auto u = demoSesion(*b, req);
        if (u && u->tenant.value("super_tenant", false)) return FakeResponse::json(demoOperatorNtfyConfig(req));
        return FakeResponse::json({{"enabled", false}});
    });

    for (const auto& [name, rows] : fixtures.resources) {
        auto& res = backend.resource(name);
        if (rows.is_object()) {
            res.seed(rows.value("rows", Json::array()));
            res.foraneas = rows.value("foraneas", Json::object());
            if (rows.value("paging", std::string()) == "top") res.paging = test::FakeResource::Paging::TopLevel;
        } else {
            res.seed(rows);
        }
    }
    // The catalogue first: the sales' lines are made of its products.
    if (QString e = loadDemoProductos(backend, fixturesDir); !e.isEmpty()) return e;
    registerVentasDemo(backend);
    registerEditorDemo(backend);
    registerDemoSuscripciones(backend);
    registerCatalogoDemo(backend);
    registerClientesDemo(backend);
    registerDemoDevoluciones(backend);
    registerPosDemo(backend);
    registerDemoIngredientes(backend);
    registerDemoInsumos(backend);
    registerDemoOperativo(backend);
    registerDemoDanado(backend);
    registerDemoCombos(backend);
    registerDemoCajas(backend);
    registerDemoCompras(backend);
    registerDemoTransferencias(backend);
    registerDemoGastos(backend);
    registerDemoProveedores(backend);
    registerDemoReportes(backend);
    registerDemoRegistros(backend);
    registerDemoEmpleados(backend);
    registerDemoRrhhEstructura(backend);
    registerDemoRrhhRegistros(backend);
    registerDemoCotizaciones(backend);
    registerDemoCrm(backend);
    registerDemoRoles(backend);
    registerDemoConfiguracion(backend);
    registerDemoContabilidad(backend);
    registerDemoAsientos(backend);
    registerDemoSucursales(backend);
    registerDemoUsuarios(backend);
    registerDemoRegistroEmpresa(backend, fixturesDir);
    registerDemoMaster(backend);
    registerDemoFiscal(backend);
    return {};
}

}  // namespace

std::optional<DemoSesion> demoSesion(FakeBackend& backend, const RecordedRequest& request) {
    const QByteArray auth = request.header("authorization");
    for (const Json& s : backend.resource(kDemoSesionesResource).rows)
        if (auth == QByteArray("Bearer ") + QByteArray::fromStdString(s.value("token", std::string())))
            return DemoSesion{s["user"], s["tenant"]};
    return std::nullopt;
}

std::vector<Json> demoUsuariosTienda(FakeBackend& backend) {
    std::vector<Json> out;
    for (const Json& s : backend.resource(kDemoSesionesResource).rows)
        if (s.value("tienda", false)) out.push_back(s["user"]);
    return out;
}

QString loadDemoBusiness(FakeBackend& backend, const QString& fixturesDir) {
    QString error;
    const auto fixtures = readDemoFixtures(fixturesDir, &error);
    if (!fixtures) return error;
    // One handler per route: a module that registers another's path is a fault of the
    // demo, named at start-up rather than answering in its place.
    backend.setUniqueRoutes(true);
    try {
        return loadDemoShop(backend, *fixtures, fixturesDir);
    } catch (const test::DuplicateRouteError& e) {
        return QString::fromStdString(e.what());
    }
}

}  // namespace vok::devbackend

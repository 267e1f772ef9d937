// The customers' demo behaviour on top of fixtures/clientes.json: the address lookups, the
// list's filters and order, the compact list of the point of sale, the balance history,
// and store/update from the multipart form (photo kept in memory and served back).
#include <algorithm>
#include <map>
#include <memory>

#include "demo_business.h"
#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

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

    Json entrada(const Json& list, long long id) const {
        for (const Json& e : list)
            if (e.value("id", 0LL) == id) return e;
        return {{"id", id}, {"name", ""}};
    }
    Json departamento(long long pais, long long id) const {
        auto it = departamentos.find(pais);
        return entrada(it == departamentos.end() ? Json::array() : it->second, id);
    }
    Json ciudad(long long depto, long long id) const {
        auto it = ciudades.find(depto);
        return entrada(it == ciudades.end() ? Json::array() : it->second, id);
    }
};

struct DemoFotos {
    std::map<QString, QByteArray> archivos;
    int siguiente = 1;
};

QString campoTexto(const RecordedRequest& r, const char* key) { return r.partText(QString::fromLatin1(key)).trimmed(); }

// The record fields of a customer form; a 422 body when a check fails.
std::optional<Json> aplicarFormulario(const RecordedRequest& r, Json& row, const DemoGeo& geo, DemoFotos& fotos) {
    const QString nombre = campoTexto(r, "nombre");
    if (nombre.isEmpty())
        return Json{{"message", "Datos inválidos"}, {"errors", {{"nombre", {"El nombre es obligatorio."}}}}};
    const QString email = campoTexto(r, "email");
    if (!email.isEmpty() && !email.contains(QLatin1Char('@')))
        return Json{{"message", "Datos inválidos"}, {"errors", {{"email", {"El correo no es válido."}}}}};
    for (const char* key : {"nombre", "dni", "tipo_dni", "email", "telefono", "tipo_cliente", "rtn", "credito", "saldo", "puntos"})
        if (r.part(QString::fromLatin1(key))) row[key] = campoTexto(r, key).toStdString();
    row["mayorista"] = campoTexto(r, "mayorista") == QLatin1String("1") ? 1 : 0;
    if (const auto* d = r.part(QStringLiteral("direccion"))) {
        const Json dir = Json::parse(d->data.constData(), d->data.constData() + d->data.size(), nullptr, false);
        if (dir.is_object()) {
            const long long pais = dir.value("pais", 0LL), depto = dir.value("departamento", 0LL);
            row["direccion_predeterminada"] = {{"direccion", dir.value("direccion", std::string())},
                                               {"pais", geo.entrada(geo.paises, pais)},
                                               {"departamento", geo.departamento(pais, depto)},
                                               {"ciudad", geo.ciudad(depto, dir.value("ciudad", 0LL))}};
        }
    }
    if (const auto* f = r.part(QStringLiteral("foto")); f && f->isFile()) {
        const QString nombreArchivo = QStringLiteral("cliente-%1-%2").arg(fotos.siguiente++).arg(f->fileName);
        fotos.archivos[nombreArchivo] = f->data;
        row["foto"] = (QStringLiteral("storage/clientes/") + nombreArchivo).toStdString();
    }
    return std::nullopt;
}

}  // namespace

void registerClientesDemo(FakeBackend& backend) {
    auto& res = backend.resource(QStringLiteral("clientes"));
    // The backend sends one customer at the top level of its reply.
    res.wrapSingleInData = false;
    test::FakeResource* clientes = &res;
    auto geo = std::make_shared<DemoGeo>();
    auto fotos = std::make_shared<DemoFotos>();

    backend.on(QStringLiteral("GET"), QStringLiteral("/api/geo/paises"),
               [geo](const RecordedRequest&) { return FakeResponse::json(geo->paises); });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/geo/:id/departamentos"), [geo](const RecordedRequest& r) {
        auto it = geo->departamentos.find(r.params.value(QStringLiteral("id")).toLongLong());
        return FakeResponse::json(it == geo->departamentos.end() ? Json::array() : it->second);
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/geo/:id/ciudades"), [geo](const RecordedRequest& r) {
        auto it = geo->ciudades.find(r.params.value(QStringLiteral("id")).toLongLong());
        return FakeResponse::json(it == geo->ciudades.end() ? Json::array() : it->second);
    });

    backend.on(QStringLiteral("GET"), QStringLiteral("/api/clientes"), [clientes](const RecordedRequest& r) {
        const QString busqueda = r.queryValue(QStringLiteral("busqueda")).toLower();
        const QString tipo = r.queryValue(QStringLiteral("tipo_cliente"));
        const QString orden = r.queryValue(QStringLiteral("orden"));
        std::vector<Json> rows;
        for (const Json& c : clientes->rows) {
            if (!tipo.isEmpty() && QString::fromStdString(c.value("tipo_cliente", std::string())) != tipo) continue;
            if (!busqueda.isEmpty() && !QString::fromStdString(c.dump()).toLower().contains(busqueda)) continue;
            rows.push_back(c);
        }
        auto nombre = [](const Json& c) { return QString::fromStdString(c.value("nombre", std::string())); };
        if (orden.startsWith(QLatin1String("Nombre")))
            std::stable_sort(rows.begin(), rows.end(), [&](const Json& a, const Json& b) {
                const int cmp = QString::localeAwareCompare(nombre(a), nombre(b));
                return orden.endsWith(QLatin1String("Desc")) ? cmp > 0 : cmp < 0;
            });
        else if (orden != QLatin1String("Fecha creado Asc"))
            std::reverse(rows.begin(), rows.end());
        const int page = std::max(1, r.queryValue(QStringLiteral("page")).toInt());
        return FakeResponse::json(test::pagedReply(rows, page, 15, test::FakeResource::Paging::Meta));
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/clientes/clientesPOS"), [clientes](const RecordedRequest&) {
        Json list = Json::array();
        for (const Json& c : clientes->rows) list.push_back(c);
        return FakeResponse::json({{"clientes", list}});
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/clientes/:id/history"), [](const RecordedRequest&) {
        return FakeResponse::json(Json::parse(R"([
          {"id":2,"cambios_hechos":{"saldo":{"antes":"300.00","despues":"350.00"}},"modificado_por":"Administrador Demo",
           "modificado_por_email":"admin@demo.hn","creado_en":"2026-11-20T15:30:00Z"},
          {"id":1,"cambios_hechos":{"saldo":{"antes":"0.00","despues":"300.00"}},"modificado_por":"María López",
           "modificado_por_email":"maria@demo.hn","creado_en":"2026-10-02T17:05:00Z"}])"));
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/clientes/store"), [clientes, geo, fotos](const RecordedRequest& r) {
        Json row = {{"id", clientes->nextId++}, {"puntos", 0}, {"credito", "0.00"}, {"saldo", "0.00"}, {"foto", ""},
                    {"direccion_predeterminada", nullptr}};
        if (auto invalido = aplicarFormulario(r, row, *geo, *fotos)) {
            --clientes->nextId;
            return FakeResponse::json(*invalido, 422);
        }
        clientes->rows.push_back(row);
        return FakeResponse::json({{"message", "Cliente registrado"}, {"cliente", row}}, 201);
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/clientes/update/:id"), [clientes, geo, fotos](const RecordedRequest& r) {
        Json* row = clientes->find(r.params.value(QStringLiteral("id")).toLongLong());
        if (!row) return FakeResponse::json({{"message", "Cliente no encontrado"}}, 404);
        Json copia = *row;
        if (auto invalido = aplicarFormulario(r, copia, *geo, *fotos)) return FakeResponse::json(*invalido, 422);
        *row = copia;
        return FakeResponse::json({{"message", "Cliente actualizado"}, {"cliente", *row}});
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/storage/clientes/:file"), [fotos](const RecordedRequest& r) {
        auto it = fotos->archivos.find(r.params.value(QStringLiteral("file")));
        if (it == fotos->archivos.end()) return FakeResponse::json({{"message", "No encontrado"}}, 404);
        return FakeResponse::text(it->second, 200, "application/octet-stream");
    });
}

}  // namespace vok::devbackend

// The demo shop's supplier register: the whole list with its search and category
// filter, one supplier, and the create and edit forms (text fields; a blank name is
// refused as the backend does).
#include "demo_business.h"

#include <memory>

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

struct DemoProveedores {
    Json rows = Json::parse(R"([
      {"id":1,"nombre":"Distribuidora Centroamericana","categoria":"Productos","rtn":"08019005123456","telefono":"2232-4455","email":"ventas@dcentro.hn","direccion":"Boulevard del Norte, San Pedro Sula"},
      {"id":2,"nombre":"Importadora del Norte","categoria":"Productos","rtn":"05019012345678","telefono":"2550-1200","email":"pedidos@imnorte.hn","direccion":"Colonia Trejo, San Pedro Sula"},
      {"id":3,"nombre":"Agrícola Santa Rosa","categoria":"Productos","rtn":"","telefono":"2662-0987","email":null,"direccion":"Santa Rosa de Copán"},
      {"id":4,"nombre":"Transportes Lempira","categoria":"Logística","rtn":"08019888777666","telefono":"9988-7766","email":"fletes@tlempira.hn","direccion":null},
      {"id":5,"nombre":"Servicios Contables Morazán","categoria":"Servicios","telefono":"2238-1010","email":"info@scmorazan.hn","direccion":"Colonia Palmira, Tegucigalpa"},
      {"id":6,"nombre":"Limpieza Total","categoria":"Operativo","telefono":"3344-5566"}])");
    long long nextId = 7;

    Json* find(const QString& id) {
        for (Json& r : rows)
            if (QString::number(r.value("id", 0LL)) == id) return &r;
        return nullptr;
    }
    // The form's fields into `row`; an error text when the backend would refuse them.
    static QString apply(const RecordedRequest& req, Json& row) {
        for (const char* key : {"nombre", "categoria", "rtn", "telefono", "email", "direccion"})
            if (const auto* p = req.part(QString::fromLatin1(key))) row[key] = p->text().trimmed().toStdString();
        if (QString::fromStdString(row.value("nombre", std::string())).isEmpty())
            return QStringLiteral("El nombre es obligatorio.");
        return {};
    }
};

}  // namespace

void registerDemoProveedores(FakeBackend& backend) {
    auto demo = std::make_shared<DemoProveedores>();
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/proveedores"), [demo](const RecordedRequest& req) {
        const QString q = req.queryValue(QStringLiteral("busqueda")).trimmed();
        const QString categoria = req.queryValue(QStringLiteral("categoria"));
        Json list = Json::array();
        for (const Json& r : demo->rows) {
            const QString nombre = QString::fromStdString(r.value("nombre", std::string()));
            const QString cat = QString::fromStdString(r.value("categoria", std::string()));
            if ((q.isEmpty() || nombre.contains(q, Qt::CaseInsensitive)) && (categoria.isEmpty() || cat == categoria))
                list.push_back(r);
        }
        return FakeResponse::json(list);
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/proveedores/:id"), [demo](const RecordedRequest& req) {
        const Json* row = demo->find(req.params.value(QStringLiteral("id")));
        return row ? FakeResponse::json(*row) : FakeResponse::json({{"message", "Proveedor no encontrado."}}, 404);
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/proveedores/store"), [demo](const RecordedRequest& req) {
        Json row = {{"id", demo->nextId}};
        const QString error = DemoProveedores::apply(req, row);
        if (!error.isEmpty()) return FakeResponse::json({{"message", error.toStdString()}}, 422);
        ++demo->nextId;
        demo->rows.push_back(row);
        return FakeResponse::json({{"message", "Proveedor creado"}, {"data", row}}, 201);
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/proveedores/update/:id"),
               [demo](const RecordedRequest& req) {
                   Json* row = demo->find(req.params.value(QStringLiteral("id")));
                   if (!row) return FakeResponse::json({{"message", "Proveedor no encontrado."}}, 404);
                   Json changed = *row;
                   const QString error = DemoProveedores::apply(req, changed);
                   if (!error.isEmpty()) return FakeResponse::json({{"message", error.toStdString()}}, 422);
                   *row = changed;
                   return FakeResponse::json({{"message", "Proveedor actualizado"}, {"data", *row}});
               });
}

}  // namespace vok::devbackend

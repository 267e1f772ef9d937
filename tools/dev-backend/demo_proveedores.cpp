// The demo shop's supplier register: the whole list with its search and category
// filter, one supplier, and the create and edit forms (text fields; a blank name is
// refused as the backend does).
#include "demo_business.h"
#include "demo_negocio.h"

#include <memory>

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

// All the supplier routes hold this object through one shared_ptr, so a supplier created or edited
// in one request shows in the list and detail replies that follow.
struct DemoProveedores {
    // The one supplier register (demo_negocio.cpp).
    Json rows = demoProveedoresIniciales();
    // Has to start above the ids of the starting rows, because `find` stops at the first row with
    // a matching id.
    long long nextId = 9;

    // Compares ids as text, since the route parameter is text. The pointer leads into `rows`, so
    // it must not be kept across a `push_back`, which may move the rows.
    Json* find(const QString& id) {
        for (Json& r : rows)
            if (QString::number(r.value("id", 0LL)) == id) return &r;
        return nullptr;
    }
    // The form's fields into `row`; an error text when the backend would refuse them.
    static QString apply(const RecordedRequest& req, Json& row) {
        // A field the form did not send keeps its value in `row`, while one sent blank overwrites
        // it. Trimming makes a name of spaces empty, so the check below refuses it.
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
            // An empty filter lets every row through. The search matches a part of the name in any
            // letter case; the category must match exactly.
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
        // The number is used up only once the form is accepted, so a refused one leaves no gap in
        // the ids.
        ++demo->nextId;
        demo->rows.push_back(row);
        return FakeResponse::json({{"message", "Proveedor creado"}, {"data", row}}, 201);
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/proveedores/update/:id"),
               [demo](const RecordedRequest& req) {
                   Json* row = demo->find(req.params.value(QStringLiteral("id")));
                   if (!row) return FakeResponse::json({{"message", "Proveedor no encontrado."}}, 404);
                   // `apply` writes the fields before it checks the name, so it works on a copy; a
                   // refused edit leaves the stored supplier untouched.
                   Json changed = *row;
                   const QString error = DemoProveedores::apply(req, changed);
                   if (!error.isEmpty()) return FakeResponse::json({{"message", error.toStdString()}}, 422);
                   *row = changed;
                   return FakeResponse::json({{"message", "Proveedor actualizado"}, {"data", *row}});
               });
}

}  // namespace vok::devbackend

// The demo shop's purchases: the suppliers, the product and ingredient searches of the
// purchase form, recording a purchase with its lines and receipt, the paged list with its
// filters, one record and the void.
#include "demo_business.h"
#include "demo_negocio.h"
#include "core/honduras_clock.h"

#include <algorithm>
#include <map>
#include <memory>

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

// The simple ingredients of the demo restaurant, as the purchase search lists them.
const Json kDemoCompraIngredientes = Json::parse(R"([
  {"id": 1, "nombre": "Harina de trigo"}, {"id": 2, "nombre": "Tomate"}, {"id": 3, "nombre": "Cebolla"},
  {"id": 4, "nombre": "Queso mozzarella"}, {"id": 5, "nombre": "Leche entera"}, {"id": 6, "nombre": "Huevos"}])");

// A few recorded purchases, so the list, the detail and the receipt have something to show.
const Json kDemoComprasIniciales = Json::parse(R"([
  {"id": 1, "proveedor_id": 1, "sucursal_id": 1, "fecha": "2026-12-01", "total": "1250.50", "estado": "Completada",
   "comprobante": "compras/factura-0001.pdf", "created_at": "2026-12-01T15:20:00.000000Z",
   "proveedor": {"id": 1, "nombre": "Distribuidora Centroamericana"}, "sucursal": {"id": 1, "nombre": "Casa Matriz"},
   "detalle": [
     {"id": 1, "compra_id": 1, "producto_id": 1, "cantidad": 10, "precio": 85.5, "subtotal": 855.0,
      "producto": {"id": 1, "nombre": "Café molido 400 g"}},
     {"id": 2, "compra_id": 1, "producto_id": 2, "cantidad": 2.5, "precio": 158.2, "subtotal": 395.5,
      "producto": {"id": 2, "nombre": "Azúcar morena en saco de 25 libras"}}]},
  {"id": 2, "proveedor_id": 2, "sucursal_id": 2, "fecha": "2026-12-05", "total": 640, "estado": "Pendiente",
   "comprobante": null, "proveedor": {"id": 2, "nombre": "Importadora del Norte"},
   "sucursal": {"id": 2, "nombre": "Sucursal San Pedro Sula"},
   "detalle": [{"id": 3, "compra_id": 2, "producto_id": 3, "cantidad": 8, "precio": 80, "subtotal": 640.0}]},
  {"id": 3, "proveedor_id": 3, "sucursal_id": 1, "fecha": "2026-12-09", "total": "312.00", "estado": "Anulada",
   "anulada": true, "proveedor": {"id": 3, "nombre": "Agrícola Santa Rosa"}, "sucursal": {"id": 1, "nombre": "Casa Matriz"},
   "detalle": [{"id": 4, "compra_id": 3, "ingrediente_id": 2, "cantidad": 24, "precio": 13, "subtotal": 312.0,
                "ingrediente": {"id": 2, "nombre": "Tomate"}}]}
])");

// The purchases live in a resource of the backend (not one of its paths), so that the
// reports and the dashboard sum the same records the list shows.
struct DemoCompras {
    std::vector<Json>& compras;
    int siguiente = 4;
    std::map<QString, std::pair<QByteArray, QByteArray>> archivos;  // file → bytes, content type
};

QString demoCompraTexto(const Json& row, const char* key) {
    const auto it = row.find(key);
    if (it == row.end() || it->is_null()) return {};
    return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
}

// The list's filters as the backend reads them: state and branch ("all" for any), a text
// over supplier, receipt and date, the date order.
std::vector<Json> demoCompraLista(const std::vector<Json>& compras, const RecordedRequest& req) {
    const QString estado = req.queryValue(QStringLiteral("estado"));
    const QString sucursal = req.queryValue(QStringLiteral("sucursal"));
    const QString busqueda = req.queryValue(QStringLiteral("busqueda")).trimmed().toLower();
    std::vector<Json> out;
    for (const Json& c : compras) {
        if (!estado.isEmpty() && estado != QLatin1String("all") &&
            demoCompraTexto(c, "estado").toLower() != estado.toLower())
            continue;
        if (!sucursal.isEmpty() && sucursal != QLatin1String("all") && demoCompraTexto(c, "sucursal_id") != sucursal)
            continue;
        if (!busqueda.isEmpty()) {
            const QString proveedor = c.contains("proveedor") ? demoCompraTexto(c["proveedor"], "nombre") : QString();
            const QString texto = proveedor + QLatin1Char(' ') + demoCompraTexto(c, "comprobante") + QLatin1Char(' ') +
                                  demoCompraTexto(c, "fecha");
            if (!texto.toLower().contains(busqueda)) continue;
        }
        out.push_back(c);
    }
    if (req.queryValue(QStringLiteral("orden")) != QLatin1String("Fecha creado Asc")) std::reverse(out.begin(), out.end());
    return out;
}

Json demoCompraFiltrar(const std::vector<Json>& rows, const QString& q) {
    Json out = Json::array();
    const QString t = q.trimmed().toLower();
    for (const Json& r : rows) {
        const QString nombre = QString::fromStdString(r.value("nombre", std::string()));
        if (t.isEmpty() || nombre.toLower().contains(t)) out.push_back({{"id", r["id"]}, {"nombre", r["nombre"]}});
        if (out.size() >= 30) break;
    }
    return out;
}

// A one-page letter PDF with `lines` in Helvetica: the scanned supplier invoice the demo's
// first purchase keeps as its receipt (ASCII text; the offsets of the cross-reference
// table are counted as it is written).
QByteArray demoCompraPdf(const QStringList& lines) {
    QByteArray content = "BT /F1 14 Tf 72 720 Td 18 TL\n";
    for (const QString& l : lines) {
        QByteArray t = l.toLatin1();
        t.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
        content += "(" + t + ") Tj T*\n";
    }
    content += "ET\n";
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype o : offsets) pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace

void registerDemoCompras(FakeBackend& backend) {
    auto demo = std::make_shared<DemoCompras>(DemoCompras{demoComprasRegistradas(backend), 4, {}});
    // The recorded purchases of the last three weeks, of the register's suppliers and the
    // shop's branches and products.
    const int diasAtras[] = {16, 12, 8};
    for (Json c : kDemoComprasIniciales) {
        const QDate fecha = demoHoy().addDays(-diasAtras[(c.value("id", 1LL) - 1) % 3]);
        c["fecha"] = fecha.toString(Qt::ISODate).toStdString();
        c["created_at"] = (fecha.toString(Qt::ISODate) + QStringLiteral("T15:20:00.000000Z")).toStdString();
        c["proveedor"] = demoProveedorRef(c["proveedor_id"]);
        c["sucursal"] = demoSucursalRef(backend, c["sucursal_id"]);
        for (Json& d : c["detalle"])
            if (d.contains("producto_id"))
                if (const Json* p = backend.resource(QStringLiteral("productos")).find(d.value("producto_id", 0LL)))
                    d["producto"] = {{"id", (*p)["id"]}, {"nombre", (*p)["nombre"]}};
        demo->compras.push_back(std::move(c));
    }
    // The receipts the purchases keep, by the path a purchase stores ("compras/<file>"):
    // the first purchase's scanned invoice, and whatever a recorded purchase uploads.
    demo->archivos[QStringLiteral("factura-0001.pdf")] = {
        demoCompraPdf({QStringLiteral("Distribuidora Centroamericana"), QStringLiteral("Factura 0001 - 01/12/2026"),
                       QStringLiteral("Cafe molido 400 g  10 x 85.50  L. 855.00"),
                       QStringLiteral("Azucar morena 25 lb  2.5 x 158.20  L. 395.50"), QStringLiteral("Total L. 1,250.50")}),
        QByteArrayLiteral("application/pdf")};
    backend.on(QStringLiteral("GET"), QStringLiteral("/imagenes/compras/:file"), [demo](const RecordedRequest& req) {
        const auto it = demo->archivos.find(req.params.value(QStringLiteral("file")));
        if (it == demo->archivos.end()) return FakeResponse::json({{"message", "Archivo no encontrado"}}, 404);
        return FakeResponse::text(it->second.first, 200, it->second.second);
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/compras/:id"), [demo](const RecordedRequest& req) {
        const int id = req.params.value(QStringLiteral("id")).toInt();
        for (const Json& c : demo->compras)
            if (c["id"] == id) return FakeResponse::json(c);
        return FakeResponse::json({{"message", "Compra no encontrada"}}, 404);
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/compras"), [demo](const RecordedRequest& req) {
        const int page = qMax(1, req.queryValue(QStringLiteral("page")).toInt());
        const int perPage = qMax(1, req.queryValue(QStringLiteral("per_page")).toInt());
        return FakeResponse::json(
            test::pagedReply(demoCompraLista(demo->compras, req), page, perPage, test::FakeResource::Paging::Meta));
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/compras/anular/:id"), [demo](const RecordedRequest& req) {
        const int id = req.params.value(QStringLiteral("id")).toInt();
        for (Json& c : demo->compras) {
            if (c["id"] != id) continue;
            if (demoCompraTexto(c, "estado") == QLatin1String("Anulada"))
                return FakeResponse::json({{"message", "La compra ya está anulada"}}, 422);
            c["estado"] = "Anulada";
            c["anulada"] = true;
            const Json body = req.json.value_or(Json::object());
            if (body.contains("notas")) c["notas"] = body["notas"];
            return FakeResponse::json({{"message", "Compra anulada"}, {"compra", c}});
        }
        return FakeResponse::json({{"message", "Compra no encontrada"}}, 404);
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/compras/proveedores"), [](const RecordedRequest&) {
        Json out = Json::array();
        for (const Json& p : demoProveedoresIniciales()) out.push_back({{"id", p["id"]}, {"nombre", p["nombre"]}});
        return FakeResponse::json(out);
    });
    // The product search ("/api/compras/productos") is the transfers demo's: the transfer form reads it too.
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/compras/ingredientes"), [](const RecordedRequest& req) {
        std::vector<Json> rows(kDemoCompraIngredientes.begin(), kDemoCompraIngredientes.end());
        return FakeResponse::json(demoCompraFiltrar(rows, req.queryValue(QStringLiteral("q"))));
    });
    FakeBackend* b = &backend;
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/compras/store"), [demo, b](const RecordedRequest& req) {
        Json detalles = Json::parse(req.partText(QStringLiteral("detalles")).toStdString(), nullptr, false);
        if (req.partText(QStringLiteral("proveedor_id")).isEmpty())
            return FakeResponse::json({{"errors", {{"proveedor_id", {"El proveedor es obligatorio"}}}}}, 422);
        if (!detalles.is_array() || detalles.empty())
            return FakeResponse::json({{"errors", {{"detalles", {"Agregue al menos un detalle"}}}}}, 422);
        const int proveedor = req.partText(QStringLiteral("proveedor_id")).toInt();
        Json compra = {{"id", demo->siguiente++},
                       {"proveedor_id", proveedor},
                       {"sucursal_id", req.partText(QStringLiteral("sucursal_id")).toInt()},
                       {"fecha", req.partText(QStringLiteral("fecha")).toStdString()},
                       {"total", req.partText(QStringLiteral("total")).toStdString()},
                       {"estado", "Completada"},
                       {"detalle", detalles}};
        compra["proveedor"] = demoProveedorRef(Json(proveedor));
        // The branch as the list shows it, and the moment it was recorded (the cash count's).
        compra["sucursal"] = demoSucursalRef(*b, compra["sucursal_id"]);
        compra["created_at"] = HondurasClock::nowUtc().toString(Qt::ISODate).toStdString();
        if (const auto* file = req.part(QStringLiteral("comprobante")); file && file->isFile()) {
            // Stored under a name of its own, so two uploads of "factura.pdf" keep both.
            const QString nombre = QStringLiteral("compra-%1-%2").arg(compra["id"].get<int>()).arg(QFileInfo(file->fileName).fileName());
            demo->archivos[nombre] = {file->data, file->contentType.isEmpty() ? QByteArrayLiteral("application/octet-stream")
                                                                              : file->contentType.toUtf8()};
            compra["comprobante"] = ("compras/" + nombre).toStdString();
        }
        demo->compras.push_back(compra);
        return FakeResponse::json({{"message", "Compra registrada"}, {"compra", compra}}, 201);
    });
}

}  // namespace vok::devbackend

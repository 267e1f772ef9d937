#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include "demo_business.h"
#include "documents/factura_documento.h"
#include "screens/compras/comprobante_viewer.h"
#include "support/backend/fake_backend.h"
#include "support/pdf_reader.h"
#include "support/test_registry.h"

namespace {

struct StoreReply {
    int status = 0;
    QByteArray type;
    QByteArray body;
    Json json() const { return Json::parse(body.constData(), body.constData() + body.size(), nullptr, false); }
};

// The demo business loaded and listening, asked as its administrator.
struct DemoStore {
    vok::test::FakeBackend backend;
    QNetworkAccessManager nam;
    QString loadError;

    DemoStore() {
        loadError = vok::devbackend::loadDemoBusiness(backend, QStringLiteral(VOK_DEV_FIXTURES_DIR));
        if (loadError.isEmpty() && !backend.start()) loadError = QStringLiteral("the backend did not start");
    }

    StoreReply send(const QByteArray& method, const QString& target, const Json* body = nullptr) {
        QNetworkRequest req(QUrl(target.startsWith(QLatin1String("http")) ? target : backend.baseUrl() + target));
        req.setRawHeader("Authorization", "Bearer dev-token-admin");
        req.setRawHeader("X-Tenant", "demo");
        req.setRawHeader("Accept", "application/json");
        QByteArray bytes;
        if (body) {
            req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
            bytes = QByteArray::fromStdString(body->dump());
        }
        QNetworkReply* reply = nam.sendCustomRequest(req, method, bytes);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        StoreReply out;
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        out.body = reply->readAll();
        reply->deleteLater();
        return out;
    }
    Json get(const QString& target) { return send("GET", target).json(); }
    Json post(const QString& target, const Json& body) { return send("POST", target, &body).json(); }
};

double storeNumber(const Json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return QString::fromStdString(v.get<std::string>()).toDouble();
    return -1;
}

}  // namespace

// The demo shop keeps one record of each thing: what one module hands out (a kitchen
// order, a sale to return, a purchase's receipt, an item's category) is what the others
// read.
class DemoStoreTest : public QObject {
    Q_OBJECT
private slots:
    // The kitchen board shows sales of the list; a new order is a new sale, and a kitchen
    // state set on the board is the sale's.
    void kitchenOrdersAreSales() {
        DemoStore s;
        QCOMPARE(s.loadError, QString());
        const Json board = s.get(QStringLiteral("/api/ventas/cocina"));
        QVERIFY(board["data"].size() >= 5);
        for (const Json& orden : board["data"]) {
            const QString id = QString::number(orden.value("id", 0LL));
            const Json venta = s.get(QStringLiteral("/api/ventas/") + id);
            QVERIFY2(venta.is_object() && venta.contains("id"), qPrintable(id));
            QCOMPARE(venta["total"], orden["total"]);
            QCOMPARE(venta["estado_cocina"], orden["estado_cocina"]);
        }
        const QString first = QString::number(board["data"][0].value("id", 0LL));
        s.post(QStringLiteral("/api/ventas/%1/estado-cocina").arg(first), Json{{"estado_cocina", "Entregado"}});
        QCOMPARE(s.get(QStringLiteral("/api/ventas/") + first)["estado_cocina"], Json("Entregado"));
        // The third look brings a new order: the newest sale of the list.
        s.get(QStringLiteral("/api/ventas/cocina"));
        const Json third = s.get(QStringLiteral("/api/ventas/cocina"));
        QCOMPARE(third["data"].size(), board["data"].size() + 1);
        const Json nueva = third["data"][0];
        QCOMPARE(nueva["estado_cocina"], Json("Orden"));
        const Json lista = s.get(QStringLiteral("/api/ventas?page=1"));
        QCOMPARE(lista["data"][0]["id"], nueva["id"]);
        QVERIFY(storeNumber(nueva["total"]) > 0);
    }

    // The sales a return is picked from are the customer's sales of the list in the branch,
    // with the catalogue's products; a voided sale is none of them.
    void returnsPickTheShopsSales() {
        DemoStore s;
        QCOMPARE(s.loadError, QString());
        int seen = 0;
        for (int cliente : {2, 3, 4, 5}) {
            for (int sucursal : {1, 2}) {
                const Json ventas = s.get(QStringLiteral("/api/devoluciones/ventas?cliente_id=%1&sucursal_id=%2").arg(cliente).arg(sucursal));
                QVERIFY(ventas.is_array());
                for (const Json& v : ventas) {
                    ++seen;
                    const Json venta = s.get(QStringLiteral("/api/ventas/") + QString::number(v.value("id", 0LL)));
                    QCOMPARE(venta.value("cliente_id", 0LL), cliente);
                    QCOMPARE(venta.value("sucursal_id", 0LL), sucursal);
                    QVERIFY(venta.value("estado", std::string()) != "Anulada");
                    QCOMPARE(storeNumber(v["total"]), storeNumber(venta["total"]));
                    QVERIFY(!v["detalles"].empty());
                    for (const Json& d : v["detalles"]) {
                        const Json p = s.get(QStringLiteral("/api/productos/") + QString::number(d.value("producto_id", 0LL)));
                        QCOMPARE(d["producto"]["nombre"], p["producto"]["nombre"]);
                    }
                }
            }
        }
        QVERIFY(seen >= 8);
    }

    // Purchase 1's receipt is served where the app looks for it, as a PDF; a recorded
    // purchase's upload is served too.
    void purchaseReceiptsAreServed() {
        DemoStore s;
        QCOMPARE(s.loadError, QString());
        const Json compra = s.get(QStringLiteral("/api/compras/1"));
        const QString stored = QString::fromStdString(compra.value("comprobante", std::string()));
        QVERIFY(!stored.isEmpty());
        const StoreReply file = s.send("GET", ComprobanteViewer::buildComprobanteUrl(stored, s.backend.baseUrl()));
        QCOMPARE(file.status, 200);
        QCOMPARE(file.type, QByteArray("application/pdf"));
        vok::test::PdfReader pdf(file.body);
        QCOMPARE(pdf.pageCount(), 1);
        QVERIFY2(pdf.text(0).contains(QLatin1String("Factura 0001")), qPrintable(pdf.text(0)));
        QCOMPARE(s.send("GET", s.backend.baseUrl() + QStringLiteral("/imagenes/compras/otra.pdf")).status, 404);
    }

    // An operational item created or edited names the category, supplier and branch of its
    // ids (sent as numbers, text or null), in the reply and in the list.
    void operationalItemsNameTheirRelatedRecords() {
        DemoStore s;
        QCOMPARE(s.loadError, QString());
        const Json editado = s.post(QStringLiteral("/api/inventario-operativo/update/2"),
                                    Json{{"nombre", "Papel bond carta"}, {"categoria_operativa_id", 3}, {"proveedor_id", nullptr},
                                         {"sucursal_id", "1"}})["data"];
        QCOMPARE(editado["categoria"]["nombre"], Json("Seguridad"));
        QVERIFY(editado["proveedor"].is_null());
        QCOMPARE(editado["sucursal"]["nombre"], Json("Casa Matriz"));
        const Json creado = s.post(QStringLiteral("/api/inventario-operativo/store"),
                                   Json{{"nombre", "Cloro"}, {"categoria_operativa_id", 1}, {"proveedor_id", 2},
                                        {"sucursal_id", nullptr}, {"stock_minimo", 2}})["data"];
        QCOMPARE(creado["categoria"]["nombre"], Json("Limpieza"));
        QCOMPARE(creado["proveedor"]["nombre"], Json("Importadora del Norte"));
        QVERIFY(creado["sucursal"].is_null());
        QVERIFY(creado.value("id", 0LL) > 4);
        bool listed = false;
        const Json lista = s.get(QStringLiteral("/api/inventario-operativo?page=1"));
        for (const Json& r : lista["data"]) {
            if (r["id"] == editado["id"]) QCOMPARE(r["categoria"]["nombre"], Json("Seguridad"));
            if (r["id"] == creado["id"]) listed = r["proveedor"]["nombre"] == Json("Importadora del Norte");
        }
        QVERIFY(listed);
    }

    // An invoiced sale's document, under the tax mode its record gives, adds up to the
    // listed total, taxed lines included.
    void invoicesAddUpToTheListedTotal() {
        DemoStore s;
        QCOMPARE(s.loadError, QString());
        const Json lista = s.get(QStringLiteral("/api/ventas?page=1&estado=Facturada"));
        QVERIFY(!lista["data"].empty());
        // The company's tax mode is the one its invoices are printed under, so the point of
        // sale adds up a cart as the stored sale and its invoice do.
        const Json empresa = s.get(QStringLiteral("/api/empresa"));
        const Json& datos = empresa.contains("data") ? empresa["data"] : empresa;
        int taxed = 0;
        for (const Json& v : lista["data"]) {
            const Json record = s.get(QStringLiteral("/api/ventas/factura/") + QString::number(v.value("id", 0LL)));
            QCOMPARE(record["empresa"].value("modo_isv", std::string()), datos.value("modo_isv", std::string("?")));
            const FacturaDocumento doc(record);
            if (!doc.impuestosDetalle().empty()) ++taxed;
            QCOMPARE(QString::number(doc.total(), 'f', 2), QString::number(storeNumber(v["total"]), 'f', 2));
        }
        QVERIFY(taxed > 0);
    }
};
VOK_TEST(DemoStoreTest)

#include "demo_store_tests.moc"

// The purchases client against the fake backend: queries, bodies, headers, status rules
// and the lookups that never raise.
#include <QTest>

#include "services/compras_service.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"
#include "utils/comprobante_archivo.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;
using vok::test::ServiceFixture;
using vok::test::wait;

namespace {

const QString kComprasGet = QStringLiteral("GET");
const QString kComprasPost = QStringLiteral("POST");

// Sends the bytes as they are, so a test can reply with text that is not valid JSON.
FakeResponse comprasRaw(int status, const QByteArray& body, QList<QPair<QByteArray, QByteArray>> headers = {}) {
    FakeResponse r;
    r.status = status;
    r.body = body;
    r.headers = std::move(headers);
    return r;
}

}  // namespace

// Calls the client directly, without a screen. Successful calls are awaited for their value; where
// a failure is expected, the exception is caught into a pointer and checked afterwards. What was
// sent is read back from the backend's record.
class ComprasServiceTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the arguments and the exact query they must produce. Empty filters are left
    // out, whereas "all" is an ordinary value and is sent. The search " pan " keeps its spaces as
    // %20pan%20, so trimming is up to the caller, as the purchase list does on Enter.
    void listQuery_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QString>("sucursal");
        QTest::addColumn<QString>("orden");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("query");
        QTest::newRow("all sent, no search") << 3 << "" << "all" << "Fecha creado Desc" << "all"
                                             << "page=3&per_page=20&sucursal=all&orden=Fecha%20creado%20Desc&estado=all";
        QTest::newRow("search kept as typed") << 1 << " pan " << "4" << "" << "Anulada"
                                              << "page=1&per_page=20&busqueda=%20pan%20&sucursal=4&estado=Anulada";
        QTest::newRow("only the page") << 2 << "" << "" << "" << "" << "page=2&per_page=20";
    }
    void listQuery() {
        QFETCH(int, page);
        QFETCH(QString, busqueda);
        QFETCH(QString, sucursal);
        QFETCH(QString, orden);
        QFETCH(QString, estado);
        QFETCH(QString, query);
        ServiceFixture<ComprasService> f;
        f.backend.onJson(kComprasGet, QStringLiteral("/compras"), {{"data", Json::array({{{"id", 1}}})}});
        const Json reply = wait(f.service->leerCompras(page, busqueda, sucursal, orden, estado));
        // Compares the undecoded query, so the order of the keys and the %20 for a space are part
        // of the check.
        QCOMPARE(f.backend.lastRequest().rawQuery, query);
        QCOMPARE(reply["data"].size(), std::size_t(1));
    }

    // Status 0 is not a reply but a mark for the case where no server answers. The malformed case
    // has status 200, so the failure there comes from the body alone.
    void listFailuresReachTheCaller_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("500") << 500 << QByteArray(R"({"message":"boom"})");
        QTest::newRow("malformed JSON") << 200 << QByteArray(R"({"data":[)");
        QTest::newRow("unreachable") << 0 << QByteArray();
    }
    void listFailuresReachTheCaller() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        ServiceFixture<ComprasService> f;
        if (status == 0) {
            // A port nobody listens on.
            HttpClient dead(QStringLiteral("http://127.0.0.1:1"));
            // The client and service are local to this branch, which is fine because waitFor
            // blocks until the task has finished with them.
            ComprasService service(dead);
            std::exception_ptr error;
            QCoro::waitFor(vok::test::catching(service.leerCompras(1, {}, {}, {}, {}), error));
            QVERIFY(error);
            return;
        }
        f.backend.on(kComprasGet, QStringLiteral("/compras"),
                     [=](const RecordedRequest&) { return comprasRaw(status, body, {{"Content-Type", "application/json"}}); });
        // The list passes failures on, so it can tell them from no purchases.
        std::exception_ptr error;
        // Declared as JSON with a body cut short, the 200 reply must still end in an exception and
        // not in an empty list.
        QCoro::waitFor(vok::test::catching(f.service->leerCompras(1, {}, {}, {}, {}), error));
        QVERIFY(error);
    }

    // Only the status decides: the same body with errors is sent each time, and 200 and 201 still
    // count as stored while 302 and 422 raise.
    void storeSendsTheFormStrictly_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("ok");
        QTest::newRow("201") << 201 << true;
        QTest::newRow("200 whatever it says") << 200 << true;
        QTest::newRow("422") << 422 << false;
        QTest::newRow("302 not followed") << 302 << false;
    }
    void storeSendsTheFormStrictly() {
        QFETCH(int, status);
        QFETCH(bool, ok);
        ServiceFixture<ComprasService> f;
        f.backend.on(kComprasPost, QStringLiteral("/compras/store"), [status](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json({{"errors", {{"total", {"Requerido"}}}}}, status);
            if (status == 302) r.headers.append(qMakePair(QByteArray("Location"), QByteArray("/login")));
            return r;
        });
        // The redirect's target answers well on purpose. If the client followed the 302, the store
        // would look successful; the check below that /login got no request rules that out.
        f.backend.onJson(kComprasGet, QStringLiteral("/login"), {{"ok", true}});
        // The quantity is a double, and its text must stay 2.0 in the form. The lines travel as
        // one JSON text in a single part, so their key order shows in the comparison below as
        // well.
        const Json detalles = Json::array({{{"producto_id", 15}, {"cantidad", 2.0}, {"precio", 10.5}}});
        MultipartForm form = ComprasService::compraForm(QStringLiteral("7"), QStringLiteral("3"), QDate(2026, 12, 5),
                                                        QStringLiteral("21.00"), detalles,
                                                        ComprasService::Comprobante{"%PDF-1.4", QStringLiteral("factura.PDF")});
        std::exception_ptr error;
        // The form is moved into the call and cannot be used again; what it held is checked from
        // the request the backend recorded.
        QCoro::waitFor(vok::test::catching(f.service->agregarCompra(std::move(form)), error));
        QCOMPARE(!error, ok);
        if (error) {
            try {
                // Only an HttpError is caught, so any other kind of exception escapes and fails
                // the test. For 422 the server's field errors must be reachable through the
                // exception's body, which is how a caller can show them.
                std::rethrow_exception(error);
            } catch (const HttpError& e) {
                QCOMPARE(e.status, status);
                if (status == 422) QCOMPARE(e.body["errors"]["total"][0], Json("Requerido"));
            }
        }
        QVERIFY(f.backend.requestsTo(kComprasGet, QStringLiteral("/login")).isEmpty());
        const RecordedRequest req = f.backend.requestsTo(kComprasPost, QStringLiteral("/compras/store")).first();
        QCOMPARE(req.header("accept"), QByteArray("application/json"));
        // The parts are compared in order, with the receipt last.
        QCOMPARE(req.partNames(), (QStringList{"proveedor_id", "sucursal_id", "fecha", "total", "detalles", "comprobante"}));
        QCOMPARE(req.partText(QStringLiteral("fecha")), QStringLiteral("2026-12-05"));
        QCOMPARE(req.partText(QStringLiteral("detalles")), QStringLiteral(R"([{"producto_id":15,"cantidad":2.0,"precio":10.5}])"));
        // The file keeps its name with the capitals as given, while its type is found from the
        // extension whatever its case.
        const auto* file = req.part(QStringLiteral("comprobante"));
        QVERIFY(file);
        QCOMPARE(file->fileName, QStringLiteral("factura.PDF"));
        QCOMPARE(file->contentType, QStringLiteral("application/pdf"));
        QCOMPARE(file->data, QByteArray("%PDF-1.4"));
    }

    void noReceiptNoPart() {
        MultipartForm form = ComprasService::compraForm(QStringLiteral("1"), QStringLiteral("2"), QDate(2026, 1, 2),
                                                        QStringLiteral("0.00"), Json::array(), std::nullopt);
        // Without a receipt its part is left out entirely, not sent empty, so five remain. Index 4
        // is detalles, and an empty list of lines is still sent as "[]".
        QCOMPARE(form.parts().size(), std::size_t(5));
        QCOMPARE(form.parts()[4].data, QByteArray("[]"));
    }

    // The type depends on the name alone and ignores case: "foto.JpEg" is image/jpeg. Unknown or
    // missing extensions fall back to application/octet-stream and are not refused.
    void receiptContentType_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("pdf upper") << "factura.PDF" << "application/pdf";
        QTest::newRow("jpg") << "foto.jpg" << "image/jpeg";
        QTest::newRow("jpeg mixed") << "foto.JpEg" << "image/jpeg";
        QTest::newRow("png") << "scan.png" << "image/png";
        QTest::newRow("other") << "datos.xlsx" << "application/octet-stream";
        QTest::newRow("no extension") << "recibo" << "application/octet-stream";
    }
    void receiptContentType() {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QCOMPARE(comprobanteContentType(name), type);
    }

    // Empty notes leave the key out, but the body is still a JSON object: "{}" and not zero bytes.
    void voidBodies_data() {
        QTest::addColumn<QString>("notas");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no notes") << "" << QByteArray("{}");
        QTest::newRow("notes") << "Duplicada" << QByteArray(R"({"notas":"Duplicada"})");
    }
    void voidBodies() {
        QFETCH(QString, notas);
        QFETCH(QByteArray, body);
        ServiceFixture<ComprasService> f;
        f.backend.onJson(kComprasPost, QStringLiteral("/compras/anular/9"), {{"message", "ok"}});
        wait(f.service->anularCompra(9, notas));
        const RecordedRequest req = f.backend.lastRequest();
        QCOMPARE(req.path, QStringLiteral("/compras/anular/9"));
        // Compared byte by byte, so the spacing of the JSON counts as well as its content.
        QCOMPARE(req.body, body);
        QCOMPARE(req.header("accept"), QByteArray("application/json"));
    }

    // Voiding and reading a single purchase pass a refusal on as an exception, so the caller can
    // tell the user what went wrong.
    void voidAndReadRaise() {
        ServiceFixture<ComprasService> f;
        f.backend.onJson(kComprasPost, QStringLiteral("/compras/anular/9"), {{"message", "Ya anulada"}}, 422);
        f.backend.onJson(kComprasGet, QStringLiteral("/compras/9"), {{"message", "No existe"}}, 404);
        std::exception_ptr error;
        QCoro::waitFor(vok::test::catching(f.service->anularCompra(9, QString()), error));
        QVERIFY(error);
        // Cleared before the second call; otherwise the void's exception would still be there and
        // the read's check would pass even if nothing was raised.
        error = nullptr;
        QCoro::waitFor(vok::test::catching(f.service->obtenerCompra(9), error));
        QVERIFY(error);
        // Registers the same path again, so the next read gets a purchase where the last one got a
        // 404. The total must come through as the text "1250.5", not converted to a number.
        f.backend.onJson(kComprasGet, QStringLiteral("/compras/9"), {{"id", 9}, {"total", "1250.5"}});
        QCOMPARE(wait(f.service->obtenerCompra(9))["total"], Json("1250.5"));
    }

    // The first column picks the method and the last is what it must give. The failing rows send a
    // well-formed list with a 500 or 403, so the null result comes from the status. Branches
    // arrive under a sucursales key and are returned without it.
    void lookups_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Json>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("expected");
        const Json list = Json::parse(R"([{"id":1,"nombre":"Distribuidora"}])");
        QTest::newRow("suppliers list") << "proveedores" << "/compras/proveedores" << list << 200 << list;
        // Null: the lookup fails (told at the form), never an empty list to choose from.
        QTest::newRow("suppliers wrapped") << "proveedores" << "/compras/proveedores" << Json{{"data", list}} << 200
                                           << Json();
        QTest::newRow("suppliers failing") << "proveedores" << "/compras/proveedores" << list << 500 << Json();
        QTest::newRow("branches") << "sucursales" << "/productos/foraneas" << Json{{"sucursales", list}} << 200 << list;
        QTest::newRow("branches failing") << "sucursales" << "/productos/foraneas" << Json{{"sucursales", list}} << 500
                                          << Json();
        QTest::newRow("products") << "productos" << "/compras/productos" << list << 200 << list;
        QTest::newRow("ingredients failing") << "ingredientes" << "/compras/ingredientes" << list << 403 << Json();
    }
    void lookups() {
        QFETCH(QString, which);
        QFETCH(QString, path);
        QFETCH(Json, reply);
        QFETCH(int, status);
        QFETCH(Json, expected);
        ServiceFixture<ComprasService> f;
        f.backend.onJson(kComprasGet, path, reply, status);
        Json got;
        // A lookup that raises and one that returns null both end as null here, so an expected
        // null covers either way of failing.
        try {
            if (which == QLatin1String("proveedores")) got = wait(f.service->obtenerProveedores());
            else if (which == QLatin1String("sucursales")) got = wait(f.service->obtenerSucursales());
            else if (which == QLatin1String("productos")) got = wait(f.service->buscarProductos(3, QStringLiteral("ha rina")));
            else got = wait(f.service->buscarIngredientes(3, QString()));
        } catch (const std::exception&) {
            got = Json();
        }
        QCOMPARE(got, expected);
        // The space in "ha rina" travels as %20.
        if (which == QLatin1String("productos")) QCOMPARE(f.backend.lastRequest().rawQuery, QStringLiteral("sucursal_id=3&q=ha%20rina"));
        // An empty search is still sent as "q=", unlike the purchase list, which drops an empty
        // busqueda. This is checked even though the reply is a 403, since the request is recorded
        // either way.
        if (which == QLatin1String("ingredientes")) QCOMPARE(f.backend.lastRequest().rawQuery, QStringLiteral("sucursal_id=3&q="));
    }
};
VOK_TEST(ComprasServiceTest)

#include "compras_service_tests.moc"

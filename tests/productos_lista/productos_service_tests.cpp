/*
 * Calls the product service against a fake backend and checks both directions: the path, query or
 * body it sends, and what it makes of the reply. The tests follow one pattern: register a reply,
 * run the call to its end with QCoro::waitFor, then read the last recorded request and the result.
 * Calls that must fail go through failureOf() or catching(), which turn the exception into a value
 * the test can look at. The export tests also read raw replies into table rows and compare the CSV
 * files written from them.
 */
#include <QTemporaryDir>
#include <QFile>
#include <QTest>

#include <qcoro/qcorotask.h>

#include "core/http_client.h"
#include "services/productos_service.h"
#include "support/wait_task.h"
#include "support/backend/fake_backend.h"
#include "support/service_fixture.h"
#include "documents/export_service.h"
#include "services/productos_export_rows.h"
#include "support/test_registry.h"

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {
const QString kProductosServiceGet = QStringLiteral("GET");
const QString kPost = QStringLiteral("POST");
const QString kDelete = QStringLiteral("DELETE");

using ProductosServiceFixture = vok::test::ServiceFixture<ProductosService>;

// The error a task ends with, or null. (QCoro::waitFor does not return when the task throws.)
template <class T>
std::exception_ptr failureOf(QCoro::Task<T> task) {
    // Lives outside the coroutine, which catches the exception and stores it here. The inner task
    // therefore ends normally and waitFor() can return. The references captured by the lambda stay
    // valid because waitFor() blocks until the coroutine is done. A value returned by the task is
    // dropped.
    std::exception_ptr error;
    QCoro::waitFor([&]() -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
    }());
    return error;
}

// True when the error is an E or a type derived from it. A null p, meaning that the task did not
// fail, gives false, and so does another type of exception. The two outputs are written only on a
// match, so on false they keep what they held.
template <class E>
bool failsWith(std::exception_ptr p, QString* message = nullptr, int* status = nullptr) {
    try {
        if (p) std::rethrow_exception(p);
    } catch (const E& e) {
        if (message) *message = QString::fromUtf8(e.what());
        // Decided at compile time, because the other exception types have no status member and the
        // line would not compile for them.
        if constexpr (std::is_same_v<E, HttpError>)
            if (status) *status = e.status;
        return true;
    } catch (...) {
    }
    return false;
}

// Rows numbered from 1: serviceProducts(2) gives ids 1 and 2, named "P1" and "P2". Their content
// hardly matters; the tests mostly count them.
Json serviceProducts(int n) {
    Json list = Json::array();
    for (int i = 1; i <= n; ++i) list.push_back({{"id", i}, {"nombre", "P" + std::to_string(i)}});
    return list;
}
}  // namespace

// Each test builds its own fixture with a backend and a service, so lastRequest() and the request
// counts start from nothing.
class ProductosServiceTest : public QObject {
    Q_OBJECT
private slots:
    // These four keys go out even when branch and category are "all", and in this order. Page
    // size, brand and search stay out. A reply that already has "data" and "meta" comes back with
    // both readable as sent.
    void listSendsPageBranchCategoryAndOrderAlways() {
        ProductosServiceFixture f;
        f.backend.onJson(kProductosServiceGet, QStringLiteral("/productos"),
                         {{"data", serviceProducts(2)}, {"meta", {{"current_page", 1}, {"last_page", 4}, {"total", 50}}}});
        const Json page = QCoro::waitFor(f.service->obtenerProductos(
            QStringLiteral("all"), QStringLiteral("Fecha creado Desc"), 1, QStringLiteral("all")));
        const RecordedRequest req = f.backend.lastRequest();
        QCOMPARE(req.path, QStringLiteral("/productos"));
        QCOMPARE(req.queryKeys(), QStringList({"page", "sucursal", "categoria", "orden"}));
        QCOMPARE(req.queryValue("page"), QStringLiteral("1"));
        QCOMPARE(req.queryValue("sucursal"), QStringLiteral("all"));
        QCOMPARE(req.queryValue("categoria"), QStringLiteral("all"));
        QCOMPARE(req.queryValue("orden"), QStringLiteral("Fecha creado Desc"));
        // The order text contains spaces, which must be encoded; queryValue() above compares the
        // decoded value and would not show this.
        QVERIFY(!req.rawQuery.contains(QLatin1Char(' ')));
        QVERIFY(!req.hasQuery("per_page"));
        QCOMPARE(page["meta"]["last_page"].get<int>(), 4);
        QCOMPARE(page["data"].size(), size_t(2));
    }

    // The same call is made twice, with brand and search set and then with null strings. The keys
    // must vanish in the second case, since an empty "busqueda=" would be a different request.
    void listSendsBrandAndSearchOnlyWhenSet() {
        ProductosServiceFixture f;
        f.backend.onJson(kProductosServiceGet, QStringLiteral("/productos"), Json::array());
        QCoro::waitFor(f.service->obtenerProductos(QStringLiteral("7"), QStringLiteral("Precio Asc"), 2,
                                                   QStringLiteral("3"), QStringLiteral("café"), QStringLiteral("5")));
        RecordedRequest req = f.backend.lastRequest();
        QCOMPARE(req.queryKeys(), QStringList({"page", "sucursal", "categoria", "marca", "orden", "busqueda"}));
        QCOMPARE(req.queryValue("busqueda"), QStringLiteral("café"));
        QCOMPARE(req.queryValue("marca"), QStringLiteral("5"));
        QCoro::waitFor(f.service->obtenerProductos(QStringLiteral("7"), QStringLiteral("Precio Asc"), 2,
                                                   QStringLiteral("3"), QString(), QString()));
        QCOMPARE(f.backend.lastRequest().queryKeys(), QStringList({"page", "sucursal", "categoria", "orden"}));
    }

    // A bare list is wrapped into the paged shape, so that callers handle one form. current_page
    // repeats the page asked for, 3, even though last_page is 1, and the total is the number of
    // rows, 7.
    void bareListIsOnePage() {
        ProductosServiceFixture f;
        f.backend.onJson(kProductosServiceGet, QStringLiteral("/productos"), serviceProducts(7));
        const Json page = QCoro::waitFor(f.service->obtenerProductos(
            QStringLiteral("all"), QStringLiteral("Fecha creado Desc"), 3, QStringLiteral("all")));
        QCOMPARE(page["data"].size(), size_t(7));
        QCOMPARE(page["meta"], Json({{"current_page", 3}, {"last_page", 1}, {"total", 7}}));
    }

    // Two kinds of failure that a caller can tell apart: a 200 with a body of the wrong shape
    // raises a runtime_error with a fixed text, while an error status raises an HttpError that
    // carries the status.
    void listOfOtherShapeOrHttpErrorRaises() {
        ProductosServiceFixture f;
        f.backend.onJson(kProductosServiceGet, QStringLiteral("/productos"), Json("texto"));
        QString message;
        QVERIFY(failsWith<std::runtime_error>(
            failureOf(f.service->obtenerProductos(QStringLiteral("all"), QStringLiteral("x"), 1, QStringLiteral("all"))),
            &message));
        QCOMPARE(message, QStringLiteral("Respuesta invalida del servidor"));

        f.backend.setStatus(kProductosServiceGet, QStringLiteral("/productos"), 500, {{"message", "caido"}});
        int status = 0;
        QVERIFY(failsWith<HttpError>(
            failureOf(f.service->obtenerProductos(QStringLiteral("all"), QStringLiteral("x"), 1, QStringLiteral("all"))),
            nullptr, &status));
        QCOMPARE(status, 500);
    }

    // With nothing set the query is empty, unlike the list call, which sends its four keys
    // regardless. "all" is sent for branch and category but left out for the brand, which goes out
    // only as a real id such as "4".
    void exportQueryRules() {
        ProductosServiceFixture f;
        f.backend.onJson(kProductosServiceGet, QStringLiteral("/productos/export"), {{"productos", serviceProducts(3)}});
        ProductExportTable list = QCoro::waitFor(f.service->obtenerProductosExport(QString(), QString(), QString(), QString()));
        QCOMPARE(list.size(), size_t(3));
        QVERIFY(f.backend.lastRequest().rawQuery.isEmpty());

        list = QCoro::waitFor(f.service->obtenerProductosExport(QStringLiteral("a b"), QStringLiteral("all"),
                                                                QStringLiteral("all"), QStringLiteral("all")));
        QCOMPARE(f.backend.lastRequest().queryKeys(), QStringList({"busqueda", "sucursal", "categoria"}));
        QCOMPARE(f.backend.lastRequest().queryValue("sucursal"), QStringLiteral("all"));

        // The rows may come as a bare list or under "productos". Under "data" they are not looked
        // for, and the result is an empty table without an error.
        f.backend.onJson(kProductosServiceGet, QStringLiteral("/productos/export"), serviceProducts(2));
        QCOMPARE(QCoro::waitFor(f.service->obtenerProductosExport({}, {}, QStringLiteral("4"), {})).size(), size_t(2));
        QCOMPARE(f.backend.lastRequest().queryValue("marca"), QStringLiteral("4"));
        f.backend.onJson(kProductosServiceGet, QStringLiteral("/productos/export"), {{"data", serviceProducts(2)}});
        QVERIFY(QCoro::waitFor(f.service->obtenerProductosExport({}, {}, {}, {})).empty());
    }

    // The export's reply becomes the files' rows: each product's cells, or the table's fault.
    void exportReplyBecomesRows_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("rows");  // cells joined by "|"; a fault as "!<text>"
        QTest::addColumn<bool>("json");         // false: not JSON
        // One record with several traps. "precio" comes twice and the later 12.50 counts, printed
        // as 12.5, while the text "4.50" is kept as written. The id and name inside nested objects
        // must not replace the product's own. The tax name is an object and is written out as
        // JSON.
        const QByteArray product =
            R"({"id":7,"imagenes":[{"url":"a.png","id":9}],"nombre":"Café","precio":12.0,"stock_minimo":3,)"
            R"("categorias":{"nombre":"Bebidas","orden":2},"existencias":"4.50","marca":null,"precio":12.50,)"
            R"("impuestos":{"nombre":{"corto":"ISV"}},"created_at":"2025-01-02T10:00:00"})";
        // The expected cells in column order. A missing number shows as 0, a missing brand as "-",
        // other missing text as an empty cell, and the creation time is cut to its date.
        const QString cells = QStringLiteral("7|Café||0|12.5|4.50|Bebidas|-|{\"corto\":\"ISV\"}||2025-01-02");
        QTest::newRow("bare list") << "[" + product + "]" << QStringList{cells} << true;
        QTest::newRow("productos") << R"({"meta":{"total":1},"productos":[)" + product + "]}" << QStringList{cells}
                                   << true;
        QTest::newRow("other key") << R"({"data":[)" + product + "]}" << QStringList() << true;
        // The key appears twice and the later value, an object, wins over the list. The reply is
        // still valid JSON, so the table is there but empty.
        QTest::newRow("productos not a list") << QByteArray(R"({"productos":[{"id":1}],"productos":{"id":1}})")
                                              << QStringList() << true;
        // Reading stops at the first entry that is no object: the row before it is kept, and the
        // "x" after it adds no second fault.
        QTest::newRow("rows that are not serviceProducts")
            << QByteArray(R"([{"id":1},[2],"x"])")
            << QStringList{QStringLiteral("1|||0|0|0|-|-|-||"), QStringLiteral("!una fila no es un objeto")} << true;
        // Here the fault lies inside the row, so that row is not added and the fault stands alone.
        QTest::newRow("category not a map") << QByteArray(R"([{"id":1,"categorias":"Bebidas"}])")
                                            << QStringList{QStringLiteral("!'categorias' no es un objeto")} << true;
        // A lone number is valid JSON without products: an empty table and no fault. The two cases
        // after it are not valid JSON and give no table.
        QTest::newRow("scalar") << QByteArray("42") << QStringList() << true;
        QTest::newRow("not JSON") << QByteArray(R"([{"id":1},)") << QStringList() << false;
        // Well-formed rows followed by other text are refused as a whole; the row already read is
        // not handed out.
        QTest::newRow("trailing text") << QByteArray(R"([{"id":1}] x)") << QStringList() << false;
    }
    void exportReplyBecomesRows() {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, rows);
        QFETCH(bool, json);
        const std::optional<ProductExportTable> got = readProductExportRows(reply);
        // An empty optional means that the reply was not JSON. Faults in valid JSON are reported
        // by the table itself, so the two cases are told apart here before the table is used.
        QCOMPARE(bool(got), json);
        if (!got) return;
        QStringList seen;
        for (size_t r = 0; r < got->size(); ++r) {
            QStringList line;
            for (int c = 0; c < ProductExportTable::kColumns; ++c)
                line.append(QString::fromUtf8(got->cell(r, c).data(), qsizetype(got->cell(r, c).size())));
            seen.append(line.join(QLatin1Char('|')));
        }
        // The fault goes last, after the rows read before it, which is the order the expected
        // lists are written in.
        if (!got->fault().empty()) seen.append(QLatin1Char('!') + QString::fromStdString(got->fault()));
        QCOMPARE(seen, rows);
    }

    // What a file shows is the same whether written from the whole records or from the
    // rows read off the reply.
    void exportFilesUnchangedByTheNarrowRead() {
        // The records mix what a file has to cope with: quotes in the name, null barcodes and
        // taxes, one price as a number and the other as text, a description that begins like a
        // formula, and a "variantes" list that the files do not show.
        Json full = Json::array();
        // Stock is (40 - i) % 7, so values repeat: products 7 and 14 both get 5, from 33 % 7 and
        // 26 % 7. The order check at the end relies on that pair.
        for (int i = 0; i < 40; ++i)
            full.push_back({{"id", i}, {"sku", "S" + std::to_string(i)}, {"nombre", "Producto \"" + std::to_string(i) + "\""},
                            {"codigo_barra", i % 3 ? Json("7501" + std::to_string(i)) : Json()},
                            {"precio_compra", i * 1.5}, {"precio", std::to_string(i) + ".00"}, {"existencias", (40 - i) % 7},
                            {"categorias", {{"nombre", "Cat"}, {"id", 2}}}, {"marcas", {{"nombre", "M"}}},
                            {"impuestos", i % 2 ? Json({{"nombre", "ISV 15%"}}) : Json()}, {"descripcion", "=SUM(A1)"},
                            {"created_at", "2025-03-0" + std::to_string(1 + i % 9) + "T08:00:00"},
                            {"variantes", Json::array({{{"id", 1}, {"nombre", "v"}}})}});
        // The same records are turned into bytes and read back through the narrow reader, as a
        // server reply would be.
        const std::optional<ProductExportTable> narrow = readProductExportRows(QByteArray::fromStdString(full.dump()));
        QVERIFY(narrow);
        QCOMPARE(narrow->size(), size_t(40));
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a.csv")), b = dir.filePath(QStringLiteral("b.csv"));
        // Two overloads of the writer: one takes the whole JSON records, the other the rows
        // already reduced to cells. The files must match byte for byte.
        ExportService::writeProductosCsv(a, full);
        ExportService::writeProductosCsv(b, *narrow);
        QFile fa(a), fb(b);
        QVERIFY(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
        const QByteArray csv = fa.readAll();
        QCOMPARE(fb.readAll(), csv);
        // Equal stocks keep the reply's order.
        QVERIFY(csv.indexOf("\n7,") < csv.indexOf("\n14,"));
    }

    // The lookup reply has no "marcas" key, which makes the service ask "/marcas" for them and put
    // the result under that key. The other tables are kept as they came.
    void lookupsFallBackToMarcas() {
        ProductosServiceFixture f;
        f.backend.onJson(kProductosServiceGet, QStringLiteral("/productos/foraneas"),
                         {{"sucursales", Json::array({{{"id", 1}, {"nombre", "Centro"}}})}});
        f.backend.onJson(kProductosServiceGet, QStringLiteral("/marcas"), {{"data", Json::array({{{"id", 9}, {"nombre", "Acme"}}})}});
        // Branch 4 is sent as "sucursal_id"; the second argument has no value, so it leaves no key
        // in the query.
        Json t = QCoro::waitFor(f.service->leerTablasForaneas(4, std::nullopt));
        QCOMPARE(f.backend.requests().size(), 2);
        QCOMPARE(f.backend.requests()[0].queryKeys(), QStringList({"sucursal_id"}));
        QCOMPARE(f.backend.requests()[0].queryValue("sucursal_id"), QStringLiteral("4"));
        QCOMPARE(f.backend.requests()[1].queryValue("per_page"), QStringLiteral("500"));
        QCOMPARE(t["marcas"][0]["nombre"], Json("Acme"));
        QCOMPARE(t["sucursales"].size(), size_t(1));

        // Every page of brands: the last page's brand is offered too.
        f.backend.on(kProductosServiceGet, QStringLiteral("/marcas"), [](const vok::test::RecordedRequest& r) {
            // Three brands at two per page: page 1 brings A and B, page 2 brings C. A result of
            // three shows that the service went on to the last page and kept the order.
            const std::vector<Json> rows = {{{"id", 1}, {"nombre", "A"}}, {{"id", 2}, {"nombre", "B"}}, {{"id", 3}, {"nombre", "C"}}};
            return vok::test::FakeResponse::json(
                vok::test::pagedReply(rows, r.queryValue("page").toInt(), 2, vok::test::FakeResource::Paging::Meta));
        });
        t = QCoro::waitFor(f.service->leerTablasForaneas());
        QCOMPARE(t["marcas"].size(), size_t(3));
        QCOMPARE(t["marcas"][2]["nombre"], Json("C"));

        // A bare list from "/marcas" is taken as it is.
        f.backend.onJson(kProductosServiceGet, QStringLiteral("/marcas"), Json::array({{{"id", 2}}}));
        t = QCoro::waitFor(f.service->leerTablasForaneas());
        QCOMPARE(t["marcas"].size(), size_t(1));

        // "/marcas" failing leaves the map without brands and raises nothing.
        f.backend.setStatus(kProductosServiceGet, QStringLiteral("/marcas"), 500);
        t = QCoro::waitFor(f.service->leerTablasForaneas());
        // The key is missing, not an empty list, so code that reads the map has to test for it
        // first.
        QVERIFY(!t.contains("marcas"));
        QVERIFY(t.contains("sucursales"));
    }

    // An empty "marcas" list still counts as an answer, so no request for brands follows; what
    // matters is that the key is there. The second argument goes out as "categoria_id".
    void lookupsWithBrandsSendOneRequestAndFailuresRaise() {
        ProductosServiceFixture f;
        f.backend.onJson(kProductosServiceGet, QStringLiteral("/productos/foraneas"), {{"marcas", Json::array()}});
        QCoro::waitFor(f.service->leerTablasForaneas(std::nullopt, 3));
        QCOMPARE(f.backend.requests().size(), 1);
        QCOMPARE(f.backend.lastRequest().queryKeys(), QStringList({"categoria_id"}));

        f.backend.setStatus(kProductosServiceGet, QStringLiteral("/productos/foraneas"), 503);
        // Forgets the request made above, so that the count of 1 below belongs to the failing call
        // alone.
        f.backend.clearRequests();
        // The failure is passed on, so an empty selector can say why; no brand read follows.
        std::exception_ptr error;
        // catching() puts the exception into error, where failureOf() would return it; either way
        // waitFor() gets a task that ends normally.
        QCoro::waitFor(vok::test::catching(f.service->leerTablasForaneas(), error));
        QVERIFY(error);
        QCOMPARE(f.backend.requests().size(), 1);
        // A reply that is no map of tables fails the same way.
        f.backend.onJson(kProductosServiceGet, QStringLiteral("/productos/foraneas"), Json::array({1, 2}));
        // Reset before the next call, or the exception left from the 503 would satisfy the check
        // by itself.
        error = nullptr;
        QCoro::waitFor(vok::test::catching(f.service->leerTablasForaneas(), error));
        QVERIFY(error);
    }

    // Ids past 2^32 go into every path whole: product 4294967301 is never product 5.
    void bigIdsReachThePaths() {
        ProductosServiceFixture f;
        // This is 4294967301, whose low 32 bits are 5: an id cut to 32 bits anywhere on the way
        // would show up in the path as product 5.
        const qint64 id = (qint64(1) << 32) + 5;
        // 8589934623, or 31 when cut to 32 bits. It differs from the product id so that a mix-up
        // of the two would show in the path.
        const qint64 imagen = (qint64(1) << 33) + 31;
        f.backend.onJson(kProductosServiceGet, QStringLiteral("/productos/:id"), {{"producto", {{"id", id}}}});
        QCoro::waitFor(f.service->obtenerProducto(id));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/productos/4294967301"));
        f.backend.onJson(kDelete, QStringLiteral("/productos/:id"), {{"ok", true}});
        QCoro::waitFor(f.service->eliminarProducto(id));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/productos/4294967301"));
        f.backend.onJson(kDelete, QStringLiteral("/catalogo/productos/*"), Json::object());
        // The image id is the first argument and the product id the second, the reverse of their
        // order in the path. Both are plain integers, so the compiler does not notice a swap.
        QCoro::waitFor(f.service->eliminarImagenCatalogo(imagen, id));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/catalogo/productos/4294967301/imagenes/8589934623"));
        f.backend.onJson(kProductosServiceGet, QStringLiteral("/productos/:id/movimientos"), Json::object());
        QCoro::waitFor(f.service->obtenerMovimientosInventario(id));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/productos/4294967301/movimientos"));
    }

    // Covers reading and deleting one product, then its catalogue images. The product reply is
    // passed on with its "producto" wrapper still around it.
    void oneProductDeleteAndImages() {
        ProductosServiceFixture f;
        f.backend.onJson(kProductosServiceGet, QStringLiteral("/productos/:id"), {{"producto", {{"id", 5}}}});
        QCOMPARE(QCoro::waitFor(f.service->obtenerProducto(5))["producto"]["id"], Json(5));
        f.backend.onJson(kDelete, QStringLiteral("/productos/:id"), {{"ok", true}});
        QCoro::waitFor(f.service->eliminarProducto(12));
        QCOMPARE(f.backend.lastRequest().method, kDelete);
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/productos/12"));

        f.backend.onJson(kDelete, QStringLiteral("/catalogo/productos/*"), Json::object());
        QCoro::waitFor(f.service->eliminarImagenCatalogo(31, 7));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/catalogo/productos/7/imagenes/31"));

        f.backend.onJson(kPost, QStringLiteral("/catalogo/productos/:id/imagenes"), Json::array({{{"id", 1}}}));
        MultipartForm form;
        form.addFile(QStringLiteral("imagenes[]"), QByteArray("xx"), QStringLiteral("a.png"), QStringLiteral("image/png"));
        // The backend answers with a bare list, but the result is an empty array: the uploaded
        // images are taken from "data" alone, as the last call here shows with its two rows.
        QCOMPARE(QCoro::waitFor(f.service->subirImagenesCatalogo(form, 7)), Json::array());
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/catalogo/productos/7/imagenes"));
        QCOMPARE(f.backend.lastRequest().part(QStringLiteral("imagenes[]"))->fileName, QStringLiteral("a.png"));
        f.backend.onJson(kPost, QStringLiteral("/catalogo/productos/:id/imagenes"),
                         {{"data", Json::array({{{"id", 1}}, {{"id", 2}}})}});
        QCOMPARE(QCoro::waitFor(f.service->subirImagenesCatalogo(form, 7)).size(), size_t(2));
    }

    // Creating accepts a 201 as success. Updating is also a POST, with the id in the path. One
    // form serves both calls, so sending it must not use it up.
    void createAndUpdateSendTheFormAsGiven() {
        ProductosServiceFixture f;
        f.backend.onJson(kPost, QStringLiteral("/productos/store"), {{"id", 3}}, 201);
        f.backend.onJson(kPost, QStringLiteral("/productos/update/:id"), {{"ok", true}});
        MultipartForm form;
        form.addField(QStringLiteral("nombre"), QStringLiteral("Café"));
        QCOMPARE(QCoro::waitFor(f.service->agregarProducto(form))["id"], Json(3));
        QCOMPARE(f.backend.lastRequest().partText(QStringLiteral("nombre")), QStringLiteral("Café"));
        QCOMPARE(QCoro::waitFor(f.service->editarProducto(3, form))["ok"], Json(true));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/productos/update/3"));
    }

    // The reply must be an object. A bare list is refused here even when empty, unlike in the
    // product list, where it counts as one page.
    void movementsNeedAMap() {
        ProductosServiceFixture f;
        f.backend.onJson(kProductosServiceGet, QStringLiteral("/productos/:id/movimientos"), {{"movimientos", Json::array()}});
        QVERIFY(QCoro::waitFor(f.service->obtenerMovimientosInventario(4)).contains("movimientos"));
        f.backend.onJson(kProductosServiceGet, QStringLiteral("/productos/:id/movimientos"), Json::array());
        QVERIFY(failsWith<std::runtime_error>(failureOf(f.service->obtenerMovimientosInventario(4))));
    }

    // The reverse of the movements: the history has to be a bare list, and the same rows wrapped
    // in "data" raise an error. An empty list is a valid history without entries.
    void historyReadsEntriesOrFails() {
        ProductosServiceFixture f;
        f.backend.onJson(kProductosServiceGet, QStringLiteral("/productos/:id/history"),
                         Json::array({{{"id", 15}, {"cambios_hechos", {{"precio", {{"antes", 1}, {"despues", 2}}}}},
                                       {"modificado_por", "Ana"}, {"creado_en", "2025-03-01T18:30:00Z"}}}));
        auto entries = QCoro::waitFor(f.service->listarHistorial(QStringLiteral("8")));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/productos/8/history"));
        QCOMPARE(entries.size(), size_t(1));
        // The id arrives as the number 15 and is kept as text. The time is compared in UTC, so the
        // result does not depend on the time zone of the machine.
        QCOMPARE(entries[0].id, QStringLiteral("15"));
        QCOMPARE(entries[0].creadoEn.toUTC(), QDateTime(QDate(2025, 3, 1), QTime(18, 30), Qt::UTC));

        f.backend.onJson(kProductosServiceGet, QStringLiteral("/productos/:id/history"), Json::array());
        QVERIFY(QCoro::waitFor(f.service->listarHistorial(QStringLiteral("8"))).empty());

        f.backend.onJson(kProductosServiceGet, QStringLiteral("/productos/:id/history"), {{"data", Json::array()}});
        QString message;
        QVERIFY(failsWith<std::exception>(failureOf(f.service->listarHistorial(QStringLiteral("8"))), &message));
        QCOMPARE(message, QStringLiteral("Respuesta invalida del servidor"));

        // An entry with nothing but an id is refused with invalid_argument, so one incomplete
        // entry fails the whole read and is not skipped.
        f.backend.onJson(kProductosServiceGet, QStringLiteral("/productos/:id/history"), Json::array({{{"id", 1}}}));
        QVERIFY(failsWith<std::invalid_argument>(failureOf(f.service->listarHistorial("8"))));
    }

    // The bodies are compared as bytes, so the order of the keys and the number format count as
    // well: the quantity 3 is sent as 3.0. A detail made of blanks is left out.
    void stockAdjustmentBody() {
        ProductosServiceFixture f;
        f.backend.on(kPost, QStringLiteral("/productos/:id/ajustar-stock"),
                     [](const RecordedRequest& r) { return FakeResponse::json({{"ok", true}}); });
        QCoro::waitFor(f.service->ajustarStockProducto(4, 2, QStringLiteral("entrada"), 3, QStringLiteral("Compra"),
                                                       QStringLiteral("   ")));
        RecordedRequest req = f.backend.lastRequest();
        QCOMPARE(req.path, QStringLiteral("/productos/4/ajustar-stock"));
        QCOMPARE(req.body, QByteArray(R"({"sucursal_id":2,"tipo":"entrada","cantidad":3.0,"motivo":"Compra"})"));

        // The detail " roto " goes out with its spaces, so the text is tested for being blank but
        // not trimmed. Of the three prices the middle one has no value and leaves no key, not a
        // null.
        QCoro::waitFor(f.service->ajustarStockProducto(4, 2, QStringLiteral("salida"), 1.5, QStringLiteral("Merma"),
                                                       QStringLiteral(" roto "), 10.0, std::nullopt, 12.0));
        QCOMPARE(f.backend.lastRequest().body,
                 QByteArray(R"({"sucursal_id":2,"tipo":"salida","cantidad":1.5,"motivo":"Merma","detalle":" roto ",)"
                            R"("precio_compra":10.0,"precio_mayorista":12.0})"));

        // A 2xx whose body is no object has still moved the stock: stored, not a failure to retry.
        f.backend.onJson(kPost, QStringLiteral("/productos/:id/ajustar-stock"), Json::array());
        QCOMPARE(QCoro::waitFor(f.service->ajustarStockProducto(4, 2, "entrada", 1, "x", "")), Json::object());
    }

    // The date is optional: without it the body ends at the quantity, and with it "fecha" is added
    // as year-month-day. For production the product, 6, is in the path, while branch 2 and
    // quantity 4 are in the body.
    void transferAndProductionBodies() {
        ProductosServiceFixture f;
        f.backend.onJson(kPost, QStringLiteral("/productos/transferir"), {{"ok", true}});
        QCoro::waitFor(f.service->transferirStock(9, 1, 2, 3));
        QCOMPARE(f.backend.lastRequest().body,
                 QByteArray(R"({"producto_id":9,"sucursal_origen_id":1,"sucursal_destino_id":2,"cantidad":3.0})"));
        QCoro::waitFor(f.service->transferirStock(9, 1, 2, 3, QDate(2025, 3, 5)));
        QCOMPARE((*f.backend.lastRequest().json)["fecha"], Json("2025-03-05"));

        f.backend.onJson(kPost, QStringLiteral("/productos/producir/:id"), {{"message", "ok"}});
        QCOMPARE(QCoro::waitFor(f.service->producirProducto(6, 2, 4))["message"], Json("ok"));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/productos/producir/6"));
        QCOMPARE(f.backend.lastRequest().body, QByteArray(R"({"sucursal_id":2,"cantidad":4.0})"));
    }

    // Both a reply of the wrong shape and an error status must raise, so a till can tell a
    // catalogue that failed to load from one that is empty.
    void posCatalogueFailsWhenItDoesNotRead() {
        ProductosServiceFixture f;
        f.backend.onJson(kProductosServiceGet, QStringLiteral("/productos/productosPOS"), {{"productos", serviceProducts(2)}});
        QCOMPARE(QCoro::waitFor(f.service->leerProductosPOS())["productos"].size(), size_t(2));
        f.backend.onJson(kProductosServiceGet, QStringLiteral("/productos/productosPOS"), serviceProducts(2));
        std::exception_ptr error;
        QCoro::waitFor(vok::test::catching(f.service->leerProductosPOS(), error));
        QVERIFY(error);  // a list where the map belongs
        f.backend.setStatus(kProductosServiceGet, QStringLiteral("/productos/productosPOS"), 500);
        // Cleared so that the second check cannot pass on the exception from the call before.
        error = nullptr;
        QCoro::waitFor(vok::test::catching(f.service->leerProductosPOS(), error));
        QVERIFY(error);
    }
};
VOK_TEST(ProductosServiceTest)

#include "productos_service_tests.moc"

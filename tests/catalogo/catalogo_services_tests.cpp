/*
 * Checks what the catalogue and report clients send over HTTP and what they make of the replies.
 * Each case builds a ServiceFixture, gives its backend a reply for a method and path, waits for
 * the service's task, and then compares the returned Json or the last recorded request. The
 * table-driven cases choose the client by a text column, because each service is a type of its own
 * and the fixture is a template on it. Request bodies and queries are compared as raw text, so key
 * order, nulls and encoding are all part of what is checked.
 */
#include <QTest>

#include "models/json_readers.h"

#include "core/http_client.h"
#include "services/atributos_service.h"
#include "services/categorias_service.h"
#include "services/marcas_service.h"
#include "services/reportes_service.h"
#include "services/unidades_service.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;
using vok::test::ServiceFixture;
using vok::test::wait;


namespace {

// Serves `reply` (raw JSON text) to every GET of `path` and lists through `call`.
template <class Service, class Call>
Json listThrough(const QString& path, const QByteArray& reply, Call call) {
    // The fixture is local, so backend and service stay alive until the wait below has returned,
    // and no recorded request carries over to the next row.
    ServiceFixture<Service> f;
    // The reply goes out as the raw text it was given, so shapes no client expects, such as a bare
    // string, reach the service unaltered.
    f.backend.on("GET", path, [reply](const RecordedRequest&) {
        FakeResponse r;
        r.body = reply;
        return r;
    });
    // A task that fails throws out of this line, which is what the rows expecting an exception
    // rely on.
    return wait(call(*f.service));
}

// Returns a copy, so the bytes do not depend on how long the recorded request lives.
QByteArray bodyOf(const RecordedRequest& r) { return r.body; }

}  // namespace

// A slot ending in _data fills the table for the slot of the same name, which Qt Test then runs
// once for each row; the remaining slots run once.
class CatalogoServicesTest : public QObject {
    Q_OBJECT
private slots:
    // One table of reply shapes for the three list calls and the attribute list.
    void listRepliesAreNormalised_data() {
        // `rows` is the expected length of `data`, and `meta` the expected meta object as JSON
        // text. Rows that expect an exception leave `meta` empty, because they return before it is
        // parsed.
        QTest::addColumn<QString>("client");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QByteArray>("meta");
        // A bare array carries no paging, so the client has to make it up: one page out of one,
        // with the number of items as the total, here 3.
        QTest::newRow("categories, bare array of 3")
            << "categorias" << QByteArray(R"([{"id":1},{"id":2},{"id":3}])") << 3
            << QByteArray(R"({"current_page":1,"last_page":1,"total":3})");
        // For categories with the paging fields at the top level, the expected meta is the whole
        // reply, `data` included. The total stays 120 although one row came, so it is taken from
        // the reply and not counted.
        QTest::newRow("categories, top-level paginator")
            << "categorias" << QByteArray(R"({"data":[{"id":1}],"current_page":2,"last_page":5,"total":120})") << 1
            << QByteArray(R"({"data":[{"id":1}],"current_page":2,"last_page":5,"total":120})");
        // Rows -1: a reply that holds no page is a failed read, never an empty page.
        QTest::newRow("units, object without data") << "unidades" << QByteArray(R"({"message":"ok"})") << -1 << QByteArray();
        // The quotes belong to the raw string, so the body is a valid JSON text. It is refused for
        // its shape, not because it fails to parse.
        QTest::newRow("units, text reply") << "unidades" << QByteArray(R"("nada")") << -1 << QByteArray();
        // Brands look for paging in `meta` alone: the `current_page` of 4 next to `data` is
        // ignored, and the result reads as page 1 of 1 with the 2 rows as total.
        QTest::newRow("brands, data without meta")
            << "marcas" << QByteArray(R"({"data":[{"id":1},{"id":2}],"current_page":4})") << 2
            << QByteArray(R"({"current_page":1,"last_page":1,"total":2})");
        // With a `meta` object present its values are kept as they are: total 51, though the page
        // holds one row.
        QTest::newRow("brands, resource layout")
            << "marcas" << QByteArray(R"({"data":[{"id":1}],"meta":{"current_page":2,"last_page":3,"total":51}})") << 1
            << QByteArray(R"({"current_page":2,"last_page":3,"total":51})");
        // A single object under `data` is not turned into a one-row list, and the `meta` beside it
        // does not save the reply.
        QTest::newRow("brands, data not an array")
            << "marcas" << QByteArray(R"({"data":{"id":1},"meta":{"total":9}})") << -1 << QByteArray();
        QTest::newRow("brands, bare array") << "marcas" << QByteArray(R"([{"id":1}])") << 1
                                            << QByteArray(R"({"current_page":1,"last_page":1,"total":1})");
        QTest::newRow("attributes, bare array")
            << "atributos" << QByteArray(R"([{"id":1},{"id":2},{"id":3}])") << 3
            << QByteArray(R"({"current_page":1,"last_page":1,"total":3})");
    }
    void listRepliesAreNormalised() {
        QFETCH(QString, client);
        QFETCH(QByteArray, reply);
        QFETCH(int, rows);
        QFETCH(QByteArray, meta);
        Json page;
        // Only units and brands have rows of -1, so this branch knows just those two. A failing
        // row for categories or attributes would be listed as brands here and needs a branch of
        // its own.
        if (rows < 0) {
            if (client == "unidades")
                QVERIFY_THROWS_EXCEPTION(JsonReadError, listThrough<UnidadesService>("/unidad", reply, [](auto& s) {
                    return s.listarUnidades(25);
                }));
            else
                QVERIFY_THROWS_EXCEPTION(JsonReadError, listThrough<MarcasService>("/marcas", reply, [](auto& s) {
                    // Brands take the search text and the page. The page size is not an argument,
                    // unlike the 25 given to units above.
                    return s.listarMarcas("", 1);
                }));
            return;
        }
        // The last branch takes every client name not matched before it, so a misspelt name in the
        // table would be listed as attributes.
        if (client == "categorias")
            page = listThrough<CategoriasService>("/categorias", reply, [](auto& s) { return s.listarCategorias(25); });
        else if (client == "unidades")
            page = listThrough<UnidadesService>("/unidad", reply, [](auto& s) { return s.listarUnidades(25); });
        else if (client == "marcas")
            page = listThrough<MarcasService>("/marcas", reply, [](auto& s) { return s.listarMarcas("", 1); });
        else
            page = listThrough<AtributosService>("/atributos", reply, [](auto& s) { return s.listarAtributos("", 1); });
        // Exactly two keys, so a field of the reply that leaks through beside `data` and `meta`
        // fails the row.
        QCOMPARE(page.size(), size_t(2));
        QVERIFY(page["data"].is_array());
        QCOMPARE(int(page["data"].size()), rows);
        // Reached only by rows that carry a meta text; those with an empty one have returned
        // above.
        QCOMPARE(page["meta"], Json::parse(meta.toStdString()));
    }

    void listQueriesAreExact_data() {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<int>("page");  // 0: not given
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        // An empty search leaves its parameter out of the query instead of sending it blank.
        QTest::newRow("brands, empty search") << "marcas" << "" << 1 << "/marcas" << "page=1&per_page=25";
        // The search is trimmed first and then percent-encoded as UTF-8, where é becomes %C3%A9.
        // Brands name the parameter `busqueda`, while the other three clients use `q`.
        QTest::newRow("brands, search") << "marcas" << " café " << 2 << "/marcas"
                                        << "busqueda=caf%C3%A9&page=2&per_page=25";
        QTest::newRow("categories, trimmed word") << "categorias" << "  pan " << 2 << "/categorias"
                                                  << "q=pan&page=2&per_page=25";
        // Three blanks trim down to nothing, so this counts as no search and `q` is left out.
        QTest::newRow("categories, blanks only") << "categorias" << "   " << 1 << "/categorias" << "page=1&per_page=25";
        QTest::newRow("categories, no page") << "categorias" << "" << 0 << "/categorias" << "per_page=25";
        QTest::newRow("units go to the singular path") << "unidades" << "kg" << 1 << "/unidad" << "q=kg&page=1&per_page=25";
        QTest::newRow("attributes") << "atributos" << " Color " << 1 << "/atributos" << "q=Color&page=1&per_page=25";
    }
    void listQueriesAreExact() {
        QFETCH(QString, client);
        QFETCH(QString, busqueda);
        QFETCH(int, page);
        QFETCH(QString, path);
        QFETCH(QString, query);
        // Page 0 in the table becomes an empty optional, which drops `page` from the query. Brands
        // and attributes take a plain int and get `page` itself, so a row with 0 suits only
        // categories and units.
        const std::optional<int> p = page ? std::optional<int>(page) : std::nullopt;
        // Declared outside the branches because each fixture ends with its branch; the request is
        // copied out before that.
        RecordedRequest req;
        auto record = [&](auto& backend) {
            // An empty list is enough of a reply: it lets the call end normally, and this test
            // looks only at the request.
            backend.onJson("GET", path, Json::array());
        };
        if (client == "categorias") {
            ServiceFixture<CategoriasService> f;
            record(f.backend);
            wait(f.service->listarCategorias(25, busqueda, p));
            req = f.backend.lastRequest();
        } else if (client == "unidades") {
            ServiceFixture<UnidadesService> f;
            record(f.backend);
            wait(f.service->listarUnidades(25, busqueda, p));
            req = f.backend.lastRequest();
        } else if (client == "marcas") {
            ServiceFixture<MarcasService> f;
            record(f.backend);
            wait(f.service->listarMarcas(busqueda, page));
            req = f.backend.lastRequest();
        } else {
            ServiceFixture<AtributosService> f;
            record(f.backend);
            wait(f.service->listarAtributos(busqueda, page));
            req = f.backend.lastRequest();
        }
        QCOMPARE(req.method, QStringLiteral("GET"));
        QCOMPARE(req.path, path);
        // The raw query is compared, so the order of the parameters and their encoding must match
        // as well as their values.
        QCOMPARE(req.rawQuery, query);
    }

    void saveBodiesKeepEveryKeyInOrder() {
        ServiceFixture<CategoriasService> c;
        c.backend.onJson("POST", "/categorias/store", {{"id", 1}});
        // `:id` stands for whatever id the call puts there; the recorded path holds the real one,
        // which is checked below.
        c.backend.onJson("POST", "/categorias/update/:id", {{"id", 1}});
        wait(c.service->crearCategoria("A", std::nullopt, true, std::nullopt));
        // Optionals without a value go as null and keep their key. The comparison is by bytes, so
        // a change in key order fails too.
        QCOMPARE(bodyOf(c.backend.lastRequest()),
                 QByteArray(R"({"nombre":"A","descripcion":null,"publicado_catalogo":true,"catalogo_slug":null})"));
        wait(c.service->actualizarCategoria(3, "B", QStringLiteral("d"), false, QStringLiteral("Ñandú Azul")));
        QCOMPARE(c.backend.lastRequest().path, QStringLiteral("/categorias/update/3"));
        QCOMPARE(bodyOf(c.backend.lastRequest()),
                 QByteArray(R"({"nombre":"B","descripcion":"d","publicado_catalogo":false,"catalogo_slug":"Ñandú Azul"})"));

        ServiceFixture<MarcasService> m;
        m.backend.onJson("POST", "/marcas/update/:id", {{"id", 4}});
        // The id goes into the path alone; the body holds the remaining fields.
        wait(m.service->actualizarMarca(4, "Maya", std::nullopt));
        QCOMPARE(m.backend.lastRequest().path, QStringLiteral("/marcas/update/4"));
        QCOMPARE(bodyOf(m.backend.lastRequest()), QByteArray(R"({"nombre":"Maya","descripcion":null})"));

        ServiceFixture<UnidadesService> u;
        u.backend.onJson("POST", "/unidad/store", {{"id", 4}});
        wait(u.service->crearUnidad("Kilo", QStringLiteral("kg")));
        QCOMPARE(u.backend.lastRequest().path, QStringLiteral("/unidad/store"));
        QCOMPARE(bodyOf(u.backend.lastRequest()), QByteArray(R"({"nombre":"Kilo","simbolo":"kg"})"));

        ServiceFixture<AtributosService> a;
        a.backend.onJson("POST", "/atributos/update/:id", {{"id", 2}});
        wait(a.service->actualizarAtributo(2, "Color"));
        QCOMPARE(a.backend.lastRequest().path, QStringLiteral("/atributos/update/2"));
        QCOMPARE(bodyOf(a.backend.lastRequest()), QByteArray(R"({"nombre":"Color"})"));
    }

    void deletesGoToTheResourcePath() {
        ServiceFixture<UnidadesService> u;
        u.backend.onJson("DELETE", "/unidad/:id", Json::object());
        wait(u.service->eliminarUnidad(7));
        QCOMPARE(u.backend.lastRequest().method, QStringLiteral("DELETE"));
        QCOMPARE(u.backend.lastRequest().path, QStringLiteral("/unidad/7"));
        // Nothing but the path names the record to delete, so the body must stay empty.
        QVERIFY(u.backend.lastRequest().body.isEmpty());
        ServiceFixture<CategoriasService> c;
        c.backend.onJson("DELETE", "/categorias/:id", Json("texto"));
        wait(c.service->eliminarCategoria(9));  // the reply's body is not read
        QCOMPARE(c.backend.lastRequest().path, QStringLiteral("/categorias/9"));
    }

    // A read needs an object; a 2xx to a save is the record stored whatever its body (the
    // empty object when it holds none); HTTP failures reach the caller.
    void readsNeedAnObjectSavesTakeAny2xx_data() {
        // `stored` tells whether the two saves must succeed. The read has to throw in all four
        // rows: three replies are no object, and the fourth is a 500.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("stored");
        QTest::newRow("array") << QByteArray("[1]") << 200 << true;
        QTest::newRow("text") << QByteArray("\"x\"") << 200 << true;
        // An empty body is not JSON at all, yet with status 200 a save still counts as done.
        QTest::newRow("empty body") << QByteArray("") << 200 << true;
        QTest::newRow("server error") << QByteArray(R"({"message":"x"})") << 500 << false;
    }
    void readsNeedAnObjectSavesTakeAny2xx() {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(bool, stored);
        ServiceFixture<MarcasService> f;
        // One answer serves the read and both saves, so a row shows how the same reply is judged
        // by each. It captures by value because the backend calls it later.
        auto answer = [reply, status](const RecordedRequest&) {
            FakeResponse r;
            r.status = status;
            r.body = reply;
            return r;
        };
        f.backend.on("GET", "/marcas/:id", answer);
        f.backend.on("POST", "/marcas/store", answer);
        f.backend.on("POST", "/marcas/update/:id", answer);
        // The common base class is expected because the rows fail for different reasons, a wrong
        // shape or an HTTP status.
        QVERIFY_THROWS_EXCEPTION(std::exception, wait(f.service->obtenerMarca(1)));
        if (stored) {
            // Throwing here would tell the caller that a record already stored had failed, and
            // invite a second save.
            QCOMPARE(wait(f.service->crearMarca("A", std::nullopt)), Json::object());
            QCOMPARE(wait(f.service->actualizarMarca(1, "A", std::nullopt)), Json::object());
        } else {
            QVERIFY_THROWS_EXCEPTION(std::exception, wait(f.service->crearMarca("A", std::nullopt)));
            QVERIFY_THROWS_EXCEPTION(std::exception, wait(f.service->actualizarMarca(1, "A", std::nullopt)));
        }
        // One request in each row, also after the 500: a create is not repeated, since a repeat
        // could store the record twice.
        QCOMPARE(f.backend.requestsTo("POST", "/marcas/store").size(), 1);
    }

    void foraneasOfAttributes() {
        ServiceFixture<AtributosService> f;
        f.backend.onJson("GET", "/atributos/foraneas", Json::array({1}));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, wait(f.service->obtenerForaneas()));
        // The call above threw over the shape of the reply, so its request had already gone out
        // and can be looked at. Without an argument the category is left out of the query.
        QVERIFY(!f.backend.lastRequest().hasQuery("categoria_id"));
        // The inner braces with a single text make a one-item array, which is why the next line
        // reads index 0.
        f.backend.onJson("GET", "/atributos/foraneas", {{"atributos_sugeridos", {"Talla"}}});
        QCOMPARE(wait(f.service->obtenerForaneas(4))["atributos_sugeridos"][0], Json("Talla"));
        QCOMPARE(f.backend.lastRequest().rawQuery, QStringLiteral("categoria_id=4"));
    }

    void reportBodyFollowsItsFilters_data() {
        QTest::addColumn<QString>("categoria");  // "<none>" for none
        QTest::addColumn<QString>("marca");
        QTest::addColumn<QByteArray>("body");
        const QString none = "<none>";
        // Filters that are not given lose their key, while `atributos` is sent even when it is
        // empty.
        QTest::newRow("neither") << none << none
                                 << QByteArray(R"({"fecha_desde":"2025-03-01","fecha_hasta":"2025-03-15","atributos":[]})");
        QTest::newRow("empty texts are left out")
            << "" << "" << QByteArray(R"({"fecha_desde":"2025-03-01","fecha_hasta":"2025-03-15","atributos":[]})");
        // The filters arrive as text and leave as JSON numbers: "4" is sent as 4.
        QTest::newRow("category and brand as numbers")
            << "4" << "12"
            << QByteArray(R"({"fecha_desde":"2025-03-01","fecha_hasta":"2025-03-15","categoria_id":4,"marca_id":12,"atributos":[]})");
        // "4.0" is not accepted as a whole number. Unlike an empty text, which drops the key, such
        // a value keeps the key with null.
        QTest::newRow("not a whole number goes as null")
            << "4.0" << "x"
            << QByteArray(R"({"fecha_desde":"2025-03-01","fecha_hasta":"2025-03-15","categoria_id":null,"marca_id":null,"atributos":[]})");
    }
    void reportBodyFollowsItsFilters() {
        QFETCH(QString, categoria);
        QFETCH(QString, marca);
        QFETCH(QByteArray, body);
        // Keeps "no filter" apart from an empty text. The second branch names the optional type,
        // so that both sides of the conditional have a common type.
        auto opt = [](const QString& s) { return s == "<none>" ? std::nullopt : std::optional<QString>(s); };
        ServiceFixture<ReportesService> f;
        f.backend.onJson("POST", "/reportes/ventas-atributos", {{"data", Json::array()}});
        const Json reply =
            wait(f.service->obtenerVentasPorAtributos(Json::array(), opt(categoria), "2025-03-01", "2025-03-15", opt(marca)));
        // The report comes back as received, without the `meta` that the list calls add.
        QCOMPARE(reply, Json({{"data", Json::array()}}));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/reportes/ventas-atributos"));
        QCOMPARE(bodyOf(f.backend.lastRequest()), body);
    }

    void reportReplyMustBeAnObject() {
        ServiceFixture<ReportesService> f;
        f.backend.onJson("POST", "/reportes/ventas-atributos", Json::array());
        // Caught by hand because the text of the exception is checked, and not just its type.
        try {
            wait(f.service->obtenerVentasPorAtributos(Json::array(), std::nullopt, "a", "b", std::nullopt));
            QFAIL("no failure");
        } catch (const std::exception& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Respuesta inválida del reporte"));
        }
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it for the
// slots to be known to Qt.
VOK_TEST(CatalogoServicesTest)
#include "catalogo_services_tests.moc"

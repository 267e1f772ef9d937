/*
 * Checks the quotation service on its own: the query it builds, and how it treats replies of an
 * unexpected shape or status. Each test registers replies at the fixture's backend, calls a
 * service method and blocks on its task with wait, which returns the JSON or throws. The backend's
 * last request then shows what was really sent.
 */
#include <QTest>

#include "services/cotizaciones_service.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;
using vok::test::wait;

namespace {

using CotServiceFx = vok::test::ServiceFixture<CotizacionesService>;

// Answers with the bytes as given, so a test can send a list, a bare text or nothing at all. An
// empty body goes out without a JSON content type being set here.
void cotServiceRaw(CotServiceFx& f, const QString& method, const QString& path, const QByteArray& body) {
    f.backend.on(method, path, [body](const RecordedRequest&) {
        FakeResponse r;
        r.body = body;
        if (!body.isEmpty()) r.contentType = "application/json";
        return r;
    });
}

}  // namespace

// Each slot makes its own fixture, so lastRequest can only be a request of that slot.
class CotizacionesServiceTest : public QObject {
    Q_OBJECT
private slots:
    // The list's query: the search trimmed or left out, the page, the state unless "all".
    void listQuery_data() {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("query");
        // "all" and the empty state both leave estado out, and a search of blanks leaves q out. In
        // the next row " norte " is sent as q=norte.
        QTest::newRow("blanks, all") << "  " << 1 << "all" << "page=1";
        QTest::newRow("trimmed, a state") << " norte " << 2 << "Aprobada" << "q=norte&page=2&estado=Aprobada";
        QTest::newRow("no state") << "" << 3 << "" << "page=3";
    }
    void listQuery() {
        QFETCH(QString, busqueda);
        QFETCH(int, page);
        QFETCH(QString, estado);
        QFETCH(QString, query);
        CotServiceFx f;
        f.backend.onJson("GET", "/cotizaciones", Json::array({{{"id", 1}}}));
        const Json reply = wait(f.service->listarCotizaciones(busqueda, page, estado));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/cotizaciones"));
        QCOMPARE(f.backend.lastRequest().rawQuery, query);
        // The family's paged reply: a bare list is page 1 of 1.
        QCOMPARE(reply["meta"]["total"].get<int>(), 1);
        QCOMPARE(reply["data"].size(), size_t(1));
    }

    // A read that answers no object fails; a save answered 2xx is stored whatever its body
    // (the empty record then); the lookups fail too, never "no choices".
    void repliesThatAreNoObject() {
        CotServiceFx f;
        // Four replies that are no object: a list, a text, an empty body and a list again. The two
        // reads of a list must throw, while the two saves must give an empty object, since the 2xx
        // status already says that the record was stored.
        cotServiceRaw(f, "GET", "/cotizaciones/7", "[1,2]");
        cotServiceRaw(f, "POST", "/cotizaciones/store", "\"ok\"");
        cotServiceRaw(f, "POST", "/cotizaciones/update/7", "");
        cotServiceRaw(f, "GET", "/cotizaciones/foraneas", "[\"Borrador\"]");
        QVERIFY_THROWS_EXCEPTION(std::exception, wait(f.service->obtenerCotizacion(7)));
        QCOMPARE(wait(f.service->crearCotizacion(Json{{"estado", "Borrador"}})), Json::object());
        // The record is sent as the body itself, without a wrapper around it.
        QCOMPARE(f.backend.lastRequest().body, QByteArray(R"({"estado":"Borrador"})"));
        QCOMPARE(wait(f.service->actualizarCotizacion(7, Json::object())), Json::object());
        QVERIFY_THROWS_EXCEPTION(std::exception, wait(f.service->obtenerForaneas()));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/cotizaciones/foraneas"));
    }

    void objectReplies() {
        CotServiceFx f;
        f.backend.onJson("GET", "/cotizaciones/foraneas", {{"estados", {"Borrador"}}});
        f.backend.onJson("GET", "/cotizaciones/7", {{"cotizacion", {{"id", 7}}}});
        // The wrapper "cotizacion" is handed on untouched.
        QCOMPARE(wait(f.service->obtenerForaneas()), Json({{"estados", {"Borrador"}}}));
        QCOMPARE(wait(f.service->obtenerCotizacion(7)), Json({{"cotizacion", {{"id", 7}}}}));
        // The same route now answers 500, so this failure comes from the status and not from the
        // shape of the body.
        f.backend.setStatus("GET", "/cotizaciones/foraneas", 500, {{"message", "x"}});
        QVERIFY_THROWS_EXCEPTION(std::exception, wait(f.service->obtenerForaneas()));
    }
};

VOK_TEST(CotizacionesServiceTest)
#include "cotizaciones_service_tests.moc"

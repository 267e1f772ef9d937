/*
 * Checks the customer detail screen against a fake backend: what it shows for a record, which
 * buttons a permission brings, how a failed read is told and where the photo is fetched from.
 * Tests built on Detalle register their routes and then call open, which creates the screen for
 * customer 3 and waits for its loaded signal, so labels and buttons can be read right after. The
 * photo is fetched apart from the record, so photo tests poll for its result. Two tests build the
 * screen by hand: one needs a signed-in client, the other deletes the screen before the answer
 * arrives.
 */
#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "clientes_fixture.h"
#include "core/api_client.h"
#include "screens/clientes/ver_cliente_screen.h"
#include "support/shown_texts.h"
#include "support/signed_in_auth.h"
#include "support/test_registry.h"

using clientes_test::Fixture;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// Encodes an 8×8 red square as PNG in memory. The buffer writes straight into out, so the bytes
// are complete once save returns. It has to be a real image, because the photo tests wait for it
// to replace the placeholder.
QByteArray fotoPng() {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

FakeResponse fotoPngReply(const RecordedRequest&) { return FakeResponse::text(fotoPng(), 200, "image/fotoPng"); }

// Routes other than the record's own, such as a photo, must be registered before open, since the
// screen may ask for them as soon as the record arrives.
struct Detalle : Fixture {
    VerClienteScreen* screen = nullptr;
    using Fixture::Fixture;
    // Returns true once the load has ended, whether it succeeded or not; the 404 and 500 tests
    // rely on that. False means that the window was not shown or that no loaded signal came within
    // 5 seconds.
    bool open(const Json& cliente, int status = 200) {
        backend.onJson("GET", "/clientes/3", cliente, status);
        screen = new VerClienteScreen(*service, session, 3);
        // The spy exists before show and its count is looked at first, because loaded may already
        // have fired while show ran, and wait sees later signals only.
        QSignalSpy loaded(screen, &VerClienteScreen::loaded);
        if (!show(screen, 900)) return false;
        return loaded.count() > 0 || loaded.wait(5000);
    }
};

}  // namespace

class VerClienteScreenTest : public QObject {
    Q_OBJECT
private slots:
    // saldo holds raw JSON, so the "text" row is a quoted string, not a number. 1234.5 and "150.5"
    // both get two decimals, an absent value shows as zero, and text that is no number is shown as
    // it came.
    void moneyAndRows_data() {
        QTest::addColumn<QByteArray>("saldo");
        QTest::addColumn<QString>("shown");
        QTest::newRow("number") << QByteArray("1234.5") << "L. 1234.50";
        QTest::newRow("text") << QByteArray("\"150.5\"") << "L. 150.50";
        QTest::newRow("missing") << QByteArray() << "L. 0.00";
        QTest::newRow("not a number") << QByteArray("\"abc\"") << "abc";
    }
    void moneyAndRows() {
        QFETCH(QByteArray, saldo);
        QFETCH(QString, shown);
        Detalle f;
        Json c = {{"id", 3}, {"nombre", "Ana"}, {"dni", "0801"}, {"tipo_cliente", "Persona"}};
        // Empty bytes leave the key out of the record; they are not valid JSON, so parsing them
        // would throw.
        if (!saldo.isEmpty()) c["saldo"] = Json::parse(saldo.toStdString());
        QVERIFY(f.open(c));
        QCOMPARE(f.screen->valor("Saldo a favor"), shown);
        QCOMPARE(f.screen->headerLabel()->text(), QStringLiteral("Cliente #3"));
        QCOMPARE(f.screen->valor("Nombre"), QStringLiteral("Ana"));
        QCOMPARE(f.screen->valor("Email"), QStringLiteral("-"));
        QCOMPARE(f.screen->valor("Puntos"), QStringLiteral("0"));
        for (const char* l : {"Dirección", "País", "Departamento", "Ciudad"}) QCOMPARE(f.screen->valor(l), QStringLiteral("-"));
        QVERIFY(f.screen->muestraPlaceholder());
        QVERIFY(!f.screen->verFotoButton()->isVisible());
    }

    // A place given as an object with a name shows that name; an object without one and a null
    // both show "-".
    void addressRows() {
        Detalle f;
        QVERIFY(f.open({{"id", 3},
                        {"direccion_predeterminada",
                         {{"direccion", "Col. Palmira"}, {"pais", {{"id", 1}, {"name", "Honduras"}}},
                          {"departamento", {{"id", 8}}}, {"ciudad", nullptr}}}}));
        QCOMPARE(f.screen->valor("Dirección"), QStringLiteral("Col. Palmira"));
        QCOMPARE(f.screen->valor("País"), QStringLiteral("Honduras"));
        QCOMPARE(f.screen->valor("Departamento"), QStringLiteral("-"));
        QCOMPARE(f.screen->valor("Ciudad"), QStringLiteral("-"));
    }

    void actionsByPermission() {
        for (bool editar : {false, true}) {
            Detalle f(editar ? QSet<QString>{"clientes.ver", "clientes.editar"} : QSet<QString>{"clientes.ver"});
            QVERIFY(f.open({{"id", 30}, {"nombre", "Ana"}}));
            QVERIFY(f.screen->historialButton()->isVisible());
            QCOMPARE(f.screen->editarButton()->isVisible(), editar);
            // click() also acts on a hidden button as long as it is enabled, so the empty
            // navigation list proves more than the button being out of sight: without
            // clientes.editar the click leads nowhere.
            f.screen->editarButton()->click();
            // The record's own id, not the route's.
            QCOMPARE(f.nav.gone, editar ? QStringList{"/clientes/editar/30"} : QStringList{});
            f.screen->volverButton()->click();
            QCOMPARE(f.nav.gone.last(), QStringLiteral("/clientes"));
        }
    }

    // A customer the backend says is missing is "not found"; any other failed read says
    // why in place, with "Reintentar", which reads again and shows the customer.
    void aFailedLoadShowsNotFound() {
        Detalle f;
        QVERIFY(f.open({{"message", "No existe"}}, 404));
        QVERIFY(f.toast().startsWith(QStringLiteral("Error al cargar cliente: ")));
        QCOMPARE(f.screen->currentBody(), f.screen->notFoundLabel());
        QVERIFY(!f.screen->historialButton()->isVisible());
        QVERIFY(!f.screen->editarButton()->isVisible());
        QVERIFY(!vok::test::visibleButton(f.screen, QStringLiteral("Reintentar")));
    }
    void aFailedLoadIsToldInPlace_data() {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<int>("status");
        QTest::newRow("server error") << Json{{"message", "Error interno"}} << 500;
        // A 200 whose body is a list counts as a failed read, just like the 500.
        QTest::newRow("not an object") << Json::array({1, 2}) << 200;
    }
    void aFailedLoadIsToldInPlace() {
        QFETCH(Json, reply);
        QFETCH(int, status);
        Detalle f;
        QVERIFY(f.open(reply, status));
        QVERIFY(f.toast().startsWith(QStringLiteral("Error al cargar cliente: ")));
        QVERIFY(f.screen->currentBody() != f.screen->notFoundLabel());
        QVERIFY(vok::test::shownTexts(f.screen).contains(f.toast()));
        QVERIFY(!f.screen->editarButton()->isVisible());
        QAbstractButton* retry = vok::test::visibleButton(f.screen, QStringLiteral("Reintentar"));
        QVERIFY(retry);
        // The good answer must be in place before the click, and the new spy sees this second load
        // alone.
        f.backend.replaceJson("GET", "/clientes/3", {{"id", 3}, {"nombre", "Ana"}});
        QSignalSpy loaded(f.screen, &VerClienteScreen::loaded);
        retry->click();
        QVERIFY(loaded.wait(5000));
        QCOMPARE(f.screen->valor("Nombre"), QStringLiteral("Ana"));
        QVERIFY(!vok::test::visibleButton(f.screen, QStringLiteral("Reintentar")));
    }

    // In these rows a path with a folder just gets a leading slash, while a bare file name is
    // looked up in /imagenes: x.jpg becomes /imagenes/x.jpg.
    void photoAddress_data() {
        QTest::addColumn<QString>("foto");
        QTest::addColumn<QString>("path");
        QTest::newRow("storage") << "storage/x.jpg" << "/storage/x.jpg";
        QTest::newRow("bare name") << "x.jpg" << "/imagenes/x.jpg";
        QTest::newRow("under imagenes") << "public/imagenes/x.jpg" << "/public/imagenes/x.jpg";
    }
    void photoAddress() {
        QFETCH(QString, foto);
        QFETCH(QString, path);
        Detalle f;
        f.backend.on("GET", path, fotoPngReply);
        QVERIFY(f.open({{"id", 3}, {"foto", foto.toStdString()}}));
        QCOMPARE(f.screen->fotoUrl(), f.backend.baseUrl() + path);
        // loaded tells of the record, not of the photo, so the placeholder is polled. The count
        // after it shows that the photo was requested once.
        QTRY_VERIFY(!f.screen->muestraPlaceholder());
        QCOMPARE(f.gets(path).size(), 1);
        QVERIFY(f.screen->verFotoButton()->isVisible());
    }

    void aMissingPhotoShowsThePlaceholder() {
        Detalle f;
        f.backend.onJson("GET", "/imagenes/x.jpg", {{"message", "no"}}, 404);
        QVERIFY(f.open({{"id", 3}, {"foto", "x.jpg"}}));
        // The placeholder is checked last, after the request has gone out and the progress is
        // hidden, so that it is the outcome of the 404 and not the state before the photo was
        // tried.
        QTRY_COMPARE(f.gets("/imagenes/x.jpg").size(), 1);
        QTRY_VERIFY(f.screen->fotoProgress()->isHidden());
        QVERIFY(f.screen->muestraPlaceholder());
    }

    // A photo on another host (here the same server named "localhost") gets no session headers.
    void anotherHostGetsNoSessionHeaders() {
        Fixture f;
        // The client is signed in so that there is an authorization header to leave out. The
        // record's request must carry it, or its absence on the photo request would prove nothing.
        auto auth = vok::test::signedInAuth(f.backend, {"clientes.ver"});
        std::unique_ptr<HttpClient> client(ApiClient::createWithBaseUrl(*auth, f.backend.baseUrl()));
        ClientesService service(*client);
        const QString foto = QStringLiteral("http://localhost:%1/fotos/cara.png").arg(f.backend.port());
        f.backend.onJson("GET", "/api/clientes/3", {{"id", 3}, {"foto", foto.toStdString()}});
        f.backend.on("GET", "/fotos/cara.png", fotoPngReply);
        auto* screen = new VerClienteScreen(service, f.session, 3);
        QSignalSpy shown(screen, &VerClienteScreen::fotoMostrada);
        f.show(screen, 900);
        QTRY_COMPARE(f.gets("/fotos/cara.png").size(), 1);
        QVERIFY(!f.gets("/fotos/cara.png").first().hasHeader("authorization"));
        QVERIFY(f.gets("/api/clientes/3").first().hasHeader("authorization"));
        QTRY_VERIFY(!screen->muestraPlaceholder());
    }

    void closedMidRequestChangesNothing() {
        Fixture f;
        // The answer is held back for 300 ms. The screen is deleted once the request has reached
        // the backend, and the 400 ms wait outlasts the delay, so a toast would mean that the
        // closed screen still handled the answer.
        f.backend.setDelay("GET", "/clientes/3", 300);
        f.backend.onJson("GET", "/clientes/3", {{"id", 3}});
        auto* screen = new VerClienteScreen(*f.service, f.session, 3);
        f.show(screen);
        QVERIFY(f.backend.waitForRequests(1));
        delete screen;
        QTest::qWait(400);
        QVERIFY(f.toast().isEmpty());
    }
};

VOK_TEST(VerClienteScreenTest)
#include "ver_cliente_screen_tests.moc"

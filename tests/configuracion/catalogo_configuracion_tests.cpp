/*
 * Checks the shop catalogue settings screen against a fake server: how a reply fills the form,
 * what a save or a resend posts, and which toast reports the outcome. TiendaFixture joins backend,
 * HTTP client, service and screen; its open() puts up the reply to the first load and waits until
 * loading ends, after which a test edits fields, clicks and reads the backend's requests and the
 * toast log. Replies to a POST must be put up before the click that triggers it. The last test
 * goes through the signed-in router instead, to check that the route supplies a working service.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "core/http_client.h"
#include "screens/configuracion/catalogo_configuracion_screen.h"
#include "services/catalogo_service.h"
#include "shell/toast_host.h"
#include "support/backend/fake_backend.h"
#include "support/signed_in_router.h"
#include "support/test_registry.h"
#include "support/toast_recorder.h"
#include "widgets/form_field_row.h"

using vok::test::FakeBackend;

namespace {

const QString kTiendaPath = QStringLiteral("/catalogo/configuracion");
const QString kReenvioPath = QStringLiteral("/catalogo/configuracion/reenviar-catalogo-vok");

// The ids have a gap, so id 3 sits at index 1 and a mix-up of id and position would select the
// wrong template.
const Json kPlantillasDemo = Json::array({{{"id", 1}, {"nombre", "Clásica"}}, {{"id", 3}, {"nombre", "Moderna"}}});

struct TiendaFixture {
    FakeBackend backend;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<CatalogoService> service;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<vok::test::ToastLog> log;
    // Owned by the window through its layout, so it must not be deleted here.
    CatalogoConfiguracionScreen* screen = nullptr;

    TiendaFixture() {
        backend.start();
        backend.setApiPrefix(QString());
        http = std::make_unique<HttpClient>(backend.baseUrl());
        service = std::make_unique<CatalogoService>(*http);
    }
    ~TiendaFixture() {
        // The log watches a toast host that belongs to the window, so it goes first. The window
        // then takes the screen with it while the service that the screen uses still exists.
        log.reset();
        window.reset();
    }
    void open(const Json& reply) {
        // The route is set before the screen is built, so the first load already finds its reply.
        backend.onJson(QStringLiteral("GET"), kTiendaPath, reply);
        window = std::make_unique<QWidget>();
        window->resize(1000, 700);
        auto* layout = new QVBoxLayout(window.get());
        screen = new CatalogoConfiguracionScreen(*service);
        layout->addWidget(screen);
        log = std::make_unique<vok::test::ToastLog>(new ToastHost(window.get()));
        window->show();
        QTRY_VERIFY(!screen->state().loading);
    }
    // Counts the loads so far: 1 after open(), and 2 once a save has reloaded the form.
    int loads() const { return backend.requestsTo(QStringLiteral("GET"), kTiendaPath).size(); }
};

}  // namespace

class CatalogoConfiguracionScreenTest : public QObject {
    Q_OBJECT
private slots:
    void withoutDataTheDefaultsShow() {
        TiendaFixture f;
        // A reply without "data" is a shop not configured yet, not an error: the load succeeds and
        // the form shows its defaults.
        f.open({{"plantillas", kPlantillasDemo}});
        QVERIFY(f.screen->state().loadError.isEmpty());
        QCOMPARE(f.screen->colorPrimarioField()->text(), QStringLiteral("#4B0082"));
        QCOMPARE(f.screen->colorSecundarioField()->text(), QStringLiteral("#2196F3"));
        QVERIFY(!f.screen->activoSwitch()->isChecked());
        QVERIFY(f.screen->preciosSwitch()->isChecked());
        QVERIFY(!f.screen->stockSwitch()->isChecked());
        QVERIFY(f.screen->whatsappSwitch()->isChecked());
        // No template is selected although two are on offer, so the user is not given one unasked.
        QCOMPARE(f.screen->plantillaBox()->currentIndex(), -1);
        QCOMPARE(f.screen->estadoLabel()->text(), QStringLiteral("Catalogo no publicado"));
        // The status follows the switch before any save.
        f.screen->activoSwitch()->setChecked(true);
        QCOMPARE(f.screen->estadoLabel()->text(), QStringLiteral("Catalogo publicado"));
    }

    void onlyRealBooleansCount() {
        TiendaFixture f;
        // The first three flags have the wrong type and hint at the opposite of their default, so
        // converting them would flip the switch: 1 for a default of off, 0 for on, "true" for off.
        // The fourth is a real false and does override its default of on. The template id is
        // looser, as the text "3" still finds Moderna, and a null colour falls back to the
        // default.
        f.open({{"data",
                 {{"activo", 1}, {"mostrar_precios", 0}, {"mostrar_stock", "true"}, {"aceptar_pedidos_whatsapp", false},
                  {"catalogo_plantilla_id", "3"}, {"nombre_tienda", "La Ceiba"}, {"color_primario", nullptr}}},
                {"plantillas", kPlantillasDemo}});
        QVERIFY(!f.screen->activoSwitch()->isChecked());
        QVERIFY(f.screen->preciosSwitch()->isChecked());
        QVERIFY(!f.screen->stockSwitch()->isChecked());
        QVERIFY(!f.screen->whatsappSwitch()->isChecked());
        QCOMPARE(f.screen->plantillaBox()->currentText(), QStringLiteral("Moderna"));
        QCOMPARE(f.screen->nombreField()->text(), QStringLiteral("La Ceiba"));
        QCOMPARE(f.screen->colorPrimarioField()->text(), QStringLiteral("#4B0082"));
    }

    // A missing "data" is accepted, but one of the wrong type is not; the same strictness is
    // checked for the template list and for the reply as a whole.
    void malformedRepliesFailTheLoad_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("data a list") << QByteArray(R"({"data":[],"plantillas":[]})");
        QTest::newRow("plantillas an object") << QByteArray(R"({"data":{},"plantillas":{}})");
        QTest::newRow("not an object") << QByteArray(R"([1,2])");
    }
    void malformedRepliesFailTheLoad() {
        QFETCH(QByteArray, reply);
        TiendaFixture f;
        f.open(Json::parse(reply.toStdString()));
        QVERIFY(f.screen->state().loadError.startsWith(QStringLiteral("Error al cargar configuracion de catalogo: ")));
        // A failed load must end the loading display and offer a retry, or the user would be left
        // with no way forward.
        QVERIFY(!f.screen->loadingShown());
        QVERIFY(f.screen->retryButton()->isVisible());
        QCOMPARE(f.log->seen.first().kind, ToastHost::Kind::Error);
    }

    void coloursAreCheckedTrimmed() {
        TiendaFixture f;
        f.open({{"data", Json::object()}});
        // One value lacks the hash sign and the other has five digits instead of six. Both rows
        // must show their error after a single click, so checking cannot stop at the first bad
        // field.
        f.screen->colorPrimarioField()->setText(QStringLiteral("4B0082"));
        f.screen->colorSecundarioField()->setText(QStringLiteral("#12345"));
        QTest::mouseClick(f.screen->guardarButton(), Qt::LeftButton);
        QCOMPARE(f.screen->colorPrimarioRow()->error(), QStringLiteral("Use #RRGGBB"));
        QCOMPARE(f.screen->colorSecundarioRow()->error(), QStringLiteral("Use #RRGGBB"));
        QVERIFY(f.backend.requestsTo(QStringLiteral("POST"), kTiendaPath).isEmpty());
    }

    void saveSendsTheTwelveKeysAndReloads() {
        TiendaFixture f;
        f.open({{"data", {{"catalogo_plantilla_id", 9}, {"slug_tienda", "la-ceiba"}, {"activo", true}}},
                {"plantillas", kPlantillasDemo}});
        // A template the list lacks is shown by its id and sent unchanged.
        QCOMPARE(f.screen->plantillaBox()->currentText(), QStringLiteral("Plantilla #9"));
        f.backend.onJson(QStringLiteral("POST"), kTiendaPath, {{"data", Json::object()}});
        // The spaces must not fail the colour check, and they are gone from the body; the
        // lower-case letters are sent as typed.
        f.screen->colorPrimarioField()->setText(QStringLiteral(" #4b0082 "));
        f.screen->descripcionField()->setPlainText(QStringLiteral("  Ropa  "));
        QTest::mouseClick(f.screen->guardarButton(), Qt::LeftButton);
        QTRY_COMPARE(f.log->texts(), QStringList{QStringLiteral("Catalogo actualizado")});
        // A reply without "sync" means saved and nothing more, hence the neutral kind and not
        // success.
        QCOMPARE(f.log->seen.first().kind, ToastHost::Kind::Neutral);
        const auto posts = f.backend.requestsTo(QStringLiteral("POST"), kTiendaPath);
        QCOMPARE(posts.size(), 1);
        // Compared byte for byte, so the order of the keys counts too. Texts left blank go as null
        // and not as empty strings, and switches that the reply did not mention are sent with the
        // default shown on screen.
        QCOMPARE(posts[0].body,
                 QByteArray(R"({"catalogo_plantilla_id":9,"nombre_tienda":null,"slug_tienda":"la-ceiba",)"
                            R"("descripcion":"Ropa","color_primario":"#4b0082","color_secundario":"#2196F3",)"
                            R"("mostrar_precios":true,"mostrar_stock":false,"aceptar_pedidos_whatsapp":true,)"
                            R"("whatsapp":null,"mensaje_bienvenida":null,"activo":true})"));
        // The second GET is the reload after the save. Waiting for it to finish keeps the fixture
        // from being torn down in the middle of a request.
        QTRY_COMPARE(f.loads(), 2);
        QTRY_VERIFY(!f.screen->state().loading);
    }

    void syncOutcomesAreTold_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("toast");
        // The kind travels as an int, which QTest stores and prints without further support for
        // the enum.
        QTest::addColumn<int>("kind");
        QTest::newRow("synced") << QByteArray(R"({"sync":{"success":true}})")
                                << "Catalogo actualizado. Sincronizacion exitosa con Catalogo VOK."
                                << int(ToastHost::Kind::Success);
        QTest::newRow("sync failed") << QByteArray(R"({"sync":{"success":false,"message":"X"}})")
                                     << "Catalogo actualizado, pero sincronizacion fallo: X"
                                     << int(ToastHost::Kind::Error);
        // The server accepted the POST, yet a "sync" that is not an object is reported as a failed
        // save, since its outcome cannot be read.
        QTest::newRow("sync a text") << QByteArray(R"({"sync":"ok"})")
                                     << "Error al guardar catalogo: el resultado de la sincronización no es un objeto"
                                     << int(ToastHost::Kind::Error);
    }
    void syncOutcomesAreTold() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, toast);
        QFETCH(int, kind);
        TiendaFixture f;
        f.open({{"data", Json::object()}});
        f.backend.onJson(QStringLiteral("POST"), kTiendaPath, Json::parse(reply.toStdString()));
        QTest::mouseClick(f.screen->guardarButton(), Qt::LeftButton);
        QTRY_VERIFY(!f.log->seen.isEmpty());
        QCOMPARE(f.log->seen.first().text, toast);
        QCOMPARE(int(f.log->seen.first().kind), kind);
        QTRY_VERIFY(!f.screen->state().saving);
    }

    void whileSavingSwitchesWaitAndTextsStayEditable() {
        TiendaFixture f;
        f.open({{"data", Json::object()}, {"plantillas", kPlantillasDemo}});
        // The save stays open for the whole test, so the state in between can be examined without
        // racing the reply.
        f.backend.setNeverAnswer(QStringLiteral("POST"), kTiendaPath);
        QTest::mouseClick(f.screen->guardarButton(), Qt::LeftButton);
        QTRY_VERIFY(f.screen->state().saving);
        QVERIFY(!f.screen->activoSwitch()->isEnabled());
        QVERIFY(!f.screen->preciosSwitch()->isEnabled());
        QVERIFY(!f.screen->plantillaBox()->isEnabled());
        QVERIFY(!f.screen->guardarButton()->isEnabled());
        QVERIFY(!f.screen->reenviarButton()->isEnabled());
        // Text fields stay usable during a save, unlike the switches, the template box and both
        // buttons.
        QVERIFY(f.screen->nombreField()->isEnabled());
        QVERIFY(f.screen->colorPrimarioField()->isEnabled());
    }

    void resendOutcomes_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("kind");
        // A resend exists just to synchronise, so a reply without "sync" is shown as an error
        // here, while the same gap after a save is neutral.
        QTest::newRow("no sync") << QByteArray("{}") << "Reenvio completado" << int(ToastHost::Kind::Error);
        QTest::newRow("failed") << QByteArray(R"({"sync":{"success":false,"message":"Y"}})")
                                << "Sincronizacion fallo: Y" << int(ToastHost::Kind::Error);
        QTest::newRow("synced") << QByteArray(R"({"sync":{"success":true}})")
                                << "Catalogo sincronizado correctamente con Catalogo VOK." << int(ToastHost::Kind::Success);
    }
    void resendOutcomes() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, toast);
        QFETCH(int, kind);
        TiendaFixture f;
        f.open({{"data", Json::object()}});
        f.backend.onJson(QStringLiteral("POST"), kReenvioPath, Json::parse(reply.toStdString()));
        QTest::mouseClick(f.screen->reenviarButton(), Qt::LeftButton);
        // Checked without waiting, so the button has to be disabled within the click itself,
        // before any reply can arrive.
        QVERIFY(!f.screen->guardarButton()->isEnabled());
        // Re-sending leaves the switches alone.
        QVERIFY(f.screen->activoSwitch()->isEnabled());
        QTRY_VERIFY(!f.log->seen.isEmpty());
        QCOMPARE(f.log->seen.first().text, toast);
        QCOMPARE(int(f.log->seen.first().kind), kind);
        QTRY_VERIFY(f.screen->guardarButton()->isEnabled());
        // The resend posts no body at all, so unsaved edits in the form are not sent along.
        QVERIFY(f.backend.requestsTo(QStringLiteral("POST"), kReenvioPath).first().body.isEmpty());
    }

    void theRouteGivesTheScreenItsService() {
        vok::test::SignedInRouter s({QStringLiteral("catalogo.configurar")});
        // This path carries the /api prefix, which the fixture's own paths lack because it clears
        // the prefix and builds its client directly on the backend's address.
        s.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/catalogo/configuracion"),
                         {{"data", {{"nombre_tienda", "Demo"}}}});
        auto* screen = s.screenIn<CatalogoConfiguracionScreen>(s.open(QStringLiteral("/configuracion/catalogo")));
        QVERIFY(screen);
        // The name arrives with the load, some time after the screen is opened; seeing it proves
        // that the service given by the route reaches this backend.
        QTRY_COMPARE(screen->nombreField()->text(), QStringLiteral("Demo"));
    }
};

// Registers the class with the test program; the moc include has to follow the class that declares
// Q_OBJECT.
VOK_TEST(CatalogoConfiguracionScreenTest)
#include "catalogo_configuracion_tests.moc"

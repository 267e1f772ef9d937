/*
 * Tests the points settings against a fake HTTP backend at two levels: the service, which hands
 * replies and HTTP errors on to its caller, and the screen, which loads a record, previews a
 * calculation from it and posts edits. The screen fixture builds session, client and service on
 * the backend, and open() then shows the screen and waits for its first load. Tests set up replies
 * before they click, and judge the result by the recorded requests, the fields and the toast.
 * Loads and saves are asynchronous, so results are polled, and the number of GET requests shows
 * whether a reload took place.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/auth_service.h"
#include "core/http_client.h"
#include "screens/configuracion/puntos_screen.h"
#include "services/puntos_service.h"
#include "support/backend/fake_backend.h"
#include "support/service_fixture.h"
#include "support/signed_in_auth.h"
#include "support/test_registry.h"
#include "support/wait_task.h"
#include "shell/toast_host.h"

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;


namespace {

// Has no "/api" in front, matching the empty prefix set in the screen fixture; the route test asks
// for the same path with it.
const QString kConfig = QStringLiteral("/puntos/configuracion");

// Later members are built from earlier ones, and members are destroyed in reverse order, so the
// order of declaration matters: the service goes before the client it refers to. The window goes
// first of all, taking along the screen that uses the service and the session.
struct PuntosFixture {
    FakeBackend backend;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<PuntosService> service;
    std::unique_ptr<QWidget> window;
    ToastHost* toasts = nullptr;
    PuntosScreen* screen = nullptr;

    explicit PuntosFixture(const QStringList& keys = {"configuracion_puntos.ver", "configuracion_puntos.editar"}) {
        backend.start();
        backend.setApiPrefix(QString());
        auth = vok::test::signedInAuth(backend, keys);
        http = std::make_unique<HttpClient>(backend.baseUrl());
        service = std::make_unique<PuntosService>(*http);
    }
    ~PuntosFixture() { window.reset(); }

    // The screen is built here and not in the constructor, so a test can set a status or a delay
    // before the first read. A status set earlier wins over the reply registered here. The
    // function must stay void, because the QTRY macros leave it with a plain return.
    void open(const Json& reply = {{"id", 7}, {"valor_punto", "0.10"}, {"factor_acumulacion", "0.01"}}) {
        backend.onJson(QStringLiteral("GET"), kConfig, reply);
        window = std::make_unique<QWidget>();
        window->resize(1000, 700);
        auto* layout = new QVBoxLayout(window.get());
        screen = new PuntosScreen(*service, *auth);
        layout->addWidget(screen);
        toasts = new ToastHost(window.get());
        window->show();
        // The request is waited for before the flag: a check of the flag alone could pass before
        // the read has begun.
        QTRY_VERIFY(!backend.requestsTo(QStringLiteral("GET"), kConfig).isEmpty());
        QTRY_VERIFY(!screen->state().loading);
    }
    // Counts from the start, first load included: 1 after open(), 2 once a reload has been sent.
    int loads() const { return backend.requestsTo(QStringLiteral("GET"), kConfig).size(); }
};

}  // namespace

class PuntosServiceTest : public QObject {
    Q_OBJECT
private slots:
    void readsTheSettingsAndPassesFailuresOn() {
        vok::test::ServiceFixture<PuntosService> f;
        // The list comes back as a list: the service does not pick the record out of it. That is
        // left to the screen, as the "list of one" row further down shows.
        f.backend.onJson(QStringLiteral("GET"), kConfig, Json::array({{{"id", 3}}}));
        QCOMPARE(vok::test::wait(f.service->leerConfiguracion()), Json::array({{{"id", 3}}}));
        QCOMPARE(f.backend.lastRequest().method, QStringLiteral("GET"));
        f.backend.setStatus(QStringLiteral("GET"), kConfig, 500, {{"message", "caído"}});
        // wait() lets the exception of the awaited task through, so the error can be caught here
        // as from a plain call.
        QVERIFY_THROWS_EXCEPTION(HttpError, vok::test::wait(f.service->leerConfiguracion()));
    }

    void updatePostsTheBodyAndPassesFailuresOn() {
        vok::test::ServiceFixture<PuntosService> f;
        f.backend.onJson(QStringLiteral("POST"), QStringLiteral("/puntos/update/4"), {{"ok", true}});
        const Json reply = vok::test::wait(f.service->updateConfiguracion(4, {{"valor_punto", "1"}}));
        QCOMPARE(reply, Json({{"ok", true}}));
        // The id 4 travels only in the path; the body is the object passed in, with nothing added.
        QCOMPARE(f.backend.lastRequest().body, QByteArray(R"({"valor_punto":"1"})"));
        f.backend.setStatus(QStringLiteral("POST"), QStringLiteral("/puntos/update/4"), 422, {{"message", "no"}});
        bool threw = false;
        try {
            vok::test::wait(f.service->updateConfiguracion(4, Json::object()));
        } catch (const HttpError& e) {
            // The macro used in the test above checks only the type of the exception; catching it
            // by hand lets the status be checked as well.
            threw = e.status == 422;
        }
        QVERIFY(threw);
    }
};

class PuntosScreenTest : public QObject {
    Q_OBJECT
private slots:
    void workedExample_data() {
        QTest::addColumn<QString>("monto");
        QTest::addColumn<QString>("factor");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("puntos");     // empty: the notice is shown
        QTest::addColumn<QString>("descuento");
        // Points are amount × factor, and the discount is points × value: 500 × 0.01 = 5.0 points,
        // and 5.0 × 0.10 = L. 0.50.
        QTest::newRow("advised values") << "500" << "0.01" << "0.10" << "5.0 puntos" << "L. 0.50";
        // The comma is read as a decimal point: 500 × 0.05 = 25.0 points, worth 25.0 × 0.10 = L.
        // 2.50.
        QTest::newRow("decimal comma in the factor") << "500" << "0,05" << "0.10" << "25.0 puntos" << "L. 2.50";
        QTest::newRow("thousands comma reads as a point") << "1,000" << "1" << "1" << "1.0 puntos" << "L. 1.00";
        // An empty amount counts as 0 and the example stays, unlike an empty factor, which hides
        // it.
        QTest::newRow("empty amount") << "" << "0.01" << "0.10" << "0.0 puntos" << "L. 0.00";
        QTest::newRow("surrounding blanks") << " 200 " << " 0.5 " << " 2 " << "100.0 puntos" << "L. 200.00";
        // The discount is in cents by the one rule: 1.005 (stored as 1.00499…) is 1.01.
        QTest::newRow("a half cent rounds up") << "1.005" << "1" << "1" << "1.0 puntos" << "L. 1.01";
        // From here on one of the two settings is empty, unreadable, zero or, for the factor,
        // negative. No example can be worked out, so the expected texts are empty.
        QTest::newRow("factor zero") << "500" << "0" << "0.10" << "" << "";
        QTest::newRow("factor empty") << "500" << "" << "0.10" << "" << "";
        QTest::newRow("factor negative") << "500" << "-0.01" << "0.10" << "" << "";
        QTest::newRow("value unreadable") << "500" << "0.01" << "diez" << "" << "";
        QTest::newRow("value zero") << "500" << "0.01" << "0" << "" << "";
    }
    void workedExample() {
        QFETCH(QString, monto);
        QFETCH(QString, factor);
        QFETCH(QString, valor);
        QFETCH(QString, puntos);
        QFETCH(QString, descuento);
        PuntosFixture f;
        f.open();
        // Each of these calls changes the preview; only the state after the last one is compared.
        f.screen->montoField()->setText(monto);
        f.screen->factorField()->setText(factor);
        f.screen->valorPuntoField()->setText(valor);
        if (puntos.isEmpty()) {
            QVERIFY(!f.screen->ejemploShown());
            QCOMPARE(f.screen->avisoLabel()->text(),
                     QStringLiteral("Completa los dos campos de configuración arriba para ver el ejemplo de cálculo."));
            return;
        }
        QVERIFY(f.screen->ejemploShown());
        QCOMPARE(f.screen->puntosLabel()->text(), puntos);
        QCOMPARE(f.screen->descuentoLabel()->text(), descuento);
    }

    void calculationTextOfTheAdvisedValues() {
        PuntosFixture f;
        f.open();
        QCOMPARE(f.screen->factorField()->text(), QStringLiteral("0.01"));
        QCOMPARE(f.screen->valorPuntoField()->text(), QStringLiteral("0.10"));
        QVERIFY(f.screen->ejemploShown());
        // The test never types an amount, so the 500.00 is the one the screen starts with. Factor
        // and value come from the default reply of open().
        QCOMPARE(f.screen->calculoLabel()->text(),
                 QStringLiteral("Cálculo:\n• L. 500.00 × 0.01 = 5.0 puntos\n• 5.0 puntos × L. 0.10 = L. 0.50 de descuento"));
        QCOMPARE(f.screen->factorRow()->text(), QStringLiteral("Factor de acumulación: 0.01"));
        QCOMPARE(f.screen->valorRow()->text(), QStringLiteral("Valor de cada punto: L. 0.10"));
        QCOMPARE(f.screen->montoRow()->text(), QStringLiteral("Monto de compra: L. 500.00"));
        // Each keystroke rebuilds it.
        f.screen->montoField()->setText(QStringLiteral("1000"));
        // 1000 × 0.01 = 10.0 points.
        QCOMPARE(f.screen->puntosLabel()->text(), QStringLiteral("10.0 puntos"));
    }

    // "keep" is the text that the first load puts in both fields, so a row that expects it says
    // that the bad reply must leave the form alone. The last column tells whether an error is
    // shown.
    void loadShapes_data() {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("factor");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("error");
        // The value arrives as a number and the factor as text; both forms are accepted.
        QTest::newRow("object") << Json{{"id", 7}, {"valor_punto", 0.25}, {"factor_acumulacion", "0.02"}} << "0.25"
                                << "0.02" << 7 << false;
        // A list is unwrapped to its record. The id is text here and still becomes 12, and the
        // number 2 is shown as "2".
        QTest::newRow("list of one") << Json::array({{{"id", "12"}, {"valor_punto", "1"}, {"factor_acumulacion", 2}}})
                                     << "1" << "2" << 12 << false;
        // The factor is absent from this reply, which empties its field without counting as an
        // error. The unreadable id becomes 0.
        QTest::newRow("id not a number") << Json{{"id", "siete"}, {"valor_punto", "1"}} << "1" << "" << 0 << false;
        // 7.5 is not cut down to 7, since that would point saves at another record.
        QTest::newRow("id real") << Json{{"id", 7.5}, {"valor_punto", "1"}} << "1" << "" << 0 << false;
        // A null reply means there are no settings yet: the fields are emptied and no error is
        // shown. An empty list, in the next row, is an error and leaves them as they were.
        QTest::newRow("null") << Json() << "" << "" << 0 << false;
        QTest::newRow("empty list") << Json::array() << "keep" << "keep" << 0 << true;
        QTest::newRow("text") << Json("hola") << "keep" << "keep" << 0 << true;
        QTest::newRow("number") << Json(5) << "keep" << "keep" << 0 << true;
        QTest::newRow("list of a text") << Json::array({"x"}) << "keep" << "keep" << 0 << true;
    }
    void loadShapes() {
        QFETCH(Json, reply);
        QFETCH(QString, valor);
        QFETCH(QString, factor);
        QFETCH(int, id);
        QFETCH(bool, error);
        PuntosFixture f;
        f.open(Json{{"id", 1}, {"valor_punto", "keep"}, {"factor_acumulacion", "keep"}});
        f.backend.onJson(QStringLiteral("GET"), kConfig, reply);
        // Cancelling reads the settings again, which brings the reply of this row into the form.
        f.screen->cancelarButton()->click();
        QTRY_COMPARE(f.loads(), 2);
        QTRY_VERIFY(!f.screen->state().loading);
        QCOMPARE(f.screen->valorPuntoField()->text(), valor);
        QCOMPARE(f.screen->factorField()->text(), factor);
        if (error) {
            QVERIFY(f.toasts->isShowingMessage());
            QVERIFY(f.toasts->currentText().startsWith(QStringLiteral("Error cargando configuración: ")));
            // This error is shown with the neutral kind, not with Kind::Error.
            QCOMPARE(f.toasts->currentKind(), ToastHost::Kind::Neutral);
            return;
        }
        QVERIFY(!f.toasts->isShowingMessage());
        QCOMPARE(f.screen->state().configuracionId, qint64(id));
        // An id of 0 stands for no record, so its label is hidden. isVisible() can be true only
        // because the fixture has shown the window.
        QCOMPARE(f.screen->idLabel()->isVisible(), id != 0);
        if (id) QCOMPARE(f.screen->idLabel()->text(), QStringLiteral("ID de configuración: ") + QString::number(id));
    }

    // A failed read is told in place with "Reintentar" and the form does not save: saving
    // would post blanks to "/puntos/update/0". "Reintentar" reads again.
    void failedReadIsToldInPlaceAndDoesNotSave() {
        PuntosFixture f;
        // Set before open(), so the very first read fails although open() registers a good reply.
        f.backend.setStatus(QStringLiteral("GET"), kConfig, 500, {{"message", "caído"}});
        f.open();
        QTRY_VERIFY(f.screen->loadErrorLabel()->isVisible());
        QCOMPARE(f.screen->loadErrorLabel()->text(), QStringLiteral("Error cargando configuración: caído"));
        QVERIFY(f.screen->retryButton()->isVisible());
        QVERIFY(!f.screen->guardarButton()->isEnabled());
        // Calls the save directly, past the disabled button, to show that the screen itself
        // refuses as well.
        f.screen->updateConfiguracion();
        // A request that must not come cannot be polled for, so a stray one is given some time to
        // arrive.
        QTest::qWait(50);
        QVERIFY(f.backend.requestsTo(QStringLiteral("POST"), QStringLiteral("/puntos/update/0")).isEmpty());
        // Lifts the 500, so the reply that open() registered answers the retry.
        f.backend.clearOverrides();
        f.screen->retryButton()->click();
        QTRY_COMPARE(f.loads(), 2);
        QTRY_VERIFY(!f.screen->state().loading);
        QVERIFY(!f.screen->loadErrorLabel()->isVisible());
        QCOMPARE(f.screen->valorPuntoField()->text(), QStringLiteral("0.10"));
        QVERIFY(f.screen->guardarButton()->isEnabled());
    }

    void saveSendsTheTrimmedTextsThenReloads() {
        PuntosFixture f;
        f.open(Json{{"id", "7"}, {"valor_punto", "0.10"}, {"factor_acumulacion", "0.01"}});
        f.backend.onJson(QStringLiteral("POST"), QStringLiteral("/puntos/update/7"), {{"message", "ok"}});
        // The blanks are trimmed before sending but the comma stays: the body below carries
        // "0,05", not "0.05".
        f.screen->factorField()->setText(QStringLiteral(" 0,05 "));
        QVERIFY(f.screen->guardarButton());
        f.screen->guardarButton()->click();
        // The second read follows the save, so once it is seen the POST has been recorded too.
        QTRY_COMPARE(f.loads(), 2);
        const auto posts = f.backend.requestsTo(QStringLiteral("POST"), QStringLiteral("/puntos/update/7"));
        QCOMPARE(posts.size(), 1);
        // Compared as bytes, so the order of the keys counts. Both settings are sent although only
        // the factor was edited.
        QCOMPARE(posts.first().body, QByteArray(R"({"valor_punto":"0.10","factor_acumulacion":"0,05"})"));
        QCOMPARE(f.toasts->currentText(), QStringLiteral("Configuración actualizada"));
        QCOMPARE(f.toasts->currentKind(), ToastHost::Kind::Neutral);
        QTRY_VERIFY(!f.screen->state().loading);
        // The reload shows the stored values again.
        QCOMPARE(f.screen->factorField()->text(), QStringLiteral("0.01"));
    }

    void failedSaveKeepsTheTypedValues() {
        PuntosFixture f;
        f.open();
        // The 7 in the path is the id from the default reply of open().
        f.backend.setStatus(QStringLiteral("POST"), QStringLiteral("/puntos/update/7"), 422,
                            {{"message", "El valor no es valido"}});
        f.screen->valorPuntoField()->setText(QStringLiteral("abc"));
        f.screen->guardarButton()->click();
        QTRY_VERIFY(f.toasts->isShowingMessage());
        QVERIFY(f.toasts->currentText().startsWith(QStringLiteral("Error actualizando: ")));
        QTRY_VERIFY(!f.screen->state().loading);
        // A failed save does not reload. A reload would put the stored 0.10 over the typed text.
        QCOMPARE(f.loads(), 1);
        QCOMPARE(f.screen->valorPuntoField()->text(), QStringLiteral("abc"));
    }

    // Without a record id nothing is written, least of all to "/puntos/update/0"; an id
    // beyond 32 bits is kept whole.
    void saveGoesToTheRecordReadOnly_data() {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QString>("path");  // empty: refused
        // The save button can be pressed in the refused rows: after a successful read without a
        // usable id the refusal comes as a message, whereas a failed read disables the button.
        QTest::newRow("no record") << Json() << QString();
        QTest::newRow("id not a number") << Json{{"id", "siete"}, {"valor_punto", "1"}} << QString();
        QTest::newRow("id zero") << Json{{"id", 0}, {"valor_punto", "1"}} << QString();
        // 1099511627777 is 2^40 + 1. Cut to 32 bits it would become 1, and the save would
        // overwrite another record.
        QTest::newRow("id above 2^40") << Json{{"id", 1099511627777LL}, {"valor_punto", "1"}}
                                       << QStringLiteral("/puntos/update/1099511627777");
        QTest::newRow("id above 2^40 as text") << Json{{"id", "1099511627777"}, {"valor_punto", "1"}}
                                               << QStringLiteral("/puntos/update/1099511627777");
    }
    void saveGoesToTheRecordReadOnly() {
        QFETCH(Json, reply);
        QFETCH(QString, path);
        PuntosFixture f;
        f.open(reply);
        if (!path.isEmpty()) f.backend.onJson(QStringLiteral("POST"), path, Json::object());
        f.screen->guardarButton()->click();
        if (path.isEmpty()) {
            QTRY_VERIFY(f.toasts->isShowingMessage());
            QCOMPARE(f.toasts->currentText(), PuntosScreen::kSinRegistro);
            QTest::qWait(50);
            // Looks for any update path and not just id 0, so a write to a wrong record would be
            // noticed too.
            for (const auto& r : f.backend.requests()) QVERIFY(!r.path.contains(QStringLiteral("/update/")));
            return;
        }
        QTRY_COMPARE(f.backend.requestsTo(QStringLiteral("POST"), path).size(), 1);
    }

    void viewOnlyHasNoSaveButton() {
        PuntosFixture f({QStringLiteral("configuracion_puntos.ver")});
        f.open();
        // Without the edit key the button is not created at all, so the accessor returns null. The
        // search by text then makes sure that no other push button offers the save.
        QVERIFY(!f.screen->guardarButton());
        for (auto* b : f.screen->findChildren<QPushButton*>())
            QVERIFY(b->text() != QStringLiteral("Guardar configuración"));
        // The preview only calculates, so it remains for a user who may not edit.
        QVERIFY(f.screen->ejemploShown());
    }

    void reloadDiscardsEdits() {
        PuntosFixture f;
        f.open();
        f.screen->valorPuntoField()->setText(QStringLiteral("9"));
        f.screen->recargarButton()->click();
        QTRY_COMPARE(f.loads(), 2);
        QTRY_VERIFY(!f.screen->state().loading);
        QCOMPARE(f.screen->valorPuntoField()->text(), QStringLiteral("0.10"));
    }

    void closingMidRequestChangesNothing() {
        PuntosFixture f;
        // The reply is held back for 300 ms, so the screen can be destroyed while its read is
        // still under way. open() is not used, as it would wait for the load to end.
        f.backend.setDelay(QStringLiteral("GET"), kConfig, 300);
        f.backend.onJson(QStringLiteral("GET"), kConfig, Json{{"id", 1}});
        f.window = std::make_unique<QWidget>();
        auto* screen = new PuntosScreen(*f.service, *f.auth, f.window.get());
        // The request has to be out before the screen is deleted, or there would be nothing
        // pending to test.
        QTRY_COMPARE(f.loads(), 1);
        delete screen;
        // 450 ms outlasts the 300 ms delay, so the late reply arrives with the screen gone. The
        // test passes if nothing touches the deleted object.
        QTest::qWait(450);
    }
};

VOK_TEST(PuntosServiceTest)
VOK_TEST(PuntosScreenTest)
#include "puntos_tests.moc"

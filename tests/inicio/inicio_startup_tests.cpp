// The home screen's start-up: session, update hook, loads and the one-time tour prompt.
#include <QTest>

#include "core/honduras_clock.h"
#include "core/secret_store.h"
#include "inicio_fixture.h"
#include "screens/inicio/inicio_hero.h"
#include "support/pc_zone.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using inicio_test::InicioFixture;
using inicio_test::inicioUser;

// Starts the home screen against a backend that records its requests, then checks which ones were
// sent, where the screen navigated and whether the tour question came up. Most tests build an
// InicioFixture, adjust the stored session or preferences, and open the screen last, since
// start-up reads them then. Results arrive in later turns of the event loop, so expected events
// are polled and absent ones are checked after a wait or a later event. Two tests go through the
// router's "/" route instead of the fixture's own open call.
class InicioStartupTest : public QObject {
    Q_OBJECT
private slots:
    void anEmptyStoredTokenGoesToLoginWithNoOtherRequest() {
        InicioFixture f(inicioUser(true));
        // Written after the fixture is built and waited for to the end, so the start-up finds the
        // empty string and not the earlier value.
        vok::test::wait(SecretStore::instance().write(QString::fromLatin1(AuthService::kTokenKey), QString()));
        // Drops whatever was requested before this point, so the zero below counts the start-up
        // alone.
        f.r.backend.clearRequests();
        f.open();
        QTRY_COMPARE(f.nav.gone, QStringList{QStringLiteral("/login")});
        // The redirect can come before a stray request does; the pause gives such a request time
        // to be recorded.
        QTest::qWait(50);
        QCOMPARE(f.r.backend.requests().size(), 0);
        QVERIFY(!f.prompt());
    }

    void anUpdateWaitingLoadsNothingAndOffersNoTour() {
        // Built with the same arguments as the tour test, where the question does appear, so its
        // absence here comes from the update hook.
        InicioFixture f(inicioUser(true), false);
        int asked = 0;
        // Stands in for the update check: it counts its calls and reports that an update is
        // waiting.
        f.open(1280, [&asked]() -> QCoro::Task<bool> {
            ++asked;
            co_return true;
        });
        QTRY_COMPARE(f.nav.gone, QStringList{QStringLiteral("/configuracion/actualizaciones")});
        QCOMPARE(asked, 1);
        QTest::qWait(100);
        // One path for each load the start-up must hold back; the path is also the failure
        // message, so a failing run names the load that slipped through.
        for (const char* path : {"/api/empresa", "/api/cajas", "/api/flujo-caja", "/api/dashboard/resumen"})
            QVERIFY2(f.requests(path) == 0, path);
        QVERIFY(!f.prompt());
        // A missing key and a stored false both pass. A true here would use up the one-time
        // question although nobody saw it.
        QVERIFY(!PreferencesStore::instance().getBool(QString::fromLatin1(InicioScreen::kTourPromptKey)).value_or(false));
    }

    void aFailingUpdateCheckCountsAsNone() {
        InicioFixture f(inicioUser(false));
        // The co_return after the throw is never reached, but it makes the lambda a coroutine.
        // Without it the exception would leave the call itself and not arrive through the awaited
        // task.
        f.open(1280, []() -> QCoro::Task<bool> {
            throw std::runtime_error("sin red");
            co_return true;
        });
        // The register load runs only once start-up has got past the update check, so seeing it
        // shows that the exception was taken as "no update".
        QTRY_VERIFY(f.requests("/api/cajas") > 0);
        QVERIFY(f.nav.gone.isEmpty());
    }

    // The home route asks the update server only for users who may run the update.
    void theHomeRouteAsksForUpdatesOnlyForCompanyEditors_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("asked");
        // This row and the next differ only in the permission key, so the key alone decides
        // whether the manifest is fetched.
        QTest::newRow("company editor") << QStringList{QStringLiteral("empresa.editar")} << true;
        QTest::newRow("cashier") << QStringList{QStringLiteral("ventas.crear")} << false;
    }
    void theHomeRouteAsksForUpdatesOnlyForCompanyEditors() {
        QFETCH(QStringList, keys);
        QFETCH(bool, asked);
        InicioFixture f(inicioUser(false, keys));
        const QString manifest = QStringLiteral("/updates/nubra_vok/linux/version.json");
        // Must be set before the route is opened. The base ends in "/updates", which is also how
        // the manifest path above begins, so the check reaches the recording backend.
        f.r.app.updateBaseUrl = f.r.backend.baseUrl() + QStringLiteral("/updates");
        // The editor row expects a redirect from this answer, so 9.0 has to count as newer than
        // the running version.
        f.r.backend.onJson("GET", manifest, {{"version", "9.0"}, {"releaseDate", "2026-12-01"}, {"downloadUrl", "x"}});
        QWidget* page = f.r.open(QStringLiteral("/"));
        QVERIFY(page);
        // The page comes straight from the router here, so the test sizes and shows the window
        // itself.
        page->window()->resize(1280, 720);
        page->window()->show();
        if (asked) {
            QTRY_COMPARE(f.nav.gone, QStringList{QStringLiteral("/configuracion/actualizaciones")});
            QCOMPARE(f.requests("/api/cajas"), 0);
        } else {
            QTRY_VERIFY(f.requests("/api/cajas") > 0);
            QVERIFY(f.nav.gone.isEmpty());
        }
        // Counts the manifest requests and not just the redirect: a cashier's start-up that asked
        // and ignored the answer would fail here.
        QCOMPARE(f.r.backend.requestsTo("GET", manifest).size(), asked ? 1 : 0);
    }

    void theTourPromptShowsOnTheFirstVisitOnly_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("gone");
        // Declining by button or by Esc leads nowhere; only "Ver tour" expects a navigation.
        QTest::newRow("Ahora no") << QStringLiteral("Ahora no") << QStringList{};
        QTest::newRow("Esc") << QStringLiteral("Esc") << QStringList{};
        QTest::newRow("Ver tour") << QStringLiteral("Ver tour") << QStringList{QStringLiteral("/configuracion/tour-kernova")};
    }
    void theTourPromptShowsOnTheFirstVisitOnly() {
        QFETCH(QString, answer);
        QFETCH(QStringList, gone);
        InicioFixture f(inicioUser(true), false);
        f.open();
        QTRY_VERIFY(f.prompt());
        // Used only until the question is answered; afterwards the fixture is asked again, because
        // the dialog may be gone.
        ConfirmDialog* dialog = f.prompt();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Conoce VOK en 1 minuto"));
        QCOMPARE(dialog->cancelButton()->text(), QStringLiteral("Ahora no"));
        QCOMPARE(dialog->confirmButton()->text(), QStringLiteral("Ver tour"));
        // Stored before the answer, and the page's loads end while the question is open.
        QCOMPARE(PreferencesStore::instance().getBool(QString::fromLatin1(InicioScreen::kTourPromptKey)), true);
        QTRY_VERIFY(f.settled());
        QVERIFY(f.requests("/api/flujo-caja") > 0);
        if (answer == QLatin1String("Esc")) QTest::keyClick(dialog, Qt::Key_Escape);
        else if (answer == QLatin1String("Ver tour")) dialog->confirmButton()->click();
        else dialog->cancelButton()->click();
        QTRY_VERIFY(!f.prompt());
        // The code waiting for the answer may navigate a moment after the dialog closes. Without
        // this pause the two rows that expect no navigation could pass too early.
        QTest::qWait(20);
        QCOMPARE(f.nav.gone, gone);

        // The next home screen of this PC asks nothing.
        f.nav.gone.clear();
        // Opens a second home screen over the same preference store, which still holds the flag
        // written by the first.
        QVERIFY(f.openLoaded());
        QTest::qWait(50);
        QVERIFY(!f.prompt());
    }

    // Without a user the greeting names nobody and the register load asks nothing.
    void withoutAUserTheGreetingIsGeneric() {
        InicioFixture f(inicioUser(false));
        // A stored user that no longer reads: the session is restored without one.
        PreferencesStore::instance().setString(QString::fromLatin1(AuthService::kUserKey), QStringLiteral("{\"nombre\": 5}"));
        f.open();
        // The company request shows that the session went on without a user, so the zero register
        // requests below are not due to an early stop.
        QTRY_VERIFY(f.requests("/api/empresa") > 0);
        QTRY_COMPARE(f.screen->hero()->greeting()->text(), QStringLiteral("Hola, Usuario autenticado"));
        QTest::qWait(50);
        QCOMPARE(f.requests("/api/cajas"), 0);
        QVERIFY(f.nav.gone.isEmpty());
    }

    void thePeriodRunsFromTheFirstOfTheMonth() {
        InicioFixture f(inicioUser(true));
        // The third argument fixes today as 15 March 2026, which makes the period 1 to 15 March.
        // The state is compared without polling, so the period must be set by the time open
        // returns.
        f.open(1280, {}, QDate(2026, 3, 15));
        QCOMPARE(f.screen->state().periodoInicio, QDate(2026, 3, 1));
        QCOMPARE(f.screen->state().periodoFin, QDate(2026, 3, 15));
        QCOMPARE(f.screen->hero()->periodoCard()->valueText()->text(), QStringLiteral("01/03/2026 - 15/03/2026"));
        QCOMPARE(InicioScreen::_formatDateParam(QDate(2026, 3, 5)), QStringLiteral("2026-03-05"));
        // An invalid date has to give an empty text, not a row of separators.
        QCOMPARE(InicioScreen::_formatDate(QDate()), QString());
    }

    // Today is Honduras's whatever the PC's zone: at 19:00 and 23:30 in Honduras the PC
    // (at UTC or UTC+9) is already on the next day, and the home still asks for this one.
    void thePeriodEndsOnHondurasToday_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<int>("pcOffset");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("query");
        // Offsets are in seconds east of UTC, so Tokyo is 32400. Two zones, two times and two
        // dates make eight rows.
        for (const auto& [zone, offset] : {std::pair<const char*, int>{"UTC", 0}, {"Asia/Tokyo", 9 * 3600}}) {
            for (const QTime& t : {QTime(19, 0), QTime(23, 30)}) {
                QTest::addRow("%s, 31 March %s", zone, qPrintable(t.toString("HH:mm")))
                    << QByteArray(zone) << offset << QDate(2026, 3, 31) << t
                    << "fecha_desde=2026-03-01&fecha_hasta=2026-03-31";
                // On New Year's Eve a start-up that used the PC's date would ask for January of
                // 2027, so this row covers the year as well as the month.
                QTest::addRow("%s, 31 December %s", zone, qPrintable(t.toString("HH:mm")))
                    << QByteArray(zone) << offset << QDate(2026, 12, 31) << t
                    << "fecha_desde=2026-12-01&fecha_hasta=2026-12-31";
            }
        }
    }
    void thePeriodEndsOnHondurasToday() {
        QFETCH(QByteArray, zone);
        QFETCH(int, pcOffset);
        QFETCH(QDate, day);
        QFETCH(QTime, time);
        QFETCH(QString, query);
        vok::test::PcZone pc(zone.constData());
        // Zone and clock are set before the fixture exists and stay in scope to the end. Honduras
        // is six hours behind UTC: 19:00 on 31 March is 01:00 UTC on 1 April, and 10:00 in Tokyo.
        HondurasClock::Pinned pinned(day, time);
        // Confirms that the zone change took hold; if it had not, the rest could pass without
        // testing anything.
        QCOMPARE(vok::test::PcZone::offsetAt(HondurasClock::nowUtc()), pcOffset);
        QVERIFY(HondurasClock::nowUtc().toLocalTime().date() > day);  // the PC is on the next day
        InicioFixture f(inicioUser(true));
        f.open();
        QCOMPARE(f.screen->state().periodoInicio, QDate(day.year(), day.month(), 1));
        QCOMPARE(f.screen->state().periodoFin, day);
        QTRY_VERIFY(f.requests("/api/dashboard/resumen") > 0);
        // Compares the raw query, so parameter order and date format count too.
        QCOMPARE(f.r.backend.requestsTo("GET", "/api/dashboard/resumen").first().rawQuery, query);
    }

    // The route "/" builds the home screen in the shell; "Cerrar sesión" ends the session.
    void theHomeRouteShowsTheScreenAndLogsOut() {
        vok::test::SignedInRouter r(vok::test::SignedInRouter::AsUser{}, inicioUser(true));
        // Both flags are stored before the route opens, so the tour question does not come up over
        // the page.
        PreferencesStore::instance().setBool(QStringLiteral("tour_kernova_viewed"), true);
        PreferencesStore::instance().setBool(QString::fromLatin1(InicioScreen::kTourPromptKey), true);
        r.backend.onJson("GET", "/api/empresa", {{"data", {{"actividad_economica", "Tienda"}}}});
        r.backend.onJson("POST", "/logout", Json::object());
        // A plain pointer to a router owned by this test's local object, which is why the last
        // line sets the instance back to null.
        Navigator::setInstance(r.router.get());
        auto* screen = r.screenIn<InicioScreen>(r.open(QStringLiteral("/")));
        QVERIFY(screen);
        r.router->view()->resize(1280, 720);
        r.router->view()->show();
        QTRY_VERIFY(r.backend.requestsTo("GET", "/api/cajas").size() > 0);
        // The register request must go out without a branch filter for this user.
        QVERIFY(!r.backend.requestsTo("GET", "/api/cajas").last().hasQuery("sucursal_id"));
        screen->hero()->logoutButton()->click();
        QTRY_COMPARE(r.router->currentLocation(), QStringLiteral("/login"));
        QVERIFY(!r.auth->token());
        Navigator::setInstance(nullptr);
    }
};
VOK_TEST(InicioStartupTest)

#include "inicio_startup_tests.moc"

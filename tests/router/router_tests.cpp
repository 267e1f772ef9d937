// Resolving locations through the real route table: the tour redirect, redirect
// chains, parameters, route data and the pages that are shown.
#include <QCoreApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include <qcoro/qcorotimer.h>

#include "core/pos_route_data.h"
#include "router/route_table.h"
#include "router/router.h"
#include "router/router_error_page.h"
#include "core/session_view.h"
#include "core/preferences_store.h"
#include "router/fake_session.h"
#include "support/test_registry.h"

namespace {

// A router over the application's table with the tour redirect, as MyApp makes it.
struct AppRouter {
    // Members are destroyed in reverse order, so the router goes first, while the session and the
    // context it was built on still exist. Keep this order when adding fields.
    FakeSession session;
    AppContext app;
    std::unique_ptr<Router> router;

    // The context and the redirect both keep the address of the session member, so an AppRouter
    // has to stay where it was constructed. Moving it would leave both pointing at the old object.
    AppRouter() {
        app.sessionView = &session;
        const SessionView* view = &session;
        // The pointer is captured by value because the local variable ends with the constructor.
        // The session behind it is read when a location resolves, so a test can change r.session
        // between two calls and the next one sees the change.
        router = std::make_unique<Router>(buildRouteTable(), app, [view](const RouteState& state) {
            return tourRedirect(view, state);
        });
    }

    // waitFor spins an event loop until the coroutine finishes, which lets a test compare the
    // resolution on the very next line.
    Resolution resolve(const QString& location, const QVariant& extra = {}) {
        return QCoro::waitFor(router->resolve(location, extra));
    }
    // The returned page belongs to the router. Another replacing navigation ends it, so fetch the
    // pointer again after each call instead of keeping it.
    QWidget* open(const QString& location, const QVariant& extra = {}) {
        QCoro::waitFor(router->navigate(location, extra));
        return router->currentPage();
    }
};

// deleteLater posts a DeferredDelete event that normally waits for control to return to the event
// loop. A test that checks for destroyed pages in the middle of its body has to deliver those
// events itself; the null receiver means for all objects.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace

// Tests here follow one pattern: build an AppRouter, set role, token and keys on its fake session,
// then compare where a location ends. The session is new in every test, but the preferences store
// is a shared instance and has to be reset.
class RouterResolutionTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test. Without it the "viewed" flag set by
    // tourIgnoresUsersWhoAreNotAdministrators would still be true in
    // aRefusedKeyLandsHomeAndThenOnTheTour, which expects the tour.
    void init() { PreferencesStore::instance().remove(QString::fromLatin1(kTourViewedPreference)); }
    void cleanup() { flushDeletes(); }

    void tourSendsAnAdministratorFromHomeOnly() {
        AppRouter r;
        r.session.admin = true;
        // The key lets "/ventas" open in its own right. Without it the guard would send the
        // request home, and from there an administrator goes on to the tour.
        r.session.keys = {QStringLiteral("ventas.ver")};

        QCOMPARE(r.resolve(QStringLiteral("/")).location(), QStringLiteral("/configuracion/tour-kernova"));
        // An empty location parses to the path "/", so it has to take the same redirect as home.
        QCOMPARE(r.resolve(QString()).location(), QStringLiteral("/configuracion/tour-kernova"));
        QCOMPARE(r.resolve(QStringLiteral("/ventas")).location(), QStringLiteral("/ventas"));

        // A stored false counts the same as no stored value: the tour still starts. It takes a
        // stored true to stop it.
        PreferencesStore::instance().setBool(QString::fromLatin1(kTourViewedPreference), false);
        QCOMPARE(r.resolve(QStringLiteral("/")).location(), QStringLiteral("/configuracion/tour-kernova"));

        PreferencesStore::instance().setBool(QString::fromLatin1(kTourViewedPreference), true);
        const Resolution home = r.resolve(QStringLiteral("/"));
        QCOMPARE(home.outcome, Resolution::Outcome::Page);
        QCOMPARE(home.location(), QStringLiteral("/"));
    }

    // The fake session is used as constructed, so the test relies on it being signed in and not an
    // administrator. The flag is tried both absent and true to show that it makes no difference
    // for such a user.
    void tourIgnoresUsersWhoAreNotAdministrators() {
        AppRouter r;
        QCOMPARE(r.resolve(QStringLiteral("/")).location(), QStringLiteral("/"));
        PreferencesStore::instance().setBool(QString::fromLatin1(kTourViewedPreference), true);
        QCOMPARE(r.resolve(QStringLiteral("/")).location(), QStringLiteral("/"));
    }

    void aRefusedKeyLandsHomeAndThenOnTheTour() {
        AppRouter r;
        r.session.admin = true;
        // No keys are set, so the guard refuses "/ventas" even to an administrator. The tour
        // redirect is asked again at the next hop, which is why the chain has three entries:
        // "/ventas", then "/", then the tour. With admin off the same request stops at "/".
        const Resolution res = r.resolve(QStringLiteral("/ventas"));
        QCOMPARE(res.location(), QStringLiteral("/configuracion/tour-kernova"));
        QCOMPARE(res.chain, (QStringList{"/ventas", "/", "/configuracion/tour-kernova"}));

        r.session.admin = false;
        QCOMPARE(r.resolve(QStringLiteral("/ventas")).location(), QStringLiteral("/"));
    }

    void profitsNeedAllThreeKeys() {
        AppRouter r;
        PreferencesStore::instance().setBool(QString::fromLatin1(kTourViewedPreference), true);
        // Two of the three keys are given first, so the refusal can be put down to the missing
        // "compras.ver"; adding it is the one change before the page opens.
        r.session.keys = {QStringLiteral("ventas.ver"), QStringLiteral("gastos.ver")};
        QCOMPARE(r.resolve(QStringLiteral("/reportes/ganancias")).location(), QStringLiteral("/"));
        r.session.keys.insert(QStringLiteral("compras.ver"));
        QCOMPARE(r.resolve(QStringLiteral("/reportes/ganancias")).location(), QStringLiteral("/reportes/ganancias"));
    }

    void purchaseEditAlwaysGoesHome() {
        AppRouter r;
        // The user holds the view, edit and create keys for purchases, so the trip home cannot
        // come from a missing one of these.
        r.session.keys = {QStringLiteral("compras.ver"), QStringLiteral("compras.editar"),
                          QStringLiteral("compras.crear")};
        QCOMPARE(r.resolve(QStringLiteral("/compras/editar/5")).location(), QStringLiteral("/"));

        // Signed out, the route still goes to "/" first, and it is home that sends the user to
        // login. That is why the reason is in the query here, while "/productos" without a session
        // goes straight to a plain "/login".
        r.session.token = false;
        const Resolution out = r.resolve(QStringLiteral("/compras/editar/5"));
        QCOMPARE(out.location(), QStringLiteral("/login?reason=unauthorized"));
        QCOMPARE(out.chain, (QStringList{"/compras/editar/5", "/", "/login?reason=unauthorized"}));
        QCOMPARE(out.outcome, Resolution::Outcome::Page);
        // Routes are matched on the path alone: the location keeps "?reason=unauthorized", the
        // matched pattern does not have it.
        QCOMPARE(out.route->pattern, QStringLiteral("/login"));
    }

    void withoutSessionHomeGoesToLoginWithTheReason() {
        AppRouter r;
        r.session.token = false;
        r.session.admin = true;  // a stale role must not start the tour
        QCOMPARE(r.resolve(QStringLiteral("/")).location(), QStringLiteral("/login?reason=unauthorized"));
        // Of the locations tried here, home alone adds the reason. A guarded page goes to the bare
        // login path, and login and company registration open without a session, so the redirect
        // to login cannot loop.
        QCOMPARE(r.resolve(QStringLiteral("/productos")).location(), QStringLiteral("/login"));
        QCOMPARE(r.resolve(QStringLiteral("/login")).location(), QStringLiteral("/login"));
        QCOMPARE(r.resolve(QStringLiteral("/registro-empresa")).location(), QStringLiteral("/registro-empresa"));
    }

    void theOperatorConsoleNeedsTheSuperTenant() {
        AppRouter r;
        r.session.admin = true;
        // With the tour marked as viewed, a refused administrator stops at "/". Otherwise the
        // refusal would run on to the tour and the comparison below would fail.
        PreferencesStore::instance().setBool(QString::fromLatin1(kTourViewedPreference), true);
        QCOMPARE(r.resolve(QStringLiteral("/master/tenants")).location(), QStringLiteral("/"));
        r.session.superTenant = true;
        QCOMPARE(r.resolve(QStringLiteral("/master/tenants")).location(), QStringLiteral("/master/tenants"));
        // superTenant stays true here, so the result shows that a missing session leads to login,
        // whereas a signed-in user without the super tenant goes home.
        r.session.token = false;
        QCOMPARE(r.resolve(QStringLiteral("/master/notificaciones")).location(), QStringLiteral("/login"));
    }

    void theSaleEditorNeedsASessionAndTheEditKey() {
        AppRouter r;
        // Viewing and creating do not stand in for editing: both editors refuse with these two
        // keys, and both open once "ventas.editar" is added.
        r.session.keys = {QStringLiteral("ventas.ver"), QStringLiteral("ventas.crear")};
        QCOMPARE(r.resolve(QStringLiteral("/ventas/pos/editar/9")).location(), QStringLiteral("/"));
        QCOMPARE(r.resolve(QStringLiteral("/apartados/editar/9")).location(), QStringLiteral("/"));
        r.session.keys.insert(QStringLiteral("ventas.editar"));
        QCOMPARE(r.resolve(QStringLiteral("/apartados/editar/9")).location(), QStringLiteral("/apartados/editar/9"));
        QCOMPARE(r.resolve(QStringLiteral("/ventas/pos/editar/9")).location(), QStringLiteral("/ventas/pos/editar/9"));
        r.session.token = false;
        QCOMPARE(r.resolve(QStringLiteral("/ventas/pos/editar/9")).location(), QStringLiteral("/login"));
    }

    // The point of sale itself, built with its route data, is tested with the screen (tests/pos).
    void routeDataReachesThePointOfSale() {
        AppRouter r;
        // This key gets the request past the guard, so the failure comes from building the page
        // with the data and not from a redirect.
        r.session.keys = {QStringLiteral("ventas.crear")};
        // Data of another form is not a cart: the router's page, not a crash.
        QWidget* page = r.open(QStringLiteral("/ventas/pos"), QVariant(QStringLiteral("carrito")));
        auto* error = qobject_cast<RouterErrorPage*>(page);
        // A failed QVERIFY returns from the test function, so the lines below never dereference a
        // null cast result.
        QVERIFY(error);
        QCOMPARE(error->kind(), RouterErrorPage::Kind::BuildFailed);
        QVERIFY(error->detail().contains(QStringLiteral("punto de venta")));
    }

    void aMalformedIdEndsOnTheRoutersPage() {
        AppRouter r;
        // The key matters: without it the guard would redirect home and the builder would never
        // see "abc".
        r.session.keys = {QStringLiteral("productos.editar")};
        QWidget* page = r.open(QStringLiteral("/productos/editar/abc"));
        auto* error = qobject_cast<RouterErrorPage*>(page);
        QVERIFY(error);
        QCOMPARE(error->kind(), RouterErrorPage::Kind::BuildFailed);
        QVERIFY(error->detail().contains(QStringLiteral("abc")));
        // The failed page keeps the location that was asked for; showing the error is not a
        // redirect.
        QCOMPARE(r.router->currentLocation(), QStringLiteral("/productos/editar/abc"));

        // The guard still comes first: signed out, the malformed id goes to login.
        r.session.token = false;
        QCOMPARE(r.resolve(QStringLiteral("/productos/editar/abc")).location(), QStringLiteral("/login"));

        // A number too large for an id is not an id either.
        r.session.token = true;
        // Twenty digits, while qint64 ends at 9223372036854775807, so parsing gives no value
        // instead of a wrapped or clipped id.
        page = r.open(QStringLiteral("/productos/editar/99999999999999999999"));
        QVERIFY(qobject_cast<RouterErrorPage*>(page));
    }

    void anUnknownPathShowsNotFound() {
        AppRouter r;
        // The session holds no keys, yet these end as not found and not at home, since no route
        // matches and so no guard applies. "/productos/editar" lacks its id segment, and
        // "/PRODUCTOS" shows that matching is case-sensitive.
        for (const QString& path : {QStringLiteral("/cuentas-bancarias"), QStringLiteral("/roles/ver/3"),
                                    QStringLiteral("/productos/editar"), QStringLiteral("/PRODUCTOS")}) {
            const Resolution res = r.resolve(path);
            QCOMPARE(res.outcome, Resolution::Outcome::NotFound);
            auto* error = qobject_cast<RouterErrorPage*>(r.open(path));
            QVERIFY2(error, qPrintable(path));
            QCOMPARE(error->kind(), RouterErrorPage::Kind::NotFound);
            QCOMPARE(error->title(), QStringLiteral("Página no encontrada"));
        }
    }

    void queryAndTextParametersAreTyped() {
        AppRouter r;
        // The routes have to pass their guards. A refused one would resolve to "/", whose state
        // has no employee, and the checks for an empty value would then pass for the wrong reason.
        r.session.keys = {QStringLiteral("asistencias.ver"), QStringLiteral("productos.crear"),
                          QStringLiteral("vacaciones.crear"), QStringLiteral("damaged_stock.editar"),
                          QStringLiteral("transferencias.ver")};
        const QString empleado = QStringLiteral("empleado_id");

        // The routes' builders read the employee as the resolved state types it.
        QCOMPARE(r.resolve(QStringLiteral("/asistencias?empleado_id=12")).state.queryInt(empleado), std::optional<qint64>(12));
        // Text that is not a number and a parameter that is absent both give an empty optional, so
        // a builder using queryInt cannot tell the two apart.
        QCOMPARE(r.resolve(QStringLiteral("/asistencias?empleado_id=abc")).state.queryInt(empleado), std::optional<qint64>());
        QCOMPARE(r.resolve(QStringLiteral("/asistencias")).state.queryInt(empleado), std::optional<qint64>());
        QCOMPARE(r.resolve(QStringLiteral("/vacaciones/nuevo?empleado_id=4")).state.queryInt(empleado),
                 std::optional<qint64>(4));

        // The resolution form reads its own id: the route hands it over as text, whatever it
        // holds (the transfer sheet's batch id is checked on its screen by the transfer
        // routes' tests).
        const Resolution resolver = r.resolve(QStringLiteral("/damaged-stock/resolver/ab-3"));
        QCOMPARE(resolver.outcome, Resolution::Outcome::Page);
        QCOMPARE(resolver.state.textParam(QStringLiteral("id")), QStringLiteral("ab-3"));
    }

    void goReplacesAndPushStacks() {
        AppRouter r;
        r.session.keys = {QStringLiteral("clientes.ver"), QStringLiteral("ventas.ver")};
        // The static Navigator calls go to the registered instance, so the router must be set
        // before they are used.
        Navigator::setInstance(r.router.get());

        QCoro::waitFor(r.router->navigate(QStringLiteral("/clientes")));
        QCOMPARE(r.router->depth(), 1);
        QVERIFY(!r.router->canPop());
        // A QPointer turns null when its widget is destroyed. That lets the test tell a page that
        // was kept under another from one that was deleted.
        QPointer<QWidget> first = r.router->currentPage();

        // The third argument asks for a push: the list page stays beneath, so the depth goes from
        // 1 to 2.
        QCoro::waitFor(r.router->navigate(QStringLiteral("/clientes/ver/3"), {}, true));
        QCOMPARE(r.router->depth(), 2);
        QVERIFY(r.router->canPop());
        QCOMPARE(r.router->currentLocation(), QStringLiteral("/clientes/ver/3"));

        r.router->pop();
        flushDeletes();
        QCOMPARE(r.router->currentLocation(), QStringLiteral("/clientes"));
        // Popping brings back the same widget, not a rebuilt one, so whatever state the list page
        // held is still there.
        QCOMPARE(r.router->currentPage(), first.data());
        QCOMPARE(r.router->view()->currentWidget(), first.data());

        // go is not awaited, and flushDeletes delivers nothing but deferred deletes. The checks
        // below therefore hold because this route's redirects finish without suspending.
        r.router->go(QStringLiteral("/ventas"));
        flushDeletes();
        QCOMPARE(r.router->depth(), 1);
        QCOMPARE(Navigator::instance()->currentLocation(), QStringLiteral("/ventas"));
        QVERIFY(first.isNull());  // a replaced page ends, with the objects it kept

        r.router->pop();  // nothing under the only page
        QCOMPARE(r.router->depth(), 1);
        // Destroying the registered router has to clear the Navigator's instance, or later calls
        // would reach a dangling pointer.
        r.router.reset();
        QVERIFY(Navigator::instance() == nullptr);
    }

    void aReadyBuiltPageStacksAtTheSameLocation() {
        AppRouter r;
        r.session.keys = {QStringLiteral("clientes.ver")};
        Navigator::setInstance(r.router.get());
        QCoro::waitFor(r.router->navigate(QStringLiteral("/clientes")));
        QPointer<QWidget> list = r.router->currentPage();

        // The widget has no parent and is handed over when pushed. The QPointer later proves that
        // stepping back destroys it.
        QPointer<QWidget> ticket = new QWidget();
        Navigator::pushScreen(ticket);
        QCOMPARE(r.router->depth(), 2);
        QCOMPARE(r.router->currentLocation(), QStringLiteral("/clientes"));
        QVERIFY(r.router->view()->currentWidget() != list.data());
        // A pushed screen may be placed inside another widget, so both forms are accepted here.
        // The full page further down has to be the current page itself.
        QVERIFY(r.router->currentPage()->isAncestorOf(ticket) || r.router->currentPage() == ticket.data());

        // There is a page underneath, so back pops to the list and the "/" given here is not
        // visited.
        Navigator::back(QStringLiteral("/"));
        flushDeletes();
        QVERIFY(ticket.isNull());
        QCOMPARE(r.router->view()->currentWidget(), list.data());

        // A receipt stands outside the shell: the page itself fills the view.
        QPointer<QWidget> receipt = new QWidget();
        Navigator::pushFullPage(receipt);
        QCOMPARE(r.router->depth(), 2);
        QCOMPARE(r.router->currentLocation(), QStringLiteral("/clientes"));
        QCOMPARE(r.router->currentPage(), receipt.data());
        QCOMPARE(r.router->view()->currentWidget(), receipt.data());
        Navigator::back(QStringLiteral("/"));
        flushDeletes();
        QVERIFY(receipt.isNull());
        QCOMPARE(r.router->view()->currentWidget(), list.data());
        r.router.reset();
        QVERIFY(Navigator::instance() == nullptr);
    }
};

// The mechanics on small tables of their own.
class RouterMechanicsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { flushDeletes(); }

    void aRedirectChainLongerThanTheLimitIsAnError() {
        FakeSession session;
        AppContext app;
        app.sessionView = &session;
        // "/r/N" redirects to "/r/N-1"; "/r/0" is shown.
        std::vector<RouteDef> table;
        // No guard and one route for every number, so each redirect in this test comes from the
        // top redirect.
        table.push_back({"/r/:n", Guard::none(), [](PageContext&) -> QWidget* { return new QWidget; }});
        TopRedirect step = [](const RouteState& state) -> QCoro::Task<std::optional<QString>> {
            const qint64 n = state.intParam(QStringLiteral("n"));
            // The outer lambda is not a coroutine: it reads the number at once and passes it by
            // value. The inner coroutine owns its copy and never touches the state reference,
            // which might not outlive a suspension.
            return [](qint64 n) -> QCoro::Task<std::optional<QString>> {
                if (n <= 0) co_return std::nullopt;
                co_return QStringLiteral("/r/%1").arg(n - 1);
            }(n);
        };
        Router router(std::move(table), app, step);

        // From "/r/5" the hops go to 4, 3, 2, 1 and 0: five redirects, which is still allowed.
        // Starting at "/r/6" needs a sixth, and that is over the limit.
        Resolution five = QCoro::waitFor(router.resolve(QStringLiteral("/r/5")));
        QCOMPARE(five.outcome, Resolution::Outcome::Page);
        QCOMPARE(five.location(), QStringLiteral("/r/0"));

        Resolution six = QCoro::waitFor(router.resolve(QStringLiteral("/r/6")));
        QCOMPARE(six.outcome, Resolution::Outcome::RedirectLimit);
        QCoro::waitFor(router.navigate(QStringLiteral("/r/6")));
        auto* error = qobject_cast<RouterErrorPage*>(router.currentPage());
        QVERIFY(error);
        QCOMPARE(error->kind(), RouterErrorPage::Kind::TooManyRedirects);
    }

    void aRedirectLoopIsAnError() {
        FakeSession session;
        AppContext app;
        app.sessionView = &session;
        std::vector<RouteDef> table;
        auto page = [](PageContext&) -> QWidget* { return new QWidget; };
        table.push_back({"/a", Guard::none(), page});
        table.push_back({"/b", Guard::none(), page});
        TopRedirect flip = [](const RouteState& state) -> QCoro::Task<std::optional<QString>> {
            return [](QString path) -> QCoro::Task<std::optional<QString>> {
                // Each path answers with the other, so no location ever settles.
                co_return path == QLatin1String("/a") ? QStringLiteral("/b") : QStringLiteral("/a");
            }(state.location.path);
        };
        Router router(std::move(table), app, flip);
        const Resolution res = QCoro::waitFor(router.resolve(QStringLiteral("/a")));
        QCOMPARE(res.outcome, Resolution::Outcome::RedirectLoop);
        // The chain ends with the repeated location. The loop is found after two redirects, well
        // before the limit on length, and has its own outcome.
        QCOMPARE(res.chain, (QStringList{"/a", "/b", "/a"}));
    }

    void theLatestNavigationWins() {
        FakeSession session;
        AppContext app;
        app.sessionView = &session;
        std::vector<RouteDef> table;
        auto page = [](PageContext&) -> QWidget* { return new QWidget; };
        table.push_back({"/slow", Guard::none(), page});
        table.push_back({"/fast", Guard::none(), page});
        TopRedirect wait = [](const RouteState& state) -> QCoro::Task<std::optional<QString>> {
            return [](QString path) -> QCoro::Task<std::optional<QString>> {
                // Suspending on this path alone keeps "/slow" unresolved for 30 ms while "/fast"
                // goes through without waiting.
                if (path == QLatin1String("/slow")) co_await QCoro::sleepFor(std::chrono::milliseconds(30));
                co_return std::nullopt;
            }(state.location.path);
        };
        Router router(std::move(table), app, wait);
        QStringList shown;
        connect(&router, &Router::pageShown, this, [&](const QString& where) { shown << where; });

        // go returns while "/slow" is still asleep in its redirect, so the next navigation starts
        // with an older one pending.
        router.go(QStringLiteral("/slow"));
        QCoro::waitFor(router.navigate(QStringLiteral("/fast")));
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 200);
        // 60 ms is twice the sleep of the slow redirect, so by the end a late page would have been
        // added to the list.
        QTest::qWait(60);  // let the slow one finish: it must not land
        QCOMPARE(shown, QStringList{QStringLiteral("/fast")});
        QCOMPARE(router.currentLocation(), QStringLiteral("/fast"));
    }

    void thePageKeepsItsObjectsUntilItEnds() {
        FakeSession session;
        AppContext app;
        app.sessionView = &session;
        // Tracker is a local struct and cannot use the function's automatic variables; a static
        // one is reachable from its constructor and destructor.
        static int alive = 0;
        struct Tracker {
            Tracker() { ++alive; }
            ~Tracker() { --alive; }
        };
        std::vector<RouteDef> table;
        table.push_back({"/x", Guard::none(), [](PageContext& context) -> QWidget* {
                             // Objects made through the context live as long as the page built
                             // with it: two are made, so the count is 2 until "/x" is replaced and
                             // deleted.
                             context.make<Tracker>();
                             context.make<Tracker>();
                             return new QWidget;
                         }});
        table.push_back({"/y", Guard::none(), [](PageContext&) -> QWidget* { return new QWidget; }});
        table.push_back({"/bad/:id", Guard::none(), [](PageContext& context) -> QWidget* {
                             context.make<Tracker>();
                             // "zz" is not a number, so asking for the id ends the build here,
                             // after one Tracker was made. The count is checked below without a
                             // flush.
                             context.id();
                             return new QWidget;
                         }});
        Router router(std::move(table), app, {});
        QCoro::waitFor(router.navigate(QStringLiteral("/x")));
        QCOMPARE(alive, 2);
        QCoro::waitFor(router.navigate(QStringLiteral("/y")));
        flushDeletes();
        QCOMPARE(alive, 0);
        QCoro::waitFor(router.navigate(QStringLiteral("/bad/zz")));
        QCOMPARE(alive, 0);  // a page that failed to build releases what it made
        QVERIFY(qobject_cast<RouterErrorPage*>(router.currentPage()));
    }

    void aPageCanBeMadeWhereItWillStand() {
        FakeSession session;
        AppContext app;
        app.sessionView = &session;
        QWidget* offered = nullptr;
        std::vector<RouteDef> table;
        // offered is captured by reference and written when the route is built, so it is declared
        // ahead of the table and the router.
        table.push_back({"/inside", Guard::none(), [&offered](PageContext& context) -> QWidget* {
                             offered = context.placeIn();
                             return new QLabel(QStringLiteral("dentro"), context.placeIn());
                         }});
        table.push_back({"/y", Guard::none(), [](PageContext&) -> QWidget* { return new QWidget; }});
        Router router(std::move(table), app, {});
        QCoro::waitFor(router.navigate(QStringLiteral("/inside")));
        // The place offered is the router's own view, so a page can have its final parent from
        // construction instead of being moved there afterwards.
        QCOMPARE(offered, router.view());
        QVERIFY(qobject_cast<QLabel*>(router.currentPage()));
        QCOMPARE(router.currentPage()->parentWidget(), router.view());
        QCoro::waitFor(router.navigate(QStringLiteral("/y")));
        flushDeletes();
        QCOMPARE(router.view()->findChildren<QLabel*>().size(), 0);  // replaced like any other page
    }

    // Qt Test pairs this with the slot of the same name and runs that slot once per row. "nested"
    // has no branch of its own in the test: it is what the final else handles.
    void pushAndWaitEndsWhenItsPageLeaves_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("step back") << "pop";
        QTest::newRow("replaced by go") << "go";
        QTest::newRow("router gone") << "destroy";
        QTest::newRow("page on top of it popped first") << "nested";
    }
    void pushAndWaitEndsWhenItsPageLeaves() {
        QFETCH(QString, how);
        FakeSession session;
        AppContext app;
        app.sessionView = &session;
        std::vector<RouteDef> table;
        auto page = [](PageContext&) -> QWidget* { return new QWidget; };
        table.push_back({"/a", Guard::none(), page});
        table.push_back({"/b", Guard::none(), page});
        table.push_back({"/c", Guard::none(), page});
        // Held by pointer so that the "destroy" row can end the router while the coroutine is
        // still waiting on it.
        auto router = std::make_unique<Router>(std::move(table), app, TopRedirect{});
        QCoro::waitFor(router->navigate(QStringLiteral("/a")));

        bool ended = false;
        // The router and the flag are passed as parameters, which are copied into the coroutine's
        // frame. The flag is set after the await, so it marks the moment the wait ends.
        auto waitB = [](Router* r, bool* done) -> QCoro::Task<void> {
            co_await r->pushAndWait(QStringLiteral("/b"));
            *done = true;
        };
        auto task = waitB(router.get(), &ended);
        QTRY_COMPARE(router->currentLocation(), QStringLiteral("/b"));
        // Gives a wait that ends too early time to show itself while "/b" is still the current
        // page.
        QTest::qWait(20);
        QVERIFY(!ended);

        if (how == QLatin1String("pop")) {
            router->pop();
        } else if (how == QLatin1String("go")) {
            // go replaces the whole stack, so "/b" leaves with "/a" and the wait ends at "/c".
            router->go(QStringLiteral("/c"));
        } else if (how == QLatin1String("destroy")) {
            // The wait has to end here too; otherwise the awaiting caller would stay suspended for
            // good on a router that no longer exists.
            router.reset();
        } else {
            // The stack becomes "/a", "/b", "/c". The first pop removes "/c" and must not end the
            // wait for "/b"; the second removes "/b" and does.
            QCoro::waitFor(router->navigate(QStringLiteral("/c"), {}, true));
            router->pop();  // "/c" leaves; "/b" is still stacked
            QTest::qWait(20);
            QVERIFY(!ended);
            router->pop();
        }
        QTRY_VERIFY(ended);
        // The pointer is null after the "destroy" row. Of the others, "go" ends at "/c" and the
        // two that pop end at "/a".
        if (router) QCOMPARE(router->currentLocation(), how == QLatin1String("go") ? QStringLiteral("/c") : QStringLiteral("/a"));
    }

    void pushAndWaitEndsAtOnceWhenSuperseded() {
        FakeSession session;
        AppContext app;
        app.sessionView = &session;
        std::vector<RouteDef> table;
        auto page = [](PageContext&) -> QWidget* { return new QWidget; };
        table.push_back({"/slow", Guard::none(), page});
        table.push_back({"/fast", Guard::none(), page});
        TopRedirect wait = [](const RouteState& state) -> QCoro::Task<std::optional<QString>> {
            return [](QString path) -> QCoro::Task<std::optional<QString>> {
                if (path == QLatin1String("/slow")) co_await QCoro::sleepFor(std::chrono::milliseconds(30));
                co_return std::nullopt;
            }(state.location.path);
        };
        Router router(std::move(table), app, wait);
        bool ended = false;
        auto waitSlow = [](Router* r, bool* done) -> QCoro::Task<void> {
            co_await r->pushAndWait(QStringLiteral("/slow"));
            *done = true;
        };
        auto task = waitSlow(&router, &ended);
        // "/slow" is still in its redirect, so its page has never been shown and can never leave.
        // Being superseded must end the wait by itself, or the caller would hang.
        router.go(QStringLiteral("/fast"));
        QTRY_VERIFY(ended);
        QCOMPARE(router.currentLocation(), QStringLiteral("/fast"));
    }

    void locationsParseAndPrint() {
        // One input covers several rules: the missing leading slash is added, "%C3%A9" decodes as
        // UTF-8 to "é", "+" becomes a space, and "#top" ends up in neither the path nor the value
        // of page.
        const RouteLocation loc = RouteLocation::parse(QStringLiteral("productos/ver/5?busqueda=caf%C3%A9+negro&page=2#top"));
        QCOMPARE(loc.path, QStringLiteral("/productos/ver/5"));
        QCOMPARE(loc.queryValue(QStringLiteral("busqueda")).value_or(QString()), QStringLiteral("café negro"));
        QCOMPARE(loc.queryValue(QStringLiteral("page")).value_or(QString()), QStringLiteral("2"));
        QVERIFY(!loc.queryValue(QStringLiteral("orden")));
        // Printing must encode what parsing decoded: the space and the "é" have to survive a
        // second parse unchanged.
        QCOMPARE(RouteLocation::parse(loc.toString()).queryValue(QStringLiteral("busqueda")).value_or(QString()),
                 QStringLiteral("café negro"));
        QCOMPARE(RouteLocation::parse(QString()).path, QStringLiteral("/"));

        // The whole text has to be one integer that fits in qint64. A leading minus is accepted,
        // but "12abc" is not cut to 12 nor "4.5" to 4, and a lone "-" or an empty text gives no
        // value.
        QCOMPARE(parseRouteInt(u"42"), std::optional<qint64>(42));
        QCOMPARE(parseRouteInt(u"-3"), std::optional<qint64>(-3));
        QVERIFY(!parseRouteInt(u""));
        QVERIFY(!parseRouteInt(u"4.5"));
        QVERIFY(!parseRouteInt(u"12abc"));
        QVERIFY(!parseRouteInt(u"-"));
        QVERIFY(!parseRouteInt(u"99999999999999999999"));
    }
};

// Both classes use Q_OBJECT inside a .cpp file, so the moc output is included at the end, after
// their definitions; without it their meta-object code would be missing at link time.
VOK_TEST(RouterResolutionTest)
VOK_TEST(RouterMechanicsTest)
#include "router_tests.moc"

// The tables routes through the real route table and a signed-in session.
#include <QTest>

#include "router/router_error_page.h"
#include "screens/mesas/crear_mesa_screen.h"
#include "screens/mesas/editar_mesa_screen.h"
#include "screens/mesas/mesas_screen.h"
#include "screens/mesas/ver_mesa_screen.h"
#include "support/signed_in_router.h"
#include "support/test_registry.h"

using vok::test::SignedInRouter;

// The three tests each build their own SignedInRouter with a chosen key set, so replies, recorded
// requests and the current location do not carry over between them.
class MesasRoutesTest : public QObject {
    Q_OBJECT
private slots:
    void eachRouteShowsItsScreenOnASessionClient() {
        SignedInRouter r({"mesas.ver", "mesas.crear", "mesas.editar"});
        // Replies are set before a route opens, because the screens ask for their data once shown.
        // The reply for id 3 serves both the view and the edit screen.
        r.backend.onJson("GET", "/api/mesas", Json::array());
        r.backend.onJson("GET", "/api/mesas/3", {{"id", 3}, {"nombre", "T1"}});
        QVERIFY(r.screenIn<MesasScreen>(r.open("/mesas")));
        // The request goes out asynchronously; last() on the next line needs a list that is not
        // empty.
        QTRY_VERIFY(!r.backend.requestsTo("GET", "/api/mesas").isEmpty());
        QVERIFY(r.backend.requestsTo("GET", "/api/mesas").last().hasHeader("authorization"));
        QVERIFY(r.screenIn<CrearMesaScreen>(r.open("/mesas/nueva")));
        auto* ver = r.screenIn<VerMesaScreen>(r.open("/mesas/ver/3"));
        QVERIFY(ver);
        QTRY_VERIFY(!ver->state().cargando);
        QVERIFY(ver->editarButton());
        auto* editar = r.screenIn<EditarMesaScreen>(r.open("/mesas/editar/3"));
        QVERIFY(editar);
        QTRY_VERIFY(!editar->state().cargando);
        // The end of loading alone does not show that the table was read, so cargada is checked
        // too.
        QVERIFY(editar->state().cargada);
    }

    void anIdThatIsNoWholeNumberGivesTheErrorPage() {
        SignedInRouter r({"mesas.ver", "mesas.editar"});
        // "abc" is no number and "3.5" is a number but not a whole one; both must fail while the
        // screen is being built.
        for (const char* path : {"/mesas/ver/abc", "/mesas/editar/3.5"}) {
            auto* error = qobject_cast<RouterErrorPage*>(r.open(QString::fromLatin1(path)));
            QVERIFY2(error, path);
            QCOMPARE(error->kind(), RouterErrorPage::Kind::BuildFailed);
        }
        // The bad id is refused before a request is made from it.
        QVERIFY(r.backend.requestsTo("GET", "/api/mesas/abc").isEmpty());
    }

    // The module needs only its keys, whatever the company's activity.
    void anEditorWithoutViewCannotOpenTheList() {
        SignedInRouter r({"mesas.editar"});
        r.open("/mesas");
        // Without mesas.ver the router ends at "/" instead of the list; mesas.editar does not
        // imply it.
        QCOMPARE(r.router->currentLocation(), QStringLiteral("/"));
    }
};
VOK_TEST(MesasRoutesTest)

#include "mesas_routes_tests.moc"

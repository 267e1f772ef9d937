// The supplier routes through the real route table and a signed-in session.
#include <QPushButton>
#include <QTest>

#include "router/router_error_page.h"
#include "screens/proveedores/proveedor_form_screen.h"
#include "screens/proveedores/proveedores_screen.h"
#include "screens/proveedores/ver_proveedor_screen.h"
#include "support/signed_in_router.h"
#include "support/test_registry.h"

using vok::test::SignedInRouter;

// A non-null screenIn result shows that the path built a screen of the expected type.
class ProveedoresRoutesTest : public QObject {
    Q_OBJECT
private slots:
    void eachRouteShowsItsScreenOnASessionClient() {
        SignedInRouter r({"proveedores.ver", "proveedores.crear", "proveedores.editar"});
        r.backend.onJson("GET", "/api/proveedores/4", {{"id", 4}, {"nombre", "Acme"}});
        r.backend.onJson("GET", "/api/proveedores", Json::array({{{"id", 4}, {"nombre", "Acme"}}}));
        auto* lista = r.screenIn<ProveedoresScreen>(r.open("/proveedores"));
        QVERIFY(lista);
        QTRY_COMPARE(lista->state().proveedores.size(), size_t(1));
        // isVisibleTo asks whether the button would show if the list were shown, so the result
        // does not depend on the window being visible.
        QVERIFY(lista->nuevoButton()->isVisibleTo(lista));
        // The authorization header shows that the screen's requests go out with the session's
        // credentials.
        QVERIFY(r.backend.requestsTo("GET", "/api/proveedores").last().hasHeader("authorization"));
        QVERIFY(r.screenIn<CrearProveedorScreen>(r.open("/proveedores/nuevo")));
        auto* ver = r.screenIn<VerProveedorScreen>(r.open("/proveedores/ver/4"));
        QVERIFY(ver);
        QTRY_VERIFY(!ver->state().cargando);
        QVERIFY(ver->editarButton());
        QVERIFY(r.backend.requestsTo("GET", "/api/proveedores/4").last().hasHeader("authorization"));
        auto* editar = r.screenIn<EditarProveedorScreen>(r.open("/proveedores/editar/4"));
        QVERIFY(editar);
        // Set once the supplier has been read, so this also covers the id taken from the path.
        QTRY_VERIFY(editar->state().cargado);
    }

    void anIdThatIsNoWholeNumberGivesTheErrorPage() {
        // The session holds the keys for viewing and editing, so the error comes from the id.
        // "4.0" is refused although its value is whole, because the text is not a plain integer.
        SignedInRouter r({"proveedores.ver", "proveedores.editar"});
        for (const char* path : {"/proveedores/ver/x", "/proveedores/editar/4.0"}) {
            auto* error = qobject_cast<RouterErrorPage*>(r.open(QString::fromLatin1(path)));
            // Passing the path as the message tells which pass of the loop failed.
            QVERIFY2(error, path);
            QCOMPARE(error->kind(), RouterErrorPage::Kind::BuildFailed);
        }
    }
};
VOK_TEST(ProveedoresRoutesTest)

#include "proveedores_routes_tests.moc"

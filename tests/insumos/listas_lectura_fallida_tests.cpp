// The back office's lists after a failed first read: the error in place of the rows with
// "Reintentar", never an empty list once the toast is gone; "Reintentar" reads again.

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "productos_stock/stock_test_support.h"
#include "core/auth_service.h"
#include "router/fake_session.h"
#include "screens/clientes/clientes_screen.h"
#include "screens/compras/compras_screen.h"
#include "screens/gastos/gastos_screen.h"
#include "screens/proveedores/proveedores_screen.h"
#include "screens/suscripciones_clientes/suscripciones_clientes_screen.h"
#include "screens/catalogo/atributos/atributos_screen.h"
#include "screens/catalogo/maestros/catalogo_maestros_screens.h"
#include "screens/damaged_stock/damaged_stock_screen.h"
#include "screens/devoluciones/devoluciones_screen.h"
#include "screens/ingredientes/ingredientes_screen.h"
#include "screens/insumos/insumos_screen.h"
#include "screens/insumos/inventario_operativo_screen.h"
#include "services/atributos_service.h"
#include "services/categorias_service.h"
#include "services/clientes_service.h"
#include "services/compras_service.h"
#include "services/damaged_stock_service.h"
#include "services/devoluciones_service.h"
#include "services/gastos_service.h"
#include "services/ingredientes_service.h"
#include "services/insumos_service.h"
#include "services/inventario_operativo_service.h"
#include "services/proveedores_service.h"
#include "services/reportes_service.h"
#include "services/suscripciones_clientes_service.h"
#include "services/unidades_service.h"
#include "support/signed_in_auth.h"
#include "support/test_registry.h"
#include "models/json_readers.h"

namespace {

// Every service a row of the table may need, on the fixture's one client.
struct ListasRun {
    // Must stay the first member: members are initialised in the order they are declared, and the
    // services below take *f.client in their initialisers. Destruction runs the other way, so the
    // services go before the client they refer to.
    stock_test::Fixture f;
    FakeSession session;
    // Stays null until the constructor body fills it, because signing in needs the backend and the
    // list of keys. The build method dereferences it for the screens that take an AuthService.
    std::unique_ptr<AuthService> auth;
    AtributosService atributos{*f.client};
    ReportesService reportes{*f.client};
    CategoriasService categorias{*f.client};
    UnidadesService unidades{*f.client};
    DamagedStockService danado{*f.client};
    DevolucionesService devoluciones{*f.client};
    IngredientesService ingredientes{*f.client};
    InsumosService insumos{*f.client};
    InventarioOperativoService operativo{*f.client};
    ProveedoresService proveedores{*f.client};
    ClientesService clientes{*f.client};
    ComprasService compras{*f.client};
    GastosService gastos{*f.client};
    SuscripcionesClientesService suscripciones{*f.client};
    // Grants the view permissions and registers the lookups before a screen exists, so that what a
    // test sees fail is the list's read and not a missing permission.
    ListasRun() {
        // One view key for each module in the table; the subscriptions screen has a second one for
        // its plans. A new list whose screen checks a permission needs its key here.
        const QStringList keys = {"atributos.ver",      "categorias.ver",  "damaged_stock.ver", "devoluciones.ver",
                                  "ingredientes.ver",   "insumos.ver",     "inventario_operativo.ver",
                                  "proveedores.ver",    "clientes.ver",    "compras.ver",       "gastos.ver",
                                  "suscripciones_clientes.ver", "suscripciones_clientes.planes.ver"};
        // The same keys go into both the fake session and the signed-in AuthService, since some
        // screens are handed one and some the other.
        for (const QString& k : keys) session.keys.insert(k);
        auth = vok::test::signedInAuth(f.backend, keys);
        // The branch filters' lookups answer: only the list's own read fails here.
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/gastos/sucursales"), Json::array());
        // The lookups answer with empty lists under the keys shown, which is enough for a filter
        // without choices.
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/productos/foraneas"), {{"sucursales", Json::array()}});
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/inventario-operativo/foraneas"),
                         {{"categorias", Json::array()}, {"proveedores", Json::array()}, {"sucursales", Json::array()}});
    }
    // Turns the table's lista value into a new screen with no parent; the caller passes it on to
    // the fixture's open. "damaged-stock" has no branch of its own: it reaches the last return, as
    // would a name that matches none of the comparisons. A new row in the table therefore needs a
    // branch here as well.
    QWidget* build(const QString& lista) {
        if (lista == QLatin1String("devoluciones")) return new DevolucionesScreen(devoluciones, session, std::nullopt);
        if (lista == QLatin1String("categorias")) return new CategoriasScreen(categorias, session);
        if (lista == QLatin1String("atributos")) return new AtributosScreen(atributos, reportes, session);
        if (lista == QLatin1String("ingredientes"))
            return new IngredientesScreen(ingredientes, *f.service, session, std::nullopt);
        if (lista == QLatin1String("insumos")) return new InsumosScreen(insumos, categorias, unidades);
        if (lista == QLatin1String("inventario-operativo")) return new InventarioOperativoScreen(operativo, session);
        if (lista == QLatin1String("proveedores")) return new ProveedoresScreen(proveedores, session);
        if (lista == QLatin1String("clientes")) return new ClientesScreen(clientes, session);
        if (lista == QLatin1String("compras")) return new ComprasScreen(compras, session, std::nullopt);
        if (lista == QLatin1String("gastos")) return new GastosScreen(gastos, *auth);
        // The subscriptions and the plans share one screen class and differ in the last argument,
        // 1 for the first and 0 for the second.
        if (lista == QLatin1String("suscripciones")) return new SuscripcionesClientesScreen(suscripciones, *auth, 1);
        if (lista == QLatin1String("planes")) return new SuscripcionesClientesScreen(suscripciones, *auth, 0);
        return new DamagedStockScreen(danado, session);
    }
};

// The failed read's place on a screen: a shown "Reintentar" and a shown text that starts
// with the list's prefix.
QPushButton* listasRetryShown(QWidget* screen) {
    // Searches the whole tree below the screen. The button is matched by its accessible name and
    // must be visible, which in Qt requires its parents to be shown too, so a retry button that
    // exists but is hidden does not count.
    for (QPushButton* b : screen->findChildren<QPushButton*>())
        if (b->accessibleName() == QLatin1String("Reintentar") && b->isVisible()) return b;
    // Null means that no such button is on view; the tests use the result directly as a condition.
    return nullptr;
}
// Looks for the text anywhere in a visible label, for the case where the words in front of it
// differ from list to list.
QLabel* listasErrorContains(QWidget* screen, const QString& text) {
    for (QLabel* l : screen->findChildren<QLabel*>())
        if (l->isVisible() && l->text().contains(text)) return l;
    return nullptr;
}
// Stricter than the search above: the label has to begin with the prefix and go on after it. With
// the prefix "Servidor", the text "Servidor caído" is accepted and a bare "Servidor" is not, so an
// error without its reason fails the test.
QLabel* listasErrorShown(QWidget* screen, const QString& prefix) {
    for (QLabel* l : screen->findChildren<QLabel*>())
        if (l->isVisible() && l->text().startsWith(prefix) && l->text().size() > prefix.size()) return l;
    return nullptr;
}

// The lists of the table: the screen, the path of its read and the prefix of its error.
void listasColumns() {
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("prefijo");
}
// One list under test, held as plain literals: name labels the test row, lista is the key that
// build compares, path is the route of the read and prefijo is how its error begins. The texts
// hold accented letters, hence fromUtf8 wherever they become a QString.
struct ListaFila {
    const char* name;
    const char* lista;
    const char* path;
    const char* prefijo;
};
// Both tests below walk this table, so a row added here is checked for a failed read and for rows
// that are no records. The paths include the /api prefix, as the backend is asked for them.
const ListaFila kListas[] = {
    {"returns", "devoluciones", "/api/devoluciones", "Error cargando devoluciones: "},
    {"categories", "categorias", "/api/categorias", "Error al obtener categorías: "},
    {"attributes", "atributos", "/api/atributos", "Error al obtener atributos: "},
    {"ingredients", "ingredientes", "/api/ingredientes", "Error al obtener ingredientes: "},
    {"supplies", "insumos", "/api/insumos", "Error al cargar insumos: "},
    {"operational inventory", "inventario-operativo", "/api/inventario-operativo", "Error cargando inventario: "},
    {"damaged stock", "damaged-stock", "/api/damaged-stock", "Error cargando inventario dañado: "},
    {"suppliers", "proveedores", "/api/proveedores", "Error cargando proveedores: "},
    {"customers", "clientes", "/api/clientes", "Error cargando clientes: "},
    {"purchases", "compras", "/api/compras", "Error cargando compras: "},
    {"expenses", "gastos", "/api/gastos", "Error al cargar gastos: "},
    // The subscription tabs tell the backend's own message.
    {"subscriptions", "suscripciones", "/api/suscripciones-clientes", "Servidor"},
    {"plans", "planes", "/api/suscripciones-clientes/planes", "Servidor"},
};

}  // namespace

class ListasLecturaFallidaTest : public QObject {
    Q_OBJECT
private slots:
    void failedFirstReadIsToldInPlace_data() {
        listasColumns();
        for (const ListaFila& l : kListas)
            QTest::newRow(l.name) << QString::fromUtf8(l.lista) << QString::fromUtf8(l.path) << QString::fromUtf8(l.prefijo);
    }
    // Fails the first read, checks that the error and the retry button are on view, then lets the
    // backend recover and checks that pressing the button clears both.
    void failedFirstReadIsToldInPlace() {
        QFETCH(QString, lista);
        QFETCH(QString, path);
        QFETCH(QString, prefijo);
        ListasRun run;
        // Set before the screen is built and opened, so that its very first read is the one that
        // gets the 500.
        run.f.backend.setStatus(QStringLiteral("GET"), path, 500, {{"message", "Servidor caído"}});
        QWidget* screen = run.build(lista);
        run.f.open(screen, 1200);
        QTRY_VERIFY(listasRetryShown(screen));
        QTRY_VERIFY(listasErrorShown(screen, prefijo));
        // Screens may read their list a different number of times on opening, so the retry is
        // measured against this count and not against a fixed number.
        const int antes = run.f.backend.requestsTo(QStringLiteral("GET"), path).size();
        // The forced 500 has to be lifted before the click, or the retry would run into it again.
        run.f.backend.clearOverrides();
        // The supplier register is read as a bare list; the rest are pages.
        const Json vacia = lista == QLatin1String("proveedores")
                               ? Json::array()
                               : Json{{"data", Json::array()}, {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", 0}}}};
        // The good reply is deliberately empty: the error must go away because the read succeeded,
        // even though no rows arrive to replace it.
        run.f.backend.onJson(QStringLiteral("GET"), path, vacia);
        listasRetryShown(screen)->click();
        // The request reaching the backend comes before its reply is handled, so the test first
        // waits for the request and then separately for the button to go.
        QTRY_VERIFY(run.f.backend.requestsTo(QStringLiteral("GET"), path).size() > antes);
        QTRY_VERIFY(!listasRetryShown(screen));
        // Needs no waiting of its own, since the retry button has already gone by now.
        QVERIFY(!listasErrorShown(screen, prefijo));
    }

    // A list answered with rows that are no records (numbers, texts) is a failed read told
    // in place with "Reintentar", never rows of "-" nor "Sin …".
    void nonRecordRowsAreAFailedRead_data() {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("reply");
        // Each list is tried with numbers and with texts, so the 13 rows of the table give 26
        // here. The reply becomes part of the row's name, for example "returns, [1,2,3]".
        for (const ListaFila& l : kListas)
            for (const char* reply : {"[1,2,3]", R"(["a","b"])"})
                QTest::addRow("%s, %s", l.name, reply)
                    << QString::fromUtf8(l.lista) << QString::fromUtf8(l.path) << QByteArray(reply);
    }
    void nonRecordRowsAreAFailedRead() {
        QFETCH(QString, lista);
        QFETCH(QString, path);
        QFETCH(QByteArray, reply);
        ListasRun run;
        // The body is valid JSON and a proper list, so neither the transport nor the parser has a
        // reason to complain; what must be refused is the type of the elements.
        run.f.backend.onJson(QStringLiteral("GET"), path, Json::parse(reply.toStdString()));
        QWidget* screen = run.build(lista);
        run.f.open(screen, 1200);
        // The button is awaited first and the reason second; both must be on view, as a retry
        // without an explanation is not enough.
        QTRY_VERIFY(listasRetryShown(screen));
        // Told with the reader's reason, whatever the list's prefix.
        QTRY_VERIFY(listasErrorContains(screen, json_readers::kInvalidReply));
    }
};

VOK_TEST(ListasLecturaFallidaTest)
#include "listas_lectura_fallida_tests.moc"

/*
 * Walks the demo shop's pages through the program's own router and checks the texts each one
 * shows, then checks which requests reached the backend. The page table pairs a path with its
 * expected texts, and its rows share one run that the first row builds. That run is dropped after
 * a failed row and before a different test function starts, so the next row that needs it builds
 * another. The remaining tests keep a run on their own stack, because they sign in as someone else
 * or count requests, which a shared run would mix up.
 */
#include <memory>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTest>

#include "support/demo_run.h"
#include "support/test_registry.h"
#include "shell/layout_screen.h"

using demotest::DemoRun;

// The demo shop of `./scripts/run`, page by page: what the dev backend serves must be
// what the program reads, so each page shows the demo's prices, codes, branches,
// movements and sales.
class DemoShopTest : public QObject {
    Q_OBJECT
    // One signed-in demo for all the rows of the pages: they only read, and building the
    // shop again for each (its data loaded, the sign-in, the shell) was most of their time.
    std::unique_ptr<DemoRun> pagesRun_;

private slots:
    // Any other test function sets up a demo of its own, which needs the shared one gone.
    void init() {
        // Qt calls this before each data row too, so the rows of the page table keep their run.
        // The names are wrapped because two bare char pointers would compare addresses, not
        // letters.
        if (QLatin1String(QTest::currentTestFunction()) != QLatin1String("everyBuiltPageShowsTheDemo")) pagesRun_.reset();
    }
    // A row that failed may leave its page half shown: the next row starts on a fresh demo.
    void cleanup() {
        // Qt calls this even when a check has ended the row early, and the failure flag still
        // speaks of that row.
        if (QTest::currentTestFailed()) pagesRun_.reset();
    }
    // Needed when the page table is the only function chosen, since no later init() drops the run
    // then. Resetting an empty pointer does nothing.
    void cleanupTestCase() { pagesRun_.reset(); }

    // Qt runs this once before the rows. The column names and types must match the QFETCH calls of
    // the test, and each row streams its values in column order.
    void everyBuiltPageShowsTheDemo_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("expected");
        // The total and the page count depend on each other: 41 products fill 3 pages only while a
        // page holds 14 to 20, so adding demo products can break this row and the next.
        QTest::newRow("product list, newest first")
            << QStringLiteral("/productos")
            << QStringList{"Recarga de agua 5 galones", "L. 35.00", "L. 18.00", "7421000000349", "Sin Límite",
                           "Total: 41 productos", "1 / 3", "Casa Matriz", "Sucursal San Pedro Sula", "Abarrotes",
                           "Café Maya", "ISV 15%"};
        // The query is percent-encoded, so the order sent is "Precio Asc". Ascending order puts
        // the dear products on the last page, hence a price of 125.00 at 3 / 3.
        QTest::newRow("list on page 3 by price")
            << QStringLiteral("/productos?page=3&orden=Precio%20Asc")
            << QStringList{"Huevos cartón 30 u", "L. 125.00", "7421000000165", "3 / 3"};
        // %C3%A9 is "é" in UTF-8, so the search is for "Café". The ground coffee shows 20 here,
        // the branch's own stock, and not the 58 that the detail row expects over both branches.
        QTest::newRow("list of one branch")
            << QStringLiteral("/productos?sucursal=2&busqueda=Caf%C3%A9")
            << QStringList{"Café molido 400 g", "20 und", "Café en grano 1 lb", "7 lb", "Café americano", "Total: 3 productos"};
        QTest::newRow("global query")
            << QStringLiteral("/productos/consulta-global")
            << QStringList{"Consulta Global de Productos", "2 sucursales", "Recarga de agua 5 galones"};
        // The stock must add up: 38,00 and 20,00 in the two branches make the 58,00 total. This
        // page writes decimals with a comma where the list uses a point, so the texts can't be
        // shared between rows.
        QTest::newRow("product detail")
            << QStringLiteral("/productos/ver/1")
            << QStringList{"Café molido 400 g", "85,00", "62,00", "7421000000011", "58,00 und", "Casa Matriz",
                           "Sucursal San Pedro Sula", "Abarrotes", "Café Maya", "ISV 15%", "38,00", "20,00"};
        QTest::newRow("movements in Honduras time")
            << QStringLiteral("/productos/1/movimientos")
            << QStringList{"Café molido 400 g", "Transferencia salida", "Compra", "FC-1001", "Stock inicial",
                           "14/12/2026 03:50 PM", "Casa Matriz", "Sucursal San Pedro Sula"};
        // 19 sales on 2 pages hold while a page takes 10 to 18 of them. Times are in 24-hour form
        // here, but in 12-hour form on the movements page.
        QTest::newRow("sales of a product")
            << QStringLiteral("/productos/1/ventas")
            << QStringList{"Café molido 400 g", "Ventas: 19", "000-001-01-00001206", "L. 980.00", "L. 480.00",
                           "María López", "Recibo", "Credito", "2026-12-14 15:20", "1 / 2"};
        QTest::newRow("edit form") << QStringLiteral("/productos/editar/1")
                                   << QStringList{"Café molido 400 g", "7421000000011"};
        QTest::newRow("new product form") << QStringLiteral("/productos/nuevo") << QStringList{"Nuevo Producto"};
        QTest::newRow("combo list") << QStringLiteral("/combos")
                                    << QStringList{"Desayuno catracho", "Baleadas en casa", "Sin vigencia limitada"};
        // The three amounts belong together: 25.90 is a tenth of 259.00, and 259.00 less 25.90
        // gives 233.10. A changed price in the demo combo moves them all.
        QTest::newRow("combo edit form") << QStringLiteral("/combos/editar/1")
                                         << QStringList{"Editar Combo", "Desayuno catracho", "L 259.00", "L 233.10",
                                                        "L 25.90", "Precio calculado"};
        // Sale 1003 serves this row and the next two, so it must stay a delivery sale with an
        // address for the route sheet.
        QTest::newRow("letter invoice")
            << QStringLiteral("/ventas/factura/carta/1003")
            << QStringList{"Factura carta #1003", "Moneda: ", "Lempira (L.) — Predeterminada"};
        QTest::newRow("invoice")
            << QStringLiteral("/ventas/factura/1003")
            << QStringList{"Factura #1003", "Vista de Impresión", "Vista PDF", "Guía de ruta (delivery)", "Ajustar pagos",
                           "Revertir venta"};
        QTest::newRow("delivery route sheet")
            << QStringLiteral("/ventas/factura/ruta/1003")
            << QStringList{"Ruta delivery #1003", "Comercial Demo S. de R.L.", "Sucursal: Sucursal San Pedro Sula",
                           "Nombre: Luis Rivera", "Res. Las Hadas, casa 12, Tegucigalpa, Francisco Morazán, Honduras"};
        // Only two registers are counted although the demo has "Caja SPS" as well: that one is
        // register 3 of the other branch, which the next rows open by its id.
        QTest::newRow("registers of the user's branch")
            << QStringLiteral("/cajas")
            << QStringList{"Caja Principal", "Caja Express", "Casa Matriz", "María López", "Total: 2 cajas", "1 / 1"};
        QTest::newRow("register detail")
            << QStringLiteral("/cajas/ver/3")
            << QStringList{"Detalle de Caja", "Caja SPS", "ID: 3", "Sucursal: Sucursal San Pedro Sula",
                           "Responsable: Carlos Mejía", "Estado: Activa"};
        QTest::newRow("register edit form")
            << QStringLiteral("/cajas/editar/3")
            << QStringList{"Editar Caja", "Caja SPS", "Sucursal San Pedro Sula", "Carlos Mejía", "Sin responsable asignado"};
        QTest::newRow("opening a register") << QStringLiteral("/flujo-caja/abrir")
                                            << QStringList{"Abrir Caja", "Caja Principal", "Caja SPS", "Saldo inicial"};
        // This row and the next both rely on flow 7 being open. They open its pages without
        // submitting anything, so neither disturbs the other.
        QTest::newRow("count of the open flow")
            << QStringLiteral("/flujo-caja/conteo/7")
            << QStringList{"Conteo / Cuadre de caja", "L. 1,500.00", "Debe tener en caja", "Cobros", "Diferencia: "};
        QTest::newRow("closing the open flow") << QStringLiteral("/flujo-caja/cerrar/7")
                                               << QStringList{"Cerrar Caja", "Saldo final", "Cerrar"};
    }

    // The demo cashier operates "Caja Principal": the list shows only it, and opening it
    // again is refused because its flow is open.
    void cashierWorksTheirOwnRegister() {
        DemoRun run(true, QSize(1280, 720), QStringLiteral("cajero"));
        // Comparing with an empty string, instead of testing for emptiness, makes a failure print
        // the error itself.
        QCOMPARE(run.loginError, QString());
        QWidget* page = run.open(QStringLiteral("/cajas"));
        QVERIFY(page);
        const QString missing = DemoRun::missingFrom(page, {"Caja Principal", "Total: 1 cajas"});
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        // The check above proves only that texts are present. Absence is tested after it, when the
        // list is known to be filled, as a page still loading would pass for the wrong reason.
        QVERIFY(!vok::test::shownTexts(page).contains(QStringLiteral("Caja Express")));
        // Goes through the router directly because the opening page is not where this ends: the
        // refusal leads to the cash flow list.
        run.router()->go(QStringLiteral("/flujo-caja/abrir"));
        QTRY_COMPARE_WITH_TIMEOUT(run.router()->currentLocation(), QStringLiteral("/flujo-caja"), 5000);
        // Read once, without waiting, so the notice has to be up by the time the location changes.
        QCOMPARE(run.toasts->currentText(), QStringLiteral("La caja ya está abierta."));
    }
    void everyBuiltPageShowsTheDemo() {
        QFETCH(QString, path);
        QFETCH(QStringList, expected);
        // Built by the first row, and again by the row after a failed one, since cleanup() has
        // emptied the pointer.
        if (!pagesRun_) pagesRun_ = std::make_unique<DemoRun>();
        DemoRun& run = *pagesRun_;
        QCOMPARE(run.loadError, QString());
        run.toasts->hideMessage();  // a notice of the previous row's page is not this page's
        QWidget* page = run.open(path);
        // With no page to describe, the failure prints the location the router ended on.
        QVERIFY2(page, qPrintable(run.router()->currentLocation()));
        const QString missing = DemoRun::missingFrom(page, expected);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not shown: ") + missing + QStringLiteral("\n") +
                                               vok::test::shownTexts(page).join(QLatin1Char('|'))));
        // A page can show all its texts and still raise a notice, so this row also demands
        // silence. It relies on the hideMessage() above.
        QCOMPARE(run.toasts->currentText(), QString());
    }

    // Every read a page makes has an answer in the demo: no page stands on a 404.
    void noPageReadsWhatTheDemoLacks() {
        DemoRun run;
        for (const QString& path : {QStringLiteral("/productos"), QStringLiteral("/productos/consulta-global"),
                                    QStringLiteral("/productos/ver/1"), QStringLiteral("/productos/1/movimientos"),
                                    QStringLiteral("/productos/1/ventas"), QStringLiteral("/productos/editar/1"),
                                    QStringLiteral("/productos/nuevo")}) {
            QVERIFY(run.open(path));
            // Keeps the event loop turning so that reads made after the page opened are recorded
            // before the next page replaces it.
            QTest::qWait(300);
        }
        // Pages share many reads, and the set asks each target once. Only GETs are repeated, as
        // sending the others again could change the demo's data.
        QSet<QString> targets;
        for (const auto& r : run.backend.requests())
            if (r.method == QLatin1String("GET")) targets.insert(r.target);
        // Without this, an empty set would skip the loop below and the test would pass having
        // checked nothing.
        QVERIFY(targets.size() > 5);
        QNetworkAccessManager nam;
        QStringList unanswered;
        for (const QString& target : targets) {
            QNetworkRequest req(QUrl(run.backend.baseUrl() + target));
            // This manager is not the program's, so it has to send the sign-in and tenant headers
            // itself.
            req.setRawHeader("Authorization", "Bearer dev-token-admin");
            req.setRawHeader("X-Tenant", "demo");
            QNetworkReply* reply = nam.get(req);
            QEventLoop loop;
            connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            // When no HTTP answer came at all the attribute is empty and reads as 0, so a broken
            // connection is listed like a 404 is.
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (status < 200 || status >= 300) unanswered << QStringLiteral("%1 %2").arg(status).arg(target);
            reply->deleteLater();
        }
        QCOMPARE(unanswered, QStringList());
    }

    // Navigating between pages asks the backend for neither the company nor its logo:
    // the shell and the pages use the run's copy, read once at sign-in.
    void navigationReadsTheCompanyOnce() {
        DemoRun run;
        QWidget* list = run.open(QStringLiteral("/productos"));
        QVERIFY(list);
        auto* shell = qobject_cast<LayoutScreen*>(list);
        QVERIFY(shell);
        // The logo arrives after the page does, so this waits for it. The later pages get no such
        // wait.
        QTRY_VERIFY(!shell->showsAssetLogo());
        // Gives a second, unwanted read time to arrive; counting at once could miss it.
        QTest::qWait(200);
        const int empresaReads = run.backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/empresa")).size();
        QCOMPARE(empresaReads, 1);
        QCOMPARE(run.backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/imagenes/logo-demo.png")).size(), 1);
        // From here the record holds only what navigation asks, so the counts at the end must be 0
        // and not 1.
        run.backend.clearRequests();

        for (const QString& path : {QStringLiteral("/productos/ver/1"), QStringLiteral("/productos/1/movimientos"),
                                    QStringLiteral("/productos?page=2"), QStringLiteral("/productos/editar/2")}) {
            auto* page = qobject_cast<LayoutScreen*>(run.open(path));
            QVERIFY2(page, qPrintable(path));
            // Complete from its first frame: the company's switches and logo are there.
            QVERIFY(page->state().empresa);
            QVERIFY(page->quickSaleButton()->isVisibleTo(page));
            // Checked at once, without retrying: a logo that came a moment later would mean the
            // page had fetched it anew.
            QVERIFY(!page->showsAssetLogo());
            // Lets late requests of this page be recorded before the final counts.
            QTest::qWait(300);
        }
        QCOMPARE(run.backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/empresa")).size(), 0);
        QCOMPARE(run.backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/imagenes/logo-demo.png")).size(), 0);
    }

};
VOK_TEST(DemoShopTest)

#include "demo_shop_tests.moc"

/*
 * Runs the screen that lists the sales of one product, with real services talking to a fake
 * backend and a navigator that records calls. `Fixture` serves product 7 and three pages of sales;
 * a test may replace a reply before `open`, which builds the screen and waits for its first load.
 * The screen reads the product first and then page 1, and tests follow later loads by counting
 * requests and waiting for its signals. Width is the other input: the same sales appear as a table
 * or as cards. Opening "Cobrar" from a row brings in the payment dialog.
 */
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "abonar_fixture.h"
#include "screens/productos/ventas/ventas_producto_screen.h"
#include "screens/ventas_registro/ventas_registro_lista.h"
#include "screens/productos/ventas/ventas_producto_table_model.h"
#include "services/productos_service.h"
#include "support/recording_navigator.h"
#include "support/test_registry.h"
#include "core/navigator.h"
#include "widgets/pager_bar.h"
#include "widgets/table_cards_view.h"

using abono_test::agregar;
using abono_test::Window;
using vok::test::RecordedRequest;

namespace {

const QString kVentasProductoGet = QStringLiteral("GET");

using vok::test::RecordingNavigator;

// A paid cash sale with nothing owed. The fields in `extra` replace the defaults key by key, and a
// null in `extra` replaces its default as well, which is how a test takes a customer or a date
// away.
Json ventaRow(int id, const Json& extra = Json::object()) {
    Json v = {{"id", id},
              {"numero_factura", "F-" + std::to_string(id)},
              {"estado", "Pagada"},
              {"total", 100.0},
              {"condicion_pago", "Contado"},
              {"estado_cobro", "Pagado"},
              {"saldo_pendiente", 0},
              {"fecha", "2024-03-05 14:30:00"},
              {"cliente", {{"nombre", "Cliente " + std::to_string(id)}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it) v[it.key()] = it.value();
    return v;
}

// The reply format of a page of sales. `total` is what the server claims and is independent of the
// number of rows: the default pages hold two rows each and report 25.
Json pagina(const Json& rows, int current, int last, int total) {
    return {{"data", rows}, {"meta", {{"current_page", current}, {"last_page", last}, {"total", total}}}};
}

// Adds the product service and the recording navigator to the window of the payment tests, so
// `agregar` accepts a fixture too.
struct Fixture : Window {
    std::unique_ptr<ProductosService> productos;
    RecordingNavigator nav;
    VentasProductoScreen* screen = nullptr;

    Fixture() {
        productos = std::make_unique<ProductosService>(*http);
        // The navigator is a process-wide pointer to a member of this fixture, so the destructor
        // has to take it back.
        Navigator::setInstance(&nav);
        // Here the product comes wrapped in "producto". `productWithoutNameOrCode` sends it
        // without the wrapper, and the screen reads both.
        backend.onJson(kVentasProductoGet, QStringLiteral("/productos/7"),
                       {{"producto", {{"id", 7}, {"nombre", "Café molido"}, {"codigo_barra", "7501"}}},
                        {"stocks_por_sucursal", Json::array()}});
        // The reply depends on the page requested, with ids that tell the page: page 1 has 11 and
        // 12, page 3 has 31 and 32. A test can therefore see from a row which page is displayed.
        backend.on(kVentasProductoGet, QStringLiteral("/ventas/producto/7"), [](const RecordedRequest& r) {
            const int page = r.queryValue(QStringLiteral("page")).toInt();
            return vok::test::FakeResponse::json(
                pagina(Json::array({ventaRow(10 * page + 1), ventaRow(10 * page + 2)}), page, 3, 25));
        });
    }
    ~Fixture() {
        // The members of this struct are destroyed before those of its base. Without this line the
        // window, and the screen in it, would outlive the product service and the navigator that
        // the screen uses.
        window.reset();
        Navigator::setInstance(nullptr);
    }

    // Opens the screen at the given window width and returns once the first load has ended.
    // `loaded` also comes after a failed load, which is why the failure tests can use this too.
    // The spy is made before the screen goes into the layout and the event loop runs.
    void open(int width = 1200) {
        window->resize(width, 700);
        screen = new VentasProductoScreen(*service, *productos, 7);
        QSignalSpy loaded(screen, &VentasProductoScreen::loaded);
        if (!host->layout()) new QVBoxLayout(host);
        host->layout()->setContentsMargins(0, 0, 0, 0);
        host->layout()->addWidget(screen);
        QVERIFY(loaded.wait(5000));
    }
    QList<RecordedRequest> pages() const { return backend.requestsTo(kVentasProductoGet, QStringLiteral("/ventas/producto/7")); }
    // Reads the latest request, so at least one has to have been made.
    QString lastPage() const { return pages().last().queryValue(QStringLiteral("page")); }
    // `count` is the total since the start, including the request made by `open`. Seeing the
    // request is not enough, because its reply may still be on the way; the second wait ends when
    // the screen has taken over the page that was requested.
    bool waitPage(int count) {
        return QTest::qWaitFor([&] { return pages().size() == count; }) && QTest::qWaitFor([&] {
                   return screen->state().currentPage == lastPage().toInt();
               });
    }
    // Lets the layout react to the new width. The tests still repeat their first check afterwards,
    // as the switch between table and cards may take a little longer.
    void resizeTo(int width) {
        window->resize(width, 700);
        QTest::qWait(1);
        QCoreApplication::processEvents();
    }
};

}  // namespace

class VentasProductoScreenTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { vok::engine::PluginRegistry::instance().clear(); }

    // Pins the first load: two requests in this order, the product and then page 1, with no
    // request repeated while the screen is being laid out.
    void opensWithTheProductAndPageOne() {
        Fixture f;
        f.open();
        QCOMPARE(f.screen->titleLabel()->text(), QStringLiteral("Ventas del producto"));
        QCOMPARE(f.screen->nombreLabel()->text(), QStringLiteral("Café molido"));
        QCOMPARE(f.screen->codigoLabel()->text(), QStringLiteral("Código: 7501"));
        QVERIFY(f.screen->codigoLabel()->isVisible());
        QCOMPARE(f.screen->ventasLabel()->text(), QStringLiteral("Ventas: 25"));
        QStringList paths;
        for (const auto& r : f.backend.requests()) paths << r.path + QLatin1Char('?') + r.rawQuery;
        // The question mark is added by the test for each path, so the product request, which has
        // no query, ends in one as well.
        QCOMPARE(paths, QStringList({"/productos/7?", "/ventas/producto/7?page=1"}));
        QVERIFY(!f.screen->loadingShown());
        QVERIFY(f.screen->table()->isVisible());
        QCOMPARE(f.screen->model()->rowCount(), 2);
        QStringList headers;
        for (int c = 0; c < f.screen->model()->columnCount(); ++c)
            headers << f.screen->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(headers, QStringList({"\x23", "Cliente", "Documento", "Estado", "Condición", "Cobro", "Total", "Saldo",
                                       "Fecha", "Acciones"}));
        int width = 0;
        // The columns together have to span the 1200 pixels that `open` gives the window by
        // default, so no empty strip remains on the right.
        for (int c = 0; c < f.screen->model()->columnCount(); ++c) width += f.screen->table()->columnWidth(c);
        QVERIFY(width >= 1200);
        QCOMPARE(f.screen->tablePager()->totalText(), QStringLiteral("Total: 25 ventas"));
        QCOMPARE(f.screen->tablePager()->pageText(), QStringLiteral("1 / 3"));
    }

    // Walks from page 1 to page 3 and back by way of "Refrescar". The arrows have to be disabled
    // at the ends: "previous" on page 1 and "next" on page 3.
    void pagerAndRefresh() {
        Fixture f;
        f.open();
        PagerBar* pager = f.screen->tablePager();
        QVERIFY(!pager->previousButton()->isEnabled());
        QVERIFY(pager->nextButton()->isEnabled());
        pager->nextButton()->click();
        // Two requests in total: the one from `open` and this one.
        QVERIFY(f.waitPage(2));
        QCOMPARE(f.lastPage(), QStringLiteral("2"));
        pager->nextButton()->click();
        QVERIFY(f.waitPage(3));
        QCOMPARE(pager->pageText(), QStringLiteral("3 / 3"));
        QVERIFY(pager->previousButton()->isEnabled());
        QVERIFY(!pager->nextButton()->isEnabled());
        // 31 is the first id of page 3, so the rows have changed and not just the text of the
        // pager.
        QCOMPARE(f.screen->model()->textosAt(0).id, QStringLiteral("31"));
        // "Refrescar" on page 3 shows page 1 again, without reading the product.
        f.screen->refrescarButton()->click();
        QVERIFY(f.waitPage(4));
        QCOMPARE(f.lastPage(), QStringLiteral("1"));
        QCOMPARE(pager->pageText(), QStringLiteral("1 / 3"));
        QCOMPARE(f.backend.requestsTo(kVentasProductoGet, QStringLiteral("/productos/7")).size(), 1);
        QVERIFY(!f.screen->loadingShown());
    }

    void singlePageDisablesBothArrows() {
        Fixture f;
        f.backend.onJson(kVentasProductoGet, QStringLiteral("/ventas/producto/7"), pagina(Json::array({ventaRow(1)}), 1, 1, 1));
        f.open();
        QVERIFY(!f.screen->tablePager()->previousButton()->isEnabled());
        QVERIFY(!f.screen->tablePager()->nextButton()->isEnabled());
    }

    // Each row changes a few fields of the default sale and gives the texts expected from it. The
    // same expectations are then checked against the table and against the card.
    void saleTexts_data() {
        QTest::addColumn<QString>("extra");  // fields over the default sale, as JSON
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("fecha");
        QTest::newRow("as sent") << "{}" << "F-1" << "Cliente 1" << "L. 100.00" << "2024-03-05 14:30";
        // A number made of blanks is treated like a missing one, and the sale is called "Recibo".
        QTest::newRow("blank invoice number") << "{\"numero_factura\": \"   \"}" << "Recibo" << "Cliente 1" << "L. 100.00"
                                              << "2024-03-05 14:30";
        // Unlike the list of payments in the dialog, which writes 1,234.50, this screen groups no
        // thousands.
        QTest::newRow("no thousands separator") << "{\"total\": 1234.5}" << "F-1" << "Cliente 1" << "L. 1234.50"
                                                << "2024-03-05 14:30";
        // Honduras is six hours behind UTC, so 23:10 becomes 17:10. The default sale has no zone
        // in its date, and its 14:30 is shown unchanged.
        QTest::newRow("UTC on the Honduras clock") << "{\"fecha\": \"2024-03-05T23:10:00Z\"}" << "F-1" << "Cliente 1"
                                                   << "L. 100.00" << "2024-03-05 17:10";
        QTest::newRow("past midnight UTC is the day before")
            << "{\"fecha\": \"2024-03-06T02:10:00.000000Z\"}" << "F-1" << "Cliente 1" << "L. 100.00" << "2024-03-05 20:10";
        // 10:10 at three hours behind UTC is 13:10 UTC, which is 07:10 in Honduras.
        QTest::newRow("an offset is converted too")
            << "{\"fecha\": \"2024-03-05T10:10:00-03:00\"}" << "F-1" << "Cliente 1" << "L. 100.00" << "2024-03-05 07:10";
        QTest::newRow("updated_at without fecha")
            << "{\"fecha\": null, \"updated_at\": \"2024-04-01 08:05:00\"}" << "F-1" << "Cliente 1" << "L. 100.00"
            << "2024-04-01 08:05";
        // The date cannot be read and the default sale has no `updated_at` to fall back on, so a
        // dash is shown.
        QTest::newRow("no date") << "{\"fecha\": \"pronto\"}" << "F-1" << "Cliente 1" << "L. 100.00" << "-";
        QTest::newRow("no customer") << "{\"cliente\": null}" << "F-1" << "-" << "L. 100.00" << "2024-03-05 14:30";
    }
    void saleTexts() {
        QFETCH(QString, extra);
        QFETCH(QString, documento);
        QFETCH(QString, cliente);
        QFETCH(QString, total);
        QFETCH(QString, fecha);
        Fixture f;
        f.backend.onJson(kVentasProductoGet, QStringLiteral("/ventas/producto/7"),
                         pagina(Json::array({ventaRow(1, Json::parse(extra.toStdString()))}), 1, 1, 1));
        f.open();
        const auto& t = f.screen->model()->textosAt(0);
        QCOMPARE(t.documento, documento);
        QCOMPARE(t.cliente, cliente);
        QCOMPARE(t.total, total);
        QCOMPARE(t.fecha, fecha);
        // The cards say the same.
        f.resizeTo(600);
        QTRY_COMPARE(f.screen->cards().size(), 1);
        QStringList lines;
        // All labels of the card are collected in order, so an additional, missing or misplaced
        // line fails the test as well as a wrong text.
        for (QLabel* l : f.screen->cards().first()->findChildren<QLabel*>()) lines << l->text();
        QCOMPARE(lines, QStringList({QStringLiteral("Venta #1 · ") + documento, "Cliente: " + cliente,
                                     "Estado: Pagada", "Condición: Contado", "Cobro: Pagado", "Total: " + total,
                                     "Saldo: L. 0.00", "Fecha: " + fecha}));
    }

    // Collecting is offered when three things hold at once: the sale is invoiced, its condition is
    // credit, and something is owed. The rows that expect false each break one of them; "cash
    // sale" does so by keeping the default condition, Contado.
    void collectionOffered_data() {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<bool>("offered");
        QTest::newRow("invoiced credit sale owing") << "{\"estado\": \"Facturada\", \"condicion_pago\": \"Credito\", \"saldo_pendiente\": 50}" << true;
        QTest::newRow("balance as text") << "{\"estado\": \"Facturada\", \"condicion_pago\": \"Credito\", \"saldo_pendiente\": \"50\"}" << true;
        QTest::newRow("nothing owed") << "{\"estado\": \"Facturada\", \"condicion_pago\": \"Credito\", \"saldo_pendiente\": 0}" << false;
        QTest::newRow("no condition") << "{\"estado\": \"Facturada\", \"condicion_pago\": null, \"saldo_pendiente\": 50}" << false;
        QTest::newRow("cash sale") << "{\"estado\": \"Facturada\", \"saldo_pendiente\": 50}" << false;
        QTest::newRow("not invoiced") << "{\"estado\": \"Pendiente\", \"condicion_pago\": \"Credito\", \"saldo_pendiente\": 50}" << false;
    }
    void collectionOffered() {
        QFETCH(QString, extra);
        QFETCH(bool, offered);
        Fixture f;
        f.backend.onJson(kVentasProductoGet, QStringLiteral("/ventas/producto/7"),
                         pagina(Json::array({ventaRow(5, Json::parse(extra.toStdString()))}), 1, 1, 1));
        f.open();
        // The rule must give the same buttons in the table and in the cards, so both widths are
        // tried on the same screen.
        for (int width : {1200, 600}) {
            f.resizeTo(width);
            QTRY_COMPARE(f.screen->actionButtons(0).size(), offered ? 2 : 1);
            QCOMPARE(f.screen->actionButtons(0).first()->toolTip(), QStringLiteral("Ver factura"));
            if (offered) {
                // The amount owed is part of the tooltip, and the accessible name repeats it for
                // screen readers.
                QCOMPARE(f.screen->actionButtons(0).last()->toolTip(), QStringLiteral("Cobrar (saldo: L. 50.00)"));
                QCOMPARE(f.screen->actionButtons(0).last()->accessibleName(), QStringLiteral("Cobrar (saldo: L. 50.00)"));
            }
        }
    }

    void invoiceLink() {
        Fixture f;
        f.open();
        // Row 1 of page 1 is sale 12, so the link has to use the id of the sale and not the index
        // of the row.
        f.screen->actionButtons(1).first()->click();
        QCOMPARE(f.nav.gone, QStringList({"/ventas/factura/12"}));
    }

    // "Cobrar" on a sale whose id is beyond 32 bits opens the payment on that very sale.
    void collectingASaleOfA64BitId() {
        Fixture f;
        const Json credito = {{"estado", "Facturada"}, {"condicion_pago", "Credito"}, {"saldo_pendiente", 80.0}};
        Json row = ventaRow(9, credito);
        // This is 2 to the power of 40, plus 1. Cut to 32 bits it would become 1, and the dialog
        // would open on a different sale.
        row["id"] = 1099511627777LL;
        f.backend.onJson(kVentasProductoGet, QStringLiteral("/ventas/producto/7"), pagina(Json::array({row}), 1, 1, 1));
        f.backend.onJson(kVentasProductoGet, QStringLiteral("/ventas/1099511627777"), row);
        f.open();
        f.screen->actionButtons(0).last()->click();
        AbonarVentaDialog* d = nullptr;
        QTRY_VERIFY((d = f.screen->findChild<AbonarVentaDialog*>()) && !d->state().cargando);
        QCOMPARE(d->ventaId(), 1099511627777LL);
        QCOMPARE(f.backend.requestsTo(kVentasProductoGet, QStringLiteral("/ventas/1099511627777")).size(), 1);
        d->cerrarButton()->click();
    }

    void paymentOnAccountReloadsOnlyWhenApplied_data() {
        QTest::addColumn<bool>("save");
        QTest::newRow("saved") << true;
        QTest::newRow("closed") << false;
    }
    // After a payment the product and the sales are both read again from page 1, because balance
    // and state may have changed. Closing without paying changes nothing, so it must not cost a
    // request.
    void paymentOnAccountReloadsOnlyWhenApplied() {
        QFETCH(bool, save);
        Fixture f;
        const Json credito = {{"estado", "Facturada"}, {"condicion_pago", "Credito"}, {"saldo_pendiente", 80.0}};
        f.backend.onJson(kVentasProductoGet, QStringLiteral("/ventas/producto/7"), pagina(Json::array({ventaRow(9, credito)}), 1, 1, 1));
        f.backend.onJson(kVentasProductoGet, QStringLiteral("/ventas/9"), ventaRow(9, credito));
        f.backend.onJson(QStringLiteral("POST"), QStringLiteral("/ventas/9/abonar"), {{"ok", true}});
        f.open();
        f.screen->actionButtons(0).last()->click();
        AbonarVentaDialog* d = nullptr;
        QTRY_VERIFY((d = f.screen->findChild<AbonarVentaDialog*>()) && !d->state().cargando);
        QCOMPARE(d->ventaId(), 9);
        // Made after the first load, so it counts just the reloads caused by the dialog.
        QSignalSpy loaded(f.screen, &VentasProductoScreen::loaded);
        if (save) {
            QVERIFY(agregar(d, f, {QStringLiteral("Efectivo"), QStringLiteral("80")}));
            d->guardarButton()->click();
            QVERIFY(loaded.wait(5000));
            QCOMPARE(f.backend.requestsTo(kVentasProductoGet, QStringLiteral("/productos/7")).size(), 2);
            QCOMPARE(f.pages().size(), 2);
            QCOMPARE(f.lastPage(), QStringLiteral("1"));
        } else {
            d->cerrarButton()->click();
            // The reload would follow the end of the dialog, so the dialog has to be gone before
            // the absence of a reload means anything.
            QTRY_VERIFY(!f.screen->findChild<AbonarVentaDialog*>());
            QCOMPARE(loaded.size(), 0);
            QCOMPARE(f.pages().size(), 1);
        }
    }

    // The limit is inclusive: 900 pixels show the table, 899 the cards. It is the width of the
    // screen itself that decides, not that of the window, which stays at 1200.
    void tableFromNineHundredPixels_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("tabla");
        QTest::newRow("899") << 899 << false;
        QTest::newRow("900") << 900 << true;
    }
    void tableFromNineHundredPixels() {
        QFETCH(int, width);
        QFETCH(bool, tabla);
        Fixture f;
        f.open(1200);
        f.screen->resize(width, 600);
        // The host's layout would stretch the screen back to the window's width after a plain
        // resize; the fixed width keeps it where the test needs it.
        f.screen->setFixedWidth(width);
        QTRY_COMPARE(f.screen->width(), width);
        QTRY_COMPARE(f.screen->table()->isVisible(), tabla);
        // One pager, under the cards or the table.
        QVERIFY(f.screen->cardsPager()->isVisible());
        // The pager is moved between the two views instead of existing twice, so its parent tells
        // where it is. The comparison has to be true with the cards and false with the table.
        QCOMPARE(f.screen->cardsPager()->parentWidget() == f.screen->lista()->view()->cardsPage(), !tabla);
        // With the table showing there are no cards at all, not hidden ones.
        QCOMPARE(f.screen->cards().size(), tabla ? 0 : 2);
    }

    // With no sales there is nothing to page through, so both views leave the pager out and show
    // just the text.
    void emptyPageShowsOnlyTheText() {
        Fixture f;
        f.backend.onJson(kVentasProductoGet, QStringLiteral("/ventas/producto/7"), pagina(Json::array(), 1, 1, 0));
        f.open();
        for (int width : {1200, 600}) {
            f.resizeTo(width);
            QTRY_VERIFY(f.screen->emptyLabel()->isVisible());
            QCOMPARE(f.screen->emptyLabel()->text(), QStringLiteral("Sin ventas para este producto"));
            QVERIFY(!f.screen->tablePager()->isVisible());
            QVERIFY(!f.screen->cardsPager()->isVisible());
        }
        QCOMPARE(f.screen->ventasLabel()->text(), QStringLiteral("Ventas: 0"));
    }

    // An empty or null name and code: the product's number, no code line (never "null").
    void productWithoutNameOrCode_data() {
        QTest::addColumn<QString>("body");
        QTest::newRow("empty") << R"({"id": 7, "nombre": ""})";
        QTest::newRow("null") << R"({"id": 7, "nombre": null, "codigo_barra": null})";
    }
    void productWithoutNameOrCode() {
        QFETCH(QString, body);
        Fixture f;
        f.backend.onJson(kVentasProductoGet, QStringLiteral("/productos/7"), Json::parse(body.toStdString()));
        f.open();
        QCOMPARE(f.screen->nombreLabel()->text(), QStringLiteral("Producto #7"));
        QVERIFY(!f.screen->codigoLabel()->isVisible());
    }

    // The sales are requested after the product has been read, so a failure there ends the load
    // early. One row has an error from the server, the other a 200 whose body is valid JSON but
    // not an object.
    void productFailureSkipsTheSales_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("toast");
        QTest::newRow("not found") << 404 << "{\"message\": \"Producto no encontrado\"}"
                                   << "Error cargando producto/ventas: Producto no encontrado";
        QTest::newRow("not a map") << 200 << "\"ok\"" << "Error cargando producto/ventas: Respuesta invalida del servidor";
    }
    void productFailureSkipsTheSales() {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, toast);
        Fixture f;
        f.backend.onJson(kVentasProductoGet, QStringLiteral("/productos/7"), Json::parse(body.toStdString()), status);
        f.open();
        QCOMPARE(f.toast(), toast);
        QVERIFY(f.pages().isEmpty());
        QVERIFY(!f.screen->loadingShown());
        // With no product read, the heading falls back to the id that the screen was opened with.
        QCOMPARE(f.screen->nombreLabel()->text(), QStringLiteral("Producto #7"));
        QCOMPARE(f.screen->ventasLabel()->text(), QStringLiteral("Ventas: 0"));
        // The page says why it has no sales, not "no sales"; "Reintentar" reads it all again.
        VentasRegistroLista* lista = f.screen->lista();
        // The error label exists while there is an error to show; after a good retry the list
        // returns null for it, which is checked below.
        QVERIFY(lista->errorLabel());
        QCOMPARE(lista->errorLabel()->text(), toast);
        QVERIFY(lista->errorLabel()->isVisible());
        QVERIFY(!f.screen->emptyLabel()->isVisible());
        f.backend.onJson(kVentasProductoGet, QStringLiteral("/productos/7"), {{"producto", {{"id", 7}, {"nombre", "Café"}}}});
        QSignalSpy loaded(f.screen, &VentasProductoScreen::loaded);
        lista->retryButton()->click();
        QVERIFY(loaded.wait(5000));
        // The two rows come from the page handler of the fixture, which was not asked until now.
        QCOMPARE(f.screen->model()->rowCount(), 2);
        QVERIFY(!lista->errorLabel());
        QCOMPARE(f.screen->nombreLabel()->text(), QStringLiteral("Café"));
    }

    void pageFailureKeepsThePageShown_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("toast");
        QTest::newRow("server error") << 500 << "{}"
                                      << "Error cargando ventas: Ocurrio un error del servidor. Intenta nuevamente en unos minutos.";
        // 201 belongs to the success codes, but the screen accepts 200 alone for a page.
        QTest::newRow("not 200") << 201 << "{}" << "Error cargando ventas: Error HTTP 201";
        // An empty expected toast means that just the beginning is compared, because the rest
        // describes what was wrong with the data.
        QTest::newRow("malformed page") << 200 << "{\"data\": [], \"meta\": {\"current_page\": \"2\"}}" << "";
    }
    void pageFailureKeepsThePageShown() {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, toast);
        Fixture f;
        f.open();
        // Registered after page 1 has been loaded, so the failure hits the request for page 2.
        f.backend.onJson(kVentasProductoGet, QStringLiteral("/ventas/producto/7"), Json::parse(body.toStdString()), status);
        // `ventasShown` also comes after a failed page, so the test can wait for it in each row.
        QSignalSpy shown(f.screen, &VentasProductoScreen::ventasShown);
        f.screen->tablePager()->nextButton()->click();
        QVERIFY(shown.wait(5000));
        if (toast.isEmpty()) QVERIFY(f.toast().startsWith(QStringLiteral("Error cargando ventas: ")));
        else QCOMPARE(f.toast(), toast);
        QCOMPARE(f.toastKind(), ToastHost::Kind::Error);
        // The rows, the page number and the total all stay those of page 1; the pager must not
        // move on to a page that was not received.
        QCOMPARE(f.screen->model()->rowCount(), 2);
        QCOMPARE(f.screen->tablePager()->pageText(), QStringLiteral("1 / 3"));
        QCOMPARE(f.screen->ventasLabel()->text(), QStringLiteral("Ventas: 25"));
    }

    void backGoesToTheHistoryOrTheList_data() {
        QTest::addColumn<bool>("history");
        QTest::newRow("with history") << true;
        QTest::newRow("opened by its path") << false;
    }
    // "Volver" goes one step back when there is history. A screen opened directly by its path has
    // none, so it goes to the product list instead, and exactly one of the two happens.
    void backGoesToTheHistoryOrTheList() {
        QFETCH(bool, history);
        Fixture f;
        f.nav.history = history;
        f.open();
        f.screen->volverButton()->click();
        QCOMPARE(f.nav.pops, history ? 1 : 0);
        QCOMPARE(f.nav.gone, history ? QStringList() : QStringList({"/productos"}));
    }

    void headerButtonsBesideOrBelowTheTexts_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("enFila");
        QTest::newRow("wide") << 1000 << true;
        QTest::newRow("narrow") << 500 << false;
    }
    void headerButtonsBesideOrBelowTheTexts() {
        QFETCH(int, width);
        QFETCH(bool, enFila);
        Fixture f;
        f.open(width);
        QTRY_COMPARE(f.screen->cabeceraEnFila(), enFila);
        QWidget* card = f.screen->headerCard();
        // The button and the label may sit in different parents, so their positions are compared
        // in the coordinates of the card.
        auto top = [card](QWidget* w) { return w->mapTo(card, QPoint(0, 0)).y(); };
        auto left = [card](QWidget* w) { return w->mapTo(card, QPoint(0, 0)).x(); };
        QWidget* boton = f.screen->refrescarButton();
        QWidget* ventas = f.screen->ventasLabel();
        if (enFila) {
            // Right of the texts, in their row.
            QTRY_VERIFY(left(boton) > left(ventas) + ventas->width());
            // Being to the right is not enough: the button has to start above the lower edge of
            // the label, or it would be on a row of its own.
            QVERIFY(top(boton) < top(ventas) + ventas->height());
        } else {
            QTRY_VERIFY(top(boton) >= top(ventas) + ventas->height());
        }
    }

    // Closes the screen with two dialogs open on top of each other, the second opened from the
    // first. Destroying the screen takes both along, and the code waiting for their results must
    // not go on to reload a screen that no longer exists.
    void closedWithThePaymentDialogOpen() {
        Fixture f;
        const Json credito = {{"estado", "Facturada"}, {"condicion_pago", "Credito"}, {"saldo_pendiente", 80.0}};
        f.backend.onJson(kVentasProductoGet, QStringLiteral("/ventas/producto/7"), pagina(Json::array({ventaRow(9, credito)}), 1, 1, 1));
        f.backend.onJson(kVentasProductoGet, QStringLiteral("/ventas/9"), ventaRow(9, credito));
        f.open();
        f.screen->actionButtons(0).last()->click();
        AbonarVentaDialog* d = nullptr;
        QTRY_VERIFY((d = f.screen->findChild<AbonarVentaDialog*>()) && !d->state().cargando);
        QVERIFY(agregar(d, f, {QStringLiteral("Efectivo"), QStringLiteral("20")}));
        d->agregarPagoButton()->click();
        QVERIFY(d->agregarPagoDialog());
        delete f.screen;
        f.screen = nullptr;
        // Gives anything still pending a chance to run. The product count staying at one shows
        // that no reload was started.
        QTest::qWait(50);
        QCOMPARE(f.backend.requestsTo(kVentasProductoGet, QStringLiteral("/productos/7")).size(), 1);
    }

    void closedWhileLoadingDoesNotCrash() {
        Fixture f;
        f.backend.setDelay(kVentasProductoGet, QStringLiteral("/productos/7"), 200);
        // Built without `open`, which would wait for the load to finish. Loading starts with the
        // construction, so the indicator is already on in the next line.
        auto* screen = new VentasProductoScreen(*f.service, *f.productos, 7, f.host);
        QVERIFY(screen->loadingShown());
        // The request has to be on its way before the screen is deleted, so that its reply arrives
        // for a screen that is gone.
        QVERIFY(f.backend.waitForRequests(1));
        delete screen;
        QTest::qWait(400);
        QVERIFY(f.toast().isEmpty());
        // The product reply came in after the deletion, and the second step, reading the sales,
        // did not follow from it.
        QVERIFY(f.pages().isEmpty());
    }
};

VOK_TEST(VentasProductoScreenTest)
#include "ventas_producto_screen_tests.moc"

/*
 * Drives the screen with one customer's sales against a fake backend and checks labels, buttons,
 * dialogs and the requests behind them. The fixture answers for the customer and for pages of
 * sales; open() then builds the screen, which first reads the customer and only after that asks
 * for its sales. Tests replace routes before opening or before an action, act through the real
 * buttons, and wait for the screen's loaded or ventasShown signal before they look at anything.
 * The navigator is a global, so the fixture installs a recording one and takes it out again.
 */
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "productos_ventas/abonar_fixture.h"
#include "router/fake_session.h"
#include "core/navigator.h"
#include "screens/clientes/ventas_cliente_screen.h"
#include "screens/ventas_registro/ventas_registro_lista.h"
#include "screens/clientes/ventas_cliente_table_model.h"
#include "services/clientes_service.h"
#include "support/recording_navigator.h"
#include "support/test_registry.h"
#include "widgets/pager_bar.h"

using abono_test::agregar;
using abono_test::Window;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

const QString kVentasClienteGet = QStringLiteral("GET");

// The defaults describe a paid cash sale, which offers no payment button. Keys in extra replace
// the defaults or are added to them, and a null value replaces as well.
Json ventaRow(int id, const Json& extra = Json::object()) {
    Json v = {{"id", id},          {"numero_factura", "F-" + std::to_string(id)},
              {"estado", "Pagada"}, {"total", 100.0},
              {"condicion_pago", "Contado"}, {"estado_cobro", "Pagado"},
              {"saldo_pendiente", 0}, {"fecha", "2024-03-05T14:30:00Z"}};
    for (auto it = extra.begin(); it != extra.end(); ++it) v[it.key()] = it.value();
    return v;
}

// The total is given apart from the rows, so a page of two rows can belong to a list of 25.
Json pagina(const Json& rows, int current, int last, int total) {
    return {{"data", rows}, {"meta", {{"current_page", current}, {"last_page", last}, {"total", total}}}};
}

// Window brings the backend, the HTTP client, the sales service and the host widget; this adds
// what the customer screen needs besides.
struct VentasClienteFixture : Window {
    std::unique_ptr<ClientesService> clientes;
    FakeSession session;
    vok::test::RecordingNavigator nav;
    // Not owned here: once added to the host's layout, the screen belongs to the widget tree and
    // goes with the window.
    VentasClienteScreen* screen = nullptr;

    explicit VentasClienteFixture(QSet<QString> keys = {"ventas.ver", "ventas.abonar"}) {
        session.keys = std::move(keys);
        clientes = std::make_unique<ClientesService>(*http);
        Navigator::setInstance(&nav);
        // The padded name tells shown text from searched text, since the label keeps the blanks
        // and the search drops them. The balance comes as a string and the credit as a number, so
        // both forms get read.
        backend.onJson(kVentasClienteGet, "/clientes/7", {{"id", 7}, {"nombre", "  María López "}, {"saldo", "350.5"}, {"credito", 5000}});
        // Ids follow from the page: page 1 gives 11 and 12, page 2 gives 21 and 22. The totals
        // stay at 3 pages and 25 sales.
        backend.on(kVentasClienteGet, "/ventas", [](const RecordedRequest& r) {
            const int page = r.queryValue("page").toInt();
            return FakeResponse::json(pagina(Json::array({ventaRow(10 * page + 1), ventaRow(10 * page + 2)}), page, 3, 25));
        });
    }
    // Derived members are destroyed before those of the base, so without the reset the screen
    // would outlive the service and session it was given. The navigator is cleared last, before
    // nav itself goes, so the global never points at a dead object.
    ~VentasClienteFixture() {
        window.reset();
        Navigator::setInstance(nullptr);
    }
    // True means the first load has settled, not that it succeeded: loaded also comes after a
    // failed customer read. False means five seconds passed without it.
    bool open(int width = 1200) {
        // Sized before the screen exists, because the width decides between table and cards.
        window->resize(width, 700);
        screen = new VentasClienteScreen(*service, *clientes, 7, session);
        // Must be attached before the event loop runs; replies are handled only once wait() spins
        // it.
        QSignalSpy loaded(screen, &VentasClienteScreen::loaded);
        if (!host->layout()) new QVBoxLayout(host);
        // Without margins the screen gets the full window width, which the column width check
        // relies on.
        host->layout()->setContentsMargins(0, 0, 0, 0);
        host->layout()->addWidget(screen);
        return loaded.wait(5000);
    }
    // Matches the exact path, so the detail read of a single sale is not counted. Requests are in
    // order of arrival, the newest last.
    QList<RecordedRequest> pages() const { return backend.requestsTo(kVentasClienteGet, "/ventas"); }
    // The spy is set up before the action runs, so a quick answer can't be missed. As with open(),
    // the signal also follows a failed read.
    bool waitVentas(std::function<void()> act) {
        QSignalSpy shown(screen, &VentasClienteScreen::ventasShown);
        act();
        return shown.wait(5000);
    }
};

}  // namespace

class VentasClienteScreenTest : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this after every test function and data row. The registry is a process-wide
    // singleton, so what one test leaves in it would reach the next.
    void cleanup() { vok::engine::PluginRegistry::instance().clear(); }

    void opensWithTheCustomerAndItsSales() {
        VentasClienteFixture f;
        QVERIFY(f.open());
        QCOMPARE(f.screen->titleLabel()->text(), QStringLiteral("Ventas del cliente"));
        QCOMPARE(f.screen->nombreLabel()->text(), QStringLiteral("  María López "));
        QCOMPARE(f.screen->saldoLabel()->text(), QStringLiteral("Saldo: L. 350.50"));
        QCOMPARE(f.screen->creditoLabel()->text(), QStringLiteral("Crédito: L. 5000.00"));
        // This is the total from the reply's meta, not the two rows on the page.
        QCOMPARE(f.screen->ventasLabel()->text(), QStringLiteral("Ventas: 25"));
        const RecordedRequest r = f.pages().last();
        QCOMPARE(r.queryValue("page"), QStringLiteral("1"));
        QCOMPARE(r.queryValue("cliente_id"), QStringLiteral("7"));
        QCOMPARE(r.queryValue("tipo_saldo"), QStringLiteral("all"));
        // The sales are asked for by customer id and by the trimmed name together.
        QCOMPARE(r.queryValue("busqueda"), QStringLiteral("María López"));
        QVERIFY(f.screen->table()->isVisible());
        int width = 0;
        for (int c = 0; c < VentasClienteTableModel::ColumnCount; ++c) width += f.screen->table()->columnWidth(c);
        // The columns have to fill the 1200 pixel window; they may be wider, but must not leave a
        // gap.
        QVERIFY(width >= 1200);
        QCOMPARE(f.screen->tablePager()->totalText(), QStringLiteral("Total: 25 ventas"));
        QVERIFY(f.screen->cabeceraEnFila());
    }

    void filterSendsItsValueOnce() {
        VentasClienteFixture f;
        QVERIFY(f.open());
        // activated is emitted by hand, which stands for the user picking that entry without
        // opening the popup.
        QVERIFY(f.waitVentas([&] { emit f.screen->filtroCombo()->activated(1); }));
        QCOMPARE(f.pages().last().queryValue("tipo_saldo"), QStringLiteral("deuda_pendiente"));
        QCOMPARE(f.pages().last().queryValue("page"), QStringLiteral("1"));
        QVERIFY(f.waitVentas([&] { emit f.screen->filtroCombo()->activated(2); }));
        QCOMPARE(f.pages().last().queryValue("tipo_saldo"), QStringLiteral("uso_saldo"));
        const int before = f.pages().size();
        emit f.screen->filtroCombo()->activated(2);
        // Picking the filter already in force must send nothing, so there is no signal to wait
        // for; a short pause gives a stray request time to show up.
        QTest::qWait(100);
        QCOMPARE(f.pages().size(), before);
        for (const RecordedRequest& r : f.pages()) QCOMPARE(r.queryValue("cliente_id"), QStringLiteral("7"));
        // The pager and "Refrescar" keep the filter.
        QVERIFY(f.waitVentas([&] { f.screen->tablePager()->nextButton()->click(); }));
        QCOMPARE(f.pages().last().queryValue("page"), QStringLiteral("2"));
        QVERIFY(f.waitVentas([&] { f.screen->refrescarButton()->click(); }));
        // Refreshing goes back to page 1 even though page 2 was on screen, but leaves the filter
        // alone.
        QCOMPARE(f.pages().last().queryValue("page"), QStringLiteral("1"));
        QCOMPARE(f.pages().last().queryValue("tipo_saldo"), QStringLiteral("uso_saldo"));
        // Filtering, paging and refreshing reload the sales only; the one customer request is from
        // opening the screen.
        QCOMPARE(f.backend.requestsTo(kVentasClienteGet, "/clientes/7").size(), 1);
    }

    // The button needs all four at once: an invoiced sale, on credit, with something owed, and the
    // user's key. Each row after the first changes just one of them, so a failing row points at
    // the condition that broke.
    void paymentButtonRule_data() {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("condicion");
        QTest::addColumn<double>("saldo");
        QTest::addColumn<bool>("permiso");
        QTest::addColumn<bool>("shown");
        QTest::newRow("invoiced credit owing") << "Facturada" << "Credito" << 50.0 << true << true;
        QTest::newRow("nothing owed") << "Facturada" << "Credito" << 0.0 << true << false;
        QTest::newRow("cash sale") << "Facturada" << "Contado" << 50.0 << true << false;
        QTest::newRow("no condition") << "Facturada" << "" << 50.0 << true << false;
        QTest::newRow("pending sale") << "Pendiente" << "Credito" << 50.0 << true << false;
        QTest::newRow("without the key") << "Facturada" << "Credito" << 50.0 << false << false;
    }
    void paymentButtonRule() {
        QFETCH(QString, estado);
        QFETCH(QString, condicion);
        QFETCH(double, saldo);
        QFETCH(bool, permiso);
        QFETCH(bool, shown);
        VentasClienteFixture f(permiso ? QSet<QString>{"ventas.ver", "ventas.abonar"} : QSet<QString>{"ventas.ver"});
        Json extra = {{"estado", estado.toStdString()}, {"saldo_pendiente", saldo}};
        // An empty condition in the row stands for a JSON null in the reply, not for an empty
        // string.
        if (condicion.isEmpty()) extra["condicion_pago"] = nullptr;
        else extra["condicion_pago"] = condicion.toStdString();
        // Registered after the fixture's own answer for the same route, and takes its place.
        f.backend.onJson(kVentasClienteGet, "/ventas", pagina(Json::array({ventaRow(5, extra)}), 1, 1, 1));
        QVERIFY(f.open());
        const QList<QToolButton*> buttons = f.screen->actionButtons(0);
        // The invoice button is there in every case; only the payment button comes and goes.
        QCOMPARE(buttons.size(), shown ? 2 : 1);
        QCOMPARE(buttons.first()->accessibleName(), QStringLiteral("Ver factura"));
        if (shown) QCOMPARE(buttons.last()->toolTip(), QStringLiteral("Cobrar (saldo: L. 50.00)"));
    }

    void rowTexts_data() {
        QTest::addColumn<QByteArray>("venta");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("fecha");
        QTest::newRow("zoned time stays UTC") << QByteArray(R"({"id":1,"numero_factura":"F-1","fecha":"2024-03-05T14:30:00Z"})")
                                              << "F-1" << "2024-03-05 14:30";
        // 08:30 at six hours behind UTC is 14:30 UTC, so this row shows the same time as the one
        // above.
        QTest::newRow("offset time shown in UTC") << QByteArray(R"({"id":1,"fecha":"2024-03-05T08:30:00-06:00"})")
                                                  << "Recibo" << "2024-03-05 14:30";
        // A number made only of blanks counts as missing and gives "Recibo". A time without a zone
        // is not shifted.
        QTest::newRow("plain time as written") << QByteArray(R"({"id":1,"numero_factura":"  ","fecha":"2024-03-05 14:30:00"})")
                                               << "Recibo" << "2024-03-05 14:30";
        QTest::newRow("updated_at without fecha") << QByteArray(R"({"id":1,"updated_at":"2024-01-02T03:04:00Z"})")
                                                  << "Recibo" << "2024-01-02 03:04";
        QTest::newRow("neither") << QByteArray(R"({"id":1})") << "Recibo" << "-";
    }
    void rowTexts() {
        QFETCH(QByteArray, venta);
        QFETCH(QString, documento);
        QFETCH(QString, fecha);
        // Goes from JSON to model to texts without a screen or backend, so only the formatting is
        // under test.
        const auto t = ventas_cliente::textosDe(ventas_model::Venta::fromJson(Json::parse(venta.toStdString())), true);
        QCOMPARE(t.documento, documento);
        QCOMPARE(t.fecha, fecha);
        // None of the rows carries a payment condition, so the dash is expected throughout.
        QCOMPARE(t.condicion, QStringLiteral("-"));
    }

    void anUnreadablePageKeepsTheRows() {
        VentasClienteFixture f;
        QVERIFY(f.open());
        // The page number is a string and the other meta fields are absent. The reply holds one
        // row, so the count of two below can only mean that the old rows were kept.
        f.backend.onJson(kVentasClienteGet, "/ventas", {{"data", Json::array({ventaRow(1)})}, {"meta", {{"current_page", "2"}}}});
        QVERIFY(f.waitVentas([&] { f.screen->refrescarButton()->click(); }));
        QVERIFY(f.toast().startsWith(QStringLiteral("Error cargando ventas: ")));
        QCOMPARE(f.screen->model()->rowCount(), 2);
        QCOMPARE(f.screen->ventasLabel()->text(), QStringLiteral("Ventas: 25"));
    }

    void aFailedCustomerShowsTheIdAndNoSales() {
        VentasClienteFixture f;
        f.backend.onJson(kVentasClienteGet, "/clientes/7", {{"message", "No existe"}}, 404);
        QVERIFY(f.open());
        QVERIFY(f.toast().startsWith(QStringLiteral("Error cargando cliente/ventas: ")));
        QCOMPARE(f.screen->nombreLabel()->text(), QStringLiteral("Cliente #7"));
        QCOMPARE(f.screen->saldoLabel()->text(), QStringLiteral("Saldo: L. 0.00"));
        QCOMPARE(f.screen->ventasLabel()->text(), QStringLiteral("Ventas: 0"));
        // The page says why it has no sales instead of "Sin ventas para este cliente".
        QVERIFY(f.screen->lista()->errorLabel());
        QVERIFY(f.screen->lista()->errorLabel()->text().startsWith(QStringLiteral("Error cargando cliente/ventas: ")));
        QVERIFY(f.screen->lista()->retryButton()->isVisible());
        QVERIFY(!f.screen->emptyLabel()->isVisible());
        // The sales read waits for the customer, so a failed customer means no sales request at
        // all.
        QCOMPARE(f.pages().size(), 0);
        QVERIFY(f.waitVentas([&] { f.screen->refrescarButton()->click(); }));
        // The search text comes from the customer's name; with no name the parameter is left out,
        // not sent empty.
        QVERIFY(!f.pages().last().hasQuery("busqueda"));
        // A successful read removes the error, so the pointer is null again.
        QVERIFY(!f.screen->lista()->errorLabel());
    }

    // "Cobrar" on a sale whose id is beyond 32 bits opens the payment on that very sale.
    void collectingASaleOfA64BitId() {
        VentasClienteFixture f;
        const Json credito = {{"estado", "Facturada"}, {"condicion_pago", "Credito"}, {"saldo_pendiente", 80.0}};
        Json row = ventaRow(9, credito);
        // 2 to the 40th plus 1. Cut to 32 bits it would become 1, and the dialog would ask for
        // another sale.
        row["id"] = 1099511627777LL;
        f.backend.onJson(kVentasClienteGet, "/ventas", pagina(Json::array({row}), 1, 1, 1));
        f.backend.onJson(kVentasClienteGet, "/ventas/1099511627777", row);
        QVERIFY(f.open());
        f.screen->actionButtons(0).last()->click();
        AbonarVentaDialog* d = nullptr;
        // The click only starts the dialog, so this polls until it exists and has finished reading
        // the sale. The pointer is set inside the condition and is valid from here on.
        QTRY_VERIFY((d = f.screen->findChild<AbonarVentaDialog*>()) && !d->state().cargando);
        QCOMPARE(f.backend.requestsTo(kVentasClienteGet, "/ventas/1099511627777").size(), 1);
        d->reject();
    }

    void paymentOnAccountReloadsEverything() {
        VentasClienteFixture f;
        const Json credito = {{"estado", "Facturada"}, {"condicion_pago", "Credito"}, {"saldo_pendiente", 80.0}};
        f.backend.onJson(kVentasClienteGet, "/ventas", pagina(Json::array({ventaRow(9, credito)}), 1, 1, 1));
        f.backend.onJson(kVentasClienteGet, "/ventas/9", ventaRow(9, credito));
        f.backend.onJson("POST", "/ventas/9/abonar", {{"ok", true}});
        QVERIFY(f.open());
        f.screen->actionButtons(0).last()->click();
        AbonarVentaDialog* d = nullptr;
        QTRY_VERIFY((d = f.screen->findChild<AbonarVentaDialog*>()) && !d->state().cargando);
        // Created after opening, so it sees only the reload that the payment causes, not the first
        // load.
        QSignalSpy loaded(f.screen, &VentasClienteScreen::loaded);
        // Pays the whole 80 that is owed in one cash entry.
        QVERIFY(agregar(d, f, {QStringLiteral("Efectivo"), QStringLiteral("80")}));
        d->guardarButton()->click();
        QVERIFY(loaded.wait(5000));
        // One request from opening and one after the payment. A payment changes the customer's
        // balance too, so reloading the sales alone would leave the header out of date.
        QCOMPARE(f.backend.requestsTo(kVentasClienteGet, "/clientes/7").size(), 2);
        QCOMPARE(f.pages().size(), 2);
        QCOMPARE(f.pages().last().queryValue("page"), QStringLiteral("1"));
    }

    void navigationAndLayout() {
        VentasClienteFixture f;
        QVERIFY(f.open(1200));
        // Row 1 is the second sale of page 1, whose id is 10 * 1 + 2 = 12.
        f.screen->actionButtons(1).first()->click();
        QCOMPARE(f.nav.gone, QStringList({"/ventas/factura/12"}));
        // With no history to return to, the button goes to the customer list; with history it pops
        // instead, as the next click shows.
        f.screen->volverButton()->click();
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/clientes"));
        f.nav.history = true;
        f.screen->volverButton()->click();
        QCOMPARE(f.nav.pops, 1);
        // Narrow: cards with the same actions, and the header in a column.
        f.window->resize(650, 700);
        // The switch to cards follows the resize through the event loop, so it is polled for and
        // not checked at once.
        QTRY_COMPARE(f.screen->cards().size(), 2);
        QVERIFY(!f.screen->cabeceraEnFila());
        QVERIFY(f.screen->cardsPager()->isVisible());
    }

    void closedMidRequestChangesNothing() {
        VentasClienteFixture f;
        f.backend.setDelay(kVentasClienteGet, "/clientes/7", 300);
        f.window->resize(1200, 700);
        // Built by hand because open() would wait for the load to finish, and this test has to act
        // before that.
        f.screen = new VentasClienteScreen(*f.service, *f.clientes, 7, f.session);
        f.host->setLayout(new QVBoxLayout);
        f.host->layout()->addWidget(f.screen);
        QVERIFY(f.backend.waitForRequests(1));
        // Deleting a widget also takes it out of its parent, so the window won't delete it again
        // when the fixture goes.
        delete f.screen;
        // The reply is held for 300 ms, so 450 ms lets it arrive after the screen is gone. It must
        // neither show a message nor go on to ask for the sales.
        QTest::qWait(450);
        QVERIFY(f.toast().isEmpty());
        QCOMPARE(f.pages().size(), 0);
    }
};

VOK_TEST(VentasClienteScreenTest)
#include "ventas_cliente_screen_tests.moc"

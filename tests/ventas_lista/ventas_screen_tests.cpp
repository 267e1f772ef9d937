/*
 * Drives the sales list screen as a user would and checks the two ends of it: the query each step
 * sends to the fake backend, and what the screen then shows in table, cards, pager, labels and
 * toasts. A test registers replies, opens the screen through the Fixture, acts on a widget or
 * calls a chooser such as elegirSucursal, and calls waitLoaded() before it reads the newest
 * request or the model. Tests that need the first load to be late, failing or endless open the
 * screen without that wait. The range dialog is tested alone, with a fixed today.
 */
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QToolButton>

#include "screens/ventas/lista/venta_card.h"
#include "screens/ventas/lista/rango_fechas_dialog.h"
#include "screens/ventas/lista/ventas_table_model.h"
#include "support/test_registry.h"
#include "tests/ventas_lista/ventas_lista_support.h"
#include "widgets/pager_bar.h"

using namespace ventas_lista_test;

// Each test, and each data row, has its own Fixture and so its own list of recorded requests. That
// is why the tests can compare exact request counts.
class VentasScreenTest : public QObject {
    Q_OBJECT
private slots:
    void firstLoadSendsTheRouteQuery_data() {
        QTest::addColumn<bool>("apartados");
        QTest::addColumn<QString>("query");
        // The whole query is compared, so the order of the parameters counts. Filters that are not
        // set, such as state, dates and search, are left out, while branch, seller and balance
        // type are sent as "all".
        QTest::newRow("ventas") << false << "page=1&sucursal=all&vendedor=all&tipo_saldo=all&tipo_registro=Venta";
        QTest::newRow("apartados") << true << "page=1&sucursal=all&vendedor=all&tipo_saldo=all&tipo_registro=Apartado";
    }
    void firstLoadSendsTheRouteQuery() {
        QFETCH(bool, apartados);
        QFETCH(QString, query);
        Fixture f;
        // Two rows are sent but the page claims 31 sales on 3 pages, which proves that the pager
        // shows the server's figures and not the number of rows.
        f.backend.onJson("GET", "/ventas", pagina(Json::array({venta(1, "Pendiente"), venta(2, "Facturada")}), 1, 3, 31));
        f.open(apartados);
        QCOMPARE(f.lists().first().rawQuery, query);
        QCOMPARE(f.screen->titleLabel()->text(), apartados ? QStringLiteral("Apartados") : QStringLiteral("Ventas"));
        QVERIFY(f.screen->agregarButton());
        QCOMPARE(f.screen->agregarButton()->text(), apartados ? QStringLiteral("Agregar Apartado") : QStringLiteral("Agregar"));
        QTest::mouseClick(f.screen->agregarButton(), Qt::LeftButton);
        QCOMPARE(f.nav.gone.last(), apartados ? QStringLiteral("/apartados/nuevo") : QStringLiteral("/ventas/pos"));
        // The pager says "ventas" on both screens, layaways included.
        QCOMPARE(f.screen->tablePager()->totalText(), QStringLiteral("Total: 31 ventas"));
        QCOMPARE(f.screen->tablePager()->pageText(), QStringLiteral("1 / 3"));
        // The administrator sees both menus; the seller list waits for a branch.
        QVERIFY(f.screen->sucursalCombo()->isVisible());
        QVERIFY(f.screen->vendedorCombo()->isVisible());
        // Three entries: the one for all branches and the two the fixture's backend returns. The
        // seller menu has just its "all" entry, since no seller request has gone out.
        QTRY_COMPARE(f.screen->sucursalCombo()->count(), 3);
        QCOMPARE(f.screen->vendedorCombo()->count(), 1);
        QCOMPARE(f.backend.requestsTo("GET", "/ventas/vendedores").size(), 0);
    }

    void tableCellsAndRowColours() {
        Fixture f;
        // A row with no client, seller, branch, date or payment data, to see what each cell falls
        // back to.
        Json sinNombres = {{"id", 7}, {"estado", "Anulada"}, {"total", 1250.5}};
        f.backend.onJson("GET", "/ventas", pagina(Json::array({venta(1, "Facturada"), venta(2, "Pendiente"), sinNombres})));
        f.open();
        auto* m = f.screen->model();
        QCOMPARE(m->rowCount(), 3);
        QStringList headers;
        for (int c = 0; c < m->columnCount(); ++c) headers << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(headers, QStringList({"#", "Factura", "Cliente", "Vendedor", "Fecha", "Estado", "Total", "Acciones"}));
        QCOMPARE(m->index(0, VentasTableModel::Factura).data().toString(), QStringLiteral("000-001-01-00001"));
        // Seller and branch share one cell, split by a line break.
        QCOMPARE(m->index(0, VentasTableModel::Vendedor).data().toString(), QStringLiteral("Ana\nCentro"));
        // 20:30 UTC is 02:30 PM in Honduras, whatever the PC's zone.
        QCOMPARE(m->index(0, VentasTableModel::Fecha).data().toString(), QStringLiteral("05/03/2024 02:30 PM"));
        QCOMPARE(m->index(0, VentasTableModel::Total).data(VentasTableModel::AmountRole).toString(), QStringLiteral("100.50"));
        QCOMPARE(m->index(2, VentasTableModel::Cliente).data().toString(), QString());
        // The line break stays even when both names are missing, so the cell isn't empty text. The
        // client cell is, and a missing date shows "-".
        QCOMPARE(m->index(2, VentasTableModel::Vendedor).data().toString(), QStringLiteral("\n"));
        QCOMPARE(m->index(2, VentasTableModel::Fecha).data().toString(), QStringLiteral("-"));
        QCOMPARE(m->index(2, VentasTableModel::Total).data(VentasTableModel::AmountRole).toString(), QStringLiteral("1,250.50"));
        // The colour goes with the state: green for invoiced, red for voided. The pending row must
        // give no background at all, an invalid value instead of white.
        QCOMPARE(m->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(0xC8, 0xE6, 0xC9));
        QCOMPARE(m->index(2, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xCD, 0xD2));
        QVERIFY(!m->index(1, 1).data(Qt::BackgroundRole).isValid());
        QCOMPARE(m->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
        // The fixture's user is an administrator by default, so the id offers the history.
        QVERIFY(m->index(0, 0).data(VentasTableModel::HistorialRole).toBool());
        // The columns together must come to at least 1100 px.
        int width = 0;
        for (int c = 0; c < m->columnCount(); ++c) width += VentasTableModel::columnWidth(c);
        QVERIFY(width >= 1100);
        QCOMPARE(f.screen->table()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(f.screen->table()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    // An administrator's layaways on a 1040 px screen (a 1280 px window beside the drawer):
    // the filter row and "Agregar Apartado" fit without pushing the screen sideways, and the
    // invoice number column holds a whole fiscal number.
    void layawaysFitTheWindow() {
        Fixture f;
        f.backend.onJson("GET", "/ventas", pagina(Json::array({venta(6, "Pendiente")})));
        f.open(true, 1040);
        // The layout's minimum is what would force the window wider than 1040, so it is checked
        // apart from the button's position.
        QVERIFY(f.screen->minimumSizeHint().width() <= 1040);
        QPushButton* agregar = f.screen->agregarButton();
        QVERIFY(agregar && agregar->isVisible());
        QCOMPARE(agregar->text(), QStringLiteral("Agregar Apartado"));
        // Maps the button's right edge into the screen's coordinates; a button pushed partly out
        // of sight would end beyond the screen's width.
        QVERIFY(agregar->mapTo(f.screen, QPoint(agregar->width(), 0)).x() <= f.screen->width());
        // Measured with the table's own font, so the check holds whatever font the machine has.
        // The 16 px on top leave room around the text.
        const int numero = f.screen->table()->fontMetrics().horizontalAdvance(QStringLiteral("000-001-01-00001234"));
        QVERIFY(f.screen->table()->columnWidth(VentasTableModel::Factura) >= numero + 16);
    }

    void nonAdminWithBranchHasNoBranchMenus() {
        // Not an administrator, held to branch 3.
        Fixture f(false, 3);
        f.backend.onJson("GET", "/ventas", pagina(Json::array({venta(1, "Pendiente")})));
        f.open();
        QVERIFY(!f.screen->sucursalCombo()->isVisible());
        QVERIFY(!f.screen->vendedorCombo()->isVisible());
        // The user's own branch goes out with the very first request, without waiting for the
        // branch list.
        QVERIFY(f.lists().first().rawQuery.startsWith(QStringLiteral("page=1&sucursal=3&vendedor=all&")));
        // Changing another filter must not drop the branch back to "all".
        f.screen->elegirEstado(QStringLiteral("Pendiente"));
        f.waitLoaded();
        QCOMPARE(f.lastList().queryValue("sucursal"), QStringLiteral("3"));
        QCOMPARE(f.lastList().queryValue("vendedor"), QStringLiteral("all"));
        // Without the history right nothing is offered under the id.
        QVERIFY(!f.screen->model()->index(0, 0).data(VentasTableModel::HistorialRole).toBool());
        QCOMPARE(f.screen->model()->historialAt(0), false);
    }

    // A user held to one branch, whose branch is not known, waits for the branch list: no
    // page of every branch's sales goes out first.
    void nonAdminWithoutBranchWaitsForTheFirstBranch() {
        Fixture f(false, std::nullopt);
        // The delay makes a mistake visible: a screen that didn't wait would send its list request
        // during these 300 ms, and that one, with "all", would be the first recorded.
        f.backend.setDelay("GET", "/gastos/sucursales", 300);
        f.backend.onJson("GET", "/ventas", pagina(Json::array({venta(1, "Pendiente")})));
        f.open();
        QTRY_COMPARE(f.lists().size(), 1);
        // Branch 4 is the first of the two the backend returns, 4 and then 5.
        QCOMPARE(f.lists().first().queryValue("sucursal"), QStringLiteral("4"));
        QCOMPARE(f.lastList().queryValue("page"), QStringLiteral("1"));
    }

    // When the branch list comes back empty there is no first branch to take, so the load goes
    // ahead with "all" instead of waiting forever.
    void nonAdminWithoutBranchAndNoBranchesKeepsAll() {
        Fixture f(false, std::nullopt);
        f.backend.onJson("GET", "/gastos/sucursales", Json::array());
        f.backend.onJson("GET", "/ventas", pagina(Json::array()));
        f.open();
        // Gives a second, unwanted list request time to show up before the count is checked.
        QTest::qWait(150);
        QCOMPARE(f.lists().size(), 1);
        QCOMPARE(f.screen->state().sucursal, QStringLiteral("all"));
    }

    // A failed read says so in place of the list, with "Reintentar": for a user held to
    // one branch the branch list is the first read (no page of every branch goes out).
    void aFailedFirstReadShowsItsErrorAndRetries_data() {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sucursal");
        // The last column is the branch of the load after the retry: "all" for the administrator,
        // and for the other user 4, taken from the branch list once it can be read.
        QTest::newRow("sales") << true << "/ventas" << "Error al obtener ventas: " << "all";
        QTest::newRow("branches of a user held to one") << false << "/gastos/sucursales" << "Error al obtener sucursales: "
                                                         << "4";
    }
    void aFailedFirstReadShowsItsErrorAndRetries() {
        QFETCH(bool, admin);
        QFETCH(QString, failing);
        QFETCH(QString, text);
        QFETCH(QString, sucursal);
        Fixture f(admin, std::nullopt);
        f.backend.onJson("GET", "/ventas", pagina(Json::array({venta(1, "Pendiente")})));
        const Json branches = Json::array({{{"id", 4}, {"nombre", "Centro"}}});
        // Makes the chosen path answer 500 until clearOverrides() is called.
        f.backend.setStatus("GET", failing, 500);
        // Opens without waiting: with the branch list failing, no list request goes out, and a
        // wait for one would run out of time.
        f.open(false, 1200, false);
        // There is no error label until a read has failed, so its existence is polled before its
        // text is read.
        QTRY_VERIFY(f.screen->errorLabel());
        QVERIFY2(f.screen->errorLabel()->text().startsWith(text), qPrintable(f.screen->errorLabel()->text()));
        QVERIFY(f.screen->errorLabel()->isVisible());
        QVERIFY(f.screen->retryButton()->isVisible());
        // The empty text must stay hidden, or a failure would look like a list without sales.
        QVERIFY(!f.screen->emptyLabel()->isVisible());
        // The failed branch read must not fall back to a page of all branches.
        if (!admin) QCOMPARE(f.lists().size(), 0);

        f.backend.clearOverrides();
        // From here on there is one branch, id 4, and the retry has to pick it.
        f.backend.onJson("GET", "/gastos/sucursales", branches);
        QTest::mouseClick(f.screen->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(f.screen->model()->rowCount(), 1);
        QTRY_VERIFY(f.screen->listShown());
        // The label is gone after a good load, not just hidden: errorLabel() gives null again.
        QVERIFY(!f.screen->errorLabel());
        QCOMPARE(f.lastList().queryValue("sucursal"), sucursal);
    }

    // One screen goes through the filters in sequence, and later steps start from what earlier
    // ones left behind, so their order matters. Each change is followed by waitLoaded(), as
    // lastList() could otherwise still return the request before it.
    void filtersShapeTheQuery() {
        Fixture f;
        f.backend.onJson("GET", "/ventas", pagina(Json::array({venta(1, "Pendiente")}), 1, 2, 20));
        f.open();
        // A state, then "Todos los Estados" again.
        f.screen->estadoCombo()->setCurrentIndex(f.screen->estadoCombo()->findText("Facturada"));
        // In Qt, setCurrentIndex() doesn't emit activated(), which is kept for choices made by the
        // user, so the test emits it itself.
        emit f.screen->estadoCombo()->activated(f.screen->estadoCombo()->currentIndex());
        f.waitLoaded();
        QCOMPARE(f.lastList().queryValue("estado"), QStringLiteral("Facturada"));
        f.screen->estadoCombo()->setCurrentIndex(0);
        emit f.screen->estadoCombo()->activated(0);
        f.waitLoaded();
        // Index 0 means no state filter, and the parameter disappears instead of being sent as
        // "all".
        QVERIFY(!f.lastList().hasQuery("estado"));

        // A date range, then cleared.
        f.screen->aplicarRango(QDate(2024, 3, 5), QDate(2024, 4, 1));
        f.waitLoaded();
        QCOMPARE(f.lastList().rawQuery,
                 QStringLiteral("page=1&sucursal=all&vendedor=all&fecha_desde=2024-03-05&fecha_hasta=2024-04-01"
                                "&tipo_saldo=all&tipo_registro=Venta"));
        QCOMPARE(f.screen->rangoButton()->text(), QStringLiteral("05/03/2024 - 01/04/2024"));
        QVERIFY(f.screen->limpiarRangoButton()->isVisible());
        // Moves to page 2 first, so that the return to page 1 after clearing the range proves
        // something.
        QTest::mouseClick(f.screen->tablePager()->nextButton(), Qt::LeftButton);
        f.waitLoaded();
        QCOMPARE(f.lastList().queryValue("page"), QStringLiteral("2"));
        QTest::mouseClick(f.screen->limpiarRangoButton(), Qt::LeftButton);
        f.waitLoaded();
        QVERIFY(!f.lastList().hasQuery("fecha_desde"));
        QVERIFY(!f.lastList().hasQuery("fecha_hasta"));
        QCOMPARE(f.lastList().queryValue("page"), QStringLiteral("1"));
        QCOMPARE(f.screen->rangoButton()->text(), QStringLiteral("Todas las fechas"));
        QVERIFY(!f.screen->limpiarRangoButton()->isVisible());

        // The search text as typed, first page.
        f.screen->searchField()->setText(QStringLiteral("José"));
        QTest::keyClick(f.screen->searchField(), Qt::Key_Return);
        f.waitLoaded();
        QCOMPARE(f.lastList().queryValue("busqueda"), QStringLiteral("José"));
        // The raw query is checked only up to the "=", because the accented letter may be encoded
        // after it. The value itself is compared through queryValue above.
        QVERIFY(f.lastList().rawQuery.startsWith(QStringLiteral("page=1&busqueda=")));

        // A branch resets the seller and asks the sellers of that branch.
        f.screen->elegirVendedor(QStringLiteral("9"));
        f.waitLoaded();
        QCOMPARE(f.lastList().queryValue("vendedor"), QStringLiteral("9"));
        f.screen->elegirSucursal(QStringLiteral("5"));
        f.waitLoaded();
        QCOMPARE(f.lastList().queryValue("sucursal"), QStringLiteral("5"));
        QCOMPARE(f.lastList().queryValue("vendedor"), QStringLiteral("all"));
        // The seller request is separate from the list's, so waitLoaded() doesn't cover it and the
        // count is polled. It is the first one, as the filters before it left the branch at "all".
        QTRY_COMPARE(f.backend.requestsTo("GET", "/ventas/vendedores").size(), 1);
        QCOMPARE(f.backend.requestsTo("GET", "/ventas/vendedores").last().queryValue("sucursal"), QStringLiteral("5"));
        // Two entries, "all" and the one seller, whose first and last name are joined with a
        // space.
        QTRY_COMPARE(f.screen->vendedorCombo()->count(), 2);
        QCOMPARE(f.screen->vendedorCombo()->itemText(1), QStringLiteral("Luis Paz"));
        f.screen->elegirSucursal(QStringLiteral("all"));
        f.waitLoaded();
        // Going back to "all" does ask for the sellers, unlike the first load, which starts at
        // "all" and sends no such request.
        QTRY_COMPARE(f.backend.requestsTo("GET", "/ventas/vendedores").size(), 2);
        QCOMPARE(f.backend.requestsTo("GET", "/ventas/vendedores").last().queryValue("sucursal"), QStringLiteral("all"));
    }

    void rangeDialogLimitsAndOrder() {
        // Today is passed in, so the limits don't move with the clock. The last day allowed,
        // 2026-12-31, is the end of the year after it.
        const QDate hoy(2025, 6, 10);
        RangoFechasDialog d(QDate(2025, 6, 1), QDate(2025, 6, 5), hoy);
        QCOMPARE(d.desdeCalendar()->minimumDate(), QDate(2020, 1, 1));
        QCOMPARE(d.hastaCalendar()->maximumDate(), QDate(2026, 12, 31));
        QVERIFY(d.aplicarButton()->isEnabled());
        // One day before the start of 2025-06-01, so the range is reversed and can't be applied.
        d.hastaCalendar()->setSelectedDate(QDate(2025, 5, 31));
        QVERIFY(!d.aplicarButton()->isEnabled());
        // Start and end on the same day make a valid range of one day.
        d.hastaCalendar()->setSelectedDate(QDate(2025, 6, 1));
        QVERIFY(d.aplicarButton()->isEnabled());
        QTest::mouseClick(d.aplicarButton(), Qt::LeftButton);
        // Checked before the two lines below read through it.
        QVERIFY(d.result());
        QCOMPARE(d.result()->first, QDate(2025, 6, 1));
        QCOMPARE(d.result()->second, QDate(2025, 6, 1));
    }

    void widthAndModeChooseTheView_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("vista");
        QTest::addColumn<bool>("tabla");
        QTest::addColumn<bool>("panel");
        // 800 is the first width that gives the table, so 799 and 800 test both sides of the
        // limit. The last two rows force a view against the width: table or cards then follow the
        // choice, while the collapsible filter panel still follows the width.
        QTest::newRow("799 auto") << 799 << "auto" << false << true;
        QTest::newRow("800 auto") << 800 << "auto" << true << false;
        QTest::newRow("narrow tabla") << 700 << "tabla" << true << true;
        QTest::newRow("wide movil") << 1200 << "movil" << false << false;
    }
    void widthAndModeChooseTheView() {
        QFETCH(int, width);
        QFETCH(QString, vista);
        QFETCH(bool, tabla);
        QFETCH(bool, panel);
        Fixture f;
        f.backend.onJson("GET", "/ventas", pagina(Json::array({venta(1, "Pendiente"), venta(2, "Facturada")})));
        f.open(false, width);
        const int before = int(f.lists().size());
        f.screen->elegirVista(vista);
        // Leaves time for a request to go out, so the unchanged count really shows that none was
        // sent.
        QTest::qWait(30);
        QCOMPARE(int(f.lists().size()), before);  // the view choice loads nothing
        QCOMPARE(f.screen->filterPanelShown(), panel);
        QCOMPARE(f.screen->filtrosToggle()->isVisible(), panel);
        QCOMPARE(f.screen->table()->isVisible(), tabla);
        QCOMPARE(f.screen->cardsArea()->isVisible(), !tabla);
        if (!tabla) {
            // The cards are expected in the order of the rows. The second sale has an even id and
            // so no invoice number, and its title falls back to "Venta #2".
            const auto cards = f.screen->cardsArea()->findChildren<VentaCard*>();
            QCOMPARE(cards.size(), 2);
            QCOMPARE(cards[0]->title(), QStringLiteral("000-001-01-00001"));
            QCOMPARE(cards[1]->title(), QStringLiteral("Venta #2"));
            QCOMPARE(cards[0]->chipTexts(),
                     QStringList({"Total: L. 100.50", "Estado: Pendiente", "Vendedor: Ana", "Sucursal: Centro",
                                  "Fecha: 05/03/2024 02:30 PM"}));
        }
        // The button has a longer text where the filter panel is used; on a wide sales screen it
        // reads just "Agregar".
        if (panel && f.screen->agregarButton())
            QCOMPARE(f.screen->agregarButton()->text(), QStringLiteral("Agregar Venta"));
    }

    void emptyPageTexts_data() {
        QTest::addColumn<bool>("apartados");
        QTest::addColumn<QString>("text");
        QTest::newRow("ventas") << false << "No hay ventas disponibles";
        QTest::newRow("apartados") << true << "No hay apartados disponibles";
    }
    void emptyPageTexts() {
        QFETCH(bool, apartados);
        QFETCH(QString, text);
        Fixture f;
        f.backend.onJson("GET", "/ventas", pagina(Json::array()));
        // The narrow width shows cards, so it is the cards' pager that is checked below.
        f.open(apartados, 700);
        QVERIFY(f.screen->emptyLabel());
        QCOMPARE(f.screen->emptyLabel()->text(), text);
        QVERIFY(f.screen->emptyLabel()->isVisible());
        // An empty list still counts as page 1 of 1, with nowhere to go in either direction.
        QVERIFY(!f.screen->cardsPager()->previousButton()->isEnabled());
        QVERIFY(!f.screen->cardsPager()->nextButton()->isEnabled());
    }

    void badRepliesKeepThePreviousRows_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // The first three rows are valid JSON with status 200 but the wrong shape: no "meta", a
        // list where an object is expected, and a sale that is a number. A reply has to be
        // rejected as a whole, before any of it reaches the model.
        QTest::newRow("no meta") << QByteArray(R"({"data":[]})") << 200;
        QTest::newRow("bare list") << QByteArray(R"([{"id":1}])") << 200;
        QTest::newRow("row not a map") << QByteArray(R"({"data":[3],"meta":{"current_page":1,"last_page":1,"total":1}})") << 200;
        QTest::newRow("server error") << QByteArray(R"({"message":"x"})") << 500;
        QTest::newRow("accepted, not 200") << QByteArray(R"({"data":[]})") << 201;
    }
    void badRepliesKeepThePreviousRows() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        Fixture f;
        // A good first page, so there are rows and a pager text to lose.
        f.backend.onJson("GET", "/ventas", pagina(Json::array({venta(1, "Pendiente"), venta(2, "Pendiente")}), 1, 2, 20));
        f.open();
        // Replaces the reply only after the first load, so the refresh is the one that gets it.
        // Body and status are captured by value because the backend keeps the handler.
        f.backend.on("GET", "/ventas", [body, status](const RecordedRequest&) {
            return FakeResponse::text(body, status, "application/json");
        });
        QTest::mouseClick(f.screen->refreshButton(), Qt::LeftButton);
        f.waitLoaded();
        QTRY_VERIFY(f.toasts->isShowingMessage());
        QVERIFY2(f.toasts->currentText().startsWith(QStringLiteral("Error al obtener ventas: ")), qPrintable(f.toasts->currentText()));
        // Users must see the plain message, without the name of an exception type in it.
        QVERIFY(!f.toasts->currentText().contains(QStringLiteral("Exception:")));
        QCOMPARE(f.toasts->currentKind(), ToastHost::Kind::Error);
        // Rows and pager stay as they were and the failure is told in a toast. The error label in
        // place of the list is for a first read that fails, when there is nothing to keep.
        QCOMPARE(f.screen->model()->rowCount(), 2);
        QCOMPARE(f.screen->tablePager()->pageText(), QStringLiteral("1 / 2"));
        QVERIFY(f.screen->listShown());
    }

    void aSlowOlderReplyDoesNotReplaceANewerOne() {
        Fixture f;
        // The first page answers late; the second, asked after it, answers at once.
        f.backend.on("GET", "/ventas", [](const RecordedRequest& r) {
            // The page number decides the row, so the id in the model tells which reply was used:
            // 1 for the slow page, 2 for the quick one.
            FakeResponse resp = FakeResponse::json(
                r.queryValue("page") == "1" ? pagina(Json::array({venta(1, "Pendiente")}), 1, 2, 2)
                                            : pagina(Json::array({venta(2, "Facturada")}), 2, 2, 2));
            if (r.queryValue("page") == "1") resp.delayMs = 400;
            return resp;
        });
        // Waiting for the first load here would let it finish, and the two requests would no
        // longer overlap.
        f.open(false, 1200, false);
        // Makes sure the slow request has reached the backend before the second is sent, so their
        // order is certain.
        QTRY_COMPARE(f.lists().size(), 1);
        f.screen->obtenerVentas(2);
        QTRY_COMPARE(f.screen->model()->rowCount(), 1);
        QCOMPARE(f.screen->model()->rowAt(0).id, 2);
        // The newer reply ends the loading state although the older request is still running.
        QVERIFY(!f.screen->state().loading);
        QTest::qWait(600);  // the late first reply has arrived by now
        QCOMPARE(f.screen->model()->rowAt(0).id, 2);
        // The late reply must leave the page number alone too, not only the rows; otherwise the
        // next page button would count from the wrong page.
        QCOMPARE(f.screen->state().currentPage, 2);
        QVERIFY(!f.screen->state().loading);
    }

    void closingMidRequestIsQuiet() {
        Fixture f;
        f.backend.setNeverAnswer("GET", "/ventas");
        // No reply will come, so open() must not wait for one.
        f.open(false, 1200, false);
        QTRY_COMPARE(f.lists().size(), 1);
        // Deletes the screen while its request is pending. From here on f.screen and f.toasts
        // point to deleted objects and must not be used; the fixture's own reset later finds an
        // empty pointer and does nothing.
        f.window.reset();
        // Runs the event loop once more, so a callback that still reached the deleted screen would
        // do so inside this test. Getting to the end without a crash is the whole check.
        QTest::qWait(50);
    }
};

VOK_TEST(VentasScreenTest)
#include "ventas_screen_tests.moc"

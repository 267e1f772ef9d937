/*
 * Drives the customer list through a real HTTP client against scripted replies, checking the
 * queries sent, the rows and paging state kept, and what a width or permission offers the user.
 * Lista extends the shared fixture: its handler serves whatever reply holds when a request comes
 * in, open waits for the first load, and reload runs an action and waits for the loaded signal
 * that follows. Tests needing raw bodies, errors or delays register another handler on the same
 * path, which takes over. Set reply before open when the first load itself is under test.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolButton>

#include "clientes_fixture.h"
#include "screens/clientes/clientes_screen.h"
#include "screens/clientes/clientes_table_model.h"
#include "support/test_registry.h"
#include "widgets/pager_bar.h"

using clientes_test::Fixture;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// Fields in extra replace or join the defaults at the top level, so a nested object is swapped
// whole. A null in extra stays in the reply as an explicit null; it does not remove the field.
Json cliente(int id, const Json& extra = Json::object()) {
    Json c = {{"id", id},
              {"nombre", "Cliente " + std::to_string(id)},
              {"dni", "0801"},
              {"tipo_dni", "DNI"},
              {"tipo_cliente", "Persona"},
              {"puntos", 5},
              {"saldo", 10}};
    for (auto it = extra.begin(); it != extra.end(); ++it) c[it.key()] = it.value();
    return c;
}

struct Lista : Fixture {
    ClientesScreen* screen = nullptr;
    // Two rows against a total of 30 and three pages, so a pager that counted rows instead of
    // reading meta would show the wrong numbers.
    Json reply = {{"data", Json::array({cliente(1), cliente(2, {{"tipo_cliente", "Empresa"}})})},
                  {"meta", {{"current_page", 1}, {"last_page", 3}, {"total", 30}}}};
    explicit Lista(QSet<QString> keys = clientes_test::kTodos) : Fixture(std::move(keys)) {
        // The handler captures this and reads reply at each request, so a test can assign f.reply
        // at any time and the next load gets it.
        backend.on("GET", "/clientes", [this](const RecordedRequest&) { return FakeResponse::json(reply); });
    }
    bool open(int width = 1100) {
        screen = new ClientesScreen(*service, session);
        // The spy is connected before show, because the first load may finish while show is still
        // waiting for the window to be exposed.
        QSignalSpy loaded(screen, &ClientesScreen::loaded);
        if (!show(screen, width)) return false;
        // The count is checked first: wait only notices a new signal and would time out if the
        // load had already finished.
        return loaded.count() > 0 || loaded.wait(5000);
    }
    // Needs at least one list request on record, which a successful open guarantees.
    RecordedRequest last() const { return gets("/clientes").last(); }
    // Returns true once loaded arrives within five seconds after act. The signal also follows
    // failed loads, so true means the load ended, not that it succeeded; the failure tests depend
    // on this.
    bool reload(std::function<void()> act) {
        QSignalSpy loaded(screen, &ClientesScreen::loaded);
        act();
        return loaded.wait(5000);
    }
};

}  // namespace

class ClientesScreenTest : public QObject {
    Q_OBJECT
private slots:
    void opensWithPageOneAndTheTable() {
        Lista f;
        QVERIFY(f.open());
        // Compares the raw query, which pins the parameter order and the %20 encoding as well as
        // the values.
        QCOMPARE(f.last().rawQuery, QStringLiteral("page=1&orden=Fecha%20creado%20Desc"));
        // The screen switches between containers, so the current page is the table's parent, not
        // the table.
        QCOMPARE(f.screen->currentPage(), f.screen->table()->parentWidget());
        QCOMPARE(f.screen->model()->rowCount(), 2);
        QCOMPARE(f.screen->tablePager()->totalText(), QStringLiteral("Total: 30 clientes"));
        QCOMPARE(f.screen->tablePager()->pageText(), QStringLiteral("1 / 3"));
        QVERIFY(!f.screen->tablePager()->previousButton()->isEnabled());
        int width = 0;
        for (int c = 0; c < ClientesTableModel::ColumnCount; ++c) width += f.screen->table()->columnWidth(c);
        // The columns together must fill at least the 1100 pixels that open gives the window.
        QVERIFY(width >= 1100);
        QCOMPARE(f.screen->table()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(f.screen->table()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(!f.screen->vistaCombo()->isVisible());
        QVERIFY(f.screen->nuevoButton()->isVisible());
    }

    void filtersAndOrderGoIntoTheQuery() {
        Lista f;
        QVERIFY(f.open());
        // Typing alone does not load; Enter does, trimmed, from page 1.
        QTest::keyClicks(f.screen->searchField(), "  ana ");
        // Leaves time for a stray request to reach the backend; the single one counted next is the
        // first load.
        QTest::qWait(50);
        QCOMPARE(f.gets("/clientes").size(), 1);
        QVERIFY(f.reload([&] { QTest::keyClick(f.screen->searchField(), Qt::Key_Return); }));
        QCOMPARE(f.last().rawQuery, QStringLiteral("page=1&orden=Fecha%20creado%20Desc&busqueda=ana"));
        // Blanks trim to nothing, and the parameter must then be left out instead of being sent
        // empty.
        f.screen->searchField()->setText("   ");
        QVERIFY(f.reload([&] { QTest::keyClick(f.screen->searchField(), Qt::Key_Return); }));
        QVERIFY(!f.last().hasQuery("busqueda"));
        // The type, then back to "all".
        QVERIFY(f.reload([&] {
            f.screen->tipoCombo()->setCurrentIndex(2);
            // Qt emits activated for a user's choice but not for setCurrentIndex, so the signal is
            // sent by hand.
            emit f.screen->tipoCombo()->activated(2);
        }));
        QCOMPARE(f.last().queryValue("tipo_cliente"), QStringLiteral("Empresa"));
        // The combo's index is still 2 here; the screen has to follow the index carried by the
        // signal, where 0 means all types.
        QVERIFY(f.reload([&] { emit f.screen->tipoCombo()->activated(0); }));
        QVERIFY(!f.last().hasQuery("tipo_cliente"));
        // The order label goes as is, from page 1.
        f.reply["meta"]["current_page"] = 2;
        QVERIFY(f.reload([&] { f.screen->tablePager()->nextButton()->click(); }));
        QCOMPARE(f.last().queryValue("page"), QStringLiteral("2"));
        // The list stands on page 2 at this point, so a request for page 1 shows that a new order
        // resets the paging.
        QVERIFY(f.reload([&] { emit f.screen->ordenCombo()->activated(2); }));
        QCOMPARE(f.last().queryValue("orden"), QStringLiteral("Nombre Asc"));
        QCOMPARE(f.last().queryValue("page"), QStringLiteral("1"));
        // "Actualizar" reloads the current page.
        QVERIFY(f.reload([&] { f.screen->actualizarButton()->click(); }));
        // The reply still reports page 2, which the state takes over although page 1 was asked
        // for, so the refresh asks for 2.
        QCOMPARE(f.last().queryValue("page"), QString::number(f.screen->state().currentPage));
    }

    void replyShapes_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("total");
        // Every row loads page 4. With no meta, that requested page serves as both current and
        // last page, and the total falls to 0.
        QTest::newRow("bare list") << QByteArray(R"([{"id":1},{"id":2},{"id":3}])") << 3 << 4 << 4 << 0;
        // Numbers sent as text are parsed, and the reported page 3 wins over the requested 4.
        QTest::newRow("meta as texts") << QByteArray(R"({"data":[{"id":1}],"meta":{"current_page":"3","last_page":"5","total":"41"}})")
                                       << 1 << 3 << 5 << 41;
        QTest::newRow("meta without total") << QByteArray(R"({"data":[{"id":1}],"meta":{"current_page":4,"last_page":4}})")
                                            << 1 << 4 << 4 << 0;
        // A field that is not a whole number is treated as absent: "x" and 2.5 both fall back to
        // 4.
        QTest::newRow("meta unreadable") << QByteArray(R"({"data":[{"id":1}],"meta":{"current_page":"x","last_page":2.5}})")
                                         << 1 << 4 << 4 << 0;
        // Missing data counts as an empty list, not as an error, so the empty page appears without
        // a toast.
        QTest::newRow("object without data") << QByteArray(R"({"message":"ok"})") << 0 << 4 << 4 << 0;
    }
    void replyShapes() {
        QFETCH(QByteArray, reply);
        QFETCH(int, rows);
        QFETCH(int, current);
        QFETCH(int, last);
        QFETCH(int, total);
        Lista f;
        QVERIFY(f.open());
        f.backend.on("GET", "/clientes", [reply](const RecordedRequest& r) {
            FakeResponse out;
            out.body = reply;
            Q_UNUSED(r);
            return out;
        });
        QVERIFY(f.reload([&] { f.screen->cargar(4); }));
        QCOMPARE(f.screen->model()->rowCount(), rows);
        QCOMPARE(f.screen->state().currentPage, current);
        QCOMPARE(f.screen->state().lastPage, last);
        QCOMPARE(f.screen->state().total, (long long)total);
        if (rows == 0) QCOMPARE(f.screen->currentPage(), f.screen->emptyLabel()->parentWidget());
        QVERIFY(f.toast().isEmpty());
    }

    // A read that fails says so and keeps what was shown: never an empty list.
    void failedRequestShowsItsErrorAndKeepsTheRows() {
        Lista f;
        QVERIFY(f.open());
        const int before = f.screen->model()->rowCount();
        QVERIFY(before > 0);
        // Replaces Lista's handler after the first load, so there are rows on screen to lose.
        f.backend.on("GET", "/clientes", [](const RecordedRequest&) {
            FakeResponse out;
            out.status = 500;
            return out;
        });
        QVERIFY(f.reload([&] { f.screen->cargar(2); }));
        QVERIFY2(f.toast().startsWith(QStringLiteral("Error cargando clientes: ")), qPrintable(f.toast()));
        QCOMPARE(f.screen->model()->rowCount(), before);
        QVERIFY(f.screen->currentPage() != f.screen->emptyLabel()->parentWidget());
        // A flag left set after an error would leave the screen marked as loading.
        QVERIFY(!f.screen->state().loading);
    }

    void unreadableReplyKeepsTheRows() {
        Lista f;
        QVERIFY(f.open());
        // Here data is present but is an object, not a list, which makes the reply an error,
        // unlike a missing data field. The reply is rejected whole: the total stays 30 and does
        // not become 3.
        f.reply = {{"data", {{"id", 1}}}, {"meta", {{"total", 3}}}};
        QVERIFY(f.reload([&] { f.screen->cargar(2); }));
        QVERIFY(f.toast().startsWith(QStringLiteral("Error cargando clientes: ")));
        QCOMPARE(f.screen->model()->rowCount(), 2);
        QCOMPARE(f.screen->state().total, 30LL);
        // The list is valid but meta is a text, not an object. That also rejects the reply, so the
        // two rows stay instead of dropping to none.
        f.reply = {{"data", Json::array()}, {"meta", "x"}};
        QVERIFY(f.reload([&] { f.screen->cargar(2); }));
        QCOMPARE(f.screen->model()->rowCount(), 2);
    }

    void onlyTheLatestReplyIsShown() {
        Lista f;
        QVERIFY(f.open());
        // Each reply holds one customer whose id is the requested page, so the row shown tells
        // which reply won. Page 2 answers 300 ms late.
        f.backend.on("GET", "/clientes", [](const RecordedRequest& r) {
            FakeResponse out = FakeResponse::json(Json{{"data", Json::array({cliente(r.queryValue("page").toInt())})}});
            if (r.queryValue("page") == "2") out.delayMs = 300;
            return out;
        });
        // Not waited for, so that both requests are under way when page 3 answers first.
        f.screen->cargar(2);
        QVERIFY(f.reload([&] { f.screen->cargar(3); }));
        // Outlasts the 300 ms delay, so the late reply for page 2 has had its chance to overwrite
        // row 3.
        QTest::qWait(450);
        QCOMPARE(f.screen->model()->textAt(0, ClientesTableModel::Id), QStringLiteral("3"));
    }

    void cellsAndCards() {
        Lista f;
        // Row 0 has a balance sent as text, null points and email, and a nested city; row 1 has an
        // unreadable balance and no address. They must come out as "L. 150.50", "0", "-" and
        // "Choluteca", then "L. 0.00" and "-".
        f.reply = Json{{"data", Json::array({cliente(7, {{"saldo", "150.5"},
                                                          {"puntos", nullptr},
                                                          {"email", nullptr},
                                                          {"direccion_predeterminada", {{"ciudad", {{"id", 3}, {"name", "Choluteca"}}}}}}),
                                              cliente(8, {{"saldo", "abc"}, {"tipo_cliente", "Empresa"}})})}};
        QVERIFY(f.open());
        ClientesTableModel* m = f.screen->model();
        QCOMPARE(m->textAt(0, ClientesTableModel::Saldo), QStringLiteral("L. 150.50"));
        QCOMPARE(m->textAt(1, ClientesTableModel::Saldo), QStringLiteral("L. 0.00"));
        QCOMPARE(m->textAt(0, ClientesTableModel::Puntos), QStringLiteral("0"));
        QCOMPARE(m->textAt(0, ClientesTableModel::Email), QStringLiteral("-"));
        QCOMPARE(m->textAt(0, ClientesTableModel::Ciudad), QStringLiteral("Choluteca"));
        QCOMPARE(m->textAt(1, ClientesTableModel::Ciudad), QStringLiteral("-"));
        QCOMPARE(m->tarjetaAt(0).chips.first(), QStringLiteral("DNI: 0801 (DNI)"));
        QVERIFY(!m->tarjetaAt(0).empresa);
        QVERIFY(m->tarjetaAt(1).empresa);
        QVERIFY(m->tarjetaAt(0).chips.contains(QStringLiteral("Saldo: L. 150.50")));
    }

    void aNameLikeMarkupTipsAsText() {
        // A cell's tooltip, which Qt would render as rich text, reads back as the name.
        Lista f;
        const QString nombre = QStringLiteral("<b>Ana</b> & Cía");
        f.reply = Json{{"data", Json::array({cliente(7, {{"nombre", nombre.toStdString()}})})}};
        QVERIFY(f.open());
        const QModelIndex cell = f.screen->model()->index(0, ClientesTableModel::Nombre);
        QCOMPARE(cell.data(Qt::DisplayRole).toString(), nombre);
        // Parses the tooltip as HTML and compares the plain text. Without escaping, the tags would
        // vanish and leave "Ana & Cía".
        QCOMPARE(QTextDocumentFragment::fromHtml(cell.data(Qt::ToolTipRole).toString()).toPlainText(), nombre);
    }

    void widthPicksTableOrCards() {
        Lista f;
        // The limit is inclusive: 800 pixels is still wide, 799 is narrow.
        QVERIFY(f.open(800));
        QVERIFY(f.screen->esAmplio());
        QCOMPARE(f.screen->currentPage(), f.screen->table()->parentWidget());
        f.resize(799);
        QVERIFY(!f.screen->esAmplio());
        QCOMPARE(f.screen->currentPage(), f.screen->cards()->parentWidget());
        QVERIFY(f.screen->filtrosCard()->isVisible());
        QVERIFY(!f.screen->vistaCombo()->isVisibleTo(f.screen));  // inside the closed tile
        f.screen->filtrosToggle()->click();
        QVERIFY(f.screen->vistaCombo()->isVisible());
        // A view chosen in the narrow layout stays when the window widens; no load.
        const int loads = f.gets("/clientes").size();
        // Entry 2 forces the table and entry 1 the cards, whatever the width.
        emit f.screen->vistaCombo()->activated(2);
        QCOMPARE(f.screen->currentPage(), f.screen->table()->parentWidget());
        emit f.screen->vistaCombo()->activated(1);
        // At 1000 pixels the automatic choice would be the table, so seeing cards shows that the
        // explicit choice holds.
        f.resize(1000);
        QCOMPARE(f.screen->currentPage(), f.screen->cards()->parentWidget());
        QCOMPARE(f.gets("/clientes").size(), loads);
        f.resize(700);
        QVERIFY(f.screen->filtrosToggle()->isChecked());  // remembered
    }

    void actionsByPermission_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("table");
        QTest::addColumn<QStringList>("card");
        QTest::addColumn<bool>("ventas");
        // Neither row grants "clientes.crear", which is why the button for a new customer must be
        // hidden in both.
        QTest::newRow("all") << QStringList{"clientes.ver", "clientes.editar", "ventas.ver"} << QStringList{"Ver", "Editar"}
                             << QStringList{"Ver", "Editar", "Ver Ventas"} << true;
        QTest::newRow("only ver") << QStringList{"clientes.ver"} << QStringList{"Ver"} << QStringList{"Ver"} << false;
    }
    void actionsByPermission() {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, table);
        QFETCH(QStringList, card);
        QFETCH(bool, ventas);
        Lista f(QSet<QString>(keys.begin(), keys.end()));
        QVERIFY(f.open());
        QStringList names;
        // The sales action is left out of this comparison and checked on its own below, against
        // the ventas column.
        for (const RowAction& a : f.screen->tableDelegate()->rowActions(0))
            if (a.name != QLatin1String("Ventas")) names << a.name;
        QCOMPARE(names, table);
        bool hasVentas = false;
        for (const RowAction& a : f.screen->tableDelegate()->rowActions(0)) hasVentas |= a.name == QLatin1String("Ventas");
        QCOMPARE(hasVentas, ventas);
        QVERIFY(!f.screen->nuevoButton()->isVisible());
        // Switches to the card layout before its menu is opened. There the sales entry reads "Ver
        // Ventas", not "Ventas" as in the table.
        f.resize(700);
        QMenu* menu = f.screen->openCardMenu(0);
        QVERIFY(menu);
        QStringList entries;
        for (QAction* a : menu->actions()) entries << a->text();
        QCOMPARE(entries, card);
        menu->close();
    }

    void navigation() {
        Lista f;
        QVERIFY(f.open());
        // The first argument is a row, not an id: row 1 holds customer 2, hence the 2 in the
        // expected paths.
        f.screen->runAction(1, "Ver");
        f.screen->runAction(1, "Editar");
        f.screen->runAction(1, "Ventas");
        f.screen->nuevoButton()->click();
        QCOMPARE(f.nav.gone, QStringList({"/clientes/ver/2", "/clientes/editar/2", "/clientes/2/ventas", "/clientes/nuevo"}));
        // The card menu reaches the same places; Enter on a card opens it.
        f.resize(700);
        f.screen->cards()->setFocus();
        f.screen->cards()->setCurrentIndex(f.screen->cards()->model()->index(0, 0));
        // A screen reader hears the whole card as one sentence, with "-" standing for each missing
        // value.
        QCOMPARE(f.screen->cards()->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Cliente 1. DNI: 0801 (DNI), Tipo: Persona, Email: -, Teléfono: -, Ciudad: -, Puntos: 5, Saldo: L. 10.00"));
        QTest::keyClick(f.screen->cards(), Qt::Key_Return);
        QVERIFY(f.screen->currentMenu());
        // With all keys granted the last entry is "Ver Ventas", and row 0 is customer 1.
        f.screen->currentMenu()->actions().last()->trigger();
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/clientes/1/ventas"));
    }

    void closedMidRequestChangesNothing() {
        Lista f;
        f.backend.setDelay("GET", "/clientes", 300);
        // Built by hand because open would wait for the load to finish, and this test needs it
        // unfinished.
        f.screen = new ClientesScreen(*f.service, f.session);
        f.show(f.screen);
        // Makes sure the request has reached the backend, so the deletion really falls between
        // request and reply.
        QVERIFY(f.backend.waitForRequests(1));
        // Deleting a child widget also removes it from its parent, so the window will not delete
        // it again. The pointer must not be used after this.
        delete f.screen;
        // Waits past the 300 ms delay, so the reply's time comes after the screen is gone; it must
        // neither touch the screen nor raise a toast.
        QTest::qWait(400);
        QVERIFY(f.toast().isEmpty());
    }
};

VOK_TEST(ClientesScreenTest)
#include "clientes_screen_tests.moc"

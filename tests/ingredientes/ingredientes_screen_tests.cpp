/*
 * Drives the ingredient list in a window against the fake backend and compares its table, cards,
 * filters, toasts and recorded requests. A test makes a ListRun, registers the replies for the
 * list and the branches, calls open(), which builds the screen and waits for loading to end, and
 * then works the widgets. Replies have to be registered before open(), because the first reads
 * start there. The four rows of filas() are the usual page, and expectations refer to them by
 * position.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "ingredientes/ingredientes_fixture.h"
#include "router/fake_session.h"
#include "screens/ingredientes/ingredientes_screen.h"
#include "screens/ingredientes/produce_ingredient_dialog.h"
#include "screens/ingredientes/transfer_ingredient_dialog.h"
#include "support/test_registry.h"
#include "widgets/retry_bar.h"
#include "widgets/pager_bar.h"
#include "widgets/record_card.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

const QString kIngredientesScreenGet = QStringLiteral("GET");
const QString kList = QStringLiteral("/api/ingredientes");
const QString kForaneas = QStringLiteral("/api/productos/foraneas");
const QSet<QString> kTodo = {"ingredientes.ver", "ingredientes.crear", "ingredientes.editar", "transferencias.crear"};

// Wraps rows as one page of the list reply. A negative total means "as many as the rows":
// page(filas()) tells 4, while page(filas(), 2, 3, 45) tells 45 with the same four rows, as a page
// out of a longer list would.
Json page(const Json& rows, int current = 1, int last = 1, long long total = -1) {
    return {{"data", rows},
            {"meta", {{"current_page", current}, {"last_page", last}, {"total", total < 0 ? (long long)rows.size() : total}}}};
}

// Each row has its own shape. Row 0 is complete, with its stock as text; row 1 lacks unit and
// branch name and has negative stock; row 2 has its id as text, a unit without symbol and no
// stock; row 3 has the id 5.0, which does not count as an integer. Changing the order breaks the
// tests that pick rows by number.
Json filas() {
    return Json::parse(R"([
      {"ingrediente":{"id":5,"nombre":"Masa madre","tipo":"Compuesto","unidades":{"nombre":"Kilogramo","simbolo":"kg"}},
       "sucursal_id":3,"sucursal":{"id":3,"nombre":"Centro"},"existencias":"1234.5","cantidad_lote":2.5},
      {"ingrediente":{"id":6,"nombre":"Harina","tipo":"Simple"},"sucursal_id":4,"existencias":-1},
      {"ingrediente":{"id":"7","nombre":"Sal","tipo":"Simple","unidades":{"nombre":"Gramo"}},"sucursal_id":3,
       "sucursal":{"nombre":"Centro"}},
      {"ingrediente":{"id":5.0,"nombre":"Sin id","tipo":"Compuesto"},"sucursal_id":3,"existencias":2}
    ])");
}

// Three branches, so the filter holds four entries once they have arrived: "Todas las Sucursales"
// and these.
Json foraneas() {
    return {{"sucursales", ingredienteSucursales()}, {"marcas", Json::array()}};
}

// Bundles the fixture with the screen under test. The screen gets this struct's session, not the
// fixture's, so rights are chosen through the constructor; by default all four are held and the
// user is no administrator.
struct ListRun {
    IngredientesFixture f;
    FakeSession session;
    IngredientesScreen* screen = nullptr;
    explicit ListRun(QSet<QString> keys = kTodo, bool admin = false) {
        session.keys = std::move(keys);
        session.admin = admin;
    }
    // The width is the window's, not the content's. With the default wait it returns after the
    // first page has been answered, though the branches may still be on their way.
    void open(int width = 1200, std::optional<qint64> sucursal = std::nullopt, bool wait = true) {
        screen = new IngredientesScreen(*f.ingredientes, *f.service, session, sucursal);
        f.open(screen, width);
        if (wait) QTRY_VERIFY(!screen->state().loading);
    }
    // Gives a row's actions in order, marking disabled ones with " (off)", so that one comparison
    // covers presence, order and state.
    QStringList actions(int row) const {
        QStringList out;
        for (const RowAction& a : screen->actionsFor(screen->model()->rowAt(row)))
            out << (a.enabled ? a.name : a.name + QStringLiteral(" (off)"));
        return out;
    }
};

}  // namespace

class IngredientesScreenTest : public QObject {
    Q_OBJECT
private slots:
    // The branch counts only for an administrator: the same branch 3 gives "sucursal=3" for one
    // and "sucursal=all" for another user.
    void firstRequestCarriesTheAdminsBranch_data() {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<Json>("sucursal");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("selector");
        QTest::newRow("admin of branch 3") << true << Json(3) << "page=1&sucursal=3&per_page=20" << "Centro";
        QTest::newRow("admin without branch") << true << Json() << "page=1&sucursal=all&per_page=20"
                                              << "Todas las Sucursales";
        QTest::newRow("not an admin") << false << Json(3) << "page=1&sucursal=all&per_page=20"
                                      << "Todas las Sucursales";
    }
    void firstRequestCarriesTheAdminsBranch() {
        QFETCH(bool, admin);
        QFETCH(Json, sucursal);
        QFETCH(QString, query);
        QFETCH(QString, selector);
        ListRun run(kTodo, admin);
        run.f.backend.onJson(kIngredientesScreenGet, kList, page(filas()));
        run.f.backend.onJson(kIngredientesScreenGet, kForaneas, foraneas());
        run.f.backend.setDelay(kIngredientesScreenGet, kForaneas, 150);  // the page answers before the branches
        // A null Json in the data row stands for a user without a branch.
        run.open(1200, sucursal.is_null() ? std::nullopt : std::optional<qint64>(sucursal.get<int>()));
        const auto lists = run.f.backend.requestsTo(kIngredientesScreenGet, kList);
        QCOMPARE(lists.size(), 1);
        QCOMPARE(lists.first().rawQuery, query);
        QTRY_COMPARE(run.screen->sucursalCombo()->count(), 4);
        // The request used the branch id before its name was known; once the names arrive, the
        // selector must settle on the matching entry.
        QCOMPARE(run.screen->sucursalCombo()->currentText(), selector);
        QCOMPARE(run.screen->sucursalCombo()->itemText(0), QStringLiteral("Todas las Sucursales"));
        QCOMPARE(run.f.backend.requestsTo(kIngredientesScreenGet, kList).size(), 1);  // the branches reload nothing
    }

    void cellsAndActionsOfEachRow() {
        ListRun run;
        run.f.backend.onJson(kIngredientesScreenGet, kList, page(filas()));
        run.f.backend.onJson(kIngredientesScreenGet, kForaneas, foraneas());
        run.open();
        RowsTableModel* m = run.screen->model();
        QStringList headers;
        for (int c = 0; c < m->columnCount(); ++c) headers << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(headers, QStringList({"#", "Nombre", "Tipo", "Unidad", "Existencias", "Sucursal", "Acciones"}));
        // Missing values have fixed texts: no stock reads "0", no unit is blank, and no branch
        // name is "-". The last row does have branch id 3, but its name is taken from the row's
        // own "sucursal" and not looked up in the branch list.
        const QStringList expected[] = {{"5", "Masa madre", "Compuesto", "Kilogramo", "1,234.5", "Centro"},
                                        {"6", "Harina", "Simple", "", "-1", "-"},
                                        {"7", "Sal", "Simple", "Gramo", "0", "Centro"},
                                        {"-", "Sin id", "Compuesto", "", "2", "-"}};
        // The seventh column, "Acciones", holds no text to compare and is left to the action lists
        // below.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 6; ++c) QCOMPARE(m->textAt(r, c), expected[r][c]);
        // "Producir" is offered for the type "Compuesto" only, so "Harina", a "Simple" one, starts
        // with "Ver".
        QCOMPARE(run.actions(0), QStringList({"Producir", "Ver", "Movimientos", "Editar", "Duplicar", "Transferir"}));
        QCOMPARE(run.actions(1), QStringList({"Ver", "Movimientos", "Editar", "Duplicar", "Transferir"}));
        // Without a usable id, the four actions that open a route are off; the two that open a
        // dialog stay on.
        QCOMPARE(run.actions(3), QStringList({"Producir", "Ver (off)", "Movimientos (off)", "Editar (off)",
                                              "Duplicar (off)", "Transferir"}));

        // Row 2 sends its id as the text "7", which still has to give working routes.
        const QPair<QString, QString> routes[] = {{"Ver", "/ingredientes/ver/7"},
                                                  {"Movimientos", "/ingredientes/7/movimientos"},
                                                  {"Editar", "/ingredientes/editar/7"},
                                                  {"Duplicar", "/ingredientes/nuevo?duplicar=7"}};
        for (const auto& [action, route] : routes) {
            run.screen->runAction(m->rowAt(2), action);
            QCOMPARE(run.f.nav.gone.last(), route);
        }
        // Counted beforehand, since a refused action leaves no trace but an unchanged list of
        // visited routes.
        const int gone = run.f.nav.gone.size();
        run.screen->runAction(m->rowAt(3), QStringLiteral("Ver"));  // no integer id: nowhere to go
        QCOMPARE(run.f.nav.gone.size(), gone);
        run.screen->agregarButton()->click();
        QCOMPARE(run.f.nav.gone.last(), QStringLiteral("/ingredientes/nuevo"));

        QTableView* table = run.screen->view()->table();
        QCOMPARE(table->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(table->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(table->horizontalHeader()->length() >= 1100);
        QCOMPARE(run.screen->tablePager()->totalText(), QStringLiteral("Total: 4 ingredientes"));
    }

    // With only the view right, whatever changes data disappears while exporting stays, in the
    // table and in the cards layout alike.
    void onlyViewingKeys() {
        ListRun run({"ingredientes.ver"});
        run.f.backend.onJson(kIngredientesScreenGet, kList, page(filas()));
        run.f.backend.onJson(kIngredientesScreenGet, kForaneas, foraneas());
        run.open();
        // Stops before row 3, whose unusable id would turn both actions into "(off)".
        for (int r = 0; r < 3; ++r) QCOMPARE(run.actions(r), QStringList({"Ver", "Movimientos"}));
        QVERIFY(!run.screen->agregarButton()->isVisible());
        QVERIFY(run.screen->exportarButton()->isVisible());
        // 700 px is below the table's limit, so the same screen switches to cards and the buttons
        // are looked at again there.
        run.f.window->resize(700, 800);
        QTRY_VERIFY(!run.screen->view()->isWide());
        QVERIFY(!run.screen->agregarButton()->isVisible());
        QVERIFY(run.screen->exportarButton()->isVisible());
    }

    // The content is the window less 12 px on each side: 800 px of it shows the table.
    void widthRule_data() {
        QTest::addColumn<int>("content");
        QTest::addColumn<bool>("wide");
        QTest::newRow("800 table") << 800 << true;
        QTest::newRow("799 cards") << 799 << false;
    }
    void widthRule() {
        QFETCH(int, content);
        QFETCH(bool, wide);
        ListRun run;
        run.f.backend.onJson(kIngredientesScreenGet, kList, page(filas()));
        run.f.backend.onJson(kIngredientesScreenGet, kForaneas, foraneas());
        // Adds both margins back: a window of 824 px leaves 800 for the table, and one of 823
        // leaves 799 for the cards.
        run.open(content + 24);
        QTRY_COMPARE(run.screen->view()->width(), content);
        QCOMPARE(run.screen->view()->isWide(), wide);
        // The collapsible filter panel belongs to the narrow layout, whereas a pager is visible in
        // both.
        QCOMPARE(run.screen->filtrosPanel()->isVisible(), !wide);
        QCOMPARE(run.screen->pager()->isVisible(), true);
        QCOMPARE(run.screen->pager()->totalText(), QStringLiteral("Total: 4 ingredientes"));
    }

    void cardsTellTheTypeAndActAfterTheMenu() {
        ListRun run;
        run.f.backend.onJson(kIngredientesScreenGet, kList, page(filas()));
        run.f.backend.onJson(kIngredientesScreenGet, kForaneas, foraneas());
        run.open(700);
        QList<RecordCard*> cards = run.screen->cards();
        QCOMPARE(cards.size(), 4);
        QCOMPARE(cards[0]->title(), QStringLiteral("Masa madre"));
        QCOMPARE(cards[0]->lines(), QStringList({"ID: 5"}));
        QCOMPARE(cards[0]->chipTexts(),
                 QStringList({"Tipo: Compuesto", "Unidad: Kilogramo", "Stock: 1,234.5", "Sucursal: Centro"}));
        QCOMPARE(cards[0]->property("tipo").toString(), QStringLiteral("compuesto"));
        QVERIFY(cards[0]->parentWidget()->findChild<QLabel*>(QStringLiteral("IngredienteBadge")));
        QCOMPARE(cards[1]->property("tipo").toString(), QStringLiteral("simple"));
        // "Harina" names no branch, so its chip shows the same dash as the table cell.
        QCOMPARE(cards[1]->chipTexts().last(), QStringLiteral("Sucursal: -"));
        QCOMPARE(cards[3]->lines(), QStringList({"ID: -"}));
        QVERIFY(!run.screen->sinIngredientesLabel()->isVisible());

        // "Producir" from the card's menu opens the dialog once the menu has closed.
        QMenu* menu = cards[0]->menuButton()->menu();
        QAction* producir = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("Producir")) producir = a;
        QVERIFY(producir);
        // trigger() returns before the event loop runs again, so no dialog may exist on the next
        // line; openDialog then finds the one opened afterwards.
        producir->trigger();
        QVERIFY(!run.screen->findChild<ProduceIngredientDialog*>());
        auto* dialog = stock_test::openDialog<ProduceIngredientDialog>(run.screen);
        QVERIFY(dialog);
        QCOMPARE(dialog->ingredienteLabel()->text(), QStringLiteral("Ingrediente: Masa madre"));
        dialog->cancelarButton()->click();
    }

    // An empty page is a normal answer: a label and a total of 0 take the place of the cards.
    void emptyPageSaysSo() {
        ListRun run;
        run.f.backend.onJson(kIngredientesScreenGet, kList, page(Json::array()));
        run.f.backend.onJson(kIngredientesScreenGet, kForaneas, foraneas());
        run.open(700);
        QVERIFY(run.screen->cards().isEmpty());
        QVERIFY(run.screen->sinIngredientesLabel()->isVisible());
        QCOMPARE(run.screen->sinIngredientesLabel()->text(), QStringLiteral("No hay ingredientes disponibles"));
        QCOMPARE(run.screen->cardsPager()->totalText(), QStringLiteral("Total: 0 ingredientes"));
    }

    void narrowFiltersPanel() {
        ListRun run;
        run.f.backend.onJson(kIngredientesScreenGet, kList, page(filas()));
        run.f.backend.onJson(kIngredientesScreenGet, kForaneas, foraneas());
        run.open(700);
        QToolButton* header = run.screen->filtrosHeader();
        QCOMPARE(header->text(), QStringLiteral("Filtros"));
        QVERIFY(!run.screen->filtrosBody()->isVisible());  // collapsed at first
        QCOMPARE(header->property("flecha").toString(), QStringLiteral("expand_more"));
        QVERIFY(!run.screen->searchField()->isVisible());
        QCOMPARE(run.screen->agregarButton()->text(), QStringLiteral("Agregar"));
        // Opening the panel turns the arrow and shows the three filters, which were hidden with
        // its body.
        header->click();
        QVERIFY(run.screen->filtrosBody()->isVisible());
        QCOMPARE(header->property("flecha").toString(), QStringLiteral("expand_less"));
        QVERIFY(run.screen->searchField()->isVisible());
        QVERIFY(run.screen->sucursalCombo()->isVisible());
        QVERIFY(run.screen->tipoCombo()->isVisible());
        // Back to wide: the filters stand in one row again, and the open state is kept.
        run.f.window->resize(1200, 800);
        QTRY_VERIFY(run.screen->view()->isWide());
        QVERIFY(run.screen->searchField()->isVisible());
        QCOMPARE(run.screen->agregarButton()->text(), QStringLiteral("Agregar Ingrediente"));
        QVERIFY(run.screen->state().filtrosAbiertos);
    }

    // The reply says "page 2 of 3" whatever was asked, so the screen stands on page 2 after each
    // load. That tells the three kinds of reload apart: "next" asks for page 3, a changed filter
    // for page 1, and refresh for page 2.
    void filtersReloadPageOne() {
        ListRun run;
        run.f.backend.onJson(kIngredientesScreenGet, kList, page(filas(), 2, 3, 45));
        run.f.backend.onJson(kIngredientesScreenGet, kForaneas, foraneas());
        run.open();
        PagerBar* pager = run.screen->tablePager();
        QCOMPARE(pager->pageText(), QStringLiteral("2 / 3"));
        QVERIFY(pager->previousButton()->isEnabled());
        QVERIFY(pager->nextButton()->isEnabled());
        pager->nextButton()->click();
        QTRY_VERIFY(!run.screen->state().loading);
        QCOMPARE(run.f.backend.lastRequest().rawQuery, QStringLiteral("page=3&sucursal=all&per_page=20"));

        QTRY_COMPARE(run.screen->sucursalCombo()->count(), 4);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so the
        // test emits it. Index 2 is "Norte", id 4, after "Todas las Sucursales" and "Centro".
        run.screen->sucursalCombo()->setCurrentIndex(2);
        emit run.screen->sucursalCombo()->activated(2);
        QTRY_VERIFY(!run.screen->state().loading);
        run.screen->tipoCombo()->setCurrentIndex(2);
        emit run.screen->tipoCombo()->activated(2);
        QTRY_VERIFY(!run.screen->state().loading);
        // The search text is sent as typed: three blanks are not trimmed away but arrive as
        // "%20%20%20".
        run.screen->searchField()->setText(QStringLiteral("   "));
        QTRY_VERIFY(!run.screen->state().loading);
        QCOMPARE(run.f.backend.lastRequest().rawQuery,
                 QStringLiteral("page=1&sucursal=4&busqueda=%20%20%20&tipo=Compuesto&per_page=20"));
        run.screen->actualizarButton()->click();  // the current page again
        // The sixth list read: opening, next page, branch, type, search, and now refresh.
        QTRY_COMPARE(run.f.backend.requestsTo(kIngredientesScreenGet, kList).size(), 6);
        QTRY_VERIFY(!run.screen->state().loading);
        QCOMPARE(run.f.backend.lastRequest().rawQuery,
                 QStringLiteral("page=2&sucursal=4&busqueda=%20%20%20&tipo=Compuesto&per_page=20"));
    }

    // A slow reply to an older search must not replace the newer one. The handler sends the search
    // text back as the ingredient's name, so the first cell tells which request it came from.
    void onlyTheLatestReplyIsShown() {
        ListRun run;
        run.f.backend.on(kIngredientesScreenGet, kList, [](const RecordedRequest& r) {
            return FakeResponse::json(page(Json::array({{{"ingrediente", {{"id", 1}, {"nombre", r.queryValue("busqueda").toStdString()}}}}})));
        });
        run.f.backend.onJson(kIngredientesScreenGet, kForaneas, foraneas());
        run.open();
        run.f.backend.setDelay(kIngredientesScreenGet, kList, 300);
        run.screen->searchField()->setText(QStringLiteral("a"));
        // The request for "a" has to reach the backend while the delay is set; if the delay were
        // cleared earlier, it would be answered at once and nothing would overtake it.
        QVERIFY(run.f.backend.waitForRequests(int(run.f.backend.requests().size()) + 1));
        // Removes the delay but leaves the handler, so "ab" is answered right away, ahead of "a".
        run.f.backend.clearOverrides();
        run.screen->searchField()->setText(QStringLiteral("ab"));
        QTRY_VERIFY(!run.screen->state().loading);
        QCOMPARE(run.screen->model()->textAt(0, 1), QStringLiteral("ab"));
        QTest::qWait(400);  // the slow reply to "a" has come and gone
        QCOMPARE(run.screen->model()->textAt(0, 1), QStringLiteral("ab"));
        QVERIFY(!run.screen->state().loading);
    }

    // Three ways to fail: an error status with a message, a reply that is valid JSON but a bare
    // text, and an object without the list. The last two arrive with status 200, so the status
    // alone does not decide.
    void failedLoadsKeepTheRows_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("toast");
        QTest::newRow("server error") << 500 << QByteArray(R"({"message":"Base caída"})")
                                      << "Error al obtener ingredientes: Base caída";
        QTest::newRow("text reply") << 200 << QByteArray(R"("nada")")
                                    << "Error al obtener ingredientes: Respuesta invalida del servidor";
        QTest::newRow("a message, no list") << 200 << QByteArray(R"({"message":"ok"})")
                                            << "Error al obtener ingredientes: la lista de ingredientes no es una lista";
    }
    // The first load succeeds and only the refresh fails, so there are rows to lose; all four must
    // remain beside the error toast.
    void failedLoadsKeepTheRows() {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, toast);
        ListRun run;
        run.f.backend.onJson(kIngredientesScreenGet, kList, page(filas()));
        run.f.backend.onJson(kIngredientesScreenGet, kForaneas, foraneas());
        run.open();
        run.f.backend.on(kIngredientesScreenGet, kList, [status, reply](const RecordedRequest&) {
            FakeResponse r;
            r.status = status;
            r.body = reply;
            return r;
        });
        run.screen->actualizarButton()->click();
        QTRY_VERIFY(!run.screen->state().loading);
        QCOMPARE(run.f.toasts->seen.last(), qMakePair(true, toast));
        QCOMPARE(run.screen->model()->rowCount(), 4);
    }

    // The list's own branch read failed: the transfer dialog reads them itself, and
    // tells a failure of that read too, with "Reintentar".
    void transferReadsTheBranchesTheListLacks() {
        // The handler counts the branch reads. The first, by the list, and the second, by the
        // dialog, fail; the third, after "Reintentar", succeeds.
        ListRun run;
        run.f.backend.onJson(kIngredientesScreenGet, kList, page(filas()));
        int asked = 0;
        run.f.backend.on(kIngredientesScreenGet, kForaneas, [&asked](const RecordedRequest&) {
            if (++asked <= 2) return FakeResponse::json({{"message", "Sin base"}}, 500);
            return FakeResponse::json(foraneas());
        });
        run.open();
        QTRY_COMPARE(asked, 1);
        // The count rises when the backend handles the request, before the screen has its reply;
        // the pause lets the failure arrive.
        QTest::qWait(30);
        // Only "Todas las Sucursales" is left in the filter.
        QCOMPARE(run.screen->sucursalCombo()->count(), 1);
        QVERIFY(run.screen->state().sucursales.empty());
        run.screen->runAction(run.screen->model()->rowAt(0), QStringLiteral("Transferir"));
        auto* dialog = stock_test::openDialog<TransferIngredientDialog>(run.screen);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->sucursalesFallo()->isVisible());
        QCOMPARE(asked, 2);
        QVERIFY(dialog->sucursalesFallo()->error().startsWith(QStringLiteral("Error cargando sucursales: ")));
        // Without destinations there is nothing to transfer to, so the button stays off until a
        // retry brings them.
        QVERIFY(!dialog->transferirButton()->isEnabled());
        dialog->sucursalesFallo()->retryButton()->click();
        // Two of the three branches: the row's own, "Centro" with id 3, is no destination for its
        // stock.
        QTRY_COMPARE(dialog->destinoCombo()->count(), 2);
        QCOMPARE(asked, 3);
        QVERIFY(!dialog->sucursalesFallo()->isVisible());
        QVERIFY(dialog->transferirButton()->isEnabled());
        dialog->cancelarButton()->click();
    }

    void unreadableBranchListIsTold() {
        ListRun run;
        run.f.backend.onJson(kIngredientesScreenGet, kList, page(filas()));
        // The request succeeds, but "sucursales" is a text where a list is needed. That must count
        // as a failed read and not as an empty list.
        run.f.backend.onJson(kIngredientesScreenGet, kForaneas, {{"sucursales", "ninguna"}, {"marcas", Json::array()}});
        run.open();
        QTRY_VERIFY(!run.f.toasts->seen.isEmpty());
        QVERIFY(run.f.toasts->last().startsWith(QStringLiteral("Error cargando sucursales: ")));
        QCOMPARE(run.screen->sucursalCombo()->count(), 1);
        // Told in place, where the filter offers nothing, and read again on "Reintentar".
        QVERIFY(run.screen->sucursalesFallo()->isVisibleTo(run.screen));
        QVERIFY(run.screen->sucursalesFallo()->error().startsWith(QStringLiteral("Error cargando sucursales: ")));
        QVERIFY(!run.screen->sucursalCombo()->isEnabled());
        // The good reply replaces the bad one before the retry, which must then fill the filter,
        // hide the bar and enable the selector.
        run.f.backend.onJson(kIngredientesScreenGet, kForaneas, foraneas());
        run.screen->sucursalesFallo()->retryButton()->click();
        QTRY_VERIFY(run.screen->sucursalCombo()->count() > 1);
        QVERIFY(!run.screen->sucursalesFallo()->isVisibleTo(run.screen));
        QVERIFY(run.screen->sucursalCombo()->isEnabled());
    }

    // After a production the list reads page 2 again, the page it stands on, instead of going back
    // to the first.
    void productionReloadsTheCurrentPage() {
        ListRun run;
        run.f.backend.onJson(kIngredientesScreenGet, kList, page(filas(), 2, 2, 24));
        run.f.backend.onJson(kIngredientesScreenGet, kForaneas, foraneas());
        run.f.backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/ingredientes/producir/5"), {{"ok", true}});
        run.open();
        run.screen->runAction(run.screen->model()->rowAt(0), QStringLiteral("Producir"));
        auto* dialog = stock_test::openDialog<ProduceIngredientDialog>(run.screen);
        QVERIFY(dialog);
        // Four batches of 2.5, the row's "cantidad_lote", make the 10 kg told in the toast; "kg"
        // is the unit's symbol, not its name.
        dialog->lotesEdit()->setText(QStringLiteral("4"));
        dialog->producirButton()->click();
        // One read from opening and one after the production; waiting for the second also ensures
        // that the POST has been answered.
        QTRY_COMPARE(run.f.backend.requestsTo(kIngredientesScreenGet, kList).size(), 2);
        QCOMPARE(run.f.backend.lastRequest().rawQuery, QStringLiteral("page=2&sucursal=all&per_page=20"));
        QVERIFY(run.f.toasts->has(QStringLiteral("Producción registrada (+10 kg)")));
    }
};

VOK_TEST(IngredientesScreenTest)
#include "ingredientes_screen_tests.moc"

/*
 * Checks the list screens for categories, brands and units: paging, table and card layouts,
 * actions by permission, search, deletion and failed loads. Most tests build a CategoriasRun,
 * program the backend, call open() to show the screen and wait for its first load, then act
 * through the pager, the search field or runAction(). Results are read from the table model, the
 * pager texts, the toast and the recorded requests. Request counts include the load made by
 * open(), so a test that expects one reload after opening expects two GETs.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "catalogo/catalogo_fixture.h"
#include "screens/catalogo/maestros/catalogo_maestros_screens.h"
#include "services/categorias_service.h"
#include "services/marcas_service.h"
#include "services/unidades_service.h"
#include "support/test_registry.h"
#include "widgets/confirm_dialog.h"
#include "widgets/pager_bar.h"
#include "widgets/record_card.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

using vok::test::FakeResource;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// The full set of category permissions, used when a run is given no keys of its own. Tests about a
// missing permission pass a smaller set.
const QSet<QString> kCategoriasTodo = {"categorias.ver", "categorias.crear", "categorias.editar", "categorias.eliminar"};

// Builds n category rows with ids from 1 to n. Odd ids have an empty description and id 2 is the
// one kept out of the catalogue: categorias(3) gives the descriptions "", "d", "" and the flags
// true, false, true.
Json categorias(int n) {
    Json rows = Json::array();
    for (int i = 1; i <= n; ++i)
        rows.push_back({{"id", i}, {"nombre", "Cat " + std::to_string(i)}, {"descripcion", i % 2 ? "" : "d"},
                        {"publicado_catalogo", i != 2}});
    return rows;
}

struct CategoriasRun {
    CatalogoFixture f;
    std::unique_ptr<CategoriasService> service;
    CategoriasScreen* screen = nullptr;
    explicit CategoriasRun(QSet<QString> keys = kCategoriasTodo) : f(std::move(keys)) {
        service = std::make_unique<CategoriasService>(*f.http);
    }
    // Kept apart from the constructor because showing the screen sets off its first load, so the
    // replies must be programmed before this is called. It returns once that load has ended,
    // whether it succeeded or failed.
    void open(int width = 1100) {
        screen = f.show(new CategoriasScreen(*service, f.session), width);
        QVERIFY(screen);
        QTRY_VERIFY(!screen->state().loading);
    }
    PagerBar* pager() const { return screen->view()->pager(); }
};

}  // namespace

class CatalogoListTest : public QObject {
    Q_OBJECT
private slots:
    // With 60 rows at 25 a page there are three pages, the last holding 60 - 50 = 10 rows. Two
    // presses of "next" lead there, and the buttons at either end of the range must be disabled.
    void pagesThroughTheBackendsPages() {
        CategoriasRun run;
        auto& res = run.f.backend.resource("categorias");
        res.paging = FakeResource::Paging::TopLevel;
        res.seed(categorias(60));
        run.open();
        QCOMPARE(run.f.backend.lastRequest().rawQuery, QStringLiteral("page=1&per_page=25"));
        QVERIFY(run.screen->view()->isWide());
        QCOMPARE(run.pager()->totalText(), QStringLiteral("Total: 60 categorías"));
        QCOMPARE(run.pager()->pageText(), QStringLiteral("1 / 3"));
        QVERIFY(!run.pager()->previousButton()->isEnabled());
        for (int i = 0; i < 2; ++i) {
            run.pager()->nextButton()->click();
            // Lets each page finish loading before the next press, so the second press starts from
            // page 2.
            QTRY_VERIFY(!run.screen->state().loading);
        }
        QCOMPARE(run.pager()->pageText(), QStringLiteral("3 / 3"));
        QVERIFY(!run.pager()->nextButton()->isEnabled());
        QVERIFY(run.pager()->previousButton()->isEnabled());
        QCOMPARE(run.screen->model()->rowCount(), 10);
        QCOMPARE(run.f.backend.lastRequest().rawQuery, QStringLiteral("page=3&per_page=25"));
    }

    // The three records cover the gaps a category can have. An empty or missing description is
    // shown as "-", a missing name stays empty, and a flag of null or 0 still counts as visible,
    // since only false hides.
    void cellsAndCardsOfACategory() {
        CategoriasRun run;
        run.f.backend.onJson("GET", "/categorias", Json::parse(R"([
            {"id":1,"nombre":"Pan","descripcion":"","publicado_catalogo":false},
            {"id":2,"nombre":"Leche","publicado_catalogo":null},
            {"id":3,"descripcion":"Frías","publicado_catalogo":0}])"));
        run.open();
        RowsTableModel* m = run.screen->model();
        QCOMPARE(m->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Catálogo"));
        // One list for each row, in column order: id, name, description, catalogue state.
        const QStringList expected[] = {{"1", "Pan", "-", "Oculta"}, {"2", "Leche", "-", "Visible"}, {"3", "", "Frías", "Visible"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) QCOMPARE(m->textAt(r, c), expected[r][c]);
        // Column 4 holds the actions. They are not cell text, so the test reads the names the
        // model offers to assistive technology.
        QCOMPARE(m->index(0, 4).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Editar, Eliminar"));

        // At 700 px the content is under the 800 px limit, so the same loaded rows must now appear
        // as cards.
        run.f.window->resize(700, 700);
        QTRY_VERIFY(!run.screen->view()->isWide());
        QList<RecordCard*> cards = run.screen->cards();
        QCOMPARE(cards.size(), 3);
        QCOMPARE(cards[0]->title(), QStringLiteral("Pan"));
        QCOMPARE(cards[0]->lines(), QStringList({"Descripción: -"}));
        QCOMPARE(cards[0]->chipTexts(), QStringList({"Oculta en catálogo"}));
        QCOMPARE(cards[1]->chipTexts(), QStringList({"Visible en catálogo"}));
        QVERIFY(!cards[0]->button("Ver"));  // there is no category page to view
        QVERIFY(cards[0]->button("Editar"));
        // The third card is used so that the id in the path, 3, cannot be mistaken for a default
        // or for the first row.
        cards[2]->button("Editar")->click();
        QCOMPARE(run.f.nav.gone.last(), QStringLiteral("/categorias/editar/3"));
        // The pager follows the list under its cards: a narrow window can page too.
        QVERIFY(run.screen->view()->pager()->isVisibleTo(run.screen));
        QCOMPARE(run.screen->view()->pager()->parentWidget(), run.screen->view()->cardsPage());
    }

    // The content is the body less 12 px on each side: 800 px of content is wide.
    void widthRule_data() {
        QTest::addColumn<int>("content");
        QTest::addColumn<bool>("wide");
        QTest::newRow("800 table") << 800 << true;
        QTest::newRow("799 cards") << 799 << false;
    }
    void widthRule() {
        QFETCH(int, content);
        QFETCH(bool, wide);
        CategoriasRun run;
        run.f.backend.onJson("GET", "/categorias", categorias(2));
        // The window is made 24 px wider to make up for the two margins: 824 gives 800 px of
        // content and a table, 823 gives 799 and cards.
        run.open(content + 24);
        // Awaited because the layout may still be settling after the load. It also checks the
        // margins themselves, without which the rows would not test the exact limit.
        QTRY_COMPARE(run.screen->view()->width(), content);
        QCOMPARE(run.screen->view()->isWide(), wide);
        QCOMPARE(run.screen->masOpcionesToggle()->isVisible(), !wide);
    }

    // Two users on a narrow screen. Without "categorias.crear" the add button stays hidden, even
    // with the options opened. With it, the button is visible at first, hides when the options
    // section is opened and is visible again once that section's header is expanded.
    void narrowAddButtonAndMoreOptions() {
        CategoriasRun run({"categorias.ver"});
        run.f.backend.onJson("GET", "/categorias", categorias(1));
        run.open(600);
        QVERIFY(!run.screen->agregarButton()->isVisible());
        run.screen->masOpcionesToggle()->click();
        QVERIFY(run.screen->masOpcionesSection()->isVisible());
        QVERIFY(!run.screen->masOpcionesHeader()->isChecked());  // closed at first, and empty
        run.screen->masOpcionesHeader()->click();
        QVERIFY(!run.screen->agregarButton()->isVisible());

        // Building a second run installs its own navigator as the current one, so the visit
        // checked at the end is recorded in full and not in the first run.
        CategoriasRun full;
        full.f.backend.onJson("GET", "/categorias", categorias(1));
        full.open(600);
        QVERIFY(full.screen->agregarButton()->isVisible());
        full.screen->masOpcionesToggle()->click();
        QVERIFY(!full.screen->agregarButton()->isVisible());
        full.screen->masOpcionesHeader()->click();
        QVERIFY(full.screen->agregarButton()->isVisible());
        full.screen->agregarButton()->click();
        QCOMPARE(full.f.nav.gone.last(), QStringLiteral("/categorias/nuevo"));
    }

    // Each row gives a module, the user's keys and the actions its rows must then offer. Units
    // have a "Ver" action that comes with the view key; categories and brands have none, so a user
    // who can just view categories gets an empty text.
    void actionsFollowPermissions_data() {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("actions");
        QTest::newRow("units, view only") << "unidades" << QStringList{"unidades.ver"} << "Ver";
        QTest::newRow("units, all") << "unidades"
                                    << QStringList{"unidades.ver", "unidades.editar", "unidades.eliminar"}
                                    << "Ver, Editar, Eliminar";
        QTest::newRow("categories, view only") << "categorias" << QStringList{"categorias.ver"} << "";
        QTest::newRow("brands, edit") << "marcas" << QStringList{"marcas.ver", "marcas.editar"} << "Editar";
    }
    void actionsFollowPermissions() {
        QFETCH(QString, module);
        QFETCH(QStringList, keys);
        QFETCH(QString, actions);
        CatalogoFixture f(QSet<QString>(keys.begin(), keys.end()));
        std::unique_ptr<UnidadesService> u;
        std::unique_ptr<CategoriasService> c;
        std::unique_ptr<MarcasService> m;
        RecordListScreen* screen = nullptr;
        // One record serves the three modules. The symbol matters for units alone, where it is
        // checked in column 2.
        const Json rows = Json::parse(R"([{"id":7,"nombre":"Kilo","simbolo":"kg"}])");
        if (module == "unidades") {
            f.backend.onJson("GET", "/unidad", rows);
            u = std::make_unique<UnidadesService>(*f.http);
            screen = f.show(new UnidadesScreen(*u, f.session));
        } else if (module == "categorias") {
            f.backend.onJson("GET", "/categorias", rows);
            c = std::make_unique<CategoriasService>(*f.http);
            screen = f.show(new CategoriasScreen(*c, f.session));
        } else {
            // Brands get their rows inside a "data" object while the other two get a bare array,
            // so both reply shapes have to load.
            f.backend.onJson("GET", "/marcas", {{"data", rows}});
            m = std::make_unique<MarcasService>(*f.http);
            screen = f.show(new MarcasScreen(*m, f.session));
        }
        QVERIFY(screen);
        QTRY_COMPARE(screen->model()->rowCount(), 1);
        QCOMPARE(screen->model()->index(0, screen->model()->actionsColumn()).data(Qt::AccessibleTextRole).toString(),
                 actions);
        // No row of the table includes a "crear" key, so the add button must be hidden for each
        // module.
        QVERIFY(!screen->agregarButton()->isVisible());
        if (module == "unidades") {
            QCOMPARE(screen->model()->textAt(0, 2), QStringLiteral("kg"));
            screen->runAction(rows[0], "Ver");
            QCOMPARE(f.nav.gone.last(), QStringLiteral("/unidades/ver/7"));
        }
    }

    // Bad replies fail the load with the toast and keep what was shown.
    void badPageKeepsTheRows_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("real page number") << QByteArray(R"({"data":[],"current_page":2.0,"last_page":3,"total":9})");
        QTest::newRow("text total") << QByteArray(R"({"data":[],"total":"9"})");
        QTest::newRow("data not a list") << QByteArray(R"({"data":{"id":1}})");
    }
    void badPageKeepsTheRows() {
        QFETCH(QByteArray, reply);
        CategoriasRun run;
        run.f.backend.onJson("GET", "/categorias", {{"data", categorias(3)}, {"current_page", 1}, {"last_page", 2}, {"total", 30}});
        run.open();
        // Takes over the route after the first good load, so the bad reply meets a screen that
        // already has three rows and a total of 30 to keep.
        run.f.backend.on("GET", "/categorias", [reply](const RecordedRequest&) {
            FakeResponse r;
            r.body = reply;
            return r;
        });
        // Typing in the search field is what triggers the second load.
        run.screen->searchField()->setText("x");
        QTRY_VERIFY(run.f.toast().startsWith(QStringLiteral("Error al obtener categorías: ")));
        QTRY_VERIFY(!run.screen->state().loading);
        QCOMPARE(run.screen->model()->rowCount(), 3);
        QCOMPARE(run.pager()->totalText(), QStringLiteral("Total: 30 categorías"));
    }

    void httpFailureToastsAndRowWithoutIntegerIdIsInert() {
        CategoriasRun run;
        run.f.backend.onJson("GET", "/categorias", Json::parse(R"([{"id":"4","nombre":"Rara"}])"));
        run.open();
        // The id is the text "4" and not a number, so the row is still listed but its first action
        // is disabled.
        QVERIFY(!RowActionsDelegate::unpack(run.screen->model()->index(0, 4).data(RowActionsDelegate::ActionsRole))[0].enabled);
        run.f.backend.setStatus("GET", "/categorias", 500, {{"message", "Caído"}});
        run.screen->searchField()->setText("p");
        QTRY_VERIFY(run.f.toast().startsWith(QStringLiteral("Error al obtener categorías: ")));
        // The row loaded before the failure is still shown.
        QCOMPARE(run.screen->model()->rowCount(), 1);
    }

    // Each keystroke loads page 1 at once; a late older reply does not replace the newer rows.
    void latestSearchWins() {
        CategoriasRun run;
        // The reply names its row after the search text, so the name in the table tells which
        // request it came from. An empty search answers "todas".
        run.f.backend.on("GET", "/categorias", [](const RecordedRequest& r) {
            const std::string q = r.queryValue("q").toStdString();
            return FakeResponse::json(Json::array({{{"id", 1}, {"nombre", q.empty() ? "todas" : q}}}));
        });
        run.open();
        // Set after open(), so it slows the requests for "p" and "pa" but not the first load.
        run.f.backend.setDelay("GET", "/categorias", 400);
        QTest::keyClicks(run.screen->searchField(), "pa");
        // Lets both slow requests reach the backend while the delay applies. It is then lifted, so
        // the reply for "pan" overtakes the other two.
        QTest::qWait(50);
        run.f.backend.clearOverrides();
        QTest::keyClicks(run.screen->searchField(), "n");
        // Four requests: the first load, then one for each of the three keystrokes. The checks on
        // reqs[1] and reqs[3] rely on this order.
        QTRY_COMPARE(run.f.backend.requestsTo("GET", "/categorias").size(), 4);
        QTRY_COMPARE(run.screen->model()->textAt(0, 1), QStringLiteral("pan"));
        QVERIFY(!run.screen->state().loading);
        // The wait has to outlast the 400 ms delay, or the late replies would not have had their
        // chance to replace the row.
        QTest::qWait(600);  // the delayed "p" and "pa" replies arrive now
        QCOMPARE(run.screen->model()->textAt(0, 1), QStringLiteral("pan"));
        QVERIFY(!run.screen->state().loading);
        const QList<RecordedRequest> reqs = run.f.backend.requestsTo("GET", "/categorias");
        QCOMPARE(reqs[1].rawQuery, QStringLiteral("q=p&page=1&per_page=25"));
        QCOMPARE(reqs[3].rawQuery, QStringLiteral("q=pan&page=1&per_page=25"));
    }

    // With 26 rows at 25 a page, page 2 holds one row, the one with id 26. Deleting it empties the
    // page being shown, which is the edge case for reloading the current page.
    void deleteAsksThenReloadsTheCurrentPage() {
        CategoriasRun run;
        auto& res = run.f.backend.resource("categorias");
        res.paging = FakeResource::Paging::TopLevel;
        res.seed(categorias(26));
        run.open();
        run.pager()->nextButton()->click();
        QTRY_COMPARE(run.pager()->pageText(), QStringLiteral("2 / 2"));
        // Cancelled: nothing is sent.
        QTimer::singleShot(50, run.screen, [&] { run.screen->findChild<ConfirmDialog*>()->cancelButton()->click(); });
        // The timer that presses the dialog's button is started before the action, so the press
        // still comes if the action does not return until the dialog is answered.
        run.screen->runAction(run.screen->model()->rowAt(0), "Eliminar");
        QTest::qWait(150);
        QVERIFY(run.f.backend.requestsTo("DELETE", "/categorias/26").isEmpty());
        QTimer::singleShot(50, run.screen, [&] {
            auto* d = run.screen->findChild<ConfirmDialog*>();
            QCOMPARE(d->windowTitle(), QStringLiteral("Confirmar eliminación"));
            d->confirmButton()->click();
        });
        run.screen->runAction(run.screen->model()->rowAt(0), "Eliminar");
        QTRY_COMPARE(run.f.toast(), QStringLiteral("Categoría eliminada"));
        // Three loads: the first page, the move to page 2 and the reload after the delete. The
        // cancelled attempt must not have added one.
        QTRY_COMPARE(run.f.backend.requestsTo("GET", "/categorias").size(), 3);
        // The screen asks for page 2 again, although the 25 rows left now fit on one page.
        QCOMPARE(run.f.backend.lastRequest().queryValue("page"), QStringLiteral("2"));
        QTRY_VERIFY(!run.screen->state().loading);
        // The page shown is the one the backend reports (this one falls back to the last page).
        QCOMPARE(run.pager()->pageText(), QStringLiteral("1 / 1"));
        QCOMPARE(run.screen->model()->rowCount(), 25);
    }

    // A refused delete tells its error and leaves the list alone. The single GET is the one from
    // open(), so a second would mean the screen had reloaded.
    void failedDeleteToastsWithoutReload() {
        CategoriasRun run;
        run.f.backend.onJson("GET", "/categorias", categorias(1));
        // The ":id" part of the route stands for the id of whichever row is deleted, here 1.
        run.f.backend.onJson("DELETE", "/categorias/:id", {{"message", "En uso"}}, 409);
        run.open();
        QTimer::singleShot(50, run.screen, [&] { run.screen->findChild<ConfirmDialog*>()->confirmButton()->click(); });
        run.screen->runAction(run.screen->model()->rowAt(0), "Eliminar");
        QTRY_VERIFY(run.f.toast().startsWith(QStringLiteral("Error al eliminar: ")));
        QCOMPARE(run.f.backend.requestsTo("GET", "/categorias").size(), 1);
    }

    // Deletes the screen while its first load is still waiting for a reply. The late reply must
    // neither reach the deleted screen nor leave a toast behind.
    void closedWhileLoadingChangesNothing() {
        CategoriasRun run;
        run.f.backend.onJson("GET", "/categorias", categorias(1));
        run.f.backend.setDelay("GET", "/categorias", 200);
        // Built by hand because open() waits for the load to end, and here it must still be
        // running.
        auto* screen = new CategoriasScreen(*run.service, run.f.session);
        run.f.layout->addWidget(screen);
        QTest::qWait(20);
        delete screen;
        // The 20 ms above let the request go out before the delete; these 350 ms outlast its 200
        // ms delay, so the reply has arrived before the toast is checked.
        QTest::qWait(350);
        QCOMPARE(run.f.toast(), QString());
    }
};

VOK_TEST(CatalogoListTest)
#include "catalogo_list_tests.moc"

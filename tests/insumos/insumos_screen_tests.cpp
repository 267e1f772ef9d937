/*
 * Tests the list screen for insumos against a fake backend: searching, card contents, paging,
 * deleting, opening the forms and the change of layout with the width. ScreenRun opens the screen
 * and waits for its first load; tests then act on the widgets and compare the list requests
 * recorded so far, the toasts and the recorded routes. The count of list requests is the main
 * evidence that something did or did not reload, so it starts at one after open(). List replies
 * have to be registered before open(), and later ones replace them for the next load.
 */
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "insumos/insumos_fixture.h"
#include "screens/insumos/insumos_screen.h"
#include "support/test_registry.h"
#include "widgets/confirm_dialog.h"
#include "widgets/pager_bar.h"
#include "widgets/record_card.h"
#include "widgets/table_cards_view.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

const QString kInsumosGet = QStringLiteral("GET");
const QString kList = QStringLiteral("/api/insumos");

// stock is Json and not a number, so a test can pass text such as "12.5" as well. The id is 1,
// which the delete and edit paths in the tests rely on.
Json kgRow(const Json& stock) {
    return {{"id_insumo", 1}, {"nombre", "Bolsa"}, {"categoria", {{"nombre", "Empaque"}}},
            {"unidad", {{"nombre", "Kilogramo"}, {"simbolo", "kg"}}}, {"stock_actual", stock}};
}

struct ScreenRun {
    InsumosScreenFixture f;
    InsumosScreen* screen = nullptr;
    // Ends after the first load, so lists() then holds one request. The default width of 1000
    // gives the wide layout, which starts at 800.
    void open(int width = 1000) {
        screen = new InsumosScreen(*f.insumos, *f.categorias, *f.unidades);
        f.open(screen, width);
        QTRY_VERIFY(!screen->state().loading);
    }
    QList<RecordedRequest> lists() const { return f.backend.requestsTo(kInsumosGet, kList); }
    RecordCard* card(int i = 0) const { return screen->cards().value(i); }
    QLabel* pill(int i = 0) const { return screen->view()->cards().value(i)->findChild<QLabel*>("StockPill"); }
    QLabel* tile(int i = 0) const { return screen->view()->cards().value(i)->findChild<QLabel*>("InsumoTile"); }
    // Picks the menu entry by its exact text. With no match nothing happens here, and the test
    // fails later, when the expected dialog or route does not appear.
    void trigger(int i, const QString& action) {
        for (QAction* a : card(i)->menuButton()->menu()->actions())
            if (a->text() == action) a->trigger();
    }
};

}  // namespace

class InsumosScreenTest : public QObject {
    Q_OBJECT
private slots:
    void eachKeystrokeLoadsAndTheLatestWins() {
        ScreenRun run;
        // The reply repeats the search text as the name of the row, so the card title tells which
        // request the rows on screen came from.
        run.f.backend.on(kInsumosGet, kList, [](const RecordedRequest& r) {
            const QString q = r.queryValue("busqueda");
            return FakeResponse::json(insumosPage(Json::array({{{"id_insumo", 1}, {"nombre", q.toStdString()}}})));
        });
        run.open();
        run.f.backend.setDelay(kInsumosGet, kList, 300);  // the reply to "b" comes last
        QTest::keyClicks(run.screen->searchField(), "b");
        // The request for "b" has to be recorded before the delay is lifted, so that it is the
        // slow one and the request for "bo" is answered at once.
        QTRY_COMPARE(run.lists().size(), 2);
        run.f.backend.clearOverrides();
        QTest::keyClicks(run.screen->searchField(), "o");
        QTRY_COMPARE(run.lists().size(), 3);
        QCOMPARE(run.lists()[1].rawQuery, QStringLiteral("page=1&per_page=20&busqueda=b"));
        QCOMPARE(run.lists()[2].rawQuery, QStringLiteral("page=1&per_page=20&busqueda=bo"));
        QTRY_VERIFY(!run.screen->state().loading);
        // Outlasts the 300 ms delay, so the late reply to "b" has come in. The title must still be
        // "bo".
        QTest::qWait(400);
        QCOMPARE(run.card()->title(), QStringLiteral("bo"));
    }

    void cardsShowStockUnitCategoryAndDate_data() {
        QTest::addColumn<Json>("row");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<bool>("bajo");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<QString>("fecha");
        // With the next row this pins the limit: 99.99 is low and 100 is not.
        QTest::newRow("low") << kgRow(99.99) << "Stock bajo: 99.99 kg" << true
                             << QStringList{"Categoria: Empaque", "Unidad: Kilogramo"} << "Actualizado: --/--/----";
        QTest::newRow("enough") << kgRow(100) << "Stock ok: 100.00 kg" << false
                                << QStringList{"Categoria: Empaque", "Unidad: Kilogramo"} << "Actualizado: --/--/----";
        // Three fallbacks in one row: stock sent as text is read as a number and shown with two
        // decimals, an empty symbol gives way to the unit name, and the category may be plain
        // text. 23:30 UTC plus nine hours is 08:30 on the next day, hence 06/03.
        Json sinSimbolo = kgRow("12.5");
        sinSimbolo["unidad"]["simbolo"] = "";
        sinSimbolo["categoria"] = "Aseo";
        sinSimbolo["updated_at"] = "2024-03-05T23:30:00Z";  // 6 March on a Tokyo clock
        QTest::newRow("no symbol, text category, updated_at")
            << sinSimbolo << "Stock bajo: 12.50 Kilogramo" << true << QStringList{"Categoria: Aseo", "Unidad: Kilogramo"}
            << "Actualizado: 06/03/2024";
        // Stock that is no number counts as 0.00 and so as low. fecha_actualizacion wins over
        // updated_at even when it is no date, and is then shown as it came.
        Json desnudo = {{"id_insumo", 2}, {"nombre", "Cinta"}, {"stock_actual", "abc"},
                        {"fecha_actualizacion", "ayer"}, {"updated_at", "2024-01-01T00:00:00Z"}};
        QTest::newRow("bare") << desnudo << "Stock bajo: 0.00 N/D" << true
                              << QStringList{"Categoria: Sin categoría", "Unidad: N/D"} << "Actualizado: ayer";
    }
    void cardsShowStockUnitCategoryAndDate() {
        QFETCH(Json, row);
        QFETCH(QString, pill);
        QFETCH(bool, bajo);
        QFETCH(QStringList, chips);
        QFETCH(QString, fecha);
        ScreenRun run;
        run.f.backend.onJson(kInsumosGet, kList, insumosPage(Json::array({row})));
        run.open(600);
        QTRY_COMPARE(run.screen->cards().size(), 1);
        QCOMPARE(run.card()->chipTexts(), chips);
        QCOMPARE(run.card()->lines(), QStringList{fecha});
        QCOMPARE(run.pill()->text(), pill);
        QCOMPARE(run.pill()->property("bajo").toBool(), bajo);
        QVERIFY(run.pill()->styleSheet().contains(bajo ? "#E65100" : "#2E7D32"));  // orange, else green
        QCOMPARE(run.tile()->accessibleName(), bajo ? QStringLiteral("Stock bajo") : QStringLiteral("Stock ok"));
    }

    void pagerFollowsTheReply_data() {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<bool>("pager");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<bool>("vacio");
        const Json tres = Json::array({kgRow(1), kgRow(2), kgRow(3)});
        // Without meta the total is the number of rows received, here 3, on page 1 of 1.
        QTest::newRow("no meta") << Json{{"data", tres}} << true << "Total: 3 insumos" << "1 / 1" << false;
        QTest::newRow("total 0") << insumosPage(Json::array()) << false << "Total: 0 insumos" << "1 / 1" << true;
        // No rows but a total of 41: the empty label shows and the pager stays, so the user can
        // get back to a page with rows. Only a total of 0 hides it. The page is shown as sent,
        // even past the last one.
        QTest::newRow("empty page of a list") << insumosPage(Json::array(), 4, 3, 41) << true << "Total: 41 insumos"
                                              << "4 / 3" << true;
    }
    void pagerFollowsTheReply() {
        QFETCH(Json, reply);
        QFETCH(bool, pager);
        QFETCH(QString, total);
        QFETCH(QString, pages);
        QFETCH(bool, vacio);
        ScreenRun run;
        run.f.backend.onJson(kInsumosGet, kList, reply);
        run.open();
        QCOMPARE(run.screen->pager()->isVisibleTo(run.screen), pager);
        QCOMPARE(run.screen->pager()->totalText(), total);
        QCOMPARE(run.screen->pager()->pageText(), pages);
        QCOMPARE(run.screen->vacioLabel()->isVisibleTo(run.screen), vacio);
    }

    // While the next page loads the pager stays where it was (it does not blink away).
    void pagerStaysWhileAPageLoads() {
        ScreenRun run;
        run.f.backend.onJson(kInsumosGet, kList, insumosPage(Json::array({kgRow(1)}), 1, 3, 41));
        run.open();
        QVERIFY(run.screen->pager()->isVisibleTo(run.screen));
        run.f.backend.setDelay(kInsumosGet, kList, 300);
        // Calls the load directly and keeps the task, so the checks below run while the delayed
        // reply is still on its way; waitFor then runs the load to its end before the last check.
        QCoro::Task<void> next = run.screen->_cargarInsumos(2);
        QTRY_VERIFY(run.screen->state().loading);
        QVERIFY(run.screen->pager()->isVisibleTo(run.screen));
        QCoro::waitFor(std::move(next));
        QVERIFY(run.screen->pager()->isVisibleTo(run.screen));
    }

    // A page that does not say which it is stands as the page asked for: the pager does
    // not fall back to the first, so "next" does not ask for the same page again.
    void aPageWithoutItsNumberIsThePageAskedFor() {
        ScreenRun run;
        run.f.backend.onJson(kInsumosGet, kList, insumosPage(Json::array({kgRow(1)}), 1, 3, 41));
        run.open();
        QCOMPARE(run.screen->pager()->pageText(), QStringLiteral("1 / 3"));
        // This meta has no current_page, so the 2 in "2 / 3" can only come from the page that was
        // requested.
        run.f.backend.onJson(kInsumosGet, kList,
                             Json{{"data", Json::array({kgRow(2)})}, {"meta", {{"last_page", 3}, {"total", 41}}}});
        run.screen->pager()->nextButton()->click();
        QTRY_COMPARE(run.screen->pager()->pageText(), QStringLiteral("2 / 3"));
    }

    // All four bodies parse as JSON and fail on their shape alone. In the last one the page is the
    // text "2", which is refused and not converted. Three of them carry an error beside or inside
    // data, and none may clear the list.
    void badRepliesKeepTheRows_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not a map") << QByteArray("[1,2]");
        QTest::newRow("data not a list") << QByteArray(R"({"data":{"a":1}})");
        QTest::newRow("meta not a map") << QByteArray(R"({"data":[],"meta":[1]})");
        QTest::newRow("page as text") << QByteArray(R"({"data":[],"meta":{"current_page":"2"}})");
    }
    void badRepliesKeepTheRows() {
        QFETCH(QByteArray, body);
        ScreenRun run;
        run.f.backend.onJson(kInsumosGet, kList, insumosPage(Json::array({kgRow(5)}), 1, 2, 21));
        run.open();
        run.f.backend.on(kInsumosGet, kList, [body](const RecordedRequest&) {
            FakeResponse r;
            r.body = body;
            return r;
        });
        run.screen->actualizarButton()->click();
        QTRY_VERIFY(!run.f.toasts->seen.isEmpty());
        QVERIFY(run.f.toasts->last().startsWith("Error al cargar insumos: "));
        QVERIFY(run.f.toasts->seen.last().first);
        QTRY_VERIFY(!run.screen->state().loading);
        QCOMPARE(run.screen->cards().size(), 1);
        QCOMPARE(run.screen->pager()->totalText(), QStringLiteral("Total: 21 insumos"));
    }

    // The page asked for after a delete depends on the rows that were shown. A lone row on page 3
    // leaves that page empty, so page 2 is loaded; with two rows page 3 is loaded again; on page 1
    // there is no step back to page 0.
    void deletingStepsBackOnlyFromALoneRow_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("reload");
        QTest::newRow("only row of page 3") << 1 << 3 << "page=2&per_page=20";
        QTest::newRow("one of several on page 3") << 2 << 3 << "page=3&per_page=20";
        QTest::newRow("only row of page 1") << 1 << 1 << "page=1&per_page=20";
    }
    void deletingStepsBackOnlyFromALoneRow() {
        QFETCH(int, rows);
        QFETCH(int, page);
        QFETCH(QString, reload);
        ScreenRun run;
        Json data = Json::array();
        for (int i = 0; i < rows; ++i) data.push_back({{"id_insumo", 7 + i}, {"nombre", "Bolsa"}});
        // The backend answers with this page number whatever was asked, so the screen stands on
        // page 3 right after opening, with no clicks on the pager. Ids start at 7, so card 0
        // matches the DELETE path below.
        run.f.backend.onJson(kInsumosGet, kList, insumosPage(data, page, 3, 41));
        run.f.backend.onJson("DELETE", "/api/insumos/7", {{"message", "ok"}});
        run.open();
        run.trigger(0, "Eliminar");
        auto* confirm = stock_test::openDialog<ConfirmDialog>(run.screen);
        QVERIFY(confirm);
        QCOMPARE(confirm->windowTitle(), QStringLiteral("Eliminar Insumo"));
        confirm->confirmButton()->click();
        QTRY_COMPARE(run.lists().size(), 2);
        QCOMPARE(run.lists().last().rawQuery, reload);
        QVERIFY(run.f.toasts->has("Insumo eliminado"));
    }

    void refusedOrFailedDeleteIsToldAndNothingReloads_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("body");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused with message") << 422 << Json{{"message", "Insumo en uso"}} << "Error al eliminar: Insumo en uso";
        QTest::newRow("refused bare") << 404 << Json() << "Error al eliminar: Solicitud rechazada (404)";
    }
    void refusedOrFailedDeleteIsToldAndNothingReloads() {
        QFETCH(int, status);
        QFETCH(Json, body);
        QFETCH(QString, toast);
        ScreenRun run;
        run.f.backend.onJson(kInsumosGet, kList, insumosPage(Json::array({kgRow(5)})));
        run.f.backend.onJson("DELETE", "/api/insumos/1", body, status);
        run.open();
        run.trigger(0, "Eliminar");
        auto* confirm = stock_test::openDialog<ConfirmDialog>(run.screen);
        QVERIFY(confirm);
        confirm->confirmButton()->click();
        QTRY_VERIFY(!run.f.toasts->seen.isEmpty());
        QCOMPARE(run.f.toasts->last(), toast);
        QVERIFY(run.f.toasts->seen.last().first);
        // Leaves time for an unwanted reload to be recorded; the one request counted next is the
        // load from open().
        QTest::qWait(50);
        QCOMPARE(run.lists().size(), 1);
    }

    // An id beyond 32 bits reaches the edit route and the delete path whole.
    void editAndDeleteKeepA64BitId() {
        ScreenRun run;
        // The id is 2^40 + 1. Cut to 32 bits it would become 1, and both the route and the DELETE
        // path would name another insumo.
        run.f.backend.onJson(kInsumosGet, kList,
                             insumosPage(Json::array({{{"id_insumo", 1099511627777LL}, {"nombre", "Bolsa"}}})));
        run.f.backend.onJson("DELETE", "/api/insumos/1099511627777", {{"message", "ok"}});
        run.open();
        run.trigger(0, "Editar");
        QTRY_COMPARE(run.f.nav.gone, QStringList{QStringLiteral("/insumos/editar/1099511627777")});
        run.f.nav.leavePushed();
        // Leaving the form reloads the list, so wait for that to settle before using a card's menu
        // again.
        QTRY_VERIFY(!run.screen->state().loading);
        run.trigger(0, "Eliminar");
        auto* confirm = stock_test::openDialog<ConfirmDialog>(run.screen);
        QVERIFY(confirm);
        confirm->confirmButton()->click();
        QTRY_COMPARE(run.f.backend.requestsTo("DELETE", "/api/insumos/1099511627777").size(), 1);
    }

    void formsReloadWhenTheyLeave_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("reload");
        QTest::newRow("nuevo") << "Nuevo Insumo" << "/insumos/nuevo" << "page=1&per_page=20&busqueda=bo";
        QTest::newRow("editar") << "Editar" << "/insumos/editar/1" << "page=2&per_page=20&busqueda=bo";
    }
    void formsReloadWhenTheyLeave() {
        QFETCH(QString, action);
        QFETCH(QString, route);
        QFETCH(QString, reload);
        ScreenRun run;
        // Each reply says page 2, so the screen stands there when a form opens. After an edit it
        // loads page 2 again; after a new insumo it goes to page 1. Both keep the search text.
        run.f.backend.onJson(kInsumosGet, kList, insumosPage(Json::array({kgRow(5)}), 2, 3, 41));
        run.open();
        QTest::keyClicks(run.screen->searchField(), "bo");
        // One load from open() and one for each of the two keys typed.
        QTRY_COMPARE(run.lists().size(), 3);
        QTRY_VERIFY(!run.screen->state().loading);
        if (action == QLatin1String("Editar")) run.trigger(0, action);
        else run.screen->nuevoButton()->click();
        QTRY_COMPARE(run.f.nav.gone, QStringList{route});
        QTest::qWait(30);
        QCOMPARE(run.lists().size(), 3);  // nothing while the form is open
        run.f.nav.leavePushed();
        QTRY_COMPARE(run.lists().size(), 4);
        QCOMPARE(run.lists().last().rawQuery, reload);
    }

    void filtersMoveAtEightHundredAndKeepTheSearch_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("800 row") << 800 << true;
        QTest::newRow("799 section") << 799 << false;
    }
    void filtersMoveAtEightHundredAndKeepTheSearch() {
        QFETCH(int, width);
        QFETCH(bool, wide);
        ScreenRun run;
        run.f.backend.onJson(kInsumosGet, kList, insumosPage(Json::array({kgRow(5)})));
        run.open(width);
        QTRY_COMPARE(run.screen->isWide(), wide);
        QCOMPARE(run.screen->filtrosPanel()->isVisibleTo(run.screen), !wide);
        QCOMPARE(run.screen->searchField()->isVisibleTo(run.screen), wide);  // the section starts closed
        if (!wide) {
            run.screen->filtrosHeader()->click();
            QVERIFY(run.screen->searchField()->isVisibleTo(run.screen));
        }
        run.screen->searchField()->setText("cin");
        // Crosses the limit of 800 in the other direction: 800 goes down to 700, and 799 goes up
        // to 1000. The search text has to survive the move between the two layouts.
        run.f.window->resize(wide ? 700 : 1000, 800);
        QTRY_COMPARE(run.screen->isWide(), !wide);
        QCOMPARE(run.screen->searchField()->text(), QStringLiteral("cin"));
        QCOMPARE(run.screen->searchField()->isVisibleTo(run.screen), !wide);  // the section stays closed
        // Stacking follows the width of the screen widget itself, with its own limit of 640, and
        // not the wide flag.
        QCOMPARE(run.screen->pager()->isStacked(), run.screen->width() < 640);
    }
};

VOK_TEST(InsumosScreenTest)
#include "insumos_screen_tests.moc"

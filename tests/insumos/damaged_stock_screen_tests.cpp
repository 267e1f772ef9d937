/*
 * Drives the damaged-stock list screen against a fake backend and checks the requests it sends and
 * what it then shows. Each test registers replies, builds a DanadoRun, opens the screen and then
 * acts through its widgets or its slots. Requests recorded by the backend are the main evidence: a
 * reload shows as one more entry in lists(), and its query tells which page and filters were asked
 * for. Replies arrive through the event loop, so results are awaited with the QTRY macros before
 * plain comparisons. A list reply has to be registered before open(), because opening already
 * requests page 1.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "productos_stock/stock_test_support.h"
#include "router/fake_session.h"
#include "screens/damaged_stock/damaged_stock_dialogs.h"
#include "screens/damaged_stock/damaged_stock_screen.h"
#include "services/damaged_stock_service.h"
#include "support/test_registry.h"
#include "widgets/confirm_dialog.h"
#include "widgets/filtros_panel.h"
#include "widgets/pager_bar.h"
#include "widgets/record_card.h"
#include "widgets/retry_bar.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

using vok::test::RecordedRequest;

namespace {

const QString kGetDanado = QStringLiteral("GET");
const QString kListDanado = QStringLiteral("/api/damaged-stock");
// The full set of permission keys, used when a test does not care about permissions. The action
// rows pass this set or only the viewing key.
const QSet<QString> kTodoDanado = {"damaged_stock.ver", "damaged_stock.crear", "damaged_stock.editar",
                                   "damaged_stock.eliminar"};

// The default stage and result leave the record open, so all row actions are offered to a user
// with every key. The supplier sits inside item_data, where the detail dialog looks for it.
Json registroDanado(int id, const char* etapa = "RECIBIDO", const char* resultado = "PENDIENTE") {
    return {{"id", id},
            {"item_id", 12},
            {"item_type", "PRODUCTO"},
            {"cantidad", 2},
            {"sucursal_id", 3},
            {"etapa", etapa},
            {"resultado", resultado},
            {"notas", "golpeado"},
            {"item_nombre", "Café"},
            {"item_data", {{"proveedor", {{"nombre", "Lempira"}}}}},
            {"sucursal", {{"id", 3}, {"nombre", "Centro"}}},
            {"created_at", "2025-03-01T10:00:00Z"},
            {"updated_at", "2025-03-02T11:30:00Z"}};
}
// A negative total means "count the rows": two rows give 2, while passing 42 with the same two
// rows imitates one page of a longer list.
Json paginaDanado(const Json& rows, int current = 1, int last = 1, long long total = -1) {
    return {{"data", rows},
            {"meta", {{"current_page", current}, {"last_page", last}, {"total", total < 0 ? (long long)rows.size() : total}}}};
}

// Holds the backend, service, session and screen of one test. The service is built on the client
// of the fixture, so the fixture is declared first: members are destroyed in reverse order and the
// service goes before the client it uses.
struct DanadoRun {
    stock_test::Fixture f;
    std::unique_ptr<DamagedStockService> service;
    FakeSession session;
    DamagedStockScreen* screen = nullptr;
    // The branch lookup gets a good answer here, because the screen reads it on opening. A test
    // that needs it to fail registers another answer before calling open().
    explicit DanadoRun(QSet<QString> keys = kTodoDanado) {
        session.keys = std::move(keys);
        service = std::make_unique<DamagedStockService>(*f.client);
        f.backend.onJson(kGetDanado, QStringLiteral("/api/productos/foraneas"),
                         {{"sucursales", Json::array({{{"id", 3}, {"nombre", "Centro"}}})}});
    }
    // Returns once the first list load has ended, whether it succeeded or not. The default width
    // of 1100 is past the 800 pixel limit, so tests get the table unless they ask for less. The
    // branch read is separate and may still be running.
    void open(int width = 1100) {
        screen = new DamagedStockScreen(*service, session);
        f.open(screen, width);
        QTRY_VERIFY(!screen->state().loading);
    }
    // Counts only list reads, not lookups or writes. After open() the size is 1, so a test expects
    // 2 after its first reload.
    QList<RecordedRequest> lists() const { return f.backend.requestsTo(kGetDanado, kListDanado); }
    // Gives the names in the order the row offers them, including actions that are switched off at
    // the moment.
    QStringList actionNames(int row) const {
        QStringList out;
        for (const RowAction& a : screen->model()->actionsAt(row)) out << a.name;
        return out;
    }
};

}  // namespace

class DamagedStockScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Checks the exact opening query and then the two ways of filtering: choosing in a combo and
    // pressing Return in the search field.
    void openingAsksForBranchesAndPageOne() {
        DanadoRun run;
        run.f.backend.onJson(kGetDanado, kListDanado, paginaDanado(Json::array({registroDanado(1)})));
        run.open();
        QCOMPARE(run.lists().size(), 1);
        // The whole raw query is compared, so the order of the parameters and the encoded spaces
        // in the sort name count too. No search parameter is sent while the field is empty.
        QCOMPARE(run.lists().first().rawQuery,
                 QStringLiteral("page=1&per_page=20&sucursal_id=all&item_type=all&etapa=all&resultado=all"
                                "&orden=Fecha%20creado%20Desc"));
        // The branches come from their own request, so this has to wait. The two entries are the
        // "all" choice and Centro, whose id 3 is kept as text in the item data.
        QTRY_COMPARE(run.screen->sucursalCombo()->count(), 2);
        QCOMPARE(run.screen->sucursalCombo()->itemData(1).toString(), QStringLiteral("3"));
        // A filter choice loads page 1 at once with it.
        run.screen->etapaCombo()->activated(2);
        // The combo's signal was emitted by hand with index 2, after the "all" and RECIBIDO
        // entries, so the query must carry EN_RECLAMO.
        QTRY_COMPARE(run.lists().size(), 2);
        QCOMPARE(run.lists().last().queryValue(QStringLiteral("etapa")), QStringLiteral("EN_RECLAMO"));
        run.screen->searchField()->setText(QStringLiteral("  12 "));
        QTest::keyClick(run.screen->searchField(), Qt::Key_Return);
        QTRY_COMPARE(run.lists().size(), 3);
        // The screen trims the text before it sends it: "  12 " goes out as "12". The service
        // itself leaves spaces alone.
        QCOMPARE(run.lists().last().queryValue(QStringLiteral("busqueda")), QStringLiteral("12"));
    }

    // Each row pairs a set of permission keys with a record state and lists the actions in the
    // order they must appear.
    void actionsFollowStateAndPermissions_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("etapa");
        QTest::addColumn<QString>("resultado");
        QTest::addColumn<QStringList>("actions");
        // The order of a set is not fixed, which does no harm here because the test turns the list
        // back into a set.
        const QStringList todo(kTodoDanado.begin(), kTodoDanado.end());
        // A finished record offers nothing but its detail, even to a user who holds every key.
        QTest::newRow("finished") << todo << "FINALIZADO" << "RECUPERADO" << QStringList{"Ver detalle"};
        QTest::newRow("claimed, every key") << todo << "EN_RECLAMO" << "PENDIENTE"
                                            << QStringList{"Ver detalle", "Resolver", "Editar", "Eliminar"};
        // Resolving depends on the state of the record alone, so it is offered without any key
        // beyond viewing. Editing and deleting need their keys.
        QTest::newRow("claimed, no key") << QStringList{"damaged_stock.ver"} << "EN_RECLAMO" << "PENDIENTE"
                                         << QStringList{"Ver detalle", "Resolver"};
        // A result that is no longer pending removes "Resolver" but keeps editing and deleting,
        // because the stage is not finished yet.
        QTest::newRow("recovered, not finished") << todo << "EN_RECLAMO" << "RECUPERADO"
                                                 << QStringList{"Ver detalle", "Editar", "Eliminar"};
    }
    void actionsFollowStateAndPermissions() {
        QFETCH(QStringList, keys);
        QFETCH(QString, etapa);
        QFETCH(QString, resultado);
        QFETCH(QStringList, actions);
        DanadoRun run(QSet<QString>(keys.begin(), keys.end()));
        // The byte arrays behind constData() live until the end of this statement, and the record
        // has copied the text into its JSON by then.
        run.f.backend.onJson(kGetDanado, kListDanado,
                             paginaDanado(Json::array({registroDanado(1, etapa.toUtf8().constData(),
                                                                      resultado.toUtf8().constData())})));
        run.open();
        QCOMPARE(run.actionNames(0), actions);
        // isVisibleTo asks whether the button would show if the screen did, so the check does not
        // depend on the window really being mapped.
        QCOMPARE(run.screen->nuevoButton()->isVisibleTo(run.screen), keys.contains("damaged_stock.crear"));
    }

    // The two rows sit on both sides of the limit: 800 already gives the table and 799 still gives
    // cards.
    void tableFromEightHundredPixels_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("800 table") << 800 << true;
        QTest::newRow("799 cards") << 799 << false;
    }
    void tableFromEightHundredPixels() {
        QFETCH(int, width);
        QFETCH(bool, wide);
        DanadoRun run;
        run.f.backend.onJson(kGetDanado, kListDanado, paginaDanado(Json::array({registroDanado(1)})));
        run.open(width);
        // The layout is awaited because it follows the resize. The filter row, the filter panel
        // and the list view must then all agree with the same mode, never a mix of the two.
        QTRY_COMPARE(run.screen->isWide(), wide);
        QCOMPARE(run.screen->filtrosRow()->isVisibleTo(run.screen), wide);
        QCOMPARE(run.screen->filtrosPanel()->isVisibleTo(run.screen), !wide);
        QCOMPARE(run.screen->view()->isWide(), wide);
        QCOMPARE(run.screen->view()->table()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        if (!wide) {
            // Cards are filled after the mode is settled, so their number is awaited before the
            // first one is taken.
            QTRY_COMPARE(run.screen->cards().size(), 1);
            RecordCard* card = run.screen->cards().first();
            QCOMPARE(card->title(), QStringLiteral("#1"));
            QVERIFY(card->lines().contains(QStringLiteral("Cantidad: 2.00")));
            QVERIFY(card->lines().contains(QStringLiteral("Fecha: 01/03/2025")));
            QVERIFY(card->button(QStringLiteral("Resolver")));
            // The mobile search has no label; the panel opens on its header.
            QVERIFY(!run.screen->searchLabel()->isVisibleTo(run.screen));
            // The search field lives inside the collapsed panel in this mode, so it is hidden
            // until the header is clicked.
            QVERIFY(!run.screen->searchField()->isVisibleTo(run.screen));
            run.screen->filtrosPanel()->header()->click();
            QVERIFY(run.screen->searchField()->isVisibleTo(run.screen));
        } else {
            // The table must show the same texts as the card for the id, the quantity and the
            // date, in columns 0, 3 and 7.
            QCOMPARE(run.screen->model()->textAt(0, 0), QStringLiteral("#1"));
            QCOMPARE(run.screen->model()->textAt(0, 3), QStringLiteral("2.00"));
            QCOMPARE(run.screen->model()->textAt(0, 7), QStringLiteral("01/03/2025"));
        }
    }

    void chipsTakeTheirStateColour_data() {
        QTest::addColumn<QString>("etapa");
        QTest::addColumn<QString>("color");
        QTest::newRow("received") << "RECIBIDO" << "#FFA500";
        QTest::newRow("claimed") << "EN_RECLAMO" << "#2196F3";
        QTest::newRow("finished") << "FINALIZADO" << "#4CAF50";
        // A stage the screen does not know still gets a chip, in grey, instead of none.
        QTest::newRow("unknown") << "PERDIDO" << "#9E9E9E";
    }
    void chipsTakeTheirStateColour() {
        QFETCH(QString, etapa);
        QFETCH(QString, color);
        DanadoRun run;
        run.f.backend.onJson(kGetDanado, kListDanado,
                             paginaDanado(Json::array({registroDanado(1, etapa.toUtf8().constData())})));
        run.open();
        // Column 5 holds the stage, and its chip colour is handed to the delegate through a role
        // of its own. QColor::name() gives lower-case digits, hence the upper-casing before the
        // comparison.
        const QVariant bg = run.screen->model()->data(run.screen->model()->index(0, 5), RowActionsDelegate::ChipRole);
        QCOMPARE(bg.value<QColor>().name().toUpper(), color);
    }

    // Each row gives a reply, the page asked for, and the heading, pager text and button state
    // that must follow from them.
    void headingAndPagerFollowTheReply_data() {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("pageText");
        QTest::addColumn<bool>("next");
        const Json one = Json::array({registroDanado(1)});
        const Json two = Json::array({registroDanado(1), registroDanado(2)});
        QTest::newRow("one") << paginaDanado(one) << 1 << "Total: 1 registro" << "Página 1 de 1" << false;
        // The heading uses the total of the reply, not the rows at hand: two rows with a total of
        // 42 read as 42 records.
        QTest::newRow("two of more") << paginaDanado(two, 1, 3, 42) << 1 << "Total: 42 registros" << "Página 1 de 3"
                                     << true;
        // Without meta the page asked for stands as both current and last page, so page 2 reads "2
        // de 2" with no next page, and the total is 0 although two rows came.
        QTest::newRow("no meta on page 2") << Json{{"data", two}} << 2 << "Total: 0 registros" << "Página 2 de 2"
                                           << false;
        // Page numbers and totals sent as text are accepted as numbers: "1" of "2" still allows a
        // next page.
        QTest::newRow("meta as text") << Json{{"data", two}, {"meta", {{"current_page", "1"}, {"last_page", "2"},
                                                                       {"total", "2"}}}}
                                      << 1 << "Total: 2 registros" << "Página 1 de 2" << true;
    }
    void headingAndPagerFollowTheReply() {
        QFETCH(Json, reply);
        QFETCH(int, page);
        QFETCH(QString, total);
        QFETCH(QString, pageText);
        QFETCH(bool, next);
        DanadoRun run;
        // The first load reports 3 pages and 60 records, values that no row expects, so anything
        // left over from it would make the comparison fail.
        run.f.backend.onJson(kGetDanado, kListDanado, paginaDanado(Json::array({registroDanado(9)}), 1, 3, 60));
        run.open();
        run.f.backend.onJson(kGetDanado, kListDanado, reply);
        run.screen->_load(page);
        // The request count is awaited first, which proves that the second load went out. The
        // loading flag then tells that its reply has been handled, so the labels can be compared
        // without waiting.
        QTRY_COMPARE(run.lists().size(), 2);
        QTRY_VERIFY(!run.screen->state().loading);
        QCOMPARE(run.screen->totalLabel()->text(), total);
        QCOMPARE(run.screen->pager()->pageText(), pageText);
        QCOMPARE(run.screen->pager()->nextButton()->isEnabled(), next);
        QCOMPARE(run.screen->pager()->lastButton()->isEnabled(), next);
    }

    // An empty page is a successful load: its message takes the place of the heading and the pager
    // instead of standing next to a "0 registros".
    void emptyListShowsOnlyItsText() {
        DanadoRun run;
        run.f.backend.onJson(kGetDanado, kListDanado, paginaDanado(Json::array()));
        run.open();
        QVERIFY(run.screen->vacioLabel()->isVisible());
        QCOMPARE(run.screen->vacioLabel()->text(), QStringLiteral("No hay registros de inventario dañado"));
        QVERIFY(!run.screen->totalLabel()->isVisible());
        QVERIFY(!run.screen->pager()->isVisible());
    }

    // A failed reload, or a page with a row that does not read, keeps what was shown.
    void failedReloadKeepsTheRows_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("reply");
        // The first row fails by its status. The others arrive as a 200 whose body does not read,
        // and must be treated just the same.
        QTest::newRow("500") << 500 << Json{{"message", "Falla"}};
        QTest::newRow("item_data a list") << 200 << paginaDanado(Json::array({{{"id", 2}, {"item_data", Json::array()}}}));
        QTest::newRow("sucursal a text") << 200 << paginaDanado(Json::array({{{"id", 2}, {"sucursal", "x"}}}));
        QTest::newRow("not an object") << 200 << Json::array();
    }
    void failedReloadKeepsTheRows() {
        QFETCH(int, status);
        QFETCH(Json, reply);
        DanadoRun run;
        run.f.backend.onJson(kGetDanado, kListDanado, paginaDanado(Json::array({registroDanado(1)})));
        run.open();
        // The good reply is replaced only after opening, so there is a shown row to lose. The
        // failing rows use id 2, which makes a partly applied page visible.
        run.f.backend.onJson(kGetDanado, kListDanado, reply, status);
        run.screen->_load(1);
        QTRY_COMPARE(run.lists().size(), 2);
        QTRY_VERIFY(!run.screen->state().loading);
        QCOMPARE(run.screen->model()->rowCount(), 1);
        QCOMPARE(run.screen->model()->textAt(0, 0), QStringLiteral("#1"));
        QTRY_VERIFY(!run.f.toasts->seen.isEmpty());
        // The first half of a toast entry marks an error. It is true here and false for the
        // refused edit, which is shown as a plain message.
        QVERIFY(run.f.toasts->seen.last().first);
        QVERIFY(run.f.toasts->last().startsWith(QStringLiteral("Error cargando inventario dañado: ")));
    }

    // Two filter choices follow each other and their replies arrive in reverse order. The list
    // must show the answer to the last choice, not the answer that came last.
    void olderReplyArrivingLaterIsDropped() {
        DanadoRun run;
        run.f.backend.onJson(kGetDanado, kListDanado, paginaDanado(Json::array({registroDanado(1)})));
        run.open();
        run.f.backend.on(kGetDanado, kListDanado, [](const RecordedRequest& req) {
            // The reply is chosen by the filter in the request: RECIBIDO gives record 7 after 400
            // ms, anything else gives record 8 at once. The id in the first cell therefore tells
            // which reply was applied.
            const bool viejo = req.queryValue(QStringLiteral("etapa")) == QLatin1String("RECIBIDO");
            vok::test::FakeResponse r = vok::test::FakeResponse::json(
                paginaDanado(Json::array({registroDanado(viejo ? 7 : 8)})));
            if (viejo) r.delayMs = 400;
            return r;
        });
        run.screen->etapaCombo()->activated(1);  // RECIBIDO, answered late
        // Waits until the slow request has reached the backend, so the second choice really
        // overtakes a request under way.
        QTRY_COMPARE(run.lists().size(), 2);
        run.screen->etapaCombo()->activated(2);  // EN_RECLAMO, answered at once
        QTRY_COMPARE(run.lists().size(), 3);
        QTRY_COMPARE(run.screen->model()->textAt(0, 0), QStringLiteral("#8"));
        // The wait is longer than the 400 ms delay, so the late reply has had time to arrive
        // before the row is compared again.
        QTest::qWait(600);
        QCOMPARE(run.screen->model()->textAt(0, 0), QStringLiteral("#8"));
    }

    void editRefusalShowsItsMessageAndReloadsPageOne() {
        DanadoRun run;
        // The list starts on page 2 of 3, so a reload that kept the current page would be told
        // apart from one that goes back to page 1.
        run.f.backend.onJson(kGetDanado, kListDanado, paginaDanado(Json::array({registroDanado(5, "EN_RECLAMO")}), 2, 3, 41));
        run.open();
        // A 422 is an answer the service hands back, not an exception, which is why the screen
        // shows its message as it came and reloads.
        run.f.backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/damaged-stock/update/5"),
                             {{"message", "No se puede cambiar la etapa"}}, 422);
        run.screen->_editarItem(run.screen->state().rows.front());
        // The dialog is looked up once the slot has returned, so opening it must not block the
        // caller.
        auto* dialog = stock_test::openDialog<DamagedStockEditarDialog>(run.screen);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Editar Item #5"));
        QCOMPARE(dialog->etapaCombo()->currentData().toString(), QStringLiteral("EN_RECLAMO"));
        QCOMPARE(dialog->notasField()->toPlainText(), QStringLiteral("golpeado"));
        // The dialog has no "all" entry, so its index 0 is RECIBIDO, unlike the filter combo where
        // that stage has index 1.
        dialog->etapaCombo()->setCurrentIndex(0);
        dialog->notasField()->setPlainText(QStringLiteral("  revisado  "));
        dialog->guardarButton()->click();
        QTRY_COMPARE(run.f.posts(QStringLiteral("/api/damaged-stock/update/5")).size(), 1);
        // The body is compared byte by byte: the stage goes before the notes, and the notes are
        // trimmed to "revisado".
        QCOMPARE(run.f.posts(QStringLiteral("/api/damaged-stock/update/5")).first().body,
                 QByteArray(R"({"etapa":"RECIBIDO","notas":"revisado"})"));
        QTRY_COMPARE(run.lists().size(), 2);
        QCOMPARE(run.lists().last().queryValue(QStringLiteral("page")), QStringLiteral("1"));
        QVERIFY(run.f.toasts->seen.contains({false, QStringLiteral("No se puede cambiar la etapa")}));
    }

    // A 2xx without a body has still moved the stock: no error, and the list reloads.
    void emptySuccessOfEditOrDeleteReloads_data() {
        QTest::addColumn<bool>("borrar");
        QTest::newRow("edit 204") << false;
        QTest::newRow("delete 204") << true;
    }
    void emptySuccessOfEditOrDeleteReloads() {
        QFETCH(bool, borrar);
        DanadoRun run;
        run.f.backend.onJson(kGetDanado, kListDanado, paginaDanado(Json::array({registroDanado(5)})));
        run.open();
        // A 204 carries no body, so there is no message or JSON to read. Both writes must still
        // take it as success.
        const auto vacio = [](const RecordedRequest&) { return vok::test::FakeResponse::empty(204); };
        if (borrar) {
            run.f.backend.on(QStringLiteral("DELETE"), QStringLiteral("/api/damaged-stock/5"), vacio);
            // Deleting asks first and sends nothing until the confirming button is clicked; the
            // edit path sends on "Guardar" in its own dialog.
            run.screen->_eliminarItem(run.screen->state().rows.front());
            auto* confirm = stock_test::openDialog<ConfirmDialog>(run.screen);
            QVERIFY(confirm);
            confirm->confirmButton()->click();
        } else {
            run.f.backend.on(QStringLiteral("POST"), QStringLiteral("/api/damaged-stock/update/5"), vacio);
            run.screen->_editarItem(run.screen->state().rows.front());
            auto* dialog = stock_test::openDialog<DamagedStockEditarDialog>(run.screen);
            QVERIFY(dialog);
            dialog->guardarButton()->click();
        }
        QTRY_COMPARE(run.lists().size(), 2);
        // The toasts are checked after the reload request was seen, when the reply to the write
        // has already been handled.
        QVERIFY(!run.f.toasts->hasAnyError());
    }

    void failedDeleteTellsAndDoesNotReload() {
        DanadoRun run;
        run.f.backend.onJson(kGetDanado, kListDanado, paginaDanado(Json::array({registroDanado(5)})));
        run.open();
        // A 500 makes the service throw, unlike the 422 of the refused edit. The screen reports it
        // and leaves the list as it is.
        run.f.backend.onJson(QStringLiteral("DELETE"), QStringLiteral("/api/damaged-stock/5"), {{"message", "Caído"}}, 500);
        run.screen->_eliminarItem(run.screen->state().rows.front());
        auto* confirm = stock_test::openDialog<ConfirmDialog>(run.screen);
        QVERIFY(confirm);
        QCOMPARE(confirm->windowTitle(), QStringLiteral("Confirmar Eliminación"));
        confirm->confirmButton()->click();
        // Either the message of the server or any other text after the prefix is accepted, since
        // only the prefix is fixed by the screen.
        QTRY_VERIFY(run.f.toasts->has(QStringLiteral("Error al eliminar: Caído")) ||
                    run.f.toasts->last().startsWith(QStringLiteral("Error al eliminar: ")));
        // An unwanted reload would be sent shortly after the toast, so the event loop runs a
        // little longer before the count is compared. The one entry is the opening read.
        QTest::qWait(100);
        QCOMPARE(run.lists().size(), 1);
    }

    // The same record cannot be changed twice while its first change is on its way, and the
    // confirming "Eliminar" is the red one.
    void changesAreBusyUntilTheirReply() {
        DanadoRun run;
        // Two records are needed to show that the lock belongs to one record and not to the whole
        // list.
        run.f.backend.onJson(kGetDanado, kListDanado, paginaDanado(Json::array({registroDanado(5), registroDanado(6)})));
        run.open();
        run.f.backend.on(QStringLiteral("DELETE"), QStringLiteral("/api/damaged-stock/5"),
                         [](const RecordedRequest&) { return vok::test::FakeResponse::empty(204); });
        // The delay keeps the delete under way while the checks below look at the row actions.
        run.f.backend.setDelay(QStringLiteral("DELETE"), QStringLiteral("/api/damaged-stock/5"), 400);
        run.screen->_eliminarItem(run.screen->state().rows.front());
        auto* confirm = stock_test::openDialog<ConfirmDialog>(run.screen);
        QVERIFY(confirm);
        QCOMPARE(confirm->confirmButton()->property("variant").toString(), QStringLiteral("danger"));
        confirm->confirmButton()->click();
        // Once the backend has recorded the delete and its reply is still held back, the record
        // has to be busy.
        QTRY_COMPARE(run.f.backend.requestsTo(QStringLiteral("DELETE"), QStringLiteral("/api/damaged-stock/5")).size(), 1);
        // Reads the current actions of a row on every call, because they change with the busy
        // state. An action the row does not have counts as switched off.
        const auto enabled = [&run](int row, const QString& name) {
            for (const RowAction& a : run.screen->model()->actionsAt(row))
                if (a.name == name) return a.enabled;
            return false;
        };
        QVERIFY(!enabled(0, QStringLiteral("Eliminar")));
        QVERIFY(!enabled(0, QStringLiteral("Editar")));
        QVERIFY(enabled(1, QStringLiteral("Eliminar")));
        // The reply leads to a reload, which still returns record 5 because the fake list is
        // fixed. Its actions have to be on again, so the lock does not outlive the request.
        QTRY_COMPARE(run.lists().size(), 2);
        QTRY_VERIFY(enabled(0, QStringLiteral("Eliminar")));
    }

    // A failed branch read is told above the list with "Reintentar"; the filter offers
    // only "Todas", switched off, until a read succeeds.
    void failedBranchReadIsToldInPlace() {
        // The failing lookup replaces the good one that DanadoRun registered, which works because
        // the screen has not been created yet.
        DanadoRun run;
        run.f.backend.onJson(kGetDanado, QStringLiteral("/api/productos/foraneas"), {{"message", "Caído"}}, 500);
        run.f.backend.onJson(kGetDanado, kListDanado, paginaDanado(Json::array({registroDanado(5)})));
        // The list loads all the same: a failed branch read does not hold it back.
        run.open();
        auto* bar = run.screen->findChild<RetryBar*>();
        QVERIFY(bar);
        QTRY_VERIFY(bar->hasError());
        QVERIFY(bar->error().startsWith(QStringLiteral("Error cargando sucursales: ")));
        QCOMPARE(run.screen->sucursalCombo()->count(), 1);
        QVERIFY(!run.screen->sucursalCombo()->isEnabled());
        // The lookup now succeeds, and the retry button must repeat only that read, refill the
        // combo and clear the message.
        run.f.backend.onJson(kGetDanado, QStringLiteral("/api/productos/foraneas"),
                             {{"sucursales", Json::array({{{"id", 3}, {"nombre", "Centro"}}})}});
        bar->retryButton()->click();
        QTRY_COMPARE(run.screen->sucursalCombo()->count(), 2);
        QVERIFY(run.screen->sucursalCombo()->isEnabled());
        QVERIFY(!bar->hasError());
    }

    // The dialog gets the row as it was loaded, and its contents are checked as pairs of label and
    // value, in any order.
    void detailShowsTheRecord() {
        DanadoRun run;
        run.f.backend.onJson(kGetDanado, kListDanado, paginaDanado(Json::array({registroDanado(5)})));
        run.open();
        run.screen->_mostrarDetalle(run.screen->state().rows.front());
        auto* dialog = stock_test::openDialog<DamagedStockDetalleDialog>(run.screen);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Detalle - Item #5"));
        const auto filas = dialog->filas();
        // The supplier is taken from item_data, from the name nested under "proveedor", not from a
        // field of the record itself.
        QVERIFY(filas.contains(qMakePair(QStringLiteral("Proveedor:"), QStringLiteral("Lempira"))));
        QVERIFY(filas.contains(qMakePair(QStringLiteral("Fecha Ingreso:"), QStringLiteral("01/03/2025 10:00"))));
        QVERIFY(filas.contains(qMakePair(QStringLiteral("Última Actualización:"), QStringLiteral("02/03/2025 11:30"))));
        QVERIFY(filas.contains(qMakePair(QStringLiteral("Notas:"), QStringLiteral("golpeado"))));
        dialog->accept();
    }

    // The forms are separate routes placed over the list. Leaving one triggers a reload, and the
    // page asked for depends on which form it was and how it was opened.
    void formsOpenOnTopAndTheListReloads() {
        DanadoRun run;
        run.f.backend.onJson(kGetDanado, kListDanado, paginaDanado(Json::array({registroDanado(5)}), 2, 3, 41));
        run.open();
        // Resolution: pushed with the record's id, then page 1.
        run.screen->_resolver(5);
        QCOMPARE(run.f.nav.gone.last(), QStringLiteral("/damaged-stock/resolver/5"));
        // Simulates the user coming back from the form. The reload is tied to this return, not to
        // opening the form.
        run.f.nav.leavePushed();
        QTRY_COMPARE(run.lists().size(), 2);
        QCOMPARE(run.lists().last().queryValue(QStringLiteral("page")), QStringLiteral("1"));
        // Each load is left to finish before the next step starts, so the request counts below
        // stay exact.
        QTRY_VERIFY(!run.screen->state().loading);
        // The narrow intake button reloads the page shown, the wide one page 1.
        run.screen->_load(2);
        QTRY_COMPARE(run.lists().size(), 3);
        QTRY_VERIFY(!run.screen->state().loading);
        // The flag stands for the narrow button and asks to keep the page shown, which the load
        // above has set to 2.
        run.screen->_nuevoIngreso(true);
        QCOMPARE(run.f.nav.gone.last(), QStringLiteral("/damaged-stock/crear"));
        run.f.nav.leavePushed();
        QTRY_COMPARE(run.lists().size(), 4);
        QCOMPARE(run.lists().last().queryValue(QStringLiteral("page")), QStringLiteral("2"));
        QTRY_VERIFY(!run.screen->state().loading);
        // A click on the wide button takes the other path, so page 1 is asked for although page 2
        // is still the one shown.
        run.screen->nuevoButton()->click();
        run.f.nav.leavePushed();
        QTRY_COMPARE(run.lists().size(), 5);
        QCOMPARE(run.lists().last().queryValue(QStringLiteral("page")), QStringLiteral("1"));
    }
};

VOK_TEST(DamagedStockScreenTest)
#include "damaged_stock_screen_tests.moc"

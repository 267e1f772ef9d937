/*
 * Drives the operational inventory screen through its widgets against a fake backend, and checks
 * what it shows, which requests it sends and in what order. OperativoRun ties together the
 * backend, the service, a session whose keys decide the user's rights, and the screen. A test
 * registers its routes first and then calls open(), because opening already reads the list. It
 * then types, clicks or calls runAction, picks up the dialog that appears, and compares recorded
 * requests, screen state and toasts. Reply delays hold a request open where the busy state or the
 * order of replies is under test.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "productos_stock/stock_test_support.h"
#include "router/fake_session.h"
#include "screens/insumos/inventario_operativo_screen.h"
#include "screens/insumos/operativo_dialogs.h"
#include "services/inventario_operativo_service.h"
#include "support/test_registry.h"
#include "widgets/confirm_dialog.h"
#include "widgets/form_field_row.h"
#include "widgets/pager_bar.h"
#include "widgets/rows_table_model.h"
#include "widgets/retry_bar.h"
#include "widgets/table_cards_view.h"

using vok::test::RecordedRequest;

namespace {

const QString kOperativoGet = QStringLiteral("GET");
const QString kOperativoList = QStringLiteral("/api/inventario-operativo");
const QString kForaneas = QStringLiteral("/api/inventario-operativo/foraneas");
// The full set of rights and the default for a run; a test about fewer rights passes its own keys.
const QSet<QString> kTodo = {"inventario_operativo.ver", "inventario_operativo.crear", "inventario_operativo.editar",
                             "inventario_operativo.eliminar", "inventario_operativo.ajustar"};

// The quantity 3 is below the minimum 5 even when the alert flag is false. That lets
// onlyTrueIsAnAlert show that the state column follows the flag and not a comparison of the two
// numbers.
Json item(int id, const Json& alerta = false) {
    return {{"id", id}, {"nombre", "Guantes"}, {"cantidad_actual", 3}, {"stock_minimo", 5}, {"alerta_activa", alerta}};
}
// A negative total means "as many as the rows given". A page out of several passes its own, such
// as one row on page 3 of 3 with a total of 41.
Json operativoPage(const Json& rows, int current = 1, int last = 1, long long total = -1) {
    return {{"data", rows},
            {"meta", {{"current_page", current}, {"last_page", last}, {"total", total < 0 ? (long long)rows.size() : total}}}};
}

// The fixture is declared before the service so that it is destroyed after it, as the service is
// built on the fixture's client.
struct OperativoRun {
    stock_test::Fixture f;
    std::unique_ptr<InventarioOperativoService> service;
    FakeSession session;
    InventarioOperativoScreen* screen = nullptr;
    // The lookups get a default reply of one category, no suppliers and one branch. A test that
    // needs another reply registers the same route again.
    explicit OperativoRun(QSet<QString> keys = kTodo) {
        session.keys = std::move(keys);
        service = std::make_unique<InventarioOperativoService>(*f.client);
        f.backend.onJson(kOperativoGet, kForaneas, {{"categorias", Json::array({{{"id", 4}, {"nombre", "Aseo"}}})},
                                           {"proveedores", Json::array()},
                                           {"sucursales", Json::array({{{"id", 2}, {"nombre", "Centro"}}})}});
    }
    // The default width is above the 900 limit, so tests get the table layout unless they ask for
    // less. Only the loading flag is awaited; tests that depend on the lookups wait for those
    // separately.
    void open(int width = 1100) {
        screen = new InventarioOperativoScreen(*service, session);
        f.open(screen, width);
        QTRY_VERIFY(!screen->state().loading);
    }
    // Counts from the start of the run or from the last clearRequests(), so the first entry is
    // normally the read made by open().
    QList<RecordedRequest> lists() const { return f.backend.requestsTo(kOperativoGet, kOperativoList); }
    // Finds the open dialog of type D for the screen; callers check the pointer before using it.
    template <class D>
    D* dialog() const {
        return stock_test::openDialog<D>(screen);
    }
};

}  // namespace

class InventarioOperativoScreenTest : public QObject {
    Q_OBJECT
private slots:
    // A slow older read of the lookups does not overwrite a newer one.
    void latestLookupsWin() {
        OperativoRun run;
        run.open();
        const auto categorias = [](const char* nombre) {
            return Json{{"categorias", Json::array({{{"id", 9}, {"nombre", nombre}}})},
                        {"proveedores", Json::array()},
                        {"sucursales", Json::array()}};
        };
        run.f.backend.onJson(kOperativoGet, kForaneas, categorias("Viejo"));
        // The delay keeps the first read unanswered while the second one starts and finishes.
        run.f.backend.setDelay(kOperativoGet, kForaneas, 400);
        // Opening the screen has already read the lookups, so the count is taken as a baseline.
        const int antes = run.f.backend.requestsTo(kOperativoGet, kForaneas).size();
        QCoro::Task<void> viejo = run.screen->_cargarForaneas();
        // The older request must have reached the backend before its route is changed, or it could
        // be answered with "Nuevo" and the test would prove nothing.
        QTRY_COMPARE(run.f.backend.requestsTo(kOperativoGet, kForaneas).size(), antes + 1);
        // Takes the delay off, so the second read can overtake the first.
        run.f.backend.clearOverrides();
        run.f.backend.onJson(kOperativoGet, kForaneas, categorias("Nuevo"));
        QCoro::Task<void> nuevo = run.screen->_cargarForaneas();
        QCoro::waitFor(std::move(nuevo));
        // The older read is awaited last, so the state is checked after its late reply has come
        // in. Checking sooner would pass even if "Viejo" overwrote the newer names a moment later.
        QCoro::waitFor(std::move(viejo));
        QCOMPARE(run.screen->state().categorias, categorias("Nuevo")["categorias"]);
    }

    // A whole number gives a JSON integer and a decimal point gives a real. Text that does not
    // parse gives the integer 0, and a comma is not a decimal separator, so "1,5" becomes 0 and
    // not 1.5.
    void numbersConvertAsTyped_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Json>("value");
        QTest::newRow("zero") << "0" << Json(0);
        QTest::newRow("real") << "2.5" << Json(2.5);
        QTest::newRow("negative") << "-3" << Json(-3);
        QTest::newRow("comma") << "1,5" << Json(0);
        QTest::newRow("empty") << "" << Json(0);
        QTest::newRow("word") << "abc" << Json(0);
    }
    void numbersConvertAsTyped() {
        QFETCH(QString, text);
        QFETCH(Json, value);
        const Json got = InventarioOperativoScreen::_numValue(text);
        QCOMPARE(got.dump(), value.dump());  // the kind counts: 0 is not 0.0
    }

    // An id is a JSON integer or text that spells one. "3.0" and 3.5 are not rounded to 3; like
    // empty text and null they give no value, which is what turns a row's actions off.
    void idsReadOnlyFromIntegers() {
        QCOMPARE(InventarioOperativoScreen::_intValue(Json(7)), std::optional<long long>(7));
        QCOMPARE(InventarioOperativoScreen::_intValue(Json("7")), std::optional<long long>(7));
        QVERIFY(!InventarioOperativoScreen::_intValue(Json("3.0")));
        QVERIFY(!InventarioOperativoScreen::_intValue(Json(3.5)));
        QVERIFY(!InventarioOperativoScreen::_intValue(Json("")));
        QVERIFY(!InventarioOperativoScreen::_intValue(Json()));
    }

    void viewerSeesOnlyMovements() {
        OperativoRun run({"inventario_operativo.ver"});
        run.f.backend.onJson(kOperativoGet, kOperativoList, operativoPage(Json::array({item(1)})));
        run.open();
        // A missing right hides the new-item button, whereas the row actions below stay listed and
        // are only turned off.
        QVERIFY(!run.screen->nuevoButton()->isVisibleTo(run.screen));
        QStringList got;
        for (const RowAction& a : run.screen->model()->actionsAt(0)) got << a.name + (a.enabled ? "" : " (off)");
        QCOMPARE(got, QStringList({"Entrada (off)", "Salida (off)", "Movimientos", "Editar (off)", "Eliminar (off)"}));
    }

    void onlyTrueIsAnAlert_data() {
        QTest::addColumn<Json>("alerta");
        QTest::addColumn<QString>("estado");
        QTest::newRow("true") << Json(true) << "Stock bajo";
        // The number 1 and the text "true" do not count as true; only the JSON boolean does.
        QTest::newRow("1") << Json(1) << "OK";
        QTest::newRow("text true") << Json("true") << "OK";
        QTest::newRow("missing") << Json() << "OK";
    }
    void onlyTrueIsAnAlert() {
        QFETCH(Json, alerta);
        QFETCH(QString, estado);
        OperativoRun run;
        Json row = item(1, alerta);
        // A null in the data column stands for a row without the field, so the key is removed and
        // not sent as null.
        if (alerta.is_null()) row.erase("alerta_activa");
        // The second row has a text id and no quantity, for the fallback "0" and the disabled
        // actions checked below.
        run.f.backend.onJson(kOperativoGet, kOperativoList, operativoPage(Json::array({row, {{"id", "x"}, {"nombre", "Sin id"}}})));
        run.open();
        QCOMPARE(run.screen->model()->textAt(0, 7), estado);
        QCOMPARE(run.screen->model()->textAt(0, 3), QStringLiteral("3"));
        QCOMPARE(run.screen->model()->textAt(1, 3), QStringLiteral("0"));
        for (const RowAction& a : run.screen->model()->actionsAt(1)) QVERIFY(!a.enabled);  // no integer id
        // No total was passed to operativoPage, so it is the row count, here 2.
        QCOMPARE(run.screen->pager()->pageText(), QStringLiteral("Página 1 de 1 · 2 registros"));
    }

    // The two widths sit on either side of the limit: 900 is already a table and 899 is still
    // cards.
    void tableFromANineHundredWindow_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("900 table") << 900 << true;
        QTest::newRow("899 cards") << 899 << false;
    }
    void tableFromANineHundredWindow() {
        QFETCH(int, width);
        QFETCH(bool, wide);
        OperativoRun run;
        run.f.backend.onJson(kOperativoGet, kOperativoList, operativoPage(Json::array({item(1)})));
        run.open(width);
        QTRY_COMPARE(run.screen->isWide(), wide);
        QCOMPARE(run.screen->view()->currentPage(), wide ? run.screen->view()->tablePage() : run.screen->view()->cardsPage());
        // The filter panel goes with the cards and this search field with the table, so at each
        // width exactly one of them shows.
        QCOMPARE(run.screen->filtrosPanel()->isVisibleTo(run.screen), !wide);
        QCOMPARE(run.screen->searchField()->isVisibleTo(run.screen), wide);
        QCOMPARE(run.screen->view()->table()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    void filtersSendOnlyWhatIsChosen() {
        OperativoRun run;
        run.f.backend.onJson(kOperativoGet, kOperativoList, operativoPage(Json::array({item(1)})));
        run.open();
        QCOMPARE(run.lists().first().rawQuery, QStringLiteral("page=1"));
        // Two entries are "Todas" and the single category from the default lookups. Waiting for
        // them ensures that index 1 exists when it is chosen below.
        QTRY_COMPARE(run.screen->categoriaCombo()->count(), 2);
        // The blanks around the text are trimmed before sending, so the query below carries just
        // "gu".
        QTest::keyClicks(run.screen->searchField(), " gu ");
        // Gives a load wrongly started by typing the time to be recorded before the count is
        // checked.
        QTest::qWait(30);
        QCOMPARE(run.lists().size(), 1);  // typing alone loads nothing
        QTest::keyClick(run.screen->searchField(), Qt::Key_Return);
        QTRY_COMPARE(run.lists().size(), 2);
        QCOMPARE(run.lists().last().rawQuery, QStringLiteral("page=1&busqueda=gu"));
        run.screen->categoriaCombo()->setCurrentIndex(1);
        // QComboBox emits activated() for a user's choice and not for setCurrentIndex(), so the
        // test has to emit it itself.
        emit run.screen->categoriaCombo()->activated(1);
        QTRY_COMPARE(run.lists().size(), 3);
        QCOMPARE(run.lists().last().rawQuery, QStringLiteral("page=1&busqueda=gu&categoria=4"));
        run.screen->categoriaCombo()->setCurrentIndex(0);
        emit run.screen->categoriaCombo()->activated(0);
        QTRY_COMPARE(run.lists().size(), 4);
        // Going back to the first entry drops the categoria parameter and keeps the search.
        QCOMPARE(run.lists().last().rawQuery, QStringLiteral("page=1&busqueda=gu"));
    }

    // A chosen category that a new read of the lookups no longer lists: the selector and
    // the filter go back to "Todas" together, and the list is read again unfiltered.
    void vanishedChoiceClearsItsFilter() {
        OperativoRun run;
        run.f.backend.onJson(kOperativoGet, kOperativoList, operativoPage(Json::array({item(1)})));
        run.open();
        QTRY_COMPARE(run.screen->categoriaCombo()->count(), 2);
        // The signal alone makes the choice here; the test does not move the selector's index
        // itself.
        emit run.screen->categoriaCombo()->activated(1);
        QTRY_COMPARE(run.lists().size(), 2);
        QCOMPARE(run.lists().last().rawQuery, QStringLiteral("page=1&categoria=4"));
        // Replaces the default lookups with empty ones, so the chosen category 4 is gone at the
        // next read.
        run.f.backend.onJson(kOperativoGet, kForaneas, {{"categorias", Json::array()}, {"proveedores", Json::array()},
                                                        {"sucursales", Json::array()}});
        QCoro::waitFor(run.screen->_cargarForaneas());
        QCOMPARE(run.screen->categoriaCombo()->currentText(), QStringLiteral("Todas"));
        // "all" is how the state spells no category; it is not sent, as the query below shows.
        QCOMPARE(run.screen->state().categoria, QStringLiteral("all"));
        // The three reads are the opening, the choice of category 4 and the reload after the
        // filter was cleared.
        QTRY_COMPARE(run.lists().size(), 3);
        QCOMPARE(run.lists().last().rawQuery, QStringLiteral("page=1"));
    }

    // The selectors' failed read: told under them with "Reintentar", no choice offered.
    void failedLookupsAreToldWithRetry() {
        OperativoRun run;
        run.f.backend.onJson(kOperativoGet, kOperativoList, operativoPage(Json::array({item(1)})));
        // The message in the error body ends up in the text shown, after the screen's own prefix.
        run.f.backend.setStatus(kOperativoGet, kForaneas, 500, {{"message", "Caído"}});
        run.open();
        QTRY_VERIFY(run.screen->filtrosFallo()->hasError());
        QCOMPARE(run.screen->filtrosFallo()->error(), QStringLiteral("Error cargando filtros: Caído"));
        QVERIFY(!run.screen->categoriaCombo()->isEnabled());
        // Drops the 500 for the lookups route, so the retry gets the default reply registered by
        // OperativoRun.
        run.f.backend.clearOverrides();
        run.screen->filtrosFallo()->retryButton()->click();
        QTRY_COMPARE(run.screen->categoriaCombo()->count(), 2);
        QVERIFY(!run.screen->filtrosFallo()->hasError());
        QVERIFY(run.screen->categoriaCombo()->isEnabled());
    }

    // From the question to the reply "Eliminar" is off: one item is not confirmed twice.
    void deleteIsBusyUntilItsReply() {
        OperativoRun run;
        run.f.backend.onJson(kOperativoGet, kOperativoList, operativoPage(Json::array({item(9)})));
        run.f.backend.onJson("DELETE", kOperativoList + "/9", {{"message", "ok"}});
        // Keeps the DELETE unanswered long enough to look at the screen while it is busy.
        run.f.backend.setDelay("DELETE", kOperativoList + "/9", 300);
        run.open();
        run.screen->runAction(run.screen->model()->rowAt(0), "Eliminar");
        auto* confirm = run.dialog<ConfirmDialog>();
        QVERIFY(confirm);
        confirm->confirmButton()->click();
        // Once the request is recorded and its reply still delayed, the screen is in the state
        // under test.
        QTRY_COMPARE(run.f.backend.requestsTo("DELETE", kOperativoList + "/9").size(), 1);
        QVERIFY(run.screen->state().eliminando);
        // Starts as true, so the test also fails if the action is missing from the row instead of
        // being turned off.
        bool eliminarOn = true;
        for (const RowAction& a : run.screen->model()->actionsAt(0))
            if (a.name == QLatin1String("Eliminar")) eliminarOn = a.enabled;
        QVERIFY(!eliminarOn);
        // The toast marks the end of the deletion, after which the busy flag must be off again.
        QTRY_VERIFY(run.f.toasts->has("Item eliminado"));
        QVERIFY(!run.screen->state().eliminando);
        QCOMPARE(run.f.backend.requestsTo("DELETE", kOperativoList + "/9").size(), 1);
    }

    void deletingTheLastRowReloadsTheSamePage() {
        OperativoRun run;
        // Page 3 of 3 holds a single row, so deleting it would leave that page empty.
        run.f.backend.onJson(kOperativoGet, kOperativoList, operativoPage(Json::array({item(9)}), 3, 3, 41));
        run.f.backend.onJson("DELETE", kOperativoList + "/9", {{"message", "ok"}});
        run.open();
        run.screen->runAction(run.screen->model()->rowAt(0), "Eliminar");
        auto* confirm = run.dialog<ConfirmDialog>();
        QVERIFY(confirm);
        QCOMPARE(confirm->windowTitle(), QStringLiteral("Eliminar item"));
        confirm->confirmButton()->click();
        QTRY_VERIFY(run.f.toasts->has("Item eliminado"));
        QCOMPARE(run.lists().size(), 2);
        // The reload asks for page 3 again; the screen does not step back to page 2 on its own.
        QCOMPARE(run.lists().last().rawQuery, QStringLiteral("page=3"));
    }

    void newItemPostsTheExactBodyThenReloadsInOrder_data() {
        QTest::addColumn<QString>("nuevaCategoria");
        QTest::addColumn<QByteArray>("body");
        // Left without its closing brace so that each row can end the object, with or without one
        // more key.
        const QByteArray base = R"({"nombre":"Guantes","presentacion":"","cantidad_actual":0,"consumo_diario_promedio":0,)"
                                R"("stock_minimo":0,"categoria_operativa_id":null,"proveedor_id":null,"sucursal_id":null,)"
                                R"("notas":"","activo":true)";
        // A new category of blanks alone counts as none, and the categoria_nombre key is left out.
        QTest::newRow("untouched") << "   " << base + "}";
        // The name is trimmed and added as the last key, while categoria_operativa_id stays null.
        QTest::newRow("new category") << " Aseo " << base + R"(,"categoria_nombre":"Aseo"})";
    }
    void newItemPostsTheExactBodyThenReloadsInOrder() {
        QFETCH(QString, nuevaCategoria);
        QFETCH(QByteArray, body);
        OperativoRun run;
        run.f.backend.onJson(kOperativoGet, kOperativoList, operativoPage(Json::array({item(1)})));
        run.f.backend.onJson("POST", kOperativoList + "/store", {{"id", 5}}, 201);
        // Holds the save open so that the disabled button and the refused close can be checked
        // while it runs.
        run.f.backend.setDelay("POST", kOperativoList + "/store", 150);
        run.open();
        run.screen->nuevoButton()->click();
        auto* d = run.dialog<ItemOperativoDialog>();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Nuevo item operativo"));
        QTest::keyClicks(d->nombreField(), "Guantes");
        d->nuevaCategoriaField()->setText(nuevaCategoria);
        // Forgets the requests made by open(), so the order compared at the end starts with the
        // POST.
        run.f.backend.clearRequests();
        // A double click and one more click must still lead to a single POST, which the count
        // below confirms.
        QTest::mouseDClick(d->guardarButton(), Qt::LeftButton);
        d->guardarButton()->click();
        QVERIFY(!d->guardarButton()->isEnabled());
        d->reject();  // refused while the save runs
        QVERIFY(d->isVisible());
        QTRY_VERIFY(run.f.toasts->has("Inventario actualizado"));
        QCOMPARE(run.f.posts(kOperativoList + "/store").size(), 1);
        QCOMPARE(run.f.posts(kOperativoList + "/store").first().body, body);
        QStringList order;
        for (const RecordedRequest& r : run.f.backend.requests()) order << r.method + " " + r.path;
        // After the save the lookups are read before the list. Comparing the whole sequence also
        // shows that nothing else was requested.
        QCOMPARE(order, QStringList({"POST " + kOperativoList + "/store", "GET " + kForaneas, "GET " + kOperativoList}));
    }

    // Only a stored false turns the switch off. The number 0 and a missing field both leave it on.
    void formShowsTheStoredValues_data() {
        QTest::addColumn<Json>("activo");
        QTest::addColumn<bool>("on");
        QTest::newRow("0") << Json(0) << true;
        QTest::newRow("missing") << Json() << true;
        QTest::newRow("false") << Json(false) << false;
    }
    void formShowsTheStoredValues() {
        QFETCH(Json, activo);
        QFETCH(bool, on);
        OperativoRun run;
        Json row = item(6);
        row["categoria_operativa_id"] = 77;  // not among the lookups
        row["cantidad_actual"] = 2.50;
        if (!activo.is_null()) row["activo"] = activo;
        run.f.backend.onJson(kOperativoGet, kOperativoList, operativoPage(Json::array({row})));
        run.f.backend.onJson("POST", kOperativoList + "/update/6", {{"id", 6}});
        run.open();
        // Waits for the lookups, so that "#77" below comes from an unknown id and not from a
        // selector still without entries.
        QTRY_COMPARE(run.screen->state().categorias.size(), size_t(1));
        run.screen->runAction(run.screen->model()->rowAt(0), "Editar");
        auto* d = run.dialog<ItemOperativoDialog>();
        QVERIFY(d);
        QCOMPARE(d->activoSwitch()->isChecked(), on);
        // An id that the lookups do not list is shown by its number and posted back unchanged, so
        // saving the form does not lose the item's category.
        QCOMPARE(d->categoriaCombo()->currentText(), QStringLiteral("#77"));
        QCOMPARE(d->cantidadField()->text(), QStringLiteral("2.5"));
        // The stored row has no branch, and the form shows that as "General".
        QCOMPARE(d->sucursalCombo()->currentText(), QStringLiteral("General"));
        d->guardarButton()->click();
        QTRY_COMPARE(run.f.posts(kOperativoList + "/update/6").size(), 1);
        QCOMPARE(run.f.posts(kOperativoList + "/update/6").first().json->at("categoria_operativa_id"), Json(77));
    }

    // An empty body marks a row that must be refused without a request. "1,5" falls there because
    // a comma does not parse, so it gets the same error as 0.
    void exitPostsQuantityAndReason_data() {
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QByteArray>("body");
        // The quantity stays positive and "tipo" tells the direction. With a blank detail, the
        // reason is sent alone, with nothing appended.
        QTest::newRow("2, blank detail") << "2" << "" << QByteArray(R"({"tipo":"salida","cantidad":2,"motivo":"Consumo operativo"})");
        QTest::newRow("comma") << "1,5" << "Ingrese una cantidad mayor a cero" << QByteArray();
        QTest::newRow("zero") << "0" << "Ingrese una cantidad mayor a cero" << QByteArray();
    }
    void exitPostsQuantityAndReason() {
        QFETCH(QString, cantidad);
        QFETCH(QString, error);
        QFETCH(QByteArray, body);
        OperativoRun run;
        const QString path = kOperativoList + "/1/ajustar-stock";
        run.f.backend.onJson(kOperativoGet, kOperativoList, operativoPage(Json::array({item(1)})));
        run.f.backend.onJson("POST", path, {{"ok", true}});
        run.open();
        run.screen->runAction(run.screen->model()->rowAt(0), "Salida");
        auto* d = run.dialog<AjusteOperativoDialog>();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Registrar salida"));
        QVERIFY(!d->firstLineLabel()->isVisibleTo(d));
        QTest::keyClicks(d->cantidadField(), cantidad);
        d->detalleField()->setPlainText("   ");
        // Leaves only what the movement itself causes, so that the single list read and the
        // absence of a lookups read can be counted below.
        run.f.backend.clearRequests();
        d->registrarButton()->click();
        // Read straight after the click, so the field must be checked at once; the accepted row
        // expects no error text here.
        QCOMPARE(d->cantidadRow()->error(), error);
        if (body.isEmpty()) {
            // Allows time for a POST that should not happen to show up before its absence is
            // checked.
            QTest::qWait(30);
            QVERIFY(run.f.posts(path).isEmpty());
            return;
        }
        QTRY_VERIFY(run.f.toasts->has("Movimiento registrado"));
        QCOMPARE(run.f.posts(path).size(), 1);
        QCOMPARE(run.f.posts(path).first().body, body);
        QCOMPARE(run.lists().size(), 1);  // the page reloads; the lookups do not
        QVERIFY(run.f.backend.requestsTo(kOperativoGet, kForaneas).isEmpty());
    }

    // The first item has one movement with just a date, a type and a quantity, and the second has
    // none, which covers missing fields and the empty reply.
    void movementsShowAsReceived() {
        OperativoRun run;
        run.f.backend.onJson(kOperativoGet, kOperativoList, operativoPage(Json::array({item(1), item(2)})));
        run.f.backend.onJson(kOperativoGet, kOperativoList + "/1/movimientos",
                             Json::array({{{"fecha", "2026-12-10 09:15:00"}, {"tipo", "entrada"}, {"cantidad", 6}}}));
        run.f.backend.onJson(kOperativoGet, kOperativoList + "/2/movimientos", Json::array());
        run.open();
        run.screen->runAction(run.screen->model()->rowAt(0), "Movimientos");
        auto* d = run.dialog<MovimientosOperativoDialog>();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Movimientos de Guantes"));
        auto* table = d->findChild<QTableView*>("MovimientosOperativos");
        QVERIFY(table);
        QStringList cells;
        for (int c = 0; c < 7; ++c) cells << table->model()->index(0, c).data().toString();
        // The date is shown exactly as received. Of the four columns without a value, the two
        // numeric ones fall back to "0" and the last two stay empty.
        QCOMPARE(cells, QStringList({"2026-12-10 09:15:00", "entrada", "6", "0", "0", "", ""}));
        d->accept();
        // Waits until the first dialog is gone from the screen, so that the next lookup by type
        // cannot return it instead of the second item's dialog.
        QTRY_VERIFY(!run.screen->findChild<MovimientosOperativoDialog*>());
        run.screen->runAction(run.screen->model()->rowAt(1), "Movimientos");
        d = run.dialog<MovimientosOperativoDialog>();
        QVERIFY(d);
        bool empty = false;
        // Looks through every label in the dialog, so the test depends on the message and not on
        // where it is placed.
        for (QLabel* l : d->findChildren<QLabel*>()) empty = empty || l->text() == "Sin movimientos registrados";
        QVERIFY(empty);
        d->accept();
    }
};

VOK_TEST(InventarioOperativoScreenTest)
#include "inventario_operativo_screen_tests.moc"

// The branch list, forms and detail driven through their widgets against the fake backend.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "admin/admin_fixture.h"
#include "screens/sucursales/detalle_cai_dialog.h"
#include "screens/sucursales/sucursal_form_screen.h"
#include "screens/sucursales/sucursales_screen.h"
#include "screens/sucursales/ver_sucursal_screen.h"
#include "services/sucursales_service.h"
#include "support/test_registry.h"
#include "widgets/filtros_panel.h"
#include "widgets/form_field_row.h"
#include "widgets/pager_bar.h"
#include "widgets/record_card.h"
#include "widgets/retry_bar.h"
#include "widgets/rows_table_model.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;
using vok::test::ScreenFixture;

namespace {

const QString kSucGet = QStringLiteral("GET");
const QString kSucLista = QStringLiteral("/api/sucursales");
// The default session holds every key the branch screens are tested with. Cases about permissions
// pass a smaller set.
const QSet<QString> kSucTodas{"sucursales.ver", "sucursales.crear", "sucursales.editar"};

// Four rows that differ where the screens must cope: cai is a list of two objects, one object with
// codigo, null, and a list holding a number. Row 2 has a text id, a null address and no email, and
// row 3 a null name. Tests address the rows by index, so their order matters.
Json sucCuatro() {
    return Json::parse(R"([
        {"id":1,"nombre":"Centro","direccion":"Av. Principal","telefono":"2222","email":"centro@x.hn",
         "cai":[{"cai":"AAA-1","fecha_limite":"2026-12-31","prefijo":""},{"cai":"BBB-2"}]},
        {"id":2,"nombre":"Norte","direccion":"Col. Kennedy","telefono":"3333","email":null,
         "cai":{"codigo":"COD-9","prefijo":"000-1"}},
        {"id":"3","nombre":"Sur","direccion":null,"telefono":"4444","cai":null},
        {"id":4,"nombre":null,"direccion":"Bodega","telefono":"5555","cai":[3]}])");
}

// Holds one list screen with its backend. Replies have to be registered before open(), because the
// screen asks for its first page as it opens.
struct SucListRun {
    ScreenFixture<SucursalesService> f;
    SucursalesScreen* screen = nullptr;
    explicit SucListRun(QSet<QString> keys = kSucTodas) : f(std::move(keys)) {}
    // Polls until the first load is over, so a test can read the rows or the error right after it.
    // Cases that need the load still pending call f.open themselves.
    void open(int width = 1000) {
        screen = f.open(new SucursalesScreen(*f.service, f.session), width);
        QTRY_VERIFY(!screen->state().loading);
    }
    // The requests come in the order they arrived: first() is the opening load and last() the
    // newest.
    QList<RecordedRequest> lists() const { return f.backend.requestsTo(kSucGet, kSucLista); }
    // Reads column 1 of the rows the model shows now, so a quick filter shortens the result.
    QStringList names() const {
        QStringList out;
        for (int r = 0; r < screen->model()->rowCount(); ++r) out << screen->model()->textAt(r, 1);
        return out;
    }
};

}  // namespace

class SucursalesScreenTest : public QObject {
    Q_OBJECT
private slots:
    // The reply has no meta, so the paging is derived from the list: 4 rows give a total of 4 on
    // page 1 of 1, and with no other page to go to both buttons are off.
    void bareListIsOnePage() {
        SucListRun run;
        run.f.backend.onJson(kSucGet, kSucLista, sucCuatro());
        run.open();
        PagerBar* pager = run.screen->view()->pager();
        QCOMPARE(pager->totalText(), QStringLiteral("Total: 4 sucursales"));
        QCOMPARE(pager->pageText(), QStringLiteral("1 / 1"));
        QVERIFY(!pager->previousButton()->isEnabled());
        QVERIFY(!pager->nextButton()->isEnabled());
        QCOMPARE(run.lists().first().rawQuery, QStringLiteral("page=1&per_page=10"));
        // The text id is shown like a number would be. Row 1 has a null email and its column 4
        // reads as empty text, while a card writes a dash for a missing one.
        QCOMPARE(run.screen->model()->textAt(2, 0), QStringLiteral("3"));
        QCOMPARE(run.screen->model()->textAt(1, 4), QString());
    }

    // Numbers sent as texts are read, so "2", "3" and "25" work. What cannot be read falls back:
    // "dos" and 2.5 each become 1, and the absent total becomes the number of rows, 4.
    void pagingNumbersFallBack_data() {
        QTest::addColumn<QByteArray>("meta");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("total");
        QTest::newRow("texts") << QByteArray(R"({"current_page":"2","last_page":"3","total":"25"})") << "2 / 3"
                               << "Total: 25 sucursales";
        QTest::newRow("unreadable") << QByteArray(R"({"current_page":"dos","last_page":2.5})") << "1 / 1"
                                    << "Total: 4 sucursales";
    }
    void pagingNumbersFallBack() {
        QFETCH(QByteArray, meta);
        QFETCH(QString, page);
        QFETCH(QString, total);
        SucListRun run;
        run.f.backend.onJson(kSucGet, kSucLista, {{"data", sucCuatro()}, {"meta", Json::parse(meta.toStdString())}});
        run.open();
        QCOMPARE(run.screen->view()->pager()->pageText(), page);
        QCOMPARE(run.screen->view()->pager()->totalText(), total);
    }

    // The filter hides rows of the page already loaded and sends nothing. Its text reaches the
    // backend only with the next load, here caused by a new page size.
    void quickFilterWorksOnThePageAndTravelsWithTheNextLoad() {
        SucListRun run;
        run.f.backend.onJson(kSucGet, kSucLista, sucCuatro());
        run.open();
        // Blanks alone do not filter, so all four rows stay.
        run.screen->searchField()->setText(QStringLiteral("  "));
        QCOMPARE(run.screen->model()->rowCount(), 4);
        // The match ignores case and looks beyond the name: "KENN" is found in the address "Col.
        // Kennedy".
        run.screen->searchField()->setText(QStringLiteral("KENN"));
        QCOMPARE(run.names(), QStringList{QStringLiteral("Norte")});
        run.screen->searchField()->setText(QStringLiteral("nada"));
        QCOMPARE(run.screen->model()->rowCount(), 0);
        // The total counts what the backend reported, not what the filter leaves on view, so it
        // stays at 4 with no rows shown.
        QCOMPARE(run.screen->view()->pager()->totalText(), QStringLiteral("Total: 4 sucursales"));
        QCOMPARE(run.lists().size(), 1);  // typing does not reload
        run.screen->searchField()->setText(QStringLiteral("SUR"));
        QComboBox* per = run.screen->perPageCombo();
        QCOMPARE(per->itemText(1), QStringLiteral("20 por página"));
        // QComboBox emits activated only when the user picks an item, so after setting the index
        // the test emits the signal itself. Index 2 is 50 per page.
        per->setCurrentIndex(2);
        emit per->activated(2);
        QTRY_COMPARE(run.lists().size(), 2);
        // A new page size starts again at page 1, since the old page number may not exist with
        // longer pages.
        QCOMPARE(run.lists().last().rawQuery, QStringLiteral("page=1&per_page=50&busqueda=SUR"));
        QTRY_VERIFY(!run.screen->state().loading);
        // The fake backend ignores busqueda and sends all four rows again. Only "Sur" shows, so
        // the filter is applied to the new page as well.
        QCOMPARE(run.names(), QStringList{QStringLiteral("Sur")});
    }

    // The limit is the width of the view and not of the window: 800 still shows the table, one
    // pixel less shows cards.
    void widthPicksTableOrCards_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("table");
        QTest::newRow("800") << 800 << true;
        QTest::newRow("799") << 799 << false;
    }
    void widthPicksTableOrCards() {
        QFETCH(int, width);
        QFETCH(bool, table);
        SucListRun run;
        run.f.backend.onJson(kSucGet, kSucLista, sucCuatro());
        run.open();
        // The window is resized by way of the view's margins, so the exact pixel at the limit is
        // tested.
        admin_test::widenViewTo(run.f, run.screen->view(), width);
        // The filters follow the same switch: a plain row goes with the table and a panel with the
        // cards. Just one of the two is visible at a time.
        QTRY_COMPARE(run.screen->view()->showsTable(), table);
        QCOMPARE(run.screen->filtrosRow()->isVisible(), table);
        QCOMPARE(run.screen->filtrosPanel()->isVisible(), !table);
        if (table) {
            QCOMPARE(run.screen->view()->table()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            QCOMPARE(run.screen->view()->table()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        } else {
            // Cards keep the order of the rows. The null name gives the title "-", and both a null
            // address and an absent email are written as a dash.
            QTRY_COMPARE(run.screen->cards().size(), 4);
            RecordCard* sinNombre = run.screen->cards().at(3);
            QCOMPARE(sinNombre->title(), QStringLiteral("-"));
            QCOMPARE(run.screen->cards().at(2)->lines(),
                     (QStringList{"Dirección: -", "Teléfono: 4444", "Email: -"}));
            // In card mode a filter without matches has to show the empty label, or the area would
            // be left blank.
            run.screen->searchField()->setText(QStringLiteral("nada"));
            QTRY_VERIFY(run.screen->view()->emptyLabel()->isVisible());
            QCOMPARE(run.screen->view()->emptyLabel()->text(), QStringLiteral("Sin sucursales"));
        }
    }

    // Of a list only the first entry is shown, so BBB-2 does not appear. An empty prefijo and an
    // absent Estado both read as a long dash.
    void caiDialogShowsTheFirstEntry() {
        SucListRun run;
        run.f.backend.onJson(kSucGet, kSucLista, sucCuatro());
        run.open();
        // QPointer turns null when the dialog is destroyed, which is how the test sees that
        // close() also deletes it.
        QPointer<DetalleCaiDialog> d = run.screen->_mostrarDetalleCaiDesdeSucursal(run.screen->state().rows[0]["cai"]);
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Detalle CAI"));
        QCOMPARE(d->valor(QStringLiteral("CAI")), QStringLiteral("AAA-1"));
        QCOMPARE(d->valor(QStringLiteral("Fecha límite")), QStringLiteral("2026-12-31"));
        QCOMPARE(d->valor(QStringLiteral("Prefijo")), QStringLiteral("—"));
        QCOMPARE(d->valor(QStringLiteral("Estado")), QStringLiteral("—"));
        // The first dialog must be gone before the table is clicked, because findChild below could
        // otherwise return it instead of the new one.
        d->close();
        QTRY_VERIFY(!d);
        // The table's "Ver CAI" cell opens it for its row: the code read from `codigo`.
        QTableView* table = run.screen->view()->table();
        const QModelIndex cell = run.screen->model()->index(1, SucursalesScreen::kColumnaCai);
        QCOMPARE(cell.data().toString(), QStringLiteral("Ver CAI"));
        // The signal is emitted directly, so the test does not depend on where the cell lies on
        // screen. Row 1 keeps its code under codigo and not under cai.
        emit table->clicked(cell);
        auto* shown = run.screen->findChild<DetalleCaiDialog*>();
        QVERIFY(shown);
        QCOMPARE(shown->valor(QStringLiteral("CAI")), QStringLiteral("COD-9"));
        QCOMPARE(shown->valor(QStringLiteral("Prefijo")), QStringLiteral("000-1"));
        delete shown;
    }

    // In none of these rows is there an object to show: the list cases are an empty one and one
    // whose first entry is a number.
    void caiWithoutAnObjectOpensNothing_data() {
        QTest::addColumn<QByteArray>("cai");
        QTest::newRow("null") << QByteArray("null");
        QTest::newRow("empty list") << QByteArray("[]");
        QTest::newRow("text") << QByteArray(R"("x")");
        QTest::newRow("list of a number") << QByteArray("[3]");
    }
    void caiWithoutAnObjectOpensNothing() {
        QFETCH(QByteArray, cai);
        SucListRun run;
        run.f.backend.onJson(kSucGet, kSucLista, Json::array());
        run.open();
        // A null return alone could hide a dialog that was created and not handed back, so the
        // screen's children are searched as well.
        QVERIFY(!run.screen->_mostrarDetalleCaiDesdeSucursal(Json::parse(cai.toStdString())));
        QVERIFY(!run.screen->findChild<DetalleCaiDialog*>());
    }

    // "Ver" is offered in each row here, "Editar" depends on sucursales.editar and the add button
    // on sucursales.crear. Editing and creating are independent of each other.
    void actionsFollowTheSession_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<bool>("agregar");
        QTest::newRow("all") << QStringList{"sucursales.ver", "sucursales.crear", "sucursales.editar"}
                             << QStringList{"Ver", "Editar"} << true;
        QTest::newRow("no edit") << QStringList{"sucursales.ver", "sucursales.crear"} << QStringList{"Ver"} << true;
        QTest::newRow("no create") << QStringList{"sucursales.ver", "sucursales.editar"}
                                   << QStringList{"Ver", "Editar"} << false;
    }
    void actionsFollowTheSession() {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, actions);
        QFETCH(bool, agregar);
        SucListRun run(QSet<QString>(keys.begin(), keys.end()));
        run.f.backend.onJson(kSucGet, kSucLista, sucCuatro());
        run.open();
        QStringList names;
        for (const RowAction& a : run.screen->model()->actionsAt(0)) names << a.name;
        QCOMPARE(names, actions);
        // isVisibleTo asks whether the button would show if the screen did, so the state of the
        // window around it has no say.
        QCOMPARE(run.screen->agregarButton()->isVisibleTo(run.screen), agregar);
        // At 700 the view changes to cards, where the same actions have to appear as buttons in
        // the same order. They are known by their accessible names.
        admin_test::widenViewTo(run.f, run.screen->view(), 700);
        QTRY_COMPARE(run.screen->cards().size(), 4);
        QStringList buttons;
        for (QPushButton* b : run.screen->cards().first()->buttons()) buttons << b->accessibleName();
        QCOMPARE(buttons, actions);  // "Ver" always, "Editar" with the key
        // isHidden looks at the button's own state. A visibility test would be false for all of
        // them inside the closed card, with or without the key.
        QCOMPARE(!run.screen->agregarButton()->isHidden(), agregar);  // inside the closed "Filtros" card
    }

    // Row 2 has the id "3" as a text. It is displayed, but its actions are turned off, because the
    // routes are built from an integer id.
    void rowWithoutIntegerIdHasItsActionsOff() {
        SucListRun run;
        run.f.backend.onJson(kSucGet, kSucLista, sucCuatro());
        run.open();
        for (const RowAction& a : run.screen->model()->actionsAt(2)) QVERIFY(!a.enabled);  // "id":"3"
        for (const RowAction& a : run.screen->model()->actionsAt(0)) QVERIFY(a.enabled);
        run.screen->runAction(run.screen->state().rows[0], QStringLiteral("Editar"));
        QCOMPARE(run.f.nav.gone, QStringList{QStringLiteral("/sucursales/editar/1")});
    }

    // Two loads overlap and the one asked first is answered last. The handler puts per_page in the
    // name, so each reply tells which request it belongs to.
    void anOlderPageArrivingLateIsDropped() {
        SucListRun run;
        run.f.backend.on(kSucGet, QStringLiteral("/api/sucursales"), [](const RecordedRequest& req) {
            const std::string n = req.queryValue(QStringLiteral("per_page")).toStdString();
            return FakeResponse::json(Json::array({{{"id", 1}, {"nombre", "pagina de " + n}}}));
        });
        run.f.backend.setDelay(kSucGet, kSucLista, 700);
        run.screen = run.f.open(new SucursalesScreen(*run.f.service, run.f.session));
        // The first request has to reach the backend before the delay is cleared; otherwise it
        // would be answered at once and the replies would come in order.
        QVERIFY(run.f.backend.waitForRequests(1));
        run.f.backend.clearOverrides();
        emit run.screen->perPageCombo()->activated(1);
        QTRY_COMPARE(run.names(), QStringList{QStringLiteral("pagina de 20")});
        // Waits past the 700 ms delay, so the older reply has arrived by the time the names are
        // compared again. It must neither replace the rows nor leave the screen loading.
        QTest::qWait(900);
        QCOMPARE(run.names(), QStringList{QStringLiteral("pagina de 20")});
        QVERIFY(!run.screen->state().loading);
    }

    // An object under "data" or a list under "meta" is a failed load. The four rows already shown
    // stay, so a bad reply does not look like an empty branch list.
    void badShapesToastAndKeepTheRows() {
        SucListRun run;
        run.f.backend.onJson(kSucGet, kSucLista, sucCuatro());
        run.open();
        run.f.backend.onJson(kSucGet, kSucLista, {{"data", {{"id", 1}}}, {"meta", Json::object()}});
        emit run.screen->perPageCombo()->activated(1);
        QTRY_VERIFY(run.f.lastToast().startsWith(QStringLiteral("Error al obtener sucursales: ")));
        QVERIFY(run.f.lastToastIsError());
        QTRY_VERIFY(!run.screen->state().loading);
        QCOMPARE(run.screen->model()->rowCount(), 4);
        // Here the data is a proper empty list and only meta is wrong. Had the reply been
        // accepted, the row count would be 0 and not 4.
        run.f.backend.onJson(kSucGet, kSucLista, {{"data", Json::array()}, {"meta", Json::array()}});
        emit run.screen->perPageCombo()->activated(0);
        QTRY_VERIFY(!run.screen->state().loading);
        QCOMPARE(run.screen->model()->rowCount(), 4);
    }

    void closedWhileLoadingChangesNothing() {
        SucListRun run;
        run.f.backend.onJson(kSucGet, kSucLista, sucCuatro());
        run.f.backend.setDelay(kSucGet, kSucLista, 300);
        run.screen = run.f.open(new SucursalesScreen(*run.f.service, run.f.session));
        QVERIFY(run.f.backend.waitForRequests(1));
        // Destroys the window while the reply is still 300 ms away. The wait that follows outlasts
        // it, so the late reply really meets a closed screen and must not raise a toast.
        run.f.window.reset();
        QTest::qWait(500);
        QVERIFY(run.f.toasts->seen.isEmpty());
    }

    // With no earlier rows to keep, the view itself shows the error and a retry button. A good
    // reply must clear that error as well as fill the table.
    void aFailedFirstReadSaysSoWithRetry() {
        SucListRun run;
        run.f.backend.onJson(kSucGet, kSucLista, {{"message", "Servidor caído"}}, 500);
        run.open();
        QVERIFY(run.screen->view()->hasError());
        QVERIFY(run.screen->view()->errorLabel()->text().startsWith(QStringLiteral("Error al obtener sucursales: ")));
        // The new reply is registered before the click, since the retry sends its request straight
        // away.
        run.f.backend.onJson(kSucGet, kSucLista, sucCuatro());
        run.screen->view()->retryButton()->click();
        QTRY_COMPARE(run.screen->model()->rowCount(), 4);
        QVERIFY(!run.screen->view()->hasError());
    }
};

namespace {

const QString kSucPost = QStringLiteral("POST");

// Opens either form through their common base: with an id the edit form, which first reads the
// record, and without one the create form. For an edit, the record's reply has to be registered
// before open().
struct SucFormRun {
    ScreenFixture<SucursalesService> f{kSucTodas};
    SucursalFormScreen* screen = nullptr;
    void open(std::optional<qint64> id, int width = 700) {
        if (id) screen = f.open(new EditarSucursalScreen(*f.service, *id), width);
        else screen = f.open(new CrearSucursalScreen(*f.service), width);
        QTRY_VERIFY(!screen->isLoading());
    }
};

}  // namespace

class SucursalFormTest : public QObject {
    Q_OBJECT
private slots:
    // The address is left empty and the phone holds only blanks; both count as missing and both
    // errors show at once. The name is optional.
    void requiredFieldsStopTheSave() {
        SucFormRun run;
        run.open(std::nullopt);
        QCOMPARE(run.screen->guardarButton()->text(), QStringLiteral("Guardar"));
        run.screen->nombreField()->setText(QStringLiteral("Norte"));
        run.screen->telefonoField()->setText(QStringLiteral("   "));
        run.screen->guardarButton()->click();
        QCOMPARE(run.screen->direccionRow()->error(), QStringLiteral("Ingrese dirección"));
        QCOMPARE(run.screen->telefonoRow()->error(), QStringLiteral("Ingrese teléfono"));
        // Gives a request sent by mistake time to arrive; without the pause the empty list would
        // prove nothing.
        QTest::qWait(100);
        QVERIFY(run.f.posts(QStringLiteral("/api/sucursales/store")).isEmpty());
    }

    // Values are trimmed, a blank name is left out of the body, and the e-mail is sent as typed
    // even without an at sign: the form does not check its format.
    void createSendsTrimmedValuesAndLeaves() {
        SucFormRun run;
        run.f.backend.onJson(kSucPost, QStringLiteral("/api/sucursales/store"), {{"id", 7}});
        run.open(std::nullopt);
        run.screen->nombreField()->setText(QStringLiteral("  "));
        run.screen->direccionField()->setPlainText(QStringLiteral(" Centro "));
        run.screen->telefonoField()->setText(QStringLiteral("2222 "));
        run.screen->emailField()->setText(QStringLiteral("sin-arroba"));
        run.screen->guardarButton()->click();
        // Leaving for the list is the last sign of success, so waiting for it means the request
        // has been recorded and answered.
        QTRY_COMPARE(run.f.nav.gone, QStringList{QStringLiteral("/sucursales")});
        QCOMPARE(admin_test::bodiesTo(run.f, QStringLiteral("/api/sucursales/store")),
                 QList<QByteArray>{R"({"direccion":"Centro","telefono":"2222","email":"sin-arroba"})"});
        QCOMPARE(run.f.lastToast(), QStringLiteral("Sucursal creada"));
        QVERIFY(!run.f.lastToastIsError());
    }

    // A refused create shows the backend's message on its own. The form keeps its values, stays
    // open and enables the button again, so the user can correct and resend.
    void createFailureKeepsTheForm() {
        SucFormRun run;
        run.f.backend.onJson(kSucPost, QStringLiteral("/api/sucursales/store"), {{"message", "Nombre repetido"}}, 422);
        run.open(std::nullopt);
        run.screen->direccionField()->setPlainText(QStringLiteral("Centro"));
        run.screen->telefonoField()->setText(QStringLiteral("2222"));
        run.screen->guardarButton()->click();
        QTRY_VERIFY(run.f.lastToastIsError());
        QCOMPARE(run.f.lastToast(), QStringLiteral("Nombre repetido"));
        QTRY_VERIFY(run.screen->guardarButton()->isEnabled());
        QCOMPARE(run.screen->telefonoField()->text(), QStringLiteral("2222"));
        QVERIFY(run.f.nav.gone.isEmpty());
    }

    // The limit is on the form's width: two columns need more than 900 pixels, so 900 itself still
    // gives one.
    void columnsFollowTheFormWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dos");
        QTest::newRow("901") << 901 << true;
        QTest::newRow("900") << 900 << false;
    }
    void columnsFollowTheFormWidth() {
        QFETCH(int, width);
        QFETCH(bool, dos);
        SucFormRun run;
        run.open(std::nullopt, 1100);
        admin_test::widenViewTo(run.f, run.screen->formArea(), width);
        QTRY_COMPARE(run.screen->dosColumnas(), dos);
        // dosColumnas() only reports the mode. The phone row standing to the right of the address
        // row shows that the layout really changed.
        const int x0 = run.screen->direccionRow()->geometry().x();
        QTRY_COMPARE(run.screen->telefonoRow()->geometry().x() > x0, dos);
    }

    // The record arrived with an e-mail and the user emptied it, so null is sent to erase it.
    // Leaving the key out, as for a value that was never there, would not ask for that.
    void editSendsAClearedValueAsNull() {
        SucFormRun run;
        run.f.backend.onJson(kSucGet, QStringLiteral("/api/sucursales/:id"),
                             {{"id", 4}, {"nombre", "Centro"}, {"direccion", "Av. 1"}, {"telefono", "99"},
                              {"email", "c@x.hn"}});
        run.f.backend.onJson(kSucPost, QStringLiteral("/api/sucursales/update/:id"), {{"ok", true}});
        run.open(4);
        QCOMPARE(run.screen->guardarButton()->text(), QStringLiteral("Guardar cambios"));
        QCOMPARE(run.screen->emailField()->text(), QStringLiteral("c@x.hn"));
        run.screen->emailField()->clear();
        run.screen->guardarButton()->click();
        QTRY_COMPARE(run.f.nav.gone, QStringList{QStringLiteral("/sucursales")});
        QCOMPARE(admin_test::bodiesTo(run.f, QStringLiteral("/api/sucursales/update/4")),
                 QList<QByteArray>{R"({"nombre":"Centro","direccion":"Av. 1","telefono":"99","email":null})"});
        QCOMPARE(run.f.lastToast(), QStringLiteral("Sucursal actualizada"));
    }

    // After a failed read the fields do not hold the record, so saving them could overwrite values
    // the user never saw. Both the button and guardar() itself therefore refuse.
    void editWhoseLoadFailedSendsNothing() {
        SucFormRun run;
        run.f.backend.onJson(kSucGet, QStringLiteral("/api/sucursales/:id"), {{"message", "No"}}, 500);
        run.open(4);
        QVERIFY(!run.f.toasts->seen.isEmpty());
        // The first toast is checked because the refused save below adds another one.
        QVERIFY(run.f.toasts->texts().first().startsWith(QStringLiteral("Error cargando sucursal: ")));
        QVERIFY(run.screen->loadFailed());
        QVERIFY(run.screen->loadErrorLabel()->text().startsWith(QStringLiteral("Error cargando sucursal: ")));
        // Both required fields are filled, so it is the failed load that stops the save and not
        // the validation.
        run.screen->direccionField()->setPlainText(QStringLiteral("Nueva"));
        run.screen->telefonoField()->setText(QStringLiteral("1"));
        // The button is off; a save asked all the same sends nothing.
        QVERIFY(!run.screen->guardarButton()->isEnabled());
        run.screen->guardar();
        QTRY_COMPARE(run.f.lastToast(), QStringLiteral("No se pudo cargar el registro; vuelve a abrirlo."));
        QTest::qWait(100);
        QVERIFY(run.f.posts(QStringLiteral("/api/sucursales/update/4")).isEmpty());
    }

    // The record has no name and no e-mail, and the body leaves both out: null is kept for a value
    // that was there and was cleared. Unlike the create form, this one puts a prefix before the
    // error.
    void editFailureToast() {
        SucFormRun run;
        run.f.backend.onJson(kSucGet, QStringLiteral("/api/sucursales/:id"),
                             {{"id", 4}, {"direccion", "Av. 1"}, {"telefono", "99"}});
        run.f.backend.onJson(kSucPost, QStringLiteral("/api/sucursales/update/:id"), {{"message", "Sin permiso"}}, 403);
        run.open(4);
        run.screen->guardarButton()->click();
        QTRY_VERIFY(run.f.lastToast().startsWith(QStringLiteral("Error al actualizar: ")));
        QCOMPARE(admin_test::bodiesTo(run.f, QStringLiteral("/api/sucursales/update/4")),
                 QList<QByteArray>{R"({"direccion":"Av. 1","telefono":"99"})"});
    }
};

namespace {

// Always shows branch 5. open() registers the record itself with a good status, so a case about a
// failed read has to build the screen by hand.
struct SucVerRun {
    ScreenFixture<SucursalesService> f;
    VerSucursalScreen* screen = nullptr;
    explicit SucVerRun(QSet<QString> keys = kSucTodas) : f(std::move(keys)) {}
    void open(const Json& record, int width = 1000) {
        f.backend.onJson(kSucGet, QStringLiteral("/api/sucursales/:id"), record);
        screen = f.open(new VerSucursalScreen(*f.service, f.session, 5), width);
        QTRY_VERIFY(!screen->isLoading());
    }
};

}  // namespace

class VerSucursalTest : public QObject {
    Q_OBJECT
private slots:
    // The summary is taken from the first entry: its code and deadline joined by a bullet, or
    // whichever it has. If a list's first entry has neither, the count is given, so "(3)
    // registros" appears although the second entry has the code X. An empty object reads as a dash
    // but keeps its button; null and an empty list have none.
    void caiSummary_data() {
        QTest::addColumn<QByteArray>("cai");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("verCai");
        QTest::newRow("three without code or deadline")
            << QByteArray(R"([{"prefijo":"1"},{"cai":"X"},{"cai":"Y"}])") << "(3) registros" << true;
        QTest::newRow("one object") << QByteArray(R"({"cai":"ABC","fecha_limite":"2026-01-31"})")
                                    << "ABC  •  Límite: 2026-01-31" << true;
        QTest::newRow("object without code") << QByteArray(R"({"fecha_limite":"2026-01-31"})")
                                             << "Límite: 2026-01-31" << true;
        QTest::newRow("empty object") << QByteArray("{}") << "—" << true;
        QTest::newRow("null") << QByteArray("null") << "—" << false;
        QTest::newRow("empty list") << QByteArray("[]") << "—" << false;
    }
    void caiSummary() {
        QFETCH(QByteArray, cai);
        QFETCH(QString, summary);
        QFETCH(bool, verCai);
        SucVerRun run;
        run.open({{"id", 5}, {"nombre", "Centro"}, {"cai", Json::parse(cai.toStdString())}});
        QCOMPARE(run.screen->valor(QStringLiteral("CAI")), summary);
        QCOMPARE(run.screen->verCaiButton()->isVisibleTo(run.screen), verCai);
        QCOMPARE(run.screen->valor(QStringLiteral("ID")), QStringLiteral("5"));
        // An absent email reads as empty text here, whereas an absent CAI gets a dash.
        QCOMPARE(run.screen->valor(QStringLiteral("Email")), QString());
        if (verCai) {
            // Wherever the button shows, a dialog must open, and that includes the empty object.
            QPointer<DetalleCaiDialog> d = run.screen->verCai();
            QVERIFY(d);
            delete d.data();
        }
    }

    void cardsGoTwoPerRowAboveEightHundred() {
        SucVerRun run;
        run.open({{"id", 5}, {"nombre", "Centro"}}, 1100);
        QTRY_VERIFY(run.screen->dosPorFila());
        QList<QFrame*> cards = run.screen->tarjetas();
        QCOMPARE(cards.size(), 6);
        QTRY_COMPARE(cards[1]->geometry().y(), cards[0]->geometry().y());
        // QRect::right() is the last pixel inside the card, one less than x plus width. With a
        // card at 0 of width 400 it is 399, so a neighbour at 412 gives 412 - 399 - 1 = 12, the
        // gap.
        QCOMPARE(cards[1]->geometry().x() - cards[0]->geometry().right() - 1, 12);
        // The card pointers taken above are used again after the resize, so the change to one per
        // row has to move the same cards and not rebuild them.
        run.f.window->resize(600, 700);
        QTRY_VERIFY(!run.screen->dosPorFila());
        QTRY_VERIFY(cards[1]->geometry().y() > cards[0]->geometry().y());
    }

    // Two sessions are compared: with only sucursales.ver the edit button is hidden, and with all
    // the keys it shows and leads to the form of the branch on view, 5.
    void editActionNeedsItsKey() {
        SucVerRun run(QSet<QString>{"sucursales.ver"});
        run.open({{"id", 5}});
        QVERIFY(!run.screen->editarButton()->isVisibleTo(run.screen));
        SucVerRun editor;
        editor.open({{"id", 5}});
        QVERIFY(editor.screen->editarButton()->isVisibleTo(editor.screen));
        editor.screen->editarButton()->click();
        QCOMPARE(editor.f.nav.gone, QStringList{QStringLiteral("/sucursales/editar/5")});
    }

    // A failed read shows a page of its own with the retry button, besides the toast. Retrying has
    // to read again and then change to the record's page, filled with the new reply.
    void aFailedReadOffersRetry() {
        SucVerRun run;
        run.f.backend.onJson(kSucGet, QStringLiteral("/api/sucursales/:id"), {{"message", "Caído"}}, 500);
        run.screen = run.f.open(new VerSucursalScreen(*run.f.service, run.f.session, 5));
        QTRY_VERIFY(!run.screen->isLoading());
        QCOMPARE(run.screen->currentPage(), run.screen->failedPage());
        QVERIFY(run.f.lastToast().startsWith(QStringLiteral("Error cargando sucursal: ")));
        run.f.backend.onJson(kSucGet, QStringLiteral("/api/sucursales/:id"), {{"id", 5}, {"nombre", "Centro"}});
        run.screen->retryButton()->click();
        QTRY_COMPARE(run.screen->currentPage(), run.screen->recordPage());
        QCOMPARE(run.screen->valor(QStringLiteral("Nombre")), QStringLiteral("Centro"));
    }
};

VOK_TEST(SucursalesScreenTest)
VOK_TEST(SucursalFormTest)
VOK_TEST(VerSucursalTest)
#include "sucursales_screens_tests.moc"

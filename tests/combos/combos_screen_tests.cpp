/*
 * Runs the combos list screen against a fake backend and checks what a user would see: table
 * cells, cards, buttons, toasts and the requests that go out. Tests that need a screen register
 * the backend's replies first, then let CombosRun build the service and open the screen, which
 * loads the list by itself. The label helpers are also called directly on small JSON records,
 * without a screen. Delete tests click the confirmation dialog from a timer, then wait for the
 * toast and count requests to tell whether the list was read again.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "catalogo/catalogo_fixture.h"
#include "screens/catalogo/combos/combo_form_screen.h"
#include "screens/catalogo/combos/combo_list_labels.h"
#include "screens/catalogo/combos/combos_screen.h"
#include "services/combos_service.h"
#include "support/test_registry.h"
#include "widgets/confirm_dialog.h"
#include "widgets/record_card.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// The permissions a run holds unless a test passes its own set. Tests with a smaller set check
// which buttons and actions disappear.
const QSet<QString> kCombosTodo = {"combos.ver", "combos.crear", "combos.editar", "combos.eliminar"};

// A list with awkward values on purpose: flags as text, as a bool and as 1.0, prices as numbers
// and as text, a null combo price, an id sent as text, a bare 7 among the combos and a bare 5
// among the items. Many tests depend on the order and the wording, for example row 0 being "Pizza
// Duo" and "pizza" standing in the second description, so a change here reaches well beyond the
// table test.
const char* kCombos = R"([
  {"id":1,"name":"Pizza Duo","description":"Dos medianas","discount_type":"percentage","discount_value":10,
   "is_active":"1","is_limited_time":true,"starts_at":"2025-03-01T10:00:00.000","ends_at":"2025-03-01T12:00:00.000",
   "items":[{"quantity":1,"combo_unit_price":80,"product":{"precio":100}},
            {"quantity":2,"combo_unit_price":null,"product":{"precio":"50.00"}}]},
  {"id":2,"name":"Almuerzo","description":"Incluye pizza pequeña","discount_type":"percentage","discount_value":15.0,
   "is_active":"true","is_limited_time":false,"items":[]},
  7,
  {"id":"3","name":"Café","discount_type":"fixed","discount_value":0,"is_active":1.0,
   "items":[{"quantity":1,"combo_unit_price":"30","product":{"precio":40}}, 5]}
])";

// One screen with its own backend, session and service. The fixture is declared first because the
// service is built on its HTTP client; members are destroyed in reverse order, so the service goes
// before that client.
struct CombosRun {
    CatalogoFixture f;
    std::unique_ptr<CombosService> service;
    CombosScreen* screen = nullptr;
    explicit CombosRun(QSet<QString> keys = kCombosTodo) : f(std::move(keys)) {
        service = std::make_unique<CombosService>(*f.http);
    }
    // Shows the screen and returns once its first load has ended, well or badly. The reply to GET
    // /combos has to be registered before this call. The width decides between table and cards:
    // the default 1100 gives the table, 700 gives the cards.
    void open(int width = 1100) {
        screen = f.show(new CombosScreen(*service, f.session), width);
        QVERIFY(screen);
        QTRY_VERIFY(!screen->state().loading);
    }
};

}  // namespace

// Qt runs a slot once for each row of the slot with the same name plus _data. Tests with a screen
// make their own CombosRun, so request counts start at zero in each.
class CombosScreenTest : public QObject {
    Q_OBJECT
private slots:
    // The list reads a combo's flags as the form does: 1, "1", true and "true" are on.
    void flagsReadAsTheFormReadsThem_data() {
        QTest::addColumn<Json>("value");
        QTest::addColumn<bool>("on");
        QTest::newRow("integer 1") << Json(1) << true;
        QTest::newRow("integer 0") << Json(0) << false;
        QTest::newRow("text 1") << Json("1") << true;
        QTest::newRow("true") << Json(true) << true;
        QTest::newRow("text true") << Json("true") << true;
        QTest::newRow("null") << Json() << false;
    }
    void flagsReadAsTheFormReadsThem() {
        QFETCH(Json, value);
        QFETCH(bool, on);
        // One value goes into both flags, so a row checks the status and the schedule together.
        // There are no dates in the record, so a schedule that is on reads "Desde - hasta -"; the
        // start of the text is enough to tell it from "Sin vigencia limitada".
        const Json record = {{"is_active", value}, {"is_limited_time", value}};
        QCOMPARE(combo_list_labels::statusLabel(record), on ? QStringLiteral("Activo") : QStringLiteral("Inactivo"));
        QCOMPARE(combo_list_labels::_scheduleLabel(record).startsWith(QStringLiteral("Desde")), on);
        QCOMPARE(ComboFormScreen::_toBool(&record["is_active"]), on);
    }

    void tableCellsFromTheValuesAsReceived() {
        CombosRun run;
        run.f.backend.onJson("GET", "/combos", Json::parse(kCombos));
        run.open();
        RowsTableModel* m = run.screen->model();
        QCOMPARE(m->rowCount(), 3);  // the number is no combo
        // First row: normal price 1 x 100 + 2 x 50 = 200. The combo price is 1 x 80 + 2 x 50 =
        // 180, because an item with a null combo price counts at its product price and the 10% is
        // not taken off. The saving is 200 - 180 = 20. The last column counts entries of items,
        // not units: quantities 1 and 2 still give "2", and the bare 5 in "Café" is counted though
        // it adds no price. "Café" is inactive because 1.0, unlike the integer 1, does not switch
        // a flag on.
        const QStringList expected[] = {
            {"Pizza Duo", "L 200.00", "L 180.00", "L 20.00", "Activo", "Desde 01/03/2025 10:00 hasta 01/03/2025 12:00", "2"},
            {"Almuerzo", "L 0.00", "L 0.00", "L 0.00", "Activo", "Sin vigencia limitada", "0"},  // "true", as the form reads it
            {"Café", "L 40.00", "L 30.00", "L 10.00", "Inactivo", "Sin vigencia limitada", "2"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 7; ++c) QCOMPARE(m->textAt(r, c), expected[r][c]);
        // Column 7 holds the row's actions and has no text to compare, so the loop above stops at
        // 6.
        QCOMPARE(m->headerData(7, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Acciones"));
        QCOMPARE(m->actionsAt(0).size(), 2);
        QVERIFY(m->actionsAt(0)[0].enabled);
        QVERIFY(!m->actionsAt(2)[0].enabled);  // "3" is not an integer id
        QVERIFY(!m->actionsAt(2)[1].enabled);
    }

    void labelsOfARecord_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("mode");
        // Discounts are written as the JSON number arrived: the integer 15 gives "15%" and the
        // real 15.0 gives "15.0%". Text such as "20.00" is kept as it is.
        QTest::newRow("integer percentage")
            << QByteArray(R"({"discount_type":"percentage","discount_value":15,"items":[]})") << "15%"
            << "Descuento global: 15%";
        QTest::newRow("real percentage keeps its .0")
            << QByteArray(R"({"discount_type":"percentage","discount_value":15.0})") << "15.0%"
            << "Descuento global: 15.0%";
        QTest::newRow("fixed text") << QByteArray(R"({"discount_type":"fixed","discount_value":"20.00"})") << "L 20.00"
                                    << "Descuento global: L 20.00";
        // Without a type the discount takes the fixed form, and a missing value leaves nothing
        // after "L ".
        QTest::newRow("no type, no value") << QByteArray(R"({})") << "L " << "Descuento global: L ";
        QTest::newRow("all manual with a discount")
            << QByteArray(R"({"discount_type":"percentage","discount_value":10,"items":[{"combo_unit_price":5}]})")
            << "10%" << "Precio por item con 10% como base";
        // A discount of 0 is no base to mention, so the label speaks of manual prices alone; with
        // 10% the row above names it as the base.
        QTest::newRow("all manual without one")
            << QByteArray(R"({"discount_type":"fixed","discount_value":0,"items":[{"combo_unit_price":5}]})") << "L 0"
            << "Precio por item ajustado manualmente";
    }
    void labelsOfARecord() {
        QFETCH(QByteArray, record);
        QFETCH(QString, discount);
        QFETCH(QString, mode);
        const Json r = Json::parse(record.toStdString());
        QCOMPARE(combo_list_labels::_discountLabel(r), discount);
        // The label function does not inspect the items itself for this; the caller tells it
        // whether they all have their own price. Looking at the first item is enough here because
        // no row has more than one.
        const bool allManual = r.contains("items") && !r["items"].empty() && r["items"][0].contains("combo_unit_price");
        QCOMPARE(combo_list_labels::_pricingModeLabel(r, allManual), mode);
    }

    void dateTimes() {
        namespace l = combo_list_labels;
        // A null pointer stands for a key the record does not have. It and blank text give "-",
        // while text that is no date is shown unchanged, so the user still sees what was stored.
        QCOMPARE(l::_formatDateTime(nullptr), QStringLiteral("-"));
        // A time without a zone is taken as local and keeps its hour. One ending in Z is
        // converted: 16:05 UTC plus 9 hours is 01:05 on the next day, so the expected text holds
        // only with the test's time zone set to Tokyo.
        const Json blank(" "), bad("mañana"), local("2025-03-01T09:05:00"), utc("2025-03-01T16:05:00Z");
        QCOMPARE(l::_formatDateTime(&blank), QStringLiteral("-"));
        QCOMPARE(l::_formatDateTime(&bad), QStringLiteral("mañana"));
        QCOMPARE(l::_formatDateTime(&local), QStringLiteral("01/03/2025 09:05"));
        QCOMPARE(l::_formatDateTime(&utc), QStringLiteral("02/03/2025 01:05"));  // the PC's clock (Tokyo here)
        QCOMPARE(l::_scheduleLabel(Json::parse(R"({"is_limited_time":"1"})")), QStringLiteral("Desde - hasta -"));
        QCOMPARE(l::_scheduleLabel(Json::parse(R"({"is_limited_time":1})")), QStringLiteral("Desde - hasta -"));
        QCOMPARE(l::_scheduleLabel(Json::parse(R"({"is_limited_time":0})")), QStringLiteral("Sin vigencia limitada"));
    }

    void widthRule_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("899 cards") << 899 << false;
        QTest::newRow("900 table") << 900 << true;
    }
    void widthRule() {
        QFETCH(int, width);
        QFETCH(bool, wide);
        CombosRun run;
        run.f.backend.onJson("GET", "/combos", Json::parse(kCombos));
        // The view is 24 pixels narrower than the window, so the window is opened that much wider
        // for the view to land exactly on 899 or 900. The rule is measured on the view, not on the
        // window.
        run.open(width + 24);
        QTRY_COMPARE(run.screen->view()->width(), width);
        QCOMPARE(run.screen->view()->isWide(), wide);
        QCOMPARE(run.screen->filtrosToggle()->isVisible(), !wide);
        QVERIFY(run.screen->nuevoButton()->isVisible());
    }

    void cardsOfACombo() {
        CombosRun run;
        run.f.backend.onJson("GET", "/combos", Json::parse(kCombos));
        run.open(700);
        QList<RecordCard*> cards = run.screen->cards();
        QCOMPARE(cards.size(), 3);
        QCOMPARE(cards[0]->title(), QStringLiteral("Pizza Duo"));
        QCOMPARE(cards[0]->trailingChipText(), QStringLiteral("Activo"));
        // The first item has its own price of 80, but the second has null, so not all prices are
        // manual and the line reads "Descuento global: 10%". The description comes last.
        QCOMPARE(cards[0]->lines(),
                 QStringList({"Precio normal: L 200.00", "Precio combo: L 180.00", "Ahorro: L 20.00",
                              "Descuento global: 10%", "Productos requeridos: 2",
                              "Desde 01/03/2025 10:00 hasta 01/03/2025 12:00", "Dos medianas"}));
        // Both buttons only navigate; the edit path carries the combo's id.
        cards[0]->button("Editar")->click();
        QCOMPARE(run.f.nav.gone.last(), QStringLiteral("/combos/editar/1"));
        run.screen->nuevoButton()->click();
        QCOMPARE(run.f.nav.gone.last(), QStringLiteral("/combos/nuevo"));
    }

    void permissionsOfEitherFamily() {
        // No combos.* permission at all: "productos.eliminar" alone must bring the delete action,
        // and neither edit nor create.
        CombosRun productos({"productos.ver", "productos.eliminar"});
        productos.f.backend.onJson("GET", "/combos", Json::parse(kCombos));
        productos.open();
        QCOMPARE(productos.screen->model()->actionsAt(0).size(), 1);
        QCOMPARE(productos.screen->model()->actionsAt(0)[0].name, QStringLiteral("Eliminar"));
        QVERIFY(!productos.screen->nuevoButton()->isVisible());

        CombosRun none({"combos.ver"});
        none.f.backend.onJson("GET", "/combos", Json::parse(kCombos));
        none.open(700);
        // The model is filled in card mode too, so actions can be checked there as well as on the
        // cards.
        QVERIFY(none.screen->model()->actionsAt(0).isEmpty());
        QVERIFY(none.screen->cards()[0]->buttons().isEmpty());
        // Narrow, nothing to create and the filters closed: only the search row.
        QVERIFY(!none.screen->nuevoButton()->isVisible());
    }

    void localSearchOverNameAndDescription() {
        CombosRun run;
        run.f.backend.onJson("GET", "/combos", Json::parse(kCombos));
        run.open();
        // The spaces around the text and its case are ignored. "Pizza Duo" matches by name and
        // "Almuerzo" by "Incluye pizza pequeña" in its description, hence 2 rows.
        run.screen->searchField()->setText(QStringLiteral("  PIZZA "));
        QCOMPARE(run.screen->model()->rowCount(), 2);
        QCOMPARE(run.f.backend.requestsTo("GET", "/combos").size(), 1);  // no request per keystroke
        run.screen->searchField()->setText(QStringLiteral("cafe"));  // accents must match
        QCOMPARE(run.screen->model()->rowCount(), 0);
        QVERIFY(run.screen->emptyLabel()->isVisible());
        QCOMPARE(run.screen->emptyLabel()->text(), QStringLiteral("No hay combos registrados"));
        run.screen->searchField()->setText(QStringLiteral("Café"));
        QCOMPARE(run.screen->model()->rowCount(), 1);
        QVERIFY(!run.screen->emptyLabel()->isVisible());
    }

    void deleteAsksThenReloads() {
        CombosRun run;
        run.f.backend.onJson("GET", "/combos", Json::parse(kCombos));
        run.f.backend.on("DELETE", "/combos/:id", [](const RecordedRequest&) { return FakeResponse{}; });
        run.open();
        // The click is scheduled before runAction so that it still arrives if that call waits for
        // the dialog's answer. With the screen as context, the timer does nothing once the screen
        // is gone.
        QTimer::singleShot(50, run.screen, [&] { run.screen->findChild<ConfirmDialog*>()->cancelButton()->click(); });
        run.screen->runAction(run.screen->model()->rowAt(0), "Eliminar");
        // Gives a wrongly sent DELETE time to reach the backend before its absence is checked.
        QTest::qWait(150);
        QVERIFY(run.f.backend.requestsTo("DELETE", "/combos/1").isEmpty());
        QString question;
        QTimer::singleShot(50, run.screen, [&] {
            auto* d = run.screen->findChild<ConfirmDialog*>();
            // The title is kept outside the lambda and compared after the toast: a check that
            // fails in here leaves only the lambda, not the test.
            question = d->findChild<QLabel*>() ? d->windowTitle() : QString();
            QCOMPARE(d->confirmButton()->text(), QStringLiteral("Continuar"));
            QCOMPARE(d->cancelButton()->text(), QStringLiteral("Cancelar"));
            bool found = false;
            for (QLabel* l : d->findChildren<QLabel*>())
                found = found || l->text() == QStringLiteral("¿Seguro que deseas eliminar o desactivar \"Pizza Duo\"?");
            QVERIFY(found);
            d->confirmButton()->click();
        });
        run.screen->runAction(run.screen->model()->rowAt(0), "Eliminar");
        QTRY_COMPARE(run.f.toast(), QStringLiteral("Combo eliminado"));
        QCOMPARE(question, QStringLiteral("Confirmar eliminación"));
        // Two reads: the first load and the one after the delete. The cancelled attempt adds
        // neither a read nor a DELETE.
        QTRY_COMPARE(run.f.backend.requestsTo("GET", "/combos").size(), 2);
        QCOMPARE(run.f.backend.requestsTo("DELETE", "/combos/1").size(), 1);
    }

    // From the question to the reply "Eliminar" is off: one combo is not confirmed twice.
    void deleteIsBusyUntilItsReply() {
        CombosRun run;
        run.f.backend.onJson("GET", "/combos", Json::parse(kCombos));
        run.f.backend.on("DELETE", "/combos/:id", [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(Json::object());
            // The delay holds the reply back long enough to look at the screen while the delete is
            // still pending.
            r.delayMs = 300;
            return r;
        });
        run.open();
        QTimer::singleShot(50, run.screen, [&] { run.screen->findChild<ConfirmDialog*>()->confirmButton()->click(); });
        run.screen->runAction(run.screen->model()->rowAt(0), "Eliminar");
        QTRY_COMPARE(run.f.backend.requestsTo("DELETE", "/combos/1").size(), 1);
        // A row without the action counts as enabled, so the check that "Eliminar" is off cannot
        // pass merely because the action is missing.
        const auto eliminar = [&](int row) {
            for (const RowAction& a : run.screen->model()->actionsAt(row))
                if (a.name == QLatin1String("Eliminar")) return a.enabled;
            return true;
        };
        // The other combo's row is off as well: a pending delete blocks the whole list, not just
        // its own row.
        QVERIFY(!eliminar(0) && !eliminar(1));
        // Calling the action directly, past the disabled button, must not open a second question
        // either.
        run.screen->runAction(run.screen->model()->rowAt(0), "Eliminar");
        QVERIFY(!run.screen->findChild<ConfirmDialog*>());
        QTRY_COMPARE(run.f.toast(), QStringLiteral("Combo eliminado"));
        QTRY_VERIFY(!run.screen->state().loading);
        QVERIFY(eliminar(0));
        QCOMPARE(run.f.backend.requestsTo("DELETE", "/combos/1").size(), 1);
    }

    void deleteShowsTheBackendsMessageOrItsError() {
        CombosRun run;
        run.f.backend.onJson("GET", "/combos", Json::parse(kCombos));
        run.f.backend.onJson("DELETE", "/combos/:id", {{"message", "Combo desactivado"}});
        run.open();
        QTimer::singleShot(50, run.screen, [&] { run.screen->findChild<ConfirmDialog*>()->confirmButton()->click(); });
        run.screen->runAction(run.screen->model()->rowAt(1), "Eliminar");
        // A message in the reply replaces the screen's own "Combo eliminado".
        QTRY_COMPARE(run.f.toast(), QStringLiteral("Combo desactivado"));
        QTRY_COMPARE(run.f.backend.requestsTo("GET", "/combos").size(), 2);
        // The second delete has to wait for the reload to end, or the screen could still be busy
        // and ignore it.
        QTRY_VERIFY(!run.screen->state().loading);

        run.f.backend.onJson("DELETE", "/combos/:id", {{"message", "No se puede"}}, 422);
        QTimer::singleShot(50, run.screen, [&] { run.screen->findChild<ConfirmDialog*>()->confirmButton()->click(); });
        run.screen->runAction(run.screen->model()->rowAt(0), "Eliminar");
        QTRY_VERIFY(run.f.toast().startsWith(QStringLiteral("Error al eliminar combo: ")));
        // A refused delete changes nothing on the server, so the list is not read again. The wait
        // leaves time for an unwanted read to show up, and the count must stay at 2.
        QTest::qWait(100);
        QCOMPARE(run.f.backend.requestsTo("GET", "/combos").size(), 2);
    }

    void failedLoadShowsItsErrorAndKeepsTheList() {
        CombosRun run;
        run.f.backend.onJson("GET", "/combos", {{"message", "Sin conexión a la base"}}, 500);
        run.open();
        QVERIFY(run.f.toast().startsWith(QStringLiteral("Error al cargar combos: ")));
        QVERIFY(run.screen->emptyLabel()->isVisible());
        // With no earlier list to show, the error takes the place of the usual "No hay combos
        // registrados", so a failure is not mistaken for an empty catalogue.
        QVERIFY(run.screen->emptyLabel()->text().startsWith(QStringLiteral("Error al cargar combos: ")));

        run.f.backend.onJson("GET", "/combos", Json::parse(kCombos));
        run.screen->refreshButton()->click();
        QTRY_VERIFY(!run.screen->state().loading);
        QCOMPARE(run.screen->model()->rowCount(), 3);
        // Registering the path again replaces its reply, which lets one screen go through failure,
        // success and failure.
        run.f.backend.onJson("GET", "/combos", {{"message", "x"}}, 500);
        run.screen->refreshButton()->click();
        QTRY_VERIFY(!run.screen->state().loading);
        QCOMPARE(run.screen->model()->rowCount(), 3);  // the previous list stays
    }

    void closedWhileLoadingChangesNothing() {
        CombosRun run;
        run.f.backend.on("GET", "/combos", [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(Json::array());
            r.delayMs = 200;
            return r;
        });
        // Shown without open(), which would wait for the load to end; here the screen has to go
        // while its request is still pending.
        run.screen = run.f.show(new CombosScreen(*run.service, run.f.session));
        QVERIFY(run.screen);
        delete run.screen;
        // Longer than the 200 ms delay, so the reply arrives after the screen is deleted. There is
        // nothing to compare: the test passes if handling that late reply touches nothing that is
        // gone.
        QTest::qWait(300);
    }
};

VOK_TEST(CombosScreenTest)
#include "combos_screen_tests.moc"

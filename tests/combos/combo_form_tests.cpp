/*
 * Drives the combo form through its widgets and checks the texts it shows, the requests that reach
 * the fixture's backend and where the form navigates. A test builds a FormRun, which registers
 * default replies; replies that must differ are overridden before the screen is created, because
 * the form starts reading as soon as it opens. Helpers then fill lines and dates the way a user
 * would, and the test presses save and inspects backend, toast and navigation. Work that finishes
 * on a later event loop turn is polled with QTRY macros, and a short fixed wait precedes some
 * checks that nothing was sent.
 */
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include "catalogo/catalogo_fixture.h"
#include "screens/catalogo/combos/combo_form_screen.h"
#include "screens/catalogo/combos/combo_item_card.h"
#include "services/combos_service.h"
#include "services/productos_service.h"
#include "support/bodiless_replies.h"
#include "support/test_registry.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/form_field_row.h"
#include "widgets/retry_bar.h"
#include "widgets/searchable_select_field.h"
#include "widgets/time_picker_dialog.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// "Sin id" has no usable id and is no option; the rest sort by code unit.
const char* kProductos = R"({"productos":[
  {"id":2,"nombre":"agua","precio":"50,00"},
  {"id":"x","nombre":"Sin id","precio":1},
  {"id":1,"nombre":"Zeta","precio":100},
  {"id":3.0,"nombre":"Ñame","precio":25.5}]})";

// Both services hold on to the fixture's http client, so the fixture is declared first: members
// are destroyed in reverse order and the services go before the client they were built on. The
// screen pointer stays null until open() or a test sets it.
struct FormRun {
    CatalogoFixture f;
    std::unique_ptr<CombosService> combos;
    std::unique_ptr<ProductosService> productos;
    ComboFormScreen* screen = nullptr;

    // The replies must be in place before a screen exists. They answer with the four products
    // above and accept both kinds of save, so a test registers only the reply it wants to differ.
    // A different product list can be passed in as raw JSON text.
    explicit FormRun(const char* productosReply = kProductos) {
        combos = std::make_unique<CombosService>(*f.http);
        productos = std::make_unique<ProductosService>(*f.http);
        f.backend.onJson("GET", "/productos/productosPOS", Json::parse(productosReply));
        f.backend.onJson("POST", "/combos/store", {{"message", "ok"}});
        f.backend.onJson("POST", "/combos/update/:id", {{"message", "ok"}});
    }
    // Without an id the form starts a new combo; with one it edits that record. Returning only
    // after loading has ended lets callers read cards and totals at once. A test that needs the
    // loading phase itself has to show the screen on its own, as closedMidRequest does.
    void open(std::optional<int> id = std::nullopt, int width = 1100) {
        screen = f.show(new ComboFormScreen(*combos, *productos, id), width);
        QVERIFY(screen);
        QTRY_VERIFY(!screen->state().loading);
    }
    ComboItemCard* card(int i) const { return screen->cards().at(static_cast<size_t>(i)); }
    // The search text has to narrow the list to exactly one option, otherwise row 0 could be
    // another product. Case does not matter: "zeta" finds "Zeta". The check macros return from
    // this helper alone, so a failure here is recorded while the calling test runs on.
    void pick(int line, const QString& search) {
        SearchableSelectField* picker = card(line)->picker();
        picker->openPicker();
        SearchableSelectDialog* d = picker->openDialog();
        QVERIFY(d);
        d->searchBox()->setText(search);
        QCOMPARE(d->listedOptions().size(), 1);
        d->pickRow(0);
    }
    // Through the date picker, then the time picker.
    void pickWindow(bool start, QDate day, QTime time) {
        (start ? screen->startButton() : screen->endButton())->click();
        // The dialogs are looked up below the screen, and the time picker is expected only after
        // the date has been accepted. Polling covers the turn of the event loop that each dialog
        // may need to appear.
        QTRY_VERIFY(screen->findChild<DatePickerDialog*>());
        auto* dates = screen->findChild<DatePickerDialog*>();
        dates->calendar()->setSelectedDate(day);
        dates->acceptButton()->click();
        QTRY_VERIFY(screen->findChild<TimePickerDialog*>());
        auto* times = screen->findChild<TimePickerDialog*>();
        times->timeEdit()->setTime(time);
        times->acceptButton()->click();
        // The closed time picker must be gone before the helper returns, or a following call could
        // find the old dialog instead of its own.
        QTRY_VERIFY(!screen->findChild<TimePickerDialog*>());
        QTest::qWait(20);  // the form takes the pick on its next turn
    }
    // Zeta (100) x 1 and agua (50) x 2, named "Promo".
    void fillTwoLines() {
        // The discount is left at its initial 0, so the normal total is 100 × 1 + 50 × 2 = 200,
        // the figure that the expected totals in the tests below start from.
        screen->nameEdit()->setText("Promo");
        pick(0, "zeta");
        pick(1, "agua");
        card(1)->quantityEdit()->setText("2");
    }
    // The order is normal total, combo total, savings; the expected lists in the tests depend on
    // it.
    QStringList summary() const {
        return {screen->normalTotalLabel()->text(), screen->comboTotalLabel()->text(), screen->savingsLabel()->text()};
    }
};

}  // namespace

class ComboFormTest : public QObject {
    Q_OBJECT
private slots:
    // Each line's controls carry the line's number, as the ingredient components do, and
    // keep it in step when a line above goes.
    void lineControlsAreNumbered() {
        FormRun run;
        run.open();
        // A new form starts with two lines, so one press gives three. That is also the smallest
        // number from which a line can be removed, since two must remain.
        run.screen->addButton()->click();
        QCOMPARE(run.screen->cards().size(), size_t(3));
        for (int i = 0; i < 3; ++i) {
            const QString n = QString::number(i + 1);
            QCOMPARE(run.card(i)->quantityEdit()->accessibleName(), QStringLiteral("Cantidad del producto ") + n);
            QCOMPARE(run.card(i)->priceEdit()->accessibleName(), QStringLiteral("Precio unitario combo del producto ") + n);
            QCOMPARE(run.card(i)->removeButton()->accessibleName(), QStringLiteral("Quitar producto ") + n);
        }
        // Taking out the first line moves the old third line to index 1, so its controls have to
        // change from number 3 to number 2.
        run.card(0)->removeButton()->click();
        QTRY_COMPARE(run.screen->cards().size(), size_t(2));
        QCOMPARE(run.card(1)->quantityEdit()->accessibleName(), QStringLiteral("Cantidad del producto 2"));
        QTRY_COMPARE(run.card(1)->picker()->findChild<QLineEdit*>()->accessibleName(), QStringLiteral("Producto 2"));
    }

    void newComboOpensWithTwoEmptyLines() {
        FormRun run;
        run.open();
        QCOMPARE(run.screen->title(), QStringLiteral("Nuevo Combo"));
        QCOMPARE(run.screen->saveButton()->text(), QStringLiteral("Guardar"));
        QCOMPARE(run.screen->cards().size(), size_t(2));
        QCOMPARE(run.card(1)->quantityEdit()->text(), QStringLiteral("1"));
        QVERIFY(run.card(1)->priceEdit()->text().isEmpty());
        // The key is made of the line's index and its product id, with "none" while nothing is
        // chosen. removingLines relies on it to tell which pickers are rebuilt.
        QCOMPARE(run.card(0)->pickerKey(), QStringLiteral("combo-item-product-0-none"));
        QCOMPARE(run.screen->discountTypeBox()->currentData().toString(), QStringLiteral("percentage"));
        QCOMPARE(run.screen->discountValueEdit()->text(), QStringLiteral("0"));
        QVERIFY(run.screen->activeSwitch()->isChecked());
        QVERIFY(!run.screen->limitedSwitch()->isChecked());
        QVERIFY(!run.screen->startButton()->isVisible());
        QStringList names;
        for (const SearchableSelectOption& o : run.card(0)->picker()->options()) names << o.nombre;
        // By code unit "Z" (U+005A) comes before "a" (U+0061), and "Ñ" (U+00D1) comes last. Prices
        // appear as the reply wrote them, so "50,00" keeps its comma and 25.5 gets no second
        // decimal.
        QCOMPARE(names, QStringList({"Zeta | L 100", "agua | L 50,00", "Ñame | L 25.5"}));
        QCOMPARE(run.card(0)->picker()->options()[1].extra, QStringLiteral("2 agua"));
        QCOMPARE(run.summary(), QStringList({"L 0.00", "L 0.00", "L 0.00"}));
    }

    // The second line has a manual price of 40 for two units, 80 in both rows, and the discount
    // touches the automatic line alone. With 12.5 % that line costs 100 × 0.875 = 87.50, so the
    // combo is 167.50 and the saving 32.50. Without a discount it is 100 + 80 = 180, which still
    // saves 20.
    void saveSendsTheBody_data() {
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QStringList>("summary");
        QTest::addColumn<QByteArray>("discountJson");
        QTest::newRow("12,5 %") << "12,5" << QStringList{"L 200.00", "L 167.50", "L 32.50"}
                                << QByteArray(R"("discount_value":12.5)");
        QTest::newRow("no discount") << "0" << QStringList{"L 200.00", "L 180.00", "L 20.00"}
                                     << QByteArray(R"("discount_value":0.0)");
    }
    void saveSendsTheBody() {
        QFETCH(QString, discount);
        QFETCH(QStringList, summary);
        QFETCH(QByteArray, discountJson);
        FormRun run;
        run.open();
        run.fillTwoLines();
        run.screen->discountValueEdit()->setText(discount);
        // This is a price per unit, and entering it turns the line from calculated to manual. The
        // tags checked below show that the other line keeps its calculated price.
        run.card(1)->priceEdit()->setText("40");
        // The date buttons belong to the limited window and are hidden on a new form, so the
        // switch has to go on before pickWindow can use them.
        run.screen->limitedSwitch()->setChecked(true);
        QCOMPARE(run.screen->startButton()->text(), QStringLiteral("Inicio: Seleccionar"));
        run.pickWindow(true, QDate(2025, 3, 1), QTime(10, 0));
        run.pickWindow(false, QDate(2025, 3, 1), QTime(12, 0));
        QCOMPARE(run.screen->endButton()->text(), QStringLiteral("Fin: 01/03/2025 12:00"));
        QCOMPARE(run.summary(), summary);
        QCOMPARE(run.card(1)->tagLabel()->text(), QStringLiteral("Precio manual"));
        QCOMPARE(run.card(0)->tagLabel()->text(), QStringLiteral("Precio calculado"));
        // The normal total ignores the manual price: 50 × 2 = 100, although the line is sold at
        // 80.
        QCOMPARE(run.card(1)->normalLabel()->text(), QStringLiteral("Total normal: L 100.00"));

        run.screen->saveButton()->click();
        QTRY_COMPARE(run.f.backend.requestsTo("POST", "/combos/store").size(), 1);
        // The body is compared byte for byte, so key order and number format count as well as the
        // values. An empty description and an automatic unit price go out as null, the typed
        // "12,5" becomes 12.5, and the dates carry milliseconds but no zone suffix.
        QCOMPARE(run.f.backend.requestsTo("POST", "/combos/store")[0].body,
                 QByteArray(R"({"name":"Promo","description":null,"discount_type":"percentage",)") + discountJson +
                     R"(,"is_active":true,"is_limited_time":true,"starts_at":"2025-03-01T10:00:00.000",)"
                     R"("ends_at":"2025-03-01T12:00:00.000","items":[{"product_id":1,"quantity":1,)"
                     R"("combo_unit_price":null},{"product_id":2,"quantity":2,"combo_unit_price":40.0}]})");
        // Leaving for the list and the toast both follow the reply, so the navigation is polled
        // first.
        QTRY_COMPARE(run.f.nav.gone, QStringList{"/combos"});
        QCOMPARE(run.f.toast(), QStringLiteral("Combo creado"));
    }

    // A 2xx without a record is a stored combo: told stored, sent once, back to the list.
    void bodilessSaveIsStored_data() {
        vok::test::addBodilessReplyRows();
    }
    void bodilessSaveIsStored() {
        QFETCH(int, reply);
        FormRun run;
        // The row's number selects one of the shared replies. The handler replaces the plain "ok"
        // answer set up by FormRun.
        run.f.backend.on("POST", "/combos/store", [reply](const RecordedRequest&) { return vok::test::bodilessReply(reply); });
        run.open();
        run.fillTwoLines();
        run.screen->saveButton()->click();
        run.screen->saveButton()->click();  // a second press sends nothing more
        QTRY_COMPARE(run.f.nav.gone, QStringList{"/combos"});
        QCOMPARE(run.f.toast(), QStringLiteral("Combo creado"));
        QCOMPARE(run.f.backend.requestsTo("POST", "/combos/store").size(), 1);
    }

    // Each row spoils one field of an otherwise valid form. The discount 100.01 lies just past the
    // limit, while 100 itself passes in limitsAccepted. "1e999" is too large for a double and is
    // refused like "inf". A name of spaces counts as empty, and a quantity of 1.5 fails the same
    // check as 0 because it is not a whole number.
    void fieldChecksShowUnderTheirField_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("100.01 %") << "discount" << "100.01" << "Max 100%";
        QTest::newRow("nan") << "discount" << "nan" << "Ingresa un valor valido";
        QTest::newRow("inf") << "discount" << "inf" << "Ingresa un valor valido";
        QTest::newRow("1e999") << "discount" << "1e999" << "Ingresa un valor valido";
        QTest::newRow("negative") << "discount" << "-1" << "Ingresa un valor valido";
        QTest::newRow("blank name") << "name" << "   " << "Requerido";
        QTest::newRow("quantity 0") << "quantity" << "0" << "Min 1";
        QTest::newRow("quantity 1.5") << "quantity" << "1.5" << "Min 1";
        QTest::newRow("price x") << "price" << "x" << "Ingresa un precio valido";
        QTest::newRow("price -3") << "price" << "-3" << "Ingresa un precio valido";
        QTest::newRow("no product") << "product" << "" << "Selecciona un producto";
    }
    void fieldChecksShowUnderTheirField() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        FormRun run;
        run.open();
        run.fillTwoLines();
        QString shown;
        // The "product" row has no text to enter. It adds a third line and leaves its product
        // unchosen, which is why its message is read from card 2 further down.
        if (field == "discount") run.screen->discountValueEdit()->setText(text);
        else if (field == "name") run.screen->nameEdit()->setText(text);
        else if (field == "quantity") run.card(1)->quantityEdit()->setText(text);
        else if (field == "price") run.card(1)->priceEdit()->setText(text);
        else run.screen->_addItem();
        run.screen->saveButton()->click();
        // The pause gives a wrongly sent request time to reach the backend; without it the empty
        // request list at the end would prove little.
        QTest::qWait(50);
        if (field == "discount") shown = run.screen->discountValueRow()->error();
        else if (field == "name") shown = run.screen->nameRow()->error();
        else if (field == "quantity") shown = run.card(1)->quantityRow()->error();
        else if (field == "price") shown = run.card(1)->priceRow()->error();
        else shown = run.card(2)->picker()->errorText();
        QCOMPARE(shown, message);
        // A field error is told under its field alone, so no toast may accompany it. The refusals
        // about the combo as a whole, in refusalsSendNothing, do use the toast.
        QCOMPARE(run.f.toast(), QString());
        QVERIFY(run.f.backend.requestsTo("POST", "/combos/store").isEmpty());
    }

    // Takes the discount to its upper bound. As a percentage, 100 brings the combo down to 0 and
    // the saving to 200, and the form still accepts it. The spaces around the number are ignored
    // when it is read.
    void limitsAccepted() {
        FormRun run;
        run.open();
        run.fillTwoLines();
        run.screen->discountValueEdit()->setText(" 100 ");
        QCOMPARE(run.summary(), QStringList({"L 200.00", "L 0.00", "L 200.00"}));
        // Index 1 is the fixed discount, as the body confirms. The typed text stays untouched but
        // now means an amount, so the same 100 gives 200 − 100 = 100 instead of 0.
        run.screen->discountTypeBox()->setCurrentIndex(1);
        QCOMPARE(run.screen->discountValueRow()->label()->text(), QStringLiteral("Descuento fijo en lempiras"));
        QCOMPARE(run.screen->discountValueEdit()->text(), QStringLiteral(" 100 "));
        QCOMPARE(run.summary(), QStringList({"L 200.00", "L 100.00", "L 100.00"}));
        run.screen->saveButton()->click();
        QTRY_COMPARE(run.f.backend.requestsTo("POST", "/combos/store").size(), 1);
        const Json body = Json::parse(run.f.backend.requestsTo("POST", "/combos/store")[0].body.toStdString());
        QCOMPARE(body["discount_type"], Json("fixed"));
        // The limited window was left off, so the start date goes out as null instead of being
        // dropped from the body.
        QCOMPARE(body["starts_at"], Json(nullptr));
    }

    // These rows pass the checks of the single fields and fail on how the values fit together. An
    // end equal to the start is refused too, so the window must have a length above zero.
    void refusalsSendNothing_data() {
        QTest::addColumn<QString>("kase");
        QTest::addColumn<QString>("toast");
        QTest::newRow("one product on two lines") << "duplicate" << "No repitas el mismo producto en un combo";
        QTest::newRow("combo above normal") << "above" << "El total del combo no puede ser mayor al precio normal.";
        QTest::newRow("end before start") << "endBefore" << "La fecha final debe ser mayor a la inicial";
        QTest::newRow("end equal to start") << "endEqual" << "La fecha final debe ser mayor a la inicial";
        QTest::newRow("window without dates") << "noDates" << "Debes indicar inicio y fin de vigencia";
        QTest::newRow("window turned off and on") << "offOn" << "Debes indicar inicio y fin de vigencia";
    }
    void refusalsSendNothing() {
        QFETCH(QString, kase);
        QFETCH(QString, toast);
        FormRun run;
        run.open();
        run.fillTwoLines();
        const QDate day(2025, 3, 1);
        // Replacing agua on the second line puts product 1 on both lines.
        if (kase == "duplicate") run.pick(1, "zeta");
        // 150 for Zeta plus 2 × 50 for agua makes 250, above the normal total of 200.
        if (kase == "above") run.card(0)->priceEdit()->setText("150");
        if (kase != "duplicate" && kase != "above") run.screen->limitedSwitch()->setChecked(true);
        if (kase == "endBefore") {
            // The start has to be picked first. Picking it after an earlier end would make the
            // form move the end forward, as aNewStartMovesAnEarlierEnd shows, and there would be
            // nothing left to refuse.
            run.pickWindow(true, day, QTime(10, 0));
            run.pickWindow(false, day, QTime(9, 0));
        }
        if (kase == "endEqual" || kase == "offOn") {
            run.pickWindow(true, day, QTime(10, 0));
            run.pickWindow(false, day, QTime(10, 0));
        }
        if (kase == "offOn") {
            // Switching the window off forgets both dates, so switching it on again does not bring
            // back the old ones and the save fails for missing dates. The equal dates picked above
            // therefore do not produce their own message.
            run.screen->limitedSwitch()->setChecked(false);
            run.screen->limitedSwitch()->setChecked(true);
            QCOMPARE(run.screen->startButton()->text(), QStringLiteral("Inicio: Seleccionar"));
            QCOMPARE(run.screen->endButton()->text(), QStringLiteral("Fin: Seleccionar"));
        }
        run.screen->saveButton()->click();
        QTRY_COMPARE(run.f.toast(), toast);
        QVERIFY(run.f.backend.requestsTo("POST", "/combos/store").isEmpty());
        // After a refusal the button must work again, so that the user can correct the form and
        // retry.
        QVERIFY(run.screen->saveButton()->isEnabled());
    }

    // A start later than the chosen end pushes the end to one hour after the new start: 11:15
    // gives 12:15. An equal start leaves the end at 09:30, and it is the save that refuses such a
    // window.
    void aNewStartMovesAnEarlierEnd() {
        FormRun run;
        run.open();
        run.screen->limitedSwitch()->setChecked(true);
        const QDate day(2025, 3, 1);
        run.pickWindow(false, day, QTime(9, 30));
        run.pickWindow(true, day, QTime(9, 30));  // equal: the end stays
        QCOMPARE(run.screen->endButton()->text(), QStringLiteral("Fin: 01/03/2025 09:30"));
        run.pickWindow(true, day, QTime(11, 15));
        QCOMPARE(run.screen->startButton()->text(), QStringLiteral("Inicio: 01/03/2025 11:15"));
        QCOMPARE(run.screen->endButton()->text(), QStringLiteral("Fin: 01/03/2025 12:15"));
        // Cancelling the date picker changes nothing.
        run.screen->startButton()->click();
        QTRY_VERIFY(run.screen->findChild<DatePickerDialog*>());
        run.screen->findChild<DatePickerDialog*>()->cancelButton()->click();
        QTRY_VERIFY(!run.screen->findChild<DatePickerDialog*>());
        // The time picker normally follows the date picker, so the test waits long enough for one
        // to appear before it checks that cancelling has ended the sequence.
        QTest::qWait(50);
        QVERIFY(!run.screen->findChild<TimePickerDialog*>());
        QCOMPARE(run.screen->startButton()->text(), QStringLiteral("Inicio: 01/03/2025 11:15"));
    }

    // Covers the minimum of two lines and what happens to the lines that stay. A picker survives
    // as long as its key, index plus product, is unchanged; when a line moves up, its key changes
    // and the choice, quantity and totals have to move with it.
    void removingLines() {
        FormRun run;
        run.open();
        run.fillTwoLines();
        // With two lines left the button still responds, but the form explains the minimum and
        // keeps both.
        run.card(0)->removeButton()->click();
        QCOMPARE(run.f.toast(), QStringLiteral("El combo debe tener al menos 2 productos"));
        QCOMPARE(run.screen->cards().size(), size_t(2));

        run.screen->addButton()->click();
        run.pick(2, "ñame");
        run.card(2)->quantityEdit()->setText("3");
        // The pointer is kept to compare identity, not content: removing the line below must leave
        // this very widget in place.
        SearchableSelectField* second = run.card(1)->picker();
        QCOMPARE(run.card(2)->pickerKey(), QStringLiteral("combo-item-product-2-3"));
        run.card(2)->removeButton()->click();
        QCOMPARE(run.card(1)->picker(), second);  // its key did not change: not rebuilt
        run.screen->addButton()->click();
        run.pick(2, "ñame");
        // Now the lines behind move up: agua goes to index 0 with its quantity of 2, and Ñame to
        // index 1 with a quantity of 1. The total is 50 × 2 + 25.50 = 125.50.
        run.card(0)->removeButton()->click();
        QCOMPARE(run.screen->cards().size(), size_t(2));
        QCOMPARE(run.card(0)->pickerKey(), QStringLiteral("combo-item-product-0-2"));
        QCOMPARE(run.card(0)->picker()->shownText(), QStringLiteral("agua | L 50,00"));
        QCOMPARE(run.card(0)->quantityEdit()->text(), QStringLiteral("2"));
        QCOMPARE(run.card(1)->pickerKey(), QStringLiteral("combo-item-product-1-3"));
        QCOMPARE(run.summary(), QStringList({"L 125.50", "L 125.50", "L 0.00"}));
    }

    // The record mixes the forms a value may arrive in: numbers as text, flags as " FALSE " and
    // "1", a whole quantity as 2.0 and one that is no number. The form has to read them all, show
    // them and send back clean types.
    void editLoadsTheCombo() {
        FormRun run;
        // The replies cover two sources for a product. Product 1 is in the list, so the list's
        // name and price win over "Viejo". Product 9 is not, so its option is built from the item
        // itself: the price is 7.50, and the missing name becomes "Producto #9".
        run.f.backend.onJson("GET", "/combos/5", Json::parse(R"({"id":5,"name":"Duo","description":"Dos",
            "discount_type":"fixed","discount_value":"10","is_active":" FALSE ","is_limited_time":"1",
            "starts_at":"2025-03-01T16:00:00Z","ends_at":"1999-01-01T00:00:00",
            "items":[{"product_id":"1","quantity":2.0,"combo_unit_price":12.5,"product":{"nombre":"Viejo"}},
                     {"product_id":9,"quantity":"x","combo_unit_price":null,"product":{"precio":"7.50"}}]})"));
        run.open(5);
        QCOMPARE(run.screen->title(), QStringLiteral("Editar Combo"));
        QCOMPARE(run.screen->saveButton()->text(), QStringLiteral("Actualizar"));
        QCOMPARE(run.screen->nameEdit()->text(), QStringLiteral("Duo"));
        QCOMPARE(run.screen->discountTypeBox()->currentData().toString(), QStringLiteral("fixed"));
        QCOMPARE(run.screen->discountValueEdit()->text(), QStringLiteral("10.00"));
        QVERIFY(!run.screen->activeSwitch()->isChecked());
        QVERIFY(run.screen->limitedSwitch()->isChecked());
        // The stored time is UTC and Honduras is six hours behind, so 16:00Z is shown as 10:00.
        QCOMPARE(run.screen->startButton()->text(), QStringLiteral("Inicio: 01/03/2025 10:00"));  // Honduras, not Tokyo
        QCOMPARE(run.card(0)->quantityEdit()->text(), QStringLiteral("2"));
        QCOMPARE(run.card(0)->priceEdit()->text(), QStringLiteral("12.5"));
        QCOMPARE(run.card(0)->picker()->shownText(), QStringLiteral("Zeta | L 100"));
        // The quantity "x" cannot be read and falls back to 1, which is also what the save sends
        // further down.
        QCOMPARE(run.card(1)->quantityEdit()->text(), QStringLiteral("1"));
        QCOMPARE(run.card(1)->picker()->shownText(), QStringLiteral("Producto #9 | L 7.50"));
        QStringList names;
        for (const SearchableSelectOption& o : run.card(0)->picker()->options()) names << o.nombre;
        // The product missing from the list is offered on the other line as well, sorted in with
        // the rest: "P" comes before "Z".
        QCOMPARE(names, QStringList({"Producto #9 | L 7.50", "Zeta | L 100", "agua | L 50,00", "Ñame | L 25.5"}));
        QCOMPARE(run.card(1)->baseLabel()->text(), QStringLiteral("Precio base: L 7.50"));

        // The stored end lies before 2020: its picker opens on the first day it offers.
        run.screen->endButton()->click();
        QTRY_VERIFY(run.screen->findChild<DatePickerDialog*>());
        QCOMPARE(run.screen->findChild<DatePickerDialog*>()->calendar()->selectedDate(), QDate(2020, 1, 1));
        run.screen->findChild<DatePickerDialog*>()->cancelButton()->click();
        QTRY_VERIFY(!run.screen->findChild<DatePickerDialog*>());

        // The window goes off: no dates are sent although the record had some.
        run.screen->limitedSwitch()->setChecked(false);
        run.screen->saveButton()->click();
        QTRY_COMPARE(run.f.backend.requestsTo("POST", "/combos/update/5").size(), 1);
        const Json body = Json::parse(run.f.backend.requestsTo("POST", "/combos/update/5")[0].body.toStdString());
        QCOMPARE(body["starts_at"], Json(nullptr));
        QCOMPARE(body["ends_at"], Json(nullptr));
        QCOMPARE(body["is_active"], Json(false));
        QCOMPARE(body["description"], Json("Dos"));
        // Ids and quantities go back as whole numbers, and a line without a manual price keeps
        // null, so saving does not freeze its calculated price.
        QCOMPARE(body["items"], Json::parse(R"([{"product_id":1,"quantity":2,"combo_unit_price":12.5},
                                                 {"product_id":9,"quantity":1,"combo_unit_price":null}])"));
        QTRY_COMPARE(run.f.toast(), QStringLiteral("Combo actualizado"));
        QCOMPARE(run.f.nav.gone, QStringList{"/combos"});
    }

    // The refusal names what could not be read: the combo when editing, the product list for a new
    // one. The combo's status plays no part in the rows that do not edit.
    void aFailedLoadRefusesToSave_data() {
        QTest::addColumn<QByteArray>("productos");
        QTest::addColumn<int>("comboStatus");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("refusal");
        const QByteArray good = kProductos;
        // An entry that is not an object makes the whole list unreadable, unlike the entry with an
        // unusable id in kProductos, which is just left out.
        const QByteArray bad = R"({"productos":[{"id":1,"nombre":"A","precio":1},7]})";
        QTest::newRow("combo read fails") << good << 500 << true << "No se pudo cargar el combo; vuelve a abrirlo.";
        QTest::newRow("product list unreadable, editing")
            << bad << 200 << true << "No se pudo cargar el combo; vuelve a abrirlo.";
        QTest::newRow("product list unreadable, new")
            << bad << 200 << false << "No se pudo cargar la lista de productos; vuelve a abrir el formulario.";
        // A product list that failed to come is told, not offered as an empty picker.
        QTest::newRow("product list read fails, new")
            << QByteArray("500") << 200 << false << "No se pudo cargar la lista de productos; vuelve a abrir el formulario.";
    }
    void aFailedLoadRefusesToSave() {
        QFETCH(QByteArray, productos);
        QFETCH(int, comboStatus);
        QFETCH(bool, editing);
        QFETCH(QString, refusal);
        // The text "500" is a marker and not a reply body. It keeps the usual product list and
        // lays a failing status over that route.
        FormRun run(productos == "500" ? kProductos : productos.constData());
        if (productos == "500") run.f.backend.setStatus("GET", "/productos/productosPOS", 500, {{"message", "Servidor caído"}});
        run.f.backend.onJson("GET", "/combos/4", Json::parse(R"({"id":4,"name":"Duo","items":[]})"), comboStatus);
        run.open(editing ? std::optional<int>(4) : std::nullopt);
        QVERIFY(run.f.toast().startsWith(QStringLiteral("Error al cargar formulario: ")));
        // Even a new form gets no starting lines after a failed load. The name and two lines added
        // next show that later edits do not switch the save on.
        QVERIFY(run.screen->cards().empty());
        run.screen->nameEdit()->setText("Otro");
        run.screen->addButton()->click();
        run.screen->addButton()->click();
        // The save stays off; a save reached otherwise is refused with the reason.
        QVERIFY(!run.screen->saveButton()->isEnabled());
        // Calling the slot directly goes around the disabled button, so the form's own check has
        // to stop the save.
        run.screen->_guardar();
        QTRY_COMPARE(run.f.toast(), refusal);
        QTest::qWait(50);
        QVERIFY(run.f.backend.requestsTo("POST", "/combos/update/4").isEmpty());
        QVERIFY(run.f.backend.requestsTo("POST", "/combos/store").isEmpty());
    }

    // The failed read stays over the form with "Reintentar", which loads it again.
    void aFailedLoadIsToldInPlaceAndRetried() {
        FormRun run;
        run.f.backend.setStatus("GET", "/productos/productosPOS", 500, {{"message", "Servidor caído"}});
        run.open();
        RetryBar* bar = run.screen->loadError();
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->error(), QStringLiteral("Error al cargar formulario: Servidor caído"));
        // Dropping the override brings back the product reply registered by FormRun, so the retry
        // succeeds.
        run.f.backend.clearOverrides();
        bar->retryButton()->click();
        QTRY_VERIFY(!bar->isVisible());
        QTRY_VERIFY(!run.screen->state().loading);
        QVERIFY(!run.screen->state().loadFailed);
        // The successful retry leaves the form as a first load would, with two empty lines that
        // can be filled and saved.
        QCOMPARE(run.screen->cards().size(), size_t(2));
        run.fillTwoLines();
        run.screen->saveButton()->click();
        QTRY_COMPARE(run.f.backend.requestsTo("POST", "/combos/store").size(), 1);
    }

    void aFailedSaveKeepsTheFormAndSendsOnce() {
        FormRun run;
        run.f.backend.on("POST", "/combos/store", [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json({{"message", "El nombre ya existe"}}, 422);
            // The delay keeps the first save pending while the next statements check the disabled
            // buttons and try a second submission.
            r.delayMs = 150;
            return r;
        });
        run.open();
        run.fillTwoLines();
        run.screen->saveButton()->click();
        QVERIFY(!run.screen->saveButton()->isEnabled());
        QVERIFY(!run.screen->cancelButton()->isEnabled());
        run.screen->_guardar();  // a second submission while the first runs
        QTRY_VERIFY(run.f.toast().startsWith(QStringLiteral("Error al guardar combo: ")));
        QCOMPARE(run.f.backend.requestsTo("POST", "/combos/store").size(), 1);
        QVERIFY(run.screen->saveButton()->isEnabled());
        QCOMPARE(run.screen->nameEdit()->text(), QStringLiteral("Promo"));
        // A failed save must not leave the form. The empty list here also means that the entry
        // found after pressing cancel comes from that press.
        QVERIFY(run.f.nav.gone.isEmpty());
        run.screen->cancelButton()->click();
        QCOMPARE(run.f.nav.gone, QStringList{"/combos"});
    }

    // Each limit is tested one pixel below and exactly on it. From 700 the discount fields and the
    // date buttons stand side by side; from 760 each line fits in one row.
    void widthRules_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("discountSideBySide");
        QTest::addColumn<bool>("linesInOneRow");
        QTest::newRow("699") << 699 << false << false;
        QTest::newRow("700") << 700 << true << false;
        QTest::newRow("759") << 759 << true << false;
        QTest::newRow("760") << 760 << true << true;
    }
    void widthRules() {
        QFETCH(int, width);
        QFETCH(bool, discountSideBySide);
        QFETCH(bool, linesInOneRow);
        FormRun run;
        run.open(std::nullopt, 1000);
        // The rules depend on the width of the form body, not of the window. The difference
        // between the two is measured once and added to the target, so that the body ends up at
        // exactly the width of the row.
        const int extra = run.f.window->width() - run.screen->formBody()->width();
        run.f.window->resize(width + extra, 700);
        QTRY_COMPARE(run.screen->formBody()->width(), width);
        QCOMPARE(run.screen->discountRowSideBySide(), discountSideBySide);
        QCOMPARE(run.screen->windowButtonsSideBySide(), discountSideBySide);
        QCOMPARE(run.card(0)->isWide(), linesInOneRow);
        // A card created after the resize must take the current layout at once, without waiting
        // for another resize.
        run.screen->addButton()->click();
        QCOMPARE(run.card(2)->isWide(), linesInOneRow);
    }

    void closedMidRequest_data() {
        QTest::addColumn<bool>("whileSaving");
        QTest::newRow("loading") << false;
        QTest::newRow("saving") << true;
    }
    // Destroys the screen while a reply is still on its way. The late reply must neither touch the
    // deleted screen nor cause navigation or a toast.
    void closedMidRequest() {
        QFETCH(bool, whileSaving);
        FormRun run;
        auto slow = [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(Json::parse(kProductos));
            r.delayMs = 150;
            return r;
        };
        if (whileSaving) run.f.backend.on("POST", "/combos/store", slow);
        else run.f.backend.on("GET", "/productos/productosPOS", slow);
        // open() would wait until loading has finished, which is the very moment one of the rows
        // has to interrupt, so the screen is shown directly.
        run.screen = run.f.show(new ComboFormScreen(*run.combos, *run.productos, std::nullopt));
        QVERIFY(run.screen);
        if (whileSaving) {
            QTRY_VERIFY(!run.screen->state().loading);
            run.fillTwoLines();
            run.screen->saveButton()->click();
        }
        delete run.screen;
        // The wait is longer than the reply's delay of 150 ms, so the reply arrives after the
        // screen has gone and while the test is still watching.
        QTest::qWait(250);
        QVERIFY(run.f.nav.gone.isEmpty());
        QCOMPARE(run.f.toast(), QString());
    }
};

VOK_TEST(ComboFormTest)
#include "combo_form_tests.moc"

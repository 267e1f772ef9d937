/*
 * Checks how combos affect a sale: the discount re-check, the combo selector and the adding of a
 * combo to the cart. A cart change posts the lines to the backend, and the combos in the reply
 * become a discount in cents and text lines in the totals block. The tests script those replies,
 * with delays where the order of arrival matters, then compare state, labels and toasts. The
 * selector and the adding go through the screen's combos control, and a combo that changes the
 * cart starts a new re-check. The last test follows the same path in the sale editor, which uses
 * the /api routes.
 */
#include <memory>

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "screens/ventas/pos/cart_panel.h"
#include "screens/ventas/pos/catalogo_panel.h"
#include "screens/ventas/pos/pos_combos.h"
#include "screens/ventas/pos/pos_dialogs.h"
#include "screens/ventas/pos/totales_block.h"
#include "support/test_registry.h"
#include "tests/pos/pos_screen_fixture.h"
#include "tests/pos_editar/editor_fixture.h"

using namespace postest;

namespace {

// Answers the re-checks in turn: the n-th request gets the n-th reply after the n-th delay
// (the last ones repeat).
struct CombosChecks {
    // May stay empty: each request is then answered with an empty object.
    std::vector<Json> replies;
    std::vector<int> delays;
    // Shared by all replies, so a test that needs one good answer followed by a failure overrides
    // the status on the backend instead.
    int status = 200;
    // Serves both as the index of the next reply and as the number of requests answered so far,
    // which tests read to prove that no extra re-check was made.
    int calls = 0;
    FakeResponse next() {
        const size_t i = size_t(calls++);
        // The empty case is tested first because size() - 1 on an empty vector would wrap to a
        // huge unsigned number. Otherwise the index is capped: with three replies, the fourth
        // request has i = 3 and uses index 2.
        FakeResponse r = FakeResponse::json(replies.empty() ? Json::object() : replies[std::min(i, replies.size() - 1)],
                                            status);
        if (!delays.empty()) r.delayMs = delays[std::min(i, delays.size() - 1)];
        return r;
    }
};

// The handler holds its own shared pointer, so the script lives as long as the backend may call
// it, and the test sees the same call counter.
void serveChecks(FakeBackend& backend, const QString& path, const std::shared_ptr<CombosChecks>& checks) {
    backend.on("POST", path, [checks](const RecordedRequest&) { return checks->next(); });
}

// The discount and the times are Json and not numbers, so a test can pass text such as "10.5" or
// "3" and check that it is read as a number.
Json detected(const char* name, Json discount, Json times = 1) {
    return {{"name", name}, {"discount", discount}, {"times", times}};
}

QVariantMap lineaInicial(qint64 id, qint64 cantidad) {
    return {{QStringLiteral("producto_id"), id}, {QStringLiteral("cantidad"), cantidad}};
}

QStringList comboLineTexts(PosScreen* s) {
    QStringList out;
    for (QLabel* l : s->cart()->totales()->comboLines()) out << l->text();
    return out;
}

// A null name leaves out the whole "product" object, which is different from sending a product
// without a name.
Json comboLinea(Json productId, Json quantity, const char* nombre) {
    Json l = {{"product_id", productId}, {"quantity", quantity}};
    if (nombre) l["product"] = {{"nombre", nombre}};
    return l;
}

// Mixes value types on purpose: a quantity and a discount given as text, a combo with no items,
// and a last entry that is not an object and must be dropped when the list loads.
Json dosCombos() {
    return Json::array(
        {{{"name", "Desayuno"},
          {"description", "Para la mañana"},
          {"discount_type", "percentage"},
          {"discount_value", 15},
          {"items", Json::array({comboLinea(1, 2, "Pan"), comboLinea(7, "0", "Café")})}},
         {{"name", "Merienda"}, {"discount_type", "fixed"}, {"discount_value", "25.00"}, {"items", Json::array()}},
         "not a combo"});
}

// Puts the order, quantity, price and manual mark of every line into one string, such as "Pan x6
// @12.00 manual", so a single comparison catches a change in any of them.
QString cartText(const PosState& s) {
    QStringList out;
    for (const auto& i : s.items)
        out << i.producto.nombre + QStringLiteral(" x") + QString::number(i.cantidad) + QStringLiteral(" @") +
                   QString::number(i.precio, 'f', 2) + (i.precioManual ? QStringLiteral(" manual") : QString());
    return out.join(QStringLiteral(", "));
}

}  // namespace

// The combo re-check, the combo selector and adding a combo, on the point of sale (and
// the editor's own triggers).
class PosCombosTest : public QObject {
    Q_OBJECT
private slots:
    void recheckSendsEveryLineAndShowsTheDiscount() {
        PosFixture f;
        auto checks = std::make_shared<CombosChecks>();
        checks->replies = {{{"combos_applied",
                             Json::array({detected("Desayuno", "10.5", "3"), detected("Promo", 5)})}}};
        serveChecks(f.backend, QStringLiteral("/pos/check-combos"), checks);
        f.catalogo = Json::array({producto(7, "Café", 20, 50)});
        // Two lines of the same product. They must stay separate in the request, as 2 and 1, and
        // not be merged into 3.
        f.open(std::nullopt, QVariantList{lineaInicial(7, 2), lineaInicial(7, 1)});
        // 10.50 as text plus 5 gives 15.50, or 1550 cents. The discount counts once even though
        // "Desayuno" applied three times; multiplying it by the times would give 36.50.
        QTRY_COMPARE(f.screen->state().descuentoCombosCents, 1550);
        const auto sent = f.backend.requestsTo("POST", "/pos/check-combos");
        QVERIFY(!sent.isEmpty());
        QCOMPARE(sent.front().body, QByteArray(R"({"items":[{"product_id":7,"quantity":2},{"product_id":7,"quantity":1}]})"));
        TotalRow* row = f.screen->cart()->totales()->combosRow();
        // isVisibleTo asks whether the row would show if the screen did, so the result does not
        // depend on the window itself being visible.
        QVERIFY(row->isVisibleTo(f.screen));
        QCOMPARE(row->label()->text(), QStringLiteral("Combos/Promos"));
        QCOMPARE(row->value()->text(), QStringLiteral("- L. 15.50"));
        // The number of times is added to the name only when it is above one: "Desayuno" has x3
        // and "Promo", applied once, has no suffix.
        QCOMPARE(comboLineTexts(f.screen), (QStringList{"Desayuno x3", "Promo"}));
        // 60.00 less 15.50.
        QCOMPARE(f.screen->cart()->totales()->totalRow()->value()->text(), QStringLiteral("L. 44.50"));
    }

    // Three quick changes send three requests whose answers come back out of order. Only the
    // answer to the last request may set the discount.
    void onlyTheLatestRecheckCounts() {
        PosFixture f;
        auto checks = std::make_shared<CombosChecks>();
        checks->replies = {{{"combos_applied", Json::array({detected("C1", 1)})}},
                           {{"combos_applied", Json::array({detected("C2", 2)})}},
                           {{"combos_applied", Json::array({detected("C3", 3)})}}};
        // The third answer is due after 50 ms, ahead of the first at 300 and the second at 500, so
        // both older ones arrive when the right discount is already shown.
        checks->delays = {300, 500, 50};
        serveChecks(f.backend, QStringLiteral("/pos/check-combos"), checks);
        f.open();
        const auto cafe = f.screen->state().productos.front();
        f.screen->addToCart(cafe);
        f.screen->increment(0);
        f.screen->increment(0);
        QTRY_COMPARE(f.screen->state().descuentoCombosCents, 300);
        // The older answers arrive after the third: they change nothing.
        QTest::qWait(650);
        // All three requests really went out, so the older answers were received and ignored, and
        // not avoided by sending fewer requests.
        QCOMPARE(checks->calls, 3);
        QCOMPARE(f.screen->state().descuentoCombosCents, 300);
        QCOMPARE(comboLineTexts(f.screen), QStringList{"C3"});
    }

    void vaciarDropsTheHeldAnswer() {
        PosFixture f;
        auto checks = std::make_shared<CombosChecks>();
        checks->replies = {{{"combos_applied", Json::array({detected("Café doble", 1)})}}};
        checks->delays = {300};
        serveChecks(f.backend, QStringLiteral("/pos/check-combos"), checks);
        f.open();
        f.screen->addToCart(f.screen->state().productos.front());
        // Waits until the request is recorded, so the cart is emptied while the answer is still on
        // its way.
        QTRY_COMPARE(f.backend.requestsTo("POST", "/pos/check-combos").size(), 1);
        QTest::mouseClick(f.screen->cart()->vaciarButton(), Qt::LeftButton);
        // Longer than the 300 ms delay, so the held answer has arrived by the time the zero
        // discount is checked.
        QTest::qWait(450);
        QCOMPARE(f.screen->state().descuentoCombosCents, 0);
        QVERIFY(f.screen->state().combosAplicados.empty());
        QCOMPARE(f.screen->cart()->totales()->totalRow()->value()->text(), QStringLiteral("L. 0.00"));
        QVERIFY(comboLineTexts(f.screen).isEmpty());
        // Removing the last line resets at once, without a request.
        f.screen->addToCart(f.screen->state().productos.front());
        QTRY_COMPARE(f.screen->state().descuentoCombosCents, 100);
        // Taken once the second add has been answered, so any later increase could only come from
        // removing the line.
        const int before = checks->calls;
        f.screen->remove(0);
        // Compared without polling: the discount must already be zero when remove returns, since
        // an empty cart has nothing to ask the backend.
        QCOMPARE(f.screen->state().descuentoCombosCents, 0);
        QTest::qWait(50);
        QCOMPARE(checks->calls, before);
    }

    // Answers that cannot be used. In each row the discount must fall to zero, and not stay at the
    // value of the previous answer.
    void unreadableAnswersReset_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("cents");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("HTTP 500") << 500 << QByteArray(R"({"message":"x"})") << 0 << QStringList{};
        QTest::newRow("not a list") << 200 << QByteArray(R"({"combos_applied":"x"})") << 0 << QStringList{};
        QTest::newRow("entry not an object") << 200 << QByteArray(R"({"combos_applied":[1]})") << 0 << QStringList{};
        QTest::newRow("no combos") << 200 << QByteArray(R"({})") << 0 << QStringList{};
        // The discount counts as zero, but the entry is still an object with a name, so "A" stays
        // listed. This is the only row that leaves a line.
        QTest::newRow("discount not a number") << 200 << QByteArray(R"({"combos_applied":[{"name":"A","discount":"x"}]})")
                                               << 0 << QStringList{"A"};
        QTest::newRow("not an object") << 200 << QByteArray(R"([])") << 0 << QStringList{};
    }
    void unreadableAnswersReset() {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(int, cents);
        QFETCH(QStringList, lines);
        PosFixture f;
        auto checks = std::make_shared<CombosChecks>();
        // The first reply gives 4.00, so there is a discount to lose when the second one, the
        // reply under test, comes in.
        checks->replies = {{{"combos_applied", Json::array({detected("Antes", 4)})}}, Json::parse(reply.toStdString())};
        serveChecks(f.backend, QStringLiteral("/pos/check-combos"), checks);
        f.open();
        f.screen->addToCart(f.screen->state().productos.front());
        QTRY_COMPARE(f.screen->state().descuentoCombosCents, 400);
        // The override is set only after the first check has succeeded. Set earlier, it would also
        // fail that check and the 400 cents would never appear.
        if (status != 200) f.backend.setStatus("POST", "/pos/check-combos", status, Json::parse(reply.toStdString()));
        // The signal tells when the second answer has been applied, so the comparisons below do
        // not run against the old values.
        QSignalSpy applied(f.screen->combosControl(), &PosCombos::combosAplicados);
        f.screen->increment(0);
        QVERIFY(applied.wait(3000));
        QCOMPARE(f.screen->state().descuentoCombosCents, std::int64_t(cents));
        QCOMPARE(comboLineTexts(f.screen), lines);
        // A failed re-check stays silent, even with HTTP 500: the discount is reset, but no
        // message interrupts the sale.
        QVERIFY(!f.toasts->isShowingMessage());
    }

    void selectorLoadsOnceAndLabelsTheCombos() {
        PosFixture f;
        f.backend.onJson("GET", "/pos/combos", {{"data", dosCombos()}});
        // Keeps the list loading long enough to check the button's waiting text and disabled state
        // right after the press.
        f.backend.setDelay("GET", "/pos/combos", 300);
        f.open();
        QPushButton* boton = f.screen->catalogo()->comboButton();
        QCOMPARE(boton->text(), QStringLiteral("Agregar combo"));
        QTest::mouseClick(f.screen->catalogo()->parametrosButton(), Qt::LeftButton);
        QTest::mouseClick(boton, Qt::LeftButton);
        QCOMPARE(boton->text(), QStringLiteral("Cargando combos..."));
        QVERIFY(!boton->isEnabled());
        auto* d = f.dialog<PosCombosDialog>();
        QVERIFY(d);
        QCOMPARE(boton->text(), QStringLiteral("Agregar combo"));
        QVERIFY(boton->isEnabled());
        QCOMPARE(d->windowTitle(), QStringLiteral("Seleccionar combo"));
        QCOMPARE(d->searchField()->placeholderText(), QStringLiteral("Buscar por nombre, descripción o producto..."));
        // The entry that is not an object is dropped.
        QCOMPARE(d->filteredCombos().size(), size_t(2));
        const Json desayuno = d->filteredCombos()[0];
        const Json merienda = d->filteredCombos()[1];
        // Café's quantity is the text "0" and is shown as it is. The label lists such a line
        // although adding the combo skips it.
        QCOMPARE(PosCombosDialog::buildItemsLabel(desayuno), QStringLiteral("2 x Pan | 0 x Café"));
        QCOMPARE(PosCombosDialog::buildDiscountLabel(desayuno), QStringLiteral("15% desc."));
        QCOMPARE(PosCombosDialog::buildItemsLabel(merienda), QStringLiteral("Sin productos"));
        QCOMPARE(PosCombosDialog::buildDiscountLabel(merienda), QStringLiteral("L. 25.00 desc."));
        // The search trims, ignores case and looks into product names: "  CAF " finds the first
        // combo through its "Café" line.
        d->searchField()->setText(QStringLiteral("  CAF "));
        QCOMPARE(d->filteredCombos().size(), size_t(1));
        // Accents and the ñ do count: "manana" finds nothing, while "mañana" below matches the
        // description.
        d->searchField()->setText(QStringLiteral("manana"));
        QVERIFY(d->filteredCombos().empty());
        QVERIFY(d->emptyLabel()->isVisible());
        QCOMPARE(d->emptyLabel()->text(), QStringLiteral("No se encontraron combos"));
        d->searchField()->setText(QStringLiteral("mañana"));
        QCOMPARE(d->filteredCombos().size(), size_t(1));
        // One spy serves both openings, since the signal comes when the selector is closed without
        // a choice as well as after a combo has been picked.
        QSignalSpy ended(f.screen->combosControl(), &PosCombos::selectorTerminado);
        QTest::mouseClick(d->closeButton(), Qt::LeftButton);
        QVERIFY(ended.wait(2000));
        QVERIFY(f.screen->state().items.empty());

        // A second opening: no new request, and the search starts empty.
        QTest::mouseClick(boton, Qt::LeftButton);
        auto* again = f.dialog<PosCombosDialog>();
        QVERIFY(again);
        QVERIFY(again->searchField()->text().isEmpty());
        // Still one request after two openings: a list that loaded well is kept and used again.
        QCOMPARE(f.backend.requestsTo("GET", "/pos/combos").size(), 1);
        const QRect r = again->list()->visualRect(again->list()->model()->index(0, 0));
        QTest::mouseClick(again->list()->viewport(), Qt::LeftButton, {}, r.center());
        QVERIFY(ended.wait(2000));
        // Pan is not in this catalogue; Café's line asks for 0 and is skipped.
        QCOMPARE(f.toast(), QStringLiteral("No se pudo agregar el combo. Pan no está disponible en el POS."));
    }

    void aFailedLoadToastsAndTheNextPressRetries() {
        PosFixture f;
        // A bare array this time, where the previous test wrapped the list in "data"; both shapes
        // must load.
        f.backend.onJson("GET", "/pos/combos", dosCombos());
        f.backend.setStatus("GET", "/pos/combos", 500, {{"message", "Sin conexión a combos"}});
        f.open();
        QSignalSpy ended(f.screen->combosControl(), &PosCombos::selectorTerminado);
        f.screen->combosControl()->abrirSelectorCombos();
        // The same end signal is expected after a failed load, although no dialog was opened.
        QVERIFY(ended.wait(3000));
        QCOMPARE(f.toast(), QStringLiteral("Error al cargar combos: Sin conexión a combos"));
        QVERIFY(f.screen->findChildren<PosCombosDialog*>().isEmpty());
        QVERIFY(f.screen->catalogo()->comboButton()->isEnabled());
        // Removes the 500, so the list set at the start of the test can now be served.
        f.backend.clearOverrides();
        f.screen->combosControl()->abrirSelectorCombos();
        QVERIFY(f.dialog<PosCombosDialog>());
        // The second request shows that a failed load is not remembered as an empty list; only a
        // successful one prevents another fetch.
        QCOMPARE(f.backend.requestsTo("GET", "/pos/combos").size(), 2);
    }

    // Each row gives one combo with the toast, the kind of toast and the cart expected after it.
    // Nothing added is an error, some lines added is neutral, and all lines added is a success.
    void addingACombo_data() {
        QTest::addColumn<QByteArray>("combo");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("cart");
        const int err = int(ToastHost::Kind::Error), ok = int(ToastHost::Kind::Success),
                  neutral = int(ToastHost::Kind::Neutral);
        // The cart holds Pan x4 at 10.00 (stock 5), Jugo is not offered, Té has no limit,
        // Sal has stock -3.
        QTest::newRow("stock short") << QByteArray(R"({"name":"Desayuno","items":[{"product_id":1,"quantity":2,"product":{"nombre":"Pan"}}]})")
                                     << "No se pudo agregar el combo. Pan: solicitado 2, disponible 5." << err
                                     << "Pan x4 @10.00";
        // The id is the text "1" and still finds Pan, and 4 + 1 = 5 just fits the stock. Jugo is
        // missing from the catalogue, so only part of the combo goes in.
        QTest::newRow("partial") << QByteArray(R"({"name":"Desayuno","items":[{"product_id":"1","quantity":1,"product":{"nombre":"Pan"}},)"
                                               R"({"product_id":99,"quantity":1,"product":{"nombre":"Jugo"}}]})")
                                 << "Combo \"Desayuno\" agregado parcialmente. Jugo no está disponible en el POS." << neutral
                                 << "Pan x5 @10.00";
        // A quantity that cannot be read, "abc", counts as 1, and the second line adds 40 to it:
        // 41 on one line. The price is 8 and not 9 because the customer is wholesale, and the zero
        // stock is ignored for a product without limit.
        QTest::newRow("all, new line at the customer's price")
            << QByteArray(R"({"name":"Té doble","items":[{"product_id":3,"quantity":"abc","product":{"nombre":"Té"}},)"
                          R"({"product_id":3,"quantity":40,"product":{}}]})")
            << "Combo \"Té doble\" agregado al carrito." << ok << "Pan x4 @10.00, Té x41 @8.00";
        // Without a name the message falls back to the product number, and a stock of -3 is
        // reported as 0. The reasons for all failed lines are joined in one toast.
        QTest::newRow("unnamed product, negative stock")
            << QByteArray(R"({"items":[{"product_id":98,"product":{}},{"product_id":4,"quantity":1,"product":{"nombre":"Sal"}}]})")
            << "No se pudo agregar el combo. Producto #98 no está disponible en el POS. Sal: solicitado 1, disponible 0."
            << err << "Pan x4 @10.00";
        QTest::newRow("no lines") << QByteArray(R"({"name":"Vacío","items":[]})")
                                  << "El combo \"Vacío\" no tiene productos configurados." << err << "Pan x4 @10.00";
        QTest::newRow("items not a list") << QByteArray(R"({"name":"Raro","items":"x"})")
                                          << "El combo \"Raro\" no tiene productos configurados." << err << "Pan x4 @10.00";
        // Every entry is skipped without a reason of its own: a plain number, a text id, a missing
        // product, an id written as 1.0 and a quantity of 0. With no reasons to list, the toast is
        // the general one.
        QTest::newRow("only unreadable lines")
            << QByteArray(R"({"name":"Malo","items":[1,{"product_id":"x","product":{}},{"product_id":1},)"
                          R"({"product_id":1.0,"product":{}},{"product_id":1,"quantity":0,"product":{}}]})")
            << "No se pudo agregar el combo seleccionado." << err << "Pan x4 @10.00";
    }
    void addingACombo() {
        QFETCH(QByteArray, combo);
        QFETCH(QString, toast);
        QFETCH(int, kind);
        QFETCH(QString, cart);
        PosFixture f;
        f.catalogo = Json::array({producto(1, "Pan", 10, 5), producto(3, "Té", 9, 0, {{"sin_limite", true}, {"precio_mayorista", 8}}),
                                  producto(4, "Sal", 3, -3)});
        f.clientesReply = Json::array({{{"id", 5}, {"nombre", "Mayorista"}, {"mayorista", true}}});
        f.open();
        for (int i = 0; i < 4; ++i) f.screen->addToCart(f.screen->state().productos[0]);
        QCOMPARE(cartText(f.screen->state()), QStringLiteral("Pan x4 @10.00"));
        // Attached after the four units of Pan were added, so it counts only changes made by the
        // combo. A combo of two lines must still give one signal, and so one re-check.
        QSignalSpy changed(f.screen, &PosScreen::carritoCambiado);
        f.screen->combosControl()->agregarComboAlCarrito(Json::parse(combo.toStdString()));
        // Read straight after the call, without waiting: adding a combo finishes, toast included,
        // before it returns.
        QCOMPARE(f.toast(), toast);
        QCOMPARE(int(f.toasts->currentKind()), kind);
        QCOMPARE(cartText(f.screen->state()), cart);
        // Only a change of the cart starts a re-check.
        QCOMPARE(changed.count(), kind == int(ToastHost::Kind::Error) ? 0 : 1);
    }

    void aComboRaisesALineAndKeepsItsManualPrice() {
        PosFixture f;
        f.catalogo = Json::array({producto(1, "Pan", 10, 50)});
        f.open();
        f.screen->addToCart(f.screen->state().productos[0]);
        // A hand-set price (Admin).
        auto* self = f.screen;
        self->editarPrecioItem(0);
        auto* d = f.dialog<EditarPrecioDialog>();
        QVERIFY(d);
        d->priceField()->setText(QStringLiteral("12"));
        QTest::mouseClick(d->applyButton(), Qt::LeftButton);
        QTRY_VERIFY(f.screen->state().items.front().precioManual);
        // Two entries for the same product both raise the existing line: 1 + 2 + 3 = 6. The price
        // stays at 12 and is not set back to the catalogue's 10, and the manual mark remains.
        f.screen->combosControl()->agregarComboAlCarrito(
            {{"name", "Panes"}, {"items", Json::array({comboLinea(1, 2, "Pan"), comboLinea(1, 3, "Pan")})}});
        QCOMPARE(cartText(f.screen->state()), QStringLiteral("Pan x6 @12.00 manual"));
    }

    void theEditorRechecksItsLoadedSaleAndAddsCombos() {
        editortest::EditorFixture f;
        auto checks = std::make_shared<CombosChecks>();
        checks->replies = {{{"combos_applied", Json::array({detected("Café x2", 25)})}}};
        serveChecks(f.backend, QStringLiteral("/api/pos/check-combos"), checks);
        f.backend.onJson("GET", "/api/pos/combos",
                         Json::array({{{"name", "Doble"}, {"items", Json::array({comboLinea(7, 1, "Café")})}}}));
        f.open(42);
        // Loading the sale is enough to start the check, with no change made by the user. The
        // discount of 25 becomes 2500 cents.
        QTRY_COMPARE(f.screen->state().descuentoCombosCents, 2500);
        QCOMPARE(f.backend.requestsTo("POST", "/api/pos/check-combos").front().body,
                 QByteArray(R"({"items":[{"product_id":7,"quantity":1}]})"));
        QSignalSpy ended(f.screen->combosControl(), &PosCombos::selectorTerminado);
        f.screen->combosControl()->abrirSelectorCombos();
        auto* d = f.dialog<PosCombosDialog>();
        QVERIFY(d);
        d->elegir(0);
        QVERIFY(ended.wait(2000));
        // The loaded sale has one Café and the combo brings one more, so the existing line rises
        // to 2.
        QCOMPARE(f.screen->state().items.front().cantidad, 2);
        // One check for the loaded sale and at least one more for the cart changed by the combo.
        // It is polled because the second request may go out after the selector has ended.
        QTRY_VERIFY(checks->calls >= 2);
        QCOMPARE(f.toastTexts().last(), QStringLiteral("Combo \"Doble\" agregado al carrito."));
    }
};

VOK_TEST(PosCombosTest)
#include "pos_combos_tests.moc"

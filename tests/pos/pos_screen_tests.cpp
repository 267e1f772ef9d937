/*
 * Exercises the whole point-of-sale screen against the fake backend: storing a sale, rebuilding a
 * cart from route data, company settings, failed loads, stock and price limits, layout and
 * keyboard. Tests shape the fixture's replies, open the screen, act through clicks, keys or the
 * screen's own methods, and compare the screen's state with the widgets that show it and with the
 * requests the backend recorded. Replies for the first loads have to be set before `open()`. A
 * delay or failure meant for the store request can be set later, just before the press.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "screens/ventas/pos/cart_panel.h"
#include "screens/ventas/pos/catalogo_grid.h"
#include "screens/ventas/pos/catalogo_panel.h"
#include "screens/ventas/pos/pos_dialogs.h"
#include "support/test_registry.h"
#include "tests/pos/pos_screen_fixture.h"
#include "tests/pos_editar/editor_fixture.h"
#include "screens/ventas/pos/pos_panes.h"
#include "widgets/bottom_sheet.h"
#include "widgets/confirm_dialog.h"

using namespace postest;

namespace {

// Builds one line as the route data would carry it. Values keep the type they are given, so a test
// can pass the same key as a number in one line and as text in another.
QVariantMap linea(std::initializer_list<std::pair<const char*, QVariant>> kv) {
    QVariantMap m;
    for (const auto& [k, v] : kv) m.insert(QString::fromLatin1(k), v);
    return m;
}

// Answers the question asked when a tapped product is already in the cart: `agregar` true adds one
// more, false leaves the cart as it is.
void clickConfirm(PosFixture& f, bool agregar) {
    auto* d = f.dialog<ConfirmDialog>();
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), QStringLiteral("Producto ya en carrito"));
    QTest::mouseClick(agregar ? d->confirmButton() : d->cancelButton(), Qt::LeftButton);
}

}  // namespace

class PosScreenTest : public QObject {
    Q_OBJECT
private slots:
    // The expected bodies are whole texts, so the order of keys and the keys left out count too:
    // with no seller `vendedor_id` is absent, while an unset table and empty notes are sent as
    // null.
    void guardarSendsThePendingSale_data() {
        QTest::addColumn<QByteArray>("vendedores");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("no seller") << QByteArray("[]")
                                   << QByteArray(R"({"mesa_id":null,"cliente_id":5,"notas":null,"tipo_documento":"Recibo",)"
                                                 R"("propina":0.13,"items":[{"producto_id":7,"cantidad":2,"precio":2.5}]})");
        QTest::newRow("seller 3") << QByteArray(R"([{"usuario_id":3,"nombre":"Luis","apellido":"Reyes"}])")
                                  << QByteArray(R"({"mesa_id":null,"cliente_id":5,"vendedor_id":3,"notas":null,)"
                                                R"("tipo_documento":"Recibo","propina":0.13,"items":[{"producto_id":7,)"
                                                R"("cantidad":2,"precio":2.5}]})");
    }
    void guardarSendsThePendingSale() {
        QFETCH(QByteArray, vendedores);
        QFETCH(QByteArray, expected);
        PosFixture f;
        f.vendedores = Json::parse(vendedores.toStdString());
        f.open();
        // No customer was passed to `open()`; the screen takes the first of the list it loaded,
        // here the fixture's only one.
        QCOMPARE(f.screen->state().clienteId, std::optional<qint64>(5));

        // The tip through its dialog: 0.125 is kept as 0.13.
        QPushButton* propina = f.screen->cart()->totales()->propinaRow()->button();
        QVERIFY(propina->isVisible());
        QCOMPARE(propina->text(), QStringLiteral("Agregar"));
        QTest::mouseClick(propina, Qt::LeftButton);
        auto* tip = f.dialog<MontoDialog>();
        QVERIFY(tip);
        tip->field()->setText(QStringLiteral("0.125"));
        QTest::mouseClick(tip->guardarButton(), Qt::LeftButton);
        QTRY_COMPARE(f.screen->state().propina, 0.13);

        QPushButton* guardar = f.screen->cart()->guardarButton();
        // A tip alone is not a sale: with no lines in the cart there is nothing to store.
        QVERIFY(!guardar->isEnabled());
        // Adding the same product twice raises the quantity of one line, which is why the body
        // carries one item with `cantidad` 2.
        f.screen->addToCart(f.screen->state().productos.front());
        f.screen->addToCart(f.screen->state().productos.front());
        QCOMPARE(f.screen->state().items.size(), size_t(1));
        QVERIFY(guardar->isEnabled());

        // The slow answer leaves time to see the button disabled and to press it again while the
        // request is still out.
        f.backend.setDelay("POST", "/ventas/store", 300);
        QSignalSpy done(f.screen, &PosScreen::ventaTerminada);
        QTest::mouseClick(guardar, Qt::LeftButton);
        // Held while the answer is awaited: a second press sends nothing.
        QVERIFY(!guardar->isEnabled());
        QTest::mouseClick(guardar, Qt::LeftButton);
        QVERIFY(done.wait(3000));
        const auto stores = f.backend.requestsTo("POST", "/ventas/store");
        QCOMPARE(stores.size(), 1);
        // Compared byte for byte, with the tip as 0.13 and not the 0.125 typed.
        QCOMPARE(stores.front().body, expected);
        QCOMPARE(f.toast(), QStringLiteral("Venta guardada"));
        // Success empties the lines and goes to the sales list, but the tip is not cleared.
        QVERIFY(f.screen->state().items.empty());
        QCOMPARE(f.screen->state().propina, 0.13);
        QCOMPARE(f.navigator.gone, QStringList{QStringLiteral("/ventas")});
    }

    // The global discount is stored: it lowers each unit price sent, and the cart's total is
    // what those prices make.
    void aDiscountLowersThePricesStored() {
        PosFixture f;
        f.open();
        f.screen->addToCart(f.screen->state().productos.front());
        f.screen->addToCart(f.screen->state().productos.front());
        QTest::mouseClick(f.screen->cart()->totales()->descuentoRow()->button(), Qt::LeftButton);
        auto* d = f.dialog<DescuentoDialog>();
        QVERIFY(d);
        d->field()->setText(QStringLiteral("15"));
        QTest::mouseClick(d->guardarButton(), Qt::LeftButton);
        // The editor takes a percentage and the state keeps a fraction: 15 becomes 0.15.
        QTRY_COMPARE(f.screen->state().descuentoGlobal, 0.15);
        // 2.5 × 0.85 = 2.125, cut to 2.13: two units make 4.26, so 0.74 off.
        const auto t = f.screen->state().totales();
        // The rounding is done on the unit price, before multiplying. Rounding the line instead
        // would give 5.00 × 0.85 = 4.25, which would not match the prices sent.
        QCOMPARE(pos_totales::moneyCents(t.total), QStringLiteral("L. 4.26"));
        QCOMPARE(pos_totales::moneyCents(t.descuentoTotal), QStringLiteral("L. 0.74"));
        QSignalSpy done(f.screen, &PosScreen::ventaTerminada);
        QTest::mouseClick(f.screen->cart()->guardarButton(), Qt::LeftButton);
        QVERIFY(done.wait(3000));
        const QByteArray body = f.backend.requestsTo("POST", "/ventas/store").front().body;
        QVERIFY2(body.contains(R"("items":[{"producto_id":7,"cantidad":2,"precio":2.13}])"), body.constData());
    }

    // A failed seller or category read holds the sale until its "Reintentar" reads it.
    void aFailedLookupHoldsTheSave_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("sellers") << "/ventas/vendedores";
        QTest::newRow("categories") << "/productos/foraneas";
    }
    void aFailedLookupHoldsTheSave() {
        QFETCH(QString, path);
        PosFixture f;
        // Set before `open()`, so it is the first read that fails; the failed load still counts as
        // applied and `open()` does not time out.
        f.backend.setStatus("GET", path, 500);
        f.open();
        QTRY_VERIFY(f.screen->state().cargaFallida());
        f.screen->addToCart(f.screen->state().productos.front());
        QCOMPARE(f.screen->state().items.size(), size_t(1));
        QPushButton* guardar = f.screen->cart()->guardarButton();
        QVERIFY(!guardar->isEnabled());
        // Calls the save directly, past the disabled button: the screen itself has to hold the
        // sale back, not just its button.
        vok::test::wait(f.screen->crearVenta());
        QVERIFY(f.backend.requestsTo("POST", "/ventas/store").isEmpty());
    }

    // While the sale is stored, the cart, the tip and the customer stay as sent: a line
    // added meanwhile is neither lost under "Venta guardada" nor stored unsold.
    void theCartIsFrozenWhileItIsStored() {
        PosFixture f;
        f.open();
        f.screen->addToCart(f.screen->state().productos.front());
        f.backend.setDelay("POST", "/ventas/store", 300);
        QSignalSpy done(f.screen, &PosScreen::ventaTerminada);
        QTest::mouseClick(f.screen->cart()->guardarButton(), Qt::LeftButton);
        // The flag is already up when the click returns, before any reply, so there is no gap in
        // which a change could slip in.
        QVERIFY(f.screen->state().guardando);
        // Three kinds of change are tried while the sale is out: another unit, another document
        // type and no customer. The checks below show that none of them took effect.
        f.screen->addToCart(f.screen->state().productos.front());
        f.screen->setTipoDocumento(QStringLiteral("Factura"));
        f.screen->setCliente(std::nullopt);
        QCOMPARE(f.screen->state().items.size(), size_t(1));
        QCOMPARE(f.screen->state().items.front().cantidad, qint64(1));
        QCOMPARE(f.screen->state().tipoDocumento, QStringLiteral("Recibo"));
        QCOMPARE(f.screen->state().clienteId, std::optional<qint64>(5));
        QVERIFY(done.wait(3000));
        QCOMPARE(f.toast(), QStringLiteral("Venta guardada"));
        const QByteArray body = f.backend.requestsTo("POST", "/ventas/store").front().body;
        QVERIFY2(body.contains(R"("items":[{"producto_id":7,"cantidad":1,"precio":2.5}])"), body.constData());
    }

    // A sale whose reply never came may have been stored: told so, the cart kept, and
    // "Guardar" asks before it stores the sale once more.
    void anUnansweredSaleAsksBeforeStoringAgain() {
        PosFixture f;
        // One timeout is cut to 300 so that the client gives up well within the 3000 ms the spy
        // waits. It is set on the services' client before the screen uses it.
        f.http->setTimeouts({2000, 2000, 300});
        f.open();
        f.screen->addToCart(f.screen->state().productos.front());
        // The backend still records a request it never answers, so the counts below include this
        // one.
        f.backend.setNeverAnswer("POST", "/ventas/store");
        QSignalSpy done(f.screen, &PosScreen::ventaTerminada);
        QPushButton* guardar = f.screen->cart()->guardarButton();
        QTest::mouseClick(guardar, Qt::LeftButton);
        // The signal marks the end of an attempt, not its success; it comes after a lost reply, a
        // refusal by the server and a cancelled question as well.
        QVERIFY(done.wait(3000));
        QCOMPARE(f.toast(), QStringLiteral("No se recibió respuesta: la operación pudo haberse registrado. Revise la "
                                           "lista de ventas antes de enviarla de nuevo."));
        QCOMPARE(f.screen->state().items.size(), size_t(1));
        QVERIFY(f.navigator.gone.isEmpty());

        QTest::mouseClick(guardar, Qt::LeftButton);
        ConfirmDialog* ask = f.dialog<ConfirmDialog>();
        QVERIFY(ask);
        ask->cancelButton()->click();
        QVERIFY(done.wait(3000));
        // Cancelling the question sends nothing: the one request is still the first, unanswered
        // one.
        QCOMPARE(f.backend.requestsTo("POST", "/ventas/store").size(), 1);

        // From here the store route answers normally again, so the confirmed attempt can succeed.
        f.backend.clearOverrides();
        // Waits until the cancelled question is really gone, so that the next lookup can find just
        // the new one.
        QTRY_VERIFY(!f.screen->findChild<ConfirmDialog*>());
        QTest::mouseClick(guardar, Qt::LeftButton);
        ask = f.dialog<ConfirmDialog>();
        QVERIFY(ask);
        ask->confirmButton()->click();
        QVERIFY(done.wait(3000));
        // Two in all: the one that was never answered and the one confirmed.
        QCOMPARE(f.backend.requestsTo("POST", "/ventas/store").size(), 2);
        QCOMPARE(f.toast(), QStringLiteral("Venta guardada"));
        QVERIFY(f.screen->state().items.empty());
    }

    void guardarFailureKeepsTheCart() {
        PosFixture f;
        f.open();
        f.screen->addToCart(f.screen->state().productos.front());
        // A refusal is an answer, unlike the lost reply above: the server's own message is shown,
        // the cart is kept and the button is enabled again.
        f.backend.setStatus("POST", "/ventas/store", 422, {{"message", "Caja cerrada"}});
        QSignalSpy done(f.screen, &PosScreen::ventaTerminada);
        QTest::mouseClick(f.screen->cart()->guardarButton(), Qt::LeftButton);
        QVERIFY(done.wait(3000));
        QCOMPARE(f.toast(), QStringLiteral("Caja cerrada"));
        QCOMPARE(f.screen->state().items.size(), size_t(1));
        QVERIFY(f.screen->cart()->guardarButton()->isEnabled());
        QVERIFY(f.navigator.gone.isEmpty());
    }

    void routeDataRebuildsTheCart_data() {
        QTest::addColumn<bool>("withCustomer");
        QTest::newRow("customer 5") << true;
        QTest::newRow("customer null") << false;
    }
    void routeDataRebuildsTheCart() {
        QFETCH(bool, withCustomer);
        PosFixture f;
        // Five lines go in and three come out. Quantity 2.9 as a number is cut to 2; as the text
        // "2.9" it is not a whole number and falls back to 1; left out, it is 1 too. Product 8 is
        // not in the catalogue and the last line has quantity 0, so both are dropped. The product
        // may be named by `producto_id` or `id`, as number or text.
        const QVariantList items = {linea({{"producto_id", QStringLiteral("7")}, {"cantidad", 2.9}}),
                                    linea({{"id", 7}, {"cantidad", QStringLiteral("2.9")}}),
                                    linea({{"producto_id", 7}, {"precio", QStringLiteral("12.5")}}),
                                    linea({{"producto_id", 8}, {"cantidad", 1}}),
                                    linea({{"producto_id", 7}, {"cantidad", 0}})};
        f.open(withCustomer ? std::optional<qint64>(5) : std::nullopt, items);
        const auto& cart = f.screen->state().items;
        QCOMPARE(cart.size(), size_t(3));
        QCOMPARE(cart[0].cantidad, 2);
        QCOMPARE(cart[1].cantidad, 1);
        QCOMPARE(cart[2].cantidad, 1);
        // Lines without a price take the catalogue's 2.5 and are not marked as priced by hand; the
        // text "12.5" is read as a price and marks its line.
        QCOMPARE(cart[0].precio, 2.5);
        QVERIFY(!cart[0].precioManual);
        QVERIFY(!cart[1].precioManual);
        QCOMPARE(cart[2].precio, 12.5);
        QVERIFY(cart[2].precioManual);
        QCOMPARE(f.screen->cart()->lines().size(), size_t(3));
        // The message about the reverted sale depends on the customer: lines that come without one
        // fill the cart silently.
        QCOMPARE(f.toast() == QStringLiteral("Venta revertida. Revisa el carrito y cobra de nuevo."), withCustomer);
    }

    void companyFlags_data() {
        QTest::addColumn<QByteArray>("empresa");
        QTest::addColumn<bool>("propinas");
        QTest::addColumn<bool>("restaurante");
        QTest::addColumn<QString>("modo");
        // The rows vary how the same facts may arrive: the tip flag as number, text or boolean in
        // any letter case, and the record bare or wrapped in `empresa` or `data`. The tax mode is
        // trimmed and lowered, so " Inclusivo " becomes "inclusivo", and is "exclusivo" when
        // absent.
        QTest::newRow("number 1") << QByteArray(R"({"propinas_habilitadas":1})") << true << false << "exclusivo";
        QTest::newRow("text 1") << QByteArray(R"({"empresa":{"propinas_habilitadas":"1"}})") << true << false << "exclusivo";
        QTest::newRow("TRUE") << QByteArray(R"({"propinas_habilitadas":"TRUE","modo_isv":" Inclusivo "})") << true << false
                              << "inclusivo";
        QTest::newRow("true") << QByteArray(R"({"propinas_habilitadas":true})") << true << false << "exclusivo";
        QTest::newRow("0") << QByteArray(R"({"propinas_habilitadas":0})") << false << false << "exclusivo";
        QTest::newRow("restaurant in data") << QByteArray(R"({"data":{"actividad_economica":"Restaurante "}})") << false
                                            << true << "exclusivo";
        // A record that is not an object gives the defaults: no tips, no tables, "exclusivo".
        QTest::newRow("not an object") << QByteArray(R"([1,2])") << false << false << "exclusivo";
    }
    void companyFlags() {
        QFETCH(QByteArray, empresa);
        QFETCH(bool, propinas);
        QFETCH(bool, restaurante);
        QFETCH(QString, modo);
        PosFixture f;
        f.empresa = Json::parse(empresa.toStdString());
        // Holds the company record back so that the table below is chosen while the screen does
        // not yet know whether this is a restaurant.
        f.backend.setDelay("GET", "/empresa", 300);
        f.open(std::nullopt, std::nullopt, QSize(1200, 700), false);
        // A table chosen before the company record came.
        f.screen->setMesa(1);
        QTRY_COMPARE_WITH_TIMEOUT(f.loadsApplied, 6, 5000);
        QCOMPARE(f.screen->state().propinasHabilitadas, propinas);
        QCOMPARE(f.screen->state().modoIsv, modo);
        QCOMPARE(!f.screen->catalogo()->mesaBox()->isHidden(), restaurante);
        // The early choice survives if the record turns out to be a restaurant's and is dropped
        // otherwise, so a shop never sends a table it cannot see.
        QCOMPARE(f.screen->state().mesaId.has_value(), restaurante);
        QCOMPARE(f.screen->cart()->totales()->propinaRow()->isVisibleTo(f.screen), propinas);
        if (restaurante) {
            QComboBox* mesa = f.screen->catalogo()->mesaMenu();
            QCOMPARE(mesa->itemText(0), QStringLiteral("Sin mesa"));
            QCOMPARE(mesa->itemText(1), QStringLiteral("Mesa 1"));
            // "Sin mesa" takes index 0, so the first table stands at 1; the menu must show the
            // choice made before it was visible.
            QCOMPARE(mesa->currentIndex(), 1);
        }
    }

    void failedLoadsSayWhat() {
        PosFixture f;
        f.backend.setStatus("GET", "/mesas", 500);
        // The delay makes this failure the last of the six replies, so no later load can change
        // the message bar before it is read.
        f.backend.setDelay("GET", "/mesas", 200);
        f.open();
        QCOMPARE(f.toast(), QStringLiteral("Error al obtener mesas"));
        PosFixture g;
        g.backend.setStatus("GET", "/clientes/clientesPOS", 500);
        g.backend.setDelay("GET", "/clientes/clientesPOS", 200);
        g.open();
        QCOMPARE(g.toast(), QStringLiteral("Error al obtener clientes"));
        // With no list there is no first customer to take, and the label says that none is
        // selected.
        QVERIFY(!g.screen->state().clienteId);
        QCOMPARE(g.screen->catalogo()->seleccionadoLabel()->text(), QStringLiteral("Seleccionado: (ninguno)"));
    }

    // A failed catalogue, category or seller load says so where its list would be, on both
    // sale screens, and "Reintentar" loads it again.
    void failedLoadsShowInPlaceWithRetry_data() {
        QTest::addColumn<bool>("editor");
        QTest::addColumn<QString>("which");
        // Two screens by three loads make six rows, named like "editor, categorias".
        for (bool editor : {false, true})
            for (const char* which : {"productos", "categorias", "vendedores"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(editor ? "editor" : "pos", which)))
                    << editor << QString::fromLatin1(which);
    }
    void failedLoadsShowInPlaceWithRetry() {
        QFETCH(bool, editor);
        QFETCH(QString, which);
        const QString path = which == QLatin1String("productos")    ? QStringLiteral("/productos/productosPOS")
                             : which == QLatin1String("categorias") ? QStringLiteral("/productos/foraneas")
                                                                    : QStringLiteral("/ventas/vendedores");
        // A row fills one of the two fixtures. Both pointers live at this level so that the
        // fixture outlasts the branch that makes it, while the shared checks below use the plain
        // pointers taken from it.
        std::unique_ptr<PosFixture> pos;
        std::unique_ptr<editortest::EditorFixture> ed;
        CatalogoPanel* catalogo = nullptr;
        vok::test::FakeBackend* backend = nullptr;
        QWidget* screen = nullptr;
        if (editor) {
            ed = std::make_unique<editortest::EditorFixture>();
            // The editor's fixture keeps the "/api" prefix that the point-of-sale fixture removes,
            // so the same route has a longer path there.
            ed->backend.setStatus("GET", QStringLiteral("/api") + path, 500);
            ed->open(0);
            catalogo = ed->screen->catalogo();
            backend = &ed->backend;
            screen = ed->screen;
        } else {
            pos = std::make_unique<PosFixture>();
            pos->backend.setStatus("GET", path, 500);
            pos->open();
            catalogo = pos->screen->catalogo();
            backend = &pos->backend;
            screen = pos->screen;
        }
        // The category chips and the seller menu stand inside the parameters, so these must be
        // open before their visibility means anything.
        QTest::mouseClick(catalogo->parametrosButton(), Qt::LeftButton);
        const CatalogoPanel::FalloCarga& fallo = which == QLatin1String("productos")    ? catalogo->falloProductos()
                                                 : which == QLatin1String("categorias") ? catalogo->falloCategorias()
                                                                                        : catalogo->falloVendedores();
        // The widget that the failure notice stands in for: one of the two shows and the other
        // does not, before the retry and after it.
        QWidget* lista = which == QLatin1String("productos")    ? static_cast<QWidget*>(catalogo->grid())
                         : which == QLatin1String("categorias") ? static_cast<QWidget*>(catalogo->chipsArea())
                                                                : catalogo->vendedorBox();
        QTRY_VERIFY(fallo.box->isVisibleTo(screen));
        QVERIFY(!lista->isVisibleTo(screen));
        // The common start covers both the singular and the plural wording.
        QVERIFY(fallo.text->text().startsWith(QStringLiteral("No se pud")));
        QCOMPARE(fallo.retry->text(), QStringLiteral("Reintentar"));
        backend->clearOverrides();
        // Taken after the first failure and before the press, so the final count proves that the
        // retry reads this list exactly once more.
        const int before = int(backend->requestsTo("GET", (editor ? QStringLiteral("/api") : QString()) + path).size());
        QTest::mouseClick(fallo.retry, Qt::LeftButton);
        QTRY_VERIFY(!fallo.box->isVisibleTo(screen));
        QVERIFY(lista->isVisibleTo(screen));
        QCOMPARE(int(backend->requestsTo("GET", (editor ? QStringLiteral("/api") : QString()) + path).size()), before + 1);
    }

    // A restaurant's tables that could not be read are told where the table menu goes, on
    // both sale screens ("Sin mesa" alone would read as a restaurant without tables); the
    // sale is not held for them, and "Reintentar" brings the menu back.
    void failedTablesShowInPlace_data() {
        QTest::addColumn<bool>("editor");
        QTest::newRow("pos") << false;
        QTest::newRow("editor") << true;
    }
    void failedTablesShowInPlace() {
        QFETCH(bool, editor);
        const Json restaurante = {{"data", {{"actividad_economica", "Restaurante"}}}};
        std::unique_ptr<PosFixture> pos;
        std::unique_ptr<editortest::EditorFixture> ed;
        CatalogoPanel* catalogo = nullptr;
        vok::test::FakeBackend* backend = nullptr;
        QWidget* screen = nullptr;
        QString path = QStringLiteral("/mesas");
        if (editor) {
            ed = std::make_unique<editortest::EditorFixture>();
            // Both fixtures get the restaurant record before opening; for another kind of business
            // the table menu would stay hidden and the checks below would say nothing.
            ed->empresa = restaurante;
            path = QStringLiteral("/api/mesas");
            ed->backend.setStatus("GET", path, 500);
            ed->open(0);
            catalogo = ed->screen->catalogo();
            backend = &ed->backend;
            screen = ed->screen;
        } else {
            pos = std::make_unique<PosFixture>();
            pos->empresa = restaurante;
            pos->backend.setStatus("GET", path, 500);
            pos->open();
            catalogo = pos->screen->catalogo();
            backend = &pos->backend;
            screen = pos->screen;
        }
        QTest::mouseClick(catalogo->parametrosButton(), Qt::LeftButton);
        const CatalogoPanel::FalloCarga& fallo = catalogo->falloMesas();
        QTRY_VERIFY(fallo.box->isVisibleTo(screen));
        // The notice replaces the menu entirely, including its "Sin mesa" entry.
        QVERIFY(!catalogo->mesaBox()->isVisibleTo(screen));
        QCOMPARE(fallo.text->text(), QStringLiteral("No se pudieron cargar las mesas."));
        backend->clearOverrides();
        QTest::mouseClick(fallo.retry, Qt::LeftButton);
        QTRY_VERIFY(!fallo.box->isVisibleTo(screen));
        QVERIFY(catalogo->mesaBox()->isVisibleTo(screen));
    }

    void catalogueSkipsBadEntries() {
        PosFixture f;
        // Four entries, two usable: a bare text is no product, and neither is one whose
        // `impuestos` is not an object. They are left out one by one, so the good entries around
        // them still load.
        f.catalogo = Json::array({producto(1, "Pan", 10, 5, {{"categoria_id", 2}}), Json("texto"),
                                  producto(2, "Malo", 1, 1, {{"impuestos", "no es objeto"}}),
                                  producto(3, "Leche", 30, 20, {{"categoria_id", 1}})});
        // Listed in a different order from the products, so the chips show which order is
        // followed: Pan comes first in the catalogue, but Lácteos comes first here. Category 9
        // holds no product and gets no chip.
        f.categorias = Json::array({{{"id", 1}, {"nombre", "Lácteos"}}, {{"id", 2}, {"nombre", "Panadería"}},
                                    {{"id", 9}, {"nombre", "Vacía"}}});
        f.open();
        QCOMPARE(f.screen->state().productos.size(), size_t(2));
        auto* grid = f.screen->catalogo()->grid();
        QCOMPARE(grid->model()->rowCount(), 2);
        // Chips: "Todos" and the categories that hold products, in the category list's order.
        QStringList chips;
        for (QPushButton* c : f.screen->catalogo()->chips()) chips << c->text();
        QCOMPARE(chips, (QStringList{"Todos", "Lácteos", "Panadería"}));
        QCOMPARE(f.screen->catalogo()->chipsArea()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        f.screen->catalogo()->parametrosButton()->click();
        QTest::mouseClick(f.screen->catalogo()->chips()[2], Qt::LeftButton);
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("Pan"));
        // A second tap leaves it chosen.
        QTest::mouseClick(f.screen->catalogo()->chips()[2], Qt::LeftButton);
        QVERIFY(f.screen->catalogo()->chips()[2]->isChecked());
        QCOMPARE(grid->model()->rowCount(), 1);
    }

    void stockLimits() {
        PosFixture f;
        // A stock that is not whole tells the shown number from the limit: 2.6 is displayed as 3,
        // yet the cart stops at 2 because a third unit would pass 2.6.
        f.catalogo = Json::array({producto(1, "Queso", 50, 2.6)});
        f.open();
        const auto& p = f.screen->state().productos.front();
        QCOMPARE(f.screen->catalogo()->grid()->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Queso, L. 50.00, existencias 3"));
        f.screen->onTapProducto(0);
        // The first tap adds without asking; the question comes once the product has a line.
        QCOMPARE(f.screen->state().items.front().cantidad, 1);
        // Already in the cart: asked first; "Cancelar" changes nothing.
        f.screen->onTapProducto(0);
        clickConfirm(f, false);
        // Lets the cancelled question run its course, so the quantity is checked after it could
        // have changed.
        QTest::qWait(20);
        QCOMPARE(f.screen->state().items.front().cantidad, 1);
        f.screen->onTapProducto(0);
        clickConfirm(f, true);
        QTRY_COMPARE(f.screen->state().items.front().cantidad, 2);
        f.screen->onTapProducto(0);
        clickConfirm(f, true);
        // Confirming is not enough: 3 is more than 2.6, so the line stays at 2, and the message
        // uses the rounded 3.
        QTRY_COMPARE(f.toast(), QStringLiteral("No hay existencias suficientes. Disponible: 3"));
        QCOMPARE(f.screen->state().items.front().cantidad, 2);
        // The plus button holds the line against the stock as well.
        QTest::mouseClick(f.screen->cart()->lines().front()->plusButton(), Qt::LeftButton);
        QCOMPARE(f.screen->state().items.front().cantidad, 2);
        Q_UNUSED(p);
    }

    // A `result` of 0 marks a row that must be refused; for the accepted row the `error` text
    // stays unused.
    void quantityDialog_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::addColumn<qint64>("result");
        QTest::newRow("above stock") << "6" << "No puede superar el stock (5)" << qint64(0);
        QTest::newRow("zero") << "0" << "Ingrese un número positivo" << qint64(0);
        QTest::newRow("empty") << "" << "Ingrese un número positivo" << qint64(0);
        // Twenty digits do not fit in 64 bits. The text is refused like a zero and does not wrap
        // round to some other number.
        QTest::newRow("past int64") << "99999999999999999999" << "Ingrese un número positivo" << qint64(0);
        QTest::newRow("the stock") << "5" << "" << qint64(5);
    }
    void quantityDialog() {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        QFETCH(qint64, result);
        PosFixture f;
        f.catalogo = Json::array({producto(1, "Queso", 50, 5)});
        f.open();
        f.screen->addToCart(f.screen->state().productos.front());
        QTest::mouseClick(f.screen->cart()->lines().front()->quantityButton(), Qt::LeftButton);
        auto* d = f.dialog<EditarCantidadDialog>();
        QVERIFY(d);
        // The limit shown is the product's stock; 5 itself is accepted and 6 is not.
        QCOMPARE(d->limitLabel()->text(), QStringLiteral("Máximo en stock: 5"));
        d->field()->clear();
        // Typed as key presses, so the field treats them as it would a user's. The "empty" row
        // leaves the field cleared.
        if (!typed.isEmpty()) QTest::keyClicks(d->field(), typed);
        QTest::mouseClick(d->applyButton(), Qt::LeftButton);
        // A refusal keeps the dialog open and the line at 1; the dialog is then cancelled so that
        // it does not outlive the checks.
        if (result == 0) {
            QCOMPARE(d->errorLabel()->text(), error);
            QVERIFY(d->isVisible());
            QCOMPARE(f.screen->state().items.front().cantidad, 1);
            QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        } else {
            QTRY_COMPARE(f.screen->state().items.front().cantidad, result);
            QCOMPARE(f.screen->cart()->lines().front()->quantityButton()->text(), QStringLiteral("5"));
        }
    }

    void quantityFieldKeepsDigitsOnly() {
        PosFixture f;
        // No limit wins over a stock of 0: the product can be added and any whole quantity set.
        f.catalogo = Json::array({producto(1, "Té", 20, 0, {{"sin_limite", true}})});
        f.open();
        f.screen->addToCart(f.screen->state().productos.front());
        f.screen->editarCantidadItem(0);
        auto* d = f.dialog<EditarCantidadDialog>();
        QVERIFY(d);
        QCOMPARE(d->limitLabel()->text(), QStringLiteral("Sin límite de stock"));
        d->field()->clear();
        QTest::keyClicks(d->field(), QStringLiteral("2.5"));
        // The point is not accepted as a key, so what remains is 25, not 2 or 3, and 25 is what
        // gets applied.
        QCOMPARE(d->field()->text(), QStringLiteral("25"));
        QTest::mouseClick(d->applyButton(), Qt::LeftButton);
        QTRY_COMPARE(f.screen->state().items.front().cantidad, 25);
    }

    void cartLinesChangeInPlace() {
        PosFixture f;
        // A barcode made of blanks counts as none, so the title is the name alone; the other line
        // shows code and name.
        f.catalogo = Json::array({producto(1, "Pan", 10, 50, {{"codigo_barra", "   "}}),
                                  producto(2, "Leche", 30, 50, {{"codigo_barra", "750"}})});
        f.open();
        QSignalSpy changed(f.screen, &PosScreen::carritoCambiado);
        f.screen->addToCart(f.screen->state().productos[0]);
        f.screen->addToCart(f.screen->state().productos[1]);
        auto* first = f.screen->cart()->lines()[0];
        auto* second = f.screen->cart()->lines()[1];
        QCOMPARE(first->title()->text(), QStringLiteral("Pan"));
        QCOMPARE(second->title()->text(), QStringLiteral("750 - Leche"));
        QCOMPARE(first->plusButton()->accessibleName(), QStringLiteral("Sumar: Pan"));
        QTest::mouseClick(first->plusButton(), Qt::LeftButton);
        // The widget is the same as before the press: lines are updated and not rebuilt, so
        // pointers and keyboard focus hold while quantities change.
        QCOMPARE(f.screen->cart()->lines()[0], first);
        QCOMPARE(first->quantityButton()->text(), QStringLiteral("2"));
        QCOMPARE(first->amount()->text(), QStringLiteral("L. 20.00"));
        QTest::mouseClick(first->minusButton(), Qt::LeftButton);
        // The first minus takes 2 to 1, and this one removes the line. Leche is now at position 0,
        // so `lines()` is asked again from here on.
        QTest::mouseClick(first->minusButton(), Qt::LeftButton);
        QCOMPARE(f.screen->state().items.size(), size_t(1));
        QCOMPARE(f.screen->state().items.front().producto.id, 2);
        QTest::mouseClick(f.screen->cart()->lines()[0]->deleteButton(), Qt::LeftButton);
        QVERIFY(f.screen->state().items.empty());
        QVERIFY(f.screen->cart()->emptyLabel()->isVisibleTo(f.screen));
        // One signal for each change: two additions, one plus, two minus and one deletion.
        QCOMPARE(changed.count(), 6);
    }

    void vaciarKeepsTheTipAndDropsOlderCombos() {
        PosFixture f;
        f.open();
        f.screen->addToCart(f.screen->state().productos.front());
        QTest::mouseClick(f.screen->cart()->totales()->propinaRow()->button(), Qt::LeftButton);
        auto* tip = f.dialog<MontoDialog>();
        QVERIFY(tip);
        tip->field()->setText(QStringLiteral("10"));
        QTest::mouseClick(tip->guardarButton(), Qt::LeftButton);
        QTRY_COMPARE(f.screen->state().propina, 10.0);
        QCOMPARE(f.screen->cart()->resumen()->titulo(2)->text(), QStringLiteral("Cobro"));
        // Emptying the cart must raise this number, so it is noted before the press.
        const quint64 seq = f.screen->state().combosSeq;
        QSignalSpy changed(f.screen, &PosScreen::carritoCambiado);
        QTest::mouseClick(f.screen->cart()->vaciarButton(), Qt::LeftButton);
        QVERIFY(f.screen->state().items.empty());
        QCOMPARE(f.screen->state().propina, 10.0);
        QVERIFY(f.screen->state().combosSeq > seq);
        // Emptying the cart does not send the signal that changes to single lines do; code that
        // listens for it must not expect one here.
        QCOMPARE(changed.count(), 0);
        // The two buttons differ on an empty cart: this one stays enabled, while saving needs at
        // least one line.
        QVERIFY(f.screen->cart()->vaciarButton()->isEnabled());
        QVERIFY(!f.screen->cart()->guardarButton()->isEnabled());
    }

    void discountEditor_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("button");
        // 12.345 % is 0.12345, kept to four decimals as 0.1235, and the button shows that stored
        // value, 12.35 %, not the text typed.
        QTest::newRow("12.345") << "12.345" << 0.1235 << "Editar (12.35%)";
        QTest::newRow("comma") << "10,5" << 0.105 << "Editar (10.50%)";
        QTest::newRow("zero") << "0" << 0.0 << "Agregar %";
        // 100 is still allowed and 100.01 is not. A `stored` of -1 marks the rows to be refused.
        QTest::newRow("100") << "100" << 1.0 << "Editar (100.00%)";
        QTest::newRow("100.01") << "100.01" << -1.0 << "Agregar %";
        QTest::newRow("-1") << "-1" << -1.0 << "Agregar %";
        // Would be 10 if read as a number, but the exponent form is refused.
        QTest::newRow("exponent") << "1e1" << -1.0 << "Agregar %";
    }
    void discountEditor() {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, button);
        PosFixture f;
        f.open();
        QPushButton* b = f.screen->cart()->totales()->descuentoRow()->button();
        QVERIFY(b->isVisibleTo(f.screen));
        QTest::mouseClick(b, Qt::LeftButton);
        auto* d = f.dialog<DescuentoDialog>();
        QVERIFY(d);
        d->field()->setText(typed);
        QTest::mouseClick(d->guardarButton(), Qt::LeftButton);
        // A refusal shows the range in the message bar and leaves the dialog open; after
        // cancelling, the discount is still 0 and the button keeps its first wording.
        if (stored < 0) {
            QCOMPARE(f.toast(), QStringLiteral("Ingrese un porcentaje entre 0 y 100"));
            QVERIFY(d->isVisible());
            QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
            QTRY_VERIFY(!d->isVisible());
            QCOMPARE(f.screen->state().descuentoGlobal, 0.0);
        } else {
            QTRY_COMPARE(f.screen->state().descuentoGlobal, stored);
        }
        QCOMPARE(b->text(), button);
    }

    void discountNeedsTheRight() {
        // A role other than the fixture's default, with no permission keys.
        PosFixture f(QStringLiteral("Cajero"));
        f.open();
        QVERIFY(!f.screen->cart()->totales()->descuentoRow()->button()->isVisibleTo(f.screen));
        // The button is hidden, so the method is called directly: it checks the right again and
        // says so instead of opening the editor.
        f.screen->abrirModalDescuento();
        QCOMPARE(f.toast(), QStringLiteral("No tiene permisos para aplicar descuentos"));
        QVERIFY(!f.screen->findChild<DescuentoDialog*>());
        // Nor the price editor: not even its action.
        f.screen->addToCart(f.screen->state().productos.front());
        QVERIFY(!f.screen->cart()->lines().front()->editPriceButton()->isVisibleTo(f.screen));
        f.screen->editarPrecioItem(0);
        // Gives a dialog time to open if one were coming; without the wait its absence would prove
        // nothing.
        QTest::qWait(20);
        QVERIFY(!f.screen->findChild<EditarPrecioDialog*>());
    }

    // This tip dialog is more lenient than the `PropinaEditor` kind: blank, negative or unreadable
    // text closes it and stores 0, where the other kind refuses blank or negative text and stays
    // open.
    void tipEditor_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::newRow("negative") << "-5" << 0.0;
        // The comma is the decimal mark: 7.456 is rounded to 7.46.
        QTest::newRow("comma") << "7,456" << 7.46;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("not a number") << "abc" << 0.0;
    }
    void tipEditor() {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        PosFixture f;
        f.open();
        f.screen->abrirModalPropina();
        auto* d = f.dialog<MontoDialog>();
        QVERIFY(d);
        QCOMPARE(d->field()->placeholderText(), QStringLiteral("Monto de propina"));
        d->field()->setText(typed);
        QTest::mouseClick(d->guardarButton(), Qt::LeftButton);
        QTRY_VERIFY(!d->isVisible());
        QTRY_COMPARE(f.screen->state().propina, stored);
    }

    void priceEditor_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::addColumn<double>("precio");
        QTest::addColumn<bool>("manual");
        // For the refused rows `precio` is not looked at; the line must keep its 80.
        QTest::newRow("0.01 under cost") << "49.99" << "No puede ser menor al costo (L. 50.00)" << 0.0 << false;
        QTest::newRow("zero") << "0" << "Ingrese un precio válido" << 0.0 << false;
        QTest::newRow("text") << "abc" << "Ingrese un precio válido" << 0.0 << false;
        // The limit is the cost itself: 50 is accepted, 49.99 is not.
        QTest::newRow("the cost") << "50" << "" << 50.0 << true;
        // Typing the base price is the same as not changing it, so the line is not marked as
        // priced by hand.
        QTest::newRow("the base price") << "80" << "" << 80.0 << false;
        QTest::newRow("comma") << "80,01" << "" << 80.01 << true;
    }
    void priceEditor() {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        QFETCH(double, precio);
        QFETCH(bool, manual);
        PosFixture f;
        f.catalogo = Json::array({producto(1, "Vino", 80, 9, {{"precio_compra", 50}})});
        f.open();
        f.screen->addToCart(f.screen->state().productos.front());
        QTest::mouseClick(f.screen->cart()->lines().front()->editPriceButton(), Qt::LeftButton);
        auto* d = f.dialog<EditarPrecioDialog>();
        QVERIFY(d);
        QCOMPARE(d->priceField()->text(), QStringLiteral("80.00"));
        // Opened from this screen the editor has no reset button, unlike the dialog built with its
        // last flag true in the dialog tests.
        QVERIFY(!d->resetButton());
        d->priceField()->setText(typed);
        QTest::mouseClick(d->applyButton(), Qt::LeftButton);
        if (!error.isEmpty()) {
            QCOMPARE(d->errorLabel()->text(), error);
            QVERIFY(d->isVisible());
            QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
            QTRY_VERIFY(!d->isVisible());
            QCOMPARE(f.screen->state().items.front().precio, 80.0);
            return;
        }
        QTRY_COMPARE(f.screen->state().items.front().precio, precio);
        QCOMPARE(f.screen->state().items.front().precioManual, manual);
        // The list price appears beside the line just when it differs from the price charged, so a
        // line put back at 80 shows one price.
        QCOMPARE(f.screen->cart()->lines().front()->listPrice()->isVisibleTo(f.screen), precio != 80.0);
    }

    void wholesaleCustomerReprices() {
        PosFixture f;
        // Arroz has a wholesale price of 25 under its base of 30. For Frijol the 0 means there is
        // none, not that it is free, so it stays at 40.
        f.catalogo = Json::array({producto(1, "Arroz", 30, 90, {{"precio_mayorista", 25}}),
                                  producto(2, "Frijol", 40, 90, {{"precio_mayorista", 0}})});
        f.clientesReply = Json::array({{{"id", 8}, {"nombre", "Mayorista SA"}, {"mayorista", true}},
                                       {{"id", 9}, {"nombre", "Juan"}}});
        // Customers arrive last, so the cart is first filled at base prices and has to be repriced
        // when the wholesale customer is chosen.
        f.backend.setDelay("GET", "/clientes/clientesPOS", 300);
        // Lines from a reverted sale: one priced by hand, two at the base price.
        f.open(std::nullopt,
               QVariantList{linea({{"producto_id", 1}, {"cantidad", 1}}), linea({{"producto_id", 2}, {"cantidad", 1}}),
                            linea({{"producto_id", 1}, {"cantidad", 1}, {"precio", 28}})});
        const auto& items = f.screen->state().items;
        // Customer 8 comes first in the list and is taken, so the first line drops from 30 to 25.
        // The line with its own price of 28 is left alone, although it is the same product.
        QCOMPARE(items[0].precio, 25.0);
        QVERIFY(!items[0].precioManual);
        QCOMPARE(items[1].precio, 40.0);
        QCOMPARE(items[2].precio, 28.0);
        // The grid follows the customer too: it announces 25, the price a new line would get.
        QCOMPARE(f.screen->catalogo()->grid()->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Arroz, L. 25.00, existencias 90"));
        QCOMPARE(f.screen->catalogo()->seleccionadoLabel()->text(), QStringLiteral("Seleccionado: Mayorista SA"));
        // Customer 9 is not wholesale: the automatic price returns to 30 and the manual 28 still
        // holds.
        f.screen->setCliente(9);
        QCOMPARE(f.screen->state().items[0].precio, 30.0);
        QCOMPARE(f.screen->state().items[2].precio, 28.0);
    }

    void amountsBeyondTheBoundsAreRefused() {
        PosFixture f;
        // One unit is within the largest amount allowed and two, 120000000000, are past it. With
        // no stock limit, the amount is the thing that can refuse the second unit.
        f.catalogo = Json::array({producto(1, "Yate", 60000000000.0, 0, {{"sin_limite", true}})});
        f.open();
        f.screen->addToCart(f.screen->state().productos.front());
        QCOMPARE(f.screen->state().items.front().cantidad, 1);
        QTest::mouseClick(f.screen->cart()->lines().front()->plusButton(), Qt::LeftButton);
        QCOMPARE(f.toast(), QStringLiteral("Monto demasiado grande"));
        QCOMPARE(f.screen->state().items.front().cantidad, 1);
        QCOMPARE(f.screen->cart()->totales()->totalRow()->value()->text(), QStringLiteral("L. 60000000000.00"));
    }

    void layoutFollowsTheWidths() {
        PosFixture f;
        f.catalogo = Json::array({producto(1, "Pan", 10, 50)});
        // The narrowest window in which the cart still stands beside the catalogue; one pixel
        // less, 823, moves it into the sheet.
        f.open(std::nullopt, std::nullopt, QSize(824, 700));
        QVERIFY(f.screen->panes()->dosPaneles());
        QVERIFY(f.screen->cart()->isVisibleTo(f.screen));
        QVERIFY(!f.screen->panes()->carritoButton()->isVisibleTo(f.screen));
        QCOMPARE(f.screen->catalogo()->grid()->columns(), 3);
        f.screen->addToCart(f.screen->state().productos.front());
        // Five units at 10 in a single line: the button will say 1, the summary 5 and L. 50.00.
        for (int i = 0; i < 4; ++i) f.screen->increment(0);
        f.window->resize(823, 700);
        QTRY_VERIFY(!f.screen->panes()->dosPaneles());
        QVERIFY(!f.screen->cart()->isVisibleTo(f.screen));
        QVERIFY(f.screen->panes()->carritoButton()->isVisibleTo(f.screen));
        QCOMPARE(f.screen->panes()->carritoButton()->accessibleName(), QStringLiteral("Carrito (1)"));
        QCOMPARE(f.screen->panes()->resumenArticulos()->text(), QStringLiteral("Artículos: 5"));
        QCOMPARE(f.screen->panes()->resumenCobro()->text(), QStringLiteral("Total a cobrar: L. 50.00"));
        // The cart opens in a sheet over the screen and comes back when closed.
        QTest::mouseClick(f.screen->panes()->carritoButton(), Qt::LeftButton);
        QPointer<BottomSheet> sheet = f.screen->panes()->sheet();
        QVERIFY(sheet);
        QTRY_VERIFY(f.screen->cart()->isVisible());
        QVERIFY(sheet->isAncestorOf(f.screen->cart()));
        // Inside the sheet the cart still acts on the screen's state: the quantity goes from 5 to
        // 6 and the summary behind it follows.
        QTest::mouseClick(f.screen->cart()->lines().front()->plusButton(), Qt::LeftButton);
        QCOMPARE(f.screen->state().items.front().cantidad, 6);
        QCOMPARE(f.screen->panes()->resumenArticulos()->text(), QStringLiteral("Artículos: 6"));
        sheet->close();
        QTRY_VERIFY(!sheet);
        QVERIFY(f.screen->isAncestorOf(f.screen->cart()));
        // The cart is back under the screen but hidden, as the window is still too narrow to show
        // it.
        QVERIFY(!f.screen->cart()->isVisibleTo(f.screen));

        // Pairs of window width and grid columns on both sides of each step: four from 1200 on,
        // three from 800, two below.
        const QList<QPair<int, int>> columns = {{1200, 4}, {1199, 3}, {800, 3}, {799, 2}};
        for (const auto& [width, cols] : columns) {
            f.window->resize(width, 700);
            // Waited for, because the new size reaches the grid through events.
            QTRY_COMPARE(f.screen->catalogo()->grid()->columns(), cols);
        }
        f.window->resize(1200, 700);
        QTRY_VERIFY(f.screen->panes()->dosPaneles());
        QVERIFY(f.screen->cart()->isVisibleTo(f.screen));
    }

    void keyboardAndScanner() {
        PosFixture f;
        f.catalogo = Json::array({producto(1, "Pan", 10, 50, {{"codigo_barra", "1234"}}),
                                  producto(2, "Leche", 30, 50, {{"codigo_barra", "7501055"}}),
                                  producto(3, "Coca Cola", 25, 50)});
        f.open();
        QLineEdit* search = f.screen->catalogo()->searchField();
        // The search field has the focus as soon as the screen is open, so a scanner can type
        // without a click first.
        QTRY_VERIFY(search->hasFocus());
        QTest::keyClicks(search, QStringLiteral("7501"));
        // Enter in the search adds nothing, even with one match left. It selects the text, so the
        // next scan replaces it.
        QTest::keyClick(search, Qt::Key_Return);
        QVERIFY(f.screen->state().items.empty());
        auto* grid = f.screen->catalogo()->grid();
        // "7501" is just the start of Leche's barcode; part of a code is enough to filter.
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(search->selectedText(), QStringLiteral("7501"));
        // Down leaves the search for the grid, where Enter adds the current row.
        QTest::keyClick(search, Qt::Key_Down);
        QVERIFY(grid->hasFocus());
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(f.screen->state().items.size(), size_t(1));
        QCOMPARE(f.screen->state().items.front().producto.id, 2);
        // After adding, the focus returns to the search with its text selected, ready for the next
        // code.
        QTRY_VERIFY(search->hasFocus());
        QCOMPARE(search->selectedText(), QStringLiteral("7501"));
        // Again: asked first; Enter is "Agregar".
        QTest::keyClick(search, Qt::Key_Down);
        // Space works like Enter in the grid. Leche now has a line, so the question comes before
        // the second unit.
        QTest::keyClick(grid, Qt::Key_Space);
        auto* d = f.dialog<ConfirmDialog>();
        QVERIFY(d);
        QTest::keyClick(d, Qt::Key_Return);
        QTRY_COMPARE(f.screen->state().items.front().cantidad, 2);
        QTRY_VERIFY(search->hasFocus());
        // The next scan replaces the text; letter case and blanks around do not count.
        QTest::keyClicks(search, QStringLiteral("  COCA "));
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("Coca Cola"));
    }

    void closingWithLoadsHeldIsClean() {
        PosFixture f;
        for (const char* path : {"/productos/productosPOS", "/productos/foraneas", "/clientes/clientesPOS",
                                 "/ventas/vendedores", "/mesas", "/empresa"})
            f.backend.setNeverAnswer("GET", path);
        // Does not wait for the loads, since none of the six will be answered.
        f.open(std::nullopt, std::nullopt, QSize(1200, 700), false);
        // More than six because the backend has counted since it started: the login came before
        // the loads. Reaching eight means that all the loads are on their way when the screen is
        // deleted.
        QVERIFY(f.backend.waitForRequests(8));
        QPointer<PosScreen> screen = f.screen;
        delete f.screen;
        QVERIFY(!screen);
        // Runs the event loop after the screen has gone, so anything still waiting on a load would
        // get its turn; none may count as applied.
        QTest::qWait(50);
        QCOMPARE(f.loadsApplied, 0);
    }
};
VOK_TEST(PosScreenTest)

#include "pos_screen_tests.moc"

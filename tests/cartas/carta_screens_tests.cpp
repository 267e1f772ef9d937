/*
 * Runs the letter invoice, quotation and delivery route screens against a fake HTTP backend and
 * checks what they show, store, print and share. CartaScreenFx starts the backend, builds the
 * clients on it and owns the window; its handlers read `record` and `monedasReply` when a request
 * arrives, so a test sets them up before the event loop runs the load. PDFs are read back as plain
 * text through CartaLeida. The fixture changes process-wide state (base URL, preferences, file
 * share instance) and resets it when destroyed, so two fixtures must not overlap. The route tests
 * work through a signed-in router instead.
 */
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "cartas/carta_support.h"
#include "core/api_client.h"
#include "core/http_client.h"
#include "core/preferences_store.h"
#include "printing/ruta_delivery_pdf.h"
#include "screens/ventas/documentos/cotizacion_pdf_screen.h"
#include "screens/ventas/documentos/factura_carta_screen.h"
#include "screens/ventas/documentos/ruta_delivery_screen.h"
#include "services/monedas_service.h"
#include "services/ventas_service.h"
#include "support/backend/fake_backend.h"
#include "support/signed_in_router.h"
#include "support/test_registry.h"
#include "support/toast_recorder.h"
#include "support/wait_task.h"
#include "utils/file_share.h"
#include "widgets/bottom_sheet.h"
#include "shell/layout_screen.h"
#include "widgets/pdf_preview_widget.h"
#include "shell/toast_host.h"

using cartas_test::CartaLeida;
using cartas_test::cartaLinea;
using cartas_test::cartaRecord;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// One line of 2 x 100 without tax, so the total is 200.00 before conversion. `updated_at` and
// `fecha` differ by about a year, which lets a test tell which of the two a screen prints.
Json cartaScreenVenta() {
    Json v = Json::object();
    v["id"] = 12;
    v["tipo_documento"] = "Factura";
    v["numero_factura"] = "000-001-01-00000077";
    v["fecha"] = "2025-03-01T10:00:00";
    v["updated_at"] = "2024-03-05T14:30:00";
    v["sucursal"] = Json{{"nombre", "Casa Matriz"}};
    v["cliente"] = Json{{"nombre", "Ana Reyes"}, {"telefono", "9999-0000"}, {"direccion", "Col. Kennedy"}};
    v["detalles"] = Json::array({cartaLinea("Café molido", 2, 100)});
    return v;
}

// Stands in for the platform's share service and keeps the last shared file for the test to
// inspect. With `failWith` set it throws before storing anything, so the earlier bytes and names
// stay as they were.
class RecordingFileShare : public FileShare {
public:
    QByteArray bytes;
    QString name, mime;
    QString failWith;
    Result share(QWidget*, const QByteArray& b, const QString& n, const QString& m) override {
        if (!failWith.isEmpty()) throw std::runtime_error(failWith.toStdString());
        bytes = b;
        name = n;
        mime = m;
        return Result::Shared;
    }
};

// The sales and currencies clients on the fake backend, and a window with a toast host
// that holds the screen under test.
struct CartaScreenFx {
    // Members are destroyed in reverse order: the two services go before the HttpClient they were
    // built from, and the backend goes last. Keep this order when adding members.
    vok::test::FakeBackend backend;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<VentasService> ventas;
    std::unique_ptr<MonedasService> monedas;
    std::unique_ptr<QWidget> window;
    ToastHost* toasts = nullptr;
    RecordingFileShare share;
    // The logo name in the company map matches the image route registered in the constructor.
    Json record = cartaRecord(cartaScreenVenta(), Json{{"razon_social", "Comercial Nubra"}, {"logo", "logo.png"}});
    FakeResponse monedasReply = FakeResponse::json(Json::array());

    CartaScreenFx() {
        backend.start();
        // Drops the path prefix so that routes are registered as "/ventas/..."; the route tests at
        // the end keep "/api" in theirs.
        backend.setApiPrefix(QString());
        ApiClient::setBaseUrl(backend.baseUrl());
        PreferencesStore::instance().clear();
        // `record` is read at request time, so a change to it reaches the next GET without
        // registering the handler again.
        backend.on("GET", "/ventas/factura/:id", [this](const RecordedRequest&) { return FakeResponse::json(record); });
        backend.on("GET", "/monedas", [this](const RecordedRequest&) { return monedasReply; });
        backend.on("GET", "/imagenes/logo.png",
                   [](const RecordedRequest&) { return FakeResponse::text(cartas_test::cartaLogoPng(), 200, "image/png"); });
        http = std::make_unique<HttpClient>(backend.baseUrl());
        ventas = std::make_unique<VentasService>(*http);
        monedas = std::make_unique<MonedasService>(*http);
        // The instance is a plain pointer to a member of this fixture, which is why the destructor
        // has to set it back to null.
        FileShare::setInstance(&share);
        window = std::make_unique<QWidget>();
        window->resize(1100, 700);
        new QVBoxLayout(window.get());
        window->layout()->setContentsMargins(0, 0, 0, 0);
        toasts = new ToastHost(window.get());
    }
    ~CartaScreenFx() {
        // The window goes first because it owns the screen under test, which works with the
        // services, the share object and the backend. Those must still exist while the screen is
        // torn down.
        window.reset();
        FileShare::setInstance(nullptr);
        PreferencesStore::instance().clear();
        ApiClient::setBaseUrl(QString());
    }
    // Adding the screen to the layout makes the window its parent, so the window deletes it. The
    // window is shown because isVisible() stays false for children of a hidden one.
    template <class Screen>
    Screen* show(Screen* screen) {
        window->layout()->addWidget(screen);
        window->show();
        return screen;
    }
    // Waits for the screen's load and its first document.
    static bool ready(CartaScreen* s) {
        // The sum is above 0 when there are document bytes or when the preview is in error. A true
        // result therefore means "finished", not "succeeded"; tests of failures check hasError()
        // afterwards.
        return QTest::qWaitFor([s] { return !s->isLoading() && !s->preview()->isLoading() && s->preview()->bytes().size() + s->preview()->hasError() > 0; }, 8000);
    }
    int facturaGets() const { return int(backend.requestsTo("GET", "/ventas/factura/12").size()); }
    // Finds a switch by its exact label, or gives null when the sheet is closed or lacks that
    // switch. Callers look it up again after a rebuild instead of keeping the pointer.
    QCheckBox* sheetSwitch(CartaScreen* s, const QString& label) const {
        if (!s->optionsSheet()) return nullptr;
        for (QCheckBox* b : s->optionsSheet()->findChildren<QCheckBox*>())
            if (b->text() == label) return b;
        return nullptr;
    }
};

// A discarded `flag` leaves `es_predeterminada` out altogether, which is different from writing
// null. The lempira comes second, so picking the flagged currency (index 1) and falling back to
// the first (index 0) give different results.
Json cartaMonedas(const Json& flag) {
    Json dolar = {{"id", 1}, {"nombre", "Dólar"}, {"simbolo", "$"}, {"codigo", "USD"}, {"tasa_cambio", 0.04}};
    Json lempira = {{"id", 2}, {"nombre", "Lempira"}, {"simbolo", "L."}, {"codigo", "HNL"}, {"tasa_cambio", 1}};
    if (!flag.is_discarded()) lempira["es_predeterminada"] = flag;
    return Json::array({dolar, lempira});
}

}  // namespace

// Covers what the invoice and quotation screens share through CartaScreen: currency choice,
// options sheet, preview, printing and closing early.
class CartaScreensTest : public QObject {
    Q_OBJECT
private slots:
    // The default currency is the first one flagged by true, a number other than 0 or the
    // text "1"; else the first of the list, whose rate then becomes the base.
    void defaultCurrency_data() {
        // `flag` is JSON source text: 1 is a number while "1" in quotes is a string. The empty
        // text stands for a missing key, since it could not be parsed as JSON.
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("isDefault");
        QTest::newRow("true") << "true" << true;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("2") << "2" << true;
        QTest::newRow("text 1") << R"("1")" << true;
        QTest::newRow("text true") << R"("true")" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("missing") << "" << false;
    }
    void defaultCurrency() {
        QFETCH(QString, flag);
        QFETCH(bool, isDefault);
        CartaScreenFx fx;
        fx.monedasReply = FakeResponse::json(cartaMonedas(flag.isEmpty() ? Json(Json::value_t::discarded)
                                                                         : Json::parse(flag.toStdString())));
        auto* s = fx.show(new FacturaCartaScreen(12, *fx.ventas, *fx.monedas));
        QVERIFY(CartaScreenFx::ready(s));
        QVERIFY(s->monedaRow()->isVisible());
        QCOMPARE(s->monedaCombo()->count(), 2);
        QCOMPARE(s->monedaCombo()->itemText(1),
                 isDefault ? QStringLiteral("Lempira (L.) — Predeterminada") : QStringLiteral("Lempira (L.)"));
        QCOMPARE(s->monedaCombo()->itemText(0), QStringLiteral("Dólar ($)"));
        QCOMPARE(s->monedaCombo()->currentIndex(), isDefault ? 1 : 0);
        QCOMPARE(*s->state().monedaId, isDefault ? QStringLiteral("2") : QStringLiteral("1"));
        // The base is the chosen currency's own rate: 1 for the lempira, 0.04 when the dollar is
        // the fallback. Then 0.04 / 0.04 = 1, so the amounts stay at 200.00 in both cases.
        QCOMPARE(s->state().tasaBase, isDefault ? 1.0 : 0.04);
        QCOMPARE(s->titleLabel()->text(), QStringLiteral("Factura carta #12"));
        // Only the list, without query, the record and the logo were asked for.
        const auto list = fx.backend.requestsTo("GET", "/monedas");
        QCOMPARE(list.size(), 1);
        QVERIFY(list.first().query.isEmpty());
        CartaLeida pdf(s->preview()->bytes());
        QCOMPARE(pdf.size(0), QSizeF(612, 792));
        // Factor 1 at load: the chosen currency is the base.
        QVERIFY2(pdf.all().contains("200.00"), qPrintable(pdf.all()));
    }

    // Another currency builds the document again in it (0.04 over a base of 1); the one
    // already chosen does nothing.
    void choosingCurrencyRebuilds() {
        CartaScreenFx fx;
        fx.monedasReply = FakeResponse::json(cartaMonedas(true));
        auto* s = fx.show(new FacturaCartaScreen(12, *fx.ventas, *fx.monedas));
        QVERIFY(CartaScreenFx::ready(s));
        QCOMPARE(fx.facturaGets(), 1);
        QCOMPARE(s->preview()->documentName(), QStringLiteral("factura_carta_12.pdf"));
        QSignalSpy built(s, &CartaScreen::documentBuilt);
        // QComboBox emits activated() for a user's choice only, not for setCurrentIndex(), so the
        // test emits the signal itself.
        emit s->monedaCombo()->activated(0);  // Dólar
        QVERIFY(built.wait(8000));
        // A rebuild fetches the sale again instead of reusing the loaded record, so the GET count
        // also counts the builds.
        QCOMPARE(fx.facturaGets(), 2);
        CartaLeida pdf(s->preview()->bytes());
        // 100 x 0.04 / 1 = 4.00 for one unit, and 2 x 4.00 = 8.00 for the line.
        QVERIFY2(pdf.all().contains("Café molido 2 4.00 8.00"), qPrintable(pdf.all()));
        QVERIFY2(pdf.all().contains("Total: $ 8.00"), qPrintable(pdf.all()));
        QVERIFY2(pdf.all().contains("Total en letras: ocho "), qPrintable(pdf.all()));
        QVERIFY2(pdf.all().contains("Moneda: Dólar (USD)"), qPrintable(pdf.all()));
        emit s->monedaCombo()->activated(0);
        // No signal marks "nothing happened", so the test waits long enough for an unwanted
        // rebuild to show up in the GET count or in the spy.
        QTest::qWait(150);
        QCOMPARE(fx.facturaGets(), 2);
        QCOMPARE(built.size(), 1);
    }

    // Without currencies (an empty list, a failed list) there is no currency row and the
    // document keeps the lempira at factor 1.
    void noCurrencyRow_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("empty list") << 200;
        QTest::newRow("failed list") << 500;
    }
    void noCurrencyRow() {
        QFETCH(int, status);
        CartaScreenFx fx;
        // Status 500 carries an error message, yet no toast may appear: the screen treats a failed
        // currency list like an empty one.
        fx.monedasReply = FakeResponse::json(status == 200 ? Json::array() : Json{{"message", "falló"}}, status);
        auto* s = fx.show(new FacturaCartaScreen(12, *fx.ventas, *fx.monedas));
        QVERIFY(CartaScreenFx::ready(s));
        QVERIFY(!s->monedaRow()->isVisible());
        QCOMPARE(s->state().tasaBase, 1.0);
        CartaLeida pdf(s->preview()->bytes());
        QVERIFY2(pdf.all().contains("Moneda: Lempira (HNL)"), qPrintable(pdf.all()));
        QVERIFY(pdf.all().contains("L. 200.00"));
        QCOMPARE(fx.toasts->isVisible(), false);
    }

    // The sheet's switch writes its own key and the two shared ones, never the ticket's
    // template, logo or kitchen options; the preview follows at once.
    void optionSwitchesStoreOnlyTheirKeys() {
        CartaScreenFx fx;
        auto& prefs = PreferencesStore::instance();
        // These three values are planted so that the checks after the click can tell whether the
        // sheet overwrote them.
        prefs.setInt("doc_print_pos_template", 3);
        prefs.setBool("doc_print_pos_logo", false);
        prefs.setBool("doc_print_auto_kitchen_ticket", true);
        auto* s = fx.show(new FacturaCartaScreen(12, *fx.ventas, *fx.monedas));
        QVERIFY(CartaScreenFx::ready(s));
        // With the preferences cleared by the fixture the barcode option counts as on, hence the
        // "Código" column in the first document.
        QVERIFY(CartaLeida(s->preview()->bytes()).all().contains("Código"));
        s->optionsButton()->click();
        QVERIFY(s->optionsSheet() && s->optionsSheet()->isVisible());
        QCOMPARE(s->optionsSheet()->subtitleLabel()->text(), QStringLiteral("Aplica para factura/cotización (PDF carta)."));
        QCheckBox* isv = fx.sheetSwitch(s, QStringLiteral("Precios de fila con ISV incluido"));
        QVERIFY(isv && !isv->isChecked());
        QSignalSpy built(s, &CartaScreen::documentBuilt);
        isv->click();
        // One click stores all three letter options: the clicked one as true and the two untouched
        // ones at their defaults, true and false. They are checked before the event loop runs, so
        // the write must happen within the click.
        QCOMPARE(prefs.getBool("doc_print_precios_con_isv"), std::optional<bool>(true));
        QCOMPARE(prefs.getBool("doc_print_show_codigo_barra"), std::optional<bool>(true));
        QCOMPARE(prefs.getBool("doc_print_show_descripcion"), std::optional<bool>(false));
        QCOMPARE(prefs.getInt("doc_print_pos_template"), std::optional<qint64>(3));
        QCOMPARE(prefs.getBool("doc_print_pos_logo"), std::optional<bool>(false));
        QCOMPARE(prefs.getBool("doc_print_auto_kitchen_ticket"), std::optional<bool>(true));
        QVERIFY(built.wait(8000));
        QCheckBox* codigo = fx.sheetSwitch(s, QStringLiteral("Mostrar código de barra"));
        codigo->click();
        QVERIFY(built.wait(8000));
        QVERIFY(s->optionsSheet()->isVisible());  // still open while the preview follows
        QVERIFY(!CartaLeida(s->preview()->bytes()).all().contains("Código"));
        // Escape is sent to a switch inside the sheet and has to close the sheet from there. The
        // pointer is polled because the sheet need not be gone as soon as the key is handled.
        QTest::keyClick(fx.sheetSwitch(s, QStringLiteral("Mostrar código de barra")), Qt::Key_Escape);
        QTRY_VERIFY(!s->optionsSheet());
    }

    // A record that cannot be read or holds no sale map: the preview's error state, and
    // printing builds nothing and says nothing.
    void documentFailureShowsPreviewError_data() {
        QTest::addColumn<int>("status");
        // `venta` replaces the sale in a reply of status 200; the 404 row leaves it empty because
        // its handler never reads the record.
        QTest::addColumn<QString>("venta");
        QTest::newRow("404") << 404 << "";
        QTest::newRow("venta a list") << 200 << "[1,2]";
        QTest::newRow("venta null") << 200 << "null";
    }
    void documentFailureShowsPreviewError() {
        QFETCH(int, status);
        QFETCH(QString, venta);
        CartaScreenFx fx;
        // Registers the same route a second time; the test relies on this handler answering in
        // place of the fixture's.
        if (status != 200) fx.backend.on("GET", "/ventas/factura/:id", [status](const RecordedRequest&) {
            return FakeResponse::json({{"message", "Venta no encontrada"}}, status);
        });
        else fx.record["venta"] = Json::parse(venta.toStdString());
        // Attached before the screen exists, so a toast raised during the load would be recorded
        // as well as one raised by printing.
        vok::test::ToastLog log(fx.toasts);
        auto* s = fx.show(new FacturaCartaScreen(12, *fx.ventas, *fx.monedas));
        QVERIFY(CartaScreenFx::ready(s));
        QVERIFY(s->preview()->hasError());
        QVERIFY2(s->preview()->errorText().startsWith("No se pudo generar el documento"), qPrintable(s->preview()->errorText()));
        QVERIFY(!s->preview()->shareButton()->isEnabled());
        // printEnded is emitted with false when there was nothing to print. QSignalSpy::wait()
        // counts only signals that arrive after it starts, so the signal must come from the event
        // loop and not from within the click.
        QSignalSpy printed(s, &CartaScreen::printEnded);
        s->printButton()->click();
        QVERIFY(printed.wait(8000));
        QCOMPARE(printed.first().first().toBool(), false);
        QVERIFY(log.seen.isEmpty());
    }

    // From the sale editor: no currencies client, no currency row, two switches, and the
    // quotation in the sale's own currency.
    void quotationWithoutCurrencies() {
        CartaScreenFx fx;
        // The rate is 1, so only the symbol changes: 200.00 stays the amount and "$" shows that
        // the sale's own currency was used.
        fx.record["venta"]["moneda"] = {{"nombre", "Dólar"}, {"simbolo", "$"}, {"codigo", "USD"}, {"tasa_cambio", 1}};
        auto* s = fx.show(new CotizacionPdfScreen(12, *fx.ventas, nullptr));
        QVERIFY(CartaScreenFx::ready(s));
        QCOMPARE(s->titleLabel()->text(), QStringLiteral("Cotización carta #12"));
        QVERIFY(!s->monedaRow()->isVisible());
        QVERIFY(fx.backend.requestsTo("GET", "/monedas").isEmpty());
        QCOMPARE(s->preview()->documentName(), QStringLiteral("cotizacion_carta_12.pdf"));
        const QString text = CartaLeida(s->preview()->bytes()).all();
        QVERIFY2(text.contains("$ 200.00"), qPrintable(text));
        QVERIFY(text.contains("Código"));
        s->openOptionsSheet();
        QCOMPARE(s->optionsSheet()->subtitleLabel()->text(), QStringLiteral("Aplica para cotización/factura (PDF carta)."));
        QCOMPARE(s->optionsSheet()->findChildren<QCheckBox*>().size(), 2);
        QVERIFY(!fx.sheetSwitch(s, QStringLiteral("Precios de fila con ISV incluido")));
        QSignalSpy built(s, &CartaScreen::documentBuilt);
        fx.sheetSwitch(s, QStringLiteral("Mostrar código de barra"))->click();
        QVERIFY(built.wait(8000));
        QVERIFY(!CartaLeida(s->preview()->bytes()).all().contains("Código"));
        // The quotation sheet lacks the tax switch and must not create its key either; it stores
        // the shared options only.
        QVERIFY(!PreferencesStore::instance().contains("doc_print_precios_con_isv"));
        QCOMPARE(PreferencesStore::instance().getBool("doc_print_show_codigo_barra"), std::optional<bool>(false));
        // The preview stays within the window's height less 180.
        QVERIFY(s->preview()->height() <= fx.window->height() - 180);
    }

    // Closing the screen while its currencies or its document are on their way.
    void closedWhileLoading() {
        // There is nothing to compare here: the test passes if the late replies do not touch a
        // deleted screen. The 50 ms let the request go out, and the 400 ms after the delete
        // outlast the 300 ms delay.
        CartaScreenFx fx;
        fx.backend.setDelay("GET", "/monedas", 300);
        auto* s = fx.show(new CotizacionPdfScreen(12, *fx.ventas, fx.monedas.get()));
        QTest::qWait(50);
        delete s;
        QTest::qWait(400);
        auto* f = fx.show(new FacturaCartaScreen(12, *fx.ventas, *fx.monedas));
        // The delay is set before the event loop runs again, so it applies to this screen's sale
        // request. isLoading() turns false once the currencies are done, and the delete then falls
        // while the document is still being fetched.
        fx.backend.setDelay("GET", "/ventas/factura/:id", 300);
        QTRY_VERIFY(!f->isLoading());
        delete f;
        QTest::qWait(400);
    }
};

// Covers the delivery sheet, which is drawn as a card of widgets, shared as a PNG image and
// printed as a letter page.
class RutaDeliveryScreenTest : public QObject {
    Q_OBJECT
private slots:
    void sheetShowsTheRecord() {
        CartaScreenFx fx;
        auto* s = fx.show(new RutaDeliveryScreen(12, *fx.ventas));
        QSignalSpy logo(s, &RutaDeliveryScreen::logoEnded);
        QTRY_VERIFY(s->sheetShown());
        QCOMPARE(s->titleLabel()->text(), QStringLiteral("Ruta delivery #12"));
        // The logo may arrive before or after the sheet is shown. The spy is looked at first,
        // because wait() would miss a signal that has already come.
        QVERIFY(!logo.isEmpty() || logo.wait(5000));
        QVERIFY(s->logoLabel()->isVisible());
        // The served logo is 40 x 20 pixels, so a width of 160 shows that it was scaled up by 4.
        QCOMPARE(s->logoLabel()->pixmap().width(), 160);
        QStringList texts;
        // isVisibleTo(card) leaves out labels hidden inside the card, whatever the state of the
        // window. The expected date is `updated_at`, 14:30 written as 02:30 PM, not `fecha`.
        for (QLabel* l : s->card()->findChildren<QLabel*>())
            if (l->isVisibleTo(s->card())) texts << l->text();
        for (const char* t : {"Comercial Nubra", "Sucursal: Casa Matriz", "Fecha: 05/03/2024 02:30 PM", "Datos del cliente",
                              "Nombre: Ana Reyes", "Teléfono: 9999-0000", "Dirección principal:", "Col. Kennedy"})
            QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
        // The PNG is the card at three device pixels per logical pixel.
        s->shareButton()->click();
        // The recorded file is read right after the click, so rendering and sharing must finish
        // within the click handler.
        QCOMPARE(fx.share.name, QStringLiteral("ruta_delivery_12.png"));
        QCOMPARE(fx.share.mime, QStringLiteral("image/png"));
        QImage png;
        QVERIFY(png.loadFromData(fx.share.bytes, "PNG"));
        QCOMPARE(png.size(), s->card()->size() * 3);
    }

    // The card's address: a nameless map part as its compact JSON, and the customer's
    // `direccion` when the chosen entry gives nothing.
    void cardAddress_data() {
        // Parts are joined by ", " and empty ones are skipped. The fallback `direccion` is shown
        // untrimmed, as " Casa ", and a null customer gives an empty address.
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("shown");
        QTest::newRow("map part as JSON")
            << R"({"direcciones":[{"direccion":"Calle 1","ciudad":{"id":5}}]})" << R"(Calle 1, {"id":5})";
        QTest::newRow("empty parts fall back")
            << R"({"direccion":" Casa ","direcciones":[{"ciudad":null,"pais":""}]})" << " Casa ";
        QTest::newRow("second marked with text 1")
            << R"({"direcciones":[{"direccion":"A"},{"predeterminada":"1","direccion":"B","pais":{"nombre":"Honduras"}}]})"
            << "B, Honduras";
        QTest::newRow("none marked: the first") << R"({"direcciones":[{"direccion":"A"},{"direccion":"B"}]})" << "A";
        QTest::newRow("no customer") << "null" << "";
    }
    void cardAddress() {
        QFETCH(QString, cliente);
        QFETCH(QString, shown);
        CartaScreenFx fx;
        fx.record["venta"]["cliente"] = Json::parse(cliente.toStdString());
        auto* s = fx.show(new RutaDeliveryScreen(12, *fx.ventas));
        QTRY_VERIFY(s->sheetShown());
        QCOMPARE(s->addressLabel()->text(), shown);
    }

    // A failed load shows the error view; "Reintentar" loads again and shows the sheet.
    void errorViewAndRetry_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("venta");
        QTest::newRow("404") << 404 << "";
        QTest::newRow("venta not a map") << 200 << R"("x")";
    }
    void errorViewAndRetry() {
        QFETCH(int, status);
        QFETCH(QString, venta);
        CartaScreenFx fx;
        // Copied before the record is damaged, so the retry gets the intact sale with its company.
        const Json good = fx.record;
        bool fail = true;
        if (!venta.isEmpty()) fx.record["venta"] = Json::parse(venta.toStdString());
        // One handler serves both phases: while `fail` is true it sends the error status or the
        // damaged record, and afterwards the good copy. Clearing the flag is all the test needs
        // before it clicks retry.
        fx.backend.on("GET", "/ventas/factura/:id", [&](const RecordedRequest&) {
            if (fail && status != 200) return FakeResponse::json({{"message", "No existe"}}, status);
            return FakeResponse::json(fail ? fx.record : good);
        });
        fx.record.erase("empresa");
        auto* s = fx.show(new RutaDeliveryScreen(12, *fx.ventas));
        QSignalSpy loaded(s, &RutaDeliveryScreen::loadEnded);
        QVERIFY(loaded.wait(5000));
        QVERIFY(!s->sheetShown());
        QVERIFY(s->retryButton()->isVisible());
        QCOMPARE(s->errorLabel()->text(), QStringLiteral("No se pudo cargar la venta"));
        fail = false;
        s->retryButton()->click();
        QVERIFY(loaded.wait(5000));
        QVERIFY(s->sheetShown());
    }

    // The screen's page and the one built from the sale id are the same page.
    void printedPageMatchesTheSaleIdBuilder() {
        CartaScreenFx fx;
        fx.record["venta"]["cliente"]["direcciones"] = Json::parse(R"([{"direccion":"Calle 1","ciudad":{"id":5}}])");
        auto* s = fx.show(new RutaDeliveryScreen(12, *fx.ventas));
        QTRY_VERIFY(s->sheetShown());
        // Both builds are waited for one after the other. Their texts are compared rather than
        // their bytes, since PDF files can carry data such as a creation time.
        const QByteArray fromScreen = vok::test::wait(s->buildPdfCarta());
        const QByteArray fromId = vok::test::wait(buildRutaDeliveryPdfCarta(12, *fx.ventas));
        CartaLeida a(fromScreen), b(fromId);
        QCOMPARE(a.pages(), 1);
        QCOMPARE(a.size(0), QSizeF(612, 792));
        QCOMPARE(a.all(), b.all());
        // The printed page writes the nameless city {"id":5} as 5, while the card on screen shows
        // its compact JSON. The two address formats differ on purpose of this check, so do not
        // merge them.
        QVERIFY2(a.all().contains("Calle 1, 5"), qPrintable(a.all()));
    }

    // The exception thrown by the share object must not leave the click handler; its text ends up
    // after the toast's fixed prefix.
    void shareFailureIsReported() {
        CartaScreenFx fx;
        fx.share.failWith = QStringLiteral("sin servicio");
        vok::test::ToastLog log(fx.toasts);
        auto* s = fx.show(new RutaDeliveryScreen(12, *fx.ventas));
        QTRY_VERIFY(s->sheetShown());
        s->shareButton()->click();
        QCOMPARE(log.texts(), QStringList{QStringLiteral("Error al compartir: sin servicio")});
    }
};

// The three routes build their screens in the shell, on the shared sales client.
class CartaRoutesTest : public QObject {
    Q_OBJECT
private slots:
    // `screen` is the object name to look for. The plain invoice is included because its path is
    // close to those of the letter and route screens and must still lead to its own screen.
    void routesBuildTheirScreens_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("screen");
        QTest::newRow("letter invoice") << "/ventas/factura/carta/12" << "FacturaCartaScreen";
        QTest::newRow("quotation") << "/ventas/cotizacion/pdf/12" << "CotizacionPdfScreen";
        QTest::newRow("route sheet") << "/ventas/factura/ruta/12" << "RutaDeliveryScreen";
        QTest::newRow("invoice") << "/ventas/factura/12" << "FacturaScreen";
    }
    void routesBuildTheirScreens() {
        QFETCH(QString, path);
        QFETCH(QString, screen);
        vok::test::SignedInRouter r({QStringLiteral("ventas.ver")});
        r.backend.onJson("GET", "/api/ventas/factura/12", cartaRecord(cartaScreenVenta()));
        r.backend.onJson("GET", "/api/monedas", cartaMonedas(true));
        std::unique_ptr<HttpClient> client(ApiClient::create(*r.auth));
        VentasService shared(*client);
        // The application object holds only a pointer to this local service, so `shared` has to
        // outlive the pages that use it.
        r.app.sharedVentas = &shared;
        QWidget* page = r.open(path);
        QVERIFY(page);
        QVERIFY(r.screenIn<LayoutScreen>(page));
        QWidget* found = nullptr;
        // The page is the whole shell layout, so the screen is searched for among its descendants
        // by object name.
        for (QWidget* w : page->findChildren<QWidget*>())
            if (w->objectName() == screen) found = w;
        QVERIFY2(found, qPrintable(screen));
        QTRY_VERIFY(!r.backend.requestsTo("GET", "/api/ventas/factura/12").isEmpty());
        // Locals are destroyed in reverse order, `shared` and `client` before `r`. Dropping the
        // router here removes it while both still exist.
        r.router.reset();
    }
};

// The test classes are declared in a .cpp file with Q_OBJECT, so the generated moc file is
// included below, after their definitions.
VOK_TEST(CartaScreensTest)
VOK_TEST(RutaDeliveryScreenTest)
VOK_TEST(CartaRoutesTest)
#include "carta_screens_tests.moc"

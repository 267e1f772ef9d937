#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include "engine/plugin_registry.h"
#include "core/route_location.h"
#include "screens/productos/stock/stock_dialog_openers.h"
#include "screens/productos/detalle/ver_producto_screen.h"
#include "core/api_client.h"
#include "services/empresa_service.h"
#include "core/http_client.h"
#include "services/productos_service.h"
#include "support/recording_navigator.h"
#include "support/backend/fake_backend.h"
#include "support/test_registry.h"
#include "support/wait_task.h"
#include "core/navigator.h"
#include "shell/toast_host.h"

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
// The PDF reader keeps parser caches that it never frees; they are not ours to report.
#define VOK_PDF_READER_ALLOCATIONS __lsan::ScopedDisabler lsanOff
#else
#define VOK_PDF_READER_ALLOCATIONS
#endif

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

const QString kGet = QStringLiteral("GET");

using vok::test::RecordingNavigator;

// Takes the print job instead of the system dialog.
class FakePrinting : public vok::engine::PrintingPlugin {
public:
    // A job and its name are added in the same call, so the same index in both lists belongs to
    // one print-out.
    QList<QByteArray> jobs;
    QStringList jobNames;
    // Runs inside layoutPdf before the job is recorded, which lets a test look at the page while
    // the print dialog would be open.
    std::function<void()> whileOpen;
    QList<PrinterInfo> listPrinters() override { return {}; }
    // Direct printing is refused and no printers are listed, so a job is recorded only when it
    // goes through layoutPdf.
    bool directPrintPdf(const QString&, const QByteArray&, const QString&) override { return false; }
    bool layoutPdf(const QByteArray& pdf, const QString& jobName, QWidget*) override {
        if (whileOpen) whileOpen();
        jobs << pdf;
        jobNames << jobName;
        return true;
    }
};

struct PdfInfo {
    // Stays 0 when the bytes cannot be read as a PDF, so a comparison of the page count fails
    // instead of passing by accident.
    int pages = 0;
    // In points, 72 to the inch.
    QSizeF firstPage;
};
// The bytes come by value because QBuffer needs an array it may write to. The buffer is declared
// before the document, so it outlives the document that reads from it.
PdfInfo readPdf(QByteArray bytes) {
    // Under the address sanitizer this is an object that lives until the function returns, so it
    // must stay the first line to cover all the reading.
    VOK_PDF_READER_ALLOCATIONS;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buffer);
    PdfInfo info;
    if (doc.status() != QPdfDocument::Status::Ready) return info;
    info.pages = doc.pageCount();
    if (info.pages > 0) info.firstPage = doc.pagePointSize(0);
    return info;
}

// One solid colour means a pixel taken from the middle keeps that colour even after the page
// scales the picture.
QByteArray png(const QColor& color) {
    QImage img(40, 40, QImage::Format_ARGB32);
    img.fill(color);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

Json parse(const char* text) { return Json::parse(text); }

// Several values here lead to a particular row: the stocks 10 and "2.5" add up to 12,50,
// acumula_puntos is the number 1 and not true, the second branch has a minimum of 0, there is no
// category, and a recipe comes with a standard product.
const char* const kProducto = R"({
  "producto": {"id": 9, "nombre": "Cafe molido", "descripcion": "Tostado oscuro", "codigo_barra": "750 123",
               "precio_compra": 80, "precio": 120.5, "tipo": "Estándar", "existencias": 12.5,
               "acumula_puntos": 1, "unidades": {"simbolo": "kg", "nombre": "Kilogramo"},
               "sucursales": {"nombre": "Centro"}, "marca": {"nombre": "Propia"}},
  "ingredientes": [{"nombre": "Grano", "cantidad": 2, "unidad": "kg"}],
  "stocks_por_sucursal": [
    {"sucursal_id": 3, "sucursal": {"nombre": "Centro"}, "existencias": 10, "stock_minimo": 5},
    {"sucursal_id": 4, "sucursal": {"nombre": "Norte"}, "existencias": "2.5", "stock_minimo": 0}],
  "atributos": []
})";

// The screen in a window with a message bar, against the fake backend.
struct Fixture {
    FakeBackend backend;
    // Declared before the services built on it, so it is destroyed after them.
    std::unique_ptr<HttpClient> client;
    std::unique_ptr<ProductosService> productos;
    std::unique_ptr<EmpresaService> empresa;
    RecordingNavigator nav;
    std::unique_ptr<QWidget> window;
    // The toast host and the screen belong to the window as its children. Both pointers dangle
    // once the window is reset.
    ToastHost* toasts = nullptr;
    VerProductoScreen* screen = nullptr;

    // The handler reads reply and status at the time of each request. A change before open()
    // shapes the first read, and a later one shapes the next reload.
    Json reply = parse(kProducto);
    int status = 200;
    // Counts the product reads the handler has answered, which tells a reload from a page that
    // just kept its data.
    int lecturas = 0;
    Json foraneas = parse(R"({"sucursales": [{"id": 3, "nombre": "Centro"}, {"id": 4, "nombre": "Norte"}],
                              "marcas": []})");

    Fixture() {
        // The backend has to run first, as its address is needed for the client right below.
        backend.start();
        client = std::make_unique<HttpClient>(backend.baseUrl() + QStringLiteral("/api"));
        productos = std::make_unique<ProductosService>(*client);
        empresa = std::make_unique<EmpresaService>(*client);
        // The services' client works under /api, while this address is the bare host, where the
        // picture paths start.
        ApiClient::setBaseUrl(backend.baseUrl());
        Navigator::setInstance(&nav);
        // The product route first: the lookups' fixed path is newer and answers before it.
        backend.on(kGet, QStringLiteral("/api/productos/:id"), [this](const RecordedRequest&) {
            ++lecturas;
            return FakeResponse::json(reply, status);
        });
        // The handlers capture this, so a Fixture has to stay where it was built.
        backend.on(kGet, QStringLiteral("/api/productos/foraneas"),
                   [this](const RecordedRequest&) { return FakeResponse::json(foraneas); });
        // This company has no logo. A test that needs one registers the same path again, and the
        // newer route answers.
        backend.onJson(kGet, QStringLiteral("/api/empresa"), parse(R"({"empresa": {"nombre": "Tienda"}})"));
    }
    ~Fixture() {
        // The page goes first, while the navigator, the services and the client it may still use
        // exist. The members would otherwise be destroyed only after the lines below have run.
        window.reset();
        // The navigator is a member of this Fixture, so the shared pointer must not outlast it.
        Navigator::setInstance(nullptr);
        ApiClient::setBaseUrl(QString());
        // A transfer function set by a test may capture that test's locals, so it is dropped here.
        stock_dialogs::setTransfer({});
        vok::engine::PluginRegistry::instance().clear();
    }

    // Returns without waiting for the product read, for tests that look at the page while it is
    // loading. The product id is 9 in every test.
    void show(const QString& query = {}) {
        window = std::make_unique<QWidget>();
        window->resize(1000, 900);
        auto* layout = new QVBoxLayout(window.get());
        // The fixed path is only there so that the parser can split the query, as the router
        // would.
        screen = new VerProductoScreen(*productos, *empresa, 9, RouteLocation::parse(QStringLiteral("/x?") + query).query);
        layout->addWidget(screen);
        toasts = new ToastHost(window.get());
        window->show();
        // A failure here leaves only show(). The test that called it is marked as failed but runs
        // on.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // Waits for the product only. The lookups and the pictures can still be on their way, so tests
    // wait for those separately.
    void open(const QString& query = {}) {
        show(query);
        QTRY_VERIFY(!screen->state().loading);
    }
    // Lists the non-empty labels of a card in the order of its child widgets, leaving out the
    // icons. An expected list therefore also fixes the order in which the card is built.
    QStringList texts(QWidget* card) const {
        QStringList out;
        for (QLabel* l : card->findChildren<QLabel*>())
            if (!l->text().isEmpty() && l->objectName() != QLatin1String("icono")) out << l->text();
        return out;
    }
    // The registry owns the plugin, so the returned pointer is valid until the Fixture clears the
    // registry. The cast relies on this being the printing plugin the registry hands out.
    FakePrinting* installPrinter() {
        vok::engine::PluginRegistry::instance().add(std::make_unique<FakePrinting>());
        return static_cast<FakePrinting*>(
            vok::engine::PluginRegistry::instance().get<vok::engine::PrintingPlugin>());
    }
};

}  // namespace

class VerProductoScreenTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheProductAndItsStock() {
        Fixture f;
        // open() would wait until the loading is over, and the check right after this needs the
        // page before that point.
        f.show();
        // While the first read runs: the progress indicator, no app-bar actions.
        QVERIFY(!f.screen->contenidoVisible());
        QTRY_VERIFY(!f.screen->state().loading);
        QVERIFY(f.screen->contenidoVisible());
        QCOMPARE(f.backend.requestsTo(kGet, "/api/productos/9").size(), 1);
        QCOMPARE(f.backend.requestsTo(kGet, "/api/empresa").size(), 1);
        // The lookup read is waited for, as it may come after the product is already on screen.
        // The next line checks that it is sent without parameters.
        QTRY_COMPARE(f.backend.requestsTo(kGet, "/api/productos/foraneas").size(), 1);
        QVERIFY(f.backend.requestsTo(kGet, "/api/productos/foraneas").first().rawQuery.isEmpty());
        QCOMPARE(f.screen->state().sucursales.size(), size_t(2));

        QCOMPARE(f.screen->nombreLabel()->text(), QStringLiteral("Cafe molido"));
        QCOMPARE(f.screen->descripcionLabel()->text(), QStringLiteral("Tostado oscuro"));
        QVERIFY(f.screen->descripcionLabel()->isVisible());
        QCOMPARE(f.screen->valorFila("ID"), QStringLiteral("9"));
        QCOMPARE(f.screen->valorFila("Código"), QStringLiteral("750 123"));
        QCOMPARE(f.screen->valorFila("Precio compra"), QStringLiteral("80,00"));
        QCOMPARE(f.screen->valorFila("Precio"), QStringLiteral("120,50"));
        QCOMPARE(f.screen->valorFila("Existencias actuales"), QStringLiteral("12,50 kg"));
        QCOMPARE(f.screen->valorFila("Stock total"), QStringLiteral("12,50"));
        QCOMPARE(f.screen->valorFila("Sucursales con stock"), QStringLiteral("2"));
        QCOMPARE(f.screen->valorFila("Marca"), QStringLiteral("Propia"));
        QCOMPARE(f.screen->valorFila("Categoría"), QStringLiteral("-"));
        // The reply has the number 1 here, and only a real true counts.
        QCOMPARE(f.screen->valorFila("Acumula Puntos"), QStringLiteral("No"));

        QVERIFY(f.screen->stockCard()->isVisible());
        // Norte has a minimum of 0, so its stock follows the name directly with no minimum line
        // between them.
        QCOMPARE(f.texts(f.screen->stockCard()),
                 QStringList({"Stock por sucursal", "Centro", "Stock mínimo: 5.0", "10,00", "Norte", "2,50"}));
        // A standard product shows no recipe even when the reply carries one.
        QVERIFY(!f.screen->recetaCard()->isVisible());

        // isVisible() is true only when the parents are shown too, so this also covers the bars
        // and cards that hold the buttons. A failure names the button by its accessible name.
        for (QWidget* w : QList<QWidget*>{f.screen->duplicarButton(), f.screen->imprimirBarraButton(),
                                          f.screen->transferirButton(), f.screen->verVentasButton(),
                                          f.screen->verMovimientosButton(), f.screen->imprimirEtiquetaButton(),
                                          f.screen->volverButton()})
            QVERIFY2(w->isVisible(), qPrintable(w->accessibleName()));
        QCOMPARE(f.toasts->currentText(), QString());
    }

    void noTransferWithoutStock_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("existencias");
        QTest::newRow("service") << "Servicio" << "8";
        QTest::newRow("unlimited") << "Estándar" << "-1";
        // The stock column holds JSON, so this row sends -1 as text while the row above sends it
        // as a number. Both must hide the transfer.
        QTest::newRow("unlimited as text") << "Estándar" << "\"-1\"";
    }
    void noTransferWithoutStock() {
        QFETCH(QString, tipo);
        QFETCH(QString, existencias);
        Fixture f;
        // This reply is the bare product without the producto wrapper. It also leaves out the
        // branch stocks and the description, which the checks at the end rely on.
        f.reply = {{"id", 9}, {"nombre", "Corte"}, {"tipo", tipo.toStdString()},
                   {"existencias", Json::parse(existencias.toStdString())}};
        f.open();
        QCOMPARE(f.screen->valorFila("Existencias actuales"), QStringLiteral("Sin Stock"));
        // Only the transfer depends on the stock. The other actions must stay.
        QVERIFY(!f.screen->transferirButton()->isVisible());
        QVERIFY(f.screen->verVentasButton()->isVisible());
        QVERIFY(f.screen->verMovimientosButton()->isVisible());
        QVERIFY(f.screen->duplicarButton()->isVisible());
        QVERIFY(f.screen->imprimirEtiquetaButton()->isVisible());
        // No branch rows: no stock card, zero totals.
        QVERIFY(!f.screen->stockCard()->isVisible());
        QCOMPARE(f.screen->valorFila("Stock total"), QStringLiteral("0,00"));
        QCOMPARE(f.screen->valorFila("Sucursales con stock"), QStringLiteral("0"));
        QVERIFY(!f.screen->descripcionLabel()->isVisible());
    }

    void recipeOfACompositeProduct_data() {
        QTest::addColumn<QString>("ingredientes");
        QTest::addColumn<QStringList>("expected");
        // A composite product keeps its recipe card even with an empty list, and the card then
        // says so instead of disappearing.
        QTest::newRow("without lines") << "[]" << QStringList({"Ingredientes", "Sin ingredientes"});
        // The amount and the unit share one label, so 0.25 with lt reads "0.25 lt". Without a unit
        // it is just "1", with no trailing blank.
        QTest::newRow("lines") << R"([{"nombre": "Leche", "cantidad": 0.25, "unidad": "lt"},
                                      {"ingrediente": {"nombre": "Cafe"}, "pivot": {"cantidad": 1}}])"
                               << QStringList({"Ingredientes", "Leche", "0.25 lt", "Cafe", "1"});
    }
    void recipeOfACompositeProduct() {
        QFETCH(QString, ingredientes);
        QFETCH(QStringList, expected);
        Fixture f;
        f.reply = {{"producto", {{"id", 9}, {"nombre", "Latte"}, {"tipo", "Compuesto"}, {"existencias", 0}}},
                   {"ingredientes", Json::parse(ingredientes.toStdString())}};
        f.open();
        QVERIFY(f.screen->recetaCard()->isVisible());
        QCOMPARE(f.texts(f.screen->recetaCard()), expected);
    }

    void wayBackToTheList_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");
        QTest::newRow("global query") << "page=2&busqueda=caf%C3%A9&sucursal=3&orden=Precio+Asc&origen=consulta-global"
                                      << "/productos/consulta-global?page=2&busqueda=café&orden=Precio Asc";
        QTest::newRow("list") << "page=1&sucursal=3&categoria=7" << "/productos?page=1&sucursal=3&categoria=7";
        QTest::newRow("blank search") << "busqueda=++&marca=2" << "/productos?marca=2";
        QTest::newRow("nothing") << "" << "/productos";
    }
    void wayBackToTheList() {
        QFETCH(QString, query);
        QFETCH(QString, expected);
        Fixture f;
        f.open(query);
        // Both buttons must lead to the same place. The recording navigator does not leave the
        // page, so the second one can still be clicked.
        QTest::mouseClick(f.screen->atrasButton(), Qt::LeftButton);
        QTest::mouseClick(f.screen->volverButton(), Qt::LeftButton);
        QCOMPARE(f.nav.gone.size(), 2);
        for (const QString& gone : f.nav.gone) {
            const RouteLocation loc = RouteLocation::parse(gone);
            QStringList pairs;
            for (const auto& [k, v] : loc.query) pairs << k + QLatin1Char('=') + v;
            QCOMPARE(loc.path + (pairs.isEmpty() ? QString() : QLatin1Char('?') + pairs.join(QLatin1Char('&'))),
                     expected);
        }
        // The loop compares a decoded form, which would look the same with a bare question mark at
        // the end. This checks the raw location.
        if (query.isEmpty()) QCOMPARE(f.nav.gone.first(), QStringLiteral("/productos"));
    }

    void actionsOpenTheirPages() {
        Fixture f;
        // The list's page number is in the query on purpose: none of the three locations below may
        // carry it, only the id 9.
        f.open(QStringLiteral("page=4"));
        QTest::mouseClick(f.screen->duplicarButton(), Qt::LeftButton);
        QTest::mouseClick(f.screen->verVentasButton(), Qt::LeftButton);
        QTest::mouseClick(f.screen->verMovimientosButton(), Qt::LeftButton);
        QCOMPARE(f.nav.gone, QStringList({"/productos/nuevo?duplicar=9", "/productos/9/ventas",
                                          "/productos/9/movimientos"}));
    }

    // A product the backend says is missing is "not found"; any other failed read tells
    // its error with "Reintentar".
    void failedReadSaysNotFoundOrWhy_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("notFound");
        QTest::newRow("not found") << 404 << R"({"message": "No existe"})" << true;
        QTest::newRow("server error") << 500 << "{}" << false;
        // The status is fine but the body is not a readable product. That counts as a failed read
        // with a retry button, not as a missing product.
        QTest::newRow("list instead of a record") << 200 << R"([{"id": 9}])" << false;
        QTest::newRow("product not a record") << 200 << R"({"producto": "9"})" << false;
    }
    void failedReadSaysNotFoundOrWhy() {
        QFETCH(int, status);
        QFETCH(QString, reply);
        QFETCH(bool, notFound);
        Fixture f;
        f.status = status;
        f.reply = Json::parse(reply.toStdString());
        f.open();
        if (notFound) {
            QVERIFY(f.screen->mensajeLabel()->isVisible());
            QCOMPARE(f.screen->mensajeLabel()->text(), QStringLiteral("No se encontró el producto"));
        } else {
            QVERIFY(f.screen->failedPage()->isVisible());
            QVERIFY(!f.screen->mensajeLabel()->isVisible());
            auto* retry = f.screen->failedPage()->findChild<QPushButton*>();
            QVERIFY(retry && retry->text() == QStringLiteral("Reintentar"));
        }
        QVERIFY(!f.screen->contenidoVisible());
        QVERIFY(!f.screen->duplicarButton()->isVisible());
        QVERIFY(!f.screen->imprimirBarraButton()->isVisible());
        // Going back must still work without a product, while the actions that need one are
        // hidden.
        QVERIFY(f.screen->atrasButton()->isVisible());
        // The page itself tells the error, so no message pops up as well.
        QCOMPARE(f.toasts->currentText(), QString());

        // Printing without a product does nothing.
        FakePrinting* printer = f.installPrinter();
        // Called directly because the buttons are hidden in this state. The method itself must
        // stop when there is no product.
        vok::test::wait(f.screen->imprimirEtiqueta());
        QVERIFY(printer->jobs.isEmpty());
    }

    void failedReloadKeepsTheProduct() {
        Fixture f;
        f.open();
        // Set after the first read has finished, so only the reload meets the error.
        f.status = 500;
        vok::test::wait(f.screen->cargar());
        // Shows that the second read did reach the backend. Without it the checks below would also
        // pass if nothing had been reloaded.
        QCOMPARE(f.lecturas, 2);
        QVERIFY(f.screen->contenidoVisible());
        QCOMPARE(f.screen->nombreLabel()->text(), QStringLiteral("Cafe molido"));
        QCOMPARE(f.screen->valorFila("Existencias actuales"), QStringLiteral("12,50 kg"));
        QVERIFY(f.screen->duplicarButton()->isVisible());
    }

    void transferHandsOverAndReloads() {
        Fixture f;
        // With no branches from the first lookup read, the ones the dialog receives later can only
        // come from a second read made for the transfer.
        f.foraneas = Json::object();  // the first lookup read gives no branches
        f.open();
        QTRY_COMPARE(f.backend.requestsTo(kGet, "/api/productos/foraneas").size(), 1);
        QVERIFY(f.screen->state().sucursales.empty());
        f.foraneas = parse(R"({"sucursales": [{"id": 3, "nombre": "Centro"}], "marcas": []})");

        // Keeps what the dialog function saw at the moment of the call, since the page's state
        // changes again before the checks run.
        struct Call {
            Json producto, sucursales;
            ProductosService* service = nullptr;
            QWidget* parent = nullptr;
            bool buttonEnabled = true;
            bool contentWhileReloading = false;
        };
        QList<Call> calls;
        Fixture* fx = &f;
        // Stands in for the transfer dialog. It raises the success callback itself, as a finished
        // transfer would.
        stock_dialogs::setTransfer([&calls, fx](QWidget* parent, Json producto, ProductosService& service,
                                                Json sucursales, std::function<void()> onSuccess) -> QCoro::Task<void> {
            Call c{producto, sucursales, &service, parent, fx->screen->transferirButton()->isEnabled(), false};
            // The backend's stock changes before the callback, so the reload it starts finds 7
            // instead of 12.5.
            fx->reply["producto"]["existencias"] = 7;
            if (onSuccess) onSuccess();
            // The page keeps its data on screen while it reads again.
            c.contentWhileReloading = fx->screen->contenidoVisible() && !fx->screen->state().loading;
            // The record is added last, so a test that waits for one call finds it with all its
            // fields filled in.
            calls << c;
            co_return;
        });

        QTest::mouseClick(f.screen->transferirButton(), Qt::LeftButton);
        QTRY_COMPARE(calls.size(), 1);
        const Call& c = calls.first();
        QCOMPARE(c.producto["id"].get<int>(), 9);
        QCOMPARE(c.producto["nombre"].get<std::string>(), std::string("Cafe molido"));
        // This is the list set after the page opened, so the lookups were read again for the
        // dialog.
        QCOMPARE(c.sucursales.dump(), std::string(R"([{"id":3,"nombre":"Centro"}])"));
        QCOMPARE(c.service, f.productos.get());
        QCOMPARE(c.parent, static_cast<QWidget*>(f.screen));
        // The button is off while the dialog is open, which keeps a second click from starting
        // another transfer. It comes back on at the end of the test.
        QVERIFY(!c.buttonEnabled);
        QVERIFY(c.contentWhileReloading);

        QTRY_COMPARE(f.screen->valorFila("Existencias actuales"), QStringLiteral("7,00 kg"));
        // One read for opening and one after the transfer: the callback must not cause more than a
        // single reload.
        QCOMPARE(f.lecturas, 2);
        QTRY_VERIFY(f.screen->transferirButton()->isEnabled());
    }

    void transferWithoutDialog() {
        Fixture f;
        f.open();
        // An empty function means that no dialog is available. The page then says so, reads
        // nothing again and leaves the button usable.
        stock_dialogs::setTransfer({});
        QTest::mouseClick(f.screen->transferirButton(), Qt::LeftButton);
        QTRY_COMPARE(f.toasts->currentText(), QStringLiteral("La transferencia de stock no está disponible."));
        QCOMPARE(f.lecturas, 1);
        QVERIFY(f.screen->transferirButton()->isEnabled());
    }

    void printsTheTypedCount_data() {
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("fromAppBar");
        // Blanks around the number are ignored, so " 12 " gives twelve pages. Text that is no
        // number and zero both fall back to one label.
        QTest::newRow("twelve with blanks, label block") << " 12 " << 12 << false;
        QTest::newRow("letters, app bar") << "abc" << 1 << true;
        QTest::newRow("zero") << "0" << 1 << false;
    }
    void printsTheTypedCount() {
        QFETCH(QString, count);
        QFETCH(int, pages);
        QFETCH(bool, fromAppBar);
        Fixture f;
        FakePrinting* printer = f.installPrinter();
        f.open();
        // Starts as true, so the check further down also fails if the print dialog never opened.
        bool enabledWhileOpen = true;
        printer->whileOpen = [&] {
            enabledWhileOpen =
                f.screen->imprimirEtiquetaButton()->isEnabled() || f.screen->imprimirBarraButton()->isEnabled();
        };
        f.screen->cantidadEdit()->setText(count);
        // The label block and the app bar must print the same way, so the rows spread over both
        // buttons.
        QTest::mouseClick(fromAppBar ? f.screen->imprimirBarraButton() : f.screen->imprimirEtiquetaButton(),
                          Qt::LeftButton);
        QTRY_COMPARE(printer->jobs.size(), 1);
        const PdfInfo pdf = readPdf(printer->jobs.first());
        QCOMPARE(pdf.pages, pages);
        // The label is 38 by 25 mm. In points that is 38 * 72 / 25.4 = 107.72 by 70.87, compared
        // to the hundredth as 10772 and 7087 because the PDF's sizes are real numbers.
        QCOMPARE(qRound(pdf.firstPage.width() * 100), qRound(38 * 72 / 25.4 * 100));
        QCOMPARE(qRound(pdf.firstPage.height() * 100), qRound(25 * 72 / 25.4 * 100));
        QCOMPARE(printer->jobNames.first(), QString());
        QVERIFY(!enabledWhileOpen);
        // The buttons come back only after the print call has returned to the page, so this is
        // waited for.
        QTRY_VERIFY(f.screen->imprimirEtiquetaButton()->isEnabled());
        QVERIFY(f.screen->imprimirBarraButton()->isEnabled());
    }

    void previewFollowsTheCountAndCarriesTheLogo() {
        Fixture f;
        const QByteArray logo = png(Qt::blue);
        // Replaces the Fixture's company without a logo. The newer route answers, so this has to
        // come before open().
        f.backend.onJson(kGet, QStringLiteral("/api/empresa"), parse(R"({"data": {"logo_ticket": "logo.png"}})"));
        f.backend.on(kGet, QStringLiteral("/imagenes/logo.png"),
                     [logo](const RecordedRequest&) { return FakeResponse::text(logo, 200, "image/png"); });
        FakePrinting* printer = f.installPrinter();
        f.open();
        QCOMPARE(f.screen->state().logoUrl, f.backend.baseUrl() + QStringLiteral("/imagenes/logo.png"));
        // The preview is built after the product is on screen, so its page count is waited for.
        QTRY_COMPARE(f.screen->documentoVistaPrevia()->pageCount(), 1);
        QVERIFY(!f.screen->vistaPrevia()->pixmap().isNull());
        QCOMPARE(f.screen->paginasVistaLabel()->text(), QStringLiteral("1 etiqueta"));

        // Typing alone does not rebuild the preview; finishing the edit does.
        f.screen->cantidadEdit()->setText(QStringLiteral("4"));
        QCOMPARE(f.screen->documentoVistaPrevia()->pageCount(), 1);
        // Sent by hand, because setText() does not emit editingFinished.
        emit f.screen->cantidadEdit()->editingFinished();
        QTRY_COMPARE(f.screen->documentoVistaPrevia()->pageCount(), 4);
        QCOMPARE(f.screen->paginasVistaLabel()->text(), QStringLiteral("4 etiquetas"));
        // The label's barcode is drawn in the preview: dark bars on the page.
        const QImage page = f.screen->vistaPrevia()->pixmap().toImage();
        // Counts the dark pixels along one line at three quarters of the page's height. More than
        // ten are required, so a blank page or a stray mark does not pass.
        int dark = 0;
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, page.height() * 3 / 4)) < 100) ++dark;
        QVERIFY(dark > 10);

        QTest::mouseClick(f.screen->imprimirEtiquetaButton(), Qt::LeftButton);
        QTRY_COMPARE(printer->jobs.size(), 1);
        // One download serves the preview and the print-out.
        QCOMPARE(f.backend.requestsTo(kGet, "/imagenes/logo.png").size(), 1);
        // isHidden() looks at the label's own flag, so the result does not depend on whether its
        // parents are shown.
        QVERIFY(f.screen->avisoEtiquetaLabel()->isHidden());
    }

    void codeOutsideCode128IsNotPrinted() {
        Fixture f;
        // The É cannot be encoded in the label's barcode.
        f.reply["producto"]["codigo_barra"] = "CAFÉ-1";
        FakePrinting* printer = f.installPrinter();
        f.open();
        // The notice appears with the preview, before anyone prints.
        QTRY_VERIFY(!f.screen->avisoEtiquetaLabel()->isHidden());
        QTest::mouseClick(f.screen->imprimirEtiquetaButton(), Qt::LeftButton);
        // Only the start is compared, as the reason follows the colon. No job may reach the
        // printer, and the button must be usable again afterwards.
        QTRY_VERIFY(f.toasts->currentText().startsWith(QStringLiteral("No se puede imprimir la etiqueta: ")));
        QVERIFY(printer->jobs.isEmpty());
        QVERIFY(f.screen->imprimirEtiquetaButton()->isEnabled());
    }

    void pictureOrPlaceholder_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("shown");
        QTest::newRow("loaded") << 200 << true;
        QTest::newRow("missing") << 404 << false;
    }
    void pictureOrPlaceholder() {
        QFETCH(int, status);
        QFETCH(bool, shown);
        Fixture f;
        // With foto null the page has to turn to imagen, so the picture request also checks that
        // step.
        f.reply["producto"]["foto"] = nullptr;
        f.reply["producto"]["imagen"] = "cafe.png";
        const QByteArray red = png(Qt::red);
        f.backend.on(kGet, QStringLiteral("/imagenes/cafe.png"), [red, status](const RecordedRequest&) {
            return status == 200 ? FakeResponse::text(red, 200, "image/png") : FakeResponse::json({}, status);
        });
        f.open();
        QTRY_COMPARE(f.backend.requestsTo(kGet, "/imagenes/cafe.png").size(), 1);
        // A pixmap is expected in both rows, the picture or the placeholder, so its presence alone
        // does not tell them apart.
        QTRY_VERIFY(!f.screen->fotoLabel()->pixmap().isNull());
        const QImage img = f.screen->fotoLabel()->pixmap().toImage();
        const QColor centre = img.pixelColor(img.width() / 2, img.height() / 2);
        // The test picture is solid red and PNG keeps colours exactly, so the centre equals red
        // only when the picture itself was loaded.
        QCOMPARE(centre == QColor(Qt::red), shown);
    }

    void closingWhileReadingIsSafe() {
        Fixture f;
        // The answer is held back for 200 ms, so the window can be closed while the read is still
        // under way.
        f.backend.setDelay(kGet, QStringLiteral("/api/productos/:id"), 200);
        f.show();
        QVERIFY(f.screen->state().loading);
        // Deletes the screen in the middle of its read. From here on the screen pointer must not
        // be used.
        f.window.reset();
        QTRY_COMPARE(f.lecturas, 1);
        // Waits longer than the delay, so the late answer arrives when there is no page left.
        // There is nothing to compare: the test passes if the program survives this.
        QTest::qWait(300);
    }
};
VOK_TEST(VerProductoScreenTest)

#include "ver_producto_screen_tests.moc"

/*
 * Drives the invoice screen and its dialogs against a fake backend and checks what is shown, sent,
 * stored, printed and shared. `FacturaFx` starts the backend, signs in a user with the chosen
 * rights and hosts the screen in a window. Tests usually change the record or the preferences
 * first and then call `open`, which waits for the load to end. Actions finish asynchronously, so
 * their signal spy is made before the click and results are read after the signal. The navigator,
 * plugins, preferences and base URL are process-wide and are reset when the fixture goes.
 */
#include <atomic>

#include <QAction>
#include <QApplication>
#include <QThread>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "cartas/carta_support.h"
#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/preferences_store.h"
#include "core/secret_store.h"
#include "engine/plugin_registry.h"
#include "core/navigator.h"
#include "core/pos_route_data.h"
#include "screens/ventas/documentos/factura_correcciones.h"
#include "screens/ventas/documentos/factura_screen.h"
#include "services/ventas_service.h"
#include "support/backend/fake_backend.h"
#include "support/recording_navigator.h"
#include "support/recording_url_launcher.h"
#include "support/test_registry.h"
#include "support/toast_recorder.h"
#include "utils/file_share.h"
#include "widgets/bottom_sheet.h"
#include "widgets/pdf_preview_widget.h"
#include "shell/toast_host.h"

using cartas_test::cartaLinea;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// The signal came, during the call that started it or later.
bool facturaSignalled(QSignalSpy& spy, int count = 1) {
    // `QSignalSpy::wait` notices only signals that come after it is called and would time out on
    // one already recorded. The count is therefore looked at first and then polled for up to 5
    // seconds.
    return spy.size() >= count || QTest::qWaitFor([&] { return spy.size() >= count; }, 5000);
}

// An office queue that records each PDF job, from whatever thread it is sent.
class FacturaPrinting : public vok::engine::PrintingPlugin {
public:
    // Atomic because the plugin may be called on a worker thread while the test reads the values
    // on the UI thread.
    std::atomic<int> jobs{0};
    std::atomic<bool> listedOnUiThread{false};
    // Notes a call made on the UI thread, where a slow listing would freeze the window. The single
    // printer is marked as default, so a job has a queue to go to.
    QList<PrinterInfo> listPrinters() override {
        if (QThread::currentThread() == qApp->thread()) listedOnUiThread = true;
        PrinterInfo p;
        p.name = QStringLiteral("EPSON_L3250_Series");
        p.isDefault = true;
        return {p};
    }
    bool directPrintPdf(const QString&, const QByteArray& pdf, const QString&) override {
        // Only bytes that start like a PDF count as a job. The answer is true either way, so wrong
        // content shows up as a missing job and not as a failed print.
        if (pdf.startsWith("%PDF")) ++jobs;
        return true;
    }
    bool layoutPdf(const QByteArray&, const QString&, QWidget*) override { return false; }
};

// Remembers what the point of sale would receive.
class FacturaNavigator : public vok::test::RecordingNavigator {
public:
    QVariant lastExtra;
    // Replaces the base method, so `gone` has to be filled here as well. Only the extra of the
    // last call is kept.
    void goTo(const QString& l, const QVariant& extra = {}) override {
        gone << l;
        lastExtra = extra;
    }
};

// The lines add up to 2 x 100 + 1 x 50 = 250, the amount of the payment, with 300 handed over.
// Only the first line is given a `producto_id` here; the reversal test uses that to see which
// lines reach the point of sale.
Json facturaVenta() {
    Json detalles = Json::array({cartaLinea("Café molido", 2, 100), cartaLinea("Azúcar", 1, 50)});
    detalles[0]["producto_id"] = 3;
    return {{"id", 12},
            {"tipo_documento", "Factura"},
            {"numero_factura", "000-001-01-00000077"},
            {"cliente_id", 9},
            {"fecha", "2025-03-01T10:00:00"},
            {"cliente", {{"nombre", "Ana Reyes"}}},
            {"detalles", detalles},
            {"pagos", Json::array({{{"id", 7}, {"metodo", "Efectivo"}, {"monto", 250}, {"monto_entregado", 300}}})}};
}

// The route handler captures `this` and the navigator instance points at `nav`, so the fixture
// must stay in place for the whole test. The screen is built on `ventas` and `auth`, which have to
// outlive it.
struct FacturaFx {
    vok::test::FakeBackend backend;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<VentasService> ventas;
    std::unique_ptr<QWidget> window;
    ToastHost* toasts = nullptr;
    FacturaNavigator nav;
    // Served as it stands at each request: set it before `open` for the first load, or later for
    // the next one.
    Json record = {{"venta", facturaVenta()}, {"empresa", {{"razon_social", "Comercial Nubra"}}}};
    FacturaScreen* screen = nullptr;

    // `admin` changes only the name of the role and `ajuste` only adds a permission, so the rights
    // tests can combine the two freely.
    explicit FacturaFx(bool admin = true, bool ajuste = true) {
        backend.start();
        backend.setApiPrefix(QString());
        ApiClient::setBaseUrl(backend.baseUrl());
        PreferencesStore::instance().clear();
        SecretStore::setInstance(std::make_unique<MemorySecretStore>());
        Json permisos = Json::array({{{"nombre", "ventas.ver"}}});
        if (ajuste) permisos.push_back({{"nombre", "ventas.ajuste"}});
        const Json user = {{"id", 1}, {"nombre", "Ana"},
                           {"roles", Json::array({{{"nombre", admin ? "Admin" : "Cajero"}, {"permisos", permisos}}})}};
        // The login below needs these answers, so the routes are registered before `login` is
        // called.
        backend.onJson("POST", "/login", {{"token", "tok"}, {"user", user}});
        backend.onJson("GET", "/auth/context", Json::object());
        backend.on("GET", "/ventas/factura/:id", [this](const RecordedRequest&) { return FakeResponse::json(record); });
        auth = std::make_unique<AuthService>(new HttpClient(backend.baseUrl()));
        // Runs the event loop until the login has ended. The user and the rights must be in `auth`
        // before a screen is built, as the actions offered depend on them.
        QCoro::waitFor(auth->login("ana", "x"));
        http = std::make_unique<HttpClient>(backend.baseUrl());
        ventas = std::make_unique<VentasService>(*http);
        Navigator::setInstance(&nav);
        window = std::make_unique<QWidget>();
        window->resize(1200, 760);
        new QVBoxLayout(window.get());
        // With no margins the screen gets the full width of the window, so the 899 and 900 of the
        // breakpoint test are the widths of the screen itself.
        window->layout()->setContentsMargins(0, 0, 0, 0);
        toasts = new ToastHost(window.get());
    }
    ~FacturaFx() {
        // The window goes first and takes the screen with it while the services and `nav` still
        // exist. The shared navigator pointer is then cleared before `nav` is destroyed with the
        // other members.
        window.reset();
        Navigator::setInstance(nullptr);
        vok::engine::PluginRegistry::instance().clear();
        PreferencesStore::instance().clear();
        ApiClient::setBaseUrl(QString());
    }
    // True means that the load ended, not that it succeeded; the tests of the failed view rely on
    // this and ask `loadedShown` afterwards. The spy is made after the screen, which works as long
    // as the load ends once `wait` runs the event loop.
    bool open(int width = 1200) {
        window->resize(width, 760);
        screen = new FacturaScreen(12, *ventas, *auth);
        window->layout()->addWidget(screen);
        window->show();
        QSignalSpy loaded(screen, &FacturaScreen::loadEnded);
        return loaded.wait(5000);
    }
    // The receipt preview holds a document (its build may end before anyone waits).
    bool previewsReady() {
        return QTest::qWaitFor([this] { return !screen->receiptPreview()->bytes().isEmpty(); }, 5000);
    }
    QStringList labels() const {
        QStringList out;
        for (const auto& a : screen->actions()) out << a.label;
        return out;
    }
    // Compares the whole label, accents included, and gives null when the screen has no such
    // button.
    QPushButton* action(const QString& label) const {
        for (QPushButton* b : screen->actionButtons())
            if (b->text() == label) return b;
        return nullptr;
    }
    template <class Dialog>
    Dialog* dialog() const {
        // Searched again at each poll, since the dialog may be created some time after the click.
        // The wait ends early once it is found and visible, and otherwise after 3 seconds.
        Dialog* d = nullptr;
        // A dialog that never shows is told by the caller, which checks the pointer.
        (void)QTest::qWaitFor([&] { return (d = screen->findChild<Dialog*>()) && d->isVisible(); }, 3000);
        return d;
    }
};

// The labels offered whatever the rights, in the order shown; `actionsByRight` appends the ones
// that depend on the user.
const QStringList kNueve = {"Guía de ruta (delivery)", "Ver guía de ruta", "Cotización (PDF carta)", "Imprimir carta (PDF carta)",
                            "Imprimir POS", "Reimprimir ticket cocina", "Opciones impresión POS", "Imprimir ESC/POS",
                            "Compartir PDF"};

}  // namespace

// Qt Test runs a slot once for each row of its `_data` partner. The tests that open a screen build
// a new `FacturaFx` in each run, so rights, records and preferences do not carry over from row to
// row.
class FacturaScreenTest : public QObject {
    Q_OBJECT
private slots:
    void title_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("title");
        // Only the exact text "Factura" gives this title. An absent type, another case or another
        // type falls back to "Comprobante".
        QTest::newRow("Factura") << "Factura" << "Factura #12";
        QTest::newRow("missing") << "" << "Comprobante #12";
        QTest::newRow("lower case") << "factura" << "Comprobante #12";
        QTest::newRow("Recibo") << "Recibo" << "Comprobante #12";
    }
    void title() {
        QFETCH(QString, tipo);
        QFETCH(QString, title);
        FacturaFx fx;
        // The empty row means an absent key, so the key is erased instead of being set to empty
        // text.
        if (tipo.isEmpty()) fx.record["venta"].erase("tipo_documento");
        else fx.record["venta"]["tipo_documento"] = tipo.toStdString();
        QVERIFY(fx.open());
        QVERIFY(fx.screen->loadedShown());
        QCOMPARE(fx.screen->titleLabel()->text(), title);
    }

    // `venta` null, `empresa` a list, a 404: the failed view; "Reintentar" loads again.
    void failedViewAndRetry_data() {
        QTest::addColumn<QString>("record");
        QTest::newRow("venta null") << R"({"venta":null})";
        QTest::newRow("empresa a list") << R"({"venta":{"id":12},"empresa":[1]})";
        QTest::newRow("404") << "";
    }
    void failedViewAndRetry() {
        QFETCH(QString, record);
        FacturaFx fx;
        const Json good = fx.record;
        bool missing = record.isEmpty();
        // Takes the place of the fixture's handler. It captures by reference, so clearing
        // `missing` and restoring `fx.record` further down changes the answer to the retry without
        // another route.
        fx.backend.on("GET", "/ventas/factura/:id", [&](const RecordedRequest&) {
            if (missing) return FakeResponse::json({{"message", "No existe"}}, 404);
            return FakeResponse::json(fx.record);
        });
        // The 404 row has no record text, and parsing an empty text would throw.
        if (!missing) fx.record = Json::parse(record.toStdString());
        QVERIFY(fx.open());
        QVERIFY(!fx.screen->loadedShown());
        QVERIFY(fx.screen->failedLabel()->isVisible());
        QCOMPARE(fx.screen->failedLabel()->text(), QStringLiteral("No se pudo cargar la factura"));
        missing = false;
        fx.record = good;
        // The spy of the first load ended with `open`, so the second load needs its own, in place
        // before the click.
        QSignalSpy loaded(fx.screen, &FacturaScreen::loadEnded);
        fx.screen->retryButton()->click();
        QVERIFY(loaded.wait(5000));
        QVERIFY(fx.screen->loadedShown());
    }

    void actionsByRight_data() {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("ajuste");
        QTest::addColumn<QStringList>("tail");
        // The two rights are independent: the permission alone brings the adjustment, the role
        // alone the reversal. An administrator without the permission is not offered the
        // adjustment.
        QTest::newRow("adjust only") << false << true << QStringList{"Ajustar pagos"};
        QTest::newRow("admin only") << true << false << QStringList{"Revertir venta"};
        QTest::newRow("both") << true << true << QStringList{"Ajustar pagos", "Revertir venta"};
        QTest::newRow("neither") << false << false << QStringList{};
    }
    void actionsByRight() {
        QFETCH(bool, admin);
        QFETCH(bool, ajuste);
        QFETCH(QStringList, tail);
        FacturaFx fx(admin, ajuste);
        QVERIFY(fx.open());
        QCOMPARE(fx.labels(), kNueve + tail);
        QStringList menu;
        // The menu replaces the column in narrow windows, so it must offer the same actions in the
        // same order.
        for (QAction* a : fx.screen->actionMenuButton()->menu()->actions()) menu << a->text();
        QCOMPARE(menu, kNueve + tail);
    }

    // 899 px: the "Opciones de factura" menu above stacked previews; 900: the column.
    void layoutBreakpoint_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("column");
        QTest::newRow("899") << 899 << false;
        QTest::newRow("900") << 900 << true;
    }
    void layoutBreakpoint() {
        QFETCH(int, width);
        QFETCH(bool, column);
        FacturaFx fx;
        QVERIFY(fx.open(width));
        // Polled because visibility may settle only after the layout has run. Once the column is
        // settled the menu button must be in the opposite state.
        QTRY_COMPARE(fx.screen->actionColumn()->isVisible(), column);
        QCOMPARE(fx.screen->actionMenuButton()->isVisible(), !column);
        // `open` makes the window 760 high, so beside the column the preview gets 760 - 220 = 540,
        // which lies within 420 to 860. Stacked previews have a fixed height of 360.
        QCOMPARE(fx.screen->printPreview()->height(), column ? std::clamp(760 - 220, 420, 860) : 360);
        QVERIFY(fx.previewsReady());
        QVERIFY(!fx.screen->printPreview()->hasError());
        QVERIFY(!fx.screen->receiptPreview()->hasError());
        // 212.598 points is a paper width of 75 mm: 75 / 25.4 x 72. The tolerance only absorbs
        // rounding.
        QVERIFY(qAbs(fx.screen->receiptPreview()->pagePointSize(0).width() - 212.598) < 0.01);
    }

    void previewGeometry_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<QRect>("first");
        QTest::addColumn<QRect>("second");
        // At 420 a preview still fills the whole width; the second one starts at 100 + 10 = 110.
        QTest::newRow("stacked in 420") << 420 << true << QRect(0, 0, 420, 100) << QRect(0, 110, 420, 100);
        // Ten pixels more and the width is held at 390, centred with (430 - 390) / 2 = 20 on each
        // side.
        QTest::newRow("stacked in 430") << 430 << true << QRect(20, 0, 390, 100) << QRect(20, 110, 390, 100);
        // Without the desktop flag the previews stay stacked even at 800 px, at (800 - 390) / 2 =
        // 205, and the gap is 12 instead of 10.
        QTest::newRow("narrow window, wide panel") << 800 << false << QRect(205, 0, 390, 100) << QRect(205, 112, 390, 100);
        // Each preview gets (640 - 10) / 2 = 315, so the second starts at 315 + 10 = 325.
        QTest::newRow("side by side at 640, gap 10") << 640 << true << QRect(0, 0, 315, 100) << QRect(325, 0, 315, 100);
        // Each half is (1000 - 10) / 2 = 495 wide and the preview stops at 350, which leaves 72.5
        // on either side of it. The first starts at 72 and the second at 505 + 72.5, rounded to
        // 578.
        QTest::newRow("side by side, capped at 350") << 1000 << true << QRect(72, 0, 350, 100) << QRect(578, 0, 350, 100);
    }
    void previewGeometry() {
        QFETCH(int, width);
        QFETCH(bool, desktop);
        QFETCH(QRect, first);
        QFETCH(QRect, second);
        const QList<QRect> r = FacturaScreen::previewRects(width, desktop, 100);
        QCOMPARE(r.value(0), first);
        QCOMPARE(r.value(1), second);
    }

    // A stored template 3 prints as 2; the sheet's switch writes all six values at once
    // and both previews change while it is open; a stored logo option stays as it was.
    void optionsSheet() {
        FacturaFx fx;
        auto& prefs = PreferencesStore::instance();
        // Stored after the fixture is built, because its constructor clears the preferences, and
        // before `open`, which creates the screen.
        prefs.setInt("doc_print_pos_template", 3);
        prefs.setBool("doc_print_pos_logo", false);
        // Gives the description switch something to print; without a text the previews might not
        // change when it is turned on.
        fx.record["venta"]["detalles"][0]["producto"]["descripcion"] = "Tostado medio";
        QVERIFY(fx.open());
        QCOMPARE(fx.screen->state().options.posTemplate, 2);
        // The receipt must hold its first document before the bytes are copied, or the comparison
        // further down could succeed against an empty preview.
        QVERIFY(fx.previewsReady());
        const QByteArray printBefore = fx.screen->printPreview()->bytes();
        const QByteArray receiptBefore = fx.screen->receiptPreview()->bytes();
        fx.action("Opciones impresión POS")->click();
        BottomSheet* sheet = fx.screen->optionsSheet();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->titleLabel()->text(), QStringLiteral("Opciones de impresión POS"));
        QCOMPARE(sheet->subtitleLabel()->text(),
                 QStringLiteral("Aplica a la vista previa POS, impresión PDF ticket y ESC/POS. Plantilla actual: "
                                "Plantilla 2: mismo diseño, empresa y sucursal."));
        QCheckBox* desc = nullptr;
        for (QCheckBox* b : sheet->findChildren<QCheckBox*>())
            if (b->text() == QStringLiteral("Mostrar descripción del producto")) desc = b;
        QVERIFY(desc);
        // Made before the click, so a build that ends at once is still counted.
        QSignalSpy built(fx.screen, &FacturaScreen::previewsBuilt);
        desc->click();
        QCOMPARE(prefs.getBool("doc_print_show_descripcion"), std::optional<bool>(true));
        // What is saved is the template in use, 2, and no longer the 3 that was stored. The logo
        // was not touched and must come back as false, not as a default.
        QCOMPARE(prefs.getInt("doc_print_pos_template"), std::optional<qint64>(2));
        QCOMPARE(prefs.getBool("doc_print_pos_logo"), std::optional<bool>(false));
        QVERIFY(facturaSignalled(built));
        QVERIFY(sheet->isVisible());
        QVERIFY(fx.screen->printPreview()->bytes() != printBefore);
        QVERIFY(fx.screen->receiptPreview()->bytes() != receiptBefore);
        QRadioButton* uno = nullptr;
        for (QRadioButton* r : sheet->findChildren<QRadioButton*>())
            if (r->text() == QStringLiteral("Plantilla 1")) uno = r;
        QVERIFY(uno);
        uno->click();
        QCOMPARE(prefs.getInt("doc_print_pos_template"), std::optional<qint64>(1));
        // The subtitle names the current template and has to follow the choice while the sheet
        // stays open.
        QVERIFY(sheet->subtitleLabel()->text().endsWith("Plantilla 1: diseño POS elegante, solo empresa."));
        QTest::keyClick(uno, Qt::Key_Escape);
        // The sheet may be released only after the key event, so the pointer is polled until it is
        // null.
        QTRY_VERIFY(!fx.screen->optionsSheet());
    }

    // Without the role no template radios, and the stored template goes back unchanged.
    void sheetWithoutAdmin() {
        FacturaFx fx(false, true);
        // Must come after the fixture, whose constructor clears the store.
        PreferencesStore::instance().setInt("doc_print_pos_template", 1);
        QVERIFY(fx.open());
        fx.screen->openPrintOptionsSheet();
        BottomSheet* sheet = fx.screen->optionsSheet();
        QVERIFY(sheet->findChildren<QRadioButton*>().isEmpty());
        QCOMPARE(sheet->findChildren<QCheckBox*>().size(), 4);
        // The first box is the bar code one. With the preferences cleared it starts ticked, so one
        // click stores false. That click also writes the template, which must still be 1 although
        // this user has no control for it.
        sheet->findChildren<QCheckBox*>().first()->click();
        QCOMPARE(PreferencesStore::instance().getBool("doc_print_show_codigo_barra"), std::optional<bool>(false));
        QCOMPARE(PreferencesStore::instance().getInt("doc_print_pos_template"), std::optional<qint64>(1));
    }

    // "Compartir PDF" writes "factura_12.pdf" in the program's private folder and opens it;
    // an opener that fails says where the file is.
    void sharePdf_data() {
        QTest::addColumn<bool>("opens");
        QTest::newRow("opened") << true;
        QTest::newRow("opener failed") << false;
    }
    void sharePdf() {
        QFETCH(bool, opens);
        FacturaFx fx;
        QList<QUrl> launched;
        // The launcher keeps the URL it is given and answers with `opens`, so both outcomes can be
        // tested without starting a viewer.
        vok::engine::PluginRegistry::instance().add(std::make_unique<vok::test::RecordingUrlLauncher>(&launched, opens));
        vok::test::ToastLog log(fx.toasts);
        QVERIFY(fx.open());
        QSignalSpy ended(fx.screen, &FacturaScreen::actionEnded);
        fx.action("Compartir PDF")->click();
        QVERIFY(facturaSignalled(ended));
        QCOMPARE(launched.size(), 1);
        const QString path = launched.first().toLocalFile();
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("factura_12.pdf"));
        QVERIFY(path.startsWith(FileShare::privateFolder() + QLatin1Char('/')));
        // Checks the folder that holds the file: neither the group nor others may read it, and
        // others may not write to it. The mask leaves the owner's permissions out of the
        // comparison.
        QCOMPARE(QFileInfo(QFileInfo(path).path()).permissions() & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther),
                 QFileDevice::Permissions());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("%PDF"));
        // Nothing is said when the file opens. When it does not, the toast is the user's only way
        // to find the PDF, so it has to carry the full path.
        QCOMPARE(log.texts(), opens ? QStringList() : QStringList{QStringLiteral("PDF generado en: ") + path});
    }

    // A double click on "Imprimir POS" prints one ticket: the action stays disabled while
    // its job runs, and the queues are listed off the UI thread.
    void aDoubleClickPrintsOnce() {
        FacturaFx fx;
        auto plugin = std::make_unique<FacturaPrinting>();
        // Taken before the move, since the registry owns the plugin afterwards. It stays valid
        // until the fixture's destructor clears the registry.
        FacturaPrinting* printing = plugin.get();
        vok::engine::PluginRegistry::instance().add(std::move(plugin));
        QVERIFY(fx.open());
        QSignalSpy ended(fx.screen, &FacturaScreen::actionEnded);
        QPushButton* b = fx.action(QStringLiteral("Imprimir POS"));
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
        // The button has to be disabled within the click itself, before the event loop runs again;
        // otherwise the second click would start another job.
        QVERIFY(!b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
        fx.screen->actions()[3].onPressed();  // the menu entry of the same action
        QVERIFY(facturaSignalled(ended));
        QCOMPARE(printing->jobs.load(), 1);
        QVERIFY(!printing->listedOnUiThread.load());
        // The action comes back once its job has ended, so a further ticket can still be printed
        // on purpose.
        QVERIFY(b->isEnabled());
        QCOMPARE(ended.size(), 1);
    }

    // At start the share folders older than a day go; newer ones, other names and links stay.
    void oldShareFoldersAreRemoved() {
        const QString base = FileShare::privateFolder();
        // Writing a file creates a new share folder for it, the one that must stay now and go a
        // day later.
        const QString kept = FileShare::writePrivateFile("x", QStringLiteral("nuevo.pdf"));
        QDir(base).mkpath(QStringLiteral("otra-carpeta"));
        // The link has a name like a share folder and points to a real one, so it stays only if
        // links are told apart from folders.
        QFile::link(QFileInfo(kept).path(), base + QStringLiteral("/share-LINK00"));
        // The current time is a parameter, which lets the test move a day ahead without waiting or
        // changing the dates of files.
        QCOMPARE(FileShare::removeOldFolders(QDateTime::currentDateTimeUtc()), 0);
        QVERIFY(QFileInfo::exists(kept));
        // A day and a minute later the share folder is old; the link and the other folder stay.
        const int removed = FileShare::removeOldFolders(QDateTime::currentDateTimeUtc().addSecs(24 * 3600 + 60));
        // At least one and not exactly one: other tests, such as `sharePdf`, write into the same
        // private folder, and what they leave is also old by then.
        QVERIFY(removed >= 1);
        QVERIFY(!QFileInfo::exists(kept));
        QVERIFY(QFileInfo::exists(base + QStringLiteral("/otra-carpeta")));
        // The target has just been removed, and `exists` follows links, so it would report false
        // here. `isSymLink` looks at the link itself.
        QVERIFY(QFileInfo(base + QStringLiteral("/share-LINK00")).isSymLink());
        // Removes only the link. The private folder outlasts the test, so what was added by hand
        // is cleared away.
        QFile::remove(base + QStringLiteral("/share-LINK00"));
        QDir(base + QStringLiteral("/otra-carpeta")).removeRecursively();
    }

    // Closing the screen while its record is on its way.
    void closedWhileLoading() {
        FacturaFx fx;
        fx.backend.setDelay("GET", "/ventas/factura/:id", 300);
        // Built by hand because `open` would wait for the load to end, and here the screen must go
        // before that.
        fx.screen = new FacturaScreen(12, *fx.ventas, *fx.auth);
        fx.window->layout()->addWidget(fx.screen);
        fx.window->show();
        QTest::qWait(50);
        // About 50 ms have passed and the answer takes 300, so the request is still under way. The
        // 400 ms wait below lets the answer arrive with the screen gone; the test passes if
        // nothing touches the deleted object.
        delete fx.screen;
        QTest::qWait(400);
    }
};

// Covers the two corrections of a sale: adjusting its payments and reversing it. The rules for
// payment rows are called directly, while the refusals and the dialogs go through the screen.
class FacturaCorreccionesTest : public QObject {
    Q_OBJECT
private slots:
    void refusals_data() {
        QTest::addColumn<QString>("pagos");
        QTest::addColumn<QString>("error");
        QTest::newRow("none") << "[]" << "No hay pagos para ajustar";
        // Entries that are not maps do not count as payments, so this list is treated like an
        // empty one.
        QTest::newRow("only non-maps") << "[1, \"x\"]" << "No hay pagos para ajustar";
        QTest::newRow("saldo") << R"([{"metodo":"Saldo","monto":5}])" << "El ajuste no está disponible para pagos con Saldo/Puntos";
        // One payment of such a method is enough to refuse the whole adjustment, even next to an
        // ordinary one.
        QTest::newRow("puntos among others")
            << R"([{"metodo":"Efectivo","monto":5},{"metodo":"Puntos","monto":1}])"
            << "El ajuste no está disponible para pagos con Saldo/Puntos";
    }
    void refusals() {
        QFETCH(QString, pagos);
        QFETCH(QString, error);
        FacturaFx fx;
        fx.record["venta"]["pagos"] = Json::parse(pagos.toStdString());
        vok::test::ToastLog log(fx.toasts);
        QVERIFY(fx.open());
        QSignalSpy ended(fx.screen, &FacturaScreen::actionEnded);
        fx.action("Ajustar pagos")->click();
        QVERIFY(facturaSignalled(ended));
        QCOMPARE(log.texts(), QStringList{error});
        // The refusal comes before the dialog: the toast is all the user sees.
        QVERIFY(!fx.screen->findChild<AjustePagosDialog*>());
    }

    void rowChecks_data() {
        QTest::addColumn<QString>("metodo");
        QTest::addColumn<QString>("monto");
        QTest::addColumn<QString>("entregado");
        QTest::addColumn<QString>("referencia");
        QTest::addColumn<QString>("result");  // the entry, or the refusal
        // The comma is read as the decimal separator, and an empty handed-over amount takes the
        // value of the payment, 150.5.
        QTest::newRow("comma, emptied handed over")
            << "Efectivo" << "150,50" << "" << "" << R"({"id":7,"metodo":"Efectivo","monto":150.5,"monto_entregado":150.5})";
        // Blanks around the number are dropped, and whole amounts are sent as reals: 150.0, not
        // 150.
        QTest::newRow("whole amount as a real") << "Efectivo" << " 150 " << "200" << ""
                                                << R"({"id":7,"metodo":"Efectivo","monto":150.0,"monto_entregado":200.0})";
        // 99.999995 is 0.000005 short of 100 and still accepted; it is sent as typed, not rounded.
        // The next row is a full cent short and is refused.
        QTest::newRow("within the tolerance") << "Efectivo" << "100" << "99.999995" << ""
                                              << R"({"id":7,"metodo":"Efectivo","monto":100.0,"monto_entregado":99.999995})";
        QTest::newRow("short handed over") << "Efectivo" << "100" << "99.99" << ""
                                           << "El monto entregado no puede ser menor al monto (#1)";
        // A method other than cash sends no `monto_entregado`, and a reference of blanks only is
        // dropped instead of being sent empty.
        QTest::newRow("blank reference left out") << "Tarjeta" << "80" << "" << "   "
                                                  << R"({"id":7,"metodo":"Tarjeta","monto":80.0})";
        QTest::newRow("reference trimmed") << "NubraPay" << "80" << "" << " R-1 "
                                           << R"({"id":7,"metodo":"NubraPay","monto":80.0,"referencia":"R-1"})";
        // Zero and negative amounts are refused like text that is no number. "1e999" is too large
        // for a double, and "nan" must not get through as a number either. The "#1" in the message
        // is the position of the row, counted from one.
        for (const char* bad : {"", "abc", "0", "-5", "1e999", "nan"})
            QTest::newRow(qPrintable(QStringLiteral("amount '%1'").arg(bad)))
                << "Efectivo" << bad << "" << "" << "Monto inválido en el pago #1";
    }
    void rowChecks() {
        QFETCH(QString, metodo);
        QFETCH(QString, monto);
        QFETCH(QString, entregado);
        QFETCH(QString, referencia);
        QFETCH(QString, result);
        factura_ajuste::Fila f{Json(7), metodo, monto, entregado, referencia};
        const factura_ajuste::Cuerpo c = factura_ajuste::cuerpo({f});
        // A leading brace marks a row that must be accepted; any other text is the expected
        // refusal.
        if (result.startsWith('{')) {
            QCOMPARE(c.error, QString());
            // The comparison is on the dumped text, so the names, the order of the keys and the
            // form of the numbers all count.
            QCOMPARE(QString::fromStdString(c.body.dump()), QStringLiteral(R"({"pagos":[)") + result + QStringLiteral("]}"));
        } else {
            QCOMPARE(c.error, result);
        }
    }

    // The fields open with the stored amounts cut to cents by the one cents rule, so saving
    // them unchanged sends what was stored.
    void prefillByTheCentsRule_data() {
        QTest::addColumn<QString>("pago");
        QTest::addColumn<QString>("monto");
        QTest::addColumn<QString>("entregado");
        // As doubles 2.675 and 1.005 lie slightly below the half cent, so plain rounding of the
        // binary value would give 2.67 and 1.00. The rule has to round the decimal value up.
        QTest::newRow("half a cent up") << R"({"monto":2.675,"monto_entregado":1.005})" << "2.68" << "1.01";
        // 10,125 is read with a decimal comma and rounds up to 10.13. Text that is no number gives
        // 0.00, as does the missing amount in the next row.
        QTest::newRow("text with a comma") << R"({"monto":"10,125","monto_entregado":"x"})" << "10.13" << "0.00";
        QTest::newRow("whole") << R"({"monto":250})" << "250.00" << "0.00";
    }
    void prefillByTheCentsRule() {
        QFETCH(QString, pago);
        QFETCH(QString, monto);
        QFETCH(QString, entregado);
        const auto filas = factura_ajuste::filas({Json::parse(pago.toStdString())});
        QCOMPARE(filas.size(), std::size_t(1));
        QCOMPARE(filas[0].monto, monto);
        QCOMPARE(filas[0].entregado, entregado);
    }

    // Through the dialog: an unknown method opens as "Efectivo", the body goes as typed,
    // and success reloads the invoice.
    void adjustmentThroughTheDialog() {
        FacturaFx fx;
        // Two things are off on purpose: a method the dialog does not list and an amount stored as
        // text with a comma.
        fx.record["venta"]["pagos"] = Json::parse(R"([{"id":7,"metodo":"Cheque","monto":"250,00"}])");
        fx.backend.onJson("POST", "/ventas/ajuste/:id", {{"message", "ok"}});
        vok::test::ToastLog log(fx.toasts);
        QVERIFY(fx.open());
        QSignalSpy ended(fx.screen, &FacturaScreen::actionEnded);
        fx.action("Ajustar pagos")->click();
        auto* d = fx.dialog<AjustePagosDialog>();
        QVERIFY(d);
        QCOMPARE(d->cards().size(), std::size_t(1));
        QCOMPARE(d->cards()[0].metodo->currentText(), QStringLiteral("Efectivo"));
        QCOMPARE(d->cards()[0].monto->text(), QStringLiteral("250.00"));
        // The handed-over row belongs to cash, so it must show although the stored method was
        // another one.
        QVERIFY(d->cards()[0].entregadoRow->isVisible());
        d->cards()[0].monto->setText(QStringLiteral("150,50"));
        // Left empty, the handed-over amount is filled in from the payment, which is why the body
        // below carries 150.5 twice.
        d->cards()[0].entregado->clear();
        // Counted before saving, so the reload shows as exactly one more request whatever the
        // first load needed.
        const int gets = fx.backend.requestsTo("GET", "/ventas/factura/12").size();
        d->saveButton()->click();
        // The action counts as ended only after the reload; the request counts below are read at
        // once and depend on that.
        QVERIFY(facturaSignalled(ended));
        const auto posts = fx.backend.requestsTo("POST", "/ventas/ajuste/12");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(QString::fromUtf8(posts.first().body),
                 QStringLiteral(R"({"pagos":[{"id":7,"metodo":"Efectivo","monto":150.5,"monto_entregado":150.5}]})"));
        QVERIFY(log.texts().contains(QStringLiteral("Pagos ajustados")));
        QCOMPARE(fx.backend.requestsTo("GET", "/ventas/factura/12").size(), gets + 1);
        QVERIFY(fx.action("Ajustar pagos")->isEnabled());
    }

    // The reversal: a blank password keeps the dialog; a refused password voids nothing;
    // success voids with the default note and opens the point of sale with the lines
    // that have a product.
    void reversal_data() {
        QTest::addColumn<int>("verifyStatus");
        QTest::newRow("password refused") << 401;
        QTest::newRow("password accepted") << 200;
    }
    void reversal() {
        QFETCH(int, verifyStatus);
        FacturaFx fx;
        // The status is captured by value and decides both the message and the outcome, so one
        // handler serves the two rows.
        fx.backend.on("POST", "/auth/verify-password", [verifyStatus](const RecordedRequest&) {
            return FakeResponse::json({{"message", verifyStatus == 200 ? "ok" : "Contraseña incorrecta"}}, verifyStatus);
        });
        fx.backend.onJson("POST", "/ventas/:id/anular", {{"message", "Venta anulada"}});
        vok::test::ToastLog log(fx.toasts);
        QVERIFY(fx.open());
        QSignalSpy ended(fx.screen, &FacturaScreen::actionEnded);
        fx.action("Revertir venta")->click();
        auto* d = fx.dialog<RevertirVentaDialog>();
        QVERIFY(d);
        // Blanks count as no password: the dialog stays open and the toast asks for one. The
        // request count further down shows that nothing was sent for this attempt.
        d->passwordField()->setText(QStringLiteral("   "));
        d->revertButton()->click();
        QVERIFY(d->isVisible());
        QCOMPARE(log.texts(), QStringList{QStringLiteral("Ingrese su contraseña")});
        // The blanks around the password are trimmed before it is sent, as the body checked below
        // shows.
        d->passwordField()->setText(QStringLiteral(" clave "));
        d->revertButton()->click();
        QVERIFY(facturaSignalled(ended));
        const auto verify = fx.backend.requestsTo("POST", "/auth/verify-password");
        QCOMPARE(verify.size(), 1);
        QCOMPARE(QString::fromStdString(verify.first().json->dump()), QStringLiteral(R"({"password":"clave"})"));
        const auto anular = fx.backend.requestsTo("POST", "/ventas/12/anular");
        if (verifyStatus != 200) {
            // The password is verified before the sale is voided, so a refusal must leave no
            // request to void it. The point of sale is not opened and the action can be tried
            // again.
            QVERIFY(anular.isEmpty());
            QVERIFY2(log.texts().last().startsWith("Error al anular la venta: "), qPrintable(log.texts().join('|')));
            QVERIFY(fx.nav.gone.isEmpty());
            QVERIFY(fx.action("Revertir venta")->isEnabled());
            return;
        }
        QCOMPARE(anular.size(), 1);
        // No note was typed, so the default text is sent.
        QCOMPARE(QString::fromStdString(anular.first().json->value("notas", std::string())),
                 QStringLiteral("Reversión de venta por administrador"));
        QCOMPARE(log.texts().last(), QStringLiteral("Venta anulada. Abriendo POS..."));
        QCOMPARE(fx.nav.gone, QStringList{QStringLiteral("/ventas/pos")});
        // Reads the extra the way the point of sale would, so the test covers the format handed
        // over as well as the route.
        const PosRouteData data = readPosRouteData(fx.nav.lastExtra);
        QCOMPARE(data.clienteId, std::optional<qint64>(9));
        QVERIFY(data.items);
        // "Azúcar" was given no `producto_id` and is left out; only "Café molido" remains, with
        // its quantity of 2 and its price of 100.
        QCOMPARE(data.items->size(), 1);
        const QVariantMap item = data.items->first().toMap();
        QCOMPARE(item.value("producto_id").toLongLong(), 3);
        QCOMPARE(item.value("cantidad").toDouble(), 2.0);
        QCOMPARE(item.value("precio").toDouble(), 100.0);
    }
};

// Both classes are defined in this .cpp with Q_OBJECT, so the .moc file has to be included after
// them.
VOK_TEST(FacturaScreenTest)
VOK_TEST(FacturaCorreccionesTest)
#include "factura_screen_tests.moc"

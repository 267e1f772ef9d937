/*
 * Exercises the product export end to end: the click that opens the dialog, the choice of CSV or
 * Excel, the request to a fake backend, the toast texts, the written file and the attempt to open
 * it. Each test builds an ExportFixture, which installs process-wide replacements for the secret
 * store, navigator and URL launcher and brings the list screen up before the dialog is asked for.
 * The backend's answer for the export route is set after the fixture is built and before the
 * format button is clicked. Results are then read from the toast host, the download directory, the
 * recorded launches and the message bar.
 */
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include "core/honduras_clock.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/secret_store.h"
#include "documents/export_service.h"
#include "engine/plugin_registry.h"
#include "core/navigator.h"
#include "screens/productos/lista/exportar_productos_dialog.h"
#include "screens/productos/lista/productos_screen.h"
#include "support/backend/fake_backend.h"
#include "support/recording_navigator.h"
#include "support/recording_url_launcher.h"
#include "support/test_registry.h"
#include "shell/toast_host.h"
#include "xlsx_reader.h"

using vok::test::FakeBackend;

namespace {
const QString kGet = QStringLiteral("GET");

// The product list, signed in, in a window with a toast host; its pager's "Exportar"
// opens the dialog under test.
struct ExportFixture {
    FakeBackend backend;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<QWidget> window;
    ToastHost* toasts = nullptr;
    QPointer<ProductosScreen> screen;
    vok::test::RecordingNavigator nav;
    QList<QUrl> launched;

    // The order matters: backend answers are registered before the login and the screen that
    // request them, and the secret store is replaced before AuthService is created. launcherOpens
    // is handed to the recording launcher and separates the case where an application takes the
    // file from the case where none does.
    explicit ExportFixture(bool launcherOpens = false) {
        backend.start();
        backend.setApiPrefix(QString());
        SecretStore::setInstance(std::make_unique<MemorySecretStore>());
        Json permisos = Json::array();
        for (const char* k : {"productos.ver", "productos.crear", "productos.editar"}) permisos.push_back({{"nombre", k}});
        const Json user = {{"id", 1}, {"nombre", "Ana"},
                           {"roles", Json::array({{{"nombre", "Admin"}, {"permisos", permisos}}})}};
        backend.onJson("POST", "/login", {{"token", "tok"}, {"user", user}});
        backend.onJson(kGet, "/auth/context", Json::object());
        backend.onJson(kGet, "/empresa", {{"empresa", {{"actividad_economica", "Tienda"}}}});
        backend.onJson(kGet, "/productos/foraneas",
                       {{"sucursales", Json::array({{{"id", 4}, {"nombre", "Centro"}}})},
                        {"categorias", Json::array()},
                        {"marcas", Json::array()}});
        backend.onJson(kGet, "/productos", {{"data", Json::array({{{"id", 1}, {"nombre", "Azúcar"}, {"existencias", 3}}})},
                                            {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", 1}}}});
        auth = std::make_unique<AuthService>(new HttpClient(backend.baseUrl()));
        // Blocks on the event loop until the login finishes, so the screen below is built with a
        // session already in place.
        QCoro::waitFor(auth->login("ana", "x"));
        Navigator::setInstance(&nav);
        vok::engine::PluginRegistry::instance().add(std::make_unique<vok::test::RecordingUrlLauncher>(&launched, launcherOpens));

        window = std::make_unique<QWidget>();
        window->resize(1200, 700);
        auto* layout = new QVBoxLayout(window.get());
        screen = new ProductosScreen(new HttpClient(backend.baseUrl()), *auth, false, QUrlQuery());
        layout->addWidget(screen);
        toasts = new ToastHost(window.get());
        window->show();
        // QTRY_VERIFY and QTest::qFail record a failure but do not stop the test that is building
        // the fixture, which is why callers still check the dialog pointer themselves.
        if (!QTest::qWaitForWindowExposed(window.get()))
            QTest::qFail("the window was not exposed", __FILE__, __LINE__);
        QTest::qWait(20);
        QTRY_VERIFY(!screen->state().loading);
    }
    // The window goes first because the screen under it uses auth and may still reach the
    // navigator. The global navigator and the registry are then cleared while nav and launched are
    // still alive, since both were given the address of a member of this fixture.
    ~ExportFixture() {
        window.reset();
        Navigator::setInstance(nullptr);
        vok::engine::PluginRegistry::instance().clear();
    }

    // Finds the button by its visible text and clicks it. The dialog is looked up straight after
    // click() returns, so it has to be opened without blocking; a modal exec() there would hang
    // the test. Returns null when there is no visible button or no dialog.
    ExportProductosDialog* openDialog() {
        QPushButton* exportar = nullptr;
        for (auto* b : screen->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Exportar") && b->isVisible()) exportar = b;
        if (!exportar) return nullptr;
        exportar->click();
        auto dialogs = screen->findChildren<ExportProductosDialog*>();
        return dialogs.isEmpty() ? nullptr : dialogs.last();
    }
    // Looks among the screen's direct children on each call, so the answer follows the current
    // state; null means no bar is present.
    PersistentMessageBar* bar() const {
        auto bars = screen->findChildren<PersistentMessageBar*>(QString(), Qt::FindDirectChildrenOnly);
        return bars.isEmpty() ? nullptr : bars.last();
    }
};

// Chosen to show the formatting rules: the comma in the first name forces CSV quoting, the second
// row lacks code, cost, category and brand, neither has tax or description, and the stocks 9 and 2
// arrive in the opposite order to the one expected in the file.
Json exportRows() {
    return Json::parse(R"([
      {"id": 7, "nombre": "Café, molido", "codigo_barra": "750", "precio_compra": 10, "precio": 12.5,
       "existencias": 9, "categorias": {"nombre": "Bebidas"}, "marca_nombre": "Maya"},
      {"id": 8, "nombre": "Sal", "precio": 4, "existencias": 2, "created_at": "2024-05-01 10:30:00"}
    ])");
}

// A file that cannot be opened gives an empty string, which then fails the comparison of lines.
QString readExportText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// Every line of the written file, whatever its format, as comma-joined cells.
QStringList fileLines(const QString& path, bool csv) {
    // Skipping empty parts drops the piece after a final newline, so the file may end with one or
    // not.
    if (csv) return readExportText(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const XlsxSheet s = XlsxSheet::read(path);
    QStringList out;
    // Rows are read from 1 until column A has no cell, and 11 is the number of headings; a new
    // export column needs this number raised too. The join adds no quotes, so a name holding a
    // comma looks different here from its CSV line.
    for (int r = 1; s.cells.contains(QStringLiteral("A") + QString::number(r)); ++r) out << s.row(r, 11).join(QLatin1Char(','));
    return out;
}
}  // namespace

class ExportProductosDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each data row. Both CSV rows expect the same dated file name, so a file left by
    // the first would otherwise satisfy the second.
    void init() { QDir(ExportService::downloadDirectory()).removeRecursively(); }

    void writesTheFileAndSaysWhere_data() {
        QTest::addColumn<bool>("csv");
        QTest::addColumn<bool>("launcherOpens");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("progress");
        QTest::addColumn<QString>("done");
        QTest::addColumn<QStringList>("lines");
        const QString header = QStringLiteral(
            "ID,Nombre,Código,Precio Costo (L.),Precio Venta (L.),Existencias,Categoría,Marca,Impuesto,Descripción,Fecha Creado");
        // The least stock first, as the dialog says.
        const QStringList csvLines = {header, QStringLiteral("8,Sal,,0,4,2,-,-,-,,2024-05-01 10:30:00"),
                                      QStringLiteral("7,\"Café, molido\",750,10,12.5,9,Bebidas,Maya,-,,")};
        const QStringList xlsxLines = {header, QStringLiteral("8,Sal,,0,4,2,-,-,-,,2024-05-01 10:30:00"),
                                       QStringLiteral("7,Café, molido,750,10,12.5,9,Bebidas,Maya,-,,")};
        QTest::newRow("csv, no application opens it") << true << false << ".csv" << "Generando archivo CSV..."
                                                       << "CSV descargado en Descargas" << csvLines;
        QTest::newRow("xlsx, no application opens it") << false << false << ".xlsx" << "Generando archivo Excel..."
                                                        << "Excel descargado en Descargas" << xlsxLines;
        QTest::newRow("csv, opened") << true << true << ".csv" << "Generando archivo CSV..."
                                     << "CSV descargado en Descargas" << csvLines;
        QTest::newRow("xlsx, opened") << false << true << ".xlsx" << "Generando archivo Excel..."
                                      << "Excel descargado en Descargas" << xlsxLines;
    }
    void writesTheFileAndSaysWhere() {
        QFETCH(bool, csv);
        QFETCH(bool, launcherOpens);
        QFETCH(QString, suffix);
        QFETCH(QString, progress);
        QFETCH(QString, done);
        QFETCH(QStringList, lines);
        ExportFixture f(launcherOpens);
        f.backend.onJson(kGet, "/productos/export", {{"productos", exportRows()}});

        // The QPointer turns null when the dialog is destroyed, which is how the test sees it
        // close; merely hiding the dialog would not pass.
        QPointer<ExportProductosDialog> dialog = f.openDialog();
        QVERIFY(dialog);
        (csv ? dialog->csvButton() : dialog->excelButton())->click();
        // Compared without waiting, so the progress toast must already be set when click()
        // returns.
        QCOMPARE(f.toasts->currentText(), progress);
        QTRY_VERIFY(!dialog);  // the dialog closes at once; the export goes on

        // The date in the name comes from the Honduras clock rather than the machine's own time
        // zone.
        const QString path = ExportService::downloadDirectory() + QStringLiteral("/Productos_") +
                             HondurasClock::today().toString(QStringLiteral("yyyy-MM-dd")) + suffix;
        QTRY_COMPARE(f.toasts->currentText(), done);
        QCOMPARE(f.toasts->currentKind(), ToastHost::Kind::Success);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QCOMPARE(fileLines(path, csv), lines);
        // Comparing whole lists demands exactly one launch, and it is recorded even when the
        // launcher reports that nothing opened the file.
        QCOMPARE(f.launched, QList<QUrl>{QUrl::fromLocalFile(path)});
        QCOMPARE(f.backend.requestsTo(kGet, "/productos/export").size(), 1);
        // The bar with the path is the fallback for a file that no application opened; the success
        // toast is the same in both cases.
        if (launcherOpens) {
            QVERIFY(!f.bar());
        } else {
            QVERIFY(f.bar());
            QCOMPARE(f.bar()->text(), QStringLiteral("Archivo en: ") + path);
            QVERIFY(f.bar()->isVisible());
        }
    }

    void fetchFailureOrNothingToExport_data() {
        QTest::addColumn<bool>("csv");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        QTest::newRow("csv, server error") << true << 500 << "Error al exportar productos: ";
        QTest::newRow("xlsx, server error") << false << 500 << "Error al exportar productos: ";
        QTest::newRow("csv, empty list") << true << 200 << "No hay productos para exportar";
        QTest::newRow("xlsx, empty list") << false << 200 << "No hay productos para exportar";
    }
    void fetchFailureOrNothingToExport() {
        QFETCH(bool, csv);
        QFETCH(int, status);
        QFETCH(QString, toast);
        ExportFixture f;
        f.backend.onJson(kGet, "/productos/export", {{"productos", Json::array()}});
        // Replaces the answer registered just above, so the rows with status 200 keep the empty
        // list and the others get the error.
        if (status != 200) f.backend.setStatus(kGet, "/productos/export", status, {{"message", "Falla"}});

        QPointer<ExportProductosDialog> dialog = f.openDialog();
        QVERIFY(dialog);
        (csv ? dialog->csvButton() : dialog->excelButton())->click();
        // Waits because another toast may be showing first, and matches just the start because the
        // error text continues after the colon.
        QTRY_VERIFY(f.toasts->currentText().startsWith(toast));
        QCOMPARE(f.toasts->currentKind(), ToastHost::Kind::Error);
        // A directory that does not exist also lists as empty, so this holds whether or not the
        // export created it.
        QVERIFY(QDir(ExportService::downloadDirectory()).entryList(QDir::Files).isEmpty());
        QVERIFY(f.launched.isEmpty());
        QVERIFY(!f.bar());
    }

    void screenClosedWhileFetching() {
        ExportFixture f;
        f.backend.setNeverAnswer(kGet, "/productos/export");
        QPointer<ExportProductosDialog> dialog = f.openDialog();
        QVERIFY(dialog);
        dialog->csvButton()->click();
        // Waiting for the request to reach the backend makes sure the window is destroyed in the
        // middle of the fetch and not before it began.
        QTRY_VERIFY(!f.backend.requestsTo(kGet, "/productos/export").isEmpty());
        // Deletes the screen with its parent and turns f.screen null. f.toasts is a plain pointer
        // into the same window and must not be read after this; the fixture's own reset later
        // finds nothing left to delete.
        f.window.reset();  // the list goes away with the request in flight
        // Gives any continuation of the export time to run, so a late write or launch would show
        // up in the checks below.
        QTest::qWait(50);
        QVERIFY(!f.screen);
        QVERIFY(f.launched.isEmpty());
        QVERIFY(QDir(ExportService::downloadDirectory()).entryList(QDir::Files).isEmpty());
    }
};

VOK_TEST(ExportProductosDialogTest)
#include "exportar_productos_dialog_tests.moc"

/*
 * Tests the export of the ingredient list, from the button on the list screen to the file on disk.
 * ExportRun prepares the list with its filters, and its helpers open the dialog and find the
 * message bar. A click on a format fetches the rows with those filters, writes a dated file to the
 * download folder, shows toasts and hands the file to the registered URL launcher; if the launcher
 * does not open it, a bar with the path appears. The tests follow that path for CSV and Excel,
 * then cover empty or failed fetches and a cancelled dialog.
 */
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "core/honduras_clock.h"
#include "documents/export_service.h"
#include "engine/plugin_registry.h"
#include "ingredientes/ingredientes_fixture.h"
#include "productos_lista/xlsx_reader.h"
#include "router/fake_session.h"
#include "screens/ingredientes/export_ingredientes_dialog.h"
#include "screens/ingredientes/ingredientes_screen.h"
#include "support/recording_url_launcher.h"
#include "support/test_registry.h"
#include "widgets/export_dialog.h"

using vok::test::RecordedRequest;

namespace {

const QString kExportGet = QStringLiteral("GET");
const QString kExport = QStringLiteral("/api/ingredientes/export");

// The rows cover a name with a comma, a row without unit or branch, and a negative stock. They
// come in the reverse of the expected order, so an export that kept the reply's order would fail.
Json exportFilas() {
    return Json::parse(R"([
      {"ingrediente":{"id":1,"nombre":"Harina, fina","tipo":"Simple","unidades":{"nombre":"Kilogramo"}},
       "existencias":"12","sucursal":{"nombre":"Centro"}},
      {"ingrediente":{"id":2,"nombre":"Masa","tipo":"Compuesto"},"existencias":"1.5"},
      {"ingrediente":{"id":3,"nombre":"Sal","tipo":"Simple","unidades":{"nombre":"Gramo"}},"existencias":"-1",
       "sucursal":{"nombre":"Norte"}}
    ])");
}

// The ingredient list with its filters set to all branches, "Compuesto" and a search.
struct ExportRun {
    IngredientesFixture f;
    FakeSession session;
    QPointer<IngredientesScreen> screen;
    QList<QUrl> launched;
    // opens is the answer the launcher gives: with true the file counts as opened, with false the
    // screen shows where the file is instead.
    explicit ExportRun(bool opens = false) {
        session.keys = {"ingredientes.ver"};
        vok::engine::PluginRegistry::instance().add(std::make_unique<vok::test::RecordingUrlLauncher>(&launched, opens));
        f.backend.onJson(kExportGet, "/api/ingredientes", {{"data", Json::array()}, {"meta", Json::object()}});
        f.backend.onJson(kExportGet, "/api/productos/foraneas", {{"sucursales", Json::array()}, {"marcas", Json::array()}});
        screen = new IngredientesScreen(*f.ingredientes, *f.service, session, std::nullopt);
        f.open(screen, 1200);
        QTRY_VERIFY(!screen->state().loading);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
        // signal is sent by hand to make the filter take effect.
        screen->tipoCombo()->setCurrentIndex(2);
        emit screen->tipoCombo()->activated(2);
        screen->searchField()->setText(QStringLiteral("ha"));
        QTRY_VERIFY(!screen->state().loading);
    }
    // The registry outlives this object, while the launcher in it was given a pointer to launched,
    // so it has to be emptied here.
    ~ExportRun() { vok::engine::PluginRegistry::instance().clear(); }
    ExportIngredientesDialog* openDialog() {
        screen->exportarButton()->click();
        auto dialogs = screen->findChildren<ExportIngredientesDialog*>();
        return dialogs.isEmpty() ? nullptr : dialogs.last();
    }
    PersistentMessageBar* bar() const {
        auto bars = screen->findChildren<PersistentMessageBar*>(QString(), Qt::FindDirectChildrenOnly);
        return bars.isEmpty() ? nullptr : bars.last();
    }
};

// The name uses today's date in Honduras, which can differ from the machine's own date when that
// is set to another time zone.
QString expectedPath(const QString& suffix) {
    return ExportService::downloadDirectory() + QStringLiteral("/Ingredientes_") +
           HondurasClock::today().toString(QStringLiteral("yyyy-MM-dd")) + suffix;
}

}  // namespace

class ExportIngredientesDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and data row, so a file from an earlier one can't satisfy a
    // later check. It removes the whole folder, so downloadDirectory() must point to one kept for
    // the tests.
    void init() { QDir(ExportService::downloadDirectory()).removeRecursively(); }

    // The toast names the folder the file went to: the temporary folder when there is no
    // downloads folder, never "Descargas" then.
    void toastNamesTheFolderUsed_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("downloads");
        QTest::addColumn<QString>("carpeta");
        QTest::newRow("downloads") << "/home/ana/Descargas/ingredientes.csv" << "/home/ana/Descargas" << "Descargas";
        // A file outside the downloads folder is named by its full folder path; inside it, the
        // folder's own name is enough.
        QTest::newRow("fallback folder") << "/tmp/ingredientes.csv" << "/home/ana/Descargas" << "/tmp";
        QTest::newRow("no downloads folder") << "/tmp/ingredientes.xlsx" << "" << "/tmp";
    }
    void toastNamesTheFolderUsed() {
        QFETCH(QString, path);
        QFETCH(QString, downloads);
        QFETCH(QString, carpeta);
        QCOMPARE(ExportDialog::carpetaDe(path, downloads), carpeta);
    }

    void csvByStockWithTheListsFilters() {
        ExportRun run;
        run.f.backend.onJson(kExportGet, kExport, {{"ingredientes", exportFilas()}});
        QPointer<ExportIngredientesDialog> dialog = run.openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Exportar Ingredientes"));
        dialog->csvButton()->click();
        // Compared without a wait, so the progress toast must appear within the click itself,
        // before the fetch is answered.
        QCOMPARE(run.f.toasts->last(), QStringLiteral("Generando archivo CSV..."));
        // The QPointer turns null when the dialog is deleted, so this waits for it to go without
        // touching a deleted object.
        QTRY_VERIFY(!dialog);
        QTRY_COMPARE(run.f.toasts->last(), QStringLiteral("CSV descargado en Descargas"));
        const auto fetches = run.f.backend.requestsTo(kExportGet, kExport);
        QCOMPARE(fetches.size(), 1);
        QCOMPARE(fetches.first().rawQuery, QStringLiteral("busqueda=ha&sucursal=all&tipo=Compuesto"));

        const QString path = expectedPath(QStringLiteral(".csv"));
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QByteArray bytes = file.readAll();
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        // Rows are ordered by stock, -1, 1.5, 12, and not by id. The name with a comma is quoted,
        // the missing unit and branch leave empty fields, and the last empty part comes from the
        // final line break.
        QCOMPARE(QString::fromUtf8(bytes).split(QLatin1Char('\n')),
                 QStringList({"ID,Nombre,Tipo,Unidad,Existencias,Sucursal", "3,Sal,Simple,Gramo,-1,Norte",
                              "2,Masa,Compuesto,,1.5,", "1,\"Harina, fina\",Simple,Kilogramo,12,Centro", ""}));
        QCOMPARE(run.launched, QList<QUrl>{QUrl::fromLocalFile(path)});
        QVERIFY(run.bar());
        QCOMPARE(run.bar()->text(), QStringLiteral("Archivo en: ") + path);
    }

    void xlsxOpensWithItsApplication() {
        ExportRun run(true);
        // Here the reply is a bare array, while the CSV test wraps the rows in ingredientes; the
        // export has to read both.
        run.f.backend.onJson(kExportGet, kExport, exportFilas());
        QPointer<ExportIngredientesDialog> dialog = run.openDialog();
        QVERIFY(dialog);
        dialog->excelButton()->click();
        QCOMPARE(run.f.toasts->last(), QStringLiteral("Generando archivo Excel..."));
        QTRY_COMPARE(run.f.toasts->last(), QStringLiteral("Excel descargado en Descargas"));
        const QString path = expectedPath(QStringLiteral(".xlsx"));
        const XlsxSheet s = XlsxSheet::read(path);
        QVERIFY(s.ok);
        QCOMPARE(s.sheetNames, QStringList({"Sheet1"}));
        QCOMPARE(s.row(1, 6), QStringList({"ID", "Nombre", "Tipo", "Unidad", "Existencias", "Sucursal"}));
        for (const char* ref : {"A1", "F1"}) QVERIFY(s.bold.value(QString::fromLatin1(ref)));
        QCOMPARE(s.row(2, 6), QStringList({"3", "Sal", "Simple", "Gramo", "-1", "Norte"}));
        QVERIFY(s.types.value("E2") != QLatin1String("n") && !s.types.value("E2").isEmpty());  // the stock as text
        QCOMPARE(run.launched, QList<QUrl>{QUrl::fromLocalFile(path)});
        QVERIFY(!run.bar());
    }

    void nothingOrAFailedFetch_data() {
        QTest::addColumn<bool>("csv");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        QTest::newRow("csv, no rows") << true << 200 << "No hay ingredientes para exportar";
        QTest::newRow("xlsx, no rows") << false << 200 << "No hay ingredientes para exportar";
        QTest::newRow("csv, server error") << true << 500 << "Error al exportar ingredientes: Falla";
        QTest::newRow("xlsx, server error") << false << 500 << "Error al exportar ingredientes: Falla";
    }
    void nothingOrAFailedFetch() {
        QFETCH(bool, csv);
        QFETCH(int, status);
        QFETCH(QString, toast);
        ExportRun run;
        run.f.backend.onJson(kExportGet, kExport, {{"ingredientes", Json::array()}});
        if (status != 200) run.f.backend.setStatus(kExportGet, kExport, status, {{"message", "Falla"}});
        QPointer<ExportIngredientesDialog> dialog = run.openDialog();
        QVERIFY(dialog);
        (csv ? dialog->csvButton() : dialog->excelButton())->click();
        QTRY_COMPARE(run.f.toasts->seen.last(), qMakePair(true, toast));
        // Neither an empty reply nor a failed one may leave a file behind. A missing folder also
        // lists as empty, so the check holds whether or not the folder was made again after
        // init().
        QVERIFY(QDir(ExportService::downloadDirectory()).entryList(QDir::Files).isEmpty());
        QVERIFY(run.launched.isEmpty());
    }

    void cancelFetchesNothing() {
        ExportRun run;
        QPointer<ExportIngredientesDialog> dialog = run.openDialog();
        QVERIFY(dialog);
        dialog->cancelButton()->click();
        QTRY_VERIFY(!dialog);
        // Gives a request sent late, after the dialog closed, time to arrive before the check that
        // there was none.
        QTest::qWait(30);
        QVERIFY(run.f.backend.requestsTo(kExportGet, kExport).isEmpty());
    }
};

VOK_TEST(ExportIngredientesDialogTest)
#include "export_ingredientes_tests.moc"

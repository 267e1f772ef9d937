/*
 * Runs each export to a real file, reads that file back and compares cells or raw text, so the
 * format on disk is what is tested. The input is JSON rows in the caller's order; product and
 * ingredient exports write them sorted by stock, while the damaged stock report keeps the given
 * order. An export yields the path of the written file, or nothing on failure. The downloads
 * folder is shared state: it is removed before each test, and the last two tests block it to reach
 * the temporary folder instead.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <qcoro/qcorotask.h>

#include "documents/export_service.h"
#include "support/test_registry.h"
#include "xlsx_reader.h"

namespace {
Json threeProducts() {
    return Json::parse(R"([
      {"id": 3, "nombre": "Café, molido", "codigo_barra": "750", "precio_compra": 10, "precio": 12.0,
       "existencias": 12.0, "categorias": {"nombre": "Bebidas"}, "marca": {"nombre": ""}, "marca_nombre": "Maya",
       "impuestos": {"nombre": "ISV 15%"}, "descripcion": "Dice \u0022premium\u0022", "created_at": "2024-05-31T14:02:11.000000Z"},
      {"id": 1, "nombre": "Azúcar", "precio": 25.5, "existencias": 2.5, "marcas": {"nombre": "Dulce"},
       "created_at": "2024-05-01 10:30:00"},
      {"id": 2, "nombre": "Sal\ryodada", "existencias": "abc", "descripcion": "línea 1\nlínea 2"}
    ])");
}

// The file is opened without text mode, so line endings arrive unchanged and the check for CRLF
// means something on every platform.
QString readText(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// Column order is shared by the CSV and workbook checks; the expected rows below follow it by
// position.
const QStringList kProductHeaders = {"ID", "Nombre", "Código", "Precio Costo (L.)", "Precio Venta (L.)",
                                     "Existencias", "Categoría", "Marca", "Impuesto", "Descripción", "Fecha Creado"};
}  // namespace

class ExportServiceTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row. A file from an earlier test
    // can therefore not pass for a new one, and the exporter has to create the folder itself.
    void init() {
        QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)).removeRecursively();
    }

    void productsCsvReadsBack() {
        const Json rows = threeProducts();
        // waitFor runs an event loop until the coroutine ends, which lets the test stay an
        // ordinary function.
        const auto path = QCoro::waitFor(ExportService::exportProductosToCSV(QStringLiteral("Productos_2025-03-05.csv"), rows));
        QVERIFY(path);
        QCOMPARE(*path, QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) +
                            QStringLiteral("/Productos_2025-03-05.csv"));
        const QString text = readText(*path);
        QVERIFY(!text.startsWith(QChar(0xFEFF)));
        QVERIFY(!text.contains(QStringLiteral("\r\n")));
        QVERIFY(text.endsWith(QLatin1Char('\n')));
        // Gaps are filled by column: missing prices become 0, missing category, brand and tax a
        // dash, missing code, description and date stay empty. A timestamp is cut at its "T", so
        // 2024-05-31T14:02:11.000000Z gives 2024-05-31, while the one with a space is kept whole.
        const QString expected =
            kProductHeaders.join(QLatin1Char(',')) + QLatin1Char('\n') +
            // "abc" counts as 0 and comes first; it is written as sent. A lone CR breaks a row in
            // spreadsheets as a line feed does, so it is quoted too.
            QStringLiteral("2,\"Sal\ryodada\",,0,0,abc,-,-,-,\"línea 1\nlínea 2\",\n") +
            QStringLiteral("1,Azúcar,,0,25.5,2.5,-,Dulce,-,,2024-05-01 10:30:00\n") +
            QStringLiteral("3,\"Café, molido\",750,10,12.0,12.0,Bebidas,Maya,ISV 15%,\"Dice \"\"premium\"\"\",2024-05-31\n");
        QCOMPARE(text, expected);
        QCOMPARE(rows[0]["id"], Json(3));  // the caller's list keeps its order
    }

    void productsXlsxReadsBack() {
        const auto path = QCoro::waitFor(ExportService::exportProductosToExcel(QStringLiteral("Productos.xlsx"), threeProducts()));
        QVERIFY(path);
        const XlsxSheet s = XlsxSheet::read(*path);
        QVERIFY(s.ok);
        QCOMPARE(s.sheetNames, QStringList{QStringLiteral("Sheet1")});
        QCOMPARE(s.row(1, 11), kProductHeaders);
        for (int c = 0; c < 11; ++c) {
            // Column letters come from adding the index to 'A', so 0 gives A and 10 gives K; this
            // holds for single-letter columns only.
            const QString ref = QString(QChar('A' + c));
            QVERIFY2(s.bold.value(ref + "1"), qPrintable(ref));
            QVERIFY(!s.bold.value(ref + "2"));
            // Widths are keyed by column number from 1. The range accepts a stored width slightly
            // above 20.
            QVERIFY(s.widths.value(c + 1) >= 20 && s.widths.value(c + 1) < 21);
        }
        // The same values as in the CSV, but without its quoting: the lone CR must survive the XML
        // round trip.
        QCOMPARE(s.row(2, 6), QStringList({"2", "Sal\ryodada", "", "0", "0", "abc"}));
        QCOMPARE(s.row(3, 11), QStringList({"1", "Azúcar", "", "0", "25.5", "2.5", "-", "Dulce", "-", "",
                                           "2024-05-01 10:30:00"}));
        QCOMPARE(s.row(4, 11), QStringList({"3", "Café, molido", "750", "10", "12.0", "12.0", "Bebidas", "Maya",
                                           "ISV 15%", "Dice \"premium\"", "2024-05-31"}));
        // A cell with no type counts as numeric in this format, so an empty type is ruled out as
        // well as "n". As a number, 12.0 would lose its final zero.
        QVERIFY(s.types.value("E4") != QLatin1String("n") && !s.types.value("E4").isEmpty());  // text, not a number
    }

    void stockOrderAndEmptyLists() {
        // Missing and unreadable stock both count as 0, so the sort keys are 5, 0, 0 and -1: id 4
        // comes first and id 1 last.
        Json rows = Json::parse(R"([{"id":1,"existencias":5},{"id":2},{"id":3,"existencias":"abc"},{"id":4,"existencias":-1}])");
        const auto csv = QCoro::waitFor(ExportService::exportProductosToCSV(QStringLiteral("o.csv"), rows));
        const QStringList lines = readText(*csv).split(QLatin1Char('\n'));
        QCOMPARE(lines[1].section(',', 0, 0), QStringLiteral("4"));
        QCOMPARE(lines[4].section(',', 0, 0), QStringLiteral("1"));
        // Ids 2 and 3 tie at 0, and either order is accepted.
        QVERIFY(lines[2].startsWith(QStringLiteral("2,")) || lines[2].startsWith(QStringLiteral("3,")));
        // Field 5 is the stock column. Joining it from both tied lines checks the two texts at
        // once: a missing value is written as 0, while "abc" is written as it came.
        QCOMPARE(lines[2].section(',', 5, 5) + lines[3].section(',', 5, 5),
                 lines[2].startsWith(QStringLiteral("2,")) ? QStringLiteral("0abc") : QStringLiteral("abc0"));

        // An empty list is not a failure; it gives a file with the header alone.
        const auto emptyCsv = QCoro::waitFor(ExportService::exportProductosToCSV(QStringLiteral("e.csv"), Json::array()));
        QCOMPARE(readText(*emptyCsv), kProductHeaders.join(QLatin1Char(',')) + QLatin1Char('\n'));
        const auto emptyXlsx = QCoro::waitFor(ExportService::exportProductosToExcel(QStringLiteral("e.xlsx"), Json::array()));
        const XlsxSheet s = XlsxSheet::read(*emptyXlsx);
        QCOMPARE(s.row(1, 11), kProductHeaders);
        QVERIFY(!s.cells.contains(QStringLiteral("A2")));
    }

    void sameNameReplacesAndBadRowsFail() {
        const QString name = QStringLiteral("Productos_2025-03-05.xlsx");
        QVERIFY(QCoro::waitFor(ExportService::exportProductosToExcel(name, threeProducts())));
        // The nested braces build an array holding one object, {"id": 99}. The first file had
        // three data rows, so an empty A3 shows that it was replaced as a whole and not written
        // over in place.
        const auto again = QCoro::waitFor(ExportService::exportProductosToExcel(name, Json::array({{{"id", 99}}})));
        QCOMPARE(XlsxSheet::read(*again).at(QStringLiteral("A2")), QStringLiteral("99"));
        QVERIFY(!XlsxSheet::read(*again).cells.contains(QStringLiteral("A3")));
        // No file with the temporary ".part" suffix may remain beside the finished one.
        QVERIFY(!QFile::exists(*again + QStringLiteral(".part")));

        // Rows that are plain numbers make the whole export fail, with no path returned.
        QVERIFY(!QCoro::waitFor(ExportService::exportProductosToCSV(QStringLiteral("b.csv"), Json::array({1, 2}))));
        // A category given as text instead of an object also fails the export, unlike a brand
        // given as text, which becomes a dash in the brand rule below.
        QVERIFY(!QCoro::waitFor(
            ExportService::exportProductosToExcel(QStringLiteral("b.xlsx"), Json::array({{{"categorias", "Bebidas"}}}))));
        // A failed export must leave no file under the final name.
        QVERIFY(!QFile::exists(ExportService::downloadDirectory() + QStringLiteral("/b.xlsx")));
    }

    // An empty name counts as missing, so the search goes on from "marca" to the other sources and
    // ends with a dash.
    void brandNameRule_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("marca");
        QTest::newRow("marca map") << R"({"marca":{"nombre":"A"},"marcas":{"nombre":"B"}})" << "A";
        QTest::newRow("empty marca, marcas") << R"({"marca":{"nombre":""},"marcas":{"nombre":"B"}})" << "B";
        QTest::newRow("marca_nombre") << R"({"marca":{"nombre":""},"marca_nombre":"C"})" << "C";
        QTest::newRow("none") << R"({})" << "-";
        QTest::newRow("marca as text") << R"({"marca":"Texto"})" << "-";
    }
    void brandNameRule() {
        // The row travels as JSON text and is parsed here, which keeps the data table readable.
        QFETCH(QString, row);
        QFETCH(QString, marca);
        QCOMPARE(ExportService::marcaNombre(Json::parse(row.toStdString())), marca);
    }

    void escapeCsv_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("plain") << "abc" << "abc";
        QTest::newRow("comma") << "a,b" << "\"a,b\"";
        // An inner quote is doubled and the whole field wrapped: a"b becomes "a""b".
        QTest::newRow("quote") << "a\"b" << "\"a\"\"b\"";
        QTest::newRow("lf") << "a\nb" << "\"a\nb\"";
        QTest::newRow("cr only") << "a\rb" << "\"a\rb\"";
    }
    void escapeCsv() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(ExportService::escapeCsv(in), out);
    }

    // Ingredient rows nest most of their fields under "ingrediente". The second row lacks that
    // object altogether and must still be exported.
    void ingredients() {
        const Json rows = Json::parse(R"([
          {"ingrediente": {"id": 4, "nombre": "Harina", "tipo": "simple", "unidades": {"nombre": "kg"}},
           "existencias": 7.0, "sucursal": {"nombre": "Centro"}},
          {"existencias": null}
        ])");
        const auto csv = QCoro::waitFor(ExportService::exportIngredientesToCSV(rows, QStringLiteral("Ingredientes.csv")));
        // Null stock counts as 0, so the second input row comes out first, before 7.0. Its missing
        // texts stay empty here, with no dash as in products.
        QCOMPARE(readText(*csv), QStringLiteral("ID,Nombre,Tipo,Unidad,Existencias,Sucursal\n,,,,0,\n4,Harina,simple,kg,7.0,Centro\n"));
        const auto xlsx = QCoro::waitFor(ExportService::exportIngredientesToExcel(rows, QStringLiteral("Ingredientes.xlsx")));
        const XlsxSheet s = XlsxSheet::read(*xlsx);
        QCOMPARE(s.row(1, 6), QStringList({"ID", "Nombre", "Tipo", "Unidad", "Existencias", "Sucursal"}));
        QCOMPARE(s.row(3, 6), QStringList({"4", "Harina", "simple", "kg", "7.0", "Centro"}));
        QCOMPARE(s.at("E2"), QStringLiteral("0"));
    }

    void damagedStockWorkbook() {
        // The summary holds only two of the five figures that the report prints.
        const Json resumen = {{"total_registros", 2}, {"total_cantidad", 12.5}};
        const Json rows = Json::parse(R"([
          {"created_at": "2024-05-31 14:02:11", "producto_nombre": "Leche", "cantidad": 3.0, "etapa": "cuarentena"},
          {"created_at": "2024-05", "producto_nombre": "Pan", "proveedor_nombre": "Panisa", "sucursal_nombre": "Norte",
           "cantidad": 1, "resultado": "desechado"}
        ])");
        const auto path = QCoro::waitFor(ExportService::exportDamagedStockReportToExcel(
            QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"), QStringLiteral("InventarioDanado_2024-05-01_2024-05-31.xlsx"),
            QStringLiteral("Todos los proveedores"), resumen, rows));
        QVERIFY(path);
        const XlsxSheet s = XlsxSheet::read(*path);
        QCOMPARE(s.sheetNames, QStringList{QStringLiteral("Sheet1")});
        const QStringList labels = {"Reporte", "Desde", "Hasta", "Proveedor", "Registros", "Cantidad total",
                                    "Recuperado", "Desechado", "Pendiente"};
        // The last three values are 0 because the summary lacks them. They are not counted from
        // the rows, although one row has the result "desechado".
        const QStringList values = {"Inventario Dañado", "2024-05-01", "2024-05-31", "Todos los proveedores",
                                    "2", "12.5", "0", "0", "0"};
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(s.row(i + 1, 2), QStringList({labels[i], values[i]}));
            QVERIFY(s.bold.value(QStringLiteral("A%1").arg(i + 1)));
            QVERIFY(!s.bold.value(QStringLiteral("B%1").arg(i + 1)));
        }
        // Row 10 stays empty to separate the label block from the table, whose header is in row
        // 11.
        QVERIFY(!s.cells.contains("A10"));
        QCOMPARE(s.row(11, 7), QStringList({"Fecha", "Producto", "Proveedor", "Sucursal", "Cantidad", "Etapa", "Resultado"}));
        QVERIFY(s.bold.value("G11"));
        // Here a missing supplier and branch get their own texts, and a missing stage or result
        // stays empty. The date loses its time even after a space, unlike in the product export.
        QCOMPARE(s.row(12, 7), QStringList({"2024-05-31", "Leche", "Sin proveedor", "N/A", "3.0", "cuarentena", ""}));
        // A date shorter than a full day, "2024-05", is written as it is. This row has the smaller
        // quantity yet stays second, so the table is not sorted by quantity.
        QCOMPARE(s.row(13, 7), QStringList({"2024-05", "Pan", "Panisa", "Norte", "1", "", "desechado"}));
        // Column B is the wide one, since it holds both the summary values and the product names.
        QVERIFY(s.widths.value(2) >= 28 && s.widths.value(2) < 29);
        for (int c : {1, 3, 4, 5, 6, 7}) QVERIFY(s.widths.value(c) >= 20 && s.widths.value(c) < 21);
    }

    // A CSV cell that starts with =, +, - or @ could be run as a formula by a spreadsheet, so such
    // text gets a leading apostrophe.
    void formulaLikeTextIsWrittenAsText() {
        // Built in code: these texts hold the closing sequence of a raw string.
        const Json rows = Json::array({Json{{"id", 1}, {"nombre", "=HYPERLINK(\"http://x\")"}, {"codigo_barra", "@SUM(A1)"},
                                            {"precio_compra", -5}, {"precio", 10}, {"existencias", -2},
                                            {"categorias", {{"nombre", "+Bebidas"}}}, {"marca", {{"nombre", "-Maya"}}},
                                            {"impuestos", {{"nombre", "ISV"}}}, {"descripcion", "=1+1, dos"}}});
        const auto path = QCoro::waitFor(ExportService::exportProductosToCSV(QStringLiteral("f.csv"), rows));
        QVERIFY(path);
        const QStringList lines = readText(*path).split(QLatin1Char('\n'));
        // Text cells get an apostrophe; the negative cost and stock stay numbers.
        QCOMPARE(lines.value(1), QStringLiteral("1,\"'=HYPERLINK(\"\"http://x\"\")\",'@SUM(A1),-5,10,-2,'+Bebidas,'-Maya,ISV,"
                                                "\"'=1+1, dos\","));
        // Every text column of the ingredient export is covered, with a negative stock to show
        // that numbers are exempt.
        const Json ingredientes = Json::parse(R"([
          {"ingrediente": {"id": 4, "nombre": "-Harina", "tipo": "=tipo", "unidades": {"nombre": "@kg"}},
           "existencias": -1.5, "sucursal": {"nombre": "+Norte"}}
        ])");
        const auto ipath = QCoro::waitFor(ExportService::exportIngredientesToCSV(ingredientes, QStringLiteral("i.csv")));
        QVERIFY(ipath);
        QCOMPARE(readText(*ipath).split(QLatin1Char('\n')).value(1), QStringLiteral("4,'-Harina,'=tipo,'@kg,-1.5,'+Norte"));
        QCOMPARE(ExportService::guardCsvText(QString()), QString());
        // A lone dash must pass unchanged, because it is the filler for a missing category, brand
        // or tax.
        QCOMPARE(ExportService::guardCsvText(QStringLiteral("-")), QStringLiteral("-"));
        // Only the first character matters; an equals sign further in is harmless text.
        QCOMPARE(ExportService::guardCsvText(QStringLiteral("Pan = harina")), QStringLiteral("Pan = harina"));
    }

    void downloadsThatTakeNoFileFallBackToTemporaryFolder_data() {
        QTest::addColumn<bool>("xlsx");
        QTest::newRow("csv") << false;
        QTest::newRow("xlsx") << true;
    }
    // Writing to downloads fails at the final name, so the export must move on to the temporary
    // folder and keep the file name.
    void downloadsThatTakeNoFileFallBackToTemporaryFolder() {
        QFETCH(bool, xlsx);
        const QString name = xlsx ? QStringLiteral("bloqueado.xlsx") : QStringLiteral("bloqueado.csv");
        const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        // The folder is there, but the file cannot be put in it (a folder stands in its place;
        // unlike permissions, that holds for every user).
        QVERIFY(QDir().mkpath(downloads + QLatin1Char('/') + name));
        const auto path = QCoro::waitFor(xlsx ? ExportService::exportProductosToExcel(name, threeProducts())
                                              : ExportService::exportProductosToCSV(name, threeProducts()));
        QVERIFY(path);
        QCOMPARE(*path, QDir::tempPath() + QLatin1Char('/') + name);
        QVERIFY(QFileInfo(*path).isFile() && QFileInfo(*path).size() > 0);
        // The folder in the way must be neither replaced nor removed, and the failed attempt must
        // clear its partial file.
        QVERIFY(QFileInfo(downloads + QLatin1Char('/') + name).isDir());
        QVERIFY(!QFile::exists(downloads + QLatin1Char('/') + name + QStringLiteral(".part")));
        // The cleanup before each test covers downloads only, so a file in the temporary folder is
        // removed here.
        QFile::remove(*path);
    }

    void fallsBackToTemporaryFolder() {
        const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        // The parent of the downloads folder may not exist either, and the blocking file cannot be
        // created without it.
        QDir().mkpath(QFileInfo(downloads).path());
        QFile blocker(downloads);  // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const auto path = QCoro::waitFor(ExportService::exportProductosToCSV(QStringLiteral("t.csv"), Json::array()));
        // The blocker goes before the checks, because a failed QVERIFY returns at once and would
        // leave it in place for later tests.
        QFile::remove(downloads);
        QVERIFY(path);
        QCOMPARE(*path, QDir::tempPath() + QStringLiteral("/t.csv"));
        QFile::remove(*path);
    }
};
VOK_TEST(ExportServiceTest)

#include "export_service_tests.moc"

/*
 * Writes product, ingredient and damaged-stock rows as CSV or XLSX files and reports where each
 * file landed. An export call goes through `run`, which picks the folder, calls the matching write
 * function with a full path and turns any exception into an empty result. The kind of exception
 * steers the flow: ExportWriteError leads to a second try in the temporary folder, while any other
 * ends the export. Product exports do this on a worker thread; ingredient and damaged-stock
 * exports do it on the thread that runs the coroutine. CSV text is built in memory and saved in
 * one go, whereas workbooks are streamed row by row.
 */
#include "documents/export_service.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <xlsxwriter.h>

#include "core/lazy_calls.h"
#include "vok/system_libraries.h"

#include "core/json_cast.h"
#include "documents/export_cells.h"
#include "documents/product_export_table.h"

namespace {

// Throws invalid_argument rather than ExportWriteError, so `run` does not try another folder for
// rows that would fail there too.
void requireRows(const Json& rows) {
    if (!rows.is_array()) throw std::invalid_argument("la lista de filas no es una lista");
    for (const Json& r : rows)
        if (!r.is_object()) throw std::invalid_argument("una fila no es un objeto");
}

// The rows sorted by stock, lowest first; the caller's list keeps its order.
std::vector<const Json*> sortedByStock(const Json& rows) {
    // The keys are worked out once per row, not at each comparison. The result points into `rows`,
    // which must stay alive and unchanged while it is used. Stocks "5", "abc" and "2" get the keys
    // 5, 0 and 2, so the order is "abc", "2", "5"; equal keys keep their incoming order.
    requireRows(rows);
    std::vector<std::pair<double, const Json*>> keyed;
    keyed.reserve(rows.size());
    for (const Json& r : rows) keyed.emplace_back(export_cells::stockKey(r), &r);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Json*> out;
    out.reserve(keyed.size());
    for (const auto& k : keyed) out.push_back(k.second);
    return out;
}

// The order has to match the column numbers of ProductExportTable, and kProductTextColumns counts
// positions in this list: 1 is the name, 9 the description. A column moved here must be moved in
// both.
const QStringList& productHeaders() {
    static const QStringList h = {QStringLiteral("ID"),          QStringLiteral("Nombre"),
                                  QStringLiteral("Código"),      QStringLiteral("Precio Costo (L.)"),
                                  QStringLiteral("Precio Venta (L.)"), QStringLiteral("Existencias"),
                                  QStringLiteral("Categoría"),   QStringLiteral("Marca"),
                                  QStringLiteral("Impuesto"),    QStringLiteral("Descripción"),
                                  QStringLiteral("Fecha Creado")};
    return h;
}

const QStringList& ingredientHeaders() {
    static const QStringList h = {QStringLiteral("ID"),     QStringLiteral("Nombre"),      QStringLiteral("Tipo"),
                                  QStringLiteral("Unidad"), QStringLiteral("Existencias"), QStringLiteral("Sucursal")};
    return h;
}

// Gives the cells in the order of ingredientHeaders. Id, name, type and unit come from the nested
// "ingrediente" map, stock and branch from the row itself. Without that map the first four stay
// empty; if it is something other than an object, nestedMap throws and the export fails.
QStringList ingredientCells(const Json& row) {
    const Json* ing = export_cells::nestedMap(row, "ingrediente");
    // Static, so that the reference `i` can stand for a missing ingredient without building an
    // object for each row.
    static const Json empty = Json::object();
    const Json& i = ing ? *ing : empty;
    return {export_cells::plain(fieldOrNull(i, "id"), QString()),
            export_cells::plain(fieldOrNull(i, "nombre"), QString()),
            export_cells::plain(fieldOrNull(i, "tipo"), QString()),
            export_cells::nestedText(i, "unidades", "nombre", QString()),
            export_cells::plain(fieldOrNull(row, "existencias"), QStringLiteral("0")),
            export_cells::nestedText(row, "sucursal", "nombre", QString())};
}

// The columns of free text (names, descriptions, categories…), as opposed to ids,
// amounts, quantities and dates.
const QList<int> kProductTextColumns = {1, 2, 6, 7, 8, 9};
// Column 4, the stock, is left out on purpose: guardCsvText would turn a quantity of -3 into the
// text '-3.
const QList<int> kIngredientTextColumns = {1, 2, 3, 5};

// The file could not be written where it was meant to go (as opposed to rows that do
// not read): the export tries the temporary folder instead.
class ExportWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The guard runs before the quoting, so the apostrophe ends up inside the quotes: =A1,B1 becomes
// "'=A1,B1". The header line is passed without text columns and is therefore only quoted where
// needed.
void appendCsvLine(QByteArray& out, const QStringList& cells, const QList<int>& textColumns = {}) {
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i) out.append(',');
        const QString& cell = cells[i];
        out.append(ExportService::escapeCsv(textColumns.contains(int(i)) ? ExportService::guardCsvText(cell) : cell)
                       .toUtf8());
    }
    out.append('\n');
}

// QSaveFile writes beside the target and replaces it at commit; when one of these throws fires
// first, the unfinished file is dropped and an existing target stays. Each failure becomes an
// ExportWriteError so that `run` can try the temporary folder.
void writeAll(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw ExportWriteError(file.errorString().toStdString());
    if (file.write(bytes) != bytes.size()) throw ExportWriteError(file.errorString().toStdString());
    if (!file.commit()) throw ExportWriteError(file.errorString().toStdString());
}

// `rows` in file order; `cells` gives one row's texts.
template <class Rows, class CellsFn>
void writeCsv(const QString& path, const QStringList& headers, const Rows& rows, CellsFn cells,
              const QList<int>& textColumns) {
    // All cells are read before the file is opened, so a row that throws leaves nothing on disk.
    // The reserve is only an estimate that saves regrowth: 1000 rows set aside 96,128 bytes, and
    // longer content still fits.
    QByteArray out;
    out.reserve(static_cast<qsizetype>(rows.size()) * 96 + 128);
    appendCsvLine(out, headers);
    for (const auto& r : rows) appendCsvLine(out, cells(r), textColumns);
    writeAll(path, out);
}

// The libxlsxwriter calls a workbook makes, taken when the first workbook is written:
// the library (and the zip and crypto code it brings) is not loaded at start-up.
struct XlsxCalls {
    // decltype takes each signature from the library's header without calling or linking to the
    // function, so a pointer cannot drift from its declaration.
    decltype(&::workbook_new_opt) workbook_new_opt;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet;
    decltype(&::workbook_add_format) workbook_add_format;
    decltype(&::format_set_bold) format_set_bold;
    decltype(&::worksheet_set_column) worksheet_set_column;
    decltype(&::worksheet_write_string) worksheet_write_string;
    decltype(&::workbook_close) workbook_close;
    decltype(&::lxw_strerror) lxw_strerror;
};

const XlsxCalls& xlsxCalls() {
    // Workers and the calling thread may get here at the same time; the language runs a static's
    // initialization once and makes the others wait. A null result is kept as well, so later calls
    // go straight to the throw below.
    static const XlsxCalls* const calls =
        openLazyCalls<XlsxCalls>(vok::build::kXlsxwriterLibrary, "XLSX", [](vok::engine::LazyLibrary& lib) {
            return XlsxCalls{
                VOK_LAZY_FUNCTION(lib, workbook_new_opt),       VOK_LAZY_FUNCTION(lib, workbook_add_worksheet),
                VOK_LAZY_FUNCTION(lib, workbook_add_format),    VOK_LAZY_FUNCTION(lib, format_set_bold),
                VOK_LAZY_FUNCTION(lib, worksheet_set_column),   VOK_LAZY_FUNCTION(lib, worksheet_write_string),
                VOK_LAZY_FUNCTION(lib, workbook_close),         VOK_LAZY_FUNCTION(lib, lxw_strerror),
            };
        });
    if (!calls) throw ExportWriteError("no se pudo abrir la biblioteca de libros XLSX");
    return *calls;
}

// One workbook, one sheet "Sheet1", every cell text. Rows are streamed in order
// (constant-memory mode), into a file beside the target that replaces it only once the
// workbook was encoded completely, so a failure leaves no half-written file.
class Workbook {
public:
    // The library is fetched first, as `x_` is the first member, so no file is touched when it
    // cannot be opened. A leftover ".part" file of an earlier run is removed before the new one
    // starts.
    explicit Workbook(const QString& target) : x_(xlsxCalls()), target_(target) {
        tmpPath_ = target + QStringLiteral(".part");
        QFile::remove(tmpPath_);
        lxw_workbook_options options{};
        // In this mode a row is flushed once a later one begins, so cells have to be written from
        // the top row down; going back to an earlier row does not work.
        options.constant_memory = LXW_TRUE;
        pathBytes_ = QFile::encodeName(tmpPath_);
        wb_ = x_.workbook_new_opt(pathBytes_.constData(), &options);
        if (!wb_) throw ExportWriteError("no se pudo crear el libro");
        ws_ = x_.workbook_add_worksheet(wb_, nullptr);
        bold_ = x_.workbook_add_format(wb_);
        x_.format_set_bold(bold_);
        if (!ws_ || !bold_) throw std::runtime_error("no se pudo crear la hoja");
    }
    // Does its work only when save() was not reached, for example because a row threw. The
    // workbook is closed before the file is removed, since closing is what frees it and also
    // writes the file.
    ~Workbook() {
        if (wb_) {
            x_.workbook_close(wb_);
            QFile::remove(tmpPath_);
        }
    }
    // Columns count from 0 and `last` is included; the width is in characters, not pixels.
    void width(int first, int last, double w) { x_.worksheet_set_column(ws_, first, last, w, nullptr); }
    void text(int row, int col, const QString& value, bool bold = false) {
        // A cell holds at most 32,767 characters; longer texts are cut rather than lost.
        constexpr qsizetype kMaxCell = 32767;
        // The cut is made before the conversion because the limit counts characters, not bytes: a
        // text of 40,000 characters keeps its first 32,767.
        const QByteArray utf8 = value.size() > kMaxCell ? value.left(kMaxCell).toUtf8() : value.toUtf8();
        const lxw_error err = x_.worksheet_write_string(ws_, row, col, utf8.constData(), bold ? bold_ : nullptr);
        // A plain runtime_error, so a rejected cell ends the export without a second try in the
        // temporary folder.
        if (err != LXW_NO_ERROR) throw std::runtime_error(x_.lxw_strerror(err));
    }
    void rowOf(int row, const QStringList& cells, bool bold = false) {
        for (int c = 0; c < cells.size(); ++c) text(row, c, cells[c], bold);
    }
    // A UTF-8 text ending in a NUL, as the product table holds its cells.
    void utf8(int row, int col, const char* value, size_t size) {
        // Within the cell's limit in bytes it is within it in characters too.
        if (size > 32767) {
            // More bytes than the limit need not mean too many characters: 20,000 two-byte letters
            // take 40,000 bytes and still go in whole, so `text` decides by the decoded length.
            text(row, col, QString::fromUtf8(value, qsizetype(size)));
            return;
        }
        // Takes the table's bytes directly, with no conversion per cell. No length is passed,
        // which is why the text has to end in a NUL.
        const lxw_error err = x_.worksheet_write_string(ws_, lxw_row_t(row), lxw_col_t(col), value, nullptr);
        if (err != LXW_NO_ERROR) throw std::runtime_error(x_.lxw_strerror(err));
    }
    // Has to be the last call on the workbook, as the sheet and the bold format are gone once it
    // is closed.
    void save() {
        const lxw_error err = x_.workbook_close(wb_);
        // Closing frees the workbook even when it reports an error, so the pointer is cleared
        // before anything can throw; otherwise the destructor would close it a second time.
        wb_ = nullptr;
        if (err != LXW_NO_ERROR || QFileInfo(tmpPath_).size() == 0) {
            QFile::remove(tmpPath_);
            throw ExportWriteError(std::string("no se pudo codificar el libro: ") + x_.lxw_strerror(err));
        }
        // QFile::rename refuses to replace an existing file, so the old target has to go first. By
        // now the new workbook is complete on disk.
        QFile::remove(target_);
        if (!QFile::rename(tmpPath_, target_)) {
            QFile::remove(tmpPath_);
            throw ExportWriteError("no se pudo escribir el archivo");
        }
    }

private:
    const XlsxCalls& x_;
    QString target_, tmpPath_;
    QByteArray pathBytes_;
    // Null means that there is nothing left to close. The sheet and the format below belong to the
    // workbook and are freed with it.
    lxw_workbook* wb_ = nullptr;
    lxw_worksheet* ws_ = nullptr;
    lxw_format* bold_ = nullptr;
};

void writeXlsx(const QString& path, const QStringList& headers, const std::vector<const Json*>& rows,
               QStringList (*cells)(const Json&)) {
    Workbook wb(path);
    // Column numbers start at 0, so six headers span columns 0 to 5.
    wb.width(0, static_cast<int>(headers.size()) - 1, 20);
    wb.rowOf(0, headers, true);
    // Row 0 holds the headers. The counter only goes up, as the streaming mode requires.
    int r = 1;
    for (const Json* row : rows) wb.rowOf(r++, cells(*row));
    wb.save();
}

// A table carries the problem found in its rows as a text instead of an exception. Raising it
// here, inside the write function, lets `run` log it and return an empty result like any other
// failure.
void requireTable(const ProductExportTable& table) {
    if (!table.fault().empty()) throw std::invalid_argument(table.fault());
}

// Copies each view into a QString by its length, so the returned texts do not depend on the table.
QStringList productRowTexts(const ProductExportTable& table, uint32_t row) {
    QStringList cells;
    cells.reserve(ProductExportTable::kColumns);
    for (int c = 0; c < ProductExportTable::kColumns; ++c) {
        const std::string_view v = table.cell(row, c);
        cells.append(QString::fromUtf8(v.data(), qsizetype(v.size())));
    }
    return cells;
}

// Calls `write` with a full path and returns the path that was really used, or nothing on failure;
// no exception from `write` gets past it. `write` may be called twice with different paths, so it
// must not use up its data on the first call.
template <class WriteFn>
ExportService::Result run(const QString& fileName, const char* okMessage, const char* failMessage, WriteFn write) {
    try {
        const QString folder = ExportService::downloadDirectory();
        QString path = folder + QLatin1Char('/') + fileName;
        try {
            write(path);
        } catch (const ExportWriteError& e) {
            // A Downloads folder that is there but takes no file: the temporary folder, as
            // when there is no Downloads folder at all.
            const QString temp = QDir::tempPath();
            // downloadDirectory may already have fallen back to the temporary folder. A second try
            // would then hit the same place, so the error goes on to the outer handler.
            if (QDir(folder) == QDir(temp)) throw;
            qDebug().noquote() << QStringLiteral("No se pudo obtener directorio de descargas: ") + QString::fromUtf8(e.what());
            path = temp + QLatin1Char('/') + fileName;
            // A failure of this second try is thrown from within a handler, so the outer catch
            // takes it and the result is empty.
            write(path);
        }
        qDebug().noquote() << QString::fromUtf8(okMessage) + path;
        return path;
    } catch (const std::exception& e) {
        qDebug().noquote() << QString::fromUtf8(failMessage) + QString::fromUtf8(e.what());
    } catch (...) {
        qDebug().noquote() << QString::fromUtf8(failMessage) + QStringLiteral("error desconocido");
    }
    return std::nullopt;
}

// `run` on a worker thread: tens of thousands of rows are written while the window keeps
// painting. `write` owns what it writes.
template <class WriteFn>
QCoro::Task<ExportService::Result> runOnWorker(QString fileName, const char* okMessage, const char* failMessage,
                                               WriteFn write) {
    // The file name and `write` are moved into the task, so the worker does not depend on the
    // caller's variables. The two messages are carried as bare pointers and have to be string
    // literals or otherwise outlive the task.
    QFuture<ExportService::Result> writing =
        QtConcurrent::run([fileName = std::move(fileName), okMessage, failMessage, write = std::move(write)] {
            return run(fileName, okMessage, failMessage, [&write](const QString& path) { write(path); });
        });
    // Suspends the coroutine without blocking its thread. Once it resumes the future is finished,
    // so result() returns at once.
    co_await writing;
    co_return writing.result();
}

}  // namespace

QString ExportService::escapeCsv(const QString& value) {
    // A lone carriage return ends a row in spreadsheets as well: it is quoted like a line feed.
    if (value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"')) || value.contains(QLatin1Char('\n')) ||
        value.contains(QLatin1Char('\r'))) {
        QString quoted = value;
        // Inner quotes are doubled before the outer pair is added, or the outer pair would be
        // doubled too: 5" tubo becomes "5"" tubo".
        quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    return value;
}

// Meant for CSV only: workbook cells are written as strings and need no mark. The size test also
// keeps front() away from an empty text. For example, =SUM(A1) becomes '=SUM(A1), while a single
// "-" is left alone.
QString ExportService::guardCsvText(const QString& value) {
    // A spreadsheet runs a cell that begins like a formula; the apostrophe makes it text.
    // A lone sign is no formula: it is the placeholder of an empty name, kept as written.
    if (value.size() > 1 && QStringLiteral("=+-@").contains(value.front())) return QLatin1Char('\'') + value;
    return value;
}

QString ExportService::marcaNombre(const Json& p) { return QString::fromStdString(ProductExportTable::brandName(p)); }

QString ExportService::downloadDirectory() {
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!downloads.isEmpty()) {
        // mkpath also succeeds when the folder is already there. Whether it accepts files is not
        // tested here; that shows only when writing, and `run` handles it.
        if (QDir().mkpath(downloads) && QFileInfo(downloads).isDir()) return downloads;
        qDebug().noquote() << QStringLiteral("No se pudo obtener directorio de descargas: no se pudo crear ") + downloads;
    } else {
        qDebug().noquote() << QStringLiteral("No se pudo obtener directorio de descargas: sin carpeta de descargas");
    }
    return QDir::tempPath();
}

// Goes through the same table as the other overload, so both give the same file. The temporary
// table lives until the call returns.
void ExportService::writeProductosCsv(const QString& path, const Json& rows) {
    writeProductosCsv(path, ProductExportTable::fromRows(rows));
}

void ExportService::writeProductosXlsx(const QString& path, const Json& rows) {
    writeProductosXlsx(path, ProductExportTable::fromRows(rows));
}

void ExportService::writeProductosCsv(const QString& path, const ProductExportTable& rows) {
    requireTable(rows);
    // The table stays in place and only row numbers are sorted; the lambda looks up each row's
    // texts when its line is built.
    writeCsv(path, productHeaders(), rows.orderByStock(),
             [&rows](uint32_t row) { return productRowTexts(rows, row); }, kProductTextColumns);
}

void ExportService::writeProductosXlsx(const QString& path, const ProductExportTable& rows) {
    requireTable(rows);
    // Worked out before the workbook is opened, and rows are then written to the sheet from the
    // top down while `row` jumps around in the table.
    const std::vector<uint32_t> order = rows.orderByStock();
    Workbook wb(path);
    wb.width(0, ProductExportTable::kColumns - 1, 20);
    wb.rowOf(0, productHeaders(), true);
    int r = 1;
    for (const uint32_t row : order) {
        for (int c = 0; c < ProductExportTable::kColumns; ++c)
            wb.utf8(r, c, rows.cellText(row, c), rows.cell(row, c).size());
        ++r;
    }
    wb.save();
}

void ExportService::writeIngredientesCsv(const QString& path, const Json& rows) {
    // The sorted pointers refer to `rows`, which the caller holds until the file is written.
    writeCsv(path, ingredientHeaders(), sortedByStock(rows), [](const Json* r) { return ingredientCells(*r); },
             kIngredientTextColumns);
}

void ExportService::writeIngredientesXlsx(const QString& path, const Json& rows) {
    writeXlsx(path, ingredientHeaders(), sortedByStock(rows), ingredientCells);
}

void ExportService::writeDamagedStockXlsx(const QString& path, const QString& desde, const QString& hasta,
                                          const QString& proveedor, const Json& resumen, const Json& rows) {
    requireRows(rows);
    static const Json emptyMap = Json::object();
    // A null summary counts as an empty map, so its totals show "0". Any other kind that is not an
    // object is refused on the next line, before a file is created.
    const Json& sum = resumen.is_object() ? resumen : emptyMap;
    if (!resumen.is_object() && !resumen.is_null()) throw std::invalid_argument("el resumen no es un objeto");

    Workbook wb(path);
    wb.width(0, 0, 20);
    wb.width(1, 1, 28);
    wb.width(2, 6, 20);
    const QList<QPair<QString, QString>> summary = {
        {QStringLiteral("Reporte"), QStringLiteral("Inventario Dañado")},
        {QStringLiteral("Desde"), desde},
        {QStringLiteral("Hasta"), hasta},
        {QStringLiteral("Proveedor"), proveedor},
        {QStringLiteral("Registros"), export_cells::plain(fieldOrNull(sum, "total_registros"), QStringLiteral("0"))},
        {QStringLiteral("Cantidad total"), export_cells::plain(fieldOrNull(sum, "total_cantidad"), QStringLiteral("0"))},
        {QStringLiteral("Recuperado"), export_cells::plain(fieldOrNull(sum, "total_recuperado"), QStringLiteral("0"))},
        {QStringLiteral("Desechado"), export_cells::plain(fieldOrNull(sum, "total_desechado"), QStringLiteral("0"))},
        {QStringLiteral("Pendiente"), export_cells::plain(fieldOrNull(sum, "total_pendiente"), QStringLiteral("0"))},
    };
    // The nine summary lines fill rows 0 to 8 and row 9 stays empty. A further summary line would
    // close that gap, and two would collide with the headers fixed at row 10.
    for (int i = 0; i < summary.size(); ++i) {
        wb.text(i, 0, summary[i].first, true);
        wb.text(i, 1, summary[i].second);
    }
    wb.rowOf(10, {QStringLiteral("Fecha"), QStringLiteral("Producto"), QStringLiteral("Proveedor"),
                  QStringLiteral("Sucursal"), QStringLiteral("Cantidad"), QStringLiteral("Etapa"),
                  QStringLiteral("Resultado")},
             true);
    // Data starts right below the headers and keeps the order of `rows`; unlike the other exports,
    // it is not sorted by stock. With no rows, the summary and the headers are still written.
    int r = 11;
    for (const Json& row : rows) {
        QString fecha = export_cells::plain(fieldOrNull(row, "created_at"), QString());
        // Keeps the first ten characters, which in an ISO timestamp are the YYYY-MM-DD part. A
        // shorter text stays as it is.
        if (fecha.size() > 10) fecha.truncate(10);
        // The fallback texts stand in only for missing or null values; an empty text from the row
        // stays empty.
        wb.rowOf(r++, {fecha, export_cells::plain(fieldOrNull(row, "producto_nombre"), QString()),
                       export_cells::plain(fieldOrNull(row, "proveedor_nombre"), QStringLiteral("Sin proveedor")),
                       export_cells::plain(fieldOrNull(row, "sucursal_nombre"), QStringLiteral("N/A")),
                       export_cells::plain(fieldOrNull(row, "cantidad"), QStringLiteral("0")), export_cells::plain(fieldOrNull(row, "etapa"), QString()),
                       export_cells::plain(fieldOrNull(row, "resultado"), QString())});
    }
    wb.save();
}

// Nothing is awaited here, so the whole file is written on the thread that runs the coroutine. The
// lambda may capture by reference because `run` finishes before the parameters go away.
QCoro::Task<ExportService::Result> ExportService::exportIngredientesToCSV(Json rows, QString fileName) {
    co_return run(fileName, "CSV ingredientes guardado en: ", "Error exportando CSV ingredientes: ",
                  [&](const QString& path) { writeIngredientesCsv(path, rows); });
}

QCoro::Task<ExportService::Result> ExportService::exportIngredientesToExcel(Json rows, QString fileName) {
    co_return run(fileName, "Excel ingredientes guardado en: ", "Error exportando ingredientes: ",
                  [&](const QString& path) { writeIngredientesXlsx(path, rows); });
}

QCoro::Task<ExportService::Result> ExportService::exportProductosToCSV(QString fileName, Json rows) {
    // The table is built here, on the calling thread; only the sorting and writing move to the
    // worker. The JSON rows are not needed by the worker.
    QCoro::Task<Result> writing = exportProductosToCSV(std::move(fileName), ProductExportTable::fromRows(rows));
    co_return co_await std::move(writing);
}

QCoro::Task<ExportService::Result> ExportService::exportProductosToExcel(QString fileName, Json rows) {
    QCoro::Task<Result> writing = exportProductosToExcel(std::move(fileName), ProductExportTable::fromRows(rows));
    co_return co_await std::move(writing);
}

// Not a coroutine itself: it hands back the task of runOnWorker. The table is moved into the
// lambda, so the worker owns its data and shares none with the window.
QCoro::Task<ExportService::Result> ExportService::exportProductosToCSV(QString fileName, ProductExportTable rows) {
    return runOnWorker(std::move(fileName), "CSV guardado en: ", "Error exportando CSV: ",
                       [rows = std::move(rows)](const QString& path) { writeProductosCsv(path, rows); });
}

QCoro::Task<ExportService::Result> ExportService::exportProductosToExcel(QString fileName, ProductExportTable rows) {
    return runOnWorker(std::move(fileName), "Excel guardado en: ", "Error exportando productos: ",
                       [rows = std::move(rows)](const QString& path) { writeProductosXlsx(path, rows); });
}

QCoro::Task<ExportService::Result> ExportService::exportDamagedStockReportToExcel(QString desde, QString hasta,
                                                                                  QString fileName, QString proveedor,
                                                                                  Json resumen, Json rows) {
    // The dates and the supplier are only printed in the summary; they do not filter `rows`, which
    // must already match them.
    co_return run(fileName, "Excel inventario dañado guardado en: ", "Error exportando inventario dañado: ",
                  [&](const QString& path) { writeDamagedStockXlsx(path, desde, hasta, proveedor, resumen, rows); });
}

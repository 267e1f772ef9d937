#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "documents/product_export_table.h"

// Writes lists that a screen already fetched into CSV and XLSX files in the user's
// Downloads folder (the temporary folder when there is none or it takes no file). Every operation gives
// the full path of the written file, or nothing when it failed; none throws. Showing
// the outcome and opening the file are the caller's business.
class ExportService {
public:
    using Result = std::optional<QString>;

    static QCoro::Task<Result> exportIngredientesToCSV(Json rows, QString fileName);
    static QCoro::Task<Result> exportIngredientesToExcel(Json rows, QString fileName);
    static QCoro::Task<Result> exportProductosToCSV(QString fileName, Json rows);
    static QCoro::Task<Result> exportProductosToExcel(QString fileName, Json rows);
    // The product export's own rows, written on a worker thread.
    static QCoro::Task<Result> exportProductosToCSV(QString fileName, ProductExportTable rows);
    static QCoro::Task<Result> exportProductosToExcel(QString fileName, ProductExportTable rows);
    static QCoro::Task<Result> exportDamagedStockReportToExcel(QString desde, QString hasta, QString fileName,
                                                               QString proveedor, Json resumen, Json rows);

    // The synchronous writers behind the operations above, for callers that are not
    // coroutines (benchmarks, tests). They throw std::exception on failure.
    static void writeProductosCsv(const QString& path, const Json& rows);
    static void writeProductosXlsx(const QString& path, const Json& rows);
    static void writeProductosCsv(const QString& path, const ProductExportTable& rows);
    static void writeProductosXlsx(const QString& path, const ProductExportTable& rows);
    static void writeIngredientesCsv(const QString& path, const Json& rows);
    static void writeIngredientesXlsx(const QString& path, const Json& rows);
    static void writeDamagedStockXlsx(const QString& path, const QString& desde, const QString& hasta,
                                      const QString& proveedor, const Json& resumen, const Json& rows);

    // The target folder: Downloads (created when missing), else the temporary folder.
    static QString downloadDirectory();
    // A CSV field: quoted, with inner quotes doubled, when it holds a comma, a quote, a line
    // feed or a carriage return.
    static QString escapeCsv(const QString& value);
    // A free-text cell as a spreadsheet shows it as text: one that begins with "=", "+", "-"
    // or "@" gets a leading apostrophe. Numbers are written as they are.
    static QString guardCsvText(const QString& value);
    // The product's brand: marca.nombre, marcas.nombre, marca_nombre, else "-".
    static QString marcaNombre(const Json& producto);
};

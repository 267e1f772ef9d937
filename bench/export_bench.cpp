// Exporting 50,000 products and 50,000 ingredient stock rows to CSV and to XLSX: wall
// time and peak memory. Each list and format runs in a child process of its own, so that
// one writer's high-water mark does not hide another's; the memory of the generated list
// is reported apart.
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "bench_data.h"
#include "proc_status.h"
#include "documents/export_service.h"
#include "services/productos_export_rows.h"

#include <xlsxwriter.h>

namespace {

long currentRssKb() { return vok::bench::procStatusKb("VmRSS"); }

struct Measure {
    double ms = 0;
    long baseRssKb = 0;  // after the list was built
    long peakRssKb = 0;
    long long bytes = 0;
};

Measure runOne(const std::string& list, const std::string& format, int count, const QString& dir) {
    const bool ingredientes = list == "ingredientes";
    const Json rows = ingredientes ? vok::bench::ingredientes(count) : vok::bench::productos(count);
    Measure m;
    m.baseRssKb = currentRssKb();
    const QString path = dir + QLatin1Char('/') + QString::fromStdString(list) +
                         (format == "csv" ? QStringLiteral(".csv") : QStringLiteral(".xlsx"));
    const auto start = std::chrono::steady_clock::now();
    if (ingredientes && format == "csv") ExportService::writeIngredientesCsv(path, rows);
    else if (ingredientes) ExportService::writeIngredientesXlsx(path, rows);
    else if (format == "csv") ExportService::writeProductosCsv(path, rows);
    else ExportService::writeProductosXlsx(path, rows);
    m.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    m.peakRssKb = usage.ru_maxrss;
    m.bytes = QFileInfo(path).size();
    return m;
}

// Reading the export's reply and writing the XLSX, as the export runs: `narrow` reads the
// reply straight into the file's rows; otherwise the whole reply becomes one JSON tree
// first, as it used to. Measured from the reply in memory, so peak − base is what the export added.
Measure runFromReply(const QByteArray& reply, bool narrow, const QString& dir) {
    Measure m;
    m.baseRssKb = currentRssKb();
    const QString path = dir + (narrow ? QStringLiteral("/reply-narrow.xlsx") : QStringLiteral("/reply-tree.xlsx"));
    const auto start = std::chrono::steady_clock::now();
    if (narrow) {
        const ProductExportTable rows = readProductExportRows(reply).value_or(ProductExportTable());
        ExportService::writeProductosXlsx(path, rows);
    } else {
        Json rows = Json::parse(reply.constBegin(), reply.constEnd());
        rows = std::move(rows["productos"]);
        ExportService::writeProductosXlsx(path, rows);
    }
    m.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    m.peakRssKb = usage.ru_maxrss;
    m.bytes = QFileInfo(path).size();
    return m;
}

// The floor: libxlsxwriter alone writing the same cells (texts worked out beforehand), in
// the same constant-memory mode, against the export's writer on the same rows.
std::pair<double, double> writerAgainstRawLibrary(const QByteArray& reply, const QString& dir) {
    const ProductExportTable rows = readProductExportRows(reply).value_or(ProductExportTable());
    const QString ours = dir + QStringLiteral("/ours.xlsx");
    auto start = std::chrono::steady_clock::now();
    ExportService::writeProductosXlsx(ours, rows);
    const double oursMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    std::vector<std::vector<std::string>> cells;
    cells.reserve(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        std::vector<std::string> line;
        for (int c = 0; c < ProductExportTable::kColumns; ++c) line.emplace_back(rows.cell(r, c));
        cells.push_back(std::move(line));
    }
    const QByteArray raw = QFile::encodeName(dir + QStringLiteral("/raw.xlsx"));
    start = std::chrono::steady_clock::now();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(raw.constData(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    worksheet_set_column(ws, 0, 10, 20, nullptr);
    for (int c = 0; c < 11; ++c) worksheet_write_string(ws, 0, lxw_col_t(c), "Encabezado", bold);
    for (size_t r = 0; r < cells.size(); ++r)
        for (size_t c = 0; c < cells[r].size(); ++c)
            worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), cells[r][c].c_str(), nullptr);
    workbook_close(wb);
    const double rawMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return {oursMs, rawMs};
}

template <class Fn>
bool inChild(Fn fn, void* out, size_t size) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        fn(out);
        (void)!write(fds[1], out, size);
        _exit(0);
    }
    close(fds[1]);
    const bool ok = read(fds[0], out, size) == ssize_t(size);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 50000;
    QTemporaryDir dir;
    std::printf("%-12s %-6s %10s %12s %14s %14s %12s\n", "list", "format", "rows", "time (ms)", "base RSS (MB)",
                "peak RSS (MB)", "file (MB)");
    for (const std::string list : {"productos", "ingredientes"}) {
        for (const std::string format : {"csv", "xlsx"}) {
            int fds[2];
            if (pipe(fds) != 0) return 1;
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                const Measure m = runOne(list, format, count, dir.path());
                (void)!write(fds[1], &m, sizeof m);
                _exit(0);
            }
            close(fds[1]);
            Measure m;
            const bool ok = read(fds[0], &m, sizeof m) == sizeof m;
            close(fds[0]);
            int status = 0;
            waitpid(pid, &status, 0);
            if (!ok) {
                std::printf("%-12s %-6s failed\n", list.c_str(), format.c_str());
                continue;
            }
            std::printf("%-12s %-6s %10d %12.1f %14.1f %14.1f %12.1f\n", list.c_str(), format.c_str(), count, m.ms,
                        m.baseRssKb / 1024.0, m.peakRssKb / 1024.0, m.bytes / 1048576.0);
        }
    }

    // The product export from its reply: the reply read narrowly, against the whole tree.
    const QByteArray reply = QByteArray::fromStdString(Json{{"productos", vok::bench::productos(count)}}.dump());
    malloc_trim(0);  // the generated list's memory goes back: the children start from the reply alone
    std::printf("\nproduct export from a %.1f MB reply of %d products, to XLSX:\n", reply.size() / 1048576.0, count);
    // "with the reply": the reply itself counted in, as the export holds it while reading.
    std::printf("%-22s %12s %16s %14s %14s\n", "read", "time (ms)", "added peak (MB)", "× reply size",
                "with the reply");
    for (const bool narrow : {false, true}) {
        Measure m;
        if (!inChild([&](void* out) { *static_cast<Measure*>(out) = runFromReply(reply, narrow, dir.path()); }, &m, sizeof m)) {
            std::printf("failed\n");
            continue;
        }
        const double added = (m.peakRssKb - m.baseRssKb) / 1024.0;
        const double factor = added * 1048576.0 / double(reply.size());
        std::printf("%-22s %12.1f %16.1f %14.2f %14.2f\n", narrow ? "straight into rows" : "whole tree (before)", m.ms,
                    added, factor, factor + 1.0);
    }
    std::pair<double, double> times;
    if (inChild([&](void* out) { *static_cast<std::pair<double, double>*>(out) = writerAgainstRawLibrary(reply, dir.path()); },
                &times, sizeof times))
        std::printf("XLSX writing of the same rows: the export's writer %.1f ms, libxlsxwriter alone %.1f ms (%.2f×)\n",
                    times.first, times.second, times.first / times.second);
    return 0;
}

// Exporting 50,000 products and 50,000 ingredient stock rows to CSV and to XLSX: wall
// time and peak memory. Each list and format runs in a child process of its own, so that
// one writer's high-water mark does not hide another's; the memory of the generated list
// is reported apart.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "bench_data.h"
#include "documents/export_service.h"

namespace {

long currentRssKb() {
    long kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atol(line + 6);
        std::fclose(f);
    }
    return kb;
}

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
    return 0;
}

// Start-up: from process start to the first painted frame of the program's first window,
// against a bare Qt Widgets window started the same way in the same run. Each start is a
// fresh child process (the program itself is a child too: its library load is part of the
// cost); the two kinds alternate so that a busy machine weighs on both alike. The child
// reports the monotonic clock at its first frame, the processor time all its threads had
// used by then (steadier than the wall time on a busy machine) and its peak memory; the
// parent reads the clock before it starts the child.
//
//   vok_bench_startup [runs]           runs pairs (default 12), prints medians
//   vok_bench_startup --child vok|bare one start (used by the parent)
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

#include <QApplication>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "host/engine_project.h"
#include "host/host_window.h"
#include "host/platform/font_config_warm_up.h"
#include "proc_status.h"

namespace {

long long monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

long long processCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

long peakRssKb() { return vok::bench::procStatusKb("VmHWM"); }

// Reports once the window has been exposed and its first paint has been flushed: widget
// painting runs synchronously on the expose, so a zero timer queued from it fires after.
// It watches the whole application rather than the window, whose native window would
// otherwise have to be made before it shows (which the program itself never does).
class FirstFrameProbe : public QObject {
public:
    explicit FirstFrameProbe(QWidget* window) : QObject(window), window_(window) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        QWindow* native = window_->windowHandle();
        if (e->type() == QEvent::Expose && !done_ && watched == native && native->isExposed()) {
            done_ = true;
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, [] {
                const long long now = monotonicNs();
                std::printf("frame %lld %lld %ld\n", now, processCpuNs(), peakRssKb());
                std::fflush(stdout);
                // Ends here: the work the program leaves for after its first frame, and its
                // teardown, are no part of the figure (and would only lengthen each run).
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    QWidget* window_;
    bool done_ = false;
};

int runChild(int argc, char** argv, const char* kind) {
    // The program's main warms fontconfig up while it makes the application object.
    std::optional<vok::host::platform::FontConfigWarmUp> fonts;
    if (std::strcmp(kind, "vok") == 0) fonts.emplace();
    QApplication app(argc, argv);
    if (std::strcmp(kind, "bare") == 0) {
        QWidget window;
        window.setWindowTitle(QStringLiteral("bare"));
        window.setGeometry(10, 10, 1280, 720);
        new FirstFrameProbe(&window);
        window.show();
        return app.exec();
    }
    // The program's own start: the same window, library and entry as its main().
    QApplication::setApplicationName(QStringLiteral("VOK"));
    QApplication::setOrganizationName(QStringLiteral("Nubra"));
    vok::host::HostWindow window(vok::host::EngineProject::fromRelative(QStringLiteral("data")));
    new FirstFrameProbe(&window);
    if (!window.openWindow(QStringLiteral("VOK"), QPoint(10, 10), QSize(1280, 720))) {
        std::fprintf(stderr, "%s\n", qPrintable(window.lastError()));
        return 1;
    }
    return app.exec();
}

struct Sample {
    double ms = 0;
    double cpuMs = 0;
    long peakKb = 0;
};

bool startOnce(const QString& self, const char* kind, Sample* out) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const long long start = monotonicNs();
    child.start(self, {QStringLiteral("--child"), QString::fromLatin1(kind)});
    if (!child.waitForFinished(30000) || child.exitCode() != 0) return false;
    long long frame = 0, cpu = 0;
    long kb = 0;
    // The program may print its own start-up notes before the probe's line.
    const QByteArray output = child.readAllStandardOutput();
    const qsizetype at = output.lastIndexOf("frame ");
    if (at < 0 || std::sscanf(output.constData() + at, "frame %lld %lld %ld", &frame, &cpu, &kb) != 3)
        return false;
    out->ms = double(frame - start) / 1e6;
    out->cpuMs = double(cpu) / 1e6;
    out->peakKb = kb;
    return true;
}

template <typename T>
T median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) return runChild(argc, argv, argv[2]);

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 12;
    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> vokMs, bareMs, vokCpu, bareCpu;
    std::vector<long> vokKb, bareKb;
    Sample s;
    // One unmeasured pair warms the page cache and the font cache.
    startOnce(self, "bare", &s);
    startOnce(self, "vok", &s);
    for (int i = 0; i < runs; ++i) {
        if (!startOnce(self, "bare", &s)) return 1;
        bareMs.push_back(s.ms);
        bareCpu.push_back(s.cpuMs);
        bareKb.push_back(s.peakKb);
        if (!startOnce(self, "vok", &s)) {
            std::fprintf(stderr, "the program did not start\n");
            return 1;
        }
        vokMs.push_back(s.ms);
        vokCpu.push_back(s.cpuMs);
        vokKb.push_back(s.peakKb);
    }
    const double vm = median(vokMs), bm = median(bareMs);
    std::printf("start to first frame, median of %d (Release, %s):\n", runs, qgetenv("QT_QPA_PLATFORM").isEmpty() ? "xcb" : qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("  %-12s %8.1f ms  (fastest %6.1f)  cpu %6.1f ms  peak %6.1f MiB\n", "bare window", bm,
                *std::min_element(bareMs.begin(), bareMs.end()), median(bareCpu), median(bareKb) / 1024.0);
    std::printf("  %-12s %8.1f ms  (fastest %6.1f)  cpu %6.1f ms  peak %6.1f MiB\n", "VOK", vm,
                *std::min_element(vokMs.begin(), vokMs.end()), median(vokCpu), median(vokKb) / 1024.0);
    std::printf("  ratio        %8.2f x\n", vm / bm);
    return 0;
}

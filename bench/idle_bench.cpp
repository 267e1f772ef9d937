// Idle cost: a signed-in window (the shell with its app bar, over a plain body) left alone
// for 15 s, against a bare Qt window in the same run: processor time used, as a share of
// one core, and the repaints the window asked for. Each runs in a child process of its own,
// shown and activated, after a 2 s settling time.
//
//   vok_bench_idle [seconds]            default 15
//   vok_bench_idle --child vok|bare S   one measure (used by the parent)
#include <sys/resource.h>

#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QVBoxLayout>

#include <QStandardPaths>

#include "shell/shell_fixture.h"
#include "shell/layout_screen.h"

namespace {

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Counts the paint events of every widget of the window: what reaches the display server.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::UpdateRequest && o->isWidgetType()) ++paints;
        return false;
    }
};

int runChild(int argc, char** argv, const char* kind, int seconds) {
    // The shell's test setting clears preferences: keep them away from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    shelltest::Env env;
    QWidget& window = *env.window;
    window.resize(1280, 720);
    if (std::strcmp(kind, "vok") == 0) {
        env.backend.onJson("GET", "/api/empresa", {{"id", 1}, {"nombre", "Comercio Demo"}});
        env.signIn(shelltest::userWith({QStringLiteral("ventas.crear")}));
        window.layout()->addWidget(new LayoutScreen(*env.auth, new QLabel(QStringLiteral("Inicio"))));
    } else {
        window.layout()->addWidget(new QLabel(QStringLiteral("Inicio")));
    }
    PaintCounter counter;
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) {
        std::fprintf(stderr, "the window never became active\n");
        return 1;
    }
    QTest::qWait(2000);
    app.installEventFilter(&counter);
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    // A plain event loop: QTest::qWait would wake every few milliseconds itself.
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = cpuSeconds() - cpu0;
    std::printf("idle %.6f %.3f %d\n", cpu, wall.elapsed() / 1000.0, counter.paints);
    return 0;
}

bool measure(const QString& self, const char* kind, int seconds, double* share, double* paintsPerSecond) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, {QStringLiteral("--child"), QString::fromLatin1(kind), QString::number(seconds)});
    if (!child.waitForFinished((seconds + 30) * 1000) || child.exitCode() != 0) return false;
    const QByteArray out = child.readAllStandardOutput();
    const qsizetype at = out.lastIndexOf("idle ");
    double cpu = 0, wall = 0;
    int paints = 0;
    if (at < 0 || std::sscanf(out.constData() + at, "idle %lf %lf %d", &cpu, &wall, &paints) != 3 || wall <= 0)
        return false;
    *share = 100.0 * cpu / wall;
    *paintsPerSecond = paints / wall;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0) return runChild(argc, argv, argv[2], std::atoi(argv[3]));
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const QString self = QCoreApplication::applicationFilePath();
    double bareShare = 0, barePaints = 0, vokShare = 0, vokPaints = 0;
    if (!measure(self, "bare", seconds, &bareShare, &barePaints) || !measure(self, "vok", seconds, &vokShare, &vokPaints)) {
        std::fprintf(stderr, "a measure failed\n");
        return 1;
    }
    std::printf("idle for %d s, window active (Release):\n", seconds);
    std::printf("  %-22s %6.2f %% of a core  %6.1f repaints/s\n", "bare window", bareShare, barePaints);
    std::printf("  %-22s %6.2f %% of a core  %6.1f repaints/s\n", "VOK signed in (shell)", vokShare, vokPaints);
    return 0;
}

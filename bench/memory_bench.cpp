// Memory over a day: the demo administrator signed in against the demo business, every
// screen of the drawer opened in turn, round after round, as someone working through the
// day would. After each round: the heap in use (what the allocator handed out and was
// not given back) and the resident size, with the growth since the round before. The
// backend runs in the same process; after each round its log of requests is emptied and
// the kitchen orders its board made up meanwhile (a new sale every third look) are
// dropped, so that only the program's own memory is counted.
//
//   vok_bench_memory [rounds] [--leave]   default 8 rounds; --leave ends the process
//   without tearing the program down, so that what a heap profiler (heaptrack) reports
//   as leaked is what the rounds held, call site by call site.
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "demo_ventas_store.h"
#include "proc_status.h"
#include "shell/drawer_menu.h"
#include "support/demo_walk.h"

namespace {

long residentKb() { return vok::bench::procStatusKb("VmRSS"); }

double heapInUseKb() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / 1024.0;
}

// Every entry of the drawer in its order, the sign-out left out: what a session with
// every permission reaches from it.
QStringList drawerTargets() {
    const DrawerMenu::Table& t = DrawerMenu::table();
    QStringList out;
    for (const DrawerMenu::Entry& e : t.top) out << e.target;
    for (const DrawerMenu::Section& s : t.sections)
        for (const DrawerMenu::Entry& e : s.entries)
            if (e.when.kind != DrawerMenu::Condition::Kind::MasterAdmin) out << e.target;
    out.removeDuplicates();
    out.removeAll(QString());
    return out;
}

// The demo's sales back to those it had before the rounds: the sales it adds are newest
// first, with ids above every earlier one.
void dropSalesSince(vok::test::FakeBackend& backend, long long firstNewId) {
    std::vector<Json>& rows = vok::devbackend::demoVentas(backend).rows;
    std::erase_if(rows, [firstNewId](const Json& v) { return v.value("id", 0LL) >= firstNewId; });
}

long long nextSaleId(vok::test::FakeBackend& backend) {
    long long next = 1;
    for (const Json& v : vok::devbackend::demoVentas(backend).rows) next = std::max(next, v.value("id", 0LL) + 1);
    return next;
}

}  // namespace

int main(int argc, char** argv) {
    // A preferences file of its own: the demo sign-in clears and writes the preferences, and
    // a test or another run of a bench on the machine would otherwise rewrite them mid-walk.
    QTemporaryDir config;
    if (config.isValid()) qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
    demotest::DemoWalk walk;
    if (!walk.run.loginError.isEmpty()) {
        std::fprintf(stderr, "sign-in failed: %s\n", qPrintable(walk.run.loginError));
        return 1;
    }
    const QStringList targets = drawerTargets();
    const long long firstNewSale = nextSaleId(walk.run.backend);
    std::printf("%lld drawer screens, %d rounds (Release, %s)\n", (long long)targets.size(), rounds,
                qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("%6s %12s %12s %12s %12s\n", "round", "heap kB", "growth kB", "RSS kB", "growth kB");
    double heapBefore = heapInUseKb();
    long rssBefore = residentKb();
    std::printf("%6s %12.0f %12s %12ld %12s\n", "start", heapBefore, "", rssBefore, "");
    for (int round = 1; round <= rounds; ++round) {
        for (const QString& target : targets) walk.open(target);
        // Home again, so that the last screen of the round is not counted as held.
        walk.open(QStringLiteral("/"));
        walk.run.backend.clearRequests();
        dropSalesSince(walk.run.backend, firstNewSale);
        walk.toastLog.clear();
        const double heap = heapInUseKb();
        const long rss = residentKb();
        std::printf("%6d %12.0f %+12.0f %12ld %+12ld\n", round, heap, heap - heapBefore, rss, rss - rssBefore);
        std::fflush(stdout);
        heapBefore = heap;
        rssBefore = rss;
    }
    if (argc > 2 && std::strcmp(argv[2], "--leave") == 0) {
        config.remove();  // the one thing torn down
        _exit(0);
    }
    return 0;
}

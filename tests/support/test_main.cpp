// The main of every test executable: `tests_x ClassName [qtest args]` runs one
// class; without a class name it runs them all.
#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <cstdlib>
#include <ctime>

#include "support/test_registry.h"

namespace vok::test {
std::vector<TestClassEntry>& testClasses() {
    static std::vector<TestClassEntry> classes;
    return classes;
}
WalkShard& walkShard() {
    static WalkShard shard;
    return shard;
}
}  // namespace vok::test

namespace {

// Takes `--shard=K/N` and `--mode=NAME` out of the arguments; false when one is malformed.
bool takeShardArguments(QStringList& args) {
    vok::test::WalkShard& shard = vok::test::walkShard();
    for (qsizetype i = args.size() - 1; i >= 1; --i) {
        const QString& a = args[i];
        if (a.startsWith(QLatin1String("--shard="))) {
            const QStringList parts = a.mid(8).split(QLatin1Char('/'));
            bool okIndex = false, okCount = false;
            const int k = parts.size() == 2 ? parts[0].toInt(&okIndex) : 0;
            const int n = parts.size() == 2 ? parts[1].toInt(&okCount) : 0;
            if (!okIndex || !okCount || n < 1 || k < 1 || k > n) return false;
            shard.index = k - 1;
            shard.count = n;
            args.removeAt(i);
        } else if (a.startsWith(QLatin1String("--mode="))) {
            shard.mode = a.mid(7);
            args.removeAt(i);
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Far from UTC-6, so that a mix-up of local and Honduras time shows.
    if (!qEnvironmentVariableIsSet("TZ")) qputenv("TZ", "Asia/Tokyo");
    tzset();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    // Preferences, downloads and the rest go to a folder of this run only.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    qputenv("HOME", home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("NubraTest"));
    QApplication::setApplicationName(QStringLiteral("VOKTest"));

    QStringList args = QCoreApplication::arguments();
    QString only;
    if (args.size() > 1 && !args[1].startsWith(QLatin1Char('-'))) {
        only = args[1];
        args.removeAt(1);
    }
    if (!takeShardArguments(args)) {
        std::fprintf(stderr, "--shard takes K/N with 1 <= K <= N\n");
        return 2;
    }
    int failures = 0;
    bool ran = false;
    for (auto& entry : vok::test::testClasses()) {
        if (!only.isEmpty() && entry.name != only) continue;
        ran = true;
        auto obj = entry.make();
        failures += QTest::qExec(obj.get(), args);
    }
    // No thread may still be winding down when the process exits: LeakSanitizer's
    // exit check stops every thread, and one half torn down has crashed it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThreadPool::globalInstance()->waitForDone();
    if (!ran) {
        std::fprintf(stderr, "no test class named %s\n", qPrintable(only));
        return 2;
    }
    return failures == 0 ? 0 : 1;
}

/*
 * Checks three ways of putting off start-up work: a library whose functions are looked up at run
 * time, a callback held back until a window is exposed, and a look at the environment that tells
 * whether a session bus can be reached. Each slot builds its own objects, so no state passes from
 * one to the next. The window tests need a turning event loop, which the QTest waits supply.
 */
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

#include <sqlite3.h>

#include "core/secret_store.h"
#include "engine/lazy_library.h"
#include "support/test_registry.h"
#include "utils/after_first_frame.h"
#include "vok/system_libraries.h"

// Libraries opened on first use, work held back until the first frame, and the credential
// store skipped when no session bus can exist.
class DeferredStartTest : public QObject {
    Q_OBJECT
private slots:
    void lazyLibraryGivesTheHeadersFunctions() {
        vok::engine::LazyLibrary lib(vok::build::kSqliteLibrary);
        const auto version = VOK_LAZY_FUNCTION(lib, sqlite3_libversion_number);
        QVERIFY2(lib.usable(), lib.error().c_str());
        QVERIFY(lib.error().empty());
        // The right-hand call goes through the normally linked function, so equal numbers show
        // that the pointer found at run time leads to the same SQLite version.
        QCOMPARE(version(), sqlite3_libversion_number());
    }

    void lazyLibraryReportsWhatIsMissing() {
        vok::engine::LazyLibrary absent("libvok-no-such-library.so.7");
        QVERIFY(!absent.usable());
        // Asking a library that failed to open for a function gives null, and the error must still
        // name the library afterwards.
        QVERIFY(absent.function<int()>("anything") == nullptr);
        QVERIFY(QString::fromStdString(absent.error()).contains(QStringLiteral("libvok-no-such-library")));

        vok::engine::LazyLibrary lib(vok::build::kSqliteLibrary);
        QVERIFY(lib.function<int()>("sqlite3_libversion_number"));
        QVERIFY(lib.function<int()>("vok_not_in_sqlite") == nullptr);
        QVERIFY(!lib.usable());  // one missing function spoils the table
        QVERIFY(QString::fromStdString(lib.error()).contains(QStringLiteral("vok_not_in_sqlite")));
    }

    void afterFirstFrameWaitsForTheWindowToBeExposed() {
        int runs = 0;
        // The count is read without any turn of the event loop in between, so a null widget must
        // make the callback run before the call returns.
        runAfterFirstFrame(nullptr, [&] { ++runs; });
        QCOMPARE(runs, 1);  // nothing to wait for

        QWidget window;
        auto* inner = new QWidget(&window);
        // A child is passed here, not the window, so the wait has to follow the top-level window
        // that contains it.
        runAfterFirstFrame(inner, [&] { ++runs; });
        QTest::qWait(20);
        QCOMPARE(runs, 1);  // not shown yet
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(runs, 2);
        window.hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(20);
        QCOMPARE(runs, 2);  // once only
    }

    void afterFirstFrameNeverRunsForAWidgetGoneFirst() {
        int runs = 0;
        auto window = std::make_unique<QWidget>();
        runAfterFirstFrame(window.get(), [&] { ++runs; });
        // The window dies while its callback is still waiting. The 20 ms of event loop that follow
        // would let a leftover callback raise the count.
        window.reset();
        QTest::qWait(20);
        QCOMPARE(runs, 0);
    }

    void sessionBusUnreachable_data() {
        QTest::addColumn<bool>("address");
        QTest::addColumn<bool>("busSocket");
        QTest::addColumn<bool>("launcher");
        QTest::addColumn<bool>("unreachable");
        QTest::newRow("nothing") << false << false << false << true;
        QTest::newRow("address named") << true << false << false << false;
        QTest::newRow("socket in the runtime directory") << false << true << false << false;
        QTest::newRow("launcher on the path") << false << false << true << false;
    }
    void sessionBusUnreachable() {
        QFETCH(bool, address);
        QFETCH(bool, busSocket);
        QFETCH(bool, launcher);
        QFETCH(bool, unreachable);
        QTemporaryDir runtime, bin;
        QVERIFY(runtime.isValid() && bin.isValid());
        // The environment starts empty, so the real session's bus address and PATH cannot sway the
        // result.
        QProcessEnvironment env;
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("PATH"), bin.path());
        if (address) env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/run/user/1/bus"));
        if (busSocket) {
            // An ordinary file named "bus" is enough for this row; nothing listens on it.
            QFile socket(runtime.filePath(QStringLiteral("bus")));
            QVERIFY(socket.open(QIODevice::WriteOnly));
        }
        if (launcher) {
            QFile tool(bin.filePath(QStringLiteral("dbus-launch")));
            QVERIFY(tool.open(QIODevice::WriteOnly));
            tool.write("#!/bin/sh\n");
            tool.close();
            QVERIFY(tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        QCOMPARE(KeychainSecretStore::sessionBusUnreachable(env), unreachable);
    }
};

VOK_TEST(DeferredStartTest)
#include "deferred_start_tests.moc"

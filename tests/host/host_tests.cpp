/*
 * Checks how the host starts up: turning argv into UTF-8 strings, opening a window around an
 * application library, registering plugins, doing without the browser module and going back to the
 * kept release after a failed first start. The window tests load a small fake library that
 * remembers its arguments, then open the same library again to read them. The plugin tests look at
 * the libraries mapped into the process, so they rely on nothing having loaded the browser engine
 * earlier in the same run. The first start tests work on an installation built in a temporary
 * folder.
 */
#include <QLibrary>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "engine/first_start.h"
#include "engine/plugin_registry.h"
#include "host/arguments.h"
#include "host/engine_project.h"
#include "host/host_window.h"
#include "host/native_plugins.h"
#include "host/plugins/browser_window_plugin.h"
#include "support/test_registry.h"

using namespace vok::host;

namespace {

// Whether a library whose file name contains `name` is mapped into this process.
bool hostLibraryLoaded(const char* name) {
    // Linux lists each mapped file here with its path, so part of a file name is enough to find
    // it. If the list cannot be opened the answer is false.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

}  // namespace

class HostArgumentsTest : public QObject {
    Q_OBJECT
private slots:
    void keepsOrderAndEmptyArguments() {
        // The byte arrays provide the writable char* that argv needs and must outlive the call.
        // The program name is dropped, so argc 4 gives three arguments.
        QByteArray prog("nubra_vok"), a("--modo"), b("ñandú"), c("");
        char* argv[] = {prog.data(), a.data(), b.data(), c.data(), nullptr};
        const auto args = collectArguments(4, argv);
        QCOMPARE(args.size(), size_t(3));
        QCOMPARE(QString::fromStdString(args[0]), QStringLiteral("--modo"));
        QCOMPARE(QString::fromUtf8(args[1].c_str()), QStringLiteral("ñandú"));
        QVERIFY(args[2].empty());
    }
    void invalidUtf8BecomesEmpty_data() {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("ascii") << QByteArray("abc") << QByteArray("abc");
        QTest::newRow("utf8") << QByteArray("Jos\xc3\xa9") << QByteArray("Jos\xc3\xa9");
        // One bad byte empties the whole string instead of being cut out: "a\x80z" gives "", not
        // "az".
        QTest::newRow("lone continuation") << QByteArray("a\x80z") << QByteArray();
        // The byte C3 announces a second byte that never comes.
        QTest::newRow("truncated sequence") << QByteArray("\xc3") << QByteArray();
        // ED A0 80 would decode to U+D800, half of a UTF-16 pair, which UTF-8 does not allow.
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << QByteArray();
    }
    void invalidUtf8BecomesEmpty() {
        QFETCH(QByteArray, raw);
        QFETCH(QByteArray, expected);
        QCOMPARE(QByteArray::fromStdString(toUtf8(raw.constData())), expected);
    }
    void noArgumentsGivesEmptyList() {
        QByteArray prog("nubra_vok");
        char* argv[] = {prog.data(), nullptr};
        QVERIFY(collectArguments(1, argv).empty());
        // With a count of zero there is not even a program name to skip, and the null argv must
        // not be read.
        QVERIFY(collectArguments(0, nullptr).empty());
    }
};
VOK_TEST(HostArgumentsTest)

class HostWindowTest : public QObject {
    Q_OBJECT
private slots:
    void entryReceivesArgumentsAndWindowShowsAfterFirstFrame() {
        EngineProject project = EngineProject::fromAbsolute(QStringLiteral(VOK_FAKE_DATA_DIR));
        project.arguments = {"--modo", "ñandú", ""};
        HostWindow window(project);
        // The spy is connected before openWindow so that the first frame cannot go by unseen.
        QSignalSpy shown(&window, &HostWindow::firstFrameShown);
        QVERIFY2(window.openWindow(QStringLiteral("VOK | VENTANA OPERATIVA KONSOLIDADA"), {10, 10}, {1280, 720}),
                 qPrintable(window.lastError()));
        QVERIFY(!window.isVisible());  // hidden until the first frame
        QVERIFY(shown.wait(2000));
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("VOK | VENTANA OPERATIVA KONSOLIDADA"));
        QCOMPARE(window.size(), QSize(1280, 720));

        // Loading a path that is already mapped gives the same copy with the same globals, so this
        // reads the arguments the window's own call left there.
        QLibrary lib(project.appLibraryPath);
        QVERIFY(lib.load());
        using ArgsFn = const std::vector<std::string>* (*)();
        // The lookup by plain name works because the function is extern "C". ArgsFn has to be kept
        // equal to its declaration by hand, as the cast checks nothing.
        auto fn = reinterpret_cast<ArgsFn>(lib.resolve("fake_app_arguments"));
        QVERIFY(fn);
        const auto& args = *fn();
        QCOMPARE(args.size(), size_t(3));
        QCOMPARE(QString::fromUtf8(args[0].c_str()), QStringLiteral("--modo"));
        QCOMPARE(QString::fromUtf8(args[1].c_str()), QStringLiteral("ñandú"));
        QCOMPARE(QString::fromUtf8(args[2].c_str()), QString());
    }
    // The window keeps its size and origin where the screen holds them; on a smaller
    // screen (or one with a panel) it is kept inside the available area.
    void windowIsKeptOnTheScreen_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("1920x1080 holds it") << QRect(0, 0, 1920, 1080) << QRect(10, 10, 1280, 720);
        // A width of 1280 leaves no room for the origin at 10, so the window moves to 0 and keeps
        // its size.
        QTest::newRow("1280x720: moved to the corner") << QRect(0, 0, 1280, 720) << QRect(0, 0, 1280, 720);
        // The top moves from 10 to 32, below the panel. The bottom is then 32 + 720 = 752, within
        // the 800 available, so the height stays.
        QTest::newRow("1280x800 with a top panel") << QRect(0, 32, 1280, 768) << QRect(0, 32, 1280, 720);
        QTest::newRow("1024x576: shrunk") << QRect(0, 0, 1024, 576) << QRect(0, 0, 1024, 576);
        // Only x changes, from 10 to 1920. At y 10 the window ends at 730, inside the 768 of this
        // screen.
        QTest::newRow("second screen to the right") << QRect(1920, 0, 1366, 768) << QRect(1920, 10, 1280, 720);
        // An empty rectangle means there is nothing to fit into, so the window is left as asked.
        QTest::newRow("no screen") << QRect() << QRect(10, 10, 1280, 720);
    }
    void windowIsKeptOnTheScreen() {
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        QCOMPARE(HostWindow::keptOnScreen(QRect(10, 10, 1280, 720), available), expected);
    }
    void closingTheWindowEndsTheLoopWithZero() {
        HostWindow window(EngineProject::fromAbsolute(QStringLiteral(VOK_FAKE_DATA_DIR)));
        QVERIFY(window.openWindow(QStringLiteral("VOK | VENTANA OPERATIVA KONSOLIDADA"), {10, 10}, {640, 360}));
        // Without this, closing the window would not be what ends exec() below. The close is
        // scheduled from the first frame, so the loop is already running when it comes.
        window.setQuitWhenClosed(true);
        QObject::connect(&window, &HostWindow::firstFrameShown, &window, [&window] {
            QTimer::singleShot(50, &window, &QWidget::close);
        });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!window.isVisible());
    }
    void missingLibraryFailsToOpen() {
        HostWindow window(EngineProject::fromAbsolute(QStringLiteral("/nonexistent/data")));
        QVERIFY(!window.openWindow(QStringLiteral("x"), {10, 10}, {100, 100}));
        QVERIFY(!window.lastError().isEmpty());
        // Gives a delayed show the chance to happen before checking that the window stayed hidden.
        QTest::qWait(50);
        QVERIFY(!window.isVisible());
    }
    void dataFolderIsFoundBesideTheExecutable() {
        const QString before = QDir::currentPath();
        // Working from the root folder tells the two lookups apart: a path relative to the current
        // folder would give "/data". The old folder is put back before the checks, since a failing
        // QCOMPARE leaves the function at once.
        QDir::setCurrent(QDir::rootPath());
        const EngineProject p = EngineProject::fromRelative(QStringLiteral("data"));
        QDir::setCurrent(before);
        QCOMPARE(QFileInfo(p.dataDir).absolutePath(), QCoreApplication::applicationDirPath());
        QVERIFY(p.appLibraryPath.endsWith(QStringLiteral("/data/app.so")));
    }
};
VOK_TEST(HostWindowTest)

class PluginRegistrationTest : public QObject {
    Q_OBJECT
private slots:
    void registersTheTenPluginsInTableOrder() {
        vok::engine::PluginRegistry registry;
        registerNativePlugins(registry);
        const QStringList expected = {QStringLiteral("embedded_browser_window"), QStringLiteral("file_selector"),
                                      QStringLiteral("firebase_auth"),           QStringLiteral("firebase_core"),
                                      QStringLiteral("bluetooth_le"),            QStringLiteral("text_to_speech"),
                                      QStringLiteral("printing"),                QStringLiteral("share"),
                                      QStringLiteral("speech_to_text"),          QStringLiteral("url_launcher")};
        // The comparison covers the order as well as the names, so a new plugin has to be added
        // here at its place in the table.
        QCOMPARE(registry.names(), expected);
        QVERIFY(registry.get<vok::engine::UrlLauncherPlugin>());
        QVERIFY(!registry.get<vok::engine::UrlLauncherPlugin>()->canLaunch(QUrl(QStringLiteral("javascript:x"))));
        // A second registration replaces, never duplicates.
        registerNativePlugins(registry);
        QCOMPARE(registry.names().size(), 10);
        // The browser engine comes only with the first browser window.
        QVERIFY(!hostLibraryLoaded("libvok_browser.so"));
        QVERIFY(!hostLibraryLoaded("libQt6WebEngine"));
    }
    void firebaseCoreNeedsItsOptions() {
        vok::engine::PluginRegistry registry;
        registerNativePlugins(registry);
        auto* core = registry.get<vok::engine::FirebaseCorePlugin>();
        // initializeApp answers with an error text, and an empty text means success. A refused
        // call must leave the plugin uninitialized, so that a later one with full options can
        // still work.
        QVERIFY(!core->initializeApp({}).isEmpty());
        QVERIFY(!core->isInitialized());
        vok::engine::FirebaseCorePlugin::Options o;
        // These three fields are enough; the other options may stay unset.
        o.apiKey = o.appId = o.projectId = QStringLiteral("x");
        QVERIFY(core->initializeApp(o).isEmpty());
        QVERIFY(core->isInitialized());
    }
};
VOK_TEST(PluginRegistrationTest)

// Without a browser module to open the plugin answers as a build without the engine does:
// unavailable, no window, evaluations failing later.
class BrowserModuleTest : public QObject {
    Q_OBJECT

    static void checkUnavailable(NativeBrowserWindowPlugin& plugin) {
        QVERIFY(!plugin.isAvailable());
        QString error;
        bool closed = false;
        // Failure shows in two ways: an id of 0, where real windows have positive ids, and a
        // message written through the error pointer.
        QCOMPARE(plugin.openWindow({}, [&closed] { closed = true; }, &error), 0);
        QCOMPARE(error, QStringLiteral("El navegador integrado no está disponible en este equipo."));
        bool answered = false;
        bool ok = true;
        QString text;
        plugin.evaluate(1, QStringLiteral("1"), [&](bool k, const QString& t) {
            answered = true;
            ok = k;
            text = t;
        });
        QVERIFY(!answered);  // never from inside the call
        // The answer comes through the event loop. The callback writes to locals of this function,
        // so it has to be waited for before returning.
        QTRY_VERIFY(answered);
        QVERIFY(!ok);
        QCOMPARE(text, QStringLiteral("El navegador integrado no está disponible."));
        // No window with id 1 was ever opened, so these calls must pass without effect, and
        // shutdown must work with nothing to shut down.
        plugin.navigate(1, QUrl(QStringLiteral("http://127.0.0.1/")));
        plugin.setMessageListener(1, [](const QString&, const QUrl&) {});
        plugin.show(1);
        plugin.close(1);
        QVERIFY(plugin.currentUrl(1).isEmpty());
        plugin.shutdown();
        QTest::qWait(20);
        QVERIFY(!closed);
        QVERIFY(!hostLibraryLoaded("libQt6WebEngine"));
    }

private slots:
    void missingModule() {
        NativeBrowserWindowPlugin plugin(QStringLiteral("/nonexistent/libvok_browser.so"));
        checkUnavailable(plugin);
    }
    // A library that is not the module: opened, but without the factory.
    void libraryWithoutTheFactory() {
        // The fake application library loads well but exports only its own functions, so the
        // plugin has to fail at the symbol lookup, not at the load.
        NativeBrowserWindowPlugin plugin(QStringLiteral(VOK_FAKE_DATA_DIR "/app.so"));
        checkUnavailable(plugin);
    }
    // The module is there, a library of the engine is not: the loader refuses it before
    // any of its code runs.
    void engineMissing() {
        QFile module(QCoreApplication::applicationDirPath() + QStringLiteral("/libvok_browser.so"));
        if (!module.exists()) QSKIP("built without the browser engine");
        QVERIFY(module.open(QIODevice::ReadOnly));
        QByteArray bytes = module.readAll();
        // The name is matched with its closing zero byte, so only a complete string in the file is
        // replaced and not the start of a longer one.
        const QByteArray needed("libQt6WebChannel.so.6");
        QVERIFY(bytes.contains(needed + '\0'));
        // Old and new names have the same length, so no offset in the library shifts. The only
        // damage is a dependency on a file version that is not there.
        bytes.replace(needed + '\0', QByteArray("libQt6WebChannel.so.0") + '\0');
        QTemporaryDir dir;
        QFile copy(dir.filePath(QStringLiteral("libvok_browser.so")));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        QCOMPARE(copy.write(bytes), bytes.size());
        // Closing writes out what is still buffered; the loader has to find the whole file.
        copy.close();
        NativeBrowserWindowPlugin plugin(copy.fileName());
        checkUnavailable(plugin);
    }
};
VOK_TEST(BrowserModuleTest)

// The first start of an installed update: marked by the updater, watched by the host.
class FirstStartTest : public QObject {
    Q_OBJECT
    struct Instalacion {
        // The folder must be declared before root, whose initializer uses it. It is deleted
        // together with this object.
        QTemporaryDir dir;
        QString root = dir.filePath(QStringLiteral("nubra-vok"));
        // Leaves the state right after an update: releases 1.6 and 1.7 on disk, "current" pointing
        // at 1.7, and 1.7 marked as pending with 1.6 to fall back on.
        Instalacion() {
            for (const char* v : {"1.6", "1.7"}) {
                const QString release = root + QStringLiteral("/releases/") + QLatin1String(v);
                QDir().mkpath(release);
                QFile program(release + QStringLiteral("/nubra_vok"));
                program.open(QIODevice::WriteOnly);
                program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            }
            // The target is relative to the folder holding the link. symLinkTarget() returns it as
            // an absolute path, which is why current() can be compared with release().
            QFile::link(QStringLiteral("releases/1.7"), root + QStringLiteral("/current"));
            vok::engine::first_start::markPending(root, QStringLiteral("1.7"), QStringLiteral("releases/1.6"));
        }
        QString release(const char* v) const { return root + QStringLiteral("/releases/") + QLatin1String(v); }
        QString current() const { return QFileInfo(root + QStringLiteral("/current")).symLinkTarget(); }
    };
private slots:
    // A first start that ends before its window shows: the next start goes back to the
    // kept release, which then says why.
    void aFirstStartThatDiesBringsTheKeptReleaseBack() {
        Instalacion i;
        namespace fs = vok::engine::first_start;
        // The first start of 1.7 only leaves its trace. The second finds that trace without a
        // shown window in between, and asks for the rollback.
        QVERIFY(fs::atStart(i.release("1.7"), QStringLiteral("1.7")).rollBackTo.isEmpty());
        // ...it dies here. The next start:
        const fs::AtStart again = fs::atStart(i.release("1.7"), QStringLiteral("1.7"));
        QCOMPARE(again.rollBackTo, i.release("1.6") + QStringLiteral("/nubra_vok"));
        // By the time atStart returns, the link already points at 1.6; the caller is only left
        // with the program to start.
        QCOMPARE(i.current(), i.release("1.6"));
        const fs::AtStart kept = fs::atStart(i.release("1.6"), QStringLiteral("1.6"));
        QVERIFY(kept.rollBackTo.isEmpty());
        QCOMPARE(kept.notice, QStringLiteral("La versión 1.7 no pudo iniciar; VOK volvió a la versión 1.6."));
        QVERIFY(fs::atStart(i.release("1.6"), QStringLiteral("1.6")).notice.isEmpty());  // told once
    }

    // A first start whose window showed is done with: later starts go on as usual.
    void aFirstStartThatShowsIsKept() {
        Instalacion i;
        namespace fs = vok::engine::first_start;
        QVERIFY(fs::atStart(i.release("1.7"), QStringLiteral("1.7")).rollBackTo.isEmpty());
        // This call is the only difference from the rollback test: the same two starts of 1.7, but
        // with the window shown in between, so the second one goes on normally.
        fs::shown(i.release("1.7"), QStringLiteral("1.7"));
        QVERIFY(fs::atStart(i.release("1.7"), QStringLiteral("1.7")).rollBackTo.isEmpty());
        QCOMPARE(i.current(), i.release("1.7"));
        // Outside an installation nothing is read or written.
        QVERIFY(fs::atStart(i.dir.path(), QStringLiteral("1.7")).rollBackTo.isEmpty());
    }
};
VOK_TEST(FirstStartTest)

#include "host_tests.moc"

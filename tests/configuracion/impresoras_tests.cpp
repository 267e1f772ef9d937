/*
 * Drives the printer settings screen against the preferences store and checks its defaults,
 * validation, saving, failed saving and reloading. The fixture puts the screen in a shown window
 * together with a toast host whose messages are logged, so a test can compare three things: what
 * the widgets show, which toasts appeared and what the store holds. The store is one shared
 * instance, so the fixture empties it before the screen is built and again after it is destroyed.
 * Saves go in through button clicks, and the wait for the toast text tells a test that a save has
 * ended.
 */
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/preferences_store.h"
#include "printing/printer_settings.h"
#include "screens/configuracion/impresoras_screen.h"
#include "shell/toast_host.h"
#include "support/signed_in_router.h"
#include "support/test_registry.h"
#include "support/toast_recorder.h"
#include "widgets/form_field_row.h"

namespace {

// Only the window and the log are owned here. The screen is handed to the window through the
// layout, so its raw pointer is valid just as long as the window lives.
struct ImpresorasFixture {
    std::unique_ptr<QWidget> window;
    ToastHost* toasts = nullptr;
    std::unique_ptr<vok::test::ToastLog> log;
    ImpresorasScreen* screen = nullptr;

    ImpresorasFixture() {
        // Must come before the screen is built: the screen fills its fields without a call to
        // load() from here, so values left by an earlier test would show up in place of the
        // defaults.
        PreferencesStore::instance().clear();
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        auto* layout = new QVBoxLayout(window.get());
        screen = new ImpresorasScreen;
        layout->addWidget(screen);
        toasts = new ToastHost(window.get());
        log = std::make_unique<vok::test::ToastLog>(toasts);
        window->show();
    }
    ~ImpresorasFixture() {
        // The log was built on the toast host, so it is released before the window the host
        // belongs to. The store is emptied last, once the screen is gone.
        log.reset();
        window.reset();
        PreferencesStore::instance().clear();
    }
};

}  // namespace

class ImpresorasScreenTest : public QObject {
    Q_OBJECT
private slots:
    void aFreshPcShowsTheDefaults() {
        ImpresorasFixture f;
        // Nothing is waited for here: the first load has to be over by the time the fixture
        // returns.
        QVERIFY(!f.screen->loadingShown());
        QCOMPARE(f.screen->portField()->text(), QStringLiteral("9100"));
        QCOMPARE(f.screen->feedField()->text(), QStringLiteral("6"));
        QVERIFY(f.screen->autoCutSwitch()->isChecked());
        QVERIFY(f.screen->useDefaultSwitch()->isChecked());
        QVERIFY(f.screen->ipField()->text().isEmpty());
        QVERIFY(f.screen->nameField()->text().isEmpty());
        // The name field follows the default printer switch, which starts on, so it starts
        // disabled.
        QVERIFY(!f.screen->nameField()->isEnabled());
        QCOMPARE(f.screen->portField()->accessibleName(), QStringLiteral("Puerto (ej: 9100)"));
        QCOMPARE(f.screen->nameField()->placeholderText(), QStringLiteral("Ej: POS-80"));
    }

    void validatorsReadTheTrimmedText_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("feed");
        QTest::addColumn<QString>("portError");
        QTest::addColumn<QString>("feedError");
        // What both validators return for accepted text.
        const QString okMsg;
        const QString badPort = QStringLiteral("Puerto inválido");
        const QString badFeed = QStringLiteral("Valor inválido (0-255)");
        // 65535 is the highest port accepted and 0 the lowest feed. The rows below step just
        // outside the ranges: port 0 and 65536, feed -1 and 256, while 255 still passes as a feed.
        QTest::newRow("limits") << "65535" << "0" << okMsg << okMsg;
        QTest::newRow("blanks") << " 9100 " << " 6 " << okMsg << okMsg;
        QTest::newRow("zero-port") << "0" << "255" << badPort << okMsg;
        QTest::newRow("above") << "65536" << "256" << badPort << badFeed;
        QTest::newRow("negative") << "-1" << "-1" << badPort << badFeed;
        QTest::newRow("letters") << "abc" << "x" << badPort << badFeed;
        // Read as real numbers these would be 1000 and 100, both within range, so the row shows
        // that exponent notation is refused.
        QTest::newRow("exponent") << "1e3" << "1e2" << badPort << badFeed;
        // The two blanks trim to nothing, so the port counts as missing and not as malformed.
        QTest::newRow("empty") << "  " << "" << "Requerido" << "Requerido";
    }
    void validatorsReadTheTrimmedText() {
        QFETCH(QString, port);
        QFETCH(QString, feed);
        QFETCH(QString, portError);
        QFETCH(QString, feedError);
        QCOMPARE(ImpresorasScreen::validatePort(port), portError);
        QCOMPARE(ImpresorasScreen::validateFeedLines(feed), feedError);
    }

    void aValidFormIsStoredTrimmed() {
        ImpresorasFixture f;
        f.screen->ipField()->setText(QString());
        f.screen->portField()->setText(QStringLiteral(" 9101 "));
        f.screen->feedField()->setText(QStringLiteral("0"));
        f.screen->autoCutSwitch()->setChecked(false);
        // The name field is disabled under the default printer, yet its text is saved.
        f.screen->nameField()->setText(QStringLiteral("  POS-80 "));
        QVERIFY(!f.screen->nameField()->isEnabled());
        QTest::mouseClick(f.screen->saveButton(), Qt::LeftButton);
        // The store is read only after this message has arrived, since it marks the end of the
        // save.
        QTRY_COMPARE(f.log->texts(), QStringList{QStringLiteral("Configuración de impresoras guardada")});
        QCOMPARE(f.log->seen.first().kind, ToastHost::Kind::Neutral);
        const PrinterSettings s = PrinterSettingsService::load();
        QCOMPARE(s.posIp, QString());
        // The empty address is written too. load() returning an empty text could also mean that
        // the key is absent, so the key itself is looked up.
        QVERIFY(PreferencesStore::instance().contains(QStringLiteral("printer.pos.ip")));
        QCOMPARE(s.posPort, 9101);
        QCOMPARE(s.posFeedLines, 0);
        QCOMPARE(s.posAutoCut, false);
        QCOMPARE(s.winUseDefault, true);
        QCOMPARE(s.winName, QStringLiteral("POS-80"));

        // The switch acts on the name field at once, without a save.
        f.screen->useDefaultSwitch()->setChecked(false);
        QVERIFY(f.screen->nameField()->isEnabled());
    }

    // A settings file that cannot be written is told as a failed save; what the store
    // holds afterwards is what the file holds. (The file's place is taken by a folder:
    // no one, not even root, writes a file there.)
    void anUnwritableSettingsFileIsToldAsFailed() {
        ImpresorasFixture f;
        PreferencesStore& prefs = PreferencesStore::instance();
        const QString file = prefs.filePath();
        // Pending changes, such as the fixture's clear, are written out before the file is
        // replaced by a folder.
        QVERIFY(prefs.sync());
        QFile::remove(file);
        QVERIFY(QDir().mkpath(file));
        f.screen->portField()->setText(QStringLiteral("9300"));
        f.screen->feedField()->setText(QStringLiteral("4"));
        QTest::mouseClick(f.screen->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(f.log->texts(), QStringList{QStringLiteral("No se pudo guardar la configuración de impresoras.")});
        QCOMPARE(f.log->seen.first().kind, ToastHost::Kind::Error);
        // The refused port must not linger in the store's memory either, or later reads would show
        // a value the file does not have.
        QVERIFY(!prefs.contains(QStringLiteral("printer.pos.port")));
        // rmdir removes only an empty folder, so this also shows that the failed save left nothing
        // inside it.
        QVERIFY(QDir().rmdir(file));

        QTest::mouseClick(f.screen->saveButton(), Qt::LeftButton);
        // The second click saves the text typed before the failure, so the form kept it. last() is
        // used because the error message is still first in the log.
        QTRY_COMPARE(f.log->texts().last(), QStringLiteral("Configuración de impresoras guardada"));
        QCOMPARE(PrinterSettingsService::load().posPort, 9300);
    }

    void anInvalidFieldWritesNothing() {
        ImpresorasFixture f;
        f.screen->portField()->setText(QStringLiteral("70000"));
        f.screen->feedField()->setText(QStringLiteral("256"));
        // Messages wait for the save.
        QVERIFY(f.screen->portRow()->error().isEmpty());
        // Goes through the icon button, while the other tests press the labelled one.
        QTest::mouseClick(f.screen->saveIconButton(), Qt::LeftButton);
        QCOMPARE(f.screen->portRow()->error(), QStringLiteral("Puerto inválido"));
        // Both rows carry their message after one click, so checking does not stop at the first
        // bad field.
        QCOMPARE(f.screen->feedRow()->error(), QStringLiteral("Valor inválido (0-255)"));
        QVERIFY(!PreferencesStore::instance().contains(QStringLiteral("printer.pos.port")));
        QVERIFY(f.log->seen.isEmpty());
    }

    void aSecondOpeningShowsWhatWasSaved() {
        ImpresorasFixture f;
        PrinterSettings s;
        s.posIp = QStringLiteral("192.168.1.100");
        s.posPort = 9200;
        s.posFeedLines = 3;
        s.winUseDefault = false;
        s.winName = QStringLiteral("POS-58");
        // Written past the screen, so the fields can only learn these values from the load() that
        // follows.
        QVERIFY(PrinterSettingsService::save(s));
        f.screen->load();
        QCOMPARE(f.screen->ipField()->text(), QStringLiteral("192.168.1.100"));
        QCOMPARE(f.screen->portField()->text(), QStringLiteral("9200"));
        QCOMPARE(f.screen->feedField()->text(), QStringLiteral("3"));
        QVERIFY(!f.screen->useDefaultSwitch()->isChecked());
        QVERIFY(f.screen->nameField()->isEnabled());
        QCOMPARE(f.screen->nameField()->text(), QStringLiteral("POS-58"));
    }

    void theRouteOpensItInTheShell() {
        // The session is given no permission keys, so the route has to open without any.
        vok::test::SignedInRouter s({});
        auto* screen = s.screenIn<ImpresorasScreen>(s.open(QStringLiteral("/configuracion/impresoras")));
        QVERIFY(screen);
    }
};

VOK_TEST(ImpresorasScreenTest)
#include "impresoras_tests.moc"

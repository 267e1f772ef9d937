/*
 * Drives the updates screen through real checks, downloads and installs against a local fake
 * server, and judges them by what lands on disk, what was requested and what the user is told. A
 * test builds an ActualizacionRun, puts up a manifest with offer() or installAndOffer(), then
 * calls open(), which waits out the first check, and often update(), which presses the button and
 * confirms. The installation folder must be known before open(), because the screen receives it
 * when built. UpdateRun is shared by the whole process, so the fixture clears it on entry and
 * exit; downloads run asynchronously, hence the polling checks.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/update_run.h"
#include "engine/plugin_registry.h"
#include "engine/plugins.h"
#include "screens/configuracion/actualizaciones_screen.h"
#include "shell/toast_host.h"
#include "support/backend/fake_backend.h"
#include "support/recording_url_launcher.h"
#include "support/release_archive.h"
#include "support/signed_in_auth.h"
#include "support/test_registry.h"
#include "support/toast_recorder.h"
#include "support/wait_task.h"
#include "widgets/confirm_dialog.h"

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

const QString kActManifest = QStringLiteral("/updates/nubra_vok/linux/version.json");
// The served name has spaces, while the file kept in Downloads has underscores. Requests are
// counted by this exact path, so a change in the layout under the update address shows up as a
// wait that times out.
const QString kActArchive = QStringLiteral("/updates/nubra_vok/linux/Nubra VOK Linux.tar.gz");
// A key pair made for these tests (its private half is not kept): the public key, its
// signature of the test archive's digest and of 64 zeros.
constexpr char kActPublicKey[] = "sTSGAToghIkrFKMwEKxaPe+QkJFefzPPsoDbjNEAAO4=";
// Fits the fixture's default `archive` bytes alone. Changing that text or its repeat count breaks
// the "signed" row, and with the private key gone it would take a new key pair and new signatures
// to mend it.
constexpr char kActSignature[] =
    "mQ4dZCFXdsEbMdw3TYZMAVD6RjW46zO5q5wKP0KMI8XPkc8Mr6x7GtItRdbFN2fqY3mNT6fGbAvIOz4DymMeCg==";
constexpr char kActOtherSignature[] =
    "9ptimMN8arYjBzMQbksBGyxbmYExcOqS4ggTqxdp8Nz/jPlfcvgD4X1Zu46VmYetDvGypk2QosDDA9fLt1eiDQ==";

// The screen signed in on the fake backend, which also plays the update server, with
// HOME in a folder of its own (Downloads lies under it).
struct ActualizacionRun {
    FakeBackend backend;
    QTemporaryDir home;
    // Member initialisers run before the constructor body, so this captures the real HOME before
    // the body replaces it.
    QByteArray oldHome = qgetenv("HOME");
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<vok::test::ToastLog> toasts;
    ToastHost* host = nullptr;
    // Becomes null when the screen is destroyed, whether with its window or by a test that deletes
    // it midway.
    QPointer<ConfiguracionActualizacionesScreen> screen;
    QList<QUrl> launched;
    QStringList restarted;
    // 18 bytes repeated 2000 times make 36000, well above the 4096-byte limit that
    // anArchiveAboveItsLimitIsNotKept sets.
    QByteArray archive = QByteArray("archivo de prueba ").repeated(2000);
    QString programDir;  // empty: the test's own folder, no installation

    ActualizacionRun() {
        UpdateRun::instance().forget();
        qputenv("HOME", home.path().toLocal8Bit());
        // Left set, this variable could name a download folder outside the temporary HOME.
        qunsetenv("XDG_DOWNLOAD_DIR");
        // No file manager answers: the reveal goes through the recorded URL launcher.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        backend.start();
        backend.setApiPrefix(QString());
        ApiClient::setBaseUrl(backend.baseUrl());
        auth = vok::test::signedInAuth(backend, {QStringLiteral("empresa.editar")});
        backend.onJson("POST", "/api/tenant/system/apply-pending-migrations", {{"applied_count", 3}});
        // The handler reads `archive` when the request arrives, not when the route is added, so
        // installAndOffer() can replace the bytes later and still have them served.
        backend.on("GET", kActArchive, [this](const RecordedRequest&) {
            return FakeResponse::text(archive, 200, "application/gzip");
        });
        vok::engine::PluginRegistry::instance().add(std::make_unique<vok::test::RecordingUrlLauncher>(&launched));
    }
    ~ActualizacionRun() {
        // A test that stops early can leave its confirmation open as a top-level window; it is
        // closed while the screen that owns it still exists.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ConfirmDialog*>(w)) w->close();
        // The log watches a host that the window owns, so it goes before the window. Deferred
        // deletions are then flushed while the backend and the sign-in are still alive.
        toasts.reset();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ApiClient::setBaseUrl(QString());
        qputenv("HOME", oldHome);
        UpdateRun::instance().forget();
    }
    // An absent digest or signature leaves its key out of the manifest altogether, which is a
    // different case from sending a wrong value.
    void offer(const QString& version, std::optional<QByteArray> sha256 = std::nullopt,
               std::optional<QByteArray> signature = std::nullopt) {
        // The download address is deliberately useless: the tests still see the archive requested
        // at kActArchive, so the screen builds that address from its own base and not from this
        // field.
        Json m = {{"version", version.toStdString()}, {"releaseDate", "2026-12-01"}, {"downloadUrl", "x"},
                  {"changelog", "Nuevo cierre de caja"}};
        if (sha256) m["sha256"] = sha256->toStdString();
        if (signature) m["signature"] = signature->toStdString();
        backend.onJson("GET", kActManifest, m);
    }
    // An installation as install.sh leaves it under HOME, the program running from its
    // release 1.6.5.58, and a release archive of `version` on the update server.
    QString installAndOffer(const QString& version) {
        const QString root = QDir(home.path()).filePath(QStringLiteral(".local/share/nubra-vok"));
        QDir().mkpath(root + QStringLiteral("/releases/1.6.5.58"));
        // The link is relative, so it resolves from the folder that holds it, as
        // root/releases/1.6.5.58.
        QFile::link(QStringLiteral("releases/1.6.5.58"), root + QStringLiteral("/current"));
        programDir = root + QStringLiteral("/releases/1.6.5.58");
        const QString file = QDir(home.path()).filePath(QStringLiteral("paquete.tar.gz"));
        // An empty return tells the caller that the archive could not be written or read back; no
        // manifest has been put up in that case.
        if (!vok::test::writeTarGz(file, vok::test::stubRelease(QStringLiteral("nubra-vok-") + version, version))) return {};
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return {};
        archive = f.readAll();
        // The digest must be taken after `archive` is replaced, or the manifest would describe the
        // old bytes. The new bytes no longer match kActSignature, so this path goes with an open()
        // that is given no key.
        offer(version, archiveDigest());
        return root;
    }
    // Upper-case hex on purpose: the accepted downloads show that the comparison with the
    // published digest ignores case.
    QByteArray archiveDigest() const { return QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex().toUpper(); }
    // Without a key, a matching digest is enough for the archive to be kept; with one, the
    // manifest must also carry a valid signature.
    void open(const QString& publicKey = {}) {
        window = std::make_unique<QWidget>();
        window->resize(1000, 720);
        auto* layout = new QVBoxLayout(window.get());
        screen = another();
        screen->service().setPublicKey(publicKey);
        layout->addWidget(screen);
        host = new ToastHost(window.get());
        toasts = std::make_unique<vok::test::ToastLog>(host);
        window->show();
        // Waiting here lets callers read the card at once, and lets them change the service's
        // settings before an update starts.
        QTRY_VERIFY(!screen->state().checking);
    }
    // Returns a screen without a parent. open() hands it to the window's layout, while a test that
    // wants a second one has to own it itself and drop it before `auth` goes, since the screen is
    // built on that object.
    ConfiguracionActualizacionesScreen* another() {
        auto* s = new ConfiguracionActualizacionesScreen(
            UpdateService::linuxDownloadBase(backend.baseUrl() + QStringLiteral("/updates")), *auth, nullptr, programDir);
        // Records the program that would be started and reports success, so pressing restart
        // launches nothing from the test process.
        s->setRestarter([this](const QString& program) {
            restarted << program;
            return true;
        });
        return s;
    }
    // "Descargar e Instalar", answered "Actualizar".
    void update() {
        screen->descargarButton()->click();
        ConfirmDialog* ask = nullptr;
        // The dialog is looked for until it appears as a child of the screen. The method returns
        // right after confirming, so callers still have to wait for the download.
        QTRY_VERIFY((ask = screen->findChild<ConfirmDialog*>()) != nullptr);
        ask->confirmButton()->click();
    }
    QString downloads(const QString& name) const { return QDir(home.path()).filePath(QStringLiteral("Downloads/") + name); }
};

}  // namespace

// Each test builds its own ActualizacionRun, so no server route, HOME folder or running update
// carries over from one row to the next.
class ActualizacionesScreenTest : public QObject {
    Q_OBJECT
private slots:
    void theCardFollowsTheManifest_data() {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("card");
        QTest::newRow("the running version") << "1.6.5+58" << "current";
        QTest::newRow("a newer one") << "1.7" << "available";
        QTest::newRow("an older one") << "1.6.4" << "current";
    }
    void theCardFollowsTheManifest() {
        QFETCH(QString, offered);
        QFETCH(QString, card);
        ActualizacionRun run;
        run.offer(offered);
        run.open();
        QCOMPARE(run.screen->versionLabel()->text(), QStringLiteral("v1.6.5.58"));
        QCOMPARE(run.screen->shownCard(), card);
        QCOMPARE(run.screen->descargarButton()->isVisibleTo(run.window.get()), card == QLatin1String("available"));
        if (card == QLatin1String("available")) {
            // The offered version is shown as published, so "1.7" reads "v1.7" with no padding.
            QCOMPARE(run.screen->offeredLabel()->text(), QStringLiteral("v") + offered);
            QCOMPARE(run.screen->changesLabel()->text(), QStringLiteral("Nuevo cierre de caja"));
        }
        QVERIFY(run.screen->infoLabel()->text().contains(QStringLiteral("• Las actualizaciones se descargan desde 127.0.0.1")));
    }

    // A first check that fails is told in place, never as "up to date".
    void aFailedCheckIsToldInPlace() {
        ActualizacionRun run;
        run.backend.setStatus("GET", kActManifest, 500, {{"message", "Caído"}});
        run.open();
        QCOMPARE(run.screen->shownCard(), QStringLiteral("error"));
        QVERIFY(run.screen->errorLabel()->text().startsWith(QStringLiteral("Error al verificar actualizaciones: ")));
        // The forced 500 is withdrawn before the good manifest goes up, so the retry button alone
        // has to bring the screen from the error card to the current one.
        run.backend.clearOverrides();
        run.offer(QStringLiteral("1.6.5.58"));
        run.screen->retryButton()->click();
        QTRY_COMPARE(run.screen->shownCard(), QStringLiteral("current"));
    }

    // Only an archive whose digest is the published one stays in Downloads.
    void theDownloadIsVerified_data() {
        QTest::addColumn<int>("digest");  // 0 the archive's, 1 another, 2 none
        QTest::addColumn<bool>("kept");
        QTest::newRow("matching digest") << 0 << true;
        QTest::newRow("another digest") << 1 << false;
        QTest::newRow("no digest") << 2 << false;
    }
    void theDownloadIsVerified() {
        QFETCH(int, digest);
        QFETCH(bool, kept);
        ActualizacionRun run;
        // The good digest gets a space on both sides, so the check must trim it. The wrong one has
        // 64 valid hex digits, so it is refused for its value and not for its form.
        const QByteArray sha = digest == 0 ? QByteArray(" ") + run.archiveDigest() + " " : QByteArray(64, 'a');
        run.offer(QStringLiteral("9.0"), digest == 2 ? std::nullopt : std::optional<QByteArray>(sha));
        run.open();
        run.update();
        // The request is awaited first, because `downloading` could still be false from before the
        // start and the next wait would pass too early. Even the row without a digest reaches this
        // request.
        QTRY_VERIFY(!run.backend.requestsTo("GET", kActArchive).isEmpty());
        QTRY_VERIFY(!run.screen->state().downloading);
        // The pending migrations are applied once in every row, including those whose archive is
        // then refused.
        QCOMPARE(run.backend.requestsTo("POST", "/api/tenant/system/apply-pending-migrations").size(), 1);
        QCOMPARE(QFile::exists(run.downloads(QStringLiteral("Nubra_VOK_Linux.tar.gz"))), kept);
        // The partial file must be gone after success and after refusal alike.
        QVERIFY(!QFile::exists(run.downloads(QStringLiteral("Nubra_VOK_Linux.tar.gz.part"))));
        if (kept) {
            QFile f(run.downloads(QStringLiteral("Nubra_VOK_Linux.tar.gz")));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), run.archive);
            QCOMPARE(run.launched, QList<QUrl>{QUrl::fromLocalFile(QDir(run.home.path()).filePath(QStringLiteral("Downloads")))});
            QTRY_COMPARE(run.host->currentText(),
                         QStringLiteral("Archivo descargado en Descargas. Instálalo como indica el README."));
        } else {
            QVERIFY(run.launched.isEmpty());
            QTRY_VERIFY(run.host->currentText().startsWith(QStringLiteral("Error al descargar instalador: ")));
        }
    }

    // With the maker's public key in the build, only an archive whose digest the manifest
    // signed under it is kept. (A test key pair: the signatures are of this archive's digest,
    // 8457870d…, and of 64 zeros.)
    void aSignedManifestIsRequiredWithAKey_data() {
        QTest::addColumn<QByteArray>("signature");  // empty: none
        QTest::addColumn<bool>("kept");
        QTest::newRow("signed") << QByteArray(kActSignature) << true;
        QTest::newRow("unsigned") << QByteArray() << false;
        QTest::newRow("another digest's signature") << QByteArray(kActOtherSignature) << false;
        QTest::newRow("not base64") << QByteArray("no es una firma") << false;
    }
    void aSignedManifestIsRequiredWithAKey() {
        QFETCH(QByteArray, signature);
        QFETCH(bool, kept);
        ActualizacionRun run;
        // The digest is right in all four rows, so the signature alone decides whether the archive
        // is kept.
        run.offer(QStringLiteral("9.0"), run.archiveDigest(),
                  signature.isEmpty() ? std::nullopt : std::optional<QByteArray>(signature));
        run.open(QString::fromLatin1(kActPublicKey));
        run.update();
        QTRY_VERIFY(!run.backend.requestsTo("GET", kActArchive).isEmpty());
        QTRY_VERIFY(!run.screen->state().downloading);
        QCOMPARE(QFile::exists(run.downloads(QStringLiteral("Nubra_VOK_Linux.tar.gz"))), kept);
        if (!kept) QTRY_VERIFY(run.host->currentText().startsWith(QStringLiteral("Error al descargar instalador: ")));
    }

    // One update in the program: a second press, or a second screen, shows the running
    // one's progress; the archive is asked for once. The confirmation names the version as
    // published.
    void twoPressesAndTwoScreensStartOneUpdate() {
        ActualizacionRun run;
        run.offer(QStringLiteral("9.0"), run.archiveDigest());
        // The delay keeps the update running long enough for the second press and the second
        // screen to meet it.
        run.backend.setDelay("GET", kActArchive, 400);
        run.open();
        run.screen->descargarButton()->click();
        ConfirmDialog* ask = nullptr;
        QTRY_VERIFY((ask = run.screen->findChild<ConfirmDialog*>()) != nullptr);
        QStringList texts;
        for (QLabel* l : ask->findChildren<QLabel*>()) texts << l->text();
        // The line break right after 9.0 is part of the match, so a padded form such as 9.0.0
        // would fail.
        QVERIFY2(texts.join(QLatin1Char('|')).contains(QStringLiteral("Versión disponible: 9.0\n")), qPrintable(texts.join('|')));
        ask->confirmButton()->click();
        QTRY_VERIFY(UpdateRun::instance().running());
        // Both calls skip the button, so a disabled button cannot be what prevents a second
        // update; the request counts at the end prove that neither call started one.
        run.screen->_handleUpdate();
        run.screen->_updateLinux();
        std::unique_ptr<ConfiguracionActualizacionesScreen> second(run.another());
        // A new screen must pick up the running update as soon as it is built. The same check is
        // repeated once its own version check ends, since that result must not wipe the progress.
        QVERIFY(second->state().downloading);
        second->_updateLinux();
        QTRY_VERIFY(!second->state().checking);
        QVERIFY(second->state().downloading);
        QTRY_VERIFY_WITH_TIMEOUT(!UpdateRun::instance().running(), 10000);
        QTRY_VERIFY(!second->state().downloading);
        QVERIFY(!run.screen->state().downloading);
        QCOMPARE(run.backend.requestsTo("GET", kActArchive).size(), qsizetype(1));
        QCOMPARE(run.backend.requestsTo("POST", "/api/tenant/system/apply-pending-migrations").size(), qsizetype(1));
        QVERIFY(QFile::exists(run.downloads(QStringLiteral("Nubra_VOK_Linux.tar.gz"))));
    }

    // An update address reached without TLS is refused before anything is asked of it.
    void anUpdateAddressWithoutTlsIsRefused() {
        ActualizacionRun run;
        run.open();
        UpdateService service(*run.auth, QStringLiteral("http://actualizaciones.example.com/nubra_vok/linux"));
        // Counted after open(), so the requests of the screen's first check stay out of the
        // comparison.
        const auto before = run.backend.requests().size();
        bool refused = false;
        try {
            // Both the call and the wait sit inside the try, so the refusal is caught whether it
            // is thrown at once or comes out of the task.
            auto check = service.checkForUpdates();
            vok::test::wait(std::move(check));
        } catch (const std::exception& e) {
            refused = QString::fromUtf8(e.what()).contains(QStringLiteral("no usa HTTPS"));
        }
        QVERIFY(refused);
        QCOMPARE(run.backend.requests().size(), before);
    }

    // The manifest's size limit holds while it is read, not after.
    void anOversizedManifestIsRefusedWhileRead() {
        ActualizacionRun run;
        run.backend.on("GET", kActManifest, [](const RecordedRequest&) {
            // Leading spaces are legal in JSON, so these 3145730 bytes would parse as an empty
            // object; size is the one reason left to refuse them.
            return FakeResponse::text(QByteArray(3 * 1024 * 1024, ' ') + "{}", 200, "application/json");
        });
        run.open();
        QCOMPARE(run.screen->shownCard(), QStringLiteral("error"));
        QVERIFY2(run.screen->errorLabel()->text().contains(QStringLiteral("supera")), qPrintable(run.screen->errorLabel()->text()));
    }

    // The archive download stops at its size limit: nothing is kept and the limit is told.
    void anArchiveAboveItsLimitIsNotKept() {
        ActualizacionRun run;
        run.offer(QStringLiteral("9.0"), run.archiveDigest());
        run.open();
        // Set between the check and the update. The digest is correct, so the 36000-byte archive
        // fails on the limit of 4096 alone.
        run.screen->service().setMaxArchiveBytes(4096);
        run.update();
        QTRY_VERIFY(!run.backend.requestsTo("GET", kActArchive).isEmpty());
        QTRY_VERIFY(!run.screen->state().downloading);
        QTRY_VERIFY2(run.host->currentText().contains(QStringLiteral("supera los 4096 bytes")),
                     qPrintable(run.host->currentText()));
        QVERIFY(!QFile::exists(run.downloads(QStringLiteral("Nubra_VOK_Linux.tar.gz"))));
        QVERIFY(!QFile::exists(run.downloads(QStringLiteral("Nubra_VOK_Linux.tar.gz.part"))));
        QVERIFY(run.launched.isEmpty());
    }

    // Run from an installation, the verified archive is installed beside the running
    // release and started on request; nothing is shown in the file manager.
    void aVerifiedUpdateIsInstalled() {
        ActualizacionRun run;
        const QString root = run.installAndOffer(QStringLiteral("9.0"));
        QVERIFY(!root.isEmpty());
        run.open();
        run.update();
        QTRY_VERIFY_WITH_TIMEOUT(!run.screen->state().installed.isEmpty(), 20000);
        // symLinkTarget() gives an absolute path even for a relative link, so the full path is
        // compared. The former release has to stay beside the new one.
        QCOMPARE(QFileInfo(root + QStringLiteral("/current")).symLinkTarget(), root + QStringLiteral("/releases/9.0"));
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/releases/1.6.5.58")));
        QVERIFY(run.launched.isEmpty());
        QVERIFY(run.screen->reiniciarButton()->isVisibleTo(run.window.get()));
        QCOMPARE(run.screen->installedLabel()->text(), QStringLiteral("Actualización instalada. Se usará al reiniciar VOK."));
        QTRY_COMPARE(run.host->currentText(), QStringLiteral("Actualización instalada. Se usará al reiniciar VOK."));
        run.screen->reiniciarButton()->click();
        // The restart goes through `current`, which now leads to 9.0, and not through the folder
        // the program was started from.
        QCOMPARE(run.restarted, QStringList{root + QStringLiteral("/current/nubra_vok")});
    }

    // Leaving the screen does not stop a download under way, nor the installation after it.
    void leavingMidDownloadStillFinishes_data() {
        QTest::addColumn<bool>("installed");
        QTest::newRow("from a build folder") << false;
        QTest::newRow("from an installation") << true;
    }
    void leavingMidDownloadStillFinishes() {
        QFETCH(bool, installed);
        ActualizacionRun run;
        QString root;
        // Comes before open(), because it also sets the folder that the screen is told it runs
        // from.
        if (installed) root = run.installAndOffer(QStringLiteral("9.0"));
        else run.offer(QStringLiteral("9.0"), run.archiveDigest());
        run.backend.setDelay("GET", kActArchive, 300);
        run.open();
        run.update();
        QTRY_VERIFY(run.screen->state().downloading);
        // Once the migrations have been posted the update is truly under way, and the 300 ms delay
        // on the archive leaves time to delete the screen before the download ends.
        QTRY_VERIFY(!run.backend.requestsTo("POST", "/api/tenant/system/apply-pending-migrations").isEmpty());
        // From here on just files and the URL launcher can be checked, as the screen and its state
        // are gone.
        delete run.screen.data();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(run.downloads(QStringLiteral("Nubra_VOK_Linux.tar.gz"))), 20000);
        if (installed) {
            QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(root + QStringLiteral("/current")).symLinkTarget(),
                                      root + QStringLiteral("/releases/9.0"), 20000);
            QVERIFY(run.launched.isEmpty());
        } else {
            QTRY_COMPARE(run.launched.size(), 1);
        }
    }
};

// The class is declared in a .cpp file, so the moc output has to be included after it; without
// that include its meta-object code would be missing at link time.
VOK_TEST(ActualizacionesScreenTest)
#include "actualizaciones_screen_tests.moc"

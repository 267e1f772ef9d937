/*
 * Drives the theme colour screen against a fake backend and checks what reaches the ThemeNotifier,
 * the stored preferences, the toasts and the network. Text put in a hex field takes one of two
 * paths: Return applies that field at once with no request, while the save button goes through the
 * fields in order and then sends the colours. The preferences store is one instance shared by the
 * whole process, so the fixture clears it before and after use. The route test skips the fixture
 * and opens the screen through a signed-in router.
 */
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "app_services.h"
#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/preferences_store.h"
#include "screens/configuracion/tema_screen.h"
#include "shell/toast_host.h"
#include "support/backend/fake_backend.h"
#include "support/signed_in_auth.h"
#include "support/signed_in_router.h"
#include "support/test_registry.h"
#include "support/toast_recorder.h"
#include "theme_notifier.h"

using vok::test::FakeBackend;

namespace {

// Members that others refer to are declared first and so destroyed last: the backend outlives the
// session, and both outlive the notifier and the window. The screen is a plain pointer because the
// window owns it.
struct TemaFixture {
    FakeBackend backend;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<ThemeNotifier> theme;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<vok::test::ToastLog> log;
    TemaScreen* screen = nullptr;
    // Counts runs of the client factory handed to the screen, so a test can tell that a save
    // stopped before it even built a client.
    int clientsMade = 0;

    TemaFixture() {
        // Comes before the session and the notifier are made, so neither can pick up values left
        // by an earlier test.
        PreferencesStore::instance().clear();
        backend.start();
        auth = vok::test::signedInAuth(backend, {"empresa.editar"});
        // Drops anything recorded during the setup, so that an empty requests() speaks for the
        // test's own actions alone.
        backend.clearRequests();
        theme = std::make_unique<ThemeNotifier>();
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        auto* layout = new QVBoxLayout(window.get());
        // The screen gets a factory instead of a finished client. It captures this, so the fixture
        // must not be copied or moved once built.
        screen = new TemaScreen(*theme, [this] {
            ++clientsMade;
            return ApiClient::createWithBaseUrl(*auth, backend.baseUrl());
        });
        layout->addWidget(screen);
        log = std::make_unique<vok::test::ToastLog>(new ToastHost(window.get()));
        window->show();
        // Keyboard focus takes effect only in an active window, and both enter() and the test that
        // leaves a field depend on focus.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // The log goes before the window that owns its toast host. The window, and the screen with it,
    // goes while the notifier, session and backend it refers to are still alive.
    ~TemaFixture() {
        log.reset();
        window.reset();
        PreferencesStore::instance().clear();
    }
    // setText() replaces the whole content without any key events; the Return key that follows is
    // what submits it.
    void enter(TemaScreen::Section s, const QString& text) {
        QLineEdit* f = screen->hexField(s);
        f->setFocus();
        f->setText(text);
        QTest::keyClick(f, Qt::Key_Return);
    }
};

// The text for a bad value submitted with Return. Saving reports a bad field with a different text
// that names the field.
const QString kTemaHexError = QStringLiteral("Hex inválido. Use #RRGGBB o #AARRGGBB (ej: #4B0082)");

}  // namespace

class TemaScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Six digits get full alpha, so "4b0082" becomes 0xFF4B0082, while eight digits bring their
    // own: "#80FF0000" keeps alpha 0x80. The argb of an invalid row is never compared.
    void parsesHexText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<uint>("argb");
        QTest::newRow("blanks around") << " #4b0082 " << true << 0xFF4B0082u;
        QTest::newRow("0x prefix") << "0xFF4B0082" << true << 0xFF4B0082u;
        QTest::newRow("blanks inside") << "#4B 00 82" << true << 0xFF4B0082u;
        QTest::newRow("no hash") << "4b0082" << true << 0xFF4B0082u;
        QTest::newRow("alpha") << "#80FF0000" << true << 0x80FF0000u;
        QTest::newRow("five digits") << "#12345" << false << 0u;
        QTest::newRow("not hex") << "GG0000" << false << 0u;
        QTest::newRow("empty") << "  " << false << 0u;
    }
    void parsesHexText() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(uint, argb);
        const std::optional<QColor> c = TemaScreen::tryParseHexToColor(text);
        // QCOMPARE returns on a mismatch, so the next line reads the colour only when there is
        // one.
        QCOMPARE(c.has_value(), valid);
        if (valid) QCOMPARE(c->rgba(), QRgb(argb));
    }

    void captionsShowHexAndRgb() {
        TemaFixture f;
        // The colour is set on the notifier and not on the screen, so the label and the field must
        // follow the notifier's change.
        f.theme->setPrimaryColor(QColor(Qt::white));
        QCOMPARE(f.screen->captionLabel(TemaScreen::Primario)->text(), QStringLiteral("#FFFFFF  •  rgb(255, 255, 255)"));
        QCOMPARE(f.screen->hexField(TemaScreen::Primario)->text(), QStringLiteral("#FFFFFF"));
        QCOMPARE(TemaScreen::colorToRgb(QColor(0x4B, 0x00, 0x82)), QStringLiteral("rgb(75, 0, 130)"));
        QVERIFY(f.screen->noteLabel()->text().endsWith(QStringLiteral("hasta migrarlas a los colores del tema.")));
    }

    void enterAppliesAtOnceWithoutARequest() {
        TemaFixture f;
        f.enter(TemaScreen::Primario, QStringLiteral("#4B0082"));
        QCOMPARE(f.theme->primaryArgb(), 0xFF4B0082u);
        // With its alpha the value is 4283105410, too large for a signed 32-bit integer, hence the
        // qint64.
        QCOMPARE(PreferencesStore::instance().getInt(QStringLiteral("primaryColor")), std::optional<qint64>(0xFF4B0082));
        QVERIFY(f.backend.requests().isEmpty());

        // The bad value goes to another field than the valid one above, and its colour is read
        // beforehand to show that a refused entry changes nothing.
        const quint32 before = f.theme->secondaryArgb();
        f.enter(TemaScreen::Secundario, QStringLiteral("#12345"));
        QTRY_COMPARE(f.log->texts(), QStringList{kTemaHexError});
        QCOMPARE(f.log->seen.last().kind, ToastHost::Kind::Error);
        QCOMPARE(f.theme->secondaryArgb(), before);
    }

    void aTranslucentColourShowsOpaqueOnceTheFieldIsLeft() {
        TemaFixture f;
        f.enter(TemaScreen::Terciario, QStringLiteral("#80FF0000"));
        // The theme keeps the alpha that was typed; only the text in the field loses it later.
        QCOMPARE(f.theme->tertiaryArgb(), 0x80FF0000u);
        // While it has the focus the field is left as typed.
        QCOMPARE(f.screen->hexField(TemaScreen::Terciario)->text(), QStringLiteral("#80FF0000"));
        f.screen->hexField(TemaScreen::Primario)->setFocus();
        QTRY_COMPARE(f.screen->hexField(TemaScreen::Terciario)->text(), QStringLiteral("#FF0000"));
    }

    // Saving is not all or nothing: the primary colour before the bad field is applied, the
    // tertiary after it is not, and no client is built.
    void saveStopsAtTheFirstInvalidField() {
        TemaFixture f;
        const quint32 tertiary = f.theme->tertiaryArgb();
        f.screen->hexField(TemaScreen::Primario)->setText(QStringLiteral("#112233"));
        f.screen->hexField(TemaScreen::Secundario)->setText(QStringLiteral("GG0000"));
        f.screen->hexField(TemaScreen::Terciario)->setText(QStringLiteral("#445566"));
        QTest::mouseClick(f.screen->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(f.log->texts(),
                     QStringList{QStringLiteral("Hex inválido en \"Color secundario\". Use #RRGGBB o #AARRGGBB (ej: #4B0082)")});
        QCOMPARE(f.theme->primaryArgb(), 0xFF112233u);
        QCOMPARE(f.theme->tertiaryArgb(), tertiary);
        QCOMPARE(f.clientsMade, 0);
        QVERIFY(f.backend.requests().isEmpty());
    }

    void emptyFieldsSaveTheCurrentColours() {
        TemaFixture f;
        f.theme->setPrimaryColor(QColor(0x4B, 0x00, 0x82));
        // An empty list means there is no colour record yet, so the save is expected to create one
        // through the store path.
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/colores"), {{"data", Json::array()}});
        f.backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/colores/store"), {{"id", 5}});
        for (auto s : {TemaScreen::Primario, TemaScreen::Secundario, TemaScreen::Terciario})
            f.screen->hexField(s)->clear();
        QTest::mouseClick(f.screen->saveButton(), Qt::LeftButton);
        // Disabled until the reply.
        QVERIFY(!f.screen->saveButton()->isEnabled());
        QTRY_COMPARE(f.log->texts(), QStringList{QStringLiteral("Configuración de colores guardada")});
        QVERIFY(f.screen->saveButton()->isEnabled());
        QCOMPARE(f.clientsMade, 1);
        const auto posts = f.backend.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/colores/store"));
        QCOMPARE(posts.size(), 1);
        // The fields were cleared, so this value can only come from the theme's current colour.
        QCOMPARE(posts[0].json->at("color_primario"), Json("#4B0082"));
        QCOMPARE(posts[0].header("authorization"), QByteArray("Bearer tok"));
    }

    void aFailedSaveIsTold() {
        TemaFixture f;
        PreferencesStore::instance().setInt(QStringLiteral("coloresId"), 8);
        // The notifier was built before the id was stored, so it has to load again to learn of it.
        // The failing answer is set for the update path of that same id, 8.
        f.theme->loadTheme();
        f.backend.setStatus(QStringLiteral("POST"), QStringLiteral("/api/colores/update/8"), 500, {{"message", "caído"}});
        QTest::mouseClick(f.screen->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(f.log->seen.size(), 1);
        // Only the fixed start is compared, as the rest depends on how the failure is worded.
        QVERIFY(f.log->texts().first().startsWith(QStringLiteral("Error al guardar colores: ")));
        QCOMPARE(f.log->seen.first().kind, ToastHost::Kind::Error);
    }

    void theRouteNeedsTheCompanyKey() {
        {
            vok::test::SignedInRouter s({QStringLiteral("ventas.ver")});
            QVERIFY(!s.screenIn<TemaScreen>(s.open(QStringLiteral("/configuracion/tema"))));
        }
        vok::test::SignedInRouter s({QStringLiteral("empresa.editar")});
        ThemeNotifier theme;
        // Set before the route is opened, since the screen needs a notifier as soon as it is
        // built.
        AppServices::instance().theme = &theme;
        auto* screen = s.screenIn<TemaScreen>(s.open(QStringLiteral("/configuracion/tema")));
        // Cleared before the check, because a failing QVERIFY returns at once and would leave the
        // shared services pointing at a destroyed local.
        AppServices::instance().theme = nullptr;
        QVERIFY(screen);
    }
};

VOK_TEST(TemaScreenTest)
#include "tema_tests.moc"

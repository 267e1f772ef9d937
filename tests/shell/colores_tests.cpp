/*
 * Runs ThemeNotifier's sync and save against a fake HTTP backend and checks where the result
 * lands: the notifier's getters, PreferencesStore and the requests the backend recorded.
 * PreferencesStore is a single shared instance, so init clears it before each test and then builds
 * a new backend, session and client. A test that needs a stored id or mode has to write it before
 * it constructs ThemeNotifier, which takes its starting state from there.
 */
#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorotask.h>

#include "core/api_client.h"
#include "core/auth_service.h"
#include "services/colores_service.h"
#include "core/http_client.h"
#include "core/preferences_store.h"
#include "support/bodiless_replies.h"
#include "support/backend/fake_backend.h"
#include "support/test_registry.h"
#include "support/wait_task.h"
#include "theme_notifier.h"

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

class ColoresSyncTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackend> backend;
    std::unique_ptr<AuthService> auth;
    // Not deleted by the tests: init assigns a new one each time, built around auth, so it must
    // not be used once cleanup has reset auth.
    HttpClient* client = nullptr;

    void answerColores(const Json& rows) {
        backend->onJson("GET", "/api/colores", Json{{"data", rows}, {"meta", {{"total", rows.size()}}}});
    }

private slots:
    void init() {
        PreferencesStore::instance().clear();
        backend = std::make_unique<FakeBackend>();
        QVERIFY(backend->start());
        auth = std::make_unique<AuthService>();
        client = ApiClient::createWithBaseUrl(*auth, backend->baseUrl(), auth.get());
    }
    // The reverse of init's order, so that the session goes before the server it talks to.
    void cleanup() {
        auth.reset();
        backend.reset();
    }

    // One row covers the accepted spellings. "#112233" has no alpha and becomes opaque,
    // 0xFF112233; "80FF0000" lacks the hash and its first pair is the alpha. The id comes as text
    // and the mode word in capitals, and both are still understood.
    void syncTakesTheNewestRecord() {
        answerColores(Json::parse("[{\"id\":\"12\",\"tema_color\":\"DARK\",\"color_primario\":\"#112233\",\"color_secundario\":\"80FF0000\",\"color_terciario\":\"#12345\"}]"));
        ThemeNotifier theme;
        QSignalSpy spy(&theme, &ThemeNotifier::changed);
        vok::test::wait(theme.syncFromApi(*client));
        const RecordedRequest req = backend->lastRequest();
        QCOMPARE(req.path, QStringLiteral("/api/colores"));
        // Page 1 with one row per page: the sync asks for a single record and takes what the
        // server puts first.
        QCOMPARE(req.queryValue("page"), QStringLiteral("1"));
        QCOMPARE(req.queryValue("per_page"), QStringLiteral("1"));
        QVERIFY(theme.isDark());
        QCOMPARE(theme.primaryArgb(), 0xFF112233u);
        QCOMPARE(theme.secondaryArgb(), 0x80FF0000u);  // half transparent
        QCOMPARE(theme.tertiaryArgb(), ThemeNotifier::kDefaultTertiary);  // five digits: kept
        QCOMPARE(theme.coloresId(), std::optional<qint64>(12));
        // The mode, two colours and the id all change in this sync, yet listeners hear of it once.
        QCOMPARE(spy.count(), 1);
        auto& prefs = PreferencesStore::instance();
        QCOMPARE(prefs.getBool("isDark"), std::optional<bool>(true));
        // Read as a 64-bit value because an opaque ARGB colour does not fit a signed 32-bit int:
        // 0xFF112233 is 4279312947.
        QCOMPARE(prefs.getInt("primaryColor"), std::optional<qint64>(0xFF112233LL));
        QCOMPARE(prefs.getInt("secondaryColor"), std::optional<qint64>(0x80FF0000LL));
        QCOMPARE(prefs.getInt("coloresId"), std::optional<qint64>(12));
    }

    void syncWithoutIdClearsItInMemoryOnly() {
        PreferencesStore::instance().setInt("coloresId", 5);
        PreferencesStore::instance().setBool("isDark", true);
        // Three ways a colour can be unusable: an empty text, a missing key (the secondary) and
        // "zzzzzz", which has the right length but no hex digits.
        answerColores(Json::parse("[{\"tema_color\":\"azul\",\"color_primario\":\"\",\"color_terciario\":\"zzzzzz\"}]"));
        ThemeNotifier theme;
        QCOMPARE(theme.coloresId(), std::optional<qint64>(5));
        vok::test::wait(theme.syncFromApi(*client));
        QVERIFY(!theme.coloresId().has_value());
        // The stored 5 survives, so a notifier constructed later starts from it again.
        QCOMPARE(PreferencesStore::instance().getInt("coloresId"), std::optional<qint64>(5));
        QVERIFY(theme.isDark());  // an unknown mode word leaves the mode
        QCOMPARE(theme.primaryArgb(), ThemeNotifier::kDefaultPrimary);
        QCOMPARE(theme.tertiaryArgb(), ThemeNotifier::kDefaultTertiary);
    }

    // Four unusable answers in turn, each of which must leave the notifier as it was, without a
    // signal.
    void syncIgnoresEmptyListsAndFailures() {
        ThemeNotifier theme;
        QSignalSpy spy(&theme, &ThemeNotifier::changed);
        answerColores(Json::array());
        vok::test::wait(theme.syncFromApi(*client));
        backend->onJson("GET", "/api/colores", Json{{"data", Json::array({"not an object"})}});
        vok::test::wait(theme.syncFromApi(*client));
        backend->onJson("GET", "/api/colores", Json::array({1, 2}));  // a body that is not a map
        vok::test::wait(theme.syncFromApi(*client));
        backend->setStatus("GET", "/api/colores", 500, Json{{"message", "boom"}});
        vok::test::wait(theme.syncFromApi(*client));  // must not throw
        QCOMPARE(spy.count(), 0);
        QCOMPARE(theme.primaryArgb(), ThemeNotifier::kDefaultPrimary);
        // Shows that each of the four syncs did reach the backend, without which the zero signal
        // count would prove nothing, and that the 500 was not tried again.
        QCOMPARE(backend->requests().size(), 4);
    }

    // With no id known, a save first looks for a record in the list; the empty answer sends it to
    // the store route.
    void saveCreatesARecordWhenThereIsNone() {
        answerColores(Json::array());
        backend->onJson("POST", "/api/colores/store", Json{{"id", "31"}, {"tema_color", "light"}});
        ThemeNotifier theme;
        theme.setTertiaryColor(QColor(0x00, 0x00, 0x0A));
        vok::test::wait(theme.saveToApi(*client));
        const auto posts = backend->requestsTo("POST", "/api/colores/store");
        QCOMPARE(posts.size(), 1);
        // Compares the exact text, so it also fixes the key order and the colour format:
        // upper-case digits, no alpha, each channel padded to two digits. A blue of 0x0A alone
        // gives "#00000A".
        QCOMPARE(posts[0].json->dump(),
                 std::string("{\"tema_color\":\"light\",\"color_primario\":\"#4B0082\",\"color_secundario\":\"#2196F3\","
                             "\"color_terciario\":\"#00000A\"}"));
        QCOMPARE(theme.coloresId(), std::optional<qint64>(31));
        QCOMPARE(PreferencesStore::instance().getInt("coloresId"), std::optional<qint64>(31));
    }

    void saveUpdatesTheNewestRecordInsteadOfCreating() {
        answerColores(Json::parse("[{\"id\":3,\"tema_color\":\"light\"}]"));
        // The reply carries no id, so the 3 checked below can come only from the list lookup.
        backend->onJson("POST", "/api/colores/update/:id", Json{{"ok", true}});
        ThemeNotifier theme;
        theme.toggleTheme();
        vok::test::wait(theme.saveToApi(*client));
        QCOMPARE(backend->requestsTo("POST", "/api/colores/store").size(), 0);
        const auto updates = backend->requestsTo("POST", "/api/colores/update/3");
        QCOMPARE(updates.size(), 1);
        QCOMPARE(updates[0].json->at("tema_color"), Json("dark"));
        QCOMPARE(theme.coloresId(), std::optional<qint64>(3));
        QCOMPARE(PreferencesStore::instance().getInt("coloresId"), std::optional<qint64>(3));
    }

    void saveWithAKnownIdUpdatesAtOnce() {
        PreferencesStore::instance().setInt("coloresId", 8);
        backend->onJson("POST", "/api/colores/update/:id", Json{{"id", 9}});
        ThemeNotifier theme;
        vok::test::wait(theme.saveToApi(*client));
        // A single request means that the list lookup is skipped when an id is already known.
        QCOMPARE(backend->requests().size(), 1);
        QCOMPARE(backend->lastRequest().path, QStringLiteral("/api/colores/update/8"));
        // The id in the reply replaces the one that was sent, 8 becoming 9.
        QCOMPARE(theme.coloresId(), std::optional<qint64>(9));
    }

    // A 2xx without a record is a stored save: nothing raised, sent once, no id taken.
    void bodilessSaveIsStored_data() {
        vok::test::addBodilessReplyRows();
    }
    void bodilessSaveIsStored() {
        QFETCH(int, reply);
        // The empty list steers the save to the store route, whose reply is the one under test.
        answerColores(Json::array());
        backend->on("POST", "/api/colores/store", [reply](const vok::test::RecordedRequest&) {
            return vok::test::bodilessReply(reply);
        });
        ThemeNotifier theme;
        vok::test::wait(theme.saveToApi(*client));  // must not throw
        QCOMPARE(backend->requestsTo("POST", "/api/colores/store").size(), 1);
        QCOMPARE(theme.coloresId(), std::nullopt);
    }

    // Unlike syncFromApi, which swallows a 500, saveToApi lets the HttpError through to whoever
    // awaits it.
    void saveFailuresReachTheCaller() {
        PreferencesStore::instance().setInt("coloresId", 8);
        backend->setStatus("POST", "/api/colores/update/8", 500, Json{{"message", "x"}});
        ThemeNotifier theme;
        bool threw = false;
        try {
            vok::test::wait(theme.saveToApi(*client));
        } catch (const HttpError& e) {
            threw = e.status == 500;
        }
        QVERIFY(threw);
    }
};

// The class has Q_OBJECT and lives in a .cpp file, so its generated .moc has to be included after
// the class definition or the meta-object code is missing.
VOK_TEST(ColoresSyncTest)
#include "colores_tests.moc"

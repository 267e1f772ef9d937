/*
 * Tests the notification dialog against a real notification service that polls a fake server.
 * CentroRun owns that server's message list, publishes the services through AppServices, and opens
 * the dialog once the first messages have arrived. Tests then click cards or change the shared
 * list and let the next poll bring the change to the dialog. The case of a failed settings read
 * builds its own setup, since it needs the error in place before the dialog opens. AppServices is
 * global, so both setups reset it at the end.
 */
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "app_services.h"
#include "engine/plugin_registry.h"
#include "engine/plugins.h"
#include "shell/notification_bell.h"
#include "shell/toast_host.h"
#include "support/ntfy_run.h"
#include "support/recording_url_launcher.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeResponse;
using vok::test::NtfyRun;
using vok::test::RecordedRequest;

namespace {

// An empty click leaves the field out altogether, whereas a blank one is sent as it is. The time
// is the same for each message, so it cannot decide their order.
Json centroMensaje(const std::string& id, const std::string& click) {
    Json m = {{"event", "message"}, {"id", id}, {"time", 1700000000}, {"message", "Aviso " + id}, {"topic", "t1"}};
    if (!click.empty()) m["click"] = click;
    return m;
}

// The centre open over a window with its message bar, on a signed-in notification client
// whose server answers every poll with `messages`.
struct CentroRun {
    // Held by shared_ptr so that the server's handler and the test work on the same list:
    // appending to it changes the next poll's answer. It and the counter must be declared before
    // ntfy, whose constructor receives a handler with copies of both pointers.
    std::shared_ptr<Json> messages = std::make_shared<Json>(Json::array());
    std::shared_ptr<int> polls = std::make_shared<int>(0);
    NtfyRun ntfy;
    QWidget window;
    ToastHost* host;
    QList<QUrl> launched;
    QPointer<NtfyNotificationsDialog> dialog;

    explicit CentroRun(Json initial)
        : messages(std::make_shared<Json>(std::move(initial))),
          ntfy({{"enabled", true}, {"topics", {"t1"}}, {"scopes", {{"tenant", "t1"}}}},
               [m = messages, p = polls](const RecordedRequest&) {
                   // Replies with one JSON object per line and always with the full list, so the
                   // client meets messages it already has on later polls and must not add them
                   // twice.
                   ++*p;
                   QByteArray body;
                   for (const Json& line : *m) body += QByteArray::fromStdString(line.dump()) + '\n';
                   return FakeResponse::text(body, 200, "application/json");
               }) {
        // The dialog is given only its parent window, so the services have to be published before
        // it is created.
        AppServices::instance().notifications = ntfy.service.get();
        AppServices::instance().auth = ntfy.auth.get();
        vok::engine::PluginRegistry::instance().add(std::make_unique<vok::test::RecordingUrlLauncher>(&launched));
        window.resize(900, 700);
        host = new ToastHost(&window);
        window.show();
        // Waits for the first poll to be taken in, so the dialog opens with its cards already
        // there and tests can read them at once.
        QTRY_COMPARE(ntfy.service->messages().size(), int(messages->size()));
        dialog = new NtfyNotificationsDialog(&window);
        dialog->show();
    }
    ~CentroRun() {
        // The dialog goes first, while the services it shows still exist. AppServices is then
        // cleared, because it holds raw pointers to objects that die with this struct's members.
        delete dialog.data();
        AppServices::instance() = AppServices{};
    }
};

}  // namespace

class NotificationCentreTest : public QObject {
    Q_OBJECT
private slots:
    // Only web addresses open, through the URL launcher; anything else is an invalid link.
    void onlyWebLinksOpen_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://example.org" << true;
        QTest::newRow("http") << "http://example.org/a?b=1" << true;
        QTest::newRow("a file") << "file:///etc/passwd" << false;
        QTest::newRow("a share") << "smb://x/y" << false;
        QTest::newRow("a script") << "javascript:alert(1)" << false;
        // Without a scheme the text is refused; it is not completed to a web address.
        QTest::newRow("no scheme") << "example.org" << false;
    }
    void onlyWebLinksOpen() {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        CentroRun run(Json::array({centroMensaje("1", link.toStdString())}));
        QCOMPARE(run.dialog->cards().size(), 1);
        NtfyNotificationCard* card = run.dialog->cards().first();
        // The button exists for refused links as well: the link is judged when it is clicked, and
        // the user then gets the message.
        QVERIFY(card->openButton());
        card->openButton()->click();
        if (opens) {
            QCOMPARE(run.launched, QList<QUrl>{QUrl(link)});
        } else {
            QVERIFY(run.launched.isEmpty());
            QCOMPARE(run.host->currentText(), QStringLiteral("El enlace de la notificación no es válido."));
        }
        // A click anywhere on the card does the same.
        run.launched.clear();
        // The list was emptied just before, so the count belongs to this click alone. It lands in
        // the middle of the card, 8 pixels below its top edge.
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 8));
        QCOMPARE(run.launched.size(), opens ? 1 : 0);
    }

    // A card without a link has no button and ignores clicks.
    void aCardWithoutLinkIgnoresClicks() {
        // The link here is present but consists of two blanks, which must count as no link.
        CentroRun run(Json::array({centroMensaje("1", "  ")}));
        NtfyNotificationCard* card = run.dialog->cards().first();
        QVERIFY(!card->openButton());
        QTest::mouseClick(card, Qt::LeftButton);
        QVERIFY(run.launched.isEmpty());
        QVERIFY(!run.host->isShowingMessage());
    }

    // Polls that change nothing keep the cards, their focus and the scroll position; a new
    // message comes in on top, the cards before it untouched.
    // A failed read of the settings shows its error with "Reintentar", not "disabled";
    // the retry reads them again and the centre follows.
    void aFailedConfigReadIsToldAsSuch() {
        NtfyRun ntfy({{"enabled", true}, {"topics", {"t1"}}, {"scopes", {{"tenant", "t1"}}}});
        ntfy.backend.replaceJson(QStringLiteral("GET"), QStringLiteral("/api/notifications/ntfy/config"),
                                 {{"message", "Servidor de notificaciones caído"}}, 500);
        // The refresh is awaited so that the failure is already recorded when the dialog is built.
        vok::test::wait(ntfy.service->refresh());
        AppServices::instance().notifications = ntfy.service.get();
        AppServices::instance().auth = ntfy.auth.get();
        QWidget window;
        window.resize(900, 700);
        window.show();
        QPointer<NtfyNotificationsDialog> dialog = new NtfyNotificationsDialog(&window);
        dialog->show();
        // Collects the labels that would be seen if the dialog is shown, joined by "|". Hidden
        // labels are left out, since they may still hold text from another state.
        const auto shownTexts = [&dialog] {
            QStringList out;
            for (QLabel* l : dialog->findChildren<QLabel*>())
                if (l->isVisibleTo(dialog)) out << l->text();
            return out.join(QLatin1Char('|'));
        };
        QVERIFY2(shownTexts().contains(QStringLiteral("Servidor de notificaciones caído")), qPrintable(shownTexts()));
        QVERIFY2(!shownTexts().contains(QStringLiteral("deshabilitado")), qPrintable(shownTexts()));
        QVERIFY(dialog->retryButton()->isVisibleTo(dialog));

        // The second answer really is disabled, so "deshabilitado" is now the right text, whereas
        // after the failed read it would have been a false statement.
        ntfy.backend.replaceJson(QStringLiteral("GET"), QStringLiteral("/api/notifications/ntfy/config"),
                                 {{"enabled", false}, {"topics", {"t1"}}});
        dialog->retryButton()->click();
        // First the service must have the settings, then the dialog must have reacted to them;
        // only after both are the texts compared.
        QTRY_VERIFY(ntfy.service->config().has_value());
        QTRY_VERIFY(!dialog->retryButton()->isVisibleTo(dialog));
        QVERIFY2(shownTexts().contains(QStringLiteral("deshabilitado")), qPrintable(shownTexts()));
        QVERIFY(!shownTexts().contains(QStringLiteral("Servidor de notificaciones caído")));
        delete dialog.data();
        AppServices::instance() = AppServices{};
    }

    void pollsChangeOnlyWhatChanged() {
        CentroRun run(Json::array({centroMensaje("1", "https://example.org/1"), centroMensaje("2", "https://example.org/2")}));
        // A widget reports keyboard focus only in an active window, so the focus checks depend on
        // this.
        QApplication::setActiveWindow(run.dialog);
        QVERIFY(QTest::qWaitForWindowActive(run.dialog));
        const QList<NtfyNotificationCard*> before = run.dialog->cards();
        QCOMPARE(before.size(), 2);
        QCOMPARE(before.first()->id(), QStringLiteral("2"));  // newest first
        QPushButton* focused = before.last()->openButton();
        focused->setFocus();
        QVERIFY(focused->hasFocus());
        const int seen = *run.polls;
        // Two more polls make sure that the unchanged list has been requested again before the
        // cards are compared.
        QTRY_VERIFY(*run.polls >= seen + 2);
        // This compares pointers, so it fails if the dialog rebuilds its cards, even with
        // identical content.
        QCOMPARE(run.dialog->cards(), before);
        QVERIFY(focused->hasFocus());

        run.messages->push_back(centroMensaje("3", ""));
        QTRY_COMPARE(run.dialog->cards().size(), 3);
        QCOMPARE(run.dialog->cards().first()->id(), QStringLiteral("3"));
        // After the new card, the two old ones must be the same objects in the same order, and the
        // button that had the focus must still have it.
        QCOMPARE(run.dialog->cards().mid(1), before);
        QVERIFY(focused->hasFocus());
    }
};

VOK_TEST(NotificationCentreTest)
#include "notification_centre_tests.moc"

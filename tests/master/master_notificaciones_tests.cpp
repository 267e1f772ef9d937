/*
 * Runs the master's notification form against a fake backend that serves the tenants, the
 * notification settings and the send route. AvisoRun registers those replies, puts the screen and
 * a toast recorder in a window and waits for the first load, so a test starts from a filled form.
 * The tests then set fields, press the screen's buttons and check its state, its texts or the POST
 * bodies that reached the backend. Loads and sends finish through the event loop, so their effects
 * are awaited before they are judged.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "screens/master/master_ntfy_notifications_screen.h"
#include "services/master_tenants_service.h"
#include "shell/toast_host.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/toast_recorder.h"
#include "widgets/form_field_row.h"
#include "widgets/retry_bar.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// The names are out of order and in mixed case: ignoring case they sort as alfa, Beta, zeta, while
// a plain comparison would put Beta first. The text among them is no record and must be dropped,
// so 3 of the 4 entries are offered.
Json avisoTenants() {
    return Json::array({{{"id", 3}, {"name", "zeta"}, {"domain", "z"}},
                        {{"id", 1}, {"name", "Beta"}, {"domain", "b"}, {"estado", "Activo"}, {"database", "tenant_b"}},
                        "no es un tenant",
                        {{"id", 2}, {"name", "alfa"}, {"domain", "a"}, {"email", "a@x.hn"}}});
}

// The settings that prefill the form. Passing false leaves out priority_options altogether, which
// is different from sending an empty list.
Json avisoSettings(bool options = true) {
    Json s = {{"brand_name", "Avisos Nubra"}, {"target_role", "Gerente"}, {"default_click_url", "https://nubra.hn"},
              {"default_icon_url", "https://nubra.hn/i.png"}};
    // Holds two odd entries: the bare 7 is no record and gets dropped, and the one without a label
    // has its value shown in place of the label. Three options remain: 1, 3 and 5.
    if (options)
        s["priority_options"] = Json::array({{{"value", 1}, {"label", "Mínima"}}, 7, {{"value", 3}, {"label", "Normal"}},
                                             {{"value", 5}}});
    return s;
}

// The window, the screen and the backend of one test. The fixture is declared before the window,
// so the screen is destroyed while the service it refers to still exists.
struct AvisoRun {
    vok::test::ServiceFixture<MasterTenantsService> f;
    QWidget window;
    std::unique_ptr<vok::test::ToastLog> toasts;
    // The layout hands the screen over to the window, which owns it; this pointer merely watches
    // and turns null if the screen is deleted.
    QPointer<MasterNtfyNotificationsScreen> screen;

    // Without arguments the backend serves the full settings and the tenants above; a handler
    // replaces the tenants' reply, for instance to serve pages. The replies are registered before
    // the screen is created, so its first load finds them.
    explicit AvisoRun(Json settings = avisoSettings(), vok::test::Handler tenants = {}) {
        if (tenants) f.backend.on("GET", "/master/tenants", std::move(tenants));
        else f.backend.onJson("GET", "/master/tenants", {{"data", avisoTenants()}});
        f.backend.onJson("GET", "/master/notifications/ntfy/config", settings);
        f.backend.onJson("POST", "/master/notifications/ntfy/send",
                         {{"message", "Enviado"}, {"tenant", {{"name", "alfa"}, {"domain", "a"}}},
                          {"published", {{"topic", "t-a"}, {"status", 200}}}});
        window.resize(1000, 720);
        auto* layout = new QVBoxLayout(&window);
        screen = new MasterNtfyNotificationsScreen(*f.service);
        layout->addWidget(screen);
        toasts = std::make_unique<vok::test::ToastLog>(new ToastHost(&window));
        window.show();
        // Tests can rely on the tenants and defaults being in place. If the wait fails, the macro
        // merely leaves this constructor and the test body still runs on.
        QTRY_VERIFY(!screen->state().loading);
    }
    QList<RecordedRequest> sends() const { return f.backend.requestsTo("POST", "/master/notifications/ntfy/send"); }
    // Gives an empty array when nothing was sent, because calling last on an empty list is not
    // allowed.
    QByteArray lastBody() const { return sends().isEmpty() ? QByteArray() : sends().last().body; }
};

}  // namespace

class MasterNtfyNotificationsTest : public QObject {
    Q_OBJECT
private slots:
    // Every page of tenants is offered: served in pages of 5, the last page's tenant too.
    void everyPageOfTenantsIsOffered() {
        std::vector<Json> rows;
        // Adding 100 gives the names three digits, t101 to t112, so that their text order matches
        // their numeric order. The ids start above 4294967296 and do not fit in 32 bits.
        for (int i = 1; i <= 12; ++i)
            rows.push_back({{"id", 4294967296LL + i}, {"name", "t" + std::to_string(100 + i)}, {"domain", "d"}});
        AvisoRun run(avisoSettings(), [rows](const RecordedRequest& r) {
            const int page = r.queryValue(QStringLiteral("page")).toInt();
            return FakeResponse::json(vok::test::pagedReply(rows, page, 5, vok::test::FakeResource::Paging::Meta));
        });
        // Twelve tenants in pages of 5 take three requests, for 5, 5 and 2 rows.
        QCOMPARE(run.f.backend.requestsTo("GET", "/master/tenants").size(), 3);
        QComboBox* tenants = run.screen->tenantBox();
        QCOMPARE(tenants->count(), 12);
        // The last tenant by name is also the last row of the third page, so its presence proves
        // that the final page was read.
        QCOMPARE(tenants->itemText(11), QStringLiteral("t112 (d)"));
    }

    void loadsTenantsSortedAndDefaults() {
        AvisoRun run;
        // The page size asked for is 200; a backend may still serve smaller pages.
        QCOMPARE(run.f.backend.requestsTo("GET", "/master/tenants").first().rawQuery, QStringLiteral("page=1&per_page=200"));
        QComboBox* tenants = run.screen->tenantBox();
        QCOMPARE(tenants->count(), 3);
        QCOMPARE(tenants->itemText(0), QStringLiteral("alfa (a)"));
        QCOMPARE(tenants->itemText(1), QStringLiteral("Beta (b)"));
        QCOMPARE(tenants->itemText(2), QStringLiteral("zeta (z)"));
        // With nothing chosen yet, the first tenant of the sorted list is taken: alfa, whose id is
        // 2, and not zeta, which the backend sent first.
        QCOMPARE(run.screen->state().selectedTenantId, std::optional<qint64>(2));
        QCOMPARE(run.screen->clickField()->text(), QStringLiteral("https://nubra.hn"));
        QCOMPARE(run.screen->iconField()->text(), QStringLiteral("https://nubra.hn/i.png"));
        QCOMPARE(run.screen->priorityBox()->count(), 3);
        QCOMPARE(run.screen->priorityBox()->itemText(0), QStringLiteral("1 - Mínima"));
        // The option with value 5 has no label, so the value stands on both sides of the dash.
        QCOMPARE(run.screen->priorityBox()->itemText(2), QStringLiteral("5 - 5"));
        QCOMPARE(run.screen->state().priority, 3);
        // Asks about visibility relative to the screen, so the answer depends on the card being
        // hidden and not on the state of the window.
        QVERIFY(!run.screen->lastResultCard()->isVisibleTo(run.screen));
    }

    // After "Actualizar" a tenant still listed stays chosen; one that went is replaced by the first.
    void theChosenTenantFollowsTheList() {
        AvisoRun run;
        // Index 2 is zeta, with id 3. In Qt, setting the index from code does not emit activated,
        // which is kept for a user's choice, so the signal is emitted by hand.
        run.screen->tenantBox()->setCurrentIndex(2);
        emit run.screen->tenantBox()->activated(2);
        QCOMPARE(run.screen->state().selectedTenantId, std::optional<qint64>(3));
        run.screen->actualizarButton()->click();
        // The second request is awaited before the loading flag, since the flag is false both
        // before a reload begins and after it ends.
        QTRY_COMPARE(run.f.backend.requestsTo("GET", "/master/tenants").size(), 2);
        QTRY_VERIFY(!run.screen->state().loading);
        QCOMPARE(run.screen->state().selectedTenantId, std::optional<qint64>(3));
        // Now zeta is gone and Beta alone remains, so the choice must move from id 3 to id 1.
        run.f.backend.onJson("GET", "/master/tenants", {{"data", Json::array({{{"id", 1}, {"name", "Beta"}, {"domain", "b"}}})}});
        run.screen->actualizarButton()->click();
        QTRY_COMPARE(run.f.backend.requestsTo("GET", "/master/tenants").size(), 3);
        QTRY_VERIFY(!run.screen->state().loading);
        QCOMPARE(run.screen->state().selectedTenantId, std::optional<qint64>(1));
    }

    // The body in its key order, each optional key only when it has something.
    void theBodyIsBuiltFromTheForm_data() {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("tags");
        QTest::addColumn<QString>("acciones");
        QTest::addColumn<bool>("urls");
        QTest::addColumn<QByteArray>("body");
        // Tags are split at the commas, trimmed, and emptied of blanks: "a, b,\n,," leaves "a" and
        // "b". The title and the actions lose their outer spaces as well.
        QTest::newRow("everything")
            << " Hola " << "a, b,\n,," << " [{\"action\":\"view\",\"label\":\"Ir\",\"url\":\"https://x.hn\"}] " << true
            << QByteArray("{\"tenant_id\":2,\"message\":\"Cierre a las 5\",\"priority\":3,\"markdown\":false,\"title\":\"Hola\","
                          "\"tags\":[\"a\",\"b\"],\"click\":\"https://nubra.hn\",\"icon\":\"https://nubra.hn/i.png\","
                          "\"actions\":[{\"action\":\"view\",\"label\":\"Ir\",\"url\":\"https://x.hn\"}]}");
        // A blank title, tags made of separators and an empty array of actions all count as
        // nothing, so their keys are absent and not sent as empty values.
        QTest::newRow("only the required")
            << "  " << " , " << "[]" << false
            << QByteArray("{\"tenant_id\":2,\"message\":\"Cierre a las 5\",\"priority\":3,\"markdown\":false}");
    }
    void theBodyIsBuiltFromTheForm() {
        QFETCH(QString, titulo);
        QFETCH(QString, tags);
        QFETCH(QString, acciones);
        QFETCH(bool, urls);
        QFETCH(QByteArray, body);
        AvisoRun run;
        run.screen->tituloField()->setText(titulo);
        // The spaces around the message are trimmed in the body but must remain in the field,
        // which is checked at the end.
        run.screen->mensajeField()->setPlainText(QStringLiteral("  Cierre a las 5 "));
        run.screen->tagsField()->setText(tags);
        run.screen->accionesField()->setPlainText(acciones);
        // The settings have already filled both links, so leaving click and icon out of the body
        // requires clearing the fields first.
        if (!urls) {
            run.screen->clickField()->clear();
            run.screen->iconField()->clear();
        }
        run.screen->enviarButton()->click();
        QTRY_COMPARE(run.sends().size(), 1);
        // Compares the raw bytes, which fixes the order of the keys as well as their values.
        QCOMPARE(run.lastBody(), body);
        QTRY_VERIFY(run.screen->lastResultCard()->isVisibleTo(run.screen));
        QVERIFY(run.toasts->texts().contains(QStringLiteral("Enviado")));
        // The form stays for the next tenant.
        QCOMPARE(run.screen->mensajeField()->toPlainText(), QStringLiteral("  Cierre a las 5 "));
    }

    // What the form refuses sends nothing.
    void refusedFormsSendNothing_data() {
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("click");
        QTest::addColumn<QString>("acciones");
        QTest::addColumn<QString>("fault");  // under a field, or the toast
        QTest::newRow("no message") << "   " << "" << "" << "Escribe el mensaje a enviar.";
        QTest::newRow("a link without scheme") << "x" << "example.org/x" << "" << "Escribe una URL válida.";
        QTest::newRow("actions as an object") << "x" << "" << "{}"
                                              << "No se pudo interpretar el JSON de acciones: El JSON de acciones debe ser un arreglo.";
        QTest::newRow("an action that is a number")
            << "x" << "" << "[1]"
            << "No se pudo interpretar el JSON de acciones: Cada acción debe ser un objeto JSON con sus propiedades.";
        // The expectation stops at the prefix because the rest of the message is not fixed here;
        // the test compares beginnings for this reason.
        QTest::newRow("actions that are no JSON") << "x" << "" << "[{" << "No se pudo interpretar el JSON de acciones: ";
    }
    void refusedFormsSendNothing() {
        QFETCH(QString, mensaje);
        QFETCH(QString, click);
        QFETCH(QString, acciones);
        QFETCH(QString, fault);
        AvisoRun run;
        run.screen->mensajeField()->setPlainText(mensaje);
        run.screen->clickField()->setText(click);
        run.screen->accionesField()->setPlainText(acciones);
        run.screen->enviarButton()->click();
        // A send would reach the backend a little later, so checking at once could miss it.
        QTest::qWait(100);
        QVERIFY(run.sends().isEmpty());
        // A refusal may be told in a toast or under the message or link field, and the table does
        // not say where, so the texts of all three are gathered.
        const QStringList said = run.toasts->texts() +
                                 QStringList{run.screen->mensajeRow()->error(), run.screen->clickRow()->error()};
        bool found = false;
        for (const QString& s : said) found = found || s.startsWith(fault);
        // If nothing matches, the failure prints every text found, separated by bars.
        QVERIFY2(found, qPrintable(said.join(QLatin1Char('|'))));
    }

    // The box is empty without options, yet the body still carries a priority, falling back to 3.
    void withoutPriorityOptionsThePriorityIs3() {
        AvisoRun run(avisoSettings(false));
        QCOMPARE(run.screen->priorityBox()->count(), 0);
        run.screen->mensajeField()->setPlainText(QStringLiteral("x"));
        run.screen->enviarButton()->click();
        QTRY_COMPARE(run.sends().size(), 1);
        QVERIFY(run.lastBody().contains("\"priority\":3"));
    }

    void clearingKeepsTheTenantAndResetsTheLinks() {
        AvisoRun run;
        // Beta, with id 1, is not the tenant chosen by default, so a form that reset the tenant
        // while clearing would go back to id 2 and be caught.
        run.screen->tenantBox()->setCurrentIndex(1);
        emit run.screen->tenantBox()->activated(1);
        run.screen->tituloField()->setText(QStringLiteral("t"));
        // One link is overwritten and the other emptied; clearing has to bring both back to the
        // values from the settings and not to blank.
        run.screen->clickField()->setText(QStringLiteral("https://otra.hn"));
        run.screen->iconField()->clear();
        run.screen->markdownSwitch()->setChecked(true);
        run.screen->limpiarButton()->click();
        QCOMPARE(run.screen->tituloField()->text(), QString());
        QCOMPARE(run.screen->clickField()->text(), QStringLiteral("https://nubra.hn"));
        QCOMPARE(run.screen->iconField()->text(), QStringLiteral("https://nubra.hn/i.png"));
        QVERIFY(!run.screen->state().markdown);
        QCOMPARE(run.screen->state().selectedTenantId, std::optional<qint64>(1));
    }

    // The message takes at most 5000 characters; the title at most 160.
    void longTextsAreCut() {
        AvisoRun run;
        run.screen->mensajeField()->setPlainText(QString(5000, QLatin1Char('a')));
        // Setting the text leaves the cursor at the start. Moved to the end, the three letters
        // would be characters 5001 to 5003, and none of them may stay.
        run.screen->mensajeField()->moveCursor(QTextCursor::End);
        run.screen->mensajeField()->insertPlainText(QStringLiteral("bcd"));
        QCOMPARE(run.screen->mensajeField()->toPlainText(), QString(5000, QLatin1Char('a')));
        // Here the limit acts on text set from code: of 170 letters 160 are kept.
        run.screen->tituloField()->setText(QString(170, QLatin1Char('t')));
        QCOMPARE(run.screen->tituloField()->text().size(), 160);
    }

    // A send that never answers keeps the button off: a second press sends nothing.
    void aSendRunsOnce() {
        AvisoRun run;
        // With no reply the screen stays in its sending state, which gives the test a stable
        // moment to look at the button.
        run.f.backend.setNeverAnswer("POST", "/master/notifications/ntfy/send");
        run.screen->mensajeField()->setPlainText(QStringLiteral("x"));
        run.screen->enviarButton()->click();
        QTRY_VERIFY(run.screen->state().sending);
        QVERIFY(!run.screen->enviarButton()->isEnabled());
        QCOMPARE(run.screen->enviarButton()->text(), QStringLiteral("Enviando..."));
        // The first send has reached the backend before the second press is judged.
        QTRY_COMPARE(run.sends().size(), 1);
        // Qt ignores a click on a disabled button, so the count must still be 1 after the wait.
        run.screen->enviarButton()->click();
        QTest::qWait(100);
        QCOMPARE(run.sends().size(), 1);
    }

    void aFailedFirstLoadIsToldInPlace() {
        vok::test::ServiceFixture<MasterTenantsService> f;
        // The tenants are refused while the settings answer normally, so one failed read of the
        // two is enough to show the error, in the backend's own words.
        f.backend.onJson("GET", "/master/tenants", {{"message", "Sin acceso"}}, 403);
        f.backend.onJson("GET", "/master/notifications/ntfy/config", avisoSettings());
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* screen = new MasterNtfyNotificationsScreen(*f.service);
        layout->addWidget(screen);
        new ToastHost(&window);
        window.show();
        QTRY_VERIFY(!screen->state().loading);
        QCOMPARE(screen->retryBar()->error(), QStringLiteral("Sin acceso"));
        // The good reply takes the place of the 403 before the retry is pressed; the box then
        // fills with the 3 valid tenants and the error goes away.
        f.backend.onJson("GET", "/master/tenants", {{"data", avisoTenants()}});
        screen->retryBar()->retryButton()->click();
        QTRY_COMPARE(screen->tenantBox()->count(), 3);
        QVERIFY(!screen->retryBar()->hasError());
    }
};

VOK_TEST(MasterNtfyNotificationsTest)
#include "master_notificaciones_tests.moc"

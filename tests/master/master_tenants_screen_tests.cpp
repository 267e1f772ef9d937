/*
 * Drives the tenants screen in a real window over a fake backend and checks what the user sees
 * against the requests that were recorded. TenantsRun registers the list reply, builds window,
 * screen and toast host, and returns once the first load has ended, so a test starts with one load
 * counted and later loads are numbered from two. Tests act through the screen's own widgets, then
 * poll with the QTRY macros, because replies arrive through the event loop. Registering a route
 * again during a test changes what the next request to it gets.
 */
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "screens/master/crear_tenant_dialog.h"
#include "screens/master/master_tenants_screen.h"
#include "services/master_tenants_service.h"
#include "shell/toast_host.h"
#include "support/service_fixture.h"
#include "support/shown_texts.h"
#include "support/test_registry.h"
#include "support/toast_recorder.h"
#include "widgets/confirm_dialog.h"
#include "widgets/table_cards_view.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// The rows differ on purpose. Tenant 1 has no database, tenant 2 carries super_tenant as the text
// "1" and has no estado, and tenant 3 has an e-mail, no super_tenant and a state other than
// Activo.
Json tenantsDemo() {
    return Json::array({{{"id", 1}, {"name", "Nubra"}, {"domain", "nubra"}, {"super_tenant", 1}, {"estado", "Activo"}},
                        {{"id", 2}, {"name", "Acme"}, {"domain", "acme"}, {"database", "tenant_acme"}, {"super_tenant", "1"}},
                        {{"id", 3}, {"name", "Luna"}, {"domain", "luna"}, {"email", "luna@x.hn"}, {"estado", "Suspendido"}}});
}

// The screen over the fake backend in a window with its message bar.
struct TenantsRun {
    // Declared before the window so that it is destroyed after it: the screen lives in the window
    // and was given a reference to this service.
    vok::test::ServiceFixture<MasterTenantsService> f;
    QWidget window;
    ToastHost* host;
    std::unique_ptr<vok::test::ToastLog> toasts;
    QPointer<MasterTenantsScreen> screen;

    explicit TenantsRun(Json tenants = tenantsDemo()) {
        // Registered before the screen is built, so that its first load already finds a reply.
        f.backend.onJson("GET", "/master/tenants", {{"data", tenants}});
        window.resize(900, 700);
        auto* layout = new QVBoxLayout(&window);
        screen = new MasterTenantsScreen(*f.service);
        layout->addWidget(screen);
        host = new ToastHost(&window);
        toasts = std::make_unique<vok::test::ToastLog>(host);
        window.show();
        // Runs the event loop until the first load ends. Without this wait the tests would look
        // for cards and drop-downs that are not there yet.
        QTRY_VERIFY(!screen->state().loadingTenants);
    }
    ~TenantsRun() {
        // A test may end with a dialog still open. Dialogs are windows of their own, so they are
        // looked up among the top-level widgets and closed while the screen and the service still
        // exist.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<EndingDialog*>(w)) w->close();
        toasts.reset();
    }
    QList<RecordedRequest> loads() const { return f.backend.requestsTo("GET", "/master/tenants"); }
    // The dialog the screen opened (waits for it up to 5 s; null when none came).
    template <class D>
    D* dialog() {
        // The wait has to keep the event loop running, since a dialog may be opened from a queued
        // event. The search goes through the screen's children, so the dialog must have the screen
        // as an ancestor.
        QElapsedTimer t;
        t.start();
        while (!screen->findChild<D*>() && t.elapsed() < 5000) QTest::qWait(10);
        return screen->findChild<D*>();
    }
    void choose(QComboBox* box, const QString& text) {
        // Setting the index from code does not emit activated, which Qt keeps for a choice by the
        // user, so it is emitted by hand. It also fires when the index stays the same, which lets
        // a test pick the state a tenant already has.
        box->setCurrentIndex(box->findText(text));
        emit box->activated(box->currentIndex());
    }
};

}  // namespace

class MasterTenantsScreenTest : public QObject {
    Q_OBJECT
private slots:
    void theCardsShowEachTenant() {
        TenantsRun run;
        QCOMPARE(run.loads().first().rawQuery, QStringLiteral("page=1&per_page=100"));
        // "Super tenant: No" is expected twice below: for Acme, whose flag is text and not a
        // number, and for Luna, who has no flag at all.
        const QStringList shown = vok::test::shownTexts(run.screen);
        for (const char* text : {"Nubra (nubra)", "Base: -", "Super tenant: Si", "Acme (acme)", "Base: tenant_acme",
                                 "Email: luna@x.hn"})
            QVERIFY2(shown.contains(QString::fromUtf8(text)), text);
        // The digit as text is not the super tenant.
        QCOMPARE(shown.count(QStringLiteral("Super tenant: No")), 2);
        QCOMPARE(run.screen->estadoBoxOf(2)->currentText(), QStringLiteral("Activo"));  // no `estado`
        QCOMPARE(run.screen->estadoBoxOf(3)->currentText(), QStringLiteral("Suspendido"));
    }

    void searchAndFilterQueries() {
        TenantsRun run;
        // Three spaces trim to nothing: the list is still loaded again, but without a busqueda
        // parameter.
        run.screen->searchField()->setText(QStringLiteral("   "));
        run.screen->searchButton()->click();
        QTRY_COMPARE(run.loads().size(), 2);
        QCOMPARE(run.loads().last().rawQuery, QStringLiteral("page=1&per_page=100"));
        run.screen->searchField()->setText(QStringLiteral(" acme "));
        QTest::keyClick(run.screen->searchField(), Qt::Key_Return);
        QTRY_COMPARE(run.loads().size(), 3);
        QCOMPARE(run.loads().last().queryValue("busqueda"), QStringLiteral("acme"));
        // The filter reloads with the search last applied, not with what stands in the field.
        run.screen->searchField()->setText(QStringLiteral("otra"));
        run.choose(run.screen->stateFilterBox(), QStringLiteral("Suspendido"));
        QTRY_COMPARE(run.loads().size(), 4);
        QCOMPARE(run.loads().last().rawQuery, QStringLiteral("page=1&per_page=100&estado=Suspendido&busqueda=acme"));
        // This entry stands for no filter, so estado has to vanish from the query and not be sent
        // with the entry's text.
        run.choose(run.screen->stateFilterBox(), QStringLiteral("Todos los estados"));
        QTRY_COMPARE(run.loads().size(), 5);
        QVERIFY(!run.loads().last().hasQuery("estado"));
        // Clearing drops the applied search "acme", empties the field that still holds "otra", and
        // reloads, all in one click.
        run.screen->limpiarButton()->click();
        QTRY_COMPARE(run.loads().size(), 6);
        QCOMPARE(run.loads().last().rawQuery, QStringLiteral("page=1&per_page=100"));
        QCOMPARE(run.screen->searchField()->text(), QString());
    }

    // Only the latest load fills the list.
    void theLatestLoadWins() {
        TenantsRun run;
        run.f.backend.on("GET", "/master/tenants", [](const RecordedRequest& req) {
            const bool slow = req.queryValue("estado") == QLatin1String("Inactivo");
            // The reply depends on the filter in the request. Inactivo is asked first but answers
            // last with "Viejo"; Activo is asked second and answers at once with "Nuevo".
            FakeResponse r = FakeResponse::json(
                {{"data", Json::array({{{"id", slow ? 8 : 9}, {"name", slow ? "Viejo" : "Nuevo"}, {"domain", "x"}}})}});
            r.delayMs = slow ? 500 : 0;
            return r;
        });
        run.choose(run.screen->stateFilterBox(), QStringLiteral("Inactivo"));
        run.choose(run.screen->stateFilterBox(), QStringLiteral("Activo"));
        QTRY_VERIFY(vok::test::shownTexts(run.screen).contains(QStringLiteral("Nuevo (x)")));
        // Longer than the 500 ms delay, so the overtaken reply has had time to arrive and would
        // have replaced "Nuevo" if the screen had accepted it.
        QTest::qWait(700);
        QVERIFY(vok::test::shownTexts(run.screen).contains(QStringLiteral("Nuevo (x)")));
        QVERIFY(!vok::test::shownTexts(run.screen).contains(QStringLiteral("Viejo (x)")));
        QVERIFY(!run.screen->state().loadingTenants);
    }

    // A state changes only once asked; cancelled or refused, the drop-down shows the stored one.
    void aStateChangeIsAskedFirst() {
        TenantsRun run;
        // The :id segment matches any tenant, so the same route serves tenant 2 here and tenant 1
        // in the refusal further down.
        run.f.backend.onJson("POST", "/master/tenants/:id/estado", {{"message", "ok"}});
        QComboBox* box = run.screen->estadoBoxOf(2);
        run.choose(box, QStringLiteral("Activo"));  // the state it has
        // Gives a wrongly opened dialog time to appear; checking at once could pass too early.
        QTest::qWait(50);
        QVERIFY(!run.screen->findChild<ConfirmDialog*>());

        run.choose(box, QStringLiteral("Suspendido"));
        ConfirmDialog* ask = run.dialog<ConfirmDialog>();
        QCOMPARE(ask->findChild<QLabel*>(QStringLiteral("ConfirmText"))->text(),
                 QStringLiteral("¿Cambiar el estado de Acme a Suspendido?"));
        // Cancelling has to undo the choice already visible in the drop-down, from Suspendido back
        // to Activo, without a request.
        ask->cancelButton()->click();
        QTRY_COMPARE(box->currentText(), QStringLiteral("Activo"));
        QVERIFY(run.f.backend.requestsTo("POST", "/master/tenants/2/estado").isEmpty());

        run.choose(box, QStringLiteral("Suspendido"));
        run.dialog<ConfirmDialog>()->confirmButton()->click();
        QTRY_COMPARE(run.f.backend.requestsTo("POST", "/master/tenants/2/estado").size(), 1);
        QCOMPARE(run.f.backend.requestsTo("POST", "/master/tenants/2/estado").first().body,
                 QByteArray("{\"estado\":\"Suspendido\"}"));
        QTRY_COMPARE(run.loads().size(), 2);
        // The reload replaces the drop-downs, so `box` must not be used after this point and the
        // one for tenant 1 is fetched only once loading has ended.
        QTRY_VERIFY(!run.screen->state().loadingTenants);  // the cards are made anew
        QVERIFY(run.toasts->texts().contains(QStringLiteral("Estado de tenant actualizado")));

        run.f.backend.onJson("POST", "/master/tenants/:id/estado", {{"message", "El super tenant no se suspende."}}, 422);
        QPointer<QComboBox> nubra = run.screen->estadoBoxOf(1);
        QVERIFY(nubra);
        run.choose(nubra, QStringLiteral("Inactivo"));
        run.dialog<ConfirmDialog>()->confirmButton()->click();
        QTRY_VERIFY(run.toasts->texts().contains(QStringLiteral("No se pudo actualizar tenant: El super tenant no se suspende.")));
        // After the 422 the drop-down goes back from Inactivo to the stored Activo and can be used
        // again. The load count stays at two because a refused change does not reload the list.
        QCOMPARE(nubra->currentText(), QStringLiteral("Activo"));
        QVERIFY(nubra->isEnabled());
        QCOMPARE(run.loads().size(), 2);
    }

    void creatingATenant_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("correo");
        QTest::addColumn<QString>("dominio");
        QTest::addColumn<QByteArray>("body");  // empty: nothing sent
        QTest::addColumn<QString>("toast");
        // Name and domain are trimmed and the domain is lowercased, so " ACME " is sent as "acme";
        // the empty e-mail is left out. The toast takes only the first line of the output
        // "Listo\nDetalle", and since the list is searched for the whole text, a toast that
        // included "Detalle" would not match.
        QTest::newRow("created") << " Acme " << "" << " ACME " << QByteArray("{\"name\":\"Acme\",\"domain\":\"acme\"}")
                                 << "Tenant creado. Listo";
        QTest::newRow("no domain") << "Acme" << "" << "  " << QByteArray() << "Escriba el nombre y el dominio del tenant";
        QTest::newRow("bad e-mail") << "Acme" << "correo" << "acme" << QByteArray() << "Ingrese un correo valido";
    }
    void creatingATenant() {
        QFETCH(QString, nombre);
        QFETCH(QString, correo);
        QFETCH(QString, dominio);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        TenantsRun run;
        run.f.backend.onJson("POST", "/master/tenants/store", {{"output", "Listo\nDetalle"}});
        run.screen->crearButton()->click();
        CrearTenantDialog* d = run.dialog<CrearTenantDialog>();
        d->nombreField()->setText(nombre);
        d->correoField()->setText(correo);
        d->dominioField()->setText(dominio);
        d->crearButton()->click();
        // The toast marks the end of the attempt in all three rows, so an empty list of posts
        // afterwards means nothing was sent, not that it is still on its way.
        QTRY_VERIFY(run.toasts->texts().contains(toast));
        const auto posts = run.f.backend.requestsTo("POST", "/master/tenants/store");
        if (body.isEmpty()) {
            QVERIFY(posts.isEmpty());
        } else {
            QCOMPARE(posts.size(), 1);
            QCOMPARE(posts.first().body, body);
            QTRY_COMPARE(run.loads().size(), 2);
        }
        // Every opening starts empty.
        run.screen->crearButton()->click();
        QCOMPARE(run.dialog<CrearTenantDialog>()->nombreField()->text(), QString());
    }

    // A first load that fails says so in place, with "Reintentar".
    void aFailedFirstLoadIsToldInPlace() {
        // Built by hand because TenantsRun registers a good reply before its screen exists, while
        // here the very first load has to fail.
        vok::test::ServiceFixture<MasterTenantsService> f;
        f.backend.onJson("GET", "/master/tenants", {{"message", "Caído"}}, 500);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* screen = new MasterTenantsScreen(*f.service);
        layout->addWidget(screen);
        new ToastHost(&window);
        window.show();
        QTRY_VERIFY(screen->list()->hasError());
        QVERIFY(screen->list()->errorLabel()->text().startsWith(QStringLiteral("Error cargando tenants: ")));
        // Takes the place of the 500 reply, so that the retry button gets the tenants.
        f.backend.onJson("GET", "/master/tenants", {{"data", tenantsDemo()}});
        screen->list()->retryButton()->click();
        QTRY_VERIFY(!screen->list()->hasError());
        // The drop-down of tenant 3 exists only if the cards were built from the second reply; a
        // cleared error alone would not show that.
        QTRY_VERIFY(screen->estadoBoxOf(3));
    }
};

VOK_TEST(MasterTenantsScreenTest)
#include "master_tenants_screen_tests.moc"

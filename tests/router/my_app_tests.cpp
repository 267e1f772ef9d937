/*
 * Builds the application twice, signed out and then as an administrator, and checks where the
 * guards lead it from the start.
 */
#include <QTest>

#include "app.h"
#include "router/router.h"
#include "core/session_view.h"
#include "core/preferences_store.h"
#include "router/route_table.h"
#include "support/test_registry.h"

namespace {
struct Session : SessionView {
    bool token = false;
    bool admin = false;
    bool hasToken() const override { return token; }
    bool hasPermission(const QString&) const override { return false; }
    bool hasRole() const override { return token && admin; }
    bool isMasterTenantAdmin() const override { return false; }
};
}  // namespace

class MyAppTest : public QObject {
    Q_OBJECT
private slots:
    void startsAtHomeAndLetsTheGuardsDecide() {
        // The preference may remain from an earlier run; removing it gives the administrator's
        // start below a known state.
        PreferencesStore::instance().remove(QString::fromLatin1(kTourViewedPreference));
        Session signedOut;
        {
            MyApp app(nullptr, &signedOut);
            app.build();
            QVERIFY(Navigator::instance() == app.router());
            QCOMPARE(Navigator::instance()->currentLocation(), QStringLiteral("/login?reason=unauthorized"));
        }
        // The inner block destroys the first application before this check, so the global
        // navigator must be cleared by then and the second application starts afresh.
        QVERIFY(Navigator::instance() == nullptr);

        Session admin;
        admin.token = admin.admin = true;
        MyApp app(nullptr, &admin);
        app.build();
        QCOMPARE(app.router()->currentLocation(), QStringLiteral("/configuracion/tour-kernova"));
    }
};

VOK_TEST(MyAppTest)
#include "my_app_tests.moc"

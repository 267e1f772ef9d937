/*
 * Drives LayoutScreen in a shown window against a fake backend, together with the helpers that
 * read the company record, the notification bell and the notification centre. ShellFixture sets
 * the order most tests follow: it registers the company reply and signs in, then open() builds the
 * screen and by default waits for empresaLoaded. Delays and further routes belong between those
 * two steps, because opening the screen sends the company request. Where the shell navigates is
 * read from nav.gone, in the order of the presses, and no other page replaces the shell under
 * test.
 */
#include <algorithm>
#include <QAbstractButton>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <qcoro/qcorotimer.h>

#include "shell_fixture.h"
#include "support/test_registry.h"
#include "shell/animated_title.h"
#include "shell/layout_screen.h"
#include "shell/notification_bell.h"

using shelltest::Env;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

struct ShellFixture : Env {
    // Null until open() runs, so drawerLines() may be called only after it. One test deletes the
    // shell itself and must not touch the pointer afterwards.
    LayoutScreen* shell = nullptr;

    // Signs in with `keys` and answers GET /empresa with `empresa` (null: HTTP 500).
    ShellFixture(const QStringList& keys, const Json& empresa, const std::string& role = "Cajero") {
        // Json() is null and asks for the failure, whereas Json::object() is a company that loads
        // but has no fields.
        if (empresa.is_null())
            backend.onJson("GET", "/api/empresa", {{"message", "caído"}}, 500);
        else
            backend.onJson("GET", "/api/empresa", empresa);
        signIn(shelltest::userWith(keys, role));
    }
    void open(bool waitForCompany = true) {
        // The address includes a query, so a drawer entry has to be matched with the current page
        // by its path: "/productos?page=2" still marks Productos.
        shell = new LayoutScreen(*auth, new QLabel(QStringLiteral("Contenido")), QStringLiteral("/productos?page=2"));
        // The spy exists before the screen is shown, so the signal cannot slip past between
        // showing and waiting.
        QSignalSpy loaded(shell, &LayoutScreen::empresaLoaded);
        QVERIFY(show(shell));
        if (waitForCompany) {
            QVERIFY(loaded.wait(3000));
        }
    }
    // The drawer as lines: entries by label, "[Section]" for a group.
    QStringList drawerLines() const {
        // Labels carry no group prefix here, so an entry that sits in two groups appears as two
        // equal lines.
        QStringList out;
        for (QAbstractButton* b : shell->drawerButtons())
            out << (b->objectName() == QLatin1String("drawerSection") ? "[" + b->text() + "]" : b->text());
        return out;
    }
};

// Feeds n messages to the service as one poll body, a JSON object per line, with the ids m0, m1
// and so on. With n at 0 the body is empty and the signal is still sent.
void pushNotifications(NtfyNotificationService& service, int n) {
    QString body;
    for (int i = 0; i < n; ++i)
        body += QString::fromStdString(Json{{"event", "message"}, {"id", "m" + std::to_string(i)}, {"time", 1700000000},
                                            {"message", "hola"}}
                                           .dump()) +
                QStringLiteral("\n");
    service.consumePollResponse(body);
    // Emits the signal by its name, so that a bell that already exists reads the new count before
    // this returns.
    QMetaObject::invokeMethod(&service, "changed");
}

const QStringList kConfigAlways = {"[Configuración]", "Impresoras", "Tour en Kernova"};

}  // namespace

class LayoutScreenTest : public QObject {
    Q_OBJECT
private slots:
    // The rows fix the order of preference: an object under "empresa", then an object under
    // "data", then the reply itself if it is an object, else an empty one. The 5 under "empresa"
    // is passed over for "data", and a list under "data" leaves the whole reply as the record.
    void companyRecord_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("under empresa") << QByteArray("{\"empresa\":{\"a\":1},\"data\":{\"b\":2}}") << QByteArray("{\"a\":1}");
        QTest::newRow("under data") << QByteArray("{\"empresa\":5,\"data\":{\"b\":2}}") << QByteArray("{\"b\":2}");
        QTest::newRow("bare") << QByteArray("{\"logo\":\"x\",\"data\":[1]}") << QByteArray("{\"logo\":\"x\",\"data\":[1]}");
        QTest::newRow("a list") << QByteArray("[{\"a\":1}]") << QByteArray("{}");
        QTest::newRow("a text") << QByteArray("\"hola\"") << QByteArray("{}");
    }
    void companyRecord() {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, record);
        QCOMPARE(QByteArray::fromStdString(LayoutScreen::normalizeEmpresaData(Json::parse(reply.toStdString())).dump()),
                 record);
    }

    // A flag is on for true, 1 and the texts "1" and "true", after trimming and in any case; other
    // words such as "si" leave it off. The activity must equal the word as a whole, so
    // "Restaurante y bar" is not a restaurant.
    void flags_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("quickSale");
        QTest::addColumn<bool>("restaurant");
        QTest::newRow("true") << QByteArray("{\"venta_rapida\":true}") << true << false;
        QTest::newRow("one") << QByteArray("{\"venta_rapida\":1}") << true << false;
        QTest::newRow("text one") << QByteArray("{\"venta_rapida\":\" 1 \"}") << true << false;
        QTest::newRow("TRUE") << QByteArray("{\"venta_rapida\":\" TRUE \"}") << true << false;
        QTest::newRow("false") << QByteArray("{\"venta_rapida\":false}") << false << false;
        QTest::newRow("zero") << QByteArray("{\"venta_rapida\":0}") << false << false;
        QTest::newRow("text zero") << QByteArray("{\"venta_rapida\":\"0\"}") << false << false;
        QTest::newRow("si") << QByteArray("{\"venta_rapida\":\"si\"}") << false << false;
        QTest::newRow("no key") << QByteArray("{}") << false << false;
        QTest::newRow("restaurant any case") << QByteArray("{\"actividad_economica\":\"  RESTAURANTE \"}") << false << true;
        QTest::newRow("restaurant and bar") << QByteArray("{\"actividad_economica\":\"Restaurante y bar\"}") << false
                                            << false;
        QTest::newRow("activity null") << QByteArray("{\"actividad_economica\":null}") << false << false;
    }
    void flags() {
        QFETCH(QByteArray, record);
        QFETCH(bool, quickSale);
        QFETCH(bool, restaurant);
        const std::optional<Json> r = Json::parse(record.toStdString());
        QCOMPARE(LayoutScreen::empresaBool(r, "venta_rapida"), quickSale);
        QCOMPARE(LayoutScreen::esRestaurante(r), restaurant);
        // No value stands for a company that has not loaded, and it must read as off rather than
        // fail.
        QVERIFY(!LayoutScreen::empresaBool(std::nullopt, "venta_rapida"));
        QVERIFY(!LayoutScreen::esRestaurante(std::nullopt));
    }

    void logoAddress_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("address");  // empty: none
        // Only the outer spaces go: the one inside the file name stays as it is, not
        // percent-encoded.
        QTest::newRow("trimmed") << QByteArray("{\"logo\":\"  mi logo.png \"}")
                                 << QStringLiteral("http://b.test/imagenes/mi logo.png");
        QTest::newRow("blank") << QByteArray("{\"logo\":\"   \"}") << QString();
        QTest::newRow("null") << QByteArray("{\"logo\":null}") << QString();
        QTest::newRow("missing") << QByteArray("{}") << QString();
    }
    void logoAddress() {
        QFETCH(QByteArray, record);
        QFETCH(QString, address);
        const auto got = LayoutScreen::logoAddress(Json::parse(record.toStdString()), QStringLiteral("http://b.test"));
        // An absent address is turned into an empty text so that one column can hold both
        // outcomes.
        QCOMPARE(got.value_or(QString()), address);
    }

    void appBarButtons_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QByteArray>("empresa");
        QTest::addColumn<bool>("pos");
        QTest::addColumn<bool>("quick");
        // The three replies also differ in shape: a record wrapped in "empresa" with the flag as
        // text, then bare records with a number and a boolean.
        QTest::newRow("seller, quick sale on") << QStringList{"ventas.crear"} << QByteArray("{\"empresa\":{\"venta_rapida\":\"1\"}}") << true << true;
        QTest::newRow("seller, quick sale off") << QStringList{"ventas.crear"} << QByteArray("{\"venta_rapida\":0}") << true << false;
        // The quick sale button needs both the selling key and the company's flag; ventas.ver does
        // not count as a selling key.
        QTest::newRow("no seller, quick sale on") << QStringList{"ventas.ver"} << QByteArray("{\"venta_rapida\":true}") << false << false;
    }
    void appBarButtons() {
        QFETCH(QStringList, keys);
        QFETCH(QByteArray, empresa);
        QFETCH(bool, pos);
        QFETCH(bool, quick);
        ShellFixture f(keys, Json::parse(empresa.toStdString()));
        f.open();
        QCOMPARE(f.shell->posButton()->isVisible(), pos);
        QCOMPARE(f.shell->quickSaleButton()->isVisible(), quick);
        QCOMPARE(f.shell->posButton()->toolTip(), QStringLiteral("Ir al POS"));
        QCOMPARE(f.shell->quickSaleButton()->toolTip(), QStringLiteral("Venta rápida"));
        // Clicking makes sense only in the row where both buttons are visible. The quick sale goes
        // first, and the expected list keeps that order.
        if (quick) {
            QTest::mouseClick(f.shell->quickSaleButton(), Qt::LeftButton);
            QTest::mouseClick(f.shell->posButton(), Qt::LeftButton);
            QCOMPARE(f.nav.gone, (QStringList{QStringLiteral("/ventas/rapida"), QStringLiteral("/ventas/pos")}));
        }
    }

    void failedCompanyLoadKeepsTheShellBare() {
        ShellFixture f({"ventas.crear", "cocina.ver"}, Json());
        f.open(false);
        // The backend records a request when it arrives, not when the reply has been handled. The
        // short wait after this gives the 500 time to come back and be processed, as this test has
        // no signal to wait for.
        QTRY_VERIFY(!f.backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/empresa")).isEmpty());
        QTest::qWait(100);
        QVERIFY(!f.shell->state().empresa);
        QVERIFY(!f.shell->quickSaleButton()->isVisible());
        QVERIFY(f.shell->showsAssetLogo());
        f.shell->openDrawer(false);
        // cocina.ver still opens its group, but without a company the restaurant flag is off, so
        // the group stays empty.
        QCOMPARE(f.drawerLines(), (QStringList{"Dashboard", "[Punto de Venta]"} + kConfigAlways + QStringList{"Cerrar sesión"}));
    }

    // What the drawer shows for a session and a company, entry by entry.
    void drawerEntries_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("superTenant");
        QTest::addColumn<QByteArray>("empresa");
        QTest::addColumn<QStringList>("expected");
        const QByteArray shop = "{\"actividad_economica\":\"Tienda\"}";
        // Wrapped in "data" while the shop is bare, so the rows also take both shapes through the
        // unwrapping before the drawer reads the activity.
        const QByteArray restaurant = "{\"data\":{\"actividad_economica\":\"Restaurante\"}}";
        const QStringList end = kConfigAlways + QStringList{"Cerrar sesión"};

        QTest::newRow("no keys") << QStringList{} << "Cajero" << false << shop << QStringList{"Dashboard"} + end;
        QTest::newRow("kitchen, not a restaurant")
            << QStringList{"cocina.ver"} << "Cajero" << false << shop
            << QStringList{"Dashboard", "[Punto de Venta]"} + end;
        QTest::newRow("kitchen at a restaurant")
            << QStringList{"cocina.ver", "ingredientes.ver"} << "Cajero" << false << restaurant
            << QStringList{"Dashboard", "[Punto de Venta]", "Cocina", "Ingredientes"} + end;
        QTest::newRow("reports at a restaurant")
            << QStringList{"reportes.ver", "damaged_stock.ver"} << "Cajero" << false << restaurant
            << QStringList{"Dashboard", "[Punto de Venta]", "Inventario Dañado", "[Reportes]", "Detalles de ventas",
                           "Ventas (Facturas) - Tributario", "Compras y Gastos - Tributario",
                           "Clientes con saldo a favor", "Inventario Dañado", "Balance ingredientes"} +
                   end;
        // The Admin role alone does not bring the two master entries; the next row adds the super
        // tenant, and they appear.
        QTest::newRow("admin of a plain tenant sees no console")
            << QStringList{"cajas.ver"} << "Admin" << false << shop
            << QStringList{"Dashboard", "[Contabilidad]", "Cajas"} + end;
        QTest::newRow("admin of the super tenant")
            << QStringList{"empresa.editar"} << "Admin" << true << shop
            << QStringList{"Dashboard", "Administrar Tenants (Master)", "Notificaciones Tenants", "[Configuración]",
                           "Empresa", "Impresoras", "Colores del sistema", "Actualizaciones", "Tour en Kernova",
                           "Cerrar sesión"};
    }
    void drawerEntries() {
        QFETCH(QStringList, keys);
        QFETCH(QString, role);
        QFETCH(bool, superTenant);
        QFETCH(QByteArray, empresa);
        QFETCH(QStringList, expected);
        ShellFixture f(keys, Json::parse(empresa.toStdString()), role.toStdString());
        // The fixture's constructor has already signed in, before this route had an answer. The
        // second sign-in makes the session pick up the super tenant mark, and it has to come
        // before open().
        if (superTenant) {
            f.backend.onJson("GET", "/api/auth/context", {{"tenant", {{"super_tenant", true}}}});
            f.signIn(shelltest::userWith(keys, role.toStdString()));
        }
        f.open();
        f.shell->openDrawer(false);
        QCOMPARE(f.drawerLines(), expected);
        // Groups start collapsed: what is inside a group is hidden, the rest is shown.
        for (QAbstractButton* b : f.shell->drawerButtons()) {
            // A button is expected to be visible exactly when its parent is not a group's body, so
            // titles and top entries show and grouped entries do not. This holds because no row
            // has productos.ver: the shell's page is /productos, and its entry would open the
            // group it sits in.
            const bool grouped = b->parentWidget()->objectName() == QLatin1String("drawerGroup");
            QVERIFY2(b->isVisible() != grouped, qPrintable(b->text()));
        }
        QCOMPARE(f.shell->userLabel()->text(), QStringLiteral("Usuario: Ana"));
    }

    void restaurantEntriesWaitForTheCompany() {
        ShellFixture f({"cocina.ver"}, Json{{"actividad_economica", "restaurante"}});
        // The delay keeps the company away during the first look at the drawer and leaves time to
        // attach the spy after open().
        f.backend.setDelay(QStringLiteral("GET"), QStringLiteral("/api/empresa"), 300);
        f.open(false);
        f.shell->openDrawer(false);
        QVERIFY(!f.drawerLines().contains(QStringLiteral("Cocina")));
        QSignalSpy loaded(f.shell, &LayoutScreen::empresaLoaded);
        QVERIFY(loaded.wait(3000));
        // The drawer was opened before the company arrived, so it has to take up the new entries
        // without being closed and reopened.
        QVERIFY(f.drawerLines().contains(QStringLiteral("Cocina")));
    }

    void drawerEntryNavigatesAndGroupsOpen() {
        ShellFixture f({"productos.ver"}, Json::object());
        f.open();
        QVERIFY(!f.shell->isDrawerOpen());
        QTest::mouseClick(f.shell->menuButton(), Qt::LeftButton);
        QVERIFY(f.shell->isDrawerOpen());
        // The drawer slides in, so its left edge reaches 0 some time after it already counts as
        // open.
        QTRY_COMPARE(f.shell->drawer()->pos().x(), 0);
        // The page's own entry is marked and its group open.
        QAbstractButton* productos = f.shell->drawerButton(QStringLiteral("Productos"));
        QVERIFY(productos);
        QTRY_VERIFY(productos->isVisible());
        QVERIFY(productos->property("current").toBool());
        QAbstractButton* config = f.shell->drawerButton(QStringLiteral("Configuración"));
        QAbstractButton* printers = f.shell->drawerButton(QStringLiteral("Impresoras"));
        // The settings group does not hold the current page, so it starts closed and needs a press
        // on its title before the entry inside can be clicked.
        QVERIFY(!printers->isVisible());
        QTest::mouseClick(config, Qt::LeftButton);
        QVERIFY(printers->isVisible());
        QTest::mouseClick(printers, Qt::LeftButton);
        QCOMPARE(f.nav.gone, QStringList{QStringLiteral("/configuracion/impresoras")});
        // The key goes to an entry inside the drawer, not to the drawer itself, and must still
        // close it.
        QTest::keyClick(printers, Qt::Key_Escape);
        QVERIFY(!f.shell->isDrawerOpen());
    }

    void logoutEndsTheSessionThenGoesToLogin() {
        ShellFixture f({"ventas.ver"}, Json::object());
        // The held reply keeps the first logout running while the second press lands, and lets the
        // test see that nothing has navigated yet.
        f.backend.setDelay(QStringLiteral("POST"), QStringLiteral("/api/logout"), 150);
        f.open();
        f.shell->openDrawer(false);
        QAbstractButton* out = f.shell->drawerButton(QStringLiteral("Cerrar sesión"));
        QVERIFY(out);
        QTest::mouseClick(out, Qt::LeftButton);
        QTest::mouseClick(out, Qt::LeftButton);  // a second press while it runs does nothing more
        QVERIFY(f.nav.gone.isEmpty());  // not before the session has ended
        QTRY_COMPARE(f.nav.gone, QStringList{QStringLiteral("/login")});
        QVERIFY(!f.auth->isSignedIn());
        // One request for two presses: the second one was ignored, not queued.
        QCOMPARE(f.backend.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/logout")).size(), 1);
    }

    void logoutFromAClosedShellDoesNotNavigate() {
        ShellFixture f({"ventas.ver"}, Json::object());
        f.backend.setDelay(QStringLiteral("POST"), QStringLiteral("/api/logout"), 200);
        f.open();
        f.shell->logout();
        // The shell goes away while its logout request is still waiting for the delayed reply. The
        // session must end all the same, but the code that would go to the login page belongs to a
        // screen that no longer exists.
        delete f.shell;
        QTRY_VERIFY(!f.auth->isSignedIn());
        // Gives a late navigation the chance to show up before the list is found empty.
        QTest::qWait(50);
        QVERIFY(f.nav.gone.isEmpty());
    }

    void themeToggle() {
        ShellFixture f({}, Json::object());
        f.open();
        QToolButton* toggle = f.shell->themeButton();
        QCOMPARE(toggle->toolTip(), QStringLiteral("Cambiar tema"));
        // The icon stands for the mode a press leads to, not for the current one: the light mode
        // shows "dark_mode".
        QCOMPARE(toggle->property("iconName").toString(), QStringLiteral("dark_mode"));
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(f.theme->isDark());
        QCOMPARE(toggle->property("iconName").toString(), QStringLiteral("light_mode"));
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(!f.theme->isDark());
        // Expects a stored false, not an absent value, so going back to light has to be saved as
        // well.
        QCOMPARE(PreferencesStore::instance().getBool(QStringLiteral("isDark")), std::optional<bool>(false));
    }

    // The app bar's title paints its own backdrop (so each frame of its sweep repaints the
    // title alone): the plate's colour as it shows beside the title, in both modes.
    void titleBackdropMatchesThePlate() {
        ShellFixture f({}, Json::object());
        f.theme->attachToApplication();  // the bar's colour comes from the application's style sheet
        f.open();
        auto* title = f.shell->findChild<AnimatedGradientTitle*>();
        QVERIFY(title);
        // Each pass ends by pressing the theme button, so the second one checks the other mode and
        // the last press restores the first.
        for (int pass = 0; pass < 2; ++pass) {
            QVERIFY(title->backdrop().isValid());
            // With this attribute Qt does not clear the background before the title paints, so the
            // title must fill its whole area itself.
            QVERIFY(title->testAttribute(Qt::WA_OpaquePaintEvent));
            QWidget* window = title->window();
            const QImage shown = window->grab().toImage();
            // A point four pixels to the left of the title at half its height, in window
            // coordinates. The grabbed image counts device pixels, hence the scaling below: at a
            // ratio of 2 the point (100, 20) is read at (200, 40).
            const QPoint beside = title->mapTo(window, QPoint(-4, title->height() / 2));
            const QColor seen = shown.pixelColor(beside * shown.devicePixelRatio());
            const QColor painted = title->backdrop();
            // Takes the largest difference over the three channels and allows 2 for rounding:
            // #FAFAFA against #F9F8FA differs by 1, 2 and 0, and passes.
            const int off = std::max({std::abs(seen.red() - painted.red()), std::abs(seen.green() - painted.green()),
                                      std::abs(seen.blue() - painted.blue())});
            QVERIFY2(off <= 2, qPrintable(seen.name() + QStringLiteral(" / ") + painted.name()));
            QTest::mouseClick(f.shell->themeButton(), Qt::LeftButton);  // the other mode
        }
        // The style sheet belongs to the application, which the tests share, so it is taken off
        // again before the next one runs.
        qApp->setStyleSheet(QString());
    }

    // Counts up to 99 are written out, larger ones become "99+", and zero gives an empty text,
    // which means no badge.
    void badgeText_data() {
        QTest::addColumn<int>("unread");
        QTest::addColumn<QString>("badge");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("seven") << 7 << QStringLiteral("7");
        QTest::newRow("ninety-nine") << 99 << QStringLiteral("99");
        QTest::newRow("one hundred") << 100 << QStringLiteral("99+");
    }
    void badgeText() {
        QFETCH(int, unread);
        QFETCH(QString, badge);
        Env env;
        pushNotifications(*env.notifications, unread);
        // Checked before the bell is built, so a failure here points to the service and one
        // further down to the bell.
        QCOMPARE(env.notifications->unreadCount(), unread);
        auto* bell = env.show(new NotificationBell(env.notifications.get()));
        QCOMPARE(bell->badge(), badge);
        QCOMPARE(NotificationBell::badgeText(unread), badge);
    }

    void bellStateAndPress() {
        Env env;
        auto* bell = env.show(new NotificationBell(env.notifications.get()));
        QCOMPARE(bell->toolTip(), QStringLiteral("Nubra Notifica"));
        QCOMPARE(bell->iconName(), QStringLiteral("notifications_off"));  // the client starts disabled
        // The bell exists already, unlike in badgeText, so its badge has to follow the service's
        // signal instead of being read at construction.
        pushNotifications(*env.notifications, 3);
        QCOMPARE(bell->badge(), QStringLiteral("3"));

        // A count cannot be negative, so a -1 left at the end means that the opener did not run.
        int unreadWhenShown = -1;
        bool closed = false;
        NotificationBell::setCenterOpener([&](QWidget*) -> QCoro::Task<void> {
            unreadWhenShown = env.notifications->unreadCount();
            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
            closed = true;
        });
        QTest::mouseClick(bell, Qt::LeftButton);
        NotificationBell::setCenterOpener({});
        QCOMPARE(unreadWhenShown, 0);  // cleared before the centre opens
        QCOMPARE(bell->badge(), QString());
        QTRY_VERIFY(closed);
    }

    void logoFromTheBackendElseTheAsset_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("asset");
        QTest::newRow("served") << 200 << false;
        QTest::newRow("missing") << 404 << true;
    }
    void logoFromTheBackendElseTheAsset() {
        QFETCH(int, status);
        QFETCH(bool, asset);
        ShellFixture f({}, Json{{"logo", " marca.png "}});
        // A small picture is encoded as PNG in memory, so the test needs no file on disk. The
        // handler below captures the bytes and the status by value because it runs later, when the
        // shell asks for the logo.
        QImage picture(40, 20, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        f.backend.on(QStringLiteral("GET"), QStringLiteral("/imagenes/:name"), [png, status](const RecordedRequest&) {
            return status == 200 ? FakeResponse::text(png, 200, "image/png") : FakeResponse::json({{"message", "no"}}, 404);
        });
        f.open();
        // The company's " marca.png " is trimmed and put after the backend's address and
        // /imagenes/.
        QCOMPARE(f.shell->state().logoUrl.value_or(QString()), f.backend.baseUrl() + QStringLiteral("/imagenes/marca.png"));
        QVERIFY(f.shell->showsAssetLogo());  // while the picture loads
        QTRY_VERIFY(!f.backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/imagenes/marca.png")).isEmpty());
        // A recorded request does not mean that the picture is decoded and shown, so the check
        // leaves some time for that. In the 404 row the same wait lets a wrong change of logo come
        // to light.
        QTest::qWait(100);
        QCOMPARE(f.shell->showsAssetLogo(), asset);
        f.shell->openDrawer(false);
        QVERIFY(!f.shell->logoLabel()->pixmap().isNull());
        // The label has the same height for the 20-pixel picture and for the built-in logo, so the
        // drawer's header does not change with the source.
        QCOMPARE(f.shell->logoLabel()->height(), 100);
    }

    void notificationCentreOpensAndCloses() {
        Env env;
        // A configured server, so that the centre lists the cards; its poll never answers.
        env.backend.onJson("GET", "/api/notifications/ntfy/config",
                           {{"enabled", true}, {"server_url", (env.backend.baseUrl() + "/ntfy").toStdString()},
                            {"topics", {"t1"}}});
        env.backend.setNeverAnswer(QStringLiteral("GET"), QStringLiteral("/ntfy/t1/json"));
        // The order matters: the token has to be in the store before init() reads the session, and
        // the session has to be there before refresh() fetches the configuration.
        vok::test::wait(SecretStore::instance().write(QStringLiteral("nubra_vok_token"), QStringLiteral("tok")));
        vok::test::wait(env.auth->init());
        vok::test::wait(env.notifications->refresh());
        QVERIFY(env.notifications->config() && env.notifications->config()->enabled);
        pushNotifications(*env.notifications, 2);
        auto* bell = env.show(new NotificationBell(env.notifications.get()));
        QTest::mouseClick(bell, Qt::LeftButton);
        NtfyNotificationsDialog* dialog = nullptr;
        // The centre opens some time after the click, so the search is repeated; the assignment
        // inside the condition keeps the pointer for the checks that follow.
        QTRY_VERIFY((dialog = env.window->findChild<NtfyNotificationsDialog*>()) != nullptr);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Nubra Notifica"));
        // 1700000000 is 22:13 UTC: the card tells the Honduras clock, not the PC's (Tokyo here).
        QStringList times;
        // Picks out the time labels by their year. Both messages carry the same time, so the same
        // text is expected twice: 22:13 UTC less six hours is 16:13.
        for (QLabel* l : dialog->findChildren<QLabel*>())
            if (l->text().contains(QLatin1String("/2023"))) times << l->text();
        QCOMPARE(times, (QStringList{"14/11/2023 16:13", "14/11/2023 16:13"}));
        QPushButton* close = nullptr;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == QLatin1String("Cerrar")) close = b;
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        // The dialog must leave the window's object tree, so hiding it would not be enough to
        // pass.
        QTRY_VERIFY(!env.window->findChild<NtfyNotificationsDialog*>());
    }
};

VOK_TEST(LayoutScreenTest)
#include "layout_screen_tests.moc"

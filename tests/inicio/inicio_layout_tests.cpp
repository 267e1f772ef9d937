// The home page's layout: width classes, the quick-action grid, who sees what, the
// company's activity, the social links and the refresh.
#include <QScroller>
#include <QTest>

#include "inicio_fixture.h"
#include "screens/inicio/inicio_caja.h"
#include "screens/inicio/inicio_hero.h"
#include "screens/inicio/inicio_tiles.h"
#include "support/test_registry.h"
#include "support/wait_task.h"
#include "widgets/pull_to_refresh_area.h"

using inicio_layout::WidthClass;
using inicio_test::InicioFixture;
using inicio_test::inicioUser;

namespace {

// Titles in the order of quickActions(). isVisibleTo() asks whether a card was hidden below the
// window, so a card scrolled out of view still counts as shown.
QStringList inicioShownActions(const InicioScreen* screen) {
    QStringList out;
    for (InicioQuickActionCard* card : screen->quickActions())
        if (card->isVisibleTo(screen->window())) out << card->action().title;
    return out;
}

}  // namespace

// Qt Test runs each function once per row of its _data partner, and each run builds its own
// fixture, so request counts and preferences start fresh. Q_OBJECT in a .cpp is why the .moc file
// is included at the end.
class InicioLayoutTest : public QObject {
    Q_OBJECT
private slots:
    // Rows sit on both sides of each threshold: 719 is the last Compact width, 720 the first
    // Medium, 1099 the last Medium and 1100 the first Wide. The enum travels as int, so it needs
    // no metatype of its own.
    void theWindowWidthPicksTheClass_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("widthClass");
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("greeting");
        QTest::newRow("719") << 719 << int(WidthClass::Compact) << 14 << 24;
        QTest::newRow("720") << 720 << int(WidthClass::Medium) << 18 << 34;
        QTest::newRow("1099") << 1099 << int(WidthClass::Medium) << 18 << 34;
        QTest::newRow("1100") << 1100 << int(WidthClass::Wide) << 24 << 34;
    }
    void theWindowWidthPicksTheClass() {
        QFETCH(int, width);
        QFETCH(int, widthClass);
        QFETCH(int, margin);
        QFETCH(int, greeting);
        InicioFixture f(inicioUser(true));
        // Opened at another class, then resized across the thresholds while loading.
        f.open(width < 900 ? 1280 : 600);
        f.window->resize(width, 720);
        QTRY_COMPARE(int(f.screen->widthClass()), widthClass);
        QCOMPARE(f.screen->scrollArea()->widget()->layout()->contentsMargins().left(), margin);
        QCOMPARE(f.screen->scrollArea()->widget()->layout()->contentsMargins().bottom(), 28);
        QCOMPARE(f.screen->hero()->greeting()->font().pixelSize(), greeting);
        QVERIFY(f.screen->column()->width() <= inicio_layout::kColumnMaxWidth);
        // The width is checked again once the loads have ended, since arriving content could raise
        // the minimum size and push the window wider.
        QTRY_VERIFY(f.settled());
        QVERIFY(f.window->width() <= 1280);
    }

    void theHeroStandsSideBySideFromItsInnerWidth() {
        InicioFixture f(inicioUser(true));
        f.open(1280);
        InicioHeroCard* hero = f.screen->hero();
        QTRY_VERIFY(hero->sideBySide());
        QTRY_COMPARE(hero->contextPanel()->geometry().top(), hero->mainColumn()->geometry().top());
        // QRect::right() is the last pixel inside the rectangle, left + width - 1, so this asks
        // for at least 17 free pixels between the two columns.
        QVERIFY(hero->contextPanel()->geometry().left() >= hero->mainColumn()->geometry().right() + 18);
        // 7 : 4 of the width left by the gap.
        const double share = double(hero->mainColumn()->width()) / hero->contextPanel()->width();
        // 7 / 4 is 1.75; the range leaves room for rounding and small layout differences.
        QVERIFY2(share > 1.6 && share < 1.9, qPrintable(QString::number(share)));
        // 900 is still in the Medium class, so the stacking seen here follows the hero's own width
        // and not a change to Compact.
        f.window->resize(900, 720);
        QTRY_VERIFY(!f.screen->hero()->sideBySide());
        QTRY_VERIFY(f.screen->hero()->contextPanel()->geometry().top() > f.screen->hero()->mainColumn()->geometry().top());
    }

    void theGridTakesColumnsByItsWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("679") << 679 << 1;
        QTest::newRow("680") << 680 << 2;
        QTest::newRow("1019") << 1019 << 2;
        QTest::newRow("1020") << 1020 << 4;
    }
    // Tests the layout alone in a bare widget, with no fixture, so the width given is exactly the
    // width the grid divides.
    void theGridTakesColumnsByItsWidth() {
        QFETCH(int, width);
        QFETCH(int, columns);
        QWidget holder;
        auto* grid = new InicioGridLayout(&holder);
        QList<InicioQuickActionCard*> cards;
        // Five cards are one more than the widest row holds, so even four columns wrap.
        for (int i = 0; i < 5; ++i) {
            cards << new InicioQuickActionCard({QStringLiteral("bolt"), QStringLiteral("T%1").arg(i), QStringLiteral("s"),
                                               Qt::blue, {}},
                                              &holder);
            grid->addWidget(cards.last());
        }
        holder.resize(width, 800);
        holder.show();
        QTRY_COMPARE(grid->columns(), columns);
        // The 12 pixel gaps come off first and the rest is split with integer division: 1020 in 4
        // columns gives (1020 - 36) / 4 = 246, and 1019 in 2 gives 1007 / 2 = 503.
        const int cell = (width - (columns - 1) * 12) / columns;
        QCOMPARE(cards[0]->width(), cell);
        // Card number `columns` is the first of the second row, for example card 4 with four
        // columns, and has to lie below card 0. The modulo keeps the index inside the list; at
        // five columns it would compare card 0 with itself.
        QCOMPARE(cards[columns % 5]->y() > cards[0]->y(), columns < 5);
        if (columns > 1) QCOMPARE(cards[1]->x(), cell + 12);
        // A hidden card leaves no hole.
        cards[0]->hide();
        QTRY_COMPARE(cards[1]->pos(), QPoint(0, 0));
    }

    // The expected lists are ordered as well as complete: kitchen, POS and products come before
    // the refresh action, and updates after it.
    void theQuickActionsFollowPermissionsAndActivity_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("actividad");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("pill");
        const QStringList always{QStringLiteral("Actualizar panel")};
        QTest::newRow("nothing granted") << QStringList{} << QStringLiteral("Tienda") << always << false;
        QTest::newRow("company editor runs updates")
            << QStringList{QStringLiteral("empresa.editar")} << QStringLiteral("Tienda")
            << QStringList{QStringLiteral("Actualizar panel"), QStringLiteral("Actualizaciones")} << false;
        QTest::newRow("sales and products")
            << QStringList{QStringLiteral("ventas.crear"), QStringLiteral("productos.ver")} << QStringLiteral("Tienda")
            << (QStringList{QStringLiteral("Ir al POS"), QStringLiteral("Productos")} + always) << false;
        // The spaces and the capital letter check that the activity is trimmed and compared
        // without regard to case. One kitchen key is enough when the company is a restaurant.
        QTest::newRow("restaurant, kitchen update alone")
            << QStringList{QStringLiteral("cocina.actualizar")} << QStringLiteral(" Restaurante ")
            << (QStringList{QStringLiteral("Abrir Cocina")} + always) << true;
        // Permissions alone do not bring up the kitchen; the activity has to match too.
        QTest::newRow("both kitchen keys, no restaurant")
            << QStringList{QStringLiteral("cocina.ver"), QStringLiteral("cocina.actualizar")} << QStringLiteral("Tienda")
            << always << false;
    }
    void theQuickActionsFollowPermissionsAndActivity() {
        QFETCH(QStringList, keys);
        QFETCH(QString, actividad);
        QFETCH(QStringList, shown);
        QFETCH(bool, pill);
        InicioFixture f(inicioUser(false, keys));
        // Replaced before opening, so the first read already returns this row's activity.
        f.r.backend.replaceJson("GET", "/api/empresa", {{"empresa", {{"actividad_economica", actividad.toStdString()}}}});
        QVERIFY(f.openLoaded());
        QCOMPARE(inicioShownActions(f.screen), shown);
        QCOMPARE(f.screen->hero()->kitchenPill()->isVisibleTo(f.window.get()), pill);
        QCOMPARE(f.screen->hero()->mainPill()->text(), QStringLiteral("Bienvenido a VOK"));
        QCOMPARE(f.screen->quickAction(QStringLiteral("Actualizar panel"))->action().subtitle,
                 QStringLiteral("Recargar bienvenida, accesos y estado actual"));
        // Someone who is no administrator sees the main column and the quick actions only.
        QVERIFY(!f.screen->hero()->contextPanel()->isVisibleTo(f.window.get()));
        QVERIFY(!f.screen->adminSection()->isVisibleTo(f.window.get()));
        QVERIFY(f.screen->quickActionsSection()->isVisibleTo(f.window.get()));
        const QList<vok::test::RecordedRequest> cajas = f.r.backend.requestsTo("GET", "/api/cajas");
        QVERIFY(!cajas.isEmpty());
        // The branch comes from the user record, which inicioUser() sets to 3.
        QCOMPARE(cajas.last().queryValue("sucursal_id"), QStringLiteral("3"));
        // The summary is not merely hidden for this user, it is never requested.
        QCOMPARE(f.requests("/api/dashboard/resumen"), 0);
    }

    void theActivityIsReadFromTheCompanyRecord_data() {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("restaurante");
        // Both objects carry an activity and disagree, so the result shows which one takes
        // precedence.
        QTest::newRow("in empresa over data")
            << Json{{"empresa", {{"actividad_economica", "restaurante"}}}, {"data", {{"actividad_economica", "tienda"}}}}
            << 200 << true;
        QTest::newRow("in data") << Json{{"data", {{"actividad_economica", "RESTAURANTE"}}}} << 200 << true;
        QTest::newRow("a list") << Json::array({{{"actividad_economica", "restaurante"}}}) << 200 << false;
        QTest::newRow("a text") << Json("restaurante") << 200 << false;
        // A value that is not text counts as no restaurant; it neither fails the refresh nor keeps
        // the earlier activity.
        QTest::newRow("a number") << Json{{"empresa", {{"actividad_economica", 5}}}} << 200 << false;
        QTest::newRow("a failure keeps the last") << Json{{"message", "caído"}} << 500 << true;
    }
    void theActivityIsReadFromTheCompanyRecord() {
        QFETCH(Json, reply);
        QFETCH(int, status);
        QFETCH(bool, restaurante);
        InicioFixture f(inicioUser(true, {QStringLiteral("cocina.ver")}));
        // Starting as a restaurant makes both outcomes meaningful: false proves that the new reply
        // replaced the old activity, and true after the 500 proves that the old one was kept.
        f.r.backend.replaceJson("GET", "/api/empresa", {{"empresa", {{"actividad_economica", "Restaurante"}}}});
        QVERIFY(f.openLoaded());
        QVERIFY(f.screen->_canOpenKitchen());
        f.r.backend.replaceJson("GET", "/api/empresa", reply, status);
        const int before = f.requests("/api/empresa");
        vok::test::wait(f.screen->_refrescarInicio());
        // A refresh reads the company again.
        QCOMPARE(f.requests("/api/empresa"), before + 1);
        QCOMPARE(f.screen->_canOpenKitchen(), restaurante);
        QCOMPARE(f.screen->quickAction(QStringLiteral("Abrir Cocina"))->isVisibleTo(f.window.get()), restaurante);
        // Even the failed read stays silent.
        QVERIFY(f.lastToast().isEmpty());
    }

    void aPullRefreshesEverythingWithTheIndicator() {
        InicioFixture f(inicioUser(true));
        QVERIFY(f.openLoaded());
        // Counts are taken after loading, so the start-up reads do not pass for the refresh.
        const int empresa = f.requests("/api/empresa");
        const int cajas = f.requests("/api/cajas");
        // Without the delay the refresh could end before the test sees isRefreshing() and the
        // indicator.
        f.r.backend.setDelay("GET", "/api/cajas", 300);
        PullToRefreshArea* area = f.screen->scrollArea();
        QScroller* scroller = area->scroller();
        // Made-up timestamps in milliseconds; the scroller works out speed from them, so they
        // advance 16 per event, about one frame.
        qint64 t = 1000;
        scroller->handleInput(QScroller::InputPress, QPointF(200, 100), t);
        // Fourteen moves from 110 to 500, a drag of 400 pixels from the press at 100.
        for (int y = 110; y <= 500; y += 30) scroller->handleInput(QScroller::InputMove, QPointF(200, y), t += 16);
        // The scroller moves the page on its own frame timer.
        QTRY_VERIFY(area->pullDistance() >= PullToRefreshArea::kThreshold);
        // Released only after the pull has passed the threshold, since the page lags behind the
        // input.
        scroller->handleInput(QScroller::InputRelease, QPointF(200, 500), t += 16);
        QTRY_VERIFY(area->isRefreshing());
        QVERIFY(area->indicator()->isVisible());
        QTRY_COMPARE(f.requests("/api/empresa"), empresa + 1);
        QTRY_COMPARE(f.requests("/api/cajas"), cajas + 1);
        QTRY_VERIFY(!area->isRefreshing());
        QVERIFY(!area->indicator()->isVisible());
        QVERIFY(!f.screen->state().cargandoCaja);
    }

    void theRefreshActionWorksFromTheKeyboard() {
        InicioFixture f(inicioUser(true, {QStringLiteral("productos.ver")}));
        QVERIFY(f.openLoaded());
        InicioQuickActionCard* refresh = f.screen->quickAction(QStringLiteral("Actualizar panel"));
        // An administrator gets this subtitle; other users get the one checked in
        // theQuickActionsFollowPermissionsAndActivity().
        QCOMPARE(refresh->action().subtitle, QStringLiteral("Recargar caja, dashboard y negocio inteligente"));
        QCOMPARE(refresh->accessibleName(), QStringLiteral("Actualizar panel"));
        const int cajas = f.requests("/api/cajas");
        refresh->setFocus();
        // Space is tried on this card and Return on the next, so both keys are covered.
        QTest::keyClick(refresh, Qt::Key_Space);
        QTRY_COMPARE(f.requests("/api/cajas"), cajas + 1);
        InicioQuickActionCard* productos = f.screen->quickAction(QStringLiteral("Productos"));
        productos->setFocus();
        QTest::keyClick(productos, Qt::Key_Return);
        QTRY_COMPARE(f.nav.gone, QStringList{QStringLiteral("/productos")});
        // The card replaces the location through go and pushes nothing on top of the home.
        QVERIFY(f.nav.pushed.isEmpty());
    }

    void socialLinksOpenOnlyWebAddresses_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << QStringLiteral("https://www.facebook.com/nubra") << true;
        QTest::newRow("http") << QStringLiteral("http://example.com/p") << true;
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void socialLinksOpenOnlyWebAddresses() {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        InicioFixture f(inicioUser(true));
        f.open();
        QCOMPARE(f.screen->_abrirLinkSocial(url), opens);
        // Checked without waiting: the launcher and the toast have both been reached by the time
        // the call returns. A refused address must never get to the launcher.
        QCOMPARE(f.launched.size(), opens ? 1 : 0);
        QCOMPARE(f.lastToast(), opens ? QString() : QStringLiteral("No se pudo abrir el enlace."));
    }

    void theFourSocialButtonsOpenTheBuildsPages() {
        InicioFixture f(inicioUser(true));
        f.open();
        const QList<QToolButton*> buttons = f.screen->hero()->socialButtons();
        QStringList names;
        for (QToolButton* b : buttons) {
            names << b->toolTip();
            // The tooltip doubles as the name that assistive technology reads out.
            QCOMPARE(b->accessibleName(), b->toolTip());
            b->click();
        }
        QCOMPARE(names, (QStringList{"Facebook", "LinkedIn", "Instagram", "YouTube"}));
        QCOMPARE(f.launched.size(), 4);
        // Only the scheme is compared, so the pages can change without touching this test.
        for (const QUrl& u : f.launched) QCOMPARE(u.scheme(), QStringLiteral("https"));
    }
};
VOK_TEST(InicioLayoutTest)

#include "inicio_layout_tests.moc"

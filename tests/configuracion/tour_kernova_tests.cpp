/*
 * Exercises the four-page product tour on its own with a navigator that records where it is sent,
 * and once inside a demo run with a real router. Opening the screen already stores the "viewed"
 * preference, so the fixture removes that preference first. Page changes are checked through what
 * the user sees: counter, button text, title and dot widths. Index, counter and button must be
 * right at once, while title and widths are given time to settle.
 */
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "core/preferences_store.h"
#include "router/route_table.h"
#include "screens/configuracion/tour_kernova_screen.h"
#include "support/recording_navigator.h"
#include "support/test_registry.h"
#include "support/demo_run.h"

using vok::test::RecordingNavigator;

namespace {

// A preference that was never written counts as not seen.
bool tourSeen() {
    return PreferencesStore::instance().getBool(QString::fromLatin1(kTourViewedPreference)).value_or(false);
}

struct TourFixture {
    RecordingNavigator nav;
    std::unique_ptr<TourKernovaScreen> screen;
    TourFixture() {
        // Must come before the screen is built, or a value left by an earlier test would make
        // tourSeen() true whatever the screen does.
        PreferencesStore::instance().remove(QString::fromLatin1(kTourViewedPreference));
        // The recorder is installed before the screen exists, so any navigation ends up in
        // nav.gone.
        Navigator::setInstance(&nav);
        screen = std::make_unique<TourKernovaScreen>();
        screen->resize(1000, 640);
        screen->show();
        if (!QTest::qWaitForWindowExposed(screen.get()))
            QTest::qFail("the tour window was not exposed", __FILE__, __LINE__);
    }
    ~TourFixture() {
        // The screen goes first, while the navigator is still installed. The recorder itself is a
        // member and outlives both steps.
        screen.reset();
        Navigator::setInstance(nullptr);
    }
    // Finds the title of the page on show. isVisible() stays true for a label that is merely
    // scrolled out of its parent, so a point just inside the label must also fall within the page
    // area. Returns an empty text if no title qualifies.
    QString title() const {
        for (QLabel* l : screen->findChildren<QLabel*>(QStringLiteral("tourTitle")))
            if (l->isVisible() && screen->pageArea()->rect().contains(l->mapTo(screen->pageArea(), QPoint(1, 1))))
                return l->text();
        return {};
    }
};

}  // namespace

class TourKernovaTest : public QObject {
    Q_OBJECT
private slots:
    void opensMarkedAsSeenOnFirstPage() {
        TourFixture f;
        QVERIFY(tourSeen());  // as soon as it opens, before any button
        QCOMPARE(f.screen->counterLabel()->text(), QStringLiteral("1 / 4"));
        QCOMPARE(f.screen->nextButton()->text(), QStringLiteral("Siguiente"));
        QCOMPARE(f.title(), QStringLiteral("Bienvenido a VOK"));
        QCOMPARE(f.screen->dotButtons().size(), 4);
        // The dot of the current page is 32 wide and the others are 8.
        QTRY_COMPARE(f.screen->dotButtons()[0]->width(), 32);
        QCOMPARE(f.screen->dotButtons()[1]->width(), 8);
        QVERIFY(f.nav.gone.isEmpty());
    }

    // However a page is reached, the counter, the button and the accent follow it.
    void pagesByButtonDotAndSwipe_data() {
        // Pages count from 0, so page 2 is shown as "3 / 4". The digit after "next" is the number
        // of clicks: mid(4) of "next3" gives 3.
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("button");
        QTest::newRow("next twice") << "next2" << 2 << "Datos que Transforman" << "Siguiente";
        QTest::newRow("next three times") << "next3" << 3 << "Seguridad y Control" << "Comenzar";
        QTest::newRow("last dot") << "dot3" << 3 << "Seguridad y Control" << "Comenzar";
        QTest::newRow("swipe left") << "swipeLeft" << 1 << "Ventas Rápidas con POS" << "Siguiente";
        QTest::newRow("swipe right on the first page") << "swipeRight" << 0 << "Bienvenido a VOK" << "Siguiente";
        QTest::newRow("short drag springs back") << "nudge" << 0 << "Bienvenido a VOK" << "Siguiente";
    }
    void pagesByButtonDotAndSwipe() {
        QFETCH(QString, how);
        QFETCH(int, page);
        QFETCH(QString, title);
        QFETCH(QString, button);
        TourFixture f;
        QWidget* area = f.screen->pageArea();
        const QPoint mid = area->rect().center();
        // Presses at the centre, moves once by dx and releases there. The move event is built by
        // hand so that it reports the left button as held. A dx of -200 turns to the next page,
        // -10 is too short to, and 200 on the first page has nowhere to go.
        auto drag = [&](int dx) {
            QTest::mousePress(area, Qt::LeftButton, {}, mid);
            QMouseEvent move(QEvent::MouseMove, QPointF(mid + QPoint(dx, 0)), area->mapToGlobal(QPointF(mid + QPoint(dx, 0))),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(area, &move);
            QTest::mouseRelease(area, Qt::LeftButton, {}, mid + QPoint(dx, 0));
        };
        if (how.startsWith(QLatin1String("next")))
            for (int i = 0; i < how.mid(4).toInt(); ++i) QTest::mouseClick(f.screen->nextButton(), Qt::LeftButton);
        else if (how == QLatin1String("dot3")) QTest::mouseClick(f.screen->dotButtons()[3], Qt::LeftButton);
        else if (how == QLatin1String("swipeLeft")) drag(-200);
        else if (how == QLatin1String("swipeRight")) drag(200);
        else if (how == QLatin1String("nudge")) drag(-10);
        QCOMPARE(f.screen->currentIndex(), page);
        QCOMPARE(f.screen->counterLabel()->text(), QStringLiteral("%1 / 4").arg(page + 1));
        QCOMPARE(f.screen->nextButton()->text(), button);
        QTRY_COMPARE(f.title(), title);
        QTRY_COMPARE(f.screen->dotButtons()[page]->width(), 32);
        // The other dots must be back at 8, so that the page just left does not keep its wide dot.
        for (int i = 0; i < 4; ++i)
            if (i != page) QTRY_COMPARE(f.screen->dotButtons()[i]->width(), 8);
        QVERIFY(f.nav.gone.isEmpty());
    }

    void skipAndStartGoHome_data() {
        QTest::addColumn<bool>("skip");
        QTest::newRow("Saltar") << true;
        QTest::newRow("Comenzar") << false;
    }
    // Both ways out must behave alike. "Comenzar" is the next button itself, which carries that
    // text on the last page.
    void skipAndStartGoHome() {
        QFETCH(bool, skip);
        TourFixture f;
        if (skip) {
            QTest::mouseClick(f.screen->skipButton(), Qt::LeftButton);
        } else {
            f.screen->goToPage(3, false);
            QCOMPARE(f.screen->nextButton()->text(), QStringLiteral("Comenzar"));
            QTest::mouseClick(f.screen->nextButton(), Qt::LeftButton);
        }
        // Comparing the whole list also proves that the screen navigated exactly once.
        QTRY_COMPARE(f.nav.gone, QStringList{QStringLiteral("/")});
        QVERIFY(tourSeen());
    }

    // The demo administrator on a new PC: the tour once after sign-in; after it "/" and
    // "Dashboard" open the home page.
    void administratorSeesTheTourOnce() {
        demotest::DemoRun run(false);
        QTRY_COMPARE(run.router()->currentLocation(), QString::fromLatin1(kTourPath));
        QVERIFY(run.router()->currentPage()->findChild<TourKernovaScreen*>());
        QVERIFY(tourSeen());
        // Moves to another page first, so that going to "/" is a real change of location.
        QVERIFY(run.open(QStringLiteral("/productos")));
        run.router()->go(QStringLiteral("/"));
        // Waits only for the old page to be left. The exact comparison after it then fails if "/"
        // led back to the tour.
        QTRY_VERIFY(run.router()->currentLocation() != QLatin1String("/productos"));
        QCOMPARE(run.router()->currentLocation(), QStringLiteral("/"));
        QVERIFY(!run.router()->currentPage()->findChild<TourKernovaScreen*>());
    }
};
VOK_TEST(TourKernovaTest)

#include "tour_kernova_tests.moc"

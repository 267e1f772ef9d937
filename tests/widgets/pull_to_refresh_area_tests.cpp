// The pull-to-refresh scroll area: a pull past the threshold from the top runs the
// refresh once, with the bar shown until it ends; a short pull runs nothing.
#include <QLabel>
#include <QProgressBar>
#include <QScroller>
#include <QTest>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include "support/test_registry.h"
#include "widgets/pull_to_refresh_area.h"

namespace {

// Drags the area's content from y 100 down to `toY`, as a finger or the mouse would.
void pullAreaDown(PullToRefreshArea& area, int toY, qreal waitForPull) {
    QScroller* scroller = area.scroller();
    static qint64 t = 1000;
    t += 5000;
    scroller->handleInput(QScroller::InputPress, QPointF(100, 100), t);
    for (int y = 110; y <= toY; y += 20) scroller->handleInput(QScroller::InputMove, QPointF(100, y), t += 16);
    // The scroller moves the content on its own frame timer: let it catch up with the drag
    // (the caller checks the distance reached).
    static_cast<void>(QTest::qWaitFor([&] { return area.pullDistance() >= waitForPull; }, 2000));
    scroller->handleInput(QScroller::InputRelease, QPointF(100, toY), t += 16);
}

}  // namespace

class PullToRefreshAreaTest : public QObject {
    Q_OBJECT
private slots:
    void aPullPastTheThresholdRefreshesOnce() {
        PullToRefreshArea area;
        area.setWidget(new QLabel(QStringLiteral("corto")));
        int runs = 0;
        bool release = false;
        area.setRefresh([&]() -> QCoro::Task<void> {
            ++runs;
            while (!release) {
                QTimer timer;
                timer.start(10);
                co_await timer;
            }
        });
        area.resize(300, 400);
        area.show();
        pullAreaDown(area, 150, 1);
        QVERIFY(area.pullDistance() > 0);
        QVERIFY(area.pullDistance() < PullToRefreshArea::kThreshold);
        QTest::qWait(50);
        QCOMPARE(runs, 0);

        pullAreaDown(area, 500, PullToRefreshArea::kThreshold);
        QVERIFY2(area.pullDistance() >= PullToRefreshArea::kThreshold, qPrintable(QString::number(area.pullDistance())));
        QTRY_COMPARE(runs, 1);
        QVERIFY(area.isRefreshing());
        QVERIFY(area.indicator()->isVisible());
        QCOMPARE(area.indicator()->accessibleName(), QStringLiteral("Actualizando"));
        // Another pull while it runs starts nothing more.
        QTRY_COMPARE(area.scroller()->state(), QScroller::Inactive);
        pullAreaDown(area, 500, PullToRefreshArea::kThreshold);
        QTest::qWait(50);
        QCOMPARE(runs, 1);
        release = true;
        QTRY_VERIFY(!area.isRefreshing());
        QVERIFY(!area.indicator()->isVisible());
    }
};
VOK_TEST(PullToRefreshAreaTest)

#include "pull_to_refresh_area_tests.moc"

/*
 * Adds pull-to-refresh to a scroll area by watching its QScroller. While a drag lasts, the event
 * filter records the farthest overshoot past the top in pull_; when the drag ends,
 * scrollerStateChanged() compares it with kThreshold and may start runRefresh(). That coroutine
 * shows the bar, awaits the refresh and hides the bar again, while refreshing_ keeps a second run
 * out.
 */
#include "widgets/pull_to_refresh_area.h"

#include <QEvent>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>
#include <QScrollEvent>
#include <QScroller>
#include <QScrollerProperties>

#include "widgets/busy_indicator.h"

PullToRefreshArea::PullToRefreshArea(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);

    // Touch and the left mouse button both drag the page; the press reaches the widget
    // under it at once, so buttons inside react as usual to a click.
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    QScroller* s = QScroller::scroller(viewport());
    QScrollerProperties props = s->scrollerProperties();
    props.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                          QVariant::fromValue(QScrollerProperties::OvershootAlwaysOn));
    props.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                          QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    props.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0.0);
    // Half of the drag past the edge counts, up to 0.35 of the viewport's height: a view 400 high
    // allows a pull of 140, and reaching the threshold of 64 takes a drag of about 128.
    props.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.5);
    props.setScrollMetric(QScrollerProperties::OvershootDragDistanceFactor, 0.35);
    s->setScrollerProperties(props);
    connect(s, &QScroller::stateChanged, this, [this](QScroller::State state) { scrollerStateChanged(int(state)); });
    viewport()->installEventFilter(this);

    indicator_ = busy_indicator::makeBar(this, 160, QStringLiteral("Actualizando"));
    indicator_->setFixedWidth(160);
    indicator_->hide();
}

PullToRefreshArea::~PullToRefreshArea() = default;

QScroller* PullToRefreshArea::scroller() const { return QScroller::scroller(viewport()); }

bool PullToRefreshArea::eventFilter(QObject* watched, QEvent* event) {
    // Overshoot from a flick that runs on after the release must not count as a pull.
    if (watched == viewport() && event->type() == QEvent::Scroll && dragging_) {
        // Pulling down at the top puts the content below its first position: a negative
        // overshoot.
        const qreal past = -static_cast<QScrollEvent*>(event)->overshootDistance().y();
        if (past > pull_) pull_ = past;
    }
    return QScrollArea::eventFilter(watched, event);
}

void PullToRefreshArea::scrollerStateChanged(int state) {
    switch (QScroller::State(state)) {
    case QScroller::Pressed:
        pull_ = 0;
        break;
    case QScroller::Dragging:
        dragging_ = true;
        break;
    case QScroller::Scrolling:
    case QScroller::Inactive:
        // A release leads to Scrolling or straight to Inactive; clearing dragging_ at the first of
        // them makes each pull count once.
        if (dragging_) {
            dragging_ = false;
            if (pull_ >= kThreshold && !refreshing_) runRefresh();
        }
        break;
    }
}

QCoro::Task<void> PullToRefreshArea::runRefresh() {
    if (refreshing_ || !refresh_) co_return;
    // The area may be deleted during the wait, so members are touched afterwards only if self
    // still holds.
    QPointer<PullToRefreshArea> self(this);
    refreshing_ = true;
    placeIndicator();
    indicator_->show();
    indicator_->raise();
    emit refreshingChanged(true);
    // This copy lives in the coroutine frame, so the callable and its captures outlast a
    // setRefresh() call or the area itself.
    auto refresh = refresh_;
    try {
        QCoro::Task<void> running = refresh();
        co_await std::move(running);
    } catch (...) {
        // The refresh reports its own failures; the bar goes in every case.
    }
    if (!self) co_return;
    refreshing_ = false;
    indicator_->hide();
    emit refreshingChanged(false);
}

void PullToRefreshArea::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    placeIndicator();
}

void PullToRefreshArea::placeIndicator() {
    if (!indicator_) return;
    const int h = indicator_->sizeHint().height();
    // The bar is a child of the area, not of the viewport, so it stays put while the content
    // scrolls. In a width of 460 it starts at x = 150.
    indicator_->setGeometry((width() - indicator_->width()) / 2, 8, indicator_->width(), h);
}

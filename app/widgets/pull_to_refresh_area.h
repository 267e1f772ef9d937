#pragma once

#include <functional>

#include <QScrollArea>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"

class QScroller;

// A vertical scroll area that can always be dragged, even when its content is shorter
// than the view, and that runs a refresh when it is pulled down past a threshold from
// the top. A bar stays at the top until the refresh has finished; a pull while one runs
// starts nothing more.
class PullToRefreshArea : public QScrollArea {
    Q_OBJECT
public:
    // How far past the top (in logical pixels, after the drag resistance) a pull must go.
    static constexpr int kThreshold = 64;

    using Refresh = std::function<QCoro::Task<void>()>;

    explicit PullToRefreshArea(QWidget* parent = nullptr);
    ~PullToRefreshArea() override;

    void setRefresh(Refresh refresh) { refresh_ = std::move(refresh); }
    bool isRefreshing() const { return refreshing_; }
    QProgressBar* indicator() const { return indicator_; }
    QScroller* scroller() const;
    // The farthest pull past the top of the drag under way (or of the last one).
    qreal pullDistance() const { return pull_; }

    // Runs the refresh with the bar shown; finishes when the refresh has.
    QCoro::Task<void> runRefresh();

signals:
    void refreshingChanged(bool refreshing);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeIndicator();
    void scrollerStateChanged(int state);

    Refresh refresh_;
    QProgressBar* indicator_ = nullptr;
    qreal pull_ = 0;
    bool dragging_ = false;
    bool refreshing_ = false;
};

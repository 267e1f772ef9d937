#pragma once

// The dashboard's two charts on Qt Charts: the daily sales as rounded violet bars and
// income against expenses as a ring of two slices.

#include <vector>

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "models/dashboard_model.h"

class QChart;
class QChartView;
class QGraphicsPathItem;
class QGraphicsTextItem;
class QPieSeries;

// One bar per point in order, 10 or 14 px wide with corners of radius 4, the left axis
// in the compact number form at round tick values, the bottom one with every step-th
// label and the last; hovering a bar shows its "dd/MM" and amount.
class InicioVentasChart : public QWidget {
    Q_OBJECT
public:
    InicioVentasChart(const std::vector<dashboard_model::DashboardSeriePoint>& points, bool compact,
                      QWidget* parent = nullptr);
    ~InicioVentasChart() override;

    QChartView* view() const { return view_; }
    // The bottom label of each bar ("" where it carries none) and the left axis' labels.
    QStringList bottomLabels() const { return bottomLabels_; }
    QStringList leftLabels() const { return leftLabels_; }
    // The bars as drawn, in the chart's scene.
    QList<QRectF> barRects() const;
    int barWidth() const { return barWidth_; }
    // Shows (index >= 0) or hides (-1) the hover box of a bar; its two lines.
    void showHover(int index);
    QString hoverText() const;
    bool hoverVisible() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeBars();
    int barAt(const QPointF& scenePos) const;

    std::vector<dashboard_model::DashboardSeriePoint> points_;
    int barWidth_;
    QChartView* view_;
    QChart* chart_;
    std::vector<QGraphicsPathItem*> bars_;
    QGraphicsPathItem* hoverBox_ = nullptr;
    QGraphicsTextItem* hoverLabel_ = nullptr;
    int hovered_ = -1;
    QStringList bottomLabels_;
    QStringList leftLabels_;
};

// Income (green) then expenses (red) as a ring, each slice titled with its share.
class InicioIngresosPie : public QWidget {
    Q_OBJECT
public:
    InicioIngresosPie(double ingresos, double egresos, const QStringList& titles, bool compact,
                      QWidget* parent = nullptr);
    QPieSeries* series() const { return series_; }
    QStringList sliceLabels() const;
    int radius() const { return radius_; }
    int hole() const { return hole_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QChartView* view_;
    QPieSeries* series_;
    int radius_;
    int hole_;
};

#pragma once

// The dashboard's two charts: the daily sales as rounded violet bars and income against
// expenses as a ring of two slices. Qt Charts draws them from a library of their own,
// opened the first time a chart is made (screens/inicio/charts); where it cannot be
// opened, the chart's place says so.

#include <vector>

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "models/dashboard_model.h"

namespace inicio_charts {
class VentasDrawing;
class PieDrawing;
}  // namespace inicio_charts

// One bar per point in order, 10 or 14 px wide with corners of radius 4, the left axis
// in the compact number form at round tick values, the bottom one with every step-th
// label and the last; hovering a bar shows its "dd/MM" and amount.
class InicioVentasChart : public QWidget {
    Q_OBJECT
public:
    InicioVentasChart(const std::vector<dashboard_model::DashboardSeriePoint>& points, bool compact,
                      QWidget* parent = nullptr);
    ~InicioVentasChart() override;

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

private:
    int barWidth_;
    QStringList bottomLabels_;
    QStringList leftLabels_;
    inicio_charts::VentasDrawing* drawing_ = nullptr;  // a child; none when the library is missing
};

// Income (green) then expenses (red) as a ring, each slice titled with its share.
class InicioIngresosPie : public QWidget {
    Q_OBJECT
public:
    InicioIngresosPie(double ingresos, double egresos, const QStringList& titles, bool compact,
                      QWidget* parent = nullptr);
    QStringList sliceLabels() const;
    int radius() const { return radius_; }
    int hole() const { return hole_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int radius_;
    int hole_;
    inicio_charts::PieDrawing* drawing_ = nullptr;  // a child; none when the library is missing
};

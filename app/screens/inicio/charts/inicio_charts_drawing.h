#pragma once

// What the dashboard's charts library (data/inicio_charts.so, on Qt Charts, which brings
// OpenGL with it) is given and answers. The application opens it the first time a chart
// is made rather than linking it: the sign-in window, the first one of every start, needs
// none of it. Header only, and Qt types only: both sides compile it.

#include <vector>

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace inicio_charts {

// The sales bars as the dashboard worked them out: a total per bar with its hover text and
// bottom label ("" where it carries none), the left axis' ticks with their labels, the
// bars' colour.
struct VentasData {
    std::vector<double> totals;
    QStringList hoverTexts;
    QStringList bottomLabels;
    QList<double> ticks;
    QStringList tickLabels;
    int barWidth = 14;
    QColor barColor;
};

// Income then expenses with their slice titles and colours, the ring's radius and hole in
// pixels.
struct PieData {
    double ingresos = 0;
    double egresos = 0;
    QStringList titles;
    QColor ingresosColor;
    QColor egresosColor;
    int radius = 70;
    int hole = 40;
};

// A chart drawn over the whole of the widget it was made in, which tells it its size and
// deletes it (it is one of its children).
class Drawing {
public:
    virtual ~Drawing() = default;
    virtual void resize(const QSize& size) = 0;
};

class VentasDrawing : public Drawing {
public:
    // The bars as drawn, in the chart's scene.
    virtual QList<QRectF> barRects() const = 0;
    // Shows (index >= 0) or hides (-1) the hover box of a bar.
    virtual void showHover(int index) = 0;
    virtual QString hoverText() const = 0;
    virtual bool hoverVisible() const = 0;
};

class PieDrawing : public Drawing {
public:
    virtual QStringList sliceLabels() const = 0;
};

// The library's entry points, looked up by these names.
using VentasEntry = VentasDrawing*(QWidget* host, const VentasData& data);
using PieEntry = PieDrawing*(QWidget* host, const PieData& data);
inline constexpr char kLibraryFile[] = "inicio_charts.so";
inline constexpr char kVentasEntry[] = "vok_inicio_ventas_drawing";
inline constexpr char kPieEntry[] = "vok_inicio_pie_drawing";

}  // namespace inicio_charts

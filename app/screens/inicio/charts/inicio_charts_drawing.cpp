// The dashboard's charts on Qt Charts, built as a library of their own (see the header).
// It uses Qt alone: the numbers and texts come worked out from the application.
#include "screens/inicio/charts/inicio_charts_drawing.h"

#include <algorithm>
#include <type_traits>

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QGraphicsPathItem>
#include <QGraphicsTextItem>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPieSeries>
#include <QPieSlice>
#include <QTextDocument>
#include <QTextOption>
#include <QWidget>

namespace {

const QColor kChartLabel(0x75, 0x75, 0x75);
const QColor kChartGrid(0xEE, 0xEE, 0xEE);
// The plot area is the host less these bands: 44 pixels on the left for tick labels, 34 below for
// bar labels, 8 above and 8 on the right. A host of 400 by 200 leaves a plot of 348 by 158 whose
// corner is at (44, 8).
constexpr int kVentasLeftBand = 44;
constexpr int kVentasBottomBand = 28 + 6;
constexpr int kVentasTopRoom = 8;
constexpr int kVentasRightRoom = 8;

// Starts from the widget's own font, so the family follows the host and only size and weight are
// set here.
QFont chartFont(const QWidget* w, int pixelSize, bool bold = false) {
    QFont f = w->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// A category axis keys its labels by text: a repeated one (two points of one day) would
// be dropped, so repeats get invisible marks that keep them apart.
QString uniqueLabel(const QString& label, QStringList& used) {
    // With "Lun" given three times, the second gets one zero-width space and the third two. Each
    // axis needs its own `used` list, as labels have to differ only within one axis.
    QString out = label;
    while (used.contains(out)) out += QChar(0x200B);
    used << out;
    return out;
}

// Setup shared by both charts. The view takes ownership of the chart and the parent owns the view,
// so deleting the parent frees both. Margins are zero and backgrounds off so that the host shows
// through and the chart fills it.
QChartView* chartView(QChart* chart, QWidget* parent) {
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setAnimationOptions(QChart::NoAnimation);
    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    view->setStyleSheet(QStringLiteral("background: transparent;"));
    return view;
}

// One bar per total in order, rounded (radius 4), the axes at the given ticks and labels.
class VentasChartDrawing final : public QObject, public inicio_charts::VentasDrawing {
public:
    // Totals and hover texts are copied because hovering and resizing need them long after `data`
    // may be gone; ticks and labels go straight into the axes. Nothing has its real position until
    // resize() is called.
    VentasChartDrawing(QWidget* host, const inicio_charts::VentasData& data)
        : QObject(host), host_(host), totals_(data.totals), hoverTexts_(data.hoverTexts), barWidth_(data.barWidth) {
        chart_ = new QChart();
        view_ = chartView(chart_, host);
        view_->setAccessibleName(QStringLiteral("Gráfica de ventas"));

        const int n = int(totals_.size());
        // The bars are drawn by hand (rounded corners); an invisible line gives the axes
        // their series and the chart its mapping from values to positions.
        auto* line = new QLineSeries(chart_);
        // The x value is the bar's index, so index i means the same bar in the line, `totals_`,
        // `bars_` and the hover texts.
        for (int i = 0; i < n; ++i) line->append(i, totals_[size_t(i)]);
        line->setPen(QPen(Qt::transparent));
        chart_->addSeries(line);

        auto* x = new QCategoryAxis(chart_);
        x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        // Half a slot is left on either side so the outer bars are not cut: seven totals give a
        // range of -0.5 to 6.5. With no totals, the max() still gives -0.5 to 0.5 rather than an
        // inverted range.
        x->setStartValue(-0.5);
        x->setRange(-0.5, std::max(0, n - 1) + 0.5);
        x->setLabelsFont(chartFont(host, 10));
        x->setLabelsColor(kChartLabel);
        x->setGridLineVisible(false);
        x->setLineVisible(false);
        QStringList usedX;
        // A bar with an empty label is skipped here but keeps its slot, since labels are placed by
        // value and not by count.
        for (int i = 0; i < n && i < data.bottomLabels.size(); ++i)
            if (!data.bottomLabels[i].isEmpty()) x->append(uniqueLabel(data.bottomLabels[i], usedX), i);

        auto* y = new QCategoryAxis(chart_);
        y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        y->setStartValue(0);
        // The last tick is the top of the scale, so ticks must come in ascending order; the
        // category axis also ignores a value that is not above the one before. Without ticks the
        // range is 0 to 1, which keeps the mapping defined.
        y->setRange(0, data.ticks.isEmpty() ? 1 : data.ticks.last());
        y->setLabelsFont(chartFont(host, 11));
        y->setLabelsColor(kChartLabel);
        y->setGridLineColor(kChartGrid);
        y->setLineVisible(false);
        QStringList usedY;
        for (qsizetype i = 0; i < data.ticks.size() && i < data.tickLabels.size(); ++i)
            y->append(uniqueLabel(data.tickLabels[i], usedY), data.ticks[i]);
        // Both axes and the line must already belong to the chart before attachAxis can join them,
        // and mapToPosition in placeBars() depends on that link.
        chart_->addAxis(x, Qt::AlignBottom);
        chart_->addAxis(y, Qt::AlignLeft);
        line->attachAxis(x);
        line->attachAxis(y);

        // One item per total, still without a shape; placeBars() gives it one. The items are
        // children of the chart, which owns them, so their paths are in chart coordinates.
        for (int i = 0; i < n; ++i) {
            auto* bar = new QGraphicsPathItem(chart_);
            bar->setBrush(data.barColor);
            bar->setPen(Qt::NoPen);
            bar->setZValue(5);
            bars_.push_back(bar);
        }
        hoverBox_ = new QGraphicsPathItem(chart_);
        hoverBox_->setBrush(QColor(0x21, 0x21, 0x21, 230));
        hoverBox_->setPen(Qt::NoPen);
        // Above the bars' 5, so the box covers any bar it overlaps. The label is a child of the
        // box and moves, shows and hides with it.
        hoverBox_->setZValue(10);
        hoverLabel_ = new QGraphicsTextItem(hoverBox_);
        hoverLabel_->setDefaultTextColor(Qt::white);
        hoverLabel_->setFont(chartFont(host, 12, true));
        QTextOption centred(Qt::AlignHCenter);
        hoverLabel_->document()->setDefaultTextOption(centred);
        hoverBox_->hide();

        // Bars are plain graphics items that the chart does not lay out, so they must be placed
        // again whenever the plot area changes.
        connect(chart_, &QChart::plotAreaChanged, this, [this] { placeBars(); });
        // Without tracking, move events arrive only while a button is held. They are delivered to
        // the viewport, not the view, hence the filter there.
        view_->setMouseTracking(true);
        view_->viewport()->setMouseTracking(true);
        view_->viewport()->installEventFilter(this);
    }

    // Fixing the plot area by hand keeps the bands constant whatever the labels' width. The max()
    // calls keep it at least one pixel each way when the host is smaller than its bands.
    // placeBars() is called directly too, so the bars are current on return even if no change was
    // signalled.
    void resize(const QSize& size) override {
        view_->setGeometry(QRect(QPoint(0, 0), size));
        const QRectF plot(kVentasLeftBand, kVentasTopRoom, std::max(1, size.width() - kVentasLeftBand - kVentasRightRoom),
                          std::max(1, size.height() - kVentasTopRoom - kVentasBottomBand));
        chart_->resize(size);
        chart_->setPlotArea(plot);
        placeBars();
    }

    QList<QRectF> barRects() const override {
        QList<QRectF> out;
        for (const QGraphicsPathItem* bar : bars_) out << bar->path().boundingRect();
        return out;
    }

    // Any index outside the totals counts as -1 and hides the box. The chosen index is remembered
    // so that placeBars() can move the box along with its bar.
    void showHover(int index) override {
        hovered_ = index >= 0 && size_t(index) < totals_.size() ? index : -1;
        if (hovered_ < 0) {
            hoverBox_->hide();
            return;
        }
        hoverLabel_->setPlainText(hoverTexts_.value(hovered_));
        // The width left from the previous text is dropped first, so the new text is measured at
        // its natural size. Setting that width afterwards is what lets centring work on texts of
        // several lines.
        hoverLabel_->setTextWidth(-1);
        const QSizeF text = hoverLabel_->boundingRect().size();
        hoverLabel_->setTextWidth(text.width());
        const QRectF bar = bars_[size_t(hovered_)]->path().boundingRect();
        const QRectF plot = chart_->plotArea();
        // Leaves 4 pixels at each side and 2 above and below, matching the label's position of (4,
        // 2) further down.
        QRectF box(0, 0, text.width() + 8, text.height() + 4);
        box.moveCenter(QPointF(bar.center().x(), 0));
        box.moveBottom(bar.top() - 6);
        // The box normally ends 6 pixels above the bar. With a bar top at 10 and a box 20 high it
        // would start at -16, so it drops to the plot's top, over the bar. The right edge is
        // checked last, so it wins if the box is wider than the host.
        if (box.top() < 0) box.moveTop(plot.top());
        if (box.left() < 0) box.moveLeft(0);
        if (box.right() > host_->width()) box.moveRight(host_->width());
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(0, 0), box.size()), 6, 6);
        hoverBox_->setPath(path);
        hoverBox_->setPos(box.topLeft());
        hoverLabel_->setPos(4, 2);
        hoverBox_->show();
    }

    QString hoverText() const override { return hoverBox_->isVisible() ? hoverLabel_->toPlainText() : QString(); }
    bool hoverVisible() const override { return hoverBox_->isVisible(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_->viewport()) {
            if (event->type() == QEvent::MouseMove) {
                const auto* move = static_cast<QMouseEvent*>(event);
                const int at = barAt(view_->mapToScene(move->position().toPoint()));
                // The box is rebuilt only when the pointer reaches another bar or leaves one, not
                // on each move.
                if (at != hovered_) showHover(at);
            } else if (event->type() == QEvent::Leave) {
                showHover(-1);
            }
        }
        // The event is passed on, so the view still handles it as usual.
        return QObject::eventFilter(watched, event);
    }

private:
    // Turns each total into a rectangle by mapping its value and zero through the line's axes.
    // With a plot from 8 to 166 and a scale of 0 to 100, a total of 50 spans 87 to 166.
    void placeBars() {
        const QList<QAbstractSeries*> series = chart_->series();
        if (series.isEmpty()) return;
        const QRectF plot = chart_->plotArea();
        for (size_t i = 0; i < bars_.size(); ++i) {
            // A negative total is drawn as zero, with no height.
            const double total = std::max(0.0, totals_[i]);
            const QPointF top = chart_->mapToPosition(QPointF(double(i), total), series.first());
            const QPointF base = chart_->mapToPosition(QPointF(double(i), 0), series.first());
            // Clamping to the plot cuts a total above the last tick at the top edge instead of
            // letting it run out of the chart.
            const double y0 = std::max(plot.top(), std::min(top.y(), base.y()));
            const double y1 = std::min(plot.bottom(), std::max(top.y(), base.y()));
            const QRectF r(top.x() - barWidth_ / 2.0, y0, barWidth_, std::max(0.0, y1 - y0));
            // The radius shrinks with low bars, so a bar 3 pixels high gets 1.5 rather than 4.
            const double radius = std::min({4.0, r.height() / 2, r.width() / 2});
            QPainterPath path;
            path.addRoundedRect(r, radius, radius);
            bars_[i]->setPath(path);
        }
        // The bar under an open hover box may just have moved, so the box is placed again.
        if (hovered_ >= 0) showHover(hovered_);
    }

    // Returns the first bar whose column, widened by 2 pixels on each side, holds the point, or
    // -1. A bar 14 wide centred on 100 answers from 91 to 109.
    int barAt(const QPointF& scenePos) const {
        const QRectF plot = chart_->plotArea();
        for (size_t i = 0; i < bars_.size(); ++i) {
            const QRectF r = bars_[i]->path().boundingRect();
            // The whole column of a bar answers, so a short bar is easy to point at.
            if (scenePos.x() >= r.left() - 2 && scenePos.x() <= r.right() + 2 && scenePos.y() >= plot.top() &&
                scenePos.y() <= plot.bottom())
                return int(i);
        }
        return -1;
    }

    QWidget* host_;
    std::vector<double> totals_;
    QStringList hoverTexts_;
    int barWidth_;
    QChartView* view_;
    QChart* chart_;
    std::vector<QGraphicsPathItem*> bars_;
    QGraphicsPathItem* hoverBox_ = nullptr;
    QGraphicsTextItem* hoverLabel_ = nullptr;
    int hovered_ = -1;
};

// Income (green) then expenses (red) as a ring, each slice titled with its share.
class PieChartDrawing final : public QObject, public inicio_charts::PieDrawing {
public:
    // Colours, values and titles are matched by position, income first. A missing title becomes an
    // empty label, and a negative amount counts as zero. Each slice goes to the series, which
    // works out the angles from the values.
    PieChartDrawing(QWidget* host, const inicio_charts::PieData& data)
        : QObject(host), radius_(data.radius), hole_(data.hole) {
        auto* chart = new QChart();
        view_ = chartView(chart, host);
        view_->setAccessibleName(QStringLiteral("Gráfica de ingresos y egresos"));
        series_ = new QPieSeries(chart);
        const QColor colors[] = {data.ingresosColor, data.egresosColor};
        const double values[] = {data.ingresos, data.egresos};
        for (int i = 0; i < 2; ++i) {
            auto* slice = new QPieSlice(data.titles.value(i), std::max(0.0, values[i]), series_);
            slice->setColor(colors[i]);
            slice->setBorderColor(Qt::white);
            slice->setBorderWidth(2);  // the slices stand 2 apart
            slice->setLabelColor(Qt::white);
            slice->setLabelFont(chartFont(host, 12, true));
            slice->setLabelPosition(QPieSlice::LabelInsideHorizontal);
            slice->setLabelVisible(true);
            series_->append(slice);
        }
        chart->addSeries(series_);
    }

    void resize(const QSize& size) override {
        view_->setGeometry(QRect(QPoint(0, 0), size));
        // Sizes of the series are shares of the chart's smaller side.
        const double side = std::max(1, std::min(size.width(), size.height()));
        // The factor 2 turns a radius into a diameter. Radius 70 and hole 40 on a side of 200 give
        // 0.7 and 0.4; on a side of 100 the ring is capped at 1.0 and the hole is 0.8. The caps
        // keep both within the range of shares and the hole below the full size.
        series_->setPieSize(std::min(1.0, 2.0 * radius_ / side));
        series_->setHoleSize(std::min(0.99, 2.0 * hole_ / side));
    }

    QStringList sliceLabels() const override {
        QStringList out;
        for (const QPieSlice* s : series_->slices()) out << s->label();
        return out;
    }

private:
    int radius_;
    int hole_;
    QChartView* view_;
    QPieSeries* series_;
};

}  // namespace

extern "C" {

// C linkage keeps the symbol name unmangled, so it can be found by the text in the header, and
// default visibility exports it even if the library is built with hidden symbols. The drawing is
// parented to `host`, which must therefore not be null or outlived by uses of the pointer.
__attribute__((visibility("default"))) inicio_charts::VentasDrawing* vok_inicio_ventas_drawing(
    QWidget* host, const inicio_charts::VentasData& data) {
    return new VentasChartDrawing(host, data);
}

__attribute__((visibility("default"))) inicio_charts::PieDrawing* vok_inicio_pie_drawing(
    QWidget* host, const inicio_charts::PieData& data) {
    return new PieChartDrawing(host, data);
}

}  // extern "C"

// The types the application looks the entry points up by.
static_assert(std::is_same_v<decltype(vok_inicio_ventas_drawing), inicio_charts::VentasEntry>);
// A symbol looked up at run time carries no type, so a changed signature would otherwise show only
// as a bad call; here it stops the build.
static_assert(std::is_same_v<decltype(vok_inicio_pie_drawing), inicio_charts::PieEntry>);

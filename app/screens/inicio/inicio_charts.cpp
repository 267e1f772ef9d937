#include "screens/inicio/inicio_charts.h"

#include <algorithm>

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

#include "core/formatters.h"
#include "screens/inicio/inicio_dashboard.h"

namespace {

const QColor& kChartViolet = inicio_dashboard::kVioleta;
const QColor kChartLabel(0x75, 0x75, 0x75);
const QColor kChartGrid(0xEE, 0xEE, 0xEE);
const QColor& kChartIngresos = inicio_dashboard::kVerde;
const QColor& kChartEgresos = inicio_dashboard::kRojo;
constexpr int kVentasLeftBand = 44;
constexpr int kVentasBottomBand = 28 + 6;
constexpr int kVentasTopRoom = 8;
constexpr int kVentasRightRoom = 8;

QFont inicioChartFont(const QWidget* w, int pixelSize, bool bold = false) {
    QFont f = w->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// A category axis keys its labels by text: a repeated one (two points of one day) would
// be dropped, so repeats get invisible marks that keep them apart.
QString inicioChartUniqueLabel(const QString& label, QStringList& used) {
    QString out = label;
    while (used.contains(out)) out += QChar(0x200B);
    used << out;
    return out;
}

QChartView* inicioChartView(QChart* chart, QWidget* parent) {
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

}  // namespace

// --- sales bars --------------------------------------------------------------------------

InicioVentasChart::InicioVentasChart(const std::vector<dashboard_model::DashboardSeriePoint>& points, bool compact,
                                     QWidget* parent)
    : QWidget(parent), points_(points), barWidth_(compact ? 10 : 14) {
    setAccessibleName(QStringLiteral("Ventas por día"));
    chart_ = new QChart();
    view_ = inicioChartView(chart_, this);
    view_->setAccessibleName(QStringLiteral("Gráfica de ventas"));
    setFixedHeight(compact ? 220 : 280);

    const int n = int(points_.size());
    double maximo = 0;
    // The bars are drawn by hand (rounded corners); an invisible line gives the axes their
    // series and the chart its mapping from values to positions.
    auto* line = new QLineSeries(chart_);
    for (int i = 0; i < n; ++i) {
        line->append(i, points_[size_t(i)].total);
        maximo = std::max(maximo, points_[size_t(i)].total);
    }
    line->setPen(QPen(Qt::transparent));
    chart_->addSeries(line);

    auto* x = new QCategoryAxis(chart_);
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    x->setStartValue(-0.5);
    x->setRange(-0.5, std::max(0, n - 1) + 0.5);
    x->setLabelsFont(inicioChartFont(this, 10));
    x->setLabelsColor(kChartLabel);
    x->setGridLineVisible(false);
    x->setLineVisible(false);
    QStringList usedX;
    for (int i = 0; i < n; ++i) {
        const bool labelled = inicio_dashboard::llevaEtiqueta(i, n, compact);
        const QString label = labelled ? points_[size_t(i)].label() : QString();
        bottomLabels_ << label;
        if (labelled) x->append(inicioChartUniqueLabel(label, usedX), i);
    }

    auto* y = new QCategoryAxis(chart_);
    y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    y->setStartValue(0);
    const QList<double> ticks = inicio_dashboard::ticksEje(maximo);
    y->setRange(0, ticks.last());
    y->setLabelsFont(inicioChartFont(this, 11));
    y->setLabelsColor(kChartLabel);
    y->setGridLineColor(kChartGrid);
    y->setLineVisible(false);
    QStringList usedY;
    for (double t : ticks) {
        const QString label = t == 0 ? QStringLiteral("0") : Formatters::compactNumber(t);
        leftLabels_ << label;
        y->append(inicioChartUniqueLabel(label, usedY), t);
    }
    chart_->addAxis(x, Qt::AlignBottom);
    chart_->addAxis(y, Qt::AlignLeft);
    line->attachAxis(x);
    line->attachAxis(y);

    for (int i = 0; i < n; ++i) {
        auto* bar = new QGraphicsPathItem(chart_);
        bar->setBrush(kChartViolet);
        bar->setPen(Qt::NoPen);
        bar->setZValue(5);
        bars_.push_back(bar);
    }
    hoverBox_ = new QGraphicsPathItem(chart_);
    hoverBox_->setBrush(QColor(0x21, 0x21, 0x21, 230));
    hoverBox_->setPen(Qt::NoPen);
    hoverBox_->setZValue(10);
    hoverLabel_ = new QGraphicsTextItem(hoverBox_);
    hoverLabel_->setDefaultTextColor(Qt::white);
    hoverLabel_->setFont(inicioChartFont(this, 12, true));
    QTextOption centred(Qt::AlignHCenter);
    hoverLabel_->document()->setDefaultTextOption(centred);
    hoverBox_->hide();

    connect(chart_, &QChart::plotAreaChanged, this, [this] { placeBars(); });
    view_->setMouseTracking(true);
    view_->viewport()->setMouseTracking(true);
    view_->viewport()->installEventFilter(this);
}

InicioVentasChart::~InicioVentasChart() = default;

void InicioVentasChart::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    view_->setGeometry(rect());
    const QRectF plot(kVentasLeftBand, kVentasTopRoom, std::max(1, width() - kVentasLeftBand - kVentasRightRoom),
                      std::max(1, height() - kVentasTopRoom - kVentasBottomBand));
    chart_->resize(size());
    chart_->setPlotArea(plot);
    placeBars();
}

void InicioVentasChart::placeBars() {
    const QList<QAbstractSeries*> series = chart_->series();
    if (series.isEmpty()) return;
    const QRectF plot = chart_->plotArea();
    for (size_t i = 0; i < bars_.size(); ++i) {
        const double total = std::max(0.0, points_[i].total);
        const QPointF top = chart_->mapToPosition(QPointF(double(i), total), series.first());
        const QPointF base = chart_->mapToPosition(QPointF(double(i), 0), series.first());
        const double y0 = std::max(plot.top(), std::min(top.y(), base.y()));
        const double y1 = std::min(plot.bottom(), std::max(top.y(), base.y()));
        const QRectF r(top.x() - barWidth_ / 2.0, y0, barWidth_, std::max(0.0, y1 - y0));
        const double radius = std::min({4.0, r.height() / 2, r.width() / 2});
        QPainterPath path;
        path.addRoundedRect(r, radius, radius);
        bars_[i]->setPath(path);
    }
    if (hovered_ >= 0) showHover(hovered_);
}

QList<QRectF> InicioVentasChart::barRects() const {
    QList<QRectF> out;
    for (const QGraphicsPathItem* bar : bars_) out << bar->path().boundingRect();
    return out;
}

int InicioVentasChart::barAt(const QPointF& scenePos) const {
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

void InicioVentasChart::showHover(int index) {
    hovered_ = index >= 0 && size_t(index) < points_.size() ? index : -1;
    if (hovered_ < 0) {
        hoverBox_->hide();
        return;
    }
    const dashboard_model::DashboardSeriePoint& p = points_[size_t(hovered_)];
    hoverLabel_->setPlainText(p.label() + QLatin1Char('\n') + inicio_dashboard::dinero(p.total));
    hoverLabel_->setTextWidth(-1);
    const QSizeF text = hoverLabel_->boundingRect().size();
    hoverLabel_->setTextWidth(text.width());
    const QRectF bar = bars_[size_t(hovered_)]->path().boundingRect();
    const QRectF plot = chart_->plotArea();
    QRectF box(0, 0, text.width() + 8, text.height() + 4);
    box.moveCenter(QPointF(bar.center().x(), 0));
    box.moveBottom(bar.top() - 6);
    if (box.top() < 0) box.moveTop(plot.top());
    if (box.left() < 0) box.moveLeft(0);
    if (box.right() > width()) box.moveRight(width());
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), box.size()), 6, 6);
    hoverBox_->setPath(path);
    hoverBox_->setPos(box.topLeft());
    hoverLabel_->setPos(4, 2);
    hoverBox_->show();
}

QString InicioVentasChart::hoverText() const { return hoverBox_->isVisible() ? hoverLabel_->toPlainText() : QString(); }

bool InicioVentasChart::hoverVisible() const { return hoverBox_->isVisible(); }

bool InicioVentasChart::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const auto* move = static_cast<QMouseEvent*>(event);
            const int at = barAt(view_->mapToScene(move->position().toPoint()));
            if (at != hovered_) showHover(at);
        } else if (event->type() == QEvent::Leave) {
            showHover(-1);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- income against expenses --------------------------------------------------------------

InicioIngresosPie::InicioIngresosPie(double ingresos, double egresos, const QStringList& titles, bool compact,
                                     QWidget* parent)
    : QWidget(parent), radius_(compact ? 56 : 70), hole_(compact ? 32 : 40) {
    setAccessibleName(QStringLiteral("Ingresos vs Egresos"));
    auto* chart = new QChart();
    view_ = inicioChartView(chart, this);
    view_->setAccessibleName(QStringLiteral("Gráfica de ingresos y egresos"));
    series_ = new QPieSeries(chart);
    const QColor colors[] = {kChartIngresos, kChartEgresos};
    const double values[] = {ingresos, egresos};
    for (int i = 0; i < 2; ++i) {
        auto* slice = new QPieSlice(titles.value(i), std::max(0.0, values[i]), series_);
        slice->setColor(colors[i]);
        slice->setBorderColor(Qt::white);
        slice->setBorderWidth(2);  // the slices stand 2 apart
        slice->setLabelColor(Qt::white);
        slice->setLabelFont(inicioChartFont(this, 12, true));
        slice->setLabelPosition(QPieSlice::LabelInsideHorizontal);
        slice->setLabelVisible(true);
        series_->append(slice);
    }
    chart->addSeries(series_);
    setFixedHeight(compact ? 180 : 220);
    setMinimumWidth(2 * radius_ + 8);
}

QStringList InicioIngresosPie::sliceLabels() const {
    QStringList out;
    for (const QPieSlice* s : series_->slices()) out << s->label();
    return out;
}

void InicioIngresosPie::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    view_->setGeometry(rect());
    // Sizes of the series are shares of the chart's smaller side.
    const double side = std::max(1, std::min(width(), height()));
    series_->setPieSize(std::min(1.0, 2.0 * radius_ / side));
    series_->setHoleSize(std::min(0.99, 2.0 * hole_ / side));
}


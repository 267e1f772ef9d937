/*
 * Each chart widget here gathers plain values (totals, label texts, colours, radii) and hands them
 * to a drawing made by a function looked up in a separately opened library. The lookup runs once,
 * on the first chart, and both widgets read the same result. Where the function is null the widget
 * shows a text in the chart's place and drawing_ stays null, so the accessors and resize handlers
 * test it before each use. The label lists are filled before the library is asked, and so hold
 * without a drawing too.
 */
#include "screens/inicio/inicio_charts.h"

#include <algorithm>

#include <QByteArray>
#include <QFile>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "core/app_paths.h"
#include "core/formatters.h"
#include "engine/lazy_library.h"
#include "screens/inicio/charts/inicio_charts_drawing.h"
#include "screens/inicio/inicio_dashboard.h"

namespace {

struct InicioChartsLibrary {
    inicio_charts::VentasEntry* ventas = nullptr;
    inicio_charts::PieEntry* pie = nullptr;
};

// The charts library sits beside this one in the data folder; opened once, by the first
// chart, and kept.
const InicioChartsLibrary& inicioChartsLibrary() {
    // The lambda runs on the first call and its result stays for the life of the process, a failed
    // opening included: later charts get the same null pointers without another attempt.
    static const InicioChartsLibrary library = [] {
        const QByteArray path = QFile::encodeName(AppPaths::dataDir() + QLatin1Char('/') +
                                                  QLatin1String(inicio_charts::kLibraryFile));
        // Static because the two function pointers point into the library's code: were it closed
        // at the end of the lambda, they would dangle.
        static vok::engine::LazyLibrary lib(path.constData());
        InicioChartsLibrary out;
        out.ventas = lib.function<inicio_charts::VentasEntry>(inicio_charts::kVentasEntry);
        out.pie = lib.function<inicio_charts::PieEntry>(inicio_charts::kPieEntry);
        if (!lib.usable()) {
            qWarning("No se pudo abrir la biblioteca de gráficas: %s", lib.error().c_str());
            // One failure clears both pointers, so the two charts fall back to their text
            // together.
            out = {};
        }
        return out;
    }();
    return library;
}

// In the chart's place when the library could not be opened.
void inicioChartMissing(QWidget* host) {
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("No se pudo mostrar la gráfica."), host);
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(label->text());
    layout->addWidget(label);
}

}  // namespace

// --- sales bars --------------------------------------------------------------------------

InicioVentasChart::InicioVentasChart(const std::vector<dashboard_model::DashboardSeriePoint>& points, bool compact,
                                     QWidget* parent)
    : QWidget(parent), barWidth_(compact ? 10 : 14) {
    setAccessibleName(QStringLiteral("Ventas por día"));
    setFixedHeight(compact ? 220 : 280);

    inicio_charts::VentasData data;
    data.barWidth = barWidth_;
    data.barColor = inicio_dashboard::kVioleta;
    const int n = int(points.size());
    double maximo = 0;
    for (int i = 0; i < n; ++i) {
        const dashboard_model::DashboardSeriePoint& p = points[size_t(i)];
        data.totals.push_back(p.total);
        // Starting from 0, a range of no or negative sales leaves the maximum at 0, for which
        // ticksEje gives the axis 0 to 4.
        maximo = std::max(maximo, p.total);
        data.hoverTexts << p.label() + QLatin1Char('\n') + inicio_dashboard::dinero(p.total);
        // A bar without a label still adds an empty text, so that position i in the list stays bar
        // i.
        bottomLabels_ << (inicio_dashboard::llevaEtiqueta(i, n, compact) ? p.label() : QString());
    }
    data.bottomLabels = bottomLabels_;
    data.ticks = inicio_dashboard::ticksEje(maximo);
    for (double t : data.ticks) leftLabels_ << (t == 0 ? QStringLiteral("0") : Formatters::compactNumber(t));
    data.tickLabels = leftLabels_;

    if (auto* make = inicioChartsLibrary().ventas)
        drawing_ = make(this, data);
    else
        inicioChartMissing(this);
}

InicioVentasChart::~InicioVentasChart() = default;

void InicioVentasChart::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The drawing sits in no layout of this widget, so its size has to be passed on by hand.
    if (drawing_) drawing_->resize(size());
}

QList<QRectF> InicioVentasChart::barRects() const { return drawing_ ? drawing_->barRects() : QList<QRectF>(); }

void InicioVentasChart::showHover(int index) {
    if (drawing_) drawing_->showHover(index);
}

QString InicioVentasChart::hoverText() const { return drawing_ ? drawing_->hoverText() : QString(); }

bool InicioVentasChart::hoverVisible() const { return drawing_ && drawing_->hoverVisible(); }

// --- income against expenses --------------------------------------------------------------

InicioIngresosPie::InicioIngresosPie(double ingresos, double egresos, const QStringList& titles, bool compact,
                                     QWidget* parent)
    : QWidget(parent), radius_(compact ? 56 : 70), hole_(compact ? 32 : 40) {
    setAccessibleName(QStringLiteral("Ingresos vs Egresos"));
    setFixedHeight(compact ? 180 : 220);
    // Room for the whole ring and 4 px on either side: 2 * 56 + 8 = 120 compact, 2 * 70 + 8 = 148
    // otherwise.
    setMinimumWidth(2 * radius_ + 8);
    if (auto* make = inicioChartsLibrary().pie)
        drawing_ = make(this, {ingresos, egresos, titles, inicio_dashboard::kVerde, inicio_dashboard::kRojo, radius_, hole_});
    else
        inicioChartMissing(this);
}

QStringList InicioIngresosPie::sliceLabels() const { return drawing_ ? drawing_->sliceLabels() : QStringList(); }

void InicioIngresosPie::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (drawing_) drawing_->resize(size());
}

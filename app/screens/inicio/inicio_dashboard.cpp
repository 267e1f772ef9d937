/*
 * Turns one dashboard summary into what the home page shows: figures, axis and share computations
 * first, then the widgets that display them. A strip of metric cards is built once and refilled in
 * place, while the body with charts and rankings is torn down and rebuilt for each new revision or
 * compact mode. Loading, a failed read and an empty range are told apart throughout, so that
 * unknown amounts are not taken for zeros. Rows that switch between side by side and stacked do so
 * from their own resize events, and change the layout when the direction differs.
 */
#include "screens/inicio/inicio_dashboard.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>

#include "core/formatters.h"
#include "core/http_client.h"
#include "documents/cents.h"
#include "screens/inicio/inicio_charts.h"
#include "screens/inicio/inicio_layout.h"
#include "utils/display_text.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/material_icons.h"
#include "widgets/rows_table_model.h"
#include "widgets/soft_shadow.h"

using dashboard_model::DashboardResumen;

namespace {

const QColor& kDashGreen = inicio_dashboard::kVerde;
const QColor& kDashRed = inicio_dashboard::kRojo;
const QColor kDashBlue(0x1E, 0x88, 0xE5);
const QColor kDashOrange(0xEF, 0x6C, 0x00);
const QColor kDashPurple(0x8E, 0x24, 0xAA);
const QColor kDashTeal(0x00, 0x89, 0x7B);
const QColor& kDashViolet = inicio_dashboard::kVioleta;
const QColor kDashMuted(0x75, 0x75, 0x75);
constexpr int kDashErrorBodyChars = 500;

QString dashCantidad(double cantidad) { return Formatters::formatNumber(cantidad, QStringLiteral("0.00")); }

QLabel* dashMutedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setProperty("variant", QStringLiteral("muted"));
    return label;
}

int dashPadding(bool compact) { return compact ? 14 : 18; }

}  // namespace

namespace inicio_dashboard {

QString dinero(double value) { return QStringLiteral("L. ") + Formatters::formatMoney(value); }

// Rethrows the stored exception to choose the text by its type. The pointer must hold an
// exception: std::rethrow_exception has no defined behaviour on a null one.
QString errorTexto(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const HttpError& e) {
        // A request that got no reply has no status to show, so the text says so in place of a
        // number.
        const QString status = e.hasResponse() ? QString::number(e.status) : QStringLiteral("sin status");
        QString text = QStringLiteral("No se pudo cargar el dashboard (HTTP %1).").arg(status);
        QString body;
        // A text body is shown as it is, without the quotes dump() would add; any other JSON is
        // dumped on one line. The replace handler puts a substitute for invalid UTF-8, where the
        // default one would throw from inside this error handler.
        if (e.body.is_string())
            body = QString::fromStdString(e.body.get<std::string>());
        else if (!e.body.is_null())
            body = QString::fromStdString(e.body.dump(-1, ' ', false, Json::error_handler_t::replace));
        if (!body.isEmpty()) text += QStringLiteral("\nRespuesta: ") + display_text::capped(body, kDashErrorBodyChars);
        return text;
    } catch (const std::exception& e) {
        return QStringLiteral("No se pudo cargar el dashboard: ") + QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("No se pudo cargar el dashboard: error desconocido");
    }
}

// Gives five metrics in a fixed order whichever branch is taken: income, expenses, balance, top
// client, top product. InicioSummaryStrip pairs them with its cards by position, so a new or moved
// entry changes what each card shows. A null summary counts as zeros and empty rankings.
QList<InicioMetric> metricas(const DashboardResumen* resumen, bool fallido) {
    const double ingresos = resumen ? resumen->ingresos : 0;
    const double egresos = resumen ? resumen->egresos : 0;
    // The balance is the difference of the two amounts as they show, in whole cents: binary
    // noise (0.3 against 0.30000000000000004) decides no sign, and the three figures agree.
    const std::int64_t balanceCentavos = cents::toCents(ingresos).value_or(0) - cents::toCents(egresos).value_or(0);
    // Back from cents to units for display: 100.10 against 250.35 is 10010 - 25035 = -15025 cents,
    // shown from -150.25. An amount that toCents cannot convert counts as 0 in this difference.
    const double balance = static_cast<double>(balanceCentavos) / 100.0;
    // A failed read never shows as zeros: the amounts say they are unknown.
    auto monto = [fallido](double v) { return fallido ? QStringLiteral("-") : dinero(v); };
    QList<InicioMetric> out;
    out << InicioMetric{QStringLiteral("Ingresos"), monto(ingresos), QStringLiteral("Ventas cobradas en el rango"),
                        kDashGreen};
    out << InicioMetric{QStringLiteral("Egresos"), monto(egresos), QStringLiteral("Gastos registrados"), kDashRed};
    // The sign is read from the cents, and a balance of exactly 0 counts as profitable.
    QString balanceCaption = balanceCentavos >= 0 ? QStringLiteral("Rango rentable") : QStringLiteral("Rango en revisión");
    // A failed read is no empty range: the cards say the figure is unknown.
    const QString noDisponible = QStringLiteral("No disponible");
    if (fallido) balanceCaption = noDisponible;
    // After a failed read the colour stays blue: orange would claim a loss that nobody has
    // computed.
    out << InicioMetric{QStringLiteral("Balance"), monto(balance), balanceCaption,
                        fallido || balanceCentavos >= 0 ? kDashBlue : kDashOrange};
    if (fallido) {
        out << InicioMetric{QStringLiteral("Cliente top"), QStringLiteral("-"), noDisponible, kDashPurple};
    } else if (resumen && !resumen->topClientes.empty()) {
        // The first entry is taken as the top one; nothing is sorted here, so the summary has to
        // list its clients best first. The products below rely on the same order.
        const auto& c = resumen->topClientes.front();
        out << InicioMetric{QStringLiteral("Cliente top"), c.nombre,
                            QString::number(c.cantidad) + QStringLiteral(" ventas • L. ") + Formatters::formatMoney(c.total),
                            kDashPurple};
    } else {
        out << InicioMetric{QStringLiteral("Cliente top"), QStringLiteral("Sin datos"),
                            QStringLiteral("Aún sin ventas facturadas"), kDashPurple};
    }
    if (fallido) {
        out << InicioMetric{QStringLiteral("Producto top"), QStringLiteral("-"), noDisponible, kDashTeal};
    } else if (resumen && !resumen->topProductos.empty()) {
        const auto& p = resumen->topProductos.front();
        out << InicioMetric{QStringLiteral("Producto top"), p.nombre,
                            dashCantidad(p.cantidad) + QStringLiteral(" unidades • L. ") + Formatters::formatMoney(p.total),
                            kDashTeal};
    } else {
        out << InicioMetric{QStringLiteral("Producto top"), QStringLiteral("Sin datos"),
                            QStringLiteral("Aún sin productos destacados"), kDashTeal};
    }
    return out;
}

// The distance between labelled bars, rounded up so that about 4 (compact) or 6 labels fit. With
// 30 points the step is (30 + 5) / 6 = 5, or (30 + 3) / 4 = 8 when compact. The lower bound of 1
// covers an empty series, whose step would be 0 and break the modulo in llevaEtiqueta.
int pasoEtiquetas(int puntos, bool compact) {
    const int per = compact ? 4 : 6;
    const int step = (std::max(0, puntos) + per - 1) / per;
    return std::clamp(step, 1, 999);
}

// The last bar gets a label even off the step, so that the end of the range can be read. With 30
// points and step 5 the labels fall on 0, 5, 10, 15, 20, 25 and 29.
bool llevaEtiqueta(int index, int puntos, bool compact) {
    return index % pasoEtiquetas(puntos, compact) == 0 || index == puntos - 1;
}

// Five ticks from 0 in equal round steps, the top one at or above the maximum. The raw step is a
// quarter of the maximum, raised to the next of 1, 2, 2.5, 5 or 10 times its power of ten. For 870
// the raw step is 217.5 and the power 100; 200 is too small, 250 fits, and the ticks are 0, 250,
// 500, 750 and 1000.
QList<double> ticksEje(double maximo) {
    // Zero, negative, infinite and NaN maxima take a raw step of 1, since the logarithm below
    // needs a positive finite number; the axis is then 0, 1, 2, 3, 4.
    double raw = std::isfinite(maximo) && maximo > 0 ? maximo / 4 : 1;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (double f : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (f * power >= raw) {
            step = f * power;
            break;
        }
    QList<double> out;
    for (int i = 0; i <= 4; ++i) out << i * step;
    return out;
}

std::optional<QStringList> titulosPie(double ingresos, double egresos) {
    // Written as a negated comparison so that a NaN sum is refused as well. Past this line at
    // least one amount is positive, so a + b below cannot be 0.
    if (!(ingresos + egresos > 0)) return std::nullopt;
    // The shares of the slices as drawn (a negative amount draws none), whole percents by
    // largest remainder, so that the two titles add up to 100.
    const double a = std::max(0.0, ingresos);
    const double b = std::max(0.0, egresos);
    const double xa = a / (a + b) * 100;
    const double xb = 100 - xa;
    int pa = static_cast<int>(std::floor(xa));
    int pb = static_cast<int>(std::floor(xb));
    // Rounding both shares down can lose one percent, which goes to the share with the larger
    // fraction, or to income on a tie. Amounts of 200 and 100 give 66.67 and 33.33, floored to 66
    // and 33; the missing 1 goes to the first, making 67% and 33%.
    if (pa + pb < 100) (xa - pa >= xb - pb ? pa : pb) += 100 - pa - pb;
    return QStringList{QString::number(pa) + QLatin1Char('%'), QString::number(pb) + QLatin1Char('%')};
}

}  // namespace inicio_dashboard

// --- card -------------------------------------------------------------------------------

InicioDashboardCard::InicioDashboardCard(const QString& title, const QString& line, bool compact, int titleSize,
                                         QWidget* parent)
    : QFrame(parent) {
    setAccessibleName(title);
    auto* col = new QVBoxLayout(this);
    const int pad = dashPadding(compact);
    col->setContentsMargins(pad, pad, pad, pad);
    col->setSpacing(0);
    title_ = new QLabel(title, this);
    title_->setFont(inicioFont(this, titleSize, 700));
    col->addWidget(title_);
    col->addSpacing(4);
    col->addWidget(dashMutedLabel(line, this));
    col->addSpacing(12);
    // An inner layout below the title and line, which the builders fill through content(), so that
    // its spacing of 10 applies to their widgets and not to the heading.
    content_ = new QVBoxLayout;
    content_->setSpacing(10);
    col->addLayout(content_);
    installSoftShadow(this, SoftShadowStyle{14, QPoint(0, 8), QColor(0, 0, 0, 15), 20});
}

void InicioDashboardCard::paintEvent(QPaintEvent*) {
    // The colours are read at each paint, so a theme change shows with the next repaint and needs
    // no stored copy.
    inicioPaintBox(this, currentThemeColors().surface, currentThemeColors().outline, 20);
}

// --- two side by side --------------------------------------------------------------------

InicioPairRow::InicioPairRow(QWidget* first, QWidget* second, int breakpoint, int gap, QWidget* parent)
    : QWidget(parent), breakpoint_(breakpoint) {
    row_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(gap);
    first->setParent(this);
    second->setParent(this);
    // The top alignment belongs to the starting left-to-right direction. arrange() returns early
    // when the direction already fits, so the two must agree from the start.
    row_->addWidget(first, 1, Qt::AlignTop);
    row_->addWidget(second, 1, Qt::AlignTop);
    // A first guess from the parent's width, before this widget has a size of its own; without a
    // parent the width counts as 0. The first resize event settles it.
    arrange(parent ? parent->width() : 0);
}

bool InicioPairRow::sideBySide() const { return row_->direction() == QBoxLayout::LeftToRight; }

void InicioPairRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange(width());
}

// Changes the layout when the width crosses the breakpoint; a width equal to it still counts as
// side by side.
void InicioPairRow::arrange(int width) {
    const QBoxLayout::Direction want = width >= breakpoint_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // This runs on every resize, and setting the direction invalidates the layout, so an unchanged
    // direction must stop here.
    if (row_->direction() == want) return;
    row_->setDirection(want);
    // Side by side, each card keeps its own height at the top of the row; stacked, the alignment
    // is cleared and each fills its cell.
    const Qt::Alignment align = want == QBoxLayout::LeftToRight ? Qt::AlignTop : Qt::Alignment();
    for (int i = 0; i < row_->count(); ++i)
        if (QWidget* w = row_->itemAt(i)->widget()) row_->setAlignment(w, align);
}

// --- header -------------------------------------------------------------------------------

InicioDashboardHeader::InicioDashboardHeader(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("inicioDashboardHeader"));
    row_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    auto* titleBlock = new QHBoxLayout;
    titleBlock->setSpacing(12);
    auto* icon = new QLabel(this);
    icon->setFixedSize(42, 42);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(MaterialIcons::icon(QStringLiteral("insights"), kDashViolet, 24).pixmap(24, 24));
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;").arg(inicioTint(kDashViolet, 0.12).name(QColor::HexArgb)));
    titleBlock->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new QLabel(QStringLiteral("Rendimiento del negocio"), this);
    texts->addWidget(title_);
    texts->addWidget(dashMutedLabel(QStringLiteral("Filtra el rango y actualiza las gráficas cuando quieras."), this));
    titleBlock->addLayout(texts, 1);
    row_->addLayout(titleBlock, 1);

    buttons_ = new QBoxLayout(QBoxLayout::LeftToRight);
    buttons_->setSpacing(10);
    const QColor iconColor = currentThemeColors().accent;
    range_ = new QPushButton(MaterialIcons::icon(QStringLiteral("date_range"), iconColor, 18), QString(), this);
    range_->setProperty("variant", QStringLiteral("outlined"));
    range_->setAutoDefault(false);
    refresh_ = new QPushButton(MaterialIcons::icon(QStringLiteral("refresh"), iconColor, 18),
                               QStringLiteral("Actualizar"), this);
    refresh_->setProperty("variant", QStringLiteral("tonal"));
    refresh_->setAccessibleName(QStringLiteral("Actualizar dashboard"));
    refresh_->setAutoDefault(false);
    buttons_->addWidget(range_);
    buttons_->addWidget(refresh_);
    row_->addLayout(buttons_);
    connect(range_, &QPushButton::clicked, this, &InicioDashboardHeader::rangePressed);
    connect(refresh_, &QPushButton::clicked, this, &InicioDashboardHeader::refreshPressed);
    // Gives the margins and the title font a starting value, to hold until the page calls setSizes
    // with its own.
    setSizes(false, 19);
}

void InicioDashboardHeader::setPeriodo(const QString& text) {
    range_->setText(text);
    range_->setAccessibleName(QStringLiteral("Rango de fechas: ") + text);
}

// The margins set here are also what arrange() subtracts to find the inner width.
void InicioDashboardHeader::setSizes(bool compact, int titleSize) {
    const int pad = dashPadding(compact);
    row_->setContentsMargins(pad, pad, pad, pad);
    title_->setFont(inicioFont(this, titleSize, 700));
}

void InicioDashboardHeader::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    arrange();
}

void InicioDashboardHeader::arrange() {
    const QMargins m = row_->contentsMargins();
    // The threshold is compared with the width inside the margins: at 18 px padding the header
    // needs 36 px more than kDashboardHeaderRow to stay on one row, at 14 px it needs 28.
    const bool one = width() - m.left() - m.right() >= inicio_layout::kDashboardHeaderRow;
    if (one == oneRow_) return;
    oneRow_ = one;
    row_->setDirection(one ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    row_->setSpacing(12);
    // The two buttons turn together with the header: beside each other in one row, stacked when
    // they stand below the title.
    buttons_->setDirection(one ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void InicioDashboardHeader::paintEvent(QPaintEvent*) {
    inicioPaintBox(this, currentThemeColors().surface, currentThemeColors().outline, 20);
}

// --- summary strip ------------------------------------------------------------------------

InicioSummaryStrip::InicioSummaryStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("inicioResumen"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    loading_ = new QFrame(this);
    auto* bar = new QHBoxLayout(loading_);
    bar->addWidget(busy_indicator::makeBar(loading_, 80, QStringLiteral("Cargando resumen")));
    bar->addWidget(new QLabel(QStringLiteral("Cargando resumen ejecutivo del dashboard..."), loading_), 1);
    col->addWidget(loading_);
    cardsHolder_ = new QWidget(this);
    grid_ = new InicioGridLayout(cardsHolder_, inicio_layout::summaryColumnsFor);
    // The cards are made once from the metrics of an empty summary, which sets their number and
    // order; mostrar() later replaces their contents without touching the grid.
    for (const InicioMetric& m : inicio_dashboard::metricas(nullptr, false)) {
        auto* card = new InicioMetricCard(m, false, cardsHolder_);
        grid_->addWidget(card);
        cards_ << card;
    }
    col->addWidget(cardsHolder_);
    mostrar(nullptr, false, false);
}

// Shows the progress bar or the cards, one in place of the other. The bar appears when a read is
// running and there is no summary yet, so a refresh keeps the previous figures in view.
void InicioSummaryStrip::mostrar(const DashboardResumen* resumen, bool cargando, bool fallido) {
    const bool bar = cargando && !resumen;
    loading_->setVisible(bar);
    cardsHolder_->setVisible(!bar);
    // The hidden cards keep their old contents; the next call that shows them sets them first.
    if (bar) return;
    const QList<InicioMetric> metrics = inicio_dashboard::metricas(resumen, fallido);
    for (qsizetype i = 0; i < cards_.size() && i < metrics.size(); ++i) cards_[i]->setMetric(metrics[i]);
}

// --- error panel --------------------------------------------------------------------------

InicioDashboardErrorPanel::InicioDashboardErrorPanel(const QString& text, bool compact, QWidget* parent)
    : QFrame(parent) {
    setAccessibleName(QStringLiteral("Error del dashboard"));
    auto* col = new QVBoxLayout(this);
    const int pad = dashPadding(compact);
    col->setContentsMargins(pad, pad, pad, pad);
    col->setSpacing(12);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* icon = new QLabel(this);
    icon->setPixmap(MaterialIcons::icon(QStringLiteral("error_outline"), kDashRed, 22).pixmap(22, 22));
    row->addWidget(icon, 0, Qt::AlignTop);
    text_ = new QLabel(text, this);
    text_->setWordWrap(true);
    // Lets the user select the text, for instance to copy the server's reply into a message.
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text_->setFont(inicioFont(this, 14, 600));
    text_->setAccessibleName(text);
    row->addWidget(text_, 1);
    col->addLayout(row);
    retry_ = new QPushButton(MaterialIcons::icon(QStringLiteral("refresh"), Qt::white, 18),
                             QStringLiteral("Reintentar dashboard"), this);
    retry_->setProperty("variant", QStringLiteral("filled"));
    retry_->setAccessibleName(retry_->text());
    retry_->setAutoDefault(false);
    col->addWidget(retry_, 0, Qt::AlignLeft);
    connect(retry_, &QPushButton::clicked, this, &InicioDashboardErrorPanel::retryPressed);
}

void InicioDashboardErrorPanel::paintEvent(QPaintEvent*) {
    inicioPaintBox(this, currentThemeColors().surface, QColor(0xEF, 0x9A, 0x9A), 16);
}

// --- the body -----------------------------------------------------------------------------

namespace {

// The card is made without a parent; the InicioPairRow it is handed to adopts it. The same goes
// for the other card builders below.
QWidget* dashVentasCard(const DashboardResumen* r, bool compact, int titleSize) {
    auto* card = new InicioDashboardCard(QStringLiteral("Ventas"), QStringLiteral("Serie diaria del rango seleccionado."),
                                         compact, titleSize);
    // A missing summary and an empty series read the same here: no chart is made, so the charts
    // library is not opened for them either.
    if (!r || r->series.empty())
        card->content()->addWidget(dashMutedLabel(QStringLiteral("Sin datos para el rango seleccionado."), card));
    else
        card->content()->addWidget(new InicioVentasChart(r->series, compact, card));
    return card;
}

QWidget* dashLegendRow(const QColor& color, const QString& text, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* square = new QLabel(row);
    square->setFixedSize(12, 12);
    square->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;").arg(color.name()));
    layout->addWidget(square);
    auto* label = new QLabel(text, row);
    label->setWordWrap(true);
    layout->addWidget(label, 1);
    return row;
}

// The pie above its legend below 520 px of the card's inner width, else beside it (the
// legend 220 wide and centred on the pie's height).
class DashPieRow : public QWidget {
public:
    // Starts stacked, in step with the early return in resizeEvent(): until a resize finds enough
    // width, the pie stays above the legend.
    DashPieRow(QWidget* pie, QWidget* legend, QWidget* parent) : QWidget(parent), pie_(pie), legend_(legend) {
        box_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
        box_->setContentsMargins(0, 0, 0, 0);
        box_->setSpacing(12);
        box_->addWidget(pie_, 1);
        box_->addWidget(legend_, 0);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        const bool beside = width() >= inicio_layout::kPieBesideLegend;
        const QBoxLayout::Direction want = beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (box_->direction() == want) return;
        box_->setDirection(want);
        // setFixedWidth sets the least and the greatest width alike. Going back to stacked, the
        // maximum is thereby lifted, but the minimum becomes just as huge and has to be reset to 0
        // on the next line, or the legend would demand that width.
        legend_->setFixedWidth(beside ? 220 : QWIDGETSIZE_MAX);
        if (!beside) legend_->setMinimumWidth(0);
        box_->setAlignment(legend_, beside ? Qt::AlignVCenter : Qt::Alignment());
    }

private:
    QWidget* pie_;
    QWidget* legend_;
    QBoxLayout* box_;
};

QWidget* dashPieCard(const DashboardResumen* r, bool compact, int titleSize) {
    auto* card = new InicioDashboardCard(QStringLiteral("Ingresos vs Egresos"),
                                         QStringLiteral("Comparativo financiero del período visible."), compact, titleSize);
    const double ingresos = r ? r->ingresos : 0;
    const double egresos = r ? r->egresos : 0;
    const std::optional<QStringList> titles = inicio_dashboard::titulosPie(ingresos, egresos);
    // No titles means the amounts have no positive sum, so there are no shares to draw and a text
    // stands in for the ring.
    if (!titles) {
        card->content()->addWidget(dashMutedLabel(QStringLiteral("Sin datos para el rango seleccionado."), card));
        return card;
    }
    // Pie and legend start without a parent; adding them to the layout of DashPieRow makes them
    // its children.
    auto* pie = new InicioIngresosPie(ingresos, egresos, *titles, compact);
    auto* legend = new QWidget;
    auto* rows = new QVBoxLayout(legend);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    // The legend gives the amounts as they came, so a negative one is still readable here although
    // the ring draws no slice for it.
    rows->addWidget(dashLegendRow(kDashGreen, QStringLiteral("Ingresos: ") + inicio_dashboard::dinero(ingresos), legend));
    rows->addWidget(dashLegendRow(kDashRed, QStringLiteral("Egresos: ") + inicio_dashboard::dinero(egresos), legend));
    card->content()->addWidget(new DashPieRow(pie, legend, card));
    return card;
}

struct DashRankingRow {
    QString nombre;
    QString detalle;  // the count or quantity, as the table's second column shows it
    double total = 0;
};

// Builds a ranking as tiles when compact and as a table otherwise. The detailSuffix goes with the
// tiles, which have no column heading to name the unit; headers and minWidth serve the table
// alone. Rows are shown in the order given.
QWidget* dashRankingCard(const QString& title, const QString& line, const QList<DashRankingRow>& rows,
                         const QStringList& headers, const QString& detailSuffix, const QColor& accent, int minWidth,
                         bool compact, int titleSize) {
    auto* card = new InicioDashboardCard(title, line, compact, titleSize);
    if (rows.isEmpty()) {
        card->content()->addWidget(dashMutedLabel(QStringLiteral("Sin datos."), card));
        return card;
    }
    if (compact) {
        for (qsizetype i = 0; i < rows.size(); ++i)
            card->content()->addWidget(new InicioRankingTile(int(i) + 1, rows[i].nombre, rows[i].detalle + detailSuffix,
                                                             inicio_dashboard::dinero(rows[i].total), accent, card));
        return card;
    }
    // The table model takes its rows as JSON, so each row becomes an object of ready-made texts
    // under short keys, which the column getters below read back.
    Json data = Json::array();
    for (const DashRankingRow& r : rows)
        data.push_back({{"n", r.nombre.toStdString()},
                        {"d", r.detalle.toStdString()},
                        {"t", inicio_dashboard::dinero(r.total).toStdString()}});
    auto* model = new RowsTableModel(card);
    // Makes the getter of one column. It keeps the bare key pointer, which is sound for the string
    // literals passed below but would dangle for a temporary string.
    auto cell = [](const char* key) {
        return [key](const Json& row) { return QString::fromStdString(row.value(key, std::string())); };
    };
    model->setColumns({{headers.value(0), cell("n")},
                       {headers.value(1), cell("d"), {}, Qt::AlignRight | Qt::AlignVCenter},
                       {headers.value(2), cell("t"), {}, Qt::AlignRight | Qt::AlignVCenter}});
    model->setRows(std::move(data));
    auto* table = new QTableView;
    table->setModel(model);
    table->setAccessibleName(title);
    table->verticalHeader()->hide();
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The table is given the height of all its rows further down, so it needs no scrolling of its
    // own; sideways scrolling is left to the area around it.
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: %1; color: white; font-weight: bold; border: none;"
                       " padding: 6px; }")
            .arg(accent.name()));
    table->setMinimumWidth(minWidth);
    // Must come after the model has its rows and before the heights are summed, since the sum
    // reads the height of each row.
    table->resizeRowsToContents();
    // Header, upper and lower frame, then every row. A header of 30, a frame of 1 and five rows of
    // 30 would make 30 + 2 + 150 = 182.
    int height = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth();
    for (int i = 0; i < model->rowCount(); ++i) height += table->rowHeight(i);
    table->setFixedHeight(height);
    // Narrower than the table's least width, the card scrolls it sideways.
    auto* scroll = new QScrollArea(card);
    scroll->setFrameShape(QFrame::NoFrame);
    // The table grows with the card, but not below its minimum width; under that the horizontal
    // scroll bar appears.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(table);
    scroll->setAccessibleName(title);
    // Leaves room for the scroll bar below the table, whether or not it shows, so that it does not
    // cover the last row.
    scroll->setFixedHeight(height + scroll->horizontalScrollBar()->sizeHint().height());
    card->content()->addWidget(scroll);
    return card;
}

QWidget* dashClientesCard(const DashboardResumen* r, bool compact, int titleSize) {
    QList<DashRankingRow> rows;
    // Without a summary the list stays empty and the card says there are no data.
    if (r)
        for (const auto& c : inicio_dashboard::primeras(r->topClientes))
            rows << DashRankingRow{c.nombre, QString::number(c.cantidad), c.total};
    return dashRankingCard(QStringLiteral("Top clientes"), QStringLiteral("Los clientes con mayor facturación en el período."),
                           rows, {QStringLiteral("Cliente"), QStringLiteral("Ventas"), QStringLiteral("Total")},
                           QStringLiteral(" ventas"), kDashViolet, 640, compact, titleSize);
}

QWidget* dashProductosCard(const DashboardResumen* r, bool compact, int titleSize) {
    QList<DashRankingRow> rows;
    if (r)
        for (const auto& p : inicio_dashboard::primeras(r->topProductos))
            rows << DashRankingRow{p.nombre, dashCantidad(p.cantidad), p.total};
    return dashRankingCard(QStringLiteral("Top productos"), QStringLiteral("Productos con mejor desempeño en ventas."), rows,
                           {QStringLiteral("Producto"), QStringLiteral("Cantidad"), QStringLiteral("Total")},
                           QStringLiteral(" unidades"), compact ? kDashBlue : kDashViolet, 740, compact, titleSize);
}

}  // namespace

InicioDashboardBody::InicioDashboardBody(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("inicioDashboard"));
    col_ = new QVBoxLayout(this);
    col_->setContentsMargins(0, 0, 0, 0);
    col_->setSpacing(12);
}

void InicioDashboardBody::setRowGap(int gap) { col_->setSpacing(gap); }

// Empties the body for a rebuild. takeAt() hands over the layout item, which is deleted here,
// while its widget is a separate object and goes later. The pointers are reset so that none is
// left to a widget about to be deleted.
void InicioDashboardBody::clear() {
    while (QLayoutItem* item = col_->takeAt(0)) {
        // Deferred because the rebuild may be started by the retry button of the very panel being
        // removed; deleting it at once would destroy the sender in the middle of its signal.
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    loading_ = nullptr;
    error_ = nullptr;
    analytics_ = nullptr;
    rankings_ = nullptr;
}

// Shows one of three states, checked in this order: loading, error, then the charts and rankings.
// A null summary in the last state still builds the four cards, each with its text for no data.
void InicioDashboardBody::mostrar(int revision, const DashboardResumen* resumen, bool cargando,
                                  const std::optional<QString>& error, bool compact, int titleSize) {
    // The revision stands for the contents: a call with the same revision and compact mode is
    // dropped, even if the summary, error, loading flag or title size differ. The caller must
    // therefore pass another revision whenever one of them is to show.
    if (revision == shownRevision_ && compact == shownCompact_) return;
    shownRevision_ = revision;
    shownCompact_ = compact;
    clear();
    if (cargando) {
        loading_ = busy_indicator::makeBar(this, 240, QStringLiteral("Cargando dashboard"));
        col_->addWidget(loading_, 0, Qt::AlignHCenter);
        return;
    }
    if (error) {
        error_ = new InicioDashboardErrorPanel(*error, compact, this);
        // The panel is new at each rebuild, so its signal is connected again each time; the
        // connection ends with the panel.
        connect(error_, &InicioDashboardErrorPanel::retryPressed, this, &InicioDashboardBody::retryPressed);
        col_->addWidget(error_);
        return;
    }
    const int gap = inicio_layout::kGridGap;
    analytics_ = new InicioPairRow(dashVentasCard(resumen, compact, titleSize), dashPieCard(resumen, compact, titleSize),
                                   inicio_layout::kDashboardPairRow, gap, this);
    rankings_ = new InicioPairRow(dashClientesCard(resumen, compact, titleSize),
                                  dashProductosCard(resumen, compact, titleSize), inicio_layout::kDashboardPairRow, gap,
                                  this);
    col_->addWidget(analytics_);
    col_->addWidget(rankings_);
}

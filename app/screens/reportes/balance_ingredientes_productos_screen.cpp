/*
 * Shows a stock and sales balance for a date range and a branch: four figures, the ingredients to
 * restock and two tables. A new range or branch, or a press of the refresh or retry button, goes
 * through _refresh, which numbers the load, shows the loading page and asks the service. The reply
 * passes through fillBody, which writes the labels, alerts and table models; showBody then picks
 * the loading, error or content page from state_. Loads may overlap, and loadSeq_ decides whose
 * reply may touch the body.
 */
#include "screens/reportes/balance_ingredientes_productos_screen.h"
#include "core/honduras_clock.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/formatters.h"
#include "core/json_cast.h"
#include "models/json_readers.h"
#include "printing/reportes/reporte_pdf_kit.h"
#include "screens/reportes/date_field.h"
#include "screens/reportes/report_widgets.h"
#include "services/reportes_service.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/fila_fluida.h"
#include "widgets/material_icons.h"
#include "widgets/plain_label.h"
#include "widgets/rows_table_model.h"
#include "widgets/scroll_page.h"
#include "widgets/styled_frame.h"
#include "widgets/table_cards_view.h"

namespace {

constexpr int kBalanceMaxAlertas = 12;
const QColor kBalanceRed(0xF4, 0x43, 0x36);
const QColor kBalanceOrange(0xFF, 0x98, 0x00);
const QColor kBalanceGreen(0x4C, 0xAF, 0x50);


// Strict on type: a missing field, a null, the number 1 or the text "true" all count as enough
// stock. The table tint and the alerts both rely on this test, so they agree on a row.
bool balanceBajoStock(const Json& row) {
    const Json& v = fieldOrNull(row, "bajo_stock");
    return v.is_boolean() && v.get<bool>();
}

// Works on its own copy of the colour, so the shared constants above keep their full opacity.
QColor balanceAlpha(QColor color, double alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

// The ingredient rows, tinted red where the stock falls short.
class BalanceIngredientesModel : public RowsTableModel {
public:
    using RowsTableModel::RowsTableModel;
    QVariant data(const QModelIndex& index, int role) const override {
        // The tint depends on the row alone, so it covers all its columns. Other roles, and the
        // background of rows with enough stock, fall through to the base model.
        if (role == Qt::BackgroundRole && index.isValid() && balanceBajoStock(rowAt(index.row())))
            return balanceAlpha(kBalanceRed, 0.08);
        return RowsTableModel::data(index, role);
    }
};

// A titled card holding a table.
QFrame* balanceTableCard(QWidget* parent, const QString& name, const QString& title, QWidget* content) {
    QFrame* card = report_widgets::makeCard(parent, name);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(8);
    auto* heading = new QLabel(title, card);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.15);
    heading->setFont(f);
    col->addWidget(heading);
    // The table was created under another parent; from here the card owns it and destroys it with
    // itself.
    content->setParent(card);
    col->addWidget(content);
    return card;
}

TableCardsView* balanceTable(RowsTableModel* model, QWidget* parent, const QString& name, const QList<int>& widths) {
    auto* view = new TableCardsView(model, parent);
    view->setView(TableCardsView::View::Table);
    // The table grows to its content and has no vertical bar of its own because it sits inside the
    // page's scroll area; a second vertical scroll would compete with the page's. Sideways it can
    // still scroll when the columns do not fit.
    view->setFitToContent(true);
    QTableView* table = view->table();
    table->setAccessibleName(name);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Fixed widths and heights: thousands of rows are never measured.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Widths go by column position, and the header ignores sections that do not exist yet, so the
    // model must have its columns set before it is passed in here.
    for (int c = 0; c < widths.size(); ++c) table->setColumnWidth(c, widths[c]);
    return view;
}

}  // namespace

// ---- readers ---------------------------------------------------------------------------

double BalanceIngredientesProductosScreen::_decimal(const Json& value) {
    // Whatever cannot be read as a number counts as 0, so the texts built on this reader always
    // have a figure to format.
    return Formatters::_toDouble(value).value_or(0.0);
}

// Shares the conversion of the PDF kit, so whole numbers are read here by the same rule as there.
qint64 BalanceIngredientesProductosScreen::_whole(const Json& value) { return reportes_pdf::_toInt(value); }

QString BalanceIngredientesProductosScreen::_cantidad(const Json& value) {
    return Formatters::formatNumber(_decimal(value), QStringLiteral("0.00"));
}

QString BalanceIngredientesProductosScreen::_dinero(const Json& value) {
    return QStringLiteral("L. ") + Formatters::formatMoney(_decimal(value));
}

QString BalanceIngredientesProductosScreen::_cobertura(const Json* value) {
    // An absent or null cover is unknown, which is not the same as zero days, so it must be caught
    // before _decimal falls back to a number.
    if (!value || value->is_null()) return QStringLiteral("N/D");
    return Formatters::formatNumber(_decimal(*value), QStringLiteral("0.0")) + QStringLiteral(" días");
}

// Copies the low-stock rows in the order of the reply, without ranking them by shortage, and stops
// at the limit: with 30 low rows the first 12 become alerts. The summary card takes its count from
// the backend and can therefore show a larger number. Anything but an array gives an empty list.
Json BalanceIngredientesProductosScreen::_buildAlertas(const Json& ingredientes) {
    Json out = Json::array();
    if (!ingredientes.is_array()) return out;
    for (const Json& row : ingredientes) {
        if (!row.is_object() || !balanceBajoStock(row)) continue;
        out.push_back(row);
        if (out.size() == size_t(kBalanceMaxAlertas)) break;
    }
    return out;
}

// ---- screen ----------------------------------------------------------------------------

BalanceIngredientesProductosScreen::BalanceIngredientesProductosScreen(ReportesService& reportes,
                                                                       std::function<QDate()> today, QWidget* parent)
    : QWidget(parent), reportes_(reportes), today_(std::move(today)) {
    setObjectName(QStringLiteral("BalanceIngredientesProductosScreen"));
    const QString title = QStringLiteral("Reporte: Balance de ingredientes y productos");
    setAccessibleName(title);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(12);
    col->addWidget(makeScreenTitle(title, this));

    // The filter card: always shown, usable while a load runs or after one failed.
    filtros_ = report_widgets::makeCard(this, QStringLiteral("BalanceFiltros"));
    // Ignoring the width hint keeps a long line of filters from dictating the screen's minimum
    // width; Maximum stops the card from growing taller than its content, leaving the spare height
    // to the body.
    filtros_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Maximum);
    auto* filterHolder = new QVBoxLayout(filtros_);
    filterHolder->setContentsMargins(12, 12, 12, 12);
    auto* row = new QWidget(filtros_);
    auto* flow = new FilaFluida(row, 12, 8);
    filterHolder->addWidget(row);
    desdeField_ = new DateField(QStringLiteral("Fecha inicio"), row);
    desdeField_->setFixedWidth(210);
    hastaField_ = new DateField(QStringLiteral("Fecha final"), row);
    hastaField_->setFixedWidth(210);
    auto* sucursalBox = new QWidget(row);
    auto* sucursalCol = new QVBoxLayout(sucursalBox);
    sucursalCol->setContentsMargins(0, 0, 0, 0);
    sucursalCol->setSpacing(2);
    auto* sucursalLabel = new QLabel(QStringLiteral("Sucursal"), sucursalBox);
    sucursal_ = new QComboBox(sucursalBox);
    sucursal_->setAccessibleName(QStringLiteral("Sucursal"));
    // The box is sized for about ten characters instead of its longest entry, so a long branch
    // name arriving with a reply does not change the layout.
    sucursal_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    sucursal_->setMinimumContentsLength(10);
    sucursalLabel->setBuddy(sucursal_);
    sucursalCol->addWidget(sucursalLabel);
    sucursalCol->addWidget(sucursal_);
    sucursalBox->setFixedWidth(260);
    actualizar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("refresh"), palette().color(QPalette::ButtonText), 18),
                                  QStringLiteral("Actualizar"), row);
    actualizar_->setAccessibleName(QStringLiteral("Actualizar"));
    actualizar_->setAutoDefault(false);
    flow->addWidget(desdeField_);
    flow->addWidget(hastaField_);
    flow->addWidget(sucursalBox);
    flow->addWidget(actualizar_);
    col->addWidget(filtros_);

    body_ = new QStackedWidget(this);
    loadingPage_ = busy_indicator::makePage(body_, 240, QStringLiteral("Cargando reporte"));
    errorPage_ = new QWidget(body_);
    auto* errorCol = new QVBoxLayout(errorPage_);
    errorCol->addStretch();
    errorLabel_ = new QLabel(errorPage_);
    // The text comes from a caught exception and may contain angle brackets; as plain text they
    // are displayed literally and not interpreted as markup.
    errorLabel_->setTextFormat(Qt::PlainText);
    errorLabel_->setWordWrap(true);
    errorLabel_->setAlignment(Qt::AlignCenter);
    errorCol->addWidget(errorLabel_);
    retry_ = new QPushButton(QStringLiteral("Reintentar"), errorPage_);
    retry_->setAccessibleName(QStringLiteral("Reintentar"));
    retry_->setAutoDefault(false);
    errorCol->addWidget(retry_, 0, Qt::AlignHCenter);
    errorCol->addStretch();

    const ScrollPage page = makeScrollPage(body_);
    page.scroll->setAccessibleName(QStringLiteral("Reporte de balance"));
    contentPage_ = page.scroll;
    QWidget* content = page.column;
    QVBoxLayout* list = page.layout;
    list->setContentsMargins(0, 0, 4, 0);
    list->setSpacing(12);

    // Four summary cards, each with its icon on a badge of its colour.
    auto* cardsRow = new QWidget(content);
    cardsRow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* cardsFlow = new FilaFluida(cardsRow, 12, 12);
    const QColor primary = currentThemeColors().accent;
    // The order matters: fillBody writes the figures by position, so entry 0 must stay the
    // monitored count, 1 the low-stock count, 2 the suggested quantity and 3 the quantity sold.
    const QList<std::tuple<QString, QString, QColor>> cards{
        {QStringLiteral("Ingredientes monitoreados"), QStringLiteral("inventory_2"), primary},
        {QStringLiteral("Ingredientes bajo stock"), QStringLiteral("warning_amber"), kBalanceRed},
        {QStringLiteral("Sugerido comprar/producir"), QStringLiteral("shopping_cart"), kBalanceOrange},
        {QStringLiteral("Productos vendidos"), QStringLiteral("point_of_sale"), kBalanceGreen}};
    int n = 0;
    for (const auto& [caption, icon, color] : cards) {
        // Numbered names keep the style rules apart: the first badge becomes
        // "BalanceResumen0Badge", and its selector colours that badge and no other.
        const QString name = QStringLiteral("BalanceResumen%1").arg(n++);
        QFrame* card = report_widgets::makeCard(cardsRow, name);
        card->setFixedWidth(270);
        auto* h = new QHBoxLayout(card);
        h->setContentsMargins(14, 12, 14, 12);
        h->setSpacing(12);
        auto* badge = new QLabel(MaterialIcons::glyph(icon), card);
        badge->setObjectName(name + QStringLiteral("Badge"));
        badge->setFont(MaterialIcons::font(22));
        badge->setAccessibleName(caption);
        badge->setFixedSize(40, 40);
        badge->setAlignment(Qt::AlignCenter);
        // A radius of 20 px is half of the 40 px badge, which makes it a circle. The fill is the
        // icon's own colour at 12% opacity.
        badge->setStyleSheet(QStringLiteral("#%1Badge { background: %2; color: %3; border-radius: 20px; border: none; }")
                                 .arg(name, cssColor(balanceAlpha(color, 0.12)), cssColor(color)));
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        auto* captionLabel = new QLabel(caption, card);
        QFont small = captionLabel->font();
        small.setPointSizeF(small.pointSizeF() * 0.9);
        captionLabel->setFont(small);
        auto* value = new QLabel(QStringLiteral("0"), card);
        value->setTextFormat(Qt::PlainText);
        QFont big = value->font();
        big.setPointSizeF(big.pointSizeF() * 1.5);
        big.setBold(true);
        value->setFont(big);
        texts->addWidget(captionLabel);
        texts->addWidget(value);
        h->addWidget(badge, 0, Qt::AlignTop);
        h->addLayout(texts, 1);
        cardsFlow->addWidget(card);
        // Both lists grow in the same pass, so an index finds the caption, the figure and the card
        // that belong together; fillBody depends on that.
        summary_.append(qMakePair(captionLabel, value));
        cards_ << card;
    }
    list->addWidget(cardsRow);

    // The alerts: the ingredients to buy or produce for tomorrow.
    QFrame* alertasCard = report_widgets::makeCard(content, QStringLiteral("BalanceAlertas"));
    auto* alertasCol = new QVBoxLayout(alertasCard);
    alertasCol->setContentsMargins(12, 12, 12, 12);
    alertasCol->setSpacing(8);
    alertasTitle_ = new QLabel(QStringLiteral("Ingredientes para comprar o producir mañana"), alertasCard);
    QFont bold = alertasTitle_->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    alertasTitle_->setFont(bold);
    // Stands in for the title and the box when there are no alerts; fillBody shows either this
    // line or those two.
    sinAlertas_ = new QLabel(QStringLiteral("No hay ingredientes bajo stock en el rango consultado."), alertasCard);
    sinAlertas_->setWordWrap(true);
    alertasBox_ = new QWidget(alertasCard);
    alertasLayout_ = new QVBoxLayout(alertasBox_);
    alertasLayout_->setContentsMargins(0, 0, 0, 0);
    alertasLayout_->setSpacing(8);
    alertasCol->addWidget(alertasTitle_);
    alertasCol->addWidget(sinAlertas_);
    alertasCol->addWidget(alertasBox_);
    list->addWidget(alertasCard);

    ingredientes_ = new BalanceIngredientesModel(this);
    // Makes a column reader for a key. The reader keeps the bare pointer and runs long after this
    // constructor has ended, so the key must be a string literal, as in the calls below. A missing
    // text appears as "-".
    const auto text = [](const char* key) {
        return [key](const Json& r) { return json_readers::textAt(r, key, QStringLiteral("-")); };
    };
    const auto cantidad = [](const char* key) {
        return [key](const Json& r) { return _cantidad(fieldOrNull(r, key)); };
    };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // Eight columns, matched by position with the eight widths passed to balanceTable below; a
    // column added or moved here needs the same change there.
    ingredientes_->setColumns({
        {QStringLiteral("Sucursal"), text("sucursal")},
        {QStringLiteral("Ingrediente"), text("ingrediente")},
        {QStringLiteral("Consumido"),
         [](const Json& r) {
             // The unit is joined to the amount in this column alone; the other quantities of the
             // row are displayed without it.
             return _cantidad(fieldOrNull(r, "consumido_periodo")) + QLatin1Char(' ') + json_readers::textAt(r, "unidad");
         },
         {}, right},
        {QStringLiteral("Promedio/día"), cantidad("promedio_consumo_diario"), {}, right},
        {QStringLiteral("Actual"), cantidad("existencias_actuales"), {}, right},
        {QStringLiteral("Umbral"), cantidad("stock_minimo"), {}, right},
        {QStringLiteral("Sugerido"), cantidad("faltante_siguiente_dia"), {}, right},
        {QStringLiteral("Cobertura"), [](const Json& r) { return _cobertura(json_readers::field(r, "cobertura_dias")); },
         {}, right},
    });
    ingredientesView_ = balanceTable(ingredientes_, content, QStringLiteral("Balance de ingredientes por sucursal"),
                                     {170, 200, 130, 110, 100, 100, 100, 100});
    list->addWidget(balanceTableCard(content, QStringLiteral("BalanceIngredientes"),
                                     QStringLiteral("Balance de ingredientes por sucursal"), ingredientesView_));

    // The plain row model is enough here, since products carry no low-stock tint. Its four columns
    // pair with the four widths below.
    productos_ = new RowsTableModel(this);
    productos_->setColumns({
        {QStringLiteral("Sucursal"), text("sucursal")},
        {QStringLiteral("Producto"), text("producto")},
        {QStringLiteral("Cantidad vendida"), cantidad("cantidad_vendida"), {}, right},
        {QStringLiteral("Total vendido"), [](const Json& r) { return _dinero(fieldOrNull(r, "total_vendido")); }, {},
         right},
    });
    productosView_ = balanceTable(productos_, content, QStringLiteral("Productos vendidos en el periodo"),
                                  {200, 280, 150, 160});
    list->addWidget(balanceTableCard(content, QStringLiteral("BalanceProductos"),
                                     QStringLiteral("Productos vendidos en el periodo"), productosView_));
    list->addStretch();

    body_->addWidget(loadingPage_);
    body_->addWidget(errorPage_);
    body_->addWidget(contentPage_);
    col->addWidget(body_, 1);

    connect(desdeField_, &QAbstractButton::clicked, this, [this] { _pickDesde(); });
    connect(hastaField_, &QAbstractButton::clicked, this, [this] { _pickHasta(); });
    connect(actualizar_, &QPushButton::clicked, this, [this] { _refresh(); });
    connect(retry_, &QPushButton::clicked, this, [this] { _refresh(); });
    // The activated signal reports a user's choice and not a change made through setCurrentIndex.
    // That lets fillSucursales restore the selection after a reply without starting another load,
    // which would otherwise loop.
    connect(sucursal_, &QComboBox::activated, this, [this](int index) {
        const QVariant v = sucursal_->itemData(index);
        state_.sucursal = v.isValid() ? v.toString() : QStringLiteral("all");
        _refresh();
    });

    // The first range is today and the six days before it, seven days with both ends included: on
    // the 20th it runs from the 14th to the 20th.
    const QDate hoy = today_ ? today_() : HondurasClock::today();
    setRange(hoy.addDays(-6), hoy);
    fillSucursales();
    // An empty object puts zeros, no alerts and empty tables in place before the first reply. The
    // range must already be set by now, because _refresh reads it from state_.
    fillBody(Json::object());
    _refresh();
}

BalanceIngredientesProductosScreen::~BalanceIngredientesProductosScreen() = default;

// Keeps the state and the two visible dates in step. It starts no load, so callers follow it with
// _refresh.
void BalanceIngredientesProductosScreen::setRange(QDate desde, QDate hasta) {
    state_.desde = desde;
    state_.hasta = hasta;
    desdeField_->setDateText(report_widgets::shownDate(desde));
    hastaField_->setDateText(report_widgets::shownDate(hasta));
}

void BalanceIngredientesProductosScreen::fillSucursales() {
    // Clearing and refilling moves the current index several times; blocking the combo's signals
    // keeps those passing values from reaching any listener.
    const QSignalBlocker block(sucursal_);
    sucursal_->clear();
    sucursal_->addItem(QStringLiteral("Todas las sucursales"), QStringLiteral("all"));
    for (const Json& s : state_.sucursales)
        sucursal_->addItem(json_readers::textAt(s, "nombre", QStringLiteral("-")), json_readers::textAt(s, "id"));
    // The choice is found again by id and not by position, since a new reply may list the branches
    // in another order.
    int current = sucursal_->findData(state_.sucursal);
    // A chosen branch the reply does not list stays chosen.
    if (current < 0) {
        // The entry is rebuilt from the id, so a chosen "7" reads "Sucursal #7" and the combo
        // keeps naming the filter that the next load will send.
        sucursal_->addItem(QStringLiteral("Sucursal #") + state_.sucursal, state_.sucursal);
        current = sucursal_->count() - 1;
    }
    sucursal_->setCurrentIndex(current);
}

void BalanceIngredientesProductosScreen::selectSucursal(const QString& id) {
    const int index = sucursal_->findData(id);
    // An id that is not in the list changes nothing and starts no load.
    if (index < 0) return;
    sucursal_->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, so it is emitted by hand to take the same path as a
    // user's choice: store the branch, then reload.
    emit sucursal_->activated(index);
}

void BalanceIngredientesProductosScreen::showBody() {
    // Loading is tested first because _refresh leaves the previous error in state_; during a retry
    // that old text must not bring the error page back.
    if (state_.loading) body_->setCurrentWidget(loadingPage_);
    else if (!state_.error.isEmpty()) body_->setCurrentWidget(errorPage_);
    else body_->setCurrentWidget(contentPage_);
}

void BalanceIngredientesProductosScreen::_refresh() {
    // Raising the number makes loads still in flight outdated. The loading state is set before the
    // call because the coroutine runs at once up to its first suspension.
    const unsigned seq = ++loadSeq_;
    state_.loading = true;
    showBody();
    load(seq, report_widgets::backendDate(state_.desde), report_widgets::backendDate(state_.hasta), state_.sucursal);
}

// The filters are taken by value, so they outlive the caller and stay as they were when the load
// began, even if the user changes them while it waits.
QCoro::Task<void> BalanceIngredientesProductosScreen::load(unsigned seq, QString desde, QString hasta,
                                                           QString sucursal) {
    QPointer<BalanceIngredientesProductosScreen> self(this);
    try {
        auto request = reportes_.obtenerBalanceIngredientesProductos(desde, hasta, sucursal);
        const Json reply = co_await request;
        // The screen may have been destroyed during the wait, so this check has to come before any
        // member is touched.
        if (!self) co_return;
        // The branch list follows whichever reply arrives last; the body only the newest load.
        state_.sucursales = report_widgets::mapsOf(fieldOrNull(reply, "sucursales_disponibles"));
        fillSucursales();
        // If load 2 starts while load 1 waits, loadSeq_ is 2 and the reply to load 1 stops here:
        // it changes neither the page nor the figures and emits no signal, as load 2 will do both.
        if (seq != loadSeq_) co_return;
        state_.loading = false;
        state_.error.clear();
        // Filling happens inside the try, so an exception raised by an unexpected reply ends on
        // the error page just like a failed request.
        fillBody(reply);
    } catch (const std::exception& e) {
        // The failure of an outdated load is dropped in silence; otherwise it could cover the
        // result of the newer one with an error page.
        if (!self || seq != loadSeq_) co_return;
        state_.loading = false;
        state_.error = QStringLiteral("Error cargando reporte: ") + apiErrorText(e);
        errorLabel_->setText(state_.error);
        errorLabel_->setAccessibleName(state_.error);
    }
    showBody();
    // Reached after success and failure alike, but not by a load that was overtaken or whose
    // screen is gone, so a listener must not expect one signal per _refresh.
    emit loadEnded();
}

void BalanceIngredientesProductosScreen::showReply(const Json& reply) {
    // Counts as a newer load, so a request still waiting cannot overwrite this reply when it
    // returns. The branch list is left as it was, and loadEnded is not emitted.
    ++loadSeq_;
    state_.loading = false;
    state_.error.clear();
    fillBody(reply);
    showBody();
}

// Replaces the whole body with the reply's content and can run any number of times. Missing parts
// must be tolerated, since the constructor passes an empty object. The figures come from the
// backend's own summary and are not recounted from the rows.
void BalanceIngredientesProductosScreen::fillBody(const Json& reply) {
    const Json& resumen = fieldOrNull(reply, "resumen");
    summary_[0].second->setText(QString::number(_whole(fieldOrNull(resumen, "ingredientes_monitoreados"))));
    summary_[1].second->setText(QString::number(_whole(fieldOrNull(resumen, "ingredientes_bajo_stock"))));
    summary_[2].second->setText(_cantidad(fieldOrNull(resumen, "compra_produccion_sugerida")));
    summary_[3].second->setText(_cantidad(fieldOrNull(resumen, "cantidad_total_productos_vendidos")));
    // Runs after the figures are written because the card's accessible name repeats them; without
    // it a screen reader would announce the previous values.
    for (int i = 0; i < summary_.size(); ++i)
        cards_[i]->setAccessibleName(summary_[i].first->text() + QStringLiteral(": ") + summary_[i].second->text());

    Json ingredientes = report_widgets::mapsOf(fieldOrNull(reply, "ingredientes"));
    // The alerts copy their rows, and must do so before the list is moved into the table model
    // further down.
    const Json alertas = _buildAlertas(ingredientes);
    // takeAt hands over the layout item, and deleting an item does not delete its widget, so both
    // go. Otherwise the old boxes would remain as children of alertasBox_ next to the new ones.
    while (QLayoutItem* item = alertasLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    alertas_.clear();
    for (const Json& a : alertas) {
        const QString unidad = json_readers::textAt(a, "unidad");
        // Three lines per alert: the ingredient, then the branch with the current stock, then the
        // threshold with the suggested amount. The same list serves the labels, the accessible
        // name and what alertas() returns.
        const QStringList lines{
            json_readers::textAt(a, "ingrediente", QStringLiteral("-")),
            json_readers::textAt(a, "sucursal", QStringLiteral("Sin sucursal")) + QStringLiteral(" | Stock actual: ") +
                _cantidad(fieldOrNull(a, "existencias_actuales")) + QLatin1Char(' ') + unidad,
            QStringLiteral("Umbral siguiente día: ") + _cantidad(fieldOrNull(a, "stock_minimo")) +
                QStringLiteral(" | Sugerido: ") + _cantidad(fieldOrNull(a, "faltante_siguiente_dia"))};
        QFrame* box = makeStyledFrame(alertasBox_, QStringLiteral("BalanceAlerta"),
                                      outlinedLook(8, cssColor(balanceAlpha(kBalanceRed, 0.16)),
                                                   cssColor(balanceAlpha(kBalanceRed, 0.06))));
        box->setAccessibleName(lines.join(QLatin1Char('\n')));
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(10, 8, 10, 8);
        h->setSpacing(10);
        auto* icon = new QLabel(MaterialIcons::glyph(QStringLiteral("warning_amber")), box);
        icon->setFont(MaterialIcons::font(22));
        icon->setAccessibleName(QStringLiteral("Bajo stock"));
        icon->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(cssColor(kBalanceRed)));
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        for (int i = 0; i < lines.size(); ++i) {
            QLabel* l = makePlainLabel(lines[i], box, {.bold = i == 0});
            l->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
            texts->addWidget(l);
        }
        h->addWidget(icon, 0, Qt::AlignTop);
        h->addLayout(texts, 1);
        alertasLayout_->addWidget(box);
        alertas_ << lines;
    }
    // The title and the box appear together, and the "no alerts" line takes their place when the
    // list is empty.
    const bool hay = !alertas_.isEmpty();
    alertasTitle_->setVisible(hay);
    alertasBox_->setVisible(hay);
    sinAlertas_->setVisible(!hay);

    // The rows are handed over without copying; the local list must not be read after this.
    ingredientes_->setRows(std::move(ingredientes));
    productos_->setRows(report_widgets::mapsOf(fieldOrNull(reply, "productos")));
}

QCoro::Task<void> BalanceIngredientesProductosScreen::_pickDesde() { return pickEnd(true); }

QCoro::Task<void> BalanceIngredientesProductosScreen::_pickHasta() { return pickEnd(false); }

// Both date buttons end here, and the flag tells the picker which end is being chosen. The picker
// returns a whole range, so both ends are stored again.
QCoro::Task<void> BalanceIngredientesProductosScreen::pickEnd(bool start) {
    QPointer<BalanceIngredientesProductosScreen> self(this);
    // Today is asked for at each opening, so a screen left open past midnight offers the new day.
    const QDate hoy = today_ ? today_() : HondurasClock::today();
    auto picking = report_widgets::pickRangeEnd(this, state_.desde, state_.hasta, start, hoy);
    const std::optional<std::pair<QDate, QDate>> range = co_await std::move(picking);
    // No value means no range was chosen: the dates stay as they are and nothing is reloaded. The
    // screen may also have been closed while the picker was open.
    if (!self || !range) co_return;
    setRange(range->first, range->second);
    _refresh();
}

// Reads the labels themselves, in card order, so the result is exactly what is displayed,
// formatting included.
QList<QPair<QString, QString>> BalanceIngredientesProductosScreen::summary() const {
    QList<QPair<QString, QString>> out;
    for (const auto& [caption, value] : summary_) out.append({caption->text(), value->text()});
    return out;
}

// One entry per alert box, top to bottom, with its three lines; empty when nothing is low.
QList<QStringList> BalanceIngredientesProductosScreen::alertas() const { return alertas_; }

#include "moc_balance_ingredientes_productos_screen.cpp"

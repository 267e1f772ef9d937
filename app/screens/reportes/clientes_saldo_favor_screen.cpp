/*
 * Lists the customers whose balance is in their favour, with two summary tiles, filtered by one
 * search text. The constructor builds the widgets, lays them out once and starts the first load;
 * Enter, the search button, clearing and the view's retry start further ones. _cargarReporte
 * writes the outcome to state_ and hands the rows to model_, which feeds both the table and the
 * cards, while refresh() copies the rest of state_ to the tiles, button and view. Loads may
 * overlap, so each carries a number from loadSeq_ and drops its outcome once that number is no
 * longer the latest.
 */
#include "screens/reportes/clientes_saldo_favor_screen.h"

#include <limits>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/formatters.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "screens/reportes/report_widgets.h"
#include "services/reportes_service.h"
#include "utils/contrast.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/material_icons.h"
#include "widgets/record_card.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

namespace {

// Both widths are compared with the whole screen's width, so there is a middle range: at 800 px
// the search card is in one row (800 >= 720) while the results are not yet in wide mode (800 <
// 900).
constexpr int kSaldoSearchRow = 720;
constexpr int kSaldoTableWidth = 900;
// Zero-based position of "Saldo a favor" in the setColumns list below; inserting or moving a
// column before it means changing this number too, or the bold green lands on another column.
constexpr int kSaldoColumn = 7;

// A contact field: "-" when absent, an empty text kept empty.
QString saldoTexto(const Json& row, const char* key) { return json_readers::textAt(row, key, QStringLiteral("-")); }

// The balance's green, dark enough to read on the theme's surface.
QColor saldoVerde() { return contrast::adjustedFor(QColor(0x2E, 0x7D, 0x32), currentThemeColors().surface); }

// The balance column in bold green.
class SaldoFavorTableModel : public RowsTableModel {
public:
    using RowsTableModel::RowsTableModel;
    // Overrides just the font and the colour of that column; its text and alignment, and every
    // other column, come from the base model. The colour is worked out at each request, so it
    // follows the theme's current surface.
    QVariant data(const QModelIndex& index, int role) const override {
        if (index.isValid() && index.column() == kSaldoColumn) {
            if (role == Qt::FontRole) {
                QFont f;
                f.setBold(true);
                return f;
            }
            if (role == Qt::ForegroundRole) return saldoVerde();
        }
        return RowsTableModel::data(index, role);
    }
};

}  // namespace

QString ClientesSaldoFavorScreen::_fmtMoney(const Json& value) {
    return QStringLiteral("L. ") + Formatters::formatNumber(value, QStringLiteral("0.00"));
}

ClientesSaldoFavorScreen::ClientesSaldoFavorScreen(ReportesService& reportes, QWidget* parent)
    : QWidget(parent), reportes_(reportes) {
    setObjectName(QStringLiteral("ClientesSaldoFavorScreen"));
    const QString title = QStringLiteral("Reporte: Clientes con saldo a favor");
    setAccessibleName(title);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(12);
    col->addWidget(makeScreenTitle(title, this));

    // The search card: the field (its label above, the clear button at its end) and the button.
    searchCard_ = new ReportFilterCard(QStringLiteral("SaldoFavorBusqueda"), this);

    searchBox_ = new QWidget(searchCard_);
    auto* boxCol = new QVBoxLayout(searchBox_);
    boxCol->setContentsMargins(0, 0, 0, 0);
    boxCol->setSpacing(2);
    auto* label = new QLabel(QStringLiteral("Buscar cliente"), searchBox_);
    auto* fieldRow = new QHBoxLayout();
    fieldRow->setSpacing(4);
    search_ = new QLineEdit(searchBox_);
    search_->setPlaceholderText(QStringLiteral("Nombre, DNI, teléfono o email"));
    search_->setAccessibleName(QStringLiteral("Buscar cliente"));
    search_->setAccessibleDescription(search_->placeholderText());
    label->setBuddy(search_);
    clear_ = new QToolButton(searchBox_);
    clear_->setIcon(MaterialIcons::icon(QStringLiteral("clear"), themeIconColor(), 20));
    clear_->setToolTip(QStringLiteral("Limpiar búsqueda"));
    clear_->setAccessibleName(QStringLiteral("Limpiar búsqueda"));
    fieldRow->addWidget(search_, 1);
    fieldRow->addWidget(clear_);
    boxCol->addWidget(label);
    boxCol->addLayout(fieldRow);
    generar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("search"), palette().color(QPalette::ButtonText), 18),
                               QStringLiteral("Generar reporte"), searchCard_);
    generar_->setAccessibleName(QStringLiteral("Generar reporte"));
    // In a dialog, Enter would also press an auto-default button, starting a second load next to
    // the one from returnPressed.
    generar_->setAutoDefault(false);
    // In one row the field is 320 px wide.
    searchCard_->addControl(searchBox_, 320);
    searchCard_->addControl(generar_);
    col->addWidget(searchCard_);

    // The order matters: refresh() fills the tiles by position, 0 for the count and 1 for the
    // total.
    tiles_ = new ReportTilesRow({{QStringLiteral("Clientes"), report_widgets::tileNeutral()},
                                 {QStringLiteral("Total saldo a favor"), report_widgets::tileLightGreen()}},
                                this);
    col->addWidget(tiles_);

    model_ = new SaldoFavorTableModel(this);
    model_->setColumns({
        {QStringLiteral("#"), [](const Json& r) { return json_readers::textAt(r, "id"); }},
        {QStringLiteral("Cliente"), [](const Json& r) { return saldoTexto(r, "nombre"); }},
        {QStringLiteral("DNI"), [](const Json& r) { return saldoTexto(r, "dni"); }},
        {QStringLiteral("Teléfono"), [](const Json& r) { return saldoTexto(r, "telefono"); }},
        {QStringLiteral("Email"), [](const Json& r) { return saldoTexto(r, "email"); }},
        {QStringLiteral("Tipo"), [](const Json& r) { return saldoTexto(r, "tipo_cliente"); }},
        {QStringLiteral("Crédito"), [](const Json& r) { return _fmtMoney(fieldOrNull(r, "credito")); }, {},
         Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("Saldo a favor"), [](const Json& r) { return _fmtMoney(fieldOrNull(r, "saldo")); }, {},
         Qt::AlignRight | Qt::AlignVCenter},
    });
    QFrame* results = report_widgets::makeCard(this, QStringLiteral("SaldoFavorResultados"));
    auto* resultsCol = new QVBoxLayout(results);
    resultsCol->setContentsMargins(8, 8, 8, 8);
    view_ = new TableCardsView(model_, results);
    view_->setEmptyText(QStringLiteral("No hay clientes con saldo a favor para ese filtro"));
    view_->setBusyName(QStringLiteral("Cargando reporte"));
    view_->setSecondaryHeading();
    view_->setLazyCards(true);
    view_->setCardFactory([this](int row, QWidget* parent) { return buildCard(row, parent); });
    QTableView* table = view_->table();
    table->setAccessibleName(QStringLiteral("Clientes con saldo a favor"));
    // The widths below add up to 1110 px, more than a 900 px screen offers, so the table must be
    // able to scroll sideways.
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // One width per column, in the order of setColumns; the loop's 8 has to match both lists.
    const int widths[] = {60, 220, 140, 120, 200, 120, 120, 130};
    for (int c = 0; c < 8; ++c) table->setColumnWidth(c, widths[c]);
    resultsCol->addWidget(view_);
    col->addWidget(results, 1);

    connect(search_, &QLineEdit::returnPressed, this, [this] { _cargarReporte(); });
    connect(generar_, &QPushButton::clicked, this, [this] { _cargarReporte(); });
    connect(clear_, &QToolButton::clicked, this, [this] { _limpiar(); });
    connect(view_, &TableCardsView::retryRequested, this, [this] { _cargarReporte(); });

    // Gives the screen a wide arrangement before the first resize event brings its real width. The
    // load comes last because it calls refresh() at once, which needs the tiles, button and view
    // to exist.
    applyLayout(kSaldoTableWidth);
    _cargarReporte();
}

ClientesSaldoFavorScreen::~ClientesSaldoFavorScreen() = default;

bool ClientesSaldoFavorScreen::searchInOneRow() const { return searchCard_->isWide(); }
QWidget* ClientesSaldoFavorScreen::searchCard() const { return searchCard_; }

void ClientesSaldoFavorScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout(event->size().width());
}

void ClientesSaldoFavorScreen::applyLayout(int width) {
    const bool oneRow = width >= kSaldoSearchRow;
    const bool wide = width >= kSaldoTableWidth;
    // A breakpoint of 0 or of the largest int takes the view's own width out of the decision,
    // leaving it to the screen's. It is set when the mode flips, and also on the first call, when
    // the search card is not placed yet and wide_ has not been decided by any width; hence this
    // check stands before apply().
    if (wide != wide_ || !searchCard_->isPlaced()) view_->setBreakpoint(wide ? 0 : std::numeric_limits<int>::max());
    wide_ = wide;
    searchCard_->apply(oneRow);
}

void ClientesSaldoFavorScreen::refresh() {
    tiles_->tile(0)->setValue(json_readers::textAt(state_.resumen, "total_clientes", QStringLiteral("0")));
    tiles_->tile(1)->setValue(_fmtMoney(fieldOrNull(state_.resumen, "total_saldo_favor")));
    tiles_->followLoad(state_.loading, state_.error);
    generar_->setEnabled(!state_.loading);
    view_->setBusy(state_.loading);
    // While a load runs, state_.error still holds the previous outcome, so it is passed on only
    // when the load has ended.
    if (!state_.loading) view_->setError(state_.error);
}

QCoro::Task<void> ClientesSaldoFavorScreen::_cargarReporte() {
    // Searching and clearing are not held back by a load under way: the newest one wins.
    const unsigned seq = ++loadSeq_;
    state_.loading = true;
    refresh();
    QPointer<ClientesSaldoFavorScreen> self(this);
    try {
        // The text is read when the load starts; what is typed afterwards waits for the next load.
        auto request = reportes_.obtenerClientesSaldoFavor(search_->text());
        const Json reply = co_await request;
        // The screen may have been destroyed during the wait, so self is tested before the member
        // loadSeq_. If load 2 starts while load 1 waits, load 1 finds 1 != 2 and leaves without
        // touching the state, the busy flag or loadEnded, which now belong to load 2.
        if (!self || seq != loadSeq_) co_return;
        Json rows = report_widgets::mapsOf(fieldOrNull(reply, "data"));
        const Json& resumen = fieldOrNull(reply, "resumen");
        state_.rows = std::move(rows);
        state_.resumen = resumen.is_object() ? resumen : Json::object();
        state_.error.clear();
    } catch (const std::exception& e) {
        // A superseded load's failure must not wipe the newer one's rows or raise a toast.
        if (!self || seq != loadSeq_) co_return;
        // Rows and totals are emptied so that figures of an earlier search don't stay beside the
        // error.
        state_.rows = Json::array();
        state_.resumen = Json::object();
        state_.error = QStringLiteral("Error cargando reporte de clientes con saldo a favor: ") + apiErrorText(e);
        ToastService::show(this, QStringLiteral("Error cargando reporte de clientes con saldo a favor"));
    }
    if (!self || seq != loadSeq_) co_return;
    // The rows go in before the busy state is lifted, and loadEnded comes last, so its listeners
    // find state, model and widgets already agreeing.
    model_->setRows(state_.rows);
    state_.loading = false;
    refresh();
    emit loadEnded();
}

void ClientesSaldoFavorScreen::_limpiar() {
    // The test is on the field, not on the last search: text typed but never searched also causes
    // a reload, an empty field none.
    if (search_->text().isEmpty()) return;
    // Must precede the load, which reads the field as it starts.
    search_->clear();
    _cargarReporte();
}

QWidget* ClientesSaldoFavorScreen::tilesRow() const { return tiles_; }
QList<ReportTile*> ClientesSaldoFavorScreen::tiles() const { return tiles_->tiles(); }

QList<RecordCard*> ClientesSaldoFavorScreen::cards() const { return view_->cardsOf<RecordCard>(); }

QWidget* ClientesSaldoFavorScreen::buildCard(int row, QWidget* parent) {
    const Json& r = model_->rowAt(row);
    // Unlike the table's "Cliente" column, the title is read without the "-" fallback.
    auto* card = new RecordCard(json_readers::textAt(r, "nombre"), parent);
    card->addLine(QStringLiteral("DNI: ") + saldoTexto(r, "dni"));
    card->addLine(QStringLiteral("Teléfono: ") + saldoTexto(r, "telefono"));
    card->addLine(QStringLiteral("Email: ") + saldoTexto(r, "email"));
    card->addLine(QStringLiteral("Tipo: ") + saldoTexto(r, "tipo_cliente"));
    card->addLine(QStringLiteral("Crédito: ") + _fmtMoney(fieldOrNull(r, "credito")));
    card->setTrailingChip(_fmtMoney(fieldOrNull(r, "saldo")));
    // The colour is written into the style sheet as the card is built, so a card keeps it until it
    // is built again, whereas the table asks for it anew.
    card->trailingChip()->setStyleSheet(
        QStringLiteral("background: transparent; border: none; font-weight: bold; color: %1;").arg(cssColor(saldoVerde())));
    card->setAccessibleName(card->title());
    return card;
}

#include "moc_clientes_saldo_favor_screen.cpp"

/*
 * Loads the damaged-stock records for a date range and supplier, shows them, and hands the same
 * rows to the printer, a PDF share or a workbook. The controls write the filter into state_;
 * _cargarReporte copies it, awaits the service and stores the reply together with the filter that
 * produced it; refresh then pushes the state to the widgets. The exports read that loaded filter,
 * not the one on screen, so their headings match their rows. Coroutines and dialogs may outlast
 * the screen, so the code after them checks a QPointer before it touches a member.
 */
#include "screens/reportes/inventario_danado_screen.h"
#include "core/honduras_clock.h"

#include <limits>
#include <utility>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "documents/export_service.h"
#include "models/json_readers.h"
#include "printing/pdf_print.h"
#include "printing/reportes/inventario_danado_pdf.h"
#include "screens/reportes/report_widgets.h"
#include "services/damaged_stock_service.h"
#include "utils/file_share.h"
#include "utils/open_with_desktop.h"
#include "widgets/busy_indicator.h"
#include "widgets/export_dialog.h"
#include "widgets/material_icons.h"
#include "widgets/record_card.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

namespace {

constexpr int kDanadoReporteAncho = 900;
constexpr int kDanadoFiltroAlto = 40;


}  // namespace

InventarioDanadoScreen::InventarioDanadoScreen(DamagedStockService& service, std::function<QDate()> today,
                                               QWidget* parent)
    : QWidget(parent), service_(service), today_(std::move(today)) {
    setObjectName(QStringLiteral("InventarioDanadoScreen"));
    const QString title = QStringLiteral("Reporte: Inventario Dañado");
    setAccessibleName(title);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(12);

    auto* bar = new QHBoxLayout();
    bar->addWidget(makeScreenTitle(title, this), 1);
    excel_ = makeBarButton(QStringLiteral("grid_on"), QStringLiteral("Exportar a Excel"), this);
    pdf_ = makeBarButton(QStringLiteral("picture_as_pdf"), QStringLiteral("Descargar PDF"), this);
    print_ = makeBarButton(QStringLiteral("print"), QStringLiteral("Imprimir"), this);
    bar->addWidget(excel_);
    bar->addWidget(pdf_);
    bar->addWidget(print_);
    col->addLayout(bar);

    // Creates filtros_ and the controls inside it, which applyLayout, fillProveedores and refresh
    // use without a null check, so it has to run before them.
    buildFiltros();
    col->addWidget(filtros_);

    // The order counts: refresh fills these tiles by index, 0 for the records up to 4 for the
    // pending quantity.
    tiles_ = new ReportTilesRow({{QStringLiteral("Registros"), report_widgets::tileNeutral()},
                                 {QStringLiteral("Cantidad total"), report_widgets::tileNeutral()},
                                 {QStringLiteral("Recuperado"), report_widgets::tileLightGreen()},
                                 {QStringLiteral("Desechado"), report_widgets::tileLightRed()},
                                 {QStringLiteral("Pendiente"), report_widgets::tileLightAmber()}},
                                this);
    col->addWidget(tiles_);

    model_ = new RowsTableModel(this);
    QList<RowsTableModel::Column> columns;
    const QStringList titles = reportes_pdf::danadoTitulos();
    // Each column works out all the cells of a row and takes its own by position, so the table
    // shows the same texts as the cards. With value(c) a row that has too few cells gives an empty
    // text instead of an out-of-range access.
    for (int c = 0; c < titles.size(); ++c)
        columns.append({titles[c], [c](const Json& row) { return reportes_pdf::danadoCeldas(row).value(c); }});
    model_->setColumns(columns);
    view_ = new TableCardsView(model_, this);
    view_->setEmptyText(QStringLiteral("No hay registros para ese filtro"));
    view_->setBusyName(QStringLiteral("Cargando reporte"));
    view_->setLazyCards(true);
    view_->setCardFactory([this](int row, QWidget* parent) { return buildCard(row, parent); });
    QTableView* table = view_->table();
    table->setAccessibleName(QStringLiteral("Registros de inventario dañado"));
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const int widths[] = {100, 240, 200, 180, 100, 130, 130};
    for (int c = 0; c < 7; ++c) table->setColumnWidth(c, widths[c]);
    col->addWidget(view_, 1);

    connect(view_, &TableCardsView::retryRequested, this, [this] { _cargarReporte(); });
    connect(excel_, &QToolButton::clicked, this, [this] { _exportarExcel(); });
    connect(pdf_, &QToolButton::clicked, this, [this] { _descargarPdf(); });
    connect(print_, &QToolButton::clicked, this, [this] { _imprimir(); });

    const QDate hoy = today_ ? today_() : HondurasClock::today();
    state_.hasta = hoy;
    // Both ends count, so going back 29 days gives a range of 30: with today at 2025-03-31 it
    // starts on 2025-03-02.
    state_.desde = hoy.addDays(-29);
    // Starts as the wide row; the first resize event corrects it if the screen is narrower. It
    // needs view_, so it comes after the view is built.
    applyLayout(true);
    // Gives the drop-down its entry for all suppliers before any reply has come. The load that
    // follows starts with the dates set above, and its call to refresh writes them on the buttons.
    fillProveedores();
    _cargarReporte();
}

InventarioDanadoScreen::~InventarioDanadoScreen() = default;

void InventarioDanadoScreen::buildFiltros() {
    filtros_ = new ReportFilterCard(QStringLiteral("InventarioDanadoFiltros"), this);

    const QColor fg = palette().color(QPalette::ButtonText);
    // The buttons start without text because refresh writes the date on them. The accessible name
    // therefore says which end of the range the button sets, and the date goes into the
    // description.
    auto dateButton = [&](const QString& name) {
        auto* b = new QPushButton(MaterialIcons::icon(QStringLiteral("calendar_today"), fg, 18), QString(), filtros_);
        b->setAccessibleName(name);
        b->setAutoDefault(false);
        b->setFixedHeight(kDanadoFiltroAlto);
        return b;
    };
    auto label = [&](const QString& text) {
        auto* l = new QLabel(text, filtros_);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return l;
    };
    desdeLabel_ = label(QStringLiteral("Desde:"));
    desdeButton_ = dateButton(QStringLiteral("Fecha desde"));
    desdeLabel_->setBuddy(desdeButton_);
    hastaLabel_ = label(QStringLiteral("Hasta:"));
    hastaButton_ = dateButton(QStringLiteral("Fecha hasta"));
    hastaLabel_->setBuddy(hastaButton_);

    proveedorBox_ = new QWidget(filtros_);
    auto* box = new QHBoxLayout(proveedorBox_);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    auto* proveedorLabel = new QLabel(QStringLiteral("Proveedor"), proveedorBox_);
    proveedor_ = new QComboBox(proveedorBox_);
    proveedor_->setAccessibleName(QStringLiteral("Proveedor"));
    proveedor_->setFixedHeight(kDanadoFiltroAlto);
    // Sizes the drop-down by a minimum of ten characters instead of its longest entry, so a long
    // supplier name from a reply cannot widen the filter card.
    proveedor_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    proveedor_->setMinimumContentsLength(10);
    proveedorLabel->setBuddy(proveedor_);
    box->addWidget(proveedorLabel);
    box->addWidget(proveedor_, 1);

    generar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("search"), fg, 18), QStringLiteral("Generar reporte"),
                               filtros_);
    generar_->setAccessibleName(QStringLiteral("Generar reporte"));
    generar_->setAutoDefault(false);
    generar_->setFixedHeight(kDanadoFiltroAlto);

    // In the row the date buttons and the supplier stand at fixed widths.
    const std::pair<QWidget*, int> enFila[] = {{desdeLabel_, 0},   {desdeButton_, 180},  {hastaLabel_, 0},
                                               {hastaButton_, 180}, {proveedorBox_, 300}, {generar_, 0}};
    for (const auto& [w, width] : enFila) filtros_->addControl(w, width);

    connect(desdeButton_, &QPushButton::clicked, this, [this] { _pickDesde(); });
    connect(hastaButton_, &QPushButton::clicked, this, [this] { _pickHasta(); });
    connect(generar_, &QPushButton::clicked, this, [this] { _cargarReporte(); });
    // The activated signal comes from a user's choice, not from setCurrentIndex. Choosing only
    // records the supplier and refreshes, which turns the export actions off if the filter now
    // differs from the loaded one; nothing is requested here.
    connect(proveedor_, &QComboBox::activated, this, [this](int index) {
        const QVariant v = proveedor_->itemData(index);
        state_.proveedor = v.isValid() ? v.toString() : QStringLiteral("all");
        refresh();
    });
}

bool InventarioDanadoScreen::isWide() const { return filtros_->isWide(); }
QWidget* InventarioDanadoScreen::filterCard() const { return filtros_; }

void InventarioDanadoScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The screen's own width decides, the margins included: 900 gives the row and the table, 899
    // the stacked filters and the cards.
    applyLayout(event->size().width() >= kDanadoReporteAncho);
}

void InventarioDanadoScreen::applyLayout(bool wide) {
    // When the card answers false the labels and the view are left as they are, so a resize that
    // stays on one side of the limit need not redo them.
    if (!filtros_->apply(wide)) return;
    // In the row the labels stand beside their buttons, centred on them; stacked, above.
    for (QLabel* l : {desdeLabel_, hastaLabel_}) {
        l->setMinimumHeight(wide ? kDanadoFiltroAlto : 0);
        l->setMaximumHeight(wide ? kDanadoFiltroAlto : QWIDGETSIZE_MAX);
    }
    desdeLabel_->setText(wide ? QStringLiteral("Desde:") : QStringLiteral("Fecha desde"));
    hastaLabel_->setText(wide ? QStringLiteral("Hasta:") : QStringLiteral("Fecha hasta"));
    // The view has a breakpoint of its own, measured on a different width than the screen's. The
    // two extremes take that choice away from it: 0 keeps the table, the largest int keeps the
    // cards, so filters and records switch together.
    view_->setBreakpoint(wide ? 0 : std::numeric_limits<int>::max());
}

QString InventarioDanadoScreen::proveedorLabel() const {
    return reportes_pdf::danadoProveedorLabel(state_.proveedor, state_.proveedores);
}

namespace {
// The filter the rows were loaded with; before any load, the one shown.
InventarioDanadoScreen::State::Filtro danadoFiltro(const InventarioDanadoScreen::State& state) {
    return state.cargado ? *state.cargado : InventarioDanadoScreen::State::Filtro{state.desde, state.hasta, state.proveedor};
}
// The supplier the rows were loaded for, as the PDF and the workbook name it.
QString danadoProveedorCargado(const InventarioDanadoScreen::State& state) {
    return reportes_pdf::danadoProveedorLabel(danadoFiltro(state).proveedor, state.proveedores);
}
}  // namespace

QString InventarioDanadoScreen::fileBase() const {
    const State::Filtro f = danadoFiltro(state_);
    return QStringLiteral("InventarioDanado_") + report_widgets::backendDate(f.desde) + QLatin1Char('_') +
           report_widgets::backendDate(f.hasta);
}

// Compares values, not edits: with 2 to 31 March loaded, moving the start to 1 March gives true,
// and moving it back gives false again without a new load. Before a load has ended there is
// nothing to compare with and the answer is false.
bool InventarioDanadoScreen::filtroCambiado() const {
    return state_.cargado && !(*state_.cargado == State::Filtro{state_.desde, state_.hasta, state_.proveedor});
}


void InventarioDanadoScreen::fillProveedores() {
    // Clearing and refilling moves the current index several times; the blocker keeps those
    // passing changes from being signalled.
    const QSignalBlocker block(proveedor_);
    proveedor_->clear();
    proveedor_->addItem(QStringLiteral("Todos los proveedores"), QStringLiteral("all"));
    for (const Json& p : state_.proveedores)
        proveedor_->addItem(json_readers::textAt(p, "nombre"), json_readers::textAt(p, "id"));
    // The selection is found again by id, since the position of a supplier can change from one
    // reply to the next.
    int current = proveedor_->findData(state_.proveedor);
    // A chosen supplier that the last reply no longer lists stays chosen, under its label.
    if (current < 0) {
        proveedor_->addItem(proveedorLabel(), state_.proveedor);
        current = proveedor_->count() - 1;
    }
    proveedor_->setCurrentIndex(current);
}

// setCurrentIndex does not emit activated, so it is emitted by hand to run the same handler as a
// user's choice. An id that is not in the list changes nothing.
void InventarioDanadoScreen::selectProveedor(const QString& id) {
    const int index = proveedor_->findData(id);
    if (index < 0) return;
    proveedor_->setCurrentIndex(index);
    emit proveedor_->activated(index);
}

// The one place where state_ reaches the buttons, tiles and view, apart from the rows and the
// supplier list. Call it after each change of the dates, the supplier, loading or exporting, or
// the enabled actions will no longer fit the state.
void InventarioDanadoScreen::refresh() {
    desdeButton_->setText(report_widgets::shownDate(state_.desde));
    desdeButton_->setAccessibleDescription(desdeButton_->text());
    hastaButton_->setText(report_widgets::shownDate(state_.hasta));
    hastaButton_->setAccessibleDescription(hastaButton_->text());
    const Json& r = state_.resumen;
    tiles_->tile(0)->setValue(reportes_pdf::danadoRegistros(r));
    tiles_->tile(1)->setValue(reportes_pdf::danadoNumero(fieldOrNull(r, "total_cantidad")));
    tiles_->tile(2)->setValue(reportes_pdf::danadoNumero(fieldOrNull(r, "total_recuperado")));
    tiles_->tile(3)->setValue(reportes_pdf::danadoNumero(fieldOrNull(r, "total_desechado")));
    tiles_->tile(4)->setValue(reportes_pdf::danadoNumero(fieldOrNull(r, "total_pendiente")));
    tiles_->followLoad(state_.loading, state_.error);
    generar_->setEnabled(!state_.loading);
    // The rows shown belong to the loaded filter: a new one is printed once it is loaded.
    const bool actions = !state_.loading && !filtroCambiado();
    print_->setEnabled(actions);
    pdf_->setEnabled(actions);
    // The workbook is written while the screen stays usable, so its button also waits for the
    // export that is running.
    excel_->setEnabled(actions && !state_.exporting);
    view_->setBusy(state_.loading);
    // During a load state_.error still holds the previous result, so it is passed to the view only
    // once the new one is known.
    if (!state_.loading) view_->setError(state_.error);
}

void InventarioDanadoScreen::applyReply(const Json& reply) {
    state_.rows = report_widgets::mapsOf(fieldOrNull(reply, "data"));
    const Json& resumen = fieldOrNull(reply, "resumen");
    // A summary that is missing or is not an object becomes an empty object, so the tiles can look
    // up their fields and find null.
    state_.resumen = resumen.is_object() ? resumen : Json::object();
    state_.proveedores = report_widgets::mapsOf(fieldOrNull(reply, "proveedores"));
    state_.error.clear();
    model_->setRows(state_.rows);
    // Runs after the new suppliers are stored, because it builds the list from state_.
    fillProveedores();
}

QCoro::Task<void> InventarioDanadoScreen::_cargarReporte() {
    // Numbers the loads so that only the newest counts. If load 1 is still waiting when load 2
    // starts, loadSeq_ is 2, and the reply or error of load 1 returns without changing anything;
    // load 2 then ends the busy state and emits loadEnded.
    const unsigned seq = ++loadSeq_;
    state_.loading = true;
    refresh();
    QPointer<InventarioDanadoScreen> self(this);
    // A copy taken before the wait: the dates and the supplier can be changed while the request
    // runs, and cargado must name what was asked for, not what is shown when the reply arrives.
    const State::Filtro pedido{state_.desde, state_.hasta, state_.proveedor};
    try {
        auto request = service_.obtenerReporteProductosDanados(report_widgets::backendDate(pedido.desde),
                                                               report_widgets::backendDate(pedido.hasta), pedido.proveedor);
        const Json reply = co_await request;
        if (!self || seq != loadSeq_) co_return;
        state_.cargado = pedido;
        applyReply(reply);
    } catch (const std::exception& e) {
        if (!self || seq != loadSeq_) co_return;
        // The rows and the summary go; the supplier list stays.
        state_.cargado = pedido;
        state_.rows = Json::array();
        state_.resumen = Json::object();
        state_.error = QStringLiteral("Error cargando reporte de inventario dañado: ") + apiErrorText(e);
        model_->setRows(state_.rows);
        ToastService::show(this, QStringLiteral("Error cargando reporte de inventario dañado"));
    }
    // Checked again because a toast was shown in the failure path; a screen that is gone or a
    // newer load must not be touched.
    if (!self || seq != loadSeq_) co_return;
    state_.loading = false;
    refresh();
    emit loadEnded();
}

QCoro::Task<void> InventarioDanadoScreen::_pickDesde() { return pickEnd(true); }

QCoro::Task<void> InventarioDanadoScreen::_pickHasta() { return pickEnd(false); }

QCoro::Task<void> InventarioDanadoScreen::pickEnd(bool start) {
    // Only "Generar reporte" asks the backend for the new range.
    QPointer<InventarioDanadoScreen> self(this);
    const QDate hoy = today_ ? today_() : HondurasClock::today();
    auto picking = report_widgets::pickRangeEnd(this, state_.desde, state_.hasta, start, hoy);
    // An empty result means no range was chosen, and the filter stays as it was. Otherwise both
    // ends are stored, whichever button was pressed, because the picker returns them as a pair.
    const std::optional<std::pair<QDate, QDate>> range = co_await std::move(picking);
    if (!self || !range) co_return;
    state_.desde = range->first;
    state_.hasta = range->second;
    // Shows the new dates and, if they differ from the loaded ones, turns off printing and
    // exporting until the next load.
    refresh();
}

// Takes the rows, summary, dates and supplier from the last load, so the document agrees with
// itself even when called while another filter is shown.
QByteArray InventarioDanadoScreen::buildPdf() const {
    const State::Filtro f = danadoFiltro(state_);
    return reportes_pdf::buildInventarioDanadoPdf(state_.rows, state_.resumen, f.desde, f.hasta,
                                                  danadoProveedorCargado(state_));
}

void InventarioDanadoScreen::_imprimir() {
    // With no rows the dialog is not opened, but printEnded(false) is still emitted, so a listener
    // hears the end of this attempt too.
    if (state_.rows.empty()) {
        ToastService::show(this, QStringLiteral("No hay registros para imprimir"), true);
        emit printEnded(false);
        return;
    }
    const QByteArray pdf = buildPdf();
    QPointer<InventarioDanadoScreen> self(this);
    const bool printed = printPdfWithDialog(pdf, this, fileBase() + QStringLiteral(".pdf"));
    if (self) emit printEnded(printed);  // the dialog may outlive the screen
}

void InventarioDanadoScreen::_descargarPdf() {
    if (state_.rows.empty()) {
        ToastService::show(this, QStringLiteral("No hay registros para exportar"), true);
        emit downloadEnded(false);
        return;
    }
    const QByteArray pdf = buildPdf();
    QPointer<InventarioDanadoScreen> self(this);
    try {
        const bool shared = FileShare::instance().share(this, pdf, fileBase() + QStringLiteral(".pdf"),
                                                        QStringLiteral("application/pdf")) == FileShare::Result::Shared;
        if (self) emit downloadEnded(shared);
    } catch (const std::exception& e) {
        if (!self) return;
        ToastService::show(this, QStringLiteral("No se pudo compartir: ") + QString::fromUtf8(e.what()), true);
        emit downloadEnded(false);
    }
}

QCoro::Task<void> InventarioDanadoScreen::_exportarExcel() {
    if (state_.rows.empty()) {
        ToastService::show(this, QStringLiteral("No hay registros para exportar"), true);
        emit exportEnded(false);
        co_return;
    }
    // A second call during an export returns silently; exportEnded comes once, from the export
    // already running.
    if (state_.exporting) co_return;
    ToastService::show(this, QStringLiteral("Generando Excel del reporte..."));
    state_.exporting = true;
    refresh();
    QPointer<InventarioDanadoScreen> self(this);
    const State::Filtro f = danadoFiltro(state_);
    auto writing = ExportService::exportDamagedStockReportToExcel(
        report_widgets::backendDate(f.desde), report_widgets::backendDate(f.hasta), fileBase() + QStringLiteral(".xlsx"),
        danadoProveedorCargado(state_), state_.resumen, state_.rows);
    const ExportService::Result path = co_await std::move(writing);
    if (!self) co_return;
    // Reset before the result is looked at, so the button comes back after a failed export as well
    // as a good one.
    state_.exporting = false;
    refresh();
    // Both a missing path and an empty one count as failure.
    if (!path || path->isEmpty()) {
        ToastService::show(this, QStringLiteral("Error al generar Excel"), true);
        emit exportEnded(false);
        co_return;
    }
    ToastService::show(this, QStringLiteral("Excel generado correctamente"), false, true);
    const bool opened = openWithDesktop(QUrl::fromLocalFile(*path));
    if (!self) co_return;
    // The file exists even if no application opened it, so the bar tells the user where it is and
    // the export still ends as written.
    if (!opened) PersistentMessageBar::showOn(this, QStringLiteral("Archivo generado en: ") + *path);
    emit exportEnded(true);
}

QWidget* InventarioDanadoScreen::tilesRow() const { return tiles_; }
QList<ReportTile*> InventarioDanadoScreen::tiles() const { return tiles_->tiles(); }

QList<RecordCard*> InventarioDanadoScreen::cards() const { return view_->cardsOf<RecordCard>(); }

QWidget* InventarioDanadoScreen::buildCard(int row, QWidget* parent) {
    const Json& r = model_->rowAt(row);
    // The positions are those of the table columns, so this needs at least seven cells. The card
    // is headed by cell 1 and leaves out cell 5; a change in the order of danadoCeldas must be
    // followed here and in the column widths.
    const QStringList cells = reportes_pdf::danadoCeldas(r);
    auto* card = new RecordCard(cells[1], parent);
    card->addLine(QStringLiteral("Proveedor: ") + cells[2]);
    card->addLine(QStringLiteral("Sucursal: ") + cells[3]);
    card->addLine(QStringLiteral("Cantidad: ") + cells[4] + QStringLiteral(" | Resultado: ") + cells[6]);
    card->addLine(QStringLiteral("Fecha: ") + cells[0]);
    card->setAccessibleName(cells[1]);
    return card;
}

#include "moc_inventario_danado_screen.cpp"

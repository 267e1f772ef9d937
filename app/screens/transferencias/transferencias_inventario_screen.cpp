/*
 * Lists transfer batches one page at a time, with a search field, a pager and a PDF action on each
 * row. Loads go through _load, which queries the service, has applyPage check the reply and store
 * it in state_, and calls refresh to redraw the widgets from that state. A sequence number lets
 * the newest request win when several overlap. A failed load keeps the rows already held and shows
 * a toast; its text takes the place of the list only when there are no rows.
 */
#include "screens/transferencias/transferencias_inventario_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "core/record_replies.h"
#include "screens/transferencias/transferencia_textos.h"
#include "services/transferencia_inventario_service.h"
#include "widgets/busy_indicator.h"
#include "widgets/material_icons.h"
#include "widgets/pager_bar.h"
#include "widgets/rows_table_model.h"
#include "screens/stock/stock_dialog_support.h"
#include "widgets/search_field.h"
#include "widgets/table_cards_view.h"

// The closing refresh uses the labels, buttons, model, view and pager, so it can run only after
// all of them are built. The first page is requested last.
TransferenciasInventarioScreen::TransferenciasInventarioScreen(TransferenciaInventarioService& service, QWidget* parent)
    : QWidget(parent), service_(service) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    col->setSpacing(8);

    auto* bar = new QHBoxLayout();
    nueva_ = new QToolButton(this);
    nueva_->setIcon(MaterialIcons::icon(QStringLiteral("add"), palette().color(QPalette::ButtonText), 22));
    nueva_->setToolTip(QStringLiteral("Nueva transferencia"));
    nueva_->setAccessibleName(QStringLiteral("Nueva transferencia"));
    nueva_->setAutoRaise(true);
    // An empty space as wide as the button balances it on the other side, which keeps the title's
    // area centred in the bar.
    bar->addSpacing(nueva_->sizeHint().width());
    bar->addWidget(makeScreenTitle(QStringLiteral("Transferencias Hechas"), this), 1);
    bar->addWidget(nueva_);
    col->addLayout(bar);
    connect(nueva_, &QToolButton::clicked, this, [] { Navigator::go(QStringLiteral("/inventario/transferencias/masiva")); });

    auto* filtros = new QHBoxLayout();
    search_ = makeSearchField(QStringLiteral("Buscar por lote u origen/destino"), this, false);
    actualizar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("refresh"), palette().color(QPalette::ButtonText), 18),
                                  QStringLiteral("Actualizar"), this);
    actualizar_->setAccessibleName(QStringLiteral("Actualizar"));
    actualizar_->setAutoDefault(false);
    filtros->addWidget(search_, 1);
    filtros->addWidget(actualizar_);
    col->addLayout(filtros);
    // A new search or a manual update starts at page 1, because the page now shown may not exist
    // in the new result.
    connect(search_, &QLineEdit::returnPressed, this, [this] { _load(1); });
    connect(actualizar_, &QPushButton::clicked, this, [this] { _load(1); });

    total_ = new QLabel(this);
    col->addWidget(total_);

    model_ = new RowsTableModel(this);
    using transferencias::textoO;
    // Each column reads its text straight from the row's JSON. Here the branches are read as plain
    // text, whereas the PDF sheet reads them as objects with a `nombre`.
    model_->setColumns({
        {QStringLiteral("Lote"), [](const Json& r) { return textoO(r, "lote_id", QString()); }},
        {QStringLiteral("Fecha"), [](const Json& r) { return transferencias::fechaDMY(fieldOrNull(r, "fecha")); }},
        {QStringLiteral("Origen"), [](const Json& r) { return textoO(r, "sucursal_origen", QStringLiteral("-")); }},
        {QStringLiteral("Destino"), [](const Json& r) { return textoO(r, "sucursal_destino", QStringLiteral("-")); }},
        {QStringLiteral("Items"), [](const Json& r) { return textoO(r, "total_items", QStringLiteral("0")); }},
        {QStringLiteral("Cantidad total"), [](const Json& r) { return textoO(r, "total_cantidad", QStringLiteral("0")); }},
        {QStringLiteral("Estado"), [](const Json& r) { return textoO(r, "estado", QStringLiteral("-")); }},
    });
    // The name "PDF" is also what the connectActions handler below compares against, so both must
    // change together.
    model_->setActions(QStringLiteral("Acciones"), [](const Json&) {
        return QList<RowAction>{{QStringLiteral("PDF"), true, QStringLiteral("picture_as_pdf")}};
    });
    view_ = new TableCardsView(model_, this);
    view_->setBreakpoint(0);  // no narrow form: the table scrolls sideways
    QTableView* table = view_->table();
    table->setAccessibleName(QStringLiteral("Transferencias"));
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Seven data columns and the actions column, in that order. They add up to 1000 pixels, so a
    // narrower view needs the sideways scroll. A new column needs a width here and a higher loop
    // limit.
    const int widths[] = {150, 110, 170, 170, 80, 120, 110, 90};
    for (int c = 0; c < 8; ++c) table->setColumnWidth(c, widths[c]);
    auto* card = new QFrame(this);
    card->setFrameShape(QFrame::StyledPanel);
    auto* cardCol = new QVBoxLayout(card);
    cardCol->setContentsMargins(4, 4, 4, 4);
    cardCol->addWidget(view_);
    vacio_ = new QLabel(QStringLiteral("No hay transferencias registradas"), this);
    vacio_->setAlignment(Qt::AlignCenter);
    // The message and the table's card have the same stretch, and refresh shows one or the other,
    // so the visible one takes the free height.
    col->addWidget(vacio_, 1);
    reintentar_ = new QPushButton(QStringLiteral("Reintentar"), this);
    reintentar_->setAccessibleName(QStringLiteral("Reintentar"));
    reintentar_->setAutoDefault(false);
    col->addWidget(reintentar_, 0, Qt::AlignHCenter);
    // Asks for the page held in state_, which a failed load leaves as it was.
    connect(reintentar_, &QPushButton::clicked, this, [this] { _load(state_.currentPage); });
    col->addWidget(card, 1);
    model_->connectActions(view_->delegate(), this, [](const Json& row, const QString& name) {
        if (name == QLatin1String("PDF")) Navigator::go(pdfPath(row));
    });

    pager_ = new PagerBar(QStringLiteral("transferencias"), this);
    pager_->setWorded(false);
    col->addWidget(pager_);
    connect(pager_, &PagerBar::pageRequested, this, [this](int page) { _load(page); });

    refresh();
    _load(1);
}

TransferenciasInventarioScreen::~TransferenciasInventarioScreen() = default;

// A lote_id of "L-45" gives "/inventario/transferencias/L-45/pdf".
QString TransferenciasInventarioScreen::pdfPath(const Json& row) {
    return QStringLiteral("/inventario/transferencias/") + json_readers::textOrEmpty(fieldOrNull(row, "lote_id")) +
           QStringLiteral("/pdf");
}

void TransferenciasInventarioScreen::refresh() {
    actualizar_->setEnabled(!state_.loading);
    total_->setText(QStringLiteral("Total: ") + QString::number(state_.total) + QStringLiteral(" transferencias"));
    // During a load the model and the pager keep the previous page, which stays visible under the
    // busy mark until the reply is in.
    if (!state_.loading) {
        model_->setRows(state_.rows);
        pager_->setPage(state_.currentPage, state_.lastPage, state_.total);
    }
    // Counts the model's rows, so it must follow setRows. It is false during a load, which hides
    // the message and the retry button and brings the table back, even an empty one.
    const bool sinFilas = !state_.loading && model_->rowCount() == 0;
    // A failure is shown in place of an empty list and its zero total, with "Reintentar".
    const bool fallo = sinFilas && !state_.loadError.isEmpty();
    vacio_->setText(fallo ? state_.loadError : QStringLiteral("No hay transferencias registradas"));
    vacio_->setProperty("variant", fallo ? QStringLiteral("error") : QString());
    total_->setVisible(!fallo);
    vacio_->setVisible(sinFilas);
    reintentar_->setVisible(fallo);
    // The parent is the framed card around the view; hiding the view alone would leave an empty
    // frame.
    view_->parentWidget()->setVisible(!sinFilas);
    view_->setBusy(state_.loading);
}

// Throws on a reply it cannot use, and _load turns that into the error text. state_ is written in
// the last step, so a rejected reply leaves the former page whole.
void TransferenciasInventarioScreen::applyPage(const Json& reply) {
    // A page is an object holding its list of records; anything else is a failed read, and
    // the page numbers it lacks are those of page 1.
    if (!fieldOrNull(reply, "data").is_array()) json_readers::failInvalidReply();
    record_replies::PageState page =
        record_replies::leerPagina(record_replies::paginaConMeta(reply), 1, json_readers::kInvalidReply);
    json_readers::recordRows(page.rows);
    state_.setPage(std::move(page));
}

// Each call takes a number, and only the latest may change the state after the wait. If page 3 is
// requested while page 2 is pending, the reply for page 2 is dropped whenever it arrives, and
// loadEnded is emitted for page 3 alone.
QCoro::Task<void> TransferenciasInventarioScreen::_load(int page) {
    const unsigned seq = ++loadSeq_;
    state_.loading = true;
    refresh();
    QPointer<TransferenciasInventarioScreen> self(this);
    try {
        // The search text is read at each call, so a page change or a retry uses whatever the
        // field holds then, even if Enter was not pressed.
        QCoro::Task<Json> request = service_.obtenerTransferencias(page, search_->text());
        const Json reply = co_await std::move(request);
        if (!self || seq != loadSeq_) co_return;  // closed, or a newer load wins
        applyPage(reply);
        state_.loaded = true;
        state_.loadError.clear();
    } catch (const std::exception& e) {
        // An overtaken request also fails silently: no toast, and no error text over the newer
        // load.
        if (!self || seq != loadSeq_) co_return;
        const QString text = QStringLiteral("Error cargando transferencias: ") + apiErrorText(e);
        // Kept for refresh, which shows it when there are no rows; with rows on screen, the toast
        // is the only sign of the failure.
        state_.loadError = text;
        ToastService::show(this, text, true);
    }
    // Reached only by the latest load, so an overtaken one cannot remove the busy mark while the
    // newer one is still waiting.
    state_.loading = false;
    refresh();
    emit loadEnded();
}

#include "moc_transferencias_inventario_screen.cpp"

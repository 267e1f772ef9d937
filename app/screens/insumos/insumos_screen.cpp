/*
 * Shows the supplies as pages of cards with a search box, and opens, edits or deletes one from its
 * card's menu. Searching, paging, refreshing, retrying and coming back from a form all go through
 * `_cargarInsumos()`, which fills `state_`; `refresh()` then copies that into the model, pager and
 * filters. Loads may overlap, so each takes a number from `loadSeq_` and only the newest may
 * change the list. The coroutines check that the screen still exists after each wait. A resize
 * moves the search box and the new-supply button between a wide and a narrow layout.
 */
#include "screens/insumos/insumos_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/date_format.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "core/record_replies.h"
#include "screens/insumos/insumos_texto.h"
#include "services/insumos_service.h"
#include "widgets/busy_indicator.h"
#include "widgets/confirm_dialog.h"
#include "widgets/filtros_panel.h"
#include "widgets/material_icons.h"
#include "utils/theme_style.h"
#include "widgets/pager_bar.h"
#include "widgets/record_card.h"
#include "widgets/rows_table_model.h"
#include "widgets/screen_title_row.h"
#include "widgets/styled_frame.h"
#include "widgets/table_cards_view.h"

namespace it = insumos_texto;

namespace {

constexpr int kInsumosPorPagina = 20;
// One limit for every supply, whatever its unit. The comparisons are strict, so 99.99 is low and
// 100 is enough.
constexpr double kStockSuficiente = 100.0;

// A map's `nombre`, else the value itself as text.
QString nombreOTexto(const Json& value) {
    if (value.is_object()) return it::textoDe(fieldOrNull(value, "nombre"));
    return it::textoDe(value);
}

QString categoriaDe(const Json& r) {
    const QString t = nombreOTexto(fieldOrNull(r, "categoria"));
    return t.isEmpty() ? QStringLiteral("Sin categoría") : t;
}
QString unidadNombreDe(const Json& r) { return nombreOTexto(fieldOrNull(r, "unidad")); }
QString unidadSimboloDe(const Json& r) {
    // Only a unit given as an object can have a symbol. For one given as plain text this is empty,
    // and `stockUnidadDe()` falls back to the name.
    const Json& u = fieldOrNull(r, "unidad");
    return u.is_object() ? it::textoDe(fieldOrNull(u, "simbolo")) : QString();
}
// The unit written after the stock figure: symbol first, then name, then "N/D". A unit named
// "Kilogramo" with symbol "kg" gives "kg"; without the symbol it gives "Kilogramo".
QString stockUnidadDe(const Json& r) {
    const QString simbolo = unidadSimboloDe(r);
    if (!simbolo.isEmpty()) return simbolo;
    const QString nombre = unidadNombreDe(r);
    return nombre.isEmpty() ? QStringLiteral("N/D") : nombre;
}
double stockInsumoDe(const Json& r) { return it::decimalDe(fieldOrNull(r, "stock_actual")); }
QString fechaInsumoDe(const Json& r) {
    // `updated_at` is read only when `fecha_actualizacion` is null or absent; an empty text there
    // does not fall through to it.
    const Json& f = fieldOrNull(r, "fecha_actualizacion");
    return it::textoDe(f.is_null() ? fieldOrNull(r, "updated_at") : f);
}
std::optional<qint64> idInsumoDe(const Json& r) { return it::enteroDe(fieldOrNull(r, "id_insumo")); }

}  // namespace

InsumosScreen::InsumosScreen(InsumosService& insumos, CategoriasService&, UnidadesService&, QWidget* parent)
    : QWidget(parent), insumosService_(insumos) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    col->setSpacing(8);

    actualizar_ = addTitleRefreshRow(col, QStringLiteral("Gestión de Insumos"), this, palette().color(QPalette::ButtonText));

    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("Buscar insumo..."));
    search_->setAccessibleName(QStringLiteral("Buscar insumo..."));
    search_->setClearButtonEnabled(true);  // the clear icon shows only while there is text
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), palette().color(QPalette::Text), 18),
                       QLineEdit::LeadingPosition);
    nuevo_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), palette().color(QPalette::ButtonText), 18),
                             QStringLiteral("Nuevo Insumo"), this);
    nuevo_->setAccessibleName(QStringLiteral("Nuevo Insumo"));
    nuevo_->setAutoDefault(false);

    wideHolder_ = new QWidget(this);
    auto* wideRow = new QHBoxLayout(wideHolder_);
    wideRow->setContentsMargins(0, 0, 0, 0);
    // The row's own width is left out of the page's minimum width, so it does not keep the window
    // from being narrowed past the point where the layout switches.
    wideHolder_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    col->addWidget(wideHolder_);

    filtros_ = new FiltrosPanel(this);
    col->addWidget(filtros_);
    narrowHolder_ = new QWidget(this);
    auto* narrowRow = new QHBoxLayout(narrowHolder_);
    narrowRow->setContentsMargins(0, 0, 0, 0);
    col->addWidget(narrowHolder_);
    // Wide, the search takes the row beside the button; narrow, it goes into "Filtros" and
    // the button under it.
    filtrosFila_.add({search_, {wideRow, 1}, {filtros_->bodyLayout()}});
    filtrosFila_.add({nuevo_, {wideRow}, {narrowRow}});

    // Cards at every width: the view never reaches its table.
    model_ = new RowsTableModel(this);
    model_->setColumns({{QStringLiteral("Nombre"), [](const Json& r) { return it::textoDe(fieldOrNull(r, "nombre")); }}});
    view_ = new TableCardsView(model_, this);
    // A retry asks for the page last shown, since `currentPage` changes only when a reply is taken
    // in.
    connect(view_, &TableCardsView::retryRequested, this, [this] { _cargarInsumos(state_.currentPage); });
    view_->setView(TableCardsView::View::Cards);
    view_->setEmptyText(QStringLiteral("No hay insumos disponibles"), TableCardsView::EmptyPlace::Cards);
    view_->setCardFactory([this](int row, QWidget* parent) { return _buildCard(row, parent); });
    col->addWidget(view_, 1);
    pager_ = view_->addPager(QStringLiteral("insumos"), TableCardsView::PagerPlace::UnderView);

    connect(actualizar_, &QToolButton::clicked, this, [this] { _cargarInsumos(state_.currentPage); });
    // Each change of the text starts a load, with no delay; the sequence number in
    // `_cargarInsumos()` discards the replies overtaken by further typing. It goes to page 1
    // because the new search may have fewer pages than the one on screen.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        state_.busqueda = text;
        _cargarInsumos(1);
    });
    connect(nuevo_, &QPushButton::clicked, this, [this] { nuevoInsumo(); });
    // The open state is kept in `state_` because `refresh()` sets the panel from it on every call;
    // without this, the next refresh would undo the user's click.
    connect(filtros_, &FiltrosPanel::openChanged, this, [this](bool open) {
        state_.filtrosAbiertos = open;
        refresh();
    });
    connect(pager_, &PagerBar::pageRequested, this, [this](int page) { _cargarInsumos(page); });

    // Puts the search box and button into a layout before the first `refresh()`, which asks which
    // arrangement is in force. The first resize then corrects it to the real width.
    filtrosFila_.apply(true);
    refresh();
    _cargarInsumos(1);
}

InsumosScreen::~InsumosScreen() = default;

// Two separate widths matter here: the pager stacks below 640, and the filters turn narrow below
// 800. At 700 the filters are already in their panel while the pager is still on one line.
// `refresh()` runs only when `apply()` returns true, as it is what shows and hides the holders.
void InsumosScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    pager_->setStacked(event->size().width() < 640);
    if (filtrosFila_.apply(event->size().width() >= 800)) refresh();
}

// Gives day/month/year with two-digit day and month, so 5 March 2024 reads 05/03/2024. An empty
// text gives a dashed placeholder, and a text that does not parse is shown as it came.
QString InsumosScreen::_formatDate(const QString& text) {
    if (text.isEmpty()) return QStringLiteral("--/--/----");
    const QDateTime when = parseDateTime(text);
    if (!when.isValid()) return text;
    // The day is taken in local time, so it can differ from the one in the stored text: 02:00 UTC
    // on 5 March is 04/03/2024 in a zone five hours behind.
    const QDate d = when.toLocalTime().date();
    return QStringLiteral("%1/%2/%3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.year());
}

// Brings the widgets in line with `state_` and the current arrangement. It starts no load, so it
// can be called at any point once the constructor has built the widgets.
void InsumosScreen::refresh() {
    const bool wide = filtrosFila_.isWide();
    wideHolder_->setVisible(wide);
    filtros_->setVisible(!wide);
    narrowHolder_->setVisible(!wide);
    filtros_->setOpen(state_.filtrosAbiertos);
    // The signals are blocked because `textChanged` would start another load. The comparison
    // leaves the box alone while the user types, so the cursor does not jump.
    if (search_->text() != state_.busqueda) {
        const QSignalBlocker block(search_);
        search_->setText(state_.busqueda);
    }
    // During a load the model and pager keep the previous page, so the old cards stay until the
    // new rows are in `state_`.
    if (!state_.loading) {
        model_->setRows(state_.rows);
        pager_->setPage(state_.currentPage, state_.lastPage, state_.total);
    }
    // The pager stays in place while a page loads: it hides only when there is nothing to page.
    pager_->setVisible(state_.total > 0);
    view_->setBusy(state_.loading);
}

QLabel* InsumosScreen::vacioLabel() const { return view_->emptyLabel(); }

// The view holds the frames made by `_buildCard()`, and the record card sits inside each one,
// hence the search among the children. A widget without one is left out.
QList<RecordCard*> InsumosScreen::cards() const {
    QList<RecordCard*> out;
    for (QWidget* w : view_->cards())
        if (auto* c = w->findChild<RecordCard*>()) out << c;
    return out;
}

// A stock of 12.5 with unit "kg" gives "Stock bajo: 12.50 kg" in orange; 150 gives "Stock ok:
// 150.00 kg" in green.
QLabel* InsumosScreen::_buildStockPill(double stock, const QString& unidad, QWidget* parent) const {
    const bool bajo = stock < kStockSuficiente;
    // The three values go into one `arg()` call, which replaces them together. In chained calls, a
    // "%" followed by a digit in a unit's name would be taken for a placeholder.
    auto* pill = new QLabel(QStringLiteral("%1: %2 %3")
                                .arg(bajo ? QStringLiteral("Stock bajo") : QStringLiteral("Stock ok"),
                                     QString::number(stock, 'f', 2), unidad),
                            parent);
    pill->setObjectName(QStringLiteral("StockPill"));
    pill->setProperty("bajo", bajo);
    pill->setStyleSheet(QStringLiteral("#StockPill { background: %1; color: %2; border-radius: 10px; padding: 2px 10px; "
                                       "font-weight: bold; }")
                            .arg(bajo ? QStringLiteral("#FFF3E0") : QStringLiteral("#E8F5E9"),
                                 bajo ? QStringLiteral("#E65100") : QStringLiteral("#2E7D32")));
    return pill;
}

// Builds the card for one model row: a tile coloured by stock level, beside a record card with the
// date, the chips and the menu. The view calls it through the card factory and passes the parent
// that owns the result.
QWidget* InsumosScreen::_buildCard(int row, QWidget* parent) {
    const Json& r = model_->rowAt(row);
    const double stock = stockInsumoDe(r);
    const bool bajo = stock < kStockSuficiente;
    QFrame* frame = makeStyledFrame(parent, QStringLiteral("InsumoCard"), outlinedLook(8, QStringLiteral("#E0E0E0")));
    auto* linea = new QHBoxLayout(frame);
    linea->setContentsMargins(10, 10, 4, 4);
    auto* tile = new QLabel(frame);
    tile->setObjectName(QStringLiteral("InsumoTile"));
    tile->setFixedSize(42, 42);
    tile->setAlignment(Qt::AlignCenter);
    tile->setProperty("bajo", bajo);
    tile->setStyleSheet(QStringLiteral("#InsumoTile { background: %1; border-radius: 8px; }")
                            .arg(bajo ? QStringLiteral("#FFEBEE") : QStringLiteral("#E8F5E9")));
    tile->setPixmap(MaterialIcons::icon(bajo ? QStringLiteral("warning") : QStringLiteral("inventory_2"),
                                        bajo ? QColor(0xC6, 0x28, 0x28) : QColor(0x2E, 0x7D, 0x32), 24)
                        .pixmap(24, 24));
    // The tile shows only an icon, so its meaning is given here for screen readers.
    tile->setAccessibleName(bajo ? QStringLiteral("Stock bajo") : QStringLiteral("Stock ok"));
    linea->addWidget(tile, 0, Qt::AlignTop);

    auto* card = new RecordCard(it::textoDe(fieldOrNull(r, "nombre")), frame);
    card->setBorderless();
    linea->addWidget(card, 1);
    QLabel* fecha = card->addLine(QStringLiteral("Actualizado: ") + _formatDate(fechaInsumoDe(r)));
    fecha->setStyleSheet(QStringLiteral("color: #757575; font-size: 9pt;"));
    const QString unidad = unidadNombreDe(r);
    card->addChip(QStringLiteral("Categoria: ") + categoriaDe(r), QStringLiteral("category"));
    card->addChip(QStringLiteral("Unidad: ") + (unidad.isEmpty() ? QStringLiteral("N/D") : unidad),
                  QStringLiteral("straighten"));
    card->addChipWidget(_buildStockPill(stock, stockUnidadDe(r), card));
    // Without an integer id there is nothing to open or delete.
    const bool idOk = idInsumoDe(r).has_value();
    // The menu entries are recognised by their text: `runAction()` compares against these same
    // words, so a change here must be made there too.
    card->setTrailingMenu({{QStringLiteral("Editar"), idOk},
                           {QStringLiteral("Eliminar"), idOk, QStringLiteral("delete"), currentThemeColors().error}});
    // `r` refers to a row inside the model, which the next load replaces. The menu may be used
    // long after this method returns, so the handler keeps its own copy.
    const Json copy = r;
    connect(card, &RecordCard::actionTriggered, this, [this, copy](const QString& name) {
        // Leave the menu's own event handling before a dialog or a page opens.
        QTimer::singleShot(0, this, [this, copy, name] { runAction(copy, name); });
    });
    return frame;
}

// Reads the id again from the copied row and does nothing without one. A name other than the two
// known ones is ignored.
void InsumosScreen::runAction(const Json& row, const QString& name) {
    const auto id = idInsumoDe(row);
    if (!id) return;
    if (name == QLatin1String("Editar")) editarInsumo(*id);
    else if (name == QLatin1String("Eliminar")) _eliminarInsumo(*id);
}

// Opens the form for a new supply and waits until that page is left. The list is reloaded however
// the form ended, saved or not, and from page 1; without a navigator nothing happens.
QCoro::Task<void> InsumosScreen::nuevoInsumo() {
    QPointer<InsumosScreen> self(this);
    Navigator* nav = Navigator::instance();
    if (!nav) co_return;
    auto pushed = nav->pushAndWait(QStringLiteral("/insumos/nuevo"));
    co_await pushed;
    if (!self) co_return;
    _cargarInsumos(1);
}

QCoro::Task<void> InsumosScreen::editarInsumo(qint64 id) {
    QPointer<InsumosScreen> self(this);
    Navigator* nav = Navigator::instance();
    if (!nav) co_return;
    auto pushed = nav->pushAndWait(QStringLiteral("/insumos/editar/") + QString::number(id));
    co_await pushed;
    if (!self) co_return;
    // Unlike after creating, the page the user was on is kept, so the edited supply is looked for
    // where it was.
    _cargarInsumos(state_.currentPage);
}

// Loads one page for the current search text. The parameter is the page wanted; `currentPage`
// moves only once the reply is taken in, so after a failed request the pager still matches the
// rows on screen.
QCoro::Task<void> InsumosScreen::_cargarInsumos(int page) {
    // Typing "b" and then "bo" may start loads 5 and 6. When the reply to 5 comes, `loadSeq_` is
    // 6, so it is dropped, whichever of the two answers first.
    const unsigned seq = ++loadSeq_;
    state_.loading = true;
    refresh();
    QPointer<InsumosScreen> self(this);
    try {
        auto request = insumosService_.obtenerInsumos(state_.busqueda, page, kInsumosPorPagina);
        const Json reply = co_await request;
        if (!self || seq != loadSeq_) co_return;  // closed, or a newer load wins
        record_replies::tomarPagina(record_replies::paginaConMeta(reply), state_, false);
        // A reply that does not say its page is the page asked for, not the first.
        if (fieldOrNull(fieldOrNull(reply, "meta"), "current_page").is_null()) state_.currentPage = page;
    } catch (const std::exception& e) {
        if (!self || seq != loadSeq_) co_return;
        ToastService::show(this, QStringLiteral("Error al cargar insumos: ") + apiErrorText(e), true);
        // A list that holds no rows says why, with "Reintentar", rather than look empty.
        if (model_->rowCount() == 0) view_->setError(QStringLiteral("Error al cargar insumos: ") + apiErrorText(e));
    }
    if (!self || seq != loadSeq_) co_return;
    // Only the newest load gets this far, so an overtaken one cannot end the busy state while its
    // successor is still running.
    state_.loading = false;
    refresh();
}

// Asks for confirmation, deletes, then reloads. Both a refusal and an error end here with a toast
// and without a reload.
QCoro::Task<void> InsumosScreen::_eliminarInsumo(qint64 id) {
    QPointer<InsumosScreen> self(this);
    auto asking = ConfirmDialog::ask(this, QStringLiteral("Eliminar Insumo"),
                                     QStringLiteral("¿Estás seguro de que deseas eliminar este insumo?"),
                                     QStringLiteral("Cancelar"), QStringLiteral("Eliminar"), false,
                                     ConfirmDialog::Tone::Danger);
    const std::optional<bool> answer = co_await asking;
    // Only an explicit yes goes on; an empty answer counts the same as "Cancelar".
    if (!self || answer != std::optional<bool>(true)) co_return;
    try {
        auto request = insumosService_.eliminarInsumo(id);
        const InsumosService::Reply reply = co_await request;
        if (!self) co_return;
        if (!reply.accepted()) {
            // A refusal is told as one and the list stays as it is.
            ToastService::show(this, QStringLiteral("Error al eliminar: ") + it::rechazo(reply), true);
            co_return;
        }
    } catch (const std::exception& e) {
        if (self) ToastService::show(this, QStringLiteral("Error al eliminar: ") + apiErrorText(e), true);
        co_return;
    }
    ToastService::show(this, QStringLiteral("Insumo eliminado"), false, true);
    // Deleting the only row of a page leaves that page empty, so the one before it is loaded: from
    // page 3 with one row to page 2. Page 1 has none before it and is loaded again. The rows still
    // describe the page as it was before the deletion, hence the test for 1 and not 0.
    const bool ultimaFila = state_.rows.is_array() && state_.rows.size() == 1;
    _cargarInsumos(ultimaFila && state_.currentPage > 1 ? state_.currentPage - 1 : state_.currentPage);
}

QToolButton* InsumosScreen::filtrosHeader() const { return filtros_->header(); }
QWidget* InsumosScreen::filtrosPanel() const { return filtros_; }
QWidget* InsumosScreen::filtrosBody() const { return filtros_->body(); }

#include "moc_insumos_screen.cpp"

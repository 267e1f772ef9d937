/*
 * Shows the paged customer list with its search, filters and row actions, as a table or as cards.
 * Filters, pager and retry all lead to cargar, which reads one page from the service, stores it in
 * state_ and hands the rows to the model that both views draw from. Handlers change state_ first
 * and then call refresh, directly or through cargar; refresh is where the widgets are brought in
 * line with that state. A counter lets only the newest read touch the screen. Permissions decide
 * whether the add button shows and are tested again when an action runs.
 */
#include "screens/clientes/clientes_screen.h"

#include <utility>

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "core/session_view.h"
#include "screens/clientes/clientes_formato.h"
#include "screens/clientes/clientes_table_model.h"
#include "services/clientes_service.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/material_icons.h"
#include "widgets/pager_bar.h"
#include "widgets/row_actions_delegate.h"
#include "widgets/table_cards_view.h"

namespace {

QComboBox* selector(const QString& name, const QList<QPair<QString, QString>>& entries, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setAccessibleName(name);
    c->setToolTip(name);
    // The value goes in as item data, which the handlers read back; the label can change without
    // touching the state or the request.
    for (const auto& [value, label] : entries) c->addItem(label, value);
    return c;
}

}  // namespace

ClientesScreen::ClientesScreen(ClientesService& service, const SessionView& session, QWidget* parent)
    : QWidget(parent), service_(service), session_(session) {
    setObjectName(QStringLiteral("ClientesScreen"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    col->setSpacing(8);

    auto* titleRow = new QHBoxLayout();
    titleRow->addStretch();
    titleRow->addWidget(makeScreenTitle(QStringLiteral("Clientes"), this));
    titleRow->addStretch();
    actualizar_ = new QToolButton(this);
    actualizar_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), themeIconColor(), 20));
    actualizar_->setToolTip(QStringLiteral("Actualizar"));
    actualizar_->setAccessibleName(QStringLiteral("Actualizar"));
    titleRow->addWidget(actualizar_);
    col->addLayout(titleRow);

    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("Buscar (nombre, DNI...)"));
    search_->setAccessibleName(QStringLiteral("Buscar (nombre, DNI...)"));
    search_->setClearButtonEnabled(true);
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), themeIconColor(), 18), QLineEdit::LeadingPosition);
    tipo_ = selector(QStringLiteral("Tipo de cliente"),
                     {{"all", "Todos los tipos"}, {"Persona", "Persona"}, {"Empresa", "Empresa"}}, this);
    orden_ = selector(QStringLiteral("Orden"),
                      {{"Fecha creado Desc", "Fecha creado Desc"},
                       {"Fecha creado Asc", "Fecha creado Asc"},
                       {"Nombre Asc", "Nombre Asc"},
                       {"Nombre Desc", "Nombre Desc"}},
                      this);
    vista_ = selector(QStringLiteral("Vista"),
                      {{"auto", "Vista automatica"}, {"movil", "Vista movil (cards)"}, {"tabla", "Tabla con scroll horizontal"}},
                      this);
    nuevo_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), themeIconColor(), 18),
                             QStringLiteral("Nuevo Cliente"), this);
    nuevo_->setAccessibleName(QStringLiteral("Nuevo Cliente"));
    nuevo_->setAutoDefault(false);

    // Wide: one centred row of fixed widths.
    wideRow_ = new QWidget(this);
    auto* wideLayout = new QHBoxLayout(wideRow_);
    wideLayout->setContentsMargins(0, 0, 0, 0);
    // The two stretches take positions 0 and 1 of the row; the filters are later inserted between
    // them, which keeps the group centred.
    wideLayout->addStretch();
    wideLayout->addStretch();
    col->addWidget(wideRow_);

    // Narrow: the "Filtros" card, closed at first, and the add button under it.
    filtrosCard_ = new QFrame(this);
    filtrosCard_->setFrameShape(QFrame::StyledPanel);
    auto* cardCol = new QVBoxLayout(filtrosCard_);
    filtrosHeader_ = new QToolButton(filtrosCard_);
    filtrosHeader_->setText(QStringLiteral("Filtros"));
    filtrosHeader_->setAccessibleName(QStringLiteral("Filtros"));
    filtrosHeader_->setIcon(MaterialIcons::icon(QStringLiteral("filter_list"), themeIconColor(), 18));
    filtrosHeader_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    filtrosHeader_->setCheckable(true);
    filtrosHeader_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cardCol->addWidget(filtrosHeader_);
    filtrosBody_ = new QWidget(filtrosCard_);
    filtrosLayout_ = new QVBoxLayout(filtrosBody_);
    filtrosLayout_->setContentsMargins(0, 0, 0, 0);
    cardCol->addWidget(filtrosBody_);
    col->addWidget(filtrosCard_);
    nuevoHolder_ = new QWidget(this);
    auto* nh = new QHBoxLayout(nuevoHolder_);
    nh->setContentsMargins(0, 0, 0, 0);
    col->addWidget(nuevoHolder_);
    // Between the row's stretches the filters take their widths as far as the row has
    // room: a fixed sum would hold the window wider than 800 px. The view is chosen in
    // the narrow layout only.
    const std::pair<QWidget*, int> enFila[] = {{search_, 260}, {tipo_, 220}, {orden_, 220}};
    // Counting starts after the leading stretch: search goes to 1, type to 2 and order to 3, which
    // leaves 4 for the add button, still before the closing stretch.
    int posicion = 1;
    for (const auto& [w, max] : enFila) {
        w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        filtrosFila_.add({.widget = w,
                          .wide = {.layout = wideLayout, .index = posicion++},
                          .narrow = {.layout = filtrosLayout_},
                          .wideMinWidth = 120,
                          .wideMaxWidth = max});
    }
    // No wide place is given for the view selector, so layoutFilters has to hide it when the row
    // is wide.
    filtrosFila_.add({.widget = vista_, .narrow = {.layout = filtrosLayout_}});
    filtrosFila_.add({.widget = nuevo_, .wide = {.layout = wideLayout, .index = posicion}, .narrow = {.layout = nh}});

    // The model asks for permissions through this function instead of holding the session; the
    // function captures the screen, which is also the model's parent.
    model_ = new ClientesTableModel([this](const QString& k) { return session_.hasPermission(k); }, this);

    // The list: the table from 800 px of the screen's width (or as chosen), painted
    // cards below it; "Sin clientes" on a page of its own; a failed read in place of the
    // rows while none are held.
    view_ = new TableCardsView(model_, this);
    view_->setEmptyText(QStringLiteral("Sin clientes"));
    table_ = view_->table();
    table_->setAccessibleName(QStringLiteral("Clientes"));
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->horizontalHeader()->setStretchLastSection(false);
    // Rows of one height, so thousands of rows are laid out without measuring each.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(52);
    // One width for each column, in column order. They add up to 1310 px, so a narrower table
    // scrolls sideways instead of squeezing its columns. A column added to the model without a
    // width here would get 0 and not be seen.
    const int anchos[ClientesTableModel::ColumnCount] = {60, 200, 130, 110, 180, 120, 90, 80, 120, 120, 100};
    for (int c = 0; c < ClientesTableModel::ColumnCount; ++c) table_->setColumnWidth(c, anchos[c]);
    tableDelegate_ = view_->delegate();

    cards_ = new QListView(this);
    cards_->setAccessibleName(QStringLiteral("Clientes"));
    // The cards model wraps the table's model, so the rows are set once, in cargar, for both
    // views.
    cards_->setModel(new ClienteCardsModel(*model_, cards_));
    cards_->setResizeMode(QListView::Adjust);
    // Every card has the same height (the chips sit in a grid set by the width).
    cards_->setUniformItemSizes(true);
    cards_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    cards_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cards_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cards_->setSelectionMode(QAbstractItemView::SingleSelection);
    cards_->setFrameShape(QFrame::NoFrame);
    cardDelegate_ = new ClienteCardDelegate(*model_, cards_);
    view_->setCardsView(cards_);
    PagerBar* pager = view_->addPager(QStringLiteral("clientes"));
    // The returned task is dropped here and in the other handlers: the read goes on by itself, and
    // cargar deals with its own failures.
    connect(pager, &PagerBar::pageRequested, this, [this](int page) { cargar(page); });
    // Asks again for the page held in the state, not for the one whose read failed.
    connect(view_, &TableCardsView::retryRequested, this, [this] { cargar(state_.currentPage); });
    col->addWidget(view_, 1);

    connect(actualizar_, &QToolButton::clicked, this, [this] { cargar(state_.currentPage); });
    // Typing alone reads nothing; the search is sent on Enter, and from page 1 because the old
    // page number may not exist in the new result.
    connect(search_, &QLineEdit::returnPressed, this, [this] { cargar(1); });
    // The activated signal comes from a user's choice only, so setting the index from code would
    // not start a read.
    connect(tipo_, &QComboBox::activated, this, [this](int i) {
        const QString v = tipo_->itemData(i).toString();
        state_.tipoCliente = v.isEmpty() ? QStringLiteral("all") : v;
        cargar(1);
    });
    connect(orden_, &QComboBox::activated, this, [this](int i) {
        const QString v = orden_->itemData(i).toString();
        state_.orden = v.isEmpty() ? QStringLiteral("Fecha creado Desc") : v;
        cargar(1);
    });
    connect(vista_, &QComboBox::activated, this, [this](int i) {
        const QString v = vista_->itemData(i).toString();
        state_.vista = v.isEmpty() ? QStringLiteral("auto") : v;
        // The view changes only how the held rows are drawn, so no new read is needed.
        refresh();
    });
    connect(filtrosHeader_, &QToolButton::toggled, this, [this](bool open) {
        state_.filtrosAbiertos = open;
        refresh();
    });
    connect(nuevo_, &QPushButton::clicked, this, [this] { ir(QStringLiteral("/clientes/nuevo"), false); });
    connect(tableDelegate_, &RowActionsDelegate::actionTriggered, this,
            [this](int row, const QString& name) { runAction(row, name); });
    connect(cardDelegate_, &ClienteCardDelegate::menuRequested, this,
            [this](int row, QPoint pos) { openCardMenu(row, pos); });
    // The filters need their places before the first read; cargar then runs up to its await inside
    // this constructor, so all widgets and connections must exist by now.
    refresh();
    cargar(1);
}

ClientesScreen::~ClientesScreen() = default;

bool ClientesScreen::esAmplio() const { return width() >= kAnchoAmplio; }

// An explicit choice wins at any width; only the automatic view follows the window.
bool ClientesScreen::usaTabla() const {
    if (state_.vista == QLatin1String("tabla")) return true;
    if (state_.vista == QLatin1String("movil")) return false;
    return esAmplio();
}

QWidget* ClientesScreen::currentPage() const { return view_->currentPage(); }
QWidget* ClientesScreen::busyPage() const { return view_->busyPage(); }
// Table and cards share one pager, so both getters return the same widget.
PagerBar* ClientesScreen::tablePager() const { return view_->pager(); }
PagerBar* ClientesScreen::cardsPager() const { return view_->pager(); }
QLabel* ClientesScreen::emptyLabel() const { return view_->emptyLabel(); }
QMenu* ClientesScreen::currentMenu() const { return menu_; }

void ClientesScreen::ir(const QString& path, bool push) {
    Navigator* n = Navigator::instance();
    if (!n) return;
    if (push) n->push(path);
    else n->go(path);
}

void ClientesScreen::runAction(int row, const QString& name) {
    // The row number comes from a delegate or a menu entry, so it is checked against the rows held
    // now.
    if (row < 0 || row >= model_->rowCount()) return;
    const Json& r = model_->rowAt(row);
    const QString id = clientes::texto(r, "id");
    if (id.isEmpty()) return;
    // The permission is asked again at this point, whatever the view offered; an unknown name or a
    // missing permission does nothing.
    if (name == QLatin1String("Ver") && session_.hasPermission(QStringLiteral("clientes.ver")))
        ir(QStringLiteral("/clientes/ver/") + id, false);
    else if (name == QLatin1String("Editar") && session_.hasPermission(QStringLiteral("clientes.editar")))
        ir(QStringLiteral("/clientes/editar/") + id, false);
    else if ((name == QLatin1String("Ventas") || name == QLatin1String("Ver Ventas")) &&
             session_.hasPermission(QStringLiteral("ventas.ver")))
        // Pushed, so that going back finds the list as it was.
        ir(QStringLiteral("/clientes/") + id + QStringLiteral("/ventas"), true);
}

QMenu* ClientesScreen::openCardMenu(int row, QPoint globalPos) {
    if (row < 0 || row >= model_->rowCount()) return nullptr;
    const QList<RowAction> actions = model_->cardActions();
    if (actions.isEmpty()) return nullptr;
    // One card menu at a time: the earlier one is closed before the new one takes its place.
    if (menu_) menu_->close();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(QStringLiteral("Acciones del cliente"));
    for (const RowAction& a : actions) {
        QAction* act = menu->addAction(MaterialIcons::icon(RowActionsDelegate::iconFor(a), themeIconColor(), 18), a.name);
        // Copied because the entry's handler runs after this function has ended and its list of
        // actions is gone.
        const QString name = a.name;
        connect(act, &QAction::triggered, this, [this, row, name] { runAction(row, name); });
    }
    menu_ = menu;
    // A null point, which for QPoint means 0,0, stands for no position given; the menu then opens
    // at the centre of the card.
    if (globalPos.isNull()) globalPos = cards_->viewport()->mapToGlobal(cards_->visualRect(cards_->model()->index(row, 0)).center());
    // Unlike exec, popup returns at once, so the caller gets the menu while it is still open.
    menu->popup(globalPos);
    return menu;
}

// Each call takes a new number and only the latest may change the screen. If page 2 is asked for
// while page 1 is being read, the counter goes from 1 to 2; the reply for page 1 then finds 1
// against 2 and leaves without clearing the busy state, which now belongs to the second read.
QCoro::Task<void> ClientesScreen::cargar(int page) {
    const unsigned seq = ++loadSeq_;
    state_.loading = true;
    refresh();
    QPointer<ClientesScreen> self(this);
    // The filters are read before the await, so a change made during the read does not alter this
    // request. The "all" entry is sent as an empty type.
    const QString busqueda = search_->text().trimmed();
    const QString tipo = state_.tipoCliente == QLatin1String("all") ? QString() : state_.tipoCliente;
    const QString orden = state_.orden;
    Json reply;
    try {
        auto task = service_.listarClientes(busqueda, orden, page, tipo);
        reply = co_await std::move(task);
    } catch (const std::exception& e) {
        // The screen may be gone after the await, so self is tested first: loadSeq_ is a member
        // and must not be read once the screen is destroyed.
        if (!self || seq != loadSeq_) co_return;
        // What was shown stays; the user learns why nothing new came. A list that holds
        // no rows says why in their place, with "Reintentar", rather than "Sin clientes".
        const QString texto = QStringLiteral("Error cargando clientes: ") + apiErrorText(e);
        ToastService::show(this, texto, true);
        if (state_.rows.empty()) state_.loadError = texto;
        state_.loading = false;
        refresh();
        emit loaded();
        co_return;
    }
    if (!self || seq != loadSeq_) co_return;
    try {
        // A reply that cannot be read throws while the argument is built, before setPage runs, so
        // the rows and page numbers on show stay as they were.
        state_.setPage(clientes::leerPagina(reply, page));
        state_.loadError.clear();
        model_->setRows(state_.rows);
    } catch (const std::exception& e) {
        const QString texto = QStringLiteral("Error cargando clientes: ") + QString::fromUtf8(e.what());
        ToastService::show(this, texto, true);
        if (state_.rows.empty()) state_.loadError = texto;
    }
    state_.loading = false;
    refresh();
    // Sent after a good or a failed read alike, but not for one that a newer call has overtaken.
    emit loaded();
}

void ClientesScreen::layoutFilters() {
    const bool amplio = esAmplio();
    // Moves the same widgets between the wide row and the narrow card, so a typed search and the
    // chosen filters survive the change.
    filtrosFila_.apply(amplio);
    wideRow_->setVisible(amplio);
    filtrosCard_->setVisible(!amplio);
    // The view can be chosen in the narrow layout only.
    vista_->setVisible(!amplio);
    filtrosBody_->setVisible(state_.filtrosAbiertos);
    // A changed check state emits toggled, whose handler calls refresh and comes back here; by
    // then both values agree and the round ends.
    if (filtrosHeader_->isChecked() != state_.filtrosAbiertos) filtrosHeader_->setChecked(state_.filtrosAbiertos);
    filtrosHeader_->setArrowType(state_.filtrosAbiertos ? Qt::DownArrow : Qt::RightArrow);
    const bool puedeCrear = session_.hasPermission(QStringLiteral("clientes.crear"));
    nuevo_->setVisible(puedeCrear);
    // The holder is hidden along with the button, so it leaves no empty strip in the wide layout
    // or without the permission.
    nuevoHolder_->setVisible(!amplio && puedeCrear);
    nuevo_->setEnabled(!state_.loading);
}

// Can be called at any time and repeated, since it works from state_ and the current width alone.
void ClientesScreen::refresh() {
    layoutFilters();
    view_->pager()->setPage(state_.currentPage, state_.lastPage, state_.total);
    view_->setView(usaTabla() ? TableCardsView::View::Table : TableCardsView::View::Cards);
    // The failed read shows only while no rows are held; rows already shown stay.
    view_->setError(state_.rows.empty() ? state_.loadError : QString());
    if (view_->isBusy() != state_.loading) view_->setBusy(state_.loading);
}

void ClientesScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Acts only when nothing is placed yet or the width has crossed kAnchoAmplio, so dragging the
    // window edge does not lay out the filters at every pixel.
    if (!filtrosFila_.isPlaced() || esAmplio() != filtrosFila_.isWide()) refresh();
}

#include "moc_clientes_screen.cpp"

/*
 * Shows the supplier list as a table or as cards, with a search, a category filter and ways to
 * open, edit or create a supplier. A load passes its reply to _aplicar, which replaces the list in
 * state_ and rebuilds the model's rows; these are mere indexes into that list, so the two must
 * change together. refresh() then derives the visible widgets and texts from state_, the session
 * and the view, and is called after each change of layout or loading state. Table and card actions
 * both end in runAction, deferred to the event loop because navigating deletes the page.
 */
#include "screens/proveedores/proveedores_screen.h"

#include <limits>

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/toast_service.h"
#include "core/navigator.h"
#include "core/session_view.h"
#include "screens/proveedores/proveedor_form_screen.h"
#include "screens/proveedores/proveedores_celdas.h"
#include "services/proveedores_service.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/filtros_panel.h"
#include "widgets/lazy_cards_list.h"
#include "widgets/material_icons.h"
#include "widgets/record_card.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

namespace pm = proveedores_model;

namespace {

// The limit itself counts as wide: 799 px gives cards, 800 the table.
constexpr int kProveedoresAncho = 800;
// These positions must match the order of the columns given to setColumns.
constexpr int kProvColNombre = 0;
constexpr int kProvColCategoria = 1;

// These texts are both what the user reads and the names runAction compares, so the table and the
// card menu each need their own pair handled there.
const QString kProvVerProveedor = QStringLiteral("Ver proveedor");
const QString kProvEditarProveedor = QStringLiteral("Editar proveedor");
const QString kProvMenuVer = QStringLiteral("Ver");
const QString kProvMenuEditar = QStringLiteral("Editar");

// Makes a missing and a blank category the same empty text, so the table's pill and the card's
// pill appear under the same condition.
QString proveedorCategoriaLimpia(const pm::Proveedor& p) { return p.categoria.value_or(QString()).trimmed(); }

QPushButton* proveedoresBoton(const QString& icon, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(MaterialIcons::icon(icon, themeIconColor(), 18), text, parent);
    b->setAccessibleName(text);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// Rows are indexes into the screen's shown suppliers; the category cell says whether it
// has a pill to paint.
class ProveedoresTableModel : public RowsTableModel {
public:
    using RowsTableModel::RowsTableModel;
    // Borrowed, and to be set before any row is read. It points at the vector itself and not at
    // its elements, so it stays valid when the list is replaced.
    const std::vector<pm::Proveedor>* records = nullptr;

    // There is no range check here: a row left over from a longer list would read past the end,
    // which is why showList must follow every replacement of the list.
    const pm::Proveedor& recordAt(const Json& row) const { return (*records)[row.get<size_t>()]; }

    QVariant data(const QModelIndex& index, int role) const override {
        // A category of blanks answers false here while its text column shows "-"; other roles and
        // columns go to the base model.
        if (role == ProveedorCeldaDelegate::PillRole && index.isValid() && index.column() == kProvColCategoria)
            return !proveedorCategoriaLimpia(recordAt(rowAt(index.row()))).isEmpty();
        return RowsTableModel::data(index, role);
    }
};

QString ProveedoresScreen::_textOrDash(const std::optional<QString>& value) {
    const QString t = value.value_or(QString()).trimmed();
    return t.isEmpty() ? QStringLiteral("-") : t;
}

QString ProveedoresScreen::encontradosTexto(size_t count) {
    return QString::number(count) + QStringLiteral(" proveedores encontrados");
}

ProveedoresScreen::ProveedoresScreen(ProveedoresService& service, const SessionView& session, QWidget* parent)
    : QWidget(parent), service_(service), session_(session) {
    // The service and the session are kept by reference and must outlive the page. The order below
    // matters too: applyLayout and _load at the end touch nearly all the widgets, so these have to
    // exist by then.
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    col->setSpacing(8);
    col->addWidget(makeScreenTitle(QStringLiteral("Proveedores"), this), 0, Qt::AlignHCenter);

    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("Buscar proveedores"));
    search_->setAccessibleName(QStringLiteral("Buscar proveedores"));
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), themeIconColor(), 18), QLineEdit::LeadingPosition);

    // Label and combo share one holder so that they move between the two layouts as a unit.
    categoriaBox_ = new QWidget(this);
    auto* cb = new QVBoxLayout(categoriaBox_);
    cb->setContentsMargins(0, 0, 0, 0);
    cb->setSpacing(2);
    auto* categoriaLabel = new QLabel(QStringLiteral("Categoría"), categoriaBox_);
    categoria_ = new QComboBox(categoriaBox_);
    categoria_->setAccessibleName(QStringLiteral("Categoría"));
    categoriaLabel->setBuddy(categoria_);
    // The filter value is in the item's data, apart from its text, because applyLayout rewords
    // this first item.
    categoria_->addItem(QStringLiteral("Todas"), QStringLiteral("all"));
    // Taken from the form's own list, so the filter offers the categories the form knows.
    for (const QString& c : ProveedorFormScreen::categorias()) categoria_->addItem(c, c);
    cb->addWidget(categoriaLabel);
    cb->addWidget(categoria_);

    actualizar_ = proveedoresBoton(QStringLiteral("refresh"), QStringLiteral("Actualizar"), this);
    nuevo_ = proveedoresBoton(QStringLiteral("add"), QStringLiteral("Nuevo"), this);

    // This row and the buttons' row below start empty; the layout switch puts the controls into
    // them.
    wideHolder_ = new QWidget(this);
    auto* wideRow = new QHBoxLayout(wideHolder_);
    wideRow->setContentsMargins(0, 0, 0, 0);
    col->addWidget(wideHolder_);
    filtrosPanel_ = new FiltrosPanel(this);
    col->addWidget(filtrosPanel_);
    botonesHolder_ = new QWidget(this);
    auto* botonesRow = new QHBoxLayout(botonesHolder_);
    botonesRow->setContentsMargins(0, 0, 0, 0);
    col->addWidget(botonesHolder_);
    // Wide, one row along the bottom; narrow, the search and the category in "Filtros"
    // and the two buttons sharing the row under it.
    QVBoxLayout* panel = filtrosPanel_->bodyLayout();
    filtrosFila_.add({search_, {wideRow, 1, Qt::AlignBottom}, {panel}});
    filtrosFila_.add({categoriaBox_, {wideRow, 0, Qt::AlignBottom}, {panel}, 220});
    filtrosFila_.add({actualizar_, {wideRow, 0, Qt::AlignBottom}, {botonesRow, 1}});
    filtrosFila_.add({nuevo_, {wideRow, 0, Qt::AlignBottom}, {botonesRow, 1}});

    // Has the same stretch as the view below, since refresh() shows one in place of the other.
    vacio_ = new QLabel(QStringLiteral("Sin proveedores"), this);
    vacio_->setAlignment(Qt::AlignCenter);
    col->addWidget(vacio_, 1);

    auto* model = new ProveedoresTableModel(this);
    model->records = &state_.proveedores;
    model_ = model;
    // The written return type matters: a deduced one would drop the reference and copy the whole
    // supplier for each cell.
    auto rec = [model](const Json& r) -> const pm::Proveedor& { return model->recordAt(r); };
    model_->setColumns({
        {QStringLiteral("Nombre"), [rec](const Json& r) { return rec(r).nombre; }},
        {QStringLiteral("Categoría"), [rec](const Json& r) { return _textOrDash(rec(r).categoria); }},
        {QStringLiteral("Email"), [rec](const Json& r) { return _textOrDash(rec(r).email); }},
        {QStringLiteral("Teléfono"), [rec](const Json& r) { return _textOrDash(rec(r).telefono); }},
        {QStringLiteral("RTN"), [rec](const Json& r) { return _textOrDash(rec(r).rtn); }},
    });
    // Permissions are looked up when the model asks for a row's actions, not when the column is
    // set up.
    model_->setActions(QStringLiteral("Acciones"), [this, rec](const Json& r) { return acciones(rec(r), false); });

    view_ = new TableCardsView(model_, this);
    connect(view_, &TableCardsView::retryRequested, this, [this] { _load(); });
    view_->setLazyCards(true);
    view_->lazyCards()->setAccessibleName(QStringLiteral("Proveedores"));
    QTableView* table = view_->table();
    table->setAccessibleName(QStringLiteral("Proveedores"));
    table->setAlternatingRowColors(true);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Room for the two lines the cell delegates draw: a line spacing of 16 gives rows of 50 px, of
    // which the delegate's margins take 6 and leave 44 for 32 px of text.
    table->verticalHeader()->setDefaultSectionSize(fontMetrics().lineSpacing() * 2 + 18);
    // At least 1080 px of columns; the last one takes what a wider table has over.
    const int widths[] = {270, 150, 250, 140, 160, 110};
    // Five data columns and the actions column.
    for (int c = 0; c < 6; ++c) table->setColumnWidth(c, widths[c]);
    // A view does not take ownership of its delegates, so the table is given as their parent.
    table->setItemDelegateForColumn(kProvColNombre,
                                    new ProveedorCeldaDelegate(ProveedorCeldaDelegate::Kind::Nombre, table));
    table->setItemDelegateForColumn(kProvColCategoria,
                                    new ProveedorCeldaDelegate(ProveedorCeldaDelegate::Kind::Categoria, table));
    auto* texto = new ProveedorCeldaDelegate(ProveedorCeldaDelegate::Kind::Texto, table);
    // Email, phone and RTN share one delegate, which keeps no state per column; the actions column
    // is left out.
    for (int c = 2; c <= 4; ++c) table->setItemDelegateForColumn(c, texto);
    // Needs view_ to hang the header on, and must run before the first refresh(), which writes to
    // the header's labels.
    buildHeader();
    view_->setCardFactory([this](int row, QWidget* parent) { return buildCard(row, parent); });
    col->addWidget(view_, 1);

    // The search text is read inside _load, so the refresh button and a category choice also send
    // whatever has been typed.
    connect(search_, &QLineEdit::returnPressed, this, [this] { _load(); });
    connect(actualizar_, &QPushButton::clicked, this, [this] { _load(); });
    // activated comes from the user's choice and not from changes made in code; it also comes when
    // the same item is picked again, which then reloads.
    connect(categoria_, &QComboBox::activated, this, [this](int index) {
        const QString value = categoria_->itemData(index).toString();
        state_.categoria = value.isEmpty() ? QStringLiteral("all") : value;
        _load();
    });
    connect(nuevo_, &QPushButton::clicked, this, [] {
        Navigator::go(QStringLiteral("/proveedores/nuevo"));
    });
    connect(filtrosPanel_, &FiltrosPanel::openChanged, this, [this](bool open) { state_.filtrosAbiertos = open; });
    connect(view_->delegate(), &RowActionsDelegate::actionTriggered, this, [this](int row, const QString& name) {
        // The row number comes from the view, so it is checked against the current list before it
        // is used as an index.
        if (row < 0 || row >= static_cast<int>(state_.proveedores.size())) return;
        // The id is copied because a load may replace the list before the timer fires. With the
        // page as its context, the timer is dropped if the page goes first.
        const std::optional<qint64> id = state_.proveedores[static_cast<size_t>(row)].id;
        // Leaving the page deletes it: not from inside the table's own event.
        QTimer::singleShot(0, this, [this, id, name] { runAction(id, name); });
    });

    // Starts wide whatever the real size; the first resize event corrects it.
    applyLayout(true);
    _load();
}

ProveedoresScreen::~ProveedoresScreen() = default;

void ProveedoresScreen::buildHeader() {
    header_ = new QFrame(this);
    header_->setObjectName(QStringLiteral("ProveedoresHeader"));
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(12, 8, 12, 8);
    auto* icon = new QLabel(header_);
    icon->setPixmap(MaterialIcons::icon(QStringLiteral("local_shipping"), themeIconColor(), 20).pixmap(20, 20));
    row->addWidget(icon);
    encontrados_ = new QLabel(header_);
    // Needed for the bold count. Only a number is put into that markup, while the category label
    // beside it is plain text so that its value is shown literally.
    encontrados_->setTextFormat(Qt::RichText);
    row->addWidget(encontrados_, 1);
    filtro_ = new QLabel(header_);
    filtro_->setTextFormat(Qt::PlainText);
    row->addWidget(filtro_);
    view_->setTableHeader(header_);
}

void ProveedoresScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The new width comes from the event and counts the whole page, margins included.
    applyLayout(event->size().width() >= kProveedoresAncho);
}

void ProveedoresScreen::applyLayout(bool wide) {
    // Goes on only when the layout really switches, so dragging from 900 to 1000 px rebuilds
    // nothing.
    if (!filtrosFila_.apply(wide)) return;
    categoria_->setItemText(0, wide ? QStringLiteral("Todas") : QStringLiteral("Todas las categorías"));
    // The page decides, not the view's own width: 0 and the largest int are limits that put every
    // real width on one side.
    view_->setBreakpoint(wide ? 0 : std::numeric_limits<int>::max());
    refresh();
}

void ProveedoresScreen::showList() {
    Json indexes = Json::array();
    // Three suppliers give the rows [0, 1, 2]; the records themselves stay in state_.
    for (size_t i = 0; i < state_.proveedores.size(); ++i) indexes.push_back(i);
    model_->setRows(std::move(indexes));
}

void ProveedoresScreen::refresh() {
    const bool wide = filtrosFila_.isWide();
    wideHolder_->setVisible(wide);
    filtrosPanel_->setVisible(!wide);
    // The open state is kept in state_, so the panel comes back as the user left it after a spell
    // in the wide layout.
    filtrosPanel_->setOpen(state_.filtrosAbiertos);
    botonesHolder_->setVisible(!wide);
    // Permissions are asked anew on every rebuild.
    nuevo_->setVisible(session_.hasPermission(QStringLiteral("proveedores.crear")));
    // Only this button is blocked during a load; a search or a category choice may start a newer
    // one, which replaces it.
    actualizar_->setEnabled(!state_.loading);
    encontrados_->setText(QStringLiteral("<b>%1</b> proveedores encontrados").arg(state_.proveedores.size()));
    // The same sentence without the bold tags, for assistive tools.
    encontrados_->setAccessibleName(encontradosTexto(state_.proveedores.size()));
    filtro_->setText(state_.categoria == QLatin1String("all") ? QStringLiteral("Todas las categorías")
                                                              : state_.categoria);
    // A failed read with no rows is told by the list's failed-read page, not "Sin proveedores".
    const bool sinFilas = !state_.loading && state_.proveedores.empty() && !view_->hasError();
    // Exactly one of the two is shown. While loading it is the view, even with no rows, so that
    // its busy state can be seen.
    vacio_->setVisible(sinFilas);
    view_->setVisible(!sinFilas);
    view_->setBusy(state_.loading);
}

QList<RowAction> ProveedoresScreen::acciones(const pm::Proveedor& p, bool menu) const {
    // A supplier without an id has no page to open.
    const bool conId = p.id.has_value();
    QList<RowAction> out;
    // A missing permission leaves the action out, whereas a missing id keeps it in place but
    // disabled.
    if (session_.hasPermission(QStringLiteral("proveedores.ver")))
        out << RowAction(menu ? kProvMenuVer : kProvVerProveedor, conId, QStringLiteral("visibility"),
                         palette().color(QPalette::Link));
    if (session_.hasPermission(QStringLiteral("proveedores.editar")))
        out << RowAction(menu ? kProvMenuEditar : kProvEditarProveedor, conId, QStringLiteral("edit"),
                         currentThemeColors().success);
    return out;
}

void ProveedoresScreen::runAction(std::optional<qint64> id, const QString& name) {
    Navigator* n = Navigator::instance();
    // Without an id there is no path to build, and without a navigator nobody to take it; both end
    // quietly.
    if (!id || !n) return;
    const QString sid = QString::number(*id);
    // Both wordings lead to the same page. The permission is asked again here because a card may
    // have been built before it changed.
    if (name == kProvVerProveedor || name == kProvMenuVer) {
        if (session_.hasPermission(QStringLiteral("proveedores.ver"))) n->go(QStringLiteral("/proveedores/ver/") + sid);
    } else if (name == kProvEditarProveedor || name == kProvMenuEditar) {
        if (session_.hasPermission(QStringLiteral("proveedores.editar")))
            n->go(QStringLiteral("/proveedores/editar/") + sid);
    }
}

QWidget* ProveedoresScreen::buildCard(int row, QWidget* parent) {
    // The view may ask for a row that the list does not have; it then gets no card.
    if (row < 0 || row >= static_cast<int>(state_.proveedores.size())) return nullptr;
    // This reference is good only until the next load replaces the list, so nothing that outlives
    // this call may hold it.
    const pm::Proveedor& p = state_.proveedores[static_cast<size_t>(row)];
    auto* card = new RecordCard(p.nombre, parent);
    QFont big = card->titleLabel()->font();
    big.setPointSizeF(big.pointSizeF() + 2);
    big.setBold(true);
    card->titleLabel()->setFont(big);
    card->setTrailingMenu(acciones(p, true));
    card->addDivider();
    const QString categoria = proveedorCategoriaLimpia(p);
    if (!categoria.isEmpty()) {
        auto* holder = new QWidget(card);
        auto* h = new QHBoxLayout(holder);
        h->setContentsMargins(0, 0, 0, 0);
        auto* pill = new QLabel(QStringLiteral("Categoría: ") + categoria, holder);
        pill->setObjectName(QStringLiteral("ProveedorCategoriaPill"));
        // The category is data, so any markup in it is shown as typed.
        pill->setTextFormat(Qt::PlainText);
        const ThemeColors& colors = currentThemeColors();
        // The theme's colours are written into the style here, so a card keeps them until it is
        // built again.
        pill->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 10px; padding: 2px 10px; }")
                                .arg(cssColor(colors.primaryContainer), cssColor(colors.onPrimaryContainer)));
        h->addWidget(pill);
        // Takes the spare width, so the pill stays as wide as its text.
        h->addStretch(1);
        card->addWidget(holder);
    }
    // A value that is present counts, even when empty; the category only when not blank.
    if (p.email) card->addChipWidget(new ProveedorChip(QStringLiteral("email"), QStringLiteral("Email"), *p.email));
    if (p.telefono)
        card->addChipWidget(new ProveedorChip(QStringLiteral("phone"), QStringLiteral("Teléfono"), *p.telefono));
    if (p.rtn) card->addChipWidget(new ProveedorChip(QStringLiteral("badge"), QStringLiteral("RTN"), *p.rtn));
    // Uses the trimmed category, unlike the chips above, which get their values as stored.
    if (!categoria.isEmpty())
        card->addChipWidget(new ProveedorChip(QStringLiteral("category"), QStringLiteral("Categoría"), categoria));
    // A copy for the handler, which may run long after the list was replaced.
    const std::optional<qint64> id = p.id;
    connect(card, &RecordCard::actionTriggered, this, [this, id](const QString& name) {
        QTimer::singleShot(0, this, [this, id, name] { runAction(id, name); });
    });
    return card;
}

void ProveedoresScreen::_aplicar(const Json& lista) {
    // Filled apart from state_, so an exception from fromMap leaves the old list and its rows
    // untouched. A reply of [{...}, 5, {...}] gives two suppliers, and one that is not an array
    // gives none.
    std::vector<pm::Proveedor> nuevos;
    if (lista.is_array()) {
        nuevos.reserve(lista.size());
        for (const Json& e : lista)
            if (e.is_object()) nuevos.push_back(pm::Proveedor::fromMap(e));
    }
    state_.proveedores = std::move(nuevos);
    // Must come straight after the swap, with nothing reading the model in between: the old rows
    // may point past the end of a shorter list.
    showList();
    refresh();
}

QList<RecordCard*> ProveedoresScreen::cards() const {
    QList<RecordCard*> out;
    // With lazy cards these are the ones made so far, which can be fewer than the suppliers.
    for (QWidget* w : view_->cards())
        if (auto* c = qobject_cast<RecordCard*>(w)) out << c;
    return out;
}

QCoro::Task<void> ProveedoresScreen::_load() {
    // Each load takes a number, and the newest one wins: if load 2 starts while load 1 waits, load
    // 1 finds 1 != 2 on its return and leaves everything to load 2.
    const unsigned seq = ++loadSeq_;
    state_.loading = true;
    refresh();
    // The page can be deleted while the coroutine is suspended. After the wait this pointer has to
    // be tested before any member, loadSeq_ included.
    QPointer<ProveedoresScreen> self(this);
    try {
        // The search and the category are read now, so later typing does not alter a request under
        // way.
        auto request = service_.leerProveedores(search_->text().trimmed(), state_.categoria);
        const Json list = co_await std::move(request);
        if (!self || seq != loadSeq_) co_return;  // closed, or a newer load wins
        _aplicar(list);
    } catch (const std::exception& e) {
        // A failure gets the same test as a reply: an outdated load must not report its error over
        // a newer one. Errors thrown by _aplicar while reading a record also arrive here.
        if (!self || seq != loadSeq_) co_return;
        // The toast appears in any case, since rows from an earlier load stay in view and would
        // hide that this one failed.
        ToastService::show(this, QStringLiteral("Error cargando proveedores: ") + apiErrorText(e), true);
        // A list that holds no rows says why, with "Reintentar", rather than look empty.
        if (model_->rowCount() == 0) view_->setError(QStringLiteral("Error cargando proveedores: ") + apiErrorText(e));
    }
    if (!self || seq != loadSeq_) co_return;
    // Reached after success and failure alike. The refresh has to follow setError, because it asks
    // the view for its error to choose between the view and "Sin proveedores".
    state_.loading = false;
    refresh();
}

#include "moc_proveedores_screen.cpp"

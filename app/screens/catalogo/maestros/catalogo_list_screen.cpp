/*
 * Shows one page of records at a time, as a table or as cards, and reloads it when the search, the
 * page or a deletion calls for it. cargar asks the configured callback for a page, applyPage
 * checks the reply and stores it in state_, and refresh pushes that state into the model, the
 * pager and the layout. Actions from table rows and from cards meet in runAction, which opens a
 * route or starts eliminar. A load counter shared by overlapping loads decides whose reply may
 * change the state.
 */
#include "screens/catalogo/maestros/catalogo_list_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "core/session_view.h"
#include "widgets/busy_indicator.h"
#include "widgets/confirm_delete.h"
#include "widgets/confirm_dialog.h"
#include "widgets/material_icons.h"
#include "widgets/pager_bar.h"
#include "widgets/record_card.h"
#include "widgets/row_actions_delegate.h"
#include "widgets/search_field.h"
#include "widgets/table_cards_view.h"

CatalogoListScreen::CatalogoListScreen(CatalogoListConfig config, const SessionView& session, QWidget* parent)
    : QWidget(parent), config_(std::move(config)), session_(session) {
    auto* col = new QVBoxLayout(this);
    // The 800 px rule is on the body less these margins: the view measures itself.
    col->setContentsMargins(12, 8, 12, 12);
    col->setSpacing(8);
    col->addWidget(makeScreenTitle(config_.titulo, this));

    topRow_ = new QHBoxLayout();
    search_ = makeSearchField(config_.hintBusqueda, this);
    topRow_->addWidget(search_, 1);
    // Created without a place in a layout: layoutFilters puts it in one of three spots depending
    // on the width and the toggle.
    agregar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), palette().color(QPalette::ButtonText), 18),
                               config_.agregar, this);
    agregar_->setAccessibleName(config_.agregar);
    agregar_->setAutoDefault(false);
    filtro_ = new QToolButton(this);
    filtro_->setIcon(MaterialIcons::icon(QStringLiteral("filter_list"), palette().color(QPalette::ButtonText), 20));
    filtro_->setToolTip(QStringLiteral("Más opciones"));
    filtro_->setAccessibleName(QStringLiteral("Más opciones"));
    filtro_->setCheckable(true);
    topRow_->addWidget(filtro_);
    col->addLayout(topRow_);

    narrowHolder_ = new QWidget(this);
    new QHBoxLayout(narrowHolder_);
    narrowHolder_->layout()->setContentsMargins(0, 0, 0, 0);
    narrowHolder_->layout()->setAlignment(Qt::AlignLeft);
    col->addWidget(narrowHolder_);
    section_ = new QWidget(this);
    auto* sectionCol = new QVBoxLayout(section_);
    sectionCol->setContentsMargins(0, 0, 0, 0);
    sectionHeader_ = new QToolButton(section_);
    sectionHeader_->setText(QStringLiteral("Más opciones"));
    sectionHeader_->setAccessibleName(QStringLiteral("Más opciones"));
    sectionHeader_->setCheckable(true);
    sectionHeader_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    sectionHeader_->setArrowType(Qt::RightArrow);
    sectionCol->addWidget(sectionHeader_);
    sectionBody_ = new QWidget(section_);
    new QHBoxLayout(sectionBody_);
    sectionBody_->layout()->setContentsMargins(12, 0, 0, 0);
    sectionBody_->layout()->setAlignment(Qt::AlignLeft);
    // Starts hidden to match the unchecked header. On a narrow screen the button is thus two steps
    // away once the toggle is on: the toggle shows the section, then its header opens this body.
    sectionBody_->hide();
    sectionCol->addWidget(sectionBody_);
    col->addWidget(section_);

    model_ = new RowsTableModel(this);
    model_->setColumns(config_.columnas);
    model_->setActions(QStringLiteral("Acciones"), [this](const Json& r) { return actionsFor(r); });
    view_ = new TableCardsView(model_, this);
    // currentPage changes when a reply is accepted, so a retry asks for the last page that loaded,
    // or page 1 if none has.
    connect(view_, &TableCardsView::retryRequested, this, [this] { cargar(state_.currentPage); });
    view_->setBreakpoint(800);
    view_->table()->setAccessibleName(config_.titulo);
    view_->addPager(config_.sustantivo);
    view_->setCardFactory([this](int row, QWidget* parent) { return makeCard(row, parent); });
    col->addWidget(view_, 1);

    connect(search_, &QLineEdit::textChanged, this, [this] { cargar(1); });
    connect(agregar_, &QPushButton::clicked, this, [this] { Navigator::go(config_.ruta + QStringLiteral("/nuevo")); });
    connect(filtro_, &QToolButton::toggled, this, [this](bool on) {
        state_.masOpciones = on;
        refresh();
    });
    connect(sectionHeader_, &QToolButton::toggled, this, [this](bool open) {
        sectionHeader_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        sectionBody_->setVisible(open);
    });
    connect(view_, &TableCardsView::wideChanged, this, [this] { refresh(); });
    // The row number is checked against the current model, since rowAt needs an index within the
    // rows now held.
    connect(view_->delegate(), &RowActionsDelegate::actionTriggered, this, [this](int row, const QString& name) {
        if (row >= 0 && row < model_->rowCount()) runAction(model_->rowAt(row), name);
    });
    connect(view_->pager(), &PagerBar::pageRequested, this, [this](int page) { cargar(page); });

    // The first refresh places the add button and fills the view from the empty default state;
    // cargar then marks it busy and fetches page 1.
    refresh();
    cargar(1);
}

CatalogoListScreen::~CatalogoListScreen() = default;

// The permission name is built from the prefix: "categorias" asks for "categorias.editar". A
// missing permission leaves the action out, while an unusable id keeps it in the list with idOk
// false.
QList<RowAction> CatalogoListScreen::actionsFor(const Json& row) const {
    // Without an integer id a row can neither be opened nor deleted.
    const bool idOk = row.is_object() && row.contains("id") && row["id"].is_number_integer();
    QList<RowAction> out;
    const QString p = config_.permiso;
    if (config_.accionVer && session_.hasPermission(p + QStringLiteral(".ver")))
        out.append({QStringLiteral("Ver"), idOk});
    if (session_.hasPermission(p + QStringLiteral(".editar"))) out.append({QStringLiteral("Editar"), idOk});
    if (session_.hasPermission(p + QStringLiteral(".eliminar"))) out.append({QStringLiteral("Eliminar"), idOk});
    return out;
}

QWidget* CatalogoListScreen::makeCard(int row, QWidget* parent) {
    const Json& r = model_->rowAt(row);
    auto* card = new RecordCard(r.is_object() && r.contains("nombre") && !r["nombre"].is_null()
                                    ? json_readers::textForm(r["nombre"])
                                    : QString(),
                                parent);
    // The callback is optional, and calling an empty std::function would throw.
    if (config_.tarjeta) config_.tarjeta(*card, r);
    for (const RowAction& a : actionsFor(r))
        card->addButton(a, a.name == QLatin1String("Editar") ? RecordCard::ButtonStyle::Filled
                                                             : RecordCard::ButtonStyle::Outlined);
    // r refers to a row inside the model, which the next setRows replaces. The copy keeps a click
    // on this card tied to the record it was built from.
    const Json copy = r;
    connect(card, &RecordCard::actionTriggered, this, [this, copy](const QString& name) { runAction(copy, name); });
    return card;
}

QList<RecordCard*> CatalogoListScreen::cards() const {
    QList<RecordCard*> out;
    for (QWidget* w : view_->cards())
        if (auto* c = qobject_cast<RecordCard*>(w)) out << c;
    return out;
}

// Repeats the id check of actionsFor because this method is public and can be called with any row.
// With ruta "/categorias" and id 7, "Editar" goes to "/categorias/editar/7"; an id held as the
// string "7" is ignored, as is an unknown action name.
void CatalogoListScreen::runAction(const Json& row, const QString& name) {
    if (!row.is_object() || !row.contains("id") || !row["id"].is_number_integer()) return;
    const long long id = row["id"].get<long long>();
    const QString idText = QString::number(id);
    if (name == QLatin1String("Ver")) Navigator::go(config_.ruta + QStringLiteral("/ver/") + idText);
    else if (name == QLatin1String("Editar")) Navigator::go(config_.ruta + QStringLiteral("/editar/") + idText);
    else if (name == QLatin1String("Eliminar")) eliminar(id);
}

// Reads and checks the whole reply before the first write to state_, so a malformed reply throws
// and leaves the previous page intact.
void CatalogoListScreen::applyPage(const Json& reply) {
    if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_array())
        throw JsonReadError(QStringLiteral("la lista de registros no es una lista"));
    // A missing "meta" becomes a null Json, which fails the object test below and is therefore an
    // error, not a default page. The const reference keeps the temporary alive to the end of the
    // function.
    const Json& meta = reply.contains("meta") ? reply["meta"] : Json();
    if (!meta.is_object()) throw JsonReadError(QStringLiteral("los datos de la página no son un objeto"));
    const Json& rows = reply["data"];
    const long long current = json_readers::pageNumber(meta, "current_page", 1);
    const long long last = json_readers::pageNumber(meta, "last_page", 1);
    const long long total = json_readers::pageNumber(meta, "total", static_cast<long long>(rows.size()));
    state_.rows = rows;
    state_.currentPage = static_cast<int>(current);
    state_.lastPage = static_cast<int>(last);
    state_.total = total;
}

QCoro::Task<void> CatalogoListScreen::cargar(int page) {
    // Each load takes its own number. If typing "a" starts load 5 and "ab" starts load 6, reply 5
    // finds loadSeq_ at 6 and is dropped, whether it succeeded or failed; loading stays true until
    // load 6 ends.
    const unsigned seq = ++loadSeq_;
    state_.loading = true;
    // With loading set, refresh leaves the rows and the pager alone, so the old page stays in
    // place under the busy state.
    refresh();
    QPointer<CatalogoListScreen> self(this);
    const QString busqueda = search_->text();
    // Copied into the frame so that the callback and its captures outlive the screen if it is
    // deleted during the wait.
    auto listar = config_.listar;
    const QString prefix = config_.errorCarga;
    try {
        auto task = listar(busqueda, page);
        const Json reply = co_await std::move(task);
        if (!self) co_return;
        // A reply that a newer load superseded is dropped.
        if (seq != loadSeq_) co_return;
        applyPage(reply);
    } catch (const std::exception& e) {
        if (!self || seq != loadSeq_) co_return;
        ToastService::show(this, prefix + apiErrorText(e), true);
        // A list that holds no rows says why, with "Reintentar", rather than look empty.
        if (model_->rowCount() == 0) view_->setError(prefix + apiErrorText(e));
    }
    // A failed latest load also gets here. state_ was not changed, so after a failure on page 3
    // coming from page 2, refresh restores the rows and pager of page 2.
    if (!self || seq != loadSeq_) co_return;
    state_.loading = false;
    refresh();
}

QCoro::Task<void> CatalogoListScreen::eliminar(qint64 id) {
    QPointer<CatalogoListScreen> self(this);
    auto eliminarFn = config_.eliminar;
    // The helper is given the texts and two steps, the deletion and the reload. Neither step
    // captures a bare this: the first holds copies of the callback and the id, the second a
    // QPointer, so both can run after the screen is gone.
    auto step = confirmDeleteReload(
        this, {config_.preguntaEliminar, QStringLiteral("Eliminar"), config_.eliminado},
        [eliminarFn, id]() -> QCoro::Task<Json> {
            // Wraps the configured Task<void> as a Task<Json>; the null Json returned carries no
            // data.
            auto task = eliminarFn(id);
            co_await std::move(task);
            co_return Json();
        },
        [self]() -> QCoro::Task<void> {
            // The page number is read when the reload starts, not when the deletion was asked for,
            // so a page change in between is respected.
            if (!self) co_return;
            auto reload = self->cargar(self->state_.currentPage);
            co_await std::move(reload);
        });
    co_await std::move(step);
}

// Moves the single add button between three layouts; adding a widget to a new layout takes it out
// of the old one. Without the create permission the button stays hidden in all three cases.
void CatalogoListScreen::layoutFilters() {
    const bool wide = view_->isWide();
    const bool puedeCrear = session_.hasPermission(config_.permiso + QStringLiteral(".crear"));
    filtro_->setVisible(!wide);
    if (wide) {
        // Index 1 lies between the search field at 0 and the toggle, which is hidden at this
        // width.
        topRow_->insertWidget(1, agregar_);
        narrowHolder_->hide();
        section_->hide();
    } else if (!state_.masOpciones) {
        // Moving the button to another parent widget hides it, so its visibility is set after the
        // branches and not before them.
        narrowHolder_->layout()->addWidget(agregar_);
        narrowHolder_->setVisible(puedeCrear);
        section_->hide();
    } else {
        sectionBody_->layout()->addWidget(agregar_);
        narrowHolder_->hide();
        section_->show();
    }
    // Permissions are asked anew on every rebuild.
    agregar_->setVisible(puedeCrear);
}

// Safe to repeat, since it derives the view from state_ alone plus the width and permissions. Rows
// and pager are written together, so the page number shown belongs to the rows shown.
void CatalogoListScreen::refresh() {
    layoutFilters();
    if (!state_.loading) {
        model_->setRows(state_.rows);
        view_->pager()->setPage(state_.currentPage, state_.lastPage, state_.total);
    }
    view_->setBusy(state_.loading);
}

#include "moc_catalogo_list_screen.cpp"

/*
 * Drives the attributes screen with two independent loads: cargar brings a page of rows,
 * cargarForaneas the lists behind the report panel. Both write state_, and the rows reach the
 * widgets through refresh(). Each load numbers its calls, so a late reply is dropped. Saving and
 * deleting raise a busy flag in state_ that disables the row actions, then run both loads again.
 * The screen may be destroyed during an await, so a QPointer taken beforehand is checked on
 * resuming, before a member is touched.
 */
#include "screens/catalogo/atributos/atributos_screen.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/record_replies.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "core/session_view.h"
#include "screens/catalogo/atributos/atributo_dialog.h"
#include "screens/catalogo/atributos/ventas_por_atributos_panel.h"
#include "services/atributos_service.h"
#include "widgets/busy_indicator.h"
#include "widgets/confirm_delete.h"
#include "widgets/confirm_dialog.h"
#include "widgets/material_icons.h"
#include "widgets/narrow_filter_toggle.h"
#include "widgets/pager_bar.h"
#include "widgets/record_card.h"
#include "widgets/retry_bar.h"
#include "widgets/rows_table_model.h"
#include "widgets/scroll_page.h"
#include "widgets/search_field.h"
#include "widgets/table_cards_view.h"

namespace {

// A missing key, a null or any other value that is not an array gives an empty array, so callers
// can iterate the result without checking.
Json atributosLista(const Json& doc, const char* key) {
    return doc.contains(key) && doc[key].is_array() ? doc[key] : Json::array();
}

}  // namespace

AtributosScreen::AtributosScreen(AtributosService& atributos, ReportesService& reportes, const SessionView& session,
                                 std::function<QDate()> today, QWidget* parent)
    : QWidget(parent), atributos_(atributos), reportes_(reportes), session_(session) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const ScrollPage page = makeScrollPage(this, Sideways::Never);
    QWidget* body = page.column;
    QVBoxLayout* col = page.layout;
    col->setContentsMargins(12, 8, 12, 12);
    col->setSpacing(10);
    col->addWidget(makeScreenTitle(QStringLiteral("Atributos"), body));

    topRow_ = new QHBoxLayout();
    search_ = makeSearchField(QStringLiteral("Buscar atributo..."), body);
    topRow_->addWidget(search_, 1);
    agregar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), palette().color(QPalette::ButtonText), 18),
                               QStringLiteral("Agregar atributo"), body);
    agregar_->setAccessibleName(QStringLiteral("Agregar atributo"));
    agregar_->setAutoDefault(false);
    topRow_->addWidget(agregar_);
    // Narrow, "Agregar atributo" waits under the top row until "Acciones" is on.
    toggle_ = new NarrowFilterToggle(QStringLiteral("Acciones"), topRow_, agregar_, body);
    toggle_->setShownWhileClosed(false);
    col->addLayout(topRow_);
    col->addWidget(toggle_->holder());

    model_ = new RowsTableModel(this);
    // A row whose id cannot be read shows 0 here; actionsFor disables its actions.
    model_->setColumns({{QStringLiteral("#"), [](const Json& r) { return QString::number(json_readers::idOf(r).value_or(0)); }},
                        {QStringLiteral("Nombre"), [](const Json& r) { return json_readers::textAt(r, "nombre"); }}});
    model_->setActions(QStringLiteral("Acciones"), [this](const Json& r) { return actionsFor(r); });
    view_ = new TableCardsView(model_, body);
    connect(view_, &TableCardsView::retryRequested, this, [this] { cargar(state_.currentPage); });
    view_->setBreakpoint(800);
    view_->setFitToContent(true);
    connect(view_->addPager(QStringLiteral("atributos")), &PagerBar::pageRequested, this, [this](int page) { cargar(page); });
    view_->table()->setAccessibleName(QStringLiteral("Atributos"));
    view_->setCardFactory([this](int row, QWidget* parent) -> QWidget* {
        const Json r = model_->rowAt(row);
        auto* card = new RecordCard(json_readers::textAt(r, "nombre"), parent);
        for (const RowAction& a : actionsFor(r))
            card->addButton(a, a.name == QLatin1String("Editar") ? RecordCard::ButtonStyle::Filled
                                                                 : RecordCard::ButtonStyle::Outlined);
        // The card keeps its own copy of the row, so a click acts on the record the card was built
        // from even if the model has been refilled since.
        connect(card, &RecordCard::actionTriggered, this, [this, r](const QString& name) { runAction(r, name); });
        return card;
    });
    col->addWidget(view_);
    total_ = new QLabel(body);
    col->addWidget(total_);
    // Without this permission panel_ and filtrosFallo_ stay null, which is why cargarForaneas
    // tests them before use.
    if (session_.hasPermission(QStringLiteral("reportes.ver"))) {
        // A failed read of the report's selectors is told above them, with "Reintentar".
        filtrosFallo_ = new RetryBar(body);
        col->addWidget(filtrosFallo_);
        connect(filtrosFallo_, &RetryBar::retryRequested, this, [this] { cargarForaneas(); });
        panel_ = new VentasPorAtributosPanel(reportes_, std::move(today), body);
        col->addWidget(panel_);
        // A cleared category goes on as an empty text, not as nullopt: nullopt would make
        // cargarForaneas ask the panel for its category instead.
        connect(panel_, &VentasPorAtributosPanel::categoriaCambiada, this,
                [this](std::optional<QString> id) { cargarForaneas(id ? *id : QString()); });
    }
    col->addStretch();
    outer->addWidget(page.scroll);

    // Each change of the text starts a load from page 1, since the current page number means
    // nothing for another search. Loads may overlap; loadSeq_ settles which one counts.
    connect(search_, &QLineEdit::textChanged, this, [this] { cargar(1); });
    connect(agregar_, &QPushButton::clicked, this, [this] { abrirDialogoAtributo(); });
    connect(toggle_, &NarrowFilterToggle::toggled, this, [this](bool on) {
        state_.accionesAbiertas = on;
        layoutFilters();
    });
    model_->connectActions(view_->delegate(), this, [this](const Json& row, const QString& name) { runAction(row, name); });

    refresh();
    // Neither task is awaited: both start at once and run side by side, and each reports its own
    // failure.
    cargar(1);
    cargarForaneas();
}

AtributosScreen::~AtributosScreen() = default;

QToolButton* AtributosScreen::accionesToggle() const { return toggle_->button(); }

// Permission decides whether an action is listed, the row's id and the busy flags whether it is
// enabled. With both permissions, a row without a readable id still lists both actions, disabled.
QList<RowAction> AtributosScreen::actionsFor(const Json& row) const {
    const bool idOk = json_readers::idOf(row).has_value();
    const bool libre = !state_.eliminando && !state_.guardando;
    QList<RowAction> out;
    if (session_.hasPermission(QStringLiteral("atributos.editar"))) out.append({QStringLiteral("Editar"), idOk && libre});
    if (session_.hasPermission(QStringLiteral("atributos.eliminar"))) out.append({QStringLiteral("Eliminar"), idOk && libre});
    return out;
}

QList<RecordCard*> AtributosScreen::cards() const {
    QList<RecordCard*> out;
    for (QWidget* w : view_->cards())
        if (auto* c = qobject_cast<RecordCard*>(w)) out << c;
    return out;
}

void AtributosScreen::runAction(const Json& row, const QString& name) {
    // Checked again here because a click can come from a button drawn before the flag was raised.
    if (state_.eliminando || state_.guardando) return;
    if (name == QLatin1String("Editar")) abrirDialogoAtributo(row);
    else if (name == QLatin1String("Eliminar")) eliminar(json_readers::idOf(row).value_or(0));
}

QCoro::Task<void> AtributosScreen::cargar(int page) {
    // Numbers this load. If typing two letters starts loads 2 and 3, the reply to 2 finds loadSeq_
    // at 3 and is dropped; loading stays true until load 3 ends.
    const unsigned seq = ++loadSeq_;
    state_.loading = true;
    refresh();
    QPointer<AtributosScreen> self(this);
    AtributosService& service = atributos_;
    const QString busqueda = search_->text();
    try {
        auto task = service.listarAtributos(busqueda, page);
        const Json reply = co_await std::move(task);
        if (!self || seq != loadSeq_) co_return;  // a newer search owns the list
        record_replies::tomarPagina(record_replies::paginaConMeta(reply), state_, false);
        // Keeps the page range consistent: if the reply leaves currentPage at 3 and lastPage at 2,
        // lastPage becomes 3.
        state_.lastPage = std::max(state_.currentPage, state_.lastPage);
    } catch (const std::exception& e) {
        if (!self || seq != loadSeq_) co_return;
        ToastService::show(this, QStringLiteral("Error al obtener atributos: ") + apiErrorText(e), true);
        // A list that holds no rows says why, with "Reintentar", rather than look empty.
        if (state_.rows.empty()) view_->setError(QStringLiteral("Error al obtener atributos: ") + apiErrorText(e));
    }
    if (!self || seq != loadSeq_) co_return;
    // Reached after success and failure alike. It must come before refresh(), which leaves the
    // model alone while loading is true; after a failure the earlier rows stay.
    state_.loading = false;
    refresh();
}

QCoro::Task<void> AtributosScreen::cargarForaneas(std::optional<QString> categoriaId) {
    const unsigned seq = ++foraneasSeq_;
    QPointer<AtributosScreen> self(this);
    AtributosService& service = atributos_;
    // An explicit argument wins, even an empty one; without it the category chosen in the panel is
    // kept, so a reload after a save does not lose the user's filter.
    const QString texto = categoriaId ? *categoriaId : (panel_ && panel_->categoriaId() ? *panel_->categoriaId() : QString());
    const std::optional<qint64> id = json_readers::parseInteger(texto);
    if (filtrosFallo_) filtrosFallo_->setRetrying(true);
    try {
        auto task = service.obtenerForaneas(id);
        const Json doc = co_await std::move(task);
        if (!self || seq != foraneasSeq_) co_return;
        // Collected in a local list first: a suggestion that is not a text throws before state_ is
        // touched, so the earlier lists stay whole.
        QStringList sugeridos;
        for (const Json& s : atributosLista(doc, "atributos_sugeridos")) {
            if (!s.is_string()) throw JsonReadError(QStringLiteral("un nombre sugerido no es un texto"));
            sugeridos << QString::fromStdString(s.get<std::string>());
        }
        state_.categorias = atributosLista(doc, "categorias");
        state_.marcas = atributosLista(doc, "marcas");
        state_.atributos = atributosLista(doc, "atributos");
        state_.sugeridos = sugeridos;
        if (panel_) panel_->setLookups(state_.categorias, state_.marcas, state_.atributos, state_.sugeridos);
        if (filtrosFallo_) filtrosFallo_->setError(QString());
    } catch (const std::exception& e) {
        if (!self || seq != foraneasSeq_) co_return;
        const QString text = QStringLiteral("Error cargando filtros: ") + apiErrorText(e);
        ToastService::show(this, text, true);
        if (filtrosFallo_) filtrosFallo_->setError(text);
    }
    // A superseded call returns before this line and leaves the retry state to the newest one.
    if (filtrosFallo_) filtrosFallo_->setRetrying(false);
}

// The row is taken by value because the coroutine still needs it after the dialog closes, when the
// caller's reference may no longer be valid.
QCoro::Task<void> AtributosScreen::abrirDialogoAtributo(std::optional<Json> atributo) {
    QPointer<AtributosScreen> self(this);
    const bool editar = atributo.has_value();
    const QString inicial = editar ? json_readers::textAt(*atributo, "nombre") : QString();
    auto ask = AtributoDialog::ask(this, editar, inicial);
    const std::optional<QString> answer = co_await std::move(ask);
    if (!self || !answer) co_return;
    const QString nombre = answer->trimmed();
    if (nombre.isEmpty()) {
        ToastService::show(this, QStringLiteral("El nombre es requerido"), true);
        co_return;
    }
    // Tested only now because another save may have started while the dialog was open; in that
    // case this answer is discarded.
    if (state_.guardando) co_return;
    state_.guardando = true;
    agregar_->setEnabled(false);
    refresh();
    // Ends the busy state on both outcomes. It runs before the reload, so the rows are usable
    // again while the list is being fetched.
    const auto libre = [self] {
        if (!self) return;
        self->state_.guardando = false;
        self->agregar_->setEnabled(true);
        self->refresh();
    };
    AtributosService& service = atributos_;
    try {
        if (editar) {
            const std::optional<qint64> id = json_readers::idOf(*atributo);
            // Thrown inside the try so that an unreadable id ends like a failed request, with the
            // flag released and the error shown.
            if (!id) throw JsonReadError(QStringLiteral("el atributo no tiene un id válido"));
            auto task = service.actualizarAtributo(*id, nombre);
            co_await std::move(task);
        } else {
            auto task = service.crearAtributo(nombre);
            co_await std::move(task);
        }
    } catch (const std::exception& e) {
        if (!self) co_return;
        libre();
        ToastService::show(this, QStringLiteral("Error guardando atributo: ") + apiErrorText(e), true);
        co_return;
    }
    if (!self) co_return;
    libre();
    // Waits for the list, then for the lookups, so the new name appears in both. These loads catch
    // their own errors, so the success message still follows if one fails: it speaks of the save,
    // not of the reload.
    auto reload = cargar(state_.currentPage);
    co_await std::move(reload);
    if (!self) co_return;
    auto lookups = cargarForaneas();
    co_await std::move(lookups);
    if (!self) co_return;
    ToastService::show(this, editar ? QStringLiteral("Atributo actualizado") : QStringLiteral("Atributo creado"), false,
                       true);
}

QCoro::Task<void> AtributosScreen::eliminar(qint64 id) {
    if (state_.eliminando) co_return;
    QPointer<AtributosScreen> self(this);
    // Lets the delete step run without going through the screen, which may be gone by the time the
    // user confirms.
    AtributosService* service = &atributos_;
    ConfirmDelete pasos{QStringLiteral("¿Seguro que deseas eliminar este atributo? Esta acción no se puede deshacer."),
                        QStringLiteral("Eliminar"), QStringLiteral("Atributo eliminado")};
    // Called with the busy state on and off; refresh() passes the change on to the row actions.
    pasos.busy = [self](bool on) {
        if (!self) return;
        self->state_.eliminando = on;
        self->refresh();
    };
    auto step = confirmDeleteReload(
        this, std::move(pasos),
        [service, id] { return service->eliminarAtributo(id); },
        [self]() -> QCoro::Task<void> {
            if (!self) co_return;
            auto reload = self->cargar(self->state_.currentPage);
            co_await std::move(reload);
            if (!self) co_return;
            auto lookups = self->cargarForaneas();
            co_await std::move(lookups);
        });
    co_await std::move(step);
}

void AtributosScreen::layoutFilters() {
    // Adding is tied to the same permission as renaming; there is no separate one for creating.
    const bool puede = session_.hasPermission(QStringLiteral("atributos.editar"));
    toggle_->apply(wideFilters_, puede);
}

void AtributosScreen::refresh() {
    layoutFilters();
    // During a load the model keeps the rows it has, so the old page stays in place until the
    // reply is in state_.
    if (!state_.loading) model_->setRows(state_.rows);
    view_->setBusy(state_.loading);
    if (PagerBar* pager = view_->pager()) pager->setPage(state_.currentPage, state_.lastPage, state_.total);
    total_->setText(QStringLiteral("Total registrados: ") + QString::number(state_.total));
}

void AtributosScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The body less its 12 px margins, as the list view measures itself.
    const bool wide = event->size().width() - 24 >= 800;
    // The filters are laid out again only when the width crosses the limit, not at every step of a
    // resize.
    if (wide != wideFilters_) {
        wideFilters_ = wide;
        layoutFilters();
    }
}

#include "moc_atributos_screen.cpp"

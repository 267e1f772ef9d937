/*
 * Lists the plans a page at a time as table rows or cards and runs their create, edit and delete
 * actions. A load goes through cargarPlanes() and the base's cargarPagina(), with leerPagina()
 * supplying the request and filasLeidas() redrawing from state_.planes and announcing the change.
 * Rows and cards read that same list, while their buttons work on copies of a plan. After a save
 * or a deletion the screen's lookup lists are reloaded first and the plans second.
 */
#include "screens/suscripciones_clientes/planes_tab.h"

#include <algorithm>

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include "core/auth_service.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "screens/suscripciones_clientes/plan_dialog.h"
#include "screens/suscripciones_clientes/suscripciones_clientes_screen.h"
#include "screens/suscripciones_clientes/suscripciones_ui.h"
#include "screens/suscripciones_clientes/suscripciones_valores.h"
#include "services/suscripciones_clientes_service.h"
#include "widgets/material_icons.h"

namespace sv = suscripciones_valores;
namespace su = suscripciones_ui;

namespace {


// A plan that is not an object, or whose interval is missing or null, counts as one month and
// reads "1 mes(es)"; a value of 3 reads "3 mes(es)".
QString planIntervalo(const Json& p) {
    const Json* v = p.is_object() && p.contains("intervalo_meses") ? &p["intervalo_meses"] : nullptr;
    return QString::number(v && !v->is_null() ? sv::asInt(*v, 1) : 1) + QStringLiteral(" mes(es)");
}

// For something other than an object the key lookup is skipped and the formatter gets a null Json.
QString planMoney(const Json& p, const char* key) {
    return QStringLiteral("L. ") + sv::fmtMoney(p.is_object() ? fieldOrNull(p, key) : Json());
}

}  // namespace

PlanesTab::PlanesTab(SuscripcionesClientesScreen& frame, QWidget* parent)
    : SuscripcionesTabBase(frame, kTablaDesde, QStringLiteral("Buscar plan"), parent) {
    // state_ belongs to this class and does not exist yet while the base constructor runs, so it
    // is bound here in the body.
    enlazar(state_, state_.planes);
    setObjectName(QStringLiteral("PlanesTab"));
    estadoCombo()->addItem(QStringLiteral("Todos"), QStringLiteral("all"));
    estadoCombo()->addItem(QStringLiteral("Activos"), QStringLiteral("true"));
    estadoCombo()->addItem(QStringLiteral("Inactivos"), QStringLiteral("false"));
    nuevo_ = addNuevoButton(QStringLiteral("Nuevo Plan"), QStringLiteral("suscripciones_clientes.planes.crear"));
    if (nuevo_) connect(nuevo_, &QPushButton::clicked, this, [this] { showPlanDialog(std::nullopt); });
    // Headings and widths pair up by position, and rebuildRows() fills the same eight columns by
    // number: text in 0 to 5, the state chip in 6, the buttons in 7. Adding or moving a column
    // means changing all of these together.
    addLista({QStringLiteral("#"), QStringLiteral("Plan"), QStringLiteral("Precio"), QStringLiteral("Intervalo"),
              QStringLiteral("Mora"), QStringLiteral("Impuesto"), QStringLiteral("Estado"), QStringLiteral("Acciones")},
             {60, 260, 130, 120, 120, 140, 110, 110}, QStringLiteral("Planes"), QStringLiteral("planes"),
             QStringLiteral("No hay planes registrados."));
    stack_->setCardFactory([this](int row, QWidget* parent) { return makeCard(row, parent); });
    refreshView();
}

PlanesTab::~PlanesTab() = default;

// Either key is enough.
bool PlanesTab::canViewPlanes() const {
    return frame_.canAny({QStringLiteral("suscripciones_clientes.planes.ver"), QStringLiteral("suscripciones_clientes.ver")});
}

// --- loading ------------------------------------------------------------------------

QCoro::Task<void> PlanesTab::cargarPlanes(int page) {
    // Without the permission the task ends at once: no request is sent and the rows stay as they
    // are.
    if (!canViewPlanes()) co_return;
    QCoro::Task<void> read = cargarPagina(page, QStringLiteral("No se pudieron cargar los planes."));
    co_await std::move(read);
}

// Not a coroutine: the service's task is passed straight on, with the filter and search text taken
// from state_ at the time of the call.
QCoro::Task<Json> PlanesTab::leerPagina(int page) {
    return frame_.service().obtenerPlanes(state_.estado, state_.busqueda, page);
}

// Redraws before it signals, so a slot of planesChanged that looks at the tab finds the rows and
// state_.planes in step.
void PlanesTab::filasLeidas() {
    rebuildRows();
    emit planesChanged();
}

QCoro::Task<void> PlanesTab::showPlanDialog(std::optional<Json> plan) {
    // The tab may be destroyed while the dialog is open or a reload is running. self turns null
    // then, so it is tested after each await before a member is used.
    QPointer<PlanesTab> self(this);
    const bool editando = plan.has_value();
    QCoro::Task<bool> dialog = PlanDialog::abrir(this, frame_.service(), std::move(plan), frame_.impuestos());
    const bool saved = co_await dialog;
    if (!self) co_return;
    if (saved) {
        ToastService::show(this, editando ? QStringLiteral("Plan actualizado correctamente.")
                                          : QStringLiteral("Plan creado correctamente."),
                           false, true);
        // The lookup first, the plans after it.
        co_await frame_.cargarForaneas();
        if (!self) co_return;
        // A save goes back to page 1, unlike a deletion, which reloads the page on show.
        co_await cargarPlanes(1);
        if (!self) co_return;
    }
    // Reached after a cancelled dialog too, so it marks the end of the action and not a success.
    emit actionFinished();
}

QCoro::Task<void> PlanesTab::eliminarPlan(Json plan) {
    // The id is taken out here because the lambda can run after this plain function has returned
    // and its plan parameter is gone.
    const qint64 id = sv::asInt(fieldOrNull(plan, "id"));
    return eliminarFila(QStringLiteral("Eliminar plan"),
                        QStringLiteral("¿Deseas eliminar el plan \"") + sv::texto(plan, "nombre") + QStringLiteral("\"?"),
                        [this, id] { return frame_.service().eliminarPlan(id); },
                        QStringLiteral("No se pudo eliminar el plan."), QStringLiteral("Plan eliminado correctamente."));
}

QCoro::Task<void> PlanesTab::recargarTrasEliminar() {
    QPointer<PlanesTab> self(this);
    QCoro::Task<void> foraneas = frame_.cargarForaneas();
    co_await std::move(foraneas);
    if (!self) co_return;
    // currentPage is read after the lookups have arrived, so a page change made during that wait
    // is respected.
    QCoro::Task<void> planes = cargarPlanes(state_.currentPage);
    co_await std::move(planes);
}

// --- view ---------------------------------------------------------------------------

void PlanesTab::rebuildRows() {
    // The rights are read once per rebuild, so a change in them shows up at the next one.
    const bool puedeEditar = frame_.auth().hasPermission(QStringLiteral("suscripciones_clientes.planes.editar"));
    const bool puedeEliminar = frame_.auth().hasPermission(QStringLiteral("suscripciones_clientes.planes.eliminar"));
    const Json& planes = state_.planes;

    stack_->table()->clearContents();
    stack_->table()->setRowCount(int(planes.size()));
    // These are bare pointers to buttons inside the rows being replaced, so they are dropped
    // together with the rows.
    rowButtons_.clear();
    for (int r = 0; r < int(planes.size()); ++r) {
        const Json& p = planes[size_t(r)];
        const QStringList cells = {sv::texto(p, "id"), sv::texto(p, "nombre"), planMoney(p, "precio_mensual"),
                                   planIntervalo(p), planMoney(p, "tasa_mora"),
                                   sv::textoAnidado(p, "impuesto", "nombre", QStringLiteral("-"))};
        for (int c = 0; c < cells.size(); ++c) stack_->table()->setItem(r, c, new QTableWidgetItem(cells[c]));
        const Json* activo = p.contains("activo") ? &p["activo"] : nullptr;
        // Just a JSON true counts as active; a missing field, null, 1 or the text "true" gives the
        // Inactivo chip.
        const bool esActivo = activo && activo->is_boolean() && activo->get<bool>();
        stack_->table()->setCellWidget(
            r, 6,
            su::chipCell(esActivo ? QStringLiteral("Activo") : QStringLiteral("Inactivo"),
                         esActivo ? QColor(0xC8, 0xE6, 0xC9) : QColor(0xE0, 0xE0, 0xE0), stack_->table()));

        auto* actions = new QWidget(stack_->table());
        auto* ar = new QHBoxLayout(actions);
        ar->setContentsMargins(2, 0, 2, 0);
        QList<QToolButton*> buttons;
        if (puedeEditar) {
            auto* b = su::tableActionIcon(QStringLiteral("edit"), QColor(0x2E, 0x7D, 0x32), QStringLiteral("Editar"), actions);
            // p is a reference into state_.planes, but the lambda captures a copy, so a click
            // still has its plan after a reload has replaced the list.
            connect(b, &QToolButton::clicked, this, [this, p] { showPlanDialog(p); });
            ar->addWidget(b);
            buttons << b;
        }
        if (puedeEliminar) {
            auto* b = su::tableActionIcon(QStringLiteral("delete"), QColor(0xC6, 0x28, 0x28), QStringLiteral("Eliminar"), actions);
            // Starts out disabled when a deletion is already running, to keep a second one from
            // being started.
            b->setEnabled(!state_.eliminando);
            connect(b, &QToolButton::clicked, this, [this, p] { eliminarPlan(p); });
            ar->addWidget(b);
            buttons << b;
        }
        ar->addStretch();
        stack_->table()->setCellWidget(r, 7, actions);
        // Appended even when empty, so that the index in rowButtons_ equals the table row.
        rowButtons_ << buttons;
    }
}

QWidget* PlanesTab::makeCard(int index, QWidget* parent) {
    // An index outside the current page yields no card; with 10 plans, 0 to 9 are accepted.
    if (index < 0 || size_t(index) >= state_.planes.size()) return nullptr;
    const bool puedeEditar = frame_.auth().hasPermission(QStringLiteral("suscripciones_clientes.planes.editar"));
    const bool puedeEliminar = frame_.auth().hasPermission(QStringLiteral("suscripciones_clientes.planes.eliminar"));
    const Json p = state_.planes[size_t(index)];
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("PlanCard"));
    card->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(card);
    auto* texts = new QVBoxLayout();
    auto* title = new QLabel(sv::texto(p, "nombre"), card);
    QFont tf = title->font();
    tf.setBold(true);
    title->setFont(tf);
    title->setWordWrap(true);
    texts->addWidget(title);
    auto* sub = new QLabel(planMoney(p, "precio_mensual") + QStringLiteral(" cada ") + planIntervalo(p) +
                               QStringLiteral("\nMora: ") + planMoney(p, "tasa_mora") + QStringLiteral(" | Impuesto: ") +
                               sv::textoAnidado(p, "impuesto", "nombre", QStringLiteral("-")),
                           card);
    sub->setObjectName(QStringLiteral("PlanCardSubtitle"));
    sub->setWordWrap(true);
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    // With neither right the card gets no menu button, rather than one with an empty menu.
    if (puedeEditar || puedeEliminar) {
        auto* menuButton = new QToolButton(card);
        menuButton->setIcon(MaterialIcons::icon(QStringLiteral("more_vert"), palette().color(QPalette::ButtonText)));
        menuButton->setAccessibleName(QStringLiteral("Acciones"));
        menuButton->setToolTip(QStringLiteral("Acciones"));
        menuButton->setPopupMode(QToolButton::InstantPopup);
        // setMenu() does not take ownership, so the menu is made a child of the button and is
        // deleted with it.
        auto* menu = new QMenu(menuButton);
        if (puedeEditar) connect(menu->addAction(QStringLiteral("Editar")), &QAction::triggered, this, [this, p] { showPlanDialog(p); });
        if (puedeEliminar) {
            QAction* eliminar = menu->addAction(QStringLiteral("Eliminar"));
            eliminar->setEnabled(!state_.eliminando);
            connect(eliminar, &QAction::triggered, this, [this, p] { eliminarPlan(p); });
        }
        menuButton->setMenu(menu);
        row->addWidget(menuButton, 0, Qt::AlignTop);
    }
    return card;
}

// A row out of range gives an empty list. Edit comes before delete, but a button is there only
// with its permission, so position 0 can be either one.
QList<QToolButton*> PlanesTab::rowButtons(int row) const {
    return row >= 0 && row < rowButtons_.size() ? rowButtons_[row] : QList<QToolButton*>();
}

#include "moc_planes_tab.cpp"

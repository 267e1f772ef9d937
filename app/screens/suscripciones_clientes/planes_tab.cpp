#include "screens/suscripciones_clientes/planes_tab.h"

#include <algorithm>

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>
#include <QToolButton>

#include "core/api_error.h"
#include "core/auth_service.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "screens/suscripciones_clientes/plan_dialog.h"
#include "screens/suscripciones_clientes/suscripciones_clientes_screen.h"
#include "screens/suscripciones_clientes/suscripciones_lista.h"
#include "screens/suscripciones_clientes/suscripciones_ui.h"
#include "screens/suscripciones_clientes/suscripciones_valores.h"
#include "services/suscripciones_clientes_service.h"
#include "widgets/confirm_dialog.h"
#include "widgets/material_icons.h"
#include "widgets/pager_bar.h"

namespace sv = suscripciones_valores;
namespace su = suscripciones_ui;

namespace {


QString planIntervalo(const Json& p) {
    const Json* v = p.is_object() && p.contains("intervalo_meses") ? &p["intervalo_meses"] : nullptr;
    return QString::number(v && !v->is_null() ? sv::asInt(*v, 1) : 1) + QStringLiteral(" mes(es)");
}

QString planMoney(const Json& p, const char* key) {
    return QStringLiteral("L. ") + sv::fmtMoney(p.is_object() ? fieldOrNull(p, key) : Json());
}

}  // namespace

PlanesTab::PlanesTab(SuscripcionesClientesScreen& frame, QWidget* parent) : QWidget(parent), frame_(frame) {
    setObjectName(QStringLiteral("PlanesTab"));
    buildUi();
    connect(&frame_, &SuscripcionesClientesScreen::foraneasChanged, this, &PlanesTab::refreshView);
    refreshView();
}

PlanesTab::~PlanesTab() = default;

bool PlanesTab::canViewPlanes() const {
    return frame_.canAny({QStringLiteral("suscripciones_clientes.planes.ver"), QStringLiteral("suscripciones_clientes.ver")});
}

bool PlanesTab::usaTabla() const { return width() >= kTablaDesde; }

// --- loading ------------------------------------------------------------------------

QCoro::Task<void> PlanesTab::cargarPlanes(int page) {
    if (!canViewPlanes()) co_return;
    const unsigned seq = ++loadSeq_;
    QPointer<PlanesTab> self(this);
    state_.loading = true;
    refreshView();
    try {
        QCoro::Task<Json> read = frame_.service().obtenerPlanes(state_.estado, state_.busqueda, page);
        const Json reply = co_await std::move(read);
        if (!self || seq != loadSeq_) co_return;  // a newer read owns the list
        state_.planes = sv::asMapList(fieldOrNull(reply, "data"));
        const Json meta = sv::asMap(fieldOrNull(reply, "meta"));
        state_.currentPage = int(std::clamp<qint64>(sv::asInt(fieldOrNull(meta, "current_page"), 1), 1, 1000000000));
        state_.lastPage = int(std::clamp<qint64>(sv::asInt(fieldOrNull(meta, "last_page"), 1), 1, 1000000000));
        state_.total = sv::asInt(fieldOrNull(meta, "total"), 0);
        state_.loadError.clear();
        rebuildRows();
        emit planesChanged();
    } catch (const std::exception& e) {
        if (!self || seq != loadSeq_) co_return;
        const QString texto = apiErrorMessage(e, QStringLiteral("No se pudieron cargar los planes."));
        ToastService::show(this, texto, true);
        // A list that holds no rows says why, with "Reintentar", rather than look empty.
        if (state_.planes.empty()) state_.loadError = texto;
    }
    if (!self || seq != loadSeq_) co_return;
    state_.loading = false;
    refreshView();
    emit loadFinished();
}

QCoro::Task<void> PlanesTab::showPlanDialog(std::optional<Json> plan) {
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
        co_await cargarPlanes(1);
        if (!self) co_return;
    }
    emit actionFinished();
}

QCoro::Task<void> PlanesTab::eliminarPlan(Json plan) {
    QPointer<PlanesTab> self(this);
    if (state_.eliminando) co_return;
    const QString nombre = sv::texto(plan, "nombre");
    QCoro::Task<std::optional<bool>> ask = ConfirmDialog::ask(
        this, QStringLiteral("Eliminar plan"),
        QStringLiteral("¿Deseas eliminar el plan \"") + nombre + QStringLiteral("\"?"));
    const std::optional<bool> answer = co_await ask;
    if (!self) co_return;
    if (answer && *answer && !state_.eliminando) {
        bool ok = false;
        setEliminando(true);
        try {
            co_await frame_.service().eliminarPlan(sv::asInt(fieldOrNull(plan, "id")));
            ok = true;
        } catch (const std::exception& e) {
            if (self) ToastService::show(this, apiErrorMessage(e, QStringLiteral("No se pudo eliminar el plan.")), true);
        }
        if (!self) co_return;
        setEliminando(false);
        if (ok) {
            ToastService::show(this, QStringLiteral("Plan eliminado correctamente."), false, true);
            co_await frame_.cargarForaneas();
            if (!self) co_return;
            co_await cargarPlanes(state_.currentPage);
            if (!self) co_return;
        }
    }
    emit actionFinished();
}

// --- view ---------------------------------------------------------------------------

void PlanesTab::setEliminando(bool eliminando) {
    state_.eliminando = eliminando;
    for (QToolButton* b : findChildren<QToolButton*>())
        if (b->accessibleName() == QLatin1String("Eliminar")) b->setEnabled(!eliminando);
    for (QAction* a : findChildren<QAction*>())
        if (a->text() == QLatin1String("Eliminar")) a->setEnabled(!eliminando);
}

void PlanesTab::buildUi() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 8, 0, 0);

    auto* filterCard = new QFrame(this);
    filterCard->setFrameShape(QFrame::StyledPanel);
    filters_ = new QBoxLayout(QBoxLayout::LeftToRight, filterCard);
    search_ = new QLineEdit(filterCard);
    search_->setPlaceholderText(QStringLiteral("Buscar plan"));
    search_->setAccessibleName(QStringLiteral("Buscar plan"));
    search_->setClearButtonEnabled(true);
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        state_.busqueda = search_->text().trimmed();
        cargarPlanes(1);
    });
    filters_->addWidget(search_, 1);
    estado_ = new QComboBox(filterCard);
    estado_->setAccessibleName(QStringLiteral("Estado"));
    estado_->addItem(QStringLiteral("Todos"), QStringLiteral("all"));
    estado_->addItem(QStringLiteral("Activos"), QStringLiteral("true"));
    estado_->addItem(QStringLiteral("Inactivos"), QStringLiteral("false"));
    connect(estado_, &QComboBox::activated, this, [this](int) {
        const QString v = estado_->currentData().toString();
        state_.estado = v.isEmpty() ? QStringLiteral("all") : v;
        cargarPlanes(1);
    });
    filters_->addWidget(estado_);
    if (frame_.auth().hasPermission(QStringLiteral("suscripciones_clientes.planes.crear"))) {
        nuevo_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), QColor(Qt::white)), QStringLiteral("Nuevo Plan"),
                                 filterCard);
        nuevo_->setAccessibleName(QStringLiteral("Nuevo Plan"));
        connect(nuevo_, &QPushButton::clicked, this, [this] { showPlanDialog(std::nullopt); });
        filters_->addWidget(nuevo_);
    }
    col->addWidget(filterCard);

    stack_ = new SuscripcionesListaPagina(
        {QStringLiteral("#"), QStringLiteral("Plan"), QStringLiteral("Precio"), QStringLiteral("Intervalo"),
         QStringLiteral("Mora"), QStringLiteral("Impuesto"), QStringLiteral("Estado"), QStringLiteral("Acciones")},
        {60, 260, 130, 120, 120, 140, 110, 110}, QStringLiteral("Planes"), QStringLiteral("planes"),
        QStringLiteral("No hay planes registrados."), this);
    stack_->setCardFactory([this](int row, QWidget* parent) { return makeCard(row, parent); });
    col->addWidget(stack_, 1);

    connect(stack_, &SuscripcionesListaPagina::paginaPedida, this, [this](int page) { cargarPlanes(page); });
    connect(stack_, &SuscripcionesListaPagina::reintentar, this, [this] { cargarPlanes(state_.currentPage); });
}

void PlanesTab::rebuildRows() {
    const bool puedeEditar = frame_.auth().hasPermission(QStringLiteral("suscripciones_clientes.planes.editar"));
    const bool puedeEliminar = frame_.auth().hasPermission(QStringLiteral("suscripciones_clientes.planes.eliminar"));
    const Json& planes = state_.planes;

    stack_->table()->clearContents();
    stack_->table()->setRowCount(int(planes.size()));
    rowButtons_.clear();
    for (int r = 0; r < int(planes.size()); ++r) {
        const Json& p = planes[size_t(r)];
        const QStringList cells = {sv::texto(p, "id"), sv::texto(p, "nombre"), planMoney(p, "precio_mensual"),
                                   planIntervalo(p), planMoney(p, "tasa_mora"),
                                   sv::textoAnidado(p, "impuesto", "nombre", QStringLiteral("-"))};
        for (int c = 0; c < cells.size(); ++c) stack_->table()->setItem(r, c, new QTableWidgetItem(cells[c]));
        const Json* activo = p.contains("activo") ? &p["activo"] : nullptr;
        const bool esActivo = activo && activo->is_boolean() && activo->get<bool>();
        auto* chipBox = new QWidget(stack_->table());
        auto* chipRow = new QHBoxLayout(chipBox);
        chipRow->setContentsMargins(4, 2, 4, 2);
        chipRow->addWidget(su::chip(esActivo ? QStringLiteral("Activo") : QStringLiteral("Inactivo"),
                                    esActivo ? QColor(0xC8, 0xE6, 0xC9) : QColor(0xE0, 0xE0, 0xE0), chipBox));
        chipRow->addStretch();
        stack_->table()->setCellWidget(r, 6, chipBox);

        auto* actions = new QWidget(stack_->table());
        auto* ar = new QHBoxLayout(actions);
        ar->setContentsMargins(2, 0, 2, 0);
        QList<QToolButton*> buttons;
        if (puedeEditar) {
            auto* b = su::tableActionIcon(QStringLiteral("edit"), QColor(0x2E, 0x7D, 0x32), QStringLiteral("Editar"), actions);
            connect(b, &QToolButton::clicked, this, [this, p] { showPlanDialog(p); });
            ar->addWidget(b);
            buttons << b;
        }
        if (puedeEliminar) {
            auto* b = su::tableActionIcon(QStringLiteral("delete"), QColor(0xC6, 0x28, 0x28), QStringLiteral("Eliminar"), actions);
            b->setEnabled(!state_.eliminando);
            connect(b, &QToolButton::clicked, this, [this, p] { eliminarPlan(p); });
            ar->addWidget(b);
            buttons << b;
        }
        ar->addStretch();
        stack_->table()->setCellWidget(r, 7, actions);
        rowButtons_ << buttons;
    }
}

QWidget* PlanesTab::makeCard(int index, QWidget* parent) {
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
    if (puedeEditar || puedeEliminar) {
        auto* menuButton = new QToolButton(card);
        menuButton->setIcon(MaterialIcons::icon(QStringLiteral("more_vert"), palette().color(QPalette::ButtonText)));
        menuButton->setAccessibleName(QStringLiteral("Acciones"));
        menuButton->setToolTip(QStringLiteral("Acciones"));
        menuButton->setPopupMode(QToolButton::InstantPopup);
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

QList<QToolButton*> PlanesTab::rowButtons(int row) const {
    return row >= 0 && row < rowButtons_.size() ? rowButtons_[row] : QList<QToolButton*>();
}

void PlanesTab::refreshView() {
    const bool tabla = usaTabla();
    tablaShown_ = tabla;
    filters_->setDirection(tabla ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    estado_->setMinimumWidth(tabla ? 170 : 0);
    estado_->setMaximumWidth(tabla ? 170 : QWIDGETSIZE_MAX);
    stack_->setPage(state_.currentPage, state_.lastPage, state_.total);
    stack_->mostrar(state_.loading || frame_.foraneasLoading(), tabla, state_.loadError);
}

void PlanesTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (usaTabla() != tablaShown_) refreshView();
}

QTableWidget* PlanesTab::table() const { return stack_->table(); }
PagerBar* PlanesTab::tablePager() const { return stack_->pager(); }
PagerBar* PlanesTab::cardsPager() const { return stack_->pager(); }
bool PlanesTab::loadingShown() const { return stack_->loadingShown(); }

QList<QFrame*> PlanesTab::cards() const {
    QList<QFrame*> out;
    for (QWidget* c : stack_->cards())
        if (auto* f = qobject_cast<QFrame*>(c)) out << f;
    return out;
}
QLabel* PlanesTab::emptyLabel() const { return stack_->emptyLabel(); }

#include "moc_planes_tab.cpp"

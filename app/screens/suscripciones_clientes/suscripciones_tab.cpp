#include "screens/suscripciones_clientes/suscripciones_tab.h"

#include <QComboBox>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include "core/api_error.h"
#include "core/auth_service.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "core/navigator.h"
#include "screens/suscripciones_clientes/cobro_dialog.h"
#include "screens/suscripciones_clientes/planes_tab.h"
#include "screens/suscripciones_clientes/suscripcion_dialog.h"
#include "screens/suscripciones_clientes/suscripciones_clientes_screen.h"
#include "screens/suscripciones_clientes/suscripciones_ui.h"
#include "screens/suscripciones_clientes/suscripciones_valores.h"
#include "services/suscripciones_clientes_service.h"
#include "widgets/fila_fluida.h"
#include "widgets/material_icons.h"

namespace sv = suscripciones_valores;
namespace su = suscripciones_ui;

namespace {

const QString kKeyRenovar = QStringLiteral("suscripciones_clientes.renovar");
const QString kKeyFacturar = QStringLiteral("suscripciones_clientes.facturar");

}  // namespace

SuscripcionesTab::SuscripcionesTab(SuscripcionesClientesScreen& frame, QWidget* parent)
    : SuscripcionesTabBase(frame, kTablaDesde, QStringLiteral("Buscar cliente/plan"),
                           parent) {
    enlazar(state_, state_.suscripciones);
    setObjectName(QStringLiteral("SuscripcionesTab"));
    estadoCombo()->addItem(QStringLiteral("Todos"), QStringLiteral("all"));
    for (const char* e : {"Activo", "Suspendido", "Cancelado"})
        estadoCombo()->addItem(QString::fromLatin1(e), QString::fromLatin1(e));
    plan_ = new QComboBox(filters()->parentWidget());
    plan_->setAccessibleName(QStringLiteral("Plan"));
    connect(plan_, &QComboBox::activated, this, [this](int) {
        const QString v = plan_->currentData().toString();
        state_.planId = v.isEmpty() ? QStringLiteral("all") : v;
        cargarSuscripciones(1);
    });
    filters()->addWidget(plan_);
    nueva_ = addNuevoButton(QStringLiteral("Nueva Suscripcion"), QStringLiteral("suscripciones_clientes.crear"));
    if (nueva_) connect(nueva_, &QPushButton::clicked, this, [this] { showSuscripcionDialog(std::nullopt); });
    addLista({QStringLiteral("#"), QStringLiteral("Cliente"), QStringLiteral("Plan"), QStringLiteral("Inicio"),
              QStringLiteral("Proximo pago"), QStringLiteral("Estado"), QStringLiteral("Monto"), QStringLiteral("Acciones")},
             {60, 220, 200, 120, 130, 140, 150, 300}, QStringLiteral("Suscripciones"), QStringLiteral("suscripciones"),
             QStringLiteral("No hay suscripciones registradas."));
    stack_->setCardFactory([this](int row, QWidget* parent) { return makeCard(row, parent); });
    refreshPlanFilter();
    refreshView();
}

SuscripcionesTab::~SuscripcionesTab() = default;

bool SuscripcionesTab::canViewSuscripciones() const {
    return frame_.canAny({QStringLiteral("suscripciones_clientes.ver"), QStringLiteral("suscripciones_clientes.crear"),
                          QStringLiteral("suscripciones_clientes.editar")});
}

bool SuscripcionesTab::puedeCobrar() const { return frame_.canAny({kKeyRenovar, kKeyFacturar}); }

// --- loading ------------------------------------------------------------------------

QCoro::Task<void> SuscripcionesTab::cargarSuscripciones(int page) {
    if (!canViewSuscripciones()) co_return;
    QCoro::Task<void> read = cargarPagina(page, QStringLiteral("No se pudieron cargar las suscripciones."));
    co_await std::move(read);
}

QCoro::Task<Json> SuscripcionesTab::leerPagina(int page) {
    return frame_.service().obtenerSuscripciones(state_.busqueda, state_.estado, page, state_.planId);
}

// --- actions ------------------------------------------------------------------------

QCoro::Task<void> SuscripcionesTab::showSuscripcionDialog(std::optional<Json> item) {
    QPointer<SuscripcionesTab> self(this);
    const bool editando = item.has_value();
    QCoro::Task<bool> dialog = SuscripcionDialog::abrir(this, frame_.service(), std::move(item), frame_.clientes(),
                                                        frame_.planesTab()->planes());
    const bool saved = co_await dialog;
    if (!self) co_return;
    if (saved) {
        ToastService::show(this, editando ? QStringLiteral("Suscripcion actualizada correctamente.")
                                          : QStringLiteral("Suscripcion creada correctamente."),
                           false, true);
        co_await cargarSuscripciones(1);
        if (!self) co_return;
    }
    emit actionFinished();
}

QCoro::Task<void> SuscripcionesTab::eliminarSuscripcion(Json row) {
    const qint64 id = sv::asInt(fieldOrNull(row, "id"));
    return eliminarFila(QStringLiteral("Eliminar suscripcion"),
                        QStringLiteral("¿Deseas eliminar la suscripcion de ") +
                            sv::textoAnidado(row, "cliente", "nombre", QStringLiteral("cliente")) + QStringLiteral("?"),
                        [this, id] { return frame_.service().eliminarSuscripcion(id); },
                        QStringLiteral("No se pudo eliminar la suscripcion."),
                        QStringLiteral("Suscripcion eliminada correctamente."));
}

QCoro::Task<void> SuscripcionesTab::recargarTrasEliminar() {
    QCoro::Task<void> read = cargarSuscripciones(state_.currentPage);
    co_await std::move(read);
}

QCoro::Task<void> SuscripcionesTab::cobrarSuscripcion(Json row) {
    const qint64 id = sv::asInt(fieldOrNull(row, "id"));
    // One charge of a subscription at a time: a second would renew and invoice twice.
    if (state_.cobrando.contains(id)) co_return;
    QPointer<SuscripcionesTab> self(this);
    const bool documentos = frame_.auth().hasPermission(kKeyFacturar);
    const bool sinComprobante = frame_.auth().hasPermission(kKeyRenovar);
    if (!documentos && !sinComprobante) co_return;
    QCoro::Task<std::optional<CobroPedido>> dialog = CobroDialog::abrir(this, row, documentos, sinComprobante);
    const std::optional<CobroPedido> pedido = co_await dialog;
    if (!self) co_return;
    if (!pedido || state_.cobrando.contains(id)) {
        emit actionFinished();
        co_return;
    }

    if (pedido->tipo == QLatin1String("Sin comprobante")) {
        state_.cobrando.insert(id);
        refreshCobrarButtons();
        bool ok = false;
        QString mensaje;
        try {
            const Json reply = co_await frame_.service().renovarSuscripcion(id, pedido->datos);
            ok = true;
            const Json& m = fieldOrNull(reply, "message");
            mensaje = m.is_null() ? QString() : sv::texto(reply, "message");
        } catch (const std::exception& e) {
            if (self)
                ToastService::show(this, apiErrorMessage(e, QStringLiteral("No se pudo registrar la renovacion.")), true);
        }
        if (!self) co_return;
        state_.cobrando.remove(id);
        refreshCobrarButtons();
        if (ok) {
            ToastService::show(this, mensaje.isEmpty() ? QStringLiteral("Renovacion registrada correctamente.") : mensaje,
                               false, true);
            co_await cargarSuscripciones(state_.currentPage);
            if (!self) co_return;
        }
        emit actionFinished();
        co_return;
    }

    if (pedido->metodo == QLatin1String("NubraPay")) {
        ToastService::show(this,
                           frame_.auth().hasPermission(QStringLiteral("nubrapay_cobros.editar"))
                               ? QStringLiteral("NubraPay no está configurado para este tenant.")
                               : QStringLiteral("No tienes permisos para crear/editar cobros NubraPay."),
                           true);
        emit actionFinished();
        co_return;
    }

    state_.cobrando.insert(id);
    refreshCobrarButtons();
    bool ok = false;
    Json venta = Json::object();
    try {
        const Json reply = co_await frame_.service().renovarFacturarSuscripcion(id, pedido->datos);
        ok = true;
        venta = sv::asMap(fieldOrNull(reply, "venta"));
    } catch (const std::exception& e) {
        if (self) ToastService::show(this, apiErrorMessage(e, QStringLiteral("No se pudo cobrar la renovacion.")), true);
    }
    if (!self) co_return;
    state_.cobrando.remove(id);
    refreshCobrarButtons();
    if (ok) {
        const std::optional<qint64> ventaId = sv::asIntOrNull(fieldOrNull(venta, "id"));
        const QString numero = sv::texto(venta, "numero_factura");
        ToastService::show(this,
                           numero.isEmpty()
                               ? QStringLiteral("Renovacion cobrada. Venta #") +
                                     (ventaId ? QString::number(*ventaId) : QStringLiteral("-"))
                               : QStringLiteral("Renovacion cobrada. ") + pedido->tipo + QStringLiteral(": ") + numero,
                           false, true);
        co_await cargarSuscripciones(state_.currentPage);
        if (!self) co_return;
        if (ventaId)
            if (Navigator* n = Navigator::instance())
                n->push(QStringLiteral("/ventas/factura/") + QString::number(*ventaId));
    }
    emit actionFinished();
}

QCoro::Task<void> SuscripcionesTab::verRenovaciones(Json row) {
    QPointer<SuscripcionesTab> self(this);
    Json renovaciones;
    bool ok = false;
    try {
        const Json reply = co_await frame_.service().obtenerRenovaciones(sv::asInt(fieldOrNull(row, "id")));
        renovaciones = sv::asMapList(fieldOrNull(reply, "data"));
        ok = true;
    } catch (const std::exception& e) {
        if (self)
            ToastService::show(this, apiErrorMessage(e, QStringLiteral("No se pudo cargar historial de renovaciones.")),
                               true);
    }
    if (!self) co_return;
    if (ok) {
        QCoro::Task<void> dialog = RenovacionesDialog::mostrar(this, std::move(renovaciones));
        co_await dialog;
        if (!self) co_return;
    }
    emit actionFinished();
}

// --- view ---------------------------------------------------------------------------

void SuscripcionesTab::refreshPlanFilter() {
    const QString current = state_.planId;
    plan_->clear();
    plan_->addItem(QStringLiteral("Todos los planes"), QStringLiteral("all"));
    for (const Json& p : frame_.planesTab() ? frame_.planesTab()->planes() : Json::array())
        plan_->addItem(sv::texto(p, "nombre"), sv::texto(p, "id"));
    const int idx = plan_->findData(current);
    plan_->setCurrentIndex(idx >= 0 ? idx : 0);
}

void SuscripcionesTab::rebuildRows() {
    const bool puedeEditar = frame_.auth().hasPermission(QStringLiteral("suscripciones_clientes.editar"));
    const bool cobrar = puedeCobrar();
    const bool puedeEliminar = frame_.auth().hasPermission(QStringLiteral("suscripciones_clientes.eliminar"));
    const Json& rows = state_.suscripciones;
    cobrarButtons_.clear();
    cardButtons_.clear();

    stack_->table()->clearContents();
    stack_->table()->setRowCount(int(rows.size()));
    tableButtons_.clear();
    for (int r = 0; r < int(rows.size()); ++r) {
        const Json& s = rows[size_t(r)];
        const qint64 id = sv::asInt(fieldOrNull(s, "id"));
        const QStringList cells = {sv::texto(s, "id"),
                                   sv::textoAnidado(s, "cliente", "nombre", QStringLiteral("-")),
                                   sv::textoAnidado(s, "plan", "nombre", QStringLiteral("-")),
                                   sv::displayDate(fieldOrNull(s, "fecha_inicio")),
                                   sv::displayDate(fieldOrNull(s, "proximo_pago"))};
        for (int c = 0; c < cells.size(); ++c) stack_->table()->setItem(r, c, new QTableWidgetItem(cells[c]));
        const QString estado = sv::texto(s, "estado");
        stack_->table()->setCellWidget(r, 5, su::chipCell(estado, sv::estadoColor(estado), stack_->table()));
        stack_->table()->setItem(r, 6, new QTableWidgetItem(QStringLiteral("L. ") + sv::fmtMoney(sv::montoDe(s))));

        auto* actions = new QWidget(stack_->table());
        auto* ar = new QHBoxLayout(actions);
        ar->setContentsMargins(2, 0, 2, 0);
        QHash<QString, QToolButton*> buttons;
        auto add = [&](const QString& name, const QString& icon, const QColor& color, auto onClick) {
            QToolButton* b = su::tableActionIcon(icon, color, name, actions);
            connect(b, &QToolButton::clicked, this, onClick);
            ar->addWidget(b);
            buttons.insert(name, b);
            return b;
        };
        if (puedeEditar) add(QStringLiteral("Editar"), QStringLiteral("edit"), QColor(0x2E, 0x7D, 0x32), [this, s] { showSuscripcionDialog(s); });
        if (cobrar)
            cobrarButtons_.insert(id, add(QStringLiteral("Cobrar"), QStringLiteral("payment"), QColor(0x15, 0x65, 0xC0),
                                          [this, s] { cobrarSuscripcion(s); }));
        add(QStringLiteral("Historial"), QStringLiteral("history"), QColor(0x3F, 0x51, 0xB5), [this, s] { verRenovaciones(s); });
        if (puedeEliminar)
            add(QStringLiteral("Eliminar"), QStringLiteral("delete"), QColor(0xC6, 0x28, 0x28), [this, s] { eliminarSuscripcion(s); })
                ->setEnabled(!state_.eliminando);
        ar->addStretch();
        stack_->table()->setCellWidget(r, 7, actions);
        tableButtons_ << buttons;
    }

    refreshCobrarButtons();
}

QWidget* SuscripcionesTab::makeCard(int index, QWidget* parent) {
    if (index < 0 || size_t(index) >= state_.suscripciones.size()) return nullptr;
    const bool puedeEditar = frame_.auth().hasPermission(QStringLiteral("suscripciones_clientes.editar"));
    const bool cobrar = puedeCobrar();
    const bool puedeEliminar = frame_.auth().hasPermission(QStringLiteral("suscripciones_clientes.eliminar"));
    const Json s = state_.suscripciones[size_t(index)];
    const qint64 id = sv::asInt(fieldOrNull(s, "id"));
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("SuscripcionCard"));
    card->setFrameShape(QFrame::StyledPanel);
    auto* c = new QVBoxLayout(card);
    auto* title = new QLabel(sv::textoAnidado(s, "cliente", "nombre", QStringLiteral("Cliente")), card);
    QFont tf = title->font();
    tf.setBold(true);
    title->setFont(tf);
    title->setWordWrap(true);
    c->addWidget(title);
    const QString estado = sv::texto(s, "estado", QStringLiteral("-"));
    auto* lines = new QLabel(QStringLiteral("Plan: ") + sv::textoAnidado(s, "plan", "nombre", QStringLiteral("-")) +
                                 QStringLiteral("\nProximo pago: ") + sv::displayDate(fieldOrNull(s, "proximo_pago")) +
                                 QStringLiteral("\nEstado: ") + estado + QStringLiteral("\nMonto base: L. ") +
                                 sv::fmtMoney(sv::montoDe(s)),
                             card);
    lines->setObjectName(QStringLiteral("SuscripcionCardLines"));
    lines->setWordWrap(true);
    c->addWidget(lines);
    auto* buttonsBox = new QWidget(card);
    auto* flow = new FilaFluida(buttonsBox);
    QHash<QString, QPushButton*> buttons;
    auto add = [&](const QString& name, auto onClick, bool filled = false) {
        auto* b = new QPushButton(name, buttonsBox);
        b->setAccessibleName(name);
        if (filled) b->setDefault(true);
        connect(b, &QPushButton::clicked, this, onClick);
        flow->addWidget(b);
        buttons.insert(name, b);
        return b;
    };
    if (puedeEditar) add(QStringLiteral("Editar"), [this, s] { showSuscripcionDialog(s); });
    if (cobrar) cobrarButtons_.insert(id, add(QStringLiteral("Cobrar"), [this, s] { cobrarSuscripcion(s); }, true));
    add(QStringLiteral("Historial"), [this, s] { verRenovaciones(s); });
    if (puedeEliminar) add(QStringLiteral("Eliminar"), [this, s] { eliminarSuscripcion(s); })->setEnabled(!state_.eliminando);
    c->addWidget(buttonsBox);
    if (QPushButton* b = buttons.value(QStringLiteral("Cobrar"))) b->setEnabled(!state_.cobrando.contains(id));
    QHash<QString, QPointer<QPushButton>>& held = cardButtons_[index];
    held.clear();
    for (auto it = buttons.cbegin(); it != buttons.cend(); ++it) held.insert(it.key(), it.value());
    // Cards made again (the width crossed the table's) leave their old buttons behind.
    for (auto it = cobrarButtons_.begin(); it != cobrarButtons_.end();) it = it.value() ? std::next(it) : cobrarButtons_.erase(it);
    return card;
}

void SuscripcionesTab::refreshCobrarButtons() {
    for (auto it = cobrarButtons_.begin(); it != cobrarButtons_.end(); ++it)
        if (it.value()) it.value()->setEnabled(!state_.cobrando.contains(it.key()));
}

QToolButton* SuscripcionesTab::tableButton(int row, const QString& name) const {
    return row >= 0 && row < tableButtons_.size() ? tableButtons_[row].value(name) : nullptr;
}

QPushButton* SuscripcionesTab::cardButton(int row, const QString& name) const {
    return cardButtons_.value(row).value(name);
}

void SuscripcionesTab::ajustarFiltros(bool tabla) {
    plan_->setMinimumWidth(tabla ? 220 : 0);
    plan_->setMaximumWidth(tabla ? 220 : QWIDGETSIZE_MAX);
}

#include "moc_suscripciones_tab.cpp"

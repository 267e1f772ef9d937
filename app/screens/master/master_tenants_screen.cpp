/*
 * Lists the backend's tenants as cards and lets the operator search, filter, change a tenant's
 * state and create one. User actions write the search text and state filter into state_;
 * _cargarTenants turns those into a request and feeds the reply to model_, whose rows list_ draws
 * through buildCard. A state change and a creation both end in that same reload instead of editing
 * rows in place. Whatever waits on the network or a dialog is a coroutine, and the screen may be
 * destroyed meanwhile, so a QPointer to it is checked before members are used again.
 */
#include "screens/master/master_tenants_screen.h"

#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/http_client.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "screens/master/crear_tenant_dialog.h"
#include "screens/master/master_bar.h"
#include "services/master_tenants_service.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/confirm_dialog.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"
#include "widgets/record_card.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

namespace {

// The filter and the card drop-downs both take their items from here, with the text doubling as
// item data. The chosen string goes to the service as it stands, and findData matches it against
// the stored estado, so the spelling matters.
const QStringList kTenantEstados = {QStringLiteral("Activo"), QStringLiteral("Inactivo"), QStringLiteral("Suspendido")};

// Gives 0 when the id is missing or cannot be read as an integer, so such tenants share one value.
qint64 masterTenantId(const Json& t) { return json_readers::tolerantInteger(json_readers::field(t, "id")).value_or(0); }

// Only a JSON true or the integer 1 counts; a missing field, the text "1" or 1.0 all read as "No".
bool masterEsSuperTenant(const Json& t) {
    const Json* flag = json_readers::field(t, "super_tenant");
    return flag && ((flag->is_boolean() && flag->get<bool>()) || (flag->is_number_integer() && flag->get<qint64>() == 1));
}

}  // namespace

QString MasterTenantsScreen::estadoDe(const Json& tenant) {
    return json_readers::textAt(tenant, "estado", QStringLiteral("Activo"));
}

MasterTenantsScreen::MasterTenantsScreen(MasterTenantsService& service, QWidget* parent)
    : QWidget(parent), service_(service) {
    setObjectName(QStringLiteral("MasterTenantsScreen"));
    const master_bar::Cabecera cabecera =
        master_bar::crear(this, QStringLiteral("Administrar Tenants (Master)"),
                          {{QStringLiteral("add_business"), QStringLiteral("Crear tenant")},
                           {QStringLiteral("refresh"), QStringLiteral("Actualizar")}});
    // The buttons come back in the order they were listed above: index 0 creates, index 1 reloads.
    // Reordering that list means changing these indexes too.
    crear_ = cabecera.botones[0];
    actualizar_ = cabecera.botones[1];
    QVBoxLayout* outer = cabecera.column;

    auto* body = new QVBoxLayout();
    body->setContentsMargins(12, 12, 12, 12);
    body->setSpacing(8);
    outer->addLayout(body, 1);

    // The search card.
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("tenantSearchCard"));
    card->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(card);
    search_ = new QLineEdit(card);
    search_->setPlaceholderText(QStringLiteral("Nombre, dominio, base de datos o correo"));
    searchButton_ = new QToolButton(card);
    searchButton_->setIcon(MaterialIcons::icon(QStringLiteral("search"), themeIconColor(), 20));
    searchButton_->setToolTip(QStringLiteral("Buscar"));
    searchButton_->setAccessibleName(QStringLiteral("Buscar"));
    auto* searchRow = new QWidget(card);
    auto* searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->addWidget(search_, 1);
    searchLayout->addWidget(searchButton_);
    search_->setAccessibleName(QStringLiteral("Buscar tenant"));
    row->addWidget(labelledField(QStringLiteral("Buscar tenant"), searchRow, card), 1);
    filter_ = new QComboBox(card);
    // The data "all" is the marker that _cargarTenants reads as no state filter. Being the first
    // item, it is also the index 0 that refresh falls back to.
    filter_->addItem(QStringLiteral("Todos los estados"), QStringLiteral("all"));
    for (const QString& e : kTenantEstados) filter_->addItem(e, e);
    filter_->setAccessibleName(QStringLiteral("Estado"));
    row->addWidget(labelledField(QStringLiteral("Estado"), filter_, card));
    limpiar_ = new QPushButton(QStringLiteral("Limpiar"), card);
    limpiar_->setAccessibleName(QStringLiteral("Limpiar"));
    limpiar_->setAutoDefault(false);
    row->addWidget(limpiar_, 0, Qt::AlignBottom);
    body->addWidget(card);

    progress_ = new QProgressBar(this);
    // A range of 0 to 0 makes Qt draw a moving busy bar, since the length of a load is unknown.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(4);
    progress_->setAccessibleName(QStringLiteral("Cargando tenants"));
    body->addWidget(progress_);

    model_ = new RowsTableModel(this);
    model_->setColumns({{QStringLiteral("Tenant"), [](const Json& t) { return json_readers::textAt(t, "name"); }}});
    list_ = new TableCardsView(model_, this);
    list_->setView(TableCardsView::View::Cards);
    list_->setEmptyText(QStringLiteral("Sin tenants registrados."));
    list_->setCardFactory([this](int r, QWidget* p) { return buildCard(r, p); });
    body->addWidget(list_, 1);

    connect(crear_, &QToolButton::clicked, this, [this] { _crearTenantDialog(); });
    connect(actualizar_, &QToolButton::clicked, this, [this] { _cargarTenants(); });
    connect(searchButton_, &QToolButton::clicked, this, [this] { _buscarTenants(); });
    connect(search_, &QLineEdit::returnPressed, this, [this] { _buscarTenants(); });
    // activated fires for a user's pick and not for setCurrentIndex, so refresh can move the
    // drop-down without starting another load.
    connect(filter_, &QComboBox::activated, this, [this](int index) {
        const QString value = filter_->itemData(index).toString();
        state_.stateFilter = value.isEmpty() ? QStringLiteral("all") : value;
        _cargarTenants();
    });
    connect(limpiar_, &QPushButton::clicked, this, [this] { _limpiarBusquedaTenants(); });
    connect(list_, &TableCardsView::retryRequested, this, [this] { _cargarTenants(); });

    refresh();
    // Comes after all the widgets exist because the coroutine runs at once up to its first wait,
    // and by then has already used progress_ and filter_.
    _cargarTenants();
}

// Brings the widgets in line with state_, so callers change the state first and then call this. A
// filter value that matches no item gives -1 from findData and selects the first item.
void MasterTenantsScreen::refresh() {
    progress_->setVisible(state_.loadingTenants);
    const int index = filter_->findData(state_.stateFilter);
    filter_->setCurrentIndex(index < 0 ? 0 : index);
}

void MasterTenantsScreen::_showToast(const QString& text, bool error) { ToastService::show(this, text, error); }

// Requests the tenants for the filter and search last applied; "all" and an empty search are
// passed as absent values. Failures are reported here and not rethrown, so a caller awaiting this
// carries on normally.
QCoro::Task<void> MasterTenantsScreen::_cargarTenants() {
    QPointer<MasterTenantsScreen> self(this);
    // Only the latest load fills the list: an older filter's reply arriving late is dropped.
    const int seq = ++loadSeq_;
    state_.loadingTenants = true;
    refresh();
    std::optional<QString> estado;
    if (state_.stateFilter != QLatin1String("all")) estado = state_.stateFilter;
    std::optional<QString> busqueda;
    if (!state_.searchText.isEmpty()) busqueda = state_.searchText;
    try {
        auto load = service_.obtenerTenants(kPorPagina, estado, busqueda);
        const Json reply = co_await std::move(load);
        // With load 1 still waiting, a new filter starts load 2 and loadSeq_ becomes 2; when reply
        // 1 arrives, its seq of 1 no longer matches and it is dropped. loadingTenants is left
        // alone here because it belongs to the newest load.
        if (!self || seq != loadSeq_) co_return;
        const Json* data = json_readers::field(reply, "data");
        // A reply without a data array counts as an empty list, not as a failure.
        state_.tenants = data && data->is_array() ? *data : Json::array();
        list_->setError(QString());
        model_->setRows(state_.tenants);
    } catch (const std::exception& e) {
        if (!self || seq != loadSeq_) co_return;
        const QString text = QStringLiteral("Error cargando tenants: ") + apiErrorText(e);
        _showToast(text, true);
        // The tenants shown stay; a list that never had any says why, with "Reintentar".
        if (state_.tenants.empty()) list_->setError(text);
    }
    state_.loadingTenants = false;
    refresh();
}

QCoro::Task<void> MasterTenantsScreen::_buscarTenants() {
    // Text still being typed takes no part in a search until this copy is made; a reload from the
    // filter or "Actualizar" reuses the text last applied.
    state_.searchText = search_->text().trimmed();
    auto load = _cargarTenants();
    co_await std::move(load);
}

QCoro::Task<void> MasterTenantsScreen::_limpiarBusquedaTenants() {
    search_->clear();
    state_.searchText.clear();
    // The drop-down itself is not touched here: the refresh at the start of the load moves it back
    // to the first item.
    state_.stateFilter = QStringLiteral("all");
    auto load = _cargarTenants();
    co_await std::move(load);
}

// Tells the user of a failure and then rethrows it, so that pedirCambioEstado can put the
// drop-down back. Only the update can end up there, as _cargarTenants handles its own errors.
QCoro::Task<void> MasterTenantsScreen::_cambiarEstadoTenant(qint64 id, QString estado) {
    QPointer<MasterTenantsScreen> self(this);
    try {
        auto change = service_.actualizarEstadoTenant(estado, id);
        co_await std::move(change);
        if (!self) co_return;
        _showToast(QStringLiteral("Estado de tenant actualizado"));
        auto load = _cargarTenants();
        co_await std::move(load);
    } catch (const std::exception& e) {
        if (!self) co_return;
        _showToast(QStringLiteral("No se pudo actualizar tenant: ") + apiErrorText(e), true);
        throw;
    }
}

// Both arguments are taken by value so that they live through the waits. A reload in the meantime
// can replace the cards, and then the QPointer turns null instead of dangling.
QCoro::Task<void> MasterTenantsScreen::pedirCambioEstado(QPointer<QComboBox> box, Json tenant) {
    QPointer<MasterTenantsScreen> self(this);
    const QString stored = estadoDe(tenant);
    const QString chosen = box ? box->currentData().toString() : QString();
    auto putBack = [&box, &stored] {
        if (!box) return;
        // The stored state is found even when it is not one of the usual three, because buildCard
        // adds it to the items.
        box->setCurrentIndex(box->findData(stored));
        box->setEnabled(true);
    };
    // A drop-down that is already gone leaves chosen empty and also stops here, so box can be used
    // directly below. Picking the current state again asks nothing.
    if (chosen.isEmpty() || chosen == stored) co_return;
    // Suspending a business stops it working: asked first.
    const QString nombre = json_readers::textAt(tenant, "name", QStringLiteral("Tenant"));
    // Off while the question and the request are pending, so the same card cannot start a second
    // change.
    box->setEnabled(false);
    auto ask = ConfirmDialog::ask(this, QStringLiteral("Cambiar estado"),
                                  QStringLiteral("¿Cambiar el estado de %1 a %2?").arg(nombre, chosen),
                                  QStringLiteral("Cancelar"), QStringLiteral("Cambiar"));
    const std::optional<bool> answer = co_await std::move(ask);
    if (!self) co_return;
    // A dialog that ends without an answer gives no value and counts as a refusal.
    if (!answer.value_or(false)) {
        putBack();
        co_return;
    }
    try {
        auto change = _cambiarEstadoTenant(masterTenantId(tenant), chosen);
        co_await std::move(change);
    } catch (...) {
        // Told by the toast; the drop-down goes back to the state the backend keeps.
        if (self) putBack();
    }
}

QCoro::Task<void> MasterTenantsScreen::_crearTenantDialog() {
    QPointer<MasterTenantsScreen> self(this);
    auto ask = CrearTenantDialog::ask(this);
    const std::optional<CrearTenantDialog::Values> values = co_await std::move(ask);
    if (!self || !values) co_return;
    const QString nombre = values->nombre.trimmed();
    const QString correo = values->correo.trimmed();
    const QString telefono = values->telefono.trimmed();
    const QString dominio = values->dominio.trimmed().toLower();
    // Checked on the trimmed values, so a name of spaces alone is refused as empty.
    if (nombre.isEmpty() || dominio.isEmpty()) {
        _showToast(QStringLiteral("Escriba el nombre y el dominio del tenant"), true);
        co_return;
    }
    if (!correo.isEmpty() && !correo.contains(QLatin1Char('@'))) {
        _showToast(QStringLiteral("Ingrese un correo valido"), true);
        co_return;
    }
    crear_->setEnabled(false);
    try {
        // An email or phone left blank is passed as absent, not as empty text.
        auto create = service_.crearTenant(dominio, correo.isEmpty() ? std::nullopt : std::optional<QString>(correo),
                                           nombre, telefono.isEmpty() ? std::nullopt : std::optional<QString>(telefono));
        const Json reply = co_await std::move(create);
        if (!self) co_return;
        // Enabled before the reload, so another tenant can be created while the list is still
        // being fetched.
        crear_->setEnabled(true);
        const QString output = json_readers::textAt(reply, "output");
        // Only the first line of the output goes into the toast: "Listo\nFin" is shown as "Tenant
        // creado. Listo".
        const QString first = output.section(QLatin1Char('\n'), 0, 0).trimmed();
        _showToast(output.isEmpty() ? QStringLiteral("Tenant creado correctamente") : QStringLiteral("Tenant creado. ") + first);
        auto load = _cargarTenants();
        co_await std::move(load);
    } catch (const HttpError& e) {
        // The log takes the whole reply body, or the message when there is none. It needs only the
        // exception, so it can run before the check that the screen still exists.
        qDebug().noquote() << QStringLiteral("Error creando tenant: ") +
                                  (e.body.is_null() ? e.message : QString::fromStdString(e.body.dump()));
        if (!self) co_return;
        crear_->setEnabled(true);
        _showToast(apiErrorMessage(e, QStringLiteral("No se pudo crear tenant")), true);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Error creando tenant: ") + QString::fromUtf8(e.what());
        if (!self) co_return;
        crear_->setEnabled(true);
        _showToast(QStringLiteral("No se pudo crear tenant: ") + QString::fromUtf8(e.what()), true);
    }
}

// Matches on the tenantId property that buildCard sets, and takes the card's only drop-down. It
// gives null when the current list has no card for that id.
QComboBox* MasterTenantsScreen::estadoBoxOf(qint64 id) const {
    for (QWidget* card : list_->cards())
        if (card->property("tenantId").toLongLong() == id) return card->findChild<QComboBox*>();
    return nullptr;
}

QWidget* MasterTenantsScreen::buildCard(int row, QWidget* parent) {
    const Json& t = model_->rowAt(row);
    const QString nombre = json_readers::textAt(t, "name", QStringLiteral("Tenant"));
    auto* card = new RecordCard(nombre + QStringLiteral(" (") + json_readers::textAt(t, "domain") + QStringLiteral(")"), parent);
    card->setProperty("tenantId", masterTenantId(t));
    card->addLine(QStringLiteral("Base: ") + json_readers::textAt(t, "database", QStringLiteral("-")));
    const QString email = json_readers::textAt(t, "email");
    if (!email.isEmpty()) card->addLine(QStringLiteral("Email: ") + email);
    card->addLine(QStringLiteral("Super tenant: ") + (masterEsSuperTenant(t) ? QStringLiteral("Si") : QStringLiteral("No")));
    auto* box = new QComboBox(card);
    for (const QString& e : kTenantEstados) box->addItem(e, e);
    const QString estado = estadoDe(t);
    // A state the console does not offer is shown as it is stored, not as another one.
    if (box->findData(estado) < 0) box->addItem(estado, estado);
    box->setCurrentIndex(box->findData(estado));
    box->setAccessibleName(QStringLiteral("Estado de ") + nombre);
    card->addWidget(labelledField(QStringLiteral("Estado"), box, card));
    // The tenant is copied into the handler because t refers to a row of the model, which the next
    // setRows replaces. The copy also keeps the state the card was drawn with, against which
    // pedirCambioEstado compares the pick.
    connect(box, &QComboBox::activated, this, [this, box = QPointer<QComboBox>(box), tenant = t](int) {
        pedirCambioEstado(box, tenant);
    });
    return card;
}

#include "moc_master_tenants_screen.cpp"

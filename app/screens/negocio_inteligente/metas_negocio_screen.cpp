/*
 * Shows the business goals as a column of cards and lets permitted users create, edit and delete
 * them. The loading, error, empty and card views all come from rebuild, which reads state_ and
 * hands a whole new page to the scroll area. _cargarMetas fills state_: it runs just after
 * construction, on the refresh button, a pull or a retry, and after a form is saved or a goal
 * deleted. The form and delete flows are coroutines, each holding a flag against a second run.
 * After a wait, a QPointer tells whether the screen still exists before its members are touched.
 */
#include "screens/negocio_inteligente/metas_negocio_screen.h"

#include <algorithm>
#include <memory>

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/api_client.h"
#include "core/api_error.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/json_cast.h"
#include "core/loose_values.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "screens/negocio_inteligente/meta_form_dialog.h"
#include "screens/negocio_inteligente/negocio_valores.h"
#include "services/empleados_service.h"
#include "services/negocio_inteligente_service.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/confirm_dialog.h"
#include "widgets/dialog_end_relay.h"
#include "widgets/material_icons.h"
#include "widgets/plain_label.h"
#include "widgets/pull_to_refresh_area.h"

namespace {

// The fallback stands in for a goal that is not an object, a missing key and a null; another value
// goes through textForm. With no fallback given, a missing estado leaves just its label on the
// card.
QString metasTexto(const Json& meta, const char* key, const QString& fallback = {}) {
    const Json* v = meta.is_object() ? json_readers::field(meta, key) : nullptr;
    return v && !v->is_null() ? json_readers::textForm(*v) : fallback;
}

QPushButton* metasBarButton(const QString& icon, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(MaterialIcons::icon(icon, currentThemeColors().accent, 18), text, parent);
    b->setAccessibleName(text);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

MetasNegocioScreen::MetasNegocioScreen(NegocioInteligenteService& service, AuthService& auth, QDate hoy,
                                       QWidget* parent)
    : QWidget(parent), service_(service), auth_(auth), hoy_(hoy) {
    setObjectName(QStringLiteral("MetasNegocioScreen"));
    auto* col = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(makeScreenTitle(QStringLiteral("Metas de Negocio"), this), 1);
    // The right to create is asked once, here, so nueva_ stays null for a user without it and
    // rebuild has to test for that. The rights to edit and delete are asked again whenever the
    // cards are built.
    if (negocio_valores::canCreate(auth_)) {
        nueva_ = metasBarButton(QStringLiteral("add"), QStringLiteral("Nueva meta"), this);
        top->addWidget(nueva_);
        connect(nueva_, &QPushButton::clicked, this, [this] { _abrirFormularioMeta(); });
    }
    actualizar_ = metasBarButton(QStringLiteral("refresh"), QStringLiteral("Actualizar"), this);
    top->addWidget(actualizar_);
    connect(actualizar_, &QPushButton::clicked, this, [this] { _cargarMetas(); });
    col->addLayout(top);
    scroll_ = new PullToRefreshArea(this);
    scroll_->setAccessibleName(QStringLiteral("Metas"));
    // The area receives the load's task, while the button handlers start the same load and drop
    // the task.
    scroll_->setRefresh([this]() { return _cargarMetas(); });
    col->addWidget(scroll_, 1);
    // actualizar_ and scroll_ have no initial value in the class, so both must be created before
    // this first rebuild uses them.
    rebuild();
    // The opening load, once, without waiting for it.
    QTimer::singleShot(0, this, [this] { _cargarMetas(); });
}

MetasNegocioScreen::~MetasNegocioScreen() = default;

// The order of the branches matters: a load in progress hides an error or cards kept from before,
// and the error is tested before the empty list because metas is still empty when the first read
// fails. The buttons are disabled while loading, but a pull can still start another load.
void MetasNegocioScreen::rebuild() {
    if (nueva_) nueva_->setEnabled(!state_.cargando);
    actualizar_->setEnabled(!state_.cargando);
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setSpacing(12);
    if (state_.cargando) {
        col->addStretch();
        col->addWidget(busy_indicator::makeBar(page, 240, QStringLiteral("Cargando metas")), 0, Qt::AlignHCenter);
        col->addStretch();
    } else if (state_.error) {
        // A failed first read says so in place, never as "no goals".
        col->addStretch();
        auto* text = new QLabel(*state_.error, page);
        // QLabel detects rich text by itself, so without this a message or name that looks like
        // HTML would be rendered instead of shown as written.
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignCenter);
        col->addWidget(text);
        auto* retry = new QPushButton(QStringLiteral("Reintentar"), page);
        retry->setAccessibleName(QStringLiteral("Reintentar"));
        connect(retry, &QPushButton::clicked, this, [this] { _cargarMetas(); });
        col->addWidget(retry, 0, Qt::AlignHCenter);
        col->addStretch();
    } else if (state_.metas.empty()) {
        col->addStretch();
        auto* text = new QLabel(QStringLiteral("Aun no hay metas registradas."), page);
        text->setTextFormat(Qt::PlainText);
        text->setAlignment(Qt::AlignCenter);
        col->addWidget(text);
        col->addStretch();
    } else {
        const bool editar = negocio_valores::canEdit(auth_);
        const bool eliminar = negocio_valores::canDelete(auth_);
        for (const Json& meta : state_.metas) {
            auto* card = new QFrame(page);
            card->setObjectName(QStringLiteral("metaCard"));
            card->setFrameShape(QFrame::StyledPanel);
            const QString nombre = metasTexto(meta, "nombre", QStringLiteral("Meta"));
            card->setAccessibleName(nombre);
            auto* c = new QVBoxLayout(card);
            auto* head = new QHBoxLayout;
            head->addWidget(makePlainLabel(nombre, card, {.bold = true}), 1);
            auto* chip = new QLabel(metasTexto(meta, "tipo"), card);
            chip->setTextFormat(Qt::PlainText);
            chip->setStyleSheet(QStringLiteral("background: #EDE7F6; border-radius: 10px; padding: 2px 10px;"));
            head->addWidget(chip);
            c->addLayout(head);
            // Held between 0 and 999 for both the bar and the text: -5 shows as 0, 150 stays 150
            // and 1200 shows as 999. The bar takes a fraction, so 150 reaches it as 1.5.
            const double progreso = std::clamp(loose_values::asDouble(fieldOrNull(meta, "progreso")), 0.0, 999.0);
            auto* bar = new MetaProgressBar(card);
            bar->mostrar(progreso / 100.0, negocio_valores::estadoColor(fieldOrNull(meta, "color_estado")));
            c->addWidget(bar);
            c->addWidget(new QLabel(negocio_valores::unDecimal(progreso) + QStringLiteral("% • Actual: ") +
                                        negocio_valores::plano(loose_values::asDouble(fieldOrNull(meta, "valor_actual"))) +
                                        QStringLiteral(" / Objetivo: ") +
                                        negocio_valores::plano(loose_values::asDouble(fieldOrNull(meta, "valor_objetivo"))),
                                    card));
            QStringList lineas{QStringLiteral("Estado: ") + metasTexto(meta, "estado"),
                               QStringLiteral("Inicio: ") + metasTexto(meta, "fecha_inicio"),
                               QStringLiteral("Fin: ") + metasTexto(meta, "fecha_fin")};
            // A missing, null or blank assignee drops the whole entry, whereas the state and dates
            // keep their labels even without a value.
            const QString asignado = metasTexto(meta, "asignado_nombre").trimmed();
            if (!asignado.isEmpty()) lineas << QStringLiteral("Asignado: ") + asignado;
            c->addWidget(makePlainLabel(lineas.join(QStringLiteral("   ")), card, {.muted = true}));
            if (editar || eliminar) {
                auto* actions = new QHBoxLayout;
                actions->addStretch();
                if (editar) {
                    auto* b = metasBarButton(QStringLiteral("edit"), QStringLiteral("Editar"), card);
                    // The visible text is the same on each card, so the accessible name adds the
                    // goal's name to tell the buttons apart.
                    b->setAccessibleName(QStringLiteral("Editar ") + nombre);
                    // The lambda keeps its own copy of the goal, because a later load replaces
                    // state_.metas and a reference into it would dangle.
                    connect(b, &QPushButton::clicked, this, [this, meta] { _abrirFormularioMeta(meta); });
                    actions->addWidget(b);
                }
                if (eliminar) {
                    auto* b = metasBarButton(QStringLiteral("delete"), QStringLiteral("Eliminar"), card);
                    b->setAccessibleName(QStringLiteral("Eliminar ") + nombre);
                    connect(b, &QPushButton::clicked, this, [this, meta] { _eliminarMeta(meta); });
                    actions->addWidget(b);
                }
                c->addLayout(actions);
            }
            col->addWidget(card);
        }
        col->addStretch();
    }
    scroll_->setWidget(page);  // the previous page is deleted
    body_ = page;
}

QCoro::Task<void> MetasNegocioScreen::_cargarMetas() {
    QPointer<MetasNegocioScreen> self(this);
    // Loads may overlap (a pull during the opening load): only the newest one shows.
    const int run = ++loadRun_;
    state_.cargando = true;
    rebuild();
    // Stays unset when the read fails, which keeps a failure apart from a successful read of zero
    // goals.
    std::optional<Json> metas;
    QString error;
    try {
        auto read = service_.obtenerMetas();
        metas = co_await std::move(read);
    } catch (const std::exception& e) {
        error = apiErrorMessage(e, QStringLiteral("No se pudieron cargar las metas."));
    }
    // With the opening load as run 1 and a pull as run 2, a reply to run 1 is dropped whether it
    // comes first or last. The loading bar stays until run 2 ends, since only the newest run
    // clears cargando.
    if (!self || run != loadRun_) co_return;
    if (metas) {
        state_.metas = std::move(*metas);
        state_.error.reset();
        cargadaAlgunaVez_ = true;
    } else {
        ToastService::show(this, error, true);
        // Once a load has succeeded, a later failure is told by the toast alone and the earlier
        // cards come back.
        if (!cargadaAlgunaVez_) state_.error = error;
    }
    state_.cargando = false;
    rebuild();
}

// Prepares the form, shows it and waits for its end. The goal is taken by value so that the
// coroutine's frame owns it: the card and button that started the edit may be gone before the form
// closes.
QCoro::Task<void> MetasNegocioScreen::_abrirFormularioMeta(std::optional<Json> meta) {
    // While one form is being prepared or open, another press opens nothing.
    if (preparando_) co_return;
    preparando_ = true;
    QPointer<MetasNegocioScreen> self(this);
    const bool edita = meta.has_value();
    // Client and service live in this coroutine's frame, which stays alive while it waits for the
    // form; the form holds the service by reference.
    std::unique_ptr<HttpClient> client(ApiClient::create(auth_));
    EmpleadosService empleados(*client);
    MetaFormDialog::Preparado preparado;
    // The form's branches load before it shows; a failure is told at their field.
    try {
        auto read = MetaFormDialog::sucursalesDeEmpleados(empleados);
        preparado.sucursales = co_await std::move(read);
    } catch (const std::exception& e) {
        preparado.errorSucursales = QStringLiteral("Error cargando sucursales: ") + apiErrorText(e);
    }
    if (!self) co_return;
    // A new goal, or one whose asignado_a gives no integer, skips the employee read and opens with
    // no branch chosen. An asignado_a of " 12 " is trimmed and read as employee 12.
    const std::optional<qint64> empleadoId =
        edita ? json_readers::parseInteger(metasTexto(*meta, "asignado_a").trimmed()) : std::nullopt;
    if (empleadoId) {
        // A failure is told at the employee field: silently, the goal would lose its employee
        // at the first branch picked.
        try {
            auto read = empleados.obtenerEmpleado(*empleadoId);
            const Json empleado = co_await std::move(read);
            preparado.sucursal = MetaFormDialog::sucursalDeEmpleado(empleado);
        } catch (const std::exception& e) {
            preparado.errorEmpleado = QStringLiteral("Error cargando el empleado asignado: ") + apiErrorText(e);
        }
        if (!self) co_return;
    }
    // The branch is known only from the employee just read, so this step must come after it. If
    // that read failed, the branch is still empty and the form opens with an empty employee list.
    if (!preparado.sucursal.isEmpty()) {
        try {
            auto read = MetaFormDialog::empleadosDeSucursal(empleados, preparado.sucursal);
            preparado.empleados = co_await std::move(read);
        } catch (const std::exception& e) {
            preparado.errorEmpleados = apiErrorMessage(e, QStringLiteral("No se pudieron cargar empleados de la sucursal."));
        }
        if (!self) co_return;
    }
    // The form is a child of the screen and is deleted with it, so it is held through a QPointer
    // that turns null in that case.
    QPointer<MetaFormDialog> dialog = new MetaFormDialog(service_, empleados, meta, preparado, hoy_, this);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    auto waiting = DialogEndRelay::wait(dialog.data());
    co_await std::move(waiting);
    // A form destroyed during the wait counts as not saved. The result is copied out before the
    // form is scheduled for deletion.
    const bool saved = dialog && dialog->saved();
    if (dialog) dialog->deleteLater();
    if (!self) co_return;
    // Released when the form ends, saved or not, and before the reload, so a slow or failed reload
    // does not block the next form.
    preparando_ = false;
    if (!saved) co_return;
    ToastService::show(this,
                       edita ? QStringLiteral("Meta actualizada correctamente.") : QStringLiteral("Meta creada correctamente."),
                       false, true);
    auto reload = _cargarMetas();
    co_await std::move(reload);
}

QCoro::Task<void> MetasNegocioScreen::_eliminarMeta(Json meta) {
    // A goal without a readable id cannot be deleted, so the press does nothing. The flag covers
    // both the question and the request, which keeps a second press from asking or deleting twice.
    const std::optional<qint64> id = loose_values::asIntOrNull(fieldOrNull(meta, "id"));
    if (!id || eliminando_) co_return;
    QPointer<MetasNegocioScreen> self(this);
    eliminando_ = true;
    const QString nombre = metasTexto(meta, "nombre", QStringLiteral("sin nombre"));
    auto ask = ConfirmDialog::ask(this, QStringLiteral("Eliminar meta"),
                                  QStringLiteral("¿Seguro que deseas eliminar la meta \"%1\"?").arg(nombre));
    const std::optional<bool> answer = co_await std::move(ask);
    if (!self) co_return;
    // Closing the question without an answer counts as a no; the flag must be released here or no
    // goal could be deleted again.
    if (!answer.value_or(false)) {
        eliminando_ = false;
        co_return;
    }
    bool ok = false;
    try {
        auto del = service_.eliminarMeta(*id);
        co_await std::move(del);
        ok = true;
    } catch (const std::exception& e) {
        // The screen may have gone during the request, and this handler runs before the check
        // below, so it needs its own.
        if (self) ToastService::show(this, apiErrorMessage(e, QStringLiteral("No se pudo eliminar la meta.")), true);
    }
    if (!self) co_return;
    eliminando_ = false;
    if (!ok) co_return;
    ToastService::show(this, QStringLiteral("Meta eliminada correctamente."), false, true);
    auto reload = _cargarMetas();
    co_await std::move(reload);
}

/*
 * Implements the form that creates or edits a cash register and the card that shows a single one.
 * Both build their widgets in the constructor and then start _cargar, a coroutine that reads
 * through the services, stores the outcome in members and lets refresh choose what is visible. In
 * the form, state_ is the source for saving: the combos write the user's choices into it and
 * fillChoices draws them back from it, while the name is read from its field. Both coroutines of
 * the form and the one of the card hold a QPointer to the screen, because it may be destroyed
 * while a request is pending.
 */
#include "screens/cajas/caja_form_screen.h"

#include <algorithm>

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "services/cajas_service.h"
#include "services/empleados_service.h"
#include "services/sucursales_service.h"
#include "widgets/busy_indicator.h"
#include "widgets/record_pages.h"
#include "widgets/retry_bar.h"
#include "widgets/title_bar.h"

namespace {

// Null becomes an empty string and a JSON string comes out without quotes. Ids pass through here
// both as combo data and as the stored selection, which is what lets findData match the two as
// text.
QString cfTexto(const Json& v) {
    if (v.is_null()) return {};
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    return json_readers::textForm(v);
}

// Keeps null apart from an empty string: null gives no value, so callers go on to their next
// fallback, whereas "" counts as a value and stops the search.
std::optional<QString> cfOpcional(const Json& v) {
    if (v.is_null()) return std::nullopt;
    return cfTexto(v);
}

QComboBox* cfCombo(const QString& name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setAccessibleName(name);
    return c;
}

// The result is never empty. Callers treat an empty error string as success, so an exception
// without text must still produce one.
QString cfError(const std::exception& e) {
    const QString t = apiErrorText(e);
    return t.isEmpty() ? QStringLiteral("error desconocido") : t;
}

// What both cash-register screens open with: the title beside a back arrow that goes to
// the list; the body goes in the column returned.
QVBoxLayout* cfColumna(QWidget* screen, const QString& title) {
    auto* col = new QVBoxLayout(screen);
    col->setContentsMargins(12, 8, 12, 12);
    const BackTitleBar titleBar = makeBackTitleBar(title, screen, TitlePlace::BesideBack);
    col->addLayout(titleBar.row);
    // The screen is the context object, so the connection ends with it.
    QObject::connect(titleBar.back, &QToolButton::clicked, screen, [] { Navigator::go(QStringLiteral("/cajas")); });
    return col;
}

}  // namespace

// The order at the end matters: the widgets and connections must exist before fillChoices and
// refresh touch them, and _cargar comes last because a QCoro task starts running at once, up to
// its first suspension.
CajaFormScreen::CajaFormScreen(CajasService& cajas, SucursalesService& sucursales, EmpleadosService& empleados,
                               std::optional<qint64> cajaId, QWidget* parent)
    : QWidget(parent), cajas_(cajas), sucursalesService_(sucursales), empleadosService_(empleados), cajaId_(cajaId) {
    QVBoxLayout* col = cfColumna(this, isEdit() ? QStringLiteral("Editar Caja") : QStringLiteral("Nueva Caja"));
    stack_ = new QStackedWidget(this);
    loadingPage_ = busy_indicator::makePage(stack_, 240, QStringLiteral("Cargando caja"));
    stack_->addWidget(loadingPage_);
    col->addWidget(stack_, 1);
    formPage_ = new QWidget(stack_);
    auto* outer = new QHBoxLayout(formPage_);
    auto* form = new QWidget(formPage_);
    form->setMaximumWidth(560);
    outer->addWidget(form);
    auto* f = new QVBoxLayout(form);
    loadError_ = new RetryBar(form);
    f->addWidget(loadError_);
    auto addField = [&](const QString& label, QWidget* w) {
        auto* l = new QLabel(label, form);
        // The buddy ties the label to its field, so a mnemonic or a screen reader can lead from
        // one to the other.
        l->setBuddy(w);
        f->addWidget(l);
        f->addWidget(w);
    };
    nombre_ = new QLineEdit(form);
    nombre_->setAccessibleName(QStringLiteral("Nombre"));
    addField(QStringLiteral("Nombre"), nombre_);
    nombreError_ = new QLabel(QStringLiteral("Requerido"), form);
    nombreError_->setStyleSheet(QStringLiteral("color: #c62828;"));
    // Takes its place under the name field but stays hidden until a save finds the name blank;
    // typing hides it again.
    nombreError_->hide();
    f->addWidget(nombreError_);
    sucursal_ = cfCombo(QStringLiteral("Sucursal"), form);
    addField(QStringLiteral("Sucursal"), sucursal_);
    responsable_ = cfCombo(QStringLiteral("Responsable (opcional)"), form);
    addField(QStringLiteral("Responsable (opcional)"), responsable_);
    estado_ = cfCombo(QStringLiteral("Estado"), form);
    estado_->addItems({QStringLiteral("Activa"), QStringLiteral("Cerrada")});
    addField(QStringLiteral("Estado"), estado_);
    auto* row = new QHBoxLayout();
    guardar_ = new QPushButton(isEdit() ? QStringLiteral("Actualizar") : QStringLiteral("Guardar"), form);
    volver_ = new QPushButton(QStringLiteral("Volver"), form);
    for (QPushButton* b : {guardar_, volver_}) {
        b->setAccessibleName(b->text());
        b->setAutoDefault(false);
    }
    row->addStretch();
    row->addWidget(guardar_);
    row->addWidget(volver_);
    row->addStretch();
    f->addLayout(row);
    f->addStretch();
    stack_->addWidget(formPage_);

    connect(volver_, &QPushButton::clicked, this, [] { Navigator::go(QStringLiteral("/cajas")); });
    connect(guardar_, &QPushButton::clicked, this, [this] { _guardar(); });
    connect(loadError_, &RetryBar::retryRequested, this, [this] { _cargar(); });
    // activated fires for the user's choice alone, not for changes made in code. With
    // currentIndexChanged, the clear and setCurrentIndex calls in fillChoices would overwrite the
    // selection kept in state_.
    connect(sucursal_, &QComboBox::activated, this,
            [this](int i) { state_.sucursalId = sucursal_->itemData(i).toString(); });
    // The first entry carries an empty string, so choosing it stores an empty id, which _guardar
    // treats as no responsible.
    connect(responsable_, &QComboBox::activated, this,
            [this](int i) { state_.responsableId = responsable_->itemData(i).toString(); });
    connect(estado_, &QComboBox::activated, this, [this](int i) {
        const QString v = estado_->itemText(i);
        state_.estado = v.isEmpty() ? QStringLiteral("Activa") : v;
    });
    connect(nombre_, &QLineEdit::textChanged, this, [this] { nombreError_->hide(); });

    // Only an edit hides the form while it loads. The create form shows at once with empty
    // choices, and its save button waits for opciones.
    state_.loading = isEdit();
    fillChoices();
    refresh();
    _cargar();
}

bool CajaFormScreen::isFormShown() const { return stack_->currentWidget() == formPage_; }

QLabel* CajaFormScreen::loadError() const { return loadError_->label(); }

// Reads branches, employees and, for an edit, the register, and applies nothing until all have
// arrived. A failure at any step therefore leaves the fields and lists as they were.
QCoro::Task<void> CajaFormScreen::_cargar() {
    QPointer<CajaFormScreen> self(this);
    Json sucursales, empleados, caja;
    QString error;
    loadError_->setRetrying(true);
    try {
        auto s = sucursalesService_.todasLasSucursales();
        sucursales = co_await std::move(s);
        if (!self) co_return;
        // Every page: any employee can be the responsible, not only the newest ones. A
        // reply that holds no list of employees is a failed read, never "no employees".
        auto e = empleadosService_.todosLosEmpleados();
        // Wrapped under "data" so that the list can be taken out below in the same way as the
        // branches reply.
        empleados = Json{{"data", co_await std::move(e)}};
        if (!self) co_return;
        if (cajaId_) {
            auto c = cajas_.obtenerCaja(*cajaId_);
            caja = co_await std::move(c);
            if (!self) co_return;
            // Thrown inside the try on purpose: a reply of the wrong kind ends in the same catch
            // as a failed request and gets the same message and retry.
            if (!caja.is_object())
                throw JsonReadError(QStringLiteral("la caja no es un objeto (%1)").arg(json_readers::kindName(caja)));
        }
    } catch (const std::exception& e) {
        error = cfError(e);
    }
    // Needed again after the try, since a request that failed may also have resumed after the
    // screen was destroyed.
    if (!self) co_return;
    state_.loading = false;
    loadError_->setRetrying(false);
    // Neither opciones nor cargado has been set on this path, so after a failed first read the
    // save button stays disabled until a retry succeeds.
    if (!error.isEmpty()) {
        if (isEdit()) {
            // The register is unknown: saving now would overwrite it with an empty form.
            ToastService::show(this, QStringLiteral("Error al cargar: ") + error, true);
            loadError_->setError(QStringLiteral("No se pudo cargar la caja: ") + error);
        } else {
            ToastService::show(this, QStringLiteral("Error cargando datos: ") + error, true);
            loadError_->setError(QStringLiteral("Error cargando datos: ") + error);
        }
        refresh();
        co_return;
    }
    loadError_->setError(QString());
    state_.opciones = true;
    const Json& sd = fieldOrNull(sucursales, "data");
    const Json& ed = fieldOrNull(empleados, "data");
    // Anything other than a list is replaced by an empty array, so fillChoices can iterate without
    // checking the kind.
    state_.sucursales = sd.is_array() ? sd : Json::array();
    state_.empleados = ed.is_array() ? ed : Json::array();
    if (cajaId_) {
        nombre_->setText(cfTexto(fieldOrNull(caja, "nombre")));
        // The branch id is looked for in three places, and the first that is not null wins. With
        // "sucursal_id" null and "sucursal" holding the id "4", the second step yields "4" and the
        // third is skipped.
        state_.sucursalId = cfOpcional(fieldOrNull(caja, "sucursal_id"));
        if (!state_.sucursalId) state_.sucursalId = cfOpcional(fieldOrNull(fieldOrNull(caja, "sucursal"), "id"));
        if (!state_.sucursalId) state_.sucursalId = cfOpcional(fieldOrNull(fieldOrNull(caja, "sucursales"), "id"));
        state_.responsableId = cfOpcional(fieldOrNull(caja, "responsable_id"));
        if (!state_.responsableId)
            state_.responsableId = cfOpcional(fieldOrNull(fieldOrNull(caja, "responsable"), "id"));
        const Json& estado = fieldOrNull(caja, "estado");
        // A register without a state is taken as "Activa", the same default that State gives a new
        // one.
        state_.estado = estado.is_null() ? QStringLiteral("Activa") : cfTexto(estado);
        state_.cargado = true;
    }
    fillChoices();
    refresh();
}

// Rebuilds the branch and responsible combos from state_ and selects what it holds. It runs once
// before loading, with empty lists, and again after a successful read.
void CajaFormScreen::fillChoices() {
    sucursal_->clear();
    for (const Json& s : state_.sucursales)
        sucursal_->addItem(cfTexto(fieldOrNull(s, "nombre")), cfTexto(fieldOrNull(s, "id")));
    // Index -1 shows no selection. It results both from having no branch yet and from an id that
    // is not in the list; state_.sucursalId is left untouched either way.
    sucursal_->setCurrentIndex(state_.sucursalId ? sucursal_->findData(*state_.sucursalId) : -1);
    responsable_->clear();
    responsable_->addItem(QStringLiteral("Sin responsable asignado"), QString());
    for (const Json& e : state_.empleados) {
        const Json& n = fieldOrNull(e, "nombre");
        responsable_->addItem(cfTexto(n.is_null() ? fieldOrNull(e, "name") : n), cfTexto(fieldOrNull(e, "id")));
    }
    if (state_.responsableId) responsable_->setCurrentIndex(responsable_->findData(*state_.responsableId));
    else responsable_->setCurrentIndex(isEdit() ? 0 : -1);
    // findText gives -1 when the text is not among the items, and max turns that into index 0.
    estado_->setCurrentIndex(std::max(0, estado_->findText(state_.estado)));
}

void CajaFormScreen::refresh() {
    stack_->setCurrentWidget(state_.loading ? loadingPage_ : formPage_);
    // The same three conditions open _guardar, so the two must be kept in step.
    guardar_->setEnabled(!state_.saving && state_.opciones && (!isEdit() || state_.cargado));
}

QCoro::Task<void> CajaFormScreen::_guardar() {
    // Repeats the button's conditions because _guardar is public and can be called without the
    // button.
    if (state_.saving || !state_.opciones || (isEdit() && !state_.cargado)) co_return;
    QPointer<CajaFormScreen> self(this);
    const QString nombre = nombre_->text().trimmed();
    if (nombre.isEmpty()) {
        nombreError_->show();
        co_return;
    }
    if (!state_.sucursalId || state_.sucursalId->isEmpty()) {
        ToastService::show(this, QStringLiteral("Seleccione una sucursal"), true);
        co_return;
    }
    // Set before the first co_await, so a second click during the request finds it true and
    // returns.
    state_.saving = true;
    refresh();
    Json body = Json::object();
    body["nombre"] = nombre.toStdString();
    body["sucursal_id"] = state_.sucursalId->toStdString();
    body["estado"] = state_.estado.toStdString();
    const QString responsable = state_.responsableId.value_or(QString());
    // An edit sends an explicit null to clear the responsible, while a new register leaves the key
    // out. With responsible "9", both send "9".
    if (isEdit()) body["responsable_id"] = responsable.isEmpty() ? Json() : Json(responsable.toStdString());
    else if (!responsable.isEmpty()) body["responsable_id"] = responsable.toStdString();
    QString error;
    try {
        if (cajaId_) {
            auto send = cajas_.editarCaja(*cajaId_, body);
            co_await std::move(send);
        } else {
            auto send = cajas_.crearCaja(body);
            co_await std::move(send);
        }
    } catch (const std::exception& e) {
        error = cfError(e);
    }
    // If the user left the page during the request, there is nothing left to update, so neither a
    // message nor a navigation follows.
    if (!self) co_return;
    state_.saving = false;
    // The button comes back after a failure too, with the fields as typed, so the user can try
    // again.
    refresh();
    if (error.isEmpty()) {
        ToastService::show(this, isEdit() ? QStringLiteral("Caja actualizada") : QStringLiteral("Caja creada"), false,
                           true);
        Navigator::go(QStringLiteral("/cajas"));
    } else {
        ToastService::show(this, (isEdit() ? QStringLiteral("Error al actualizar: ") : QStringLiteral("Error al crear: ")) +
                                     error,
                           true);
    }
}

// The record page must be handed to pages_ before refresh runs. loading_ starts out true, so this
// first refresh already shows the screen as loading.
VerCajaScreen::VerCajaScreen(CajasService& cajas, qint64 id, QWidget* parent) : QWidget(parent), cajas_(cajas), id_(id) {
    QVBoxLayout* col = cfColumna(this, QStringLiteral("Detalle de Caja"));
    pages_ = new RecordPages(QStringLiteral("No se encontró la caja"), this, QString(), QStringLiteral("Cargando caja"));
    connect(pages_, &RecordPages::retryRequested, this, [this] { _cargar(); });
    cardPage_ = new QWidget(pages_);
    auto* pcol = new QVBoxLayout(cardPage_);
    auto* card = new QFrame(cardPage_);
    card->setFrameShape(QFrame::StyledPanel);
    card->setMaximumWidth(560);
    card_ = new QVBoxLayout(card);
    pcol->addWidget(card);
    volver_ = new QPushButton(QStringLiteral("Volver"), cardPage_);
    volver_->setAccessibleName(QStringLiteral("Volver"));
    pcol->addWidget(volver_, 0, Qt::AlignLeft);
    pcol->addStretch();
    pages_->setRecordPage(cardPage_);
    col->addWidget(pages_, 1);
    connect(volver_, &QPushButton::clicked, this, [] { Navigator::go(QStringLiteral("/cajas")); });
    refresh();
    _cargar();
}

QCoro::Task<void> VerCajaScreen::_cargar() {
    QPointer<VerCajaScreen> self(this);
    loading_ = true;
    refresh();
    // Three outcomes leave the try: a record, an error text, or neither of them, which stands for
    // a register that was not found.
    std::optional<Json> leida;
    QString error;
    try {
        auto read = cajas_.obtenerCaja(id_);
        Json r = co_await std::move(read);
        leida = json_readers::objectReply(r);
    } catch (const std::exception& e) {
        // A not-found reply leaves the error empty on purpose, so it is told as a missing register
        // and not as a failed read.
        if (!isNotFoundError(e)) error = QStringLiteral("Error al cargar la caja: ") + cfError(e);
    }
    if (!self) co_return;
    caja_ = std::move(leida);
    error_ = error;
    loading_ = false;
    refresh();
}

void VerCajaScreen::refresh() {
    // Everything below dereferences caja_, so this return must stay ahead of it.
    if (!pages_->showUnlessFound(loading_, caja_.has_value(), error_)) return;
    // takeAt hands over the layout item but does not delete the widget in it. Both are deleted, or
    // a reload would leave the old labels on the card.
    while (QLayoutItem* item = card_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget* card = card_->parentWidget();
    const Json& c = *caja_;
    auto* titulo = new QLabel(cfTexto(fieldOrNull(c, "nombre")), card);
    QFont f = titulo->font();
    f.setBold(true);
    // Scales the inherited size, so a 10 point font gives a 15 point title.
    f.setPointSizeF(f.pointSizeF() * 1.5);
    titulo->setFont(f);
    card_->addWidget(titulo);
    // Gives the text of the first pair whose value is not null, or "-" if there is none. A null
    // first member means that the key sits on the register itself and not in a nested object.
    auto primero = [&c](std::initializer_list<std::pair<const char*, const char*>> claves) {
        for (const auto& [obj, key] : claves) {
            const Json& v = obj ? fieldOrNull(fieldOrNull(c, obj), key) : fieldOrNull(c, key);
            if (!v.is_null()) return cfTexto(v);
        }
        return QStringLiteral("-");
    };
    const QList<QPair<QString, QString>> filas = {
        {QStringLiteral("ID"), primero({{nullptr, "id"}})},
        {QStringLiteral("Sucursal"), primero({{"sucursal", "nombre"}, {"sucursales", "nombre"}})},
        {QStringLiteral("Responsable"), primero({{"responsable", "nombre"}, {"responsable", "name"}})},
        {QStringLiteral("Estado"), primero({{nullptr, "estado"}})}};
    for (const auto& [label, value] : filas) {
        // The label is rich text, so values are escaped: a name such as "A<B" shows as typed.
        // Passing both to one arg call also keeps a "%2" inside a value from being replaced.
        auto* l = new QLabel(QStringLiteral("<b>%1: </b>%2").arg(label.toHtmlEscaped(), value.toHtmlEscaped()), card);
        l->setTextFormat(Qt::RichText);
        // Plain text without tags, which shownTexts reads back from the card.
        l->setAccessibleName(label + QStringLiteral(": ") + value);
        card_->addWidget(l);
    }
    pages_->showRecord();
}

QPushButton* VerCajaScreen::retryButton() const { return pages_->retryButton(); }

QStringList VerCajaScreen::shownTexts() const {
    if (!caja_) return {error_.isEmpty() ? pages_->notFoundLabel()->text() : error_};
    QStringList out;
    // Rows answer with their accessible name; the title has none, so its own text is used.
    for (int i = 0; i < card_->count(); ++i)
        if (auto* l = qobject_cast<QLabel*>(card_->itemAt(i)->widget()))
            out << (l->accessibleName().isEmpty() ? l->text() : l->accessibleName());
    return out;
}

#include "moc_caja_form_screen.cpp"

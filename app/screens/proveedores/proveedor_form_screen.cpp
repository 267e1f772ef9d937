/*
 * Creates or edits a supplier in one widget, with id_ deciding the mode. With an id the
 * constructor starts _cargar(), which fills the fields and sets `cargado`; without one the form is
 * usable at once. _guardar() checks the name, turns valores() into a multipart form through
 * formulario() and goes back to the list on success. Both coroutines change state_ and then call
 * refresh(), which picks the visible page and enables "Guardar". The screen may be gone after an
 * await, so they test a QPointer before touching it again.
 */
#include "screens/proveedores/proveedor_form_screen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/http_client.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "widgets/title_bar.h"
#include "widgets/failed_page.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"
#include "widgets/scroll_page.h"
#include "services/proveedores_service.h"

namespace {

void proveedorFormALista() {
    Navigator::go(QStringLiteral("/proveedores"));
}

// A loaded field's text form ("8011" for a number), empty when missing or null.
QString proveedorFormTexto(const Json& p, const char* key) {
    return json_readers::tolerantText(json_readers::field(p, key)).value_or(QString());
}

QPushButton* proveedorFormBoton(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setAccessibleName(text);
    b->setAutoDefault(false);
    b->setMinimumWidth(120);
    return b;
}

}  // namespace

const QStringList& ProveedorFormScreen::categorias() {
    static const QStringList list = {QStringLiteral("Productos"), QStringLiteral("Servicios"),
                                     QStringLiteral("Logística"), QStringLiteral("Operativo")};
    return list;
}

MultipartForm ProveedorFormScreen::formulario(const Valores& v, bool todos) {
    MultipartForm form;
    form.addField(QStringLiteral("nombre"), v.nombre.trimmed());
    form.addField(QStringLiteral("categoria"), v.categoria);
    // Holds pointers into `v` rather than copies, which is fine as the array does not outlive the
    // call.
    const std::pair<const char*, const QString*> opcionales[] = {
        {"rtn", &v.rtn}, {"telefono", &v.telefono}, {"email", &v.email}, {"direccion", &v.direccion}};
    for (const auto& [key, value] : opcionales) {
        const QString t = value->trimmed();
        // With a blank RTN and the phone " 2233 ", a create sends only telefono=2233 from these
        // four, while an edit sends rtn as an empty field too.
        if (todos || !t.isEmpty()) form.addField(QString::fromLatin1(key), t);
    }
    return form;
}

ProveedorFormScreen::ProveedorFormScreen(ProveedoresService& service, std::optional<qint64> id, QWidget* parent)
    : QWidget(parent), service_(service), id_(id) {
    // An edit starts out busy so that the first refresh() shows the progress page rather than an
    // empty form.
    state_.busy = id.has_value();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    const BackTitleBar bar = makeBackTitleBar(id ? QStringLiteral("Editar Proveedor") : QStringLiteral("Nuevo Proveedor"),
                                              this, TitlePlace::RestOfRow);
    back_ = bar.back;
    col->addLayout(bar.row);

    const LoadingScrollStack pages = makeLoadingScrollStack(this);
    stack_ = pages.stack;
    loadingPage_ = pages.loading;
    formPage_ = pages.form.scroll;
    QWidget* body = pages.form.column;
    QVBoxLayout* form = pages.form.layout;
    nombre_ = new QLineEdit(body);
    nombreRow_ = new FormFieldRow(QStringLiteral("Nombre"), nombre_, body);
    // An empty result means valid. The name is trimmed as in formulario(), so one made only of
    // spaces is refused instead of being sent empty.
    nombreRow_->setValidator(
        [this] { return nombre_->text().trimmed().isEmpty() ? QStringLiteral("Ingrese nombre") : QString(); });
    form->addWidget(nombreRow_);
    categoria_ = new QComboBox(body);
    categoria_->addItems(categorias());
    form->addWidget(new FormFieldRow(QStringLiteral("Categoría"), categoria_, body));
    rtn_ = new QLineEdit(body);
    form->addWidget(new FormFieldRow(QStringLiteral("RTN"), rtn_, body));
    telefono_ = new QLineEdit(body);
    form->addWidget(new FormFieldRow(QStringLiteral("Teléfono"), telefono_, body));
    email_ = new QLineEdit(body);
    form->addWidget(new FormFieldRow(QStringLiteral("Email"), email_, body));
    direccion_ = new QPlainTextEdit(body);
    direccion_->setTabChangesFocus(true);  // Enter starts a new line; Tab leaves the field
    direccion_->setFixedHeight(direccion_->fontMetrics().lineSpacing() * 2 + 16);
    form->addWidget(new FormFieldRow(QStringLiteral("Dirección"), direccion_, body));
    auto* buttons = new QHBoxLayout();
    guardar_ = proveedorFormBoton(QStringLiteral("Guardar"), body);
    guardar_->setProperty("variant", QStringLiteral("primary"));  // filled; "Volver" keeps the outlined default
    volver_ = proveedorFormBoton(QStringLiteral("Volver"), body);
    buttons->addStretch(1);
    buttons->addWidget(guardar_);
    buttons->addWidget(volver_);
    buttons->addStretch(1);
    form->addLayout(buttons);
    form->addStretch(1);
    const FailedPage failed = addFailedPage(stack_, this, [this] { _cargar(); });
    failedPage_ = failed.page;
    failedText_ = failed.text;
    col->addWidget(stack_, 1);

    // `activated` fires only when the user picks an item. With currentIndexChanged, the
    // setCurrentIndex() in _cargar() would also land here, and an index of -1 would replace a
    // stored category outside the list with "Productos".
    connect(categoria_, &QComboBox::activated, this, [this](int index) {
        state_.categoria = index >= 0 ? categoria_->itemText(index) : QStringLiteral("Productos");
    });
    connect(guardar_, &QPushButton::clicked, this, [this] { _guardar(); });
    connect(volver_, &QPushButton::clicked, this, [] { proveedorFormALista(); });
    connect(back_, &QToolButton::clicked, this, [] { proveedorFormALista(); });
    // Needs the pages, the failed page and "Guardar" to exist, so it comes after all of them are
    // built.
    refresh();
    if (id_) _cargar();
}

ProveedorFormScreen::~ProveedorFormScreen() = default;

QWidget* ProveedorFormScreen::currentPage() const { return stack_->currentWidget(); }

// The category comes from state_ and not from the combo box, which shows nothing when the stored
// category is not on the list.
ProveedorFormScreen::Valores ProveedorFormScreen::valores() const {
    return {nombre_->text(), state_.categoria, rtn_->text(), telefono_->text(), email_->text(),
            direccion_->toPlainText()};
}

// An edit shows the progress page while loading or saving, the failed page after a failed read,
// and otherwise the form. A create stays on the form, so its input remains visible while "Guardar"
// is off.
void ProveedorFormScreen::refresh() {
    // The create form keeps its fields on screen while saving; the edit form shows the
    // progress page in their place.
    if (state_.busy && isEdit() && !state_.cargado) stack_->setCurrentWidget(loadingPage_);
    else if (isEdit() && !state_.cargado && !state_.error.isEmpty()) stack_->setCurrentWidget(failedPage_);
    else stack_->setCurrentWidget(state_.busy && isEdit() ? loadingPage_ : formPage_);
    FailedPage{failedPage_, failedText_}.setError(state_.error);
    guardar_->setEnabled(!state_.busy && (!isEdit() || state_.cargado));
}

// Needs id_ to hold a value, so it is for the edit form only. The failed page's action calls it
// again; clearing the error first makes refresh() leave that page for the progress page.
QCoro::Task<void> ProveedorFormScreen::_cargar() {
    QPointer<ProveedorFormScreen> self(this);
    state_.busy = true;
    state_.error.clear();
    refresh();
    try {
        QCoro::Task<Json> request = service_.obtenerProveedor(*id_);
        const Json p = co_await std::move(request);
        if (!self) co_return;
        if (p.is_object()) {
            nombre_->setText(proveedorFormTexto(p, "nombre"));
            rtn_->setText(proveedorFormTexto(p, "rtn"));
            telefono_->setText(proveedorFormTexto(p, "telefono"));
            email_->setText(proveedorFormTexto(p, "email"));
            direccion_->setPlainText(proveedorFormTexto(p, "direccion"));
            const Json* c = json_readers::field(p, "categoria");
            // A supplier without a category gets "Productos", the same default as a new one.
            state_.categoria = c ? json_readers::textForm(*c) : QStringLiteral("Productos");
            // A stored category outside the four shows no choice and goes back as it came.
            categoria_->setCurrentIndex(int(categorias().indexOf(state_.categoria)));
            // Set only after the fields are filled, because it unlocks saving and an edit sends
            // every field as it stands.
            state_.cargado = true;
        } else {
            // A reply that is not an object throws nothing, yet it is treated as a failed read:
            // `cargado` stays false and saving stays off.
            state_.error = QStringLiteral("Error cargando proveedor: No se encontró el proveedor");
            ToastService::show(this, state_.error, true);
        }
    } catch (const std::exception& e) {
        if (!self) co_return;
        state_.error = QStringLiteral("Error cargando proveedor: ") + apiErrorText(e);
        ToastService::show(this, state_.error, true);
    }
    if (!self) co_return;
    state_.busy = false;
    refresh();
}

QCoro::Task<void> ProveedorFormScreen::_guardar() {
    // The method is public and can be called without the button, so it repeats the conditions
    // under which refresh() enables "Guardar".
    if (state_.busy || (isEdit() && !state_.cargado)) co_return;
    if (!nombreRow_->validate()) co_return;
    QPointer<ProveedorFormScreen> self(this);
    state_.busy = true;
    refresh();
    const bool edit = isEdit();
    try {
        // The fields are read before the await, so typing during the request does not change what
        // is sent. Building the form inside the try lets an exception from it be reported like a
        // failed request.
        MultipartForm form = formulario(valores(), edit);
        if (edit) {
            QCoro::Task<Json> request = service_.editarProveedor(*id_, std::move(form));
            co_await std::move(request);
        } else {
            QCoro::Task<Json> request = service_.agregarProveedor(std::move(form));
            co_await std::move(request);
        }
        if (!self) co_return;
        ToastService::show(this, edit ? QStringLiteral("Proveedor actualizado") : QStringLiteral("Proveedor creado"),
                           false, true);
        proveedorFormALista();
    } catch (const std::exception& e) {
        // After a failed save the code below clears busy, which brings the form back with the
        // user's input intact.
        if (!self) co_return;
        ToastService::show(this,
                           (edit ? QStringLiteral("Error al actualizar: ") : QStringLiteral("Error al crear: ")) +
                               apiErrorText(e),
                           true);
    }
    // Tested again because going to the list may already have destroyed this screen.
    if (!self) co_return;
    state_.busy = false;
    refresh();
}

// Passing no id selects create mode, so nothing is loaded and "Guardar" is on from the start.
CrearProveedorScreen::CrearProveedorScreen(ProveedoresService& service, QWidget* parent)
    : ProveedorFormScreen(service, std::nullopt, parent) {}

EditarProveedorScreen::EditarProveedorScreen(ProveedoresService& service, qint64 id, QWidget* parent)
    : ProveedorFormScreen(service, id, parent) {}

#include "moc_proveedor_form_screen.cpp"

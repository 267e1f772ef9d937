/*
 * Collects a few customer fields in a dialog, sends them and hands back the customer found in the
 * reply. show() opens the form and waits for its end, while guardar() sends the data and stores
 * result_ before closing, so the waiting show() can copy it. The dialog can disappear while either
 * coroutine is suspended, so both hold a QPointer and test it before touching the dialog again.
 * The guardando_ flag keeps a second send from starting while one is running.
 */
#include "screens/clientes/crear_cliente_rapido_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "services/clientes_service.h"
#include "widgets/busy_indicator.h"
#include "widgets/dialog_end_relay.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"
#include "widgets/scroll_page.h"

namespace {

// Adds the labelled row to the column itself and returns the field. The row is handed out on
// request, for a caller that has to validate it.
QLineEdit* rapidoField(const QString& label, QWidget* parent, QVBoxLayout* col, FormFieldRow** rowOut = nullptr) {
    auto* field = new QLineEdit(parent);
    auto* row = new FormFieldRow(label, field, parent);
    col->addWidget(row);
    if (rowOut) *rowOut = row;
    return field;
}

// Unlike rapidoField(), this does not place the widget; the caller adds it to the layout.
QComboBox* rapidoMenu(const QString& accessibleName, const QStringList& entries, QWidget* parent) {
    auto* menu = new QComboBox(parent);
    menu->addItems(entries);
    menu->setAccessibleName(accessibleName);
    menu->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return menu;
}

}  // namespace

CrearClienteRapidoForm::CrearClienteRapidoForm(ClientesService& clientes, QWidget* parent)
    : EndingDialog(parent), clientes_(clientes) {
    QVBoxLayout* col = addTitledColumn(this, QStringLiteral("Nuevo cliente"), HeadingLook::Bold16px);

    const ScrollPage page = makeScrollPage(this, Sideways::Never);
    QWidget* content = page.column;
    content->setFixedWidth(480);
    QVBoxLayout* form = page.layout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(8);

    nombre_ = rapidoField(QStringLiteral("Nombre"), content, form, &nombreRow_);
    // An empty result means valid. A name of spaces alone is trimmed to nothing and gives
    // "Requerido".
    nombreRow_->setValidator([this] {
        return nombre_->text().trimmed().isEmpty() ? QStringLiteral("Requerido") : QString();
    });
    // "DNI" must stay first: a new combo box shows its first entry, and tipoDniValor_ starts as
    // "DNI" until the user picks something. The customer type menu depends on "Persona" in the
    // same way.
    tipoDni_ = rapidoMenu(QStringLiteral("Tipo de documento"),
                          {QStringLiteral("DNI"), QStringLiteral("Pasaporte"), QStringLiteral("Carnet de Extranjero")},
                          content);
    form->addWidget(tipoDni_);
    dni_ = rapidoField(QStringLiteral("Documento de identidad (opcional)"), content, form);
    telefono_ = rapidoField(QStringLiteral("Teléfono"), content, form);
    telefono_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    email_ = rapidoField(QStringLiteral("Email"), content, form);
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    rtn_ = rapidoField(QStringLiteral("RTN (opcional)"), content, form);
    tipoCliente_ = rapidoMenu(QStringLiteral("Tipo de cliente"), {QStringLiteral("Persona"), QStringLiteral("Empresa")},
                              content);
    form->addWidget(tipoCliente_);
    mayorista_ = new QCheckBox(QStringLiteral("Cliente mayorista"), content);
    mayorista_->setAccessibleName(QStringLiteral("Cliente mayorista"));
    form->addWidget(mayorista_);
    form->addStretch(1);
    // The column is fixed at 480 and the page does not scroll sideways, so the area needs at least
    // that width; 16 px are left beside it.
    page.scroll->setMinimumWidth(480 + 16);
    col->addWidget(page.scroll, 1);

    auto* actions = new QHBoxLayout();
    actions->addStretch(1);
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setAccessibleName(QStringLiteral("Cancelar"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a text field would
    // then press one of them.
    cancelar_->setAutoDefault(false);
    guardar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("save"), Qt::white), QStringLiteral("Guardar"), this);
    guardar_->setAccessibleName(QStringLiteral("Guardar"));
    guardar_->setAutoDefault(false);
    // While saving, a small moving bar stands where the icon was.
    auto* inner = new QHBoxLayout(guardar_);
    inner->setContentsMargins(8, 0, 0, 0);
    spinner_ = busy_indicator::makeBar(guardar_, 16, QStringLiteral("Guardando"));
    spinner_->setFixedSize(16, 6);
    spinner_->setVisible(false);
    inner->addWidget(spinner_, 0, Qt::AlignVCenter | Qt::AlignLeft);
    inner->addStretch(1);
    actions->addWidget(cancelar_);
    actions->addWidget(guardar_);
    col->addLayout(actions);

    // A menu's choice is stored; an empty one leaves the value as it was.
    connect(tipoDni_, &QComboBox::activated, this, [this](int i) {
        const QString t = tipoDni_->itemText(i);
        if (!t.isEmpty()) tipoDniValor_ = t;
    });
    // activated() comes from user choices only. Calling setCurrentIndex() from code would change
    // the entry shown but not the value sent.
    connect(tipoCliente_, &QComboBox::activated, this, [this](int i) {
        const QString t = tipoCliente_->itemText(i);
        if (!t.isEmpty()) tipoClienteValor_ = t;
    });
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(guardar_, &QPushButton::clicked, this, [this] { guardar(); });
    // The height follows the content up to 560; beyond that the fields scroll.
    resize(480 + 40, qMin(560, sizeHint().height()));
    nombre_->setFocus(Qt::OtherFocusReason);
}

CrearClienteRapidoForm::~CrearClienteRapidoForm() { end(); }

// Flag, buttons, icon and bar change together. guardar() has to switch it off on success and on
// failure, or both buttons would stay disabled.
void CrearClienteRapidoForm::setGuardando(bool on) {
    guardando_ = on;
    guardar_->setEnabled(!on);
    cancelar_->setEnabled(!on);
    guardar_->setIcon(on ? QIcon() : MaterialIcons::icon(QStringLiteral("save"), Qt::white));
    spinner_->setVisible(on);
}

// A null `cliente` counts as absent, so {"cliente": null, "data": {…}} is read from `data`. A
// `cliente` of another wrong kind, such as a number, gives none without trying `data`.
std::optional<clientes_model::Cliente> CrearClienteRapidoForm::clienteDeRespuesta(const Json& reply) {
    if (!reply.is_object()) return std::nullopt;
    const Json* raw = &reply;
    const auto cliente = reply.find("cliente");
    const auto data = reply.find("data");
    if (cliente != reply.end() && !cliente->is_null()) raw = &*cliente;
    else if (data != reply.end() && !data->is_null()) raw = &*data;
    if (!raw->is_object()) return std::nullopt;
    try {
        // A read error is caught here because the catch in guardar() would report a failed
        // creation although the request had succeeded.
        return clientes_model::Cliente::fromJson(normalizeJson(*raw));
    } catch (const std::exception&) {
        // Stored on the backend, but nothing here can list it until the screen reloads.
        return std::nullopt;
    }
}

QCoro::Task<void> CrearClienteRapidoForm::guardar() {
    if (guardando_ || isEnded()) co_return;
    if (!nombreRow_->validate()) co_return;
    // Turns null when the dialog is deleted, so after the wait it has to be tested before any
    // member is used.
    QPointer<CrearClienteRapidoForm> self(this);
    ClientesService* service = &clientes_;
    ClienteFormDatos d;
    d.nombre = nombre_->text();
    d.dni = dni_->text();
    d.tipoDni = tipoDniValor_;
    d.email = email_->text();
    d.telefono = telefono_->text();
    d.tipoCliente = tipoClienteValor_;
    d.mayorista = mayorista_->isChecked();
    d.rtn = rtn_->text();
    // The form has no field for points, so a new customer is sent with 0.
    d.puntos = QStringLiteral("0");
    MultipartForm form = ClientesService::clienteForm(d, false);
    setGuardando(true);
    try {
        auto task = service->agregarCliente(std::move(form));
        const Json reply = co_await std::move(task);
        if (!self || self->isEnded()) co_return;
        // Set before accept(), since show() reads the result once the dialog has ended. It may be
        // empty, and the dialog still closes as a success.
        result_ = clienteDeRespuesta(reply);
        setGuardando(false);
        ToastService::show(this, QStringLiteral("Cliente creado correctamente"), false, true);
        accept();
    } catch (const std::exception& e) {
        // A failure can also arrive after the dialog has gone, so the same test comes first.
        // Otherwise the dialog stays open with the typed values, ready for another try.
        if (!self || self->isEnded()) co_return;
        setGuardando(false);
        ToastService::show(this, apiErrorMessage(e, QStringLiteral("No se pudo crear el cliente")), true);
    }
}

QCoro::Task<std::optional<clientes_model::Cliente>> CrearClienteRapidoDialog::show(ClientesService& clientes,
                                                                                    QWidget* context) {
    // The dialog is a child of `context` and is deleted along with it, possibly during the wait;
    // the QPointer then turns null and the caller gets none.
    QPointer<CrearClienteRapidoForm> dialog = new CrearClienteRapidoForm(clientes, context);
    dialog->setWindowModality(Qt::WindowModal);
    // open() returns at once, without the nested event loop of exec(); the waiting is done by the
    // next line.
    dialog->open();
    co_await DialogEndRelay::wait(dialog.data());
    std::optional<clientes_model::Cliente> out;
    if (dialog) {
        // Copied out before the deletion is scheduled. deleteLater() leaves that to the event
        // loop, so a dialog function still on the stack can finish.
        out = dialog->result();
        dialog->deleteLater();
    }
    co_return out;
}

#include "moc_crear_cliente_rapido_dialog.cpp"

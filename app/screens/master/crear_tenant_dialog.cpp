/*
 * Builds a four-field form and offers it as an awaitable question. ask() creates the dialog, opens
 * it, waits for its end and reads the fields if created_ is set. Only the "Crear" click sets that
 * flag, so every other way of closing gives an empty optional.
 */
#include "screens/master/crear_tenant_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/dialog_end_relay.h"

namespace {
QLineEdit* crearTenantField(QFormLayout* form, const QString& label, const QString& hint, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(hint);
    field->setAccessibleName(label);
    form->addRow(label, field);
    return field;
}
}  // namespace

CrearTenantDialog::CrearTenantDialog(QWidget* parent) : EndingDialog(parent) {
    setObjectName(QStringLiteral("CrearTenantDialog"));
    QVBoxLayout* col = addTitledColumn(this, QStringLiteral("Crear tenant"));
    auto* form = new QFormLayout();
    nombre_ = crearTenantField(form, QStringLiteral("Nombre"), QString(), this);
    correo_ = crearTenantField(form, QStringLiteral("Correo (opcional)"), QStringLiteral("correo@empresa.com"), this);
    correo_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    telefono_ = crearTenantField(form, QStringLiteral("Teléfono (opcional)"), QStringLiteral("+50499998888"), this);
    telefono_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    dominio_ = crearTenantField(form, QStringLiteral("Domain/slug (ej: nubra123)"), QString(), this);
    nombre_->setMinimumWidth(320);
    col->addLayout(form);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setAccessibleName(QStringLiteral("Cancelar"));
    // Without this the button would become the default while it has the focus, and Enter would
    // cancel.
    cancelar_->setAutoDefault(false);
    crear_ = new QPushButton(QStringLiteral("Crear"), this);
    crear_->setAccessibleName(QStringLiteral("Crear"));
    crear_->setDefault(true);
    buttons->addWidget(cancelar_);
    buttons->addWidget(crear_);
    col->addLayout(buttons);
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(crear_, &QPushButton::clicked, this, [this] {
        // Set before accept(), because accepting ends the dialog and ask() then reads the flag.
        created_ = true;
        accept();
    });
}

CrearTenantDialog::~CrearTenantDialog() { end(); }

QCoro::Task<std::optional<CrearTenantDialog::Values>> CrearTenantDialog::ask(QWidget* parent) {
    // The parent may delete the dialog during the wait; the QPointer then turns null and the
    // answer is empty.
    QPointer<CrearTenantDialog> dialog = new CrearTenantDialog(parent);
    dialog->setWindowModality(Qt::WindowModal);
    // open() returns at once, so the wait is done by the coroutine and not by a nested event loop.
    dialog->open();
    co_await DialogEndRelay::wait(dialog.data());
    std::optional<Values> values;
    if (dialog && dialog->created_)
        values = Values{dialog->nombre_->text(), dialog->correo_->text(), dialog->telefono_->text(), dialog->dominio_->text()};
    // The texts are copied out by now; deletion is left to the event loop.
    if (dialog) dialog->deleteLater();
    co_return values;
}

#include "moc_crear_tenant_dialog.cpp"

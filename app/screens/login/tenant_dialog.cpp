/*
 * Builds a modal dialog with one text field and one button and turns their events into signals for
 * its owner. A click on the button or a change in the field goes straight out; nothing is checked
 * or kept here.
 */
#include "screens/login/tenant_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TenantDialog::TenantDialog(const QString& text, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("tenantDialog"));
    setWindowTitle(QStringLiteral("Configurar Tenant (dominio)"));
    setModal(true);
    setMinimumWidth(420);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(14);

    auto* title = new QLabel(QStringLiteral("Configurar Tenant (dominio)"), this);
    title->setProperty("variant", "subtitle");
    layout->addWidget(title);

    field_ = new QLineEdit(text, this);
    field_->setObjectName(QStringLiteral("tenantField"));
    field_->setPlaceholderText(QStringLiteral("Ingrese el dominio del tenant"));
    field_->setAccessibleName(QStringLiteral("Ingrese el dominio del tenant"));
    field_->setClearButtonEnabled(true);
    layout->addWidget(field_);

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    save_ = new QPushButton(QStringLiteral("Guardar"), this);
    save_->setObjectName(QStringLiteral("tenantSave"));
    save_->setAccessibleName(QStringLiteral("Guardar"));
    save_->setProperty("variant", "primary");
    // As the default button it also answers Enter pressed in the field.
    save_->setDefault(true);
    actions->addWidget(save_);
    layout->addLayout(actions);

    // The click does not accept the dialog, so it stays open until the receiver closes it.
    connect(save_, &QPushButton::clicked, this, &TenantDialog::saveRequested);
    // Connected after the field got its initial text, so that text emits no textEdited.
    connect(field_, &QLineEdit::textChanged, this, &TenantDialog::textEdited);
    field_->setFocus();
}

#include "moc_tenant_dialog.cpp"

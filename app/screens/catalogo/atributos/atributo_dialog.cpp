/*
 * Asks for an attribute's name in a small window and hands the text back through a coroutine. The
 * dialog deletes itself on closing, so ask() copies the answer out when ended fires and returns
 * that copy once the wait is over.
 */
#include "screens/catalogo/atributos/atributo_dialog.h"

#include <memory>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/dialog_end_relay.h"
#include "widgets/form_field_row.h"

AtributoDialog::AtributoDialog(bool editar, const QString& nombre, QWidget* parent) : EndingDialog(parent) {
    setWindowTitle(editar ? QStringLiteral("Editar atributo") : QStringLiteral("Nuevo atributo"));
    setAccessibleName(windowTitle());
    setMinimumWidth(360);
    auto* col = new QVBoxLayout(this);
    nombre_ = new QLineEdit(nombre, this);
    col->addWidget(new FormFieldRow(QStringLiteral("Nombre"), nombre_, this));
    auto* row = new QHBoxLayout();
    row->addStretch();
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel_->setAccessibleName(QStringLiteral("Cancelar"));
    // Without auto-default, focusing this button does not make it the default, so Enter keeps
    // going to the confirm button.
    cancel_->setAutoDefault(false);
    confirm_ = new QPushButton(editar ? QStringLiteral("Guardar") : QStringLiteral("Crear"), this);
    confirm_->setAccessibleName(confirm_->text());
    confirm_->setDefault(true);
    row->addWidget(cancel_);
    row->addWidget(confirm_);
    col->addLayout(row);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm_, &QPushButton::clicked, this, &QDialog::accept);
    nombre_->setFocus();
}

// Called while answer_ still exists: the slot ask() ties to ended reads it, and the member is gone
// once this destructor has finished.
AtributoDialog::~AtributoDialog() { end(); }

// The text is stored before the base class runs, so a slot on ended already finds it. Any result
// but Accepted leaves answer_ empty.
void AtributoDialog::done(int result) {
    if (result == QDialog::Accepted) answer_ = nombre_->text();
    EndingDialog::done(result);
}

QCoro::Task<std::optional<QString>> AtributoDialog::ask(QWidget* parent, bool editar, QString nombre) {
    QPointer<AtributoDialog> dialog = new AtributoDialog(editar, nombre, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Shared between the slot and this coroutine, so it outlives the dialog that WA_DeleteOnClose
    // destroys.
    auto answer = std::make_shared<std::optional<QString>>();
    QObject::connect(dialog, &EndingDialog::ended, dialog, [d = dialog.data(), answer] { *answer = d->answer(); });
    dialog->open();
    dialog->nombreEdit()->setFocus();
    auto waiting = DialogEndRelay::wait(dialog.data());
    co_await std::move(waiting);
    co_return *answer;
}

#include "moc_atributo_dialog.cpp"

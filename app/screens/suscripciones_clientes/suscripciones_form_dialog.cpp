#include "screens/suscripciones_clientes/suscripciones_form_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/toast_service.h"
#include "screens/suscripciones_clientes/suscripciones_ui.h"
#include "widgets/dialog_end_relay.h"

SuscripcionesFormDialog::SuscripcionesFormDialog(bool edita, Textos textos, QWidget* parent)
    : EndingDialog(parent), edita_(edita), textos_(std::move(textos)) {
    setObjectName(textos_.nombre);

    col_ = addTitledColumn(this, textos_.titulo);

    content_ = new QWidget(this);
    content_->setFixedWidth(suscripciones_ui::dialogWidth(parent, textos_.ancho));
    grid_ = new QGridLayout(content_);
    grid_->setContentsMargins(0, 0, 0, 0);
}

SuscripcionesFormDialog::~SuscripcionesFormDialog() = default;

void SuscripcionesFormDialog::cell(int row, int col, int span, const QString& label, QWidget* field, QLabel* error) {
    auto* box = new QVBoxLayout();
    box->setSpacing(2);
    if (!label.isEmpty()) box->addWidget(new QLabel(label, field->parentWidget()));
    box->addWidget(field);
    if (error) box->addWidget(error);
    grid_->addLayout(box, row, col, 1, span);
}

void SuscripcionesFormDialog::terminar() {
    col_->addWidget(content_);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel_->setAccessibleName(QStringLiteral("Cancelar"));
    const QString confirmText = edita_ ? QStringLiteral("Guardar") : QStringLiteral("Crear");
    confirm_ = new QPushButton(confirmText, this);
    confirm_->setAccessibleName(confirmText);
    confirm_->setDefault(true);
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);
    col_->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm_, &QPushButton::clicked, this, [this] { guardar(); });
}

void SuscripcionesFormDialog::reject() {
    if (!saving_) EndingDialog::reject();
}

void SuscripcionesFormDialog::setSaving(bool saving) {
    saving_ = saving;
    confirm_->setEnabled(!saving);
    cancel_->setEnabled(!saving);
    for (QWidget* w : bloqueados()) w->setEnabled(!saving);
}

QCoro::Task<void> SuscripcionesFormDialog::guardar() {
    if (saving_ || !validar()) co_return;
    QPointer<SuscripcionesFormDialog> self(this);
    const QString fallo = edita_ ? textos_.errorActualizar : textos_.errorCrear;
    setSaving(true);
    try {
        auto request = enviar();
        co_await std::move(request);
        if (!self) co_return;
        saved_ = true;
        setSaving(false);
        accept();
        co_return;
    } catch (const std::exception& e) {
        if (self) ToastService::show(this, apiErrorMessage(e, fallo), true);
    }
    if (!self) co_return;
    setSaving(false);
    emit saveFinished();
}

QCoro::Task<bool> SuscripcionesFormDialog::abrirModal(SuscripcionesFormDialog* created) {
    QPointer<SuscripcionesFormDialog> dialog = created;
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    auto waiting = DialogEndRelay::wait(dialog.data());
    co_await std::move(waiting);
    bool saved = false;
    if (dialog) {
        saved = dialog->saved();
        dialog->deleteLater();
    }
    co_return saved;
}

#include "moc_suscripciones_form_dialog.cpp"

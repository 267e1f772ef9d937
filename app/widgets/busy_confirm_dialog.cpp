/*
 * Holds the buttons and the busy flag of a confirming dialog: while the flag is set, the confirm
 * click emits nothing and reject() returns before reaching the base class.
 */
#include "widgets/busy_confirm_dialog.h"

#include <QPushButton>

BusyConfirmDialog::BusyConfirmDialog(QWidget* parent) : EndingDialog(parent) {}

BusyConfirmDialog::~BusyConfirmDialog() = default;

void BusyConfirmDialog::setButtons(QPushButton* cancel, QPushButton* confirm) {
    cancel_ = cancel;
    confirm_ = confirm;
    connect(cancel_, &QPushButton::clicked, this, &BusyConfirmDialog::reject);
    connect(confirm_, &QPushButton::clicked, this, [this] {
        if (!busy_) emit confirmed();
    });
}

void BusyConfirmDialog::setBusy(bool busy) {
    busy_ = busy;
    // setButtons() must have run before this, as both pointers start null.
    cancel_->setEnabled(!busy);
    confirm_->setEnabled(!busy);
}

void BusyConfirmDialog::succeed() {
    setBusy(false);
    accept();
}

void BusyConfirmDialog::reject() {
    if (busy_) return;
    EndingDialog::reject();
}

#include "moc_busy_confirm_dialog.cpp"

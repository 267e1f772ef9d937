/*
 * Puts a yes/no question in a window-modal dialog and hands the answer to a coroutine. Each button
 * stores answer_ before it closes the dialog, because closing makes the base class emit ended,
 * which wakes ask() through the relay. ask() then copies the answer and schedules the dialog's
 * deletion. A dismissal stores nothing, so the answer stays empty.
 */
#include "widgets/confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "widgets/dialog_end_relay.h"

ConfirmDialog::ConfirmDialog(const QString& title, const QString& text, const QString& cancelText,
                             const QString& confirmText, QWidget* parent, bool cancelIsDefault, Tone tone)
    : EndingDialog(parent) {
    setObjectName(QStringLiteral("ConfirmDialog"));
    QVBoxLayout* col = addTitledColumn(this, title);
    auto* body = new QLabel(text, this);
    body->setTextFormat(Qt::PlainText);  // it may name a record
    body->setObjectName(QStringLiteral("ConfirmText"));
    body->setWordWrap(true);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    col->addWidget(body);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cancel_ = new QPushButton(cancelText, this);
    cancel_->setAccessibleName(cancelText);
    confirm_ = new QPushButton(confirmText, this);
    confirm_->setAccessibleName(confirmText);
    if (tone == Tone::Danger) confirm_->setProperty("variant", QStringLiteral("danger"));
    cancel_->setVisible(!cancelText.isEmpty());
    (cancelIsDefault && !cancelText.isEmpty() ? cancel_ : confirm_)->setDefault(true);
    if (cancelIsDefault && !cancelText.isEmpty()) {
        // An auto-default button takes over Enter when it gains focus. With that off, Enter still
        // presses cancel after the user tabs to confirm, and Space is needed to press it.
        confirm_->setAutoDefault(false);
        cancel_->setFocus();
    }
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);
    col->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        answer_ = false;
        reject();
    });
    connect(confirm_, &QPushButton::clicked, this, [this] {
        answer_ = true;
        accept();
    });
}

// Runs end() while answer_ still exists; the base destructor's own call then does nothing.
ConfirmDialog::~ConfirmDialog() { end(); }

QCoro::Task<std::optional<bool>> ConfirmDialog::ask(QWidget* parent, QString title, QString text, QString cancelText,
                                                    QString confirmText, bool cancelIsDefault, Tone tone) {
    QPointer<ConfirmDialog> dialog =
        new ConfirmDialog(title, text, cancelText, confirmText, parent, cancelIsDefault, tone);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    // Deleted here, not on close: a queued resumption aimed at a deleted dialog would be dropped.
    co_await DialogEndRelay::wait(dialog.data());
    // The resumption is queued, so a dialog destroyed with its parent is gone by now; the QPointer
    // is then null and the answer is none.
    const std::optional<bool> answer = dialog ? dialog->answer() : std::nullopt;
    if (dialog) dialog->deleteLater();
    co_return answer;
}

#include "moc_confirm_dialog.cpp"

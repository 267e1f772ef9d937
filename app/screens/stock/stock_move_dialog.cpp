/*
 * Sends one stock request from a dialog and tells how it ended. A derived dialog calls buildBody
 * first, which creates the outer column, and then addButtons, which appends the button row to that
 * same column. submit marks the dialog busy and awaits the request; a failure shows the error and
 * frees the buttons again, a success accepts the dialog and then runs the two callbacks. The busy
 * flag ties these together: submit refuses a second start and reject refuses to close while it is
 * set.
 */
#include "screens/stock/stock_move_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "screens/stock/stock_dialog_support.h"
#include "core/toast_service.h"

namespace sds = stock_dialog_support;

StockMoveDialog::StockMoveDialog(std::function<void()> onSuccess, QWidget* parent)
    : EndingDialog(parent), onSuccess_(std::move(onSuccess)) {}

QVBoxLayout* StockMoveDialog::buildBody(const QString& title, int width, const QString& firstLine,
                                        const QString& nombre) {
    setWindowTitle(title);
    setAccessibleName(title);
    column_ = new QVBoxLayout(this);
    auto* body = new QWidget(this);
    body->setFixedWidth(width);
    auto* inner = new QVBoxLayout(body);
    inner->setContentsMargins(0, 0, 0, 0);
    firstLine_ = new QLabel(firstLine + nombre, body);
    firstLine_->setWordWrap(true);
    firstLine_->setVisible(!firstLine_->text().isEmpty());
    inner->addWidget(firstLine_);
    column_->addWidget(body);
    return inner;
}

void StockMoveDialog::addButtons(QPushButton* action, std::function<void()> onAction) {
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setAccessibleName(QStringLiteral("Cancelar"));
    // Enter in a QDialog clicks an auto-default button. With this off on both buttons, Enter in a
    // field cannot press Cancelar, nor run the action a second time beside the field's own
    // handler.
    cancelar_->setAutoDefault(false);
    action_ = action;
    action_->setParent(this);
    action_->setAccessibleName(action_->text());
    action_->setProperty("variant", QStringLiteral("primary"));
    action_->setAutoDefault(false);
    buttons->addWidget(cancelar_);
    buttons->addWidget(action_);
    column_->addLayout(buttons);
    connect(cancelar_, &QPushButton::clicked, this, &StockMoveDialog::reject);
    connect(action_, &QPushButton::clicked, this, [onAction = std::move(onAction)] { onAction(); });
}

QWidget* StockMoveDialog::toastContext() { return parentWidget() ? parentWidget() : static_cast<QWidget*>(this); }

void StockMoveDialog::setBusy(bool busy) {
    busy_ = busy;
    if (action_) action_->setEnabled(!busy);
    if (cancelar_) cancelar_->setEnabled(!busy);
}

void StockMoveDialog::reject() {
    if (busy_) return;  // the move's answer must reach the user
    QDialog::reject();
}

QCoro::Task<void> StockMoveDialog::submit(std::function<QCoro::Task<void>()> send, QString fallback,
                                          std::function<void(QWidget* context)> done) {
    if (busy_) co_return;
    // Both pointers turn null if their widget is destroyed during the await. Without a parent the
    // context is the dialog itself, so the two then go together.
    QPointer<QWidget> context(toastContext());
    QPointer<StockMoveDialog> self(this);
    // Copied into the coroutine frame, because the member dies with the dialog while the callback
    // may still have to run.
    const std::function<void()> onSuccess = onSuccess_;
    setBusy(true);
    try {
        // A named task: GCC 12 destroys class-type temporaries of an await expression twice.
        QCoro::Task<void> request = send();
        co_await std::move(request);
    } catch (const std::exception& e) {
        // The prefix and the buttons belong to the dialog, so a failure that arrives after it is
        // gone ends here without a toast.
        if (self) {
            ToastService::show(context ? context.data() : self.data(),
                               self->errorPrefix_ + sds::errorText(e, fallback), true);
            self->setBusy(false);
        }
        co_return;
    }
    if (self) {
        // Cleared directly instead of through setBusy, so the buttons stay disabled on a dialog
        // that is closing.
        self->busy_ = false;
        self->accept();
    }
    // The move is done: the outcome is told even when the dialog is gone.
    if (!context) co_return;
    if (done) done(context);
    if (onSuccess) {
        // The move has already succeeded, so an exception from the opener's callback is only told;
        // it does not bring the dialog back. The context is tested again because the callback
        // itself may have destroyed it.
        try {
            onSuccess();
        } catch (const std::exception& e) {
            if (context) ToastService::show(context, sds::errorText(e, fallback), true);
        }
    }
}

#include "moc_stock_move_dialog.cpp"

/*
 * Runs a delete as one coroutine: question, removal, toast, reload. The context widget may be
 * destroyed during a wait, so a QPointer is tested after the question and after the removal,
 * before context or busy is used again.
 */
#include "widgets/confirm_delete.h"

#include <optional>

#include <QPointer>
#include <QWidget>

#include "core/api_error.h"
#include "core/toast_service.h"
#include "widgets/confirm_dialog.h"

QCoro::Task<void> confirmDeleteReload(QWidget* context, ConfirmDelete step, std::function<QCoro::Task<Json>()> remove,
                                      std::function<QCoro::Task<void>()> reload) {
    QPointer<QWidget> self(context);
    const auto busy = step.busy;
    if (busy) busy(true);
    auto ask = ConfirmDialog::ask(context, step.title, step.question,
                                  QStringLiteral("Cancelar"), step.confirmText, false, ConfirmDialog::Tone::Danger);
    const std::optional<bool> answer = co_await std::move(ask);
    if (!self) co_return;
    // An answer without a value counts as a refusal, just like false.
    if (answer != std::optional<bool>(true)) {
        if (busy) busy(false);
        co_return;
    }
    QString done = step.done;
    try {
        auto task = remove();
        const Json reply = co_await std::move(task);
        if (!self) co_return;
        // The toast text changes when the reply is an object with a string message; in other cases
        // the caller's text stays.
        if (step.doneFromReply && reply.is_object() && reply.contains("message") && reply["message"].is_string())
            done = QString::fromStdString(reply["message"].get<std::string>());
    } catch (const std::exception& e) {
        if (!self) co_return;
        if (busy) busy(false);
        ToastService::show(context, step.errorPrefix + apiErrorText(e), true);
        co_return;
    }
    // The busy state ends before the reload, which runs outside the try: a failure there reaches
    // the awaiting caller and shows no delete error.
    if (busy) busy(false);
    ToastService::show(context, done, false, !step.doneNeutral);
    if (!reload) co_return;
    auto again = reload();
    co_await std::move(again);
}

QCoro::Task<void> confirmDeleteReload(QWidget* context, ConfirmDelete step, std::function<QCoro::Task<void>()> remove,
                                      std::function<QCoro::Task<void>()> reload) {
    std::function<QCoro::Task<Json>()> removeWithReply = [remove = std::move(remove)]() -> QCoro::Task<Json> {
        auto task = remove();
        co_await std::move(task);
        // A null reply is not an object, so the caller's done text is shown even with
        // doneFromReply set.
        co_return Json();
    };
    auto inner = confirmDeleteReload(context, std::move(step), std::move(removeWithReply), std::move(reload));
    co_await std::move(inner);
}

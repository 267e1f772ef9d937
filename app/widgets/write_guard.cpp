/*
 * Keeps a send whose reply was lost from being repeated unasked. fallo() raises `pendiente` when
 * the outcome is unknown, confirmarEnvio() asks while it is up and registrado() lowers it. A yes
 * to the question does not lower it, so further presses ask again until a reply is reported.
 */
#include "widgets/write_guard.h"

#include <optional>

#include <QWidget>

#include "core/api_error.h"
#include "core/toast_service.h"
#include "widgets/confirm_dialog.h"

WriteGuard::WriteGuard(QString revisar) : state_(std::make_shared<State>()) { state_->revisar = std::move(revisar); }

QCoro::Task<bool> WriteGuard::confirmarEnvio(QWidget* screen) {
    // The coroutine works on its own reference to the state, not through the guard, which may be
    // destroyed while the question is open.
    const std::shared_ptr<State> state = state_;
    if (state->preguntando) co_return false;
    if (!state->pendiente) co_return true;
    state->preguntando = true;
    const QString pregunta =
        QStringLiteral("El envío anterior no recibió respuesta y pudo haberse registrado. Revise %1: enviarlo de nuevo "
                       "podría registrarlo dos veces. ¿Enviar de nuevo?")
            .arg(state->revisar);
    // Enter answers "Cancelar": a stray key repeats nothing.
    auto ask = ConfirmDialog::ask(screen, QStringLiteral("Operación sin respuesta"), pregunta,
                                  QStringLiteral("Cancelar"), QStringLiteral("Enviar de nuevo"), true);
    const std::optional<bool> answer = co_await std::move(ask);
    state->preguntando = false;
    co_return answer.value_or(false);
}

bool WriteGuard::fallo(QWidget* screen, const std::exception& error, const QString& refusedText) {
    if (isUnknownOutcome(error)) {
        state_->pendiente = true;
        ToastService::show(screen, texto());
        return true;
    }
    // A refusal leaves `pendiente` as it was: an earlier unanswered send still has to be asked
    // about.
    ToastService::show(screen, refusedText, true);
    return false;
}

void WriteGuard::registrado() { state_->pendiente = false; }

bool WriteGuard::pendiente() const { return state_->pendiente; }

QString WriteGuard::texto() const { return unknownOutcomeText(state_->revisar); }

#pragma once

// Held by a screen's send button for a stock or money move (a sale, a payment, a
// transfer, a purchase, damaged stock, a cash opening or closing, a return, an expense):
// a send whose reply never came may have been stored, so it is told as such, never as
// refused, and the next press asks before the move goes out once more.

#include <exception>
#include <memory>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"

class WriteGuard {
public:
    // `revisar` names where the user finds whether the move was stored ("la lista de
    // transferencias").
    explicit WriteGuard(QString revisar);

    // Before a send: true to send. After an unknown outcome it asks first; a refusal, a
    // dismissed question or the screen closed meanwhile sends nothing. A press while the
    // question is open sends nothing either.
    QCoro::Task<bool> confirmarEnvio(QWidget* screen);
    // After a failed send: the unknown outcome told (and kept for the next press) when the
    // reply never came, else `refusedText` as the error toast. True for an unknown outcome.
    bool fallo(QWidget* screen, const std::exception& error, const QString& refusedText);
    // A reply came and the move is stored: nothing is left to ask about.
    void registrado();

    bool pendiente() const;
    // The unknown-outcome text of this screen.
    QString texto() const;

private:
    struct State {
        QString revisar;
        bool pendiente = false;
        bool preguntando = false;
    };
    // Shared with a question in flight, which may outlive the screen and its guard.
    std::shared_ptr<State> state_;
};

#pragma once

#include <functional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"

// What a list's delete step says.
struct ConfirmDelete {
    QString question;                                       // under "Confirmar eliminación"
    QString confirmText = QStringLiteral("Eliminar");       // the confirming button
    QString done;                                           // the toast after the delete
    QString errorPrefix = QStringLiteral("Error al eliminar: ");
    bool doneFromReply = false;  // the reply's "message", when it has one, instead of `done`
    QString title = QStringLiteral("Confirmar eliminación");  // the dialog's title
    bool doneNeutral = false;  // the toast after the delete in blue-grey rather than green
    // Told true from the question until the delete's reply (the list turns its "Eliminar"
    // off, so one row cannot be confirmed twice) and false after it, whatever the outcome.
    std::function<void(bool)> busy = {};
};

// A list's delete: asks, sends `remove`, says so in a toast and awaits `reload`; a failed
// delete says "<errorPrefix><reason>" and reloads nothing. Once `context` is gone nothing
// more happens (not even `busy`).
QCoro::Task<void> confirmDeleteReload(QWidget* context, ConfirmDelete step, std::function<QCoro::Task<Json>()> remove,
                                      std::function<QCoro::Task<void>()> reload);
// The same for a delete whose reply says nothing (a service answering Task<void>).
QCoro::Task<void> confirmDeleteReload(QWidget* context, ConfirmDelete step, std::function<QCoro::Task<void>()> remove,
                                      std::function<QCoro::Task<void>()> reload);

#pragma once

// The one Spanish sentence a form shows for a failed save or read when the server may
// name the field at fault (the purchase form, the CAI forms): the first field message of
// a 422 reply under that field's label ("Número final: ya existe"), else fixed texts for
// a refused session, a missing permission, a time-out and no connection, else the
// failure's own text, else the caller's fallback.

#include <exception>
#include <functional>

#include <QString>

// In order:
// 1. a failure that is no HTTP failure: its own text (trimmed), else `fallback`;
// 2. status 422 with an object body: the first entry of an `errors` object whose value is
//    a list whose first element, as text, is not empty (shown whole, as it came), or a
//    text that is not blank (trimmed), as `labelForField(key)` + ": " + that text; else
//    the body's `message` trimmed when not blank;
// 3. 401 "No autorizado. Inicie sesión nuevamente."; 4. 403 "No tiene permisos para
//    realizar esta acción."; 5. a connect, send or receive time-out "Tiempo de espera
//    agotado. Verifique su conexión."; 6. no connection "No se pudo conectar al
//    servidor. Verifique su conexión.";
// 7. the HTTP client's own message trimmed (a raw transport text becomes the connection
//    sentence); 8. `fallback`.
QString fieldErrorMessage(const std::exception& error, const QString& fallback,
                          const std::function<QString(const QString& key)>& labelForField);

#pragma once

// One Spanish sentence for a failed call: the server's own message when it sent one,
// else a fixed text by HTTP status, else the failure's text, else the caller's fallback.

#include <exception>

#include <QString>

QString apiErrorMessage(const std::exception& error, const QString& fallback);
QString apiErrorMessage(const std::exception_ptr& error, const QString& fallback);
// The failure's own text when the server gave none.
QString apiErrorText(const std::exception& error);
// The backend said the record does not exist (404): "not found", unlike any other failure,
// which a screen tells with its error and "Reintentar".
bool isNotFoundError(const std::exception& error);
// A write that went out and whose reply never came (HttpError::outcomeUnknown): the
// backend may have stored it, so it is never told as refused.
bool isUnknownOutcome(const std::exception& error);
// What a screen tells of such a write; `revisar` names where the user finds whether it
// was stored ("la lista de transferencias").
QString unknownOutcomeText(const QString& revisar);

// Fixed texts, for screens that need to compare or reuse them.
namespace api_error_texts {
inline const QString kSessionExpired = QStringLiteral("Tu sesion expiro. Inicia sesion nuevamente.");
inline const QString kForbidden =
    QStringLiteral("No tienes acceso a esta accion. Tus permisos actuales no lo permiten; consulta con el "
                   "administrador.");
inline const QString kNotFound = QStringLiteral("No se encontro la informacion solicitada.");
inline const QString kInvalidData = QStringLiteral("Hay datos invalidos. Revisa la informacion e intenta de nuevo.");
inline const QString kServerError =
    QStringLiteral("Ocurrio un error del servidor. Intenta nuevamente en unos minutos.");
inline const QString kConnection =
    QStringLiteral("No se pudo completar la solicitud. Verifica tu conexion e intenta de nuevo.");
}  // namespace api_error_texts

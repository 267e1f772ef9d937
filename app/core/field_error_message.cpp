/*
 * Turns an exception into one text for the user, trying the sources in a fixed order and returning
 * at the first that gives something. Exceptions other than HttpError use their what() text. A 422
 * body is searched for a field message, then for its general message, and falls through to the
 * status and kind checks when neither is usable.
 */
#include "core/field_error_message.h"

#include "core/api_error.h"
#include "core/http_client.h"
#include "core/json_cast.h"
#include "models/json_readers.h"

QString fieldErrorMessage(const std::exception& error, const QString& fallback,
                          const std::function<QString(const QString& key)>& labelForField) {
    // The pointer form of the cast gives null for another exception type instead of throwing.
    const auto* http = dynamic_cast<const HttpError*>(&error);
    if (!http) {
        const QString text = QString::fromUtf8(error.what()).trimmed();
        return text.isEmpty() ? fallback : text;
    }
    if (http->status == 422 && http->body.is_object()) {
        const Json& errors = fieldOrNull(http->body, "errors");
        if (errors.is_object())
            for (auto it = errors.begin(); it != errors.end(); ++it) {
                const Json& v = it.value();
                // A list's first message is shown whole, as the server wrote it; a lone
                // text without its surrounding blanks.
                QString message;
                if (v.is_array() && !v.empty()) message = json_readers::textOrEmpty(v[0]);
                else if (v.is_string()) message = json_readers::textOrEmpty(v).trimmed();
                if (message.trimmed().isEmpty()) continue;  // a blank message names nothing
                const QString key = QString::fromStdString(it.key());
                // Without a label function the raw key is the label; calling an empty
                // std::function would throw.
                return (labelForField ? labelForField(key) : key) + QStringLiteral(": ") + message;
            }
        const QString message = json_readers::textOrEmpty(fieldOrNull(http->body, "message")).trimmed();
        if (!message.isEmpty()) return message;
    }
    if (http->status == 401) return QStringLiteral("No autorizado. Inicie sesión nuevamente.");
    if (http->status == 403) return QStringLiteral("No tiene permisos para realizar esta acción.");
    using Kind = HttpError::Kind;
    if (http->kind == Kind::ConnectionTimeout || http->kind == Kind::SendTimeout || http->kind == Kind::ReceiveTimeout)
        return QStringLiteral("Tiempo de espera agotado. Verifique su conexión.");
    if (http->kind == Kind::ConnectionError) return QStringLiteral("No se pudo conectar al servidor. Verifique su conexión.");
    // This reads message and not what(), which would add the kind's name and the cause.
    const QString own = http->message.trimmed();
    if (own.isEmpty()) return fallback;
    // The client's own texts are sentences; a raw transport text is not for the user.
    if (own.startsWith(QLatin1String("HttpError"))) return api_error_texts::kConnection;
    return own;
}

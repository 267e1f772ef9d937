/*
 * Reads loosely typed JSON and typed text into display strings and numbers, and words exceptions
 * for the user. `campo` builds on `texto`, `numeroVenta` on `real`, and `friendlyError` takes the
 * message of a 422 reply through `campo`. Input that does not read gives an empty string, no value
 * or 0.
 */
#include "screens/devoluciones/devolucion_texto.h"

#include "core/api_error.h"
#include "core/http_client.h"
#include "documents/cents_text.h"
#include "models/json_readers.h"
#include "utils/number_text.h"
#include "utils/numero_texto.h"

namespace devolucion_texto {

QString texto(const Json& value) {
    if (value.is_null() || value.is_discarded()) return {};
    return json_readers::textForm(value);
}

QString campo(const Json& object, const char* key) {
    if (!object.is_object()) return {};
    const Json* v = json_readers::field(object, key);
    return v ? texto(*v) : QString();
}

// "2024-05-01T10:30" gives "2024-05-01"; a text without a "T" comes back whole.
QString fechaCorta(const QString& fecha) {
    const int t = fecha.indexOf(QLatin1Char('T'));
    return t < 0 ? fecha : fecha.left(t);
}

std::optional<double> real(const QString& text) { return numero_texto::leerAgrupado(text); }

double numeroVenta(const Json& value) {
    if (value.is_number()) return value.get<double>();
    // Text that does not read becomes 0, so a caller cannot tell it from a real zero.
    if (value.is_string()) return real(QString::fromStdString(value.get<std::string>())).value_or(0.0);
    return 0.0;
}

QString decimalCorto(double value) { return numberText(value); }

// The one cents rule: 5.35 / 2 gives 2.68, as on the sale documents.
QString dosDecimales(double value) { return cents::twoDecimals(value); }

QString friendlyError(const std::exception& error, const QString& fallback) {
    const auto* http = dynamic_cast<const HttpError*>(&error);
    if (!http) {
        const QString own = QString::fromUtf8(error.what()).trimmed();
        return own.isEmpty() ? fallback : own;
    }
    // A blank or absent `message` falls through to the error's own text below.
    if (http->status == 422 && http->body.is_object()) {
        const QString message = campo(http->body, "message").trimmed();
        if (!message.isEmpty()) return message;
    }
    const QString own = http->message.trimmed();
    if (own.isEmpty()) return fallback;
    // "HttpError: connection error with …" is a developer's text, not a user's.
    if (own.startsWith(QLatin1String("HttpError"))) return apiErrorMessage(error, fallback);
    return own;
}

}  // namespace devolucion_texto

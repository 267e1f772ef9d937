/*
 * Turns a failed call into one sentence for the screen. An HttpError is tried in a fixed order:
 * texts from the reply body, a fixed text by status, then the error's own message; other
 * exceptions give their what() text. The std::exception form of apiErrorMessage() caps the result,
 * and the exception_ptr form rethrows to reach that same path.
 */
#include "core/api_error.h"

#include <QStringList>

#include "core/http_client.h"
#include "utils/display_text.h"

namespace {

// The texts inside a value, in order: texts as they are, numbers and booleans as written,
// objects and lists by their values. Bounded, as a message never needs more.
void collectTexts(const Json& v, QStringList& out, int depth) {
    // Tested on entry, and one call adds at most one text itself, so the list stops at 20 entries;
    // values nested deeper than 16 levels are dropped.
    if (out.size() >= 20 || depth > 16) return;
    if (v.is_string()) {
        const QString t = QString::fromStdString(v.get<std::string>()).trimmed();
        if (!t.isEmpty()) out << display_text::capped(t, display_text::kMessageChars);
    } else if (v.is_number() || v.is_boolean()) {
        out << QString::fromStdString(v.dump());
    } else if (v.is_structured()) {
        for (const auto& item : v) collectTexts(item, out, depth + 1);
    }
}

// The text form of a body value: a text as is, null as none; an object or a list as the
// texts it holds (a server that sends {"nombre": ["Requerido"]} as its message means the text).
std::optional<QString> messageTextOf(const Json& v) {
    if (v.is_null() || v.is_discarded()) return std::nullopt;
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    if (v.is_structured()) {
        QStringList texts;
        // A list like ["Requerido", " ", 5] becomes "Requerido; 5". An empty list gives an empty
        // text, not none, and blank() treats the two alike.
        collectTexts(v, texts, 0);
        return texts.join(QStringLiteral("; "));
    }
    return QString::fromStdString(v.dump());
}

bool blank(const std::optional<QString>& t) { return !t || t->trimmed().isEmpty(); }

// The message comes first with the output appended: "No guardado" and "Falta stock" give "No
// guardado. Falta stock". Without a message the first usable entry of errors is taken, then the
// output alone. None tells the caller to go on to the status.
std::optional<QString> fromBody(const Json& body) {
    if (!body.is_object()) return std::nullopt;
    // A missing key reads as a null value, which messageTextOf() turns into none.
    const auto field = [&](const char* k) { auto it = body.find(k); return it == body.end() ? Json() : *it; };
    const std::optional<QString> output = messageTextOf(field("output"));
    const std::optional<QString> message = messageTextOf(field("message"));
    if (!blank(message)) {
        QString m = message->trimmed();
        if (!blank(output)) m += QStringLiteral(". ") + output->trimmed();
        return m;
    }
    const Json errors = field("errors");
    if (errors.is_object()) {
        for (auto it = errors.begin(); it != errors.end(); ++it) {
            const Json& v = it.value();
            if (v.is_array() && !v.empty()) {
                // Only the first entry of each field's list is looked at; if it is blank, the
                // search moves on to the next field.
                const std::optional<QString> first = messageTextOf(v[0]);
                if (!blank(first)) return *first;
            } else if (v.is_string()) {
                const std::optional<QString> t = messageTextOf(v);
                if (!blank(t)) return *t;
            }
        }
    }
    if (!blank(output)) return output->trimmed();
    return std::nullopt;
}

bool namesClientFailure(const QString& text) {
    const QString lower = text.toLower();
    return lower.contains(QLatin1String("httperror")) || lower.contains(QLatin1String("dioexception")) ||
           lower.contains(QLatin1String("dioerror"));
}

// Matches wording that means something to a programmer only; the caller replaces it with the
// connection sentence.
bool isRawTransportText(const QString& text) {
    const QString lower = text.toLower();
    return namesClientFailure(text) || lower.contains(QLatin1String("socketexception")) ||
           lower.contains(QLatin1String("socket")) || lower.contains(QLatin1String("xmlhttprequest error"));
}

QString apiErrorMessageUncut(const std::exception& error, const QString& fallback) {
    if (const auto* http = dynamic_cast<const HttpError*>(&error)) {
        if (auto fromServer = fromBody(http->body)) return *fromServer;
        const int s = http->status;
        if (s == 401) return api_error_texts::kSessionExpired;
        if (s == 403) return api_error_texts::kForbidden;
        if (s == 404) return api_error_texts::kNotFound;
        if (s == 422) return api_error_texts::kInvalidData;
        // Codes without a text of their own, such as 409, and a status of 0 go on to the tests
        // below.
        if (s >= 500) return api_error_texts::kServerError;
        // A refused reply's own text is the client's, not the server's: the screen says it better.
        if (http->kind == HttpError::Kind::BadResponse) return fallback;
        const QString own = http->message.trimmed();
        if (!own.isEmpty()) return isRawTransportText(own) ? api_error_texts::kConnection : own;
        return fallback;
    }
    const QString text = QString::fromUtf8(error.what()).trimmed();
    if (text.isEmpty() || namesClientFailure(text)) return fallback;
    return text;
}

}  // namespace

QString apiErrorMessage(const std::exception& error, const QString& fallback) {
    return display_text::capped(apiErrorMessageUncut(error, fallback), display_text::kMessageChars);
}

QString apiErrorMessage(const std::exception_ptr& error, const QString& fallback) {
    if (!error) return fallback;
    // Rethrowing is the way to see what an exception_ptr holds. Catching by reference keeps the
    // real class, so the dynamic_cast to HttpError still works.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return apiErrorMessage(e, fallback);
    } catch (...) {
        return fallback;
    }
}

// The what() text serves as the fallback, so it also shows for a refused reply that has neither a
// server text nor a fixed one.
QString apiErrorText(const std::exception& error) { return apiErrorMessage(error, QString::fromUtf8(error.what())); }

bool isNotFoundError(const std::exception& error) {
    const auto* http = dynamic_cast<const HttpError*>(&error);
    return http && http->status == 404;
}

bool isUnknownOutcome(const std::exception& error) {
    const auto* http = dynamic_cast<const HttpError*>(&error);
    return http && http->outcomeUnknown();
}

QString unknownOutcomeText(const QString& revisar) {
    return QStringLiteral("No se recibió respuesta: la operación pudo haberse registrado. Revise %1 antes de enviarla "
                          "de nuevo.")
        .arg(revisar);
}

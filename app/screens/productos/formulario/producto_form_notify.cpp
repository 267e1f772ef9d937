/*
 * Shows the product forms' toasts and turns exceptions into the text they carry. A toast is first
 * announced by signal and then handed to the toast service. For a failed request productoErrorText
 * prefers what the server wrote in the reply body, then the exception's own message; failures of
 * other kinds go to the image error text.
 */
#include "screens/productos/formulario/producto_form_notify.h"

#include <QWidget>

#include "core/http_client.h"
#include "utils/image_service.h"
#include "core/toast_service.h"
#include "core/api_error.h"
#include "screens/productos/formulario/producto_form_state.h"

ProductoFormToasts& ProductoFormToasts::instance() {
    static ProductoFormToasts toasts;
    return toasts;
}

void ProductoFormToasts::show(QWidget* from, bool error, const QString& text) {
    emit shown(error, text);
    ToastService::show(from, text, error, !error);
}

namespace {
// Tries "message" (joined with "output" when both are filled), then the first non-blank entry of
// "errors", then "output" alone. For example {"errors": {"precio": ["", "Requerido"]}} gives
// "Requerido". An empty result tells the caller to use its own fallback.
QString bodyMessage(const HttpError& e) {
    using productos_form::textOf;
    const Json& body = e.body;
    if (body.is_object()) {
        QString message = textOf(body, "message").trimmed();
        const QString output = textOf(body, "output").trimmed();
        if (!message.isEmpty()) return output.isEmpty() ? message : message + QStringLiteral(". ") + output;
        if (auto it = body.find("errors"); it != body.end()) {
            // Handles both shapes an entry can take, a single string or a list of them; blank
            // items are passed over.
            auto firstOf = [](const Json& v) -> QString {
                if (v.is_string()) return productos_form::jsonText(v).trimmed();
                if (v.is_array()) {
                    for (const auto& x : v) {
                        const QString t = productos_form::jsonText(x).trimmed();
                        if (!t.isEmpty()) return t;
                    }
                }
                return QString();
            };
            if (it->is_object()) {
                for (const auto& [k, v] : it->items()) {
                    const QString t = firstOf(v);
                    if (!t.isEmpty()) return t;
                }
            } else {
                const QString t = firstOf(*it);
                if (!t.isEmpty()) return t;
            }
        }
        if (!output.isEmpty()) return output;
    }
    return QString();
}
}  // namespace

QString productoApiErrorText(const std::exception& e, const QString& fallback) {
    return apiErrorMessage(e, fallback);
}

QString productoErrorText(const std::exception& e) {
    if (auto* http = dynamic_cast<const HttpError*>(&e)) {
        const QString fromBody = bodyMessage(*http);
        if (!fromBody.isEmpty()) return fromBody;
        return http->message.isEmpty() ? QString::fromUtf8(e.what()) : http->message;
    }
    return imageErrorText(e);
}

#include "moc_producto_form_notify.cpp"

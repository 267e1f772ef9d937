/*
 * Reads numbers leniently out of JSON and typed text, writes them back as display or plain text,
 * and carries the requests behind stock dialogs. The readers turn unreadable values into 0, except
 * parseQuantity, which keeps them apart as an empty optional. The two coroutines differ on
 * failure: endAdjustmentSave reports it in a toast, leerSucursales throws to its caller.
 */
#include "screens/stock/stock_dialog_support.h"

#include <charconv>
#include <cmath>

#include <QDialog>
#include <QPointer>

#include "core/http_client.h"
#include "core/toast_service.h"
#include "core/api_error.h"
#include "core/formatters.h"
#include "core/json_cast.h"
#include "models/json_readers.h"
#include "services/productos_service.h"

namespace stock_dialog_support {

double asDouble(const Json& value) {
    if (value.is_number()) return Formatters::_toDouble(value).value_or(0.0);
    return Formatters::_toDouble(json_readers::textOrEmpty(value)).value_or(0.0);
}

QString qty(double value) {
    if (!std::isfinite(value)) value = 0;
    // Negative zero compares equal to 0, so this assignment replaces it with a positive one.
    if (value == 0) value = 0;  // no "-0"
    // Tested before rounding: 2.999 differs from its floor 2, so it is written with two decimals
    // as "3.00", while 3 gives "3".
    const bool fractional = value != std::floor(value);
    return QString::number(value, 'f', fractional ? 2 : 0);
}

QString qty(const Json& value) { return qty(asDouble(value)); }

namespace {
const Json& at(const Json& row, const char* key) { return fieldOrNull(row, key); }
}  // namespace

// A 0 may mean a real zero or an unreadable text: "12" gives 12, but "12.5" is no integer and
// gives 0.
qint64 intFrom(const Json& row, const char* key) {
    bool ok = false;
    const qint64 v = json_readers::textOrEmpty(at(row, key)).trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

double numberFrom(const Json& row, const char* key) {
    return Formatters::_toDouble(json_readers::textOrEmpty(at(row, key))).value_or(0.0);
}

std::optional<double> parseQuantity(const QString& text) {
    QString t = text.trimmed();
    // "2,5" becomes "2.5". Grouping is not understood: "1.234,5" turns into "1.234.5", with two
    // points.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return Formatters::_toDouble(t);
}

QString plainDecimal(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0.0");
    char buf[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same double,
    // and it ignores the locale, so the separator is a point.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    QString out = QString::fromLatin1(buf, int(res.ptr - buf));
    if (!out.contains(QLatin1Char('.'))) out += QStringLiteral(".0");
    return out;
}

QString qtyPattern(double value) { return Formatters::formatNumber(value, QStringLiteral("#,##0.##")); }

QString errorText(const std::exception& error, const QString& fallback) {
    if (const auto* http = dynamic_cast<const HttpError*>(&error)) {
        if (http->body.is_object()) {
            const QString message = json_readers::textOrEmpty(at(http->body, "message"));
            if (!message.trimmed().isEmpty()) return message;
        }
        const QString own = http->message.trimmed();
        if (own.isEmpty()) return fallback;
        // The client's transport texts are for developers; the user reads the fixed one.
        if (own.startsWith(QLatin1String("HttpError"))) return api_error_texts::kConnection;
        return own;
    }
    const QString text = QString::fromUtf8(error.what());
    return text.isEmpty() ? fallback : text;
}

// `send` and `onSaved` are taken by value, so the callables stay alive in this coroutine's frame
// until the tasks they start have finished, even if the dialog is deleted meanwhile.
QCoro::Task<void> endAdjustmentSave(QDialog* dialog, QWidget* context, std::function<QCoro::Task<Json>()> send,
                                    std::function<void(bool)> setSaving, std::function<QCoro::Task<void>()> onSaved) {
    QPointer<QDialog> self(dialog);
    QPointer<QWidget> toastContext(context);
    setSaving(true);
    try {
        // Started inside the try, so an exception thrown by send itself ends in the same error
        // toast as a failed request.
        QCoro::Task<Json> request = send();
        co_await std::move(request);
    } catch (const std::exception& e) {
        if (!self) co_return;
        ToastService::show(toastContext ? toastContext.data() : self.data(),
                           QStringLiteral("Error guardando ajuste: ") + apiErrorText(e),
                           true);
        setSaving(false);
        co_return;
    }
    // If the dialog vanished during the request, the save ends silently: no toast and no onSaved,
    // although the request succeeded.
    if (!self) co_return;
    ToastService::show(toastContext ? toastContext.data() : self.data(), QStringLiteral("Ajuste guardado"), false, true);
    setSaving(false);  // a dialog still saving refuses to close
    // The dialog is not touched after this, so it may be deleted while the reload is still
    // running.
    self->accept();
    if (!onSaved) co_return;
    try {
        QCoro::Task<void> reload = onSaved();
        co_await std::move(reload);
    } catch (const std::exception&) {
        // The caller's reload reports its own failures.
    }
}

QCoro::Task<Json> leerSucursales(ProductosService& service) {
    QCoro::Task<Json> read = service.leerTablasForaneas();
    const Json tablas = co_await std::move(read);
    if (!tablas.is_object()) throw JsonReadError(QStringLiteral("las tablas no son un objeto"));
    // A reference into `tablas`, which must stay alive until the list is copied out. A null
    // `sucursales` gives an empty list; another type, such as a text, throws.
    const Json& lista = fieldOrNull(tablas, "sucursales");
    if (!lista.is_null() && !lista.is_array()) throw JsonReadError(QStringLiteral("sucursales no es una lista"));
    co_return lista.is_array() ? lista : Json::array();
}

}  // namespace stock_dialog_support

/*
 * Reads loosely typed customer fields and turns them into the texts, numbers and messages the
 * screens show. The field readers answer odd input with a fallback (none, 0, a dash or the text
 * itself), so one bad field does not stop a record from being shown. leerPagina throws instead,
 * which lets its caller keep the list it already has. friendlyError picks the wording for a failed
 * request and hands a 422 body to mensaje422, which names the field through labelForField.
 */
#include "screens/clientes/clientes_formato.h"

#include "core/http_client.h"
#include "core/record_replies.h"
#include "models/json_readers.h"
#include "utils/conteo_dinero.h"

namespace clientes {

QString texto(const Json& obj, const char* key) { return json_readers::textAt(obj, key); }

QString textoOGuion(const Json& obj, const char* key) { return json_readers::textOrDash(obj, key); }

// Booleans count as no number, and so do lists and objects; the text "12.50" gives 12.5.
std::optional<double> numero(const Json* value) {
    if (!value || value->is_null() || value->is_boolean()) return std::nullopt;
    if (value->is_number()) return value->get<double>();
    if (value->is_string()) return json_readers::parseDecimal(QString::fromStdString(value->get<std::string>()));
    return std::nullopt;
}

// A missing value prints just like a real 0 here; a caller that must tell them apart has to use
// numero.
QString dinero(const Json* value) { return dineroSimple(numero(value).value_or(0.0)); }

QString formatMoney(const QString& text) {
    const std::optional<double> v = json_readers::parseDecimal(text);
    return v ? dineroSimple(*v) : text;
}

bool esMayorista(const Json* value) {
    if (!value) return false;
    if (value->is_boolean()) return value->get<bool>();
    // The number 1 and the text " 1 " both end as "1" here, so one comparison serves both; 2 or
    // "no" leaves the flag unset.
    const QString t = json_readers::textForm(*value).trimmed();
    return t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QString dosDecimales(const Json* value) {
    const QString t = value ? json_readers::tolerantText(value).value_or(QString()) : QString();
    if (t.trimmed().isEmpty()) return QStringLiteral("0.00");
    const std::optional<double> v = json_readers::parseDecimal(t);
    // "12.5" becomes "12.50", while "abc" comes back as it was, so the field shows what the record
    // holds.
    return v ? QString::number(*v, 'f', 2) : t;
}

record_replies::PageState leerPagina(const Json& reply, int requestedPage) {
    record_replies::PageState p =
        record_replies::leerPagina(reply, requestedPage, QStringLiteral("la lista de clientes no es una lista"));
    // Stricter than the shared reading, which passes over such a `meta`: the list keeps
    // what it shows rather than a page whose numbers it could not read.
    if (const Json* meta = reply.is_object() ? json_readers::field(reply, "meta") : nullptr; meta && !meta->is_object())
        throw JsonReadError(QStringLiteral("los datos de la página no son un objeto"));
    return p;
}

QString labelForField(const QString& key, bool edicion) {
    static const QList<QPair<QString, QString>> labels = {
        {QStringLiteral("nombre"), QStringLiteral("Nombre")},
        {QStringLiteral("dni"), QStringLiteral("Documento de Identidad")},
        {QStringLiteral("tipo_dni"), QStringLiteral("Tipo de Documento")},
        {QStringLiteral("email"), QStringLiteral("Email")},
        {QStringLiteral("telefono"), QStringLiteral("Teléfono")},
        {QStringLiteral("rtn"), QStringLiteral("RTN")},
        {QStringLiteral("puntos"), QStringLiteral("Puntos")},
        {QStringLiteral("tipo_cliente"), QStringLiteral("Tipo de Cliente")},
        {QStringLiteral("direccion"), QStringLiteral("Dirección")},
    };
    // Kept out of the table because it depends on the form: outside an edit, "credito" falls
    // through to the end and is shown as the bare key.
    if (edicion && key == QLatin1String("credito")) return QStringLiteral("Límite de Crédito");
    for (const auto& [k, label] : labels)
        if (k == key) return label;
    return key;
}

namespace {
// The first field error with a usable text wins, then the body's own message, then the fixed text.
// For example {"errors": {"dni": ["Ya existe"]}} gives "Documento de Identidad: Ya existe".
QString mensaje422(const Json& body, bool edicion) {
    const QString fallback = QStringLiteral("Revise los campos requeridos.");
    if (!body.is_object()) return fallback;
    if (const Json* errors = json_readers::field(body, "errors"); errors && errors->is_object()) {
        for (auto it = errors->begin(); it != errors->end(); ++it) {
            const Json* v = &it.value();
            // A field may carry a list of messages or a single one; of a list only the first is
            // read.
            if (v->is_array() && !v->empty()) v = &(*v)[0];
            // An empty list holds no message (its text "[]" would read as one).
            if (v->is_null() || (v->is_array() && v->empty())) continue;
            const QString t = v->is_string() ? QString::fromStdString(v->get<std::string>()) : json_readers::textForm(*v);
            if (t.trimmed().isEmpty()) continue;
            return labelForField(QString::fromStdString(it.key()), edicion) + QStringLiteral(": ") + t;
        }
    }
    if (const Json* m = json_readers::field(body, "message")) {
        const QString t = json_readers::textForm(*m);
        if (!t.trimmed().isEmpty()) return t;
    }
    return fallback;
}
}  // namespace

// The order of the tests matters: 422, 401 and 403 are told by status before the kind of failure
// is looked at, and the server's own message is used only when neither gave a text. An error that
// is not an HttpError shows its what().
QString friendlyError(const std::exception& error, bool edicion) {
    const auto* http = dynamic_cast<const HttpError*>(&error);
    if (!http) return QString::fromUtf8(error.what());
    if (http->status == 422) return mensaje422(http->body, edicion);
    if (http->status == 401) return QStringLiteral("Sesión expirada. Inicie sesión nuevamente.");
    if (http->status == 403) return QStringLiteral("No tiene permisos para realizar esta acción.");
    switch (http->kind) {
        case HttpError::Kind::ConnectionTimeout:
        case HttpError::Kind::SendTimeout:
        case HttpError::Kind::ReceiveTimeout:
            return QStringLiteral("Tiempo de espera agotado. Verifique su conexión.");
        case HttpError::Kind::ConnectionError:
            return QStringLiteral("No se pudo conectar al servidor. Verifique su conexión.");
        default:
            // Other kinds carry no fixed wording and go on to the message below.
            break;
    }
    if (!http->message.trimmed().isEmpty()) return http->message;
    return QString::fromUtf8(http->what());
}

}  // namespace clientes

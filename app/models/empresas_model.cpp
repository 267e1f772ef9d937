/*
 * Reads the company record from JSON, writes it back and answers small questions about a raw
 * reply. The plain text fields go through one table, kLeadingTexts, which fromJson and toJson both
 * loop over, so key and member stay paired in both directions. unwrapEmpresa and esRestaurante
 * work on raw JSON and need no Empresa.
 */
#include "models/empresas_model.h"

#include "models/json_readers.h"

using namespace json_readers;

namespace empresas_model {

namespace {
constexpr const char* kRecord = "Empresa";

// Pairs a JSON key with a pointer to the member that holds it; one new row in the table makes a
// text both read and written.
struct TextKey {
    const char* key;
    std::optional<QString> Empresa::*member;
};

// The text fields in the order of the record, which is also the order of toJson.
const TextKey kLeadingTexts[] = {
    {"razon_social", &Empresa::razonSocial},
    {"nombre_comercial", &Empresa::nombreComercial},
    {"direccion", &Empresa::direccion},
    {"telefono", &Empresa::telefono},
    {"email", &Empresa::email},
    {"rtn", &Empresa::rtn},
    {"sitio_web", &Empresa::sitioWeb},
    {"logo", &Empresa::logo},
    {"logo_light", &Empresa::logoLight},
    {"logo_ticket", &Empresa::logoTicket},
    {"representante_legal", &Empresa::representanteLegal},
    {"actividad_economica", &Empresa::actividadEconomica},
};
}  // namespace

std::optional<bool> Empresa::parseBool(const Json& value) {
    if (value.is_null()) return std::nullopt;
    if (value.is_boolean()) return value.get<bool>();
    // The text form lets numbers and texts share one test: 1 and "1" both give true, but 1.0
    // becomes "1.0" and gives none. Blanks are not trimmed, so " true" gives none too.
    const QString t = textForm(value).toLower();
    if (t == QLatin1String("1") || t == QLatin1String("true")) return true;
    if (t == QLatin1String("0") || t == QLatin1String("false")) return false;
    return std::nullopt;
}

Empresa Empresa::fromJson(const Json& json) {
    requireObject(json, kRecord);
    Empresa e;
    if (const Json* id = field(json, "id")) {
        e.id = jsonInteger(*id);
        // An id sent as text, such as "12", is read here; one that is not a whole number leaves
        // `id` unset without an error.
        if (!e.id) e.id = parseInteger(textForm(*id));
    }
    for (const auto& t : kLeadingTexts) e.*(t.member) = optionalText(json, t.key, kRecord);
    auto boolOf = [&](const char* key) {
        const Json* v = field(json, key);
        return v ? parseBool(*v) : std::nullopt;
    };
    e.nubrapayEnabled = boolOf("nubrapay_enabled");
    e.nubrapayApiKey = optionalText(json, "nubrapay_api_key", kRecord);
    e.propinasHabilitadas = boolOf("propinas_habilitadas");
    // Unlike the texts read by optionalText, a number or boolean here is kept as its text instead
    // of throwing.
    e.propinasModoPago = tolerantText(field(json, "propinas_modo_pago"));
    e.ventaRapida = boolOf("venta_rapida");
    e.modoIsv = tolerantText(field(json, "modo_isv"));
    return e;
}

Json Empresa::toJson() const {
    Json out = Json::object();
    if (id) out["id"] = *id;
    for (const auto& t : kLeadingTexts) out[t.key] = toJsonValue(this->*(t.member));
    out["nubrapay_enabled"] = toJsonValue(nubrapayEnabled);
    out["nubrapay_api_key"] = toJsonValue(nubrapayApiKey);
    out["propinas_habilitadas"] = toJsonValue(propinasHabilitadas);
    out["propinas_modo_pago"] = toJsonValue(propinasModoPago);
    out["venta_rapida"] = toJsonValue(ventaRapida);
    out["modo_isv"] = toJsonValue(modoIsv);
    return out;
}

QString Empresa::toString() const {
    return QStringLiteral("Empresa(id: %1, razon_social: %2, nombre_comercial: %3)")
        .arg(showOptional(id), showOptional(razonSocial), showOptional(nombreComercial));
}

// The result refers into `reply`, which must outlive it. A key whose value is null or not an
// object is passed over, so a null `empresa` beside an object in `data` gives the `data` object.
const Json& unwrapEmpresa(const Json& reply) {
    if (reply.is_object()) {
        for (const char* key : {"empresa", "data"}) {
            auto it = reply.find(key);
            if (it != reply.end() && it->is_object()) return *it;
        }
    }
    return reply;
}

bool esRestaurante(const Json& empresa) {
    const Json* v = field(empresa, "actividad_economica");
    return v && textForm(*v).trimmed().toLower() == QLatin1String("restaurante");
}

}  // namespace empresas_model

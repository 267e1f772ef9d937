#pragma once

// The company record of the tenant (GET "/empresa"): names, legal and contact data,
// logos and the settings that steer sales.

#include <optional>

#include <QString>

#include "core/json.h"

namespace empresas_model {

struct Empresa {
    std::optional<qint64> id;
    std::optional<QString> razonSocial;
    std::optional<QString> nombreComercial;
    std::optional<QString> direccion;
    std::optional<QString> telefono;
    std::optional<QString> email;
    std::optional<QString> rtn;
    std::optional<QString> sitioWeb;
    std::optional<QString> logo;
    std::optional<QString> logoLight;
    std::optional<QString> logoTicket;
    std::optional<QString> representanteLegal;
    std::optional<QString> actividadEconomica;  // "restaurante" marks a restaurant company
    std::optional<bool> nubrapayEnabled;
    std::optional<QString> nubrapayApiKey;
    std::optional<bool> propinasHabilitadas;
    std::optional<QString> propinasModoPago;  // "momento" or "planilla"
    std::optional<bool> ventaRapida;
    std::optional<QString> modoIsv;  // "inclusivo" or "exclusivo"

    // Throws JsonReadError when a text field holds a number, a list, …
    static Empresa fromJson(const Json& json);
    // `id` only when present; every other key always, null when absent.
    Json toJson() const;
    QString toString() const;

    // null gives none; a boolean as is; otherwise the lower-cased text form: "1"/"true"
    // give true, "0"/"false" give false, anything else none.
    static std::optional<bool> parseBool(const Json& value);
};

// The company object of a GET "/empresa" reply: its `empresa` object, else its `data`
// object, else the reply itself.
const Json& unwrapEmpresa(const Json& reply);
// True when `actividad_economica`, as trimmed lower-cased text, is "restaurante".
bool esRestaurante(const Json& empresa);

}  // namespace empresas_model

/*
 * Reads a customer with two degrees of strictness and writes it back under a fixed set of keys.
 * Identity and text fields go through readers that are given the record name for their errors,
 * while the amounts and the mayorista flag are read leniently.
 */
#include "models/clientes_model.h"

#include "models/json_readers.h"

using namespace json_readers;

namespace clientes_model {

Cliente Cliente::fromJson(const Json& json) {
    constexpr const char* rec = "Cliente";
    requireObject(json, rec);
    Cliente c;
    c.id = requireIntegerText(json, "id", rec);
    c.nombre = requireText(json, "nombre", rec);
    c.dni = optionalText(json, "dni", rec);
    c.tipoDni = optionalText(json, "tipo_dni", rec);
    c.email = optionalText(json, "email", rec);
    c.telefono = optionalText(json, "telefono", rec);
    c.rtn = optionalText(json, "rtn", rec);
    // The amounts stay optional, which keeps one that was not read distinct from a real 0 when
    // toJson writes it.
    c.puntos = numberOrTextReal(field(json, "puntos"));
    c.credito = numberOrTextReal(field(json, "credito"));
    c.saldo = numberOrTextReal(field(json, "saldo"));
    c.foto = optionalText(json, "foto", rec);
    c.tipoCliente = optionalText(json, "tipo_cliente", rec);
    // Without a value the flag keeps its default, false. Anything but a boolean is compared as
    // text: " SI " sets it, while "sí" with an accent or "yes" leaves it false.
    if (const Json* m = field(json, "mayorista")) {
        if (m->is_boolean()) {
            c.mayorista = m->get<bool>();
        } else {
            const QString t = textForm(*m).trimmed().toLower();
            c.mayorista = t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("si");
        }
    }
    return c;
}

Json Cliente::toJson() const {
    Json out = Json::object();
    out["id"] = id;
    out["nombre"] = nombre.toStdString();
    out["dni"] = toJsonValue(dni);
    out["tipo_dni"] = toJsonValue(tipoDni);
    out["email"] = toJsonValue(email);
    out["telefono"] = toJsonValue(telefono);
    out["rtn"] = toJsonValue(rtn);
    out["puntos"] = toJsonValue(puntos);
    out["credito"] = toJsonValue(credito);
    out["saldo"] = toJsonValue(saldo);
    out["foto"] = toJsonValue(foto);
    out["tipo_cliente"] = toJsonValue(tipoCliente);
    out["mayorista"] = mayorista;
    return out;
}

}  // namespace clientes_model

/*
 * Turns JSON values of user, role and employee records into the ids and texts the user screens
 * show, and checks what is typed in the user form. Record texts go through texto and ids through
 * idDe, so null and odd values are treated alike in list, detail and form. The checks return the
 * message to show, or an empty string when the text passes.
 */
#include "screens/usuarios/usuario_datos.h"

#include <QRegularExpression>

#include "core/json_cast.h"
#include "models/json_readers.h"

namespace usuarios {

QList<RoleChoice> roleChoices(const Json& entries) {
    QList<RoleChoice> out;
    if (!entries.is_array()) return out;
    for (const Json& e : entries) {
        if (!e.is_object()) continue;
        const std::optional<qint64> id = idDe(fieldOrNull(e, "id"));
        if (!id) continue;
        // The test is for null, not for empty text: a `nombre` of "" stays an empty name and
        // `name` is not consulted.
        const Json& nombre = fieldOrNull(e, "nombre");
        out.append({*id, nombre.is_null() ? texto(e, "name") : texto(e, "nombre")});
    }
    return out;
}

void RoleIds::add(qint64 id) {
    if (!ids_.contains(id)) ids_.append(id);
}

void RoleIds::remove(qint64 id) { ids_.removeAll(id); }

std::optional<qint64> idDe(const Json& value) {
    // A floating value such as 7.0 fails both tests and gives no id.
    if (value.is_number_integer()) return json_readers::jsonInteger(value);
    if (value.is_string()) return json_readers::parseInteger(QString::fromStdString(value.get<std::string>()));
    return std::nullopt;
}

QString empleadoNombre(const Json& empleado) {
    if (!empleado.is_object()) return {};
    QString out = texto(empleado, "nombre");
    if (!fieldOrNull(empleado, "apellido").is_null()) out += QLatin1Char(' ') + texto(empleado, "apellido");
    return out;
}

QString empleadoEtiqueta(const Json& empleado) {
    return texto(empleado, "nombre") + QLatin1Char(' ') + texto(empleado, "apellido") + QStringLiteral(" - ") +
           texto(empleado, "identidad");
}

QString texto(const Json& record, const char* key) { return json_readers::textAt(record, key); }

QString textoOGuion(const Json& record, const char* key) {
    const QString t = texto(record, key);
    return t.isEmpty() ? QStringLiteral("-") : t;
}

QString validarNombre(const QString& text) {
    return text.trimmed().isEmpty() ? QStringLiteral("Requerido") : QString();
}

// Empty text passes, as the user name is optional; 100 characters pass and 101 do not.
QString validarUsuario(const QString& text) {
    // Lengths count UTF-16 units, as QString does.
    return text.trimmed().size() > 100 ? QStringLiteral("Máximo 100 caracteres") : QString();
}

QString validarEmail(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return QStringLiteral("Requerido");
    // Anchored at the start only: text after a valid beginning is accepted.
    static const QRegularExpression pattern(QStringLiteral("^[^@]+@[^@]+\\.[^@]+"));
    return pattern.match(t).hasMatch() ? QString() : QStringLiteral("Email inválido");
}

// Trimming comes first: " 12345 " counts as 5 characters and fails.
QString validarPassword(const QString& text, bool requerida) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return requerida ? QStringLiteral("Requerido") : QString();
    return t.size() < 6 ? QStringLiteral("Mínimo 6 caracteres") : QString();
}

}  // namespace usuarios

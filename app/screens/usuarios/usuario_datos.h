#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "core/json.h"

// What the user screens read of a user record and check of a user form, with no widget.
namespace usuarios {

// A role a user can be given, as the edit form offers it: apart from the session's roles
// and from the roles administration's.
struct RoleChoice {
    qint64 id = 0;
    QString name;
};

// Role choices of role entries: `id` an integer or the integer of its text (an entry
// without one is skipped), the name `nombre`, else `name`, else empty.
QList<RoleChoice> roleChoices(const Json& entries);

// The ids of the selected roles, each once, in the order they were added: a role turned
// off and on again goes to the end.
class RoleIds {
public:
    void add(qint64 id);
    void remove(qint64 id);
    bool contains(qint64 id) const { return ids_.contains(id); }
    const QList<qint64>& list() const { return ids_; }

private:
    QList<qint64> ids_;
};

// An id as the user screens read it: an integer itself, a text through its digits
// ("7"); none otherwise ("x", 7.5, null).
std::optional<qint64> idDe(const Json& value);
// The linked employee's name: `nombre` (empty when null), then a space and `apellido`
// when that is not null; empty when `empleado` is no object.
QString empleadoNombre(const Json& empleado);
// The employee picker's entry: "nombre apellido - identidad", each part empty when null.
QString empleadoEtiqueta(const Json& empleado);
// A value as text, empty for null or missing; "-" in its place with `guion`.
QString texto(const Json& record, const char* key);
QString textoOGuion(const Json& record, const char* key);

// The form checks, on the texts as typed (each trimmed first); an empty result passes.
QString validarNombre(const QString& text);
QString validarUsuario(const QString& text);
QString validarEmail(const QString& text);
QString validarPassword(const QString& text, bool requerida);

}  // namespace usuarios

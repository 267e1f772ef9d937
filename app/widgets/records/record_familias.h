#pragma once

// A record kit member's noun and family: a member names its record once (its words, its
// family, its resource) and passes each of its configurations through aplicar(), which
// gives the standard texts, the resource and the family's settings in a line; the member
// sets what differs after it.
//     const RecordNombre kDeduccionNombre{QStringLiteral("deducción"), QStringLiteral("deducciones"),
//                                         RecordNombre::Femenino, RecordNombre::Familia::Nomina,
//                                         QStringLiteral("deducciones")};
//     record_familias::aplicar(c, kDeduccionNombre);  // "Deducción creada", "/deducciones", …
//     c.textos.tituloCrear = QStringLiteral("Nueva deducción");  // a text that differs
// The resource (`recurso`) is the permission key ("periodos_contables": ".ver", ".crear",
// … follow); the route is it with "-" for "_" ("/periodos-contables"): the list's `permiso`
// and `ruta`, the form's and the view's `rutaLista`.
// The families differ in how they word failures and in what their screens do:
// - Nomina (payroll: benefits, deductions, attendance, vacations, contracts, payrolls):
//   the list "Deducciones" with "Buscar deducción", "No hay deducciones para mostrar.",
//   "Error al cargar deducciones: ", loaded whole, "Nuevo", "Ver" (each action only with
//   its key and an id, never shown disabled), the delete "Eliminar deducción", "¿Seguro
//   que deseas eliminar esta deducción?", "Deducción eliminada" in a neutral toast,
//   "Error eliminando deducción: "; the form "Nueva Deducción", "Editar Deducción #" (the
//   id appended), "Guardar", "Guardando…" (the second button off meanwhile), "Deducción
//   creada" / "actualizada", "Error creando deducción: ", "Error actualizando deducción:
//   ", "Error cargando deducción: ", back to where it was opened from; the view "No se
//   encontró", "Error cargando deducción: ", plain "Label: value" lines, back to where it
//   was opened from, headed "Deducción #5" (the route's id) with "Cerrar" or, given the
//   record's id, titled "Planilla #3" with no heading and no "Volver".
// - Organizacion (departments, positions): the payroll texts, with "Sin departamentos",
//   "Error al eliminar: " and the form's failures in the kit's words ("Error al crear: "),
//   "Editar Departamento" without the id; the list loaded whole with "Nuevo", "Ver" and the
//   others as icons, the search trimmed, the "Filtros" card and cards with their menu below
//   800 px, each card titled by `nombre`, else "Departamento #" and the id; the view "Ver
//   Departamento", "No se encontró el departamento", a card 800 px wide headed by
//   `nombre` (else "Departamento"), no "Volver".
// - Contable (accounting): the list "Monedas" with "Error al obtener monedas: ", the delete
//   "Eliminar moneda", "¿Seguro que deseas eliminar esta moneda?", "Moneda eliminada"; the
//   form "Nueva Moneda", "Editar Moneda", "Moneda creada" / "actualizada" (failures in the
//   kit's words, "Error al crear: "); the view "Ver Moneda"; each screen in the accounting
//   frame (accounting_frame.h), the list at least 900 px wide.
// - Catalogo (catalogue masters and taxes): as Contable without the delete's title, the
//   view and the frame, the delete asking "¿Seguro que deseas eliminar esta marca? Puede
//   estar relacionada a productos." and reloading the page shown, the form's failures
//   naming the record ("Error al crear marca: ", "Error al actualizar marca: ", "Error al
//   cargar marca: ").
// - Crm: the list "Actividades" with "Agregar Actividad" and "Error al obtener
//   actividades: ", strict page numbers, at least 1100 px wide, and the route actions
//   "Ver" and "Editar" (the view and the edit form have no other way in: a desktop user
//   types no path); the form "Nueva Actividad", "Editar Actividad", "Volver", "Actividad
//   creada" / "actualizada"; the view "Detalle de Actividad", "Actividad #", "No se
//   encontró la actividad".
// - Administracion (users, roles, the employee form): the list "Usuarios" with "Agregar
//   Usuario" ("Nuevo" below the breakpoint), "Sin usuarios", "Error al obtener usuarios: ";
//   the form "Crear Usuario", "Editar Usuario", "Guardar" / "Guardar cambios" with the save
//   icon, "Volver", "Usuario creado correctamente" / "actualizado correctamente", "Error al
//   crear usuario: ", "Error al actualizar usuario: ", "Error al cargar usuario: ", only
//   the back arrow stepping back.
// `completo` names the record in titles when it is longer than `singular` ("período
// contable": "Nuevo Período Contable", "Eliminar período contable", "Período creado").

#include <utility>

#include <QString>

struct RecordListConfig;
struct RecordFormConfig;
struct RecordViewConfig;

struct RecordNombre {
    enum Genero { Masculino, Femenino };
    enum class Familia { Nomina, Organizacion, Contable, Catalogo, Crm, Administracion };
    RecordNombre(QString singular_, QString plural_, Genero genero_, Familia familia_, QString recurso_,
                 QString completo_ = {})
        : singular(std::move(singular_)), plural(std::move(plural_)), genero(genero_), familia(familia_),
          recurso(std::move(recurso_)), completo(std::move(completo_)) {}
    QString singular;  // "deducción"
    QString plural;    // "deducciones"
    Genero genero = Masculino;
    Familia familia = Familia::Nomina;
    QString recurso;   // "deducciones"
    QString completo;  // empty: `singular`

    bool femenino() const { return genero == Femenino; }
    // "Deducción"
    QString mayuscula() const;
    // `completo` (else `singular`) with each word capitalised: "Período Contable"
    QString titulo() const;
    // "a" or "o": "creada", "eliminado"
    QString terminacion() const { return femenino() ? QStringLiteral("a") : QStringLiteral("o"); }
    // "/deducciones", "/periodos-contables"
    QString ruta() const;
};

namespace record_familias {
void aplicar(RecordListConfig& c, const RecordNombre& nombre);
void aplicar(RecordFormConfig& c, const RecordNombre& nombre);
// The view of a record headed by the route's id ("Deducción #5", a payroll view with "Cerrar").
void aplicar(RecordViewConfig& c, const RecordNombre& nombre);
// The view of the record `id`, titled by it ("Planilla #3", a payroll view with no heading).
void aplicar(RecordViewConfig& c, const RecordNombre& nombre, qint64 id);
}  // namespace record_familias

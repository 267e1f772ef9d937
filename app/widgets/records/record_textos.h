#pragma once

// The record kit's standard texts, derived from a record's noun: a member names its
// record once and applies the texts of its family in a line, then sets any text of its
// own after it.
//     const RecordNombre kDeduccionNombre{QStringLiteral("deducción"), QStringLiteral("deducciones"),
//                                         RecordNombre::Femenino, RecordNombre::Familia::Nomina};
//     record_textos::aplicar(c, kDeduccionNombre);  // "Deducción creada", "Error creando deducción: ", …
//     c.textos.tituloCrear = QStringLiteral("Nueva deducción");  // a text that differs
// The families differ in how they word failures and in what the screens carry:
// - Nomina (payroll): the list "Deducciones" with "Buscar deducción", "No hay deducciones
//   para mostrar.", "Error al cargar deducciones: ", the delete "Eliminar deducción",
//   "¿Seguro que deseas eliminar esta deducción?", "Deducción eliminada", "Error
//   eliminando deducción: "; the form "Nueva Deducción", "Editar Deducción #" (the id
//   appended), "Guardar", "Deducción creada" / "actualizada", "Error creando deducción: ",
//   "Error actualizando deducción: ", "Error cargando deducción: "; the view "No se
//   encontró", "Error cargando deducción: ".
// - Contable (accounting): the list "Monedas" with "Error al obtener monedas: ", the delete
//   "Eliminar moneda", "¿Seguro que deseas eliminar esta moneda?", "Moneda eliminada"; the
//   form "Nueva Moneda", "Editar Moneda", "Moneda creada" / "actualizada" (failures in the
//   kit's words, "Error al crear: "); the view "Ver Moneda".
// - Catalogo (catalogue masters and taxes): as Contable without the delete's title and the
//   view, the form's failures naming the record: "Error al crear marca: ", "Error al
//   actualizar marca: ", "Error al cargar marca: ".
// - Crm: the list "Actividades" with "Agregar Actividad" and "Error al obtener
//   actividades: "; the form "Nueva Actividad", "Editar Actividad", "Volver", "Actividad
//   creada" / "actualizada"; the view "Detalle de Actividad", "Actividad #", "No se
//   encontró la actividad".
// `completo` names the record in titles when it is longer than `singular` ("período
// contable": "Nuevo Período Contable", "Eliminar período contable", "Período creado").

#include <utility>

#include <QString>

struct RecordListConfig;
struct RecordFormConfig;
struct RecordViewConfig;

struct RecordNombre {
    enum Genero { Masculino, Femenino };
    enum class Familia { Nomina, Contable, Catalogo, Crm };
    RecordNombre(QString singular_, QString plural_, Genero genero_, Familia familia_, QString completo_ = {})
        : singular(std::move(singular_)), plural(std::move(plural_)), genero(genero_), familia(familia_),
          completo(std::move(completo_)) {}
    QString singular;  // "deducción"
    QString plural;    // "deducciones"
    Genero genero = Masculino;
    Familia familia = Familia::Nomina;
    QString completo;  // empty: `singular`

    bool femenino() const { return genero == Femenino; }
    // "Deducción"
    QString mayuscula() const;
    // `completo` (else `singular`) with each word capitalised: "Período Contable"
    QString titulo() const;
    // "a" or "o": "creada", "eliminado"
    QString terminacion() const { return femenino() ? QStringLiteral("a") : QStringLiteral("o"); }
};

namespace record_textos {
void aplicar(RecordListConfig& c, const RecordNombre& nombre);
void aplicar(RecordFormConfig& c, const RecordNombre& nombre);
void aplicar(RecordViewConfig& c, const RecordNombre& nombre);
}  // namespace record_textos

/*
 * Configures the CRM activities' list, form and detail view over one service, which the setups
 * hold by reference and which must outlive them. The list and the detail view read names out of
 * nested objects such as the customer, whereas the form edits only the activity's own four values.
 * Both saves build their body with one shared function, so create and update send the same keys.
 */
#include "screens/crm/actividades/actividades_screens.h"

#include "core/record_service.h"
#include "core/record_values.h"
#include "models/json_readers.h"
#include "services/actividades_service.h"
#include "widgets/records/record_familias.h"

namespace {
// The noun and gender behind the wording of the three setups below.
const RecordNombre kActividadNombre{QStringLiteral("actividad"), QStringLiteral("actividades"),
                                    RecordNombre::Femenino, RecordNombre::Familia::Crm, QStringLiteral("actividades")};
}  // namespace

namespace actividades_screens {

// The family's defaults come first and the lines below replace or add to them, so aplicar must
// stay at the top.
RecordListConfig lista(ActividadesService& service) {
    RecordListConfig c;
    record_familias::aplicar(c, kActividadNombre);
    c.busqueda.hint = QStringLiteral("Buscar por descripción...");
    // The branch list stays empty and the choice is never sent: only "Todas" is offered.
    c.filtros = {{QStringLiteral("Sucursal"), {{QStringLiteral("Todas"), 0}}, 0, QString()}};
    // A dotted key reaches into an object nested in the row: "cliente.nombre" is the name inside
    // "cliente". The service's rows need those objects for the columns to have something to show.
    c.columnas = {record_columns::ruta(QStringLiteral("#"), "id"),
                  record_columns::ruta(QStringLiteral("Cliente"), "cliente.nombre"),
                  record_columns::ruta(QStringLiteral("Oportunidad"), "oportunidad.etapa"),
                  record_columns::ruta(QStringLiteral("Usuario"), "usuario.name"),
                  record_columns::ruta(QStringLiteral("Tipo"), "tipo"),
                  record_columns::ruta(QStringLiteral("Descripción"), "descripcion"),
                  record_columns::ruta(QStringLiteral("Fecha Programada"), "fecha_programada"),
                  record_columns::ruta(QStringLiteral("Estado"), "estado")};
    // The third parameter, the query items, is ignored. A filter added above would therefore have
    // no effect until it is passed on here.
    c.filas.listar = [&service](QString busqueda, int page, QueryItems) { return service.listarActividades(busqueda, page); };
    return c;
}

// Serves both create and edit; only the description is marked as required.
RecordFormConfig formulario(ActividadesService& service) {
    RecordFormConfig c;
    record_familias::aplicar(c, kActividadNombre);
    RecordField descripcion = record_fields::requerido("descripcion", QStringLiteral("Descripción"), RecordField::Kind::Lines);
    // A plain text field: the format appears only in the label, no validator is set here, and the
    // value is sent as the form holds it.
    RecordField fecha{RecordField::Kind::Text, "fecha_programada", QStringLiteral("Fecha programada (YYYY-MM-DD HH:MM)")};
    RecordField tipo{RecordField::Kind::Choice, "tipo", QStringLiteral("Tipo")};
    // These words are themselves the stored values, so renaming one changes what is saved, not
    // just what is shown.
    tipo.opciones = {QStringLiteral("Llamada"), QStringLiteral("Reunión"), QStringLiteral("Correo"), QStringLiteral("Tarea")};
    RecordField estado{RecordField::Kind::Text, "estado", QStringLiteral("Estado")};
    c.campos = {descripcion, fecha, tipo, estado};
    // The key under which the reply holds the record. The detail view reads the same kind of reply
    // and must name the same key.
    c.envoltorio = "actividad";
    // The body's keys in the backend's order; a kind not chosen goes as null.
    const auto cuerpo = [](const Json& v) {
        // at() throws when a key is absent, so each of these four fields has to stay in campos. A
        // null value is no problem and is passed on as null.
        return RecordBody()
            .set("tipo", v.at("tipo"))
            .set("descripcion", v.at("descripcion"))
            .set("fecha_programada", v.at("fecha_programada"))
            .set("estado", v.at("estado"))
            .take();
    };
    c.obtener = [&service](qint64 id) { return service.obtenerActividad(id); };
    // The body function is a local of formulario and is captured by copy, since the lambda runs
    // long after this function has returned.
    c.guardado.crear = [&service, cuerpo](Json v) { return service.crearActividad(cuerpo(v)); };
    c.guardado.actualizar = [&service, cuerpo](qint64 id, Json v) { return service.actualizarActividad(id, cuerpo(v)); };
    return c;
}

// Takes the same reply as the edit form but shows the linked customer, opportunity and user as
// well, which the form does not edit.
RecordViewConfig detalle(ActividadesService& service) {
    RecordViewConfig c;
    record_familias::aplicar(c, kActividadNombre);
    c.envoltorio = "actividad";
    // The description is missing from these rows because the paragraph added below shows it.
    c.filas = {record_rows::ruta(QStringLiteral("Cliente"), "cliente.nombre"),
               record_rows::ruta(QStringLiteral("Oportunidad"), "oportunidad.etapa"),
               record_rows::ruta(QStringLiteral("Usuario"), "usuario.name"),
               record_rows::ruta(QStringLiteral("Tipo"), "tipo"),
               record_rows::ruta(QStringLiteral("Estado"), "estado"),
               record_rows::ruta(QStringLiteral("Fecha programada"), "fecha_programada")};
    // The description under its own caption, shown also when empty.
    c.extra = [](QWidget* owner, QVBoxLayout* column, const Json& r) {
        record_view_parts::parrafo(owner, column, QStringLiteral("Descripción"), json_readers::textAt(r, "descripcion"),
                                   QStringLiteral("descripcion"));
    };
    // The same read as the edit form's, so both depend on one reply shape.
    c.obtener = [&service](qint64 id) { return service.obtenerActividad(id); };
    return c;
}

}  // namespace actividades_screens

/*
 * Turns the service's JSON into the settings of the record kit and adds to the form what those
 * settings leave open. The functions below fill a config object whose lambdas call the service
 * when the kit needs rows, a record or a save, so the service must outlive the screens. What the
 * form collects passes through `cuerpo` before it is sent, for a create and an update alike. The
 * two menus hold ids as text, and the form screen turns a record's ids into the same text so that
 * they can be matched.
 */
#include "screens/crm/oportunidades/oportunidades_screens.h"

#include <QLineEdit>
#include <QVBoxLayout>


#include "core/formatters.h"
#include "core/record_service.h"
#include "core/record_values.h"
#include "models/json_readers.h"
#include "services/oportunidades_service.h"
#include "widgets/choice_field.h"
#include "widgets/records/record_familias.h"

namespace {
const RecordNombre kOportunidadNombre{QStringLiteral("oportunidad"), QStringLiteral("oportunidades"),
                                      RecordNombre::Femenino, RecordNombre::Familia::Crm, QStringLiteral("oportunidades")};
}  // namespace

namespace oportunidades_screens {

namespace {

// Builds menu entries whose shown text comes from `labelKey` and whose value is the id. Anything
// but an array gives an empty menu, and an element that is no object or has no id is left out,
// since it could not be saved as a choice.
QList<ChoiceField::Entry> oportunidadEntradas(const Json& list, const char* labelKey) {
    QList<ChoiceField::Entry> out;
    if (!list.is_array()) return out;
    for (const Json& r : list) {
        if (!r.is_object()) continue;
        const Json* id = json_readers::field(r, "id");
        if (!id) continue;
        // The id is stored as text whatever type it came in: 7 and "7" both become "7". The
        // handler of `registroCargado` converts the same way; if one of the two changed alone, the
        // edit form would no longer find its entry.
        out.append({json_readers::textAt(r, labelKey), Json(json_readers::textForm(*id).toStdString())});
    }
    return out;
}

// The probability's text and "%"; `nulo` for a null value.
QString oportunidadProbabilidad(const Json& r, const QString& nulo) {
    // 40 gives "40%". The list and the view share this function and differ in the text they pass
    // for a null value.
    const Json* p = json_readers::field(r, "probabilidad");
    return p ? json_readers::textForm(*p) + QLatin1Char('%') : nulo;
}

}  // namespace

// The values must be a JSON object, as `value` throws on other types. Its default stands in for a
// missing key alone; a key that is present with null keeps its null.
Json cuerpo(const Json& v) {
    RecordBody b;
    b.set("cliente_id", v.value("cliente_id", Json()));
    const Json usuario = v.value("usuario_id", Json());
    // The assigned user is optional: without a choice the key is not set at all, whereas
    // `cliente_id` above is set even when null.
    if (!usuario.is_null()) b.set("usuario_id", usuario);
    // These go out as the form holds them, numbers and date included; a missing one becomes an
    // empty text. The order of the keys is the order in which they are set.
    for (const char* key : {"etapa", "estado", "probabilidad", "valor_estimado", "fecha_cierre"})
        b.set(key, v.value(key, Json("")));
    b.set("fuente", v.value("fuente", Json()));
    b.set("descripcion", v.value("descripcion", Json("")));
    return b.take();
}

RecordListConfig lista(OportunidadesService& service) {
    RecordListConfig c;
    // Applied first, so that the title, button and noun set below replace whatever the family put
    // there: the screen says "prospectos" while the record's own noun stays "oportunidad".
    record_familias::aplicar(c, kOportunidadNombre);
    c.titulo = QStringLiteral("Prospectos");
    c.botones.agregar = QStringLiteral("Agregar Prospecto");
    c.textos.sustantivo = QStringLiteral("prospectos");
    // A dotted path reaches into a nested object, so "cliente.nombre" is the `nombre` of the row's
    // `cliente`.
    c.columnas = {record_columns::ruta(QStringLiteral("#"), "id"),
                  record_columns::ruta(QStringLiteral("Cliente"), "cliente.nombre"),
                  record_columns::ruta(QStringLiteral("Usuario"), "usuario.name"),
                  record_columns::ruta(QStringLiteral("Etapa"), "etapa"),
                  record_columns::ruta(QStringLiteral("Estado"), "estado"),
                  {QStringLiteral("Probabilidad"), [](const Json& r) { return oportunidadProbabilidad(r, QStringLiteral("-")); }},
                  {QStringLiteral("Valor Estimado"),
                   [](const Json& r) {
                       return Formatters::formatMoneyOrDash(json_readers::field(r, "valor_estimado"), QStringLiteral("L. "));
                   }},
                  record_columns::ruta(QStringLiteral("Fecha Cierre"), "fecha_cierre")};
    // The search text and the query items are ignored; the page number is the one thing that
    // reaches the service.
    c.filas.listar = [&service](QString, int page, QueryItems) { return service.listarOportunidades(page); };
    return c;
}

// `editar` changes nothing but the way the lookups arrive; fields, checks and saves are the same
// for both forms.
RecordFormConfig formulario(OportunidadesService& service, bool editar) {
    RecordFormConfig c;
    record_familias::aplicar(c, kOportunidadNombre);
    RecordField etapa = record_fields::requerido("etapa", QStringLiteral("Etapa"));
    RecordField fuente{RecordField::Kind::Choice, "fuente", QStringLiteral("Fuente")};
    // The sources are a fixed list, unlike the customer and user menus, which stay without entries
    // here until `tomarForaneas` fills them.
    fuente.opciones = {QStringLiteral("Referencia"), QStringLiteral("Llamada"), QStringLiteral("Correo"),
                       QStringLiteral("Web"), QStringLiteral("Otro")};
    RecordField descripcion{RecordField::Kind::Lines, "descripcion", QStringLiteral("Descripción")};
    descripcion.lineas = 3;
    c.campos = {{RecordField::Kind::Choice, "cliente_id", QStringLiteral("Cliente")},
                {RecordField::Kind::Choice, "usuario_id", QStringLiteral("Usuario asignado (opcional)")},
                etapa,
                {RecordField::Kind::Text, "estado", QStringLiteral("Estado")},
                {RecordField::Kind::Text, "probabilidad", QStringLiteral("Probabilidad (%)")},
                {RecordField::Kind::Text, "valor_estimado", QStringLiteral("Valor estimado")},
                {RecordField::Kind::Text, "fecha_cierre", QStringLiteral("Fecha cierre (YYYY-MM-DD)")},
                fuente,
                descripcion};
    c.envoltorio = "oportunidad";
    // Returns the message that refuses the save, or an empty text to let it go on. A `cliente_id`
    // that is missing and one that is null are treated alike.
    c.guardado.precheck = [](const Json& v) {
        return v.value("cliente_id", Json()).is_null() ? QStringLiteral("Seleccione un cliente") : QString();
    };
    // The edit form reads the lookups before the record, so that its ids find their entries.
    if (editar) {
        c.listas.leer = [&service] { return service.obtenerOportunidadesForaneas(); };
        c.listas.cuando = RecordFormConfig::CargaOpciones::AntesDelRegistro;
    }
    c.obtener = [&service](qint64 id) { return service.obtenerOportunidad(id); };
    // Creating and updating build their body with the same `cuerpo`, so a field added there
    // reaches both requests.
    c.guardado.crear = [&service](Json v) { return service.crearOportunidad(cuerpo(v)); };
    c.guardado.actualizar = [&service](qint64 id, Json v) { return service.actualizarOportunidad(id, cuerpo(v)); };
    return c;
}

RecordViewConfig detalle(OportunidadesService& service) {
    RecordViewConfig c;
    record_familias::aplicar(c, kOportunidadNombre);
    c.envoltorio = "oportunidad";
    c.filas = {record_rows::ruta(QStringLiteral("Cliente"), "cliente.nombre"),
               record_rows::ruta(QStringLiteral("Usuario"), "usuario.name"),
               record_rows::ruta(QStringLiteral("Etapa"), "etapa"),
               record_rows::ruta(QStringLiteral("Estado"), "estado"),
               // "-%" for a null probability, as the view has always shown it.
               {QStringLiteral("Probabilidad"), [](const Json& r) { return oportunidadProbabilidad(r, QStringLiteral("-%")); }},
               // The value as the backend sent it, neither formatted nor prefixed.
               record_rows::ruta(QStringLiteral("Valor estimado"), "valor_estimado"),
               record_rows::ruta(QStringLiteral("Fecha cierre"), "fecha_cierre"),
               record_rows::ruta(QStringLiteral("Fuente"), "fuente")};
    // The description stands outside the rows as a paragraph of its own, and is left out when
    // empty so that no bare heading shows.
    c.extra = [](QWidget* owner, QVBoxLayout* column, const Json& r) {
        const QString descripcion = json_readers::textAt(r, "descripcion");
        if (!descripcion.isEmpty())
            record_view_parts::parrafo(owner, column, QStringLiteral("Descripción"), descripcion, QStringLiteral("descripcion"));
    };
    c.obtener = [&service](qint64 id) { return service.obtenerOportunidad(id); };
    return c;
}

}  // namespace oportunidades_screens

// The presence of an id decides the mode: with one, the base is configured to read the lookups and
// then the record; without one, this constructor asks for the lookups itself at its end.
OportunidadFormScreen::OportunidadFormScreen(OportunidadesService& service, std::optional<qint64> id, QWidget* parent)
    : RecordFormScreen(oportunidades_screens::formulario(service, id.has_value()), id, parent) {
    // A hint for on-screen keyboards; it does not check what is typed, so the fields can still
    // hold other text.
    for (const char* key : {"probabilidad", "valor_estimado"})
        lineEdit(key)->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // This path and the create form's own read both end in `tomarForaneas`, so the menus are
    // filled in one way.
    connect(this, &RecordFormScreen::opcionesCargadas, this, [this](const Json& f) { tomarForaneas(f); });
    connect(this, &RecordFormScreen::registroCargado, this, [this](const Json& r) {
        // The record's id, else that of its nested object; none when both are missing.
        for (const auto& [key, objeto] : {std::pair{"cliente_id", "cliente"}, std::pair{"usuario_id", "usuario"}}) {
            // Stays null when no id is found, which is then set as the menu's value. With no
            // `cliente_id` but a `cliente` whose id is 12, the value is "12".
            Json value;
            if (const Json* v = json_readers::field(r, key)) value = json_readers::textForm(*v).toStdString();
            else if (const Json* o = json_readers::field(r, objeto))
                if (const Json* oid = json_readers::field(*o, "id")) value = json_readers::textForm(*oid).toStdString();
            choice(key)->setValue(value);
        }
    });
    // Without its customers and users the create form cannot save.
    if (!id)
        leerForaneasAlAbrir(
            "usuario_id", [&service] { return service.obtenerOportunidadesForaneas(); },
            [this](const Json& f) { tomarForaneas(f); });
}

// Customers are labelled by `nombre` and users by `name`, the keys their records use. A missing
// list reads as null and leaves its menu empty.
void OportunidadFormScreen::tomarForaneas(const Json& f) {
    choice("cliente_id")->setEntries(oportunidades_screens::oportunidadEntradas(f.value("clientes", Json()), "nombre"));
    choice("usuario_id")->setEntries(oportunidades_screens::oportunidadEntradas(f.value("usuarios", Json()), "name"));
}

#include "moc_oportunidades_screens.cpp"

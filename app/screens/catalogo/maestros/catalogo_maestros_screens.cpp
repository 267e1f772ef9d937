/*
 * Builds the list and form configurations for categories, brands and units. A list starts from
 * maestroLista, which applies what the three share, and then gets its own columns, narrow card,
 * fetch call and delete call. A form goes through maestroFormulario, which picks its fields from a
 * bit mask and turns the form's JSON into a CatalogoFormValues before the service call. The
 * lambdas hold the service by reference, so the service must outlive the configuration made from
 * it.
 */
#include "screens/catalogo/maestros/catalogo_maestros_screens.h"

#include "core/json_cast.h"
#include "models/json_readers.h"
#include "services/categorias_service.h"
#include "services/marcas_service.h"
#include "services/unidades_service.h"
#include "widgets/record_card.h"
#include "widgets/records/record_familias.h"

namespace {
// The category list and the category form both take their texts from this one object, so a change
// of wording here reaches both. The last string is spelt without the accent, unlike the two
// display forms.
const RecordNombre kCategoriaNombre{QStringLiteral("categoría"), QStringLiteral("categorías"),
                                    RecordNombre::Femenino, RecordNombre::Familia::Catalogo, QStringLiteral("categorias")};
const RecordNombre kMarcaNombre{QStringLiteral("marca"), QStringLiteral("marcas"), RecordNombre::Femenino,
                                RecordNombre::Familia::Catalogo, QStringLiteral("marcas")};
const RecordNombre kUnidadNombre{QStringLiteral("unidad"), QStringLiteral("unidades"), RecordNombre::Femenino,
                                 RecordNombre::Familia::Catalogo, QStringLiteral("unidades")};
}  // namespace

namespace catalogo_maestros {

namespace {

// Both the table column and the narrow cards go through here, so an empty description reads "-" in
// either layout.
QString maestroDescripcion(const Json& r) {
    const QString d = json_readers::textAt(r, "descripcion");
    return d.isEmpty() ? QStringLiteral("-") : d;
}

// Only the boolean false hides a category from the storefront.
bool maestroOculta(const Json& r) {
    // The order of the tests matters: operator[] on a const object must not be given a missing
    // key, and get<bool>() throws on a value that is not a boolean. So false gives true here,
    // while 0, null, "false" or an absent key give false.
    return r.is_object() && r.contains("publicado_catalogo") && r["publicado_catalogo"].is_boolean() &&
           !r["publicado_catalogo"].get<bool>();
}

RowsTableModel::Column maestroId() {
    return {QStringLiteral("#"), [](const Json& r) { return json_readers::textAt(r, "id"); }};
}
RowsTableModel::Column maestroNombre() {
    return {QStringLiteral("Nombre"), [](const Json& r) { return json_readers::textAt(r, "nombre"); }};
}
RowsTableModel::Column maestroDescripcionColumna() {
    return {QStringLiteral("Descripción"), [](const Json& r) { return maestroDescripcion(r); }};
}

// What the three lists share beyond their family's: "Buscar marca...", "Agregar Marca",
// and ids read only as JSON integers (the table from 800 px with cards below it).
void maestroLista(RecordListConfig& c, const RecordNombre& nombre) {
    // The family's settings go in first and the lines below then replace some of them; the callers
    // add their own changes after this function for the same reason.
    record_familias::aplicar(c, nombre);
    c.busqueda.hint = QStringLiteral("Buscar ") + nombre.singular + QStringLiteral("...");
    c.botones.agregar = QStringLiteral("Agregar ") + nombre.titulo();
    c.filas.idDe = [](const Json& r) { return json_readers::jsonInteger(fieldOrNull(r, "id")); };
}

// Whatever is not a string counts as empty, so null, a number and a missing field all end as none.
// " abc " gives "abc" and "   " gives none, which means the service cannot tell a cleared field
// from one the form never had.
std::optional<QString> maestroOpcional(const Json& v) {
    const QString t = v.is_string() ? QString::fromStdString(v.get<std::string>()).trimmed() : QString();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

// `campos` is a sum of Campo bits, and the order of the tests is the order of the fields.
// Descripcion | Catalogo is 3 and gives name, description, switch and slug; Simbolo is 4 and gives
// name and symbol. The keys must match those read by valoresCatalogo and by the accessors of
// CatalogoFormScreen.
QList<RecordField> maestroCampos(int campos) {
    QList<RecordField> out;
    out << record_fields::requerido("nombre", QStringLiteral("Nombre"));
    if (campos & Descripcion) out << RecordField{RecordField::Kind::Lines, "descripcion", QStringLiteral("Descripción (opcional)")};
    if (campos & Catalogo) {
        RecordField publicado{RecordField::Kind::Switch, "publicado_catalogo", QStringLiteral("Mostrar en catálogo")};
        // Only the boolean false hides a category; 0, null or a missing key leave it shown.
        publicado.leerSwitch = [](const Json& v) { return !(v.is_boolean() && !v.get<bool>()); };
        // The switch is copied into the list here, so its leerSwitch has to be set before this
        // line.
        out << publicado << RecordField{RecordField::Kind::Text, "catalogo_slug", QStringLiteral("Slug de catálogo (opcional)")};
    }
    if (campos & Simbolo) out << RecordField{RecordField::Kind::Text, "simbolo", QStringLiteral("Símbolo (opcional)")};
    return out;
}

using MaestroCrear = std::function<QCoro::Task<Json>(const CatalogoFormValues&)>;
using MaestroActualizar = std::function<QCoro::Task<Json>(qint64 id, const CatalogoFormValues&)>;

// A master's form: its family's texts, the name and the `campos` of its kind, each save
// handing the form's values as the catalogue clients take them (valoresCatalogo).
RecordFormConfig maestroFormulario(const RecordNombre& nombre, int campos, std::function<QCoro::Task<Json>(qint64)> obtener,
                                   MaestroCrear crear, MaestroActualizar actualizar) {
    RecordFormConfig c;
    record_familias::aplicar(c, nombre);
    c.campos = maestroCampos(campos);
    c.obtener = std::move(obtener);
    // The callable is moved into the lambda because it is used long after this function has
    // returned. The converted values are a temporary that dies once the call has handed back its
    // task, so a `crear` or `actualizar` must read the fields before it first suspends.
    c.guardado.crear = [crear = std::move(crear)](Json j) { return crear(valoresCatalogo(j)); };
    c.guardado.actualizar = [actualizar = std::move(actualizar)](qint64 id, Json j) {
        return actualizar(id, valoresCatalogo(j));
    };
    return c;
}

}  // namespace

// Fills the same struct for all three kinds. A key that the form does not have gives none for the
// optional texts and true for the switch; a brand, for instance, ends with no slug and no symbol,
// and its service call passes neither on.
CatalogoFormValues valoresCatalogo(const Json& v) {
    CatalogoFormValues out;
    out.nombre = json_readers::textAt(v, "nombre");
    out.descripcion = maestroOpcional(fieldOrNull(v, "descripcion"));
    const Json& publicado = fieldOrNull(v, "publicado_catalogo");
    // The same rule as the switch's leerSwitch: only the boolean false unpublishes. If the two
    // differed, a record could be saved with another visibility than the form showed. The type
    // test comes first because get<bool>() throws on other types.
    out.publicadoCatalogo = !publicado.is_boolean() || publicado.get<bool>();
    out.catalogoSlug = maestroOpcional(fieldOrNull(v, "catalogo_slug"));
    out.simbolo = maestroOpcional(fieldOrNull(v, "simbolo"));
    return out;
}

RecordListConfig categoriasLista(CategoriasService& service) {
    RecordListConfig c;
    maestroLista(c, kCategoriaNombre);
    // No "Ver": there is no category detail page to go to.
    c.acciones.ver = false;
    // The last column carries a second function, which gives the icon name for the same state as
    // the text; both ask maestroOculta, so they cannot disagree.
    c.columnas = {maestroId(), maestroNombre(), maestroDescripcionColumna(),
                  {QStringLiteral("Catálogo"),
                   [](const Json& r) { return maestroOculta(r) ? QStringLiteral("Oculta") : QStringLiteral("Visible"); },
                   [](const Json& r) { return maestroOculta(r) ? QStringLiteral("visibility_off") : QStringLiteral("public"); }}};
    c.angosto.tarjeta = [](RecordCard& card, const Json& r) {
        card.addLine(QStringLiteral("Descripción: ") + maestroDescripcion(r));
        if (maestroOculta(r)) card.addChip(QStringLiteral("Oculta en catálogo"), QStringLiteral("visibility_off"));
        else card.addChip(QStringLiteral("Visible en catálogo"), QStringLiteral("public"));
    };
    // The list's third argument is left unnamed and dropped: only the search text and the page
    // vary from one call to the next. The brand and unit lists do the same.
    c.filas.listar = [&service](QString busqueda, int page, QueryItems) { return service.listarCategorias(25, busqueda, page); };
    c.eliminar.enviar = [&service](qint64 id) { return service.eliminarCategoria(id); };
    return c;
}

RecordListConfig marcasLista(MarcasService& service) {
    RecordListConfig c;
    maestroLista(c, kMarcaNombre);
    c.columnas = {maestroId(), maestroNombre(), maestroDescripcionColumna()};
    c.angosto.tarjeta = [](RecordCard& card, const Json& r) { card.addLine(QStringLiteral("Descripción: ") + maestroDescripcion(r)); };
    c.filas.listar = [&service](QString busqueda, int page, QueryItems) { return service.listarMarcas(busqueda, page); };
    c.eliminar.enviar = [&service](qint64 id) { return service.eliminarMarca(id); };
    return c;
}

RecordListConfig unidadesLista(UnidadesService& service) {
    RecordListConfig c;
    maestroLista(c, kUnidadNombre);
    // Set after maestroLista, so that this wording is the one that stays.
    c.eliminar.pregunta = QStringLiteral("¿Seguro que deseas eliminar esta unidad? Esta acción no se puede deshacer.");
    // Units have a detail screen, VerUnidadScreen, while the category list switches this action
    // off.
    c.acciones.ver = true;
    // The symbol gets no "-" of its own here, unlike the description in the other two lists.
    c.columnas = {maestroId(), maestroNombre(),
                  {QStringLiteral("Símbolo"), [](const Json& r) { return json_readers::textAt(r, "simbolo"); }}};
    c.angosto.tarjeta = [](RecordCard& card, const Json& r) { card.addLine(QStringLiteral("Simbolo: ") + json_readers::textAt(r, "simbolo")); };
    c.filas.listar = [&service](QString busqueda, int page, QueryItems) { return service.listarUnidades(25, busqueda, page); };
    c.eliminar.enviar = [&service](qint64 id) { return service.eliminarUnidad(id); };
    return c;
}

// The mask and the two save lambdas belong together: a field added to the mask reaches the backend
// only if both the create and the update call pass it on.
RecordFormConfig categoriaForm(CategoriasService& service) {
    return maestroFormulario(
        kCategoriaNombre, Descripcion | Catalogo, [&service](qint64 id) { return service.obtenerCategoria(id); },
        [&service](const CatalogoFormValues& v) {
            return service.crearCategoria(v.nombre, v.descripcion, v.publicadoCatalogo, v.catalogoSlug);
        },
        [&service](qint64 id, const CatalogoFormValues& v) {
            return service.actualizarCategoria(id, v.nombre, v.descripcion, v.publicadoCatalogo, v.catalogoSlug);
        });
}

// Only the description bit is set, so the calls take just the name and the description from the
// converted values.
RecordFormConfig marcaForm(MarcasService& service) {
    return maestroFormulario(
        kMarcaNombre, Descripcion, [&service](qint64 id) { return service.obtenerMarca(id); },
        [&service](const CatalogoFormValues& v) { return service.crearMarca(v.nombre, v.descripcion); },
        [&service](qint64 id, const CatalogoFormValues& v) { return service.actualizarMarca(id, v.nombre, v.descripcion); });
}

// The mask is Simbolo alone: the form has no description field, and the description that
// valoresCatalogo leaves as none is not passed on.
RecordFormConfig unidadForm(UnidadesService& service) {
    return maestroFormulario(
        kUnidadNombre, Simbolo, [&service](qint64 id) { return service.obtenerUnidad(id); },
        [&service](const CatalogoFormValues& v) { return service.crearUnidad(v.nombre, v.simbolo); },
        [&service](qint64 id, const CatalogoFormValues& v) { return service.actualizarUnidad(id, v.nombre, v.simbolo); });
}

}  // namespace catalogo_maestros

#include "moc_catalogo_maestros_screens.cpp"

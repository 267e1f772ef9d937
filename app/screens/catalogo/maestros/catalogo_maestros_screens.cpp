#include "screens/catalogo/maestros/catalogo_maestros_screens.h"

#include "core/json_cast.h"
#include "models/json_readers.h"
#include "services/categorias_service.h"
#include "services/marcas_service.h"
#include "services/unidades_service.h"
#include "widgets/record_card.h"
#include "widgets/records/record_textos.h"

namespace {
const RecordNombre kCategoriaNombre{QStringLiteral("categoría"), QStringLiteral("categorías"),
                                    RecordNombre::Femenino, RecordNombre::Familia::Catalogo};
const RecordNombre kMarcaNombre{QStringLiteral("marca"), QStringLiteral("marcas"),
                                RecordNombre::Femenino, RecordNombre::Familia::Catalogo};
const RecordNombre kUnidadNombre{QStringLiteral("unidad"), QStringLiteral("unidades"),
                                 RecordNombre::Femenino, RecordNombre::Familia::Catalogo};
}  // namespace

namespace catalogo_maestros {

namespace {

QString maestroDescripcion(const Json& r) {
    const QString d = json_readers::textAt(r, "descripcion");
    return d.isEmpty() ? QStringLiteral("-") : d;
}

// Only the boolean false hides a category from the storefront.
bool maestroOculta(const Json& r) {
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

// What the three lists share: the table from 800 px with cards below it, ids only as
// JSON integers, and a delete that reloads the page shown.
// A master's list on "/<ruta>" under the permission `ruta`: its catalogue texts, "Buscar
// marca..." and "Agregar Marca", ids read as integers, a delete reloading the page shown.
void maestroLista(RecordListConfig& c, const RecordNombre& nombre, const QString& ruta) {
    record_textos::aplicar(c, nombre);
    c.busqueda.hint = QStringLiteral("Buscar ") + nombre.singular + QStringLiteral("...");
    c.botones.agregar = QStringLiteral("Agregar ") + nombre.titulo();
    c.permiso = ruta;
    c.ruta = QLatin1Char('/') + ruta;
    c.filas.idDe = [](const Json& r) { return json_readers::jsonInteger(fieldOrNull(r, "id")); };
    c.eliminar.recargarPaginaActual = true;
}

// A master's form with its catalogue texts, going back to "/<ruta>".
void maestroFormulario(RecordFormConfig& c, const RecordNombre& nombre, const QString& ruta) {
    record_textos::aplicar(c, nombre);
    c.rutaLista = QLatin1Char('/') + ruta;
}

std::optional<QString> maestroOpcional(const Json& v) {
    const QString t = v.is_string() ? QString::fromStdString(v.get<std::string>()).trimmed() : QString();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

QList<RecordField> maestroCampos(int campos) {
    QList<RecordField> out;
    RecordField nombre{RecordField::Kind::Text, "nombre", QStringLiteral("Nombre")};
    nombre.requerido = true;
    out << nombre;
    if (campos & Descripcion) out << RecordField{RecordField::Kind::Lines, "descripcion", QStringLiteral("Descripción (opcional)")};
    if (campos & Catalogo) {
        RecordField publicado{RecordField::Kind::Switch, "publicado_catalogo", QStringLiteral("Mostrar en catálogo")};
        // Only the boolean false hides a category; 0, null or a missing key leave it shown.
        publicado.leerSwitch = [](const Json& v) { return !(v.is_boolean() && !v.get<bool>()); };
        out << publicado << RecordField{RecordField::Kind::Text, "catalogo_slug", QStringLiteral("Slug de catálogo (opcional)")};
    }
    if (campos & Simbolo) out << RecordField{RecordField::Kind::Text, "simbolo", QStringLiteral("Símbolo (opcional)")};
    return out;
}

}  // namespace

CatalogoFormValues valoresCatalogo(const Json& v) {
    CatalogoFormValues out;
    out.nombre = json_readers::textAt(v, "nombre");
    out.descripcion = maestroOpcional(fieldOrNull(v, "descripcion"));
    const Json& publicado = fieldOrNull(v, "publicado_catalogo");
    out.publicadoCatalogo = !publicado.is_boolean() || publicado.get<bool>();
    out.catalogoSlug = maestroOpcional(fieldOrNull(v, "catalogo_slug"));
    out.simbolo = maestroOpcional(fieldOrNull(v, "simbolo"));
    return out;
}

RecordListConfig categoriasLista(CategoriasService& service) {
    RecordListConfig c;
    maestroLista(c, kCategoriaNombre, QStringLiteral("categorias"));
    c.eliminar.pregunta = QStringLiteral("¿Seguro que deseas eliminar esta categoría? Puede estar relacionada a productos.");
    // No "Ver": there is no category detail page to go to.
    c.acciones.ver = false;
    c.columnas = {maestroId(), maestroNombre(), maestroDescripcionColumna(),
                  {QStringLiteral("Catálogo"),
                   [](const Json& r) { return maestroOculta(r) ? QStringLiteral("Oculta") : QStringLiteral("Visible"); },
                   [](const Json& r) { return maestroOculta(r) ? QStringLiteral("visibility_off") : QStringLiteral("public"); }}};
    c.angosto.tarjeta = [](RecordCard& card, const Json& r) {
        card.addLine(QStringLiteral("Descripción: ") + maestroDescripcion(r));
        if (maestroOculta(r)) card.addChip(QStringLiteral("Oculta en catálogo"), QStringLiteral("visibility_off"));
        else card.addChip(QStringLiteral("Visible en catálogo"), QStringLiteral("public"));
    };
    c.filas.listar = [&service](QString busqueda, int page, QueryItems) { return service.listarCategorias(25, busqueda, page); };
    c.eliminar.enviar = [&service](qint64 id) { return service.eliminarCategoria(id); };
    return c;
}

RecordListConfig marcasLista(MarcasService& service) {
    RecordListConfig c;
    maestroLista(c, kMarcaNombre, QStringLiteral("marcas"));
    c.eliminar.pregunta = QStringLiteral("¿Seguro que deseas eliminar esta marca? Puede estar relacionada a productos.");
    c.columnas = {maestroId(), maestroNombre(), maestroDescripcionColumna()};
    c.angosto.tarjeta = [](RecordCard& card, const Json& r) { card.addLine(QStringLiteral("Descripción: ") + maestroDescripcion(r)); };
    c.filas.listar = [&service](QString busqueda, int page, QueryItems) { return service.listarMarcas(busqueda, page); };
    c.eliminar.enviar = [&service](qint64 id) { return service.eliminarMarca(id); };
    return c;
}

RecordListConfig unidadesLista(UnidadesService& service) {
    RecordListConfig c;
    maestroLista(c, kUnidadNombre, QStringLiteral("unidades"));
    c.eliminar.pregunta = QStringLiteral("¿Seguro que deseas eliminar esta unidad? Esta acción no se puede deshacer.");
    c.acciones.ver = true;
    c.columnas = {maestroId(), maestroNombre(),
                  {QStringLiteral("Símbolo"), [](const Json& r) { return json_readers::textAt(r, "simbolo"); }}};
    c.angosto.tarjeta = [](RecordCard& card, const Json& r) { card.addLine(QStringLiteral("Simbolo: ") + json_readers::textAt(r, "simbolo")); };
    c.filas.listar = [&service](QString busqueda, int page, QueryItems) { return service.listarUnidades(25, busqueda, page); };
    c.eliminar.enviar = [&service](qint64 id) { return service.eliminarUnidad(id); };
    return c;
}

RecordFormConfig categoriaForm(CategoriasService& service) {
    RecordFormConfig c;
    maestroFormulario(c, kCategoriaNombre, QStringLiteral("categorias"));
    c.campos = maestroCampos(Descripcion | Catalogo);
    c.obtener = [&service](qint64 id) { return service.obtenerCategoria(id); };
    c.guardado.crear = [&service](Json j) {
        const CatalogoFormValues v = valoresCatalogo(j);
        return service.crearCategoria(v.nombre, v.descripcion, v.publicadoCatalogo, v.catalogoSlug);
    };
    c.guardado.actualizar = [&service](qint64 id, Json j) {
        const CatalogoFormValues v = valoresCatalogo(j);
        return service.actualizarCategoria(id, v.nombre, v.descripcion, v.publicadoCatalogo, v.catalogoSlug);
    };
    return c;
}

RecordFormConfig marcaForm(MarcasService& service) {
    RecordFormConfig c;
    maestroFormulario(c, kMarcaNombre, QStringLiteral("marcas"));
    c.campos = maestroCampos(Descripcion);
    c.obtener = [&service](qint64 id) { return service.obtenerMarca(id); };
    c.guardado.crear = [&service](Json j) {
        const CatalogoFormValues v = valoresCatalogo(j); return service.crearMarca(v.nombre, v.descripcion); };
    c.guardado.actualizar = [&service](qint64 id, Json j) {
        const CatalogoFormValues v = valoresCatalogo(j); return service.actualizarMarca(id, v.nombre, v.descripcion); };
    return c;
}

RecordFormConfig unidadForm(UnidadesService& service) {
    RecordFormConfig c;
    maestroFormulario(c, kUnidadNombre, QStringLiteral("unidades"));
    c.campos = maestroCampos(Simbolo);
    c.obtener = [&service](qint64 id) { return service.obtenerUnidad(id); };
    c.guardado.crear = [&service](Json j) {
        const CatalogoFormValues v = valoresCatalogo(j); return service.crearUnidad(v.nombre, v.simbolo); };
    c.guardado.actualizar = [&service](qint64 id, Json j) {
        const CatalogoFormValues v = valoresCatalogo(j); return service.actualizarUnidad(id, v.nombre, v.simbolo); };
    return c;
}

}  // namespace catalogo_maestros

#include "moc_catalogo_maestros_screens.cpp"

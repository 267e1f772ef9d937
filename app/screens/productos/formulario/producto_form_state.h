#pragma once

// The state shared by the product create and edit forms, and the pure rules that fill
// it from the backend and turn it into the multipart body of the save.

#include <map>
#include <optional>
#include <set>
#include <vector>

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "utils/image_service.h"
#include "core/foto_url.h"
#include "core/json.h"

namespace productos_form {

enum class Modo { Crear, Editar };

struct RecetaFila {
    std::optional<qint64> ingredienteId;          // the base ingredient
    std::optional<qint64> ingredienteSucursalId;  // its record at the product's branch
    std::optional<double> cantidad;
};

struct AtributoFila {
    std::optional<qint64> atributoId;
    QString nombre;
    QString valor;
};

struct ProductoFormState {
    // The eleven text fields.
    QString nombre, descripcion, codigoBarra, precioCompra, precio, precioMayorista, existencias, comision,
        catalogoSlug, descripcionCatalogo, precioCatalogo;

    QString tipo = QStringLiteral("Estandar");
    bool acumulaPuntos = false;
    bool sinLimite = false;
    bool producible = false;
    bool publicadoCatalogo = false;
    bool mostrarPrecioCatalogo = true;
    bool mostrarStockCatalogo = false;
    bool catalogoDestacado = false;
    bool restaurante = false;

    bool saving = false;
    bool loading = false;
    bool uploading = false;
    // The edit load failed or brought an incomplete product: saving would overwrite the
    // stored product with blanks, so the form refuses to save.
    bool cargaIncompleta = false;
    QString motivoCargaIncompleta;
    // The lookup tables (branches, categories, brands…) the selectors offer: the form
    // saves only once they have loaded; a failed read's text shows with "Reintentar".
    bool tablasCargadas = false;
    QString errorCarga;

    std::optional<QString> sucursalId, categoriaId, marcaId, impuestoId, unidadId, proveedorId;

    Json sucursales = Json::array();
    Json categorias = Json::array();
    Json marcas = Json::array();
    Json impuestos = Json::array();
    Json unidades = Json::array();
    Json proveedores = Json::array();
    Json ingredientes = Json::array();
    Json atributos = Json::array();
    QStringList atributosSugeridos;

    std::vector<RecetaFila> receta;
    std::vector<AtributoFila> atributosFilas;
    std::map<qint64, QString> ingredienteNombres;

    std::optional<ImageData> foto;  // picked on this screen
    QString fotoActual;             // edit: the stored photo path

    // Edit only.
    Json stocksPorSucursal = Json::array();
    Json catalogoImagenes = Json::array();
    std::optional<qint64> eliminandoImagenId;

    // Edit: what the load brought for the optional keys, so that a cleared one is
    // sent cleared instead of being left out (which would keep the old value).
    struct Original {
        bool catalogoSlug = false, precioCatalogo = false, comision = false;
        bool marcaId = false, impuestoId = false, proveedorId = false;
    } original;
};

// --- JSON reading -----------------------------------------------------------------

// The text form of a value: strings as they are, integers in decimal, reals with a
// decimal part ("12.0"), booleans "true"/"false", none for null or missing.
QString jsonText(const Json& value);
// The member's text, or an empty text when the value is not an object or lacks it.
QString textOf(const Json& obj, const char* key);
const Json* member(const Json& obj, const char* key);  // null when absent or null
// An integer read from a number or a numeric text ("4", " 4 "); none otherwise.
std::optional<qint64> parseIntText(const QString& text);
std::optional<qint64> intOf(const Json& value);
// A real read from a number or a text with a decimal point; none when it does not read.
std::optional<double> parseDoubleText(const QString& text);
std::optional<double> doubleOf(const Json& value);
// Reals as the backend reads them back: always with a decimal point ("3.0", "0.5").
QString realText(double value);
// Stock shown with 2 decimals when fractional, else without (5, 5.50).
QString stockText(double value);

// Lenient truth of the create form: booleans as such, else "1", "true", "yes".
bool boolValue(const Json* value);
// Strict truth of the edit form: the text "1" or JSON true.
bool strictBool(const Json* value);

// --- Lookup records ---------------------------------------------------------------

std::optional<qint64> disponibleIngredienteId(const Json& record);  // base ingredient id
std::optional<qint64> ingId(const Json& record);                     // the record's own id
QString ingNombre(const Json& record);
QString ingUnidad(const Json& record);
QString labelForIngrediente(const Json& record, Modo modo);
std::optional<qint64> atributoId(const Json& record);
QString normalizeAtributo(const QString& text);
std::optional<qint64> findAtributoIdByName(const Json& atributos, const QString& name);

std::set<qint64> selectedIngredienteIds(const ProductoFormState& s);
std::optional<qint64> ingredienteSucursalIdFromIngredienteId(const ProductoFormState& s, qint64 baseId);
std::optional<qint64> mapAnyToIngredienteId(const ProductoFormState& s, qint64 id);
void ensureSelectedIngredientesPresent(ProductoFormState& s);

// Stock of the product's branch in the edit form.
double stockSucursalSeleccionada(const ProductoFormState& s, const QString& sucursalId);
void syncExistenciasFromSucursal(ProductoFormState& s, const QString& sucursalId);

// The first ingredient not yet in the recipe, or none.
std::optional<qint64> siguienteIngredienteDisponible(const ProductoFormState& s);

// --- Loading ----------------------------------------------------------------------

// The product map of a GET "/productos/:id" reply: `producto` when present, else the reply.
Json productoDeRespuesta(const Json& reply);

// Stores the lookup lists; `incluirIngredientes` false keeps the current ingredient list.
void aplicarTablas(ProductoFormState& s, const Json& tablas, bool incluirIngredientes);

// Recipe and attribute rows of a product reply (taken from the outer reply).
void cargarRecetaYAtributos(ProductoFormState& s, const Json& reply);

// Fills a create form from the product being copied.
void cargarDuplicado(ProductoFormState& s, const Json& reply);

// Fills the edit form. Returns an empty text, or why the record cannot be edited
// (the form then refuses to save).
QString cargarEdicion(ProductoFormState& s, const Json& reply, const Json& tablas, const Json& empresaReply);

// --- Saving -----------------------------------------------------------------------

struct FormBody {
    QList<QPair<QString, QString>> fields;  // in order
    std::optional<ImageData> foto;
    QString error;  // set when the body cannot be built (the save stops with it)
    QString field(const QString& key) const;
    bool has(const QString& key) const;
};

// The checks of the save after the field validation, in order; the first message or
// an empty text. The edit form's availability check may rewrite a row's ingredient.
QString validarGuardado(ProductoFormState& s, Modo modo);
// The field messages ("Requerido" under "Nombre" and "Precio").
bool camposValidos(const ProductoFormState& s);

FormBody construirBodyCrear(const ProductoFormState& s);
FormBody construirBodyEditar(const ProductoFormState& s);

// Address of a catalogue picture (the stored photo's is fotoUrl, core/foto_url.h).
QString catalogoImagenUrl(const QString& baseUrl, const Json& record);

}  // namespace productos_form

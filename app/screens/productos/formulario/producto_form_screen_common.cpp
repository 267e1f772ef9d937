/*
 * Runs the asynchronous steps of the product screens: picking a photo, sending a save and
 * reloading lookup data. Each of these coroutines keeps a QPointer to the form and tests it after
 * its wait, because the form can be destroyed while the coroutine is suspended. Results go into
 * the form's state first, and rebuild then redraws from it. The services and clients come in as
 * references, so they must outlive the wait.
 */
#include "screens/productos/formulario/producto_form_screen_common.h"

#include <QPointer>

#include "screens/productos/formulario/producto_form.h"
#include "screens/productos/formulario/producto_form_notify.h"
#include "services/empresa_service.h"
#include "services/empresa_actual.h"
#include "utils/image_service.h"
#include "services/productos_service.h"
#include "core/navigator.h"

namespace productos_form {

MultipartForm toMultipart(const FormBody& body) {
    MultipartForm form;
    for (const auto& [key, value] : body.fields) form.addField(key, value);
    if (body.foto) {
        const QString type = ImageService::detectMimeType(body.foto->name);
        // A file whose name does not map to an image type is still sent, as generic binary data.
        form.addFile(QStringLiteral("foto"), body.foto->bytes, body.foto->name,
                     type.startsWith(QLatin1String("image/")) ? type : QStringLiteral("application/octet-stream"));
    }
    return form;
}

QCoro::Task<Json> obtenerEmpresa(HttpClient& client) {
    // The run's copy: a form opened again asks the backend for nothing.
    auto read = EmpresaActual::obtener(client);
    co_return co_await read;
}

void volverALista() {
    Navigator::go(QStringLiteral("/productos"));
}

// source is taken by value because a coroutine's reference parameter could dangle once it
// suspends. Any value other than "gallery" or "camera" opens the file picker.
QCoro::Task<void> seleccionarFoto(ProductoForm* form, ImageService& images, QString source) {
    QPointer<ProductoForm> alive(form);
    try {
        std::optional<ImageData> picked;
        if (source == QLatin1String("gallery")) picked = co_await images.pickImageFromGallery();
        else if (source == QLatin1String("camera")) picked = co_await images.pickImageFromCamera();
        else picked = co_await images.pickImageFromFile();
        // When nothing was picked it ends silently, and the photo chosen earlier stays.
        if (!alive || !picked) co_return;
        form->state().foto = *picked;
        form->rebuild();
        form->toast(false, QStringLiteral("Imagen cargada: ") + QString::number(picked->sizeInKB(), 'f', 2) +
                               QStringLiteral(" KB"));
    } catch (const std::exception& e) {
        if (!alive) co_return;
        form->toast(true, QStringLiteral("Error al cargar imagen: ") + productoErrorText(e));
    }
}

// False does not always mean the server refused: it is also the result when the form was closed
// before the reply came. On success the form is not rebuilt here, whereas a failure redraws it so
// that the user can try again.
QCoro::Task<bool> enviarProducto(ProductoForm* form, QCoro::Task<Json> request, QString exito, QString fallo) {
    QPointer<ProductoForm> alive(form);
    try {
        co_await std::move(request);
        if (!alive) co_return false;
        form->toast(false, exito);
        form->state().saving = false;
        co_return true;
    } catch (const std::exception& e) {
        if (!alive) co_return false;
        form->toast(true, productoApiErrorText(e, fallo));
    }
    form->state().saving = false;
    form->rebuild();
    co_return false;
}

QCoro::Task<void> cargarIngredientesDeSucursal(ProductoForm* form, ProductosService& service, qint64 sucursalId,
                                               bool conAtributos, bool limpiarReceta) {
    QPointer<ProductoForm> alive(form);
    try {
        QCoro::Task<Json> read = service.leerTablasForaneas(sucursalId);
        const Json r = co_await std::move(read);
        if (!alive) co_return;
        auto& s = form->state();
        // A reply without the list empties the offered ingredients, since those of the previous
        // branch no longer apply. Attributes and suggestions, in contrast, keep their old values
        // when the reply lacks them.
        const Json* ing = member(r, "ingredientes");
        s.ingredientes = ing && ing->is_array() ? *ing : Json::array();
        if (conAtributos) {
            if (const Json* a = member(r, "atributos"); a && a->is_array()) s.atributos = *a;
            if (const Json* a = member(r, "atributos_sugeridos"); a && a->is_array()) {
                s.atributosSugeridos.clear();
                for (const auto& x : *a) s.atributosSugeridos.append(jsonText(x));
            }
        }
        // The recipe's ingredients are put back only after the new list is in place; done earlier,
        // the assignment above would drop them again.
        if (limpiarReceta) s.receta.clear();
        else ensureSelectedIngredientesPresent(s);
        form->rebuild();
    } catch (const std::exception& e) {
        if (!alive) co_return;
        form->toast(true, QStringLiteral("Error cargando ingredientes: ") + productoErrorText(e));
    }
}

QCoro::Task<void> recargarAtributos(ProductoForm* form, ProductosService& service, QString categoriaId,
                                     bool quietWhileLoading) {
    QPointer<ProductoForm> alive(form);
    auto& s0 = form->state();
    // Branch and category are read before the wait, while the form is known to exist. A blank or
    // unreadable id goes to the service as no value.
    const auto branch = parseIntText(s0.sucursalId.value_or(QString()));
    const auto category = parseIntText(categoriaId.isEmpty() ? s0.categoriaId.value_or(QString()) : categoriaId);
    try {
        QCoro::Task<Json> read = service.leerTablasForaneas(branch, category);
        const Json r = co_await std::move(read);
        if (!alive) co_return;
        auto& s = form->state();
        if (const Json* a = member(r, "atributos"); a && a->is_array()) s.atributos = *a;
        // Old suggestions are dropped even if the reply has none, because they belonged to another
        // category or branch.
        s.atributosSugeridos.clear();
        if (const Json* a = member(r, "atributos_sugeridos"); a && a->is_array())
            for (const auto& x : *a) s.atributosSugeridos.append(jsonText(x));
        if (!(quietWhileLoading && s.loading)) form->rebuild();
    } catch (...) {
        // The suggestions are a convenience; a failed reload leaves the form as it is.
    }
}

}  // namespace productos_form

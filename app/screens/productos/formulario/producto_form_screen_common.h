#pragma once

// Pieces both product screens use: the multipart form of a body, the company read
// and the move back to the list.

#include <QString>

#include <qcoro/qcorotask.h>

#include "screens/productos/formulario/producto_form_state.h"
#include "core/http_client.h"

class ImageService;
class ProductoForm;
class ProductosService;

namespace productos_form {

MultipartForm toMultipart(const FormBody& body);
// GET "/empresa" on the screen's client; the reply as received.
QCoro::Task<Json> obtenerEmpresa(HttpClient& client);
void volverALista();

// Picks the product photo from "gallery", "camera" or a file into the form, with the
// form's toast for the outcome. Nothing happens when the form closes meanwhile.
QCoro::Task<void> seleccionarFoto(ProductoForm* form, ImageService& images, QString source);

// Sends a save of the form; the form shows the outcome (`exito`, or the server's
// message after `fallo`) and leaves its saving state on failure. True when the server
// accepted it and the form still exists.
QCoro::Task<bool> enviarProducto(ProductoForm* form, QCoro::Task<Json> request, QString exito, QString fallo);

// Reads the ingredients offered at a branch into the form, with `conAtributos` also the
// attributes and their suggestions when the reply lists them; with `limpiarReceta` the
// recipe starts over, else its chosen ingredients stay listed. A failure is told in the
// form's toast. Nothing happens when the form closes meanwhile.
QCoro::Task<void> cargarIngredientesDeSucursal(ProductoForm* form, ProductosService& service, qint64 sucursalId,
                                               bool conAtributos, bool limpiarReceta);

// Reloads the attribute suggestions for a category (the form's own when empty) at the
// form's branch. Silent on failure: the attribute rows stay as they are. With
// `quietWhileLoading` a form still loading its product is not redrawn (the load does it).
QCoro::Task<void> recargarAtributos(ProductoForm* form, ProductosService& service, QString categoriaId,
                                     bool quietWhileLoading);

}  // namespace productos_form

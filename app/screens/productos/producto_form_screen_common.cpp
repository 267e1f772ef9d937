/*
 * Helpers for product forms: they turn a form body with an optional photo into a multipart
 * request, fetch the company and return to the product list.
 */
#include "screens/productos/producto_form_screen_common.h"

#include "services/empresa_service.h"
#include "utils/navigator.h"

namespace productos_form {

MultipartForm toMultipart(const FormBody& body) {
    MultipartForm form;
    for (const auto& [key, value] : body.fields) form.addField(key, value);
    if (body.foto) {
        const QString type = ImageService::detectMimeType(body.foto->name);
        // A file whose detected type is not an image is still sent, as plain bytes.
        form.addFile(QStringLiteral("foto"), body.foto->bytes, body.foto->name,
                     type.startsWith(QLatin1String("image/")) ? type : QStringLiteral("application/octet-stream"));
    }
    return form;
}

QCoro::Task<Json> obtenerEmpresa(HttpClient& client) {
    EmpresaService empresas(client);
    // Awaited here, not returned as a task, because `empresas` must live until the reply arrives.
    co_return co_await empresas.obtenerEmpresa();
}

void volverALista() {
    if (auto* nav = Navigator::instance()) nav->go(QStringLiteral("/productos"));
}

}  // namespace productos_form

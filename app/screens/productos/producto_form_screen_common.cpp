#include "screens/productos/producto_form_screen_common.h"

#include "utils/navigator.h"

namespace productos_form {

MultipartForm toMultipart(const FormBody& body) {
    MultipartForm form;
    for (const auto& [key, value] : body.fields) form.addField(key, value);
    if (body.foto) {
        const QString type = ImageService::detectMimeType(body.foto->name);
        form.addFile(QStringLiteral("foto"), body.foto->bytes, body.foto->name,
                     type.startsWith(QLatin1String("image/")) ? type : QStringLiteral("application/octet-stream"));
    }
    return form;
}

QCoro::Task<Json> obtenerEmpresa(HttpClient& client) {
    HttpResponse r = co_await client.get(QStringLiteral("/empresa"));
    co_return r.data;
}

void volverALista() {
    if (auto* nav = Navigator::instance()) nav->go(QStringLiteral("/productos"));
}

}  // namespace productos_form

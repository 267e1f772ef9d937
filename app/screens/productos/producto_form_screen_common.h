#pragma once

// Pieces both product screens use: the multipart form of a body, the company read
// and the move back to the list.

#include <QString>

#include <qcoro/qcorotask.h>

#include "screens/productos/producto_form_state.h"
#include "services/http_client.h"

namespace productos_form {

MultipartForm toMultipart(const FormBody& body);
// GET "/empresa" on the screen's client; the reply as received.
QCoro::Task<Json> obtenerEmpresa(HttpClient& client);
void volverALista();

}  // namespace productos_form

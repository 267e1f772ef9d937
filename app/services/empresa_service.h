#pragma once

#include <qcoro/qcorotask.h>

#include "core/http_client.h"
#include "core/json.h"

// Client of the company record ("/empresa"). Holds only the session client it was
// created with; the caller owns both.
class EmpresaService {
public:
    explicit EmpresaService(HttpClient& client) : client_(&client) {}

    HttpClient& client() const { return *client_; }

    // GET "/empresa": the reply body as decoded, not unwrapped (the record may sit at the
    // top level, under `empresa` or under `data`; see empresas_model::unwrapEmpresa).
    // Every failure of the client (statuses outside 2xx included) propagates as HttpError.
    QCoro::Task<Json> obtenerEmpresa();

    // POST "/empresa/update" with the company screen's multipart form, `Accept:
    // application/json`, without following redirects. A 2xx reply gives its decoded body
    // (the saved company). A refused update (a 4xx such as a 422 validation reply, or a
    // redirect) is not the saved company: it throws HttpError of kind BadResponse carrying
    // the status and the decoded body (`message`, `errors`), so the screen can show why.
    // 5xx and transport failures throw as the client reports them.
    QCoro::Task<Json> actualizarEmpresa(MultipartForm form);

private:
    HttpClient* client_;
};

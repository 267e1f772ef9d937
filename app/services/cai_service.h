#pragma once

#include <optional>
#include <vector>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/http_client.h"
#include "models/cai_model.h"

// REST client of the CAI ranges ("/cai"): one plain list (no paging), typed records, and
// saves as multipart forms. A save answered with a success status is a save whatever its
// body (a retry would store the range twice); a read must come in the shape it names.
// Failures reach the caller.
class CaiService {
public:
    explicit CaiService(HttpClient& client) : client_(&client) {}

    // GET "/cai", with `busqueda` (trimmed) only when something is left. A list reply
    // gives one Cai per object in it (other entries skipped); anything else none.
    QCoro::Task<std::vector<cai_model::Cai>> obtenerCai(QString busqueda = {});
    // GET "/cai/<id>": an object reply, else JsonReadError "Respuesta inesperada al
    // obtener CAI".
    QCoro::Task<cai_model::Cai> obtenerCaiPorId(qint64 id);
    // POST the form to "/cai/store" / "/cai/update/<id>": the stored range when the
    // reply is an object, none for any other body.
    QCoro::Task<std::optional<cai_model::Cai>> crearCai(MultipartForm form);
    QCoro::Task<std::optional<cai_model::Cai>> editarCai(qint64 id, MultipartForm form);

    // What a form sends; `numero_actual` and `id` never are.
    struct Datos {
        qint64 sucursalId = 0;
        QString cai, fechaLimite, prefijo;
        qint64 numeroInicial = 0, numeroFinal = 0;
        QString estado;
    };
    // sucursal_id, cai, fecha_limite, prefijo, numero_inicial, numero_final, estado.
    static MultipartForm formularioCrear(const Datos& d);
    // cai, fecha_limite, prefijo, numero_inicial, numero_final, sucursal_id, estado.
    static MultipartForm formularioEditar(const Datos& d);

private:
    HttpClient* client_;
};

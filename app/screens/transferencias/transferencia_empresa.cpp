/*
 * Requests the company record and takes it out of its reply; an exception from the request passes
 * on to the caller that awaits it.
 */
#include "screens/transferencias/transferencia_empresa.h"

#include "models/empresas_model.h"
#include "services/empresa_service.h"

namespace transferencias {

QCoro::Task<Json> leerEmpresa(HttpClient& client) {
    EmpresaService empresas(client);
    QCoro::Task<Json> empresaTask = empresas.obtenerEmpresa();
    const Json reply = co_await std::move(empresaTask);
    Json record = empresas_model::unwrapEmpresa(reply);
    co_return record;
}

}  // namespace transferencias

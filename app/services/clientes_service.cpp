#include "services/clientes_service.h"

QCoro::Task<Json> ClientesService::obtenerClientesPOS() {
    try {
        HttpResponse r = co_await client_->get(QStringLiteral("/clientes/clientesPOS"));
        if (r.data.is_object()) co_return std::move(r.data);
    } catch (const std::exception&) {
    }
    co_return Json::object();
}

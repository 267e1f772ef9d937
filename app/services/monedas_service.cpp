#include "services/monedas_service.h"

#include "core/http_client.h"

QCoro::Task<Json> MonedasService::listarMonedas() {
    HttpResponse r = co_await client_->get(QStringLiteral("/monedas"));
    if (r.data.is_array()) co_return r.data;
    if (r.data.is_object()) {
        auto it = r.data.find("data");
        if (it != r.data.end() && it->is_array()) co_return *it;
    }
    co_return Json::array();
}

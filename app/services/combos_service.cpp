#include "services/combos_service.h"

QCoro::Task<Json> CombosService::listarCombosPos() {
    HttpResponse r = co_await client_->get(QStringLiteral("/pos/combos"));
    if (r.data.is_array()) co_return std::move(r.data);
    if (r.data.is_object()) {
        auto it = r.data.find("data");
        if (it != r.data.end() && it->is_array()) co_return Json(*it);
    }
    co_return Json::array();
}

#include "core/branch_list_page.h"

#include <stdexcept>

#include <QtGlobal>

#include "core/session_view.h"
#include "models/json_readers.h"

namespace branch_list {

namespace {

long long pageMetaNumber(const Json& meta, const char* key, long long fallback) {
    const Json* v = json_readers::field(meta, key);
    if (!v) return fallback;
    return json_readers::parseInteger(json_readers::textForm(*v)).value_or(fallback);
}

}  // namespace

Page readPage(const Json& reply, int requested, const char* notAList) {
    Json rows = Json::array();
    long long current = requested, last = requested, total = 0;
    if (reply.is_object()) {
        if (const Json* data = json_readers::field(reply, "data")) {
            if (!data->is_array()) throw std::runtime_error(notAList);
            rows = *data;
        }
        const Json* meta = json_readers::field(reply, "meta");
        if (meta && meta->is_object()) {
            current = pageMetaNumber(*meta, "current_page", current);
            last = pageMetaNumber(*meta, "last_page", last);
            total = pageMetaNumber(*meta, "total", total);
        }
    } else if (reply.is_array()) {
        rows = reply;
    } else {
        json_readers::failInvalidReply();
    }
    Page p;
    p.rows = std::move(rows);
    p.currentPage = int(qBound(1LL, current, 1000000000LL));
    p.lastPage = int(qBound(1LL, last, 1000000000LL));
    p.total = qMax(0LL, total);
    return p;
}

QString defaultBranch(const QString& current, const SessionView& session, std::optional<qint64> userBranch) {
    if (current != QLatin1String("all") || !session.hasRole() || !userBranch) return current;
    return QString::number(*userBranch);
}

}  // namespace branch_list

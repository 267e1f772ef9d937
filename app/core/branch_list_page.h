#pragma once

// What the branch-filtered lists (purchases, returns) read from a page of theirs, and
// the branch they open on.

#include <optional>

#include <QString>

#include "core/json.h"

class SessionView;

namespace branch_list {

struct Page {
    Json rows = Json::array();
    int currentPage = 1;
    int lastPage = 1;
    long long total = 0;
};

// A page's reply: an object's `data` (a list, else the read fails with `notAList`) and
// the `current_page`, `last_page` and `total` of its `meta`, each a whole number in any
// text form (else the requested page, that page and 0); a bare list is all the rows.
// Anything else (an HTML page, an empty body) fails the read (JsonReadError
// "Respuesta inválida del servidor"), never an empty list.
Page readPage(const Json& reply, int requested, const char* notAList);

// The branch a user with a role opens the list on: their own, when the filter shows
// "all" and they have one; else the filter as it is.
QString defaultBranch(const QString& current, const SessionView& session, std::optional<qint64> userBranch);

}  // namespace branch_list

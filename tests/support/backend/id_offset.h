#pragma once

#include <QStringList>

#include "core/json.h"

namespace vok::test {

struct RecordedRequest;

// A backend whose every record id is `offset` above the store's: the store keeps its own
// ids, the replies carry them raised and the requests are lowered before they are
// handled. An id is the value of "id", of a key that ends in "_id" / "_ids", starts with
// "id_" or names a record ("sucursal", "cliente"…), and every number that is a whole
// segment of a request's path; a request's number in [offset, 2·offset) is lowered
// under any key.
struct IdOffset {
    qint64 offset = 0;

    // Lowers the ids of the request's path, query, JSON and multipart fields; what the
    // request carried below the offset (an id cut to 32 bits, a number made up by the
    // program) is a fault, named.
    QStringList lower(RecordedRequest& req) const;
    // Raises every id of a reply.
    void raise(Json& body) const;
};

}  // namespace vok::test

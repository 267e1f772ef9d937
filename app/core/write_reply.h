#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class HttpClient;
struct RequestOptions;

// A write's reply when any status below 500 comes back as data (a redirect included, never
// followed): a refusal (400–499) is told apart from a success by its `status`.
struct WriteReply {
    int status = 0;
    Json data;
    bool accepted() const { return status >= 200 && status < 300; }
};

// Sends `options` taking every reply below 500 as data and following no redirect; 500 and
// up, no reply or a transport failure raise as the client raises them. A write sent whose
// reply never came raises with HttpError::outcomeUnknown(): it may be stored, and the
// screen tells it through its WriteGuard, never as a refusal.
QCoro::Task<WriteReply> sendTakingRefusals(HttpClient& client, RequestOptions options);

// POST `path` (with `body`, else none) for a write whose reply is read only as the record it
// stored: RecordService::storedRecord of a 2xx, the object, else the empty object (an empty
// 204, "OK", a list, a page of HTML are stored writes all the same). A refusal or a transport
// failure raises as the client raises it. A write helper goes through here or RecordService,
// so a read's reply check never meets a write's reply.
QCoro::Task<Json> postStored(HttpClient& client, QString path, std::optional<Json> body = std::nullopt);

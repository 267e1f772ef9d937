#pragma once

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

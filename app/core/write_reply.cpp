#include "core/write_reply.h"

#include "core/http_client.h"
#include "core/record_service.h"

QCoro::Task<WriteReply> sendTakingRefusals(HttpClient& client, RequestOptions options) {
    // A refusal's body carries the backend's reason; a redirect is never taken for a success.
    options.validateStatus = [](int status) { return status > 0 && status < 500; };
    options.followRedirects = false;
    HttpResponse r = co_await client.request(std::move(options));
    co_return WriteReply{r.status, std::move(r.data)};
}

QCoro::Task<Json> postStored(HttpClient& client, QString path, std::optional<Json> body) {
    HttpResponse r = co_await client.post(path, std::move(body));
    co_return RecordService::storedRecord(r.data);
}

#include "core/write_reply.h"

#include "core/http_client.h"

QCoro::Task<WriteReply> sendTakingRefusals(HttpClient& client, RequestOptions options) {
    // A refusal's body carries the backend's reason; a redirect is never taken for a success.
    options.validateStatus = [](int status) { return status > 0 && status < 500; };
    options.followRedirects = false;
    HttpResponse r = co_await client.request(std::move(options));
    co_return WriteReply{r.status, std::move(r.data)};
}

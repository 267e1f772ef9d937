/*
 * Runs one GET on a client local to the coroutine, so it outlives the await, and turns exceptions
 * into empty bytes.
 */
#include "utils/logo_download.h"

#include "core/http_client.h"

namespace logo_download {

QCoro::Task<QByteArray> descargarLogo(QString url) {
    if (!url.startsWith(QLatin1String("http"))) co_return QByteArray();
    try {
        HttpClient client{QString()};
        HttpResponse r = co_await client.get(url);
        co_return r.raw;
    } catch (const std::exception&) {
        co_return QByteArray();
    }
}

}  // namespace logo_download

/*
 * Turns synchronous picture requests into background downloads. A miss in pixmap() puts the
 * address in pending_ and queue_, pump() starts queued addresses while running_ is under its
 * limit, and fetch() frees the slot, files the result in cache_ or failed_, emits a signal and
 * pumps again. An address leaves pending_ when it is dropped from the queue or its fetch ends.
 */
#include "widgets/remote_image_cache.h"

#include <QImage>
#include <QPointer>

#include "core/http_client.h"

namespace {
// Requests that waited behind this many newer ones belong to tiles long scrolled away.
constexpr size_t kMaxQueued = 48;
}  // namespace

RemoteImageCache::RemoteImageCache(HttpClient& client, QObject* parent, int maxConcurrent, int maxKilobytes,
                                   int maxSide)
    : QObject(parent), client_(client), maxConcurrent_(qMax(1, maxConcurrent)), maxSide_(qMax(16, maxSide)) {
    cache_.setMaxCost(qMax(1, maxKilobytes));
}

RemoteImageCache::~RemoteImageCache() = default;

std::optional<QPixmap> RemoteImageCache::pixmap(const QString& url) {
    if (url.isEmpty()) return std::nullopt;
    if (QPixmap* pm = cache_.object(url)) return *pm;
    if (failed_.contains(url)) return std::nullopt;
    // An address that is already being fetched is no longer in queue_, so the loop finds nothing
    // and no second request starts.
    if (pending_.contains(url)) {
        // Asked again: it is on screen now, so it moves to the front of the queue.
        for (auto it = queue_.begin(); it != queue_.end(); ++it)
            if (*it == url) {
                queue_.erase(it);
                queue_.push_front(url);
                break;
            }
        return std::nullopt;
    }
    pending_.insert(url);
    queue_.push_front(url);
    while (queue_.size() > kMaxQueued) {
        // Leaving pending_ as well is what lets a later pixmap() call queue a dropped address
        // again.
        pending_.remove(queue_.back());
        queue_.pop_back();
    }
    pump();
    return std::nullopt;
}

void RemoteImageCache::pump() {
    while (running_ < maxConcurrent_ && !queue_.empty()) {
        QString url = queue_.front();
        queue_.pop_front();
        ++running_;
        fetch(std::move(url));
    }
}

QCoro::Task<void> RemoteImageCache::fetch(QString url) {
    QPointer<RemoteImageCache> self(this);
    HttpClient* client = &client_;
    QImage image;
    try {
        auto task = client->get(url);
        const HttpResponse r = co_await std::move(task);
        if (!self) co_return;
        image.loadFromData(r.raw);
    } catch (const std::exception&) {
        if (!self) co_return;
    }
    --running_;
    pending_.remove(url);
    if (image.isNull()) {
        failed_.insert(url);
        emit failedToLoad(url);
    } else {
        if (image.width() > maxSide_ || image.height() > maxSide_)
            image = image.scaled(maxSide_, maxSide_, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        auto* pm = new QPixmap(QPixmap::fromImage(image));
        // The cost is in KiB at four bytes a pixel: 320 x 320 gives 400, so the default limit of
        // 49152 holds about 122 such pictures.
        const int cost = qMax(1, int(qint64(pm->width()) * pm->height() * 4 / 1024));
        cache_.insert(url, pm, cost);
        emit loaded(url);
    }
    // A slot connected to either signal may have deleted the cache.
    if (self) pump();
}

#include "moc_remote_image_cache.cpp"

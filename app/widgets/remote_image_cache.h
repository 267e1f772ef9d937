#pragma once

// Pictures of a list or grid fetched from the backend, kept in one bounded cache. A
// view asks for a picture when it paints it, so only what is on screen is fetched;
// a few requests run at a time, the newest first, and old requests that waited too
// long are dropped (their tiles ask again when they are painted again). A picture that
// failed is not asked for again.

#include <deque>
#include <optional>

#include <QCache>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

class HttpClient;

class RemoteImageCache : public QObject {
    Q_OBJECT
public:
    // `maxSide`: pictures are scaled down to this size before they are kept.
    explicit RemoteImageCache(HttpClient& client, QObject* parent = nullptr, int maxConcurrent = 4,
                              int maxKilobytes = 48 * 1024, int maxSide = 320);
    ~RemoteImageCache() override;

    // The picture when it is in memory; otherwise none, and it is asked for unless it failed.
    std::optional<QPixmap> pixmap(const QString& url);
    bool failed(const QString& url) const { return failed_.contains(url); }
    int inFlight() const { return running_; }
    int queued() const { return int(queue_.size()); }

signals:
    void loaded(const QString& url);  // now in memory
    void failedToLoad(const QString& url);

private:
    void pump();
    QCoro::Task<void> fetch(QString url);

    HttpClient& client_;
    int maxConcurrent_;
    int maxSide_;
    int running_ = 0;
    QCache<QString, QPixmap> cache_;
    QSet<QString> failed_;
    QSet<QString> pending_;     // queued or running
    std::deque<QString> queue_;  // newest at the front
};

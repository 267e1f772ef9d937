#pragma once

// One photo box: a picture downloaded from an address through the page's own client (so
// an address on another host goes without the session's headers), with a progress bar
// while it comes (a fraction once its size is known), or picked bytes shown at once; the
// placeholder picture when the download fails or the bytes are no picture.
//
// Two fits: Cover fills a box of `size` (a width of 0 follows the widget's width),
// cropped, with rounded corners of `radius`; Height scales the picture to the box's
// height, uncropped.

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"

class HttpClient;
class QPixmap;

class RemotePhoto : public QWidget {
    Q_OBJECT
public:
    enum class Fit { Cover, Height };

    RemotePhoto(QSize size, Fit fit, int radius = 0, QWidget* parent = nullptr);
    ~RemotePhoto() override;

    // Downloads `url` (an empty one, or the placeholder's asset path, shows the
    // placeholder at once). A newer load or showBytes() supersedes one still running.
    QCoro::Task<void> load(HttpClient& client, QString url);
    // Shows picked bytes; bytes that are no picture show the placeholder, or with
    // `placeholderOnFail` off hide the box. Returns whether they were a picture.
    bool showBytes(const QByteArray& bytes, bool placeholderOnFail = true);
    // Hides the box (until the next picture) and stops any download's effect.
    void clear();

    // The address last loaded.
    QString url() const { return url_; }
    bool isPlaceholder() const { return placeholder_; }
    QLabel* label() const { return label_; }
    QProgressBar* progress() const { return progress_; }
    QSize boxSize() const;

signals:
    // The picture, or the placeholder, is in place (also after a failed download).
    void shown();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();

    QSize size_;
    Fit fit_;
    int radius_;
    int gen_ = 0;
    QString url_;
    bool placeholder_ = false;
    QPixmap* source_;  // the picture last shown, kept for re-rendering at a new width
    QLabel* label_;
    QProgressBar* progress_;
};

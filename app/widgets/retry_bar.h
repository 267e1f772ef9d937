#pragma once

#include <functional>
#include <optional>

#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"

class LookupLoader;

// A failed read inside a form or a dialog whose fields stay: the error and "Reintentar"
// in one band, shown only while there is an error (so a failed lookup is told where its
// empty selector is, not only in a passing toast).
class RetryBar : public QWidget {
    Q_OBJECT
public:
    explicit RetryBar(QWidget* parent = nullptr);

    // Shows the bar with `text`; an empty text hides it.
    void setError(const QString& text);
    QString error() const;
    bool hasError() const { return !error().isEmpty(); }
    // "Reintentar" off while the new read runs.
    void setRetrying(bool retrying);
    // The face of a lookup at its field: shown with the lookup's error while it failed,
    // "Reintentar" reading it again (off while it loads).
    void follow(LookupLoader* lookup);

    QLabel* label() const { return label_; }
    QPushButton* retryButton() const { return retry_; }

signals:
    void retryRequested();

private:
    QLabel* label_;
    QPushButton* retry_;
};

// A form's lookup read told on its bar: "Reintentar" off while it runs; on failure the
// bar and a toast say `prefix` and the error, and there is no result; on success the bar
// goes. No result either when the bar went with its screen meanwhile.
QCoro::Task<std::optional<Json>> readShownOn(RetryBar* bar, std::function<QCoro::Task<Json>()> read,
                                             QString prefix);

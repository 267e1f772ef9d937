#pragma once

// The message bar at the bottom of a window: one message at a time, on a colour by
// kind, closing by itself after 4 seconds.

#include <QColor>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "core/qt_fwd.h"

class ToastHost : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Neutral, Success, Error };
    static constexpr int kDisplayMs = 4000;

    explicit ToastHost(QWidget* parent);

    // Hides the message shown, if any, and shows this one.
    void showMessage(const QString& text, Kind kind);
    void hideMessage();

    // What is on screen now (empty when nothing is shown).
    QString currentText() const;
    Kind currentKind() const { return kind_; }
    QColor currentColor() const;
    bool isShowingMessage() const { return showing_; }

    static QColor colorFor(Kind kind);
    // The host that serves a widget: the nearest ancestor that is, or directly holds, one.
    static ToastHost* hostFor(QWidget* context);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QLabel* label_;
    QTimer timer_;
    Kind kind_ = Kind::Neutral;
    bool showing_ = false;
};

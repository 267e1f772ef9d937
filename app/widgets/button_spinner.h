#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "core/qt_fwd.h"

// A small turning ring in place of a button's icon while its work runs ("Enviando...").
// The caller sets the button's own icon back after stop().
class ButtonSpinner : public QObject {
    Q_OBJECT
public:
    explicit ButtonSpinner(QAbstractButton* button);

    void start();  // does nothing while it spins
    void stop();
    bool isSpinning() const { return timer_.isActive(); }

private:
    void paintFrame();

    QPointer<QAbstractButton> button_;
    QTimer timer_;
    int angle_ = 0;
};

#pragma once

#include <QColor>
#include <QWidget>

#include "core/qt_fwd.h"

// A small turning arc that stands in for a button's label while its request runs.
class BusySpinner : public QWidget {
    Q_OBJECT
public:
    explicit BusySpinner(QWidget* parent = nullptr);
    void setColor(const QColor& color);
    QSize sizeHint() const override { return {20, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer* timer_;
    int angle_ = 0;
    QColor color_ = Qt::white;
};

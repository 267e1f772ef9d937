#pragma once

#include <QColor>
#include <QDialog>

#include "core/qt_fwd.h"

class ColorPickerArea;

// "Elegir <title>": a live swatch with hex and RGB text over a saturation/value area with
// a hue slider and the RGB and hex values; opaque colours only.
class ColorPickerDialog : public QDialog {
    Q_OBJECT
public:
    ColorPickerDialog(const QString& title, const QColor& start, QWidget* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);

private:
    void refresh();

    QColor color_;
    ColorPickerArea* area_ = nullptr;
    class QSlider* hue_ = nullptr;
    QLabel* swatch_ = nullptr;
    QLabel* caption_ = nullptr;
    QLabel* values_ = nullptr;
};

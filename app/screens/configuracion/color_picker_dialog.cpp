/*
 * Lets the user choose an opaque colour with a hue slider and a square for saturation and value.
 * The square holds the current hue, saturation and value; a drag in it or a move of the slider
 * composes a new colour from those three, and refresh then redraws the swatch and the texts.
 * Because they are kept apart from the RGB colour, dragging to black or grey, which have no hue,
 * doesn't lose the hue chosen.
 */
#include "screens/configuracion/color_picker_dialog.h"

#include <algorithm>
#include <functional>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "theme_notifier.h"

// The saturation (x) and value (y) square of one hue.
class ColorPickerArea : public QWidget {
public:
    explicit ColorPickerArea(QWidget* parent) : QWidget(parent) {
        setFixedSize(300, 180);
        setAccessibleName(QStringLiteral("Saturación y brillo"));
    }
    // In degrees, 0 to 359 like the slider, while saturation and value run from 0 to 1.
    int hue = 0;
    double sat = 1, val = 1;
    // Called after each pick with the new values already stored; may be left empty.
    std::function<void()> moved;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Two layers make the square: white to the full hue across, then clear to black downwards.
        // For red, the centre is (1, 0.5, 0.5) darkened by half, about (0.5, 0.25, 0.25), which is
        // saturation 0.5 and value 0.5.
        QLinearGradient h(0, 0, width(), 0);
        h.setColorAt(0, Qt::white);
        h.setColorAt(1, QColor::fromHsv(std::max(hue, 0), 255, 255));
        p.fillRect(rect(), h);
        QLinearGradient v(0, 0, 0, height());
        v.setColorAt(0, QColor(0, 0, 0, 0));
        v.setColorAt(1, Qt::black);
        p.fillRect(rect(), v);
        // The inverse of pick: full saturation and value put the marker at x 299, y 0, the top
        // right corner. Its outline switches between black and white to stay visible.
        const QPointF at(sat * (width() - 1), (1 - val) * (height() - 1));
        p.setPen(QPen(val > 0.5 ? Qt::black : Qt::white, 2));
        p.drawEllipse(at, 6, 6);
    }
    void mousePressEvent(QMouseEvent* e) override { pick(e->position()); }
    void mouseMoveEvent(QMouseEvent* e) override { pick(e->position()); }

private:
    void pick(QPointF at) {
        // A drag can leave the square, so the position is clamped: x = -20 gives 0 and x = 400
        // gives 1. The max avoids a division by zero.
        sat = std::clamp(at.x() / std::max(1, width() - 1), 0.0, 1.0);
        val = 1 - std::clamp(at.y() / std::max(1, height() - 1), 0.0, 1.0);
        update();
        if (moved) moved();
    }
};

ColorPickerDialog::ColorPickerDialog(const QString& title, const QColor& start, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Elegir ") + title);
    setAccessibleName(windowTitle());
    auto* body = new QWidget(this);
    body->setFixedWidth(420);
    auto* col = new QVBoxLayout(body);
    auto* head = new QHBoxLayout();
    swatch_ = new QLabel(body);
    swatch_->setFixedSize(28, 28);
    head->addWidget(swatch_);
    caption_ = new QLabel(body);
    head->addWidget(caption_, 1);
    col->addLayout(head);
    area_ = new ColorPickerArea(body);
    col->addWidget(area_, 0, Qt::AlignHCenter);
    hue_ = new QSlider(Qt::Horizontal, body);
    hue_->setRange(0, 359);
    hue_->setFixedWidth(300);
    hue_->setAccessibleName(QStringLiteral("Tono"));
    col->addWidget(hue_, 0, Qt::AlignHCenter);
    values_ = new QLabel(body);
    values_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    col->addWidget(values_, 0, Qt::AlignHCenter);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    QPushButton* use = buttons->addButton(QStringLiteral("Usar color"), QDialogButtonBox::AcceptRole);
    cancel->setAccessibleName(QStringLiteral("Cancelar"));
    use->setAccessibleName(QStringLiteral("Usar color"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(body);
    outer->addWidget(buttons);

    // Needs the square, the slider and the labels to exist. It runs before the handlers are
    // attached, so the start colour isn't recomposed.
    setColor(start);
    area_->moved = [this] {
        color_ = QColor::fromHsvF(area_->hue / 359.0, area_->sat, area_->val);
        refresh();
    };
    connect(hue_, &QSlider::valueChanged, this, [this](int h) {
        area_->hue = h;
        area_->update();
        color_ = QColor::fromHsvF(h / 359.0, area_->sat, area_->val);
        refresh();
    });
}

// Drops any transparency. A grey reports hue -1, which is raised to 0 to fit the slider's range.
void ColorPickerDialog::setColor(const QColor& color) {
    color_ = color.toRgb();
    color_.setAlpha(255);
    const QColor hsv = color_.toHsv();
    area_->hue = std::max(0, hsv.hsvHue());
    area_->sat = hsv.hsvSaturationF();
    area_->val = hsv.valueF();
    area_->update();
    // Without the block, setValue would run the slider's handler and replace the exact colour
    // given with one recomposed from hue, saturation and value.
    const QSignalBlocker block(hue_);
    hue_->setValue(area_->hue);
    refresh();
}

void ColorPickerDialog::refresh() {
    const QString hex = ThemeNotifier::colorToHex(color_.rgba());
    swatch_->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;").arg(hex));
    caption_->setText(hex + QStringLiteral("  •  ") +
                      QStringLiteral("rgb(%1, %2, %3)").arg(color_.red()).arg(color_.green()).arg(color_.blue()));
    // mid(1) drops the leading "#", so "#4B0082" is listed as "4B0082".
    values_->setText(QStringLiteral("R %1   G %2   B %3   Hex %4")
                         .arg(color_.red())
                         .arg(color_.green())
                         .arg(color_.blue())
                         .arg(hex.mid(1)));
}

#include "moc_color_picker_dialog.cpp"

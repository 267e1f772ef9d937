/*
 * Shows one short message at a time as a coloured bar along the bottom edge of its parent widget.
 * showMessage clears the old message, sets text and colours, positions the bar and starts a
 * single-shot timer whose timeout runs hideMessage. An event filter on the parent repositions the
 * bar while a message is up, and hostFor lets a widget find the bar that serves it.
 */
#include "shell/toast_host.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include "utils/display_text.h"

ToastHost::ToastHost(QWidget* parent) : QWidget(parent), label_(new QLabel(this)) {
    setObjectName(QStringLiteral("toastHost"));
    setAttribute(Qt::WA_StyledBackground, true);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    label_->setWordWrap(true);
    label_->setObjectName(QStringLiteral("toastText"));
    label_->setTextFormat(Qt::PlainText);
    layout->addWidget(label_);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &ToastHost::hideMessage);
    if (parent) parent->installEventFilter(this);
    hide();
}

QColor ToastHost::colorFor(Kind kind) {
    switch (kind) {
    case Kind::Error: return QColor::fromRgba(0xFFF44336);
    case Kind::Success: return QColor::fromRgba(0xFF4CAF50);
    case Kind::Neutral: break;
    }
    return QColor::fromRgba(0xFF607D8B);
}

void ToastHost::showMessage(const QString& text, Kind kind) {
    // Also stops the running timer, so a message that replaces another gets its full display time.
    hideMessage();
    kind_ = kind;
    // A message of any length from outside must not stall the window laying it out.
    const QString shown = display_text::capped(text, 2 * display_text::kMessageChars);
    label_->setText(shown);
    setAccessibleName(shown);
    const QColor c = colorFor(kind);
    setStyleSheet(QStringLiteral("#toastHost { background-color: %1; } #toastText { color: white; font-size: 14px; }")
                      .arg(c.name(QColor::HexRgb)));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, c);
    setPalette(pal);
    showing_ = true;
    place();
    show();
    raise();
    timer_.start(kDisplayMs);
}

void ToastHost::hideMessage() {
    timer_.stop();
    showing_ = false;
    label_->clear();
    hide();
}

QString ToastHost::currentText() const { return showing_ ? label_->text() : QString(); }

QColor ToastHost::currentColor() const { return colorFor(kind_); }

void ToastHost::place() {
    QWidget* p = parentWidget();
    if (!p) return;
    const int width = p->width();
    // At least 48 pixels, more when wrapped text needs it. In a parent 600 high, a 48-pixel bar
    // starts at y = 552; a bar taller than the parent starts at 0, keeping the first lines
    // visible.
    const int height = qMax(48, heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height());
    setGeometry(0, qMax(0, p->height() - height), width, height);
}

bool ToastHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        if (showing_) {
            place();
            raise();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// At each level the widget itself is tested before its direct children, so the closest host wins;
// a null context gives null.
ToastHost* ToastHost::hostFor(QWidget* context) {
    for (QWidget* w = context; w; w = w->parentWidget()) {
        if (auto* h = qobject_cast<ToastHost*>(w)) return h;
        for (QObject* child : w->children())
            if (auto* h = qobject_cast<ToastHost*>(child)) return h;
    }
    return nullptr;
}

#include "moc_toast_host.cpp"

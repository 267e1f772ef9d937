#include "utils/wheel_focus_rule.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace {

// The controls whose value the wheel changes (QDateEdit and QDateTimeEdit are spin boxes).
QWidget* wheelValueControl(QObject* object) {
    if (auto* combo = qobject_cast<QComboBox*>(object)) return combo;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(object)) return spin;
    return nullptr;
}

// Qt gives a wheel-focus control the focus before the wheel reaches it; with the strong
// policy a click or a tab still focuses it.
void wheelFocusNotFromWheel(QObject* object) {
    if (QWidget* control = wheelValueControl(object); control && control->focusPolicy() == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
}

class WheelFocusFilter final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Polish: wheelFocusNotFromWheel(watched); break;
        case QEvent::Wheel:
            if (QWidget* control = wheelValueControl(watched); control && !control->hasFocus()) {
                // Ignored and handled: the application hands it to the parent.
                event->ignore();
                return true;
            }
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

namespace wheel_focus {

void install() {
    static bool installed = false;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || installed) return;
    installed = true;
    app->installEventFilter(new WheelFocusFilter(app));
    // Controls polished before the rule came.
    for (QWidget* widget : QApplication::allWidgets()) wheelFocusNotFromWheel(widget);
}

}  // namespace wheel_focus

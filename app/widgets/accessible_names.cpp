/*
 * Gives the tool buttons inside line edits an accessible name through one event filter on the
 * application. When such a button is polished or shown and has no name yet, the filter builds one
 * from the button's action, or failing that from the field around it.
 */
#include "widgets/accessible_names.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QToolButton>

namespace accessible_names {

namespace {

// The name of a line edit's icon button: its action's text or tip; the clear button
// and an unnamed decoration after what the field holds.
QString fieldButtonName(QToolButton* button, QLineEdit* field) {
    if (QAction* a = button->defaultAction()) {
        // This is Qt's internal object name for the clear action, so it is tested before the
        // action's own text and tip.
        if (a->objectName() == QLatin1String("_q_qlineeditclearaction")) return QStringLiteral("Borrar texto");
        if (!a->text().trimmed().isEmpty()) return a->text().trimmed();
        if (!a->toolTip().trimmed().isEmpty()) return a->toolTip().trimmed();
    }
    // A field with placeholder "Buscar" and no accessible name gives "Acción de Buscar".
    QString what = field->accessibleName().trimmed();
    if (what.isEmpty()) what = field->placeholderText().trimmed();
    return what.isEmpty() ? QStringLiteral("Acción del campo") : QStringLiteral("Acción de ") + what;
}

class FieldButtonNamer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish || event->type() == QEvent::Show) {
            if (auto* button = qobject_cast<QToolButton*>(watched)) {
                // A name set elsewhere is kept. A name set here also stays, so a placeholder
                // changed later does not alter it.
                if (auto* field = qobject_cast<QLineEdit*>(button->parentWidget());
                    field && button->accessibleName().isEmpty())
                    button->setAccessibleName(fieldButtonName(button, field));
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void install() {
    static FieldButtonNamer* namer = nullptr;
    if (namer || !qApp) return;
    namer = new FieldButtonNamer(qApp);
    qApp->installEventFilter(namer);
}

}  // namespace accessible_names

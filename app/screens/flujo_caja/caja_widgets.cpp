#include "screens/flujo_caja/caja_widgets.h"

#include <QAction>
#include <QLineEdit>
#include <QToolButton>

#include "utils/theme_style.h"
#include "widgets/material_icons.h"

namespace caja_widgets {

QAction* accionContar(QLineEdit* field, const QString& tooltip) {
    QAction* a = field->addAction(MaterialIcons::icon(QStringLiteral("calculate"), themeIconColor(), 20),
                                  QLineEdit::TrailingPosition);
    a->setToolTip(tooltip);
    a->setText(tooltip);
    // The field draws the action as a button of its own that takes no focus: make it
    // reachable by Tab and named, like any other control.
    for (QToolButton* b : field->findChildren<QToolButton*>())
        if (b->defaultAction() == a) {
            b->setFocusPolicy(Qt::TabFocus);
            b->setAccessibleName(tooltip);
        }
    return a;
}

QString totalParaCampo(double total) { return QString::number(total, 'f', 2); }

}  // namespace caja_widgets

#include "screens/flujo_caja/caja_widgets.h"

#include <QAction>
#include <QLineEdit>
#include <QToolButton>

#include "utils/theme_style.h"
#include "widgets/material_icons.h"

namespace caja_widgets {

QToolButton* botonBarra(const QString& icon, const QString& name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setIcon(MaterialIcons::icon(icon, themeIconColor(), 22));
    b->setToolTip(name);
    b->setAccessibleName(name);
    return b;
}

QAction* accionContar(QLineEdit* field, const QString& tooltip) {
    QAction* a = field->addAction(MaterialIcons::icon(QStringLiteral("calculate"), themeIconColor(), 20),
                                  QLineEdit::TrailingPosition);
    a->setToolTip(tooltip);
    a->setText(tooltip);
    return a;
}

QString totalParaCampo(double total) { return QString::number(total, 'f', 2); }

}  // namespace caja_widgets

/*
 * Lays out the top of a page: a column without margins whose first item is a bar with the title
 * and one button per {icon, name} pair.
 */
#include "screens/master/master_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/busy_indicator.h"

namespace master_bar {

Cabecera crear(QWidget* page, const QString& titulo, const QList<QPair<QString, QString>>& botones) {
    Cabecera c;
    c.column = new QVBoxLayout(page);
    c.column->setContentsMargins(0, 0, 0, 0);
    c.column->setSpacing(0);
    const busy_indicator::PrimaryBar bar = busy_indicator::makePrimaryBar(page);
    bar.title->setText(titulo);
    // Buttons keep the order of the list, so callers can pick them by index.
    for (const auto& [icon, name] : botones) {
        c.botones.append(makeBarButton(icon, name, bar.bar));
        bar.row->addWidget(c.botones.back());
    }
    c.column->addWidget(bar.bar);
    return c;
}

}  // namespace master_bar

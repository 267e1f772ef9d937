#pragma once

// The master pages' head.

#include <QList>
#include <QPair>
#include <QString>

#include "core/qt_fwd.h"

namespace master_bar {

struct Cabecera {
    QVBoxLayout* column = nullptr;  // the page's column, under the bar
    QList<QToolButton*> botones;    // in the order asked
};
// The page's column, without margins or spacing, with the primary bar at its top: the
// page's title and, at the right, its icon buttons, each given as {icon, name}.
Cabecera crear(QWidget* page, const QString& titulo, const QList<QPair<QString, QString>>& botones);

}  // namespace master_bar

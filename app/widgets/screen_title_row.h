#pragma once

#include <QString>

#include "core/qt_fwd.h"

class QColor;

// A list screen's first row, added to `column`: its title centred and, at the right edge,
// the "Actualizar" icon button (a refresh icon in `iconColor`; its name is its tooltip and
// its accessible name), which is returned for the screen to connect.
QToolButton* addTitleRefreshRow(QVBoxLayout* column, const QString& title, QWidget* screen, const QColor& iconColor);

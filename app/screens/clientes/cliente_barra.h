#pragma once

// The top row of a customer's form and of its detail.

#include <QList>
#include <QPair>
#include <QString>

#include "core/qt_fwd.h"

struct ClienteBarra {
    QHBoxLayout* row = nullptr;
    QToolButton* back = nullptr;
    QLabel* title = nullptr;
    QList<QToolButton*> botones;  // in the order asked
};
// "Volver" at the left, the title centred between two stretches and the screen's text
// buttons at the right, each given as {icon, name}; the icons 20 px. The screen adds
// `row` to its column and connects the buttons.
ClienteBarra clienteBarra(QWidget* screen, const QString& title, const QList<QPair<QString, QString>>& botones);

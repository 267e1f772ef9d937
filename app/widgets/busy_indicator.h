#pragma once

#include <QString>

#include "core/qt_fwd.h"

class QColor;

// The small building blocks every screen starts with: the moving bar shown while
// something loads, a page holding it centred, and the screen's title.
namespace busy_indicator {

// An indeterminate bar without text, at most `maxWidth` pixels wide.
QProgressBar* makeBar(QWidget* parent, int maxWidth = 240,
                      const QString& accessibleName = QStringLiteral("Cargando"));
// A page with the bar centred, for the loading slot of a stacked widget.
QWidget* makePage(QWidget* parent, int maxWidth = 240, const QString& accessibleName = QStringLiteral("Cargando"));

// A failed read's page: a top row with the screen's title, the error text centred and
// "Reintentar" under it. `bar` takes further controls (a back button first).
struct RetryPage {
    QWidget* page = nullptr;
    QHBoxLayout* bar = nullptr;
    QLabel* text = nullptr;
    QPushButton* retry = nullptr;
};
RetryPage makeRetryPage(QWidget* parent, const QString& title, const QString& text);

// A bar in the theme's primary colour with a centred title in the colour that reads on it.
struct PrimaryBar {
    QFrame* bar = nullptr;
    QHBoxLayout* row = nullptr;  // holds the title; controls go before or after it
    QLabel* title = nullptr;
};
PrimaryBar makePrimaryBar(QWidget* parent);

}  // namespace busy_indicator

// A screen's centred bold title, 1.4 times the text size; `accent` colours it with the
// palette's highlight.
QLabel* makeScreenTitle(const QString& text, QWidget* parent, bool accent = true);

// An icon button of a screen's top bar (back, print, refresh…), its icon `iconSize` px;
// its name is its tooltip and its accessible name.
QToolButton* makeBarButton(const QString& icon, const QString& name, QWidget* parent, int iconSize = 22);
// The same drawn in `colour` rather than the theme's icon colour.
QToolButton* makeBarButton(const QString& icon, const QString& name, QWidget* parent, int iconSize,
                           const QColor& colour);
// The same with its name beside the icon.
QToolButton* makeBarTextButton(const QString& icon, const QString& name, QWidget* parent, int iconSize = 22);

#pragma once

#include <QString>

class QLabel;
class QProgressBar;
class QWidget;

// The small building blocks every screen starts with: the moving bar shown while
// something loads, a page holding it centred, and the screen's title.
namespace busy_indicator {

// An indeterminate bar without text, at most `maxWidth` pixels wide.
QProgressBar* makeBar(QWidget* parent, int maxWidth = 240,
                      const QString& accessibleName = QStringLiteral("Cargando"));
// A page with the bar centred, for the loading slot of a stacked widget.
QWidget* makePage(QWidget* parent, int maxWidth = 240, const QString& accessibleName = QStringLiteral("Cargando"));

}  // namespace busy_indicator

// A screen's centred bold title, 1.4 times the text size; `accent` colours it with the
// palette's highlight.
QLabel* makeScreenTitle(const QString& text, QWidget* parent, bool accent = true);

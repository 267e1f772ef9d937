#pragma once

// The building blocks the sign-up's steps share: headings, lines and buttons in the
// theme's variants, each control named by what it shows.

#include <QString>

#include "core/qt_fwd.h"

namespace sign_up_ui {

QLabel* heading(const QString& text, QWidget* parent);
QLabel* line(const QString& text, QWidget* parent);
// `variant`: "primary" (filled), "text" (flat) or empty (outlined).
QPushButton* button(const QString& text, const QString& variant, QWidget* parent);
// Switches a widget to another style-sheet variant ("error", "muted"…) at once.
void setVariant(QWidget* widget, const QString& variant);

}  // namespace sign_up_ui

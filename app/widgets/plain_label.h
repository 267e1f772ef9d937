#pragma once

#include <QString>

#include "core/qt_fwd.h"

// How a plain-text label looks. By default it wraps at the label's width.
struct PlainLook {
    bool wrap = true;
    bool selectable = false;  // the mouse selects it, so that a record's value can be copied
    bool bold = false;
    double scale = 1.0;  // times the text size
    bool muted = false;  // the theme's muted text, for a hint
};

// A label for text from the backend, a notification server or the user: set as plain text,
// so that it never reads as markup.
QLabel* makePlainLabel(const QString& text, QWidget* parent, const PlainLook& look = {});

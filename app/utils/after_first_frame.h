#pragma once

#include <functional>

#include "core/qt_fwd.h"

// Runs `work` once the window holding `widget` has put its first frame on screen: for
// start-up work that frame does not need. With no widget it runs at once; if the widget
// goes first, it never runs. Call it before the window first shows.
void runAfterFirstFrame(QWidget* widget, std::function<void()> work);

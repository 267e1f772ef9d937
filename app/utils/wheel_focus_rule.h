#pragma once

// The wheel turns the page, not the field under the pointer: a combo box, spin box or
// date field changes with the wheel only while it has the keyboard focus. One rule for
// the whole application, installed once at start-up as an application event filter: a
// wheel over such a control without focus goes on to the control's parent (the scroll
// area scrolls), and these controls no longer take the focus from the wheel.

namespace wheel_focus {

// Installs the rule on the running QApplication; a second call changes nothing.
void install();

}  // namespace wheel_focus

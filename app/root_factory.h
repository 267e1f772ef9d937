#pragma once

#include "core/qt_fwd.h"

class AuthService;
class ThemeNotifier;

namespace vok {

// The application's root: MyApp over the session, with the guards' view of it, built
// and opened at "/". Registered with start-up by the entry.
QWidget* buildApplicationRoot(AuthService& session, ThemeNotifier* theme, QWidget* parent);

}  // namespace vok

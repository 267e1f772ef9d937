#pragma once

class AuthService;
class ThemeNotifier;
class QWidget;

namespace vok {

// The application's root: MyApp over the session, with the guards' view of it, built
// and opened at "/". Registered with start-up by the entry.
QWidget* buildApplicationRoot(AuthService& session, ThemeNotifier* theme, QWidget* parent);

}  // namespace vok

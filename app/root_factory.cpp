#include "root_factory.h"

#include "app.h"
#include "router/auth_session_view.h"
#include "core/auth_service.h"

namespace vok {

QWidget* buildApplicationRoot(AuthService& session, ThemeNotifier* theme, QWidget* parent) {
    (void)theme;  // the theme is applied app-wide by start-up; pages read it from AppServices
    auto* view = new AuthSessionView<AuthService>(session);
    auto* app = new MyApp(&session, view, parent);
    // The router (and its guards) end inside ~MyApp, before destroyed() is sent.
    QObject::connect(app, &QObject::destroyed, [view] { delete view; });
    app->build();
    return app;
}

}  // namespace vok

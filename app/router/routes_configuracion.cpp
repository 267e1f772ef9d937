/*
 * Declares the settings pages, the sign-up of a new business and the operator's pages for tenants
 * and notifications. The guards differ more than the builders do: open to anyone, session only,
 * one key, any of several keys, or the operator console. Most builders make a service on the page
 * client and wrap the screen with inShell, but some need no service, and the theme and updates
 * pages first check that what they depend on is there.
 */
#include "router/route_builders.h"
#include "router/route_table.h"
#include "screens/configuracion/actualizaciones_screen.h"
#include "screens/configuracion/catalogo_configuracion_screen.h"
#include "screens/configuracion/impresoras_screen.h"
#include "screens/configuracion/tema_screen.h"
#include "screens/configuracion/tour_kernova_screen.h"
#include "screens/master/master_ntfy_notifications_screen.h"
#include "screens/master/master_tenants_screen.h"
#include "screens/registro/self_registration_screen.h"
#include "app_services.h"
#include "core/api_client.h"
#include "core/auth_service.h"
#include "services/catalogo_service.h"
#include "services/master_tenants_service.h"
#include "services/update_service.h"

using namespace route;

// The sign-up row returns its screen directly and passes it c.placeIn(), where the other rows go
// through inShell. Wrapping it would put the shell around a page meant to open before any session.
std::vector<RouteDef> configuracionRoutes() {
    return {
        // The self sign-up of a new business: open before any session, without the shell.
        {"/registro-empresa", Guard::none(),
         [](PageContext& c) -> QWidget* { return new SelfRegistrationScreen(c.placeIn()); }},
        {"/configuracion/impresoras", Guard::sessionOnly(),
         [](PageContext& c) -> QWidget* { return inShell(c, new ImpresorasScreen); }},
        // Its save rewrites the business's colour record, which every PC applies at sign-in.
        {"/configuracion/tema", Guard::key("empresa.editar"),
         [](PageContext& c) -> QWidget* {
             // Kept as a reference for the client factory below, which needs the AuthService after
             // this builder has returned.
             AuthService& auth = *c.session();
             ThemeNotifier* theme = AppServices::instance().theme;
             // The notifier is a plain pointer that can be null, so it is checked before being
             // dereferenced; the error stops the page from being built without it.
             if (!theme) throw RouteBuildError(QStringLiteral("El tema de la aplicación no está disponible."));
             // The screen gets a way to make clients instead of one client: each call creates a
             // new one from the same AuthService. The lambda refers to that service, not to the
             // page context, so the service must outlive the screen.
             return inShell(c, new TemaScreen(*theme, [&auth] { return ApiClient::create(auth); }));
         }},
        {"/configuracion/catalogo", Guard::anyOf({"catalogo.ver", "catalogo.configurar"}),
         [](PageContext& c) -> QWidget* {
             auto& service = *c.make<CatalogoService>(pageClient(c));
             return inShell(c, new CatalogoConfiguracionScreen(service));
         }},
        // An update prepares the tenant's database on the backend first.
        {"/configuracion/actualizaciones", Guard::key("empresa.editar"),
         [](PageContext& c) -> QWidget* {
             // Comes before *c.session() below, so a missing session gives a readable error and
             // not a null dereference.
             if (!c.session()) throw RouteBuildError(QStringLiteral("La página necesita una sesión."));
             // Worked out from the app's configured update address while the page is being built,
             // so the screen receives a finished base.
             const QString base = UpdateService::linuxDownloadBase(c.app().updateBaseUrl);
             return inShell(c, new ConfiguracionActualizacionesScreen(base, *c.session()));
         }},
        {"/configuracion/tour-kernova", Guard::sessionOnly(),
         [](PageContext& c) -> QWidget* { return inShell(c, new TourKernovaScreen); }},
        {"/master/tenants", Guard::operatorConsole(),
         [](PageContext& c) -> QWidget* {
             auto& service = *c.make<MasterTenantsService>(pageClient(c));
             return inShell(c, new MasterTenantsScreen(service));
         }},
        {"/master/notificaciones", Guard::operatorConsole(),
         [](PageContext& c) -> QWidget* {
             // The same service type as the tenants page, but an object made for this page.
             auto& service = *c.make<MasterTenantsService>(pageClient(c));
             return inShell(c, new MasterNtfyNotificationsScreen(service));
         }},
    };
}

/*
 * Joins the route groups into one table and decides whether a session arriving at the root is sent
 * to the product tour first. Row order matters, because the router takes the first pattern that
 * matches.
 */
#include "router/route_table.h"

#include "core/session_view.h"
#include "core/preferences_store.h"

std::vector<RouteDef> buildRouteTable() {
    std::vector<RouteDef> table;
    table.reserve(200);
    for (auto group : {inicioRoutes, productosRoutes, ventasRoutes, cajasRoutes, clientesRoutes, catalogoRoutes,
                       ingredientesRoutes, insumosRoutes, comprasRoutes, crmRoutes, rrhhRoutes, contabilidadRoutes,
                       reportesRoutes, adminRoutes, configuracionRoutes}) {
        for (RouteDef& route : group()) table.push_back(std::move(route));
    }
    return table;
}

QCoro::Task<std::optional<QString>> tourRedirect(const SessionView* session, RouteState state) {
    if (!session || !session->hasToken()) co_return std::nullopt;
    const QString path = state.location.path.toLower();
    // The tour's own path fails this test, so the redirect does not apply again once it has led
    // there.
    if (!path.isEmpty() && path != QLatin1String("/")) co_return std::nullopt;
    if (!session->hasRole()) co_return std::nullopt;
    // The flag belongs to the PC: once any administrator saw the tour here, no one is sent again.
    const auto viewed = PreferencesStore::instance().getBool(QString::fromLatin1(kTourViewedPreference));
    // With no stored value the tour counts as not seen.
    if (viewed.value_or(false)) co_return std::nullopt;
    co_return QString::fromLatin1(kTourPath);
}

#pragma once

#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "router/route.h"

class SessionView;

// The application's route table: every path the application opens, with its guard
// and its builder, in this order. Each group lives in its own routes_*.cpp.
std::vector<RouteDef> buildRouteTable();

std::vector<RouteDef> inicioRoutes();         // "/" and "/login"
std::vector<RouteDef> productosRoutes();      // products
std::vector<RouteDef> ventasRoutes();         // point of sale and sales documents
std::vector<RouteDef> cajasRoutes();          // cash registers and cash flow
std::vector<RouteDef> clientesRoutes();       // customers, returns, loyalty, subscriptions
std::vector<RouteDef> catalogoRoutes();       // combos, brands, categories, units, attributes
std::vector<RouteDef> ingredientesRoutes();   // ingredients and production
std::vector<RouteDef> insumosRoutes();        // supplies and inventory operations
std::vector<RouteDef> comprasRoutes();        // suppliers, expenses, purchases
std::vector<RouteDef> crmRoutes();            // opportunities, quotations, activities, orders
std::vector<RouteDef> rrhhRoutes();           // human resources and payroll
std::vector<RouteDef> contabilidadRoutes();   // accounting and fiscal settings
std::vector<RouteDef> reportesRoutes();       // reports and business intelligence
std::vector<RouteDef> adminRoutes();          // branches, users, company, roles
std::vector<RouteDef> configuracionRoutes();  // settings, operator console, sign-up

// The product tour for administrators: an administrator arriving at "/" (or an empty
// path) who has not seen the tour on this PC goes to "/configuracion/tour-kernova".
QCoro::Task<std::optional<QString>> tourRedirect(const SessionView* session, RouteState state);

inline constexpr const char* kTourViewedPreference = "tour_kernova_viewed";
inline constexpr const char* kTourPath = "/configuracion/tour-kernova";

#include "core/auth_service.h"
#include "router/route_builders.h"
#include "router/route_table.h"
#include "screens/flujo_caja/contar_dinero_screen.h"
#include "screens/flujo_caja/flujo_caja_screen.h"
#include "services/cajas_service.h"
#include "services/flujo_caja_service.h"

using namespace route;

std::vector<RouteDef> cajasRoutes() {
    return {
        {"/cajas", Guard::key("cajas.ver"), pending("CajasScreen", {service("CajasService"), session()})},
        {"/cajas/nueva", Guard::key("cajas.crear"),
         pending("CrearCajaScreen", {service("CajasService"), service("SucursalesService"), service("EmpleadosService")})},
        {"/cajas/ver/:id", Guard::key("cajas.ver"), pending("VerCajaScreen", {service("CajasService"), id()})},
        {"/cajas/editar/:id", Guard::key("cajas.editar"),
         pending("EditarCajaScreen",
                 {service("CajasService"), service("SucursalesService"), service("EmpleadosService"), id()})},
        {"/flujo-caja", Guard::key("cajas.flujo.ver"),
         [](PageContext& c) -> QWidget* {
             HttpClient& client = pageClient(c);
             auto* flujos = c.make<FlujoCajaService>(client);
             auto* cajas = c.make<CajasService>(client);
             return inShell(c, new FlujoCajaScreen(*flujos, *cajas, *c.session()));
         }},
        {"/flujo-caja/contar-dinero", Guard::key("cajas.flujo.ver"),
         [](PageContext& c) -> QWidget* { return inShell(c, new ContarDineroScreen(*c.session())); }},
        {"/flujo-caja/conteo/:id", Guard::key("cajas.flujo.ver"),
         pending("ConteoCajaScreen", {service("FlujoCajaService"), id(), session()})},
        {"/flujo-caja/abrir", Guard::key("cajas.flujo.abrir"),
         pending("AbrirCajaScreen", {service("FlujoCajaService"), service("CajasService"), session()})},
        {"/flujo-caja/cerrar/:id", Guard::key("cajas.flujo.cerrar"),
         pending("CerrarCajaScreen", {service("FlujoCajaService"), id(), session()})},
    };
}

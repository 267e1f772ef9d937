#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "core/json.h"

namespace vok::test {
class FakeBackend;
struct RecordedRequest;
}  // namespace vok::test

namespace vok::devbackend {

// Loads the demo business from the fixture folder into the backend: the session
// (tenant, users, login, context, logout), the company record and one emulated
// resource per "<resource>.json" file (a list of rows; "__" in a file name stands
// for "/" in the resource path), then every module's routes, one handler per route.
// Returns an error text, empty on success: a fixture that cannot be read or is not
// JSON (named), or a route two modules register (both places named).
QString loadDemoBusiness(test::FakeBackend& backend, const QString& fixturesDir);

// The signed-in user of a request's bearer token (the sign-in's "user" record) and its
// tenant; nullopt for a request without a token of the demo's.
struct DemoSesion {
    Json usuario, tenant;
};
std::optional<DemoSesion> demoSesion(test::FakeBackend& backend, const test::RecordedRequest& request);
// The shop's own users (session.json, the maker's operator left out), as they sign in.
std::vector<Json> demoUsuariosTienda(test::FakeBackend& backend);

// The sales list and kitchen board demo (demo_ventas.cpp).
void registerVentasDemo(test::FakeBackend& backend);

// The restaurant's ingredients, their stock, production and transfers (demo_ingredientes.cpp).
void registerDemoIngredientes(test::FakeBackend& backend);

// Loyalty points and customer subscriptions (demo_suscripciones.cpp).
void registerDemoSuscripciones(test::FakeBackend& backend);

// Customers: lookups, list filters, forms and the balance log (demo_clientes.cpp). Needs the
// customers and the sessions loaded first: a customer with a balance starts with the entry
// that brought it there.
void registerClientesDemo(test::FakeBackend& backend);
// Writes to the customer's balance log what moved from `antes` to `despues` (two states of
// one customer record): its balance in favour and its credit limit, signed by the request's
// user; nothing when neither moved.
void demoAnotarSaldoCliente(test::FakeBackend& backend, const test::RecordedRequest& request, const Json& antes,
                            const Json& despues);

// The point of sale's customers, tables, combos and pending sales (demo_pos.cpp).
void registerPosDemo(test::FakeBackend& backend);

// The sale editor's lock, updates, invoices and delivered supplies (demo_editor.cpp).
void registerEditorDemo(test::FakeBackend& backend);
// Customer returns and the sales they are picked from (demo_devoluciones.cpp).
void registerDemoDevoluciones(test::FakeBackend& backend);

// The settings screens' colour record save and online storefront, and the update server
// (demo_configuracion.cpp).
void registerDemoConfiguracion(test::FakeBackend& backend);
// The folder whose version.json and archive the update server publishes (what
// scripts/package writes); empty: the running version, no archive.
void setDemoReleaseFolder(const QString& folder);
const QString& demoReleaseFolder();

// The catalogue's combos (demo_combos.cpp).
void registerDemoCombos(test::FakeBackend& backend);

// Supplies and the operational inventory (demo_insumos.cpp, demo_operativo.cpp).
void registerDemoInsumos(test::FakeBackend& backend);
void registerDemoOperativo(test::FakeBackend& backend);
// The damaged-stock quarantine (demo_danado.cpp).
void registerDemoDanado(test::FakeBackend& backend);

// Cash registers and their cash flows (demo_cajas.cpp).
void registerDemoCajas(test::FakeBackend& backend);
// Purchases: suppliers, the form's searches and recorded purchases (demo_compras.cpp).
void registerDemoCompras(test::FakeBackend& backend);
// Transfers between the branches and the transfer form's product search (demo_transferencias.cpp).
void registerDemoTransferencias(test::FakeBackend& backend);
// Expenses: the list, one record, the supplier lookup and the forms' saves (demo_gastos.cpp).
void registerDemoGastos(test::FakeBackend& backend);
// The supplier register (demo_proveedores.cpp).
void registerDemoProveedores(test::FakeBackend& backend);
// The date-range reports: sales details, tax invoices and expenses, profit (demo_reportes.cpp).
void registerDemoReportes(test::FakeBackend& backend);
// The record screens' resources: activities, deductions, benefits (demo_registros.cpp).
void registerDemoRegistros(test::FakeBackend& backend);
// The employees: the paged list with its filters, the lookups, the forms' saves and the
// photos (demo_empleados.cpp).
void registerDemoEmpleados(test::FakeBackend& backend);
// The CRM quotations: list with its state filter, records, lookups (demo_cotizaciones.cpp).
void registerDemoCotizaciones(test::FakeBackend& backend);
// The CRM orders and opportunities: records at the top level of their replies (demo_crm.cpp).
void registerDemoCrm(test::FakeBackend& backend);
// Accounting: currencies, accounting periods and balance records (demo_contabilidad.cpp).
void registerDemoContabilidad(test::FakeBackend& backend);
// The chart of accounts and the journal entries (demo_asientos.cpp).
void registerDemoAsientos(test::FakeBackend& backend);
// Departments, positions, contracts and commission movements (demo_rrhh_estructura.cpp).
void registerDemoRrhhEstructura(test::FakeBackend& backend);
// Attendance records, vacation requests and payrolls with their details (demo_rrhh_registros.cpp).
void registerDemoRrhhRegistros(test::FakeBackend& backend);
// The branches with their CAI shapes (demo_sucursales.cpp) and the users with their roles
// and linkable employees (demo_usuarios.cpp).
void registerDemoSucursales(test::FakeBackend& backend);
void registerDemoUsuarios(test::FakeBackend& backend);
// The roles and the permission catalogue (demo_roles.cpp).
void registerDemoRoles(test::FakeBackend& backend);
// The public sign-up of a new business and the SMS bridge page (demo_registro_empresa.cpp).
void registerDemoRegistroEmpresa(test::FakeBackend& backend, const QString& fixturesDir);
// The bridge page of the fixtures ("sms_bridge.html"), defining nubraSmsBridgeConfirm or
// not; empty when the file cannot be read. serveSmsBridgePage answers GET `path` with it.
QByteArray smsBridgePage(const QString& fixturesDir, bool withConfirm);
void serveSmsBridgePage(test::FakeBackend& backend, const QString& path, bool withConfirm,
                        const QString& fixturesDir = QStringLiteral(VOK_DEV_FIXTURES_DIR));
// The Firebase ID token the demo bridge page hands out for a phone, which the demo accepts.
QString demoFirebaseToken(const QString& phone);
// The operator console of the maker's super tenant: every business, their states, new
// ones, notices to their administrators, and the operator's own notification channel with
// this backend as its ntfy server (demo_master.cpp).
void registerDemoMaster(test::FakeBackend& backend);
Json demoOperatorNtfyConfig(const test::RecordedRequest& request);
// Fiscal settings: the taxes and the branches' CAI ranges (demo_fiscal.cpp).
void registerDemoFiscal(test::FakeBackend& backend);

}  // namespace vok::devbackend

/*
 * Sets up the shared detail page for one supplier: titles, paths, the edit permission, messages,
 * the fields to show and the call that fetches the record.
 */
#include "screens/proveedores/ver_proveedor_screen.h"

#include "services/proveedores_service.h"

// The values fill the base's settings by position, so their order must be kept. Each field pairs a
// visible label with a key of the record. The fetch function holds the service by reference, so
// the service must outlive the page.
VerProveedorScreen::VerProveedorScreen(ProveedoresService& service, const SessionView& session, qint64 id,
                                       QWidget* parent)
    : DetailCardScreen({QStringLiteral("Detalle de Proveedor"),
                        QStringLiteral("/proveedores"),
                        QStringLiteral("proveedores.editar"),
                        QStringLiteral("/proveedores/editar/"),
                        QStringLiteral("No se encontró el proveedor"),
                        QStringLiteral("Error cargando proveedor: "),
                        {{QStringLiteral("Categoría"), "categoria"},
                         {QStringLiteral("RTN"), "rtn"},
                         {QStringLiteral("Teléfono"), "telefono"},
                         {QStringLiteral("Email"), "email"},
                         {QStringLiteral("Dirección"), "direccion"}},
                        [&service](qint64 proveedor) { return service.obtenerProveedor(proveedor); }},
                       session, id, parent) {}

VerProveedorScreen::~VerProveedorScreen() = default;

#include "moc_ver_proveedor_screen.cpp"

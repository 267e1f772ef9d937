/*
 * Configures the shared DetailCardScreen for one table by giving it the texts, routes, edit
 * permission, fields to show and the function that reads the record.
 */
#include "screens/mesas/ver_mesa_screen.h"

#include "services/mesas_service.h"

// The reading function keeps a reference to the service, so the service must outlive the screen.
VerMesaScreen::VerMesaScreen(MesasService& service, const SessionView& session, qint64 id, QWidget* parent)
    : DetailCardScreen({QStringLiteral("Detalle de Mesa"),
                        QStringLiteral("/mesas"),
                        QStringLiteral("mesas.editar"),
                        QStringLiteral("/mesas/editar/"),
                        QStringLiteral("No se encontró la mesa"),
                        QStringLiteral("Error cargando mesa: "),
                        {{QStringLiteral("Capacidad"), "capacidad"},
                         {QStringLiteral("Estado"), "estado"},
                         {QStringLiteral("Comentarios"), "comentarios"}},
                        [&service](qint64 mesa) { return service.obtenerMesa(mesa); }},
                       session, id, parent) {}

VerMesaScreen::~VerMesaScreen() = default;

#include "moc_ver_mesa_screen.cpp"

/*
 * Fits the shared receipt screen to one expense: the base gets the title, the failure text and a
 * function that reads the expense, and the constructor then starts the load.
 */
#include "screens/gastos/recibo_gasto_screen.h"

#include <stdexcept>

#include "services/gastos_service.h"

namespace {

// The expense's read: a reply that is not an expense object fails it.
QCoro::Task<Json> reciboGastoLeer(GastosService* service, qint64 id) {
    QCoro::Task<Json> read = service->obtenerGasto(id);
    Json reply = co_await std::move(read);
    if (!reply.is_object()) throw std::runtime_error("Respuesta de gasto inválida");
    co_return reply;
}

}  // namespace

// The read function keeps a pointer to the service, so the service must outlive this page.
ReciboGastoScreen::ReciboGastoScreen(qint64 gastoId, GastosService& service, QWidget* parent)
    : ReciboRegistroScreen(recibo_registro::Tipo::Gasto, QStringLiteral("Recibo gasto #") + QString::number(gastoId),
                           QStringLiteral("No se pudo cargar el recibo de gasto"), service.client(),
                           [svc = &service, gastoId] { return reciboGastoLeer(svc, gastoId); },
                           QStringLiteral("/gastos"), parent) {
    _load();
}

#include "moc_recibo_gasto_screen.cpp"

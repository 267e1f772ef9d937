#include "screens/gastos/recibo_gasto_screen.h"

#include <stdexcept>

#include "services/gastos_service.h"

ReciboGastoScreen::ReciboGastoScreen(qint64 gastoId, GastosService& service, QWidget* parent)
    : ReciboRegistroScreen(recibo_registro::Tipo::Gasto, QStringLiteral("Recibo gasto #") + QString::number(gastoId),
                           QStringLiteral("No se pudo cargar el recibo de gasto"), service.client(),
                           QStringLiteral("/gastos"), parent),
      id_(gastoId),
      service_(service) {
    _load();
}

QCoro::Task<Json> ReciboGastoScreen::leerRegistro() {
    QCoro::Task<Json> read = service_.obtenerGasto(id_);
    Json reply = co_await std::move(read);
    if (!reply.is_object()) throw std::runtime_error("Respuesta de gasto inválida");
    co_return reply;
}

#include "moc_recibo_gasto_screen.cpp"

/*
 * Builds the receipt page without a parent, so the caller takes ownership.
 */
#include "screens/gastos/recibo_gasto_hook.h"

#include "screens/gastos/recibo_gasto_screen.h"

QWidget* crearReciboGastoPage(qint64 gastoId, GastosService& service) { return new ReciboGastoScreen(gastoId, service); }

#include "screens/gastos/recibo_gasto_hook.h"

#include "screens/gastos/recibo_gasto_screen.h"

QWidget* crearReciboGastoPage(int gastoId, GastosService& service) { return new ReciboGastoScreen(gastoId, service); }

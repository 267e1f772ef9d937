#include "screens/gastos/recibo_gasto_hook.h"

QWidget* crearReciboGastoPage(int, GastosService&) { return nullptr; }

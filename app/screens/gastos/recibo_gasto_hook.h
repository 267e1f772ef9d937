#pragma once

#include "core/qt_fwd.h"

class GastosService;

// The printable receipt of one expense, as a page to push over the list.
QWidget* crearReciboGastoPage(qint64 gastoId, GastosService& service);

#pragma once

// Public face of the customers: the expense form picks a customer through it.

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"

class ClientesService;

// "Seleccionar cliente para el gasto": the point of sale's customer list (loaded anew at
// every opening), sorted by name and filtered over name, DNI, RTN and telephone while
// the user types. Completes with the chosen customer's whole object, or none when the
// dialog was closed without a choice.
QCoro::Task<std::optional<Json>> showClientePickerDialog(ClientesService& service, QWidget* context);

#pragma once

// The customer choice of both sale screens: the "Seleccionar cliente" search over the
// customers the screen loaded, and who may create a customer on the spot.

#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "models/clientes_model.h"
#include "screens/clientes/cliente_busqueda_dialog.h"

class AuthService;
class ClientesService;

namespace pos_clientes {

// Title `nombre`, the RTN or phone subtitle, searched over `nombre`, `rtn` and
// `telefono` (the document number is not searched).
ClienteBusquedaFila fila(const clientes_model::Cliente& cliente);
std::vector<ClienteBusquedaFila> filas(const std::vector<clientes_model::Cliente>& clientes);

// Opens the search over `clientes` (the screen's list as it stands); the customer tapped,
// or none when the dialog was closed.
QCoro::Task<std::optional<clientes_model::Cliente>> buscar(QWidget* screen, std::vector<clientes_model::Cliente> clientes);

// The role "Admin" or the permission "clientes.crear".
bool puedeCrear(const AuthService& auth);

// The quick customer: refused with the error toast "No tiene permisos para crear
// clientes" without the right; else the created customer, or none.
QCoro::Task<std::optional<clientes_model::Cliente>> crearRapido(QWidget* screen, ClientesService& clientes,
                                                                const AuthService& auth);

}  // namespace pos_clientes

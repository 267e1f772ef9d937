#pragma once

// The company record the transfer screens read: its activity for the batch form, its
// name and logo for the batch sheet.

#include <qcoro/qcorotask.h>

#include "core/json.h"

class HttpClient;

namespace transferencias {

// "/empresa" on the transfers' client: the record, bare or under `empresa` or `data` in
// the reply (as the reply gives it when it holds none).
QCoro::Task<Json> leerEmpresa(HttpClient& client);

}  // namespace transferencias

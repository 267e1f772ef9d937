#pragma once

// Public face of the product screens: other modules open the stock dialogs through it.

#include <functional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"

class ProductosService;

// The stock dialogs (transfer, production) are opened from several product screens
// (the list, the detail page). They register here once, so that the screens need not
// depend on the dialogs' classes. An opener ends when its dialog closes and calls
// `onSuccess` (when set) after the server accepted the move.
namespace stock_dialogs {

using Opener = std::function<QCoro::Task<void>(QWidget* parent, Json producto, ProductosService& service,
                                               Json sucursales, std::function<void()> onSuccess)>;

void setTransfer(Opener opener);
void setProduce(Opener opener);
const Opener& transfer();  // empty when no dialog registered
const Opener& produce();

}  // namespace stock_dialogs

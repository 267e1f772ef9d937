/*
 * Keeps one opener per stock dialog in function-local statics, created on first use, so other
 * source files can register during static initialisation in whatever order.
 */
#include "screens/productos/stock/stock_dialog_openers.h"

namespace stock_dialogs {
namespace {
Opener& transferSlot() {
    static Opener f;
    return f;
}
Opener& produceSlot() {
    static Opener f;
    return f;
}
}  // namespace

void setTransfer(Opener opener) { transferSlot() = std::move(opener); }
void setProduce(Opener opener) { produceSlot() = std::move(opener); }
const Opener& transfer() { return transferSlot(); }
const Opener& produce() { return produceSlot(); }

}  // namespace stock_dialogs

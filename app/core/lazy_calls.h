#pragma once

#include <QtGlobal>

#include "engine/lazy_library.h"

// The call table of a system library opened at its first use (engine/lazy_library.h):
// `take(lib)` builds the table from the library's functions. Gives the table when the
// library opened and had every function, else null, after the warning
// "<what> no disponible: <why>" when `what` is given. Called to initialise a
// function-local static, so the library opens once, on whichever thread comes first.
template <class Calls, class Take>
const Calls* openLazyCalls(const char* soname, const char* what, Take take) {
    vok::engine::LazyLibrary lib(soname);
    static const Calls table = take(lib);
    if (lib.usable()) return &table;
    if (what) qWarning("%s no disponible: %s", what, lib.error().c_str());
    return nullptr;
}

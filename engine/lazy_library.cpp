#include "engine/lazy_library.h"

#include <dlfcn.h>

namespace vok::engine {

LazyLibrary::LazyLibrary(const char* soname) : soname_(soname) {
    // Its own symbols stay its own (RTLD_LOCAL): nothing else binds to them by accident.
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error_ = why ? why : soname_ + ": cannot be opened";
    }
}

void* LazyLibrary::symbol(const char* name) {
    if (!handle_) return nullptr;
    dlerror();
    void* address = dlsym(handle_, name);
    if (!address && error_.empty()) error_ = soname_ + ": " + name + " is missing";
    return address;
}

}  // namespace vok::engine

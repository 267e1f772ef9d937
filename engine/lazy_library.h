#pragma once

#include <string>

namespace vok::engine {

// A system library opened the first time a feature needs it rather than when the program
// starts: a library linked in is loaded and relocated at every start, called or not.
// Callers keep the functions they take in a function-local static table, so that the
// first use, on whichever thread, opens it once; the library then stays loaded.
class LazyLibrary {
public:
    explicit LazyLibrary(const char* soname);
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The named function, or null when the library or the function is missing.
    template <typename Fn>
    Fn* function(const char* name) {
        return reinterpret_cast<Fn*>(symbol(name));
    }
    // True when the library opened and every function asked of it so far was found.
    bool usable() const { return handle_ && error_.empty(); }
    // Why it is not usable (the loader's own words), empty when it is.
    const std::string& error() const { return error_; }

private:
    void* symbol(const char* name);

    std::string soname_;
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace vok::engine

// `VOK_LAZY_FUNCTION(lib, heif_context_alloc)`: that function from `lib`, typed as its header declares it.
#define VOK_LAZY_FUNCTION(library, fn) (library).function<decltype(::fn)>(#fn)

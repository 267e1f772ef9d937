// Stand-in for the application library: remembers the arguments it was given.
#include <string>
#include <vector>

#include "engine/host_context.h"

namespace {
std::vector<std::string> g_args;
int g_calls = 0;
}  // namespace

// Returns 0 only when the context, its view and its plugins are all set, otherwise 3. A null
// context still counts as a call and clears the remembered arguments.
extern "C" __attribute__((visibility("default"))) int vok_app_main(vok::engine::HostContext* context) {
    ++g_calls;
    g_args = context ? context->arguments : std::vector<std::string>{};
    return context && context->view && context->plugins ? 0 : 3;
}

// Points at the live list, which the next vok_app_main call overwrites.
extern "C" __attribute__((visibility("default"))) const std::vector<std::string>* fake_app_arguments() {
    return &g_args;
}

extern "C" __attribute__((visibility("default"))) int fake_app_calls() { return g_calls; }

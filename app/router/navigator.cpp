/*
 * Keeps one process-wide navigator pointer, cleared when that navigator is destroyed, and goes
 * back by popping a page or opening the fallback.
 */
#include "router/navigator.h"

namespace {
Navigator* g_navigator = nullptr;
}

Navigator::~Navigator() {
    if (g_navigator == this) g_navigator = nullptr;
}

Navigator* Navigator::instance() { return g_navigator; }
void Navigator::setInstance(Navigator* navigator) { g_navigator = navigator; }

void Navigator::back(const QString& fallback) {
    Navigator* n = instance();
    if (!n) return;
    if (n->canPop()) n->pop();
    else n->go(fallback);
}

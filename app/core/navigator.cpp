/*
 * Holds one process-wide navigator pointer, not owned here, and forwards the static calls to it.
 * With none installed, navigation does nothing and pages handed over are deleted.
 */
#include "core/navigator.h"

#include <QWidget>

namespace {
Navigator* g_navigator = nullptr;
}

Navigator::~Navigator() {
    // The comparison matters when a replacement is installed before the old navigator dies: the
    // new pointer then stays.
    if (g_navigator == this) g_navigator = nullptr;
}

Navigator* Navigator::instance() { return g_navigator; }
void Navigator::setInstance(Navigator* navigator) { g_navigator = navigator; }

void Navigator::go(const QString& location, const QVariant& extra) {
    if (Navigator* n = instance()) n->goTo(location, extra);
}

void Navigator::back(const QString& fallback) {
    Navigator* n = instance();
    if (!n) return;
    if (n->canPop()) n->pop();
    else n->goTo(fallback);
}

void Navigator::pushPage(QWidget* page) {
    // Deletion waits for the event loop, so the caller can finish using the page.
    if (page) page->deleteLater();
}

void Navigator::pushScreen(QWidget* page) {
    if (Navigator* n = instance()) n->pushPage(page);
    else if (page) page->deleteLater();
}

void Navigator::pushPageOutsideShell(QWidget* page) { pushPage(page); }

void Navigator::pushFullPage(QWidget* page) {
    if (Navigator* n = instance()) n->pushPageOutsideShell(page);
    else if (page) page->deleteLater();
}

#include "host/plugins/browser_window_plugin.h"

namespace vok::host {

int NativeBrowserWindowPlugin::openWindow(const Options&, Callbacks) { return -1; }
void NativeBrowserWindowPlugin::evaluateScript(int, const QString&) {}
void NativeBrowserWindowPlugin::closeWindow(int) {}

}  // namespace vok::host

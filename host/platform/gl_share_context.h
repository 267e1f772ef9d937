#pragma once

namespace vok::host::platform {

// Makes Qt's application-wide OpenGL context, the one the contexts of windows made later
// share with, unless there is one. Qt WebEngine draws its pages through it and cannot
// start without it. Linked into the program, the engine makes it itself as the application
// starts (as Qt::AA_ShareOpenGLContexts would), which costs every start a context; made
// here, it costs only the first browser window. Qt::AA_ShareOpenGLContexts stays off: set
// once the application runs it only draws a warning, and the engine needs the context, not
// the flag. Call it with the GUI application running, before the engine's libraries load.
void ensureGlobalShareContext();

}  // namespace vok::host::platform

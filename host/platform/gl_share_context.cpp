#include "host/platform/gl_share_context.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

// Qt GUI's setter and getter of that context: exported, though no public header declares
// them (Qt WebEngine declares them the same way).
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

namespace vok::host::platform {

namespace {

QOpenGLContext* ownContext = nullptr;

// As the application object goes, after the engine has shut down: its own clean-up is
// registered later, and these run latest first.
void releaseOwnContext() {
    if (qt_gl_global_share_context() == ownContext) qt_gl_set_global_share_context(nullptr);
    delete ownContext;
    ownContext = nullptr;
}

}  // namespace

void ensureGlobalShareContext() {
    if (qt_gl_global_share_context() || !QCoreApplication::instance()) return;
    ownContext = new QOpenGLContext;
    ownContext->setFormat(QSurfaceFormat::defaultFormat());
    // Without OpenGL the context stays invalid; the engine then draws in software.
    ownContext->create();
    qt_gl_set_global_share_context(ownContext);
    qAddPostRoutine(releaseOwnContext);
}

}  // namespace vok::host::platform

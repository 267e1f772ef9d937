#include "host/host_window.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdio>

#include "engine/plugin_registry.h"
#include "host/native_plugins.h"
#include "host/platform/font_config_warm_up.h"
#include "host/platform/title_bar_theme.h"

namespace vok::host {

HostWindow::HostWindow(EngineProject project, QWidget* parent)
    : QWidget(parent), project_(std::move(project)) {
    setAttribute(Qt::WA_QuitOnClose, false);
    // The font database is read from fontconfig on its first use, which every first frame
    // with text waits for. A pool thread reads it while the application library loads and
    // starts (the database is thread-safe; whoever asks meanwhile waits for the same read),
    // after the configuration the warm-up is loading, rather than a second parse beside it.
    QThreadPool::globalInstance()->start([] {
        platform::FontConfigWarmUp::waitUntilLoaded();
        QFontDatabase::families();
    });
    // Named as PNG: a bare file name makes Qt probe (and load) every image format plugin.
    setWindowIcon(QIcon(QPixmap(QStringLiteral(":/vok/icon-256.png"), "PNG")));
}

HostWindow::~HostWindow() { releaseView(); }

void HostWindow::setQuitWhenClosed(bool quit) { setAttribute(Qt::WA_QuitOnClose, quit); }

bool HostWindow::openWindow(const QString& title, const QPoint& origin, const QSize& size) {
    releaseView();
    setWindowTitle(title);
    // The window's size and origin as asked, kept inside the screen's available area when
    // that is smaller (a 1280×720 screen, a panel): no edge of the program off screen.
    QScreen* screen = QGuiApplication::screenAt(origin);
    if (!screen) screen = QGuiApplication::primaryScreen();
    setGeometry(keptOnScreen(QRect(origin, size), screen ? screen->availableGeometry() : QRect()));
    return onCreate();
}

QRect HostWindow::keptOnScreen(const QRect& wanted, const QRect& available) {
    if (!available.isValid()) return wanted;
    QRect r(wanted.topLeft(), wanted.size().boundedTo(available.size()));
    if (r.right() > available.right()) r.moveRight(available.right());
    if (r.bottom() > available.bottom()) r.moveBottom(available.bottom());
    if (r.left() < available.left()) r.moveLeft(available.left());
    if (r.top() < available.top()) r.moveTop(available.top());
    return r;
}

bool HostWindow::onCreate() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    view_ = new QWidget(this);
    view_->setObjectName(QStringLiteral("engineView"));
    layout->addWidget(view_);

    appLibrary_.setFileName(project_.appLibraryPath);
    appLibrary_.setLoadHints(QLibrary::ExportExternalSymbolsHint);
    if (!appLibrary_.load()) {
        lastError_ = QStringLiteral("No se pudo cargar la biblioteca de la aplicación: ") + appLibrary_.errorString();
        return false;
    }
    auto entry = reinterpret_cast<engine::AppEntryFn>(appLibrary_.resolve(engine::kAppEntrySymbol));
    if (!entry) {
        lastError_ = QStringLiteral("La biblioteca de la aplicación no tiene punto de entrada.");
        return false;
    }

    auto& registry = engine::PluginRegistry::instance();
    registerNativePlugins(registry);

    context_.arguments = project_.arguments;
    context_.view = view_;
    context_.plugins = &registry;
    context_.dataDir = project_.dataDir;
    if (const int rc = entry(&context_); rc != 0) {
        lastError_ = QStringLiteral("La aplicación no pudo iniciar (código %1).").arg(rc);
        return false;
    }

    // Show once the event loop has laid out and painted the root the entry built.
    QTimer::singleShot(0, this, [this] {
        if (shown_) return;
        shown_ = true;
        showNormal();
        if (QWindow* native = windowHandle()) native->installEventFilter(this);
        emit firstFrameShown();
    });
    return true;
}

void HostWindow::releaseView() {
    // The application's widgets live inside the view; they go before the window does.
    delete view_.data();
    delete layout();
}

bool HostWindow::event(QEvent* e) {
    if (e->type() == QEvent::ApplicationPaletteChange || e->type() == QEvent::ThemeChange) {
        if (titleBar_) titleBar_->apply();
    }
    return QWidget::event(e);
}

bool HostWindow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Expose && !titleBar_ && watched == windowHandle() && windowHandle()->isExposed()) {
        // The decoration's colour scheme needs the desktop's session bus, whose connection
        // costs more than a frame: it is read once the first frame is up, not before.
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            if (titleBar_) return;
            titleBar_ = new platform::TitleBarTheme(this);
            titleBar_->apply();
        });
    }
    return QWidget::eventFilter(watched, e);
}

}  // namespace vok::host

// The meta-object code compiles in this unit, not in one of its own that parses the
// same Qt headers again.
#include "moc_host_window.cpp"

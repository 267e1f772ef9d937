#pragma once

#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"

// Where screens ask to change route. The router installs the app's navigator; tests
// install one that records. `goTo` replaces the page, `push` stacks it; `extra` is the
// route data handed to the next screen (a reverted sale's cart, for one). `pushPage`
// stacks a screen already built (one with no route of its own, such as a ticket preview)
// over the current page at the same location; the back step pops it.
class Navigator {
public:
    virtual ~Navigator();
    virtual void goTo(const QString& location, const QVariant& extra = {}) = 0;
    virtual void push(const QString& location, const QVariant& extra = {}) = 0;
    // Takes ownership of `page`. A navigator that cannot stack pages drops it.
    virtual void pushPage(QWidget* page);
    // The same, the page standing outside the shell (no app bar, no menu): a full page
    // with a way back of its own, such as a record's receipt. By default as pushPage.
    virtual void pushPageOutsideShell(QWidget* page);
    // Stacks the page and finishes once that page has left the stack, whichever way it
    // left (a step back, a `go` replacing every page, the router going away); at once
    // when no page was stacked (a later navigation superseded it).
    virtual QCoro::Task<void> pushAndWait(const QString& location, const QVariant& extra = {}) = 0;
    virtual bool canPop() const = 0;
    virtual void pop() = 0;
    virtual QString currentLocation() const = 0;

    // The app-wide navigator, or nullptr before the router is built.
    static Navigator* instance();
    static void setInstance(Navigator* navigator);
    // `goTo` on the app-wide navigator; nothing before the router is built (or after it
    // went), so a screen needs no check of its own.
    static void go(const QString& location, const QVariant& extra = {});
    // One step back through the app-wide navigator, else to `fallback`; nothing
    // before the router is built.
    static void back(const QString& fallback);
    // `page` over the current one through the app-wide navigator; dropped before the
    // router is built.
    static void pushScreen(QWidget* page);
    // `page` over the current one, outside the shell, through the app-wide navigator;
    // dropped before the router is built.
    static void pushFullPage(QWidget* page);
};

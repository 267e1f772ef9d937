#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include "core/navigator.h"
#include "core/qt_fwd.h"
#include "router/route.h"

// Runs before every route's guard; may read the preferences store, so it is awaited.
using TopRedirect = std::function<QCoro::Task<std::optional<QString>>(const RouteState&)>;

// How a location was resolved: the route to show, or why there is none.
struct Resolution {
    enum class Outcome {
        Page,           // `route` matched and its guard let it through
        NotFound,       // no route matches `state.location`
        RedirectLimit,  // more redirects in a row than the router allows
        RedirectLoop,   // a redirect came back to a location already visited
    };
    Outcome outcome = Outcome::NotFound;
    RouteState state;                  // the final location (and its match, for Page)
    const RouteDef* route = nullptr;   // the matched row, for Page
    QStringList chain;                 // every location visited, the requested one first

    QString location() const { return state.uri(); }
};

// The path router: a table of top-level routes, one top redirect, a guard per route,
// a stack of pages. It is the app's Navigator.
class Router : public QObject, public Navigator {
    Q_OBJECT
public:
    static constexpr int kRedirectLimit = 5;

    Router(std::vector<RouteDef> routes, AppContext& app, TopRedirect topRedirect,
           QObject* parent = nullptr);
    ~Router() override;

    const std::vector<RouteDef>& routes() const { return routes_; }

    // The first row whose pattern matches the location's path, with its parameters.
    const RouteDef* match(const RouteLocation& location, RouteState* state = nullptr) const;

    // Match, top redirect, guard, again for each redirect; builds nothing.
    QCoro::Task<Resolution> resolve(QString location, QVariant extra = {}) const;

    // Resolves and shows the page; finishes once it is shown (or superseded by a later
    // navigation). `push` stacks the page, otherwise it replaces every page shown.
    QCoro::Task<void> navigate(QString location, QVariant extra = {}, bool push = false);

    // Navigator
    void goTo(const QString& location, const QVariant& extra = {}) override;
    // goTo, for a caller holding this router (not the app-wide navigator).
    void go(const QString& location, const QVariant& extra = {}) { goTo(location, extra); }
    void push(const QString& location, const QVariant& extra = {}) override;
    // In the shell when there is a session, at the current location.
    void pushPage(QWidget* page) override;
    // At the current location, the page itself filling the view.
    void pushPageOutsideShell(QWidget* page) override;
    QCoro::Task<void> pushAndWait(const QString& location, const QVariant& extra = {}) override;
    bool canPop() const override;
    void pop() override;
    QString currentLocation() const override;

    // Where the pages are shown (owned by whoever places it; the router only fills it).
    QStackedWidget* view() const;
    QWidget* currentPage() const;
    const RouteState* currentState() const;
    int depth() const { return int(stack_.size()); }

    // While held, a navigation is only told (navigationRequested) and not made: the walk
    // over the program's links learns where a control leads without leaving its screen.
    void holdNavigation(bool held) { held_ = held; }

signals:
    // A navigation was asked for while held, to `location` as the caller gave it.
    void navigationRequested(const QString& location);
    // A page was shown: the final location after redirects.
    void pageShown(const QString& location);
    // A page was taken off the stack (it is deleted later).
    void pageLeft(QWidget* page);

private:
    struct Entry {
        RouteState state;
        QPointer<QWidget> page;
    };

    QWidget* buildPage(const Resolution& resolution);
    // navigate(), handing back the page it stacked (none when superseded).
    QCoro::Task<QPointer<QWidget>> show(QString location, QVariant extra, bool push);
    void showTop();
    void stackPage(QWidget* page, bool inShell);

    std::vector<RouteDef> routes_;
    AppContext& app_;
    TopRedirect topRedirect_;
    QPointer<QStackedWidget> view_;
    std::vector<Entry> stack_;
    quint64 navigationSeq_ = 0;
    bool held_ = false;
};

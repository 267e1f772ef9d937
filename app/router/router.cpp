/*
 * Turns a location into a page on a stacked widget. resolve() matches it against the table,
 * follows redirects and guards, and builds nothing; buildPage() makes the page or an error page;
 * show() then replaces the stack or adds to it. Resolving can suspend, so show(), stackPage() and
 * pop() raise navigationSeq_ when they act, and a show() that wakes to a changed number gives up.
 * Pages and the view are held by QPointer because they can be deleted from outside.
 */
#include "router/router.h"

#include <QStackedWidget>

#include <qcoro/qcorosignal.h>

#include "router/route_builders.h"
#include "router/router_error_page.h"
#include "core/session_view.h"

namespace {

// Compares segment by segment, literals case-sensitively: "/productos/editar/:id" against
// productos, editar, 7 gives id = "7". `params` is written only on a full match, so a failed row
// leaves nothing behind.
bool matchPattern(const QString& pattern, const QStringList& segments, QHash<QString, QString>* params) {
    const QStringList parts = pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() != segments.size()) return false;
    QHash<QString, QString> found;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.startsWith(QLatin1Char(':'))) {
            // A parameter takes exactly one non-empty segment, whatever its text.
            if (segments[i].isEmpty()) return false;
            found.insert(part.mid(1), segments[i]);
        } else if (part != segments[i]) {
            return false;
        }
    }
    if (params) *params = std::move(found);
    return true;
}

// The form in which locations are compared when looking for a redirect loop.
QString canonical(const QString& location) { return RouteLocation::parse(location).toString(); }

}  // namespace

Router::Router(std::vector<RouteDef> routes, AppContext& app, TopRedirect topRedirect, QObject* parent)
    : QObject(parent), routes_(std::move(routes)), app_(app), topRedirect_(std::move(topRedirect)) {
    view_ = new QStackedWidget;
    view_->setObjectName(QStringLiteral("routerView"));
}

Router::~Router() {
    // Done here, before the members and the Navigator base end, so that instance() does not hand
    // out a router that is half destroyed.
    if (Navigator::instance() == this) Navigator::setInstance(nullptr);
    // A view that was never placed has no owner and is deleted here; a placed one belongs to its
    // parent.
    if (view_ && !view_->parent()) delete view_.data();
}

const RouteDef* Router::match(const RouteLocation& location, RouteState* state) const {
    const QStringList segments = location.segments();
    // The first match wins, so a literal row must stand before a parameter row of the same length
    // that would also take its path.
    for (const RouteDef& route : routes_) {
        QHash<QString, QString> params;
        if (!matchPattern(route.pattern, segments, &params)) continue;
        if (state) {
            state->location = location;
            state->pattern = route.pattern;
            state->name = route.name;
            state->params = std::move(params);
        }
        return &route;
    }
    // The location is recorded even without a match, because the error page names it.
    if (state) {
        state->location = location;
        state->pattern.clear();
        state->name.clear();
        state->params.clear();
    }
    return nullptr;
}

QCoro::Task<Resolution> Router::resolve(QString location, QVariant extra) const {
    // Watches for the router ending during the wait below; QPointer needs the non-const pointer.
    QPointer<Router> self(const_cast<Router*>(this));
    Resolution result;
    result.chain << canonical(location);
    QString current = location;
    int redirects = 0;

    for (;;) {
        RouteState state;
        const RouteDef* route = match(RouteLocation::parse(current), &state);
        state.extra = extra;
        result.state = state;
        if (!route) {
            result.outcome = Resolution::Outcome::NotFound;
            co_return result;
        }

        std::optional<QString> target;
        if (topRedirect_) {
            try {
                target = co_await topRedirect_(state);
            } catch (...) {
                // A redirect that cannot decide lets the route's own guard decide.
                target.reset();
            }
            // The coroutine frame outlives the router, so after the wait no member may be touched
            // until this has been checked.
            if (!self) {
                result.outcome = Resolution::Outcome::NotFound;
                co_return result;
            }
        }
        // The guard is asked only when the top redirect gave no target. Without a session view no
        // guard is evaluated and the matched route is shown.
        if (!target && app_.sessionView) target = route->guard.evaluate(*app_.sessionView);
        if (!target) {
            result.outcome = Resolution::Outcome::Page;
            result.route = route;
            co_return result;
        }

        ++redirects;
        const QString next = canonical(*target);
        // With a limit of 5, the sixth redirect ends here, before its target is added to the
        // chain.
        if (redirects > kRedirectLimit) {
            result.outcome = Resolution::Outcome::RedirectLimit;
            co_return result;
        }
        // Compared in canonical form. If /a leads to /b and /b back to /a, the chain ends as /a,
        // /b, /a, which the error page prints.
        if (result.chain.contains(next)) {
            result.chain << next;
            result.outcome = Resolution::Outcome::RedirectLoop;
            co_return result;
        }
        result.chain << next;
        current = *target;
    }
}

QWidget* Router::buildPage(const Resolution& resolution) {
    const QString where = resolution.state.location.path;
    switch (resolution.outcome) {
    case Resolution::Outcome::NotFound:
        return new RouterErrorPage(RouterErrorPage::Kind::NotFound, where,
                                   QStringLiteral("No hay ninguna página en esta dirección."));
    case Resolution::Outcome::RedirectLimit:
    case Resolution::Outcome::RedirectLoop:
        return new RouterErrorPage(RouterErrorPage::Kind::TooManyRedirects, where,
                                   QStringLiteral("La navegación se redirigió demasiadas veces: %1")
                                       .arg(resolution.chain.join(QStringLiteral(" → "))));
    case Resolution::Outcome::Page:
        break;
    }

    const RouteDef* route = resolution.route;
    QString failure;
    if (route && route->builder) {
        // If the builder throws or returns null, the context's destructor releases what it had
        // made so far.
        PageContext context(resolution.state, app_);
        context.setPlaceIn(view_);
        try {
            QWidget* page = route->builder(context);
            if (page) {
                // The hand-over must come before the context ends, or the page would be left using
                // a deleted client and services.
                context.attachTo(page);
                return page;
            }
            failure = QStringLiteral("La página no devolvió contenido.");
        } catch (const RouteBuildError& error) {
            failure = error.message();
        } catch (const std::exception& error) {
            failure = QStringLiteral("Error al construir la página: %1").arg(QString::fromUtf8(error.what()));
        } catch (...) {
            failure = QStringLiteral("Error desconocido al construir la página.");
        }
    } else {
        failure = QStringLiteral("La ruta no tiene página.");
    }
    return new RouterErrorPage(RouterErrorPage::Kind::BuildFailed, where, failure);
}

QCoro::Task<void> Router::navigate(QString location, QVariant extra, bool push) {
    auto shown = show(std::move(location), std::move(extra), push);
    co_await shown;
}

QCoro::Task<QPointer<QWidget>> Router::show(QString location, QVariant extra, bool push) {
    // Tested before the counter is raised, so a held request does not cancel a navigation that is
    // already resolving.
    if (held_) {
        emit navigationRequested(location);
        co_return QPointer<QWidget>();
    }
    // If navigation 1 is waiting when navigation 2 starts, the counter is 2; navigation 1 wakes
    // holding 1, sees the difference and stacks nothing.
    const quint64 seq = ++navigationSeq_;
    QPointer<Router> self(this);
    auto resolving = resolve(location, extra);
    Resolution resolution = co_await resolving;
    // A newer navigation started while this one waited: it wins.
    if (!self || seq != navigationSeq_ || !view_) co_return QPointer<QWidget>();

    QWidget* page = buildPage(resolution);
    if (!self || !view_) {
        delete page;
        co_return QPointer<QWidget>();
    }
    if (!push) {
        // Deferred: the screen asking to leave may still be on the call stack.
        std::vector<Entry> gone;
        // The swap leaves stack_ empty before any slot of pageLeft runs, so a slot that looks at
        // the router does not find the leaving pages.
        gone.swap(stack_);
        for (Entry& entry : gone) {
            if (entry.page) {
                view_->removeWidget(entry.page);
                entry.page->hide();
                entry.page->deleteLater();
            }
        }
        // Announced in a second pass, once every old page is out of the view.
        for (Entry& entry : gone) {
            if (entry.page) emit pageLeft(entry.page);
        }
        if (!self || !view_) co_return QPointer<QWidget>();
    }
    view_->addWidget(page);
    stack_.push_back(Entry{resolution.state, page});
    // Slots of pageShown may delete the page; the caller then receives a null pointer instead of a
    // dangling one.
    QPointer<QWidget> shownPage(page);
    showTop();
    emit pageShown(resolution.location());
    co_return shownPage;
}

namespace {

// Carries the end of a stacked page into the waiting coroutine's frame: QCoro resumes
// a signal await through the sender, which must outlive the wait (the page does not).
class PageLeaveRelay : public QObject {
    Q_OBJECT
public:
    void fire() {
        // Both connections can report the same page, first off the stack and later destroyed; only
        // the first report counts.
        if (fired_) return;
        fired_ = true;
        emit left();
    }
signals:
    void left();

private:
    bool fired_ = false;
};

}  // namespace

QCoro::Task<void> Router::pushAndWait(const QString& location, const QVariant& extra) {
    QPointer<Router> self(this);
    auto shown = show(location, extra, true);
    QPointer<QWidget> page = co_await shown;
    // No page means the navigation was held or superseded, so there is nothing to wait for.
    if (!self || !page) co_return;
    PageLeaveRelay relay;
    QWidget* watched = page.data();
    // Whichever comes first: off the stack, or deleted (with the router's view, too).
    connect(this, &Router::pageLeft, &relay, [&relay, watched](QWidget* left) {
        if (left == watched) relay.fire();
    }, Qt::DirectConnection);
    connect(watched, &QObject::destroyed, &relay, [&relay] { relay.fire(); }, Qt::DirectConnection);
    co_await qCoro(&relay, &PageLeaveRelay::left);
}

// The returned task is dropped, but a QCoro coroutine runs on without it. The call may therefore
// return before the page is shown.
void Router::goTo(const QString& location, const QVariant& extra) { navigate(location, extra, false); }

void Router::push(const QString& location, const QVariant& extra) { navigate(location, extra, true); }

void Router::pushPage(QWidget* page) { stackPage(page, true); }

void Router::pushPageOutsideShell(QWidget* page) { stackPage(page, false); }

// Stacks a ready-made widget without matching, redirects or guards, and takes it over even when
// the view is gone.
void Router::stackPage(QWidget* page, bool inShell) {
    if (!page) return;
    if (!view_) {
        page->deleteLater();
        return;
    }
    ++navigationSeq_;  // a navigation still resolving must not land under the pushed page
    // The pushed page borrows the state of the page below, so currentLocation() stays the same; on
    // an empty stack the state is blank.
    RouteState state = stack_.empty() ? RouteState{} : stack_.back().state;
    PageContext context(state, app_);
    QWidget* shown = inShell ? route::inShell(context, page) : page;
    view_->addWidget(shown);
    stack_.push_back(Entry{state, shown});
    showTop();
    emit pageShown(currentLocation());
}

bool Router::canPop() const { return stack_.size() > 1; }

void Router::pop() {
    // The bottom page stays, so the view is not left empty by going back.
    if (stack_.size() <= 1) return;
    ++navigationSeq_;  // a navigation still resolving must not land on top of the popped state
    Entry top = stack_.back();
    stack_.pop_back();
    if (top.page) {
        if (view_) view_->removeWidget(top.page);
        top.page->hide();
        top.page->deleteLater();
    }
    showTop();
    emit pageShown(currentLocation());
    // Sent last, when the page below is already current. The pointer is still good because
    // deleteLater() waits for the event loop.
    if (top.page) emit pageLeft(top.page);
}

QString Router::currentLocation() const {
    if (stack_.empty()) return QStringLiteral("/");
    return stack_.back().state.uri();
}

QStackedWidget* Router::view() const { return view_; }

QWidget* Router::currentPage() const { return stack_.empty() ? nullptr : stack_.back().page.data(); }

const RouteState* Router::currentState() const { return stack_.empty() ? nullptr : &stack_.back().state; }

void Router::showTop() {
    // The top page may have been deleted from outside while its entry stayed on the stack.
    if (!view_ || stack_.empty() || !stack_.back().page) return;
    view_->setCurrentWidget(stack_.back().page);
}

#include "router.moc"

#include "moc_router.cpp"

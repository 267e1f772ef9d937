#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/qt_fwd.h"
#include "core/route_location.h"

class SessionView;
class AuthService;
class HttpClient;
class VentasService;

// What builders and guards read of the current navigation.
struct RouteState {
    RouteLocation location;          // the matched location (after redirects)
    QString pattern;                 // the route's pattern, "/productos/editar/:id"
    QString name;                    // the route's name, when it has one
    QHash<QString, QString> params;  // path parameters by name, decoded text
    QVariant extra;                  // route data handed over with the navigation

    QString uri() const { return location.toString(); }
    // ":name" read as a decimal integer; throws RouteBuildError when it is not one.
    qint64 intParam(const QString& name) const;
    // ":name" as the text of its segment, without conversion.
    QString textParam(const QString& name) const;
    // A query value read as an integer: absent, empty or not an integer gives none.
    std::optional<qint64> queryInt(const QString& name) const;
};

// A route's guard: the location to go to instead, or none to show the route.
struct Guard {
    enum class Kind {
        None,             // no test at all, not even the session
        Home,             // session only; without a token "/login?reason=unauthorized"
        Key,              // session, then one permission key
        AnyOf,            // session, then at least one of the keys, in order
        AllOf,            // session, then every key
        SessionOnly,      // session, nothing more
        OperatorConsole,  // session, then an administrator of the super tenant
        AlwaysHome,       // "/" whatever the session
    };

    Kind kind = Kind::None;
    QStringList keys;

    static Guard none() { return {Kind::None, {}}; }
    static Guard home() { return {Kind::Home, {}}; }
    static Guard key(const QString& key) { return {Kind::Key, {key}}; }
    static Guard anyOf(QStringList keys) { return {Kind::AnyOf, std::move(keys)}; }
    static Guard allOf(QStringList keys) { return {Kind::AllOf, std::move(keys)}; }
    static Guard sessionOnly() { return {Kind::SessionOnly, {}}; }
    static Guard operatorConsole() { return {Kind::OperatorConsole, {}}; }
    static Guard alwaysHome() { return {Kind::AlwaysHome, {}}; }

    std::optional<QString> evaluate(const SessionView& session) const;
    QString describe() const;  // for error texts and test failures
};

// What MyApp shares with every builder for the life of the router.
struct AppContext {
    AuthService* session = nullptr;          // handed to the screens that take the session
    const SessionView* sessionView = nullptr;  // what the guards read
    HttpClient* sharedClient = nullptr;      // the page-independent session client
    VentasService* sharedVentas = nullptr;   // the one sales client of "/ventas…" and "/apartados…"
    QString updateBaseUrl;                   // the update server (a build setting)
};

// Handed to a builder: the route state, the app's shared objects and a place to keep
// the page's own client and services, which end with the page.
class PageContext {
public:
    PageContext(const RouteState& state, AppContext& app);
    ~PageContext();
    PageContext(const PageContext&) = delete;
    PageContext& operator=(const PageContext&) = delete;

    const RouteState& state() const { return state_; }
    AppContext& app() const { return app_; }
    AuthService* session() const { return app_.session; }
    VentasService* sharedVentas() const { return app_.sharedVentas; }

    // ":id" as an integer (RouteBuildError when it is not one).
    qint64 id() const { return state_.intParam(QStringLiteral("id")); }

    // Keeps an object alive as long as the page; objects end in the reverse order of
    // keeping (services before the client they use). Returns the raw pointer.
    template <class T>
    T* keep(std::unique_ptr<T> object) {
        T* raw = object.get();
        kept_.push_back(std::shared_ptr<void>(std::move(object)));
        return raw;
    }
    template <class T, class... Args>
    T* make(Args&&... args) {
        return keep(std::make_unique<T>(std::forward<Args>(args)...));
    }

    // Hands what was kept to the built page (called by the router after the builder).
    void attachTo(QObject* page);

    // Where the router places the page, if known. A page that stands without the shell
    // can be made inside it: moving a finished widget tree under a styled parent restyles
    // every widget in it once more.
    QWidget* placeIn() const { return placeIn_; }
    void setPlaceIn(QWidget* parent) { placeIn_ = parent; }

private:
    const RouteState& state_;
    AppContext& app_;
    QWidget* placeIn_ = nullptr;
    std::vector<std::shared_ptr<void>> kept_;
};

using RouteBuilder = std::function<QWidget*(PageContext&)>;

// One row of the route table.
struct RouteDef {
    RouteDef(QString pattern, Guard guard, RouteBuilder builder, QString name = {})
        : pattern(std::move(pattern)), guard(std::move(guard)), builder(std::move(builder)), name(std::move(name)) {}

    QString pattern;
    Guard guard;
    RouteBuilder builder;
    QString name;  // optional route name
};

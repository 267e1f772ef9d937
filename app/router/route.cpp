/*
 * Reads typed values out of a matched route, decides whether a session may see it, and ties a
 * page's helper objects to the page's life. A guard answers with the location to go to instead, or
 * nullopt to let the route show. PageContext collects objects while a builder runs; attachTo()
 * then moves them into a child of the page, and whatever was not handed over ends with the
 * context.
 */
#include "router/route.h"

#include <QObject>

#include "core/session_view.h"

qint64 RouteState::intParam(const QString& name) const {
    const QString text = params.value(name);
    const auto value = parseRouteInt(text);
    if (!value) {
        throw RouteBuildError(
            QStringLiteral("El identificador «%1» de la dirección %2 no es un número válido.")
                .arg(text, location.path));
    }
    return *value;
}

// A name the pattern does not have gives an empty string, not an error.
QString RouteState::textParam(const QString& name) const { return params.value(name); }

std::optional<qint64> RouteState::queryInt(const QString& name) const {
    const auto value = location.queryValue(name);
    if (!value) return std::nullopt;
    return parseRouteInt(*value);
}

std::optional<QString> Guard::evaluate(const SessionView& session) const {
    const QString home = QStringLiteral("/");
    const QString login = QStringLiteral("/login");
    switch (kind) {
    case Kind::None:
        return std::nullopt;
    case Kind::AlwaysHome:
        return home;
    case Kind::Home:
        if (!session.hasToken()) return QStringLiteral("/login?reason=unauthorized");
        return std::nullopt;
    case Kind::SessionOnly:
        if (!session.hasToken()) return login;
        return std::nullopt;
    case Kind::Key:
        if (!session.hasToken()) return login;
        // Testing for an empty list first keeps first() from being called on one; a Key guard
        // without a key sends the session home.
        if (keys.isEmpty() || !session.hasPermission(keys.first())) return home;
        return std::nullopt;
    case Kind::AnyOf:
        if (!session.hasToken()) return login;
        // One held key is enough. With an empty list the loop finds nothing and the answer is
        // home.
        for (const QString& key : keys) {
            if (session.hasPermission(key)) return std::nullopt;
        }
        return home;
    case Kind::AllOf:
        if (!session.hasToken()) return login;
        // Without this test an empty list would fall through the loop below and let in every
        // session that has a token.
        if (keys.isEmpty()) return home;
        for (const QString& key : keys) {
            if (!session.hasPermission(key)) return home;
        }
        return std::nullopt;
    case Kind::OperatorConsole:
        if (!session.hasToken()) return login;
        if (!session.isMasterTenantAdmin()) return home;
        return std::nullopt;
    }
    return home;
}

QString Guard::describe() const {
    switch (kind) {
    case Kind::None: return QStringLiteral("none");
    case Kind::Home: return QStringLiteral("home");
    case Kind::Key: return QStringLiteral("key:") + keys.join(QLatin1Char(','));
    case Kind::AnyOf: return QStringLiteral("any:") + keys.join(QLatin1Char(','));
    case Kind::AllOf: return QStringLiteral("all:") + keys.join(QLatin1Char(','));
    case Kind::SessionOnly: return QStringLiteral("session");
    case Kind::OperatorConsole: return QStringLiteral("operator");
    case Kind::AlwaysHome: return QStringLiteral("always-home");
    }
    return {};
}

namespace {

// Owns a page's client and services; a child of the page, so it ends with it, after
// the screen (which was parented first and is deleted first).
class PageResources : public QObject {
public:
    explicit PageResources(std::vector<std::shared_ptr<void>> kept) : kept_(std::move(kept)) {
        setObjectName(QStringLiteral("pageResources"));
    }
    ~PageResources() override {
        while (!kept_.empty()) kept_.pop_back();
    }

private:
    std::vector<std::shared_ptr<void>> kept_;
};

}  // namespace

PageContext::PageContext(const RouteState& state, AppContext& app) : state_(state), app_(app) {}

PageContext::~PageContext() {
    // A builder that failed leaves what it made here: release it newest first.
    while (!kept_.empty()) kept_.pop_back();
}

void PageContext::attachTo(QObject* page) {
    if (!page || kept_.empty()) return;
    auto* holder = new PageResources(std::move(kept_));
    // A moved-from vector is only promised to be valid, so it is emptied here and the context's
    // destructor finds nothing to release.
    kept_.clear();
    holder->setParent(page);
}

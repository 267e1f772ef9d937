#pragma once

#include <memory>

#include <QWidget>

struct AppContext;
class AuthService;
class HttpClient;
class Router;
class SessionView;
class VentasService;

// The root of the user interface: holds the session, makes the router with its route
// table and top redirect, and shows the router's current page.
class MyApp : public QWidget {
    Q_OBJECT
public:
    // `sessionView` is what the guards read of `session` (AuthSessionView<AuthService>).
    MyApp(AuthService* session, const SessionView* sessionView, QWidget* parent = nullptr);
    ~MyApp() override;

    // Makes the router (once) and opens "/": the top redirect and the guard of "/"
    // then decide between the tour, the login and the home dashboard.
    void build();

    Router* router() const { return router_.get(); }
    AppContext& context() { return *context_; }

private:
    std::unique_ptr<AppContext> context_;
    // One session client and the one sales client over it, shared by the sales routes
    // for the whole run (pages make their own clients for everything else).
    std::unique_ptr<HttpClient> sharedClient_;
    std::unique_ptr<VentasService> sharedVentas_;
    std::unique_ptr<Router> router_;
};

#pragma once

#include <optional>

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "shell/drawer_menu.h"

class AnimatedGradientTitle;
class AuthService;
class EmpresaActual;
class NotificationBell;

// The frame of every signed-in page: the app bar (menu, title, bell, point-of-sale and
// quick-sale buttons, theme switch), the slide-in drawer with the company header and
// the menu the session may see, and the page's screen as the body. One shell per page;
// the company record and logo come from the run's one copy (EmpresaActual), so a new
// page asks the backend for neither.
class LayoutScreen : public QWidget {
    Q_OBJECT
public:
    // `body` becomes the shell's child; `location` is the page's path (its drawer entry
    // is marked).
    LayoutScreen(AuthService& session, QWidget* body, const QString& location = {}, QWidget* parent = nullptr);
    ~LayoutScreen() override;

    struct State {
        std::optional<Json> empresa;    // absent until the first successful load
        std::optional<QString> logoUrl;  // absent without a logo
    };
    const State& state() const { return state_; }

    // The company record of a GET "/empresa" reply: its `empresa` object, else its
    // `data` object, else the reply itself; anything but an object gives an empty map.
    static Json normalizeEmpresaData(const Json& reply);
    // A flag of the record: booleans as they are, "1"/"true" (any case, trimmed) as true.
    static bool empresaBool(const std::optional<Json>& empresa, const std::string& key);
    static bool esRestaurante(const std::optional<Json>& empresa);
    // The base address, "/imagenes/" and the trimmed `logo`; none when that is blank.
    static std::optional<QString> logoAddress(const Json& empresa, const QString& baseUrl);

    bool restaurant() const { return esRestaurante(state_.empresa); }
    bool quickSaleEnabled() const { return empresaBool(state_.empresa, "venta_rapida"); }
    bool can(const QString& key) const;
    DrawerMenu::VisibleMenu visibleMenu() const;

    QWidget* body() const { return body_; }
    QToolButton* menuButton() const { return menuButton_; }
    NotificationBell* bell() const { return bell_; }
    QToolButton* posButton() const { return posButton_; }
    QToolButton* quickSaleButton() const { return quickSaleButton_; }
    QToolButton* themeButton() const { return themeButton_; }
    QWidget* drawer() const { return drawer_; }
    // The drawer's header labels and buttons; asking for them builds the drawer's content
    // if it is not built yet (it is built when first shown, not with the page).
    QLabel* userLabel();
    QLabel* logoLabel();
    bool showsAssetLogo() const { return !logoLoaded_; }
    bool isDrawerOpen() const { return drawerOpen_; }
    // The drawer's buttons (section headers, entries, logout), in drawer order.
    QList<QAbstractButton*> drawerButtons();
    QAbstractButton* drawerButton(const QString& label);
    // How many times this shell has built its drawer's content (a page change builds none).
    int drawerBuilds() const { return drawerBuilds_; }

    void openDrawer(bool animated = true);
    void closeDrawer(bool animated = true);

    // "Cerrar sesión": waits for the session to end, then "/login" while still shown.
    QCoro::Task<void> logout();

signals:
    void empresaLoaded();
    void logoChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildAppBar(QVBoxLayout* column);
    void refreshAppBar();
    void refreshTitleBackdrop();
    void refreshThemeButton();
    void buildDrawer();
    // Builds the drawer's content when what it shows changed since it was built (or it
    // never was): the visible menu, the user, the theme.
    void ensureDrawerContent();
    QStringList drawerContentKey() const;
    void rebuildDrawerContent();
    void placeDrawer();
    void showLogo();
    void applyEmpresa();
    void applyLogo();
    void navigate(const QString& target);

    AuthService& session_;
    QPointer<EmpresaActual> empresa_;
    QString location_;
    State state_;
    QPixmap logo_;  // the backend's logo once fetched
    bool logoLoaded_ = false;
    bool drawerOpen_ = false;
    bool loggingOut_ = false;
    QStringList drawerKey_;  // what the built content shows; empty while none is built
    int drawerBuilds_ = 0;

    QWidget* appBar_ = nullptr;
    AnimatedGradientTitle* title_ = nullptr;
    QToolButton* menuButton_ = nullptr;
    NotificationBell* bell_ = nullptr;
    QToolButton* posButton_ = nullptr;
    QToolButton* quickSaleButton_ = nullptr;
    QToolButton* themeButton_ = nullptr;
    QWidget* body_ = nullptr;
    QScrollArea* pageScroll_ = nullptr;

    QWidget* scrim_ = nullptr;
    QWidget* drawer_ = nullptr;
    QScrollArea* drawerScroll_ = nullptr;
    QLabel* logoLabel_ = nullptr;
    QLabel* userLabel_ = nullptr;
    QPropertyAnimation* slide_ = nullptr;
};

#pragma once

#include <optional>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"

class AnimatedGradientTitle;
class AuthService;
class BusySpinner;
class TenantDialog;

// "/login": where a user of a business signs in, and where the business's tenant id is
// entered once per PC (it stays in the preferences and survives logouts).
class LoginScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLoginTimeoutMs = 30000;

    explicit LoginScreen(AuthService& session, QWidget* parent = nullptr);
    ~LoginScreen() override;

    struct State {
        bool busy = false;
        std::optional<QString> tenantLabel;  // the stored tenant id as read or saved
        QString tenantDialogText;            // kept so the dialog shows the last value
    };
    const State& state() const { return state_; }

    // The whole sign-in: validation, tenant check, login with its time limit, the
    // business's colours, the welcome and the move to "/". Never throws.
    QCoro::Task<void> submitLogin();
    void openTenantDialog();
    // "Guardar" of the tenant dialog; true when a tenant was stored.
    bool saveTenant();

    // Tests shorten the limit; users always get kLoginTimeoutMs.
    void setLoginTimeoutMs(int ms) { timeoutMs_ = ms; }

    QLineEdit* loginField() const { return login_; }
    QLineEdit* passwordField() const { return password_; }
    QLabel* loginError() const { return loginError_; }
    QLabel* passwordError() const { return passwordError_; }
    QPushButton* submitButton() const { return submit_; }
    QPushButton* registerButton() const { return register_; }
    QPushButton* tenantButton() const { return tenantFab_; }
    QLabel* tenantLine() const { return tenantLine_; }
    TenantDialog* tenantDialog() const;
    AnimatedGradientTitle* title() const { return title_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildUi();
    void checkTenant();
    bool validate();
    void setBusy(bool busy);
    void showTenantLabel();
    void placeFab();
    void toast(const QString& text, bool error = false, bool success = false);

    AuthService& session_;
    State state_;
    int timeoutMs_ = kLoginTimeoutMs;

    AnimatedGradientTitle* title_ = nullptr;
    QLineEdit* login_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLabel* loginError_ = nullptr;
    QLabel* passwordError_ = nullptr;
    QPushButton* submit_ = nullptr;
    BusySpinner* spinner_ = nullptr;
    QLabel* tenantLine_ = nullptr;
    QPushButton* register_ = nullptr;
    QPushButton* tenantFab_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QPointer<TenantDialog> dialog_;
};

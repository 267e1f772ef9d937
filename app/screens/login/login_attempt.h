#pragma once

#include <exception>
#include <memory>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <qcoro/qcorotask.h>

class AuthService;

// One sign-in with a time limit. When the limit passes first, the request is aborted
// and the attempt waits for the login to wind down, so that what the screen reports is
// what happened: a reply that had already been accepted is a sign-in, and no reply
// that comes later can sign the user in behind a "time-out" message.
class LoginAttempt : public QObject {
    Q_OBJECT
public:
    enum class Outcome { SignedIn, TimedOut, Failed };

    // Made with make(); it lives until its login has ended, even when the screen that
    // started it closes first.
    static std::shared_ptr<LoginAttempt> make(AuthService& session, int timeoutMs);
    ~LoginAttempt() override;

    // Never throws; for Failed, error() holds what the login threw.
    QCoro::Task<Outcome> run(QString login, QString password);
    std::exception_ptr error() const { return error_; }

signals:
    void settled();     // the login ended or the limit passed
    void loginEnded();  // the login ended

private:
    LoginAttempt(AuthService& session, int timeoutMs);
    static QCoro::Task<void> drive(std::shared_ptr<LoginAttempt> self, QString login, QString password);

    QPointer<AuthService> session_;
    int timeoutMs_;
    QTimer limit_;
    bool loginDone_ = false;
    bool started_ = false;
    std::exception_ptr error_;
    std::weak_ptr<LoginAttempt> weakSelf_;
};

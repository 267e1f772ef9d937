#include "screens/login/login_attempt.h"

#include <qcoro/qcorosignal.h>

#include "core/auth_service.h"
#include "core/http_client.h"

std::shared_ptr<LoginAttempt> LoginAttempt::make(AuthService& session, int timeoutMs) {
    std::shared_ptr<LoginAttempt> attempt(new LoginAttempt(session, timeoutMs));
    attempt->weakSelf_ = attempt;
    return attempt;
}

LoginAttempt::LoginAttempt(AuthService& session, int timeoutMs) : session_(&session), timeoutMs_(timeoutMs) {
    limit_.setSingleShot(true);
    connect(&limit_, &QTimer::timeout, this, &LoginAttempt::settled);
}

LoginAttempt::~LoginAttempt() = default;

QCoro::Task<void> LoginAttempt::drive(std::shared_ptr<LoginAttempt> self, QString login, QString password) {
    try {
        if (!self->session_) throw LoginError(QStringLiteral("La sesión ya no está disponible."));
        co_await self->session_->login(login, password);
    } catch (...) {
        self->error_ = std::current_exception();
    }
    self->loginDone_ = true;
    self->limit_.stop();
    emit self->loginEnded();
    emit self->settled();
}

QCoro::Task<LoginAttempt::Outcome> LoginAttempt::run(QString login, QString password) {
    // The frame keeps the attempt alive while it waits on its own signals.
    std::shared_ptr<LoginAttempt> keep = weakSelf_.lock();
    if (started_) co_return Outcome::Failed;
    started_ = true;
    limit_.start(timeoutMs_);
    drive(keep, std::move(login), std::move(password));

    if (!loginDone_) co_await qCoro(this, &LoginAttempt::settled);
    if (!loginDone_) {
        // The limit passed first: abort what the session's client still has in flight
        // (the login, or the context read that follows it) and wait for the login to end.
        if (session_ && session_->client()) session_->client()->cancelAll();
        if (!loginDone_) co_await qCoro(this, &LoginAttempt::loginEnded);
        if (error_) co_return Outcome::TimedOut;
    }
    co_return error_ ? Outcome::Failed : Outcome::SignedIn;
}

#include "moc_login_attempt.cpp"

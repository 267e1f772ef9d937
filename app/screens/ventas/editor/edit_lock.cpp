/*
 * Holds the server's edit lock on a stored sale for as long as the editor needs it. acquire
 * obtains a token and starts the timer, whose heartbeat renews it, and ensureForMutation acquires
 * again when the expiry is near or unknown. Their answers all pass through applyResponse, which
 * replaces token and expiry together. enCurso_ keeps acquire and heartbeat from overlapping, and
 * both check a QPointer after the request because the editor may be gone by then.
 */
#include "screens/ventas/editor/edit_lock.h"
#include "core/honduras_clock.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include "core/api_error.h"
#include "core/http_client.h"
#include "models/json_readers.h"
#include "services/ventas_service.h"

namespace {

// Runs on the shared sales client's HTTP client, in a frame of its own: the release may end
// after the editor is gone, and at the program's end the shared service may go before the
// screens (then there is nothing left to send it on).
QCoro::Task<void> releaseLockDetached(QPointer<HttpClient> client, qint64 id, QString token) {
    if (!client) co_return;
    try {
        VentasService ventas(*client);
        auto task = ventas.releaseEditLock(id, token);
        co_await std::move(task);
    } catch (...) {
    }
}

}  // namespace

EditLock::EditLock(VentasService& ventas, std::function<qint64()> ventaId, QObject* parent)
    : QObject(parent),
      ventas_(ventas),
      releaseClient_(&ventas.client()),
      ventaId_(std::move(ventaId)),
      timer_(new QTimer(this)) {
    clock_ = [] { return HondurasClock::nowUtc(); };
    timer_->setInterval(15000);
    connect(timer_, &QTimer::timeout, this, [this] { heartbeat(); });
    // Under a plain QCoreApplication the cast gives null, and the lock then works without renewals
    // on returning to the foreground.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) onApplicationActive();
        });
}

EditLock::~EditLock() = default;

void EditLock::setIntervalMs(int ms) { timer_->setInterval(ms); }

bool EditLock::heartbeatActivo() const { return timer_->isActive(); }

// Accepts the fields inside a `lock` object or at the top level. Both values are replaced, so a
// field absent from the answer is cleared: a token without `expires_at` leaves the expiry unknown,
// and ensureForMutation will acquire again.
void EditLock::applyResponse(const Json& answer) {
    const Json* source = &answer;
    if (answer.is_object())
        if (const auto it = answer.find("lock"); it != answer.end() && it->is_object()) source = &*it;
    std::optional<QString> token;
    std::optional<QDateTime> expira;
    if (source->is_object()) {
        if (const Json* t = json_readers::field(*source, "token")) token = json_readers::textForm(*t);
        if (const Json* e = json_readers::field(*source, "expires_at")) {
            const QString text = json_readers::textForm(*e).trimmed();
            if (!text.isEmpty()) expira = json_readers::parseIsoDateTime(text);
        }
    }
    token_ = token;
    expira_ = expira;
    emit changed();
}

void EditLock::startHeartbeat() {
    timer_->stop();
    // After dispose the timer stays stopped, even if an acquire still under way succeeds later.
    if (!disposed_) timer_->start();
}

void EditLock::stopHeartbeat() { timer_->stop(); }

void EditLock::clearToken() {
    token_.reset();
    emit changed();
}

QCoro::Task<bool> EditLock::acquire() {
    const qint64 id = ventaId_();
    if (id < 1) co_return true;
    // Another request is running: the reply is whether a token is held right now, without waiting
    // for that request.
    if (enCurso_) co_return token_.has_value();
    QPointer<EditLock> self(this);
    enCurso_ = true;
    VentasService* ventas = &ventas_;
    const std::optional<QString> held = token_;
    std::optional<QString> failure;
    try {
        auto task = ventas->acquireEditLock(id, held);
        const Json answer = co_await std::move(task);
        if (!self) co_return false;
        applyResponse(answer);
        startHeartbeat();
    } catch (const std::exception& e) {
        failure = apiErrorMessage(e, QStringLiteral("No se pudo reservar la edición de esta venta."));
    }
    // The failure is handled here because C++ does not allow co_await inside a catch block.
    if (!self) co_return false;
    if (failure) {
        stopHeartbeat();
        auto task = reportLost(*failure);
        co_await std::move(task);
        // Cleared only after the handler ends, so no heartbeat starts while the notice is showing.
        // The handler may close the editor, hence the new check.
        if (self) enCurso_ = false;
        co_return false;
    }
    enCurso_ = false;
    co_return true;
}

QCoro::Task<bool> EditLock::ensureForMutation() {
    if (ventaId_() < 1) co_return true;
    // With an expiry of 12:00:00, a change at 11:59:50 still goes ahead on the held token; one at
    // 11:59:51 acquires first.
    if (token_ && expira_ && clock_() <= expira_->addSecs(-10)) co_return true;
    auto task = acquire();
    co_return co_await std::move(task);
}

// A 409 stops the timer and reports the loss. Other errors stop it silently and keep the token, so
// editing goes on until ensureForMutation finds the expiry near and acquires again, which restarts
// the timer.
QCoro::Task<void> EditLock::heartbeat() {
    const qint64 id = ventaId_();
    if (id < 1 || !token_ || enCurso_ || disposed_) co_return;
    QPointer<EditLock> self(this);
    enCurso_ = true;
    VentasService* ventas = &ventas_;
    const QString token = *token_;
    std::optional<QString> lost;
    try {
        auto task = ventas->heartbeatEditLock(id, token);
        const Json answer = co_await std::move(task);
        if (!self) co_return;
        applyResponse(answer);
    } catch (const HttpError& e) {
        if (!self) co_return;
        stopHeartbeat();
        if (e.status == 409)
            lost = apiErrorMessage(e, QStringLiteral("Se perdió la reserva de edición de esta venta. Ábrala "
                                                     "nuevamente para continuar."));
    } catch (const std::exception&) {
        if (!self) co_return;
        stopHeartbeat();
    }
    enCurso_ = false;
    if (lost) {
        auto task = reportLost(*lost);
        co_await std::move(task);
    }
}

QCoro::Task<void> EditLock::release() {
    const qint64 id = ventaId_();
    if (id < 1 || !token_) co_return;
    auto task = releaseLockDetached(releaseClient_, id, *token_);
    co_await std::move(task);
}

QCoro::Task<void> EditLock::reportLost(QString message) {
    if (!lost_) co_return;
    // The copy lives in this coroutine's frame, so the handler and its captures survive if it
    // destroys this object while running.
    auto handler = lost_;
    auto task = handler(message);
    co_await std::move(task);
}

void EditLock::onApplicationActive() {
    if (requerido()) heartbeat();
}

// The owner must call this, as the destructor sends no release. ventaId_ is called here, so what
// it refers to must still exist. Further calls do nothing.
void EditLock::dispose() {
    if (disposed_) return;
    disposed_ = true;
    timer_->stop();
    if (requerido() && token_) releaseLockDetached(releaseClient_, ventaId_(), *token_);
}

#include "moc_edit_lock.cpp"

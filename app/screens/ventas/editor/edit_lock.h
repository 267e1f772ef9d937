#pragma once

// The edit lock of a stored sale: acquired on opening, renewed every 15 s with the held
// token, renewed before a change when 10 s or less remain (or the expiry is unknown), and
// given back on closing. Only an HTTP 409 (or a refused acquire) ends the editing, through
// the handler the screen installs. No widgets here; the clock and interval are injectable.

#include <functional>
#include <optional>

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"

class HttpClient;
class VentasService;

class EditLock : public QObject {
    Q_OBJECT
public:
    // `ventaId` gives the sale the editor works on now (0 or less: a new sale, no lock).
    EditLock(VentasService& ventas, std::function<qint64()> ventaId, QObject* parent = nullptr);
    ~EditLock() override;

    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
    void setIntervalMs(int ms);
    // Shows the lost-lock notice and leaves; awaited by a refused acquire.
    void setLostHandler(std::function<QCoro::Task<void>(QString)> handler) { lost_ = std::move(handler); }

    bool requerido() const { return ventaId_() > 0; }
    // True unless the sale is stored and no token is held.
    bool tieneLock() const { return !requerido() || token_.has_value(); }
    const std::optional<QString>& token() const { return token_; }
    const std::optional<QDateTime>& expiraEn() const { return expira_; }
    bool enCurso() const { return enCurso_; }
    bool heartbeatActivo() const;
    QTimer* timer() const { return timer_; }

    QCoro::Task<bool> acquire();
    QCoro::Task<bool> ensureForMutation();
    QCoro::Task<void> heartbeat();
    // Gives the lock back (failures ignored); the token stays until clearToken().
    QCoro::Task<void> release();
    void applyResponse(const Json& answer);
    void startHeartbeat();
    void stopHeartbeat();
    void clearToken();
    // The application came back to the foreground: one renewal at once.
    void onApplicationActive();
    // Closing: stops the renewals and, while a token is held, starts the release on the
    // shared sales client without waiting for it.
    void dispose();

signals:
    void changed();

private:
    QCoro::Task<void> reportLost(QString message);

    VentasService& ventas_;
    QPointer<HttpClient> releaseClient_;
    std::function<qint64()> ventaId_;
    std::function<QDateTime()> clock_;
    std::function<QCoro::Task<void>(QString)> lost_;
    std::optional<QString> token_;
    std::optional<QDateTime> expira_;
    bool enCurso_ = false;
    bool disposed_ = false;
    QTimer* timer_;
};

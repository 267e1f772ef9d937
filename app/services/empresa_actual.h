#pragma once

#include <optional>

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class AuthService;
class HttpClient;

// The company record and its logo for the signed-in run: read once when the session
// signs in (or on first use), kept while it lasts, read again when the company is saved,
// dropped at logout. Pages and the shell take it from here instead of asking the backend
// on every navigation.
class EmpresaActual : public QObject {
    Q_OBJECT
public:
    // The session's copy, made on first use as a child of the session.
    static EmpresaActual& of(AuthService& session);
    // The copy of the app-wide session, when start-up published one.
    static EmpresaActual* current();

    ~EmpresaActual() override;

    // The record (unwrapped: its `empresa` or `data` object, else the reply itself);
    // absent until a read succeeded.
    const std::optional<Json>& empresa() const { return empresa_; }
    // The base address, "/imagenes/" and the trimmed `logo`; absent without a logo.
    const std::optional<QString>& logoUrl() const { return logoUrl_; }
    // The backend's logo once downloaded; null until then or when it could not be read.
    const QImage& logo() const { return logo_; }
    bool loading() const { return loading_; }

    // Starts a read when no record is held and none is running.
    void ensureLoaded();
    // Reads the record again (and its logo); a read already running is superseded.
    QCoro::Task<void> refresh();

    // The company reply as GET "/empresa" gives it, from the run's copy (waiting for the
    // read under way, or making one); without an app-wide session, a read over `client`.
    // Throws as the read does when there is no record to give.
    static QCoro::Task<Json> obtener(HttpClient& client);
    // Called once the company was saved: the run's copy is read again.
    static void companySaved();

signals:
    void empresaChanged();
    void logoChanged();
    // A read ended, with or without a record; also sent when the copy goes away.
    void readFinished();

private:
    explicit EmpresaActual(AuthService& session);
    void sessionChanged();
    QCoro::Task<void> load(bool withLogo);
    QCoro::Task<void> loadLogo(QString url, int generation);

    QPointer<AuthService> session_;
    std::optional<QString> token_;  // the session the copy belongs to
    std::optional<Json> empresa_;
    std::optional<QString> logoUrl_;
    QImage logo_;
    bool loading_ = false;
    int generation_ = 0;  // bumped by every read and reset; older replies are dropped
};

// Waits for one `readFinished` of a copy. It lives in the waiting coroutine's frame, so
// the wait ends even when the copy is destroyed meanwhile.
class EmpresaReadRelay : public QObject {
    Q_OBJECT
public:
    static QCoro::Task<void> wait(EmpresaActual* cache);
signals:
    void done();
};

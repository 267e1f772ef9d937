#pragma once

// The process-wide TLS trust of the backend clients: the system's root certificates
// plus the bundled ISRG Root X1 (data/assets/isrg-root-x1.pem), for PCs whose own
// root list is out of date.

#include <optional>

#include <QFuture>
#include <QSslConfiguration>
#include <QString>

#include <qcoro/qcorotask.h>

class HttpClient;

// Where the certificate is read from; start-up sets it from the data folder. Without
// it, "data/assets/isrg-root-x1.pem" beside the executable.
void setBundledRootCaPath(const QString& path);
QString bundledRootCaPath();

// Loads the trust context once per process (later calls return at once). A missing
// or unreadable file leaves it absent, silently. Decoding the system's root list costs
// more than the whole first window, so the awaitable form only arms the load and
// returns: the load runs on a worker thread when the first https request of a client
// made from then on needs it (or when the trust context is asked for), and that request
// waits for it (see applyBundledRootCa).
QCoro::Task<void> initBundledRootCa();
void initBundledRootCaNow();  // the same, synchronous, loaded at once
// Starts an armed load now, when none started yet: start-up does so once its first frame
// is on screen, so that no request (an http one redirected to https) waits for a load
// that nothing started.
void startBundledRootCaLoad();

// The loaded trust context, when there is one; waits for a load still under way.
std::optional<QSslConfiguration> bundledTrustContext();

// Makes the client's https connections use the trust context: at once when it is loaded,
// else once the load under way ends (the client awaits it before its first https request).
// Returns the client.
HttpClient* applyBundledRootCa(HttpClient* client);

// Tests only: forget the first attempt so that the load can run again.
void resetBundledRootCaForTests();

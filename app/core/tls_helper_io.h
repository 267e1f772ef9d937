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
// or unreadable file leaves it absent, silently. Reading the system's root list takes
// most of a start-up's time, so the awaitable form only starts the load on a worker
// thread and returns: nothing before the first window needs TLS, and an https request
// waits for the load (see applyBundledRootCa).
QCoro::Task<void> initBundledRootCa();
void initBundledRootCaNow();  // the same, synchronous

// The loaded trust context, when there is one; waits for a load still under way.
std::optional<QSslConfiguration> bundledTrustContext();

// Makes the client's https connections use the trust context: at once when it is loaded,
// else once the load under way ends (the client awaits it before its first https request).
// Returns the client.
HttpClient* applyBundledRootCa(HttpClient* client);

// Tests only: forget the first attempt so that the load can run again.
void resetBundledRootCaForTests();

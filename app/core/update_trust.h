#pragma once

// What an update must show before it is installed: an address reached over TLS, and,
// when the build names the maker's public key, the manifest's Ed25519 signature of the
// archive's SHA-256.

#include <QString>

#include "core/qt_fwd.h"

namespace update_trust {

// https, or http to this machine (the dev backend): anything else could be replaced on
// its way, archive and digest alike.
bool addressAllowed(const QUrl& url);
// "La dirección de actualizaciones no usa HTTPS: <address>" when not allowed, else empty.
QString addressRefusal(const QString& address);

// Checks `signatureBase64`, an Ed25519 signature of the digest's text (64 hexadecimal
// digits, lower case), under `publicKeyBase64` (the raw 32-byte key). Empty when it
// holds, else why not, in Spanish.
QString verifySignature(const QString& sha256Hex, const QString& signatureBase64, const QString& publicKeyBase64);

}  // namespace update_trust

/*
 * Judges an update's address and its signature. An address passes on its scheme and host alone,
 * without any connection. verifySignature() decodes the key and the signature and checks their
 * sizes before it opens libcrypto, then verifies in a single call. Refusals come back as Spanish
 * text, so an empty string means accepted.
 */
#include "core/update_trust.h"

#include <optional>

#include <openssl/evp.h>

#include <QByteArray>
#include <QDebug>
#include <QHostAddress>
#include <QUrl>

#include "core/lazy_calls.h"
#include "vok/system_libraries.h"

namespace update_trust {

namespace {

// The libcrypto calls a signature check makes, taken at the first check: the library is
// not loaded at start-up.
struct CryptoCalls {
    // The leading :: is needed because each member has the name of the function it points to;
    // decltype takes the exact signature from OpenSSL's header.
    decltype(&::EVP_PKEY_new_raw_public_key) EVP_PKEY_new_raw_public_key;
    decltype(&::EVP_PKEY_free) EVP_PKEY_free;
    decltype(&::EVP_MD_CTX_new) EVP_MD_CTX_new;
    decltype(&::EVP_MD_CTX_free) EVP_MD_CTX_free;
    decltype(&::EVP_DigestVerifyInit) EVP_DigestVerifyInit;
    decltype(&::EVP_DigestVerify) EVP_DigestVerify;
};

const CryptoCalls* cryptoCalls() {
    // Set up once, at the first call; the result is kept for the process, a null one included.
    static const CryptoCalls* const calls =
        openLazyCalls<CryptoCalls>(vok::build::kCryptoLibrary, "libcrypto", [](vok::engine::LazyLibrary& lib) {
            // Filled by position, so this order must match the order of the members in
            // CryptoCalls.
            return CryptoCalls{
                VOK_LAZY_FUNCTION(lib, EVP_PKEY_new_raw_public_key), VOK_LAZY_FUNCTION(lib, EVP_PKEY_free),
                VOK_LAZY_FUNCTION(lib, EVP_MD_CTX_new),              VOK_LAZY_FUNCTION(lib, EVP_MD_CTX_free),
                VOK_LAZY_FUNCTION(lib, EVP_DigestVerifyInit),        VOK_LAZY_FUNCTION(lib, EVP_DigestVerify),
            };
        });
    return calls;
}

std::optional<QByteArray> strictBase64(const QString& text) {
    // Aborting on errors refuses a stray character that the default decoding would skip. Only
    // outer whitespace is trimmed, so a line break inside the text fails. An empty text decodes to
    // no bytes and is left to the callers' size checks.
    const QByteArray::FromBase64Result r =
        QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r) return std::nullopt;
    return r.decoded;
}

}  // namespace

bool addressAllowed(const QUrl& url) {
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    if (scheme != QLatin1String("http")) return false;
    const QString host = url.host();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

QString addressRefusal(const QString& address) {
    if (addressAllowed(QUrl(address))) return {};
    return QStringLiteral("La dirección de actualizaciones no usa HTTPS: ") + address;
}

QString verifySignature(const QString& sha256Hex, const QString& signatureBase64, const QString& publicKeyBase64) {
    const std::optional<QByteArray> key = strictBase64(publicKeyBase64);
    // The size check also protects the call below, which reads 32 bytes from this buffer.
    if (!key || key->size() != 32) return QStringLiteral("la clave pública de actualizaciones no es válida");
    const std::optional<QByteArray> signature = strictBase64(signatureBase64);
    if (!signature || signature->size() != 64) return QStringLiteral("la firma de la actualización no es válida");
    const CryptoCalls* x = cryptoCalls();
    if (!x) return QStringLiteral("no se pudo abrir la biblioteca de criptografía (libcrypto)");
    // The signed message is the hexadecimal text itself, not the bytes it stands for; trimming and
    // lowering let a digest written in capitals match.
    const QByteArray message = sha256Hex.trimmed().toLower().toLatin1();
    EVP_PKEY* pkey = x->EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                                    reinterpret_cast<const unsigned char*>(key->constData()), 32);
    if (!pkey) return QStringLiteral("la clave pública de actualizaciones no es válida");
    EVP_MD_CTX* ctx = x->EVP_MD_CTX_new();
    bool valid = false;
    // Ed25519 does its own hashing, so the digest type must be null and the message goes in whole.
    // Only a return of 1 counts as success, since OpenSSL reports failures as 0 or a negative
    // value.
    if (ctx && x->EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, pkey) == 1)
        valid = x->EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature->constData()),
                                    size_t(signature->size()), reinterpret_cast<const unsigned char*>(message.constData()),
                                    size_t(message.size())) == 1;
    if (ctx) x->EVP_MD_CTX_free(ctx);
    x->EVP_PKEY_free(pkey);
    return valid ? QString() : QStringLiteral("la firma de la actualización no es válida");
}

}  // namespace update_trust

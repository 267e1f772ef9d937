/*
 * Tests the form of the path in turn, so a bare "a.png" ends as baseUrl + "/imagenes/a.png".
 */
#include "core/foto_url.h"

QString fotoUrl(const QString& baseUrl, const QString& path) {
    if (path.isEmpty()) return QString::fromLatin1(kPlaceholderPictureAsset);
    if (path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://"))) return path;
    if (path.startsWith(QLatin1String("storage/")) || path.contains(QLatin1String("imagenes/")))
        return baseUrl + QLatin1Char('/') + path;
    return baseUrl + QStringLiteral("/imagenes/") + path;
}

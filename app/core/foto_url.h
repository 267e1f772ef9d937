#pragma once

#include <QString>

// The picture shown where a record's photo is missing or unreadable, as an asset path
// (beside the program under data/, else in the resources).
inline constexpr char kPlaceholderPictureAsset[] = "assets/images/imagen-01.png";

// The address of a stored photo path under the backend's base address (without "/api"):
// an empty path gives the placeholder's asset path; "http://" and "https://" addresses
// stay as they are; "storage/…" and anything holding "imagenes/" go under the base
// address; any other path under its "/imagenes/".
QString fotoUrl(const QString& baseUrl, const QString& path);

#pragma once

#include <QString>

// The content type a purchase or expense receipt is sent with, by the file name's
// lower-cased extension: PDF, JPEG or PNG, else "application/octet-stream".
QString comprobanteContentType(const QString& fileName);

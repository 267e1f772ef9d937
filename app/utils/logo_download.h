#pragma once

// The company logo for a document: fetched with a plain GET of its own, so the
// session's headers never go to the image host.

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

namespace logo_download {

// The image's bytes; empty when `url` does not begin with "http" or on any failure.
QCoro::Task<QByteArray> descargarLogo(QString url);

}  // namespace logo_download

#pragma once

// The faces every PDF of the application draws with. Qt always embeds the fonts it
// draws, so the PDF standard faces are stood in for by their metric-compatible free
// twins shipped in assets/fonts: Liberation Sans for Helvetica and Liberation Mono
// for Courier.

#include <QFont>
#include <QString>

namespace pdf_fonts {

// Registers the bundled faces once (needs a QGuiApplication); false when a face is missing.
bool ensureRegistered();

QString helveticaFamily();  // "Liberation Sans"
QString courierFamily();    // "Liberation Mono"

QFont helvetica(double pointSize, bool bold = false);
QFont helveticaOblique(double pointSize);
QFont courier(double pointSize, bool bold = false);

}  // namespace pdf_fonts

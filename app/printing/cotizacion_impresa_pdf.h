#pragma once

// The printed CRM quotation as a letter PDF (612 × 792 pt, 32 pt margins, the Helvetica
// stand-in at 12 pt, black text): the title and date block beside the number, state and
// currency, the customer, the lines table (#E0E0E0 rules and header), the stored total
// and the notes. Lines that do not fit one page go on over the next pages under the
// repeated header row, followed by the total and the notes.

#include <QByteArray>

namespace cotizacion_impresa {
struct Contenido;
}

namespace cotizacion_impresa_pdf {

// Throws std::runtime_error with a Spanish text when the faces cannot be loaded.
QByteArray build(const cotizacion_impresa::Contenido& contenido);

}  // namespace cotizacion_impresa_pdf

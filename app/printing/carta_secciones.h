#pragma once

// The parts the letter invoice and the letter quotation print alike: the head of the page (the company, branch and customer block beside the
// document's own), the item table's columns, the seller lines, the line code, the total
// in words and the savings.

#include <functional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "documents/moneda_carta.h"
#include "printing/carta_pdf.h"

class FacturaDocumento;

namespace carta_secciones {

// The head of a letter page: the left block (leftBlock) in 60 % of the width beside what
// `derecha` writes, then "Detalle de productos" over what `detalle` writes, 10 points
// before and after.
void cabeceraYDetalle(carta_pdf::BlockWriter& w, QTextDocument& doc, const FacturaDocumento& fd,
                      const QByteArray& logo, bool companyContact,
                      const std::function<void(carta_pdf::BlockWriter&)>& derecha,
                      const std::function<void(carta_pdf::BlockWriter&)>& detalle);

// "Código" (when shown), "Producto" (the rest of the width), "Cant", "Precio" and
// "Total"; the headings centred, or aligned as their columns.
std::vector<carta_pdf::Column> columnasDetalle(bool codigo, bool titulosAlCentro);

carta_pdf::Style fcStyle(double size, bool bold = false, Qt::Alignment align = Qt::AlignLeft, int maxLines = 0);

// The logo `width` points wide, proportions kept, with a gap below it (2 points at the
// invoice's 120, 8 on the route sheet's 200); nothing for bytes that are no image.
void logo(carta_pdf::BlockWriter& w, QTextDocument& doc, const QByteArray& bytes, double width = 120);

// Logo, company, branch (unless the stored template is 1) and customer. The invoice
// also prints the company's address and telephone (`companyContact`).
void leftBlock(carta_pdf::BlockWriter& w, QTextDocument& doc, const FacturaDocumento& fd, const QByteArray& logo,
               bool companyContact);

// "Vendedor: " and "Cajero: ", right-aligned, after a 5-point gap, when the sale has them.
void vendedorCajero(carta_pdf::BlockWriter& w, const Json& venta);

// The line's own `codigo_barra`, else its product's, trimmed.
QString codigoDetalle(const Json& detalle);

// The customer address: the default (else first) entry of `direcciones`, its parts
// joined by ", ", else the customer's `direccion`; trimmed.
QString direccionCliente(const Json& cliente);

// The savings against the normal prices over the product lines (shipping lines left out).
double ahorroProductos(const FacturaDocumento& fd);

// "Total en letras:", the converted total in words and, above 0.001, "SU AHORRO: ".
void closing(carta_pdf::BlockWriter& w, double total, const moneda_carta::Terminos& t, double ahorro);

}  // namespace carta_secciones

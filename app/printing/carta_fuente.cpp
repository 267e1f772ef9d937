/*
 * Gathers what one print of a sale needs, awaiting the invoice record first and then the logo
 * whose address comes from that record.
 */
#include "printing/carta_fuente.h"

#include <stdexcept>

#include "documents/document_print_options.h"
#include "documents/document_values.h"
#include "printing/carta_pdf.h"
#include "printing/print_pdf_smart.h"
#include "services/ventas_service.h"
#include "utils/logo_download.h"

namespace carta_fuente {

// The service is held by reference across the waits, so it must outlive the task; the choices are
// taken by value and live in the coroutine.
QCoro::Task<Entrada> leer(qint64 ventaId, VentasService& ventasService, Eleccion eleccion) {
    Entrada in;
    // Assigns just the Eleccion base of `in`; the Fuente half is filled below.
    static_cast<Eleccion&>(in) = std::move(eleccion);
    in.posTemplate = DocumentPrintOptionsService::load().posTemplate;
    in.accent = loadSecondaryPdfColor();
    in.record = co_await ventasService.obtenerFactura(ventaId);
    // Stops before the logo is downloaded for an unusable record.
    if (!docval::at(in.record, "venta").is_object()) throw std::invalid_argument("La respuesta de la factura no trae la venta");
    const QString url = carta_pdf::logoUrl(docval::at(in.record, "empresa"));
    in.logo = co_await logo_download::descargarLogo(url);
    co_return in;
}

}  // namespace carta_fuente

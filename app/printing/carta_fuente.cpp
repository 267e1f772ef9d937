#include "printing/carta_fuente.h"

#include <stdexcept>

#include "documents/document_print_options.h"
#include "documents/document_values.h"
#include "printing/carta_pdf.h"
#include "printing/print_pdf_smart.h"
#include "services/ventas_service.h"
#include "utils/logo_download.h"

namespace carta_fuente {

QCoro::Task<Fuente> leer(qint64 ventaId, VentasService& ventasService) {
    Fuente f;
    f.posTemplate = DocumentPrintOptionsService::load().posTemplate;
    f.accent = loadSecondaryPdfColor();
    f.record = co_await ventasService.obtenerFactura(ventaId);
    if (!docval::at(f.record, "venta").is_object()) throw std::invalid_argument("La respuesta de la factura no trae la venta");
    const QString url = carta_pdf::logoUrl(docval::at(f.record, "empresa"));
    f.logo = co_await logo_download::descargarLogo(url);
    co_return f;
}

}  // namespace carta_fuente

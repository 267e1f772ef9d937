#pragma once

// One stored sale read for its documents: the invoice record (sale and company), the
// print options, the values every document derives from them, and the field rules all
// documents share so that they agree. The rules never fail on missing or odd data:
// they give an empty text or 0.

#include <QString>

#include "core/json.h"
#include "documents/document_print_options.h"
#include "documents/factura_totals.h"

class FacturaDocumento {
public:
    // Reads the answer of the invoice request: `venta` must be a map; `empresa` may be
    // missing or null, else it must be a map. Throws std::invalid_argument otherwise.
    explicit FacturaDocumento(const Json& facturaRecord, const DocumentPrintOptions& options = {});

    const Json& venta() const { return venta_; }
    const Json& empresa() const { return empresa_; }  // null when the record has none
    bool hasEmpresa() const { return empresa_.is_object(); }

    // The stored options; posTemplate is 1 when stored as 1 and 2 for any other value.
    const DocumentPrintOptions& options() const { return options_; }
    void setOptions(const DocumentPrintOptions& options);

    // Derived values, recomputed at each read.
    // The sale's lines that are maps (an entry of another kind prints nothing, as the
    // totals skip it); empty when missing or no list.
    const Json& detalles() const;
    const Json& pagos() const;     // the sale's payments; the same
    double propina() const;
    bool _isvInclusivo() const;
    FacturaTotals _facturaTotals() const;
    double subtotal() const { return _facturaTotals().subtotal; }
    double total() const { return _facturaTotals().total; }
    Json impuestosDetalle() const { return _facturaTotals().impuestos; }
    double totalCobro() const { return total() + propina(); }
    bool esFactura() const;  // `tipo_documento` is exactly "Factura"

    // Shared field rules.
    static double _toDouble(const Json& value);
    static QString _fmtCantidad(double value);
    static QString _fmtMoney(double value);
    static QString _formatDate(const Json& value);
    static QString _getNombreDetalle(const Json& detalle);
    static QString _getCodigoDetalle(const Json& detalle);
    static QString _getDescripcionDetalle(const Json& detalle);
    static QString _normalizeDescription(const Json& value);
    static QString _normalizeDescription(const QString& text);
    // The documents' shipping test: true or the number 1 (the text "1" does not count).
    static bool isEnvioLocal(const Json& detalle);
    static bool _isImpuestoActivo(const Json& activo);
    static double precioNormalFromProducto(const Json& producto);
    static double _ahorroLinea(const Json& detalle);
    double ahorroTotalVenta() const;
    // The unit price a document prints for a line (tax divided out or added as the
    // company's mode and mostrarPreciosConIsv say).
    double precioMostrado(const Json& detalle) const;
    // "Precio normal: L. …" is shown for the line.
    static bool muestraPrecioNormal(const Json& detalle);
    static QString _clienteRtn(const Json& cliente);
    static Json _clienteDireccionPrincipal(const Json& cliente);  // null when none
    static QString _direccionParte(const Json& value);
    static QString _clienteDireccion(const Json& cliente);
    static Json _caiNumeroInicial(const Json& cai);  // null when none
    static Json _caiNumeroFinal(const Json& cai);
    static QString _pad8(const Json& value);
    static bool _metodoLlevaEfectivo(const Json& metodo);
    static double deliveredComputed(const Json& pago);
    Json _pagosDisplay() const;
    bool _showSucursalDatosEnTicket() const { return options_.posTemplate != 1; }

private:
    Json venta_;
    Json detalles_ = Json::array();
    Json empresa_;
    DocumentPrintOptions options_;
};

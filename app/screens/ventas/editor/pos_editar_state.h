#pragma once

// What the sale editor holds besides the point of sale's cart and parameters: the sale it
// works on, the payment condition and due date, the payments with their receipt files,
// shipping, the delivered supplies and the loyalty point value.

#include <optional>
#include <vector>

#include <QByteArray>
#include <QDate>
#include <QString>

#include "core/json.h"
#include "models/pagos_model.h"
#include "screens/ventas/pos/pos_state.h"

struct PosEditarState : PosState {
    std::optional<qint64> ventaIdActual;
    std::optional<qint64> clienteIdFijado;
    std::optional<clientes_model::Cliente> clienteFijado;
    bool vendedorDeVenta = false;  // the loaded sale named its seller: the list's default yields
    double costoEnvio = 0;
    QString condicionPago = QStringLiteral("Contado");
    std::optional<QDate> fechaVencimiento;
    std::vector<pagos_model::Pago> pagos;
    // One entry per payment, in step with `pagos`: a receipt picked in this editor.
    std::vector<std::optional<QByteArray>> comprobantesBytes;
    std::vector<std::optional<QString>> comprobantesNombres;
    std::vector<Json> insumosEntregados;  // {id_insumo_venta, id_insumo, nombre, unidad_medida, cantidad}
    double valorPunto = 0;
    // Why the points settings could not be read; read again when the payment dialog opens.
    QString falloPuntos;
    // The stored sale could not be read whole: nothing of it was applied and it must not be
    // overwritten from this view.
    bool ventaIncompleta = false;
    // The stored sale has been read and applied (or was just created from this view):
    // until then a save would replace it with whatever the cart holds.
    bool ventaLeida = false;
    // A create was answered without a readable id: the sale may be stored, so this view
    // sends nothing more.
    bool creadaSinId = false;
    bool ocupado = false;  // a save or an invoice is under way
    bool insumosOcupado = false;  // supplies are being added to or removed from the sale

    pos_totales::Entrada entradaEditor(const std::vector<cart_item::CartItem>* lineas = nullptr) const {
        pos_totales::Entrada e = entrada(lineas);
        e.pantalla = pos_totales::Pantalla::Editor;
        e.costoEnvio = costoEnvio;
        for (const auto& p : pagos) e.pagos.push_back(p.monto);
        return e;
    }
    pos_totales::Totales totalesEditor() const { return pos_totales::calcular(entradaEditor()); }
};

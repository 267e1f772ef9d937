/*
 * Builds the list of actions for a sale from its state, payment terms, balance and id, together
 * with the user's permissions. The predicates in the anonymous namespace each join one condition
 * on the sale with one permission, and tabla() and menu() append the actions that pass. Nothing is
 * stored between calls, so equal arguments give equal lists.
 */
#include "screens/ventas/lista/ventas_acciones.h"

#include "core/formatters.h"

namespace ventas_acciones {

namespace {
const QColor kVerde(0x43, 0xA0, 0x47);
const QColor kMorado(0x8E, 0x24, 0xAA);
const QColor kAzulGris(0x54, 0x6E, 0x7A);
const QColor kNaranja(0xFB, 0x8C, 0x00);
const QColor kRojoAcento(0xFF, 0x17, 0x44);
const QColor kRojo(0xE5, 0x39, 0x35);

// The editable state depends on the kind of list: a "Pendiente" sale passes among sales but not
// among layaways, where "Apartado" is required.
bool editable(const ventas_model::Venta& v, const Permisos& p) { return v.estado == estadoEditable(p.esApartados) && p.editar; }
bool cobrable(const ventas_model::Venta& v, const Permisos& p) { return puedeAbonar(v) && p.abonar; }
// Every state but "Anulada" can be voided, so a sale is not offered a second voiding.
bool anulable(const ventas_model::Venta& v, const Permisos& p) { return v.estado != QLatin1String("Anulada") && p.anular; }
}  // namespace

QString estadoEditable(bool esApartados) {
    return esApartados ? QStringLiteral("Apartado") : QStringLiteral("Pendiente");
}

// All three conditions must hold. A missing payment condition reads as empty text and fails, and a
// balance of exactly 0 fails too.
bool puedeAbonar(const ventas_model::Venta& v) {
    const bool estadoOk = v.estado == QLatin1String("Facturada") || v.estado == QLatin1String("Apartado");
    return estadoOk && v.condicionPago.value_or(QString()) == QLatin1String("Credito") && v.saldoPendiente > 0;
}

QString cobrarTooltip(double saldo) {
    return QStringLiteral("Cobrar (saldo: L. ") + Formatters::formatMoney(saldo) + QLatin1Char(')');
}

// The append order is the button order on screen. Notes carry no condition, so the list is never
// empty.
QList<Accion> tabla(const ventas_model::Venta& v, const Permisos& p) {
    QList<Accion> out;
    if (cobrable(v, p)) out.append({kAbonar, cobrarTooltip(v.saldoPendiente), QStringLiteral("payments"), kAzulGris});
    out.append({kNotas, QStringLiteral("Notas de la venta"), QStringLiteral("note"), kNaranja});
    if (anulable(v, p)) out.append({kAnular, QStringLiteral("Anular venta"), QStringLiteral("cancel"), kRojoAcento});
    if (p.eliminar)
        out.append({kEliminar, QStringLiteral("Eliminar venta permanentemente"), QStringLiteral("delete_forever"), kRojo});
    if (editable(v, p))
        out.append({kEditar, p.esApartados ? QStringLiteral("Editar apartado") : QStringLiteral("Editar venta"),
                    QStringLiteral("edit"), kVerde});
    // An id of 0 or below has no invoice route to open, so the button is left out.
    if (v.id > 0) out.append({kFactura, QStringLiteral("Ver/Imprimir factura"), QStringLiteral("print"), kMorado});
    return out;
}

// Same predicates as tabla(), so both views offer the same actions; only order, labels and some
// icons and colours differ.
QList<Accion> menu(const ventas_model::Venta& v, const Permisos& p) {
    QList<Accion> out;
    if (editable(v, p)) out.append({kEditar, QStringLiteral("Editar"), QStringLiteral("edit"), kVerde});
    if (cobrable(v, p)) out.append({kAbonar, QStringLiteral("Abonar"), QStringLiteral("payment"), kMorado});
    out.append({kNotas, QStringLiteral("Notas"), QStringLiteral("note"), kNaranja});
    if (anulable(v, p)) out.append({kAnular, QStringLiteral("Anular"), QStringLiteral("cancel"), kRojoAcento});
    if (p.eliminar) out.append({kEliminar, QStringLiteral("Eliminar"), QStringLiteral("delete_forever"), kRojo});
    if (v.id > 0) out.append({kFactura, QStringLiteral("Imprimir"), QStringLiteral("print"), kMorado});
    return out;
}

bool historial(const Permisos& p) { return p.admin; }

}  // namespace ventas_acciones

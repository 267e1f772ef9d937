/*
 * Rules and conversions for the lines of a mass transfer. A search result becomes a line through
 * desdeResultado; reglaDialogo checks it on confirming the dialog, and reglaGuardado and reglaSuma
 * check the stored lines on saving. Each rule returns the message to show, or an empty text when
 * nothing is broken, so the order of its tests decides what the user reads first. The functions
 * keep no state between calls.
 */
#include "screens/transferencias/transfer_detalle_row.h"

#include "core/json_cast.h"
#include "models/json_readers.h"
#include "screens/transferencias/transferencia_inventario_masiva_screen.h"
#include "utils/number_text.h"
#include "screens/stock/stock_dialog_support.h"

namespace transferencias {

namespace {

// An ingredient is never held back here, not even one without a stock limit.
bool esProductoSinTransferencia(const _TransferDetalleRow& l) {
    return l.tipo == QLatin1String("Producto") && (l.sinLimite || l.tipoProducto == QStringLiteral("Servicio"));
}

// Keeps a JSON null apart from a text: null gives no value, so a caller's value_or can supply its
// default.
std::optional<QString> textoOpcional(const Json& value) {
    if (value.is_null()) return std::nullopt;
    return json_readers::textOrEmpty(value);
}

}  // namespace

// Starts from a default line and copies only the type, so stock, unit and flags leave together
// with the item they described.
_TransferDetalleRow _TransferDetalleRow::sinItem() const {
    _TransferDetalleRow blank;
    blank.tipo = tipo;
    return blank;
}

std::optional<double> leerCantidad(const QString& text) { return stock_dialog_support::parseQuantity(text); }

QString reglaDialogo(const _TransferDetalleRow& valores, const QString& cantidadText) {
    if (!valores.itemId || !valores.itemNombre) return QStringLiteral("Seleccione un item");
    const std::optional<double> cantidad = leerCantidad(cantidadText);
    // Unreadable, zero and negative quantities share one message.
    if (!cantidad || *cantidad <= 0) return QStringLiteral("Ingrese una cantidad válida");
    if (esProductoSinTransferencia(valores))
        return QStringLiteral("Los productos sin límite o tipo servicio no requieren transferencia");
    // No tolerance here: a quantity equal to the stock passes, anything above it does not.
    if (valores.disponible && *valores.disponible >= 0 && *cantidad > *valores.disponible)
        return QStringLiteral("La cantidad supera el stock disponible");
    return QString();
}

QString reglaGuardado(const _TransferDetalleRow& linea) {
    if (!linea.itemId || linea.itemId->isEmpty()) return QStringLiteral("Todos los detalles deben tener un item seleccionado");
    const std::optional<double> cantidad = leerCantidad(linea.cantidadText);
    if (!cantidad || *cantidad <= 0) return QStringLiteral("Todas las cantidades deben ser mayores a 0");
    if (esProductoSinTransferencia(linea))
        return QStringLiteral("Los productos sin límite o de tipo servicio no requieren transferencia");
    // The margin absorbs floating-point residue: with 2.5 in stock, 2.50005 passes and 2.6 does
    // not. A negative stock, such as -1 for no limit, skips the test.
    if (linea.disponible && *linea.disponible >= 0 && *cantidad - *linea.disponible > 0.0001)
        return QStringLiteral("La cantidad de ") + linea.itemNombre.value_or(QStringLiteral("un item")) +
               QStringLiteral(" supera el stock disponible");
    return QString();
}

// With 10 in stock, lines of 6 and 5 each pass reglaGuardado, but their sum of 11 exceeds the
// stock by 1 and is reported here.
QString reglaSuma(const QList<_TransferDetalleRow>& lineas) {
    for (int i = 0; i < lineas.size(); ++i) {
        const _TransferDetalleRow& a = lineas[i];
        if (!a.itemId || !a.disponible || *a.disponible < 0) continue;
        bool vista = false;  // the item was summed at an earlier line
        // Type and id together identify an item: a product and an ingredient with the same id are
        // summed apart.
        for (int j = 0; j < i && !vista; ++j) vista = lineas[j].tipo == a.tipo && lineas[j].itemId == a.itemId;
        if (vista) continue;
        double suma = 0;
        int cuantas = 0;
        for (int j = i; j < lineas.size(); ++j) {
            if (lineas[j].tipo != a.tipo || lineas[j].itemId != a.itemId) continue;
            // A quantity that does not read adds nothing to the sum; reglaGuardado is the rule
            // that reports it.
            suma += leerCantidad(lineas[j].cantidadText).value_or(0);
            ++cuantas;
        }
        if (cuantas > 1 && suma - *a.disponible > 0.0001)
            return QStringLiteral("Las líneas de ") + a.itemNombre.value_or(QStringLiteral("un item")) +
                   QStringLiteral(" suman más que el stock disponible");
    }
    return QString();
}

_TransferDetalleRow desdeResultado(const QString& tipo, const Json& item) {
    _TransferDetalleRow l;
    l.tipo = tipo;
    l.itemId = json_readers::textOrEmpty(fieldOrNull(item, "id"));
    l.itemNombre = textoOpcional(fieldOrNull(item, "nombre")).value_or(QStringLiteral("Item"));
    // Always holds a value, 0 when the stock does not read as a number; the dereference in the
    // sinLimite test below relies on that.
    l.disponible = TransferenciaInventarioMasivaScreen::_toDouble(fieldOrNull(item, "existencias"));
    l.unidad = textoOpcional(fieldOrNull(item, "unidad"));
    l.tipoProducto = textoOpcional(fieldOrNull(item, "tipo"));
    const Json& sinLimite = fieldOrNull(item, "sin_limite");
    // Boolean true or the text form "1"; the word "true" as text is not unlimited.
    l.sinLimite = (sinLimite.is_boolean() && sinLimite.get<bool>()) ||
                  (!sinLimite.is_boolean() && json_readers::textOrEmpty(sinLimite) == QLatin1String("1")) ||
                  *l.disponible == -1;
    return l;
}

std::optional<qint64> idEntero(const Json& value) {
    if (const std::optional<qint64> n = json_readers::jsonInteger(value)) return n;
    if (!value.is_string()) return std::nullopt;
    return json_readers::parseInteger(json_readers::textOrEmpty(value));
}

// Only exactly -1 reads as no limit; another negative value is shown as its number.
QString cantidadConUnidad(double disponible, const std::optional<QString>& unidad) {
    if (disponible == -1) return QStringLiteral("Sin límite");
    QString text = numberText(disponible);
    if (unidad && !unidad->isEmpty()) text += QLatin1Char(' ') + *unidad;
    return text;
}

}  // namespace transferencias

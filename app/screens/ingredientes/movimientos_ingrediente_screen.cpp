/*
 * Supplies the ingredient's side of the shared movements screen: the fixed texts, the request for
 * the history, the header facts, the row preparation and the adjustment dialog. The constructor
 * hands the texts and the request to MovimientosScreenBase and then calls start(). The overrides
 * read the record and its stocks from the base through state() and keep no copy of their own. The
 * service and the session are held by reference, so both must outlive the screen.
 */
#include "screens/ingredientes/movimientos_ingrediente_screen.h"

#include "core/json_cast.h"
#include "core/session_view.h"
#include "models/json_readers.h"
#include "screens/ingredientes/ingredient_stock_adjust_dialog.h"
#include "screens/stock/movimientos_producto_model.h"
#include "screens/stock/stock_dialog_support.h"
#include "services/ingredientes_service.h"
#include "utils/display_text.h"

MovimientosIngredienteScreen::MovimientosIngredienteScreen(IngredientesService& service, qint64 ingredienteId,
                                                           const SessionView& session, QWidget* parent)
    : MovimientosScreenBase({QStringLiteral("Movimientos del ingrediente"), QStringLiteral("ingrediente"),
                             QStringLiteral("sucursales"), QStringLiteral("Ingrediente #"),
                             QStringLiteral("Sin movimientos para este ingrediente"), QStringLiteral("/ingredientes"),
                             QStringLiteral("Movil"),
                             [&service, ingredienteId] { return service.obtenerMovimientosIngrediente(ingredienteId); }},
                            ingredienteId, parent),
      service_(service),
      session_(session) {
    // The request closure given to the base copies the id but refers to the service, so it can be
    // run again without touching this object's members.
    setObjectName(QStringLiteral("MovimientosIngredienteScreen"));
    // Called here rather than left to the base constructor, where virtual calls would not yet
    // reach the overrides of this class.
    start();
}

bool MovimientosIngredienteScreen::puedeAjustar() const {
    return session_.hasPermission(QStringLiteral("ingredientes.editar"));
}

// Type and unit are left out when their text is empty, while the total stock is always added. With
// a type and no unit the list therefore has two entries, "Tipo: …" and "Stock total: …".
QStringList MovimientosIngredienteScreen::headerFacts() const {
    const Json& ing = state().entidad;
    QStringList parts;
    const QString tipo = json_readers::textOrEmpty(fieldOrNull(ing, "tipo"));
    const QString unidad = json_readers::textOrEmpty(fieldOrNull(ing, "unidad"));
    if (!tipo.isEmpty()) parts << QStringLiteral("Tipo: ") + display_text::capped(tipo, display_text::kChipChars);
    if (!unidad.isEmpty()) parts << QStringLiteral("Unidad: ") + display_text::capped(unidad, display_text::kChipChars);
    parts << QStringLiteral("Stock total: ") + stock_dialog_support::qty(fieldOrNull(ing, "existencias_total"));
    return parts;
}

Json MovimientosIngredienteScreen::prepareRows(const Json& movimientos, const Json& stocks) const {
    return movimientos_producto::conStockResultante(movimientos, stocks);
}

// Completes only when the dialog's own task does. The stocks come from the state at the moment of
// opening.
QCoro::Task<void> MovimientosIngredienteScreen::openAjuste(QString nombre, OnSaved onSaved) {
    QCoro::Task<void> dialog = IngredientStockAdjustDialog::show(this, ingredienteId(), std::move(nombre),
                                                                 std::move(onSaved), service_, state().stocks);
    co_await std::move(dialog);
}

#include "moc_movimientos_ingrediente_screen.cpp"

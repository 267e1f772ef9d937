/*
 * Turns an ingredient's stock row into the setup that the general TransferDialog works from:
 * texts, origin branch, available stock and the closures that send the transfer and read the
 * branches. The form itself and its submission belong to that base class. show() opens the dialog,
 * waits for its end and schedules its deletion.
 */
#include "screens/ingredientes/transfer_ingredient_dialog.h"

#include <QPointer>

#include "core/formatters.h"
#include "core/json_cast.h"
#include "models/json_readers.h"
#include "screens/ingredientes/ingrediente_fila.h"
#include "services/ingredientes_service.h"
#include "widgets/dialog_end_relay.h"
#include "screens/stock/stock_dialog_support.h"

namespace sds = stock_dialog_support;
namespace fila = ingrediente_fila;

namespace {

// An ingredient's stock of -1 is a number like any other: always checked, the rest told.
TransferDialog::Setup ingredienteSetup(const Json& row, IngredientesService& service, ProductosService* lookups) {
    TransferDialog::Setup s;
    s.title = QStringLiteral("Transferir ingrediente");
    s.firstLine = QStringLiteral("Ingrediente: ");
    s.nombre = json_readers::textOrEmpty(fieldOrNull(fila::ingrediente(row), "nombre"));
    s.origen = sds::intFrom(row, "sucursal_id");
    s.stock = sds::numberFrom(row, "existencias");
    s.limited = true;
    s.stockText = Formatters::formatQty(s.stock);
    s.excessText = s.stockText;
    s.fallback = QStringLiteral("Error en transferencia");
    const qint64 ingredienteId = fila::ingredienteId(row);
    const qint64 origen = s.origen;
    IngredientesService* svc = &service;
    // The ingredient and the origin are fixed from the row when the dialog is built; destination,
    // quantity and date are passed in at the call. Only values and a service pointer are captured,
    // since `row` does not outlive the constructor, so the service must outlive the dialog.
    s.send = [svc, ingredienteId, origen](qint64 destino, double cantidad, std::optional<QDate> fecha) {
        return svc->transferir(ingredienteId, origen, destino, cantidad, fecha);
    };
    // Without `lookups` this closure stays unset, and the dialog has only the branches it was
    // given.
    if (lookups) s.leerSucursales = [lookups] { return sds::leerSucursales(*lookups); };
    return s;
}

}  // namespace

TransferIngredientDialog::TransferIngredientDialog(Json row, IngredientesService& service, const Json& sucursales,
                                                   std::function<void()> onSuccess, QWidget* parent,
                                                   ProductosService* lookups)
    : TransferDialog(ingredienteSetup(row, service, lookups), sucursales, std::move(onSuccess), parent) {}

QCoro::Task<void> TransferIngredientDialog::show(QWidget* context, Json row, IngredientesService& service,
                                                 Json sucursales, std::function<void()> onSuccess,
                                                 ProductosService* lookups) {
    // The row and the branches are by-value parameters, so they belong to the coroutine and not to
    // the caller. The QPointer turns null if the parent deletes the dialog during the wait, which
    // the check before deleteLater() relies on.
    QPointer<TransferIngredientDialog> dialog =
        new TransferIngredientDialog(std::move(row), service, sucursales, std::move(onSuccess), context, lookups);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    co_await DialogEndRelay::wait(dialog.data());
    if (dialog) dialog->deleteLater();
}

#include "moc_transfer_ingredient_dialog.cpp"

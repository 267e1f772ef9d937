// Demo data of the loyalty-points settings and the customer subscriptions.
#include <memory>

#include "demo_business.h"
#include "core/honduras_clock.h"
#include "demo_negocio.h"
#include "demo_ventas_store.h"
#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

// Call it after the customers are seeded, because the subscribers' names are copied from that list
// here and not on request. The dates are worked out here too, so they stay put while the server
// runs.
void registerDemoSuscripciones(FakeBackend& backend) {
    // Held in a shared_ptr because both handlers below use the same object: what the POST changes,
    // the next GET returns. The changes last as long as the handlers do.
    auto puntos = std::make_shared<Json>(Json{{"id", 1}, {"valor_punto", "0.10"}, {"factor_acumulacion", "0.01"}});
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/puntos/configuracion"),
               [puntos](const RecordedRequest&) { return FakeResponse::json(*puntos); });
    // There is one configuration, so the id in the path is not looked at. Just the two listed keys
    // are taken from the body, stored in the type they were sent in; a request without JSON
    // changes nothing and gets the current values back.
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/puntos/update/:id"), [puntos](const RecordedRequest& req) {
        const Json body = req.json.value_or(Json::object());
        for (const char* k : {"valor_punto", "factor_acumulacion"})
            if (body.contains(k)) (*puntos)[k] = body[k];
        return FakeResponse::json({{"message", "Configuración actualizada"}, {"data", *puntos}});
    });

    // The first entry is copied into both plans as impuestos[0], next to an impuesto_id of 1, so
    // the order here has to match that id.
    const Json impuestos = Json::array({{{"id", 1}, {"nombre", "ISV"}, {"porcentaje", 15}},
                                        {{"id", 2}, {"nombre", "Exento"}, {"porcentaje", 0}}});
    // The subscribers are customers of the customers list.
    Json clientes = Json::array();
    // The order matters: the subscriptions below pick their customer by position, so clientes[0]
    // is customer 2, clientes[1] is 9 and clientes[2] is 3. An id not found in the list gives an
    // empty name and a null dni instead of stopping the start-up.
    for (long long id : {2LL, 9LL, 3LL}) {
        const Json* c = backend.resource(QStringLiteral("clientes")).find(id);
        clientes.push_back({{"id", id}, {"nombre", c ? c->value("nombre", Json("")) : Json("")},
                            {"dni", c ? c->value("dni", Json()) : Json()}});
    }
    // This plan sends its amounts as text and the annual one below sends them as numbers, so both
    // forms reach the screens and the invoicing handler.
    const Json planBasico = {{"id", 1},          {"nombre", "Café del mes"}, {"descripcion", "Dos libras de café molido cada mes"},
                             {"precio_mensual", "450.00"}, {"intervalo_meses", 1}, {"tasa_mora", "50.00"},
                             {"impuesto_id", 1}, {"impuesto", impuestos[0]}, {"activo", true}};
    const Json planAnual = {{"id", 2},           {"nombre", "Café y pan para la oficina"}, {"descripcion", "Pago anual"},
                            {"precio_mensual", 12500}, {"intervalo_meses", 12}, {"tasa_mora", 0},
                            {"impuesto_id", 1},  {"impuesto", impuestos[0]}, {"activo", true}};
    backend.resource(QStringLiteral("suscripciones-clientes/planes")).seed(Json::array({planBasico, planAnual}));

    // Dated from today: the active one's next payment is its next charge day (the 5th)
    // and its last two renewals were paid; the suspended one stopped paying months ago.
    const QDate hoy = demoHoy();
    // On 3 March this stays 5 March. On the 5th itself or later it moves on a month, so on 10
    // March it becomes 5 April. The 5th exists in every month, so addMonths doesn't have to
    // shorten the date here or in the renewals.
    QDate proximo(hoy.year(), hoy.month(), 5);
    if (proximo <= hoy) proximo = proximo.addMonths(1);
    const auto dia = [](const QDate& d) { return d.toString(Qt::ISODate).toStdString(); };
    auto& subs = backend.resource(QStringLiteral("suscripciones-clientes"));
    subs.foraneas = {{"clientes", clientes}, {"impuestos", impuestos}};
    // Each row embeds its customer and plan beside their ids, and the invoicing handler reads
    // those copies. The first one has no agreed amount, the second has one that replaces the
    // plan's price, and the third leaves out several fields, monto_personalizado among them, so
    // readers need defaults.
    subs.seed(Json::array({
        {{"id", 1}, {"cliente_id", clientes[0]["id"]}, {"cliente", clientes[0]}, {"plan_id", 1}, {"plan", planBasico},
         {"fecha_inicio", dia(proximo.addMonths(-11))}, {"proximo_pago", dia(proximo) + "T00:00:00.000000Z"}, {"dia_cobro", 5},
         {"monto_personalizado", nullptr}, {"aplicar_mora", true}, {"estado", "Activo"}, {"notas", ""}},
        {{"id", 2}, {"cliente_id", clientes[1]["id"]}, {"cliente", clientes[1]}, {"plan_id", 2}, {"plan", planAnual},
         {"fecha_inicio", dia(QDate(hoy.year() - 1, 3, 1))}, {"proximo_pago", dia(QDate(hoy.year(), 3, 1))}, {"dia_cobro", 1},
         {"monto_personalizado", "11000.00"}, {"aplicar_mora", false}, {"estado", "Suspendido"},
         {"notas", "Descuento por contrato"}},
        {{"id", 3}, {"cliente_id", clientes[2]["id"]}, {"cliente", clientes[2]}, {"plan_id", 1}, {"plan", planBasico},
         {"fecha_inicio", dia(QDate(hoy.year() - 2, 6, 10))}, {"proximo_pago", nullptr}, {"estado", "Cancelado"}},
    }));

    // Answers the same two paid renewals whatever the id. With the next payment on 5 April, the
    // first was due on 5 March and paid on the 6th for 450.00; the second was due on 5 February
    // and paid on the 9th, with 50.00 of late fee making 500. The date and the formatter are
    // captured by value because this function has returned by the time a request arrives.
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/suscripciones-clientes/:id/renovaciones"),
               [proximo, dia](const RecordedRequest&) {
                   return FakeResponse::json(
                       {{"data", Json::array({{{"fecha_programada", dia(proximo.addMonths(-1))},
                                               {"fecha_pago", dia(proximo.addMonths(-1).addDays(1))},
                                               {"total_cobrado", "450.00"}, {"mora_aplicada", 0}, {"estado", "Pagada"}},
                                              {{"fecha_programada", dia(proximo.addMonths(-2))},
                                               {"fecha_pago", dia(proximo.addMonths(-2).addDays(4))},
                                               {"total_cobrado", 500}, {"mora_aplicada", "50.00"}, {"estado", "Pagada"}}})},
                        {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", 2}}}});
               });
    // Just confirms: no row changes, so the next payment date and the renewals above stay as they
    // were.
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/suscripciones-clientes/:id/renovar"),
               [](const RecordedRequest&) { return FakeResponse::json({{"message", "Renovacion registrada correctamente."}}); });
    // A renewal invoiced is a sale of the shop: the plan's fee (or the agreed amount) paid
    // as told, stored with the other sales so that its invoice opens.
    FakeBackend* b = &backend;
    // Reads the subscription, builds a paid sale from it, stores it and then invoices it. The
    // subscription row isn't modified. The handler keeps a plain pointer, so the backend must
    // outlive it.
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/suscripciones-clientes/:id/renovar-facturar"),
               [b](const RecordedRequest& req) {
                   const Json* sub = b->resource(QStringLiteral("suscripciones-clientes")).find(req.params.value("id").toLongLong());
                   if (!sub) return FakeResponse::json({{"message", "Suscripción no encontrada"}}, 404);
                   const Json body = req.json.value_or(Json::object());
                   // A reference into the stored row, which has to contain "plan": operator[] on a
                   // const object doesn't add a missing key.
                   const Json& plan = (*sub)["plan"];
                   // A null or absent agreed amount falls back to the plan's price: subscription 1
                   // is charged 450.00, while subscription 2 pays its own 11000.00 instead of the
                   // plan's 12500.
                   const Json monto = (*sub).value("monto_personalizado", Json());
                   const Json cuota = monto.is_null() ? plan.value("precio_mensual", Json(0)) : monto;
                   // The fee may be text or a number, as the two plans show. Text has to start
                   // with a number, since std::stod throws otherwise.
                   const double precio = cuota.is_string() ? std::stod(cuota.get<std::string>()) : cuota.get<double>();
                   // The same price goes into the line and the payment, so the sale is paid in
                   // full. The amount handed over defaults to that price and the method to
                   // "Efectivo" when the body doesn't give them. The invoice number starts empty,
                   // as invoicing comes after storing.
                   Json venta = {{"estado", "Pendiente"}, {"tipo_registro", "Venta"}, {"condicion_pago", "Contado"},
                                 {"numero_factura", ""}, {"sucursal_id", 1},
                                 {"sucursal", {{"id", 1}, {"nombre", "Casa Matriz"}}},
                                 {"cliente_id", (*sub)["cliente_id"]},
                                 {"cliente", (*sub)["cliente"]},
                                 {"notas", "Renovación de " + plan.value("nombre", std::string("suscripción"))},
                                 {"detalles", Json::array({{{"descripcion", "Suscripción: " + plan.value("nombre", std::string())},
                                                            {"cantidad", 1}, {"precio", precio}}})},
                                 {"pagos", Json::array({{{"metodo", body.value("metodo_pago", std::string("Efectivo"))},
                                                         {"monto", precio},
                                                         {"monto_entregado", body.value("monto_entregado", precio)},
                                                         {"referencia", body.value("referencia", Json())},
                                                         {"created_at", HondurasClock::nowUtc().toString(Qt::ISODate).toStdString()}}})}};
                   // The order counts: the sale is stored first, invoicing then works on the
                   // stored row and not on the local venta, and the reply reads the id and invoice
                   // number from that same row afterwards.
                   Json& stored = demoGuardarVenta(*b, venta);
                   demoFacturarVenta(*b, stored, body.value("tipo_documento", std::string("Factura")));
                   return FakeResponse::json({{"venta", {{"id", stored["id"]}, {"numero_factura", stored["numero_factura"]}}}});
               });
}

}  // namespace vok::devbackend

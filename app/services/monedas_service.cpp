/*
 * Turns currency reads and writes into requests on "/monedas". The full list goes straight to the
 * HTTP client, page by page, while the paged search, the single record and the writes go through
 * the shared record service. Both saves get their body from cuerpo(), whose last argument decides
 * what happens to blank optional texts. The rate arrives as JSON, in the form tasaDeTexto() gives
 * it.
 */
#include "services/monedas_service.h"

#include "core/http_client.h"
#include "core/lookup_loader.h"
#include "core/record_replies.h"
#include "models/json_readers.h"

QCoro::Task<Json> MonedasService::listarMonedas() {
    // Asked for without paging; a backend that pages the list anyway is read to its last
    // page, so that no currency is missing from a picker. What holds no list of currencies
    // is a failed read, never "no currencies".
    HttpClient* client = client_;
    auto todas = lookup::todasLasPaginas([client](int page) -> QCoro::Task<Json> {
        QueryItems query;
        // The first request carries no query at all; a further one, say the third, adds page=3.
        if (page > 1) query.append({QStringLiteral("page"), QString::number(page)});
        HttpResponse r = co_await client->get(QStringLiteral("/monedas"), query);
        co_return std::move(r.data);
    });
    co_return co_await std::move(todas);
}

QCoro::Task<Json> MonedasService::obtenerMonedas(QString busqueda, int page) {
    // No co_await here: the record service's own task is handed back, so a failure surfaces when
    // the caller awaits it.
    return records_.listar(RecordService::accountingQuery(page, 50, busqueda), RecordService::ListReply::AccountingStrict);
}

QCoro::Task<Json> MonedasService::obtenerMoneda(qint64 id) {
    auto task = records_.obtenerRespuesta(id);
    const Json reply = co_await std::move(task);
    co_return record_replies::mapaEstricto(reply);
}

Json MonedasService::cuerpo(const QString& codigo, bool esPredeterminada, const QString& nombre,
                            const QString& nombrePlural, const QString& simbolo, const Json& tasaCambio, bool siempre) {
    RecordBody body;
    body.text("nombre", nombre.trimmed());
    // With `siempre` false a blank plural or symbol is left out of the body; with it true the key
    // is there even when blank, which lets an update empty a stored value.
    if (siempre || !nombrePlural.trimmed().isEmpty()) body.text("nombre_plural", nombrePlural.trimmed());
    if (siempre || !simbolo.trimmed().isEmpty()) body.text("simbolo", simbolo.trimmed());
    body.text("codigo", codigo.trimmed()).set("tasa_cambio", tasaCambio).flag("es_predeterminada", esPredeterminada);
    return body.take();
}

QCoro::Task<Json> MonedasService::crearMoneda(QString codigo, bool esPredeterminada, QString nombre,
                                              QString nombrePlural, QString simbolo, Json tasaCambio) {
    return records_.crearRespuesta(cuerpo(codigo, esPredeterminada, nombre, nombrePlural, simbolo, tasaCambio, false));
}

QCoro::Task<Json> MonedasService::actualizarMoneda(QString codigo, bool esPredeterminada, qint64 id, QString nombre,
                                                   QString nombrePlural, QString simbolo, Json tasaCambio) {
    return records_.actualizarRespuesta(id,
                                        cuerpo(codigo, esPredeterminada, nombre, nombrePlural, simbolo, tasaCambio, true));
}

QCoro::Task<void> MonedasService::eliminarMoneda(qint64 id) { return records_.eliminar(id); }

std::optional<Json> MonedasService::tasaDeTexto(const QString& text) {
    // The integer reading comes first because a decimal parser would also take "25" and turn it
    // into the real 25.0.
    if (const std::optional<qint64> whole = json_readers::parseInteger(text)) return Json(*whole);
    if (const std::optional<double> real = json_readers::parseDecimal(text)) return Json(*real);
    return std::nullopt;
}

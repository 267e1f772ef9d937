#include "services/monedas_service.h"

#include "core/http_client.h"
#include "core/record_replies.h"
#include "models/json_readers.h"

QCoro::Task<Json> MonedasService::listarMonedas() {
    HttpResponse r = co_await client_->get(QStringLiteral("/monedas"));
    // A list, or a page of one; anything else is a failed read, never "no currencies".
    co_return json_readers::listReply(r.data);
}

QCoro::Task<Json> MonedasService::obtenerMonedas(QString busqueda, int page) {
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
    if (const std::optional<qint64> whole = json_readers::parseInteger(text)) return Json(*whole);
    if (const std::optional<double> real = json_readers::parseDecimal(text)) return Json(*real);
    return std::nullopt;
}

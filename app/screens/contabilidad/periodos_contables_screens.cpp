/*
 * Configures the list, form and detail view of accounting periods, each of which is a pair of
 * dates and a state. Stored dates pass through periodoFecha on their way to the list and the
 * detail view, while typed dates go to the service as text through periodoCuerpo. The service is
 * captured by reference and must outlive the screens.
 */
#include "screens/contabilidad/periodos_contables_screens.h"

#include "core/date_format.h"
#include "core/json_cast.h"
#include "core/record_service.h"
#include "models/json_readers.h"
#include "services/periodos_contables_service.h"
#include "widgets/records/accounting_frame.h"
#include "widgets/records/record_familias.h"

namespace {
const RecordNombre kPeriodoNombre{QStringLiteral("período"), QStringLiteral("períodos"),
                                  RecordNombre::Masculino, RecordNombre::Familia::Contable,
                                  QStringLiteral("periodos_contables"), QStringLiteral("período contable")};
}  // namespace

namespace periodos_screens {

namespace {

// The body of both saves: the dates as typed (trimmed) and the state, "Abierto" when
// none was chosen.
Json periodoCuerpo(const Json& v) {
    // Only a missing or null state counts as not chosen; a state that is present goes out
    // unchanged.
    const Json& estado = fieldOrNull(v, "estado");
    return RecordBody()
        .text("fecha_inicio", json_readers::textAt(v, "fecha_inicio"))
        .text("fecha_fin", json_readers::textAt(v, "fecha_fin"))
        .set("estado", estado.is_null() ? Json("Abierto") : estado)
        .take();
}

// A period's bound as a Honduras date ("2026-07-01T00:00:00-06:00" is 01/07/2026); "-"
// for none, and a text that reads as no date as it came.
QString periodoFecha(const Json& periodo, const char* key) {
    // Trimming comes before the empty test, so a value made of blanks also shows "-".
    const QString t = json_readers::textAt(periodo, key).trimmed();
    if (t.isEmpty()) return QStringLiteral("-");
    const QDateTime dt = parseDateTime(t);
    // The time is moved to Honduras before the day is taken, because a moment near midnight can
    // fall on another date in another zone. A text that cannot be read is shown as it is, so bad
    // data stays visible.
    return dt.isValid() ? formatDateDMY(backendTimeInHonduras(dt)) : t;
}

}  // namespace

// The title is set after aplicar so that it replaces whatever the shared defaults gave.
RecordListConfig lista(PeriodosContablesService& service) {
    RecordListConfig c;
    record_familias::aplicar(c, kPeriodoNombre);
    c.titulo = QStringLiteral("Períodos Contables");
    c.columnas = {record_columns::idOGuion(),
                  {QStringLiteral("Inicio"), [](const Json& r) { return periodoFecha(r, "fecha_inicio"); }},
                  {QStringLiteral("Fin"), [](const Json& r) { return periodoFecha(r, "fecha_fin"); }},
                  record_columns::textoOGuion(QStringLiteral("Estado"), "estado")};
    // The list has no search, so only the page reaches the service.
    c.filas.listar = [&service](QString, int page, QueryItems) { return service.obtenerPeriodos(page); };
    c.eliminar.enviar = [&service](qint64 id) { return service.eliminarPeriodo(id); };
    return c;
}

RecordFormConfig formulario(PeriodosContablesService& service, QDate hoy) {
    RecordFormConfig c;
    record_familias::aplicar(c, kPeriodoNombre);
    // An invalid date is the signal for "today"; the edit screen passes one too. A given date
    // fixes the year, which makes the start values predictable.
    if (!hoy.isValid()) hoy = accounting_frame::hoy();
    c.hoy = hoy;
    const int year = hoy.year();
    // With a `hoy` of 15 August 2026 the form offers 2026-01-01 and 2026-12-31: only the year of
    // `hoy` counts for these two.
    RecordField inicio = record_fields::fecha("fecha_inicio", QStringLiteral("Fecha inicio (YYYY-MM-DD)"),
                                              QStringLiteral("Inicio"), QDate(year, 1, 1));
    RecordField fin = record_fields::fecha("fecha_fin", QStringLiteral("Fecha fin (YYYY-MM-DD)"), QStringLiteral("Fin"),
                                           QDate(year, 12, 31));
    // "Abierto" is also the fallback written in periodoCuerpo; if the choice is renamed here, it
    // has to change there too.
    c.campos = {inicio, fin,
                record_fields::eleccion("estado", QStringLiteral("Estado"), {QStringLiteral("Abierto"), QStringLiteral("Cerrado")})};
    c.obtener = [&service](qint64 id) { return service.obtenerPeriodo(id); };
    // Create and edit share periodoCuerpo, so both send the same keys and the same fallback state.
    c.guardado.crear = [&service](Json v) { return service.crearPeriodo(periodoCuerpo(v)); };
    c.guardado.actualizar = [&service](qint64 id, Json v) { return service.editarPeriodo(id, periodoCuerpo(v)); };
    return c;
}

// The dates use the same formatter as the list, so a period reads the same in both places.
RecordViewConfig detalle(PeriodosContablesService& service) {
    RecordViewConfig c;
    record_familias::aplicar(c, kPeriodoNombre);
    c.filas = {record_rows::ruta(QStringLiteral("ID"), "id"),
               {QStringLiteral("Inicio"), [](const Json& r) { return periodoFecha(r, "fecha_inicio"); }},
               {QStringLiteral("Fin"), [](const Json& r) { return periodoFecha(r, "fecha_fin"); }},
               record_rows::ruta(QStringLiteral("Estado"), "estado")};
    c.obtener = [&service](qint64 id) { return service.obtenerPeriodo(id); };
    return c;
}

}  // namespace periodos_screens

#include "moc_periodos_contables_screens.cpp"

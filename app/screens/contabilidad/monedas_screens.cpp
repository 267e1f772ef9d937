/*
 * Configures how currencies are listed, edited and shown, with the exchange rate and the default
 * flag as the two values that need care. A typed rate goes through MonedasService::tasaDeTexto
 * both when it is validated and when the save body is filled, so a rate that passed the check is
 * read the same way again. The default flag goes through one reader in the table, the form's
 * switch and the detail view. Each setup holds the service by reference, so the service must live
 * as long as the screens made from it.
 */
#include "screens/contabilidad/monedas_screens.h"

#include "core/json_cast.h"
#include "core/record_values.h"
#include "models/json_readers.h"
#include "services/monedas_service.h"
#include "widgets/chip_paint.h"
#include "widgets/records/accounting_frame.h"
#include "widgets/records/record_familias.h"

namespace {
// Used by the list, the form and the detail view alike; a change of noun or gender here reaches
// the three of them.
const RecordNombre kMonedaNombre{QStringLiteral("moneda"), QStringLiteral("monedas"),
                                 RecordNombre::Femenino, RecordNombre::Familia::Contable, QStringLiteral("monedas")};
}  // namespace

namespace monedas_screens {

namespace {

// The word and the chip's colour are worked out by separate functions from the same flag. Change
// both together, or a row could say "No" on a green chip.
RowsTableModel::Column monedaPredeterminadaColumna() {
    RowsTableModel::Column c{QStringLiteral("Predeterminada"), [](const Json& r) {
                                 return record_values::banderaPredeterminada(fieldOrNull(r, "es_predeterminada"))
                                            ? QStringLiteral("Sí")
                                            : QStringLiteral("No");
                             }};
    c.chip = [](const Json& r) {
        return record_values::banderaPredeterminada(fieldOrNull(r, "es_predeterminada")) ? chip_colors::verde()
                                                                                          : chip_colors::gris();
    };
    return c;
}

// The rate stays a Json number as tasaDeTexto made it, without a detour through double. The 0 is
// only a fallback for a text that does not parse, and validarTasa refuses both such a text and a
// zero.
Json monedaTasa(const Json& valores) {
    // The validators let only a number through.
    return MonedasService::tasaDeTexto(json_readers::textAt(valores, "tasa_cambio")).value_or(Json(0));
}

}  // namespace

// Expects the text already trimmed. An empty result means the rate is good: "1.00" gives none, "0"
// gives "Debe ser mayor a 0", and a text that tasaDeTexto cannot read gives "Número inválido".
QString validarTasa(const QString& trimmed) {
    const std::optional<Json> tasa = MonedasService::tasaDeTexto(trimmed);
    if (!tasa) return QStringLiteral("Número inválido");
    // Reached only with a value present, which the dereference needs. Reading it as double covers
    // both whole and decimal numbers.
    if (tasa->get<double>() <= 0) return QStringLiteral("Debe ser mayor a 0");
    return {};
}

QString preguntaEliminar(const Json& row) { return accounting_frame::preguntaConNombre(row); }

// Starts from the family's defaults and then changes what differs for currencies; the changes have
// to follow aplicar, or it could overwrite them.
RecordListConfig lista(MonedasService& service) {
    RecordListConfig c;
    record_familias::aplicar(c, kMonedaNombre);
    c.textos.sustantivo.clear();  // the pager counts the currencies without a noun
    c.busqueda.hint = QStringLiteral("Buscar moneda... (código o nombre)");
    c.botones.agregar = QStringLiteral("Nueva");
    c.botones.rutaNueva = QStringLiteral("/monedas/nueva");
    // "Editar" and "Eliminar" are left out without their keys.
    c.acciones.editarDeshabilitado = false;
    c.tabla.pieSimple = true;
    // Replaces the delete question, so that the user sees which currency is about to go.
    c.eliminar.preguntaDe = preguntaEliminar;
    c.columnas = {record_columns::idOGuion(),
                  record_columns::textoOGuion(QStringLiteral("Código"), "codigo"),
                  record_columns::textoOGuion(QStringLiteral("Nombre"), "nombre"),
                  record_columns::textoOGuion(QStringLiteral("Plural"), "nombre_plural"),
                  record_columns::textoOGuion(QStringLiteral("Símbolo"), "simbolo"),
                  record_columns::textoOGuion(QStringLiteral("Tasa Cambio"), "tasa_cambio"),
                  monedaPredeterminadaColumna()};
    // The search text and the page are passed on; the query items are dropped, as this list sets
    // up no filters of its own.
    c.filas.listar = [&service](QString busqueda, int page, QueryItems) { return service.obtenerMonedas(busqueda, page); };
    c.eliminar.enviar = [&service](qint64 id) { return service.eliminarMoneda(id); };
    return c;
}

// One setup serves create and edit: the initial values are for a new record, while obtener reads
// an existing one by its id.
RecordFormConfig formulario(MonedasService& service) {
    RecordFormConfig c;
    record_familias::aplicar(c, kMonedaNombre);
    RecordField nombre = record_fields::requerido("nombre", QStringLiteral("Nombre (singular)"));
    RecordField plural{RecordField::Kind::Text, "nombre_plural", QStringLiteral("Nombre en plural (ej: Lempiras, Dólares)")};
    RecordField simbolo{RecordField::Kind::Text, "simbolo", QStringLiteral("Símbolo (ej: L, $, US$)")};
    RecordField codigo = record_fields::requerido("codigo", QStringLiteral("Código (ej: HNL, USD)"));
    RecordField tasa = record_fields::requerido("tasa_cambio", QStringLiteral("Tasa de cambio"));
    tasa.validar = validarTasa;
    // This start value passes validarTasa, so a new currency can be saved without touching the
    // rate.
    tasa.textoInicial = QStringLiteral("1.00");
    RecordField predeterminada{RecordField::Kind::Switch, "es_predeterminada", QStringLiteral("Es predeterminada")};
    predeterminada.inicial = false;
    // A stored flag may not be a plain boolean, so the switch reads it with the same function as
    // the list and the detail view.
    predeterminada.leerSwitch = [](const Json& v) { return record_values::banderaPredeterminada(v); };
    // This is the order on screen only. The saves pick their values by key, so moving a field here
    // does not change what is sent.
    c.campos = {nombre, plural, simbolo, codigo, tasa, predeterminada};
    c.textos.guardarEditar = QStringLiteral("Guardar");
    c.textos.segundoBoton = QStringLiteral("Cancelar");
    // The reply itself is the record (the service makes sure it is an object); a failed
    // read goes back to the list rather than offer an empty form.
    c.registroDe = [](const Json& reply) { return reply; };
    c.volverSiFallaCarga = true;
    c.cargaPantallaCompleta = true;
    c.obtener = [&service](qint64 id) { return service.obtenerMoneda(id); };
    // The arguments follow the service's order, not the form's. Several are plain texts side by
    // side, so two swapped ones would still compile and store, say, the symbol as the name.
    c.guardado.crear = [&service](Json v) {
        return service.crearMoneda(json_readers::textAt(v, "codigo"), v["es_predeterminada"].get<bool>(),
                                   json_readers::textAt(v, "nombre"), json_readers::textAt(v, "nombre_plural"),
                                   json_readers::textAt(v, "simbolo"), monedaTasa(v));
    };
    // The same values as for a create, with the id in third place, between the default flag and
    // the name.
    c.guardado.actualizar = [&service](qint64 id, Json v) {
        return service.actualizarMoneda(json_readers::textAt(v, "codigo"), v["es_predeterminada"].get<bool>(), id,
                                        json_readers::textAt(v, "nombre"), json_readers::textAt(v, "nombre_plural"),
                                        json_readers::textAt(v, "simbolo"), monedaTasa(v));
    };
    return c;
}

// Read-only counterpart of the form: it fetches the record with the same service call and also
// takes the reply as the record.
RecordViewConfig detalle(MonedasService& service) {
    RecordViewConfig c;
    record_familias::aplicar(c, kMonedaNombre);
    c.anchoEtiqueta = 180;
    c.dosPuntos = false;
    c.estiloVolver = QStringLiteral("primary");
    c.registroDe = [](const Json& reply) { return reply; };
    c.volverSiFallaCarga = true;
    c.cargaPantallaCompleta = true;
    c.filas = {record_rows::textoOGuion(QStringLiteral("Nombre (singular)"), "nombre"),
               record_rows::textoOGuion(QStringLiteral("Nombre (plural)"), "nombre_plural"),
               record_rows::textoOGuion(QStringLiteral("Símbolo"), "simbolo"),
               record_rows::textoOGuion(QStringLiteral("Código"), "codigo"),
               record_rows::textoOGuion(QStringLiteral("Tasa de cambio"), "tasa_cambio"),
               {QStringLiteral("Predeterminada"), [](const Json& r) {
                    // The flag is put into words just as in the list's column, so both screens
                    // give the same answer for one record.
                    return record_values::banderaPredeterminada(fieldOrNull(r, "es_predeterminada")) ? QStringLiteral("Sí")
                                                                                                    : QStringLiteral("No");
                }}};
    c.obtener = [&service](qint64 id) { return service.obtenerMoneda(id); };
    return c;
}

}  // namespace monedas_screens

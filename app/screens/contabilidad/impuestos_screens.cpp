/*
 * Turns the tax records into one list setup and one form setup, then builds three screens from
 * them. A list row is drawn twice, as table columns and as a narrow card, and both take the active
 * state and the percentage text from the same helpers. A percentage typed in the form passes
 * leerPorcentaje twice: first in the precheck, which stops the save with a message, then in the
 * conversion for the service call. The setups keep a reference to the service, which must
 * therefore outlive the screens.
 */
#include "screens/contabilidad/impuestos_screens.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include "core/json_cast.h"
#include "core/record_values.h"
#include "models/json_readers.h"
#include "services/impuestos_service.h"
#include "widgets/material_icons.h"
#include "widgets/record_card.h"
#include "widgets/records/accounting_frame.h"
#include "widgets/records/record_familias.h"
#include "widgets/table_cards_view.h"

namespace {
// Shared by the list and the form, so that both take their wording from the same nouns and gender.
const RecordNombre kImpuestoNombre{QStringLiteral("impuesto"), QStringLiteral("impuestos"),
                                   RecordNombre::Masculino, RecordNombre::Familia::Catalogo, QStringLiteral("impuestos")};
}  // namespace

namespace impuestos_screens {

namespace {

// The one test of the flag for the icon, its colour, the card and the accessible text. The form's
// switch reads the stored value through the same verdaderoOUno, so the list and the form agree on
// what counts as active.
bool impuestoActivo(const Json& row) { return record_values::verdaderoOUno(fieldOrNull(row, "activo")); }

QString impuestoIcono(const Json& row) {
    return impuestoActivo(row) ? QStringLiteral("check_circle") : QStringLiteral("cancel");
}

QColor impuestoColor(const Json& row) { return impuestoActivo(row) ? QColor(0x43, 0xA0, 0x47) : QColor(0xE5, 0x39, 0x35); }

// The narrow layout's version of a row: it shows the state and the percentage that the table shows
// in its own columns.
void impuestoTarjeta(RecordCard& card, const Json& row) {
    // The active sign at the title's right: the icon alone, named by its state.
    card.setTrailingChip(impuestoActivo(row) ? QStringLiteral("Activo") : QStringLiteral("Inactivo"));
    // The chip is fetched after setTrailingChip and changed in place. A QLabel shows either text
    // or a pixmap, so the pixmap has to be set last.
    QLabel* sign = card.trailingChip();
    sign->setStyleSheet(QString());
    sign->setPixmap(MaterialIcons::icon(impuestoIcono(row), impuestoColor(row), 20).pixmap(20, 20));
    card.addLine(QStringLiteral("Porcentaje: ") + porcentajeTexto(row));
}

double impuestoPorcentaje(const Json& valores) {
    // The precheck lets only a readable percentage through.
    return leerPorcentaje(json_readers::textAt(valores, "porcentaje")).value_or(0.0);
}

}  // namespace

// The replacement touches each comma, including one meant for thousands: "1,000.5" becomes
// "1.000.5", which has two points and reads as no number.
std::optional<double> leerPorcentaje(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return json_readers::parseDecimal(t);
}

// The value is not parsed here, so a malformed percentage is shown instead of hidden or turned
// into 0.
QString porcentajeTexto(const Json& row) {
    const Json& v = fieldOrNull(row, "porcentaje");
    if (v.is_null()) return QStringLiteral("-");
    return json_readers::textForm(v) + QLatin1Char('%');
}

// The shared defaults are applied first; the assignments below then replace single values, so they
// must stay after those two calls.
RecordListConfig lista(ImpuestosService& service) {
    RecordListConfig c;
    record_familias::aplicar(c, kImpuestoNombre);
    accounting_frame::listaFiscal(c);
    c.acciones.ver = false;
    c.botones.agregar = QStringLiteral("Nuevo Impuesto");
    c.botones.agregarAngosto = QStringLiteral("Nuevo");
    c.angosto.modo = RecordListConfig::Angosto::Modo::SinMasOpciones;
    // The cell's text is empty on purpose, as the icon carries the state; the accessible text
    // below puts it into words.
    RowsTableModel::Column activo{QStringLiteral("Activo"), [](const Json&) { return QString(); }};
    activo.icon = impuestoIcono;
    activo.iconColor = impuestoColor;
    activo.accessible = [](const Json& r) { return impuestoActivo(r) ? QStringLiteral("Activo") : QStringLiteral("Inactivo"); };
    c.columnas = {record_columns::texto(QStringLiteral("#"), "id"),
                  record_columns::texto(QStringLiteral("Nombre"), "nombre"),
                  {QStringLiteral("%"), porcentajeTexto},
                  activo};
    c.angosto.tarjeta = impuestoTarjeta;
    c.angosto.tituloTarjeta = [](const Json& r) { return json_readers::textAt(r, "nombre"); };
    // Only the page goes to the service; the search text and the query items are ignored.
    c.filas.listar = [&service](QString, int page, QueryItems) { return service.listarImpuestos(page); };
    c.eliminar.enviar = [&service](qint64 id) { return service.eliminarImpuesto(id); };
    return c;
}

RecordFormConfig formulario(ImpuestosService& service) {
    RecordFormConfig c;
    record_familias::aplicar(c, kImpuestoNombre);
    accounting_frame::formulario(c);
    c.campos = {record_fields::requerido("nombre", QStringLiteral("Nombre")),
                record_fields::requerido("porcentaje", QStringLiteral("Porcentaje (%)")),
                record_fields::activo(&record_values::verdaderoOUno)};
    c.textos.segundoBoton = QStringLiteral("Cancelar");
    // An empty text lets the save go on, any other is the message shown. "12,5" passes as 12.5,
    // and 150 passes too, since only readability is tested.
    c.guardado.precheck = [](const Json& v) {
        return leerPorcentaje(json_readers::textAt(v, "porcentaje")) ? QString() : QStringLiteral("Porcentaje inválido");
    };
    // The service makes sure the record is an object; it is taken as it is.
    c.registroDe = [](const Json& reply) { return reply; };
    c.obtener = [&service](qint64 id) { return service.obtenerImpuesto(id); };
    // Reading the flag with get<bool>() throws on any other type, so the "activo" field has to
    // stay a switch that yields a real boolean.
    c.guardado.crear = [&service](Json v) {
        return service.crearImpuesto(v["activo"].get<bool>(), json_readers::textAt(v, "nombre"), impuestoPorcentaje(v));
    };
    // The id comes second here, after the flag, unlike in the lambda's own parameters.
    c.guardado.actualizar = [&service](qint64 id, Json v) {
        return service.actualizarImpuesto(v["activo"].get<bool>(), id, json_readers::textAt(v, "nombre"),
                                          impuestoPorcentaje(v));
    };
    return c;
}

}  // namespace impuestos_screens

ImpuestosScreen::ImpuestosScreen(ImpuestosService& service, const SessionView& session, QWidget* parent)
    : RecordListScreen(impuestos_screens::lista(service), session, parent) {
    // No least width: the columns share the width and only the rows scroll.
    view()->table()->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The stretched columns already fill the width, so a horizontal bar would have nothing to
    // scroll.
    view()->table()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view()->table()->setIconSize(QSize(20, 20));
}

CrearImpuestoScreen::CrearImpuestoScreen(ImpuestosService& service, QWidget* parent)
    : RecordFormScreen(impuestos_screens::formulario(service), std::nullopt, parent) {
    // The hint only guides on-screen keyboards; what is typed or pasted is still judged by the
    // precheck.
    lineEdit("porcentaje")->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
}

EditarImpuestoScreen::EditarImpuestoScreen(ImpuestosService& service, qint64 id, QWidget* parent)
    : RecordFormScreen(impuestos_screens::formulario(service), id, parent) {
    lineEdit("porcentaje")->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
}

#include "moc_impuestos_screens.cpp"

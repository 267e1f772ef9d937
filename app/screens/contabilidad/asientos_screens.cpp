/*
 * Builds the journal entry screens by filling the record kit's configurations with columns, fields
 * and service callbacks. The form joins two sources: the account catalogue reaches the line editor
 * through tomarCuentas, and the stored entry through the registroCargado signal. On a save the
 * lines are read from the editor itself and merged with the form's other values by
 * asiento_datos::cuerpo. The callbacks hold references to the services, which must therefore
 * outlive the screens.
 */
#include "screens/contabilidad/asientos_screens.h"

#include <algorithm>

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "core/json_cast.h"
#include "models/json_readers.h"
#include "screens/contabilidad/asiento_datos.h"
#include "screens/contabilidad/asiento_lineas_editor.h"
#include "screens/contabilidad/cuentas_contables_screens.h"
#include "services/asientos_service.h"
#include "services/cuentas_contables_service.h"
#include "widgets/records/accounting_frame.h"
#include "widgets/records/record_familias.h"
#include "widgets/retry_bar.h"
#include "widgets/rows_table_model.h"

namespace {
// Shared by the list, the view and the form, which each pass it to record_familias::aplicar, so a
// change here reaches all three.
const RecordNombre kAsientoNombre{QStringLiteral("asiento"), QStringLiteral("asientos"),
                                  RecordNombre::Masculino, RecordNombre::Familia::Contable, QStringLiteral("asientos")};
}  // namespace

namespace asientos_screens {

namespace {

QString asientoGuion(const QString& text) { return text.isEmpty() ? QStringLiteral("-") : text; }

// The recording user: `usuario.name`, else `usuario.nombre`.
QString asientoUsuario(const Json& row) {
    const Json& usuario = fieldOrNull(row, "usuario");
    const Json* name = json_readers::firstField(usuario, {"name", "nombre"});
    return asientoGuion(name ? json_readers::textForm(*name) : QString());
}

// The second card: "Detalles" over a table of the lines at least 900 px wide, scrolling
// both ways.
void asientoDetalles(QWidget* owner, QVBoxLayout* column, const Json& record) {
    // The card belongs to `owner`, and the heading, model and table belong to the card, so they
    // are all destroyed together.
    auto* card = new QFrame(owner);
    card->setFrameShape(QFrame::StyledPanel);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 14, 16, 14);
    col->setSpacing(8);
    auto* heading = new QLabel(QStringLiteral("Detalles"), card);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    col->addWidget(heading);
    // The model needs the card as its parent because a QTableView does not take ownership of the
    // model it is given.
    auto* model = new RowsTableModel(card);
    model->setColumns({{QStringLiteral("Cuenta"), cuentaDeLinea},
                       {QStringLiteral("Debe"), [](const Json& l) { return json_readers::textAt(l, "debe", QStringLiteral("-")); }},
                       {QStringLiteral("Haber"), [](const Json& l) { return json_readers::textAt(l, "haber", QStringLiteral("-")); }},
                       {QStringLiteral("Descripción"), [](const Json& l) { return json_readers::textOrDash(l, "descripcion"); }}});
    const Json& detalles = fieldOrNull(record, "detalles");
    // The rows are the record's lines as they stand, without lineasGuardadas, so an odd amount is
    // displayed here and does not throw. A `detalles` that is no list leaves the table empty, with
    // its headers.
    model->setRows(detalles.is_array() ? detalles : Json::array());
    auto* table = new QTableView(card);
    // detallesTable finds the table by this name; the two strings must change together.
    table->setObjectName(QStringLiteral("asientoDetalles"));
    table->setAccessibleName(QStringLiteral("Detalles"));
    table->setModel(model);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Four columns at 900 / 4 = 225 px each keep the table at 900 px when the card is narrower,
    // and Stretch shares out any extra width. The columns must be set on the model before this
    // line, or the division would be by zero.
    table->horizontalHeader()->setMinimumSectionSize(900 / model->columnCount());
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // With the horizontal bar always on, the bar's height added to the minimum below is space that
    // is really used.
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tall enough for a dozen lines; a longer entry scrolls inside the table.
    const int shown = std::clamp(model->rowCount(), 3, 12);
    // Header, rows, horizontal bar and both frame edges are added up. An entry of 1 line gets room
    // for 3 rows, one of 7 for 7, and one of 20 for 12.
    table->setMinimumHeight(table->horizontalHeader()->sizeHint().height() +
                            shown * table->verticalHeader()->defaultSectionSize() +
                            table->horizontalScrollBar()->sizeHint().height() + 2 * table->frameWidth());
    col->addWidget(table);
    column->addWidget(card);
}

}  // namespace

QList<SearchableSelectOption> opcionesCuentas(const Json& cuentas) {
    QList<SearchableSelectOption> out;
    if (!cuentas.is_array()) return out;
    out.reserve(static_cast<qsizetype>(cuentas.size()));
    for (const Json& c : cuentas) {
        if (!c.is_object()) continue;
        // The id is read through its text, so 7 and "7" give the same choice. An account without a
        // readable id is left out, because the choice's value is that integer.
        const std::optional<qint64> id = json_readers::parseInteger(json_readers::textAt(c, "id"));
        if (id) out.append({*id, cuentas_screens::etiqueta(c), QString()});
    }
    return out;
}

QString cuentaDeLinea(const Json& linea) {
    const QString nombre = json_readers::textAt(fieldOrNull(linea, "cuenta"), "nombre");
    if (!nombre.isEmpty()) return nombre;
    // The bare id is shown when the line carries no account name, and "-" when it has no id
    // either.
    return asientoGuion(json_readers::textAt(linea, "cuenta_contable_id"));
}

RecordListConfig lista(AsientosService& service) {
    RecordListConfig c;
    record_familias::aplicar(c, kAsientoNombre);
    c.tabla.anchoMinimo = 1100;
    c.busqueda.hint = QStringLiteral("Buscar asiento...");
    c.columnas = {record_columns::idOGuion(),
                  record_columns::textoOGuion(QStringLiteral("Fecha"), "fecha"),
                  record_columns::textoOGuion(QStringLiteral("Descripción"), "descripcion"),
                  record_columns::textoOGuion(QStringLiteral("Tipo"), "tipo"),
                  record_columns::textoOGuion(QStringLiteral("Estado"), "estado"),
                  {QStringLiteral("Usuario"), asientoUsuario}};
    // The search text and the page go to the service; the unnamed query items are not used by this
    // list.
    c.filas.listar = [&service](QString busqueda, int page, QueryItems) { return service.obtenerAsientos(busqueda, page); };
    c.eliminar.enviar = [&service](qint64 id) { return service.eliminarAsiento(id); };
    return c;
}

RecordViewConfig detalle(AsientosService& service) {
    RecordViewConfig c;
    record_familias::aplicar(c, kAsientoNombre);
    c.filas = {record_rows::ruta(QStringLiteral("ID"), "id"), record_rows::ruta(QStringLiteral("Fecha"), "fecha"),
               record_rows::ruta(QStringLiteral("Tipo"), "tipo"), record_rows::ruta(QStringLiteral("Estado"), "estado"),
               record_rows::ruta(QStringLiteral("Descripción"), "descripcion")};
    c.debajo = asientoDetalles;
    c.obtener = [&service](qint64 id) { return service.obtenerAsiento(id); };
    return c;
}

}  // namespace asientos_screens

// The base class takes its configuration before `lineas_` exists, yet the save callbacks need the
// editor. They share this slot, empty at first, which the private constructor fills once the
// editor is made. Being a QPointer, it goes back to null if the editor is destroyed, so the
// callbacks test it before use.
AsientoFormScreen::AsientoFormScreen(AsientosService& service, CuentasContablesService& cuentas, std::optional<qint64> id,
                                     QDate hoy, QWidget* parent)
    : AsientoFormScreen(service, cuentas, id, hoy, std::make_shared<QPointer<AsientoLineasEditor>>(), parent) {}

// The order is fixed by the language: the configuration lambda is called on the spot for the base
// class, then the editor is created, and only then does the body fill the slot, place the editor
// and connect the signals. Code in the configuration must not touch `lineas_`, only the slot, and
// only from within callbacks.
AsientoFormScreen::AsientoFormScreen(AsientosService& service, CuentasContablesService& cuentas, std::optional<qint64> id,
                                     QDate hoy, std::shared_ptr<QPointer<AsientoLineasEditor>> editor, QWidget* parent)
    : RecordFormScreen(
          [&service, &cuentas, editor, hoy, editing = id.has_value()] {
              RecordFormConfig c;
              record_familias::aplicar(c, kAsientoNombre);
              c.hoy = hoy.isValid() ? hoy : accounting_frame::hoy();
              RecordField fecha =
                  record_fields::fecha("fecha", QStringLiteral("Fecha (YYYY-MM-DD)"), QStringLiteral("Fecha"), c.hoy);
              RecordField descripcion{RecordField::Kind::Lines, "descripcion", QStringLiteral("Descripción")};
              descripcion.lineas = 2;
              c.campos = {fecha, descripcion,
                          record_fields::eleccion("tipo", QStringLiteral("Tipo"), asiento_datos::tipos(), QStringLiteral("Manual"))};
              // The lines' checks, after the date's "Requerido". Saves run only once the
              // screen stands, so the editor is there.
              c.guardado.precheck = [editor](const Json&) {
                  // With no editor the list is empty, so validar answers "Agrega al menos un
                  // detalle" and the check does not pass.
                  return asiento_datos::validar(*editor ? (*editor)->lineas() : Json::array());
              };
              // Edit: the choices, then the entry. Create: the choices behind the busy page,
              // told above the fields with "Reintentar" when they fail; no save without them.
              c.listas.leer = [&cuentas] { return cuentas.obtenerCatalogoCuentas(); };
              if (editing) c.listas.cuando = RecordFormConfig::CargaOpciones::AntesDelRegistro;
              else c.listas.error = QStringLiteral("Error cargando cuentas: ");
              // The stored lines become editor lines here; the registroCargado handler below
              // passes `detalles` on without converting anything. A malformed entry makes this
              // throw JsonReadError.
              c.registroDe = [](const Json& reply) { return asiento_datos::registroEditable(reply); };
              c.obtener = [&service](qint64 recordId) { return service.obtenerAsiento(recordId); };
              c.guardado.crear = [&service, editor](Json v) {
                  // `v` supplies the date, description and type, while the lines come from the
                  // editor as they are when the save starts. The false leaves line ids out of a
                  // new entry.
                  return service.crearAsiento(asiento_datos::cuerpo(v, *editor ? (*editor)->lineas() : Json::array(), false));
              };
              c.guardado.actualizar = [&service, editor](qint64 recordId, Json v) {
                  // Same body as for a create, but the true keeps the id of each line that has
                  // one; a line added during the edit starts from lineaNueva and has none.
                  return service.editarAsiento(recordId,
                                               asiento_datos::cuerpo(v, *editor ? (*editor)->lineas() : Json::array(), true));
              };
              return c;
          }(),
          id, parent),
      lineas_(new AsientoLineasEditor(this)) {
    *editor = lineas_;
    // The editor is no field of the form, so it is not in `campos`; it is placed by hand after the
    // field whose key is "tipo", and that key must stay in step with the field list.
    insertarDespues("tipo", lineas_);
    // `this` is also the context object, so both connections end with the screen and the lambdas
    // cannot run after it is gone.
    connect(this, &RecordFormScreen::opcionesCargadas, this, [this](const Json& c) { tomarCuentas(c); });
    connect(this, &RecordFormScreen::registroCargado, this,
            [this](const Json& r) { lineas_->setLineas(fieldOrNull(r, "detalles")); });
    // A new entry has no record to load, so it gets its first blank line here. For an edit,
    // registroEditable already guarantees at least one.
    if (!id) lineas_->setLineas(Json::array({asiento_datos::lineaNueva()}));
}

AsientoFormScreen::~AsientoFormScreen() = default;

// A catalogue reply that is no list gives an empty set of choices, not an error.
void AsientoFormScreen::tomarCuentas(const Json& cuentas) { lineas_->setCuentas(asientos_screens::opcionesCuentas(cuentas)); }

QTableView* VerAsientoScreen::detallesTable() const { return findChild<QTableView*>(QStringLiteral("asientoDetalles")); }

#include "moc_asientos_screens.cpp"

/*
 * Configures the record kit's list, form and detail view for ledger accounts, and converts between
 * the form's values and the JSON body of a save. The form loads currencies and accounts to fill
 * its two optional pickers and, when editing, keeps the loaded record in a shared JSON value. The
 * update body is built against that record, because clearing a parent or currency must be sent as
 * null while one that was never set is left out. Services are held by reference in the lambdas and
 * must outlive the screens.
 */
#include "screens/contabilidad/cuentas_contables_screens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "core/json_cast.h"
#include "core/record_service.h"
#include "core/record_values.h"
#include "models/json_readers.h"
#include "services/cuentas_contables_service.h"
#include "services/monedas_service.h"
#include "widgets/chip_paint.h"
#include "widgets/records/accounting_frame.h"
#include "widgets/records/record_familias.h"
#include "widgets/retry_bar.h"

namespace {
// The list, the detail view and the form all pass this to `record_familias::aplicar`, so a change
// here reaches the three of them.
const RecordNombre kCuentaNombre{QStringLiteral("cuenta"), QStringLiteral("cuentas"),
                                 RecordNombre::Femenino, RecordNombre::Familia::Contable,
                                 QStringLiteral("cuentas_contables"), QStringLiteral("cuenta contable")};
}  // namespace

namespace cuentas_screens {

namespace {

// Reads the flag with the same function as the form's switch, so the chip and the switch cannot
// show different states for one record.
bool cuentaActiva(const Json& record) { return record_values::banderaPredeterminada(fieldOrNull(record, "activa")); }

// A chosen id as sent: its text read as an integer, null when it does not read.
Json cuentaIdElegido(const Json& value) {
    // Going through text lets a string and a number read alike: "12" and 12 both give the number
    // 12.
    const std::optional<qint64> id = json_readers::parseInteger(json_readers::textForm(value));
    return id ? Json(*id) : Json();
}

// The parent or currency key of a save: the chosen id; with nothing chosen, null where
// the loaded record had one (an update that clears it), else left out.
void cuentaEleccion(RecordBody& body, const Json& valores, const char* key, const Json* guardado) {
    const Json& value = fieldOrNull(valores, key);
    // The "Sin padre" and "Sin moneda" entries carry an empty string, which counts as nothing
    // chosen, just like null. The type test must come first, since `get_ref` throws on a value
    // that is not a string.
    const bool elegido = !value.is_null() && !(value.is_string() && value.get_ref<const std::string&>().empty());
    // If the loaded record had parent 5 and the user picks "Sin padre", an update sends null. On
    // create `guardado` is null, so the key is left out.
    if (elegido) body.set(key, cuentaIdElegido(value));
    else if (guardado && json_readers::field(*guardado, key)) body.set(key, Json());
}

// "Activa" on green or "Inactiva" on grey, in white letters.
QLabel* cuentaChip(bool activa, QWidget* parent) {
    // The label belongs to `parent`, which deletes it. The state is written as text too, so it
    // does not depend on the colour alone.
    auto* chip = new QLabel(activa ? QStringLiteral("Activa") : QStringLiteral("Inactiva"), parent);
    chip->setObjectName(QStringLiteral("cuentaActiva"));
    chip->setAccessibleName(chip->text());
    const QColor color = activa ? chip_colors::verde() : chip_colors::gris();
    chip->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 10px; padding: 3px 12px; }")
                            .arg(color.name()));
    return chip;
}

}  // namespace

// Joins code and name, as in "1101 - Caja"; this is how an account appears in the parent picker.
QString etiqueta(const Json& cuenta) {
    return json_readers::textAt(cuenta, "codigo") + QStringLiteral(" - ") + json_readers::textAt(cuenta, "nombre");
}

// The first entry stands for no parent and is present even when `cuentas` is not an array, so the
// picker is never empty. Items that are not objects are skipped.
QList<ChoiceField::Entry> entradasCuentas(const Json& cuentas, std::optional<qint64> sinEsta) {
    QList<ChoiceField::Entry> out{{QStringLiteral("Sin padre"), Json("")}};
    if (!cuentas.is_array()) return out;
    for (const Json& c : cuentas) {
        if (!c.is_object()) continue;
        const QString id = json_readers::textAt(c, "id");
        // Leaves out the account being edited, so it cannot be chosen as its own parent. An id
        // that does not parse gives an empty optional, which differs from `sinEsta`, so that
        // account stays in the list.
        if (sinEsta && json_readers::parseInteger(id) == sinEsta) continue;
        out.append({etiqueta(c), Json(id.toStdString())});
    }
    return out;
}

// Built like the accounts list, with an entry for no currency first.
QList<ChoiceField::Entry> entradasMonedas(const Json& monedas) {
    QList<ChoiceField::Entry> out{{QStringLiteral("Sin moneda"), Json("")}};
    if (!monedas.is_array()) return out;
    for (const Json& m : monedas) {
        if (!m.is_object()) continue;
        const QString id = json_readers::textAt(m, "id");
        QString label = json_readers::textAt(m, "nombre");
        // The label falls back from name to code to id: a currency with id 2, code "USD" and no
        // name is listed as "USD".
        if (label.isEmpty()) label = json_readers::textAt(m, "codigo");
        if (label.isEmpty()) label = id;
        out.append({label, Json(id.toStdString())});
    }
    return out;
}

// Accepts whole numbers from 1 up: " 3 " gives 3, while "0", "-2" and "abc" give nothing. The
// form's precheck and the save body both use it, so they agree on what is valid.
std::optional<qint64> nivel(const QString& text) {
    const std::optional<qint64> n = json_readers::parseInteger(text.trimmed());
    return n && *n >= 1 ? n : std::nullopt;
}

// Builds the body for both saves; `guardado` is the loaded record on an update and null on a
// create. A missing type becomes "Activo", and the flag is true just for a real boolean true. A
// level that does not read would go as null, but the form's precheck stops such a save first.
Json cuerpo(const Json& valores, const Json* guardado) {
    const Json& tipo = fieldOrNull(valores, "tipo");
    const std::optional<qint64> n = nivel(json_readers::textAt(valores, "nivel"));
    const Json& activa = fieldOrNull(valores, "activa");
    RecordBody body;
    body.text("codigo", json_readers::textAt(valores, "codigo"))
        .text("nombre", json_readers::textAt(valores, "nombre"))
        .set("tipo", tipo.is_null() ? Json("Activo") : tipo)
        .set("nivel", n ? Json(*n) : Json())
        .flag("activa", activa.is_boolean() && activa.get<bool>());
    cuentaEleccion(body, valores, "cuenta_padre_id", guardado);
    cuentaEleccion(body, valores, "moneda_id", guardado);
    return body.take();
}

QCoro::Task<Json> cargarCatalogos(MonedasService& monedas, CuentasContablesService& cuentas) {
    // The requests run one after the other, so the accounts are not asked for until the currencies
    // have arrived. The keys "monedas" and "cuentas" of the result are the ones `tomarCatalogos`
    // reads.
    auto monedasTask = monedas.listarMonedas();
    Json listaMonedas = co_await std::move(monedasTask);
    auto cuentasTask = cuentas.obtenerCatalogoCuentas();
    Json listaCuentas = co_await std::move(cuentasTask);
    co_return Json{{"monedas", std::move(listaMonedas)}, {"cuentas", std::move(listaCuentas)}};
}

// `aplicar` must run before the rest: the route for a new account is built from the `c.ruta` it
// leaves, and later assignments replace its defaults.
RecordListConfig lista(CuentasContablesService& service) {
    RecordListConfig c;
    record_familias::aplicar(c, kCuentaNombre);
    c.tabla.anchoMinimo = 1100;
    c.titulo = QStringLiteral("Cuentas Contables");
    c.busqueda.hint = QStringLiteral("Buscar cuenta... (código o nombre)");
    c.botones.agregar = QStringLiteral("Nueva");
    c.botones.rutaNueva = c.ruta + QStringLiteral("/nueva");
    c.eliminar.preguntaDe = accounting_frame::preguntaConNombre;
    c.columnas = {record_columns::idOGuion(),
                  record_columns::textoOGuion(QStringLiteral("Código"), "codigo"),
                  record_columns::textoOGuion(QStringLiteral("Nombre"), "nombre"),
                  record_columns::textoOGuion(QStringLiteral("Tipo"), "tipo"),
                  record_columns::textoOGuion(QStringLiteral("Nivel"), "nivel"),
                  record_columns::bandera(QStringLiteral("Activa"), "activa", QStringLiteral("Activa"),
                                          QStringLiteral("Inactiva"))};
    // Pages hold 50 rows and the search text goes to the service, so searching is not limited to
    // the page on screen. The query items are not used.
    c.filas.listar = [&service](QString busqueda, int page, QueryItems) { return service.obtenerCuentas(page, 50, busqueda); };
    c.eliminar.enviar = [&service](qint64 id) { return service.eliminarCuenta(id); };
    return c;
}

// The parent and currency rows show the ids stored in the record, not names, as no catalogue is
// loaded here. The active flag has no row; the chip below shows it.
RecordViewConfig detalle(CuentasContablesService& service) {
    RecordViewConfig c;
    record_familias::aplicar(c, kCuentaNombre);
    c.filas = {record_rows::ruta(QStringLiteral("ID"), "id"),
               record_rows::ruta(QStringLiteral("Código"), "codigo"),
               record_rows::ruta(QStringLiteral("Nombre"), "nombre"),
               record_rows::ruta(QStringLiteral("Tipo"), "tipo"),
               record_rows::ruta(QStringLiteral("Nivel"), "nivel"),
               record_rows::ruta(QStringLiteral("Cuenta padre"), "cuenta_padre_id"),
               record_rows::ruta(QStringLiteral("Moneda"), "moneda_id")};
    c.extra = [](QWidget* owner, QVBoxLayout* column, const Json& record) {
        // The layout starts without a parent and passes to `column` in `addLayout`, while the chip
        // belongs to `owner`. The stretch takes the spare width, so the chip keeps its natural
        // size instead of filling the row.
        auto* row = new QHBoxLayout();
        row->addWidget(cuentaChip(cuentaActiva(record), owner));
        row->addStretch();
        column->addLayout(row);
    };
    c.obtener = [&service](qint64 id) { return service.obtenerCuenta(id); };
    return c;
}

}  // namespace cuentas_screens

// Creates the shared JSON value before delegating, because the base class's configuration needs it
// at a point when the member `guardado_` does not exist yet.
CuentaContableFormScreen::CuentaContableFormScreen(CuentasContablesService& service, MonedasService& monedas,
                                                   std::optional<qint64> id, QWidget* parent)
    : CuentaContableFormScreen(service, monedas, id, std::make_shared<Json>(), parent) {}

CuentaContableFormScreen::CuentaContableFormScreen(CuentasContablesService& service, MonedasService& monedas,
                                                   std::optional<qint64> id, std::shared_ptr<Json> guardado,
                                                   QWidget* parent)
    : RecordFormScreen(
          [&service, &monedas, guardado, editing = id.has_value()] {
              // This lambda runs at once, as the argument to the base constructor, so it works
              // from the constructor's parameters and not from members. It captures its own copy
              // of `guardado`, which leaves the later move into `guardado_` harmless.
              RecordFormConfig c;
              record_familias::aplicar(c, kCuentaNombre);
              RecordField tipo = record_fields::eleccion(
                  "tipo", QStringLiteral("Tipo"),
                  {QStringLiteral("Activo"), QStringLiteral("Pasivo"), QStringLiteral("Capital"), QStringLiteral("Ingresos"),
                   QStringLiteral("Gastos")});
              RecordField nivel{RecordField::Kind::Text, "nivel", QStringLiteral("Nivel")};
              nivel.textoInicial = QStringLiteral("1");
              // A record without a level opens with "1", the same text a new account starts with.
              nivel.leerTexto = [](const Json& r) { return json_readers::textAt(r, "nivel", QStringLiteral("1")); };
              RecordField activa{RecordField::Kind::Switch, "activa", QStringLiteral("Activa")};
              activa.leerSwitch = [](const Json& v) { return record_values::banderaPredeterminada(v); };
              // The two optional pickers get no entries here; `tomarCatalogos` sets them once the
              // widgets exist.
              c.campos = {record_fields::requerido("codigo", QStringLiteral("Código")),
                          record_fields::requerido("nombre", QStringLiteral("Nombre")),
                          tipo,
                          nivel,
                          {RecordField::Kind::Choice, "cuenta_padre_id", QStringLiteral("Cuenta padre (opcional)")},
                          {RecordField::Kind::Choice, "moneda_id", QStringLiteral("Moneda (opcional)")},
                          activa};
              // Stops a save whose level is not a whole number from 1 up, so `cuerpo` has a number
              // to send.
              c.guardado.precheck = [](const Json& v) {
                  return cuentas_screens::nivel(json_readers::textAt(v, "nivel")) ? QString()
                                                                                   : QStringLiteral("Nivel inválido");
              };
              // Currencies, accounts, then (edit) the record: the first failure ends the
              // load. Create tells it above the fields with "Reintentar"; no save without them.
              c.listas.leer = [&service, &monedas] { return cuentas_screens::cargarCatalogos(monedas, service); };
              if (editing) c.listas.cuando = RecordFormConfig::CargaOpciones::AntesDelRegistro;
              else c.listas.error = QStringLiteral("Error cargando catálogos: ");
              c.obtener = [&service](qint64 recordId) { return service.obtenerCuenta(recordId); };
              c.guardado.crear = [&service](Json v) { return service.crearCuenta(cuentas_screens::cuerpo(v, nullptr)); };
              // The pointer is captured now but its contents are read at save time, after the
              // loaded record has been written into them.
              c.guardado.actualizar = [&service, guardado](qint64 recordId, Json v) {
                  return service.editarCuenta(recordId, cuentas_screens::cuerpo(v, guardado.get()));
              };
              return c;
          }(),
          id, parent),
      editado_(id),
      guardado_(std::move(guardado)) {
    lineEdit("nivel")->setInputMethodHints(Qt::ImhDigitsOnly);
    // Gives both pickers their entry for nothing chosen before any catalogue has arrived; the real
    // lists replace these entries later.
    tomarCatalogos(Json::object());
    connect(this, &RecordFormScreen::opcionesCargadas, this, [this](const Json& c) { tomarCatalogos(c); });
    // Writes into the shared value instead of pointing `guardado_` at a new one; the update lambda
    // holds the same pointer and would otherwise keep seeing the old contents.
    connect(this, &RecordFormScreen::registroCargado, this, [this](const Json& r) { *guardado_ = r; });
}

// Replaces the entries of both pickers. A missing catalogue reads as null and leaves just the
// entry for no choice. `editado_` is empty on create, so no account is left out then.
void CuentaContableFormScreen::tomarCatalogos(const Json& catalogos) {
    choice("cuenta_padre_id")->setEntries(cuentas_screens::entradasCuentas(fieldOrNull(catalogos, "cuentas"), editado_));
    choice("moneda_id")->setEntries(cuentas_screens::entradasMonedas(fieldOrNull(catalogos, "monedas")));
}

// Without an id the base form works in create mode: no record is loaded, and saves go to
// `crearCuenta`.
CrearCuentaContableScreen::CrearCuentaContableScreen(CuentasContablesService& service, MonedasService& monedas,
                                                     QWidget* parent)
    : CuentaContableFormScreen(service, monedas, std::nullopt, parent) {}

#include "moc_cuentas_contables_screens.cpp"

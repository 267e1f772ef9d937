/*
 * Configures the record kit for CAI ranges and supplies the small coroutines that turn typed
 * service results into the JSON the kit works with. A read goes from the service through
 * `Cai::toJson` to the columns, cards, detail rows or form fields, while a save runs the other
 * way, from the form's values through `caiDatos` into the service's form data. The list, form and
 * detail configurations are plain values built before the screen that takes them, and their
 * lambdas hold the services by reference, so the services must outlive the screens. The form
 * screen adds what needs live widgets: keyboard hints and the branch picker, filled when the
 * options arrive.
 */
#include "screens/contabilidad/cai_screens.h"

#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include "core/field_error_message.h"
#include "core/json_cast.h"
#include "core/record_replies.h"
#include "models/json_readers.h"
#include "services/cai_service.h"
#include "services/sucursales_service.h"
#include "widgets/choice_field.h"
#include "widgets/record_card.h"
#include "widgets/records/accounting_frame.h"
#include "widgets/table_cards_view.h"

using cai_model::Cai;

namespace cai_screens {

namespace {

// The whole list as the kit's page: page 1 of 1, its count as the total.
QCoro::Task<Json> caiListaComoPagina(CaiService& service, QString busqueda) {
    // The task is kept in a named local of this coroutine, so it lives through the suspension that
    // waits for it. A failure in the service leaves through `co_await` as an exception, and no
    // page is returned.
    auto task = service.obtenerCai(std::move(busqueda));
    const std::vector<Cai> cais = co_await std::move(task);
    Json rows = Json::array();
    for (const Cai& c : cais) rows.push_back(c.toJson());
    // The count is taken before `rows` is moved into the reply; read afterwards, it would describe
    // a moved-from array. With 37 ranges the meta says page 1 of 1 and total 37, so there is no
    // second page to ask for.
    const auto n = static_cast<long long>(rows.size());
    co_return Json{{"data", std::move(rows)}, {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", n}}}};
}

// One range as the screens hold it (Cai::toJson). A branch id of 0 is no branch: the
// edit form then asks for one rather than send 0.
QCoro::Task<Json> caiRegistro(CaiService& service, qint64 id, bool sinSucursalCero) {
    // The form and the detail view both load through here and differ in the flag: the form passes
    // true, the detail view false.
    auto task = service.obtenerCaiPorId(id);
    const Cai cai = co_await std::move(task);
    Json record = cai.toJson();
    // Erasing the key matters because "0" reads as an integer and would pass the form's precheck.
    // With the key gone, the picker has no value to start from.
    if (sinSucursalCero && cai.sucursalId == 0) record.erase("sucursal_id");
    co_return record;
}

// Turns the form's values, held as text under the field keys, into the typed data that both kinds
// of save use. It relies on the validators and the precheck having run: a number that does not
// parse becomes 0 here without any message.
CaiService::Datos caiDatos(const Json& v) {
    CaiService::Datos d;
    // The validators let only integers through.
    auto entero = [&v](const char* key) { return json_readers::parseInteger(json_readers::textAt(v, key)).value_or(0); };
    d.sucursalId = entero("sucursal_id");
    d.cai = json_readers::textAt(v, "cai");
    d.fechaLimite = json_readers::textAt(v, "fecha_limite");
    d.prefijo = json_readers::textAt(v, "prefijo");
    d.numeroInicial = entero("numero_inicial");
    d.numeroFinal = entero("numero_final");
    d.estado = json_readers::textAt(v, "estado");
    // An empty state is saved as "Activo", the same value the form's picker starts on.
    if (d.estado.isEmpty()) d.estado = QStringLiteral("Activo");
    return d;
}

// Saves answered with a success status are saves whatever the body; the kit ignores the reply.
QCoro::Task<Json> caiGuardar(CaiService& service, std::optional<qint64> id, Json valores) {
    // Create and edit share the same typed data; the presence of `id` picks the call and the form
    // builder that goes with it. The service may return no record after a successful save, and an
    // empty object then stands for it.
    const CaiService::Datos d = caiDatos(valores);
    if (id) {
        auto task = service.editarCai(*id, CaiService::formularioEditar(d));
        const std::optional<Cai> saved = co_await std::move(task);
        co_return saved ? saved->toJson() : Json::object();
    }
    auto task = service.crearCai(CaiService::formularioCrear(d));
    const std::optional<Cai> saved = co_await std::move(task);
    co_return saved ? saved->toJson() : Json::object();
}

// Shows the nested branch's name when that object has a "nombre" key, otherwise the branch id,
// with "0" as the last resort. A record with `{"sucursal": {"nombre": "Centro"}}` shows "Centro";
// one with just `"sucursal_id": 3` shows "3". The test is for the key, so an empty name stays
// empty and is not replaced by the id.
QString caiSucursal(const Json& r) {
    const Json& sucursal = fieldOrNull(r, "sucursal");
    const QString nombre = json_readers::textAt(sucursal, "nombre");
    if (sucursal.is_object() && sucursal.contains("nombre")) return nombre;
    return json_readers::textAt(r, "sucursal_id", QStringLiteral("0"));
}

// Numbers are shown with "0" as the fallback text, so a record lacking the key still fills its
// cell or row.
QString caiNumero(const Json& r, const char* key) { return json_readers::textAt(r, key, QStringLiteral("0")); }

// Initial 1 and final 500 give "1 - 500"; a record with neither key gives "0 - 0".
QString caiRango(const Json& r) {
    return caiNumero(r, "numero_inicial") + QStringLiteral(" - ") + caiNumero(r, "numero_final");
}

// Shared by the table, the card and the detail view, so a deadline reads the same in all three.
QString caiFecha(const Json& r) { return formatFecha(json_readers::textAt(r, "fecha_limite")); }

// Body of the narrow layout's card. The CAI itself is absent because `lista` sets it as the card's
// title; the other values come through the same helpers as the table's columns, so both layouts
// agree.
void caiTarjeta(RecordCard& card, const Json& r) {
    card.addLine(QStringLiteral("Sucursal: ") + caiSucursal(r));
    card.addLine(QStringLiteral("Prefijo: ") + json_readers::textAt(r, "prefijo"));
    card.addLine(QStringLiteral("Rango: ") + caiRango(r));
    card.addLine(QStringLiteral("Actual: ") + caiNumero(r, "numero_actual"));
    card.addLine(QStringLiteral("Fecha límite: ") + caiFecha(r));
    card.addLine(QStringLiteral("Estado: ") + json_readers::textAt(r, "estado"));
}

// Expects text that is already trimmed, since a string of spaces would count as filled in. The
// message is decoded as UTF-8, which keeps accented letters such as the one in "límite" intact.
QString caiEnBlanco(const QString& trimmed, const char* message) {
    return trimmed.isEmpty() ? QString::fromUtf8(message) : QString();
}

}  // namespace

// Text that is not an ISO date goes back untouched, so the digit scan below works on input already
// known to be a date. For example "2025-03-09T23:30:00-06:00" collects "20250309" and becomes
// "09/03/2025".
QString formatFecha(const QString& text) {
    if (text.isEmpty() || !json_readers::parseIsoDateTime(text)) return text;
    // The day as written: the first eight digits of the date, whatever the zone after it.
    QString digits;
    // Hyphens are skipped, so "2025-03-09" and "20250309" collect the same digits; any other
    // character, such as the "T" before a time, ends the scan.
    for (const QChar ch : text.trimmed()) {
        if (ch.isDigit()) digits += ch;
        else if (ch != QLatin1Char('-')) break;
        // Stopping at eight keeps later digits out of the string, which has to match "yyyyMMdd"
        // exactly.
        if (digits.size() == 8) break;
    }
    // Fewer than eight digits, or digits that name no real day, give an invalid date, and the text
    // is then shown as received.
    const QDate day = QDate::fromString(digits, QStringLiteral("yyyyMMdd"));
    return day.isValid() ? day.toString(QStringLiteral("dd/MM/yyyy")) : text;
}

// "1" is the smallest value accepted; "0", "-5" and "abc" get the second message. It reads with
// the same parser as `caiDatos`, so a value that passes here also converts there.
QString validarNumeroInicial(const QString& trimmed) {
    if (trimmed.isEmpty()) return QStringLiteral("Ingrese el número inicial");
    const std::optional<qint64> n = json_readers::parseInteger(trimmed);
    if (!n || *n < 1) return QStringLiteral("Debe ser un entero mayor o igual a 1");
    return {};
}

// The final number must be strictly greater than the initial one: with initial "100", "100" is
// refused and "101" passes. An initial text that does not parse skips the comparison, leaving the
// message to that field's own validator.
QString validarNumeroFinal(const QString& trimmed, const QString& inicialTrimmed) {
    if (trimmed.isEmpty()) return QStringLiteral("Ingrese el número final");
    const std::optional<qint64> n = json_readers::parseInteger(trimmed);
    if (!n || *n <= 0) return QStringLiteral("Debe ser un entero positivo");
    const std::optional<qint64> inicial = json_readers::parseInteger(inicialTrimmed);
    if (inicial && *inicial >= *n) return QStringLiteral("Debe ser mayor que el número inicial");
    return {};
}

// The accounting frame's settings go in first, so the assignments after it win wherever both set
// the same member.
RecordListConfig lista(CaiService& service) {
    RecordListConfig c;
    accounting_frame::listaFiscal(c);
    c.titulo = QStringLiteral("CAI");
    c.busqueda.hint = QStringLiteral("Buscar CAI");
    c.busqueda.alEnviar = true;
    c.botones.actualizar = true;
    c.botones.agregar = QStringLiteral("Nuevo");
    c.permiso = QStringLiteral("cai");
    c.ruta = QStringLiteral("/cai");
    c.textos.sustantivo = QStringLiteral("CAI");
    c.textos.errorCarga = QStringLiteral("Error cargando CAI: ");
    c.textos.vacio = QStringLiteral("Sin registros de CAI");
    // "Ver" and "Editar" each by its key; ranges are never deleted here.
    c.acciones.verNecesitaPermiso = true;
    // Plain keys use the kit's text column; the function columns are for values that need a
    // fallback, a format or two keys joined, such as the range.
    c.columnas = {record_columns::texto(QStringLiteral("#"), "id"),
                  record_columns::texto(QStringLiteral("CAI"), "cai"),
                  {QStringLiteral("Sucursal"), caiSucursal},
                  record_columns::texto(QStringLiteral("Prefijo"), "prefijo"),
                  {QStringLiteral("Rango"), caiRango},
                  {QStringLiteral("Actual"), [](const Json& r) { return caiNumero(r, "numero_actual"); }},
                  {QStringLiteral("Fecha límite"), caiFecha},
                  record_columns::texto(QStringLiteral("Estado"), "estado")};
    c.angosto.tarjeta = caiTarjeta;
    c.angosto.tituloTarjeta = [](const Json& r) { return json_readers::textAt(r, "cai"); };
    // The page number and the query items are ignored because one reply already holds every match
    // for the search text.
    c.filas.listar = [&service](QString busqueda, int, QueryItems) { return caiListaComoPagina(service, std::move(busqueda)); };
    return c;
}

// Builds both forms from one description. `edicion` adds the read-only current number and sets the
// busy option; create and edit texts and save functions are both filled in, whichever form is
// being built.
RecordFormConfig formulario(CaiService& service, SucursalesService& sucursales, QDate hoy, bool edicion) {
    RecordFormConfig c;
    accounting_frame::formulario(c);
    // This has to come before the limits of the date field: an invalid date has year 0, and the
    // picker's range would be computed from that.
    if (!hoy.isValid()) hoy = accounting_frame::hoy();
    RecordField sucursal{RecordField::Kind::Choice, "sucursal_id", QStringLiteral("Sucursal")};
    sucursal.eleccionRequerida = QStringLiteral("Seleccione una sucursal");
    RecordField cai{RecordField::Kind::Text, "cai", QStringLiteral("CAI")};
    cai.validar = [](const QString& t) { return caiEnBlanco(t, "Ingrese CAI"); };
    RecordField fecha{RecordField::Kind::Date, "fecha_limite", QStringLiteral("Fecha límite")};
    fecha.validar = [](const QString& t) { return caiEnBlanco(t, "Seleccione la fecha límite"); };
    // The range runs from 1 January of last year to 1 January five years ahead. With `hoy` on 15
    // June 2025 that is 1 January 2024 to 1 January 2030.
    fecha.fechaMinima = QDate(hoy.year() - 1, 1, 1);
    fecha.fechaMaxima = QDate(hoy.year() + 5, 1, 1);
    RecordField prefijo{RecordField::Kind::Text, "prefijo", QStringLiteral("Prefijo")};
    prefijo.validar = [](const QString& t) { return caiEnBlanco(t, "Ingrese el prefijo"); };
    RecordField inicial{RecordField::Kind::Text, "numero_inicial", QStringLiteral("Número inicial")};
    inicial.validar = validarNumeroInicial;
    RecordField final_{RecordField::Kind::Text, "numero_final", QStringLiteral("Número final")};
    // This check needs another field's value, so it uses the variant that also receives the form's
    // values and reads the initial number from them.
    final_.validarCon = [](const QString& t, const Json& valores) {
        return validarNumeroFinal(t, json_readers::textAt(valores, "numero_inicial"));
    };
    RecordField estado{RecordField::Kind::Choice, "estado", QStringLiteral("Estado")};
    estado.opciones = {QStringLiteral("Activo"), QStringLiteral("Inactivo")};
    estado.textoInicial = QStringLiteral("Activo");
    c.campos = {sucursal, cai, fecha, prefijo, inicial, final_};
    // The current number is for display: it is read-only, and `caiDatos` does not copy it, so a
    // save does not send it. The state is appended after this block so that it closes both forms.
    if (edicion) {
        RecordField actual{RecordField::Kind::Text, "numero_actual", QStringLiteral("Número actual")};
        actual.soloLectura = true;
        c.campos.append(actual);
    }
    c.campos.append(estado);
    c.hoy = hoy;
    c.textos.tituloCrear = QStringLiteral("Crear CAI");
    c.textos.tituloEditar = QStringLiteral("Editar CAI");
    c.textos.guardarEditar = QStringLiteral("Guardar");
    c.textos.creado = QStringLiteral("CAI creado correctamente");
    c.textos.actualizado = QStringLiteral("CAI actualizado");
    // The fallbacks of the friendly text.
    c.textos.errorCrear = QStringLiteral("Error al crear CAI");
    c.textos.errorActualizar = QStringLiteral("Error al actualizar CAI");
    c.errorCargar = QStringLiteral("Error cargando CAI");
    c.listas.error = QStringLiteral("Error cargando sucursales");
    // A static function is used because this configuration is built while the screen's base is
    // still being constructed, when there is no finished form object to call.
    c.textos.error = [](const std::exception& e, const QString& fallback) { return CaiFormScreen::_friendlyError(e, fallback); };
    c.rutaLista = QStringLiteral("/cai");
    c.guardado.ocupado = edicion;
    // The last guard on the branch before a save: an empty or unreadable choice stops here,
    // whereas `caiDatos` would turn it into branch 0.
    c.guardado.precheck = [](const Json& v) {
        return json_readers::parseInteger(json_readers::textAt(v, "sucursal_id")) ? QString()
                                                                                  : QStringLiteral("Seleccione una sucursal");
    };
    // `caiRegistro` already returns the bare record, so there is no envelope to remove.
    c.registroDe = [](const Json& reply) { return reply; };
    // The first page of branches with the service's defaults: the first 10 only.
    // Every branch, ten a page as the list reads them, so that the eleventh can be chosen too.
    c.listas.leer = [&sucursales]() { return sucursales.todasLasSucursales(10); };
    c.obtener = [&service](qint64 id) { return caiRegistro(service, id, true); };
    // Passing no id makes `caiGuardar` create. The values are moved into the coroutine's own
    // parameter, so they stay valid while the request is pending.
    c.guardado.crear = [&service](Json v) { return caiGuardar(service, std::nullopt, std::move(v)); };
    c.guardado.actualizar = [&service](qint64 id, Json v) { return caiGuardar(service, id, std::move(v)); };
    return c;
}

// Rows appear in the order listed and share their helpers with the list, so a range reads the same
// in both. The reply is used as it comes, since `caiRegistro` returns the record itself.
RecordViewConfig detalle(CaiService& service) {
    RecordViewConfig c;
    accounting_frame::detalle(c);
    c.titulo = QStringLiteral("Detalle CAI");
    c.rutaLista = QStringLiteral("/cai");
    c.dosPuntos = false;
    c.sinVolver = true;
    c.errorCargar = QStringLiteral("Error cargando CAI: ");
    c.noEncontrado = QStringLiteral("No se pudo cargar el CAI");
    c.textoFallo = QStringLiteral("No se pudo cargar el CAI");
    c.registroDe = [](const Json& reply) { return reply; };
    c.filas = {{QStringLiteral("ID"), [](const Json& r) { return caiNumero(r, "id"); }},
               {QStringLiteral("Sucursal"), caiSucursal},
               record_rows::texto(QStringLiteral("CAI"), "cai"),
               {QStringLiteral("Fecha límite"), caiFecha},
               record_rows::texto(QStringLiteral("Prefijo"), "prefijo"),
               {QStringLiteral("Número inicial"), [](const Json& r) { return caiNumero(r, "numero_inicial"); }},
               {QStringLiteral("Número final"), [](const Json& r) { return caiNumero(r, "numero_final"); }},
               {QStringLiteral("Número actual"), [](const Json& r) { return caiNumero(r, "numero_actual"); }},
               record_rows::texto(QStringLiteral("Estado"), "estado")};
    // A branch id of 0 is kept here, as nothing is sent back from this view.
    c.obtener = [&service](qint64 id) { return caiRegistro(service, id, false); };
    return c;
}

}  // namespace cai_screens

CaiScreen::CaiScreen(CaiService& service, const SessionView& session, QWidget* parent)
    : RecordListScreen(cai_screens::lista(service), session, parent) {
    // No least width; each column as wide as its texts (a range list is short), and the
    // table scrolls both ways, without bars.
    view()->table()->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view()->table()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view()->table()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// The same `id` decides the field set, through `has_value()`, and tells the base which record to
// edit, so the two cannot disagree.
CaiFormScreen::CaiFormScreen(CaiService& service, SucursalesService& sucursales, QDate hoy, std::optional<qint64> id,
                             QWidget* parent)
    : RecordFormScreen(cai_screens::formulario(service, sucursales, hoy, id.has_value()), id, parent) {
    // These hints steer on-screen keyboards but do not filter what a physical keyboard types, so
    // the validators are still needed.
    lineEdit("numero_inicial")->setInputMethodHints(Qt::ImhDigitsOnly);
    lineEdit("numero_final")->setInputMethodHints(Qt::ImhDigitsOnly);
    // The load asks for the branches only after this constructor, so they cannot be missed.
    connect(this, &RecordFormScreen::opcionesCargadas, this, [this](const Json& r) { ponerSucursales(r); });
}

// Replaces the picker's entries with those of the reply's "data" array. A reply without such an
// array leaves the picker with no entries.
void CaiFormScreen::ponerSucursales(const Json& respuesta) {
    QList<ChoiceField::Entry> entries;
    const Json& data = fieldOrNull(respuesta, "data");
    if (data.is_array())
        for (const Json& s : data) {
            if (!s.is_object()) continue;
            // A branch without a readable id cannot be sent.
            const std::optional<qint64> id = record_replies::parseId(fieldOrNull(s, "id"));
            if (!id) continue;
            // A missing or null name gets a label made from the id, such as "Sucursal 4", so the
            // branch can still be told apart and chosen.
            const Json& nombre = fieldOrNull(s, "nombre");
            const QString label = nombre.is_null() ? QStringLiteral("Sucursal ") + QString::number(*id)
                                                   : json_readers::textForm(nombre);
            // The value as the loaded record's branch is held (its text), so that one finds its entry.
            entries.append({label, QString::number(*id).toStdString()});
        }
    choice("sucursal_id")->setEntries(entries);
}

// Maps a server field key to the label the user sees on the form. A key outside the table comes
// back unchanged, so "numero_actual" would be shown as is. The table is built once, on first use.
QString CaiFormScreen::_labelForField(const QString& key) {
    static const QHash<QString, QString> labels{{QStringLiteral("sucursal_id"), QStringLiteral("Sucursal")},
                                                {QStringLiteral("cai"), QStringLiteral("CAI")},
                                                {QStringLiteral("fecha_limite"), QStringLiteral("Fecha límite")},
                                                {QStringLiteral("prefijo"), QStringLiteral("Prefijo")},
                                                {QStringLiteral("numero_inicial"), QStringLiteral("Número inicial")},
                                                {QStringLiteral("numero_final"), QStringLiteral("Número final")},
                                                {QStringLiteral("estado"), QStringLiteral("Estado")}};
    return labels.value(key, key);
}

// Hands over the label function itself, so `fieldErrorMessage` can name fields in this form's
// words. The caller supplies the fallback, which differs between create and update.
QString CaiFormScreen::_friendlyError(const std::exception& error, const QString& fallback) {
    return fieldErrorMessage(error, fallback, &CaiFormScreen::_labelForField);
}

VerCaiScreen::VerCaiScreen(CaiService& service, qint64 id, QWidget* parent)
    : RecordViewScreen(cai_screens::detalle(service), id, parent) {}

#include "moc_cai_screens.cpp"

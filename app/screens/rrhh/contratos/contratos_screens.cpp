/*
 * Turns contract JSON into the list, detail view and forms of the record kit, and form values back
 * into the data the service takes. For a form, the three lookups are loaded into one object that
 * ponerListas spreads over the menus, and a contract being edited is first flattened by
 * registroContrato and then put in by ponerRegistro. That order matters, because an id is kept
 * only when a menu entry already carries it. On saving, the precheck looks at the values and
 * contratoDatos converts them. The configurations hold the services by reference, so the services
 * must outlive the screens.
 */
#include "screens/rrhh/contratos/contratos_screens.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableView>

#include "core/json_cast.h"
#include "core/record_replies.h"
#include "core/record_values.h"
#include "models/json_readers.h"
#include "screens/rrhh/rrhh_formularios.h"
#include "services/contratos_service.h"
#include "services/empleados_service.h"
#include "services/monedas_service.h"
#include "services/puestos_service.h"
#include "widgets/choice_field.h"
#include "widgets/records/record_familias.h"
#include "widgets/table_cards_view.h"

namespace {
const RecordNombre kContratoNombre{QStringLiteral("contrato"), QStringLiteral("contratos"),
                                   RecordNombre::Masculino, RecordNombre::Familia::Nomina, QStringLiteral("contratos")};

QString contratoTexto(const Json& r, const char* key) { return json_readers::textAt(r, key); }

// The text of the first of the keys that holds a value; empty when none does.
QString contratoPrimero(const Json& r, std::initializer_list<std::string_view> keys) {
    const Json* v = json_readers::firstField(r, keys);
    return v ? json_readers::textForm(*v) : QString();
}

// The cell holds the start day, a line break and the end day. The end falls back to "Indefinido"
// whenever its formatted text is empty, so a contract without an end date still fills both lines.
QString contratoInicio(const Json& r) {
    const QString inicio = record_values::fechaTexto(fieldOrNull(r, "fecha_inicio"), record_values::FormatoFecha::Dia);
    const QString fin = record_values::fechaTexto(contratos_screens::fechaFin(r), record_values::FormatoFecha::Dia);
    return inicio + QLatin1Char('\n') + (fin.isEmpty() ? QStringLiteral("Indefinido") : fin);
}

// Every object of a list, in order.
Json contratoMapas(const Json& list) {
    // Starting from an array means that a reply which is not a list gives an empty list, and
    // elements that are not objects are dropped on the way.
    Json out = Json::array();
    if (list.is_array())
        for (const Json& e : list)
            if (e.is_object()) out.push_back(normalizeJson(e));
    return out;
}

// The result's keys "empleados", "puestos" and "monedas" are the ones ponerListas reads, so a
// renamed key would leave its menu empty. An exception from one of the awaits leaves before
// co_return, and the lists already read are then discarded. The services are held by reference
// across the awaits and must live until the task ends.
QCoro::Task<Json> cargarListasContrato(EmpleadosService& empleados, PuestosService& puestos, MonedasService& monedas) {
    // One after another; only a whole set is handed over.
    auto empleadosTask = rrhh_formularios::cargarEmpleados(empleados);
    Json lista = co_await std::move(empleadosTask);
    Json out = Json::object();
    out["empleados"] = std::move(lista);
    auto puestosTask = puestos.listarPuestos();
    const Json listaPuestos = co_await std::move(puestosTask);
    out["puestos"] = contratoMapas(listaPuestos);
    auto monedasTask = monedas.listarMonedas();
    const Json listaMonedas = co_await std::move(monedasTask);
    out["monedas"] = contratoMapas(listaMonedas);
    co_return out;
}

// Converts the reply before the form sees it, so ponerRegistro finds flat ids such as `puesto_id`
// even when the contract only embeds the object.
QCoro::Task<Json> obtenerRegistroContrato(ContratosService& service, qint64 id) {
    auto task = service.obtenerContrato(id);
    const Json contrato = co_await std::move(task);
    co_return contratos_screens::registroContrato(contrato);
}

// An absent key and a value that does not read as an id both give an empty optional, so no made-up
// id reaches the service.
std::optional<qint64> contratoId(const Json& v, const char* key) { return record_replies::parseId(fieldOrNull(v, key)); }

// Builds the service's data from the form's values for both creating and updating; the update then
// takes the employee out again.
ContratoDatos contratoDatos(const Json& v) {
    ContratoDatos d;
    d.empleadoId = contratoId(v, "empleado_id");
    d.puestoId = contratoId(v, "puesto_id");
    d.monedaId = contratoId(v, "moneda_id");
    d.fechaInicio = json_readers::textAt(v, "fecha_inicio");
    // The end date is set only when field() finds one; otherwise `fechaFin` keeps the state it had
    // in a new ContratoDatos.
    if (const Json* fin = json_readers::field(v, "fecha_fin")) d.fechaFin = json_readers::textForm(*fin);
    // The precheck refuses a salary that numero() cannot read, so 0.0 is reached only with values
    // that have not passed through it.
    d.salario = RecordFormScreen::numero(fieldOrNull(v, "salario")).value_or(0.0);
    d.tipoContrato = json_readers::textAt(v, "tipo_contrato");
    d.jornada = json_readers::textAt(v, "jornada");
    return d;
}

// Only null or an absent key counts as no value; an empty text does not.
bool contratoSinValor(const Json& v, const char* key) { return fieldOrNull(v, key).is_null(); }

// The id stays in the label even when there is a name, so two people or positions of the same name
// can be told apart in a menu.
QString entradaEtiqueta(const QString& nombre, const QString& sinNombre, qint64 id) {
    const QString n = QString::number(id);
    return nombre.isEmpty() ? sinNombre + n : nombre + QStringLiteral(" (#") + n + QStringLiteral(")");
}

// Serves both the create and the edit form; `edicion` changes the employee's label and what the
// precheck demands. The callbacks run after this function has returned, which is why `edicion` is
// captured by value and why the referenced services have to remain alive.
RecordFormConfig formularioContrato(ContratosService& contratos, EmpleadosService& empleados, PuestosService& puestos,
                                    MonedasService& monedas, bool edicion) {
    using K = RecordField::Kind;
    RecordFormConfig c;
    // Runs before the other settings because it writes into the same configuration; the
    // assignments below it therefore win over what it put there.
    record_familias::aplicar(c, kContratoNombre);
    c.textos.exitoNeutralEditar = true;
    RecordField empleado{K::Choice, "empleado_id", edicion ? QStringLiteral("Empleado") : QStringLiteral("Empleado *")};
    RecordField puesto{K::Choice, "puesto_id", QStringLiteral("Puesto *")};
    RecordField moneda{K::Choice, "moneda_id", QStringLiteral("Moneda *")};
    RecordField inicio{K::Tile, "fecha_inicio", QStringLiteral("Fecha inicio *")};
    inicio.marcador = QStringLiteral("Seleccione");
    RecordField fin{K::Tile, "fecha_fin", QStringLiteral("Fecha fin")};
    fin.marcador = QStringLiteral("Opcional");
    fin.abreEn = "fecha_inicio";
    RecordField salario = record_fields::requerido("salario", QStringLiteral("Salario *"), K::Decimal);
    salario.invalido = QStringLiteral("Número inválido");
    RecordField tipo{K::Choice, "tipo_contrato", QStringLiteral("Tipo de contrato")};
    tipo.opciones = {QStringLiteral("Indefinido"), QStringLiteral("Temporal"), QStringLiteral("Por obra")};
    RecordField jornada{K::Choice, "jornada", QStringLiteral("Jornada")};
    jornada.opciones = {QStringLiteral("Completa"), QStringLiteral("Media"), QStringLiteral("Por horas")};
    c.campos = {empleado, puesto, moneda, inicio, fin, salario, tipo, jornada};
    c.textos.tituloEditar = QStringLiteral("Editar Contrato");  // without the id
    c.textos.tituloConId = false;
    c.textos.guardarEditar = QStringLiteral("Guardar cambios");
    c.errorCargar = QStringLiteral("Error cargando datos: ");
    c.listas.error = QStringLiteral("Error cargando datos: ");
    // The edit form needs its menus filled as well as its record, since ponerRegistro matches ids
    // against the entries.
    c.listas.cuando = RecordFormConfig::CargaOpciones::JuntoConElRegistro;
    // Returns the first objection, or an empty text when there is none, in the order menus, start
    // date, salary. An edit without an employee passes this check, because that menu is disabled
    // and the update sends no employee; a new contract needs all three menus chosen.
    c.guardado.precheck = [edicion](const Json& v) {
        if (edicion) {
            if (contratoSinValor(v, "puesto_id") || contratoSinValor(v, "moneda_id"))
                return QStringLiteral("Complete puesto y moneda");
        } else if (contratoSinValor(v, "empleado_id") || contratoSinValor(v, "puesto_id") ||
                   contratoSinValor(v, "moneda_id")) {
            return QStringLiteral("Complete empleado, puesto y moneda");
        }
        if (contratoSinValor(v, "fecha_inicio")) return QStringLiteral("Seleccione fecha inicio");
        if (!RecordFormScreen::numero(fieldOrNull(v, "salario"))) return QStringLiteral("Salario inválido");
        return QString();
    };
    c.listas.leer = [&empleados, &puestos, &monedas] { return cargarListasContrato(empleados, puestos, monedas); };
    c.obtener = [&contratos](qint64 id) { return obtenerRegistroContrato(contratos, id); };
    c.guardado.crear = [&contratos](Json v) { return contratos.crearContrato(contratoDatos(v)); };
    c.guardado.actualizar = [&contratos](qint64 id, Json v) {
        ContratoDatos d = contratoDatos(v);
        // An update carries no employee id, in line with the disabled menu of the edit form.
        d.empleadoId.reset();
        return contratos.actualizarContrato(id, d);
    };
    return c;
}

}  // namespace

namespace contratos_screens {

// Trimming covers a missing half: "Ana" without a surname is joined to "Ana " and comes out as
// "Ana", and with both missing the lone blank becomes an empty text.
QString empleadoLabel(const Json& empleado) {
    if (!empleado.is_object()) return {};
    return (contratoTexto(empleado, "nombre") + QLatin1Char(' ') + contratoTexto(empleado, "apellido")).trimmed();
}

QString puestoLabel(const Json& puesto) {
    if (!puesto.is_object()) return {};
    return contratoPrimero(puesto, {"nombre", "name"});
}

// The number case has to come before the general text: the number 7 shows as "#7", while the text
// "7" stays "7". A number that does not read as an id gives an empty label, as does an object with
// none of the three names.
QString labelFrom(const Json& value) {
    if (value.is_object()) return contratoPrimero(value, {"nombre", "name", "nombres"});
    if (value.is_null()) return {};
    if (value.is_number()) {
        const std::optional<qint64> n = record_replies::parseId(value);
        return n ? QStringLiteral("#") + QString::number(*n) : QString();
    }
    const QString t = json_readers::textForm(value);
    return t == QLatin1String("null") ? QString() : t;
}

// Only null or a missing `fecha_fin` leads on to `fecha_final`; an empty text in the first is
// returned as it is. The result is a reference that may point into `row`, so the row must outlive
// it and must not be a temporary.
const Json& fechaFin(const Json& row) {
    const Json& fin = fieldOrNull(row, "fecha_fin");
    return fin.is_null() ? fieldOrNull(row, "fecha_final") : fin;
}

Json registroContrato(const Json& c) {
    Json r = Json::object();
    // The flat id is tried first and the embedded object second: with `puesto_id` missing and
    // `puesto` holding an `id` of 4, the record gets `puesto_id` 4. The key is written even when
    // no id reads, as null, so ponerRegistro clears that menu.
    for (const char* key : {"empleado", "puesto", "moneda"}) {
        const std::string idKey = std::string(key) + "_id";
        std::optional<qint64> id = record_replies::parseId(fieldOrNull(c, idKey));
        if (!id) id = record_replies::parseId(fieldOrNull(fieldOrNull(c, key), "id"));
        r[idKey] = id ? Json(*id) : Json();
    }
    r["salario"] = contratoTexto(c, "salario").toStdString();
    r["fecha_inicio"] = contratoTexto(c, "fecha_inicio").toStdString();
    const Json& fin = fechaFin(c);
    // A missing end date stays null instead of turning into an empty text, which keeps "no end"
    // distinct from a text value.
    r["fecha_fin"] = fin.is_null() ? Json() : Json(json_readers::textForm(fin).toStdString());
    const QString tipo = contratoTexto(c, "tipo_contrato");
    const QString jornada = contratoTexto(c, "jornada");
    // The default depends on whether field() finds the key, not on whether the text is empty. The
    // two defaults match the ones the form's constructor puts in the menus and should change
    // together with them.
    r["tipo_contrato"] = json_readers::field(c, "tipo_contrato") ? tipo.toStdString() : std::string("Indefinido");
    r["jornada"] = json_readers::field(c, "jornada") ? jornada.toStdString() : std::string("Completa");
    return r;
}

// Each entry's value is the id as a JSON number, the same form registroContrato writes, and that
// is what lets ponerRegistro compare the two directly. Entries keep the order of the list, and
// repeated ids are not merged.
QList<ChoiceField::Entry> entradasEmpleados(const Json& empleados, bool edicion) {
    QList<ChoiceField::Entry> out;
    if (!empleados.is_array()) return out;
    for (const Json& e : empleados) {
        const std::optional<qint64> id = record_values::rowId(e);
        if (!id || *id == 0) continue;
        const QString nombre = edicion ? contratoPrimero(e, {"nombre", "name", "nombres"})
                                       : (contratoTexto(e, "nombre") + QLatin1Char(' ') + contratoTexto(e, "apellido"));
        // The create form's joined name must be trimmed before the label is made. With both names
        // missing it is a single blank, which would count as a name and hide the "Empleado #3"
        // fallback.
        out.append({entradaEtiqueta(edicion ? nombre : nombre.trimmed(), QStringLiteral("Empleado #"), *id), Json(*id)});
    }
    return out;
}

// Serves positions and currencies alike, with the same numeric entry values as the employees'
// menu.
QList<ChoiceField::Entry> entradasPor(const Json& registros) {
    QList<ChoiceField::Entry> out;
    if (!registros.is_array()) return out;
    for (const Json& e : registros) {
        const std::optional<qint64> id = record_values::rowId(e);
        if (!id || *id == 0) continue;
        out.append({entradaEtiqueta(contratoPrimero(e, {"nombre", "name"}), QStringLiteral("#"), *id), Json(*id)});
    }
    return out;
}

RecordListConfig lista(ContratosService& service, std::optional<qint64> empleadoId) {
    RecordListConfig c;
    record_familias::aplicar(c, kContratoNombre);
    rrhh_formularios::listaDeEmpleado(c, empleadoId,
                                      [](const Json& r) { return empleadoLabel(fieldOrNull(r, "empleado")); });
    // Appends instead of assigning, so columns already in the configuration after listaDeEmpleado
    // stay in front of these.
    c.columnas << QList<RowsTableModel::Column>{
        {QStringLiteral("Puesto"), [](const Json& r) { return puestoLabel(fieldOrNull(r, "puesto")); }},
        {QStringLiteral("Inicio"), &contratoInicio},
        record_columns::texto(QStringLiteral("Salario"), "salario"),
        record_columns::texto(QStringLiteral("Tipo"), "tipo_contrato"),
        record_columns::texto(QStringLiteral("Jornada"), "jornada"),
    };
    // The search reads the start date as its raw text, not in the day format the "Inicio" column
    // shows. The end date and the salary are not searched.
    c.busqueda.textos = [](const Json& r) {
        return QStringList{empleadoLabel(fieldOrNull(r, "empleado")), puestoLabel(fieldOrNull(r, "puesto")),
                           contratoTexto(r, "fecha_inicio"), contratoTexto(r, "tipo_contrato"),
                           contratoTexto(r, "jornada")};
    };
    c.filas.listarTodo = [&service] { return service.listarContratos(); };
    c.eliminar.enviar = [&service](qint64 id) { return service.eliminarContrato(id); };
    return c;
}

RecordViewConfig detalle(ContratosService& service, qint64 id) {
    RecordViewConfig c;
    record_familias::aplicar(c, kContratoNombre, id);
    // The row's reader runs after detalle has returned, so it captures its own copy of the key.
    auto relacion = [](const QString& label, const char* key) {
        const std::string k = key;
        return RecordViewConfig::Fila{label, [k](const Json& r) { return labelFrom(fieldOrNull(r, k)); }};
    };
    c.filas = {relacion(QStringLiteral("Empleado"), "empleado"), relacion(QStringLiteral("Puesto"), "puesto"),
               relacion(QStringLiteral("Moneda"), "moneda"), record_rows::texto(QStringLiteral("Inicio"), "fecha_inicio"),
               {QStringLiteral("Fin"),
                [](const Json& r) {
                    // Null, a blank text and the word "null" all mean that there is no end date,
                    // and each shows as "Indefinido"; other texts are shown trimmed but not
                    // reformatted.
                    const Json& fin = fechaFin(r);
                    const QString t = fin.is_null() ? QString() : json_readers::textForm(fin).trimmed();
                    return t.isEmpty() || t == QLatin1String("null") ? QStringLiteral("Indefinido") : t;
                }},
               record_rows::texto(QStringLiteral("Salario"), "salario"),
               record_rows::texto(QStringLiteral("Tipo"), "tipo_contrato"),
               record_rows::texto(QStringLiteral("Jornada"), "jornada")};
    c.obtener = [&service](qint64 id) { return service.obtenerContrato(id); };
    return c;
}

}  // namespace contratos_screens

ContratosScreen::ContratosScreen(ContratosService& service, const SessionView& session,
                                 std::optional<qint64> empleadoId, QWidget* parent)
    : RecordListScreen(contratos_screens::lista(service, empleadoId), session, parent) {
    // "Inicio" holds two lines.
    view()->table()->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

// The base class is built before the members, so the configuration has to take the mode from
// `id.has_value()`; `edicion_` has no value yet at that point.
ContratoFormScreen::ContratoFormScreen(ContratosService& contratos, EmpleadosService& empleados,
                                       PuestosService& puestos, MonedasService& monedas, std::optional<qint64> id,
                                       std::optional<qint64> empleadoRuta, QWidget* parent)
    : RecordFormScreen(formularioContrato(contratos, empleados, puestos, monedas, id.has_value()), id, parent),
      edicion_(id.has_value()),
      empleadoRuta_(empleadoRuta) {
    if (ChoiceField* t = choice("tipo_contrato")) t->setValue(Json("Indefinido"));
    if (ChoiceField* j = choice("jornada")) j->setValue(Json("Completa"));
    // The employee of a contract is not changed.
    if (edicion_) choice("empleado_id")->setEnabled(false);
    // The validator limits the characters, not their arrangement: "1.2.3" fits the pattern.
    // Whether the text is a number is decided by numero() in the precheck.
    if (QLineEdit* s = lineEdit("salario")) {
        // Only digits and the point can be typed.
        s->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), s));
    }
    // Both connections are made once the base constructor has finished, so a signal emitted during
    // that constructor would not reach these handlers.
    connect(this, &RecordFormScreen::opcionesCargadas, this, [this](const Json& l) { ponerListas(l); });
    connect(this, &RecordFormScreen::registroCargado, this, [this](const Json& r) { ponerRegistro(r); });
}

// Fills the menus from the object cargarListasContrato built. The entries must be set before the
// route's employee is looked up: with employee 7 in the route, the menu is set only if an entry
// has the value 7, and is otherwise left alone. The edit screen passes no route employee and ends
// at the check.
void ContratoFormScreen::ponerListas(const Json& l) {
    choice("empleado_id")->setEntries(contratos_screens::entradasEmpleados(fieldOrNull(l, "empleados"), edicion_));
    choice("puesto_id")->setEntries(contratos_screens::entradasPor(fieldOrNull(l, "puestos")));
    choice("moneda_id")->setEntries(contratos_screens::entradasPor(fieldOrNull(l, "monedas")));
    if (!empleadoRuta_) return;
    // The route's employee, when it is among the loaded ones.
    for (const ChoiceField::Entry& e : choice("empleado_id")->entries())
        if (e.value == Json(*empleadoRuta_)) choice("empleado_id")->setValue(e.value);
}

// Needs the menus already filled, because with no entries every id would be dropped.
void ContratoFormScreen::ponerRegistro(const Json& r) {
    // Each id is kept only when its menu offers it.
    for (const char* key : {"empleado_id", "puesto_id", "moneda_id"}) {
        ChoiceField* menu = choice(key);
        const Json& id = fieldOrNull(r, key);
        Json value;
        for (const ChoiceField::Entry& e : menu->entries())
            if (!id.is_null() && e.value == id) value = id;
        // An id without a matching entry sets null: id 4 against entries 1 and 2 clears the menu.
        // For a position or currency the precheck then asks for a choice before saving.
        menu->setValue(value);
    }
}

#include "moc_contratos_screens.cpp"

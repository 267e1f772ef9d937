/*
 * Configures the generic record screens for job positions: a searchable list, a create and edit
 * form with a department menu, and a view. The builders in `puestos_screens` fill config structs
 * with columns, texts and lambdas that call the services, and the screen classes hand those
 * configs to their base classes. The lambdas capture the services by reference, so the services
 * must outlive the screens. In the form, the departments fill the menu first, and then the
 * position, with its department id normalised to an integer, selects its entry.
 */
#include "screens/rrhh/puestos/puestos_screens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include "core/json_cast.h"
#include "core/record_replies.h"
#include "core/record_values.h"
#include "models/json_readers.h"
#include "screens/rrhh/departamentos/departamentos_screens.h"
#include "services/departamentos_service.h"
#include "services/puestos_service.h"
#include "utils/display_text.h"
#include "widgets/choice_field.h"
#include "widgets/material_icons.h"
#include "widgets/plain_label.h"
#include "widgets/record_card.h"
#include "widgets/records/record_familias.h"
#include "widgets/table_cards_view.h"

namespace {

// Every text of a position is read through here and stays empty when missing; the "-" is added
// only for display, by puestoOGuion.
QString puestoTexto(const Json& r, const char* key) { return json_readers::textAt(r, key); }

QString puestoOGuion(const QString& t) { return t.isEmpty() ? QStringLiteral("-") : t; }

// The embedded department's name; empty when it is no object or has none.
QString puestoDepartamento(const Json& r) { return json_readers::textAt(fieldOrNull(r, "departamento"), "nombre"); }

// Fills the narrow layout's card with one chip per text that is present. A position without a
// description gets only the department chip, and one with neither gets none.
void puestoTarjeta(RecordCard& card, const Json& r) {
    const QString departamento = puestoDepartamento(r);
    const QString descripcion = puestoTexto(r, "descripcion");
    for (const auto& [label, value, icon] :
         {std::tuple{QStringLiteral("Departamento"), departamento, QStringLiteral("apartment")},
          std::tuple{QStringLiteral("Descripción"), descripcion, QStringLiteral("description")}}) {
        if (value.isEmpty()) continue;
        // The chip shows at most 220 pixels of the value, measured in the card's font and ending
        // in an ellipsis when cut. The tooltip takes the uncut value, so nothing is lost to the
        // reader.
        const QString shortened = card.fontMetrics().elidedText(value, Qt::ElideRight, 220);
        QLabel* chip = card.addChip(label + QStringLiteral(": ") + shortened, icon);
        chip->setToolTip(display_text::plainToolTip(value));
    }
}

// Adds the department row and the description to the view's column. Both lines always appear: a
// missing department reads "-" and a missing description "Sin descripción". The widgets are
// children of `owner`, which deletes them.
void puestoDetalle(QWidget* owner, QVBoxLayout* column, const Json& r) {
    auto* row = new QHBoxLayout();
    auto* icon = new QLabel(owner);
    icon->setPixmap(MaterialIcons::icon(QStringLiteral("apartment"), owner->palette().color(QPalette::Text), 18).pixmap(18, 18));
    row->addWidget(icon);
    auto* dep = new QLabel(puestoOGuion(puestoDepartamento(r)), owner);
    // A QLabel guesses the format by default, so a name containing markup would be rendered as
    // rich text; plain text shows it literally.
    dep->setTextFormat(Qt::PlainText);
    dep->setObjectName(QStringLiteral("puestoDepartamento"));
    row->addWidget(dep, 1);
    column->addLayout(row);
    const QString descripcion = puestoTexto(r, "descripcion");
    QLabel* desc = makePlainLabel(descripcion.isEmpty() ? QStringLiteral("Sin descripción") : descripcion, owner);
    desc->setObjectName(QStringLiteral("puestoDescripcion"));
    column->addWidget(desc);
}

// Reads one position for the edit form and passes it through registroPuesto, so that
// `departamento_id` is ready for the menu. `service` is held by reference across the wait and must
// still exist when the reply arrives.
QCoro::Task<Json> obtenerRegistroPuesto(PuestosService& service, qint64 id) {
    auto task = service.obtenerPuesto(id);
    const Json reply = co_await std::move(task);
    co_return puestos_screens::registroPuesto(reply);
}

}  // namespace

namespace {
// Shared by the list, form and view builders, so that the three take their family settings from
// the same names and gender.
const RecordNombre kPuestoNombre{QStringLiteral("puesto"), QStringLiteral("puestos"),
                                 RecordNombre::Masculino, RecordNombre::Familia::Organizacion, QStringLiteral("puestos")};
}  // namespace

namespace puestos_screens {

// A reply that is no list gives an empty menu, and entries that are no objects are skipped. For
// example, [{"id": 3, "nombre": "Ventas"}, {"id": 0}, 7] gives the single entry "Ventas" with
// value 3. The reply's order is kept, and repeated ids are not merged.
QList<ChoiceField::Entry> entradasDepartamentos(const Json& departamentos) {
    QList<ChoiceField::Entry> out;
    if (!departamentos.is_array()) return out;
    for (const Json& d : departamentos) {
        if (!d.is_object()) continue;
        const std::optional<qint64> id = record_values::rowId(d);
        if (!id || *id == 0) continue;
        // The value is an integer Json, the same form registroPuesto gives `departamento_id`, so
        // that the record's value can be matched to an entry.
        out.append({puestoOGuion(puestoTexto(d, "nombre")), Json(*id)});
    }
    return out;
}

// Works on a copy and touches only `departamento_id`. With {"departamento": {"id": 4}} and no
// direct id, the result carries `departamento_id` 4; when both ids read, the direct one wins.
Json registroPuesto(const Json& reply) {
    if (!reply.is_object()) return reply;  // the kit refuses it
    Json r = reply;
    std::optional<qint64> dep = record_replies::parseId(fieldOrNull(reply, "departamento_id"));
    if (!dep) dep = record_replies::parseId(fieldOrNull(fieldOrNull(reply, "departamento"), "id"));
    // The key is written even when no id was read, as null, so a stored value that does not parse
    // never reaches the menu.
    r["departamento_id"] = dep ? Json(*dep) : Json();
    return r;
}

RecordListConfig lista(PuestosService& service) {
    RecordListConfig c;
    // The family's settings go in first; the lines after it add to them or replace them for this
    // list.
    record_familias::aplicar(c, kPuestoNombre);
    // The table scrolls both ways with its bars always shown.
    c.tabla.barrasVisibles = true;
    // The question is built per row, so that it can name the position about to be deleted.
    c.eliminar.preguntaDe = [](const Json& r) { return departamentos_screens::preguntaEliminar(puestoTexto(r, "nombre")); };
    // "Ver" for every row with an id; "Editar" shown, enabled with the key.
    c.acciones.verNecesitaPermiso = false;
    c.acciones.editarDeshabilitado = true;
    c.columnas = {
        record_columns::idOGuion(QStringLiteral("ID")),
        {QStringLiteral("Nombre"), [](const Json& r) { return puestoOGuion(puestoTexto(r, "nombre")); }},
        {QStringLiteral("Departamento"), [](const Json& r) { return puestoOGuion(puestoDepartamento(r)); }},
        {QStringLiteral("Descripción"), [](const Json& r) { return puestoOGuion(puestoTexto(r, "descripcion")); }},
    };
    c.angosto.tarjeta = &puestoTarjeta;
    // The search gets the raw texts, not the "-" that the columns show for a gap, so typing a dash
    // does not find every empty cell.
    c.busqueda.textos = [](const Json& r) {
        return QStringList{puestoTexto(r, "nombre"), puestoTexto(r, "descripcion"), puestoDepartamento(r)};
    };
    c.filas.listarTodo = [&service] { return service.listarPuestos(); };
    c.eliminar.enviar = [&service](qint64 id) { return service.eliminarPuesto(id); };
    return c;
}

// Builds both forms; `edicion` changes only the text put before a loading error. The two services
// are captured by reference and used at each load and save.
RecordFormConfig formulario(PuestosService& puestos, DepartamentosService& departamentos, bool edicion) {
    RecordFormConfig c;
    record_familias::aplicar(c, kPuestoNombre);
    RecordField departamento{RecordField::Kind::Choice, "departamento_id", QStringLiteral("Departamento")};
    departamento.eleccionRequerida = QStringLiteral("Seleccione un departamento");
    c.campos = {departamento, departamentos_screens::campoNombre(), departamentos_screens::campoDescripcion()};
    // On edit the position is loaded together with the departments, so the message speaks of the
    // position; on create only the departments are read.
    c.listas.error = edicion ? QStringLiteral("Error cargando puesto: ") : QStringLiteral("Error cargando departamentos: ");
    // The departments first, then the position, shown together.
    c.listas.cuando = RecordFormConfig::CargaOpciones::JuntoConElRegistro;
    c.listas.leer = [&departamentos] { return departamentos.listarDepartamentos(); };
    c.obtener = [&puestos](qint64 id) { return obtenerRegistroPuesto(puestos, id); };
    using departamentos_screens::descripcionDe;
    // Turns the menu's value back into an optional id for the service; a null value gives none. It
    // is copied into both save lambdas, which outlive this function.
    auto departamentoDe = [](const Json& v) { return record_replies::parseId(fieldOrNull(v, "departamento_id")); };
    c.guardado.crear = [&puestos, departamentoDe](Json v) {
        return puestos.crearPuesto(json_readers::textAt(v, "nombre"), descripcionDe(v), departamentoDe(v));
    };
    c.guardado.actualizar = [&puestos, departamentoDe](qint64 id, Json v) {
        return puestos.actualizarPuesto(id, json_readers::textAt(v, "nombre"), descripcionDe(v), departamentoDe(v));
    };
    return c;
}

// The view takes the service's reply as it is, without registroPuesto, because puestoDetalle reads
// only the embedded department's name and the description.
RecordViewConfig detalle(PuestosService& service) {
    RecordViewConfig c;
    record_familias::aplicar(c, kPuestoNombre);
    c.extra = &puestoDetalle;
    c.obtener = [&service](qint64 id) { return service.obtenerPuesto(id); };
    return c;
}

}  // namespace puestos_screens

PuestosScreen::PuestosScreen(PuestosService& service, const SessionView& session, QWidget* parent)
    : RecordListScreen(puestos_screens::lista(service), session, parent) {}

// The presence of `id` decides the mode: with one, the edit config is built and the base gets the
// id to load; without one, the form creates.
PuestoFormScreen::PuestoFormScreen(PuestosService& puestos, DepartamentosService& departamentos,
                                   std::optional<qint64> id, QWidget* parent)
    : RecordFormScreen(puestos_screens::formulario(puestos, departamentos, id.has_value()), id, parent) {
    // The entries must be in the menu before the handler below sets the stored department, an
    // order that the config's JuntoConElRegistro loading provides.
    connect(this, &RecordFormScreen::opcionesCargadas, this, [this](const Json& lista) {
        if (ChoiceField* d = choice("departamento_id")) d->setEntries(puestos_screens::entradasDepartamentos(lista));
    });
    // The stored department as chosen, so that an unchanged one passes.
    connect(this, &RecordFormScreen::registroCargado, this, [this](const Json& r) {
        if (ChoiceField* d = choice("departamento_id")) d->setValue(fieldOrNull(r, "departamento_id"));
    });
}

#include "moc_puestos_screens.cpp"

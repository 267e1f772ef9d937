/*
 * Builds the two list configurations, roles and the permission catalogue, that the record kit runs
 * as screens. A shared template sets what both lists have in common, and each builder then adds
 * its own texts, actions and column widths. The service's typed entries are turned into JSON rows,
 * which the cards and the search read by key. The callbacks hold the service by reference, so it
 * must outlive the lists built here.
 */
#include "screens/roles/roles_lista_screen.h"

#include "models/json_readers.h"
#include "services/roles_permisos_service.h"
#include "widgets/record_card.h"
#include "widgets/records/record_familias.h"

namespace roles_screens {

namespace {

const RecordNombre kRolNombre{QStringLiteral("rol"), QStringLiteral("roles"), RecordNombre::Masculino,
                              RecordNombre::Familia::Administracion, QStringLiteral("roles")};

// What both lists share: "Buscar rol...", the columns, the cards, the search, the narrow
// layout, and the rows read whole through `leer` (the service's list of roles or permissions).
template <class Leer>
void rolesComun(RecordListConfig& c, const QString& singular, Leer leer) {
    c.filas.origen = RecordListConfig::Origen::Local;
    c.busqueda.hint = QStringLiteral("Buscar ") + singular + QStringLiteral("...");
    c.columnas = {record_columns::texto(QStringLiteral("#"), "id"), record_columns::texto(QStringLiteral("Nombre"), "nombre"),
                  record_columns::texto(QStringLiteral("Descripción"), "descripcion")};
    // Must follow the assignment of the columns, since it changes the first of them in place.
    c.columnas[0].alignment = Qt::AlignCenter;
    c.busqueda.coincide = coincide;
    c.angosto.modo = RecordListConfig::Angosto::Modo::PanelYMenu;
    // The table from 800 px of the screen's width, its margins included.
    c.angosto.corte = 800 - 24;
    c.tabla.pieTotal = true;
    c.tabla.barrasVisibles = true;
    c.tabla.encabezadoSecundario = true;
    c.angosto.tarjeta = [](RecordCard& card, const Json& r) {
        card.addChip(QStringLiteral("ID: ") + json_readers::textAt(r, "id"), QStringLiteral("tag"));
        const QString descripcion = json_readers::textAt(r, "descripcion");
        if (!descripcion.isEmpty()) card.addChip(QStringLiteral("Descripción: ") + descripcion, QStringLiteral("notes"));
    };
    // The captures live in the lambda object, not in the coroutine's frame, so `leer` is used
    // before the first suspension and the code after the wait touches just locals.
    c.filas.listarTodo = [leer]() -> QCoro::Task<Json> {
        auto task = leer();
        const auto entries = co_await std::move(task);
        Json rows = Json::array();
        for (const auto& e : entries) rows.push_back(e.toJson());
        co_return rows;
    };
}

}  // namespace

// The id must match in full: "1" finds the role with id 1, but 10 or 21 only if the name or
// description contains a "1".
bool coincide(const Json& row, const QString& typed) {
    const QString q = typed.toLower();
    if (q.isEmpty()) return true;
    if (json_readers::textAt(row, "nombre").toLower().contains(q)) return true;
    if (json_readers::textAt(row, "descripcion").toLower().contains(q)) return true;
    return json_readers::textAt(row, "id") == q;
}

// The kit's defaults go in first, so that whatever is set after them wins.
RecordListConfig roles(RolesPermisosService& service) {
    RecordListConfig c;
    record_familias::aplicar(c, kRolNombre);
    rolesComun(c, kRolNombre.singular, [&service] { return service.getRoles(); });
    c.acciones.porRuta = {{QStringLiteral("Editar rol"), QStringLiteral("edit"), QStringLiteral("/editar/"),
                       QStringLiteral("roles.editar"), QStringLiteral("Editar")}};
    c.botones.abrirEncima = true;
    // One width for each column of rolesComun, in the same order: 80 for "#", 280 for the name,
    // 340 for the description.
    c.tabla.anchos = {80, 280, 340};
    return c;
}

// The permission catalogue is read-only: no add button, no actions, no permission key.
RecordListConfig permisos(RolesPermisosService& service) {
    // No RecordNombre is applied here, so the title, route and texts are set by hand below; the
    // singular passed on serves the search hint alone.
    RecordListConfig c;
    rolesComun(c, QStringLiteral("permiso"), [&service] { return service.getPermisos(); });
    c.titulo = QStringLiteral("Permisos");
    c.ruta = QStringLiteral("/permisos");
    c.textos.sustantivo = QStringLiteral("permisos");
    c.textos.vacio = QStringLiteral("Sin permisos");
    c.textos.errorCarga = QStringLiteral("Error al obtener permisos: ");
    c.acciones.mostrar = false;
    c.botones.sinAgregar = true;
    c.tabla.anchos = {80, 280, 440};
    return c;
}

}  // namespace roles_screens

#include "screens/roles/roles_lista_screen.h"

#include "models/json_readers.h"
#include "services/roles_permisos_service.h"
#include "widgets/record_card.h"

namespace roles_screens {

namespace {

template <class T>
Json rolesAsRows(const std::vector<T>& list) {
    Json rows = Json::array();
    for (const T& e : list) rows.push_back(e.toJson());
    return rows;
}

// What both lists share: the columns, the cards, the search and the narrow layout.
RecordListConfig rolesComun(const QString& titulo, const QString& hint, const QString& sustantivo) {
    RecordListConfig c;
    c.filas.origen = RecordListConfig::Origen::Local;
    c.titulo = titulo;
    c.busqueda.hint = hint;
    c.textos.sustantivo = sustantivo;
    c.columnas = {record_columns::texto(QStringLiteral("#"), "id"), record_columns::texto(QStringLiteral("Nombre"), "nombre"),
                  record_columns::texto(QStringLiteral("Descripción"), "descripcion")};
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
    return c;
}

}  // namespace

bool coincide(const Json& row, const QString& typed) {
    const QString q = typed.toLower();
    if (q.isEmpty()) return true;
    if (json_readers::textAt(row, "nombre").toLower().contains(q)) return true;
    if (json_readers::textAt(row, "descripcion").toLower().contains(q)) return true;
    return json_readers::textAt(row, "id") == q;
}

RecordListConfig roles(RolesPermisosService& service) {
    RecordListConfig c = rolesComun(QStringLiteral("Roles"), QStringLiteral("Buscar rol..."), QStringLiteral("roles"));
    c.botones.agregar = QStringLiteral("Agregar Rol");
    c.botones.agregarAngosto = QStringLiteral("Nuevo");
    c.permiso = QStringLiteral("roles");
    c.ruta = QStringLiteral("/roles");
    c.textos.vacio = QStringLiteral("Sin roles");
    c.textos.errorCarga = QStringLiteral("Error al obtener roles: ");
    c.acciones.porRuta = {{QStringLiteral("Editar rol"), QStringLiteral("edit"), QStringLiteral("/editar/"),
                       QStringLiteral("roles.editar"), QStringLiteral("Editar")}};
    c.botones.abrirEncima = true;
    c.tabla.anchos = {80, 280, 340};
    c.filas.listarTodo = [&service]() -> QCoro::Task<Json> {
        auto task = service.getRoles();
        const auto entries = co_await std::move(task);
        co_return rolesAsRows(entries);
    };
    return c;
}

RecordListConfig permisos(RolesPermisosService& service) {
    RecordListConfig c =
        rolesComun(QStringLiteral("Permisos"), QStringLiteral("Buscar permiso..."), QStringLiteral("permisos"));
    c.ruta = QStringLiteral("/permisos");
    c.textos.vacio = QStringLiteral("Sin permisos");
    c.textos.errorCarga = QStringLiteral("Error al obtener permisos: ");
    c.acciones.mostrar = false;
    c.botones.sinAgregar = true;
    c.tabla.anchos = {80, 280, 440};
    c.filas.listarTodo = [&service]() -> QCoro::Task<Json> {
        auto task = service.getPermisos();
        const auto entries = co_await std::move(task);
        co_return rolesAsRows(entries);
    };
    return c;
}

}  // namespace roles_screens

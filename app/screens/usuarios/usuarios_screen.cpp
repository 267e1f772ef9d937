/*
 * Configures the record kit's list of users: its buttons, columns, narrow-screen cards and the
 * read of a page. The kit takes the configuration from lista and calls the lambdas in it with one
 * user record at a time, or with a page number for the read. Texts and ids come from the usuarios
 * helpers, so the table shows "-" where a value is empty while the cards leave the chip out.
 */
#include "screens/usuarios/usuarios_screen.h"

#include "core/json_cast.h"
#include "screens/usuarios/usuario_datos.h"
#include "services/users_service.h"
#include "widgets/record_card.h"
#include "widgets/records/record_familias.h"

namespace usuarios_screens {

// The header's extern declaration gives this constant external linkage, so the form can use it
// too. It is built at program start and should not be read by the initialisers of other files'
// globals, whose order is not fixed.
const RecordNombre kUsuarioNombre{QStringLiteral("usuario"), QStringLiteral("usuarios"), RecordNombre::Masculino,
                                  RecordNombre::Familia::Administracion, QStringLiteral("usuarios")};

// The configuration keeps a reference to the service, which must outlive the list.
RecordListConfig lista(UsersService& service) {
    RecordListConfig c;
    record_familias::aplicar(c, kUsuarioNombre);
    c.encabezado = QStringLiteral("Listado de usuarios");
    c.angosto.modo = RecordListConfig::Angosto::Modo::PanelYMenu;
    c.botones.actualizar = true;
    c.botones.actualizarPaginaActual = true;
    c.acciones.ver = true;
    c.acciones.iconos = true;
    c.acciones.editarDeshabilitado = true;
    c.tabla.barrasVisibles = true;
    c.filas.idDe = [](const Json& u) { return usuarios::idDe(fieldOrNull(u, "id")); };
    c.columnas = {{QStringLiteral("ID"), [](const Json& u) { return usuarios::texto(u, "id"); }},
                  {QStringLiteral("Nombre"), [](const Json& u) { return usuarios::textoOGuion(u, "name"); }},
                  {QStringLiteral("Usuario"), [](const Json& u) { return usuarios::textoOGuion(u, "username"); }},
                  {QStringLiteral("Email"), [](const Json& u) { return usuarios::textoOGuion(u, "email"); }},
                  {QStringLiteral("Empleado"), [](const Json& u) {
                       const QString n = usuarios::empleadoNombre(fieldOrNull(u, "empleado"));
                       return n.isEmpty() ? QStringLiteral("-") : n;
                   }}};
    // The first five widths follow the order of the columns above: ID 60, Nombre 200, Usuario 160,
    // Email 220, Empleado 200. A column moved there needs its width moved here.
    c.tabla.anchos = {60, 200, 160, 220, 200, 110};
    // A card needs a title even without a name: user 7 then reads "Usuario #7".
    c.angosto.tituloTarjeta = [](const Json& u) {
        const QString nombre = usuarios::texto(u, "name");
        return nombre.isEmpty() ? QStringLiteral("Usuario #") + usuarios::texto(u, "id") : nombre;
    };
    c.angosto.tarjeta = [](RecordCard& card, const Json& u) {
        const QString username = usuarios::texto(u, "username");
        const QString email = usuarios::texto(u, "email");
        const QString empleado = usuarios::empleadoNombre(fieldOrNull(u, "empleado"));
        if (!username.isEmpty()) card.addChip(QStringLiteral("Usuario: ") + username, QStringLiteral("person"));
        if (!email.isEmpty()) card.addChip(QStringLiteral("Email: ") + email, QStringLiteral("email"));
        if (!empleado.isEmpty()) card.addChip(QStringLiteral("Empleado: ") + empleado, QStringLiteral("badge"));
    };
    // The page number is the one argument used; the text and the query items are ignored.
    c.filas.listar = [&service](QString, int page, QueryItems) -> QCoro::Task<Json> {
        auto read = service.obtenerUsuarios(page);
        Json reply = co_await std::move(read);
        // A page without its numbers is page 1 of 1.
        if (reply.is_object() && !reply.contains("meta")) reply["meta"] = Json::object();
        co_return reply;
    };
    return c;
}

}  // namespace usuarios_screens

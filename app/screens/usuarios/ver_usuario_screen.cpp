/*
 * Configures the record kit's detail view for one user and adds a second card under its rows. The
 * label and value rows of that card are held by a shared_ptr, owned both by the configuration's
 * callback, which fills them on each call, and by the screen, which reads them back through valor.
 */
#include "screens/usuarios/ver_usuario_screen.h"

#include <QFrame>
#include <QVBoxLayout>

#include "core/json_cast.h"
#include "screens/usuarios/usuario_datos.h"
#include "services/users_service.h"
#include "widgets/record_pages.h"

namespace {

// These texts are also the keys of the card's rows: the grid, setValue and valor must use the same
// string, colon included.
const QString kVerUsUsuario = QStringLiteral("Usuario:");
const QString kVerUsEmpleado = QStringLiteral("Empleado asociado:");

RecordViewConfig verUsVista(UsersService& service, std::shared_ptr<LabelValueRows> rows) {
    RecordViewConfig c;
    c.titulo = QStringLiteral("Detalle Usuario");
    c.rutaLista = QStringLiteral("/usuarios");
    c.volverAtras = true;
    c.sinVolver = true;
    c.errorCargar = QStringLiteral("Error al cargar usuario: ");
    c.noEncontrado = QStringLiteral("Usuario no encontrado");
    c.textoFallo = QStringLiteral("Usuario no encontrado");
    c.encabezadoDe = [](const Json& u) {
        const QString nombre = usuarios::texto(u, "name");
        return nombre.isEmpty() ? QStringLiteral("Sin nombre") : nombre;
    };
    c.filasEnNegrita = false;
    // The order matters: the header's usuarioLine and emailLine read these rows as values 0 and 1.
    c.filas = {{QStringLiteral("Usuario"), [](const Json& u) { return usuarios::textoOGuion(u, "username"); }},
               {QStringLiteral("Email"), [](const Json& u) { return usuarios::textoOGuion(u, "email"); }}};
    // The first call finds the column empty and builds the card; a later one finds it there and
    // just replaces the two values. Without the count test, each call would add another card.
    c.debajo = [rows](QWidget* owner, QVBoxLayout* column, const Json& u) {
        if (column->count() == 0) {
            auto* card = new QFrame(owner);
            card->setFrameShape(QFrame::StyledPanel);
            rows->addGrid(card, new QVBoxLayout(card), {kVerUsUsuario, kVerUsEmpleado}, 160);
            column->addWidget(card);
        }
        rows->setValue(kVerUsUsuario, usuarios::textoOGuion(u, "username"));
        const QString empleado = usuarios::empleadoNombre(fieldOrNull(u, "empleado"));
        // A user without an employee gives an empty name, shown as "-" so that a later record
        // cannot leave an earlier name standing.
        rows->setValue(kVerUsEmpleado, empleado.isEmpty() ? QStringLiteral("-") : empleado);
    };
    c.obtener = [&service](qint64 id) -> QCoro::Task<Json> {
        auto read = service.obtenerUsuario(id);
        co_return co_await std::move(read);
    };
    return c;
}

}  // namespace

// Creates the rows before the base is built, since the view's configuration already needs them.
VerUsuarioScreen::VerUsuarioScreen(UsersService& service, qint64 id, QWidget* parent)
    : VerUsuarioScreen(service, id, std::make_shared<LabelValueRows>(), parent) {}

// The base is initialised first and copies the pointer into its callback; the member then takes
// the parameter by move. Both refer to the same rows.
VerUsuarioScreen::VerUsuarioScreen(UsersService& service, qint64 id, std::shared_ptr<LabelValueRows> rows,
                                   QWidget* parent)
    : RecordViewScreen(verUsVista(service, rows), id, parent), rows_(std::move(rows)) {}

QWidget* VerUsuarioScreen::currentPage() const { return pages()->currentWidget(); }

#include "moc_ver_usuario_screen.cpp"

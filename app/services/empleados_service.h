#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class HttpClient;
class MultipartForm;

// What the employee forms send. Texts are taken as typed; the builder trims them.
struct EmpleadoFormDatos {
    QString nombre;
    QString apellido;
    QString identidad;
    QString tipoIdentidad;  // create only; empty when none was chosen
    QString email;
    QString telefono;
    QString fechaIngreso;
    QString fechaNacimiento;
    QString direccion;
    QString salarioBase;  // as typed: "1500,50", "15,000", "1,234,567.89"
    QString comision;
    QString observaciones;
    QString sucursalId;  // empty when none is selected
    QString estado;      // edit only: the create body always carries "Activo"
    QString usuarioId;   // empty: no linked user
    QByteArray fotoBytes;  // a picked photo; none when empty
    QString fotoNombre;
};

// Client of the employee resource ("/empleados"). Holds only its HTTP client.
class EmpleadosService {
public:
    explicit EmpleadosService(HttpClient& client) : client_(&client) {}

    // The page's client (the edit form downloads the stored photo through it).
    HttpClient& client() const { return *client_; }

    struct Filtros {
        int page = 1;
        int perPage = 20;
        QString orden = QStringLiteral("Fecha creado Desc");
        QString busqueda;
        QString sucursal_id = QStringLiteral("all");
        QString departamento_id = QStringLiteral("all");
    };

    // A typed amount as the backend reads it: a comma is the decimal mark only when there
    // is no point and one or two digits follow it ("1500,50" → "1500.50"); commas that
    // group thousands are dropped ("15,000" → "15000", "1,234,567.89" → "1234567.89").
    // Any other comma, or a text that is no number, gives none ("Número inválido"); an
    // empty text stays empty.
    static std::optional<QString> textoDecimal(const QString& typed);

    // The multipart body of "/empleados/store" (edicion false) or "/empleados/update/:id".
    // Create: `tipo_identidad`, `email`, `comision`, `observaciones` and `usuario_id`
    // only when they hold something, `estado` "Activo" unless given. Edit: no
    // `tipo_identidad`; `identidad`, `email`, `comision`, `observaciones` and
    // `usuario_id` always, empty when emptied, so that a cleared value is cleared on the
    // backend too; `sucursal_id` only when one is selected. `foto` only when a photo was
    // picked, typed by its file name's extension. Amounts go through textoDecimal (the
    // form refuses an invalid one before building; here it would go trimmed).
    static MultipartForm empleadoForm(const EmpleadoFormDatos& datos, bool edicion);

    // GET "/empleados" with `page`, `orden` and `per_page`, `busqueda` when not empty,
    // `sucursal_id` and `departamento_id` unless "all". An object reply comes back
    // unchanged; a bare list is wrapped as one page; any other body fails the read
    // (JsonReadError "Respuesta inválida del servidor"), like every other failure.
    QCoro::Task<Json> obtenerEmpleados(Filtros filtros);
    QCoro::Task<Json> obtenerEmpleados() { return obtenerEmpleados(Filtros{}); }
    // Every employee, as a lookup (a register's responsible, an HR form's employee): the
    // rows of page after page of 200 to the last (lookup::todasLasPaginas); a reply
    // that holds no list of records fails the read.
    // `sucursalId` filters as in obtenerEmpleados ("all": every branch).
    QCoro::Task<Json> todosLosEmpleados(QString sucursalId = QStringLiteral("all"));

    // GET "/empleados/<id>": the object under `data` when there is one, else the reply
    // as it came. Failures reach the caller.
    QCoro::Task<Json> obtenerEmpleado(qint64 id);

    // GET "/empleados/foraneas" (with `empleado_id` when given): the object with
    // `sucursales`, `usuarios` and `departamentos`; an empty object for any other reply.
    // Failures reach the caller.
    QCoro::Task<Json> obtenerTablasForaneas(std::optional<qint64> empleadoId = std::nullopt);

    // POST "/empleados/store" and POST "/empleados/update/<id>" with the form: the reply
    // as it came. Failures (a 422 with its `errors`) reach the caller.
    QCoro::Task<Json> agregarEmpleado(MultipartForm form);
    QCoro::Task<Json> editarEmpleado(qint64 id, MultipartForm form);

private:
    HttpClient* client_;
};

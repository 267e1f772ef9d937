#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/http_client.h"
#include "core/json.h"
#include "models/history_entry.h"

// The default address sent with a customer: the text and the three chosen lookup ids.
struct ClienteDireccion {
    QString direccion;
    qint64 pais = 0;
    qint64 departamento = 0;
    qint64 ciudad = 0;
};

// What the customer forms (and the point of sale's quick dialog) send. Texts are taken
// as typed; the builder trims them.
struct ClienteFormDatos {
    QString nombre;
    QString dni;
    QString tipoDni;
    QString email;
    QString telefono;
    QString tipoCliente;
    bool mayorista = false;
    QString rtn;
    QString credito;  // update only
    QString saldo;    // update only
    QString puntos;
    std::optional<ClienteDireccion> direccion;
    QByteArray fotoBytes;  // a picked photo; none when empty
    QString fotoNombre;
    // Update only: the optional texts ("dni", "email", "telefono", "rtn") that held a
    // value in the stored record. One of them cleared in the form is sent empty, so
    // that the backend clears it too; an optional empty before and after stays out.
    QSet<QString> conValorPrevio;
    // Update only: which of "credito", "saldo" and "puntos" the user changed in the form.
    // The others stay out of the body: what was read when the form opened may be stale
    // by now (a sale on credit, points earned) and writing it back would undo that.
    QSet<QString> cambiados;
};

// Client of the backend's customer resource and of the address lookups under "/geo".
// Holds only the HTTP client it was built with.
class ClientesService {
public:
    explicit ClientesService(HttpClient& client) : client_(&client) {}

    HttpClient& client() const { return *client_; }

    // The multipart body of "/clientes/store" (actualizar false) or "/clientes/update/:id"
    // in the backend's field order; `foto` is a file part without a Content-Type. An
    // update carries `credito`, `saldo` and `puntos` only when named in `cambiados`.
    static MultipartForm clienteForm(const ClienteFormDatos& datos, bool actualizar);
    // {"direccion":…,"pais":…,"departamento":…,"ciudad":…,"predeterminada":true}, compact.
    static QByteArray direccionJson(const ClienteDireccion& direccion);

    // GET "/clientes" with `page`, `orden` (always), `tipo_cliente` and `busqueda` (when
    // not empty; not trimmed here). The reply as decoded; failures reach the caller, so
    // that the list tells why nothing could be read instead of showing an empty list.
    QCoro::Task<Json> listarClientes(QString busqueda, QString orden, int page, QString tipoCliente);
    // GET "/clientes/<id>": the reply as decoded. Failures reach the caller.
    QCoro::Task<Json> obtenerCliente(qint64 id);

    // GET "/clientes/clientesPOS": the reply object (its `clientes` lists the customers
    // offered at the point of sale). A failure, and a reply that is not an object
    // (JsonReadError "Respuesta inválida del servidor"), reach the caller: a picker tells
    // them, never "no customers".
    QCoro::Task<Json> obtenerClientesPOS();

    // POST "/clientes/store" and "/clientes/update/<id>", multipart: the reply as decoded.
    // Failures reach the caller (the forms read a 422's field messages).
    QCoro::Task<Json> agregarCliente(MultipartForm form);
    QCoro::Task<Json> editarCliente(qint64 id, MultipartForm form);

    // GET "/clientes/<id>/history". A reply that is not a list throws
    // std::runtime_error("Respuesta inválida del servidor"); so does an element that is
    // not an object.
    QCoro::Task<std::vector<HistoryEntry>> listarHistorial(QString id);

    // The address lookups: the reply list. A failure, or a reply that is no list, reaches
    // the caller (JsonReadError "Respuesta inválida del servidor"), never "no places".
    QCoro::Task<Json> paises();
    QCoro::Task<Json> departamentos(qint64 paisId);
    QCoro::Task<Json> ciudades(qint64 departamentoId);

private:
    QCoro::Task<Json> lookup(QString path);

    HttpClient* client_;
};

/*
 * Lets the user pick one customer from a dialog that opens without waiting for the list.
 * showClientPickerDialog starts cargarClientes and then awaits the dialog; meanwhile the read
 * fills the rows, or puts its failure in the dialog for a retry. Both coroutines share one Json
 * array and the rows are built from it in the same order, so the row index the dialog gives back
 * picks the customer directly.
 */
#include "screens/clientes/cliente_picker_dialog.h"

#include <memory>
#include <vector>

#include <QPointer>

#include "core/api_error.h"
#include "core/json_cast.h"
#include "models/json_readers.h"
#include "services/clientes_service.h"
#include "utils/name_sort.h"
#include "screens/clientes/cliente_busqueda_dialog.h"
#include "widgets/retry_bar.h"

namespace {

QString pickerTexto(const Json& cliente, const char* key) {
    const Json* v = json_readers::field(cliente, key);
    return v ? json_readers::textForm(*v) : QString();
}

std::vector<ClienteBusquedaFila> pickerFilas(const Json& clientes) {
    std::vector<ClienteBusquedaFila> filas;
    filas.reserve(clientes.size());
    for (const Json& c : clientes) {
        ClienteBusquedaFila f;
        const Json* nombre = json_readers::field(c, "nombre");
        f.titulo = nombre ? json_readers::textForm(*nombre) : QStringLiteral("Cliente");
        f.subtitulo = clienteSubtitulo(pickerTexto(c, "rtn"), pickerTexto(c, "telefono"));
        // Keys are held in lower case, and a missing field still adds an empty one, so each row
        // has four in the same order.
        for (const char* key : {"nombre", "dni", "rtn", "telefono"}) f.claves << pickerTexto(c, key).toLower();
        filas.push_back(std::move(f));
    }
    return filas;
}

// Fills the open dialog once the list arrives; a list that comes after it closed is dropped.
// A failed read is told in the dialog, whose "Reintentar" reads again.
QCoro::Task<void> cargarClientes(ClientesService& service, QPointer<ClienteBusquedaDialog> dialog,
                                 std::shared_ptr<Json> clientes) {
    Json reply;
    try {
        auto task = service.obtenerClientesPOS();
        reply = co_await std::move(task);
    } catch (const std::exception& e) {
        if (dialog) dialog->setFallo(QStringLiteral("Error cargando clientes: ") + apiErrorText(e));
        co_return;
    }
    if (!dialog) co_return;
    const Json& lista = fieldOrNull(reply, "clientes");
    Json objetos = Json::array();
    if (lista.is_array())
        for (const Json& c : lista)
            if (c.is_object()) objetos.push_back(normalizeJson(c));
    *clientes = name_sort::sorted(objetos);
    // Built from the sorted array just stored: rows made from the unsorted one would give back the
    // indexes of other customers.
    dialog->setFilas(pickerFilas(*clientes));
}

}  // namespace

QCoro::Task<std::optional<Json>> showClientePickerDialog(ClientesService& service, QWidget* context) {
    ClienteBusquedaConfig config;
    config.titulo = QStringLiteral("Seleccionar cliente para el gasto");
    config.hint = QStringLiteral("Nombre / DNI / RTN / teléfono...");
    config.ancho = 500;
    config.altoMaximoLista = 320;
    config.focoEnBusqueda = true;
    QPointer<ClienteBusquedaDialog> dialog = new ClienteBusquedaDialog(config, {}, context);
    auto clientes = std::make_shared<Json>(Json::array());
    ClientesService* svc = &service;
    QObject::connect(dialog->falloBar(), &RetryBar::retryRequested, dialog, [svc, dialog, clientes] {
        dialog->falloBar()->setRetrying(true);
        // The task is not awaited: the coroutine runs on by itself with its own copies of the
        // pointer and the shared list, but the service is a reference and must outlive the read.
        cargarClientes(*svc, dialog, clientes);
    });
    cargarClientes(service, dialog, clientes);
    auto running = ClienteBusquedaDialog::run(dialog);
    const std::optional<int> elegido = co_await std::move(running);
    // Until a list arrives the array is empty, so even index 0 ends here as no choice.
    if (!elegido || *elegido < 0 || std::size_t(*elegido) >= clientes->size()) co_return std::nullopt;
    co_return Json((*clientes)[std::size_t(*elegido)]);
}

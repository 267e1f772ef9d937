/*
 * Turns customers into search rows, runs the search dialog over them and maps the chosen row
 * number back to a customer. That number is the only link between dialog and list, so filas must
 * keep one row per customer in the same order. Quick creation is a separate path that asks
 * puedeCrear before its dialog opens.
 */
#include "screens/ventas/pos/pos_clientes.h"

#include "core/auth_service.h"
#include "core/toast_service.h"
#include "screens/clientes/crear_cliente_rapido_dialog.h"

namespace pos_clientes {

ClienteBusquedaFila fila(const clientes_model::Cliente& c) {
    ClienteBusquedaFila f;
    f.titulo = c.nombre;
    const QString rtn = c.rtn.value_or(QString());
    const QString tel = c.telefono.value_or(QString());
    f.subtitulo = clienteSubtitulo(rtn, tel);
    // An absent RTN or phone becomes an empty key, so a row has three keys in any case.
    f.claves = {c.nombre.toLower(), rtn.toLower(), tel.toLower()};
    return f;
}

std::vector<ClienteBusquedaFila> filas(const std::vector<clientes_model::Cliente>& clientes) {
    std::vector<ClienteBusquedaFila> out;
    out.reserve(clientes.size());
    for (const auto& c : clientes) out.push_back(fila(c));
    return out;
}

// `clientes` is taken by value: the copy lives as long as the coroutine, so the row number still
// fits if the screen reloads its list meanwhile.
QCoro::Task<std::optional<clientes_model::Cliente>> buscar(QWidget* screen,
                                                           std::vector<clientes_model::Cliente> clientes) {
    // The cashier types at once: the dialog opens in its search field.
    ClienteBusquedaConfig config;
    config.focoEnBusqueda = true;
    auto task = ClienteBusquedaDialog::ask(screen, config, filas(clientes));
    const std::optional<int> i = co_await std::move(task);
    if (!i || *i < 0 || *i >= int(clientes.size())) co_return std::nullopt;
    co_return clientes[size_t(*i)];
}

bool puedeCrear(const AuthService& auth) {
    return auth.hasRole() || auth.hasPermission(QStringLiteral("clientes.crear"));
}

QCoro::Task<std::optional<clientes_model::Cliente>> crearRapido(QWidget* screen, ClientesService& clientes,
                                                                const AuthService& auth) {
    if (!puedeCrear(auth)) {
        ToastService::show(screen, QStringLiteral("No tiene permisos para crear clientes"), true);
        co_return std::nullopt;
    }
    auto task = CrearClienteRapidoDialog::show(clientes, screen);
    co_return co_await std::move(task);
}

}  // namespace pos_clientes

#pragma once

// What the point-of-sale screen holds while a cart is built. The screen redraws its
// panels from it after every change.

#include <optional>
#include <vector>

#include <QString>

#include "core/json.h"
#include "documents/pos_totales.h"
#include "models/cart_item.h"
#include "models/categorias_model.h"
#include "models/clientes_model.h"
#include "models/mesa_model.h"
#include "models/productos_model.h"

struct PosState {
    std::vector<productos_model::Producto> productos;
    std::vector<clientes_model::Cliente> clientes;
    std::vector<mesa_model::Mesa> mesas;
    std::vector<categorias_model::Categoria> categorias;
    bool parametrosExpandidos = false;
    std::vector<Json> vendedores;  // {usuario_id, nombre, apellido}
    std::optional<qint64> vendedorId;
    std::optional<qint64> mesaId;
    std::optional<qint64> clienteId;
    std::optional<QString> actividadEconomica;
    bool propinasHabilitadas = false;
    QString modoIsv = QStringLiteral("exclusivo");
    bool cargandoCombos = false;
    std::vector<Json> combosDisponibles;
    std::vector<cart_item::CartItem> items;
    double descuentoGlobal = 0;
    double propina = 0;
    QString tipoDocumento = QStringLiteral("Recibo");
    std::int64_t descuentoCombosCents = 0;
    quint64 combosSeq = 0;
    std::vector<Json> combosAplicados;  // {name, times}
    QString busqueda;
    std::optional<qint64> categoriaSeleccionada;  // none is "Todos"
    bool guardando = false;                       // the pending sale is being stored
    // The start-up loads that failed, with the text shown in their place.
    std::optional<QString> falloProductos;
    std::optional<QString> falloCategorias;
    std::optional<QString> falloVendedores;
    // The tables are a choice ("Sin mesa" stays possible): their failure is told, the sale not held.
    std::optional<QString> falloMesas;
    // A start-up load failed: until its "Reintentar" loads it, the sale is not stored (its
    // prices, categories or seller could not be checked).
    bool cargaFallida() const { return falloProductos || falloCategorias || falloVendedores; }

    const clientes_model::Cliente* clienteSeleccionado() const {
        if (!clienteId) return nullptr;
        for (const auto& c : clientes)
            if (c.id == *clienteId) return &c;
        return nullptr;
    }
    bool clienteMayorista() const {
        const auto* c = clienteSeleccionado();
        return c && c->mayorista;
    }
    bool esRestaurante() const { return pos_totales::esRestaurante(actividadEconomica.value_or(QString())); }

    pos_totales::Entrada entrada(const std::vector<cart_item::CartItem>* lineas = nullptr) const {
        pos_totales::Entrada e;
        e.items = lineas ? lineas : &items;
        e.descuentoGlobal = descuentoGlobal;
        e.descuentoCombosCents = descuentoCombosCents;
        e.propina = propina;
        e.modoIsv = modoIsv;
        e.tipoDocumento = tipoDocumento;
        e.pantalla = pos_totales::Pantalla::Pos;
        return e;
    }
    pos_totales::Totales totales() const { return pos_totales::calcular(entrada()); }
};

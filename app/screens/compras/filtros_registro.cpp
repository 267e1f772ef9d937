/*
 * Sets the shared filter combos from stored values, and loads the branches for a list's filter
 * through a retry bar that writes into the list's own data.
 */
#include "screens/compras/filtros_registro.h"

#include <QComboBox>
#include <QPointer>
#include <QSignalBlocker>

namespace filtros_registro {

void mostrarEstadoYOrden(QComboBox* estado, QComboBox* orden, const FiltrosRegistro& filtros) {
    const QSignalBlocker a(estado), b(orden);
    // findData() gives -1 for an unlisted value, which qMax turns into 0, the first entry.
    estado->setCurrentIndex(qMax(0, estado->findData(filtros.estado)));
    orden->setCurrentIndex(qMax(0, orden->findData(filtros.orden)));
}

}  // namespace filtros_registro

SucursalesFiltroBar::SucursalesFiltroBar(std::function<QCoro::Task<Json>()> read, Json& sucursales,
                                         std::function<void()> leido, QWidget* list)
    : RetryBar(list), read_(std::move(read)), sucursales_(sucursales), leido_(std::move(leido)) {
    connect(this, &RetryBar::retryRequested, this, [this] { cargar(); });
}

QCoro::Task<void> SucursalesFiltroBar::cargar() {
    // The bar goes with its list: while it lives, so do the list's branches.
    QPointer<SucursalesFiltroBar> self(this);
    auto read = readShownOn(this, read_, QStringLiteral("Error cargando sucursales: "));
    std::optional<Json> lista = co_await std::move(read);
    // sucursales_ refers to the list's memory, so nothing may be touched once the bar is gone. A
    // failed read leaves the earlier branches in place.
    if (!self) co_return;
    if (lista) sucursales_ = std::move(*lista);
    if (leido_) leido_();
}

#include "moc_filtros_registro.cpp"

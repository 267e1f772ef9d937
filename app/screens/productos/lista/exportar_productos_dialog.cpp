#include "screens/productos/lista/exportar_productos_dialog.h"

#include "documents/export_service.h"
#include "services/productos_service.h"

ExportProductosDialog::ExportProductosDialog(QWidget* screen, ProductosService& service, QString busqueda,
                                             QString categoria, QString marca, QString sucursal)
    : ExportDialog(screen, setup(service, std::move(busqueda), std::move(categoria), std::move(marca),
                                 std::move(sucursal))) {}

ExportProductosDialog* ExportProductosDialog::show(QString busqueda, QString categoria, QString marca,
                                                   QString sucursal, QWidget* screen, ProductosService& service) {
    auto* dialog = new ExportProductosDialog(screen, service, busqueda, categoria, marca, sucursal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

ExportDialog::Setup ExportProductosDialog::setup(ProductosService& service, QString busqueda, QString categoria,
                                                 QString marca, QString sucursal) {
    Setup s;
    s.titulo = QStringLiteral("Exportar Productos");
    s.texto = QStringLiteral("Los productos se exportarán ordenados por existencias (menor a mayor).");
    s.prefijo = QStringLiteral("Productos_");
    s.vacio = QStringLiteral("No hay productos para exportar");
    s.errorFetch = QStringLiteral("Error al exportar productos: ");
    s.fetchFallback = QStringLiteral("No se pudieron obtener los productos");
    ProductosService* svc = &service;
    s.fetch = [svc, busqueda, categoria, marca, sucursal] {
        return svc->obtenerProductosExport(busqueda, categoria, marca, sucursal);
    };
    s.write = [](Formato formato, QString name, Json rows) -> QCoro::Task<std::optional<QString>> {
        if (formato == Formato::CSV) return ExportService::exportProductosToCSV(std::move(name), std::move(rows));
        return ExportService::exportProductosToExcel(std::move(name), std::move(rows));
    };
    return s;
}

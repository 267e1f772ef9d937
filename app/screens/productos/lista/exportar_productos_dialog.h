#pragma once

#include <QString>

#include "widgets/export_dialog.h"

class ProductosService;

// Saves the products that match the list's filters as CSV or XLSX (ordered by stock),
// then opens the file with the default application.
class ExportProductosDialog : public ExportDialog {
    Q_OBJECT
public:
    ExportProductosDialog(QWidget* screen, ProductosService& service, QString busqueda, QString categoria,
                          QString marca, QString sucursal);

    // Opens the dialog over the list screen and returns at once.
    static ExportProductosDialog* show(QString busqueda, QString categoria, QString marca, QString sucursal,
                                       QWidget* screen, ProductosService& service);

    // What the product export says, fetches and writes.
    static Setup setup(ProductosService& service, QString busqueda, QString categoria, QString marca,
                       QString sucursal);
};

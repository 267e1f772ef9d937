#pragma once

#include <QString>

#include "widgets/export_dialog.h"

class IngredientesService;

// Saves the ingredient stock rows that match the list's filters as CSV or XLSX (ordered
// by stock), then opens the file with the default application.
class ExportIngredientesDialog : public ExportDialog {
    Q_OBJECT
public:
    ExportIngredientesDialog(QWidget* screen, IngredientesService& service, QString sucursal, QString tipo,
                             QString busqueda);

    // Opens the dialog over the list screen and returns at once.
    static ExportIngredientesDialog* show(QWidget* screen, IngredientesService& service, QString sucursal,
                                          QString tipo, QString busqueda);

    // What the ingredient export says, fetches and writes.
    static Setup setup(IngredientesService& service, QString sucursal, QString tipo, QString busqueda);
};

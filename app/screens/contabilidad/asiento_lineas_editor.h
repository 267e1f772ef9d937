#pragma once

// The lines of a journal entry: the kit's line editor (LineasEditor) with the bold
// "Detalles", one framed block per line (the account picker, "Debe" and "Haber" in 3:2:2,
// a red bin; "Descripción (opcional)" below), "Agregar línea" and the totals, "Debe: 0.00 |
// Haber: 0.00", redrawn on every change.
//
// The lines are asiento_datos' editor lines. An amount with more than two decimals is
// told at its field (the save refuses it with the same words). Every picker offers the
// one list of accounts given to setCuentas (shared, not copied per line); a line's
// account outside that list stays as it is.

#include <QList>

#include "widgets/records/lineas_editor.h"

class AsientoLineasEditor : public LineasEditor {
    Q_OBJECT
public:
    explicit AsientoLineasEditor(QWidget* parent = nullptr);

    // The account choices (asientos_screens::opcionesCuentas), in every picker.
    void setCuentas(QList<SearchableSelectOption> cuentas) { setOpcionesBusqueda(std::move(cuentas)); }
    const QList<SearchableSelectOption>& cuentas() const { return opcionesBusqueda(); }

    SearchableSelectField* cuentaField(int row) const { return busquedaField(row); }
    QLineEdit* debeEdit(int row) const { return numeroEdit(row, 0); }
    QLineEdit* haberEdit(int row) const { return numeroEdit(row, 1); }
    QLineEdit* descripcionEdit(int row) const { return debajoEdit(row); }
    QLabel* totalesLabel() const { return totalLabel(); }
};

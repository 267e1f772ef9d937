#pragma once

// Which actions a sale of the sales list offers, in which order, with which texts.
// Pure rules: the screen asks them for each row, the tests read them as a table.

#include <QColor>
#include <QList>
#include <QString>

#include "models/ventas_model.h"

namespace ventas_acciones {

// The action keys; a row button or menu entry carries one.
inline const QString kEditar = QStringLiteral("editar");
inline const QString kAbonar = QStringLiteral("abonar");
inline const QString kNotas = QStringLiteral("notas");
inline const QString kAnular = QStringLiteral("anular");
inline const QString kEliminar = QStringLiteral("eliminar");
inline const QString kFactura = QStringLiteral("factura");
inline const QString kHistorial = QStringLiteral("historial");

struct Accion {
    QString key;
    QString text;  // the menu entry's label, or the table button's tooltip
    QString icon;  // Material icon name
    QColor color;
};

// What the signed-in user may do, read once per page.
struct Permisos {
    bool esApartados = false;
    bool editar = false;    // "ventas.editar"
    bool abonar = false;    // "ventas.abonar"
    bool anular = false;    // "ventas.anular"
    bool eliminar = false;  // "ventas.eliminar"
    bool admin = false;     // role "Admin"
};

// The state in which a record may be edited from the list.
QString estadoEditable(bool esApartados);
// Invoiced or layaway, on credit, with a balance left.
bool puedeAbonar(const ventas_model::Venta& venta);
// "Cobrar (saldo: L. 1,234.50)".
QString cobrarTooltip(double saldo);

// The buttons of the "Acciones" column: collect, notes, void, delete, edit, open invoice.
QList<Accion> tabla(const ventas_model::Venta& venta, const Permisos& p);
// The entries of a card's menu: edit, collect, notes, void, delete, open invoice.
QList<Accion> menu(const ventas_model::Venta& venta, const Permisos& p);
// The small history button under the id, for administrators.
bool historial(const Permisos& p);

}  // namespace ventas_acciones

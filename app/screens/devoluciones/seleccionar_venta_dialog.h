#pragma once

#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/ending_dialog.h"

class DevolucionesService;
class QTreeWidget;
class QTreeWidgetItem;

// "Seleccionar producto vendido": the customer's invoiced sales in the branch, each a
// collapsible entry with its lines. Every keystroke asks again at once; only the reply of
// the latest request replaces the list and only the latest ends the loading display. A
// sale line already picked for another line of the return is listed but cannot be tapped.
class SeleccionarVentaDialog : public EndingDialog {
    Q_OBJECT
public:
    // `tomadas`: the "<sale id>/<product id>" keys picked by the other lines, and the
    // "*/<product id>" keys of stored lines, which hold every sale line of their product.
    SeleccionarVentaDialog(DevolucionesService& service, qint64 clienteId, qint64 sucursalId, QSet<QString> tomadas,
                           QWidget* context, QWidget* parent = nullptr);
    ~SeleccionarVentaDialog() override;

    QCoro::Task<void> cargar(QString texto);

    QLineEdit* searchField() const { return search_; }
    QTreeWidget* tree() const { return tree_; }
    QLabel* emptyLabel() const { return vacio_; }
    bool isLoading() const { return loading_; }
    const Json& ventas() const { return ventas_; }
    // Taps the line `linea` of the sale at `venta`; false when it cannot be tapped.
    bool elegir(int venta, int linea);

signals:
    // The tapped sale line, its sale's id and the line's title.
    void elegida(const Json& linea, const QString& venta, const QString& titulo);

private:
    void mostrar();

    DevolucionesService& service_;
    qint64 clienteId_;
    qint64 sucursalId_;
    bool tomada(const QString& ventaId, const QString& producto) const;
    QSet<QString> tomadas_;
    QWidget* context_;
    unsigned seq_ = 0;
    bool loading_ = false;
    Json ventas_ = Json::array();
    QLineEdit* search_;
    QStackedWidget* area_;
    QWidget* busy_;
    QLabel* vacio_;
    QTreeWidget* tree_;
};

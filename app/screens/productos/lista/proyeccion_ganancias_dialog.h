#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "widgets/ending_dialog.h"

class ProductosService;

// What the stock on hand of the listed products is worth, over every page of the list.
struct GananciaProyeccion {
    long long productos = 0;  // the backend's count of matching products
    double unidades = 0;
    double margenPromedio = 0;
    double totalCompra = 0;
    double totalVenta = 0;
    double ganancia = 0;
};

class GananciaProyeccionDialog : public EndingDialog {
    Q_OBJECT
public:
    explicit GananciaProyeccionDialog(QWidget* parent = nullptr);
    ~GananciaProyeccionDialog() override;

    // Starts the computation, shows the dialog, and completes when it is closed.
    static QCoro::Task<void> show(QWidget* parent, ProductosService& service, QString busqueda, QString categoria,
                                  QString marca, QString orden, QString sucursal);

    // Reads the pages one after another; `alive` is asked before each further page.
    static QCoro::Task<GananciaProyeccion> calcularProyeccion(ProductosService& service, QString busqueda,
                                                              QString categoria, QString marca, QString orden,
                                                              QString sucursal, std::function<bool()> alive = {});
    static QStringList resultLines(const GananciaProyeccion& p);

    void showResult(const GananciaProyeccion& p);
    void showError(const QString& message);
    QString bodyText() const;  // every line shown, joined with line breaks

private:
    QStackedWidget* stack_;
    QLabel* error_;
    QLabel* result_;
    QLabel* profit_;
};

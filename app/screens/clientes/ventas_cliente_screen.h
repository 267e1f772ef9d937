#pragma once

#include <vector>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "models/ventas_model.h"
#include "screens/ventas_registro/ventas_registro_screen.h"

class ClientesService;
class SessionView;
class VentasClienteTableModel;
class VentasService;

// "Ventas del cliente" ("/clientes/:id/ventas"): the customer's balance and credit and
// the customer's sales under a balance filter, as a table from 900 px and as cards
// below; each sale opens its invoice, and an invoiced credit sale that still owes takes
// a payment on account.
class VentasClienteScreen : public VentasRegistroScreen {
    Q_OBJECT
public:
    VentasClienteScreen(VentasService& ventasService, ClientesService& clientesService, qint64 clienteId,
                        const SessionView& session, QWidget* parent = nullptr);
    ~VentasClienteScreen() override;

    // The balance filter: "all", "deuda_pendiente" or "uso_saldo".
    const QString& tipoSaldo() const { return tipoSaldo_; }
    // Stores a new filter and loads page 1; the filter already chosen loads nothing.
    void elegirFiltro(const QString& tipoSaldo);

    QLabel* saldoLabel() const { return saldo_; }
    QLabel* creditoLabel() const { return credito_; }
    QComboBox* filtroCombo() const { return filtro_; }
    VentasClienteTableModel* model() const { return model_; }

protected:
    QCoro::Task<Json> leerRegistro() override;
    QCoro::Task<Json> leerVentas(int page) override;
    void construirTextos(QWidget* texts, QVBoxLayout* layout, QLabel* ventasCount) override;
    void mostrarCabecera() override;
    void cabeceraDispuesta(bool enFila) override;

private:
    ClientesService& clientes_;
    const qint64 clienteId_;
    const SessionView& session_;
    QString tipoSaldo_ = QStringLiteral("all");

    QLabel* saldo_ = nullptr;
    QLabel* credito_ = nullptr;
    QComboBox* filtro_ = nullptr;
    VentasClienteTableModel* model_ = nullptr;
};

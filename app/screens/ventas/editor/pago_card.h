#pragma once

// The sale editor's payment card under the cart buttons: the payment condition and due
// date, the payments with their removal, paid and pending amounts, and the supplies
// delivered with the sale. It shows what it is handed and says what was asked for.

#include <optional>
#include <vector>

#include <QDate>
#include <QFrame>
#include <QString>

#include "core/qt_fwd.h"

struct PagoCardVista {
    QString condicionPago = QStringLiteral("Contado");
    std::optional<QDate> fechaVencimiento;
    struct Fila {
        QString titulo;
        QString subtitulo;
    };
    std::vector<Fila> pagos;
    QString totalPagado;
    QString faltante;
    bool agregarPagoHabilitado = false;
    std::vector<Fila> insumos;
    bool insumosOcupado = false;  // a supplies request is on its way: its buttons wait
};

class PagoCard : public QFrame {
    Q_OBJECT
public:
    explicit PagoCard(QWidget* parent = nullptr);
    void mostrar(const PagoCardVista& v);

    QComboBox* condicionMenu() const { return condicion_; }
    QPushButton* fechaButton() const { return fecha_; }
    QToolButton* quitarFechaButton() const { return quitarFecha_; }
    QPushButton* agregarPagoButton() const { return agregarPago_; }
    QLabel* sinPagosLabel() const { return sinPagos_; }
    QLabel* totalPagadoLabel() const { return totalPagado_; }
    QLabel* faltanteLabel() const { return faltante_; }
    QPushButton* agregarInsumosButton() const { return agregarInsumos_; }
    QLabel* insumosHeading() const { return insumosHeading_; }
    // The rows shown: title label, subtitle label and delete button of each.
    struct FilaWidgets {
        QLabel* titulo;
        QLabel* subtitulo;
        QToolButton* eliminar;
    };
    const std::vector<FilaWidgets>& filasPago() const { return filasPago_; }
    const std::vector<FilaWidgets>& filasInsumo() const { return filasInsumo_; }

signals:
    void condicionElegida(const QString& condicion);
    void elegirFecha();
    void quitarFecha();
    void agregarPago();
    void eliminarPago(int index);
    void agregarInsumos();
    void eliminarInsumo(int index);

private:
    // Updates the rows in place (a row keeps its widgets, and the keyboard focus on them,
    // across refreshes), adding or removing rows at the end only.
    void actualizarFilas(QVBoxLayout* box, const std::vector<PagoCardVista::Fila>& filas, bool check,
                         std::vector<FilaWidgets>& rows, bool pago);

    bool syncing_ = false;
    QComboBox* condicion_;
    QWidget* fechaRow_;
    QPushButton* fecha_;
    QToolButton* quitarFecha_;
    QPushButton* agregarPago_;
    QLabel* sinPagos_;
    QVBoxLayout* pagosBox_;
    QLabel* totalPagado_;
    QLabel* faltante_;
    QPushButton* agregarInsumos_;
    QLabel* insumosHeading_;
    QVBoxLayout* insumosBox_;
    std::vector<FilaWidgets> filasPago_;
    std::vector<FilaWidgets> filasInsumo_;
};

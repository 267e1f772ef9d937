#pragma once

// "Agregar pago" of the sale editor: one payment in cash, card, transfer, NubraPay, the
// customer's balance or loyalty points, with the change, a reference and a receipt file.
// With a customer, money handed over above what is due asks what to do with it (or, in a
// restaurant, only tells). The dialog works on what it is handed and returns the payment.

#include <optional>

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "screens/ventas_registro/pago_partes.h"
#include "widgets/ending_dialog.h"

struct PagoEditorContexto {
    double pendiente = 0;    // P: total plus tip less the payments listed
    double totalCobro = 0;   // total plus tip
    double saldoDisponible = 0;
    double puntosDisponibles = 0;
    double valorPunto = 0;
    QString falloPuntos;  // the points settings' failed read, told in place of their value
    bool hayCliente = false;
    bool esRestaurante = false;
};

class PagoEditorDialog : public EndingDialog {
    Q_OBJECT
public:
    PagoEditorDialog(const PagoEditorContexto& contexto, QWidget* parent);
    ~PagoEditorDialog() override;

    // Opens the dialog without blocking; the payment on "Agregar", none otherwise.
    static QCoro::Task<std::optional<PagoDraft>> pedir(QWidget* parent, PagoEditorContexto contexto);

    // A typed amount: a decimal number with a point, blanks allowed; anything else is 0.
    static double leerNumero(const QString& text);

    bool puedeAgregar() const;
    const QString& metodo() const { return metodo_; }
    const std::optional<PagoDraft>& resultado() const { return resultado_; }

    QComboBox* metodoCombo() const { return metodoCombo_; }
    QLineEdit* puntosEdit() const { return puntosCampo_.campo; }
    QLabel* equivalenteLabel() const { return puntosCampo_.nota; }
    QLineEdit* saldoEdit() const { return saldoCampo_.campo; }
    QLineEdit* entregadoEdit() const { return entrega_.campo; }
    QLabel* cambioLabel() const { return entrega_.nota; }
    QLineEdit* referenciaEdit() const { return comprobante_.referencia; }
    QPushButton* adjuntarButton() const { return comprobante_.adjuntar; }
    QLabel* archivoLabel() const { return comprobante_.archivo; }
    QLabel* clienteAviso() const { return clienteAviso_; }
    QLabel* totalesLabel() const { return totales_; }
    QPushButton* cancelarButton() const { return botones_.cancelar; }
    QPushButton* agregarButton() const { return botones_.agregar; }
    // Sets a picked receipt as the file picker would.
    void setComprobante(const QString& nombre, const QString& ruta, const QByteArray& bytes);

private:
    void elegirMetodo(const QString& metodo);
    void adjuntar();
    void refresh();
    QCoro::Task<void> confirmar();
    bool esEntrega() const;
    double valorPuntos() const;
    double aplicado() const;
    double cambioEfectivo() const;
    double excedente() const;
    void agregarPago();

    PagoEditorContexto c_;
    QString metodo_;
    double monto_ = 0;
    double entregado_ = 0;
    QString referencia_;
    double puntos_ = 0;
    std::optional<pago_partes::Archivo> archivo_;
    std::optional<PagoDraft> resultado_;
    bool confirmando_ = false;

    QComboBox* metodoCombo_ = nullptr;
    // The points, with their worth under them.
    pago_partes::CampoMonto puntosCampo_;
    // The customer's balance used.
    pago_partes::CampoMonto saldoCampo_;
    // The money handed over, with the change under it.
    pago_partes::CampoMonto entrega_;
    pago_partes::Comprobante comprobante_;
    QLabel* clienteAviso_ = nullptr;
    QLabel* totales_ = nullptr;
    pago_partes::Botones botones_;
};

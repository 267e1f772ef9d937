#pragma once

// Public face of the sales register: the payment dialogs of the sales and of the sale editor.

#include <optional>

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "screens/ventas_registro/pago_partes.h"
#include "widgets/ending_dialog.h"

// "Agregar pago": composes one payment on account of at most `maximo` lempiras (a
// thousandth over it is let through). Cash asks for the amount handed over and shows
// the change; the other methods take a reference and an optional receipt file.
class AgregarPagoDialog : public EndingDialog {
    Q_OBJECT
public:
    explicit AgregarPagoDialog(double maximo, QWidget* parent = nullptr);
    ~AgregarPagoDialog() override;

    // Opens the dialog without blocking; the draft on "Agregar", none on "Cancelar" or
    // dismissal.
    static QCoro::Task<std::optional<PagoDraft>> pedir(QWidget* parent, double maximo);

    // "Efectivo", "Tarjeta", "Transferencia", "NubraPay": label and value sent.
    static const QStringList& metodos();
    // The amount typed: a finite decimal number with a point; none otherwise (a decimal
    // comma does not read).
    static std::optional<double> leerMonto(const QString& text);
    // A file name short enough for the receipt row.
    static QString shortenFilename(const QString& name);

    double maximo() const { return maximo_; }
    QString metodo() const { return metodo_; }
    double monto() const { return monto_; }
    double montoEntregado() const { return entregado_; }
    bool puedeAgregar() const;
    const std::optional<PagoDraft>& resultado() const { return resultado_; }

    QComboBox* metodoCombo() const { return metodoCombo_; }
    QLineEdit* montoEdit() const { return montoCampo_.campo; }
    QLineEdit* referenciaEdit() const { return comprobante_.referencia; }
    QPushButton* adjuntarButton() const { return comprobante_.adjuntar; }
    QLabel* archivoLabel() const { return comprobante_.archivo; }
    QLineEdit* entregadoEdit() const { return entrega_.campo; }
    QLabel* cambioLabel() const { return entrega_.nota; }
    QPushButton* cancelarButton() const { return botones_.cancelar; }
    QPushButton* agregarButton() const { return botones_.agregar; }
    QWidget* referenciaRow() const { return comprobante_.box; }
    QWidget* efectivoRow() const { return entrega_.box; }

private:
    void adjuntar();
    void refresh();

    const double maximo_;
    QString metodo_;
    double monto_ = 0;
    double entregado_ = 0;
    QString referencia_;
    std::optional<pago_partes::Archivo> archivo_;
    std::optional<PagoDraft> resultado_;

    QComboBox* metodoCombo_ = nullptr;
    pago_partes::CampoMonto montoCampo_;
    // Reference and receipt, for the methods other than cash.
    pago_partes::Comprobante comprobante_;
    // Cash handed over and the change, for cash.
    pago_partes::CampoMonto entrega_;
    pago_partes::Botones botones_;
};

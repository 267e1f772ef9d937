#pragma once

// Public face of the sales register: the payment dialogs of the sales and of the sale editor.

#include <optional>

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "models/pagos_model.h"
#include "widgets/ending_dialog.h"

// One payment composed in the add-payment dialog, with the receipt picked for it.
struct PagoDraft {
    pagos_model::Pago pago;
    std::optional<QByteArray> comprobanteBytes;
    std::optional<QString> comprobanteNombre;
};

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
    QLineEdit* montoEdit() const { return montoEdit_; }
    QLineEdit* referenciaEdit() const { return referenciaEdit_; }
    QPushButton* adjuntarButton() const { return adjuntar_; }
    QLabel* archivoLabel() const { return archivoLabel_; }
    QLineEdit* entregadoEdit() const { return entregadoEdit_; }
    QLabel* cambioLabel() const { return cambioLabel_; }
    QPushButton* cancelarButton() const { return cancelar_; }
    QPushButton* agregarButton() const { return agregar_; }
    QWidget* referenciaRow() const { return referenciaRow_; }
    QWidget* efectivoRow() const { return efectivoRow_; }

private:
    void adjuntar();
    void refresh();

    const double maximo_;
    QString metodo_;
    double monto_ = 0;
    double entregado_ = 0;
    QString referencia_;
    std::optional<QString> archivoNombre_;
    std::optional<QString> archivoRuta_;
    std::optional<QByteArray> archivoBytes_;
    std::optional<PagoDraft> resultado_;

    QComboBox* metodoCombo_ = nullptr;
    QLineEdit* montoEdit_ = nullptr;
    QWidget* referenciaRow_ = nullptr;
    QLineEdit* referenciaEdit_ = nullptr;
    QPushButton* adjuntar_ = nullptr;
    QLabel* archivoLabel_ = nullptr;
    QWidget* efectivoRow_ = nullptr;
    QLineEdit* entregadoEdit_ = nullptr;
    QLabel* cambioLabel_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QPushButton* agregar_ = nullptr;
};

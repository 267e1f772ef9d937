#pragma once

// The small dialogs of the sale screens: the quantity of a line, the global discount,
// the tip or shipping amount and a line's unit price. Each is opened with ask(), which
// does not block and completes when the dialog ends (none when it was cancelled).

#include <functional>
#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "widgets/ending_dialog.h"

// "Editar cantidad": digits only; the maximum is the available stock (none: no limit).
class EditarCantidadDialog : public EndingDialog {
    Q_OBJECT
public:
    EditarCantidadDialog(const QString& nombre, qint64 cantidad, std::optional<double> maximo, QWidget* parent);
    ~EditarCantidadDialog() override;
    static QCoro::Task<std::optional<qint64>> ask(QWidget* parent, QString nombre, qint64 cantidad,
                                                  std::optional<double> maximo);

    QLineEdit* field() const { return field_; }
    QLabel* errorLabel() const { return error_; }
    QLabel* limitLabel() const { return limit_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* cancelButton() const { return cancel_; }
    std::optional<qint64> result() const { return result_; }

private:
    void aplicar();

    std::optional<double> maximo_;
    QLineEdit* field_;
    QLabel* error_;
    QLabel* limit_;
    QPushButton* apply_;
    QPushButton* cancel_;
    std::optional<qint64> result_;
};

// A dialog that edits one amount: its field, then "Quitar" (only for an amount already
// set; it ends with 0), "Cancelar" and "Guardar".
class MontoEditDialog : public EndingDialog {
public:
    QLineEdit* field() const { return field_; }
    QPushButton* quitarButton() const { return quitar_; }
    QPushButton* guardarButton() const { return guardar_; }
    QPushButton* cancelButton() const { return cancel_; }
    std::optional<double> result() const { return result_; }

protected:
    explicit MontoEditDialog(QWidget* parent) : EndingDialog(parent) {}
    // The buttons' row under the field. "Guardar" ends with what `tomar` reads from the
    // field; none keeps the dialog open (`tomar` has said why).
    void addBotones(QVBoxLayout* col, bool conQuitar, std::function<std::optional<double>()> tomar);

    QLineEdit* field_ = nullptr;
    QPushButton* quitar_ = nullptr;
    QPushButton* guardar_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::optional<double> result_;
};

// "Descuento global": a percentage from 0 to 100; "Quitar" gives 0.
class DescuentoDialog : public MontoEditDialog {
    Q_OBJECT
public:
    // `subtotalLinea`: "Subtotal: L. …" (sale screen) or "Subtotal productos: L. …" (editor).
    DescuentoDialog(const QString& subtotalLinea, double descuentoGlobal, QWidget* parent);
    ~DescuentoDialog() override;
    // The new fraction (the percentage rounded to two decimals, divided by 100).
    static QCoro::Task<std::optional<double>> ask(QWidget* parent, QString subtotalLinea, double descuentoGlobal);
};

// "Propina" and "Costo de envío". The sale screen's tip takes anything (a non-number or a
// negative amount is 0); the editor's tip and the shipping refuse them.
class MontoDialog : public MontoEditDialog {
    Q_OBJECT
public:
    enum class Tipo { PropinaPos, PropinaEditor, Envio };
    MontoDialog(Tipo tipo, double actual, QWidget* parent);
    ~MontoDialog() override;
    // The new amount in lempiras, rounded to cents.
    static QCoro::Task<std::optional<double>> ask(QWidget* parent, Tipo tipo, double actual);

private:
    Tipo tipo_;
};

// "Editar precio": the new unit price, never below the cost. The editor adds the
// percentage section ("Descuento por porcentaje").
class EditarPrecioDialog : public EndingDialog {
    Q_OBJECT
public:
    struct Datos {
        QString nombre;
        double precioLista = 0;
        double precioCosto = 0;
        double precioActual = 0;
        bool conPorcentaje = false;
    };
    EditarPrecioDialog(const Datos& datos, QWidget* parent);
    ~EditarPrecioDialog() override;
    // The new price, rounded to cents.
    static QCoro::Task<std::optional<double>> ask(QWidget* parent, Datos datos);

    QLineEdit* priceField() const { return price_; }
    QLineEdit* percentField() const { return percent_; }
    QLabel* errorLabel() const { return error_; }
    QPushButton* listaButton() const { return lista_; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* cancelButton() const { return cancel_; }
    std::optional<double> result() const { return result_; }

private:
    void setError(const QString& text);
    void aPrecioLista();
    void recalcularDesdePorcentaje();
    void aplicar();

    Datos datos_;
    QLineEdit* price_;
    QLineEdit* percent_ = nullptr;
    QLabel* error_;
    QPushButton* lista_;
    QPushButton* reset_ = nullptr;
    QPushButton* apply_;
    QPushButton* cancel_;
    std::optional<double> result_;
};

#pragma once

// The totals under the cart lines of both sale screens, and the "Resumen rápido" row of
// three boxes. Both are built once and updated in place from the totals model.

#include <vector>

#include <QString>
#include <QStringList>
#include <QWidget>

#include "core/qt_fwd.h"
#include "documents/pos_totales.h"

// What the totals block shows besides the amounts.
struct TotalesVista {
    pos_totales::Pantalla pantalla = pos_totales::Pantalla::Pos;
    QString tipoDocumento = QStringLiteral("Recibo");
    double descuentoGlobal = 0;
    double propina = 0;
    double costoEnvio = 0;
    bool propinasHabilitadas = false;
    bool puedeDarDescuento = false;
    QStringList combos;  // the applied combos' lines ("Combo x2")
};

// One row: the label in grey on the left, the value on the right, an optional text button.
class TotalRow : public QWidget {
    Q_OBJECT
public:
    TotalRow(const QString& label, QWidget* parent = nullptr, bool withButton = false);
    void set(const QString& value, bool bold = false, const QString& color = {}, int size = 14, bool strike = false);
    void setLabel(const QString& label);
    QLabel* label() const { return label_; }
    QLabel* value() const { return value_; }
    QPushButton* button() const { return button_; }

private:
    QLabel* label_;
    QLabel* value_;
    QPushButton* button_ = nullptr;
};

class TotalesBlock : public QWidget {
    Q_OBJECT
public:
    explicit TotalesBlock(QWidget* parent = nullptr);

    void mostrar(const pos_totales::Totales& t, const TotalesVista& v);

    TotalRow* subtotalRow() const { return subtotal_; }
    TotalRow* envioRow() const { return envio_; }
    TotalRow* descuentoRow() const { return descuento_; }
    TotalRow* combosRow() const { return combos_; }
    TotalRow* recargoRow() const { return recargo_; }
    TotalRow* propinaRow() const { return propina_; }
    TotalRow* totalRow() const { return total_; }
    TotalRow* totalCobroRow() const { return totalCobro_; }
    const std::vector<TotalRow*>& impuestoRows() const { return impuestos_; }
    const std::vector<QLabel*>& comboLines() const { return comboLines_; }

signals:
    void editarEnvio();
    void editarDescuento();
    void editarPropina();

private:
    QVBoxLayout* impuestosBox_ = nullptr;
    QVBoxLayout* combosBox_ = nullptr;
    TotalRow* subtotal_;
    TotalRow* envio_;
    TotalRow* descuento_;
    TotalRow* combos_;
    TotalRow* recargo_;
    TotalRow* propina_;
    TotalRow* total_;
    TotalRow* totalCobro_;
    std::vector<TotalRow*> impuestos_;
    std::vector<QLabel*> comboLines_;
};

class ResumenRapido : public QWidget {
    Q_OBJECT
public:
    explicit ResumenRapido(QWidget* parent = nullptr);
    void mostrar(const pos_totales::Totales& t);

    // The boxes' titles and values: "Artículos", "Promedio", "Cobro" or "Total".
    QLabel* titulo(int i) const { return titulos_[i]; }
    QLabel* valor(int i) const { return valores_[i]; }

private:
    QLabel* titulos_[3] = {};
    QLabel* valores_[3] = {};
};

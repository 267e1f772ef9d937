#pragma once

// "Producir (por lote)": records the production of batches of a composite ingredient at
// one branch. The backend uses up the components and adds the yield to the stock.

#include <functional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "screens/stock/stock_move_dialog.h"

class IngredientesService;

class ProduceIngredientDialog : public StockMoveDialog {
    Q_OBJECT
public:
    ProduceIngredientDialog(Json row, IngredientesService& service, std::function<void()> onSuccess,
                            QWidget* parent = nullptr);
    ~ProduceIngredientDialog() override;

    // Opens the dialog over `context` and completes when it closes.
    static QCoro::Task<void> show(QWidget* context, Json row, IngredientesService& service,
                                  std::function<void()> onSuccess = {});

    // A typed number: trimmed, commas read as points, then sign, digits, one point and
    // an optional exponent; 0 for anything else.
    static double _parseNum(const QString& text);

    QCoro::Task<void> producir();

    QLabel* ingredienteLabel() const { return firstLineLabel(); }
    QLabel* stockLabel() const { return stock_; }
    QLabel* loteLabel() const { return lote_; }
    QLabel* notaLabel() const { return nota_; }
    QLabel* totalLabel() const { return total_; }
    QLabel* nuevoStockLabel() const { return nuevo_; }
    QLineEdit* lotesEdit() const { return lotes_; }
    QPushButton* producirButton() const { return producir_; }
    double total() const { return totalValue_; }

private:
    void _recalc();

    IngredientesService& service_;
    qint64 ingredienteId_ = 0;
    qint64 sucursalId_ = 0;
    double stock_actual_ = 0;
    double cantidadLote_ = 0;
    QString sufijo_;
    double totalValue_ = 0;

    QLabel* stock_ = nullptr;
    QLabel* lote_ = nullptr;
    QLabel* nota_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* nuevo_ = nullptr;
    QLineEdit* lotes_ = nullptr;
    QPushButton* producir_ = nullptr;
};

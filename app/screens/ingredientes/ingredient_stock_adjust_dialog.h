#pragma once

// "Registrar ajuste de stock" for one ingredient: a manual entry or exit at one of the
// branches the ingredient has stock rows for.

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "screens/stock/stock_adjust_dialog.h"

class IngredientesService;

class IngredientStockAdjustDialog : public StockAdjustDialog {
    Q_OBJECT
public:
    IngredientStockAdjustDialog(IngredientesService& service, qint64 ingredienteId, QString nombre, Json stocks,
                                OnSaved onSaved, QWidget* parent = nullptr);
    ~IngredientStockAdjustDialog() override;

    // Opens the dialog over `context` and completes when it closes; after a saved
    // adjustment `onSaved` has run by then.
    static QCoro::Task<void> show(QWidget* context, qint64 ingredienteId, QString nombre, OnSaved onSaved,
                                  IngredientesService& service, Json stocks);

    QCoro::Task<void> _guardar();

protected:
    // "12" or "12.50".
    QString existenciasTexto(const Json& row) const override;
    void setSaving(bool saving) override;
    bool validate() override;

private:
    void buildUi(const QString& nombre);

    IngredientesService& service_;
    qint64 ingredienteId_;
};

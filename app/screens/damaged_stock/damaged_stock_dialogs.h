#pragma once

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "models/damaged_stock_model.h"
#include "widgets/ending_dialog.h"

// "Detalle - Item #<id>": the record's fields, read only, and "Cerrar".
class DamagedStockDetalleDialog : public EndingDialog {
    Q_OBJECT
public:
    DamagedStockDetalleDialog(const damaged_stock_model::DamagedStock& record, QWidget* parent = nullptr);
    ~DamagedStockDetalleDialog() override;
    static QCoro::Task<void> abrir(QWidget* parent, damaged_stock_model::DamagedStock record);
    // The rows as "label value" pairs, in order, for reading back.
    QList<QPair<QString, QString>> filas() const { return filas_; }

private:
    QList<QPair<QString, QString>> filas_;
};

// "Editar Item #<id>": the stage (received or claimed) and the notes. Completes with the
// body {etapa, notas (trimmed)} on "Guardar", none on "Cancelar" or when dismissed.
class DamagedStockEditarDialog : public EndingDialog {
    Q_OBJECT
public:
    DamagedStockEditarDialog(const damaged_stock_model::DamagedStock& record, QWidget* parent = nullptr);
    ~DamagedStockEditarDialog() override;
    static QCoro::Task<std::optional<Json>> ask(QWidget* parent, damaged_stock_model::DamagedStock record);

    QComboBox* etapaCombo() const { return etapa_; }
    QPlainTextEdit* notasField() const { return notas_; }
    QPushButton* guardarButton() const { return guardar_; }
    QPushButton* cancelarButton() const { return cancelar_; }
    std::optional<Json> body() const { return body_; }

private:
    QComboBox* etapa_;
    QPlainTextEdit* notas_;
    QPushButton* guardar_;
    QPushButton* cancelar_;
    std::optional<Json> body_;
};

#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "screens/stock/stock_move_dialog.h"
#include "widgets/ending_dialog.h"
#include "widgets/widgets_fwd.h"

class InventarioOperativoService;

// The operational inventory's lookup lists, as the item form offers them.
struct Lookups {
    Json categorias = Json::array();
    Json proveedores = Json::array();
    Json sucursales = Json::array();
};

// Creates or edits one operational item. While its save runs "Guardar" and "Cancelar"
// are disabled and Esc and the close button are refused, so one click sends one request
// and its answer reaches the user. A stored id the lookups lack shows as "#<id>" and
// goes back unchanged.
class ItemOperativoDialog : public EndingDialog {
    Q_OBJECT
public:
    // Completes with true once the item was saved; false for any other ending.
    static QCoro::Task<bool> run(QWidget* parent, InventarioOperativoService& service, std::optional<Json> item,
                                 Lookups lookups);

    ItemOperativoDialog(QWidget* parent, InventarioOperativoService& service, std::optional<Json> item,
                        const Lookups& lookups);
    ~ItemOperativoDialog() override;

    QCoro::Task<void> guardar();
    Json body() const;
    bool isBusy() const { return busy_; }
    bool saved() const { return saved_; }

    QLineEdit* nombreField() const { return nombre_; }
    QLineEdit* presentacionField() const { return presentacion_; }
    QLineEdit* cantidadField() const { return cantidad_; }
    QLineEdit* minimoField() const { return minimo_; }
    QLineEdit* consumoField() const { return consumo_; }
    QComboBox* categoriaCombo() const { return categoria_; }
    QLineEdit* nuevaCategoriaField() const { return nuevaCategoria_; }
    QComboBox* proveedorCombo() const { return proveedor_; }
    QComboBox* sucursalCombo() const { return sucursal_; }
    QPlainTextEdit* notasField() const { return notas_; }
    QCheckBox* activoSwitch() const { return activo_; }
    QPushButton* guardarButton() const { return guardar_; }
    QPushButton* cancelarButton() const { return cancelar_; }
    FormFieldRow* nombreRow() const { return nombreRow_; }

public slots:
    void reject() override;

private:
    void setBusy(bool busy);

    InventarioOperativoService& service_;
    std::optional<Json> item_;
    bool busy_ = false;
    bool saved_ = false;
    QLineEdit* nombre_;
    QLineEdit* presentacion_;
    QLineEdit* cantidad_;
    QLineEdit* minimo_;
    QLineEdit* consumo_;
    QComboBox* categoria_;
    QLineEdit* nuevaCategoria_;
    QComboBox* proveedor_;
    QComboBox* sucursal_;
    QPlainTextEdit* notas_;
    QCheckBox* activo_;
    QPushButton* guardar_;
    QPushButton* cancelar_;
    FormFieldRow* nombreRow_;
};

// An entry or an exit of one operational item: quantity, reason (prefilled), detail.
class AjusteOperativoDialog : public StockMoveDialog {
    Q_OBJECT
public:
    static QCoro::Task<bool> run(QWidget* parent, InventarioOperativoService& service, Json item, QString tipo);

    AjusteOperativoDialog(QWidget* parent, InventarioOperativoService& service, Json item, QString tipo);

    void registrar();
    QLineEdit* cantidadField() const { return cantidad_; }
    QLineEdit* motivoField() const { return motivo_; }
    QPlainTextEdit* detalleField() const { return detalle_; }
    QPushButton* registrarButton() const { return registrar_; }
    FormFieldRow* cantidadRow() const { return cantidadRow_; }
    FormFieldRow* motivoRow() const { return motivoRow_; }
    bool saved() const { return saved_; }

private:
    InventarioOperativoService& service_;
    Json item_;
    QString tipo_;
    bool saved_ = false;
    QLineEdit* cantidad_;
    QLineEdit* motivo_;
    QPlainTextEdit* detalle_;
    QPushButton* registrar_;
    FormFieldRow* cantidadRow_;
    FormFieldRow* motivoRow_;
};

// The recorded movements of one item, each value as the backend sent it.
class MovimientosOperativoDialog : public EndingDialog {
    Q_OBJECT
public:
    static QCoro::Task<void> run(QWidget* parent, QString nombre, Json movimientos);
    MovimientosOperativoDialog(QWidget* parent, const QString& nombre, const Json& movimientos);
};

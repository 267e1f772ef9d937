#pragma once

// The catalogue side of the sale screens: the search field, the collapsible
// "Parámetros de venta" (selected customer, seller, document type, table, category
// chips) and the product grid. It shows the state it is handed and reports choices.

#include <optional>
#include <vector>

#include <QFrame>
#include <QList>
#include <QPoint>
#include <QVariant>

#include "models/categorias_model.h"

struct PosState;
class ProductosGridView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QWidget;
class RemoteImageCache;

class CatalogoPanel : public QFrame {
    Q_OBJECT
public:
    CatalogoPanel(RemoteImageCache* cache, QWidget* parent = nullptr);
    ~CatalogoPanel() override;

    // `filtroCambio`: the grid's rows must be filtered again (search, category, catalogue).
    void mostrar(const PosState& s, bool filtroCambio, bool preciosCambio);
    void setColumns(int columns);
    // The sale editor lists "Factura con CAI" first.
    void setFacturaPrimero();

    QLineEdit* searchField() const { return search_; }
    QToolButton* parametrosButton() const { return toggle_; }
    QWidget* parametros() const { return params_; }
    QLabel* seleccionadoLabel() const { return seleccionado_; }
    QComboBox* vendedorMenu() const { return vendedor_; }
    QComboBox* tipoDocumentoMenu() const { return tipo_; }
    QComboBox* mesaMenu() const { return mesa_; }
    QWidget* mesaBox() const { return mesaBox_; }
    QScrollArea* chipsArea() const { return chipsArea_; }
    const QList<QPushButton*>& chips() const { return chips_; }
    ProductosGridView* grid() const { return grid_; }

    // Back to the search field with its text selected, so the next scan replaces it.
    void focusSearch();

signals:
    void busquedaCambiada(const QString& text);
    void categoriaElegida(std::optional<qint64> id);
    void vendedorElegido(std::optional<qint64> id);
    void tipoDocumentoElegido(const QString& tipo);
    void mesaElegida(std::optional<qint64> id);
    void parametrosAbiertos(bool open);
    void productoTocado(int catalogIndex);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool dragChips(QObject* watched, QEvent* event);
    void rebuildChips(const std::vector<categorias_model::Categoria>& categorias);
    static std::optional<qint64> idOf(const QVariant& v);

    bool syncing_ = false;
    QLineEdit* search_;
    QToolButton* toggle_;
    QWidget* params_;
    QLabel* seleccionado_;
    QComboBox* vendedor_;
    QComboBox* tipo_;
    QWidget* mesaBox_;
    QComboBox* mesa_;
    QScrollArea* chipsArea_;
    QWidget* chipsRow_;
    QList<QPushButton*> chips_;
    QList<std::optional<qint64>> chipIds_;
    ProductosGridView* grid_;
    std::vector<qint64> chipKey_;
    bool chipsBuilt_ = false;
    QPoint dragStart_;
    int dragValue_ = 0;
    bool pressed_ = false;
    bool dragging_ = false;
    std::vector<QVariant> vendedorKey_;
    std::vector<qint64> mesaKey_;
    bool mesasBuilt_ = false;
};

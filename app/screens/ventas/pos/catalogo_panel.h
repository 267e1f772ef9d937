#pragma once

// The catalogue side of the sale screens: the search field, the collapsible
// "Parámetros de venta" (slots for the customer and combo buttons, selected customer,
// seller, document type, table, category chips) and the product grid, in the point of
// sale's order or the editor's. It shows the state it is handed and reports choices.

#include <optional>
#include <vector>

#include <QFrame>
#include <QList>
#include <QPoint>
#include <QVariant>

#include "core/qt_fwd.h"
#include "models/categorias_model.h"
#include "widgets/widgets_fwd.h"

struct PosState;
class ProductosGridView;

class CatalogoPanel : public QFrame {
    Q_OBJECT
public:
    // A failed start-up load, shown where its list would be, with "Reintentar".
    struct FalloCarga {
        QWidget* box = nullptr;
        QLabel* text = nullptr;
        QPushButton* retry = nullptr;
    };

    CatalogoPanel(RemoteImageCache* cache, QWidget* parent = nullptr);
    ~CatalogoPanel() override;

    // `filtroCambio`: the grid's rows must be filtered again (search, category, catalogue).
    void mostrar(const PosState& s, bool filtroCambio, bool preciosCambio);
    // The window's width: the grid's columns and which controls share a row.
    void setAnchoVentana(int windowWidth);
    // The sale editor's order of the parameters, with "Factura con CAI" listed first.
    void setOrdenEditor();
    bool ordenEditor() const { return editor_; }
    // "Nuevo Cliente" is there only for users who may create customers.
    void setPuedeCrearClientes(bool puede);

    // Where the customer buttons go: one row from 800 pixels of window width, else one
    // under the other. And where the combo button goes, at each screen's own place.
    QBoxLayout* clientesRow() const { return clientesRow_; }
    QVBoxLayout* comboSlot() const { return comboSlot_; }

    QLineEdit* searchField() const { return search_; }
    QToolButton* parametrosButton() const { return toggle_; }
    QWidget* parametros() const { return params_; }
    QLabel* seleccionadoLabel() const { return seleccionado_; }
    QPushButton* buscarClienteButton() const { return buscarCliente_; }
    QPushButton* nuevoClienteButton() const { return nuevoCliente_; }
    QPushButton* comboButton() const { return combo_; }
    QComboBox* vendedorMenu() const { return vendedor_; }
    QComboBox* tipoDocumentoMenu() const { return tipo_; }
    QComboBox* mesaMenu() const { return mesa_; }
    QWidget* mesaBox() const { return mesaBox_; }
    QWidget* tipoDocumentoBox() const { return tipoBox_; }
    QWidget* vendedorBox() const { return vendedorBox_; }
    QWidget* clientesBox() const { return clientesBox_; }
    QWidget* comboBox() const { return comboBox_; }
    QScrollArea* chipsArea() const { return chipsArea_; }
    const QList<QPushButton*>& chips() const { return chips_; }
    ProductosGridView* grid() const { return grid_; }
    const FalloCarga& falloProductos() const { return falloProductos_; }
    const FalloCarga& falloCategorias() const { return falloCategorias_; }
    const FalloCarga& falloVendedores() const { return falloVendedores_; }
    const FalloCarga& falloMesas() const { return falloMesas_; }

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
    void buscarClienteTocado();
    void nuevoClienteTocado();
    void agregarComboTocado();
    // "Reintentar" of a failed load: "productos", "categorias" or "vendedores".
    void reintentarCarga(const QString& which);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool dragChips(QObject* watched, QEvent* event);
    void ordenarParametros();
    void rebuildChips(const std::vector<categorias_model::Categoria>& categorias);
    static std::optional<qint64> idOf(const QVariant& v);
    FalloCarga makeFallo(const QString& which);

    bool syncing_ = false;
    bool editor_ = false;
    QLineEdit* search_;
    QToolButton* toggle_;
    QWidget* params_;
    QVBoxLayout* paramsColumn_;
    QWidget* clientesBox_;
    QBoxLayout* clientesRow_;
    QWidget* comboBox_;
    QVBoxLayout* comboSlot_;
    QPushButton* buscarCliente_;
    QPushButton* nuevoCliente_;
    QPushButton* combo_;
    QWidget* comboSpinner_;
    QLabel* seleccionado_;
    QComboBox* vendedor_;
    QWidget* vendedorBox_;
    QComboBox* tipo_;
    QWidget* tipoBox_;
    QWidget* menusBox_;
    QBoxLayout* menusRow_;
    QLabel* catHeading_;
    QWidget* mesaBox_;
    QComboBox* mesa_;
    QScrollArea* chipsArea_;
    QWidget* chipsRow_;
    QList<QPushButton*> chips_;
    QList<std::optional<qint64>> chipIds_;
    ProductosGridView* grid_;
    FalloCarga falloProductos_;
    FalloCarga falloCategorias_;
    FalloCarga falloVendedores_;
    FalloCarga falloMesas_;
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

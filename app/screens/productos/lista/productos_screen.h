#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QString>
#include <QUrlQuery>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

class AuthService;
class EmpresaService;
class HttpClient;
class ProductosService;
class ProductosTableModel;

// The product list ("/productos") and the global query ("/productos/consulta-global"):
// one server page at a time, filtered, as a table on wide windows and cards below
// 800 px, with per-product actions, "Total: ", the pager, export and profit projection.
class ProductosScreen : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `client` (the route's session client); the screen's products
    // and company services are built on it. `query` is the route's query string, from
    // which the filters are restored once the screen is shown.
    ProductosScreen(HttpClient* client, AuthService& auth, bool consultaGlobal, const QUrlQuery& query = {},
                    QWidget* parent = nullptr);
    ~ProductosScreen() override;

    // The page's products, held once, by the table's model.
    const Json& rows() const;

    struct State {
        int currentPage = 1;
        int lastPage = 1;
        long long total = 0;
        QString busqueda;
        QString sucursal = QStringLiteral("all");
        QString categoria = QStringLiteral("all");
        QString marca = QStringLiteral("all");
        QString orden = QStringLiteral("Fecha creado Desc");
        QString vista = QStringLiteral("auto");
        bool loading = false;
        bool esRestaurante = false;
        bool filtrosExpandidos = false;
        bool eliminando = false;  // from the question to the delete's reply
        Json sucursales = Json::array();
        Json categorias = Json::array();
        Json marcas = Json::array();
    };
    const State& state() const { return state_; }
    ProductosService& service() const { return *service_; }

    // Loads a page with the current filters; never fails to its caller.
    QCoro::Task<void> obtenerProductos(int page);
    QCoro::Task<void> eliminarProducto(long long id, QString nombre);
    QString buildVerProductoUri(long long id) const;

    bool usarVistaTabla(bool narrow) const;
    bool isNarrow() const;
    bool mostrarFiltroSucursal() const;
    bool mostrarBotonAgregarProducto() const;
    bool mostrarAccionesProducto() const { return !consultaGlobal_; }
    bool mostrarBotonConsultaGlobal() const { return !consultaGlobal_; }
    bool totalizar() const;  // stock summed over the branches

    // Table row buttons and card menu entries of a product, in their order.
    QList<QPair<QString, bool>> tableActions(const Json& row) const;
    QList<QPair<QString, bool>> cardMenuEntries(const Json& row) const;
    // Runs a row action by name (what a button press or a menu entry does).
    void runAction(const Json& row, const QString& name, bool fromCard);

    // The stock dialogs live with the product detail screens; they register here.
    using StockDialogOpener = std::function<QCoro::Task<void>(QWidget*, Json, ProductosService&, Json,
                                                              std::function<void()>)>;
    static void setTransferOpener(StockDialogOpener opener);
    static void setProduceOpener(StockDialogOpener opener);

    // Widgets, for keyboard users' shortcuts and tests.
    QTableView* table() const { return table_; }
    RowActionsDelegate* rowActions() const { return delegate_; }
    ProductosTableModel* model() const { return model_; }
    // One pager, under the table or the cards.
    PagerBar* tablePager() const;
    PagerBar* cardsPager() const;
    TableCardsView* view() const { return view_; }
    QWidget* cardsArea() const;
    QLineEdit* searchField() const { return search_; }
    QComboBox* sucursalCombo() const { return sucursalCombo_; }
    QComboBox* categoriaCombo() const { return categoriaCombo_; }
    QComboBox* marcaCombo() const { return marcaCombo_; }
    QComboBox* ordenCombo() const { return ordenCombo_; }
    QComboBox* vistaCombo() const { return vistaCombo_; }
    QLabel* titleLabel() const { return title_; }
    bool filterPanelShown() const;

signals:
    void pageShown();  // after each page load ends, success or not

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Turns "Eliminar" off (or on again) in the table and the cards.
    void setEliminando(bool on);
    void buildUi();
    void restoreFromQuery();
    QCoro::Task<void> cargarFiltrosIniciales();
    QCoro::Task<void> cargarActividadEconomica();
    void aplicarSucursalRestringida(const Json* availableSucursales);
    QCoro::Task<void> abrirHistorialProducto(long long id, QString nombre);
    QCoro::Task<void> abrirTransferencia(Json row, bool fromTable);
    void abrirProduccion(Json row);
    void openExport();
    void openProyeccion();
    void fillCombos();
    void refreshView();
    void layoutFilters();
    void showRowMenu(int row, const QPoint& globalPos);

    std::unique_ptr<ProductosService> service_;
    std::unique_ptr<EmpresaService> empresa_;
    QPointer<HttpClient> client_;
    AuthService& auth_;
    const bool consultaGlobal_;
    QUrlQuery query_;
    State state_;
    bool updatingCombos_ = false;

    QLabel* title_ = nullptr;
    RetryBar* filtrosFallo_ = nullptr;
    CollapsibleFilters* filters_ = nullptr;
    QLineEdit* search_ = nullptr;
    QComboBox* sucursalCombo_ = nullptr;
    QComboBox* categoriaCombo_ = nullptr;
    QComboBox* marcaCombo_ = nullptr;
    QComboBox* ordenCombo_ = nullptr;
    QComboBox* vistaCombo_ = nullptr;
    QPushButton* consultaGlobalButton_ = nullptr;
    QPushButton* agregarButton_ = nullptr;
    TableCardsView* view_ = nullptr;
    quint64 loadSeq_ = 0;
    QTableView* table_ = nullptr;
    ProductosTableModel* model_ = nullptr;
    RowActionsDelegate* delegate_ = nullptr;
};

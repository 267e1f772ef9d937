#pragma once

#include <optional>
#include <vector>

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "models/ventas_model.h"
#include "core/json.h"

class PagerBar;
class ProductosService;
class QBoxLayout;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;
class QVBoxLayout;
class VentasProductoTableModel;
class VentasRegistroLista;
class VentasService;

// "Ventas del producto" ("/productos/:id/ventas"): the sales that contain one product,
// page by page, as a table from 900 px and as cards below; each sale opens its invoice,
// and an invoiced credit sale that still owes takes a payment on account.
class VentasProductoScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTablaDesde = 900;      // width from which the sales are a table
    static constexpr int kCabeceraEnFila = 700;  // header card width from which the buttons sit beside the texts

    VentasProductoScreen(VentasService& ventasService, ProductosService& productosService, int productoId,
                         QWidget* parent = nullptr);
    ~VentasProductoScreen() override;

    struct State {
        bool loading = false;
        std::optional<Json> producto;
        std::vector<ventas_model::Venta> ventas;
        int currentPage = 1;
        int lastPage = 1;
        long long total = 0;
    };
    const State& state() const { return state_; }
    int productoId() const { return productoId_; }

    // The product and page 1 (on opening and after a payment on account).
    QCoro::Task<void> loadAll();
    // One page of sales; a failure leaves the page shown. Never fails to its caller.
    QCoro::Task<void> loadVentas(int page);
    // The payment-on-account dialog for a sale; reloads everything when it applied.
    QCoro::Task<void> abrirCobro(qint64 ventaId);
    void verFactura(long long ventaId);
    void volver();

    bool usaTabla() const;
    bool cabeceraEnFila() const;

    // Widgets, for keyboard shortcuts and tests.
    QLabel* titleLabel() const { return title_; }
    QLabel* nombreLabel() const { return nombre_; }
    QLabel* codigoLabel() const { return codigo_; }
    QLabel* ventasLabel() const { return ventasCount_; }
    QPushButton* refrescarButton() const { return refrescar_; }
    QPushButton* volverButton() const { return volver_; }
    VentasRegistroLista* lista() const { return lista_; }
    QFrame* headerCard() const { return header_; }
    QTableView* table() const;
    VentasProductoTableModel* model() const { return model_; }
    PagerBar* tablePager() const;
    PagerBar* cardsPager() const;
    // The sale cards shown now (empty in the table view).
    QList<QFrame*> cards() const;
    QLabel* emptyLabel() const;
    // The buttons of a sale, in the table or on its card: "Ver factura" and, when
    // offered, the collection button.
    QList<QToolButton*> actionButtons(int row) const;
    bool loadingShown() const;

signals:
    void ventasShown();  // after each page load ends, success or not
    void loaded();       // after each full load ends

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void refreshView();
    void layoutHeader();

    VentasService& ventas_;
    ProductosService& productos_;
    const int productoId_;
    State state_;
    quint64 ventasSeq_ = 0;  // the latest page asked; an older reply is dropped

    QLabel* title_ = nullptr;
    QStackedWidget* mainStack_ = nullptr;
    QFrame* header_ = nullptr;
    QBoxLayout* headerLayout_ = nullptr;
    QLabel* nombre_ = nullptr;
    QLabel* codigo_ = nullptr;
    QLabel* ventasCount_ = nullptr;
    QPushButton* refrescar_ = nullptr;
    QPushButton* volver_ = nullptr;
    VentasProductoTableModel* model_ = nullptr;
    VentasRegistroLista* lista_ = nullptr;
};

#pragma once

// "/productos/:id/movimientos": every stock movement of one product, newest first, with
// the stock each one left at its branch; the product's stock per branch above them, and
// the entry to a manual stock adjustment.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class MovimientosTableModel;
class ProductosService;
class QBoxLayout;
class QFrame;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;

class MovimientosProductoScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        bool loading = false;
        Json producto;                       // null until a product was loaded
        Json resumen = Json::object();
        Json movimientos = Json::array();    // as received, newest first
        Json stocksPorSucursal = Json::array();
        QString vista = QStringLiteral("auto");  // "auto", "tabla" or "movil"
    };

    MovimientosProductoScreen(ProductosService& service, int productoId, QWidget* parent = nullptr);
    ~MovimientosProductoScreen() override;

    // Reads the movements again; a failure is toasted and leaves what was shown.
    QCoro::Task<void> load();
    // Opens the stock adjustment dialog; the screen reloads after a saved adjustment.
    QCoro::Task<void> registrarAjuste();
    void setVista(const QString& vista);

    const State& state() const { return state_; }
    int productoId() const { return productoId_; }
    bool showingTable() const;
    bool showingCards() const;
    bool showingEmpty() const;
    bool headerNarrow() const { return headerNarrow_; }
    QString headerInfoText() const;  // the wrapping line under the name
    QStringList chipTexts() const;   // the per-branch chips, or the text shown without any

    QLabel* titleLabel() const { return title_; }
    QLabel* nombreLabel() const { return nombre_; }
    QPushButton* registrarButton() const { return registrar_; }
    QPushButton* refrescarButton() const { return refrescar_; }
    QPushButton* volverButton() const { return volver_; }
    QLabel* entradasValue() const { return entradas_; }
    QLabel* salidasValue() const { return salidas_; }
    QToolButton* vistaButton(const QString& vista) const;
    QTableView* table() const { return table_; }
    QListView* cards() const { return cards_; }
    MovimientosTableModel* model() const { return model_; }
    QWidget* listArea() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void render();
    void renderHeader();
    void renderChips();
    void refreshListArea();
    void chooseListView();
    void updateHeaderDirection();

    ProductosService& service_;
    int productoId_;
    State state_;
    bool headerNarrow_ = false;
    bool ajusteAbierto_ = false;

    QLabel* title_ = nullptr;
    QStackedWidget* bodyStack_ = nullptr;
    QFrame* headerCard_ = nullptr;
    QBoxLayout* headerLayout_ = nullptr;
    QLabel* nombre_ = nullptr;
    QWidget* infoBox_ = nullptr;
    QPushButton* registrar_ = nullptr;
    QPushButton* refrescar_ = nullptr;
    QPushButton* volver_ = nullptr;
    QLabel* entradas_ = nullptr;
    QLabel* salidas_ = nullptr;
    QList<QToolButton*> vistaButtons_;
    QWidget* chipsBox_ = nullptr;
    QStackedWidget* listStack_ = nullptr;
    QLabel* empty_ = nullptr;
    QTableView* table_ = nullptr;
    QListView* cards_ = nullptr;
    MovimientosTableModel* model_ = nullptr;
};

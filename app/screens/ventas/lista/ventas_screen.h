#pragma once

#include <optional>
#include <vector>

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "models/ventas_model.h"
#include "screens/ventas/lista/venta_dialogs.h"
#include "screens/ventas/lista/ventas_acciones.h"
#include "widgets/widgets_fwd.h"

class AuthService;
class VentasService;
class VentasTableDelegate;
class VentasTableModel;

// The sales list ("/ventas") and the layaways list ("/apartados"): one backend page at
// a time with search, branch, seller, state and date-range filters, as a table from
// 800 px on and as cards below, with the row actions (invoice, edit, collect, void,
// delete, notes, history).
class VentasScreen : public QWidget {
    Q_OBJECT
public:
    // `tipoRegistro` is "Venta" or "Apartado"; `rutaNuevo` the add button's route and
    // `rutaEditar` the prefix of the edit route.
    VentasScreen(VentasService& ventas, AuthService& auth, QString tipoRegistro, QString titulo, QString rutaNuevo,
                 QString rutaEditar, QWidget* parent = nullptr);
    ~VentasScreen() override;

    struct State {
        std::vector<ventas_model::Venta> rows;
        int currentPage = 1;
        int lastPage = 1;
        long long total = 0;
        QString busqueda;
        QString sucursal = QStringLiteral("all");
        QString vendedor = QStringLiteral("all");
        QString estado = QStringLiteral("all");
        std::optional<QDate> fechaDesde;
        std::optional<QDate> fechaHasta;
        Json sucursales = Json::array();
        Json vendedores = Json::array();
        bool loading = false;
        bool filtrosExpandidos = false;
        QString vista = QStringLiteral("auto");
    };
    const State& state() const { return state_; }
    bool esApartados() const { return tipoRegistro_ == QLatin1String("Apartado"); }

    // Loads one page with the current search and filters. Only the latest load's reply
    // is shown; an older one that arrives later is dropped.
    QCoro::Task<void> obtenerVentas(int page);
    QCoro::Task<void> obtenerSucursales();
    // A user held to one branch (not an administrator) whose branch is not known yet.
    bool sucursalPendiente() const;
    QCoro::Task<void> obtenerVendedores(QString sucursal);

    bool usarVistaTabla(bool narrow) const;
    bool isNarrow() const;
    ventas_acciones::Permisos permisos() const;

    // What a row button (fromCard false) or a card menu entry (true) does.
    void runAction(const ventas_model::Venta& venta, const QString& key, bool fromCard);

    // Filter changes as the controls make them.
    void elegirSucursal(const QString& value);
    void elegirVendedor(const QString& value);
    void elegirEstado(const QString& value);
    void elegirVista(const QString& value);
    void buscar(const QString& text);
    void aplicarRango(QDate desde, QDate hasta);
    void limpiarRango();
    QString rangoTexto() const;

    // Widgets, for keyboard shortcuts and tests.
    QLabel* titleLabel() const { return title_; }
    QTableView* table() const { return table_; }
    VentasTableModel* model() const { return model_; }
    // One pager, under the table or the cards as shown.
    PagerBar* tablePager() const;
    PagerBar* cardsPager() const;
    QWidget* cardsArea() const;
    QLabel* emptyLabel() const;
    QLabel* errorLabel() const;  // the failed read shown in place of the list, if any
    QPushButton* retryButton() const;
    QLineEdit* searchField() const { return search_; }
    QComboBox* sucursalCombo() const { return sucursalCombo_; }
    QComboBox* vendedorCombo() const { return vendedorCombo_; }
    QComboBox* estadoCombo() const { return estadoCombo_; }
    QComboBox* vistaCombo() const { return vistaCombo_; }
    QPushButton* rangoButton() const { return rangoButton_; }
    QToolButton* limpiarRangoButton() const { return limpiarRango_; }
    QPushButton* agregarButton() const { return agregar_; }
    QToolButton* filtrosToggle() const;
    QToolButton* refreshButton() const { return refresh_; }
    bool filterPanelShown() const;
    bool listShown() const;  // the table or the cards, not the progress indicator
    VentaAccionDialog* openDialog() const { return dialog_; }

signals:
    void pageShown();      // a load's reply was shown or its failure reported
    void actionDone();     // a delete, void or notes request ended, well or not

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildUi();
    void layoutFilters();
    void fillCombos();
    void refreshView();
    void reintentar();
    void aplicarSucursalRestringida(const Json* disponibles);
    QString userSucursalId() const;
    void abrirDialogo(int tipo, const ventas_model::Venta& venta);
    QCoro::Task<void> confirmarDialogo(QPointer<VentaAccionDialog> dialog);
    QCoro::Task<void> abonar(qint64 id, bool fromCard);
    QCoro::Task<void> abrirHistorial(qint64 id);
    QCoro::Task<void> elegirRango();

    VentasService& ventas_;
    AuthService& auth_;
    const QString tipoRegistro_;
    const QString titulo_;
    const QString rutaNuevo_;
    const QString rutaEditar_;
    State state_;
    bool sucursalesLeidas_ = false;  // the branch list has answered
    bool leidas_ = false;            // a page of sales has been shown
    quint64 loadSeq_ = 0;
    bool updatingCombos_ = false;

    QLabel* title_ = nullptr;
    QToolButton* refresh_ = nullptr;
    CollapsibleFilters* filters_ = nullptr;
    QLineEdit* search_ = nullptr;
    QComboBox* sucursalCombo_ = nullptr;
    QComboBox* vendedorCombo_ = nullptr;
    QComboBox* estadoCombo_ = nullptr;
    QComboBox* vistaCombo_ = nullptr;
    QWidget* rangoBox_ = nullptr;
    QPushButton* rangoButton_ = nullptr;
    QToolButton* limpiarRango_ = nullptr;
    QPushButton* agregar_ = nullptr;
    TableCardsView* view_ = nullptr;
    QTableView* table_ = nullptr;
    VentasTableModel* model_ = nullptr;
    VentasTableDelegate* delegate_ = nullptr;
    PagerBar* pager_ = nullptr;
    QPointer<VentaAccionDialog> dialog_;
};

#pragma once

#include <optional>
#include <vector>

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "models/gastos_model.h"
#include "widgets/filter_layout_switch.h"
#include "widgets/row_actions_delegate.h"
#include "widgets/widgets_fwd.h"

class AuthService;
class GastoFila;
class GastosFilasModel;
class GastosService;
class SucursalesFiltroBar;

// "Gastos": one page of expenses filtered by a search text (on Enter) and a branch (an
// administrator starts on their own), four row actions by condition, "Total: " counting
// the page's rows and the pager. Only the latest load's reply is shown.
class GastosScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kToolbarEnFila = 700;

    struct State {
        QString busqueda;
        QString sucursal = QStringLiteral("all");
        Json sucursales = Json::array();
        std::vector<gastos_model::Gastos> rows;
        int currentPage = 1;
        int lastPage = 1;
        long long total = 0;  // the reply's count of every page's expenses
        bool loading = false;
        QString loadError;  // the last read's failure while no rows are held; shown in their place
    };

    GastosScreen(GastosService& service, AuthService& auth, QWidget* parent = nullptr);
    ~GastosScreen() override;

    void _aplicarSucursalAdminPorDefecto();
    std::optional<QString> _adminSucursalId() const;
    QCoro::Task<void> _load(int page = 1);
    void _goNuevo();
    void _openReciboGasto(qint64 id);
    QCoro::Task<void> _openComprobanteDialog(QString path);
    QList<RowAction> _acciones(const gastos_model::Gastos& gasto) const;
    void runAction(const gastos_model::Gastos& gasto, const QString& name);

    const State& state() const { return state_; }
    GastosService& service() const { return service_; }
    QLineEdit* searchField() const { return search_; }
    QComboBox* sucursalCombo() const { return sucursalCombo_; }
    QPushButton* actualizarButton() const { return actualizar_; }
    QPushButton* nuevoButton() const { return nuevo_; }
    QLabel* vacioLabel() const;
    PagerBar* pager() const { return pager_; }
    // The rows shown, top to bottom.
    QList<GastoFila*> filas() const;
    TableCardsView* view() const { return view_; }
    QWidget* currentBody() const;
    bool toolbarEnFila() const { return toolbarFila_.isWide(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyReply(const Json& reply, int requested);
    void fillSucursales();
    void buildRows();
    void placeToolbar(bool enFila);
    void refresh();

    GastosService& service_;
    AuthService& auth_;
    State state_;
    unsigned loadSeq_ = 0;
    FilterLayoutSwitch toolbarFila_;
    int sucursalesShown_ = -1;
    QString sucursalShown_;

    QWidget* toolbar_;
    QBoxLayout* toolbarLayout_;
    QWidget* botones_;
    QLineEdit* search_;
    QComboBox* sucursalCombo_;
    QPushButton* actualizar_;
    QPushButton* nuevo_;
    GastosFilasModel* model_;
    TableCardsView* view_;
    PagerBar* pager_;
    SucursalesFiltroBar* sucursalesFallo_ = nullptr;  // the branch filter's failed lookup
};

#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "widgets/row_actions_delegate.h"

class DetalleCaiDialog;
class FiltrosPanel;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QScrollArea;
class RecordCard;
class RowsTableModel;
class SessionView;
class SucursalesService;
class TableCardsView;

// The business's branches, one server page at a time (10, 20 or 50), with a quick filter
// over the page shown (its text goes to the backend with the next load), a table from
// 800 px of width and cards below, the branch's CAI in "Detalle CAI", and the ways into
// creating, viewing and editing a branch.
class SucursalesScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        Json rows = Json::array();  // the page as received
        int currentPage = 1;
        int lastPage = 1;
        long long total = 0;
        int perPage = 10;
        QString busqueda;
        bool loading = false;
    };

    SucursalesScreen(SucursalesService& service, const SessionView& session, QWidget* parent = nullptr);

    QCoro::Task<void> _obtener(int page);
    // The rows of the page that pass the quick filter, in the order received.
    Json _sucursalesFiltradas() const;
    // Opens "Detalle CAI" for a branch's `cai`; none when it holds no CAI object.
    DetalleCaiDialog* _mostrarDetalleCaiDesdeSucursal(const Json& cai);

    const State& state() const { return state_; }
    QList<RowAction> actionsFor(const Json& sucursal) const;
    void runAction(const Json& sucursal, const QString& name);

    QLineEdit* searchField() const { return search_; }
    QComboBox* perPageCombo() const { return perPage_; }
    QPushButton* agregarButton() const { return agregar_; }
    FiltrosPanel* filtrosPanel() const { return panel_; }
    QScrollArea* filtrosRow() const { return rowScroll_; }
    TableCardsView* view() const { return view_; }
    RowsTableModel* model() const { return model_; }
    QList<RecordCard*> cards() const;

    static constexpr int kColumnaCai = 5;

private:
    void applyReply(const Json& reply, int page);
    void applyFilter();
    void placeFilters();
    void refresh();
    QWidget* buildCard(int row, QWidget* parent);

    SucursalesService& service_;
    const SessionView& session_;
    State state_;
    int loadSeq_ = 0;
    QLineEdit* search_;
    QComboBox* perPage_;
    QPushButton* agregar_;
    QScrollArea* rowScroll_;
    QHBoxLayout* row_;
    FiltrosPanel* panel_;
    RowsTableModel* model_;
    TableCardsView* view_;
};

#pragma once

#include <optional>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "core/record_replies.h"
#include "screens/compras/filtros_registro.h"
#include "widgets/filter_layout_switch.h"
#include "widgets/row_actions_delegate.h"
#include "widgets/widgets_fwd.h"

class AnularCompraDialog;
class ComprasService;
class SessionView;

// "Compras": the purchases page by page, filtered by search (on Enter), branch, state and
// order, in a table with the detail, the printable receipt and the void by permission.
// An administrator starts on the branch of the user record. Loads overlap freely; only
// the reply to the latest one is shown.
class ComprasScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnchoFiltros = 800;
    static constexpr int kAnchoTabla = 1100;

    struct State : record_replies::PagedListState, FiltrosRegistro {};

    // `sucursalUsuario` is the branch of the signed-in user's record, when it has one.
    ComprasScreen(ComprasService& service, const SessionView& session, std::optional<qint64> sucursalUsuario,
                  QWidget* parent = nullptr);
    ~ComprasScreen() override;

    QCoro::Task<void> _load(int page = 1);
    void _showAnularModal(qint64 id, const QString& proveedor);
    void runAction(int row, const QString& name);

    // `estado` "anulada" in any case, or `anulada` the JSON true.
    static bool anulada(const Json& row);
    // The row's `id` read as an integer from its text; 0 when it does not read.
    static qint64 compraId(const Json& row);
    QList<RowAction> actionsFor(const Json& row) const;
    // A void of this row runs now.
    bool anulando(const Json& row) const;

    const State& state() const { return state_; }
    QLineEdit* searchField() const { return search_; }
    QComboBox* sucursalCombo() const { return sucursalCombo_; }
    QComboBox* estadoCombo() const { return estadoCombo_; }
    QComboBox* ordenCombo() const { return ordenCombo_; }
    QPushButton* nuevaButton() const { return nueva_; }
    QTableView* table() const { return table_; }
    RowsTableModel* model() const { return model_; }
    RowActionsDelegate* delegate() const { return delegate_; }
    PagerBar* pager() const { return pager_; }
    QLabel* vacioLabel() const;
    QWidget* currentContent() const;
    QWidget* tablePage() const;
    TableCardsView* view() const { return view_; }
    // The "Ver" button of a row's "Comprobante" cell, or null for "-".
    QPushButton* comprobanteButton(int row) const;
    AnularCompraDialog* anularDialog() const;
    bool filtersInOneRow() const { return filtrosFila_.isWide(); }

signals:
    void loaded();         // a load has ended (also one whose reply was dropped)
    void anulacionDone();  // a void request has ended

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> anular(QPointer<AnularCompraDialog> dialog);
    QCoro::Task<void> verComprobante(QString comprobante);
    void fillSucursales();
    void placeFilters();
    void fillComprobantes();
    void refresh();

    ComprasService& service_;
    const SessionView& session_;
    std::optional<qint64> sucursalUsuario_;
    State state_;
    quint64 loadSeq_ = 0;
    QString sucursalesKey_;
    FilterLayoutSwitch filtrosFila_;

    QBoxLayout* filtros_;
    QLineEdit* search_;
    QComboBox* sucursalCombo_;
    QComboBox* estadoCombo_;
    QComboBox* ordenCombo_;
    QPushButton* nueva_;
    TableCardsView* view_;
    QTableView* table_;
    RowsTableModel* model_;
    RowActionsDelegate* delegate_;
    PagerBar* pager_;
    QPointer<AnularCompraDialog> anularDialog_;
    SucursalesFiltroBar* sucursalesFallo_ = nullptr;  // the branch filter's failed lookup
};

#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "core/record_replies.h"
#include "widgets/filter_layout_switch.h"
#include "widgets/row_actions_delegate.h"
#include "widgets/widgets_fwd.h"

class IngredientesService;
class ProductosService;
class SessionView;

// The ingredient stock rows (one ingredient at one branch), 20 a page, filtered by
// branch, type and a search text: a table from 800 px of width, type-coloured cards
// below, "Total: … ingredientes" and the pager under both, and the row actions the
// user's keys allow. An administrator starts on the branch of the user record. Every
// filter change loads page 1 at once; only the latest load's reply is shown.
class IngredientesScreen : public QWidget {
    Q_OBJECT
public:
    struct State : record_replies::PagedListState {
        QString busqueda;
        QString sucursal = QStringLiteral("all");
        QString tipo = QStringLiteral("all");
        Json sucursales = Json::array();
        bool filtrosAbiertos = false;
    };

    // `sucursalUsuario` is the branch of the signed-in user's record, when it has one.
    IngredientesScreen(IngredientesService& service, ProductosService& productos, const SessionView& session,
                       std::optional<qint64> sucursalUsuario, QWidget* parent = nullptr);
    ~IngredientesScreen() override;

    QCoro::Task<void> obtenerIngredientes(int page = 1);
    QCoro::Task<void> _cargarSucursales();
    void runAction(const Json& row, const QString& name);

    const State& state() const { return state_; }
    QLineEdit* searchField() const { return search_; }
    QComboBox* sucursalCombo() const { return sucursalCombo_; }
    RetryBar* sucursalesFallo() const { return sucursalesFallo_; }
    QComboBox* tipoCombo() const { return tipoCombo_; }
    QPushButton* agregarButton() const { return agregar_; }
    QPushButton* exportarButton() const { return exportar_; }
    QToolButton* actualizarButton() const { return actualizar_; }
    QToolButton* filtrosHeader() const;
    QWidget* filtrosPanel() const;
    QWidget* filtrosBody() const;
    QLabel* sinIngredientesLabel() const;
    TableCardsView* view() const { return view_; }
    RowsTableModel* model() const { return model_; }
    PagerBar* pager() const;       // the one under the layout shown
    PagerBar* tablePager() const;
    PagerBar* cardsPager() const { return pager(); }
    QList<RecordCard*> cards() const;
    QList<RowAction> actionsFor(const Json& row) const;

private:
    void _aplicarSucursalAdminPorDefecto();
    std::optional<QString> _adminSucursalId() const;
    void _buildFiltrosDesktop();
    void _buildFiltrosMobile();
    QWidget* _buildCard(int row, QWidget* parent);
    void fillSucursales();
    void refresh();
    void layoutFilters();
    QCoro::Task<void> transferir(Json row);
    void reload();

    IngredientesService& service_;
    ProductosService& productos_;
    const SessionView& session_;
    std::optional<qint64> sucursalUsuario_;
    State state_;
    unsigned loadSeq_ = 0;
    unsigned sucursalesSeq_ = 0;
    int filledBranches_ = -1;
    FilterLayoutSwitch filtrosFila_;
    QString filledSucursal_;

    QToolButton* actualizar_;
    QLineEdit* search_;
    QComboBox* sucursalCombo_;
    RetryBar* sucursalesFallo_;
    QComboBox* tipoCombo_;
    QPushButton* agregar_;
    QPushButton* exportar_;
    QWidget* wideHolder_;
    FiltrosPanel* filtrosCard_;
    QLabel* sucursalLabel_;
    QLabel* tipoLabel_;
    QWidget* narrowButtons_;
    RowsTableModel* model_;
    TableCardsView* view_;
};

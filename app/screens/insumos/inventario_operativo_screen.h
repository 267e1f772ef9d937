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

class InventarioOperativoService;
class SessionView;

// The items the business keeps for its own use: search (on Enter), category, branch and
// alerts-only filters, a table from a 900 px window (cards below, the filters then in a
// "Filtros" section), five row actions by permission, and the worded pager. Only the
// latest load's reply is shown.
class InventarioOperativoScreen : public QWidget {
    Q_OBJECT
public:
    struct State : record_replies::PagedListState {
        QString categoria = QStringLiteral("all");
        QString sucursal = QStringLiteral("all");
        bool soloAlertas = false;
        bool filtrosAbiertos = false;
        Json categorias = Json::array();
        Json proveedores = Json::array();
        Json sucursales = Json::array();
        bool eliminando = false;  // from the question to the delete's reply
    };

    InventarioOperativoScreen(InventarioOperativoService& service, const SessionView& session,
                              QWidget* parent = nullptr);
    ~InventarioOperativoScreen() override;

    QCoro::Task<void> _load(int page = 1);
    QCoro::Task<void> _cargarForaneas();
    QCoro::Task<void> _eliminar(Json item);
    RetryBar* filtrosFallo() const { return filtrosFallo_; }
    QCoro::Task<void> _abrirFormulario(std::optional<Json> item = std::nullopt);
    QCoro::Task<void> _abrirAjuste(Json item, QString tipo);
    QCoro::Task<void> _verMovimientos(Json item);

    // No value, or an empty text, gives none; an integer as is; other text parsed as an
    // integer ("3.0" and 3.5 give none).
    static std::optional<long long> _intValue(const Json& value);
    // Digits give an integer, digits with a point a real; anything else 0.
    static Json _numValue(const QString& text);
    static QString _nombreRelacionado(const Json& value);
    static bool enAlerta(const Json& item);

    bool canCreate() const { return canCreate_; }
    bool canEdit() const { return canEdit_; }
    bool canDelete() const { return canDelete_; }
    bool canAdjust() const { return canAdjust_; }
    bool canViewMovements() const { return canViewMovements_; }
    QList<RowAction> _acciones(const Json& item) const;
    void runAction(const Json& item, const QString& name);

    const State& state() const { return state_; }
    InventarioOperativoService& service() const { return service_; }
    QLineEdit* searchField() const { return search_; }
    QComboBox* categoriaCombo() const { return categoriaCombo_; }
    QComboBox* sucursalCombo() const { return sucursalCombo_; }
    QPushButton* alertasChip() const { return alertas_; }
    QPushButton* actualizarButton() const { return actualizar_; }
    QPushButton* nuevoButton() const { return nuevo_; }
    QToolButton* filtrosHeader() const;
    QWidget* filtrosPanel() const;
    QLabel* vacioLabel() const;
    TableCardsView* view() const { return view_; }
    RowsTableModel* model() const { return model_; }
    PagerBar* pager() const { return pager_; }
    QList<RecordCard*> cards() const;
    bool isWide() const { return filtrosFila_.isWide(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _buildFiltros();
    QWidget* _buildCard(int row, QWidget* parent);
    void applyLayout();
    // Fills the selectors; true when a chosen entry was gone and its filter went back to "all".
    bool fillCombos();
    void refresh();

    InventarioOperativoService& service_;
    State state_;
    bool canCreate_, canEdit_, canDelete_, canAdjust_, canViewMovements_;
    unsigned loadSeq_ = 0;
    unsigned foraneasSeq_ = 0;  // only the latest lookups' reply fills the selectors
    FilterLayoutSwitch filtrosFila_;

    QLineEdit* search_;
    QComboBox* categoriaCombo_;
    QComboBox* sucursalCombo_;
    QPushButton* alertas_;
    QPushButton* actualizar_;
    QPushButton* nuevo_;
    QWidget* filtros_;
    QWidget* wideHolder_;
    FiltrosPanel* filtrosCard_;
    RowsTableModel* model_;
    TableCardsView* view_;
    PagerBar* pager_;
    RetryBar* filtrosFallo_ = nullptr;  // the selectors' failed read
};

#pragma once

#include <functional>
#include <vector>

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "core/write_reply.h"
#include "models/damaged_stock_model.h"
#include "widgets/filter_layout_switch.h"
#include "widgets/row_actions_delegate.h"
#include "widgets/widgets_fwd.h"

class DamagedStockService;
class LookupLoader;
class SessionView;

// The damaged-stock quarantine, 20 a page: search and four filters in one wrapping row
// from 800 px of body width (in a "Filtros" card below, with cards instead of the table),
// row actions by state and permission, the detail, edit and delete dialogs, and the
// intake and resolution forms pushed on top. Only the latest load's reply is shown.
class DamagedStockScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        bool loading = false;
        bool filtrosAbiertos = false;
        std::vector<damaged_stock_model::DamagedStock> rows;
        int currentPage = 1;
        int lastPage = 1;
        long long total = 0;
        QString sucursal = QStringLiteral("all");
        QString tipo = QStringLiteral("all");
        QString etapa = QStringLiteral("all");
        QString resultado = QStringLiteral("all");
        Json sucursales = Json::array();
    };

    DamagedStockScreen(DamagedStockService& service, const SessionView& session, QWidget* parent = nullptr);
    ~DamagedStockScreen() override;

    QCoro::Task<void> _load(int page = 1);
    QCoro::Task<void> _cargarSucursales();
    QCoro::Task<void> _mostrarDetalle(damaged_stock_model::DamagedStock record);
    QCoro::Task<void> _editarItem(damaged_stock_model::DamagedStock record);
    QCoro::Task<void> _eliminarItem(damaged_stock_model::DamagedStock record);
    QCoro::Task<void> _resolver(qint64 id);
    QCoro::Task<void> _nuevoIngreso(bool mobile);

    // "Total: 1 registro", "Total: 2 registros".
    static QString totalTexto(long long total);

    const State& state() const { return state_; }
    QLineEdit* searchField() const { return search_; }
    QLabel* searchLabel() const { return searchLabel_; }
    QComboBox* sucursalCombo() const { return sucursal_; }
    QComboBox* tipoCombo() const { return tipo_; }
    QComboBox* etapaCombo() const { return etapa_; }
    QComboBox* resultadoCombo() const { return resultado_; }
    QPushButton* buscarButton() const { return buscar_; }
    QPushButton* nuevoButton() const { return nuevo_; }
    QToolButton* actualizarButton() const { return actualizar_; }
    FiltrosPanel* filtrosPanel() const { return filtrosPanel_; }
    QWidget* filtrosRow() const { return wideHolder_; }
    QLabel* totalLabel() const { return totalLabel_; }
    QLabel* vacioLabel() const { return vacio_; }
    TableCardsView* view() const { return view_; }
    RowsTableModel* model() const { return model_; }
    PagerBar* pager() const { return pager_; }
    QList<RecordCard*> cards() const;
    bool isWide() const { return filtrosFila_.isWide(); }
    QList<RowAction> acciones(const damaged_stock_model::DamagedStock& record) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildFiltros();
    void fillSucursales();
    void applyLayout(bool wide);
    void applyPage(const Json& reply, int requested);
    void refresh();
    void runAction(qint64 id, const QString& name);
    QWidget* buildCard(int row, QWidget* parent);
    // A change of a record (an edit, a delete) that `send` starts: a 2xx moved the stock
    // whatever its body and a refusal without one is told; the reply's message is toasted,
    // a failure after `errorPrefix`; after a change page 1 is read again.
    // The record's actions stay off until the reply.
    QCoro::Task<void> enviarCambio(qint64 id, std::function<QCoro::Task<WriteReply>()> send, QString errorPrefix);

    DamagedStockService& service_;
    const SessionView& session_;
    State state_;
    std::vector<damaged_stock_model::DamagedStock> shown_;
    unsigned loadSeq_ = 0;
    QSet<qint64> cambiando_;  // records whose edit or delete is on its way
    FilterLayoutSwitch filtrosFila_;

    QToolButton* actualizar_;
    QWidget* searchBox_;
    QLabel* searchLabel_;
    QLineEdit* search_;
    QComboBox* sucursal_;
    QComboBox* tipo_;
    QComboBox* etapa_;
    QComboBox* resultado_;
    QList<QWidget*> combos_;  // each drop-down with its label
    QPushButton* buscar_;
    QPushButton* nuevo_;
    QWidget* wideHolder_;
    FiltrosPanel* filtrosPanel_;
    LookupLoader* sucursales_;
    RetryBar* sucursalesFallo_;
    QLabel* totalLabel_;
    QLabel* vacio_;
    RowsTableModel* model_;
    TableCardsView* view_;
    PagerBar* pager_;
};

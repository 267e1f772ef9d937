#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "core/record_replies.h"
#include "screens/flujo_caja/operador_caja.h"
#include "widgets/row_actions_delegate.h"
#include "widgets/widgets_fwd.h"

class AuthService;
class CajasService;

// The cash registers one server page at a time with a text search; administrators see
// every register and filter by branch, anyone else only the register he or she is
// responsible for. A table from 800 px of width, cards below.
class CajasScreen : public QWidget {
    Q_OBJECT
public:
    struct State : record_replies::PagedListState, operador_caja::Alcance {
        QString busqueda;
        bool masOpciones = false;
    };

    CajasScreen(CajasService& service, AuthService& auth, QWidget* parent = nullptr);

    QCoro::Task<void> _inicializar();
    QCoro::Task<void> _resolverCajaAsignada();
    QCoro::Task<void> _obtenerCajas(int page = 1);

    const State& state() const { return state_; }
    QList<RowAction> actionsFor(const Json& caja) const;
    void runAction(const Json& caja, const QString& name);

    QLineEdit* searchField() const { return search_; }
    QComboBox* sucursalCombo() const { return sucursalCombo_; }
    QPushButton* agregarButton() const { return agregar_; }
    QToolButton* masOpcionesButton() const { return masToggle_; }
    QFrame* masOpcionesSection() const { return masSection_; }
    TableCardsView* view() const { return view_; }
    RowsTableModel* model() const { return model_; }
    QList<RecordCard*> cards() const;

private:
    void applyReply(const Json& reply);
    void fillSucursales();
    void placeFilters();
    void refresh();
    QWidget* buildCard(int row, QWidget* parent);

    CajasService& service_;
    AuthService& auth_;
    State state_;
    int loadSeq_ = 0;
    QLineEdit* search_;
    QToolButton* masToggle_;
    QWidget* sucursalBox_;
    QComboBox* sucursalCombo_;
    QPushButton* agregar_;
    class QHBoxLayout* topRow_;
    QVBoxLayout* narrowCol_;
    QFrame* masSection_;
    QVBoxLayout* masBody_;
    RowsTableModel* model_;
    TableCardsView* view_;
};

#pragma once

#include <optional>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "core/record_replies.h"
#include "screens/flujo_caja/flujo_caja_ticket_lineas.h"
#include "screens/flujo_caja/operador_caja.h"
#include "widgets/filter_layout_switch.h"
#include "widgets/row_actions_delegate.h"
#include "widgets/widgets_fwd.h"

class AuthService;
class CajasService;
class FlujoCajaService;

// The "Fecha" cell of a flow: the opening moment and, under it, the last change, each as
// "dd/MM/yyyy hh:mm:ss AM" in the PC's time (zone-less texts shown as they are).
namespace flujo_caja_lista {
QStringList fechaCelda(const Json& flujo, const QDate& hoy);
}

// The cash flows one server page at a time, with a state filter and, for administrators,
// a branch filter; anyone else sees only the flows of the register he or she operates.
// "Abrir Caja" is offered while no flow is open in the list's scope. A table from 800 px
// of width, cards below; rows open the tickets, the count, the closing and the edit dialog.
class FlujoCajaScreen : public QWidget {
    Q_OBJECT
public:
    struct State : record_replies::PagedListState, operador_caja::Alcance {
        std::optional<QString> estado;
        bool canOpen = false;
        bool guardando = false;  // a flow's correction is on its way: no second one meanwhile
        bool filtroSucursalVisible = false;
    };

    FlujoCajaScreen(FlujoCajaService& flujos, CajasService& cajas, AuthService& auth, QWidget* parent = nullptr);
    ~FlujoCajaScreen() override;

    QCoro::Task<void> _inicializarPantalla();
    // False when the branches did not load (told in place of the list).
    QCoro::Task<bool> _cargarSucursales();
    // False when the register reply could not be read: the screen then loads nothing.
    QCoro::Task<bool> _resolverCajaAsignada();
    QCoro::Task<void> _obtenerFlujos(int page = 1);
    QCoro::Task<void> _editarFlujo(Json flujo);
    bool _canEditarFlujo() const;

    const State& state() const { return state_; }
    QList<RowAction> tableActions(const Json& flujo) const;
    QList<RowAction> cardActions(const Json& flujo) const;
    // Runs a row action by its name; `fromCard` reads the id the cards' way.
    void runAction(const Json& flujo, const QString& name, bool fromCard);

    QPushButton* abrirButton() const { return abrir_; }
    QComboBox* sucursalCombo() const { return sucursalCombo_; }
    QComboBox* estadoCombo() const { return estadoCombo_; }
    QToolButton* filtroButton() const { return filtroToggle_; }
    TableCardsView* view() const { return view_; }
    // The failed open-flow probe, with "Reintentar", above the list.
    RetryBar* sondaFallo() const { return sonda_; }
    RowsTableModel* model() const { return model_; }
    QList<RecordCard*> cards() const;

private:
    // `probeError`: why the open-flow probe failed; empty when it answered.
    void applyReplies(const Json& page, const Json& probe, const QString& probeError);
    void fillSucursales();
    void placeFilters();
    void refresh();
    QWidget* buildCard(int row, QWidget* parent);
    void abrirTicket(const Json& flujo, FlujoCajaTicketTipo tipo, bool fromCard);

    FlujoCajaService& flujos_;
    CajasService& cajas_;
    AuthService& auth_;
    State state_;
    FilterLayoutSwitch filtrosFila_;

    QPushButton* abrir_;
    QWidget* sucursalBox_;
    QComboBox* sucursalCombo_;
    QComboBox* estadoCombo_;
    QToolButton* filtroToggle_;
    RetryBar* sonda_;
    RowsTableModel* model_;
    TableCardsView* view_;
};

#pragma once

#include <optional>

#include <QList>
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

class AnularDevolucionDialog;
class DevolucionesService;
class SessionView;

// "Devoluciones": the customer returns page by page, filtered by search (on Enter),
// branch, state and order, as a table from 800 px of width and as cards below; each row
// can be edited or voided while its state is not "anulada". An administrator starts on
// the branch of the user record. Loads are not sequenced: the last reply to arrive wins.
class DevolucionesScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnchoAmplio = 800;

    struct State : record_replies::PagedListState, FiltrosRegistro {
        bool filtrosAbiertos = false;
    };

    // `sucursalUsuario` is the branch of the signed-in user's record, when it has one.
    DevolucionesScreen(DevolucionesService& service, const SessionView& session, std::optional<qint64> sucursalUsuario,
                       QWidget* parent = nullptr);
    ~DevolucionesScreen() override;

    QCoro::Task<void> _load(int page = 1);
    QCoro::Task<void> _cargarSucursales();
    void _showAnularModal(const Json& row);
    void runAction(const Json& row, const QString& name);
    QList<RowAction> actionsFor(const Json& row) const;
    static bool anulada(const Json& row);

    const State& state() const { return state_; }
    QLineEdit* searchField() const { return search_; }
    QComboBox* sucursalCombo() const { return sucursalCombo_; }
    QComboBox* estadoCombo() const { return estadoCombo_; }
    QComboBox* ordenCombo() const { return ordenCombo_; }
    QPushButton* nuevaButton() const { return nueva_; }
    QToolButton* actualizarButton() const { return actualizar_; }
    QToolButton* filtrosHeader() const;
    QWidget* filtrosPanel() const;
    QWidget* filtrosBody() const;
    TableCardsView* view() const { return view_; }
    RowsTableModel* model() const { return model_; }
    PagerBar* tablePager() const;
    PagerBar* cardsPager() const { return cardsPager_; }
    QLabel* cardsTotal() const { return cardsTotal_; }
    QLabel* vacioLabel() const { return vacio_; }
    QWidget* currentContent() const;
    QList<RecordCard*> cards() const;
    AnularDevolucionDialog* anularDialog() const;

signals:
    void loaded();        // each load has ended
    void anulacionDone();  // a void request has ended

private:
    QCoro::Task<void> anular(QPointer<AnularDevolucionDialog> dialog);
    QWidget* buildCard(int row, QWidget* parent);
    void fillSucursales();
    void layoutFilters();
    void refresh();

    DevolucionesService& service_;
    const SessionView& session_;
    std::optional<qint64> sucursalUsuario_;
    State state_;
    QString sucursalesKey_;
    FilterLayoutSwitch filtrosFila_;

    QToolButton* actualizar_;
    QLineEdit* search_;
    QComboBox* sucursalCombo_;
    QComboBox* estadoCombo_;
    QComboBox* ordenCombo_;
    QPushButton* nueva_;
    QWidget* wideHolder_;
    FiltrosPanel* filtrosCard_;
    QStackedWidget* content_;
    RowsTableModel* model_;
    TableCardsView* view_;
    PagerBar* cardsPager_;
    QLabel* cardsTotal_;
    QLabel* vacio_;
    QPointer<AnularDevolucionDialog> anularDialog_;
};

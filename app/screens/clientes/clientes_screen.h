#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/record_replies.h"
#include "core/qt_fwd.h"
#include "widgets/filter_layout_switch.h"
#include "widgets/widgets_fwd.h"

class ClienteCardDelegate;
class ClientesService;
class ClientesTableModel;
class SessionView;

// "Clientes": the paged customer list with search (on Enter), type and order filters, a
// table from 800 px of width and tinted cards below, the row actions by permission. Only
// the reply to the latest load is shown.
class ClientesScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnchoAmplio = 800;

    struct State : record_replies::PagedListState {
        QString orden = QStringLiteral("Fecha creado Desc");
        QString tipoCliente = QStringLiteral("all");
        bool filtrosAbiertos = false;
        QString vista = QStringLiteral("auto");
        QString loadError;  // the last read's failure while no rows are held; shown in their place
    };

    ClientesScreen(ClientesService& service, const SessionView& session, QWidget* parent = nullptr);
    ~ClientesScreen() override;

    QCoro::Task<void> cargar(int page = 1);
    // "Ver", "Editar", "Ventas"/"Ver Ventas" on the customer of a row.
    void runAction(int row, const QString& name);
    // The card's menu ("Ver", "Editar", "Ver Ventas" by permission), opened without blocking.
    QMenu* openCardMenu(int row, QPoint globalPos = {});

    const State& state() const { return state_; }
    bool esAmplio() const;
    bool usaTabla() const;

    QLineEdit* searchField() const { return search_; }
    QComboBox* tipoCombo() const { return tipo_; }
    QComboBox* ordenCombo() const { return orden_; }
    QComboBox* vistaCombo() const { return vista_; }
    QToolButton* filtrosToggle() const { return filtrosHeader_; }
    QWidget* filtrosCard() const { return filtrosCard_; }
    QPushButton* nuevoButton() const { return nuevo_; }
    QToolButton* actualizarButton() const { return actualizar_; }
    QTableView* table() const { return table_; }
    QListView* cards() const { return cards_; }
    ClientesTableModel* model() const { return model_; }
    RowActionsDelegate* tableDelegate() const { return tableDelegate_; }
    ClienteCardDelegate* cardDelegate() const { return cardDelegate_; }
    // One pager, under the table or the cards.
    PagerBar* tablePager() const;
    PagerBar* cardsPager() const;
    QLabel* emptyLabel() const;
    TableCardsView* view() const { return view_; }
    QWidget* currentPage() const;
    QWidget* busyPage() const;
    QMenu* currentMenu() const;

signals:
    void loaded();  // each load that was not superseded has ended

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void layoutFilters();
    void ir(const QString& path, bool push);

    ClientesService& service_;
    const SessionView& session_;
    State state_;
    unsigned loadSeq_ = 0;
    FilterLayoutSwitch filtrosFila_;

    QToolButton* actualizar_ = nullptr;
    QLineEdit* search_ = nullptr;
    QComboBox* tipo_ = nullptr;
    QComboBox* orden_ = nullptr;
    QComboBox* vista_ = nullptr;
    QPushButton* nuevo_ = nullptr;
    QWidget* wideRow_ = nullptr;
    QFrame* filtrosCard_ = nullptr;
    QToolButton* filtrosHeader_ = nullptr;
    QWidget* filtrosBody_ = nullptr;
    QVBoxLayout* filtrosLayout_ = nullptr;
    QWidget* nuevoHolder_ = nullptr;
    TableCardsView* view_ = nullptr;
    QTableView* table_ = nullptr;
    QListView* cards_ = nullptr;
    ClientesTableModel* model_ = nullptr;
    RowActionsDelegate* tableDelegate_ = nullptr;
    ClienteCardDelegate* cardDelegate_ = nullptr;
    QPointer<QMenu> menu_;
};

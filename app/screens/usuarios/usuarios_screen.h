#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "widgets/row_actions_delegate.h"

class QLabel;
class QPushButton;
class RecordCard;
class RowsTableModel;
class SessionView;
class TableCardsView;
class UsersService;

// The tenant's users, 15 to a page: a table from 800 px of width, cards with their menu
// and chips below, and the ways into a user's detail, its edit form and the create form.
class UsuariosScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        Json rows = Json::array();
        int currentPage = 1;
        int lastPage = 1;
        long long total = 0;
        bool loading = false;
    };

    UsuariosScreen(UsersService& service, const SessionView& session, QWidget* parent = nullptr);

    QCoro::Task<void> _obtenerUsuarios(int page = 1);
    // Loads `page` when it lies within 1 and the last page and is not the page shown.
    void _irPagina(int page);

    const State& state() const { return state_; }
    QList<RowAction> actionsFor(const Json& usuario) const;
    QList<RowAction> menuFor(const Json& usuario) const;
    void runAction(const Json& usuario, const QString& name);

    QLabel* listadoLabel() const { return listado_; }
    QPushButton* actualizarButton() const { return actualizar_; }
    QPushButton* agregarButton() const { return agregar_; }
    TableCardsView* view() const { return view_; }
    RowsTableModel* model() const { return model_; }
    QList<RecordCard*> cards() const;

private:
    void placeHeader();
    void refresh();
    QWidget* buildCard(int row, QWidget* parent);

    UsersService& service_;
    const SessionView& session_;
    State state_;
    int loadSeq_ = 0;
    QLabel* listado_;
    QPushButton* actualizar_;
    QPushButton* agregar_;
    RowsTableModel* model_;
    TableCardsView* view_;
};

#pragma once

#include <vector>

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "models/mesas_model.h"
#include "widgets/widgets_fwd.h"

class MesasService;
class MesasTableModel;
class SessionView;

// The restaurant's tables, all in one request: a search (Enter), "Actualizar", "Nueva"
// by permission, one row per table with "Ver" and "Editar" by permission, and the total
// with a pager that always stays on "1 / 1". Only the latest load's reply is shown.
class MesasScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        QString busqueda;
        bool cargando = false;
        std::vector<mesas_model::Mesa> mesas;
    };

    MesasScreen(MesasService& service, const SessionView& session, QWidget* parent = nullptr);
    ~MesasScreen() override;

    QCoro::Task<void> _cargarMesas();

    const State& state() const { return state_; }
    QLineEdit* searchField() const { return search_; }
    QPushButton* actualizarButton() const { return actualizar_; }
    QPushButton* nuevaButton() const { return nueva_; }  // null without "mesas.crear"
    QTableView* view() const { return view_; }
    MesasTableModel* model() const { return model_; }
    QLabel* vacioLabel() const;
    QWidget* loadingPage() const;
    TableCardsView* list() const { return list_; }
    QWidget* currentPage() const;
    PagerBar* pager() const { return pager_; }

private:
    void refresh();
    void runAction(int row, const QString& name);

    MesasService& service_;
    State state_;
    unsigned loadSeq_ = 0;
    QLineEdit* search_;
    QPushButton* actualizar_;
    QPushButton* nueva_ = nullptr;
    TableCardsView* list_;
    QTableView* view_;
    MesasTableModel* model_;
    PagerBar* pager_;
};

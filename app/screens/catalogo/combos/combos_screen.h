#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/rows_table_model.h"
#include "widgets/widgets_fwd.h"

class CombosService;
class SessionView;

// Every combo of the business with its prices, state and window: a table from 900 px of
// width and cards below, a local search, the form by route and delete after a
// confirmation. Only the latest load's reply is shown; a failed load keeps the list.
class CombosScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        Json combos = Json::array();
        bool loading = false;
        bool filtrosOpen = false;
        QString loadError;  // the last load's failure, while nothing could be shown
        bool eliminando = false;  // from the question to the delete's reply
    };

    CombosScreen(CombosService& service, const SessionView& session, QWidget* parent = nullptr);
    ~CombosScreen() override;

    QCoro::Task<void> _cargar();
    QCoro::Task<void> _eliminar(qint64 id, QString name);
    // Indexes of the combos matching the search, in the backend's order.
    std::vector<size_t> _combosFiltrados() const;
    void runAction(const Json& row, const QString& name);

    const State& state() const { return state_; }
    QLineEdit* searchField() const { return search_; }
    QPushButton* nuevoButton() const { return nuevo_; }
    QToolButton* filtrosToggle() const;
    QToolButton* refreshButton() const { return refresh_; }
    QLabel* emptyLabel() const { return empty_; }
    TableCardsView* view() const { return view_; }
    RowsTableModel* model() const { return model_; }
    QList<RecordCard*> cards() const;

private:
    bool _canCreate() const;
    bool _canEdit() const;
    bool _canDelete() const;
    QList<RowAction> actionsFor(const Json& row) const;
    QWidget* makeCard(int row, QWidget* parent);
    void refresh();
    void layoutFilters();

    CombosService& service_;
    const SessionView& session_;
    State state_;
    std::shared_ptr<const Json> shown_;  // the loaded combos, shared with the table
    unsigned loadSeq_ = 0;
    QToolButton* refresh_;
    QLineEdit* search_;
    QPushButton* nuevo_;
    NarrowFilterToggle* filtros_;
    QHBoxLayout* topRow_;
    QLabel* empty_;
    QPushButton* reintentar_;  // under a failed load's text
    RowsTableModel* model_;
    TableCardsView* view_;
};

#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

class ReportesService;
class ReportFilterCard;
class ReportTile;
class ReportTilesRow;

// The customers holding a balance in their favour, with their contact data, credit and
// balance, and the count and sum over all of them; the search narrows the list on the
// backend. Only the newest load fills the list.
class ClientesSaldoFavorScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        bool loading = false;
        Json rows = Json::array();  // the reply's rows that are maps
        Json resumen = Json::object();
        QString error;  // why the newest load failed; empty otherwise
    };

    explicit ClientesSaldoFavorScreen(ReportesService& reportes, QWidget* parent = nullptr);
    ~ClientesSaldoFavorScreen() override;

    const State& state() const { return state_; }

    // "L. " and the amount with two decimals by the cents rule, no thousands separator:
    // 1234.5 and "1234.5" -> "L. 1234.50"; absent or unreadable -> "L. 0.00".
    static QString _fmtMoney(const Json& value);

    QCoro::Task<void> _cargarReporte();
    // Empties the search and reloads; nothing when it is already empty.
    void _limpiar();

    bool isWide() const { return wide_; }
    bool searchInOneRow() const;
    QLineEdit* searchField() const { return search_; }
    QToolButton* clearButton() const { return clear_; }
    QPushButton* generarButton() const { return generar_; }
    QWidget* searchCard() const;
    QWidget* tilesRow() const;
    QList<ReportTile*> tiles() const;
    TableCardsView* view() const { return view_; }
    RowsTableModel* model() const { return model_; }
    QList<RecordCard*> cards() const;

signals:
    void loadEnded();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyLayout(int width);
    void refresh();
    QWidget* buildCard(int row, QWidget* parent);

    ReportesService& reportes_;
    State state_;
    unsigned loadSeq_ = 0;
    bool wide_ = true;

    ReportFilterCard* searchCard_;
    QWidget* searchBox_;
    QLineEdit* search_;
    QToolButton* clear_;
    QPushButton* generar_;
    ReportTilesRow* tiles_;
    RowsTableModel* model_;
    TableCardsView* view_;
};

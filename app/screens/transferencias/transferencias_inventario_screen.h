#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "core/record_replies.h"
#include "widgets/widgets_fwd.h"

class TransferenciaInventarioService;

// "Transferencias Hechas": the recorded transfer batches, 20 to a page, with a search
// (on Enter), "Actualizar", the sheet of each batch ("PDF") and the worded pager. The
// table keeps its columns on any width and scrolls sideways. Only the latest load's
// reply is shown.
class TransferenciasInventarioScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTablaMinima = 920;

    struct State : record_replies::PagedListState {
        bool loaded = false;  // a page has been shown
        QString loadError;    // the failure of a load before any page was shown
    };

    explicit TransferenciasInventarioScreen(TransferenciaInventarioService& service, QWidget* parent = nullptr);
    ~TransferenciasInventarioScreen() override;

    QCoro::Task<void> _load(int page = 1);

    // The sheet's address of a row: "/inventario/transferencias/<lote_id>/pdf".
    static QString pdfPath(const Json& row);

    const State& state() const { return state_; }
    QLineEdit* searchField() const { return search_; }
    QPushButton* actualizarButton() const { return actualizar_; }
    QToolButton* nuevaButton() const { return nueva_; }
    QLabel* totalLabel() const { return total_; }
    QLabel* vacioLabel() const { return vacio_; }
    QPushButton* retryButton() const { return reintentar_; }
    TableCardsView* view() const { return view_; }
    RowsTableModel* model() const { return model_; }
    PagerBar* pager() const { return pager_; }

signals:
    void loadEnded();

private:
    void applyPage(const Json& reply);
    void refresh();

    TransferenciaInventarioService& service_;
    State state_;
    unsigned loadSeq_ = 0;

    QToolButton* nueva_ = nullptr;
    QLineEdit* search_ = nullptr;
    QPushButton* actualizar_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* vacio_ = nullptr;
    QPushButton* reintentar_ = nullptr;  // under a failed read's text
    RowsTableModel* model_ = nullptr;
    TableCardsView* view_ = nullptr;
    PagerBar* pager_ = nullptr;
};

#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "core/record_replies.h"
#include "widgets/filter_layout_switch.h"
#include "widgets/widgets_fwd.h"

class CategoriasService;
class InsumosService;
class UnidadesService;

// The supplies, 20 a page, as cards at every width: search box and "Nuevo Insumo" in
// one row from 800 px, in a "Filtros" section below; each keystroke loads page 1 and
// only the latest load's reply is shown. The forms open on top of it and the list
// reloads when they leave.
class InsumosScreen : public QWidget {
    Q_OBJECT
public:
    struct State : record_replies::PagedListState {
        QString busqueda;
        bool filtrosAbiertos = false;
    };

    InsumosScreen(InsumosService& insumos, CategoriasService& categorias, UnidadesService& unidades,
                  QWidget* parent = nullptr);
    ~InsumosScreen() override;

    QCoro::Task<void> _cargarInsumos(int page = 1);
    QCoro::Task<void> _eliminarInsumo(qint64 id);
    QCoro::Task<void> nuevoInsumo();
    QCoro::Task<void> editarInsumo(qint64 id);

    // The date of a card: PC local time, "dd/MM/yyyy"; "--/--/----" when absent.
    static QString _formatDate(const QString& text);

    const State& state() const { return state_; }
    QLineEdit* searchField() const { return search_; }
    QPushButton* nuevoButton() const { return nuevo_; }
    QToolButton* actualizarButton() const { return actualizar_; }
    QToolButton* filtrosHeader() const;
    QWidget* filtrosPanel() const;
    QWidget* filtrosBody() const;
    QLabel* vacioLabel() const;
    PagerBar* pager() const { return pager_; }
    TableCardsView* view() const { return view_; }
    QList<RecordCard*> cards() const;
    bool isWide() const { return filtrosFila_.isWide(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* _buildCard(int row, QWidget* parent);
    QLabel* _buildStockPill(double stock, const QString& unidad, QWidget* parent) const;
    void refresh();
    void runAction(const Json& row, const QString& name);

    InsumosService& insumosService_;
    State state_;
    unsigned loadSeq_ = 0;
    FilterLayoutSwitch filtrosFila_;

    QToolButton* actualizar_;
    QLineEdit* search_;
    QPushButton* nuevo_;
    QWidget* wideHolder_;
    FiltrosPanel* filtros_;
    QWidget* narrowHolder_;
    RowsTableModel* model_;
    TableCardsView* view_;
    PagerBar* pager_;
};

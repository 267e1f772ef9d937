#pragma once

#include <functional>
#include <optional>

#include <QDate>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "core/record_replies.h"
#include "widgets/row_actions_delegate.h"
#include "widgets/widgets_fwd.h"

class AtributosService;
class ReportesService;
class SessionView;
class VentasPorAtributosPanel;

// The product attributes: a searchable list paged by 25 ("Total registrados: "),
// create, rename and delete by permission, and for "reportes.ver" the sales-by-attribute
// report, whose lookup lists this screen loads.
class AtributosScreen : public QWidget {
    Q_OBJECT
public:
    // The backend pages its 25 rows; the pager reaches the rest.
    struct State : record_replies::PagedListState {
        bool accionesAbiertas = false;
        Json categorias = Json::array();
        Json marcas = Json::array();
        Json atributos = Json::array();
        QStringList sugeridos;
        bool eliminando = false;  // from the question to the delete's reply
        bool guardando = false;   // a create or rename on its way
    };

    AtributosScreen(AtributosService& atributos, ReportesService& reportes, const SessionView& session,
                    std::function<QDate()> today = {}, QWidget* parent = nullptr);
    ~AtributosScreen() override;

    QCoro::Task<void> cargar(int page);
    QCoro::Task<void> cargarForaneas(std::optional<QString> categoriaId = std::nullopt);
    QCoro::Task<void> abrirDialogoAtributo(std::optional<Json> atributo = std::nullopt);
    QCoro::Task<void> eliminar(qint64 id);
    void runAction(const Json& row, const QString& name);

    const State& state() const { return state_; }
    QLineEdit* searchField() const { return search_; }
    QPushButton* agregarButton() const { return agregar_; }
    QToolButton* accionesToggle() const;
    QLabel* totalLabel() const { return total_; }
    TableCardsView* view() const { return view_; }
    RowsTableModel* model() const { return model_; }
    QList<RecordCard*> cards() const;
    VentasPorAtributosPanel* reportPanel() const { return panel_; }
    RetryBar* filtrosFallo() const { return filtrosFallo_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<RowAction> actionsFor(const Json& row) const;
    void refresh();
    void layoutFilters();

    AtributosService& atributos_;
    ReportesService& reportes_;
    const SessionView& session_;
    State state_;
    unsigned loadSeq_ = 0;
    unsigned foraneasSeq_ = 0;
    bool wideFilters_ = true;
    QLineEdit* search_;
    QPushButton* agregar_;
    NarrowFilterToggle* toggle_;
    QHBoxLayout* topRow_;
    RowsTableModel* model_;
    TableCardsView* view_;
    QLabel* total_;
    VentasPorAtributosPanel* panel_ = nullptr;
    RetryBar* filtrosFallo_ = nullptr;  // the report's lookups, when their read failed
};

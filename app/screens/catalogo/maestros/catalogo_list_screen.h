#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "widgets/rows_table_model.h"

class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;
class RecordCard;
class SessionView;
class TableCardsView;

// What one catalogue list (categories, brands, units) says and calls.
struct CatalogoListConfig {
    QString titulo;          // "Categorías"
    QString hintBusqueda;    // "Buscar categoría..."
    QString agregar;         // "Agregar Categoría"
    QString permiso;         // "categorias": ".ver", ".crear", ".editar", ".eliminar" follow
    QString ruta;            // "/categorias": "/nuevo", "/editar/<id>", "/ver/<id>" follow
    QString sustantivo;      // "categorías", for "Total: 60 categorías"
    QString errorCarga;      // "Error al obtener categorías: "
    QString preguntaEliminar;
    QString eliminado;       // "Categoría eliminada"
    bool accionVer = false;  // a "Ver" row action leading to ruta + "/ver/<id>"
    QList<RowsTableModel::Column> columnas;            // before "Acciones"
    std::function<void(RecordCard&, const Json&)> tarjeta;  // lines and chips of a card
    std::function<QCoro::Task<Json>(QString busqueda, int page)> listar;
    std::function<QCoro::Task<void>(qint64 id)> eliminar;
};

// A server-paged list of catalogue master records with a search field, a table from
// 800 px of content width (with "Total: " and the pager) and cards below, row actions
// and the add button by permission, and delete after a confirmation. Every change of
// the search loads page 1 at once; only the latest load's reply is shown.
class CatalogoListScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        Json rows = Json::array();
        int currentPage = 1;
        int lastPage = 1;
        long long total = 0;
        bool loading = false;
        bool masOpciones = false;
    };

    CatalogoListScreen(CatalogoListConfig config, const SessionView& session, QWidget* parent = nullptr);
    ~CatalogoListScreen() override;

    QCoro::Task<void> cargar(int page);
    QCoro::Task<void> eliminar(qint64 id);
    void runAction(const Json& row, const QString& name);

    const State& state() const { return state_; }
    QLineEdit* searchField() const { return search_; }
    QPushButton* agregarButton() const { return agregar_; }
    QToolButton* masOpcionesToggle() const { return filtro_; }
    QWidget* masOpcionesSection() const { return section_; }
    QToolButton* masOpcionesHeader() const { return sectionHeader_; }
    TableCardsView* view() const { return view_; }
    RowsTableModel* model() const { return model_; }
    QList<RecordCard*> cards() const;

private:
    QList<RowAction> actionsFor(const Json& row) const;
    QWidget* makeCard(int row, QWidget* parent);
    void applyPage(const Json& reply);
    void refresh();
    void layoutFilters();

    CatalogoListConfig config_;
    const SessionView& session_;
    State state_;
    unsigned loadSeq_ = 0;
    QLineEdit* search_;
    QPushButton* agregar_;
    QToolButton* filtro_;
    QHBoxLayout* topRow_;
    QWidget* narrowHolder_;
    QWidget* section_;
    QToolButton* sectionHeader_;
    QWidget* sectionBody_;
    RowsTableModel* model_;
    TableCardsView* view_;
};

#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "widgets/row_actions_delegate.h"

class FiltrosPanel;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class RecordCard;
class RolesPermisosService;
class RowsTableModel;
class SessionView;
class TableCardsView;

// The roles and the permission catalogue as one local list: loaded whole, searched on
// screen (the text in lower case, not trimmed, in the name or the description, or the
// id's text exactly), a table with "Total: n <noun>" from 800 px and cards with a
// "Filtros" panel below. Only the latest load's reply is shown.
class RolesListaScreen : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString titulo;      // "Roles"
        QString hint;        // "Buscar rol..."
        QString sustantivo;  // "roles"
        QString vacio;       // "Sin roles"
        QString errorCarga;  // "Error al obtener roles: "
        // The rows: every entry's toJson (id, nombre, descripcion).
        std::function<QCoro::Task<Json>()> cargar;
        // Row actions (table and card menu); none for a read-only list.
        std::function<QList<RowAction>()> acciones;
        std::function<void(qint64 id, const QString& accion)> ejecutar;
        // The add buttons ("Agregar Rol" wide, "Nuevo" narrow), shown while `puedeAgregar`.
        QString agregarAncho;
        QString agregarAngosto;
        std::function<bool()> puedeAgregar;
        std::function<void()> agregar;
    };

    struct State {
        bool loading = false;
        bool filtrosAbiertos = false;
        QString busqueda;
    };

    explicit RolesListaScreen(Config config, QWidget* parent = nullptr);
    ~RolesListaScreen() override;

    QCoro::Task<void> _cargar();
    void _aplicarFiltro();
    // Whether a row passes the search `q` (already in lower case).
    static bool coincide(const Json& row, const QString& q);

    const State& state() const { return state_; }
    // The rows shown (the ones that pass the search), in load order.
    QList<qint64> shownIds() const;
    QLineEdit* searchField() const { return search_; }
    QPushButton* actualizarButton() const { return actualizar_; }
    QPushButton* agregarButton() const { return agregar_; }
    FiltrosPanel* filtrosPanel() const { return filtros_; }
    TableCardsView* view() const { return view_; }
    RowsTableModel* model() const { return model_; }
    QLabel* footer() const { return footer_; }
    QList<RecordCard*> cards() const;
    bool isWide() const { return wide_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

    Config config_;

private:
    QWidget* buildCard(int row, QWidget* parent);
    void refresh();

    State state_;
    std::shared_ptr<Json> all_;
    std::vector<size_t> shown_;
    unsigned loadSeq_ = 0;
    bool wide_ = true;
    int placedWide_ = -1;

    QLineEdit* search_;
    QPushButton* actualizar_;
    QPushButton* agregar_;
    QHBoxLayout* wideRow_;
    QWidget* wideHolder_;
    FiltrosPanel* filtros_;
    QWidget* narrowHolder_;
    QHBoxLayout* narrowRow_;
    RowsTableModel* model_;
    TableCardsView* view_;
    QLabel* footer_;
};

// "/roles": the roles, with "Ver rol" left out (there is no role view) and "Editar rol"
// for "roles.editar"; the new form and the editor open on top, the list reloading when
// they leave.
class RolesScreen : public RolesListaScreen {
    Q_OBJECT
public:
    RolesScreen(RolesPermisosService& service, const SessionView& session, QWidget* parent = nullptr);
    QCoro::Task<void> abrir(QString ruta);
};

// "/permisos": the permission catalogue, read-only.
class PermisosScreen : public RolesListaScreen {
    Q_OBJECT
public:
    explicit PermisosScreen(RolesPermisosService& service, QWidget* parent = nullptr);
};

#pragma once

#include <optional>

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "screens/suscripciones_clientes/suscripciones_lista.h"

// The "Planes" tab: the subscription plans page by page, searchable and filtered by
// active state, a table from 900 px and cards below; plans are created, edited and
// deleted in dialogs. Its current page is also what the subscriptions tab offers.
class PlanesTab : public SuscripcionesTabBase {
    Q_OBJECT
public:
    static constexpr int kTablaDesde = 900;

    PlanesTab(SuscripcionesClientesScreen& frame, QWidget* parent = nullptr);
    ~PlanesTab() override;

    struct State : Pagina {
        Json planes = Json::array();
    };
    const State& state() const { return state_; }
    const Json& planes() const { return state_.planes; }

    bool canViewPlanes() const;
    QCoro::Task<void> cargarPlanes(int page);
    QCoro::Task<void> showPlanDialog(std::optional<Json> plan);
    QCoro::Task<void> eliminarPlan(Json plan);

    QPushButton* nuevoButton() const { return nuevo_; }  // null without the create key
    // The table row's buttons ("Editar", "Eliminar" as offered).
    QList<QToolButton*> rowButtons(int row) const;

signals:
    void planesChanged();  // the list of the current page was replaced

private:
    void cargar(int page) override { cargarPlanes(page); }
    QCoro::Task<Json> leerPagina(int page) override;
    void filasLeidas() override;
    QCoro::Task<void> recargarTrasEliminar() override;
    void rebuildRows();
    QWidget* makeCard(int index, QWidget* parent);

    State state_;
    QPushButton* nuevo_ = nullptr;
    QList<QList<QToolButton*>> rowButtons_;
};

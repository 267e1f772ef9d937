#pragma once

#include <optional>

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "screens/suscripciones_clientes/suscripciones_lista.h"

// The "Suscripciones" tab: the customers' subscriptions page by page, searchable and
// filtered by state and plan, a table from 960 px and cards below; subscriptions are
// created and edited in a dialog, deleted after a question, charged (a renewal with or
// without a sale document) and their renewals listed.
class SuscripcionesTab : public SuscripcionesTabBase {
    Q_OBJECT
public:
    static constexpr int kTablaDesde = 960;

    SuscripcionesTab(SuscripcionesClientesScreen& frame, QWidget* parent = nullptr);
    ~SuscripcionesTab() override;

    struct State : Pagina {
        Json suscripciones = Json::array();
        QString planId = QStringLiteral("all");
        QSet<qint64> cobrando;  // subscriptions whose charge request is running
    };
    const State& state() const { return state_; }

    bool canViewSuscripciones() const;
    bool puedeCobrar() const;
    QCoro::Task<void> cargarSuscripciones(int page);
    QCoro::Task<void> showSuscripcionDialog(std::optional<Json> item);
    QCoro::Task<void> eliminarSuscripcion(Json row);
    QCoro::Task<void> cobrarSuscripcion(Json row);
    QCoro::Task<void> verRenovaciones(Json row);

    QComboBox* planCombo() const { return plan_; }
    QPushButton* nuevaButton() const { return nueva_; }  // null without the create key
    // The buttons of a row, in the table or on its card, by their names.
    QToolButton* tableButton(int row, const QString& name) const;
    QPushButton* cardButton(int row, const QString& name) const;

public slots:
    void refreshPlanFilter();

private:
    void cargar(int page) override { cargarSuscripciones(page); }
    QCoro::Task<Json> leerPagina(int page) override;
    void filasLeidas() override { rebuildRows(); }
    QCoro::Task<void> recargarTrasEliminar() override;
    void ajustarFiltros(bool tabla) override;
    void rebuildRows();
    QWidget* makeCard(int index, QWidget* parent);
    void refreshCobrarButtons();

    State state_;
    QComboBox* plan_ = nullptr;
    QPushButton* nueva_ = nullptr;
    QList<QHash<QString, QToolButton*>> tableButtons_;
    // The card buttons by row, of the cards made since the rows came.
    QHash<int, QHash<QString, QPointer<QPushButton>>> cardButtons_;
    // The "Cobrar" buttons of each subscription, table and card.
    QMultiHash<qint64, QPointer<QWidget>> cobrarButtons_;
};

#pragma once

#include <optional>

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class PagerBar;
class QBoxLayout;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class SuscripcionesClientesScreen;
class SuscripcionesListaPagina;

// The "Suscripciones" tab: the customers' subscriptions page by page, searchable and
// filtered by state and plan, a table from 960 px and cards below; subscriptions are
// created and edited in a dialog, deleted after a question, charged (a renewal with or
// without a sale document) and their renewals listed.
class SuscripcionesTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTablaDesde = 960;

    SuscripcionesTab(SuscripcionesClientesScreen& frame, QWidget* parent = nullptr);
    ~SuscripcionesTab() override;

    struct State {
        Json suscripciones = Json::array();
        int currentPage = 1;
        int lastPage = 1;
        long long total = 0;
        QString busqueda;
        QString estado = QStringLiteral("all");
        QString planId = QStringLiteral("all");
        bool loading = false;
        bool eliminando = false;  // a delete is on its way: every "Eliminar" off until its reply
        QString loadError;        // the last read's failure while no rows are held; shown in their place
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

    bool usaTabla() const;
    bool loadingShown() const;
    QLineEdit* searchField() const { return search_; }
    QComboBox* estadoCombo() const { return estado_; }
    QComboBox* planCombo() const { return plan_; }
    QPushButton* nuevaButton() const { return nueva_; }  // null without the create key
    QTableWidget* table() const;
    PagerBar* tablePager() const;
    PagerBar* cardsPager() const;
    QLabel* emptyLabel() const;
    // The cards made (while the cards are shown).
    QList<QFrame*> cards() const;
    // The buttons of a row, in the table or on its card, by their names.
    QToolButton* tableButton(int row, const QString& name) const;
    QPushButton* cardButton(int row, const QString& name) const;

signals:
    void loadFinished();
    void actionFinished();  // a dialog, delete, charge or history ended with what it reloads

public slots:
    void refreshView();
    void refreshPlanFilter();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildUi();
    void rebuildRows();
    QWidget* makeCard(int index, QWidget* parent);
    void setEliminando(bool eliminando);
    void refreshCobrarButtons();

    SuscripcionesClientesScreen& frame_;
    State state_;
    bool tablaShown_ = true;

    QBoxLayout* filters_ = nullptr;
    QLineEdit* search_ = nullptr;
    QComboBox* estado_ = nullptr;
    QComboBox* plan_ = nullptr;
    QPushButton* nueva_ = nullptr;
    SuscripcionesListaPagina* stack_ = nullptr;
    unsigned loadSeq_ = 0;  // only the latest read's reply is shown
    QList<QHash<QString, QToolButton*>> tableButtons_;
    // The card buttons by row, of the cards made since the rows came.
    QHash<int, QHash<QString, QPointer<QPushButton>>> cardButtons_;
    // The "Cobrar" buttons of each subscription, table and card.
    QMultiHash<qint64, QPointer<QWidget>> cobrarButtons_;
};

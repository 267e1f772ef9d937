#pragma once

#include <optional>

#include <QList>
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

// The "Planes" tab: the subscription plans page by page, searchable and filtered by
// active state, a table from 900 px and cards below; plans are created, edited and
// deleted in dialogs. Its current page is also what the subscriptions tab offers.
class PlanesTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTablaDesde = 900;

    PlanesTab(SuscripcionesClientesScreen& frame, QWidget* parent = nullptr);
    ~PlanesTab() override;

    struct State {
        Json planes = Json::array();
        int currentPage = 1;
        int lastPage = 1;
        long long total = 0;
        QString busqueda;
        QString estado = QStringLiteral("all");
        bool loading = false;
        bool eliminando = false;  // a delete is on its way: every "Eliminar" off until its reply
        QString loadError;        // the last read's failure while no rows are held; shown in their place
    };
    const State& state() const { return state_; }
    const Json& planes() const { return state_.planes; }

    bool canViewPlanes() const;
    QCoro::Task<void> cargarPlanes(int page);
    QCoro::Task<void> showPlanDialog(std::optional<Json> plan);
    QCoro::Task<void> eliminarPlan(Json plan);

    bool usaTabla() const;
    bool loadingShown() const;
    QLineEdit* searchField() const { return search_; }
    QComboBox* estadoCombo() const { return estado_; }
    QPushButton* nuevoButton() const { return nuevo_; }  // null without the create key
    QTableWidget* table() const;
    PagerBar* tablePager() const;
    PagerBar* cardsPager() const;
    QLabel* emptyLabel() const;
    // The cards made (while the cards are shown).
    QList<QFrame*> cards() const;
    // The table row's buttons ("Editar", "Eliminar" as offered).
    QList<QToolButton*> rowButtons(int row) const;

signals:
    void planesChanged();   // the list of the current page was replaced
    void loadFinished();    // each load ends, success or not
    void actionFinished();  // a dialog or a delete ended with everything it reloads

public slots:
    void refreshView();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildUi();
    void rebuildRows();
    QWidget* makeCard(int index, QWidget* parent);
    void setEliminando(bool eliminando);

    SuscripcionesClientesScreen& frame_;
    State state_;
    bool tablaShown_ = true;

    QBoxLayout* filters_ = nullptr;
    QLineEdit* search_ = nullptr;
    QComboBox* estado_ = nullptr;
    QPushButton* nuevo_ = nullptr;
    SuscripcionesListaPagina* stack_ = nullptr;
    unsigned loadSeq_ = 0;  // only the latest read's reply is shown
    QList<QList<QToolButton*>> rowButtons_;
};

#pragma once

#include <set>
#include <vector>

#include <QList>
#include <optional>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"

class AlertSound;
class AuthService;
class CocinaGrid;
class VentasService;

// The kitchen board ("/ventas/cocina"): the orders the backend lists for the kitchen as
// cards, reloaded silently every 20 s, new orders announced with the alert sound and a
// message, each order moved one state on ("Orden" → "Listo para Entrega" → "Entregado")
// by users who hold "cocina.actualizar".
class CocinaScreen : public QWidget {
    Q_OBJECT
public:
    // `sound` defaults to the desktop's alert sound; `intervalMs` is the reload period.
    CocinaScreen(VentasService& ventas, AuthService& auth, QWidget* parent = nullptr, AlertSound* sound = nullptr,
                 int intervalMs = 20000);
    ~CocinaScreen() override;

    struct State {
        std::vector<Json> ordenes;
        bool loading = true;
        bool firstLoad = true;
        QString filtro = QStringLiteral("activas");
        std::set<qint64> knownIds;
        std::set<qint64> enCurso;
        // The last load failed while no order was shown: its message, in place of the board.
        std::optional<QString> error;
    };
    const State& state() const { return state_; }

    QCoro::Task<void> cargarOrdenes(bool silent = false);
    QCoro::Task<void> avanzarEstado(Json orden);
    std::vector<Json> ordenesFiltradas() const;
    bool canUpdateKitchen() const;
    void setFiltro(const QString& filtro);

    // Widgets, for keyboard shortcuts and tests.
    QToolButton* refreshButton() const { return refresh_; }
    QList<QPushButton*> filterChips() const { return chips_; }
    QLabel* readOnlyNotice() const { return notice_; }
    QList<QLabel*> tileValues() const { return tileValues_; }
    QLabel* emptyLabel() const { return empty_; }
    QLabel* errorLabel() const { return errorText_; }
    QPushButton* retryButton() const { return retry_; }
    CocinaGrid* grid() const { return grid_; }
    QTimer* reloadTimer() const { return timer_; }
    bool boardShown() const;  // not the progress indicator

signals:
    void loadEnded();     // a load's answer was applied or its failure reported
    void advanceEnded();  // a state change ended, well or not

private:
    void buildUi();
    void refreshView();

    VentasService& ventas_;
    AuthService& auth_;
    AlertSound* sound_;
    State state_;
    quint64 loadSeq_ = 0;
    quint64 appliedSeq_ = 0;
    std::vector<Json> visibles_;

    QTimer* timer_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QList<QPushButton*> chips_;
    QLabel* notice_ = nullptr;
    QList<QLabel*> tileValues_;
    QStackedWidget* body_ = nullptr;
    QLabel* empty_ = nullptr;
    QLabel* errorText_ = nullptr;
    QPushButton* retry_ = nullptr;
    CocinaGrid* grid_ = nullptr;
};

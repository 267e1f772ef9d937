#pragma once

#include <optional>

#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

class AuthService;
class NegocioInteligenteService;

// The growth assistant: the day's report usage against its limit, today's report with its
// priority customers, and a summary of the goals. A permitted user asks for today's
// report; the counts and the limit are the backend's.
class NegocioInteligenteScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        bool cargando = false;
        bool generando = false;
        Json estado = Json::object();
        std::optional<QString> error;  // the latest read failed: told with "Reintentar"
    };

    NegocioInteligenteScreen(NegocioInteligenteService& service, AuthService& auth, QWidget* parent = nullptr);
    ~NegocioInteligenteScreen() override;

    QCoro::Task<void> _cargarEstado();
    QCoro::Task<void> _generarReporte();

    const State& state() const { return state_; }
    QPushButton* actualizarButton() const { return actualizar_; }
    QPushButton* generarButton() const { return generar_; }
    QPushButton* metasButton() const { return metas_; }
    QLabel* usoLabel() const { return uso_; }
    PullToRefreshArea* scrollArea() const { return scroll_; }
    QWidget* body() const { return body_; }

private:
    void rebuild();

    NegocioInteligenteService& service_;
    AuthService& auth_;
    State state_;
    int loadRun_ = 0;
    QPushButton* actualizar_;
    PullToRefreshArea* scroll_;
    QWidget* body_ = nullptr;
    QPushButton* generar_ = nullptr;
    QPushButton* metas_ = nullptr;
    QLabel* uso_ = nullptr;
};

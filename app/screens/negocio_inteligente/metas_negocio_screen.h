#pragma once

#include <optional>

#include <QDate>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

class AuthService;
class NegocioInteligenteService;

// The business goals as cards, each with its progress in the goal's colour; permitted
// users create, edit and delete them through the goal form. Opening the screen loads the
// goals once; "Actualizar" and a pull load them again.
// Not on TableCardsView: the goals are one unpaged list of cards at every width, with no
// table to switch to, inside a pull-to-refresh area the list family does not have; the
// loading bar, the failed read with "Reintentar" and the empty text are drawn here.
class MetasNegocioScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        bool cargando = false;
        Json metas = Json::array();
        std::optional<QString> error;  // a failed load while nothing was ever shown
    };

    MetasNegocioScreen(NegocioInteligenteService& service, AuthService& auth, QDate hoy = {},
                       QWidget* parent = nullptr);
    ~MetasNegocioScreen() override;

    QCoro::Task<void> _cargarMetas();
    QCoro::Task<void> _abrirFormularioMeta(std::optional<Json> meta = std::nullopt);
    QCoro::Task<void> _eliminarMeta(Json meta);

    const State& state() const { return state_; }
    QPushButton* nuevaButton() const { return nueva_; }
    QPushButton* actualizarButton() const { return actualizar_; }
    PullToRefreshArea* scrollArea() const { return scroll_; }
    QWidget* body() const { return body_; }
    bool preparando() const { return preparando_; }

private:
    void rebuild();

    NegocioInteligenteService& service_;
    AuthService& auth_;
    QDate hoy_;
    State state_;
    bool cargadaAlgunaVez_ = false;
    bool preparando_ = false;  // a form is being prepared or open
    bool eliminando_ = false;
    int loadRun_ = 0;
    QPushButton* nueva_ = nullptr;
    QPushButton* actualizar_;
    PullToRefreshArea* scroll_;
    QWidget* body_ = nullptr;
};

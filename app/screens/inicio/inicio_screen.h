#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "models/dashboard_model.h"
#include "screens/inicio/inicio_layout.h"
#include "widgets/widgets_fwd.h"

class AuthService;
class CajasService;
class FlujoCajaService;
class HttpClient;
class InicioCajaCard;
class InicioDashboardBody;
class InicioDashboardHeader;
class InicioSummaryStrip;
class InicioGridLayout;
class InicioHeroCard;
class InicioQuickActionCard;

// The landing page of every signed-in user. After its first paint it restores the
// session, brings the theme in line with the backend, sends the user to the updates
// screen when a newer version waits, starts its loads and offers the product tour once
// per PC. It greets the user and offers the quick actions the permissions and the
// company's activity allow; administrators also get the context panel and the cash
// register card. A pull past the top, or "Actualizar panel", loads everything again.
class InicioScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr const char kTourPromptKey[] = "tour_kernova_prompt_seen_v1";
    static constexpr const char kPendingCajaKey[] = "pending_open_caja_id";

    struct State {
        QDate periodoInicio;  // the 1st of the month
        QDate periodoFin;     // today
        std::optional<QString> actividadEconomica;
        std::optional<Json> cajaAsignada;
        std::optional<Json> flujoActual;
        // Loading until the first read ends: before it the page claims no empty state.
        bool cargandoCaja = true;
        std::optional<QString> cajaError;  // the register or flow read failed
        bool cargandoDashboard = true;
        std::optional<dashboard_model::DashboardResumen> dashboard;
        std::optional<QString> dashboardError;  // the last load failed
        bool tourIntentado = false;
    };

    // Whether a newer version waits; without one the answer is no.
    using UpdateCheck = std::function<QCoro::Task<bool>()>;

    // `hoy` fixes today's date (Honduras's, from HondurasClock, when invalid).
    explicit InicioScreen(AuthService& auth, QDate hoy = {}, QWidget* parent = nullptr);
    ~InicioScreen() override;

    void setUpdateCheck(UpdateCheck check) { updateCheck_ = std::move(check); }

    // The start-up sequence (run once after the page's first paint).
    QCoro::Task<void> _arrancar();
    // True when it moved the user to the updates screen.
    QCoro::Task<bool> _verificarActualizacionAlInicio();
    QCoro::Task<void> _mostrarPromptTourInicial();
    // Every load again; finishes when all of them have.
    QCoro::Task<void> _refrescarInicio();
    // `releer` reads the run's company record again first (a refresh).
    QCoro::Task<void> _cargarActividadEconomica(bool releer = false);
    QCoro::Task<void> _cargarFlujoUsuario();
    QCoro::Task<void> _cargarDashboard();
    // The dashboard's date-range picker; a range applied changes the period and loads.
    QCoro::Task<void> selectRange();
    QCoro::Task<void> _abrirCaja();
    bool _abrirLinkSocial(const QString& url);
    QCoro::Task<void> _cerrarSesion();

    bool _canViewFullHomeStats() const;
    bool _esRestaurante() const;
    bool _canOpenKitchen() const;

    static QString _formatDate(const QDate& date);       // "dd/MM/yyyy"
    static QString _formatDateParam(const QDate& date);  // "yyyy-MM-dd"

    const State& state() const { return state_; }
    bool started() const { return started_; }
    inicio_layout::WidthClass widthClass() const { return widthClass_; }
    PullToRefreshArea* scrollArea() const { return scroll_; }
    QWidget* column() const { return column_; }
    InicioHeroCard* hero() const { return hero_; }
    QWidget* quickActionsSection() const { return quick_; }
    InicioGridLayout* quickActionsGrid() const { return grid_; }
    QList<InicioQuickActionCard*> quickActions() const { return actions_; }
    InicioQuickActionCard* quickAction(const QString& title) const;
    // What only administrators see below the quick actions (the cash card among it).
    QWidget* adminSection() const { return admin_; }
    QVBoxLayout* adminLayout() const { return adminLayout_; }
    InicioCajaCard* cajaCard() const { return caja_; }
    InicioSummaryStrip* summaryStrip() const { return strip_; }
    InicioDashboardHeader* dashboardHeader() const { return dashHeader_; }
    InicioDashboardBody* dashboardBody() const { return dashBody_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildQuickActions();
    void rebuild();
    void applyWidthClass();
    void watchWindow();

    AuthService& auth_;
    QDate hoy_;
    State state_;
    UpdateCheck updateCheck_;
    std::unique_ptr<HttpClient> client_;
    std::unique_ptr<CajasService> cajas_;
    std::unique_ptr<FlujoCajaService> flujos_;
    bool started_ = false;
    // Each load's newest run: only it writes what is shown and ends its busy mark.
    int actividadRun_ = 0;
    int flujoRun_ = 0;
    int dashboardRun_ = 0;
    int dashboardRevision_ = 0;  // bumped whenever what the dashboard body shows changes
    inicio_layout::WidthClass widthClass_ = inicio_layout::WidthClass::Wide;
    QPointer<QWidget> watchedWindow_;

    PullToRefreshArea* scroll_ = nullptr;
    QWidget* page_ = nullptr;
    QWidget* column_ = nullptr;
    QVBoxLayout* columnLayout_ = nullptr;
    InicioHeroCard* hero_ = nullptr;
    QWidget* quick_ = nullptr;
    QLabel* quickTitle_ = nullptr;
    QLabel* quickLine_ = nullptr;
    InicioGridLayout* grid_ = nullptr;
    QList<InicioQuickActionCard*> actions_;
    QWidget* admin_ = nullptr;
    QVBoxLayout* adminLayout_ = nullptr;
    QVBoxLayout* dashLayout_ = nullptr;
    InicioCajaCard* caja_ = nullptr;
    InicioSummaryStrip* strip_ = nullptr;
    InicioDashboardHeader* dashHeader_ = nullptr;
    InicioDashboardBody* dashBody_ = nullptr;
};

/*
 * Shows the assistant's state on one page: the day's report usage, today's report, the priority
 * customers and a short summary of goals. _cargarEstado reads that state from the service, and
 * _generarReporte asks for a new report and merges the reply into it. Both record their progress
 * in state_ and call rebuild, which makes a new page from it each time. Loading and generating are
 * separate flags, so a reload during a generation still shows the generate button as busy.
 * loadRun_ lets only the newest of several overlapping loads change what is shown.
 */
#include "screens/negocio_inteligente/negocio_inteligente_screen.h"

#include <algorithm>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/auth_service.h"
#include "core/json_cast.h"
#include "core/loose_values.h"
#include "core/navigator.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "screens/negocio_inteligente/negocio_valores.h"
#include "services/negocio_inteligente_service.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/material_icons.h"
#include "widgets/plain_label.h"
#include "widgets/pull_to_refresh_area.h"

using loose_values::asDouble;
using loose_values::asInt;
using loose_values::asMap;
using loose_values::asMapList;

namespace {

// Upper limits for the two lists on the page: of 14 customers the first 10 are shown, in the order
// received, and of 8 goals the first 5. The page does not mention the rest.
constexpr int kAsistenteClientes = 10;
constexpr int kAsistenteMetas = 5;

// The fallback covers an object of another type, a missing key and a null; a present value is
// turned into text by textForm.
QString asistenteTexto(const Json& object, const char* key, const QString& fallback = {}) {
    const Json* v = object.is_object() ? json_readers::field(object, key) : nullptr;
    return v && !v->is_null() ? json_readers::textForm(*v) : fallback;
}

// A white card with its bold title.
QFrame* asistenteCard(const QString& title, QWidget* parent, QVBoxLayout** content) {
    auto* card = new QFrame(parent);
    card->setFrameShape(QFrame::StyledPanel);
    card->setAccessibleName(title);
    auto* col = new QVBoxLayout(card);
    // An empty title adds no label, as for the usage card. The caller gets the card to place on
    // the page and, through content, the layout to fill.
    if (!title.isEmpty()) {
        col->addWidget(makePlainLabel(title, card, {.wrap = false, .bold = true, .scale = 1.1}));
    }
    *content = col;
    return card;
}

}  // namespace

NegocioInteligenteScreen::NegocioInteligenteScreen(NegocioInteligenteService& service, AuthService& auth,
                                                   QWidget* parent)
    : QWidget(parent), service_(service), auth_(auth) {
    setObjectName(QStringLiteral("NegocioInteligenteScreen"));
    auto* col = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(makeScreenTitle(QStringLiteral("Negocio Inteligente"), this), 1);
    actualizar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("refresh"), currentThemeColors().accent, 18),
                                  QStringLiteral("Actualizar"), this);
    actualizar_->setAccessibleName(QStringLiteral("Actualizar"));
    actualizar_->setAutoDefault(false);
    top->addWidget(actualizar_);
    connect(actualizar_, &QPushButton::clicked, this, [this] { _cargarEstado(); });
    col->addLayout(top);
    scroll_ = new PullToRefreshArea(this);
    scroll_->setAccessibleName(QStringLiteral("Negocio Inteligente"));
    scroll_->setRefresh([this]() { return _cargarEstado(); });
    col->addWidget(scroll_, 1);
    // rebuild uses actualizar_ and scroll_, so it can run only after both are created.
    rebuild();
    // Started from the event loop, after the constructor has returned; with this as context, the
    // call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] { _cargarEstado(); });
}

NegocioInteligenteScreen::~NegocioInteligenteScreen() = default;

void NegocioInteligenteScreen::rebuild() {
    actualizar_->setEnabled(!state_.cargando);
    // These three point into the page about to be replaced. They are cleared first because the
    // loading and error pages create none of them, and a caller must then find null instead of a
    // deleted widget.
    generar_ = nullptr;
    metas_ = nullptr;
    uso_ = nullptr;
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setSpacing(12);
    if (state_.cargando) {
        col->addStretch();
        col->addWidget(busy_indicator::makeBar(page, 240, QStringLiteral("Cargando Negocio Inteligente")), 0,
                       Qt::AlignHCenter);
        col->addStretch();
        scroll_->setWidget(page);
        body_ = page;
        return;
    }
    // Replaces the whole page even when an earlier load succeeded: the old estado stays in state_
    // but is not shown until a later load succeeds and clears the error.
    if (state_.error) {
        // A failed read shows no usage of "0 / 0" nor "no report" texts: it says so, with
        // "Reintentar".
        col->addStretch();
        auto* text = makePlainLabel(*state_.error, page, {.selectable = true});
        text->setProperty("variant", QStringLiteral("error"));
        text->setAlignment(Qt::AlignCenter);
        col->addWidget(text);
        auto* retry = new QPushButton(QStringLiteral("Reintentar"), page);
        retry->setAccessibleName(QStringLiteral("Reintentar"));
        retry->setAutoDefault(false);
        connect(retry, &QPushButton::clicked, this, [this] { _cargarEstado(); });
        col->addWidget(retry, 0, Qt::AlignHCenter);
        col->addStretch();
        scroll_->setWidget(page);
        body_ = page;
        return;
    }
    const Json& e = state_.estado;
    const bool puedeGenerar = negocio_valores::canGenerate(auth_);

    // 1. Usage.
    QVBoxLayout* c = nullptr;
    // c is set to the layout of the card just made. Each section below points it at its own card,
    // so the order of these calls decides where the widgets land.
    col->addWidget(asistenteCard(QString(), page, &c));
    // The three numbers are shown as read: 3 used, a limit of 10 and 7 available give "3 / 10
    // (disponibles: 7)". The available count is not worked out from the other two.
    uso_ = makePlainLabel(QStringLiteral("Uso diario de reportes: %1 / %2 (disponibles: %3)")
                              .arg(asInt(fieldOrNull(e, "usados_hoy")))
                              .arg(asInt(fieldOrNull(e, "limite_diario")))
                              .arg(asInt(fieldOrNull(e, "disponibles_hoy"))),
                          page, {.selectable = true});
    c->addWidget(uso_);
    auto* buttons = new QHBoxLayout;
    generar_ = new QPushButton(QStringLiteral("Generar reporte IA"), page);
    generar_->setAccessibleName(QStringLiteral("Generar reporte IA"));
    generar_->setAutoDefault(false);
    // While generating, the icon gives way to the small progress bar added beside the button.
    if (!state_.generando) generar_->setIcon(MaterialIcons::icon(QStringLiteral("bolt"), currentThemeColors().accent, 18));
    const Json& permitido = fieldOrNull(e, "puede_generar");
    // Only the boolean true allows it: the backend decides the day's limit.
    generar_->setEnabled(permitido.is_boolean() && permitido.get<bool>() && puedeGenerar && !state_.generando);
    connect(generar_, &QPushButton::clicked, this, [this] { _generarReporte(); });
    buttons->addWidget(generar_);
    if (state_.generando) buttons->addWidget(busy_indicator::makeBar(page, 60, QStringLiteral("Generando reporte")));
    metas_ = new QPushButton(QStringLiteral("Administrar metas"), page);
    metas_->setAccessibleName(QStringLiteral("Administrar metas"));
    metas_->setAutoDefault(false);
    connect(metas_, &QPushButton::clicked, this, [] { Navigator::go(QStringLiteral("/negocio-inteligente/metas")); });
    buttons->addWidget(metas_);
    buttons->addStretch();
    c->addLayout(buttons);
    // Explains a button disabled for lack of permission. When it is the backend that refuses, this
    // notice does not appear and the usage line is what the user has to go by.
    if (!puedeGenerar) {
        auto* aviso = makePlainLabel(QStringLiteral("Tu usuario no tiene permisos para generar reportes."), page,
                                     {.selectable = true});
        aviso->setStyleSheet(QStringLiteral("color: #EF6C00;"));
        c->addWidget(aviso);
    }

    // 2. Today's report.
    col->addWidget(asistenteCard(QStringLiteral("Asistente de Crecimiento TALOR"), page, &c));
    const Json reporte = asMap(fieldOrNull(e, "reporte_hoy"));
    if (reporte.empty()) {
        c->addWidget(makePlainLabel(QStringLiteral("Aun no hay reporte de hoy. Genera uno para recibir recomendaciones."),
                                    page, {.selectable = true}));
    } else {
        c->addWidget(makePlainLabel(asistenteTexto(reporte, "contenido"), page, {.selectable = true}));
        c->addWidget(makePlainLabel(QStringLiteral("Generado: ") + asistenteTexto(reporte, "fecha_generacion"), page,
                                    {.selectable = true}));
    }

    // 3. Priority customers.
    col->addWidget(asistenteCard(QStringLiteral("Clientes prioritarios"), page, &c));
    // The customers are part of the report's raw data, so without a report for today this list is
    // empty too. The maps made on the way are temporaries, and clientes must be a value of its own
    // to outlive this statement.
    const Json clientes = asMapList(fieldOrNull(asMap(fieldOrNull(reporte, "datos_crudos")), "clientes_prioritarios"));
    if (clientes.empty())
        c->addWidget(makePlainLabel(QStringLiteral("Sin clientes prioritarios por ahora."), page, {.selectable = true}));
    for (size_t i = 0; i < clientes.size() && i < size_t(kAsistenteClientes); ++i) {
        const Json& cl = clientes[i];
        auto* row = new QHBoxLayout;
        const QString prioridad = asistenteTexto(cl, "prioridad", QStringLiteral("Prioridad"));
        // Read again without the fallback and compared in upper case, so "vip" and "VIP" both
        // match. Any other priority, or none, gets the high-priority badge, while the text line
        // shows the priority as received.
        const bool vip = asistenteTexto(cl, "prioridad").toUpper() == QLatin1String("VIP");
        auto* badge = new QLabel(page);
        badge->setPixmap(MaterialIcons::icon(vip ? QStringLiteral("workspace_premium") : QStringLiteral("priority_high"),
                                             vip ? QColor(0xF9, 0xA8, 0x25) : QColor(0xC6, 0x28, 0x28), 22)
                             .pixmap(22, 22));
        // The badge is only a picture, so this name is what a screen reader can tell of it.
        badge->setAccessibleName(vip ? QStringLiteral("VIP") : QStringLiteral("Prioridad alta"));
        badge->setObjectName(vip ? QStringLiteral("badgeVip") : QStringLiteral("badgeAlta"));
        row->addWidget(badge);
        auto* texts = new QVBoxLayout;
        auto* nombre = new QLabel(asistenteTexto(cl, "cliente", QStringLiteral("Cliente")), page);
        nombre->setTextFormat(Qt::PlainText);
        QFont f = nombre->font();
        f.setBold(true);
        nombre->setFont(f);
        texts->addWidget(nombre);
        QString sub = prioridad;
        const qint64 dias = asInt(fieldOrNull(cl, "dias_sin_compra"));
        // Shown only for a positive count: a priority of "Alta" with 45 days gives "Alta • Dias
        // sin compra: 45", and with 0 just "Alta".
        if (dias > 0) sub += QStringLiteral(" • Dias sin compra: ") + QString::number(dias);
        auto* subtitle = new QLabel(sub, page);
        subtitle->setTextFormat(Qt::PlainText);
        subtitle->setProperty("variant", QStringLiteral("muted"));
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        c->addLayout(row);
    }

    // 4. The goals' summary.
    col->addWidget(asistenteCard(QStringLiteral("Resumen de metas"), page, &c));
    const Json metas = asMapList(fieldOrNull(e, "metas"));
    if (metas.empty())
        c->addWidget(makePlainLabel(QStringLiteral("Aun no hay metas registradas."), page, {.selectable = true}));
    for (size_t i = 0; i < metas.size() && i < size_t(kAsistenteMetas); ++i) {
        const Json& m = metas[i];
        auto* nombre = new QLabel(asistenteTexto(m, "nombre", QStringLiteral("Meta")), page);
        nombre->setTextFormat(Qt::PlainText);
        QFont f = nombre->font();
        f.setBold(true);
        nombre->setFont(f);
        c->addWidget(nombre);
        const double progreso = asDouble(fieldOrNull(m, "progreso"));
        auto* bar = new MetaProgressBar(page);
        // The bar takes a fraction and the label below a percentage, both from the same number: 45
        // gives 0.45 here and 45 in the text.
        bar->mostrar(progreso / 100.0, negocio_valores::estadoColor(fieldOrNull(m, "color_estado")));
        c->addWidget(bar);
        c->addWidget(new QLabel(negocio_valores::unDecimal(progreso) + QStringLiteral("% • ") +
                                    negocio_valores::plano(asDouble(fieldOrNull(m, "valor_actual"))) + QStringLiteral(" / ") +
                                    negocio_valores::plano(asDouble(fieldOrNull(m, "valor_objetivo"))),
                                page));
    }
    col->addStretch();
    scroll_->setWidget(page);
    body_ = page;
}

// Puts up the loading page, waits for the state and shows either it or the error. Loads may
// overlap, since a pull can start one while the button is disabled, so each takes a number and
// compares it after the wait.
QCoro::Task<void> NegocioInteligenteScreen::_cargarEstado() {
    QPointer<NegocioInteligenteScreen> self(this);
    const int run = ++loadRun_;
    state_.cargando = true;
    rebuild();
    try {
        auto read = service_.obtenerEstado();
        Json estado = co_await std::move(read);
        if (!self) co_return;
        if (run == loadRun_) {
            state_.estado = std::move(estado);
            state_.error.reset();
        }
    } catch (const std::exception& e) {
        // The wait can end in an exception after the screen is gone or a newer load has begun;
        // then neither the error nor the toast may appear.
        if (self && run == loadRun_) {
            const QString text = apiErrorMessage(e, QStringLiteral("No se pudo cargar Negocio Inteligente."));
            state_.error = text;
            ToastService::show(this, text, true);
        }
    }
    // An older run leaves cargando set, because the newer one is still waiting and will clear it.
    // If run 1 answers while run 2 is pending, the loading page stays.
    if (!self || run != loadRun_) co_return;
    state_.cargando = false;
    rebuild();
}

// Requests a report and updates the page from the reply, reading the full state again only when
// the reply is not enough.
QCoro::Task<void> NegocioInteligenteScreen::_generarReporte() {
    // Checked here as well as on the button, so a direct call without permission or during another
    // generation does nothing.
    if (!negocio_valores::canGenerate(auth_) || state_.generando) co_return;
    QPointer<NegocioInteligenteScreen> self(this);
    state_.generando = true;
    rebuild();
    // Read again after a failure, and after a success whose reply brought no data: the
    // report and the day's usage are then the backend's to tell.
    bool releer = false;
    try {
        auto request = service_.generarReporte();
        const std::optional<Json> reply = co_await std::move(request);
        if (!self) co_return;
        if (reply) {
            // Only what the reply holds changes; the rest of the state stays.
            Json estado = state_.estado;
            // The reply names the report "reporte" while the state keeps it as "reporte_hoy"; the
            // keys in the loop below have the same name in both.
            if (reply->contains("reporte")) estado["reporte_hoy"] = (*reply)["reporte"];
            for (const char* key : {"metas", "limite_diario", "usados_hoy", "disponibles_hoy", "puede_generar"})
                if (reply->contains(key)) estado[key] = (*reply)[key];
            // The merge is done on a copy and stored once complete, so an exception halfway leaves
            // the shown state as it was.
            state_.estado = std::move(estado);
        } else {
            releer = true;
        }
        ToastService::show(this, QStringLiteral("Reporte generado correctamente."), false, true);
    } catch (const std::exception& e) {
        if (!self) co_return;
        ToastService::show(this, apiErrorMessage(e, QStringLiteral("No se pudo generar el reporte de crecimiento.")), true);
        releer = true;
    }
    if (!self) co_return;
    // Cleared on success and failure alike, and before any reload; otherwise the button would stay
    // disabled.
    state_.generando = false;
    rebuild();
    // The reload waits until here because C++ does not allow co_await inside a catch handler; the
    // flag carries the decision out of it.
    if (releer) {
        auto reload = _cargarEstado();
        co_await std::move(reload);
    }
}

/*
 * Runs the kitchen board: it loads the orders at once and again on a timer, keeps them in state_
 * and moves single orders to their next state. Changes go into state_ first, and refreshView then
 * rebuilds the filtered list, tiles, chips, page and grid from it. Loading and advancing are
 * coroutines that can finish out of order or after the screen is gone, so both hold a QPointer,
 * and loads carry a sequence number. The grid makes its cards from visibles_ through a factory,
 * and a card's avanzar signal leads back to avanzarEstado.
 */
#include "screens/ventas/cocina/cocina_screen.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/auth_service.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "screens/ventas/cocina/cocina_grid.h"
#include "screens/ventas/cocina/cocina_orden.h"
#include "screens/ventas/cocina/cocina_orden_card.h"
#include "models/json_readers.h"
#include "services/ventas_service.h"
#include "utils/alert_sound.h"
#include "widgets/busy_indicator.h"
#include "widgets/failed_page.h"
#include "widgets/styled_frame.h"

namespace {

QLabel* cocinaTile(QWidget* parent, QHBoxLayout* row, const QString& title, const QColor& color) {
    QColor tint = color;
    tint.setAlpha(26);
    // The fill is written as rgba because color.name() leaves out the alpha; 26 of 255 is about a
    // tenth.
    const QString fill = QStringLiteral("rgba(%1,%2,%3,%4)")
                             .arg(color.red())
                             .arg(color.green())
                             .arg(color.blue())
                             .arg(tint.alpha());
    QFrame* box = makeStyledFrame(parent, QStringLiteral("KitchenStatBox"), outlinedLook(10, color.name(), fill));
    auto* col = new QVBoxLayout(box);
    auto* t = new QLabel(title, box);
    t->setStyleSheet(QStringLiteral("color: #757575; font-size: 12pt;"));
    auto* v = new QLabel(QStringLiteral("0"), box);
    v->setStyleSheet(QStringLiteral("color: %1; font-size: 22pt; font-weight: bold;").arg(color.name()));
    // Read as its number, described by the tile's title.
    v->setAccessibleDescription(title);
    col->addWidget(t);
    col->addWidget(v);
    row->addWidget(box, 1);
    return v;
}
}  // namespace

CocinaScreen::CocinaScreen(VentasService& ventas, AuthService& auth, QWidget* parent, AlertSound* sound, int intervalMs)
    : QWidget(parent), ventas_(ventas), auth_(auth), sound_(sound ? sound : &AlertSound::instance()) {
    setObjectName(QStringLiteral("CocinaScreen"));
    // The widgets come first, since refreshView writes to the tiles, chips and pages, and the load
    // that follows calls it in turn.
    buildUi();
    refreshView();
    cargarOrdenes(false);
    // The timer is the screen's child: it ends, and with it the reloads, when the screen does.
    timer_ = new QTimer(this);
    timer_->setInterval(intervalMs);
    connect(timer_, &QTimer::timeout, this, [this] { cargarOrdenes(true); });
    timer_->start();
}

CocinaScreen::~CocinaScreen() {
    if (timer_) timer_->stop();
}

bool CocinaScreen::canUpdateKitchen() const { return auth_.hasPermission(QStringLiteral("cocina.actualizar")); }

std::vector<Json> CocinaScreen::ordenesFiltradas() const {
    std::vector<Json> out;
    for (const Json& o : state_.ordenes)
        if (cocina::pasaFiltro(o, state_.filtro)) out.push_back(o);
    return out;
}

// Page 0 is the busy page; the empty, grid and error pages all count as shown.
bool CocinaScreen::boardShown() const { return body_->currentIndex() != 0; }

void CocinaScreen::setFiltro(const QString& filtro) {
    state_.filtro = filtro;
    refreshView();
}

QCoro::Task<void> CocinaScreen::cargarOrdenes(bool silent) {
    QPointer<CocinaScreen> self(this);
    // Numbered before the wait, so the number gives the order of the requests and not of the
    // replies. A silent load leaves the current page in place; the other kind switches to the busy
    // page.
    const quint64 seq = ++loadSeq_;
    if (!silent) {
        state_.loading = true;
        refreshView();
    }
    try {
        const Json lista = co_await ventas_.obtenerOrdenesCocina();
        // The screen may have been destroyed during the wait; none of its members may be touched
        // before this test.
        if (!self) co_return;
        // A stray among the orders is skipped; a list of nothing but numbers or texts is a
        // failed read, not an empty board.
        std::vector<Json> nuevas;
        for (const Json& o : json_readers::recordsAmong(lista)) nuevas.push_back(normalizeJson(o));
        std::set<qint64> ids;
        int nuevasIds = 0;
        for (const Json& o : nuevas)
            if (auto id = cocina::ventaId(o)) {
                // An id counts as new once, however often the reply repeats it, and only when the
                // last applied board lacked it: with {1, 2} known, a reply of 2, 3, 3, 4 gives 2.
                // Orders without a readable id are not counted.
                if (ids.insert(*id).second && !state_.knownIds.count(*id)) ++nuevasIds;
            }
        // A reply older than one already shown would bring back an older board.
        if (seq < appliedSeq_) {
            state_.firstLoad = false;
            co_return;
        }
        appliedSeq_ = seq;
        // Worked out before firstLoad is cleared below; the orders found by the first load are not
        // announced as new.
        const bool anunciar = !state_.firstLoad && nuevasIds > 0;
        state_.error.reset();
        state_.ordenes = std::move(nuevas);
        state_.loading = false;
        state_.knownIds = std::move(ids);
        state_.firstLoad = false;
        refreshView();
        if (anunciar) {
            sound_->play();
            if (self)
                ToastService::show(this,
                                   QStringLiteral("Hay ") + QString::number(nuevasIds) +
                                       QStringLiteral(" nueva(s) orden(es) en cocina."),
                                   false, true);
        }
    } catch (const std::exception& e) {
        if (!self) co_return;
        state_.firstLoad = false;
        // A failure older than the board shown says nothing about it.
        if (seq < appliedSeq_) {
            emit loadEnded();
            co_return;
        }
        // A failure takes its place in the sequence too, so an earlier request answering later
        // cannot replace its outcome.
        appliedSeq_ = seq;
        state_.loading = false;
        const QString texto = QStringLiteral("Error al cargar cocina: ") + apiErrorText(e);
        // A board already shown stays, with the message; an empty one gives way to it.
        if (state_.ordenes.empty()) state_.error = texto;
        refreshView();
        ToastService::show(this, texto, true);
    }
    if (self) emit loadEnded();
}

// The order is taken by value because the coroutine outlives the call and the card that made it:
// the refreshView below already replaces the cards.
QCoro::Task<void> CocinaScreen::avanzarEstado(Json orden) {
    QPointer<CocinaScreen> self(this);
    const auto id = cocina::ventaId(orden);
    const auto next = cocina::siguienteEstado(cocina::estadoDe(orden));
    // enCurso holds the ids being updated, so a repeated call for the same order ends here. The id
    // is taken out again on success and on failure; left in, it would keep the button disabled.
    if (!id || !next || state_.enCurso.count(*id)) co_return;
    state_.enCurso.insert(*id);
    refreshView();
    try {
        const Json r = co_await ventas_.actualizarEstadoCocina(*id, *next);
        if (!self) co_return;
        // The stored order when the reply brings it; else the state it was moved to, so
        // the card does not offer the same step again.
        const auto v = r.find("venta");
        // Searched again by id, since a reload during the wait may have replaced the whole list;
        // if the order is gone, nothing is changed.
        for (Json& o : state_.ordenes)
            if (cocina::ventaId(o) == id) {
                if (v != r.end() && v->is_object()) o = normalizeJson(*v);
                else o["estado_cocina"] = next->toStdString();
                break;
            }
        const auto m = r.find("message");
        const QString mensaje = m != r.end() && !m->is_null() ? cocina::texto(&*m) : QStringLiteral("Estado actualizado");
        state_.enCurso.erase(*id);
        refreshView();
        ToastService::show(this, mensaje, false, true);
    } catch (const std::exception& e) {
        if (!self) co_return;
        state_.enCurso.erase(*id);
        refreshView();
        ToastService::show(this, QStringLiteral("Error al actualizar cocina: ") + apiErrorText(e), true);
    }
    if (self) emit advanceEnded();
}

void CocinaScreen::buildUi() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 8);
    auto* bar = new QHBoxLayout();
    bar->addWidget(makeScreenTitle(QStringLiteral("Cocina"), this), 1);
    refresh_ = new QToolButton(this);
    refresh_->setText(QStringLiteral("⟳"));
    refresh_->setToolTip(QStringLiteral("Actualizar"));
    refresh_->setAccessibleName(QStringLiteral("Actualizar"));
    connect(refresh_, &QToolButton::clicked, this, [this] { cargarOrdenes(false); });
    bar->addWidget(refresh_);
    col->addLayout(bar);

    auto* chipsRow = new QHBoxLayout();
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    // The same order as the values list in refreshView, which sets the chips by index.
    const QList<QPair<QString, QString>> filtros = {{cocina::kActivas, QStringLiteral("Activas")},
                                                    {cocina::kOrden, cocina::kOrden},
                                                    {cocina::kListo, cocina::kListo},
                                                    {cocina::kEntregado, cocina::kEntregado}};
    for (const auto& [value, label] : filtros) {
        auto* chip = new QPushButton(label, this);
        chip->setAccessibleName(label);
        chip->setCheckable(true);
        chip->setChecked(value == state_.filtro);
        chip->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #bdbdbd; border-radius: 14px; padding: 4px 14px; }"
                                           " QPushButton:checked { background: palette(highlight); color: palette(highlighted-text); }"));
        group->addButton(chip);
        // The init capture copies the value out of the structured binding, which a C++17 lambda
        // cannot capture by name.
        connect(chip, &QPushButton::clicked, this, [this, value = value] { setFiltro(value); });
        chips_ << chip;
        chipsRow->addWidget(chip);
    }
    chipsRow->addStretch();
    col->addLayout(chipsRow);

    if (!canUpdateKitchen()) {
        notice_ = new QLabel(QStringLiteral("Tienes acceso de lectura al tablero de cocina. Para cambiar estados se "
                                            "requiere el permiso cocina.actualizar."),
                             this);
        notice_->setWordWrap(true);
        notice_->setStyleSheet(QStringLiteral("background: #FFF8E1; border: 1px solid #FFC107; color: #5D4037;"
                                              " border-radius: 8px; padding: 8px;"));
        col->addWidget(notice_);
    }

    auto* tiles = new QHBoxLayout();
    tiles->setSpacing(12);
    tileValues_ << cocinaTile(this, tiles, QStringLiteral("Órdenes visibles"), QColor(0xE6, 0x4A, 0x19));
    tileValues_ << cocinaTile(this, tiles, QStringLiteral("Listo para entrega"), QColor(0x43, 0xA0, 0x47));
    tileValues_ << cocinaTile(this, tiles, QStringLiteral("Entregadas"), QColor(0x54, 0x6E, 0x7A));
    col->addLayout(tiles);

    body_ = new QStackedWidget(this);
    // refreshView picks pages by number, so the order of adding matters: 0 busy, 1 empty, 2 grid,
    // 3 error.
    body_->addWidget(busy_indicator::makePage(body_));
    empty_ = new QLabel(QStringLiteral("No hay órdenes en cocina."), body_);
    empty_->setAlignment(Qt::AlignCenter);
    body_->addWidget(empty_);
    grid_ = new CocinaGrid(body_);
    grid_->setAccessibleName(QStringLiteral("Órdenes"));
    body_->addWidget(grid_);
    // The screen's title stands above already: the page brings only its text and button.
    const FailedPage retry = addFailedPage(body_, this, [this] { cargarOrdenes(false); });
    if (QLayoutItem* t = retry.bar->itemAt(0); t && t->widget()) t->widget()->hide();
    errorText_ = retry.text;
    retry_ = retry.retry;
    col->addWidget(body_, 1);
}

void CocinaScreen::refreshView() {
    visibles_ = ordenesFiltradas();
    int listos = 0, entregadas = 0;
    for (const Json& o : state_.ordenes) {
        // These two count the whole board whatever the filter: with five orders of which two are
        // delivered, "activas" shows 3 visible and still 2 delivered.
        const QString e = cocina::estadoGuardado(o);
        if (e == cocina::kListo) ++listos;
        if (e == cocina::kEntregado) ++entregadas;
    }
    tileValues_[0]->setText(QString::number(visibles_.size()));
    tileValues_[1]->setText(QString::number(listos));
    tileValues_[2]->setText(QString::number(entregadas));
    for (int i = 0; i < chips_.size(); ++i) {
        static const QStringList values = {cocina::kActivas, cocina::kOrden, cocina::kListo, cocina::kEntregado};
        // Keeps the chips right when the filter was not set by a click. The exclusive group
        // ignores unchecking its checked chip; checking the matching one releases it. setChecked
        // emits no clicked, so setFiltro is not called again.
        chips_[i]->setChecked(values[i] == state_.filtro);
    }
    if (state_.loading) {
        body_->setCurrentIndex(0);
        return;
    }
    if (state_.error) {
        errorText_->setText(*state_.error);
        // An error is stored only while there are no orders, so this page does not take the place
        // of a loaded board.
        grid_->setCards(0, {});
        body_->setCurrentIndex(3);
        return;
    }
    if (visibles_.empty()) {
        grid_->setCards(0, {});
        body_->setCurrentIndex(1);
        return;
    }
    const bool puede = canUpdateKitchen();
    grid_->setCards(int(visibles_.size()), [this, puede](int i, QWidget* parent) -> QWidget* {
        // The factory also runs later, on scrolling and resizing, and reads visibles_ as it is
        // then. During loading that list may already be shorter than the grid's count; null makes
        // the grid skip the place.
        if (i < 0 || i >= int(visibles_.size())) return nullptr;
        const Json& orden = visibles_[size_t(i)];
        const auto id = cocina::ventaId(orden);
        auto* card = new CocinaOrdenCard(orden, puede, id && state_.enCurso.count(*id), parent);
        // The order is captured by copy, because visibles_ can be rebuilt while the card still
        // exists.
        connect(card, &CocinaOrdenCard::avanzar, this, [this, orden] { avanzarEstado(orden); });
        return card;
    });
    body_->setCurrentIndex(2);
}

#include "moc_cocina_screen.cpp"

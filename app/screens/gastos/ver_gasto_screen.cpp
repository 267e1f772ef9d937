/*
 * Shows one expense read-only. The constructor builds the widgets, draws them once and starts the
 * read. _load() records the outcome in state_, and refresh() turns state_ into what is visible, so
 * a change to the state needs a refresh() after it. The edit and receipt actions check state_
 * again themselves and do nothing while no expense is held.
 */
#include "screens/gastos/ver_gasto_screen.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include "core/api_error.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "core/navigator.h"
#include "core/session_view.h"
#include "screens/gastos/gastos_texto.h"
#include "services/gastos_service.h"
#include "utils/display_text.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/label_value_rows.h"
#include "widgets/record_pages.h"
#include "widgets/title_bar.h"
#include "screens/compras/comprobante_viewer.h"
#include "widgets/material_icons.h"
#include "widgets/scroll_page.h"

namespace {

// The same permission decides whether the edit button shows and whether editar() navigates, so the
// two agree.
const QString kVerGastoEditar = QStringLiteral("gastos.editar");

}  // namespace

VerGastoScreen::VerGastoScreen(GastosService& service, const SessionView& session, qint64 id, QWidget* parent)
    : QWidget(parent), service_(service), session_(session), id_(id) {
    setObjectName(QStringLiteral("VerGastoScreen"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 8);

    busy_indicator::PrimaryBar bar = busy_indicator::makePrimaryBar(this);
    bar.title->setText(QStringLiteral("Detalle del Gasto"));
    back_ = makePrimaryBarButton(QStringLiteral("arrow_back"), QStringLiteral("Volver"), bar.bar);
    // Index 0 puts the back button ahead of what the bar's row already holds, the title included.
    bar.row->insertWidget(0, back_);
    editar_ = makePrimaryBarButton(QStringLiteral("edit"), QStringLiteral("Editar"), bar.bar);
    bar.row->addWidget(editar_);
    col->addWidget(bar.bar);

    pages_ = new RecordPages(QStringLiteral("Gasto no encontrado"), this);
    // The returned task is dropped: a QCoro coroutine starts at once and runs to its end without
    // being awaited.
    connect(pages_, &RecordPages::retryRequested, this, [this] { _load(); });
    const ScrollPage page = makeScrollPage(pages_);
    QWidget* content = page.column;
    QVBoxLayout* cl = page.layout;
    cl->setContentsMargins(12, 12, 12, 12);
    card_ = new QFrame(content);
    card_->setObjectName(QStringLiteral("GastoCard"));
    card_->setFrameShape(QFrame::StyledPanel);
    auto* cardCol = new QVBoxLayout(card_);
    cardCol->setSpacing(8);

    comprobante_ = new QPushButton(MaterialIcons::icon(QStringLiteral("picture_as_pdf"), themeIconColor(), 18),
                                   QStringLiteral("Ver comprobante"), card_);
    comprobante_->setAccessibleName(QStringLiteral("Ver comprobante"));
    // The heading takes the receipt button, so the button has to be created first.
    heading_ = new CardHeading(card_, comprobante_, kCabeceraEnFila);
    cardCol->addLayout(heading_->layout());

    // These labels are the keys by which refresh() writes the values and valor() reads them; a
    // label changed here must change there too.
    rows_.addGrid(card_, cardCol,
                  {QStringLiteral("Fecha"), QStringLiteral("Descripción"), QStringLiteral("Monto"),
                   QStringLiteral("Método de pago"), QStringLiteral("Proveedor"), QStringLiteral("Cliente"),
                   QStringLiteral("Sucursal")});
    cl->addWidget(card_);

    volver_ = new QPushButton(MaterialIcons::icon(QStringLiteral("arrow_back"), themeIconColor(), 18),
                              QStringLiteral("Volver"), content);
    volver_->setToolTip(QStringLiteral("Volver"));
    volver_->setAccessibleName(QStringLiteral("Volver"));
    cl->addWidget(volver_, 0, Qt::AlignLeft);
    cl->addStretch();
    pages_->setRecordPage(page.scroll);
    col->addWidget(pages_, 1);

    connect(back_, &QToolButton::clicked, this, &VerGastoScreen::volver);
    connect(volver_, &QPushButton::clicked, this, &VerGastoScreen::volver);
    connect(editar_, &QToolButton::clicked, this, &VerGastoScreen::editar);
    connect(comprobante_, &QPushButton::clicked, this, [this] { verComprobante(); });

    // Both calls touch the bar, the pages and the card, and _load() runs at once up to its first
    // suspension, so they stay after all the widgets are built.
    refresh();
    _load();
}

VerGastoScreen::~VerGastoScreen() = default;

QWidget* VerGastoScreen::currentBody() const { return pages_->currentWidget(); }
QLabel* VerGastoScreen::notFoundLabel() const { return pages_->notFoundLabel(); }
bool VerGastoScreen::cabeceraEnFila() const { return heading_->inRow(); }
QLabel* VerGastoScreen::headerLabel() const { return heading_->title(); }

QString VerGastoScreen::valor(const QString& label) const { return rows_.value(label); }

// Success sets gasto; a missing expense leaves gasto and error both empty; any other
// std::exception leaves gasto empty and fills error. loaded() follows the redraw on success and
// failure alike, but is not emitted if the screen was destroyed meanwhile.
QCoro::Task<void> VerGastoScreen::_load() {
    // The screen may be destroyed while the request is pending. The pointer is then null, and the
    // coroutine must leave without touching a member.
    QPointer<VerGastoScreen> self(this);
    state_.loading = true;
    state_.error.clear();
    refresh();
    try {
        auto task = service_.obtenerGasto(id_);
        const Json reply = co_await std::move(task);
        if (!self) co_return;
        state_.gasto = gastos_model::Gastos::fromMap(asStringKeyedMap(reply));
    } catch (const std::exception& e) {
        if (!self) co_return;
        // An expense kept from an earlier read is dropped, so a failed reload does not leave old
        // values on show.
        state_.gasto.reset();
        const QString texto = QStringLiteral("Error al cargar gasto: ") +
                              display_text::capped(apiErrorText(e), display_text::kMessageChars);
        ToastService::show(this, texto, true);
        // Leaving error empty for a missing expense lets refresh() tell it from a failure that can
        // be retried.
        if (!isNotFoundError(e)) state_.error = texto;
    }
    state_.loading = false;
    refresh();
    emit loaded();
}

QCoro::Task<void> VerGastoScreen::verComprobante() {
    if (!state_.gasto || !state_.gasto->comprobante || state_.gasto->comprobante->isEmpty()) co_return;
    auto task = showComprobanteViewerDialog(this, service_.client(), *state_.gasto->comprobante,
                                            QStringLiteral("Comprobante"));
    co_await std::move(task);
}

// Repeats the conditions of the button's visibility, since it is public and can be called without
// a click. Expense 12 opens "/gastos/editar/12".
void VerGastoScreen::editar() {
    if (!state_.gasto || !state_.gasto->id || !session_.hasPermission(kVerGastoEditar)) return;
    Navigator::go(QStringLiteral("/gastos/editar/") + QString::number(*state_.gasto->id));
}

void VerGastoScreen::volver() { Navigator::back(QStringLiteral("/gastos")); }

void VerGastoScreen::refresh() {
    // The edit button sits in the bar, outside the pages, so it is updated before the early return
    // and also follows the loading and failed states.
    editar_->setVisible(state_.gasto && state_.gasto->id && session_.hasPermission(kVerGastoEditar));
    if (!pages_->showUnlessFound(state_.loading, state_.gasto.has_value(), state_.error)) return;
    namespace gt = gastos_texto;
    const gastos_model::Gastos& g = *state_.gasto;
    // An expense without an id is headed by a bare "Gasto #".
    heading_->title()->setText(QStringLiteral("Gasto #") + (g.id ? QString::number(*g.id) : QString()));
    comprobante_->setVisible(g.comprobante && !g.comprobante->isEmpty());
    // A missing supplier, client or branch gives "-", and so does one whose name is empty. The
    // client's name is wrapped in an optional so that both sides of its conditional have one type.
    const QList<QPair<QString, QString>> values = {
        {QStringLiteral("Fecha"), gt::fecha(g.fecha)},
        {QStringLiteral("Descripción"), g.descripcion},
        {QStringLiteral("Monto"), gt::monto(g.monto)},
        {QStringLiteral("Método de pago"), gt::oGuion(g.metodoPago)},
        {QStringLiteral("Proveedor"), gt::oGuion(g.proveedor ? g.proveedor->nombre : std::nullopt)},
        {QStringLiteral("Cliente"), gt::oGuion(g.cliente ? std::optional<QString>(g.cliente->nombre) : std::nullopt)},
        {QStringLiteral("Sucursal"), gt::oGuion(g.sucursal ? g.sucursal->nombre : std::nullopt)},
    };
    for (const auto& [label, text] : values) rows_.setValue(label, text);
    // Shown last, once the rows hold this expense's values.
    pages_->showRecord();
}

#include "moc_ver_gasto_screen.cpp"

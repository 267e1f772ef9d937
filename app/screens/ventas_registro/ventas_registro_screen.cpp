/*
 * Shows one record's sales as a coroutine-driven page whose derived class supplies the reads and
 * the header texts. Starting the page builds the widgets once, then a full load reads the record
 * and, if that works, page 1 of its sales. Results go into state_, and refreshView() redraws the
 * widgets from it, so a change of state is followed by a refresh. Each coroutine holds a QPointer
 * to the screen and checks it after an await, because the screen may be destroyed while a reply is
 * pending. Resizes feed back into the same refresh when the width crosses the table limit.
 */
#include "screens/ventas_registro/ventas_registro_screen.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/navigator.h"
#include "core/toast_service.h"
#include "screens/ventas_registro/abonar_venta_dialog.h"
#include "screens/ventas_registro/ventas_registro_model.h"
#include "services/ventas_service.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/material_icons.h"

using ventas_model::VentasResponse;

namespace {

// Clamps before narrowing, so a page number from the server cannot overflow int: -3 becomes 0 and
// 5000000000 becomes 1000000000.
int ventasRegistroPagina(qint64 v) { return static_cast<int>(qBound(qint64(0), v, qint64(1000000000))); }

}  // namespace

VentasRegistroScreen::VentasRegistroScreen(VentasService& ventasService, Config config, QWidget* parent)
    : QWidget(parent), ventas_(ventasService), config_(std::move(config)) {}

VentasRegistroScreen::~VentasRegistroScreen() = default;

// Runs from the derived constructor because the steps below call pure virtual methods, which the
// base constructor could not dispatch. The model and texts are stored before buildUi(), which
// hands model_ to the list, and refreshView() needs the widgets that buildUi() creates. The task
// of loadAll() is not awaited: it starts at once and carries on by itself.
void VentasRegistroScreen::iniciar(VentasRegistroTableModel* model, Textos textos, VentasRegistroLista::Config lista) {
    model_ = model;
    textos_ = std::move(textos);
    buildUi(std::move(lista));
    refreshView();
    loadAll();
}

// The limit itself counts as a table. The measured width matters near it: a screen 920 px wide
// leaves its list 896 px after the two 12 px side margins, so it shows cards when tablaPorLista is
// set and a table otherwise.
bool VentasRegistroScreen::usaTabla() const {
    return (config_.tablaPorLista ? lista_->width() : width()) >= kTablaDesde;
}
bool VentasRegistroScreen::cabeceraEnFila() const { return header_->width() >= kCabeceraEnFila; }
bool VentasRegistroScreen::loadingShown() const { return mainStack_->currentIndex() == 0; }

QLabel* VentasRegistroScreen::cifra(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// --- loading --------------------------------------------------------------------------

QCoro::Task<void> VentasRegistroScreen::loadAll() {
    QPointer<VentasRegistroScreen> self(this);
    state_.loading = true;
    refreshView();
    QString failed;
    bool leido = false;
    try {
        auto task = leerRegistro();
        Json registro = co_await std::move(task);
        // The coroutine can resume after the screen was deleted, so no member may be touched
        // before this check.
        if (!self) co_return;
        state_.registro = std::move(registro);
        leido = true;
    } catch (const std::exception& e) {
        if (!self) co_return;
        failed = config_.errorRegistro + apiErrorText(e);
        ToastService::show(this, failed, true);
    }
    if (!self) co_return;
    // Sits outside the try because loadVentas() reports its own errors. Awaiting it keeps
    // state_.loading true meanwhile, so the refresh inside it does not reveal the content early.
    if (leido) {
        auto page = loadVentas(1);
        co_await std::move(page);
        if (!self) co_return;
    }
    state_.loading = false;
    refreshView();
    // Without its record the page has no sales to show: it says why, with "Reintentar".
    if (!failed.isEmpty()) lista_->setError(failed);
    // Emitted after a failed load too, so a listener must look at the state rather than take this
    // as success.
    emit loaded();
}

// Each call takes a new sequence number, and only the holder of the latest may change the screen.
// If page 2 is asked as number 5 and page 3 as number 6, a late reply for page 2 finds 5 != 6 and
// ends without touching the state, showing an error or emitting ventasShown.
QCoro::Task<void> VentasRegistroScreen::loadVentas(int page) {
    QPointer<VentasRegistroScreen> self(this);
    const quint64 seq = ++ventasSeq_;
    try {
        auto task = leerVentas(page);
        const Json reply = co_await std::move(task);
        if (!self || seq != ventasSeq_) co_return;  // closed, or a newer page owns the list
        // Parsed into a local before any state is assigned, so a reply that throws here leaves the
        // shown page and its numbers as they were.
        VentasResponse r = VentasResponse::fromJson(reply);
        state_.ventas = std::move(r.data);
        state_.currentPage = ventasRegistroPagina(r.currentPage);
        state_.lastPage = ventasRegistroPagina(r.lastPage);
        state_.total = r.total;
        model_->setVentas(state_.ventas, textos_);
        lista_->nuevaPagina(usaTabla());
        refreshView();
    } catch (const std::exception& e) {
        // A superseded request also fails silently; its error would otherwise appear over a newer
        // page.
        if (!self || seq != ventasSeq_) co_return;
        const QString text = QStringLiteral("Error cargando ventas: ") + apiErrorText(e);
        ToastService::show(this, text, true);
        // Sales already shown stay; a page with none says why instead of its empty text.
        if (state_.ventas.empty()) lista_->setError(text);
    }
    if (self) emit ventasShown();
}

// Only a result holding true triggers the reload; an empty optional and false both leave the page
// alone. The reload covers the record as well as the sales and returns the list to page 1.
QCoro::Task<void> VentasRegistroScreen::abrirCobro(qint64 ventaId) {
    QPointer<VentasRegistroScreen> self(this);
    auto dialog = AbonarVentaDialog::abrir(this, ventas_, ventaId);
    const std::optional<bool> result = co_await std::move(dialog);
    if (!self) co_return;
    if (result && *result) {
        auto all = loadAll();
        co_await std::move(all);
    }
}

void VentasRegistroScreen::verFactura(long long ventaId) {
    Navigator::go(QStringLiteral("/ventas/factura/") + QString::number(ventaId));
}

void VentasRegistroScreen::volver() { Navigator::back(config_.volverA); }

// --- view -----------------------------------------------------------------------------

void VentasRegistroScreen::buildUi(VentasRegistroLista::Config lista) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 8);
    title_ = makeScreenTitle(config_.titulo, this, false);
    col->addWidget(title_);

    mainStack_ = new QStackedWidget(this);
    // The order of the two pages is fixed: the busy page is index 0 and the content index 1, which
    // refreshView() and loadingShown() rely on.
    mainStack_->addWidget(busy_indicator::makePage(mainStack_));
    auto* content = new QWidget(mainStack_);
    auto* cl = new QVBoxLayout(content);
    cl->setContentsMargins(0, 0, 0, 0);

    // Header card: the record's name and figures; refresh and back.
    header_ = new QFrame(content);
    header_->setObjectName(config_.cabeceraNombre);
    header_->setFrameShape(QFrame::StyledPanel);
    headerLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, header_);
    auto* texts = new QWidget(header_);
    auto* tl = new QVBoxLayout(texts);
    tl->setContentsMargins(0, 0, 0, 0);
    nombre_ = new QLabel(texts);
    QFont nf = nombre_->font();
    nf.setBold(true);
    // A positive nombrePuntos is used as is; otherwise the size scales with the label's font, so
    // 10 points become 13.
    if (config_.nombrePuntos > 0) nf.setPointSize(config_.nombrePuntos);
    else nf.setPointSizeF(nf.pointSizeF() * 1.3);
    nombre_->setFont(nf);
    nombre_->setWordWrap(true);
    tl->addWidget(nombre_);
    ventasCount_ = cifra(texts);
    // The count label is created here but not placed: the derived class receives it together with
    // the layout. Its text stays under the control of refreshView().
    construirTextos(texts, tl, ventasCount_);
    headerLayout_->addWidget(texts, 1);
    auto* buttons = new QWidget(header_);
    if (!config_.botonesNombre.isEmpty()) buttons->setObjectName(config_.botonesNombre);
    auto* bl = new QHBoxLayout(buttons);
    bl->setContentsMargins(0, 0, 0, 0);
    refrescar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("refresh"), themeIconColor()),
                                 QStringLiteral("Refrescar"), buttons);
    refrescar_->setAccessibleName(QStringLiteral("Refrescar"));
    volver_ = new QPushButton(MaterialIcons::icon(QStringLiteral("arrow_back"), themeIconColor()),
                              QStringLiteral("Volver"), buttons);
    volver_->setAccessibleName(QStringLiteral("Volver"));
    bl->addWidget(refrescar_);
    bl->addWidget(volver_);
    if (config_.botonesArriba) headerLayout_->addWidget(buttons, 0, Qt::AlignTop);
    else headerLayout_->addWidget(buttons, 0);
    // The header is watched directly because its row or column layout depends on its own width,
    // not on the screen's.
    header_->installEventFilter(this);
    cl->addWidget(header_);
    // Reads only page 1 of the sales. The record is not read again, and state_.loading stays
    // untouched, so the current content remains visible while waiting.
    connect(refrescar_, &QPushButton::clicked, this, [this] { loadVentas(1); });
    connect(volver_, &QPushButton::clicked, this, &VentasRegistroScreen::volver);

    // The sales: the empty text, the failed read, the table or the cards.
    lista_ = new VentasRegistroLista(model_, std::move(lista), content);
    connect(lista_, &VentasRegistroLista::facturaPedida, this, &VentasRegistroScreen::verFactura);
    connect(lista_, &VentasRegistroLista::cobroPedido, this, [this](qint64 id) { abrirCobro(id); });
    connect(lista_, &VentasRegistroLista::paginaPedida, this, [this](int page) { loadVentas(page); });
    connect(lista_, &VentasRegistroLista::reintentoPedido, this, [this] { loadAll(); });
    cl->addWidget(lista_, 1);
    // Needed only when the list's width decides the view; otherwise resizeEvent() covers the
    // switch.
    if (config_.tablaPorLista) lista_->installEventFilter(this);

    mainStack_->addWidget(content);
    col->addWidget(mainStack_, 1);
}

QList<QToolButton*> VentasRegistroScreen::actionButtons(int row) const { return lista_->actionButtons(row, usaTabla()); }
QTableView* VentasRegistroScreen::table() const { return lista_->table(); }
PagerBar* VentasRegistroScreen::tablePager() const { return lista_->tablePager(); }
PagerBar* VentasRegistroScreen::cardsPager() const { return lista_->cardsPager(); }
QList<QFrame*> VentasRegistroScreen::cards() const { return lista_->cards(); }
QLabel* VentasRegistroScreen::emptyLabel() const { return lista_->emptyLabel(); }

// Sets the direction only when it differs, but calls cabeceraDispuesta() every time, so an
// override must cope with repeated calls carrying the same value.
void VentasRegistroScreen::layoutHeader() {
    const bool fila = cabeceraEnFila();
    const auto direction = fila ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (headerLayout_->direction() != direction) headerLayout_->setDirection(direction);
    cabeceraDispuesta(fila);
}

// Redraws from state_ alone and can be called repeatedly, but only after buildUi(). It ends with
// layoutHeader(), since new texts and a new view come with a fresh check of the header's
// arrangement.
void VentasRegistroScreen::refreshView() {
    mainStack_->setCurrentIndex(state_.loading ? 0 : 1);
    mostrarCabecera();
    ventasCount_->setText(QStringLiteral("Ventas: ") + QString::number(state_.total));

    lista_->setPage(state_.currentPage, state_.lastPage, state_.total);
    lista_->mostrar(usaTabla());
    layoutHeader();
}

// Refreshes only when the view in use no longer matches the width. Going from 890 to 910 px
// switches cards to the table, while going from 910 to 950 px does nothing.
void VentasRegistroScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (usaTabla() != lista_->tablaShown()) refreshView();
}

// Observes resizes without consuming them: the base result is returned, so the header and the list
// still get their events. The list's branch skips an empty page, where there are no sales to
// rearrange.
bool VentasRegistroScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == header_) layoutHeader();
        else if (watched == lista_ && usaTabla() != lista_->tablaShown() && !state_.ventas.empty()) refreshView();
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_ventas_registro_screen.cpp"

#include "screens/clientes/ventas_cliente_screen.h"

#include <stdexcept>

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "router/navigator.h"
#include "router/session_view.h"
#include "screens/clientes/clientes_formato.h"
#include "screens/clientes/ventas_cliente_table_model.h"
#include "screens/ventas/abonar_venta_dialog.h"
#include "services/clientes_service.h"
#include "services/ventas_service.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/material_icons.h"
#include "widgets/pager_bar.h"

using ventas_model::Venta;
using ventas_model::VentasResponse;

namespace {

QString ventasClienteError(const std::exception& e) { return apiErrorMessage(e, QString::fromUtf8(e.what())); }
int ventasClientePage(qint64 v) { return static_cast<int>(qBound(qint64(0), v, qint64(1000000000))); }

}  // namespace

VentasClienteScreen::VentasClienteScreen(VentasService& ventasService, ClientesService& clientesService, int clienteId,
                                         const SessionView& session, QWidget* parent)
    : QWidget(parent), ventas_(ventasService), clientes_(clientesService), clienteId_(clienteId), session_(session) {
    setObjectName(QStringLiteral("VentasClienteScreen"));
    buildUi();
    refreshView();
    loadAll();
}

VentasClienteScreen::~VentasClienteScreen() = default;

bool VentasClienteScreen::usaTabla() const { return listStack_->width() >= kTablaDesde; }
bool VentasClienteScreen::cabeceraEnFila() const { return header_->width() >= kCabeceraEnFila; }
bool VentasClienteScreen::loadingShown() const { return mainStack_->currentIndex() == 0; }

// --- loading --------------------------------------------------------------------------

QCoro::Task<void> VentasClienteScreen::loadAll() {
    QPointer<VentasClienteScreen> self(this);
    state_.loading = true;
    refreshView();
    bool leido = false;
    try {
        auto task = clientes_.obtenerCliente(clienteId_);
        const Json reply = co_await std::move(task);
        if (!self) co_return;
        if (!reply.is_object()) throw std::runtime_error("Respuesta inválida del servidor");
        state_.cliente = normalizeJson(reply);
        leido = true;
    } catch (const std::exception& e) {
        if (self) ToastService::show(this, QStringLiteral("Error cargando cliente/ventas: ") + ventasClienteError(e), true);
    }
    if (!self) co_return;
    if (leido) {
        auto page = loadVentas(1);
        co_await std::move(page);
        if (!self) co_return;
    }
    state_.loading = false;
    refreshView();
    emit loaded();
}

QCoro::Task<void> VentasClienteScreen::loadVentas(int page) {
    QPointer<VentasClienteScreen> self(this);
    const unsigned seq = ++ventasSeq_;
    const QString busqueda = state_.cliente ? clientes::texto(*state_.cliente, "nombre").trimmed() : QString();
    VentasService::FiltrosVentas filtros;
    filtros.clienteId = clienteId_;
    filtros.tipoSaldo = state_.tipoSaldo;
    try {
        auto task = ventas_.obtenerVentas(busqueda, page, filtros);
        const Json reply = co_await std::move(task);
        if (!self || seq != ventasSeq_) co_return;
        VentasResponse r = VentasResponse::fromJson(reply);
        state_.ventas = std::move(r.data);
        state_.currentPage = ventasClientePage(r.currentPage);
        state_.lastPage = ventasClientePage(r.lastPage);
        state_.total = r.total;
        model_->setVentas(state_.ventas, session_.hasPermission(QStringLiteral("ventas.abonar")));
        tableButtons_.clear();
        cardButtons_.clear();
        cards_.clear();
        tablaShown_ = !usaTabla();  // forces the shown view to be rebuilt
        refreshView();
    } catch (const std::exception& e) {
        if (!self || seq != ventasSeq_) co_return;
        ToastService::show(this, QStringLiteral("Error cargando ventas: ") + ventasClienteError(e), true);
    }
    if (self) emit ventasShown();
}

void VentasClienteScreen::elegirFiltro(const QString& tipoSaldo) {
    const QString v = tipoSaldo.isEmpty() ? QStringLiteral("all") : tipoSaldo;
    if (v == state_.tipoSaldo) return;
    state_.tipoSaldo = v;
    loadVentas(1);
}

QCoro::Task<void> VentasClienteScreen::abrirCobro(int ventaId) {
    QPointer<VentasClienteScreen> self(this);
    auto dialog = AbonarVentaDialog::abrir(this, ventas_, ventaId);
    const std::optional<bool> result = co_await std::move(dialog);
    if (!self) co_return;
    if (result && *result) {
        auto all = loadAll();
        co_await std::move(all);
    }
}

void VentasClienteScreen::verFactura(long long ventaId) {
    if (Navigator* n = Navigator::instance()) n->go(QStringLiteral("/ventas/factura/") + QString::number(ventaId));
}

void VentasClienteScreen::volver() { Navigator::back(QStringLiteral("/clientes")); }

// --- view -----------------------------------------------------------------------------

void VentasClienteScreen::buildUi() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 8);
    title_ = makeScreenTitle(QStringLiteral("Ventas del cliente"), this, false);
    col->addWidget(title_);

    mainStack_ = new QStackedWidget(this);
    mainStack_->addWidget(busy_indicator::makePage(mainStack_));
    auto* content = new QWidget(mainStack_);
    auto* cl = new QVBoxLayout(content);
    cl->setContentsMargins(0, 0, 0, 0);

    header_ = new QFrame(content);
    header_->setObjectName(QStringLiteral("VentasClienteCabecera"));
    header_->setFrameShape(QFrame::StyledPanel);
    headerLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, header_);
    auto* texts = new QWidget(header_);
    auto* tl = new QVBoxLayout(texts);
    tl->setContentsMargins(0, 0, 0, 0);
    nombre_ = new QLabel(texts);
    QFont nf = nombre_->font();
    nf.setBold(true);
    nf.setPointSizeF(nf.pointSizeF() * 1.3);
    nombre_->setFont(nf);
    nombre_->setWordWrap(true);
    tl->addWidget(nombre_);
    auto* figures = new QHBoxLayout();
    saldo_ = new QLabel(texts);
    credito_ = new QLabel(texts);
    ventasCount_ = new QLabel(texts);
    for (QLabel* l : {saldo_, credito_, ventasCount_}) {
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        figures->addWidget(l);
    }
    figures->addStretch();
    tl->addLayout(figures);
    filtro_ = new QComboBox(texts);
    filtro_->setAccessibleName(QStringLiteral("Filtrar ventas"));
    filtro_->setToolTip(QStringLiteral("Filtrar ventas"));
    filtro_->addItem(QStringLiteral("Todas"), QStringLiteral("all"));
    filtro_->addItem(QStringLiteral("Deuda pendiente"), QStringLiteral("deuda_pendiente"));
    filtro_->addItem(QStringLiteral("Uso de Saldo"), QStringLiteral("uso_saldo"));
    auto* filtroLabel = new QLabel(QStringLiteral("Filtrar ventas"), texts);
    filtroLabel->setBuddy(filtro_);
    tl->addWidget(filtroLabel);
    tl->addWidget(filtro_);
    headerLayout_->addWidget(texts, 1);
    botones_ = new QWidget(header_);
    auto* bl = new QHBoxLayout(botones_);
    bl->setContentsMargins(0, 0, 0, 0);
    refrescar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("refresh"), themeIconColor()), QStringLiteral("Refrescar"), botones_);
    refrescar_->setAccessibleName(QStringLiteral("Refrescar"));
    volver_ = new QPushButton(MaterialIcons::icon(QStringLiteral("arrow_back"), themeIconColor()), QStringLiteral("Volver"), botones_);
    volver_->setAccessibleName(QStringLiteral("Volver"));
    bl->addWidget(refrescar_);
    bl->addWidget(volver_);
    headerLayout_->addWidget(botones_, 0, Qt::AlignTop);
    header_->installEventFilter(this);
    cl->addWidget(header_);
    connect(refrescar_, &QPushButton::clicked, this, [this] { loadVentas(1); });
    connect(volver_, &QPushButton::clicked, this, &VentasClienteScreen::volver);
    connect(filtro_, &QComboBox::activated, this, [this](int i) { elegirFiltro(filtro_->itemData(i).toString()); });

    listStack_ = new QStackedWidget(content);
    empty_ = new QLabel(QStringLiteral("Sin ventas para este cliente"), listStack_);
    empty_->setAlignment(Qt::AlignCenter);
    listStack_->addWidget(empty_);

    auto* tablePage = new QFrame(listStack_);
    tablePage->setFrameShape(QFrame::StyledPanel);
    auto* tpl = new QVBoxLayout(tablePage);
    table_ = new QTableView(tablePage);
    table_->setAccessibleName(QStringLiteral("Ventas del cliente"));
    model_ = new VentasClienteTableModel(table_);
    table_->setModel(model_);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setTabKeyNavigation(false);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(40);
    // At least 1200 px of columns, so a narrow window scrolls instead of squeezing them.
    const int anchos[VentasClienteTableModel::ColumnCount] = {80, 220, 140, 120, 120, 130, 130, 150, 120};
    for (int c = 0; c < VentasClienteTableModel::ColumnCount; ++c) table_->setColumnWidth(c, anchos[c]);
    connect(table_, &QTableView::activated, this, [this](const QModelIndex& idx) {
        if (idx.isValid() && idx.row() < static_cast<int>(state_.ventas.size()))
            verFactura(state_.ventas[static_cast<size_t>(idx.row())].id);
    });
    tpl->addWidget(table_, 1);
    tablePager_ = new PagerBar(QStringLiteral("ventas"), tablePage);
    tpl->addWidget(tablePager_);
    listStack_->addWidget(tablePage);

    auto* cardsPage = new QFrame(listStack_);
    cardsPage->setFrameShape(QFrame::StyledPanel);
    auto* cpl = new QVBoxLayout(cardsPage);
    cardsScroll_ = new QScrollArea(cardsPage);
    cardsScroll_->setWidgetResizable(true);
    cardsScroll_->setFrameShape(QFrame::NoFrame);
    cardsBody_ = new QWidget(cardsScroll_);
    auto* cbl = new QVBoxLayout(cardsBody_);
    cbl->setSpacing(10);
    cardsScroll_->setWidget(cardsBody_);
    cpl->addWidget(cardsScroll_, 1);
    cardsPager_ = new PagerBar(QStringLiteral("ventas"), cardsPage);
    cpl->addWidget(cardsPager_);
    listStack_->addWidget(cardsPage);
    cl->addWidget(listStack_, 1);
    listStack_->installEventFilter(this);

    for (PagerBar* p : {tablePager_, cardsPager_})
        connect(p, &PagerBar::pageRequested, this, [this](int page) { loadVentas(page); });
    mainStack_->addWidget(content);
    col->addWidget(mainStack_, 1);
}

QWidget* VentasClienteScreen::actionsFor(const Venta& v, QWidget* parent, QList<QToolButton*>* out) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(2, 0, 2, 0);
    auto* factura = new QToolButton(box);
    factura->setIcon(MaterialIcons::icon(QStringLiteral("receipt"), QColor(QStringLiteral("#009688"))));
    factura->setToolTip(QStringLiteral("Ver factura"));
    factura->setAccessibleName(QStringLiteral("Ver factura"));
    factura->setFocusPolicy(Qt::StrongFocus);
    const long long id = v.id;
    connect(factura, &QToolButton::clicked, this, [this, id] { verFactura(id); });
    row->addWidget(factura);
    out->append(factura);
    if (ventas_cliente::puedeCobrar(v, session_.hasPermission(QStringLiteral("ventas.abonar")))) {
        auto* cobrar = new QToolButton(box);
        cobrar->setIcon(MaterialIcons::icon(QStringLiteral("payments"), currentThemeColors().success));
        const QString tip = ventas_cliente::cobrarTooltip(v);
        cobrar->setToolTip(tip);
        cobrar->setAccessibleName(tip);
        cobrar->setFocusPolicy(Qt::StrongFocus);
        connect(cobrar, &QToolButton::clicked, this, [this, id] { abrirCobro(static_cast<int>(id)); });
        row->addWidget(cobrar);
        out->append(cobrar);
    }
    row->addStretch();
    return box;
}

void VentasClienteScreen::rebuildTableActions() {
    tableButtons_.clear();
    for (int r = 0; r < static_cast<int>(state_.ventas.size()); ++r) {
        QList<QToolButton*> buttons;
        table_->setIndexWidget(model_->index(r, VentasClienteTableModel::Acciones),
                               actionsFor(state_.ventas[static_cast<size_t>(r)], table_->viewport(), &buttons));
        tableButtons_ << buttons;
    }
}

void VentasClienteScreen::rebuildCards() {
    auto* layout = static_cast<QVBoxLayout*>(cardsBody_->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    cards_.clear();
    cardButtons_.clear();
    const bool abonar = session_.hasPermission(QStringLiteral("ventas.abonar"));
    for (const Venta& v : state_.ventas) {
        const ventas_cliente::VentaTextos t = ventas_cliente::textosDe(v, abonar);
        auto* card = new QFrame(cardsBody_);
        card->setObjectName(QStringLiteral("VentaClienteCard"));
        card->setFrameShape(QFrame::StyledPanel);
        auto* c = new QVBoxLayout(card);
        auto* head = new QLabel(QStringLiteral("Venta #") + t.id + QStringLiteral(" · ") + t.documento, card);
        QFont bf = head->font();
        bf.setBold(true);
        head->setFont(bf);
        c->addWidget(head);
        const QStringList lines = {QStringLiteral("Estado: ") + t.estado,   QStringLiteral("Condición: ") + t.condicion,
                                   QStringLiteral("Cobro: ") + t.cobro,     QStringLiteral("Total: ") + t.total,
                                   QStringLiteral("Saldo: ") + t.saldo,     QStringLiteral("Fecha: ") + t.fecha};
        for (const QString& line : lines) {
            auto* l = new QLabel(line, card);
            l->setTextInteractionFlags(Qt::TextSelectableByMouse);
            c->addWidget(l);
        }
        QList<QToolButton*> buttons;
        c->addWidget(actionsFor(v, card, &buttons));
        cardButtons_ << buttons;
        cards_ << card;
        layout->addWidget(card);
    }
    layout->addStretch();
}

QList<QToolButton*> VentasClienteScreen::actionButtons(int row) const {
    const auto& list = usaTabla() ? tableButtons_ : cardButtons_;
    return row >= 0 && row < list.size() ? list[row] : QList<QToolButton*>();
}

void VentasClienteScreen::layoutHeader() {
    const bool fila = cabeceraEnFila();
    const auto direction = fila ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (headerLayout_->direction() != direction) headerLayout_->setDirection(direction);
    // In one row the selector is 280 wide; below, it takes the full width.
    filtro_->setMaximumWidth(fila ? 280 : QWIDGETSIZE_MAX);
}

void VentasClienteScreen::refreshView() {
    mainStack_->setCurrentIndex(state_.loading ? 0 : 1);
    QString nombre = state_.cliente ? clientes::texto(*state_.cliente, "nombre") : QString();
    if (nombre.trimmed().isEmpty()) nombre = QStringLiteral("Cliente #") + QString::number(clienteId_);
    nombre_->setText(nombre);
    const Json vacio = Json::object();
    const Json& c = state_.cliente ? *state_.cliente : vacio;
    saldo_->setText(QStringLiteral("Saldo: ") + clientes::dinero(json_readers::field(c, "saldo")));
    credito_->setText(QStringLiteral("Crédito: ") + clientes::dinero(json_readers::field(c, "credito")));
    ventasCount_->setText(QStringLiteral("Ventas: ") + QString::number(state_.total));
    filtro_->setCurrentIndex(filtro_->findData(state_.tipoSaldo));

    for (PagerBar* p : {tablePager_, cardsPager_}) p->setPage(state_.currentPage, state_.lastPage, state_.total);
    const bool tabla = usaTabla();
    if (state_.ventas.empty()) {
        listStack_->setCurrentIndex(0);
    } else {
        if (tabla != tablaShown_) {
            if (tabla) rebuildTableActions();
            else rebuildCards();
            tablaShown_ = tabla;
        }
        listStack_->setCurrentIndex(tabla ? 1 : 2);
    }
    layoutHeader();
}

void VentasClienteScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (usaTabla() != tablaShown_) refreshView();
}

bool VentasClienteScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == header_) layoutHeader();
        else if (watched == listStack_ && usaTabla() != tablaShown_ && !state_.ventas.empty()) refreshView();
    }
    return QWidget::eventFilter(watched, event);
}

#include "screens/productos/ventas/ventas_producto_screen.h"

#include <stdexcept>

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "models/json_readers.h"
#include "screens/productos/ventas/ventas_producto_table_model.h"
#include "screens/ventas/abonar_venta_dialog.h"
#include "widgets/fila_fluida.h"
#include "services/productos_service.h"
#include "core/toast_service.h"
#include "services/ventas_service.h"
#include "core/api_error.h"
#include "core/json_cast.h"
#include "router/navigator.h"
#include "utils/theme_style.h"
#include "widgets/material_icons.h"
#include "widgets/pager_bar.h"
#include "widgets/busy_indicator.h"

using ventas_model::Venta;
using ventas_model::VentasResponse;
namespace vp = ventas_producto;

namespace {


int clampPage(qint64 v) { return static_cast<int>(qBound(qint64(0), v, qint64(1000000000))); }

QString textoDe(const Json& obj, const char* key) {
    return json_readers::tolerantText(json_readers::field(obj, key)).value_or(QString());
}

// The pager in the theme's secondary colour.
void pintarPager(PagerBar* pager) {
    const QString bg = cssColor(currentThemeColors().secondary);
    pager->setStyleSheet(QStringLiteral(
        "#PagerBar { background: %1; border-radius: 8px; }"
        "#PagerBar QLabel, #PagerBar QPushButton, #PagerBar QToolButton { color: white; }"
        "#PagerBar QPushButton, #PagerBar QToolButton { background: transparent; border: none; padding: 4px 8px; }"
        "#PagerBar QToolButton:disabled { color: rgba(255,255,255,90); }").arg(bg));
}

}  // namespace

VentasProductoScreen::VentasProductoScreen(VentasService& ventasService, ProductosService& productosService,
                                           int productoId, QWidget* parent)
    : QWidget(parent), ventas_(ventasService), productos_(productosService), productoId_(productoId) {
    setObjectName(QStringLiteral("VentasProductoScreen"));
    buildUi();
    refreshView();
    loadAll();
}

VentasProductoScreen::~VentasProductoScreen() = default;

bool VentasProductoScreen::usaTabla() const { return width() >= kTablaDesde; }
bool VentasProductoScreen::cabeceraEnFila() const { return header_->width() >= kCabeceraEnFila; }
bool VentasProductoScreen::loadingShown() const { return mainStack_->currentIndex() == 0; }

// --- loading --------------------------------------------------------------------------

QCoro::Task<void> VentasProductoScreen::loadAll() {
    QPointer<VentasProductoScreen> self(this);
    state_.loading = true;
    refreshView();
    bool productoLeido = false;
    try {
        const Json reply = co_await productos_.obtenerProducto(productoId_);
        if (!self) co_return;
        if (!reply.is_object()) throw std::runtime_error("Respuesta invalida del servidor");
        Json producto = normalizeJson(reply);
        if (const Json* inner = json_readers::field(producto, "producto")) {
            if (!inner->is_object()) throw std::runtime_error("Respuesta invalida del servidor");
            producto = Json(*inner);
        }
        state_.producto = std::move(producto);
        productoLeido = true;
    } catch (const std::exception& e) {
        if (self) ToastService::show(this, QStringLiteral("Error cargando producto/ventas: ") + apiErrorText(e), true);
    }
    if (!self) co_return;
    if (productoLeido) {
        co_await loadVentas(1);
        if (!self) co_return;
    }
    state_.loading = false;
    refreshView();
    emit loaded();
}

QCoro::Task<void> VentasProductoScreen::loadVentas(int page) {
    QPointer<VentasProductoScreen> self(this);
    try {
        const Json reply = co_await ventas_.obtenerVentasPorProducto(page, productoId_);
        if (!self) co_return;
        VentasResponse r = VentasResponse::fromJson(reply);
        state_.ventas = std::move(r.data);
        state_.currentPage = clampPage(r.currentPage);
        state_.lastPage = clampPage(r.lastPage);
        state_.total = r.total;
        model_->setVentas(state_.ventas);
        tableButtons_.clear();
        cardButtons_.clear();
        cards_.clear();
        tablaShown_ = !usaTabla();  // forces the shown view to be rebuilt
        refreshView();
    } catch (const std::exception& e) {
        if (self) ToastService::show(this, QStringLiteral("Error cargando ventas: ") + apiErrorText(e), true);
    }
    if (self) emit ventasShown();
}

QCoro::Task<void> VentasProductoScreen::abrirCobro(int ventaId) {
    QPointer<VentasProductoScreen> self(this);
    const std::optional<bool> result = co_await AbonarVentaDialog::abrir(this, ventas_, ventaId);
    if (!self) co_return;
    if (result && *result) co_await loadAll();
}

void VentasProductoScreen::verFactura(long long ventaId) {
    if (Navigator* n = Navigator::instance()) n->go(QStringLiteral("/ventas/factura/") + QString::number(ventaId));
}

void VentasProductoScreen::volver() { Navigator::back(QStringLiteral("/productos")); }

// --- view -----------------------------------------------------------------------------

void VentasProductoScreen::buildUi() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 8);

    title_ = makeScreenTitle(QStringLiteral("Ventas del producto"), this, false);
    col->addWidget(title_);

    mainStack_ = new QStackedWidget(this);
    QWidget* loading = busy_indicator::makePage(mainStack_);
    mainStack_->addWidget(loading);

    auto* content = new QWidget(mainStack_);
    auto* cl = new QVBoxLayout(content);
    cl->setContentsMargins(0, 0, 0, 0);

    // Header card: the product, its code and the sales count; refresh and back.
    header_ = new QFrame(content);
    header_->setObjectName(QStringLiteral("VentasProductoCabecera"));
    header_->setFrameShape(QFrame::StyledPanel);
    headerLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, header_);
    auto* texts = new QWidget(header_);
    auto* tl = new QVBoxLayout(texts);
    tl->setContentsMargins(0, 0, 0, 0);
    nombre_ = new QLabel(texts);
    QFont nf = nombre_->font();
    nf.setBold(true);
    nf.setPointSize(16);
    nombre_->setFont(nf);
    nombre_->setWordWrap(true);
    tl->addWidget(nombre_);
    auto* infoBox = new QWidget(texts);
    auto* info = new FilaFluida(infoBox);
    codigo_ = new QLabel(infoBox);
    ventasCount_ = new QLabel(infoBox);
    for (QLabel* l : {codigo_, ventasCount_}) {
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        info->addWidget(l);
    }
    tl->addWidget(infoBox);
    headerLayout_->addWidget(texts, 1);
    auto* buttons = new QWidget(header_);
    buttons->setObjectName(QStringLiteral("VentasProductoBotones"));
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
    headerLayout_->addWidget(buttons, 0);
    connect(refrescar_, &QPushButton::clicked, this, [this] { loadVentas(1); });
    connect(volver_, &QPushButton::clicked, this, &VentasProductoScreen::volver);
    header_->installEventFilter(this);
    cl->addWidget(header_);

    // The sales: the empty text, the table or the cards.
    listStack_ = new QStackedWidget(content);
    empty_ = new QLabel(QStringLiteral("Sin ventas para este producto"), listStack_);
    empty_->setObjectName(QStringLiteral("SinVentas"));
    empty_->setAlignment(Qt::AlignCenter);
    listStack_->addWidget(empty_);

    auto* tablePage = new QFrame(listStack_);
    tablePage->setFrameShape(QFrame::StyledPanel);
    auto* tpl = new QVBoxLayout(tablePage);
    table_ = new QTableView(tablePage);
    table_->setAccessibleName(QStringLiteral("Ventas del producto"));
    model_ = new VentasProductoTableModel(table_);
    table_->setModel(model_);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the row buttons instead of walking its cells.
    table_->setTabKeyNavigation(false);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(40);
    auto* hh = table_->horizontalHeader();
    // At least 1200 px of columns, so a narrow window scrolls instead of squeezing them.
    hh->setMinimumSectionSize(60);
    const int anchos[VentasProductoTableModel::ColumnCount] = {70, 200, 140, 110, 110, 110, 120, 120, 140, 120};
    for (int c = 0; c < VentasProductoTableModel::ColumnCount; ++c) table_->setColumnWidth(c, anchos[c]);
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
    cardsBody_->setObjectName(QStringLiteral("VentasProductoCards"));
    auto* cbl = new QVBoxLayout(cardsBody_);
    cbl->setSpacing(10);
    cardsScroll_->setWidget(cardsBody_);
    cpl->addWidget(cardsScroll_, 1);
    cardsPager_ = new PagerBar(QStringLiteral("ventas"), cardsPage);
    cpl->addWidget(cardsPager_);
    listStack_->addWidget(cardsPage);
    cl->addWidget(listStack_, 1);

    for (PagerBar* p : {tablePager_, cardsPager_}) {
        pintarPager(p);
        // A page change keeps the rows shown until the new page is stored.
        connect(p, &PagerBar::pageRequested, this, [this](int page) { loadVentas(page); });
    }
    mainStack_->addWidget(content);
    col->addWidget(mainStack_, 1);
}

QWidget* VentasProductoScreen::actionsFor(const Venta& v, QWidget* parent, QList<QToolButton*>* out) {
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
    if (vp::puedeCobrar(v)) {
        auto* cobrar = new QToolButton(box);
        cobrar->setIcon(MaterialIcons::icon(QStringLiteral("payments"), currentThemeColors().success));
        const QString tip = vp::cobrarTooltip(v);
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

void VentasProductoScreen::rebuildTableActions() {
    tableButtons_.clear();
    for (int r = 0; r < static_cast<int>(state_.ventas.size()); ++r) {
        QList<QToolButton*> buttons;
        table_->setIndexWidget(model_->index(r, VentasProductoTableModel::Acciones),
                               actionsFor(state_.ventas[static_cast<size_t>(r)], table_->viewport(), &buttons));
        tableButtons_ << buttons;
    }
}

void VentasProductoScreen::rebuildCards() {
    auto* layout = static_cast<QVBoxLayout*>(cardsBody_->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    cards_.clear();
    cardButtons_.clear();
    for (const Venta& v : state_.ventas) {
        const vp::VentaTextos t = vp::textosDe(v);
        auto* card = new QFrame(cardsBody_);
        card->setObjectName(QStringLiteral("VentaCard"));
        card->setFrameShape(QFrame::StyledPanel);
        auto* c = new QVBoxLayout(card);
        auto* head = new QLabel(QStringLiteral("Venta #") + t.id + QStringLiteral(" · ") + t.documento, card);
        QFont bf = head->font();
        bf.setBold(true);
        head->setFont(bf);
        c->addWidget(head);
        const QStringList lines = {QStringLiteral("Cliente: ") + t.cliente,   QStringLiteral("Estado: ") + t.estado,
                                   QStringLiteral("Condición: ") + t.condicion, QStringLiteral("Cobro: ") + t.cobro,
                                   QStringLiteral("Total: ") + t.total,       QStringLiteral("Saldo: ") + t.saldo,
                                   QStringLiteral("Fecha: ") + t.fecha};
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

QList<QToolButton*> VentasProductoScreen::actionButtons(int row) const {
    const auto& list = usaTabla() ? tableButtons_ : cardButtons_;
    return row >= 0 && row < list.size() ? list[row] : QList<QToolButton*>();
}

void VentasProductoScreen::layoutHeader() {
    const auto direction = cabeceraEnFila() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (headerLayout_->direction() != direction) headerLayout_->setDirection(direction);
}

void VentasProductoScreen::refreshView() {
    mainStack_->setCurrentIndex(state_.loading ? 0 : 1);

    QString nombre = state_.producto ? textoDe(*state_.producto, "nombre") : QString();
    if (nombre.isEmpty()) nombre = QStringLiteral("Producto #") + QString::number(productoId_);
    nombre_->setText(nombre);
    const QString codigo = state_.producto ? textoDe(*state_.producto, "codigo_barra") : QString();
    codigo_->setText(QStringLiteral("Código: ") + codigo);
    codigo_->setVisible(!codigo.isEmpty());
    ventasCount_->setText(QStringLiteral("Ventas: ") + QString::number(state_.total));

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

void VentasProductoScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (usaTabla() != tablaShown_) refreshView();
}

bool VentasProductoScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == header_ && event->type() == QEvent::Resize) layoutHeader();
    return QWidget::eventFilter(watched, event);
}

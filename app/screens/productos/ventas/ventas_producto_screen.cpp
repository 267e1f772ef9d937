#include "screens/productos/ventas/ventas_producto_screen.h"

#include <stdexcept>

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

#include "models/json_readers.h"
#include "screens/productos/ventas/ventas_producto_table_model.h"
#include "screens/ventas_registro/ventas_registro_lista.h"
#include "screens/ventas_registro/abonar_venta_dialog.h"
#include "widgets/fila_fluida.h"
#include "services/productos_service.h"
#include "core/toast_service.h"
#include "services/ventas_service.h"
#include "core/api_error.h"
#include "core/json_cast.h"
#include "core/navigator.h"
#include "utils/theme_style.h"
#include "widgets/material_icons.h"
#include "widgets/busy_indicator.h"

using ventas_model::Venta;
using ventas_model::VentasResponse;
namespace vp = ventas_producto;

namespace {

int clampPage(qint64 v) { return static_cast<int>(qBound(qint64(0), v, qint64(1000000000))); }

QString textoDe(const Json& obj, const char* key) {
    return json_readers::tolerantText(json_readers::field(obj, key)).value_or(QString());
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
    QString failed;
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
        if (!self) co_return;
        failed = QStringLiteral("Error cargando producto/ventas: ") + apiErrorText(e);
        ToastService::show(this, failed, true);
    }
    if (!self) co_return;
    if (productoLeido) {
        co_await loadVentas(1);
        if (!self) co_return;
    }
    state_.loading = false;
    refreshView();
    // Without its record the page has no sales to show: it says why, with "Reintentar".
    if (!failed.isEmpty()) lista_->setError(failed);
    emit loaded();
}

QCoro::Task<void> VentasProductoScreen::loadVentas(int page) {
    QPointer<VentasProductoScreen> self(this);
    const quint64 seq = ++ventasSeq_;
    try {
        const Json reply = co_await ventas_.obtenerVentasPorProducto(page, productoId_);
        if (!self || seq != ventasSeq_) co_return;  // closed, or a newer page owns the list
        VentasResponse r = VentasResponse::fromJson(reply);
        state_.ventas = std::move(r.data);
        state_.currentPage = clampPage(r.currentPage);
        state_.lastPage = clampPage(r.lastPage);
        state_.total = r.total;
        model_->setVentas(state_.ventas);
        lista_->nuevaPagina(usaTabla());
        refreshView();
    } catch (const std::exception& e) {
        if (!self || seq != ventasSeq_) co_return;
        const QString text = QStringLiteral("Error cargando ventas: ") + apiErrorText(e);
        ToastService::show(this, text, true);
        // Sales already shown stay; a page with none says why instead of its empty text.
        if (state_.ventas.empty()) lista_->setError(text);
    }
    if (self) emit ventasShown();
}

QCoro::Task<void> VentasProductoScreen::abrirCobro(qint64 ventaId) {
    QPointer<VentasProductoScreen> self(this);
    const std::optional<bool> result = co_await AbonarVentaDialog::abrir(this, ventas_, ventaId);
    if (!self) co_return;
    if (result && *result) co_await loadAll();
}

void VentasProductoScreen::verFactura(long long ventaId) {
    Navigator::go(QStringLiteral("/ventas/factura/") + QString::number(ventaId));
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
    model_ = new VentasProductoTableModel(this);
    VentasRegistroLista::Config lista;
    lista.vacio = QStringLiteral("Sin ventas para este producto");
    lista.vacioNombre = QStringLiteral("SinVentas");
    lista.tablaNombre = QStringLiteral("Ventas del producto");
    // At least 1200 px of columns.
    lista.anchos = {70, 200, 140, 110, 110, 110, 120, 120, 140, 120};
    lista.anchoMinimo = 60;
    lista.cardsNombre = QStringLiteral("VentasProductoCards");
    lista.cardNombre = QStringLiteral("VentaCard");
    lista.pagersEnColor = true;
    lista.lineas = [](const vp::VentaTextos& t) {
        return QStringList{QStringLiteral("Cliente: ") + t.cliente,     QStringLiteral("Estado: ") + t.estado,
                           QStringLiteral("Condición: ") + t.condicion, QStringLiteral("Cobro: ") + t.cobro,
                           QStringLiteral("Total: ") + t.total,         QStringLiteral("Saldo: ") + t.saldo,
                           QStringLiteral("Fecha: ") + t.fecha};
    };
    lista.puedeCobrar = [](const Venta& v) { return vp::puedeCobrar(v); };
    lista_ = new VentasRegistroLista(model_, std::move(lista), content);
    connect(lista_, &VentasRegistroLista::facturaPedida, this, &VentasProductoScreen::verFactura);
    connect(lista_, &VentasRegistroLista::cobroPedido, this, [this](qint64 id) { abrirCobro(id); });
    connect(lista_, &VentasRegistroLista::paginaPedida, this, [this](int page) { loadVentas(page); });
    connect(lista_, &VentasRegistroLista::reintentoPedido, this, [this] { loadAll(); });
    cl->addWidget(lista_, 1);

    mainStack_->addWidget(content);
    col->addWidget(mainStack_, 1);
}

QList<QToolButton*> VentasProductoScreen::actionButtons(int row) const { return lista_->actionButtons(row, usaTabla()); }
QTableView* VentasProductoScreen::table() const { return lista_->table(); }
PagerBar* VentasProductoScreen::tablePager() const { return lista_->tablePager(); }
PagerBar* VentasProductoScreen::cardsPager() const { return lista_->cardsPager(); }
QList<QFrame*> VentasProductoScreen::cards() const { return lista_->cards(); }
QLabel* VentasProductoScreen::emptyLabel() const { return lista_->emptyLabel(); }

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

    lista_->setPage(state_.currentPage, state_.lastPage, state_.total);
    lista_->mostrar(usaTabla());
    layoutHeader();
}

void VentasProductoScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (usaTabla() != lista_->tablaShown()) refreshView();
}

bool VentasProductoScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == header_ && event->type() == QEvent::Resize) layoutHeader();
    return QWidget::eventFilter(watched, event);
}

#include "moc_ventas_producto_screen.cpp"

#include "screens/clientes/ventas_cliente_screen.h"

#include <stdexcept>

#include <QComboBox>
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
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "core/session_view.h"
#include "screens/clientes/clientes_formato.h"
#include "screens/clientes/ventas_cliente_table_model.h"
#include "screens/ventas_registro/ventas_registro_lista.h"
#include "screens/ventas_registro/abonar_venta_dialog.h"
#include "services/clientes_service.h"
#include "services/ventas_service.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/material_icons.h"

using ventas_model::Venta;
using ventas_model::VentasResponse;

namespace {

int ventasClientePage(qint64 v) { return static_cast<int>(qBound(qint64(0), v, qint64(1000000000))); }

}  // namespace

VentasClienteScreen::VentasClienteScreen(VentasService& ventasService, ClientesService& clientesService, qint64 clienteId,
                                         const SessionView& session, QWidget* parent)
    : QWidget(parent), ventas_(ventasService), clientes_(clientesService), clienteId_(clienteId), session_(session) {
    setObjectName(QStringLiteral("VentasClienteScreen"));
    buildUi();
    refreshView();
    loadAll();
}

VentasClienteScreen::~VentasClienteScreen() = default;

bool VentasClienteScreen::usaTabla() const { return lista_->width() >= kTablaDesde; }
bool VentasClienteScreen::cabeceraEnFila() const { return header_->width() >= kCabeceraEnFila; }
bool VentasClienteScreen::loadingShown() const { return mainStack_->currentIndex() == 0; }

// --- loading --------------------------------------------------------------------------

QCoro::Task<void> VentasClienteScreen::loadAll() {
    QPointer<VentasClienteScreen> self(this);
    state_.loading = true;
    refreshView();
    QString failed;
    bool leido = false;
    try {
        auto task = clientes_.obtenerCliente(clienteId_);
        const Json reply = co_await std::move(task);
        if (!self) co_return;
        if (!reply.is_object()) throw std::runtime_error("Respuesta inválida del servidor");
        state_.cliente = normalizeJson(reply);
        leido = true;
    } catch (const std::exception& e) {
        if (!self) co_return;
        failed = QStringLiteral("Error cargando cliente/ventas: ") + apiErrorText(e);
        ToastService::show(this, failed, true);
    }
    if (!self) co_return;
    if (leido) {
        auto page = loadVentas(1);
        co_await std::move(page);
        if (!self) co_return;
    }
    state_.loading = false;
    refreshView();
    // Without its record the page has no sales to show: it says why, with "Reintentar".
    if (!failed.isEmpty()) lista_->setError(failed);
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

void VentasClienteScreen::elegirFiltro(const QString& tipoSaldo) {
    const QString v = tipoSaldo.isEmpty() ? QStringLiteral("all") : tipoSaldo;
    if (v == state_.tipoSaldo) return;
    state_.tipoSaldo = v;
    loadVentas(1);
}

QCoro::Task<void> VentasClienteScreen::abrirCobro(qint64 ventaId) {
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
    Navigator::go(QStringLiteral("/ventas/factura/") + QString::number(ventaId));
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

    model_ = new VentasClienteTableModel(this);
    VentasRegistroLista::Config lista;
    lista.vacio = QStringLiteral("Sin ventas para este cliente");
    lista.tablaNombre = QStringLiteral("Ventas del cliente");
    // At least 1200 px of columns.
    lista.anchos = {80, 220, 140, 120, 120, 130, 130, 150, 120};
    lista.cardNombre = QStringLiteral("VentaClienteCard");
    lista.lineas = [](const ventas_cliente::VentaTextos& t) {
        return QStringList{QStringLiteral("Estado: ") + t.estado, QStringLiteral("Condición: ") + t.condicion,
                           QStringLiteral("Cobro: ") + t.cobro,   QStringLiteral("Total: ") + t.total,
                           QStringLiteral("Saldo: ") + t.saldo,   QStringLiteral("Fecha: ") + t.fecha};
    };
    lista.puedeCobrar = [this](const Venta& v) {
        return ventas_cliente::puedeCobrar(v, session_.hasPermission(QStringLiteral("ventas.abonar")));
    };
    lista_ = new VentasRegistroLista(model_, std::move(lista), content);
    connect(lista_, &VentasRegistroLista::facturaPedida, this, &VentasClienteScreen::verFactura);
    connect(lista_, &VentasRegistroLista::cobroPedido, this, [this](qint64 id) { abrirCobro(id); });
    connect(lista_, &VentasRegistroLista::paginaPedida, this, [this](int page) { loadVentas(page); });
    connect(lista_, &VentasRegistroLista::reintentoPedido, this, [this] { loadAll(); });
    cl->addWidget(lista_, 1);
    lista_->installEventFilter(this);

    mainStack_->addWidget(content);
    col->addWidget(mainStack_, 1);
}

QList<QToolButton*> VentasClienteScreen::actionButtons(int row) const { return lista_->actionButtons(row, usaTabla()); }
QTableView* VentasClienteScreen::table() const { return lista_->table(); }
PagerBar* VentasClienteScreen::tablePager() const { return lista_->tablePager(); }
PagerBar* VentasClienteScreen::cardsPager() const { return lista_->cardsPager(); }
QList<QFrame*> VentasClienteScreen::cards() const { return lista_->cards(); }
QLabel* VentasClienteScreen::emptyLabel() const { return lista_->emptyLabel(); }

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

    lista_->setPage(state_.currentPage, state_.lastPage, state_.total);
    lista_->mostrar(usaTabla());
    layoutHeader();
}

void VentasClienteScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (usaTabla() != lista_->tablaShown()) refreshView();
}

bool VentasClienteScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == header_) layoutHeader();
        else if (watched == lista_ && usaTabla() != lista_->tablaShown() && !state_.ventas.empty()) refreshView();
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_ventas_cliente_screen.cpp"

/*
 * Shows one product as a page with its facts, branch stock, recipe, picture and a preview of its
 * printed label. The constructor builds the widgets once; after that state_ holds the data,
 * render() copies it into the widgets and actualizarBotones() derives the buttons from it.
 * cargar() fills state_ from the backend, while transferir() and imprimirEtiqueta() run the user's
 * actions and hold a busy flag meanwhile. These are coroutines, and the page can be destroyed
 * while one waits, so they test a QPointer to it before touching members again. Loads and previews
 * also carry a generation number, so that a newer run replaces an older one.
 */
#include "utils/theme_style.h"
#include "screens/productos/detalle/ver_producto_screen.h"

#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPdfDocument>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTemporaryFile>
#include <QToolButton>
#include <QVBoxLayout>

#include "screens/productos/detalle/etiquetas_pdf.h"
#include "screens/productos/stock/stock_dialog_openers.h"
#include "screens/stock/stock_dialog_support.h"
#include "screens/productos/detalle/ver_producto_datos.h"
#include "core/api_client.h"
#include "services/empresa_service.h"
#include "services/empresa_actual.h"
#include "core/http_client.h"
#include "services/productos_service.h"
#include "core/toast_service.h"
#include "core/api_error.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "printing/pdf_print.h"
#include "widgets/busy_indicator.h"
#include "widgets/material_icons.h"
#include "widgets/plain_label.h"
#include "widgets/remote_photo.h"
#include "widgets/scroll_page.h"

namespace {

constexpr int kFotoLado = 160;
constexpr int kFotoRadio = 12;
// Below this width "Ver ventas" and "Ver movimientos" stand one above the other.
constexpr int kAnchoBotonesJuntos = 420;

// These texts must match the labels of filasDatos() exactly, because render() finds the value
// label by them. Their order here is the order of the rows on the page.
const char* const kEtiquetasFilas[] = {"ID",        "Código",          "Precio compra", "Precio",
                                       "Tipo",      "Existencias actuales", "Stock total",
                                       "Sucursales con stock", "Sucursal actual", "Categoría",
                                       "Marca",     "Proveedor",       "Unidad",        "Impuesto",
                                       "Acumula Puntos"};

QPushButton* boton(const QString& icono, const QString& texto, QWidget* parent) {
    auto* b = new QPushButton(MaterialIcons::icon(icono, themeIconColor()), texto, parent);
    b->setAccessibleName(texto);
    // Keeps Enter from pressing the button when the page is shown inside a dialog.
    b->setAutoDefault(false);
    return b;
}

QFrame* tarjeta(QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setFrameShape(QFrame::StyledPanel);
    return card;
}

// Deletes at once, not through deleteLater(), so it must not run from a signal of a widget inside
// the layout. Deleting a layout does not delete the widgets it arranges: they would stay on the
// card as its children, which is why each is deleted by hand.
void vaciar(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        // A nested layout is its own item: empty it, then the one delete below frees it.
        if (QLayout* l = item->layout()) vaciar(l);
        delete item;
    }
}

}  // namespace

VerProductoScreen::VerProductoScreen(ProductosService& service, EmpresaService& empresa, qint64 productoId, Query query,
                                     QWidget* parent)
    : QWidget(parent), service_(service), empresa_(empresa), productoId_(productoId), query_(std::move(query)) {
    // The order matters: render() and cargar() use the widgets that buildUi() creates, and
    // rendering before the load gives the page something to show while the reply is awaited.
    buildUi();
    render();
    cargar();
}

VerProductoScreen::~VerProductoScreen() {
    // The document reads from the buffer, a member that ends before the document does.
    if (documento_) documento_->close();
}

QString VerProductoScreen::caminoDeVuelta() const { return ver_producto::caminoDeVuelta(query_); }

// The field accepts free text, as its digits-only hint does not validate; turning that text into a
// count is left to the label code.
int VerProductoScreen::cantidadEtiquetas() const { return etiquetas::cantidadEtiquetas(cantidad_->text()); }

QString VerProductoScreen::valorFila(const QString& etiqueta) const {
    // An unknown label gives a null pointer here, and so an empty text.
    const QLabel* l = filas_.value(etiqueta);
    return l ? l->text() : QString();
}

bool VerProductoScreen::contenidoVisible() const { return stack_->currentWidget() == contenido_; }

// The page's own buttons leave through this one method: back, duplicate, sales and movements.
void VerProductoScreen::irA(const QString& location) {
    Navigator::go(location);
}

// --- loading --------------------------------------------------------------------------

QCoro::Task<void> VerProductoScreen::cargar() {
    // The pointer lives in the coroutine's frame and turns null when the page is destroyed, which
    // the bare this cannot tell.
    QPointer<VerProductoScreen> self(this);
    // If load 1 is still waiting when load 2 starts, cargaGen_ becomes 2; load 1 then resumes with
    // gen 1, finds the mismatch and returns without storing or emitting. The test below reads self
    // first, so the counter is not read from a destroyed page.
    const int gen = ++cargaGen_;
    // Only the latest load stores what it read; an older one that ends later is dropped.
    auto vigente = [&] { return self && gen == cargaGen_; };
    try {
        const Json reply = co_await service_.obtenerProducto(productoId_);
        if (!vigente()) co_return;
        auto detalle = ver_producto::leerDetalle(reply);
        // detalle is dereferenced further down, so this call must not return.
        if (!detalle) json_readers::failInvalidReply();

        QString logo;
        // A try of its own, so that a failure here does not reach the outer handler, which would
        // report the product as not loaded.
        try {
            auto read = EmpresaActual::obtener(empresa_.client());
            const Json e = co_await read;
            if (!vigente()) co_return;
            if (const auto empresa = ver_producto::extractEmpresaMap(e))
                logo = ver_producto::logoUrl(ApiClient::baseUrl(), *empresa);
        } catch (...) {
            // Without the company record the labels simply carry no logo.
        }
        // Checked again because an exception from the company read skips the check inside the try.
        if (!vigente()) co_return;

        // Stored together, after both reads have ended, so the page does not mix the new record
        // with the stock, recipe or logo of the previous one.
        state_.producto = std::move(detalle->producto);
        state_.receta = std::move(detalle->ingredientes);
        state_.stocks = std::move(detalle->stocks);
        state_.logoUrl = logo;
        state_.error.clear();
        // The content appears now, without waiting for the branches. During a first load loading
        // is still set, so the buttons of the top bar stay hidden until the last render() below.
        render();
        mostrarNuevosDatos();

        // The branches serve only the transfer, which reads them again (and says why it
        // cannot) when this read failed.
        try {
            QCoro::Task<Json> lookups = stock_dialog_support::leerSucursales(service_);
            Json sucursales = co_await std::move(lookups);
            if (!vigente()) co_return;
            state_.sucursales = std::move(sucursales);
        } catch (const std::exception&) {
            // Otherwise the failure is dropped: the product is already on screen and the load ends
            // normally.
            if (!vigente()) co_return;
        }
    } catch (const std::exception& e) {
        if (!vigente()) co_return;
        // A failed read leaves what an earlier load stored; without it the page says why
        // (only a product the backend says is missing is "not found").
        if (!state_.producto)
            state_.error = isNotFoundError(e) ? QString() : QStringLiteral("Error cargando producto: ") + apiErrorText(e);
        else
            ToastService::show(this, QStringLiteral("Error cargando producto: ") + apiErrorText(e), true);
    }
    // Reached after a success and after a handled failure alike, so cargaTerminada says that the
    // load ended, not that it worked. A superseded load does not emit it.
    if (!vigente()) co_return;
    state_.loading = false;
    render();
    emit cargaTerminada();
}

// --- actions --------------------------------------------------------------------------

QCoro::Task<void> VerProductoScreen::transferir() {
    // The order of the tests matters: the record is dereferenced in the last one, so its presence
    // comes first.
    if (!state_.producto || state_.transfiriendo || !ver_producto::puedeTransferir(*state_.producto)) co_return;
    QPointer<VerProductoScreen> self(this);
    // Set before the first co_await, so a second click made during the wait finds it and returns.
    state_.transfiriendo = true;
    actualizarBotones();
    try {
        // A second try at the branches; should it fail too, the dialog reads them and says why.
        if (state_.sucursales.empty()) {
            // The list is empty when the read in cargar() failed or has not finished yet.
            try {
                QCoro::Task<Json> lookups = stock_dialog_support::leerSucursales(service_);
                Json sucursales = co_await std::move(lookups);
                if (!self) co_return;
                state_.sucursales = std::move(sucursales);
            } catch (const std::exception&) {
                if (!self) co_return;
            }
        }
        const stock_dialogs::Opener& opener = stock_dialogs::transfer();
        if (!opener) {
            ToastService::show(this, QStringLiteral("La transferencia de stock no está disponible."), true);
        } else {
            // Captures the QPointer and not this, because the callback may be called after the
            // page is gone. cargar() does not set loading, so the current content stays visible
            // while the data is read again.
            auto recargar = [self] {
                if (self) self->cargar();
            };
            co_await opener(this, *state_.producto, service_, state_.sucursales, recargar);
        }
    } catch (const std::exception& e) {
        // The dialog reports its own failures; this is for one that escaped it.
        if (self) ToastService::show(this, apiErrorMessage(e, QStringLiteral("No se pudo transferir el stock.")), true);
    }
    // A success, a missing opener and a reported failure all end here, so the button is enabled
    // again in each case; a destroyed page has nothing left to reset.
    if (!self) co_return;
    state_.transfiriendo = false;
    actualizarBotones();
}

QCoro::Task<void> VerProductoScreen::imprimirEtiqueta() {
    if (!state_.producto || state_.imprimiendo) co_return;
    QPointer<VerProductoScreen> self(this);
    state_.imprimiendo = true;
    actualizarBotones();
    // Copied before the wait, because a reload that ends meanwhile replaces state_.producto. The
    // count is read here too, so the print follows what the field held at the click.
    const Json producto = *state_.producto;
    const int cantidad = cantidadEtiquetas();
    const QByteArray logo = co_await etiquetas::descargarLogo(state_.logoUrl);
    if (!self) co_return;
    const etiquetas::Etiqueta etiqueta = etiquetas::prepararEtiqueta(producto, logo);
    if (!etiqueta.errorBarras.isEmpty()) {
        // A label without its barcode is of no use at the till: say why instead.
        ToastService::show(this, QStringLiteral("No se puede imprimir la etiqueta: ") + etiqueta.errorBarras, true);
    } else {
        const QByteArray pdf = etiquetas::buildEtiquetaPdf(etiqueta, cantidad);
        // The dialog hangs off the window, which outlives this page if the user leaves meanwhile.
        printPdfWithDialog(pdf, window());
        // No co_await stands before this check, but the print dialog can process events, and the
        // page may be destroyed before the call returns.
        if (!self) co_return;
    }
    // Also reached when the barcode was refused, so the user can try again.
    state_.imprimiendo = false;
    actualizarBotones();
}

// --- picture and preview --------------------------------------------------------------

QLabel* VerProductoScreen::fotoLabel() const { return foto_->label(); }

QCoro::Task<void> VerProductoScreen::refrescarVistaPrevia() {
    if (!state_.producto) co_return;
    QPointer<VerProductoScreen> self(this);
    // Loads and edits of the count both start a preview. If the count goes from 1 to 3 while the
    // logo is being fetched, the first run finds a newer number and stops, and the second one
    // draws.
    const int gen = ++vistaGen_;
    const Json producto = *state_.producto;
    const QByteArray logo = co_await etiquetas::descargarLogo(state_.logoUrl);
    if (!self || gen != vistaGen_) co_return;
    const etiquetas::Etiqueta etiqueta = etiquetas::prepararEtiqueta(producto, logo);
    avisoEtiqueta_->setText(etiqueta.errorBarras.isEmpty()
                                ? QString()
                                : QStringLiteral("La etiqueta no lleva código de barras: ") + etiqueta.errorBarras);
    avisoEtiqueta_->setVisible(!etiqueta.errorBarras.isEmpty());

    // Unlike the print, the preview reads the count after the wait, so it shows what the field
    // holds now.
    QByteArray pdf = etiquetas::buildEtiquetaPdf(etiqueta, cantidadEtiquetas());
    // The document reads from the buffer, and the buffer from vistaBytes_ without a copy, so they
    // are closed in that order before the bytes are replaced. QBuffer also ignores setBuffer()
    // while it is open. The bytes are a member because the document still needs them after this
    // method ends.
    documento_->close();
    vistaBuffer_.close();
    vistaBytes_ = std::move(pdf);
    vistaBuffer_.setBuffer(&vistaBytes_);
    vistaBuffer_.open(QIODevice::ReadOnly);
    documento_->load(&vistaBuffer_);
    // Every page is the same label: the first one stands for the document.
    QPixmap pagina;
    if (documento_->status() == QPdfDocument::Status::Ready && documento_->pageCount() > 0) {
        const QSizeF pt = documento_->pagePointSize(0);
        const QSize area = vistaPrevia_->contentsRect().size() - QSize(24, 24);
        // Fits the page into the label with its proportions kept. A page of 200x100 points in an
        // area of 400x260 becomes 400x200; with a pixel ratio of 2 it is rendered at 800x400 and
        // still takes up 400x200 on screen.
        const QSizeF ajustada = pt.scaled(QSizeF(area), Qt::KeepAspectRatio);
        const qreal dpr = devicePixelRatioF();
        const QImage render = documento_->render(0, (ajustada * dpr).toSize());
        // The page is paper: white under the label's transparent pictures.
        QImage img(render.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        p.drawImage(0, 0, render);
        // Painting has to end before the image is changed and converted below.
        p.end();
        // Set after the drawing, so that the painter works in raw pixels and the render lands one
        // to one.
        img.setDevicePixelRatio(dpr);
        pagina = QPixmap::fromImage(img);
    }
    vistaPrevia_->setPixmap(pagina);
    // Each label is a page of its own, so the page count is the number of labels.
    const int paginas = documento_->pageCount();
    paginasVista_->setText(paginas == 1 ? QStringLiteral("1 etiqueta")
                                        : QString::number(paginas) + QStringLiteral(" etiquetas"));
    emit vistaPreviaActualizada();
}

// --- view -----------------------------------------------------------------------------

void VerProductoScreen::buildUi() {
    // The top bar sits above the stack and stays in view whichever of the four stack pages is
    // current: loading, not found, failure or content.
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 8);

    auto* bar = new QHBoxLayout();
    atras_ = makeBarButton(QStringLiteral("arrow_back"), QStringLiteral("Volver"), this, 24);
    connect(atras_, &QToolButton::clicked, this, [this] { irA(caminoDeVuelta()); });
    bar->addWidget(atras_);
    auto* titulo = new QLabel(QStringLiteral("Detalle de Producto"), this);
    QFont tf = titulo->font();
    tf.setPointSize(16);
    tf.setBold(true);
    titulo->setFont(tf);
    bar->addWidget(titulo);
    bar->addStretch(1);
    duplicar_ = boton(QStringLiteral("content_copy"), QStringLiteral("Duplicar"), this);
    connect(duplicar_, &QPushButton::clicked, this,
            [this] { irA(QStringLiteral("/productos/nuevo?duplicar=") + QString::number(productoId_)); });
    bar->addWidget(duplicar_);
    imprimirBarra_ = boton(QStringLiteral("print"), QStringLiteral("Imprimir etiqueta"), this);
    connect(imprimirBarra_, &QPushButton::clicked, this, [this] { imprimirEtiqueta(); });
    bar->addWidget(imprimirBarra_);
    col->addLayout(bar);

    stack_ = new QStackedWidget(this);
    col->addWidget(stack_, 1);

    cargando_ = new QWidget(stack_);
    {
        auto* l = new QVBoxLayout(cargando_);
        auto* ring = new QProgressBar(cargando_);
        // Equal limits of 0 make the bar an endless busy indicator, as the load has no measurable
        // progress.
        ring->setRange(0, 0);
        ring->setTextVisible(false);
        ring->setMaximumWidth(200);
        ring->setAccessibleName(QStringLiteral("Cargando"));
        l->addStretch(1);
        l->addWidget(ring, 0, Qt::AlignCenter);
        l->addStretch(1);
    }
    stack_->addWidget(cargando_);

    mensaje_ = new QLabel(QStringLiteral("No se encontró el producto"), stack_);
    mensaje_->setAlignment(Qt::AlignCenter);
    stack_->addWidget(mensaje_);

    const busy_indicator::RetryPage fallo = busy_indicator::makeRetryPage(stack_, QString(), QString());
    fallo_ = fallo.page;
    falloTexto_ = fallo.text;
    // QLabel guesses the format by default, and an error text with tags in it would be rendered as
    // markup.
    falloTexto_->setTextFormat(Qt::PlainText);
    stack_->addWidget(fallo_);
    connect(fallo.retry, &QPushButton::clicked, this, [this] {
        // cargar() leaves this flag alone, so it is set here. There is no record at this point, so
        // render() switches to the loading page before the new read starts.
        state_.loading = true;
        state_.error.clear();
        render();
        cargar();
    });

    const ScrollPage page = makeScrollPage(stack_);
    contenido_ = page.scroll;
    QWidget* cuerpo = page.column;
    QVBoxLayout* columna = page.layout;
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(12);
    stack_->addWidget(page.scroll);

    // Main card.
    auto* principal = tarjeta(cuerpo);
    auto* pl = new QVBoxLayout(principal);
    pl->setSpacing(6);
    {
        foto_ = new RemotePhoto(QSize(kFotoLado, kFotoLado), RemotePhoto::Fit::Cover, kFotoRadio, principal);
        foto_->label()->setAccessibleName(QStringLiteral("Foto del producto"));
        // Passes the picture's signal on as the page's own.
        connect(foto_, &RemotePhoto::shown, this, &VerProductoScreen::fotoMostrada);
        auto* fila = new QHBoxLayout();
        fila->addWidget(foto_);
        fila->addStretch(1);
        pl->addLayout(fila);
    }
    nombre_ = makePlainLabel(QString(), principal, {.bold = true});
    QFont nf = nombre_->font();
    nf.setPointSize(22);
    nombre_->setFont(nf);
    pl->addWidget(nombre_);
    descripcion_ = makePlainLabel(QString(), principal);
    QFont df = descripcion_->font();
    df.setPointSize(14);
    descripcion_->setFont(df);
    pl->addWidget(descripcion_);

    // The rows are built once with empty values; render() later fills them through filas_, so a
    // reload creates no new row widgets.
    for (const char* e : kEtiquetasFilas) {
        const QString etiqueta = QString::fromUtf8(e);
        auto* fila = new QHBoxLayout();
        fila->setSpacing(0);
        auto* l = new QLabel(etiqueta + QStringLiteral(": "), principal);
        QFont bf = l->font();
        bf.setBold(true);
        l->setFont(bf);
        auto* v = new QLabel(principal);
        v->setTextFormat(Qt::PlainText);
        v->setWordWrap(true);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Read as its value; the field it belongs to is its description.
        v->setAccessibleDescription(etiqueta);
        l->setBuddy(v);
        fila->addWidget(l, 0, Qt::AlignTop);
        fila->addWidget(v, 1);
        pl->addLayout(fila);
        filas_.insert(etiqueta, v);
    }

    transferir_ = boton(QStringLiteral("compare_arrows"), QStringLiteral("Transferir a otra sucursal"), principal);
    connect(transferir_, &QPushButton::clicked, this, [this] { transferir(); });
    {
        auto* fila = new QHBoxLayout();
        fila->addWidget(transferir_);
        fila->addStretch(1);
        pl->addLayout(fila);
    }
    // Kept as a plain QBoxLayout because resizeEvent() changes its direction, which QHBoxLayout
    // and QVBoxLayout are not meant for.
    verLayout_ = new QBoxLayout(QBoxLayout::LeftToRight);
    verVentas_ = boton(QStringLiteral("receipt_long"), QStringLiteral("Ver ventas"), principal);
    connect(verVentas_, &QPushButton::clicked, this,
            [this] { irA(QStringLiteral("/productos/") + QString::number(productoId_) + QStringLiteral("/ventas")); });
    verMovimientos_ = boton(QStringLiteral("inventory"), QStringLiteral("Ver movimientos"), principal);
    connect(verMovimientos_, &QPushButton::clicked, this, [this] {
        irA(QStringLiteral("/productos/") + QString::number(productoId_) + QStringLiteral("/movimientos"));
    });
    verLayout_->addWidget(verVentas_);
    verLayout_->addWidget(verMovimientos_);
    verLayout_->addStretch(1);
    pl->addLayout(verLayout_);

    // Label block.
    {
        auto* caption = new QLabel(QStringLiteral("Cantidad de etiquetas"), principal);
        cantidad_ = new QLineEdit(QStringLiteral("1"), principal);
        cantidad_->setFixedWidth(80);
        cantidad_->setInputMethodHints(Qt::ImhDigitsOnly);
        cantidad_->setAccessibleName(QStringLiteral("Cantidad de etiquetas"));
        caption->setBuddy(cantidad_);
        // The preview follows the count once the user is done typing, not at each key.
        connect(cantidad_, &QLineEdit::editingFinished, this, [this] { refrescarVistaPrevia(); });
        imprimirBloque_ = boton(QStringLiteral("print"), QStringLiteral("Imprimir etiqueta"), principal);
        connect(imprimirBloque_, &QPushButton::clicked, this, [this] { imprimirEtiqueta(); });
        auto* fila = new QHBoxLayout();
        fila->addWidget(caption);
        fila->addWidget(cantidad_);
        fila->addWidget(imprimirBloque_);
        fila->addStretch(1);
        pl->addLayout(fila);

        // A child of the page, so it is deleted after the page's members; the destructor closes it
        // earlier for that reason.
        documento_ = new QPdfDocument(this);
        vistaPrevia_ = new QLabel(principal);
        // The fixed size keeps a new pixmap from resizing the label, whose contents area
        // refrescarVistaPrevia() uses to scale the next one.
        vistaPrevia_->setFixedSize(420, 285);
        vistaPrevia_->setAlignment(Qt::AlignCenter);
        vistaPrevia_->setFrameShape(QFrame::StyledPanel);
        vistaPrevia_->setStyleSheet(QStringLiteral("QLabel { background: #e0e0e0; }"));
        vistaPrevia_->setAccessibleName(QStringLiteral("Vista previa de la etiqueta"));
        pl->addWidget(vistaPrevia_, 0, Qt::AlignLeft);
        paginasVista_ = new QLabel(principal);
        pl->addWidget(paginasVista_);
        avisoEtiqueta_ = makePlainLabel(QString(), principal);
        avisoEtiqueta_->setStyleSheet(QStringLiteral("color: #c62828;"));
        avisoEtiqueta_->hide();
        pl->addWidget(avisoEtiqueta_);
    }
    columna->addWidget(principal);

    // Stock per branch.
    stockCard_ = tarjeta(cuerpo);
    {
        auto* l = new QVBoxLayout(stockCard_);
        auto* t = new QLabel(QStringLiteral("Stock por sucursal"), stockCard_);
        QFont f = t->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 2);
        t->setFont(f);
        l->addWidget(t);
        // A layout apart from the title, so renderStock() can empty the lines and leave the
        // heading in place. The recipe card below is split in the same way.
        stockLineas_ = new QVBoxLayout();
        l->addLayout(stockLineas_);
    }
    columna->addWidget(stockCard_);

    // Recipe.
    recetaCard_ = tarjeta(cuerpo);
    {
        auto* l = new QVBoxLayout(recetaCard_);
        auto* t = new QLabel(QStringLiteral("Ingredientes"), recetaCard_);
        QFont f = t->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 2);
        t->setFont(f);
        l->addWidget(t);
        recetaLineas_ = new QVBoxLayout();
        l->addLayout(recetaLineas_);
    }
    columna->addWidget(recetaCard_);

    volver_ = new QPushButton(QStringLiteral("Volver"), cuerpo);
    volver_->setAccessibleName(QStringLiteral("Volver"));
    volver_->setAutoDefault(false);
    connect(volver_, &QPushButton::clicked, this, [this] { irA(caminoDeVuelta()); });
    columna->addWidget(volver_, 0, Qt::AlignHCenter);
    columna->addStretch(1);
}

void VerProductoScreen::render() {
    // The record has priority: once there is one, the content stays up during a reload and after a
    // failed one. The loading, failure and not-found pages are for when there is no record.
    if (state_.loading && !state_.producto) {
        stack_->setCurrentWidget(cargando_);
    } else if (!state_.producto && !state_.error.isEmpty()) {
        falloTexto_->setText(state_.error);
        falloTexto_->setAccessibleName(state_.error);
        stack_->setCurrentWidget(fallo_);
    } else if (!state_.producto) {
        // Neither a record nor an error text: cargar() leaves the error empty when the backend
        // answers that the product does not exist.
        stack_->setCurrentWidget(mensaje_);
    } else {
        const Json& p = *state_.producto;
        stack_->setCurrentWidget(contenido_);
        nombre_->setText(ver_producto::textoCampo(p, "nombre"));
        const QString desc = ver_producto::textoCampo(p, "descripcion");
        descripcion_->setText(desc);
        descripcion_->setVisible(!desc.isEmpty());
        for (const auto& [etiqueta, valor] : ver_producto::filasDatos(p, state_.stocks)) {
            // A label without a matching row is skipped.
            if (QLabel* l = filas_.value(etiqueta)) l->setText(valor);
        }
        renderStock();
        renderReceta();
    }
    // Runs for each of the four pages, because the buttons of the top bar are outside the stack
    // and have to be hidden when there is no record.
    actualizarBotones();
}

void VerProductoScreen::mostrarNuevosDatos() {
    if (!state_.producto) return;
    const QString url = ver_producto::fotoProducto(ApiClient::baseUrl(), *state_.producto).value_or(QString());
    // The picture is fetched again just when its address changed or none is on display, so a
    // reload after a transfer does not repeat the download, while one that left no picture gets
    // another try.
    if (url != fotoUrl_ || foto_->label()->pixmap().isNull()) {
        fotoUrl_ = url;
        foto_->load(service_.client(), url);
    }
    // Not tied to the picture's address: a new record or logo can change the label even when the
    // photo is the same.
    refrescarVistaPrevia();
}

void VerProductoScreen::renderStock() {
    // render() runs twice in a successful load, so without this the lines would be added a second
    // time.
    vaciar(stockLineas_);
    const auto lineas = ver_producto::lineasStock(state_.stocks);
    // A product without branch entries shows no card at all, instead of an empty one.
    stockCard_->setVisible(!lineas.isEmpty());
    for (const auto& linea : lineas) {
        auto* fila = new QHBoxLayout();
        auto* icono = new QLabel(MaterialIcons::glyph(QStringLiteral("store")), stockCard_);
        icono->setFont(MaterialIcons::font(20));
        // The label's text is a glyph of the icon font, which means nothing when read aloud, so it
        // is given a name.
        icono->setAccessibleName(QStringLiteral("Sucursal"));
        icono->setObjectName(QStringLiteral("icono"));
        fila->addWidget(icono, 0, Qt::AlignTop);
        auto* textos = new QVBoxLayout();
        auto* nombre = new QLabel(linea.sucursal, stockCard_);
        // Names come from the backend and are shown literally; QLabel would otherwise render tags
        // found in them.
        nombre->setTextFormat(Qt::PlainText);
        textos->addWidget(nombre);
        if (!linea.minimo.isEmpty()) {
            auto* minimo = new QLabel(linea.minimo, stockCard_);
            minimo->setTextFormat(Qt::PlainText);
            textos->addWidget(minimo);
        }
        fila->addLayout(textos, 1);
        auto* existencias = new QLabel(linea.existencias, stockCard_);
        existencias->setTextFormat(Qt::PlainText);
        fila->addWidget(existencias, 0, Qt::AlignRight | Qt::AlignVCenter);
        stockLineas_->addLayout(fila);
    }
}

void VerProductoScreen::renderReceta() {
    vaciar(recetaLineas_);
    // The type decides, not the data: a product of another type hides the card even if its reply
    // brought ingredients, while a compound one without any keeps the card and says so.
    const bool compuesto = state_.producto && ver_producto::esCompuesto(*state_.producto);
    recetaCard_->setVisible(compuesto);
    if (!compuesto) return;
    const auto lineas = ver_producto::lineasReceta(state_.receta);
    if (lineas.isEmpty()) {
        recetaLineas_->addWidget(new QLabel(QStringLiteral("Sin ingredientes"), recetaCard_));
        return;
    }
    for (const auto& linea : lineas) {
        auto* fila = new QHBoxLayout();
        auto* nombre = new QLabel(linea.nombre, recetaCard_);
        nombre->setTextFormat(Qt::PlainText);
        fila->addWidget(nombre, 1);
        // Trimming removes the space left by a missing unit: "2" with "kg" gives "2 kg", and "2"
        // with no unit gives "2".
        const QString cantidad = (linea.cantidad + QLatin1Char(' ') + linea.unidad).trimmed();
        auto* c = new QLabel(cantidad, recetaCard_);
        c->setTextFormat(Qt::PlainText);
        fila->addWidget(c, 0, Qt::AlignRight);
        recetaLineas_->addLayout(fila);
    }
}

void VerProductoScreen::actualizarBotones() {
    const bool hay = state_.producto.has_value();
    // Stricter than hay: duplicating and the bar's print button wait until the whole load has
    // ended, while the buttons inside the content need just a record.
    const bool listo = hay && !state_.loading;
    duplicar_->setVisible(listo);
    imprimirBarra_->setVisible(listo);
    imprimirBarra_->setEnabled(!state_.imprimiendo);
    imprimirBloque_->setEnabled(hay && !state_.imprimiendo);
    // hay is tested first because the record is dereferenced after it. A service or a product with
    // stock -1 hides the button, in line with the guard in transferir().
    transferir_->setVisible(hay && ver_producto::puedeTransferir(*state_.producto));
    transferir_->setEnabled(!state_.transfiriendo);
    verVentas_->setVisible(hay);
    verMovimientos_->setVisible(hay);
    volver_->setVisible(hay);
}

void VerProductoScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Measured on the whole page, not on the card: 419 stacks the two buttons and 420 puts them
    // side by side.
    verLayout_->setDirection(event->size().width() < kAnchoBotonesJuntos ? QBoxLayout::TopToBottom
                                                                         : QBoxLayout::LeftToRight);
}

#include "moc_ver_producto_screen.cpp"

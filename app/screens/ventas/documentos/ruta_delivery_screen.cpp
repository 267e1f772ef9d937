/*
 * Loads one sale, shows it as a delivery sheet on a card, and sends it out as a printed PDF or a
 * shared picture. loadVenta fills state_, and refreshView chooses the loading, failed or record
 * page from it alone; the logo arrives later through its own download. Printing builds its
 * document from state_, while sharing paints the card widget itself, so the picture shows what the
 * card shows at that moment. Coroutines that touch members after a wait first check a QPointer to
 * the screen, because it may have been closed meanwhile.
 */
#include "screens/ventas/documentos/ruta_delivery_screen.h"

#include <QBuffer>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/json_cast.h"
#include "core/toast_service.h"
#include "documents/document_values.h"
#include "printing/carta_pdf.h"
#include "printing/pdf_print.h"
#include "printing/print_pdf_smart.h"
#include "printing/ruta_delivery_pdf.h"
#include "services/ventas_service.h"
#include "utils/file_share.h"
#include "utils/logo_download.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/record_pages.h"
#include "widgets/material_icons.h"
#include "widgets/styled_frame.h"

namespace {

using docval::at;
using docval::textOf;

// Appends a wrapping, mouse-selectable label to `col` and returns it, so the caller can set its
// text now or on each load. With an empty `color` the style sheet names none and the label keeps
// its inherited colour.
QLabel* rutaLine(QWidget* parent, QVBoxLayout* col, int px, bool bold, const QString& color = QString()) {
    auto* l = new QLabel(parent);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QString css = QStringLiteral("font-size: %1px;").arg(px);
    if (bold) css += QStringLiteral(" font-weight: bold;");
    if (!color.isEmpty()) css += QStringLiteral(" color: %1;").arg(color);
    l->setStyleSheet(css);
    col->addWidget(l);
    return l;
}

// The button carries only an icon, so `tip` serves both as the tooltip and as the name read by
// screen readers.
QToolButton* rutaHeaderButton(QWidget* parent, const QString& icon, const QString& tip, const QColor& color) {
    auto* b = new QToolButton(parent);
    b->setIcon(MaterialIcons::icon(icon, color, 22));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    return b;
}

}  // namespace

// Builds the whole widget tree once, with the variable labels still empty, and only then starts
// the load. Later loads reuse the same labels through fillCard, so nothing here may depend on the
// sale's data.
RutaDeliveryScreen::RutaDeliveryScreen(qint64 ventaId, VentasService& ventasService, QWidget* parent)
    : QWidget(parent), ventaId_(ventaId), ventas_(ventasService) {
    setObjectName(QStringLiteral("RutaDeliveryScreen"));
    const ThemeColors& theme = currentThemeColors();
    const DocumentPages pages = makeDocumentPages(this, QStringLiteral("Hoja de ruta"));
    pages_ = pages.pages;
    connect(pages_, &RecordPages::retryRequested, this, [this] { loadVenta(); });

    QWidget* sheet = pages_->recordPage();
    QVBoxLayout* scol = pages.column;
    header_ = pages.bar.bar;
    title_ = pages.bar.title;
    auto* hrow = pages.bar.row;
    print_ = rutaHeaderButton(header_, QStringLiteral("print"), QStringLiteral("Imprimir hoja de ruta"), Qt::white);
    share_ = rutaHeaderButton(header_, QStringLiteral("share"), QStringLiteral("Compartir imagen"), Qt::white);
    // As wide as the two actions on the left, so the title sits in the middle.
    auto* spacer = new QWidget(header_);
    // Two buttons at 34 px each make 68 px; another action in the header needs the factor raised,
    // or the title moves off centre.
    spacer->setFixedWidth(2 * 34);
    hrow->insertWidget(0, spacer);
    hrow->addWidget(print_);
    hrow->addWidget(share_);
    connect(print_, &QToolButton::clicked, this, [this] { imprimir(); });
    connect(share_, &QToolButton::clicked, this, &RutaDeliveryScreen::shareImage);

    auto* scroll = new QScrollArea(sheet);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setAccessibleName(QStringLiteral("Hoja de ruta"));
    auto* holder = new QWidget(scroll);
    auto* hcol = new QHBoxLayout(holder);
    hcol->setContentsMargins(16, 16, 16, 16);
    card_ = makeStyledFrame(holder, QStringLiteral("RutaCard"),
                            outlinedLook(8, cssColor(theme.outline), cssColor(theme.surface)));
    // The card follows the window's width up to this limit, which also bounds the shared picture:
    // 800 logical pixels become 2400 at the ratio used in cardPng.
    card_->setMaximumWidth(800);
    card_->setAutoFillBackground(true);
    auto* ccol = new QVBoxLayout(card_);
    ccol->setContentsMargins(20, 20, 20, 20);
    ccol->setSpacing(6);
    logo_ = new QLabel(card_);
    logo_->setAccessibleName(QStringLiteral("Logo de la empresa"));
    logo_->hide();
    ccol->addWidget(logo_);
    empresa_ = rutaLine(card_, ccol, 18, true);
    sucursal_ = rutaLine(card_, ccol, 16, false);
    fecha_ = rutaLine(card_, ccol, 16, true, cssColor(theme.accent));
    ccol->addSpacing(14);
    rutaLine(card_, ccol, 16, true)->setText(QStringLiteral("Datos del cliente"));
    nombre_ = rutaLine(card_, ccol, 16, false);
    telefono_ = rutaLine(card_, ccol, 16, false);
    ccol->addSpacing(8);
    rutaLine(card_, ccol, 16, true)->setText(QStringLiteral("Dirección principal:"));
    QFrame* box = makeStyledFrame(card_, QStringLiteral("RutaDireccion"), outlinedLook(4, QStringLiteral("#9e9e9e")));
    auto* bcol = new QVBoxLayout(box);
    bcol->setContentsMargins(8, 8, 8, 8);
    direccion_ = rutaLine(box, bcol, 16, false);
    direccion_->setAccessibleDescription(QStringLiteral("Dirección principal"));
    ccol->addWidget(box);
    // Top alignment keeps the card at the height of its content; stretched to the viewport, it
    // would add blank space to the shared picture.
    hcol->addWidget(card_, 1, Qt::AlignTop);
    scroll->setWidget(holder);
    scol->addWidget(scroll, 1);

    refreshView();
    loadVenta();
}

bool RutaDeliveryScreen::sheetShown() const { return pages_->recordShown(); }

// fechaTexto reads the date out of a sale, so the bare value is wrapped in an object that has only
// `updated_at`.
QString RutaDeliveryScreen::formatDate(const Json& value) {
    Json venta = Json::object();
    venta["updated_at"] = value;
    return ruta_delivery::fechaTexto(venta);
}

// Also serves the retry button. loadEnded is emitted after success and after failure alike, but
// not when the screen was destroyed during the request.
QCoro::Task<void> RutaDeliveryScreen::loadVenta() {
    QPointer<RutaDeliveryScreen> self(this);
    state_.loading = true;
    state_.error = false;
    refreshView();
    try {
        const Json record = co_await ventas_.obtenerFactura(ventaId_);
        if (!self) co_return;
        const Json& venta = at(record, "venta");
        // Caught by the handler below, so an answer without a sale ends on the same failed page as
        // a request that fails.
        if (!venta.is_object()) throw std::invalid_argument("La respuesta no trae la venta");
        const Json& empresa = at(record, "empresa");
        state_.venta = normalizeJson(venta);
        // Anything but an object is stored as null, which is what buildPdfCarta tests before
        // adding the company to its record.
        state_.empresa = empresa.is_object() ? normalizeJson(empresa) : Json();
        // Must be set before refreshView and loadLogo: fillCard uses it to decide whether the logo
        // may show, and loadLogo compares its own URL with it.
        state_.logoUrl = carta_pdf::logoUrl(state_.empresa);
        state_.loading = false;
        logoBytes_.clear();
        refreshView();
        // Not awaited, so the sheet is usable before the logo arrives and loadEnded does not wait
        // for it. A sale without a logo URL starts no download and gives no logoEnded.
        if (!state_.logoUrl.isEmpty()) loadLogo(state_.logoUrl);
    } catch (...) {
        if (!self) co_return;
        state_.loading = false;
        state_.error = true;
        refreshView();
    }
    if (self) emit loadEnded();
}

// Takes the URL by value: the copy stays fixed during the download, while state_.logoUrl may
// change with a reload.
QCoro::Task<void> RutaDeliveryScreen::loadLogo(QString url) {
    QPointer<RutaDeliveryScreen> self(this);
    auto task = logo_download::descargarLogo(url);
    const QByteArray bytes = co_await std::move(task);
    // A result for a URL that is no longer the current one is dropped without a signal, so a slow
    // old download cannot replace the newer logo.
    if (!self || url != state_.logoUrl) co_return;
    logoBytes_ = bytes;
    QImage img;
    if (!bytes.isEmpty() && img.loadFromData(bytes)) {
        // Scales to a fixed width and keeps the proportions: a 640x320 logo becomes 160x80, and an
        // 80x40 one is enlarged to the same size.
        logo_->setPixmap(QPixmap::fromImage(img.scaledToWidth(160, Qt::SmoothTransformation)));
        logo_->show();
    } else {
        logo_->hide();  // a logo that cannot be loaded leaves nothing in its place
    }
    emit logoEnded();
}

// Loading is tested first, so a retry shows the loading page whatever the previous attempt left in
// state_.
void RutaDeliveryScreen::refreshView() {
    if (state_.loading) {
        pages_->showLoading();
        return;
    }
    if (state_.error || !state_.venta.is_object()) {
        pages_->showFailed(QStringLiteral("No se pudo cargar la venta"));
        return;
    }
    fillCard();
    pages_->showRecord();
}

// Company and branch lines are hidden when empty, so they leave no gap. The name and telephone
// lines stay, with their captions, even without a value.
void RutaDeliveryScreen::fillCard() {
    const Json& venta = state_.venta;
    title_->setText(QStringLiteral("Ruta delivery #") + textOf(at(venta, "id")));
    const QString razon = textOf(at(state_.empresa, "razon_social"));
    empresa_->setText(razon);
    empresa_->setVisible(!razon.isEmpty());
    const QString sucursal = textOf(at(at(venta, "sucursal"), "nombre"));
    sucursal_->setText(QStringLiteral("Sucursal: ") + sucursal);
    sucursal_->setVisible(!sucursal.isEmpty());
    fecha_->setText(QStringLiteral("Fecha: ") + formatDate(at(venta, "updated_at")));
    const Json& cliente = at(venta, "cliente");
    nombre_->setText(QStringLiteral("Nombre: ") + textOf(at(cliente, "nombre")));
    telefono_->setText(QStringLiteral("Teléfono: ") + textOf(at(cliente, "telefono")));
    // At most five lines of the address.
    const QString dir = ruta_delivery::direccionTarjeta(cliente);
    direccion_->setText(dir);
    // With a line spacing of 20 px the limit is 104 px; the 4 px are slack, and a longer address
    // is cut instead of stretching the card.
    direccion_->setMaximumHeight(direccion_->fontMetrics().lineSpacing() * 5 + 4);
    // The label keeps its pixmap across reloads, so both tests are needed: one hides it before the
    // first download, the other when the reloaded sale has no logo.
    logo_->setVisible(!logo_->pixmap().isNull() && !state_.logoUrl.isEmpty());
}

// Puts the stored parts back under the `venta` and `empresa` keys that loadVenta took them from,
// and downloads the logo again. Everything read from the screen is copied before the wait; the
// lines after it use only locals.
QCoro::Task<QByteArray> RutaDeliveryScreen::buildPdfCarta() {
    const QColor accent = loadPrimaryPdfColor();
    Json record = Json::object();
    record["venta"] = state_.venta;
    if (!state_.empresa.is_null()) record["empresa"] = state_.empresa;
    auto task = logo_download::descargarLogo(state_.logoUrl);
    const QByteArray logo = co_await std::move(task);
    co_return ruta_delivery::buildPdf(record, logo, accent);
}

QCoro::Task<void> RutaDeliveryScreen::imprimir() {
    // The flag is needed besides the disabled button because this method can also be called
    // directly. A call refused here emits no printEnded.
    if (printing_ || !state_.venta.is_object()) co_return;
    QPointer<RutaDeliveryScreen> self(this);
    printing_ = true;
    print_->setEnabled(false);
    auto task = buildAndPrintPdf(this, [this] { return buildPdfCarta(); }, QStringLiteral("Document"));
    const bool printed = co_await std::move(task);
    if (!self) co_return;
    printing_ = false;
    print_->setEnabled(true);
    emit printEnded(printed);
}

// Paints the live card, so its current size and the logo's visibility go into the result. A card
// of 800x600 gives 2400x1800 pixels; an empty size gives a null image and throws.
QByteArray RutaDeliveryScreen::cardPng() const {
    constexpr qreal ratio = 3.0;
    QImage img(card_->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    if (img.isNull()) throw std::runtime_error("No se pudo capturar la hoja de ruta");
    // Lets the painter work in logical coordinates; without it the card would cover only a third
    // of the width and height.
    img.setDevicePixelRatio(ratio);
    // A new QImage has undefined pixels, so whatever the card does not paint must be filled first.
    img.fill(Qt::white);
    card_->render(&img, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!img.save(&buffer, "PNG")) throw std::runtime_error("No se pudo codificar la imagen");
    return png;
}

// Does nothing until a sale is loaded. Exceptions from cardPng end here as an error toast; sale 12
// is shared as ruta_delivery_12.png.
void RutaDeliveryScreen::shareImage() {
    if (!state_.venta.is_object()) return;
    try {
        const QByteArray png = cardPng();
        const QString name = QStringLiteral("ruta_delivery_") + textOf(at(state_.venta, "id")) + QStringLiteral(".png");
        FileShare::instance().share(this, png, name, QStringLiteral("image/png"));
    } catch (const std::exception& e) {
        ToastService::show(this, QStringLiteral("Error al compartir: ") + QString::fromUtf8(e.what()), true);
    }
}

QLabel* RutaDeliveryScreen::errorLabel() const { return pages_->failedLabel(); }
QPushButton* RutaDeliveryScreen::retryButton() const { return pages_->retryButton(); }

#include "moc_ruta_delivery_screen.cpp"

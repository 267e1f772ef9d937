/*
 * Shows one sale with two PDF previews and runs the actions on it: printing, sharing, adjusting
 * payments and reversing. loadFactura fills state_ and refreshView picks the page from it,
 * rebuilding actions and previews once a sale is there. The previews and the print jobs draw from
 * documento(), which pairs the sale with the current print options, so changing an option rebuilds
 * the previews. Long work runs as coroutines on the screen; after a suspension they check a
 * QPointer to it before touching members. Busy flags outlive the buttons, because a reload or a
 * change of width creates the buttons anew.
 */
#include "screens/ventas/documentos/factura_screen.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "documents/document_values.h"
#include "printing/factura_impresion.h"
#include "printing/pdf_print.h"
#include "printing/print_preview_pdf.h"
#include "printing/recibo_pos_pdf.h"
#include "printing/ruta_delivery_pdf.h"
#include "core/navigator.h"
#include "core/pos_route_data.h"
#include "screens/ventas/documentos/factura_correcciones.h"
#include "services/ventas_service.h"
#include "utils/file_share.h"
#include "utils/open_with_desktop.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/record_pages.h"
#include "widgets/dialog_end_relay.h"
#include "widgets/material_icons.h"
#include "widgets/pdf_preview_widget.h"

namespace {

using docval::at;
using docval::textOf;

constexpr int kDesktopWidth = 900;
// The two labels double as keys: runBusy stores them in busyActions_ and setBusyAction finds the
// button and menu item by comparing their text. Button and job must therefore use the same text,
// or the action would stay enabled while its job runs.
const QString kRutaLabel = QStringLiteral("Guía de ruta (delivery)");
const QString kCompartirLabel = QStringLiteral("Compartir PDF");

QToolButton* facturaBackButton(QWidget* parent, const QColor& color) {
    auto* b = new QToolButton(parent);
    b->setIcon(MaterialIcons::icon(QStringLiteral("arrow_back"), color, 22));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(QStringLiteral("Volver a ventas"));
    b->setAccessibleName(QStringLiteral("Volver a ventas"));
    b->setAutoRaise(true);
    QObject::connect(b, &QToolButton::clicked, parent, [] {
        Navigator::go(QStringLiteral("/ventas"));
    });
    return b;
}

// A line value as stored, for the point of sale's route data.
QVariant facturaVariant(const Json& v) {
    // Integers are tested first because is_number() is also true for them: 3 stays a qlonglong 3,
    // while 2.5 falls through to double. Text stays text, so "7" becomes the string "7", and
    // arrays or objects are handed over as their JSON text.
    if (v.is_number_integer()) return QVariant(qlonglong(v.get<long long>()));
    if (v.is_number()) return QVariant(v.get<double>());
    if (v.is_string()) return QVariant(QString::fromStdString(v.get<std::string>()));
    if (v.is_boolean()) return QVariant(v.get<bool>());
    if (v.is_null()) return QVariant();
    return QVariant(QString::fromStdString(v.dump()));
}

}  // namespace

FacturaScreen::FacturaScreen(qint64 id, VentasService& ventas, AuthService& auth, QWidget* parent)
    : QWidget(parent), id_(id), ventas_(ventas), auth_(auth) {
    setObjectName(QStringLiteral("FacturaScreen"));
    const ThemeColors& theme = currentThemeColors();
    const DocumentPages pages = makeDocumentPages(this, QStringLiteral("Factura"));
    pages_ = pages.pages;

    // Failed view.
    pages_->failedBar()->insertWidget(0, facturaBackButton(pages_->failedPage(), themeIconColor()));
    // A retry runs the same load as the constructor, so the loading page and a second failure are
    // handled in one place.
    connect(pages_, &RecordPages::retryRequested, this, [this] { loadFactura(); });

    // Loaded view.
    QWidget* loaded = pages_->recordPage();
    QVBoxLayout* lcol = pages.column;
    header_ = pages.bar.bar;
    title_ = pages.bar.title;
    auto* hrow = pages.bar.row;
    hrow->insertWidget(0, facturaBackButton(header_, theme.onPrimary));
    hrow->addSpacing(30);

    auto* scroll = new QScrollArea(loaded);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body_ = new QWidget(scroll);
    // The direction set here is provisional: rebuildActions turns this layout to a column on
    // narrow windows, which puts the actions above the previews.
    auto* box = new QBoxLayout(QBoxLayout::LeftToRight, body_);
    box->setContentsMargins(16, 16, 16, 16);
    auto* actionsHolder = new QWidget(body_);
    auto* ahcol = new QVBoxLayout(actionsHolder);
    ahcol->setContentsMargins(0, 0, 0, 0);
    // The button column and the menu button below hold the same actions. Both are built each time,
    // and rebuildActions shows one of them according to the window width.
    actionColumn_ = new QWidget(actionsHolder);
    actionColumn_->setMaximumWidth(260);
    actionColumnLayout_ = new QVBoxLayout(actionColumn_);
    actionColumnLayout_->setContentsMargins(0, 0, 0, 0);
    actionColumnLayout_->setSpacing(8);
    ahcol->addWidget(actionColumn_);
    menuButton_ = new QToolButton(actionsHolder);
    menuButton_->setText(QStringLiteral("Opciones de factura"));
    menuButton_->setAccessibleName(QStringLiteral("Opciones de factura"));
    menuButton_->setIcon(MaterialIcons::icon(QStringLiteral("tune"), Qt::white, 18));
    menuButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    menuButton_->setPopupMode(QToolButton::InstantPopup);
    menuButton_->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: white; border-radius: 8px; padding: 8px 12px; }"
                                              " QToolButton::menu-indicator { image: none; }")
                                   .arg(cssColor(theme.primary)));
    menuButton_->setMenu(new QMenu(menuButton_));
    ahcol->addWidget(menuButton_, 0, Qt::AlignLeft);
    ahcol->addStretch();
    box->addWidget(actionsHolder, 0);
    // The panel gets no layout: placePreviews sets the geometry of its cards by hand. The event
    // filter is what tells the screen that the panel's own width has changed.
    panel_ = new QWidget(body_);
    panel_->installEventFilter(this);
    box->addWidget(panel_, 1);
    const char* titles[] = {"Vista de Impresión", "Vista PDF"};
    for (int i = 0; i < 2; ++i) {
        auto* card = new QFrame(panel_);
        card->setFrameShape(QFrame::StyledPanel);
        auto* ccol = new QVBoxLayout(card);
        ccol->setContentsMargins(6, 6, 6, 6);
        auto* t = new QLabel(QString::fromUtf8(titles[i]), card);
        t->setAlignment(Qt::AlignCenter);
        t->setStyleSheet(QStringLiteral("font-weight: 600; font-size: 14px;"));
        ccol->addWidget(t);
        auto* preview = new PdfPreviewWidget(card);
        preview->setActionsVisible(false, false);
        preview->setDocumentName(QStringLiteral("factura_%1.pdf").arg(id_));
        preview->setAccessibleName(QString::fromUtf8(titles[i]));
        ccol->addWidget(preview, 1);
        cards_[i] = card;
        (i == 0 ? printPreview_ : receiptPreview_) = preview;
    }
    scroll->setWidget(body_);
    lcol->addWidget(scroll, 1);

    refreshView();
    // QCoro starts a task at once and lets it run on after the returned Task is dropped, so the
    // constructor gets past this call as soon as the request suspends. The print options loaded
    // next are then in state_ before the answer draws the previews.
    loadFactura();
    loadPrintOptions();
}

FacturaScreen::~FacturaScreen() {
    if (sheet_) sheet_->close();
}

bool FacturaScreen::loadedShown() const { return pages_->recordShown(); }

// A sale whose tipo_documento is exactly "Factura" and whose id is 42 gives "Factura #42"; with
// any other type, or none, it gives "Comprobante #42".
QString FacturaScreen::title() const {
    const bool factura = textOf(at(state_.venta, "tipo_documento")) == QLatin1String("Factura");
    return (factura ? QStringLiteral("Factura") : QStringLiteral("Comprobante")) + QStringLiteral(" #") +
           textOf(at(state_.venta, "id"));
}

// Measures the top-level window, not this widget, so a side panel that narrows the screen does not
// change the mode. At 900 pixels the button column shows, at 899 the menu.
bool FacturaScreen::isDesktop() const { return window()->width() >= kDesktopWidth; }

int FacturaScreen::previewHeight() const {
    if (!isDesktop()) return 360;
    // Leaves 220 pixels of the window for what surrounds the preview, within limits: a window 900
    // high gives 680, one 600 high gives 420 instead of 380, and one 1200 high gives 860 instead
    // of 980.
    return std::clamp(window()->height() - 220, 420, 860);
}

// Works out both card positions from plain numbers, without touching widgets. The cards sit side
// by side when the window is in desktop mode and the panel is at least 640 wide; otherwise the
// second goes below the first, even on a wide window.
QList<QRect> FacturaScreen::previewRects(int width, bool desktop, int cardHeight) {
    const int gap = width >= 760 ? 12 : 10;
    if (desktop && width >= 640) {
        // Each card is centred in its half. For a width of 1000 the gap is 12 and each half 494;
        // the card is held to 350, so the first starts at (494 - 350) / 2 = 72 and the second at
        // 494 + 12 + 72 = 578.
        const int half = (width - gap) / 2;
        const int w = std::clamp(half, 280, 350);
        return {QRect((half - w) / 2, 0, w, cardHeight), QRect(half + gap + (half - w) / 2, 0, w, cardHeight)};
    }
    // Stacked cards are 390 wide and centred, or take the full width below 430. At a width of 500
    // both start at x = 55, and with cards 400 high the second starts at y = 410.
    const int w = width >= 430 ? 390 : width;
    const int x = (width - w) / 2;
    return {QRect(x, 0, w, cardHeight), QRect(x, cardHeight + gap, w, cardHeight)};
}

QString FacturaScreen::ticketTemplateLabel(int plantilla) {
    return plantilla == 1 ? QStringLiteral("Plantilla 1: diseño POS elegante, solo empresa")
                          : QStringLiteral("Plantilla 2: mismo diseño, empresa y sucursal");
}

// Builds a fresh document from the present state at each call, so a print job started after an
// option change uses the new options. The "empresa" key is left out when there is no company
// record, rather than sent as null.
FacturaDocumento FacturaScreen::documento() const {
    Json record = Json::object();
    record["venta"] = state_.venta;
    if (!state_.empresa.is_null()) record["empresa"] = state_.empresa;
    return FacturaDocumento(record, state_.options);
}

void FacturaScreen::loadPrintOptions() {
    DocumentPrintOptions o = DocumentPrintOptionsService::load();
    // Anything other than 1 counts as template 2, so a stored 0 or 7 becomes 2. applyOptions
    // applies the same rule, which keeps the value in state_ at 1 or 2 as the sheet's radios
    // expect.
    o.posTemplate = o.posTemplate == 1 ? 1 : 2;
    state_.options = o;
    // Before the sale is there nothing can be drawn; refreshView builds the previews when the load
    // ends and picks up these options then.
    if (state_.venta.is_object() && !state_.loading) rebuildPreviews();
}

// Loads or reloads the sale. state_ moves from loading to either loaded or loadFailed, and
// refreshView is called at both ends to show it. loadEnded is emitted after success and failure
// alike, but not if the screen was destroyed during the request.
QCoro::Task<void> FacturaScreen::loadFactura() {
    QPointer<FacturaScreen> self(this);
    state_.loading = true;
    state_.loadFailed = false;
    refreshView();
    try {
        const Json record = co_await ventas_.obtenerFactura(id_);
        if (!self) co_return;
        const Json& venta = at(record, "venta");
        const Json& empresa = at(record, "empresa");
        // An answer of the wrong shape is thrown into the catch below, so it ends on the same
        // failed page as a network error. Both checks come before state_ is written, so a bad
        // answer does not replace the sale held so far. A null company is accepted.
        if (!venta.is_object()) throw std::invalid_argument("La respuesta no trae la venta");
        if (!empresa.is_null() && !empresa.is_object()) throw std::invalid_argument("La empresa no es un registro");
        state_.venta = normalizeJson(venta);
        state_.empresa = empresa.is_object() ? normalizeJson(empresa) : Json();
        state_.loading = false;
    } catch (...) {
        if (!self) co_return;
        state_.loading = false;
        state_.loadFailed = true;
    }
    refreshView();
    emit loadEnded();
}

// Chooses the page in a fixed order: loading wins over failure, and failure over a sale kept from
// an earlier load. A failed reload therefore shows the failed page even though state_.venta still
// holds the old record.
void FacturaScreen::refreshView() {
    if (state_.loading) {
        pages_->showLoading();
        return;
    }
    if (state_.loadFailed || !state_.venta.is_object()) {
        pages_->showFailed(QStringLiteral("No se pudo cargar la factura"));
        return;
    }
    title_->setText(title());
    pages_->showRecord();
    rebuildActions();
    rebuildPreviews();
}

QList<FacturaScreen::Action> FacturaScreen::actions() const {
    // The method is const, but the callbacks start work that changes the screen, hence the cast.
    // They hold a plain pointer to the screen, which is valid for as long as its buttons and menu
    // items can fire.
    auto* self = const_cast<FacturaScreen*>(this);
    QList<Action> out = {
        {kRutaLabel, QStringLiteral("map"), [self] { self->printRuta(); }},
        // The route sheet on screen, before printing it.
        {QStringLiteral("Ver guía de ruta"), QStringLiteral("visibility"),
         [self] {
             if (Navigator* nav = Navigator::instance()) nav->push(QStringLiteral("/ventas/factura/ruta/%1").arg(self->id_));
         }},
        {QStringLiteral("Cotización (PDF carta)"), QStringLiteral("request_quote"),
         [self] {
             if (Navigator* nav = Navigator::instance()) nav->push(QStringLiteral("/ventas/cotizacion/pdf/%1").arg(self->id_));
         }},
        {QStringLiteral("Imprimir carta (PDF carta)"), QStringLiteral("description"),
         [self] {
             if (Navigator* nav = Navigator::instance()) nav->push(QStringLiteral("/ventas/factura/carta/%1").arg(self->id_));
         }},
        {QStringLiteral("Imprimir POS"), QStringLiteral("print"),
         [self] {
             self->runBusy(QStringLiteral("Imprimir POS"),
                           [self] { return FacturaImpresion(self->documento(), self).printPos(); });
         }},
        {QStringLiteral("Reimprimir ticket cocina"), QStringLiteral("soup_kitchen"),
         [self] {
             self->runBusy(QStringLiteral("Reimprimir ticket cocina"),
                           [self] { return FacturaImpresion(self->documento(), self).printKitchenTicket(); });
         }},
        {QStringLiteral("Opciones impresión POS"), QStringLiteral("tune"), [self] { self->openPrintOptionsSheet(); }},
        {QStringLiteral("Imprimir ESC/POS"), QStringLiteral("print"),
         [self] {
             self->runBusy(QStringLiteral("Imprimir ESC/POS"),
                           [self] { return FacturaImpresion(self->documento(), self).printEscPos(); });
         }},
        {kCompartirLabel, QStringLiteral("share"), [self] { self->sharePdf(); }},
    };
    // These two entries depend on the user's rights, so the list's length varies. The handlers
    // test the same rights again when they start.
    if (auth_.hasPermission(QStringLiteral("ventas.ajuste")))
        out.append({QStringLiteral("Ajustar pagos"), QStringLiteral("edit_note"), [self] { self->openAjustePagosDialog(); }});
    if (auth_.hasRole())
        out.append({QStringLiteral("Revertir venta"), QStringLiteral("undo"), [self] { self->revertirVenta(); }});
    return out;
}

// Discards and recreates the buttons and menu items, then restores what the new ones do not know:
// which actions are running. Called after each successful load and when the window crosses the
// desktop width.
void FacturaScreen::rebuildActions() {
    const bool desktop = isDesktop();
    // deleteLater keeps an old button alive until control is back in the event loop, in case this
    // runs while its own click is still being delivered.
    for (QPushButton* b : actionButtons_) b->deleteLater();
    actionButtons_.clear();
    QMenu* menu = menuButton_->menu();
    menu->clear();
    const QColor icon = themeIconColor();
    for (const Action& a : actions()) {
        auto* b = new QPushButton(MaterialIcons::icon(a.icon, icon, 18), a.label, actionColumn_);
        b->setAccessibleName(a.label);
        b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px 10px; }"));
        // The callback is copied because the list it comes from lasts only for this loop, while
        // the connections live as long as the button and the menu item.
        const auto run = a.onPressed;
        connect(b, &QPushButton::clicked, this, [run] { run(); });
        actionColumnLayout_->addWidget(b);
        actionButtons_ << b;
        QAction* item = menu->addAction(MaterialIcons::icon(a.icon, icon, 18), a.label);
        connect(item, &QAction::triggered, this, [run] { run(); });
    }
    // New buttons start enabled, so the running actions are disabled again here. Without this,
    // resizing the window across 900 pixels during a payment adjustment would offer the action a
    // second time.
    setBusyAction(QStringLiteral("Ajustar pagos"), ajustando_);
    setBusyAction(QStringLiteral("Revertir venta"), revirtiendo_);
    for (const QString& label : std::as_const(busyActions_)) setBusyAction(label, true);
    actionColumn_->setVisible(desktop);
    menuButton_->setVisible(!desktop);
    if (auto* box = qobject_cast<QBoxLayout*>(body_->layout())) {
        box->setDirection(desktop ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        box->setSpacing(desktop ? 16 : 12);
    }
    lastDesktop_ = desktop;
    actionsBuilt_ = true;
}

// Sets the button and its menu twin together, matching by label. A label that is not in the list,
// as for a user without the permission, changes nothing.
void FacturaScreen::setBusyAction(const QString& label, bool busy) {
    for (QPushButton* b : actionButtons_)
        if (b->text() == label) b->setEnabled(!busy);
    for (QAction* a : menuButton_->menu()->actions())
        if (a->text() == label) a->setEnabled(!busy);
}

void FacturaScreen::rebuildPreviews() {
    if (!state_.venta.is_object()) return;
    const FacturaDocumento doc = documento();
    printPreview_->setBytes(print_preview::buildPrintPreviewPdf(doc));
    // The first preview is built on the spot, the receipt in a coroutine. Raising the number here
    // marks receipts still being built as outdated.
    rebuildReceipt(++receiptSeq_);
    placePreviews();
}

QCoro::Task<void> FacturaScreen::rebuildReceipt(quint64 seq) {
    QPointer<FacturaScreen> self(this);
    // Loading until the receipt is built (the logo is fetched first), not the failure text.
    receiptPreview_->showLoading();
    QByteArray bytes;
    try {
        auto task = buildPdf();
        bytes = co_await std::move(task);
    } catch (...) {
        bytes.clear();
    }
    // Builds can overlap and end in any order. If two quick option changes start builds 4 and 5
    // and build 4 ends last, its number no longer equals receiptSeq_ and its bytes are dropped, so
    // the preview keeps the newest options. A failed build still gets here, with empty bytes.
    if (!self || seq != receiptSeq_) co_return;
    receiptPreview_->setBytes(bytes);
    emit previewsBuilt();
}

QCoro::Task<QByteArray> FacturaScreen::buildPdf() {
    auto task = buildReciboPosPdf(documento());
    QByteArray bytes = co_await std::move(task);
    co_return bytes;
}

void FacturaScreen::placePreviews() {
    const int h = previewHeight();
    for (int i = 0; i < 2; ++i) {
        PdfPreviewWidget* p = i == 0 ? printPreview_ : receiptPreview_;
        // The heights are fixed first because the card's size hint, read next, depends on them; in
        // the other order the cards would be laid out with the previous height.
        p->setFixedHeight(h);
    }
    const int cardHeight = cards_[0]->sizeHint().height();
    const QList<QRect> rects = previewRects(panel_->width(), isDesktop(), cardHeight);
    for (int i = 0; i < 2; ++i) cards_[i]->setGeometry(rects[i]);
    // The cards are outside any layout, so the panel must be told how much room they need or the
    // scroll area would not reach the lower one. QRect::bottom() is the last row inside the
    // rectangle, hence the + 1: a card at y = 410 and 400 high needs 810.
    panel_->setMinimumHeight(rects[1].bottom() + 1);
}

void FacturaScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!loadedShown()) return;
    // The actions are rebuilt only when the mode changes, not at each step of a resize. Until a
    // record is shown there is nothing to arrange; refreshView does it after the load.
    if (actionsBuilt_ && lastDesktop_ != isDesktop()) rebuildActions();
    placePreviews();
}

bool FacturaScreen::eventFilter(QObject* watched, QEvent* event) {
    // Covers changes of the panel's width that come from the inner layout, for instance when the
    // action column is shown or hidden. The event is only observed and goes on to the panel.
    if (watched == panel_ && event->type() == QEvent::Resize) placePreviews();
    return QWidget::eventFilter(watched, event);
}

// Runs one job per label at a time; jobs with different labels may overlap. Label and job are
// taken by value so that the coroutine keeps its own copies after the caller's have gone.
QCoro::Task<void> FacturaScreen::runBusy(QString label, std::function<QCoro::Task<void>()> job) {
    // A second press while the job runs (a double click) starts nothing: one ticket, one
    // drawer kick.
    if (busyActions_.contains(label)) co_return;
    QPointer<FacturaScreen> self(this);
    // The set, not the disabled button, is the record of a running job: rebuildActions reads it to
    // disable the new buttons, and the test above refuses a second start from elsewhere.
    busyActions_.insert(label);
    setBusyAction(label, true);
    auto task = job();
    co_await std::move(task);
    if (!self) co_return;
    busyActions_.remove(label);
    setBusyAction(label, false);
    emit actionEnded();
}

QCoro::Task<void> FacturaScreen::printRuta() {
    auto run = runBusy(kRutaLabel, [this] { return imprimirRuta(); });
    co_await std::move(run);
}

QCoro::Task<void> FacturaScreen::imprimirRuta() {
    QPointer<FacturaScreen> self(this);
    QByteArray bytes;
    try {
        auto task = buildRutaDeliveryPdfCarta(id_, ventas_);
        bytes = co_await std::move(task);
    } catch (const std::exception& e) {
        // No document to print: the user is told why rather than left waiting for one.
        if (self) ToastService::show(this, QStringLiteral("No se pudo generar la guía de ruta: ") + apiErrorText(e), true);
        co_return;
    }
    if (self && !bytes.isEmpty()) printPdfWithDialog(bytes, this, QStringLiteral("Document"));
}

QCoro::Task<void> FacturaScreen::sharePdf() {
    if (!state_.venta.is_object()) co_return;
    auto run = runBusy(kCompartirLabel, [this] { return compartirPdf(); });
    co_await std::move(run);
}

QCoro::Task<void> FacturaScreen::compartirPdf() {
    QPointer<FacturaScreen> self(this);
    try {
        // Builds the receipt anew instead of taking the preview's bytes, so sharing works while
        // the preview is still loading or after it failed.
        auto task = buildPdf();
        const QByteArray bytes = co_await std::move(task);
        if (!self) co_return;
        // A folder of the program's own, never a fixed name in the shared temporary folder.
        const QString path = FileShare::writePrivateFile(bytes, QStringLiteral("factura_%1.pdf").arg(id_));
        // When no program opens the file, the message gives its path so that the user can still
        // find it.
        if (!openWithDesktop(QUrl::fromLocalFile(path))) ToastService::show(this, QStringLiteral("PDF generado en: ") + path, false, true);
    } catch (const std::exception& e) {
        if (self) ToastService::show(this, QStringLiteral("Error al abrir PDF: ") + QString::fromUtf8(e.what()), true);
    }
}

// Goes from the stored payments to the dialog, then to the request and a reload. Payments that
// cannot be adjusted are refused before the dialog opens, and the edited rows are checked after it
// closes, so invalid rows send nothing. Apart from the first guard, each ending with the screen
// alive emits actionEnded.
QCoro::Task<void> FacturaScreen::openAjustePagosDialog() {
    if (!auth_.hasPermission(QStringLiteral("ventas.ajuste")) || !state_.venta.is_object() || ajustando_) co_return;
    QPointer<FacturaScreen> self(this);
    const std::vector<Json> pagos = factura_ajuste::pagosDe(state_.venta);
    const QString rechazo = factura_ajuste::rechazo(pagos);
    if (!rechazo.isEmpty()) {
        ToastService::show(this, rechazo, true);
        emit actionEnded();
        co_return;
    }
    QPointer<AjustePagosDialog> dialog = new AjustePagosDialog(factura_ajuste::filas(pagos), this);
    dialog->open();
    co_await DialogEndRelay::wait(dialog.data());
    if (!self) co_return;
    // The dialog may be destroyed while it is awaited, which clears the QPointer and counts as a
    // cancel. The rows are read before deleteLater, since they come from its fields.
    const bool accepted = dialog && dialog->result() == QDialog::Accepted;
    const std::vector<factura_ajuste::Fila> filas = accepted ? dialog->filas() : std::vector<factura_ajuste::Fila>();
    if (dialog) dialog->deleteLater();
    if (!accepted) {
        emit actionEnded();
        co_return;
    }
    const factura_ajuste::Cuerpo c = factura_ajuste::cuerpo(filas);
    if (!c.error.isEmpty()) {
        ToastService::show(this, c.error, true);
        emit actionEnded();
        co_return;
    }
    // Disabled until the request ends: no second adjustment meanwhile.
    ajustando_ = true;
    setBusyAction(QStringLiteral("Ajustar pagos"), true);
    bool ok = false;
    try {
        co_await ventas_.ajustarPagos(id_, c.body);
        ok = true;
        if (self) ToastService::show(this, QStringLiteral("Pagos ajustados"), false, true);
    } catch (const std::exception& e) {
        if (self) ToastService::show(this, QStringLiteral("Error al ajustar pagos: ") + apiErrorText(e), true);
    }
    if (!self) co_return;
    // The flag is cleared before the reload because loadFactura leads to rebuildActions, which
    // would otherwise create the button disabled.
    ajustando_ = false;
    setBusyAction(QStringLiteral("Ajustar pagos"), false);
    if (ok) {
        // The saved payments are read back from the server rather than patched into state_. After
        // an error there is no reload and the sale shown stays as it was.
        auto reload = loadFactura();
        co_await std::move(reload);
        if (!self) co_return;
    }
    emit actionEnded();
}

// Asks for reason and password, has the server check the password, voids the sale and then opens
// the point of sale with the same customer and lines. An error in either request ends in one
// message, with the screen left where it was.
QCoro::Task<void> FacturaScreen::revertirVenta() {
    if (!auth_.hasRole() || !state_.venta.is_object() || revirtiendo_) co_return;
    QPointer<FacturaScreen> self(this);
    QPointer<RevertirVentaDialog> dialog = new RevertirVentaDialog(this);
    dialog->open();
    co_await DialogEndRelay::wait(dialog.data());
    if (!self) co_return;
    const bool accepted = dialog && dialog->result() == QDialog::Accepted;
    const QString password = accepted ? dialog->password() : QString();
    const QString motivo = accepted ? dialog->motivo() : QString();
    if (dialog) dialog->deleteLater();
    if (!accepted) {
        emit actionEnded();
        co_return;
    }
    // Disabled from the confirming click until the requests end: no double void.
    revirtiendo_ = true;
    setBusyAction(QStringLiteral("Revertir venta"), true);
    bool anulada = false;
    try {
        Json body = Json::object();
        body["password"] = password.toStdString();
        // The order matters: an exception from the password check jumps to the catch and the void
        // is not sent. It is not sent either if the screen was closed while the check was running.
        auto verify = ventas_.client().post(QStringLiteral("/auth/verify-password"), body);
        co_await std::move(verify);
        if (self) {
            auto anular = ventas_.anularVenta(
                id_, motivo.isEmpty() ? QStringLiteral("Reversión de venta por administrador") : motivo);
            co_await std::move(anular);
            // Set after the void has returned, so the move to the point of sale below does not
            // happen on a failed request.
            anulada = true;
        }
    } catch (const std::exception& e) {
        if (self) ToastService::show(this, QStringLiteral("Error al anular la venta: ") + apiErrorText(e), true);
    }
    if (!self) co_return;
    revirtiendo_ = false;
    setBusyAction(QStringLiteral("Revertir venta"), false);
    if (anulada) {
        ToastService::show(this, QStringLiteral("Venta anulada. Abriendo POS..."), false, true);
        const Json& clienteId = at(state_.venta, "cliente_id");
        // The customer id may arrive as a number or as text: 15, 15.0 and "15" all give 15. Null
        // or text such as "abc" leaves it unset, and the point of sale is opened without a
        // customer.
        std::optional<qint64> cliente;
        if (clienteId.is_number_integer()) cliente = clienteId.get<qint64>();
        else if (clienteId.is_number()) cliente = qint64(clienteId.get<double>());
        else if (clienteId.is_string()) {
            bool okId = false;
            const qint64 v = QString::fromStdString(clienteId.get<std::string>()).toLongLong(&okId);
            if (okId) cliente = v;
        }
        QVariantList items;
        const Json& detalles = at(state_.venta, "detalles");
        if (detalles.is_array())
            for (const Json& d : detalles) {
                // Lines without a product id cannot be put back in the cart and are left out; the
                // others carry product, quantity and price as stored.
                if (!d.is_object() || at(d, "producto_id").is_null()) continue;
                QVariantMap item;
                item.insert(QStringLiteral("producto_id"), facturaVariant(at(d, "producto_id")));
                item.insert(QStringLiteral("cantidad"), facturaVariant(at(d, "cantidad")));
                item.insert(QStringLiteral("precio"), facturaVariant(at(d, "precio")));
                items << item;
            }
        // Emitted before navigating, and the coroutine ends right after Navigator::go, so nothing
        // here touches the screen once the route has changed.
        emit actionEnded();
        Navigator::go(QStringLiteral("/ventas/pos"), PosRouteData::make(cliente, items));
        co_return;
    }
    emit actionEnded();
}

// Applies a partial change: fields left unset keep their present value. A call with just
// showDescripcion set to false changes that switch and leaves the template at 1 or 2 as it was.
// The result is stored in state_ first, because refreshSheet and rebuildPreviews read it from
// there, and it is saved at once without a confirm step.
void FacturaScreen::applyOptions(const Cambio& c) {
    DocumentPrintOptions o = state_.options;
    if (c.showCodigoBarra) o.showCodigoBarra = *c.showCodigoBarra;
    if (c.showDescripcion) o.showDescripcion = *c.showDescripcion;
    if (c.printLogo) o.printLogo = *c.printLogo;
    if (c.autoPrintKitchenTicket) o.autoPrintKitchenTicket = *c.autoPrintKitchenTicket;
    if (c.mostrarPreciosConIsv) o.mostrarPreciosConIsv = *c.mostrarPreciosConIsv;
    o.posTemplate = c.ticketTemplate.value_or(o.posTemplate) == 1 ? 1 : 2;
    state_.options = o;
    DocumentPrintOptionsService::Named named;
    named.posTemplate = o.posTemplate;
    named.printLogo = o.printLogo;
    named.autoPrintKitchenTicket = o.autoPrintKitchenTicket;
    named.mostrarPreciosConIsv = o.mostrarPreciosConIsv;
    DocumentPrintOptionsService::save(o.showCodigoBarra, o.showDescripcion, named);
    refreshSheet();
    rebuildPreviews();
}

void FacturaScreen::openPrintOptionsSheet() {
    // The sheet is built once and shown again later. It needs no refill, because applyOptions
    // calls refreshSheet after each change.
    if (sheet_) {
        sheet_->open();
        return;
    }
    sheet_ = new BottomSheet(this);
    sheet_->setHeading(QStringLiteral("Opciones de impresión POS"), QString());
    sheetSubtitle_ = sheet_->subtitleLabel();
    const DocumentPrintOptions& o = state_.options;
    sheetSwitches_.clear();
    sheetRadios_.clear();
    QCheckBox* codigo = sheet_->addSwitch(QStringLiteral("Mostrar código de barra"), QString(), o.showCodigoBarra);
    QCheckBox* desc = sheet_->addSwitch(QStringLiteral("Mostrar descripción del producto"),
                                        QStringLiteral("Se muestra debajo del nombre."), o.showDescripcion);
    QCheckBox* cocina = sheet_->addSwitch(QStringLiteral("Imprimir ticket de cocina automático"),
                                          QStringLiteral("Al imprimir la factura POS también saldrá un ticket compacto para cocina."),
                                          o.autoPrintKitchenTicket);
    QCheckBox* isv = sheet_->addSwitch(
        QStringLiteral("Precios de fila con ISV incluido"),
        QStringLiteral("Si activa esta opción, los productos en la tabla mostrarán su precio unitario y total con el ISV "
                       "incluido. Si la desactiva, se mostrarán sin ISV (el ISV se refleja aparte en el resumen)."),
        o.mostrarPreciosConIsv);
    // This order is a contract with refreshSheet, which pairs the switches with its values by
    // position.
    sheetSwitches_ = {codigo, desc, cocina, isv};
    // Connected after the switches received their starting values, so building the sheet does not
    // save or redraw anything.
    connect(codigo, &QCheckBox::toggled, this, [this](bool v) { applyOptions({.showCodigoBarra = v}); });
    connect(desc, &QCheckBox::toggled, this, [this](bool v) { applyOptions({.showDescripcion = v}); });
    connect(cocina, &QCheckBox::toggled, this, [this](bool v) { applyOptions({.autoPrintKitchenTicket = v}); });
    connect(isv, &QCheckBox::toggled, this, [this](bool v) { applyOptions({.mostrarPreciosConIsv = v}); });
    const bool compact = window()->width() < 600;
    if (auth_.hasRole()) {
        auto* line = new QFrame(sheet_);
        line->setFrameShape(QFrame::HLine);
        sheet_->content()->addWidget(line);
        auto* h = new QLabel(QStringLiteral("Plantilla de encabezado por dispositivo"), sheet_);
        h->setStyleSheet(QStringLiteral("font-weight: bold;"));
        sheet_->content()->addWidget(h);
        auto* hs = new QLabel(QStringLiteral("Solo usuarios con rol Admin pueden cambiarla."), sheet_);
        hs->setProperty("variant", QStringLiteral("muted"));
        sheet_->content()->addWidget(hs);
        auto* group = new QButtonGroup(sheet_);
        const QStringList subs = {
            QStringLiteral("Usa el mismo diseño POS elegante y oculta los datos de la sucursal."),
            QStringLiteral("Usa el mismo diseño POS elegante y además muestra los datos de la sucursal.")};
        for (int v = 1; v <= 2; ++v) {
            auto* r = new QRadioButton(QStringLiteral("Plantilla %1").arg(v), sheet_);
            r->setAccessibleName(r->text());
            r->setAccessibleDescription(subs[v - 1]);
            r->setChecked(o.posTemplate == v);
            group->addButton(r, v);
            sheet_->content()->addWidget(r);
            auto* s = new QLabel(subs[v - 1], sheet_);
            s->setWordWrap(true);
            s->setProperty("variant", QStringLiteral("muted"));
            s->setContentsMargins(compact ? 20 : 28, 0, 0, compact ? 0 : 4);
            sheet_->content()->addWidget(s);
            sheetRadios_ << r;
            connect(r, &QRadioButton::toggled, this, [this, v](bool on) {
                // Choosing the other template toggles both radios, one off and one on. Reacting to
                // the one turned on makes it a single save and a single rebuild.
                if (on) applyOptions({.ticketTemplate = v});
            });
        }
    }
    sheet_->content()->addSpacing(compact ? 20 : 8);
    refreshSheet();
    sheet_->open();
}

void FacturaScreen::refreshSheet() {
    if (!sheet_) return;
    sheetSubtitle_->setText(QStringLiteral("Aplica a la vista previa POS, impresión PDF ticket y ESC/POS. Plantilla actual: ") +
                            ticketTemplateLabel(state_.options.posTemplate) + QLatin1Char('.'));
    sheetSubtitle_->setVisible(true);
    const DocumentPrintOptions& o = state_.options;
    // Must list the options in the order of sheetSwitches_; a new switch has to be added at the
    // same position in both.
    const bool values[] = {o.showCodigoBarra, o.showDescripcion, o.autoPrintKitchenTicket, o.mostrarPreciosConIsv};
    for (int i = 0; i < sheetSwitches_.size(); ++i) {
        // Signals are blocked because setChecked would emit toggled and call applyOptions, which
        // calls this method again.
        QSignalBlocker block(sheetSwitches_[i]);
        sheetSwitches_[i]->setChecked(values[i]);
    }
    for (int i = 0; i < sheetRadios_.size(); ++i) {
        QSignalBlocker block(sheetRadios_[i]);
        // Radios are stored from template 1 upwards, so index 0 stands for template 1 and index 1
        // for template 2. The list is empty for users without the role, and the loop then does
        // nothing.
        sheetRadios_[i]->setChecked(o.posTemplate == i + 1);
    }
}

QLabel* FacturaScreen::failedLabel() const { return pages_->failedLabel(); }
QPushButton* FacturaScreen::retryButton() const { return pages_->retryButton(); }

#include "moc_factura_screen.cpp"

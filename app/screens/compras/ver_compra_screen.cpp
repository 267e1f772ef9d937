/*
 * Shows a single purchase, read from the service by its id, and lets a permitted user void it.
 * `_load()` stores either the record or an error text, and `refresh()` derives the display from
 * that state: the page shown in `pages_`, the card's rows and the void button. Voiding goes from
 * `_showAnularModal()` through the confirm dialog to `anular()`, which leaves for the list on
 * success and unlocks the dialog on failure. The read and the void are coroutines that can outlive
 * the screen, so after waiting they test a `QPointer` before touching a member.
 */
#include "screens/compras/ver_compra_screen.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include "core/api_error.h"
#include "core/toast_service.h"
#include "documents/cents_text.h"
#include "core/navigator.h"
#include "core/session_view.h"
#include "screens/compras/anular_compra_dialog.h"
#include "services/compras_service.h"
#include "utils/theme_style.h"
#include "models/json_readers.h"
#include "widgets/record_pages.h"
#include "widgets/title_bar.h"
#include "screens/compras/comprobante_viewer.h"
#include "widgets/material_icons.h"
#include "widgets/scroll_page.h"

VerCompraScreen::VerCompraScreen(ComprasService& service, const SessionView& session, qint64 id, QWidget* parent)
    : QWidget(parent), service_(service), session_(session), id_(id) {
    setObjectName(QStringLiteral("VerCompraScreen"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    const BackTitleBar titleBar =
        makeBackTitleBar(QStringLiteral("Detalle de la Compra"), this, TitlePlace::RestOfRow, 20);
    QHBoxLayout* bar = titleBar.row;
    back_ = titleBar.back;
    anular_ = new QToolButton(this);
    anular_->setIcon(MaterialIcons::icon(QStringLiteral("cancel"), QColor(0xD3, 0x2F, 0x2F), 22));
    anular_->setToolTip(QStringLiteral("Anular compra"));
    anular_->setAccessibleName(QStringLiteral("Anular compra"));
    bar->addWidget(anular_);
    col->addLayout(bar);

    pages_ = new RecordPages(QStringLiteral("Compra no encontrada"), this, QString(), QStringLiteral("Cargando compra"));
    pages_->notFoundLabel()->setAccessibleName(pages_->notFoundLabel()->text());
    connect(pages_, &RecordPages::retryRequested, this, [this] { _load(); });

    const ScrollPage page = makeScrollPage(pages_);
    cardPage_ = page.column;
    QVBoxLayout* pcol = page.layout;
    card_ = new QFrame(cardPage_);
    card_->setFrameShape(QFrame::StyledPanel);
    // The header's direction depends on the card's laid-out width, so `eventFilter()` watches the
    // card's own resize events rather than the screen's.
    card_->installEventFilter(this);
    auto* ccol = new QVBoxLayout(card_);
    ccol->setContentsMargins(16, 16, 16, 16);
    ccol->setSpacing(10);
    header_ = new QBoxLayout(QBoxLayout::LeftToRight);
    titulo_ = new QLabel(card_);
    QFont big = titulo_->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    titulo_->setFont(big);
    header_->addWidget(titulo_);
    header_->addStretch();
    comprobante_ = new QPushButton(MaterialIcons::icon(QStringLiteral("picture_as_pdf"), themeIconColor(), 18),
                                   QStringLiteral("Ver comprobante"), card_);
    comprobante_->setAccessibleName(QStringLiteral("Ver comprobante"));
    comprobante_->setAutoDefault(false);
    header_->addWidget(comprobante_, 0, Qt::AlignLeft);
    ccol->addLayout(header_);
    auto* grid = new QGridLayout();
    grid->setColumnMinimumWidth(0, 160);
    grid->setColumnStretch(1, 1);
    int r = 0;
    // The order here is a contract: `refresh()` fills the rows by position, so a row added or
    // moved here needs the same change in its `values` array. The texts are also the keys
    // `rowValue()` looks up.
    for (const char* label : {"Fecha", "Proveedor", "Sucursal", "Total"}) {
        auto* l = new QLabel(QString::fromLatin1(label), card_);
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
        l->setFixedWidth(160);
        auto* v = new QLabel(card_);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(l, r, 0);
        grid->addWidget(v, r, 1);
        rows_.append({QString::fromLatin1(label), v});
        ++r;
    }
    ccol->addLayout(grid);
    pcol->addWidget(card_);
    auto* vrow = new QHBoxLayout();
    volver_ = new QPushButton(MaterialIcons::icon(QStringLiteral("arrow_back"), themeIconColor(), 18),
                              QStringLiteral("Volver"), cardPage_);
    volver_->setToolTip(QStringLiteral("Volver"));
    volver_->setAccessibleName(QStringLiteral("Volver"));
    volver_->setAutoDefault(false);
    vrow->addWidget(volver_);
    vrow->addStretch();
    pcol->addLayout(vrow);
    pcol->addStretch();
    pages_->setRecordPage(page.scroll);
    col->addWidget(pages_, 1);

    for (QAbstractButton* b : {static_cast<QAbstractButton*>(back_), static_cast<QAbstractButton*>(volver_)})
        connect(b, &QAbstractButton::clicked, this, [] { Navigator::back(QStringLiteral("/compras")); });
    connect(anular_, &QToolButton::clicked, this, [this] { _showAnularModal(); });
    connect(comprobante_, &QPushButton::clicked, this, [this] {
        // The path is read at click time rather than captured, because a later `_load()` can
        // replace or clear `compra_`.
        if (!compra_ || compra_->comprobante.isEmpty()) return;
        showComprobanteViewerDialog(this, service_.client(), compra_->comprobante, QStringLiteral("Comprobante"));
    });
    // The members `refresh()` touches have to exist by now. `_load()` starts running at once, up
    // to its first wait, and refreshes again itself.
    refresh();
    _load();
}

VerCompraScreen::~VerCompraScreen() = default;

QString VerCompraScreen::totalText(double total) {
    return cents::twoDecimals(total);
}

QWidget* VerCompraScreen::currentContent() const { return pages_->currentWidget(); }
QLabel* VerCompraScreen::emptyLabel() const { return pages_->notFoundLabel(); }
QWidget* VerCompraScreen::failedPage() const { return pages_->failedPage(); }
QLabel* VerCompraScreen::failedLabel() const { return pages_->failedLabel(); }
QWidget* VerCompraScreen::cardWidget() const { return card_; }

// Matches the label exactly; an unknown one gives a null string. Until a purchase has been shown,
// a known label gives an empty text.
QString VerCompraScreen::rowValue(const QString& label) const {
    for (const auto& [name, value] : rows_)
        if (name == label) return value->text();
    return {};
}

// Reads the purchase and replaces what is held. The result is collected in locals and moved into
// the members only at the end, so a failed reread also drops the purchase held before. `loadEnded`
// follows on success and on failure, but not when the screen is destroyed during the wait.
QCoro::Task<void> VerCompraScreen::_load() {
    QPointer<VerCompraScreen> self(this);
    loading_ = true;
    refresh();
    std::optional<compras_model::Compras> leida;
    QString error;
    try {
        QCoro::Task<Json> request = service_.obtenerCompra(id_);
        const Json reply = co_await std::move(request);
        if (!self) co_return;
        leida = compras_model::Compras::fromJson(json_readers::objectReply(reply));
    } catch (const std::exception& e) {
        if (!self) co_return;
        const QString texto = QStringLiteral("Error al cargar compra: ") + apiErrorText(e);
        ToastService::show(this, texto, true);
        // A 404 leaves the error empty: no purchase and no error is how `refresh()` ends up at
        // "Compra no encontrada", while other failures show the page with "Reintentar". The toast
        // appears in both cases.
        if (!isNotFoundError(e)) error = texto;
    }
    compra_ = std::move(leida);
    error_ = error;
    loading_ = false;
    refresh();
    emit loadEnded();
}

// Puts the title and the receipt button side by side from `kAnchoFila` up and stacks them below
// it: a 600 px card gives one row, a 599 px card gives two.
void VerCompraScreen::placeHeader() {
    const bool one = card_->width() >= kAnchoFila;
    headerOneRow_ = one;
    header_->setDirection(one ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

bool VerCompraScreen::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed; passing it on to the base class lets the card handle its resize
    // as usual.
    if (watched == card_ && event->type() == QEvent::Resize) placeHeader();
    return QWidget::eventFilter(watched, event);
}

void VerCompraScreen::refresh() {
    // The button needs a finished read, a purchase with an id and the permission. It is set before
    // the early return below, so it is also hidden on the loading, failed and not-found pages.
    anular_->setVisible(!loading_ && compra_ && compra_->id && session_.hasPermission(QStringLiteral("compras.anular")));
    // Past this point a purchase is held, which makes the dereference below valid.
    if (!pages_->showUnlessFound(loading_, compra_.has_value(), error_)) return;
    const compras_model::Compras& c = *compra_;
    titulo_->setText(QStringLiteral("Compra #") + (c.id ? QString::number(*c.id) : QString()));
    titulo_->setAccessibleName(titulo_->text());
    comprobante_->setVisible(!c.comprobante.isEmpty());
    // Both the supplier and its name are optional; a gap in either shows "-". The branch follows
    // the same rule.
    const QString proveedor = c.proveedor && c.proveedor->nombre ? *c.proveedor->nombre : QStringLiteral("-");
    const QString sucursal = c.sucursal && c.sucursal->nombre ? *c.sucursal->nombre : QStringLiteral("-");
    // The date as the record holds it, without moving it to another zone.
    const QString values[] = {c.fecha.date().toString(QStringLiteral("yyyy-MM-dd")), proveedor, sucursal,
                              totalText(c.total)};
    for (int i = 0; i < rows_.size(); ++i) {
        rows_[i].second->setText(values[i]);
        rows_[i].second->setAccessibleName(rows_[i].first + QStringLiteral(": ") + values[i]);
    }
    pages_->showRecord();
    placeHeader();
}

// Checks the same conditions as the button's visibility again, since this method is public and can
// be called without the button.
void VerCompraScreen::_showAnularModal() {
    if (!compra_ || !compra_->id || !session_.hasPermission(QStringLiteral("compras.anular"))) return;
    // One void at a time: while one runs, its dialog stays and no second one opens.
    if (anularDialog_ && anularDialog_->isBusy()) return;
    auto* d = new AnularCompraDialog(
        *compra_->id, std::nullopt,
        QStringLiteral("Esta acción marcará la compra como Anulada y revertirá inventario en el backend."), this);
    BusyConfirmDialog::openIn(anularDialog_, d, this, [this](QPointer<AnularCompraDialog> dialog) { anular(dialog); });
}

// Sends the void for the dialog's purchase. The dialog and the button stay locked during the
// request; failure unlocks both so the user can try again, while success leaves the button
// disabled because the screen is being left.
QCoro::Task<void> VerCompraScreen::anular(QPointer<AnularCompraDialog> dialog) {
    QPointer<VerCompraScreen> self(this);
    if (!dialog || dialog->isBusy()) co_return;
    // Id and notes are taken out before the wait, as the dialog may be gone when the reply
    // arrives.
    const qint64 id = dialog->compraId();
    const QString notas = dialog->notas();
    dialog->setBusy(true);
    anular_->setEnabled(false);  // one void at a time
    try {
        QCoro::Task<Json> request = service_.anularCompra(id, notas);
        co_await std::move(request);
        if (!self) co_return;
        if (dialog) dialog->succeed();
        ToastService::show(this, QStringLiteral("Compra anulada"), false, true);
        // Emitted before navigating, because the screen may no longer exist once `go()` returns.
        emit anulacionDone();
        // Going away may end this screen at once.
        Navigator::go(QStringLiteral("/compras"));
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        ToastService::show(this, QStringLiteral("Error al anular: ") + apiErrorText(e), true);
    }
    if (dialog) dialog->setBusy(false);
    anular_->setEnabled(true);
    emit anulacionDone();
}
AnularCompraDialog* VerCompraScreen::anularDialog() const { return anularDialog_.data(); }

#include "moc_ver_compra_screen.cpp"

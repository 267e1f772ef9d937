/*
 * Shows one stored quotation as a page that can be printed, switching a stack between loading,
 * failed and loaded pages. The constructor builds the three pages and starts a load; the load
 * turns the reply into a content model, which both the card and the PDF are drawn from, so screen
 * and paper agree. The page shown follows from the state alone, so the state is set first and the
 * stack is refreshed after it. A counter marks each load, and a reply that comes back after a
 * newer load has begun, or after the widget is gone, is dropped.
 */
#include "screens/crm/cotizaciones/cotizacion_print_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/navigator.h"
#include "core/toast_service.h"
#include "documents/document_values.h"
#include "printing/cotizacion_impresa_pdf.h"
#include "printing/pdf_print.h"
#include "services/cotizaciones_service.h"
#include "widgets/busy_indicator.h"
#include "widgets/material_icons.h"
#include "widgets/plain_label.h"
#include "widgets/title_bar.h"

namespace {

// A point size of 0 keeps the font size the label already has; a larger value replaces it. The
// text can be selected, and it also serves as the accessible name.
QLabel* cotPrintLabel(const QString& text, QWidget* parent, bool bold = false, double pointSize = 0,
                      Qt::Alignment align = Qt::AlignLeft) {
    QLabel* label = makePlainLabel(text, parent, {.selectable = true, .bold = bold});
    label->setAlignment(align);
    if (pointSize > 0) {
        QFont f = label->font();
        f.setPointSizeF(pointSize);
        label->setFont(f);
    }
    label->setAccessibleName(text);
    return label;
}

}  // namespace

// The loaded page starts with an empty row, since its card needs a reply to draw. The handlers are
// connected before the load starts, and the load runs on its own from here: nothing waits for the
// task it returns.
CotizacionPrintScreen::CotizacionPrintScreen(CotizacionesService& service, qint64 id, QWidget* parent)
    : QWidget(parent), service_(service), id_(id) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    outer->addWidget(stack_);

    // Opening: the progress bar alone.
    loadingPage_ = busy_indicator::makePage(stack_);
    stack_->addWidget(loadingPage_);

    loadedPage_ = new QWidget(stack_);
    auto* lc = new QVBoxLayout(loadedPage_);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(0);
    busy_indicator::PrimaryBar bar = busy_indicator::makePrimaryBar(loadedPage_);
    title_ = bar.title;
    QToolButton* back = makePrimaryBarButton(QStringLiteral("arrow_back"), QStringLiteral("Volver"), bar.bar, 22);
    bar.row->insertWidget(0, back);
    print_ = makePrimaryBarButton(QStringLiteral("print"), QStringLiteral("Imprimir PDF"), bar.bar, 22);
    bar.row->addWidget(print_);
    lc->addWidget(bar.bar);
    auto* scroll = new QScrollArea(loadedPage_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    cardRow_ = new QHBoxLayout(body);
    cardRow_->setContentsMargins(16, 16, 16, 16);
    // The card (at most 800 px) goes between two stretches, centred.
    cardRow_->addStretch(1);
    cardRow_->addStretch(1);
    scroll->setWidget(body);
    lc->addWidget(scroll, 1);
    stack_->addWidget(loadedPage_);

    busy_indicator::RetryPage failed = busy_indicator::makeRetryPage(stack_, QStringLiteral("Imprimir Cotización"),
                                                                      QStringLiteral("No se pudo cargar la cotización"));
    failedPage_ = failed.page;
    failedText_ = failed.text;
    retry_ = failed.retry;
    QToolButton* failedBack = makeBarButton(QStringLiteral("arrow_back"), QStringLiteral("Volver"), failedPage_);
    failed.bar->insertWidget(0, failedBack);
    stack_->addWidget(failedPage_);

    const auto leave = [] { Navigator::back(QStringLiteral("/cotizaciones")); };
    connect(back, &QToolButton::clicked, this, leave);
    connect(failedBack, &QToolButton::clicked, this, leave);
    connect(retry_, &QPushButton::clicked, this, [this] { _cargar(); });
    connect(print_, &QToolButton::clicked, this, [this] { imprimir(); });

    // The state begins as loading, so this shows the progress page.
    refresh();
    _cargar();
}

CotizacionPrintScreen::~CotizacionPrintScreen() = default;

bool CotizacionPrintScreen::showsLoading() const { return stack_->currentWidget() == loadingPage_; }
bool CotizacionPrintScreen::showsFailed() const { return stack_->currentWidget() == failedPage_; }
bool CotizacionPrintScreen::showsLoaded() const { return stack_->currentWidget() == loadedPage_; }

QString CotizacionPrintScreen::titleText() const { return title_->text(); }

// Loading is tested first, so a retry hides the failed page at once. A quotation that is still
// null counts as failed, which keeps an empty card from being shown.
void CotizacionPrintScreen::refresh() {
    if (state_.loading) stack_->setCurrentWidget(loadingPage_);
    else if (state_.failed || state_.cotizacion.is_null()) stack_->setCurrentWidget(failedPage_);
    else stack_->setCurrentWidget(loadedPage_);
}

// Each load takes the next number and compares it after the wait. With loads 1 and 2 under way,
// the reply to 1 finds the counter at 2 and leaves without touching state, card or signals; only
// load 2 ends with loadEnded.
QCoro::Task<void> CotizacionPrintScreen::_cargar() {
    const unsigned seq = ++loadSeq_;
    QPointer<CotizacionPrintScreen> self(this);
    state_.loading = true;
    state_.failed = false;
    refresh();
    CotizacionesService& service = service_;
    QString failure;
    bool failed = false;
    try {
        // The task is a local, so it lives in the coroutine's frame for the whole wait.
        auto task = service.obtenerCotizacion(id_);
        const Json reply = co_await std::move(task);
        // The widget may have been destroyed during the wait, so this test comes before any member
        // is used; the pointer is tested first because the counter is a member too.
        if (!self || seq != loadSeq_) co_return;
        Json record = cotizacion_impresa::registro(reply);
        // The content is built while `record` is still whole; the lines are copied below for the
        // same reason, before the record is moved into the state.
        contenido_ = cotizacion_impresa::contenido(record);
        const Json& detalles = docval::at(record, "detalles");
        state_.lineas = detalles.is_array() ? detalles : Json::array();
        state_.cotizacion = std::move(record);
        // Drawn inside the try, so an exception while filling the card also ends in the failed
        // view.
        fillCard();
    } catch (const std::exception& e) {
        // The error of an outdated load is dropped as well, so it raises no toast over a newer
        // one.
        if (!self || seq != loadSeq_) co_return;
        failure = apiErrorText(e);
        failed = true;
    }
    if (!self || seq != loadSeq_) co_return;
    state_.failed = failed;
    // Must be cleared before refresh(), which would otherwise stay on the progress page.
    state_.loading = false;
    if (failed) ToastService::show(this, QStringLiteral("Error al cargar: ") + failure, true);
    refresh();
    // Sent last, so that listeners find the final state and the right page.
    emit loadEnded();
}

QByteArray CotizacionPrintScreen::_buildPdf() const { return cotizacion_impresa_pdf::build(contenido_); }

// Without a loaded quotation nothing happens, and printEnded is not sent. Otherwise the signal is
// sent once: false when the PDF cannot be built, else the result of the print call.
void CotizacionPrintScreen::imprimir() {
    if (state_.cotizacion.is_null()) return;
    QByteArray bytes;
    try {
        bytes = _buildPdf();
    } catch (const std::exception& e) {
        ToastService::show(this, QStringLiteral("No se pudo generar el documento: ") + apiErrorText(e), true);
        emit printEnded(false);
        return;
    }
    // The dialog's own job name and page format apply; what it answers is not examined.
    const bool ok = printPdfWithDialog(bytes, this);
    emit printEnded(ok);
}

// Draws `contenido_`, which must be set before the call. Optional parts (expiry, state, currency,
// tax number, telephone, notes) get a label only when present, so they leave no empty rows.
void CotizacionPrintScreen::fillCard() {
    const cotizacion_impresa::Contenido& c = contenido_;
    title_->setText(c.numero);
    // A new card for each load: the blocks depend on what the quotation holds.
    delete card_;
    // The table was a child of the card just deleted, so the pointer is cleared until the new one
    // exists.
    table_ = nullptr;
    auto* frame = new QFrame(cardRow_->parentWidget());
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setMaximumWidth(800);
    frame->setAccessibleName(QStringLiteral("Cotización"));
    card_ = frame;
    // Index 1 lies between the two stretches, as deleting the old card also took it out of the
    // row. The factor 1000 against 1 and 1 gives the card nearly all the width up to its maximum:
    // in a row of 1000 px it stops at 800 and leaves about 100 on each side.
    cardRow_->insertWidget(1, card_, 1000, Qt::AlignTop);
    auto* col = new QVBoxLayout(card_);
    col->setContentsMargins(24, 20, 24, 20);
    col->setSpacing(4);

    auto* head = new QHBoxLayout();
    auto* left = new QVBoxLayout();
    left->setSpacing(4);
    left->addWidget(cotPrintLabel(c.titulo, card_, true, 20));
    left->addSpacing(4);
    left->addWidget(cotPrintLabel(c.fecha, card_));
    if (c.vence) left->addWidget(cotPrintLabel(*c.vence, card_));
    left->addStretch(1);
    auto* right = new QVBoxLayout();
    right->setSpacing(4);
    right->addWidget(cotPrintLabel(c.numero, card_, true, 0, Qt::AlignRight));
    if (c.estado) right->addWidget(cotPrintLabel(*c.estado, card_, false, 0, Qt::AlignRight));
    if (c.moneda) right->addWidget(cotPrintLabel(*c.moneda, card_, false, 0, Qt::AlignRight));
    right->addStretch(1);
    head->addLayout(left, 1);
    head->addLayout(right, 1);
    col->addLayout(head);

    col->addSpacing(20);
    col->addWidget(cotPrintLabel(QStringLiteral("Cliente"), card_, true));
    col->addWidget(cotPrintLabel(c.cliente, card_));
    if (c.rtn) col->addWidget(cotPrintLabel(*c.rtn, card_));
    if (c.telefono) col->addWidget(cotPrintLabel(*c.telefono, card_));

    col->addSpacing(14);
    col->addWidget(cotPrintLabel(QStringLiteral("Detalles"), card_, true));
    table_ = new QTableWidget(int(c.filas.size()), 5, card_);
    table_->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("Producto"), QStringLiteral("Cant."),
                                       QStringLiteral("Precio"), QStringLiteral("Subtotal")});
    table_->setAccessibleName(QStringLiteral("Detalles"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->verticalHeader()->hide();
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (int r = 0; r < int(c.filas.size()); ++r) {
        const cotizacion_impresa::Fila& f = c.filas[size_t(r)];
        const QString texts[5] = {f.numero, f.producto, f.cantidad, f.precio, f.subtotal};
        for (int k = 0; k < 5; ++k) {
            auto* item = new QTableWidgetItem(texts[k]);
            // Columns 3 and 4, price and subtotal, are set to the right; the others to the left.
            item->setTextAlignment(Qt::AlignVCenter | (k >= 3 ? Qt::AlignRight : Qt::AlignLeft));
            table_->setItem(r, k, item);
        }
    }
    // Each column as wide as its content, the product taking what is left; a card too
    // narrow for them scrolls the table sideways. The rows all show: the page scrolls.
    QHeaderView* h = table_->horizontalHeader();
    h->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Set after the call for all columns, which would otherwise put this one back to its content's
    // width.
    h->setSectionResizeMode(1, QHeaderView::Stretch);
    h->setMinimumSectionSize(48);
    // The row heights must be settled before they are added up below.
    table_->resizeRowsToContents();
    // Room for the sideways scroll bar is always included; if it appeared without that, it would
    // cover the last row, which cannot be scrolled to. With a header of 24, a frame of 1, a bar of
    // 16 and two rows of 30, the height is 24 + 2 + 16 + 60 = 102.
    int height = h->sizeHint().height() + 2 * table_->frameWidth() + table_->horizontalScrollBar()->sizeHint().height();
    for (int r = 0; r < table_->rowCount(); ++r) height += table_->rowHeight(r);
    table_->setFixedHeight(height);
    col->addWidget(table_);

    col->addSpacing(14);
    auto* totalRow = new QHBoxLayout();
    totalRow->addStretch(1);
    totalRow->addWidget(cotPrintLabel(QStringLiteral("Total:"), card_, true));
    totalRow->addSpacing(8);
    QLabel* total = cotPrintLabel(c.total, card_, true);
    total->setObjectName(QStringLiteral("total"));
    totalRow->addWidget(total);
    col->addLayout(totalRow);
    if (c.notas) {
        col->addSpacing(14);
        col->addWidget(cotPrintLabel(QStringLiteral("Notas:"), card_, true));
        col->addWidget(cotPrintLabel(*c.notas, card_));
    }
}

#include "moc_cotizacion_print_screen.cpp"

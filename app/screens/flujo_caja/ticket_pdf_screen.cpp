/*
 * Builds the bar and a stack of three pages (loading, failed, preview), and switches between them.
 * A derived screen drives it through the protected show methods, and the print button is visible
 * only while the preview page is current. The screen loads nothing itself: "Reintentar" just emits
 * a signal, and whoever listens must start the read again. The writer given with the preview is
 * kept for printing.
 */
#include "screens/flujo_caja/ticket_pdf_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "printing/print_pdf_smart.h"
#include "core/navigator.h"
#include "widgets/busy_indicator.h"
#include "widgets/pdf_preview_widget.h"
#include "widgets/title_bar.h"

TicketPdfScreen::TicketPdfScreen(const QString& title, QWidget* parent, const QString& backFallback)
    : QWidget(parent), title_(title) {
    setAccessibleName(title);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 8);

    const BackTitleBar bar = makeBackTitleBar(title, this, TitlePlace::BetweenStretches);
    volver_ = bar.back;
    imprimir_ = makeBarButton(QStringLiteral("print"), QStringLiteral("Imprimir"), this);
    bar.row->addWidget(imprimir_);
    col->addLayout(bar.row);

    stack_ = new QStackedWidget(this);
    loading_ = busy_indicator::makePage(stack_, 240, QStringLiteral("Cargando ticket"));
    stack_->addWidget(loading_);

    failedPage_ = new QWidget(stack_);
    auto* fcol = new QVBoxLayout(failedPage_);
    fcol->addStretch();
    failed_ = new QLabel(failedPage_);
    failed_->setAlignment(Qt::AlignCenter);
    failed_->setWordWrap(true);
    fcol->addWidget(failed_);
    reintentar_ = new QPushButton(QStringLiteral("Reintentar"), failedPage_);
    reintentar_->setAccessibleName(QStringLiteral("Reintentar"));
    auto* rrow = new QHBoxLayout();
    rrow->addStretch();
    rrow->addWidget(reintentar_);
    rrow->addStretch();
    fcol->addLayout(rrow);
    fcol->addStretch();
    // All three pages live in the stack from the start, so changing state only changes the current
    // page, and the is…Shown methods can compare pointers.
    stack_->addWidget(failedPage_);

    previewPage_ = new QWidget(stack_);
    auto* prow = new QHBoxLayout(previewPage_);
    auto* card = new QFrame(previewPage_);
    card->setFrameShape(QFrame::StyledPanel);
    card->setMaximumWidth(340);
    card->setAccessibleName(QStringLiteral("Vista previa del ticket"));
    auto* ccol = new QVBoxLayout(card);
    ccol->setContentsMargins(4, 4, 4, 4);
    preview_ = new PdfPreviewWidget(card);
    preview_->setActionsVisible(false, false);
    // The screen's title names the document: "Recibo" gives "Recibo.pdf".
    preview_->setDocumentName(title + QStringLiteral(".pdf"));
    preview_->setAccessibleName(QStringLiteral("Vista previa del ticket"));
    ccol->addWidget(preview_);
    prow->addStretch();
    prow->addWidget(card, 1);
    prow->addStretch();
    stack_->addWidget(previewPage_);
    col->addWidget(stack_, 1);

    // The fallback route is captured by copy, because the constructor's reference parameter is
    // gone by the time the button is clicked.
    connect(volver_, &QToolButton::clicked, this, [backFallback] { Navigator::back(backFallback); });
    connect(imprimir_, &QToolButton::clicked, this, [this] { imprimir(); });
    connect(reintentar_, &QPushButton::clicked, this, [this] { emit reintentar(); });
    // Comes last because it uses the print button and the stack pages created above.
    showLoading();
}

bool TicketPdfScreen::isLoadingShown() const { return stack_->currentWidget() == loading_; }
bool TicketPdfScreen::isFailedShown() const { return stack_->currentWidget() == failedPage_; }
bool TicketPdfScreen::isPreviewShown() const { return stack_->currentWidget() == previewPage_; }

void TicketPdfScreen::showLoading() {
    imprimir_->setVisible(false);
    stack_->setCurrentWidget(loading_);
}

void TicketPdfScreen::showFailed(const QString& text) {
    imprimir_->setVisible(false);
    // Shown again here because an earlier showRefused may have hidden it.
    reintentar_->setVisible(true);
    failed_->setText(text);
    failed_->setAccessibleName(text);
    stack_->setCurrentWidget(failedPage_);
}

void TicketPdfScreen::showRefused(const QString& text) {
    showFailed(text);
    // Must follow showFailed, which makes the button visible; the other way round the retry would
    // stay on screen.
    reintentar_->setVisible(false);
}

void TicketPdfScreen::showPreview(Writer writer) {
    // The writer is moved into the member first, and the preview is then given the member, as the
    // parameter is left moved-from.
    writer_ = std::move(writer);
    imprimir_->setVisible(true);
    preview_->setBuilder(writer_);
    stack_->setCurrentWidget(previewPage_);
}

void TicketPdfScreen::imprimir() {
    // No writer is held until the first preview is shown, and this method is public, so it may be
    // called before that.
    if (!writer_) return;
    PrintPdfSmart::print(this, writer_, title_);
}

#include "moc_ticket_pdf_screen.cpp"

/*
 * Reads one transfer batch and its company record, then shows them as a PDF sheet in a stack of
 * three pages: loading, sheet and failed. _load fills state_ and refresh picks the page from its
 * flags; construirVista then fetches the logo, builds the bytes and hands them to the preview.
 * Both are coroutines that can outlive the widget, so after each wait they test a QPointer before
 * touching a member. A failed read leads to the page with the retry button, while a failed build
 * stays on the sheet page as the preview's own error.
 */
#include "screens/transferencias/transferencia_inventario_pdf_screen.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/api_client.h"
#include "core/http_client.h"
#include "core/json_cast.h"
#include "models/json_readers.h"
#include "screens/transferencias/transferencia_pdf.h"
#include "screens/transferencias/transferencia_textos.h"
#include "services/transferencia_inventario_service.h"
#include "screens/transferencias/transferencia_empresa.h"
#include "utils/logo_download.h"
#include "widgets/busy_indicator.h"
#include "widgets/pdf_preview_widget.h"
#include "screens/stock/stock_dialog_support.h"

// All the pages must exist before refresh runs, since it uses the stack, the pages and the sheet
// title. The task that _load returns is not kept: the coroutine goes on by itself after the
// constructor ends.
TransferenciaInventarioPdfScreen::TransferenciaInventarioPdfScreen(TransferenciaInventarioService& service, QString loteId,
                                                                   QWidget* parent)
    : QWidget(parent), service_(service), loteId_(std::move(loteId)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    outer->addWidget(stack_);

    loadingPage_ = new QWidget(stack_);
    auto* lc = new QVBoxLayout(loadingPage_);
    lc->addWidget(makeScreenTitle(QStringLiteral("PDF transferencia"), loadingPage_));
    lc->addWidget(busy_indicator::makePage(loadingPage_), 1);
    stack_->addWidget(loadingPage_);

    sheetPage_ = new QWidget(stack_);
    auto* sc = new QVBoxLayout(sheetPage_);
    sheetTitle_ = makeScreenTitle(QString(), sheetPage_);
    sc->addWidget(sheetTitle_);
    auto* margin = new QVBoxLayout();
    margin->setContentsMargins(12, 12, 12, 12);
    preview_ = new PdfPreviewWidget(sheetPage_);
    // The sheet names no document: the print job and the shared file take the defaults.
    preview_->setDocumentName(QStringLiteral("document.pdf"));
    preview_->setPrintJobName(QStringLiteral("Document"));
    preview_->setActionsVisible(true, true);
    // The sheet is Letter portrait whichever orientation is asked; a change builds it anew
    // (its logo fetched again), as every request of the preview does.
    preview_->setOrientationSwitchVisible(true);
    // During a load or after a failed one there is no finished read to draw; a load that succeeds
    // calls construirVista itself.
    connect(preview_, &PdfPreviewWidget::orientationChanged, this, [this] {
        if (!state_.failed && !state_.loading) construirVista();
    });
    preview_->setAccessibleName(QStringLiteral("Vista previa de la transferencia"));
    preview_->setErrorText(QStringLiteral("No se pudo generar el documento"));
    margin->addWidget(preview_);
    sc->addLayout(margin, 1);
    stack_->addWidget(sheetPage_);

    busy_indicator::RetryPage failed =
        busy_indicator::makeRetryPage(stack_, QStringLiteral("PDF transferencia"), QStringLiteral("No se pudo cargar la transferencia"));
    failedPage_ = failed.page;
    failedText_ = failed.text;
    retry_ = failed.retry;
    stack_->addWidget(failedPage_);
    // A retry reads both the batch and the company again, with the same loteId_.
    connect(retry_, &QPushButton::clicked, this, [this] { _load(); });

    refresh();
    _load();
}

TransferenciaInventarioPdfScreen::~TransferenciaInventarioPdfScreen() = default;

bool TransferenciaInventarioPdfScreen::showsLoading() const { return stack_->currentWidget() == loadingPage_; }
bool TransferenciaInventarioPdfScreen::showsFailed() const { return stack_->currentWidget() == failedPage_; }
bool TransferenciaInventarioPdfScreen::showsSheet() const { return stack_->currentWidget() == sheetPage_; }

// The number comes from the loaded record, not from loteId_: a lote_id of "L-45" gives
// "Transferencia L-45".
QString TransferenciaInventarioPdfScreen::titleText() const {
    if (state_.loading || state_.failed) return QStringLiteral("PDF transferencia");
    return QStringLiteral("Transferencia ") + transferencias::textoO(state_.lote, "lote_id", QString());
}

void TransferenciaInventarioPdfScreen::refresh() {
    sheetTitle_->setText(titleText());
    // The loading flag is tested first, so it wins over a failure.
    if (state_.loading) stack_->setCurrentWidget(loadingPage_);
    else if (state_.failed) stack_->setCurrentWidget(failedPage_);
    else stack_->setCurrentWidget(sheetPage_);
}

// Only null moves the choice on to `logo_light`: an empty `logo` text is kept and gives an empty
// name, which _load takes as no logo.
QString TransferenciaInventarioPdfScreen::logoName(const Json& empresa) {
    const Json& logo = fieldOrNull(empresa, "logo");
    const Json& elegido = logo.is_null() ? fieldOrNull(empresa, "logo_light") : logo;
    return json_readers::textOrEmpty(elegido).trimmed();
}

// The company is asked for only once the batch has arrived, and state_ receives both together. An
// exception from either read therefore leaves the earlier records untouched and shows the failed
// page.
QCoro::Task<void> TransferenciaInventarioPdfScreen::_load() {
    QPointer<TransferenciaInventarioPdfScreen> self(this);
    state_.loading = true;
    state_.failed = false;
    refresh();
    TransferenciaInventarioService& service = service_;
    try {
        QCoro::Task<Json> loteTask = service.obtenerTransferencia(loteId_);
        Json lote = co_await std::move(loteTask);
        if (!self) co_return;
        QCoro::Task<Json> empresaTask = transferencias::leerEmpresa(service.client());
        const Json record = co_await std::move(empresaTask);
        if (!self) co_return;
        state_.lote = std::move(lote);
        // Anything but an object becomes an empty one, so the sheet falls back on its default
        // texts, such as "Empresa" for the company name.
        state_.empresa = record.is_object() ? record : Json::object();
        const QString nombre = logoName(state_.empresa);
        // Cleared first, so that a reload whose company has no logo does not keep the earlier
        // address. A name of "a.png" gives the base address followed by "/imagenes/a.png".
        state_.logoUrl.reset();
        if (!nombre.isEmpty()) state_.logoUrl = ApiClient::baseUrl() + QStringLiteral("/imagenes/") + nombre;
        state_.loading = false;
    } catch (const std::exception&) {
        // The exception can also arrive after the screen was closed, so the same test comes before
        // state_ is written.
        if (!self) co_return;
        state_.failed = true;
        state_.loading = false;
    }
    // The page is switched before the signal, so listeners already find the final view. The sheet
    // is started last, which puts loadEnded ahead of the sheetBuilt that belongs to this load.
    refresh();
    emit loadEnded();
    if (!state_.failed) construirVista();
}

// Lets the exceptions of construir through; construirVista catches them.
QByteArray TransferenciaInventarioPdfScreen::_buildPdf(const QByteArray& logo) const {
    return transferencia_pdf::construir(state_.lote, state_.empresa, logo);
}

QCoro::Task<void> TransferenciaInventarioPdfScreen::construirVista() {
    // Each build takes a number, and after the logo arrives it goes on only if that number is
    // still the latest. If build 2 starts while build 1 waits, build 1 finds buildSeq_ at 2 and
    // leaves without touching the preview or emitting sheetBuilt.
    const unsigned seq = ++buildSeq_;
    QPointer<TransferenciaInventarioPdfScreen> self(this);
    preview_->showLoading();
    // Fetched with a plain request of its own: no session header goes with it.
    QCoro::Task<QByteArray> logoTask = logo_download::descargarLogo(state_.logoUrl.value_or(QString()));
    const QByteArray logo = co_await std::move(logoTask);
    if (!self || seq != buildSeq_) co_return;
    QByteArray bytes;
    try {
        bytes = _buildPdf(logo);
    } catch (const std::exception&) {
        bytes.clear();  // the preview shows its error text
    }
    // Must precede the signal, whose flag is read from the preview's error state after it has
    // taken the bytes.
    preview_->setBytes(bytes);
    emit sheetBuilt(!preview_->hasError());
}

#include "moc_transferencia_inventario_pdf_screen.cpp"

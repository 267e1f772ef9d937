/*
 * Requests a report's data for a date range, draws it as a PDF and offers it for preview, printing
 * and sharing. _refresh() stamps a new reply with the current range, stores it in pending_ and
 * starts fetch(), which settles it with data or an error text. Preview, print and download then
 * each call buildPdf() on a settled reply, so one request serves all three. The dates, the file
 * name and pending_ must agree, which is why pickEnd() calls _refresh() right after setRange().
 */
#include "screens/reportes/report_range_screen.h"
#include "core/honduras_clock.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/toast_service.h"
#include "printing/pdf_print.h"
#include "printing/reportes/detalles_ventas_pdf.h"
#include "printing/reportes/ganancias_pdf.h"
#include "printing/reportes/tributario_pdf.h"
#include "screens/reportes/date_field.h"
#include "screens/reportes/report_widgets.h"
#include "services/reportes_service.h"
#include "utils/file_share.h"
#include "widgets/busy_indicator.h"
#include "widgets/fila_fluida.h"
#include "widgets/material_icons.h"
#include "widgets/pdf_preview_widget.h"

namespace reportes_screen {

// One request's outcome, shared by the preview, print and download that wait on it.
class ReportReply : public QObject {
    Q_OBJECT
public:
    // Kept with the reply because the screen's own dates can change while the request runs;
    // buildPdf() prints these.
    QDate desde;  // the range it was asked for
    QDate hasta;
    // True after success and failure alike; whenSettled() reads it to choose between running at
    // once and waiting for done().
    bool settled = false;
    // Stays empty on failure, which is how buildPdf() tells a failed reply from a good one.
    std::optional<Json> data;
    QString error;

    // The fields are filled before done() is emitted, because listeners run inside the emit and
    // read them there.
    void settle(Json reply) {
        data = std::move(reply);
        settled = true;
        emit done();
    }
    void fail(QString text) {
        error = std::move(text);
        settled = true;
        emit done();
    }

signals:
    void done();
};

}  // namespace reportes_screen

using reportes_screen::ReportReply;

namespace {

// Width in pixels of the controls card from which an adaptive screen uses one row: 520 gives one
// row, 519 gives three lines.
constexpr int kRangeBreakpoint = 520;

}  // namespace

// What differs between the reports. setupFor() fills it by position, so inserting or reordering a
// field means changing each of its returns; two swapped flags would still compile.
struct ReportRangeScreen::Setup {
    QString screenName;
    QString title;
    // Start of the PDF's file name; downloadFileName() adds both dates and the extension.
    QString filePrefix;
    // True lets the controls fold when narrow and shows the range label; false keeps one row at
    // any width and the label hidden.
    bool adaptive = false;
    bool paletteToggle = false;
    bool weekRange = false;  // six days before today to today; else the month so far
};

// Ganancias leaves the switch and is answered by the final return, so the function returns a value
// on every path while the compiler can still warn about a Kind without a case.
ReportRangeScreen::Setup ReportRangeScreen::setupFor(Kind kind) {
    switch (kind) {
    case Kind::DetallesVentas:
        return {QStringLiteral("DetallesVentasScreen"), QStringLiteral("Reporte: Detalles de ventas"),
                QStringLiteral("reporte_detalles_ventas_"), true, true, true};
    case Kind::VentasFacturas:
        return {QStringLiteral("VentasFacturasScreen"), QStringLiteral("Reporte: Ventas (Facturas)"),
                QStringLiteral("reporte_ventas_facturas_"), false, false, false};
    case Kind::ComprasGastos:
        return {QStringLiteral("ComprasGastosScreen"), QStringLiteral("Reporte: Compras y Gastos"),
                QStringLiteral("reporte_egresos_"), false, false, false};
    case Kind::Ganancias:
        break;
    }
    return {QStringLiteral("GananciasScreen"), QStringLiteral("Reporte: Ganancias"), QStringLiteral("reporte_ganancias_"),
            true, false, true};
}

// Builds the widgets first and loads last: updateTexts() writes to the fields, the label and the
// preview, and _refresh() disables buttons and puts the preview in its loading state, so all of
// them must exist by then.
ReportRangeScreen::ReportRangeScreen(Kind kind, ReportesService& reportes, std::function<QDate()> today, QWidget* parent)
    : QWidget(parent), kind_(kind), reportes_(reportes), today_(std::move(today)) {
    const Setup setup = setupFor(kind);
    setObjectName(setup.screenName);
    setAccessibleName(setup.title);
    adaptive_ = setup.adaptive;

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(12);

    auto* bar = new QHBoxLayout();
    bar->addWidget(makeScreenTitle(setup.title, this), 1);
    download_ = makeBarButton(QStringLiteral("download"), QStringLiteral("Descargar PDF"), this);
    print_ = makeBarButton(QStringLiteral("print"), QStringLiteral("Imprimir"), this);
    bar->addWidget(download_);
    bar->addWidget(print_);
    col->addLayout(bar);

    controls_ = report_widgets::makeCard(this, QStringLiteral("ReportRangeControls"));
    // The controls follow the width they are given; their own minimum never widens the window.
    controls_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    grid_ = new QGridLayout(controls_);
    grid_->setContentsMargins(12, 12, 12, 12);
    grid_->setHorizontalSpacing(12);
    grid_->setVerticalSpacing(10);
    desdeField_ = new DateField(QStringLiteral("Fecha inicio"), controls_);
    hastaField_ = new DateField(QStringLiteral("Fecha final"), controls_);
    const QColor fg = palette().color(QPalette::ButtonText);
    refresh_ = new QPushButton(MaterialIcons::icon(QStringLiteral("refresh"), fg, 18), QStringLiteral("Actualizar"), controls_);
    refresh_->setAccessibleName(QStringLiteral("Actualizar"));
    refresh_->setAutoDefault(false);
    if (setup.paletteToggle) {
        palette_ = new QPushButton(MaterialIcons::icon(QStringLiteral("palette"), fg, 18), QString(), controls_);
        palette_->setAutoDefault(false);
        palette_->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid palette(mid); border-radius: 6px; padding: 6px 10px; }"));
    }
    buttons_ = new QWidget(controls_);
    // Becomes the layout of buttons_; layoutControls() reaches it through buttons_->layout() to
    // move the buttons in and out.
    new FilaFluida(buttons_, 12, 8);
    range_ = new QLabel(controls_);
    range_->setTextFormat(Qt::PlainText);
    // The label takes the width left over, so a long range text never pushes the other controls
    // aside.
    range_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    range_->setVisible(adaptive_);
    col->addWidget(controls_);
    // Installed after the controls are made, since a resize leads to layoutControls(), which moves
    // every one of them.
    controls_->installEventFilter(this);

    auto* previewCard = report_widgets::makeCard(this, QStringLiteral("ReportRangePreview"));
    auto* previewCol = new QVBoxLayout(previewCard);
    previewCol->setContentsMargins(8, 8, 8, 8);
    preview_ = new PdfPreviewWidget(previewCard);
    preview_->setAccessibleName(QStringLiteral("Vista previa del reporte"));
    preview_->setActionsVisible(true, true);
    // A report whose read failed is read again from its error, with the same range.
    preview_->setRetry([this] { _refresh(); });
    previewCol->addWidget(preview_);
    col->addWidget(previewCard, 1);

    connect(desdeField_, &QAbstractButton::clicked, this, [this] { _pickDesde(); });
    connect(hastaField_, &QAbstractButton::clicked, this, [this] { _pickHasta(); });
    connect(refresh_, &QPushButton::clicked, this, [this] { _refresh(); });
    if (palette_) connect(palette_, &QPushButton::clicked, this, [this] { _toggleColors(); });
    connect(download_, &QToolButton::clicked, this, [this] { _download(); });
    connect(print_, &QToolButton::clicked, this, [this] { _print(); });
    connect(preview_, &PdfPreviewWidget::loaded, this, &ReportRangeScreen::previewBuilt);

    const QDate hoy = today_ ? today_() : HondurasClock::today();
    // Both ends count. With today 31/03/2025 the week range starts on 25/03/2025, seven days in
    // all, and the month range on 01/03/2025; on the first of a month the latter is a single day.
    desde_ = setup.weekRange ? hoy.addDays(-6) : QDate(hoy.year(), hoy.month(), 1);
    hasta_ = hoy;
    // The real width is not known yet, so the breakpoint itself is passed to start in one row; the
    // first resize of the card corrects it.
    layoutControls(kRangeBreakpoint);
    updateTexts();
    _refresh();
}

ReportRangeScreen::~ReportRangeScreen() = default;

QString ReportRangeScreen::_labelRange() const {
    return report_widgets::shownDate(desde_) + QStringLiteral(" - ") + report_widgets::shownDate(hasta_);
}

// Uses the year-first date form, which has no slashes and so fits in a file name.
QString ReportRangeScreen::downloadFileName() const {
    return setupFor(kind_).filePrefix + report_widgets::backendDate(desde_) + QLatin1Char('_') +
           report_widgets::backendDate(hasta_) + QStringLiteral(".pdf");
}

// Brings every text that depends on the range or the palette up to date, including the preview's
// document name. Call it after changing desde_, hasta_ or classic_; the palette button names the
// colours now in use, not the ones a press would bring.
void ReportRangeScreen::updateTexts() {
    desdeField_->setDateText(report_widgets::shownDate(desde_));
    hastaField_->setDateText(report_widgets::shownDate(hasta_));
    range_->setText(QStringLiteral("Rango: ") + _labelRange());
    range_->setAccessibleName(range_->text());
    if (palette_) {
        palette_->setText(classic_ ? QStringLiteral("Cambiar colores (Clásicos)") : QStringLiteral("Cambiar colores (Empresa)"));
        palette_->setAccessibleName(palette_->text());
    }
    preview_->setDocumentName(downloadFileName());
}

// Only watches: the event goes on to the base class, so the card still handles its own resize.
bool ReportRangeScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == controls_ && event->type() == QEvent::Resize) layoutControls(controls_->width());
    return QWidget::eventFilter(watched, event);
}

// Runs on every resize of the card but moves widgets only when the arrangement changes. Each move
// takes all controls out of both layouts and places them again, so neither layout keeps an item
// from the previous arrangement.
void ReportRangeScreen::layoutControls(int width) {
    const bool oneRow = !adaptive_ || width >= kRangeBreakpoint;
    // oneRow_ starts as true, so without laidOut_ the first call would return here and leave the
    // grid empty.
    if (laidOut_ && oneRow == oneRow_) return;
    laidOut_ = true;
    oneRow_ = oneRow;
    QList<QWidget*> moved{desdeField_, hastaField_, refresh_, range_, buttons_};
    if (palette_) moved << palette_;
    for (QWidget* w : moved) {
        // A control sits in at most one of the two layouts; removing it from the one that does not
        // hold it does nothing, so its current place need not be known.
        grid_->removeWidget(w);
        buttons_->layout()->removeWidget(w);
    }
    // Five is the widest row: two dates, refresh, palette and range. Stretch belongs to the column
    // and outlives the widget, so the range column's would otherwise remain after folding.
    for (int c = 0; c < 5; ++c) grid_->setColumnStretch(c, 0);
    grid_->addWidget(desdeField_, 0, 0);
    grid_->addWidget(hastaField_, 0, 1);
    grid_->setColumnStretch(0, 1);
    grid_->setColumnStretch(1, 1);
    if (oneRow) {
        int c = 2;
        grid_->addWidget(refresh_, 0, c++);
        if (palette_) grid_->addWidget(palette_, 0, c++);
        if (adaptive_) {
            // The range takes the next free column: 4 when there is a palette button, 3 when there
            // is none.
            grid_->addWidget(range_, 0, c);
            grid_->setColumnStretch(c, 1);
            range_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        buttons_->hide();
    } else {
        buttons_->layout()->addWidget(refresh_);
        if (palette_) buttons_->layout()->addWidget(palette_);
        grid_->addWidget(buttons_, 1, 0, 1, 2);
        grid_->addWidget(range_, 2, 0, 1, 2);
        range_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        buttons_->show();
    }
    // Qt hides a widget when its parent changes, and the buttons change parent between the card
    // and buttons_, so they are shown again. buttons_ was already set by the branch above, and the
    // range label stays hidden on screens that are not adaptive.
    for (QWidget* w : moved) {
        if (w != buttons_ && (w != range_ || adaptive_)) w->show();
    }
    refresh_->setText(adaptive_ && oneRow ? QStringLiteral("Actualizar reporte") : QStringLiteral("Actualizar"));
    refresh_->setAccessibleName(refresh_->text());
}

// Changes dates and texts only. The caller must follow with _refresh(), or the file name would
// describe a range other than the one in pending_.
void ReportRangeScreen::setRange(QDate desde, QDate hasta) {
    desde_ = desde;
    hasta_ = hasta;
    updateTexts();
}

// The date fields stay enabled during a load, so requests can overlap. If range A is still loading
// when B is picked, A's reply no longer equals pending_ when it arrives and is ignored, and the
// buttons stay disabled until B settles.
void ReportRangeScreen::_refresh() {
    auto reply = std::make_shared<ReportReply>();
    reply->desde = desde_;
    reply->hasta = hasta_;
    pending_ = reply;
    // Nothing to print or download until the report is in: a press meanwhile would open
    // its own dialog once it came.
    for (QWidget* action : {static_cast<QWidget*>(refresh_), static_cast<QWidget*>(print_),
                            static_cast<QWidget*>(download_)})
        action->setEnabled(false);
    preview_->showLoading();
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. The outcome comes back through the reply.
    fetch(reply, report_widgets::backendDate(reply->desde), report_widgets::backendDate(reply->hasta));
    whenSettled(reply, [this, reply] {
        if (reply != pending_) return;  // a newer request took its place
        // Enabled after a failure as well, so the user can ask again; rebuildPreview() then shows
        // the error text.
        refresh_->setEnabled(true);
        print_->setEnabled(true);
        download_->setEnabled(true);
        rebuildPreview();
    });
}

// Everything needed from the screen is read before the co_await. After it only the reply is
// touched, and the coroutine's own shared_ptr keeps that alive, so the request may finish after
// the screen is gone. Exceptions from starting the request and from awaiting it both end in
// fail().
QCoro::Task<void> ReportRangeScreen::fetch(std::shared_ptr<ReportReply> reply, QString desde, QString hasta) {
    ReportesService& reportes = reportes_;
    const Kind kind = kind_;
    try {
        QCoro::Task<Json> task = [&] {
            switch (kind) {
            case Kind::DetallesVentas: return reportes.obtenerDetallesVentas(desde, hasta);
            case Kind::VentasFacturas: return reportes.obtenerVentasFacturas(desde, hasta);
            case Kind::ComprasGastos: return reportes.obtenerComprasGastos(desde, hasta);
            case Kind::Ganancias: break;
            }
            return reportes.obtenerGanancias(desde, hasta);
        }();
        Json data = co_await std::move(task);
        reply->settle(std::move(data));
    } catch (const std::exception& e) {
        reply->fail(apiErrorMessage(e, QStringLiteral("No se pudo cargar el reporte.")));
    }
}

// The settled check is needed because done() is emitted once: a callback connected afterwards
// would never run. With the screen as context, Qt drops the connection when the screen is
// destroyed; single shot also releases the reply that the callback holds.
void ReportRangeScreen::whenSettled(const std::shared_ptr<ReportReply>& reply, std::function<void()> then) {
    if (reply->settled) {
        then();
        return;
    }
    connect(reply.get(), &ReportReply::done, this, std::move(then), Qt::SingleShotConnection);
}

// Takes the dates from the reply but the palette from the screen, so a colour change redraws the
// same data without a new request. Only the sales details report uses classic_.
QByteArray ReportRangeScreen::buildPdf(const ReportReply& reply) const {
    if (!reply.data) throw std::runtime_error(reply.error.toStdString());
    switch (kind_) {
    case Kind::DetallesVentas: return reportes_pdf::buildDetallesVentasPdf(*reply.data, reply.desde, reply.hasta, classic_);
    case Kind::VentasFacturas: return reportes_pdf::_buildVentasFacturasPdf(*reply.data, reply.desde, reply.hasta);
    case Kind::ComprasGastos: return reportes_pdf::_buildComprasGastosPdf(*reply.data, reply.desde, reply.hasta);
    case Kind::Ganancias: break;
    }
    return reportes_pdf::buildGananciasPdf(*reply.data, reply.desde, reply.hasta);
}

// While a request runs this does nothing, so toggling the palette then only changes classic_,
// which buildPdf() reads once the reply is in.
void ReportRangeScreen::rebuildPreview() {
    std::shared_ptr<ReportReply> reply = pending_;
    if (!reply || !reply->settled) return;  // the reply's arrival builds it
    // Built at once while shown, else when first shown.
    preview_->setBuilder([this, reply]() -> QByteArray {
        try {
            return buildPdf(*reply);
        } catch (const std::exception& e) {
            preview_->setErrorText(QString::fromUtf8(e.what()));
            return {};
        }
    });
}

void ReportRangeScreen::_toggleColors() {
    classic_ = !classic_;
    updateTexts();
    rebuildPreview();
}

QCoro::Task<void> ReportRangeScreen::_pickDesde() { return pickEnd(true); }

QCoro::Task<void> ReportRangeScreen::_pickHasta() { return pickEnd(false); }

// The range changes only if a date was chosen; cancelling leaves the dates and the loaded report
// as they are. Choosing the same date again still sends a request.
QCoro::Task<void> ReportRangeScreen::pickEnd(bool start) {
    // The screen can be destroyed while the picker is open, so no member may be used after the
    // co_await until self has been checked.
    QPointer<ReportRangeScreen> self(this);
    // Asked on each opening, so a screen left open past midnight offers the new day as the latest
    // date.
    const QDate hoy = today_ ? today_() : HondurasClock::today();
    auto picking = report_widgets::pickRangeEnd(this, desde_, hasta_, start, hoy);
    const std::optional<std::pair<QDate, QDate>> range = co_await std::move(picking);
    if (!self || !range) co_return;
    setRange(range->first, range->second);
    _refresh();
}

// Builds the document again from the reply, with the colours in use at that moment. printEnded is
// emitted with false when the report had failed and otherwise with the dialog's result.
void ReportRangeScreen::_print() {
    std::shared_ptr<ReportReply> reply = pending_;
    whenSettled(reply, [this, reply] {
        QByteArray pdf;
        try {
            pdf = buildPdf(*reply);
        } catch (const std::exception&) {
            emit printEnded(false);  // the preview already shows why
            return;
        }
        QPointer<ReportRangeScreen> self(this);
        const bool printed = printPdfWithDialog(pdf, this);
        if (self) emit printEnded(printed);  // the dialog may outlive the screen
    });
}

void ReportRangeScreen::_download() {
    std::shared_ptr<ReportReply> reply = pending_;
    // Taken at the press, while the screen's dates still match this reply; a range picked before
    // the reply settles would change them.
    const QString name = downloadFileName();
    whenSettled(reply, [this, reply, name] {
        QByteArray pdf;
        try {
            pdf = buildPdf(*reply);
        } catch (const std::exception&) {
            emit downloadEnded(false);
            return;
        }
        QPointer<ReportRangeScreen> self(this);
        // Two ways to end without sharing: a result other than Shared only reports false, while an
        // exception also shows a toast with its text.
        try {
            const bool shared = FileShare::instance().share(this, pdf, name, QStringLiteral("application/pdf")) ==
                                FileShare::Result::Shared;
            if (self) emit downloadEnded(shared);
        } catch (const std::exception& e) {
            // The toast and the signal both need the screen, which may have gone while the file
            // was being shared.
            if (!self) return;
            ToastService::show(this, QStringLiteral("No se pudo compartir: ") + QString::fromUtf8(e.what()), true);
            emit downloadEnded(false);
        }
    });
}

#include "report_range_screen.moc"

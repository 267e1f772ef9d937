/*
 * Puts one sale's letter document on screen as a PDF preview, with a currency drop-down, an
 * options sheet and a print button, and leaves the making of the PDF to the subclass's
 * construirDocumento. start() runs loadOptions, which fills state_ from the stored options and the
 * currency list and then calls reconstruir for the first build. A new currency, a switched option
 * and the preview's retry lead back to reconstruir, while imprimir builds a document of its own
 * for the printer. The coroutines keep a QPointer to the screen and stop after an await if it has
 * been destroyed.
 */
#include "screens/ventas/documentos/carta_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "documents/document_print_options.h"
#include "documents/document_values.h"
#include "documents/moneda_carta.h"
#include "printing/pdf_print.h"
#include "services/monedas_service.h"
#include "utils/theme_style.h"
#include "widgets/bottom_sheet.h"
#include "widgets/busy_indicator.h"
#include "widgets/material_icons.h"
#include "widgets/pdf_preview_widget.h"

namespace {

QToolButton* cartaIconButton(QWidget* parent, const QString& icon, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setIcon(MaterialIcons::icon(icon, themeIconColor(), 22));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    return b;
}

// The id as text is the one form in which list entries, the drop-down's item data and
// state_.monedaId are compared.
QString cartaMonedaIdText(const Json& moneda) { return docval::textOf(docval::at(moneda, "id")); }

// The first map of the list whose default flag is set, else the first entry.
const Json* cartaMonedaPredeterminada(const Json& monedas) {
    // The result points into the list passed in, so it holds only while that list is unchanged;
    // null means there is nothing to choose from.
    if (!monedas.is_array() || monedas.empty()) return nullptr;
    for (const Json& m : monedas)
        if (m.is_object() && moneda_carta::esPredeterminada(m)) return &m;
    return &monedas.front();
}

}  // namespace

CartaScreen::CartaScreen(qint64 ventaId, VentasService& ventas, MonedasService* monedas, Config config, QWidget* parent)
    : QWidget(parent), ventaId_(ventaId), ventas_(ventas), monedas_(monedas), config_(std::move(config)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 8, 12, 12);
    outer->setSpacing(8);

    auto* bar = new QHBoxLayout();
    title_ = makeScreenTitle(config_.titlePrefix + QString::number(ventaId_), this);
    bar->addWidget(title_, 1);
    options_ = cartaIconButton(this, QStringLiteral("tune"), QStringLiteral("Opciones"));
    print_ = cartaIconButton(this, QStringLiteral("print"), QStringLiteral("Imprimir PDF carta"));
    bar->addWidget(options_);
    bar->addWidget(print_);
    outer->addLayout(bar);
    connect(options_, &QToolButton::clicked, this, &CartaScreen::openOptionsSheet);
    connect(print_, &QToolButton::clicked, this, [this] { imprimir(); });

    stack_ = new QStackedWidget(this);
    // Page 0 is the progress indicator and page 1 the document: refreshView selects them by index,
    // so the order in which they are added matters.
    stack_->addWidget(busy_indicator::makePage(stack_));

    auto* page = new QWidget(stack_);
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(0, 0, 0, 0);
    column_ = new QWidget(page);
    column_->setMaximumWidth(900);
    auto* col = new QVBoxLayout(column_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    monedaRow_ = new QWidget(column_);
    auto* row = new QHBoxLayout(monedaRow_);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Moneda: "), monedaRow_);
    combo_ = new QComboBox(monedaRow_);
    combo_->setAccessibleName(QStringLiteral("Moneda"));
    label->setBuddy(combo_);
    row->addWidget(label);
    row->addWidget(combo_, 1);
    col->addWidget(monedaRow_);
    // activated comes only from a choice by the user. The setCurrentIndex call in refreshView
    // therefore does not come back here and start another build.
    connect(combo_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) cambiarMoneda(combo_->itemData(index).toString());
    });

    auto* card = new QFrame(column_);
    card_ = card;
    card->setFrameShape(QFrame::StyledPanel);
    auto* cardCol = new QVBoxLayout(card);
    cardCol->setContentsMargins(6, 6, 6, 6);
    preview_ = new PdfPreviewWidget(card);
    preview_->setDocumentName(config_.fileStem + QString::number(ventaId_) + QStringLiteral(".pdf"));
    preview_->setActionsVisible(true, true);
    preview_->setAccessibleName(QStringLiteral("Vista previa del documento"));
    // A sale whose read failed is read again from the error.
    preview_->setRetry([this] { reconstruir(); });
    cardCol->addWidget(preview_);
    col->addWidget(card, 1);
    // Without fillHeight the card has a maximum height, and the stretch takes up the room that is
    // left over.
    if (!config_.fillHeight) col->addStretch();
    centre->addWidget(column_, 1);
    stack_->addWidget(page);
    outer->addWidget(stack_, 1);
    // Needs the widgets made above. As state_.loading is still true, it shows the progress page
    // and disables both buttons.
    refreshView();
}

CartaScreen::~CartaScreen() {
    if (sheet_) sheet_->close();
}

// Not called from this class's constructor, because construirDocumento is still pure virtual
// there. Without a currencies client loadOptions has nothing to wait for and reaches the first
// build before start() returns.
void CartaScreen::start() { loadOptions(); }

Json CartaScreen::monedaActual() const {
    if (!state_.monedaId) return Json();
    for (const Json& m : state_.monedas)
        if (m.is_object() && cartaMonedaIdText(m) == *state_.monedaId) return m;
    return Json();
}

QCoro::Task<void> CartaScreen::loadOptions() {
    QPointer<CartaScreen> self(this);
    const DocumentPrintOptions o = DocumentPrintOptionsService::load();
    // Runs only after the checks of self below. Holding o by reference is sound because o lives in
    // the coroutine's frame.
    auto takeOptions = [this, &o] {
        state_.showCodigoBarra = o.showCodigoBarra;
        state_.showDescripcion = o.showDescripcion;
        state_.mostrarPreciosConIsv = o.mostrarPreciosConIsv;
        state_.loading = false;
    };
    // With no client the whole block is skipped: the list stays empty, no currency is chosen and
    // tasaBase stays 1.
    if (monedas_) {
        try {
            Json lista = co_await monedas_->listarMonedas();
            if (!self) co_return;
            // A reply that is not a list counts as an empty one, which also hides the currency
            // row.
            if (!lista.is_array()) lista = Json::array();
            state_.monedas = lista;
            if (const Json* d = cartaMonedaPredeterminada(state_.monedas)) {
                const Json& id = docval::at(*d, "id");
                state_.monedaId = id.is_null() ? std::nullopt : std::optional<QString>(docval::textOf(id));
                // This is the rate of the default currency. It stays the same when the user picks
                // another one, since cambiarMoneda changes monedaId alone.
                state_.tasaBase = moneda_carta::parseTasa(docval::at(*d, "tasa_cambio"));
            }
        } catch (...) {
            // Without currencies the document keeps its default currency and factor 1.
            if (!self) co_return;
            // All three are reset, because the exception may come after some of them were already
            // set from the reply.
            state_.monedas = Json::array();
            state_.monedaId.reset();
            state_.tasaBase = 1.0;
        }
    }
    // The order matters: refreshView reads the loading flag that takeOptions clears, and selects
    // an item that fillCombo must have added.
    takeOptions();
    fillCombo();
    refreshView();
    emit loadEnded();
    reconstruir();
}

void CartaScreen::cambiarMoneda(const std::optional<QString>& id) {
    // Choosing the currency already shown costs no new build, and an id that is not in the list
    // falls through the loop without effect.
    if (!id || id == state_.monedaId) return;
    for (const Json& m : state_.monedas)
        if (m.is_object() && cartaMonedaIdText(m) == *id) {
            state_.monedaId = id;
            refreshView();
            reconstruir();
            return;
        }
}

QCoro::Task<void> CartaScreen::reconstruir() {
    QPointer<CartaScreen> self(this);
    // Each build takes the next number. If build 1 is still waiting when a change starts build 2,
    // buildSeq_ is 2, so the reply of build 1 is dropped whichever of them ends first.
    const quint64 seq = ++buildSeq_;
    preview_->showLoading();
    QByteArray bytes;
    QString failure;
    try {
        // State and currency are passed by value, so a change made during the wait starts a build
        // of its own and leaves this one as it was.
        auto task = construirDocumento(state_, monedaActual());
        bytes = co_await std::move(task);
    } catch (const std::exception& e) {
        failure = apiErrorMessage(e, QStringLiteral("Error desconocido"));
    } catch (...) {
        failure = QStringLiteral("Error desconocido");
    }
    // A build that a newer one superseded is dropped.
    if (!self || seq != buildSeq_) co_return;
    preview_->setErrorText(QStringLiteral("No se pudo generar el documento") +
                           (failure.isEmpty() ? QString() : QStringLiteral(": ") + failure));
    // A failed build hands over empty bytes, so no earlier document is passed off as the current
    // one. The signal below takes its result from the preview, not from the exception alone.
    preview_->setBytes(failure.isEmpty() ? bytes : QByteArray());
    emit documentBuilt(!preview_->hasError());
}

QCoro::Task<void> CartaScreen::imprimir() {
    // One print at a time, and none before the stored options are in state_.
    if (printing_ || state_.loading) co_return;
    QPointer<CartaScreen> self(this);
    printing_ = true;
    print_->setEnabled(false);
    // The document is built afresh from the state at the time the lambda is called; the bytes in
    // the preview are not used.
    auto task = buildAndPrintPdf(this, [this] { return construirDocumento(state_, monedaActual()); },
                                 QStringLiteral("Document"));
    const bool printed = co_await std::move(task);
    if (!self) co_return;
    printing_ = false;
    print_->setEnabled(true);
    emit printEnded(printed);
}

// One handler for the three switches, told by a member pointer which flag of state_ to set. An
// unchanged value is neither saved nor built again.
void CartaScreen::toggle(bool State::*option, bool value) {
    if (state_.*option == value) return;
    state_.*option = value;
    saveOptions();
    reconstruir();
}

void CartaScreen::saveOptions() {
    DocumentPrintOptionsService::Named named;
    // Only a screen that offers the third switch hands over a value for it.
    if (config_.preciosConIsv) named.mostrarPreciosConIsv = state_.mostrarPreciosConIsv;
    DocumentPrintOptionsService::save(state_.showCodigoBarra, state_.showDescripcion, named);
}

void CartaScreen::openOptionsSheet() {
    // Before loading ends the switches would start from the defaults of State instead of the
    // stored options.
    if (state_.loading) return;
    // The sheet is built once and opened again later. Its switches still agree with state_,
    // because after loading nothing else changes these flags.
    if (sheet_) {
        sheet_->open();
        return;
    }
    sheet_ = new BottomSheet(this);
    sheet_->setHeading(QStringLiteral("Opciones de impresión"), config_.sheetSubtitle);
    QCheckBox* codigo = sheet_->addSwitch(QStringLiteral("Mostrar código de barra"), QString(), state_.showCodigoBarra);
    QCheckBox* desc = sheet_->addSwitch(QStringLiteral("Mostrar descripción del producto"),
                                        QStringLiteral("Se muestra debajo del nombre."), state_.showDescripcion);
    connect(codigo, &QCheckBox::toggled, this, [this](bool on) { toggle(&State::showCodigoBarra, on); });
    connect(desc, &QCheckBox::toggled, this, [this](bool on) { toggle(&State::showDescripcion, on); });
    if (config_.preciosConIsv) {
        QCheckBox* isv = sheet_->addSwitch(
            QStringLiteral("Precios de fila con ISV incluido"),
            QStringLiteral("Si activa esta opción, los productos en la tabla mostrarán su precio unitario y total con el "
                           "ISV incluido. Si la desactiva, se mostrarán sin ISV (el ISV se refleja aparte en el resumen)."),
            state_.mostrarPreciosConIsv);
        connect(isv, &QCheckBox::toggled, this, [this](bool on) { toggle(&State::mostrarPreciosConIsv, on); });
    }
    sheet_->open();
}

void CartaScreen::refreshView() {
    stack_->setCurrentIndex(state_.loading ? 0 : 1);
    options_->setEnabled(!state_.loading);
    // printing_ counts here too: a currency change during a print calls this method and must not
    // enable the button early.
    print_->setEnabled(!state_.loading && !printing_);
    monedaRow_->setVisible(!state_.monedas.empty());
    int selected = -1;
    // Positions in the list and in the drop-down agree because fillCombo adds one item for each
    // entry. Without a match the index stays -1, which clears the selection.
    for (int i = 0; i < int(state_.monedas.size()) && selected < 0; ++i)
        if (state_.monedaId && state_.monedas[i].is_object() && cartaMonedaIdText(state_.monedas[i]) == *state_.monedaId)
            selected = i;
    combo_->setCurrentIndex(selected);
    fitPreview();
}

void CartaScreen::fillCombo() {
    combo_->clear();
    for (const Json& m : state_.monedas) combo_->addItem(moneda_carta::etiquetaEditor(m), cartaMonedaIdText(m));
}

void CartaScreen::fitPreview() {
    if (config_.fillHeight) return;
    // The preview takes the window's height less 180, never more than the page leaves.
    const int h = qMax(240, window()->height() - 180);
    card_->setMaximumHeight(h);
}

bool CartaScreen::event(QEvent* event) {
    // The limit depends on the window, which the screen may join only after it is constructed, so
    // it is worked out again whenever the screen is shown or resized.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) fitPreview();
    return QWidget::event(event);
}

#include "moc_carta_screen.cpp"

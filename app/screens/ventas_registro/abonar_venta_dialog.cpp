/*
 * Runs the payment dialog of one sale around a single state_: asynchronous steps change it, the
 * rebuild methods remake the payment rows from it, and refresh() derives the labels, the shown
 * page and the enabled buttons. The constructor builds the widgets before the first refresh() and
 * then starts the load. New payments wait in three parallel lists until guardarAbono() sends them
 * together. Each coroutine holds a QPointer to the dialog and checks it after waiting, because the
 * dialog can be destroyed in the meantime. The flags cargando and guardando hold back actions that
 * would overlap a load or a save.
 */
#include "utils/theme_style.h"
#include "screens/ventas_registro/abonar_venta_dialog.h"

#include <stdexcept>

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "models/json_readers.h"
#include "documents/abono_montos.h"
#include "widgets/dialog_end_relay.h"
#include "widgets/retry_bar.h"
#include "screens/ventas_registro/agregar_pago_dialog.h"
#include "widgets/fila_fluida.h"
#include "core/http_client.h"
#include "core/toast_service.h"
#include "services/ventas_service.h"
#include "core/api_error.h"
#include "core/date_format.h"
#include "core/formatters.h"
#include "core/json_cast.h"
#include "widgets/material_icons.h"
#include "widgets/scroll_page.h"

using json_readers::field;
using json_readers::textForm;

namespace {

// Joins the method and the amount in a payment's title, and the reference and the date in a
// registered payment's subtitle.
const QString kSep = QStringLiteral("  •  ");


// A field that yields no number counts as 0.0. A sale without a readable saldo_pendiente therefore
// has no balance, and puedeGuardar() refuses it.
double numero(const Json& obj, const char* key) {
    return json_readers::tolerantReal(field(obj, key)).value_or(0.0);
}

// The text form of a field, or none when it is missing or null.
std::optional<QString> textoPago(const Json& obj, const char* key) { return json_readers::tolerantText(field(obj, key)); }

QString dinero(double v) { return Formatters::formatMoney(v); }

QLabel* heading(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Empties a layout before its rows are made again. takeAt() hands over the item, so it is deleted
// here. The widget goes through deleteLater() because quitarPago() gets here from the click of a
// button inside one of these rows, and that button must outlive its own signal. Stretches have no
// widget and only lose their item.
void clearLayout(QVBoxLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
}

// The last segment of a local path; back slashes count as slashes.
QString nombreDeRuta(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Without a slash lastIndexOf() gives -1, so mid(0) returns the whole text. With one,
    // "C:\docs\r.png" gives "r.png".
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

// An amount as a form field: the shortest text that reads back the same, with a point.
QString montoTexto(double v) { return textForm(Json(v)); }

}  // namespace

// The order matters: refresh() writes to widgets that buildUi() makes, and it runs before cargar()
// so that the loading page shows while the request is under way. state_.cargando already starts as
// true, so nothing sets it here.
AbonarVentaDialog::AbonarVentaDialog(VentasService& ventasService, qint64 ventaId, QWidget* parent)
    : EndingDialog(parent), ventas_(ventasService), ventaId_(ventaId) {
    setObjectName(QStringLiteral("AbonarVentaDialog"));
    resize(560, 640);
    buildUi();
    refresh();
    cargar();
}

// end() runs here, while this class's own members still exist; the base destructor would run only
// after they are gone.
AbonarVentaDialog::~AbonarVentaDialog() { end(); }

// The caller gets the value of resultado_, which is set just before accept() or reject(). A
// dismissal that bypasses both assignments leaves it without a value.
QCoro::Task<std::optional<bool>> AbonarVentaDialog::abrir(QWidget* parent, VentasService& ventasService, qint64 ventaId) {
    QPointer<AbonarVentaDialog> dialog = new AbonarVentaDialog(ventasService, ventaId, parent);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    // Deleted here, not on close, so that the result can still be read.
    co_await DialogEndRelay::wait(dialog.data());
    // The dialog may have been destroyed along with its parent during the wait. The QPointer is
    // then null and the result stays empty.
    std::optional<bool> out;
    if (dialog) {
        out = dialog->resultado();
        dialog->deleteLater();
    }
    co_return out;
}

// --- numbers --------------------------------------------------------------------------

double AbonarVentaDialog::total() const { return state_.venta ? numero(*state_.venta, "total") : 0.0; }

// The balance is the one the server sent, not the total less the listed payments. It is 0.0 until
// a sale has loaded, which also blocks adding and saving payments.
double AbonarVentaDialog::saldoPendiente() const {
    return state_.venta ? numero(*state_.venta, "saldo_pendiente") : 0.0;
}

// Adds up the new payments only; those already registered are reflected in the balance. Payments
// of 120.50 and 79.50 give 200.00.
double AbonarVentaDialog::totalNuevoAbono() const {
    std::vector<double> montos;
    montos.reserve(state_.nuevosPagos.size());
    for (const auto& p : state_.nuevosPagos) montos.push_back(p.monto);
    return abono::sumaRound2(montos);
}

// For display only, and not sent with the payments. With a balance of 500 and new payments of 200
// and 100 it shows 200.
double AbonarVentaDialog::saldoLuegoAbono() const { return abono::restaRound2(saldoPendiente(), totalNuevoAbono()); }

// The one rule for saving, used both for the button and by guardarAbono(). With a balance of 300,
// a single payment of 200 passes; adding another of 150 makes 350, and saving is refused until one
// is removed.
bool AbonarVentaDialog::puedeGuardar() const {
    if (state_.guardando || state_.cargando) return false;
    const double saldo = saldoPendiente();
    const double abonoTotal = totalNuevoAbono();
    return saldo > 0 && !state_.nuevosPagos.empty() && abonoTotal > 0 && !abono::excede(abonoTotal, saldo);
}

// --- loading --------------------------------------------------------------------------

QCoro::Task<void> AbonarVentaDialog::cargar() {
    // cargar() does not set cargando itself: the constructor relies on the initial value and the
    // retry handler sets it first. The pointer is taken before the wait, since afterwards this may
    // no longer exist.
    QPointer<AbonarVentaDialog> self(this);
    try {
        const Json reply = co_await ventas_.obtenerVenta(ventaId_);
        if (!self) co_return;
        // Thrown so that a reply of the wrong shape takes the same path as a failed request:
        // message, toast and retry page.
        if (!reply.is_object()) throw std::runtime_error("Respuesta invalida del servidor");
        Json venta = normalizeJson(reply);
        std::vector<Json> pagos;
        // The entries are copied out before venta is moved into state_, because p points into it.
        // A missing or non-array "pagos" simply gives an empty list.
        if (const Json* p = field(venta, "pagos"); p && p->is_array())
            for (const Json& e : *p)
                if (e.is_object()) pagos.push_back(e);  // a malformed entry is not worth blocking the payment
        // state_ changes only once the whole reply has been read, so a failure before this point
        // leaves the previous sale and payments as they were. Clearing the error lets refresh()
        // choose the form page again.
        state_.venta = std::move(venta);
        state_.pagosRegistrados = std::move(pagos);
        state_.error.reset();
    } catch (const std::exception& e) {
        // The message is kept in state_ for the retry page as well as shown in the toast. An
        // exception that arrives after the dialog is gone must not touch any member.
        if (self) {
            state_.error = QStringLiteral("Error cargando venta: ") + apiErrorText(e);
            ToastService::show(this, *state_.error, true);
        }
    } catch (...) {
        if (self) {
            state_.error = QStringLiteral("Error cargando venta: error desconocido");
            ToastService::show(this, *state_.error, true);
        }
    }
    if (!self) co_return;
    // Reached after success and failure alike. The rows are rebuilt before refresh(), which sets
    // the enabled state of the remove buttons, and cargado() comes last so that listeners see the
    // finished state.
    state_.cargando = false;
    rebuildRegistrados();
    rebuildNuevos();
    refresh();
    emit cargado();
}

// --- new payments ---------------------------------------------------------------------

AgregarPagoDialog* AbonarVentaDialog::agregarPagoDialog() const {
    // Looks only among direct children and skips a hidden dialog, such as one that was closed but
    // is not yet deleted.
    for (AgregarPagoDialog* d : findChildren<AgregarPagoDialog*>(Qt::FindDirectChildrenOnly))
        if (d->isVisible()) return d;
    return nullptr;
}

QCoro::Task<void> AbonarVentaDialog::abrirAgregarPago() {
    if (state_.guardando || state_.cargando) co_return;
    const double saldo = saldoPendiente();
    // Written as a negation so that a NaN balance is refused too.
    if (!(saldo > 0)) {
        ToastService::show(this, QStringLiteral("La venta no tiene saldo pendiente"), true);
        co_return;
    }
    QPointer<AbonarVentaDialog> self(this);
    // The whole balance, not what the payments already added leave of it.
    const std::optional<PagoDraft> draft = co_await AgregarPagoDialog::pedir(this, saldo);
    // Nothing is added when the dialog is gone, the user gave no payment, or a save began while
    // the payment dialog was open.
    if (!self || !draft || state_.guardando) co_return;
    // Checks this payment alone against the balance. With a balance of 100, two payments of 60 are
    // both accepted here; their sum of 120 then shows the excess notice and keeps saving disabled.
    if (abono::excede(draft->pago.monto, saldoPendiente())) {
        ToastService::show(this, QStringLiteral("El monto excede el saldo pendiente"), true);
        co_return;
    }
    // The three lists must grow together, even when there is no receipt: an empty optional holds
    // the place so that index i means the same payment in each.
    state_.nuevosPagos.push_back(draft->pago);
    state_.comprobantesBytes.push_back(draft->comprobanteBytes);
    state_.comprobantesNombres.push_back(draft->comprobanteNombre);
    rebuildNuevos();
    refresh();
}

// Removes the payment and its receipt data at the same position. Rebuilding afterwards is
// required, not just visual: each remove button holds a fixed index, and after removing payment 0
// the former payment 1 has become payment 0.
void AbonarVentaDialog::quitarPago(int index) {
    if (state_.guardando || index < 0 || index >= static_cast<int>(state_.nuevosPagos.size())) return;
    const auto i = static_cast<size_t>(index);
    state_.nuevosPagos.erase(state_.nuevosPagos.begin() + index);
    if (i < state_.comprobantesBytes.size()) state_.comprobantesBytes.erase(state_.comprobantesBytes.begin() + index);
    if (i < state_.comprobantesNombres.size())
        state_.comprobantesNombres.erase(state_.comprobantesNombres.begin() + index);
    rebuildNuevos();
    refresh();
}

// --- saving ---------------------------------------------------------------------------

bool AbonarVentaDialog::tieneComprobantes() const {
    // A receipt can come as a path or as bytes, and cuerpoMultipart() accepts either, so both are
    // checked. One receipt is enough to send all the payments as a form.
    for (const auto& p : state_.nuevosPagos)
        if (p.comprobantePath) return true;
    for (const auto& b : state_.comprobantesBytes)
        if (b) return true;
    return false;
}

Json AbonarVentaDialog::cuerpoJson() const {
    Json pagos = Json::array();
    for (const auto& p : state_.nuevosPagos) {
        Json o = Json::object();
        o["metodo"] = p.metodo.toStdString();
        o["monto"] = abono::round2(p.monto);
        // A delivered amount of zero is left out instead of being sent as 0, and so is a reference
        // that is blank after trimming. cuerpoMultipart() follows the same rules, so the two
        // bodies must be changed together.
        if (p.montoEntregado > 0) o["monto_entregado"] = abono::round2(p.montoEntregado);
        const QString ref = p.referencia.value_or(QString()).trimmed();
        if (!ref.isEmpty()) o["referencia"] = ref.toStdString();
        pagos.push_back(std::move(o));
    }
    Json body = Json::object();
    body["pagos"] = std::move(pagos);
    return body;
}

MultipartForm AbonarVentaDialog::cuerpoMultipart() const {
    MultipartForm form;
    const size_t n = state_.nuevosPagos.size();
    // Builds the bracketed field names: key(0, "][metodo]") gives "pagos[0][metodo]". The suffix
    // starts with the bracket that closes the index.
    auto key = [](size_t i, const char* suffix) {
        return QStringLiteral("pagos[") + QString::number(i) + QString::fromLatin1(suffix);
    };
    for (size_t i = 0; i < n; ++i) {
        const auto& p = state_.nuevosPagos[i];
        form.addField(key(i, "][metodo]"), p.metodo);
        form.addField(key(i, "][monto]"), montoTexto(abono::round2(p.monto)));
        if (p.montoEntregado > 0) form.addField(key(i, "][monto_entregado]"), montoTexto(abono::round2(p.montoEntregado)));
        const QString ref = p.referencia.value_or(QString()).trimmed();
        if (!ref.isEmpty()) form.addField(key(i, "][referencia]"), ref);
    }
    // Files use the same index as the fields above, which ties each receipt to its payment; a
    // payment without one leaves a gap in the file indices. Bytes win over a path when both are
    // present.
    for (size_t i = 0; i < n; ++i) {
        const auto& p = state_.nuevosPagos[i];
        const std::optional<QByteArray> bytes = i < state_.comprobantesBytes.size() ? state_.comprobantesBytes[i]
                                                                                    : std::nullopt;
        if (bytes) {
            const std::optional<QString> nombre =
                i < state_.comprobantesNombres.size() ? state_.comprobantesNombres[i] : std::nullopt;
            // Bytes without a name are called after their index, for example "recibo_0.bin".
            form.addFile(key(i, "][recibo]"), *bytes,
                         nombre ? *nombre : QStringLiteral("recibo_") + QString::number(i) + QStringLiteral(".bin"));
        } else if (p.comprobantePath) {
            QFile file(*p.comprobantePath);
            // An unreadable receipt stops the whole save. guardarAbono() builds the form inside
            // its try block, so this becomes an error message and no request is sent.
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error(QStringLiteral("No se pudo leer el comprobante \"%1\": %2")
                                             .arg(nombreDeRuta(*p.comprobantePath), file.errorString())
                                             .toStdString());
            form.addFile(key(i, "][recibo]"), file.readAll(), nombreDeRuta(*p.comprobantePath));
        }
    }
    return form;
}

QCoro::Task<void> AbonarVentaDialog::guardarAbono() {
    if (!puedeGuardar()) co_return;
    QPointer<AbonarVentaDialog> self(this);
    auto confirmar = guard_.confirmarEnvio(this);
    const bool enviar = co_await std::move(confirmar);
    // The state is checked again because it may have changed while the confirmation was open. A
    // second call that was also waiting stops here once guardando is set.
    if (!self || !enviar || !puedeGuardar()) co_return;
    // Set before the request starts, so that refresh() disables the buttons and the handlers
    // refuse to add or remove payments during the save.
    state_.guardando = true;
    refresh();
    try {
        if (tieneComprobantes()) co_await ventas_.abonar(ventaId_, cuerpoMultipart());
        else co_await ventas_.abonar(ventaId_, cuerpoJson());
        if (!self || !isVisible()) co_return;
        guard_.registrado();
        state_.guardando = false;
        ToastService::show(this, QStringLiteral("Abono aplicado"), false, true);
        // The result is set before accept(), because abrir() reads it once the dialog has ended.
        resultado_ = true;
        emit abonoAplicado();
        emit guardadoTerminado();
        accept();
        co_return;
    } catch (const std::exception& e) {
        if (self) guard_.fallo(this, e, QStringLiteral("Error al abonar: ") + apiErrorText(e));
    } catch (...) {
        if (self) ToastService::show(this, QStringLiteral("Error al abonar: error desconocido"), true);
    }
    // After a failure the new payments stay in their lists, so the user can correct them or try
    // again without entering them anew.
    if (!self) co_return;
    state_.guardando = false;
    refresh();
    emit guardadoTerminado();
}

// --- view -----------------------------------------------------------------------------

void AbonarVentaDialog::buildUi() {
    QVBoxLayout* col =
        addTitledColumn(this, QStringLiteral("Cobrar / Abonar venta #") + QString::number(ventaId_), HeadingLook::Larger,
                        &title_);

    // refresh() selects the loading page as index 0 and the form as index 1. The failure page is
    // added after them and selected by pointer, so a page inserted earlier would break that
    // choice.
    const LoadingScrollStack pages =
        makeLoadingScrollStack(this, Sideways::AsNeeded, 200, QStringLiteral("Cargando venta"));
    stack_ = pages.stack;
    QWidget* body = pages.form.column;
    QVBoxLayout* bl = pages.form.layout;

    // Takes the addresses of the label members, so one call creates the labels, stores them and
    // places them in a wrapping row. refresh() needs all of them to exist.
    auto wrapRow = [&](std::initializer_list<QLabel**> labels) {
        auto* holder = new QWidget(body);
        auto* row = new FilaFluida(holder);
        for (QLabel** l : labels) {
            *l = new QLabel(holder);
            (*l)->setTextInteractionFlags(Qt::TextSelectableByMouse);
            row->addWidget(*l);
        }
        bl->addWidget(holder);
    };
    wrapRow({&documento_, &cliente_, &condicion_, &cobro_});
    wrapRow({&total_, &saldo_});

    bl->addWidget(divider(body));
    bl->addWidget(heading(QStringLiteral("Pagos registrados"), body));
    auto* regScroll = new QScrollArea(body);
    regScroll->setObjectName(QStringLiteral("PagosRegistrados"));
    regScroll->setWidgetResizable(true);
    // A fixed height with its own scroll bar keeps a long payment history from pushing the new
    // payment section far down.
    regScroll->setFixedHeight(160);
    registradosBox_ = new QWidget(regScroll);
    registradosLayout_ = new QVBoxLayout(registradosBox_);
    registradosLayout_->setContentsMargins(4, 4, 4, 4);
    regScroll->setWidget(registradosBox_);
    bl->addWidget(regScroll);

    bl->addWidget(divider(body));
    bl->addWidget(heading(QStringLiteral("Nuevo abono"), body));
    nuevosBox_ = new QWidget(body);
    nuevosLayout_ = new QVBoxLayout(nuevosBox_);
    nuevosLayout_->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(nuevosBox_);

    agregarPago_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), themeIconColor()),
                                   QStringLiteral("Agregar pago"), body);
    agregarPago_->setAccessibleName(QStringLiteral("Agregar pago"));
    // Push buttons in a QDialog are auto-default, so Enter could press one by accident. It is
    // turned off for each button made in this class, so that Enter does not start a save.
    agregarPago_->setAutoDefault(false);
    // The returned task is dropped; the coroutine goes on by itself, and its QPointer covers the
    // case where the dialog goes first.
    connect(agregarPago_, &QPushButton::clicked, this, [this] { abrirAgregarPago(); });
    auto* addRow = new QHBoxLayout();
    addRow->addWidget(agregarPago_);
    addRow->addStretch();
    bl->addLayout(addRow);

    wrapRow({&abono_, &saldoLuego_});
    excede_ = new QLabel(QStringLiteral("El abono excede el saldo pendiente."), body);
    excede_->setObjectName(QStringLiteral("AbonoExcede"));
    excede_->setStyleSheet(QStringLiteral("color: #d32f2f;"));
    bl->addWidget(excede_);
    bl->addStretch();
    falloPage_ = new QWidget(stack_);
    auto* falloCol = new QVBoxLayout(falloPage_);
    falloCol->addStretch();
    fallo_ = new RetryBar(falloPage_);
    falloCol->addWidget(fallo_);
    falloCol->addStretch();
    stack_->addWidget(falloPage_);
    connect(fallo_, &RetryBar::retryRequested, this, [this] {
        // Ignores a second retry while a load is running. The flag is set before refresh() so that
        // the loading page replaces the error at once.
        if (state_.cargando) return;
        state_.cargando = true;
        refresh();
        cargar();
    });
    col->addWidget(stack_, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cerrar_ = new QPushButton(QStringLiteral("Cerrar"), this);
    cerrar_->setAccessibleName(QStringLiteral("Cerrar"));
    cerrar_->setAutoDefault(false);
    guardar_ = new QPushButton(QStringLiteral("Guardar abono"), this);
    guardar_->setAccessibleName(QStringLiteral("Guardar abono"));
    guardar_->setAutoDefault(false);
    buttons->addWidget(cerrar_);
    buttons->addWidget(guardar_);
    col->addLayout(buttons);
    connect(cerrar_, &QPushButton::clicked, this, [this] {
        // Closing by this button is refused while a save is under way. The result false is what
        // tells this button apart from other ways of dismissing the dialog.
        if (state_.guardando) return;
        resultado_ = false;
        reject();
    });
    connect(guardar_, &QPushButton::clicked, this, [this] { guardarAbono(); });
}

// Remakes the rows together with registradosTexts_, which keeps one entry per payment, or the
// empty text alone.
void AbonarVentaDialog::rebuildRegistrados() {
    clearLayout(registradosLayout_);
    registradosTexts_.clear();
    if (state_.pagosRegistrados.empty()) {
        auto* empty = new QLabel(QStringLiteral("Sin pagos registrados"), registradosBox_);
        empty->setObjectName(QStringLiteral("SinPagosRegistrados"));
        registradosLayout_->addWidget(empty);
        registradosLayout_->addStretch();
        registradosTexts_ << empty->text();
        return;
    }
    bool first = true;
    for (const Json& p : state_.pagosRegistrados) {
        if (!first) registradosLayout_->addWidget(divider(registradosBox_));
        first = false;
        const QString metodo = textoPago(p, "metodo").value_or(QStringLiteral("-"));
        const Json* monto = field(p, "monto");
        // The raw JSON value goes to the formatter, and a missing amount goes as a JSON null
        // rather than as a number.
        auto* t = new QLabel(metodo + kSep + QStringLiteral("L. ") + Formatters::formatMoney(monto ? *monto : Json()),
                             registradosBox_);
        t->setObjectName(QStringLiteral("PagoRegistradoTitulo"));
        registradosLayout_->addWidget(t);
        registradosTexts_ << t->text();
        QStringList partes;
        if (auto ref = textoPago(p, "referencia"); ref && !ref->isEmpty()) partes << QStringLiteral("Ref: ") + *ref;
        if (auto creado = textoPago(p, "created_at"); creado && !creado->isEmpty()) {
            const QDateTime dt = parseDateTime(*creado);
            if (dt.isValid()) {
                // Honduras time, not the PC's zone: the same payment reads the same everywhere.
                partes << QStringLiteral("Fecha: ") +
                              backendTimeInHonduras(dt).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
            } else {
                // The line stays, without its date; the user learns the record is odd.
                const std::runtime_error bad((QStringLiteral("Fecha inválida: ") + *creado).toStdString());
                // The exception is never thrown; it only carries the text to apiErrorMessage().
                // The loop goes on with the remaining payments.
                ToastService::show(this, apiErrorMessage(bad, QStringLiteral("Error al abonar")), true);
            }
        }
        if (!partes.isEmpty()) {
            auto* s = new QLabel(partes.join(kSep), registradosBox_);
            s->setObjectName(QStringLiteral("PagoRegistradoSubtitulo"));
            s->setStyleSheet(QStringLiteral("color: #616161;"));
            registradosLayout_->addWidget(s);
            // The title was appended just above, so last() is this payment's entry. A payment with
            // neither reference nor date keeps its title alone.
            registradosTexts_.last() += QLatin1Char('\n') + s->text();
        }
    }
    registradosLayout_->addStretch();
}

void AbonarVentaDialog::rebuildNuevos() {
    clearLayout(nuevosLayout_);
    // These pointers lead to buttons that clearLayout() has just scheduled for deletion. They must
    // be dropped before refresh() next walks the list.
    quitar_.clear();
    nuevosTexts_.clear();
    if (state_.nuevosPagos.empty()) {
        auto* empty = new QLabel(QStringLiteral("Aún no has agregado pagos"), nuevosBox_);
        empty->setObjectName(QStringLiteral("SinNuevosPagos"));
        nuevosLayout_->addWidget(empty);
        nuevosTexts_ << empty->text();
        return;
    }
    for (size_t i = 0; i < state_.nuevosPagos.size(); ++i) {
        const auto& p = state_.nuevosPagos[i];
        auto* card = new QFrame(nuevosBox_);
        card->setObjectName(QStringLiteral("NuevoPago"));
        card->setFrameShape(QFrame::StyledPanel);
        auto* row = new QHBoxLayout(card);
        auto* texts = new QVBoxLayout();
        auto* t = new QLabel(p.metodo + kSep + QStringLiteral("L. ") + dinero(p.monto), card);
        t->setObjectName(QStringLiteral("NuevoPagoTitulo"));
        const QString ref = p.referencia.value_or(QString()).trimmed();
        auto* s = new QLabel(ref.isEmpty() ? QStringLiteral("Sin referencia") : QStringLiteral("Ref: ") + ref, card);
        s->setObjectName(QStringLiteral("NuevoPagoSubtitulo"));
        texts->addWidget(t);
        texts->addWidget(s);
        nuevosTexts_ << t->text() + QLatin1Char('\n') + s->text();
        row->addLayout(texts, 1);
        auto* quitar = new QPushButton(card);
        quitar->setIcon(MaterialIcons::icon(QStringLiteral("delete"), currentThemeColors().error));
        quitar->setToolTip(QStringLiteral("Quitar pago"));
        quitar->setAccessibleName(QStringLiteral("Quitar pago"));
        quitar->setAutoDefault(false);
        // Captured by value, so it holds only until the lists change; each change is followed by a
        // rebuild that makes new buttons with new indices.
        const int index = static_cast<int>(i);
        connect(quitar, &QPushButton::clicked, this, [this, index] { quitarPago(index); });
        row->addWidget(quitar);
        quitar_ << quitar;
        nuevosLayout_->addWidget(card);
    }
}

// Can be called at any time after buildUi(), as it only reads state_ and writes to the widgets. It
// does not remake the payment rows, so a change to the lists needs the rebuild first.
void AbonarVentaDialog::refresh() {
    // A sale that did not load shows its error and "Reintentar", not "Sin pagos registrados".
    fallo_->setError(state_.error.value_or(QString()));
    // Loading comes before the error, because during a retry the old error is still in state_.
    if (state_.cargando) stack_->setCurrentIndex(0);
    else if (state_.error) stack_->setCurrentWidget(falloPage_);
    else stack_->setCurrentIndex(1);
    // Without a sale an empty object stands in, so the labels below fall back to their defaults,
    // such as "Recibo" and "-", with amounts of zero.
    const Json venta = state_.venta.value_or(Json::object());

    QString documento = QStringLiteral("Recibo");
    if (auto n = textoPago(venta, "numero_factura"); n && !n->trimmed().isEmpty()) documento = *n;
    documento_->setText(QStringLiteral("Documento: ") + documento);

    QString cliente = QStringLiteral("-");
    if (const Json* c = field(venta, "cliente"); c && c->is_object())
        if (auto nombre = textoPago(*c, "nombre"); nombre && !nombre->isEmpty()) cliente = *nombre;
    cliente_->setText(QStringLiteral("Cliente: ") + cliente);
    condicion_->setText(QStringLiteral("Condición: ") + textoPago(venta, "condicion_pago").value_or(QStringLiteral("-")));
    cobro_->setText(QStringLiteral("Cobro: ") + textoPago(venta, "estado_cobro").value_or(QStringLiteral("-")));
    total_->setText(QStringLiteral("Total: L. ") + dinero(total()));
    saldo_->setText(QStringLiteral("Saldo pendiente: L. ") + dinero(saldoPendiente()));

    abono_->setText(QStringLiteral("Abono: L. ") + dinero(totalNuevoAbono()));
    saldoLuego_->setText(QStringLiteral("Saldo luego: L. ") + dinero(saldoLuegoAbono()));
    excede_->setVisible(abono::excede(totalNuevoAbono(), saldoPendiente()));

    // Stays enabled even without a balance; the click then explains why no payment can be added.
    agregarPago_->setEnabled(!state_.guardando);
    for (QPushButton* q : quitar_) q->setEnabled(!state_.guardando);
    cerrar_->setEnabled(!state_.guardando);
    guardar_->setEnabled(puedeGuardar());
    guardar_->setIcon(MaterialIcons::icon(state_.guardando ? QStringLiteral("hourglass_top") : QStringLiteral("payments"),
                                          themeIconColor(), 18));
}

#include "moc_abonar_venta_dialog.cpp"

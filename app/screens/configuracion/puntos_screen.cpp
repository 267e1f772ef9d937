/*
 * Lets the user read, edit and save the two loyalty point values, and computes a live example from
 * whatever is in the fields. loadConfiguracion() and updateConfiguracion() are coroutines that
 * record their progress in state_; refreshView() turns that state into one of three pages (busy,
 * form, failed read) and the enabled state of the buttons. A successful save runs the load again,
 * so the form ends up showing what the server returns. The example is separate from the requests:
 * refreshEjemplo() runs on each text change, including those made by a load. Both coroutines check
 * after waiting that the screen still exists before touching it.
 */
#include "screens/configuracion/puntos_screen.h"

#include <climits>
#include <cmath>
#include <stdexcept>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/auth_service.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "documents/cents_text.h"
#include "models/json_readers.h"
#include "services/puntos_service.h"
#include "widgets/busy_indicator.h"
#include "widgets/failed_page.h"
#include "widgets/material_icons.h"
#include "widgets/scroll_page.h"
#include "widgets/styled_frame.h"

namespace {

// The backend's own words when its reply carries them, else the failure's text.
QString puntosErrorText(const std::exception& e) {
    // what() is decoded as UTF-8 because the messages thrown in settingsFrom() contain accented
    // letters. An empty text becomes "error desconocido", so the prefix added by the callers is
    // not left with nothing after it.
    const QString t = QString::fromUtf8(e.what());
    return apiErrorMessage(e, t.isEmpty() ? QStringLiteral("error desconocido") : t);
}

// Amounts in cents by the one rule, as the sale documents write them.
QString dos(double v) { return cents::twoDecimals(v); }
// One decimal, used for point counts: 5 is written "5.0".
QString uno(double v) { return QString::number(v, 'f', 1); }

// The text wraps and can be selected with the mouse. Without a style the label keeps the inherited
// look, since no style sheet is set on it.
QLabel* puntosText(const QString& text, QWidget* parent, const QString& style = {}) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (!style.isEmpty()) l->setStyleSheet(style);
    return l;
}

QLabel* puntosHeading(const QString& text, QWidget* parent, double scale = 1.15) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setBold(true);
    // The scale multiplies the inherited size: at 10 pt, 1.6 gives 16 pt for the result figures.
    f.setPointSizeF(f.pointSizeF() * scale);
    l->setFont(f);
    return l;
}

// A labelled field; the prefix sits before it as a plain label.
QLineEdit* puntosField(QVBoxLayout* col, QWidget* parent, const QString& label, const QString& hint,
                       const QString& prefix = {}) {
    // The caption is a separate label with no buddy link to the field, so the accessible name
    // below is what ties the two together for screen readers. The prefix is a label as well, which
    // keeps "L. " out of text() and so out of the parsed and posted values.
    col->addWidget(new QLabel(label, parent));
    auto* row = new QHBoxLayout();
    if (!prefix.isEmpty()) row->addWidget(new QLabel(prefix, parent));
    auto* edit = new QLineEdit(parent);
    edit->setAccessibleName(label);
    edit->setPlaceholderText(hint);
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    row->addWidget(edit, 1);
    col->addLayout(row);
    return edit;
}

}  // namespace

// The service and the auth object are kept by reference and must outlive the screen. The fields
// are connected at the end of buildUi(), after the sample amount is set, so refreshEjemplo() needs
// one explicit call here; with both settings still empty it shows the notice. The load comes last
// because it writes to the widgets. Its task is not kept: the coroutine goes on by itself after
// its first wait.
PuntosScreen::PuntosScreen(PuntosService& service, AuthService& auth, QWidget* parent)
    : QWidget(parent), service_(service), auth_(auth) {
    setObjectName(QStringLiteral("PuntosScreen"));
    buildUi();
    refreshView();
    refreshEjemplo();
    loadConfiguracion();
}

PuntosScreen::~PuntosScreen() = default;

// --- reading ----------------------------------------------------------------------------

Json PuntosScreen::settingsFrom(const Json& reply) {
    // A null reply is not an error: it yields an empty object, which gives id 0 and blank fields.
    // The form then opens, but updateConfiguracion() refuses to save for lack of a record.
    if (reply.is_null()) return Json::object();
    if (reply.is_object()) return reply;
    // Only the first element of a list is used; further ones are ignored.
    if (reply.is_array() && !reply.empty() && reply.front().is_object()) return normalizeJson(reply.front());
    // An empty list gets its own message. Both exceptions are caught in loadConfiguracion() and
    // end up as the text of the failed page.
    if (reply.is_array() && reply.empty()) throw std::runtime_error("el servidor no devolvió ninguna configuración");
    throw std::runtime_error("respuesta inesperada del servidor");
}

// 0 stands for "no record": updateConfiguracion() refuses it and refreshView() hides the id label.
// Both 7 and "7" give 7, while a missing id gives 0.
qint64 PuntosScreen::idFrom(const Json& settings) {
    const Json* id = json_readers::field(settings, "id");
    if (!id) return 0;
    std::optional<qint64> v = json_readers::jsonInteger(*id);
    if (!v && id->is_string()) v = json_readers::parseInteger(QString::fromStdString(id->get<std::string>()));
    return v.value_or(0);
}

double PuntosScreen::leerNumero(const QString& text) {
    // The comma is replaced in a trimmed copy, so the field keeps what the user typed: "0,05"
    // reads as 0.05.
    const std::optional<double> v = json_readers::parseDecimal(text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')));
    // Infinite and not-a-number results become 0 as well, so the example is computed from finite
    // inputs.
    return v && std::isfinite(*v) ? *v : 0.0;
}

// With 500, 0.01 and 0.10 the lines show 500 × 0.01 = 5.0 points and 5.0 points × 0.10 = 0.50 off.
// The discount comes from the unrounded points: 12 × 0.03 is 0.36 points, written "0.4", and at L.
// 10 a point the discount is 3.60, not 4.00.
QString PuntosScreen::calculoTexto(double monto, double factor, double valorPunto) {
    const double puntos = monto * factor;
    const double descuento = monto * factor * valorPunto;
    return QStringLiteral("Cálculo:\n• L. ") + dos(monto) + QStringLiteral(" × ") + dos(factor) + QStringLiteral(" = ") +
           uno(puntos) + QStringLiteral(" puntos\n• ") + uno(puntos) + QStringLiteral(" puntos × L. ") + dos(valorPunto) +
           QStringLiteral(" = L. ") + dos(descuento) + QStringLiteral(" de descuento");
}

// --- requests ---------------------------------------------------------------------------

QCoro::Task<void> PuntosScreen::loadConfiguracion() {
    // The screen can be destroyed while the request is under way. The QPointer lives in the
    // coroutine and turns null then, so it has to be tested after the wait before any member is
    // used.
    QPointer<PuntosScreen> self(this);
    state_.loading = true;
    refreshView();
    try {
        QCoro::Task<Json> read = service_.leerConfiguracion();
        const Json reply = co_await std::move(read);
        if (!self) co_return;
        const Json settings = settingsFrom(reply);
        state_.configuracionId = idFrom(settings);
        // A key missing from the reply gives an empty text, which clears the field instead of
        // leaving an old value in it.
        auto texto = [&settings](const char* key) {
            const Json* v = json_readers::field(settings, key);
            return v ? json_readers::textForm(*v) : QString();
        };
        // Each setText that changes the text triggers refreshEjemplo(), so the example follows a
        // load without a call here.
        valorPunto_->setText(texto("valor_punto"));
        factor_->setText(texto("factor_acumulacion"));
        // Set by the first good read and not reset later. A reload that fails afterwards is caught
        // by loadError, which is why the save checks both.
        state_.cargado = true;
        state_.loadError.clear();
    } catch (const std::exception& e) {
        // The failure may also arrive after the screen is gone, so the check is repeated before
        // state_ and the toast use this.
        if (!self) co_return;
        state_.loadError = QStringLiteral("Error cargando configuración: ") + puntosErrorText(e);
        ToastService::show(this, state_.loadError);
    }
    if (!self) co_return;
    // The flag has to drop before refreshView(), which would otherwise stay on the busy page. The
    // signal follows for good and failed reads alike, once the view is up to date.
    state_.loading = false;
    refreshView();
    emit loadFinished();
}

QCoro::Task<void> PuntosScreen::updateConfiguracion() {
    // Nothing is sent during another request, before a first good read or after a failed one.
    // These returns are silent, and like the one for a missing record they do not emit
    // saveFinished.
    if (state_.loading || !state_.cargado || !state_.loadError.isEmpty()) co_return;
    // Without a stored record there is nothing to update: "/puntos/update/0" would write
    // to a record that does not exist (or to whatever the backend takes for it).
    if (state_.configuracionId <= 0) {
        ToastService::show(this, kSinRegistro, true);
        co_return;
    }
    QPointer<PuntosScreen> self(this);
    Json body = Json::object();
    // The values go out as trimmed strings, not as the numbers leerNumero() makes for the example.
    body["valor_punto"] = valorPunto_->text().trimmed().toStdString();
    body["factor_acumulacion"] = factor_->text().trimmed().toStdString();
    // Set before the wait, so a second call while the request runs stops at the first check.
    state_.loading = true;
    refreshView();
    bool ok = false;
    try {
        co_await service_.updateConfiguracion(state_.configuracionId, std::move(body));
        // Reached only when the awaited call did not throw. The flag lets the reload happen
        // outside the try block, so that it is not part of what "Error actualizando" reports.
        ok = true;
    } catch (const std::exception& e) {
        // A failed save does not touch loadError, so the form comes back with the user's edits
        // still in the fields and can be saved again.
        if (self) ToastService::show(this, QStringLiteral("Error actualizando: ") + puntosErrorText(e));
    }
    if (!self) co_return;
    state_.loading = false;
    refreshView();
    if (ok) {
        ToastService::show(this, QStringLiteral("Configuración actualizada"));
        // Reads the record again so that the form shows what the server now returns.
        // loadConfiguracion() handles its own failures, so one there brings up the failed page
        // after the success toast.
        co_await loadConfiguracion();
        // The screen may have gone during the nested load, which then just returns; without this
        // check the signal would be emitted on a destroyed object.
        if (!self) co_return;
    }
    emit saveFinished();
}

// --- view -------------------------------------------------------------------------------

bool PuntosScreen::loadingShown() const { return stack_->currentIndex() == 0; }
// Index 0 is the worked example and index 1 the notice, in the order buildUi() adds them.
bool PuntosScreen::ejemploShown() const { return ejemploStack_->currentIndex() == 0; }

void PuntosScreen::buildUi() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 8, 12, 8);

    auto* bar = new QHBoxLayout();
    auto* title = makeScreenTitle(QStringLiteral("Puntos de Recompensas"), this, false);
    bar->addWidget(title, 1);
    recargar_ = new QToolButton(this);
    recargar_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), palette().color(QPalette::ButtonText)));
    recargar_->setToolTip(QStringLiteral("Recargar"));
    recargar_->setAccessibleName(QStringLiteral("Recargar"));
    connect(recargar_, &QToolButton::clicked, this, [this] { loadConfiguracion(); });
    bar->addWidget(recargar_);
    outer->addLayout(bar);

    stack_ = new QStackedWidget(this);
    // The order of the pages is fixed by refreshView(): busy 0, form 1, failed read 2. A page
    // inserted between them would shift those numbers.
    stack_->addWidget(busy_indicator::makePage(stack_));

    const ScrollPage body = makeCenteredColumn(stack_, 720);
    QScrollArea* scroll = body.scroll;
    QWidget* column = body.column;
    QVBoxLayout* col = body.layout;

    // 1. What the points are for.
    {
        QFrame* card = makePanelCard(column);
        auto* c = new QVBoxLayout(card);
        auto* head = new QHBoxLayout();
        auto* icon = new QLabel(card);
        icon->setPixmap(MaterialIcons::icon(QStringLiteral("card_giftcard"), QColor(QStringLiteral("#7B1FA2"))).pixmap(24, 24));
        head->addWidget(icon);
        head->addWidget(puntosHeading(QStringLiteral("¿Cómo funcionan los puntos?"), card), 1);
        c->addLayout(head);
        c->addWidget(puntosText(
            QStringLiteral("Los puntos de recompensas permiten fidelizar a tus clientes. Cuando un cliente hace una "
                           "compra, acumula puntos según el monto. Después, esos puntos se pueden usar como descuento "
                           "en futuras compras."),
            card));
        c->addWidget(puntosText(QStringLiteral("Para configurar el sistema necesitas definir dos valores:"), card,
                                QStringLiteral("font-weight: 600;")));
        col->addWidget(card);
    }

    // 2. The two numbers.
    {
        QFrame* card = makePanelCard(column);
        auto* c = new QVBoxLayout(card);
        const QString grey = QStringLiteral("color: #616161;");
        const QString italic = QStringLiteral("font-style: italic;");
        // The light background is fixed, so the text colour is fixed with it; a light text colour
        // from a dark theme would be hard to read on it.
        const QString advice = QStringLiteral("background: #E3F2FD; color: #0D47A1; border-radius: 6px; padding: 6px;");
        c->addWidget(puntosHeading(QStringLiteral("1. Factor de acumulación"), card, 1.05));
        c->addWidget(puntosText(QStringLiteral("Indica qué fracción de punto gana el cliente por cada lempira de compra. "
                                               "El total de puntos se calcula MULTIPLICANDO el monto de la compra por "
                                               "este factor."),
                                card, grey));
        c->addWidget(puntosText(QStringLiteral("Ejemplos:\n• 0.01 = 1 punto por cada L. 100 de compra (recomendado)\n"
                                               "• 0.10 = 1 punto por cada L. 10 de compra\n"
                                               "• 0.05 = 5 puntos por cada L. 100 de compra"),
                                card, italic));
        c->addWidget(puntosText(QStringLiteral("Valor recomendado: 0.01"), card, advice));
        factor_ = puntosField(c, card, QStringLiteral("Factor de acumulación"), QStringLiteral("Recomendado: 0.01"));
        c->addSpacing(8);
        c->addWidget(puntosHeading(QStringLiteral("2. Valor por punto"), card, 1.05));
        c->addWidget(puntosText(QStringLiteral("Indica cuánto vale cada punto en lempiras al momento de canjearlo como "
                                               "descuento en una compra."),
                                card, grey));
        c->addWidget(puntosText(QStringLiteral("Ejemplos:\n• 0.10 = cada punto vale L. 0.10 de descuento (recomendado)\n"
                                               "• 0.50 = cada punto vale L. 0.50 de descuento\n"
                                               "• 1.00 = cada punto vale L. 1.00 de descuento"),
                                card, italic));
        c->addWidget(puntosText(QStringLiteral("Valor recomendado: 0.10"), card, advice));
        valorPunto_ = puntosField(c, card, QStringLiteral("Valor por punto"), QStringLiteral("Recomendado: 0.10"),
                                  QStringLiteral("L. "));
        col->addWidget(card);
    }

    // 3. The worked example.
    {
        QFrame* card = makePanelCard(column, QStringLiteral("#F3E5F5"));
        auto* c = new QVBoxLayout(card);
        auto* head = new QHBoxLayout();
        auto* icon = new QLabel(card);
        icon->setPixmap(MaterialIcons::icon(QStringLiteral("lightbulb"), QColor(QStringLiteral("#7B1FA2"))).pixmap(24, 24));
        head->addWidget(icon);
        head->addWidget(puntosHeading(QStringLiteral("Ejemplo de cálculo"), card), 1);
        c->addLayout(head);
        c->addWidget(puntosText(QStringLiteral("Escribe un monto de compra para ver cuántos puntos ganaría un cliente:"), card));
        monto_ = puntosField(c, card, QStringLiteral("Monto de compra de ejemplo"), QString(), QStringLiteral("L. "));
        // The sample amount is set while the example labels do not exist yet. This works because
        // textChanged is connected only at the end of the method.
        monto_->setText(QStringLiteral("500"));

        ejemploStack_ = new QStackedWidget(card);
        auto* ejemplo = new QWidget(ejemploStack_);
        auto* e = new QVBoxLayout(ejemplo);
        e->setContentsMargins(0, 0, 0, 0);
        factorRow_ = puntosText(QString(), ejemplo);
        valorRow_ = puntosText(QString(), ejemplo);
        montoRow_ = puntosText(QString(), ejemplo);
        e->addWidget(factorRow_);
        e->addWidget(valorRow_);
        e->addWidget(montoRow_);
        // The name given to the frame and the one in the QFrame#PuntosResultado selector must stay
        // the same, or the label colour inside the box is lost.
        QFrame* box = makeStyledFrame(ejemplo, QStringLiteral("PuntosResultado"),
                                      QStringLiteral("background: #FFFFFF; border: 2px solid #7B1FA2; "
                                                     "border-radius: 8px;"),
                                      QStringLiteral("QFrame#PuntosResultado QLabel { color: #212121; }"));
        auto* b = new QVBoxLayout(box);
        b->addWidget(new QLabel(QStringLiteral("Puntos que ganaría el cliente:"), box));
        puntos_ = puntosHeading(QString(), box, 1.6);
        b->addWidget(puntos_);
        b->addWidget(new QLabel(QStringLiteral("Equivalentes a un descuento de:"), box));
        descuento_ = puntosHeading(QString(), box, 1.6);
        // A widget's own style sheet wins over one inherited from its parent, so the discount is
        // green in spite of the label rule on the box.
        descuento_->setStyleSheet(QStringLiteral("color: #2E7D32;"));
        b->addWidget(descuento_);
        e->addWidget(box);
        calculo_ = puntosText(QString(), ejemplo,
                              QStringLiteral("font-family: monospace; background: #FAFAFA; color: #212121; padding: 8px; "
                                             "border-radius: 6px;"));
        e->addWidget(calculo_);
        ejemploStack_->addWidget(ejemplo);

        aviso_ = puntosText(QStringLiteral("Completa los dos campos de configuración arriba para ver el ejemplo de cálculo."),
                            ejemploStack_,
                            QStringLiteral("background: #FFF8E1; color: #6D4C00; border: 1px solid #FFB300; "
                                           "border-radius: 6px; padding: 8px;"));
        ejemploStack_->addWidget(aviso_);
        c->addWidget(ejemploStack_);
        col->addWidget(card);
    }

    // 4. The buttons and the record id.
    auto* buttons = new QHBoxLayout();
    // The permission is asked once, while the screen is built. Without it guardar_ stays null, so
    // code that uses the button has to test for that, as refreshView() does.
    if (auth_.hasPermission(QStringLiteral("configuracion_puntos.editar"))) {
        guardar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("save"), QColor(Qt::white)),
                                   QStringLiteral("Guardar configuración"), column);
        guardar_->setAccessibleName(QStringLiteral("Guardar configuración"));
        connect(guardar_, &QPushButton::clicked, this, [this] { updateConfiguracion(); });
        buttons->addWidget(guardar_, 1);
    }
    cancelar_ = new QPushButton(QStringLiteral("Cancelar / Recargar"), column);
    cancelar_->setAccessibleName(QStringLiteral("Cancelar / Recargar"));
    // Cancelling means reading the record again: a good read overwrites unsaved edits with the
    // stored values.
    connect(cancelar_, &QPushButton::clicked, this, [this] { loadConfiguracion(); });
    buttons->addWidget(cancelar_, 1);
    col->addLayout(buttons);
    idLabel_ = puntosText(QString(), column, QStringLiteral("color: #9E9E9E; font-size: 11px;"));
    col->addWidget(idLabel_);
    col->addStretch();

    stack_->addWidget(scroll);
    // Its retry runs the same load as the reload button. The page has to be added after the form
    // to get index 2.
    const FailedPage fallo = addFailedPage(stack_, this, [this] { loadConfiguracion(); });
    loadError_ = fallo.text;
    retry_ = fallo.retry;
    outer->addWidget(stack_, 1);

    // Connected last because refreshEjemplo() uses the example stack and its labels without null
    // checks, and they must exist before the first signal.
    for (QLineEdit* f : {factor_, valorPunto_, monto_})
        connect(f, &QLineEdit::textChanged, this, &PuntosScreen::refreshEjemplo);
}

// Brings the widgets in line with state_. It has to be called after each change to that state,
// since nothing observes it.
void PuntosScreen::refreshView() {
    // A failed read is told in place, with "Reintentar", instead of empty fields to save.
    loadError_->setText(state_.loadError);
    // Loading comes before the error, so a retry shows the busy page although the old loadError is
    // kept until a read succeeds.
    stack_->setCurrentIndex(state_.loading ? 0 : state_.loadError.isEmpty() ? 1 : 2);
    // This button sits above the stack and stays visible on the busy page, so it must be disabled
    // to prevent a second load; the others are hidden along with their pages.
    recargar_->setEnabled(!state_.loading);
    if (guardar_) guardar_->setEnabled(state_.cargado && state_.loadError.isEmpty());
    idLabel_->setText(QStringLiteral("ID de configuración: ") + QString::number(state_.configuracionId));
    idLabel_->setVisible(state_.configuracionId != 0);
}

void PuntosScreen::refreshEjemplo() {
    const double factor = leerNumero(factor_->text());
    const double valor = leerNumero(valorPunto_->text());
    const double monto = leerNumero(monto_->text());
    // Blank or unreadable settings read as 0 and bring up the notice, as do negative ones. The
    // amount is not part of the test: an empty one gives an example with 0 points.
    if (!(factor > 0 && valor > 0)) {
        ejemploStack_->setCurrentIndex(1);
        return;
    }
    // The same products are worked out again in calculoTexto(), so a change to the formula has to
    // be made in both places. For 500, 0.01 and 0.10 the box shows 5.0 points and a discount of
    // 0.50.
    const double puntos = monto * factor;
    const double descuento = monto * factor * valor;
    factorRow_->setText(QStringLiteral("Factor de acumulación: ") + dos(factor));
    valorRow_->setText(QStringLiteral("Valor de cada punto: L. ") + dos(valor));
    montoRow_->setText(QStringLiteral("Monto de compra: L. ") + dos(monto));
    puntos_->setText(uno(puntos) + QStringLiteral(" puntos"));
    descuento_->setText(QStringLiteral("L. ") + dos(descuento));
    calculo_->setText(calculoTexto(monto, factor, valor));
    // The page is switched after the labels are filled, so the example does not come up with
    // figures from an earlier input.
    ejemploStack_->setCurrentIndex(0);
}

#include "moc_puntos_screen.cpp"

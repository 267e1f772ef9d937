/*
 * Compares the cash counted in the drawer with what one cash flow should hold, without closing it.
 * _load() reads the flow into datos_, fillResumen() turns it into rows, and refresh() picks the
 * loading, failed or content page from loading_, error_ and datos_. The counted amount comes from
 * the text field or from the last money count kept in ultimo_, and every text change redraws the
 * difference. Printing passes the counted amount, the quantities and the flow already read to the
 * ticket screen.
 */
#include "screens/flujo_caja/conteo_caja_screen.h"

#include <cmath>

#include <QAction>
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

#include "core/auth_service.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "core/navigator.h"
#include "screens/flujo_caja/caja_widgets.h"
#include "screens/flujo_caja/contar_dinero_dialog.h"
#include "screens/flujo_caja/flujo_caja_ticket_lineas.h"
#include "screens/flujo_caja/flujo_caja_ticket_screen.h"
#include "services/flujo_caja_service.h"
#include "widgets/busy_indicator.h"
#include "widgets/scroll_page.h"
#include "widgets/title_bar.h"

namespace fct = flujo_caja_ticket;

namespace {

QLabel* conteoNegrita(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QFrame* conteoCard(QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setFrameShape(QFrame::StyledPanel);
    return card;
}

QFrame* conteoLinea(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    return line;
}

}  // namespace

ConteoCajaScreen::ConteoCajaScreen(FlujoCajaService& service, qint64 flujoId, AuthService& auth, QWidget* parent)
    : QWidget(parent), service_(service), flujoId_(flujoId), auth_(auth) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    const BackTitleBar titleBar = makeBackTitleBar(
        QStringLiteral("Conteo / Cuadre de caja"), this, TitlePlace::BesideBack);
    QHBoxLayout* bar = titleBar.row;
    QToolButton* atras = titleBar.back;
    imprimir_ = makeBarButton(QStringLiteral("print"), QStringLiteral("Imprimir"), this);
    refrescar_ = makeBarButton(QStringLiteral("refresh"), QStringLiteral("Refrescar"), this);
    bar->addWidget(imprimir_);
    bar->addWidget(refrescar_);
    col->addLayout(bar);

    stack_ = new QStackedWidget(this);
    loadingPage_ = busy_indicator::makePage(stack_, 240, QStringLiteral("Cargando conteo"));
    stack_->addWidget(loadingPage_);

    failedPage_ = new QWidget(stack_);
    auto* fcol = new QVBoxLayout(failedPage_);
    fcol->addStretch();
    failed_ = new QLabel(QStringLiteral("No se pudo cargar el flujo"), failedPage_);
    failed_->setAlignment(Qt::AlignCenter);
    fcol->addWidget(failed_);
    reintentar_ = new QPushButton(QStringLiteral("Reintentar"), failedPage_);
    reintentar_->setAccessibleName(QStringLiteral("Reintentar"));
    fcol->addWidget(reintentar_, 0, Qt::AlignHCenter);
    fcol->addStretch();
    stack_->addWidget(failedPage_);

    const ScrollPage content = makeCenteredColumn(stack_, 760, -1, Gutters::None);
    contentPage_ = content.scroll;
    QWidget* column = content.column;
    QVBoxLayout* ccol = content.layout;

    QFrame* resumenCard = conteoCard(column);
    // This layout is kept because fillResumen() empties and refills it after each successful read;
    // the card around it stays and is found again through parentWidget().
    resumen_ = new QVBoxLayout(resumenCard);
    ccol->addWidget(resumenCard);

    QFrame* conteoCardFrame = conteoCard(column);
    auto* k = new QVBoxLayout(conteoCardFrame);
    k->addWidget(conteoNegrita(QStringLiteral("Conteo de efectivo"), conteoCardFrame));
    const QString campo = QStringLiteral("Efectivo contado (puedes digitarlo)");
    auto* campoLabel = new QLabel(campo, conteoCardFrame);
    contadoField_ = new QLineEdit(conteoCardFrame);
    contadoField_->setAccessibleName(campo);
    contadoField_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    campoLabel->setBuddy(contadoField_);
    contar_ = caja_widgets::accionContar(contadoField_, QStringLiteral("Contar por billetes/monedas"));
    k->addWidget(campoLabel);
    k->addWidget(contadoField_);
    auto* drow = new QHBoxLayout();
    diferencia_ = conteoNegrita(QString(), conteoCardFrame);
    imprimirCard_ = new QPushButton(QStringLiteral("Imprimir"), conteoCardFrame);
    imprimirCard_->setAccessibleName(QStringLiteral("Imprimir"));
    imprimirCard_->setProperty("variant", QStringLiteral("outlined"));
    imprimirCard_->setAutoDefault(false);
    drow->addWidget(diferencia_);
    drow->addStretch();
    drow->addWidget(imprimirCard_);
    k->addLayout(drow);
    nota_ = new QLabel(conteoCardFrame);
    nota_->setWordWrap(true);
    nota_->setStyleSheet(QStringLiteral("color: grey;"));
    k->addWidget(nota_);
    ccol->addWidget(conteoCardFrame);
    ccol->addStretch();
    stack_->addWidget(contentPage_);
    col->addWidget(stack_, 1);

    connect(atras, &QToolButton::clicked, this, [] { Navigator::back(QStringLiteral("/flujo-caja")); });
    connect(imprimir_, &QToolButton::clicked, this, [this] { _imprimir(); });
    connect(imprimirCard_, &QPushButton::clicked, this, [this] { _imprimir(); });
    connect(refrescar_, &QToolButton::clicked, this, [this] { _load(); });
    connect(reintentar_, &QPushButton::clicked, this, [this] { _load(); });
    connect(contar_, &QAction::triggered, this, [this] { _contarDinero(); });
    // This also covers amounts written by the money count, since setText() fires the same signal
    // when the text changes.
    connect(contadoField_, &QLineEdit::textChanged, this, [this] { redibujarDiferencia(); });
    // The load comes last because it runs at once up to its first wait, and on the way calls
    // refresh(), which needs the buttons and the pages to exist.
    _load();
}

// Reads the flow and shows the outcome. The first refresh() disables the refresh button and covers
// the retry button with the loading page, so a click cannot start a second read during this one.
QCoro::Task<void> ConteoCajaScreen::_load() {
    QPointer<ConteoCajaScreen> self(this);
    loading_ = true;
    error_ = false;
    refresh();
    auto read = leerFlujo([this] { return service_.obtenerFlujoConteo(flujoId_); });
    LecturaFlujo leido = co_await std::move(read);
    // The screen may have been closed during the read, and from here on members are written.
    if (!self) co_return;
    // The previous flow is replaced whatever the outcome, so a failed refresh does not keep the
    // old figures.
    datos_ = std::move(leido.flujo);
    error_ = leido.fallo;
    loading_ = false;
    // The rows are rebuilt before refresh() brings up the content page, so the old summary is not
    // shown again.
    if (datos_) fillResumen();
    refresh();
}

// The expected cash comes from the summary inside the flow; with no flow loaded it is 0.
double ConteoCajaScreen::esperado() const {
    if (!datos_) return 0.0;
    const Json& resumen = fieldOrNull(*datos_, "resumen");
    return fct::montoDe(fieldOrNull(resumen, "efectivo_esperado"));
}

// The typed text wins, then the last money count, then 0. After a count of 1500 the field holds
// "1500.00"; if the user empties it, the amount is still 1500, from ultimo_. Typing "1450" makes
// it 1450 and leaves ultimo_ alone.
double ConteoCajaScreen::contado() const {
    const QString typed = contadoField_->text().trimmed();
    if (!typed.isEmpty()) return leerDineroTexto(typed);
    return ultimo_ ? ultimo_->total : 0.0;
}

void ConteoCajaScreen::fillResumen() {
    // takeAt() only detaches an item from the layout, so the widget and the item are each deleted
    // here; otherwise the old rows would stay on the card as its children.
    while (QLayoutItem* item = resumen_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget* card = resumen_->parentWidget();
    // A named object, because d and r are references that may be bound to it until the function
    // ends. It stands in for a missing flow and for a summary that is not an object, so the field
    // lookups below need no further checks.
    const Json vacio = Json::object();
    const Json& d = datos_ ? *datos_ : vacio;
    const Json& r0 = fieldOrNull(d, "resumen");
    const Json& r = r0.is_object() ? r0 : vacio;
    auto fila = [&](const QString& label, const Json& value) {
        auto* row = new QWidget(card);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* l = new QLabel(label, row);
        auto* v = new QLabel(fct::_fmtMoney(value), row);
        // The out-of-range case is recognised by the text the formatter returned, and the amount
        // is then styled as an error.
        if (v->text() == fct::kMontoFueraDeRango) v->setProperty("variant", QStringLiteral("error"));
        QFont f = v->font();
        f.setWeight(QFont::DemiBold);
        v->setFont(f);
        const QString leida = label + QStringLiteral(": ") + v->text();
        v->setAccessibleName(leida);  // a screen reader says what the amount is
        // This property marks the widget as an amount row and holds its full text; filasResumen()
        // finds the rows by it.
        row->setProperty("fila", leida);
        h->addWidget(l);
        h->addStretch();
        h->addWidget(v);
        resumen_->addWidget(row);
    };
    auto encabezado = [&](const QString& text, bool linea) {
        if (linea) resumen_->addWidget(conteoLinea(card));
        resumen_->addWidget(conteoNegrita(text, card));
    };
    encabezado(QStringLiteral("Resumen del flujo (no cierra caja)"), false);
    fila(QStringLiteral("Saldo inicial"), fieldOrNull(d, "saldo_inicial"));
    encabezado(QStringLiteral("Cuadre final"), true);
    fila(QStringLiteral("Debe tener en caja"), fieldOrNull(r, "efectivo_esperado"));
    // When hasRole() is false the card stops here, with just the opening balance and the expected
    // cash.
    if (auth_.hasRole()) {
        using fct::primerPresente;
        encabezado(QStringLiteral("Cobros"), true);
        // The same amount may come under the summary or directly under the flow; the candidates
        // are passed with the summary's first.
        fila(QStringLiteral("Efectivo"), primerPresente({{&r, "efectivo_total"}, {&d, "efectivo_total"}}));
        fila(QStringLiteral("Transferencia"), primerPresente({{&r, "transferencia_total"}, {&d, "transferencia_total"}}));
        fila(QStringLiteral("Tarjeta"), primerPresente({{&r, "tarjeta_total"}, {&d, "tarjeta_total"}}));
        fila(QStringLiteral("Total cobrado"),
             primerPresente({{&r, "total_cobrado"}, {&r, "total_ingresos"}, {&d, "total_ingresos"}}));
        encabezado(QStringLiteral("Ventas (referencia)"), true);
        fila(QStringLiteral("Total ventas"), primerPresente({{&r, "total_ventas"}, {&r, "ventas_total"}}));
        fila(QStringLiteral("Ventas contado"), fieldOrNull(r, "ventas_contado_total"));
        fila(QStringLiteral("Ventas credito"), fieldOrNull(r, "ventas_credito_total"));
        encabezado(QStringLiteral("Egresos (si aplica)"), true);
        fila(QStringLiteral("Gastos"), primerPresente({{&r, "gastos_total"}, {&r, "total_gastos"}}));
        fila(QStringLiteral("Gastos efectivo"), primerPresente({{&r, "gastos_efectivo_total"}, {&r, "gastos_efectivo"}}));
        fila(QStringLiteral("Compras"), primerPresente({{&r, "compras_total"}, {&r, "total_compras"}}));
        fila(QStringLiteral("Compras efectivo"),
             primerPresente({{&r, "compras_efectivo_total"}, {&r, "compras_efectivo"}}));
    }
}

// Returns the amount rows as "label: amount" texts in screen order. Headings and separator lines
// sit in the same layout but lack the "fila" property, so they are skipped.
QStringList ConteoCajaScreen::filasResumen() const {
    QStringList out;
    for (int i = 0; i < resumen_->count(); ++i)
        if (QWidget* w = resumen_->itemAt(i)->widget())
            if (w->property("fila").isValid()) out << w->property("fila").toString();
    return out;
}

QString ConteoCajaScreen::nota() const { return nota_->text(); }

bool ConteoCajaScreen::isContentShown() const { return stack_->currentWidget() == contentPage_; }
bool ConteoCajaScreen::isFailedShown() const { return stack_->currentWidget() == failedPage_; }

void ConteoCajaScreen::redibujarDiferencia() {
    const double d = diferencia();
    diferencia_->setText(QStringLiteral("Diferencia: ") + fct::_fmtMoney(d));
    diferencia_->setAccessibleName(diferencia_->text());
    // Half a cent is the limit: a difference of 0.004 is green and one of -0.01 is red. The
    // isfinite() test is needed for NaN, which compares false with any limit and would otherwise
    // look balanced. An amount the formatter reports as out of range is red too.
    const bool descuadre = std::fabs(d) >= 0.005 || !std::isfinite(d) || diferencia_->text().endsWith(fct::kMontoFueraDeRango);
    diferencia_->setProperty("descuadre", descuadre);
    diferencia_->setStyleSheet(descuadre ? QStringLiteral("color: #c62828;") : QStringLiteral("color: #2e7d32;"));
}

// Brings the buttons and the visible page in line with the state. Loading is tested first, because
// _load() clears error_ at its start while datos_ may still hold the previous flow. A read that
// ends without a flow shows the failed page even if no error was flagged.
void ConteoCajaScreen::refresh() {
    imprimir_->setEnabled(!loading_);
    refrescar_->setEnabled(!loading_);
    if (loading_) {
        stack_->setCurrentWidget(loadingPage_);
        return;
    }
    if (error_ || !datos_) {
        stack_->setCurrentWidget(failedPage_);
        return;
    }
    nota_->setText(auth_.hasRole()
                       ? QStringLiteral("Tip: Si no cuadra, revisa egresos/cobros del rango y ajusta antes de cerrar.")
                       : QStringLiteral("Resumen del cuadre final de la caja."));
    // A finished load changes nothing in the text field, so its signal would not redraw the
    // difference.
    redibujarDiferencia();
    stack_->setCurrentWidget(contentPage_);
}

// Opens the count dialog with the last count, so the user can go on from it. Dismissing the dialog
// changes neither ultimo_ nor the field.
QCoro::Task<void> ConteoCajaScreen::_contarDinero() {
    QPointer<ConteoCajaScreen> self(this);
    auto dialog = ContarDineroDialog::show(this, ultimo_);
    const std::optional<ContarDineroResult> r = co_await std::move(dialog);
    if (!self || !r) co_return;
    // The count is stored before the field is written: setText() runs the redraw at once, and by
    // then ultimo_ must already be the new count.
    ultimo_ = *r;
    contadoField_->setText(caja_widgets::totalParaCampo(r->total));
}

void ConteoCajaScreen::_imprimir() {
    const double contadoAhora = contado();
    // Printing is refused only when both amounts are zero or less. A count of 0 against an
    // expected 500 still prints, since that shortage is a result in itself.
    if (contadoAhora <= 0 && esperado() <= 0) {
        ToastService::show(this, QStringLiteral("Primero registra el conteo para imprimir"), true);
        return;
    }
    // This only warns, and printing goes on. After a count of 1500 with "1450" typed over it, the
    // gap of 50 exceeds half a cent, so the notice appears and the ticket gets "1450.00" together
    // with the quantities that add up to 1500.
    if (!contadoField_->text().trimmed().isEmpty() && ultimo_ && std::fabs(contadoAhora - ultimo_->total) > 0.005)
        ToastService::show(this, QStringLiteral("Aviso: el total digitado no coincide con el detalle"));
    FlujoCajaTicketScreen::Opciones o;
    o.montoTexto = caja_widgets::totalParaCampo(contadoAhora);
    // With no money count made, the quantities stay unset and the ticket gets the amount alone.
    if (ultimo_) o.cantidades = ultimo_->cantidades;
    o.flujo = datos_;
    Navigator::pushScreen(
        new FlujoCajaTicketScreen(service_, flujoId_, FlujoCajaTicketTipo::conteo, auth_.hasRole(), std::move(o)));
}

#include "moc_conteo_caja_screen.cpp"

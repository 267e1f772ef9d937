/*
 * Builds the form that closes one cash flow and sends its final balance to the service. The amount
 * field is the one place the balance is held: typing and the money count both write there, and
 * saving and the ticket preview read it back as trimmed text. Saving waits for the write guard,
 * then for the service, and on success leaves for "/flujo-caja". When the service throws, the
 * screen stays with the typed text and a button that works again.
 */
#include "screens/flujo_caja/cerrar_caja_screen.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/auth_service.h"
#include "core/toast_service.h"
#include "core/navigator.h"
#include "screens/flujo_caja/caja_widgets.h"
#include "screens/flujo_caja/flujo_caja_ticket_screen.h"
#include "services/flujo_caja_service.h"
#include "widgets/busy_indicator.h"
#include "widgets/title_bar.h"

CerrarCajaScreen::CerrarCajaScreen(FlujoCajaService& service, qint64 flujoId, AuthService& auth, QWidget* parent)
    : QWidget(parent), service_(service), flujoId_(flujoId), auth_(auth) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    const BackTitleBar titleBar = makeBackTitleBar(QStringLiteral("Cerrar Caja"), this, TitlePlace::BesideBack);
    QHBoxLayout* bar = titleBar.row;
    QToolButton* atras = titleBar.back;
    imprimir_ = makeBarButton(QStringLiteral("print"), QStringLiteral("Imprimir resumen"), this);
    conteo_ = makeBarButton(QStringLiteral("calculate"), QStringLiteral("Conteo / Cuadre"), this);
    bar->addWidget(imprimir_);
    bar->addWidget(conteo_);
    col->addLayout(bar);

    auto* form = new QWidget(this);
    form->setMaximumWidth(520);
    auto* fcol = new QVBoxLayout(form);
    const caja_widgets::CampoSaldo saldo = caja_widgets::campoSaldo(QStringLiteral("Saldo final"), QString(), form, fcol);
    saldo_ = saldo.campo;
    contar_ = saldo.contar;
    const caja_widgets::FilaAcciones acciones = caja_widgets::filaAcciones(QStringLiteral("Cerrar"), form, fcol);
    cerrar_ = acciones.accion;
    volver_ = acciones.volver;
    col->addWidget(form, 0, Qt::AlignHCenter);
    col->addStretch();

    connect(atras, &QToolButton::clicked, this, [] { Navigator::go(QStringLiteral("/flujo-caja")); });
    connect(conteo_, &QToolButton::clicked, this, [this] {
        // The flow's id ends the route, so flow 42 opens "/flujo-caja/conteo/42". With no
        // navigator instance the click does nothing.
        if (Navigator* n = Navigator::instance()) n->push(QStringLiteral("/flujo-caja/conteo/") + QString::number(flujoId_));
    });
    connect(imprimir_, &QToolButton::clicked, this, [this] { _previewCierre(); });
    connect(contar_, &QAction::triggered, this, [this] { _contarDinero(); });
    connect(cerrar_, &QPushButton::clicked, this, [this] { _guardar(); });
}

QCoro::Task<void> CerrarCajaScreen::_contarDinero() { return caja_widgets::contarDinero(this, saldo_); }

QCoro::Task<void> CerrarCajaScreen::_guardar() {
    if (saving_) co_return;
    // The screen may be destroyed while the coroutine is suspended. This pointer then turns null,
    // so it is tested after each wait before any member is touched.
    QPointer<CerrarCajaScreen> self(this);
    auto confirmar = guard_.confirmarEnvio(this);
    const bool enviar = co_await std::move(confirmar);
    // saving_ is tested a second time because it is set only after the guard has answered: two
    // clicks can both pass the first test while they wait here, and only the first to go on may
    // send.
    if (!self || !enviar || saving_) co_return;
    saving_ = true;
    cerrar_->setEnabled(false);
    const QString typed = saldo_->text().trimmed();
    // The balance travels as the typed characters, not as a number; a blank field is sent as "0".
    const Json body = {{"saldo_final", (typed.isEmpty() ? QStringLiteral("0") : typed).toStdString()}};
    try {
        auto send = service_.cerrar(flujoId_, body);
        co_await std::move(send);
    } catch (const std::exception& e) {
        if (!self) co_return;
        saving_ = false;
        cerrar_->setEnabled(true);
        guard_.fallo(this, e, QStringLiteral("Error al cerrar caja: ") + apiErrorText(e));
        co_return;
    }
    if (!self) co_return;
    guard_.registrado();
    saving_ = false;
    cerrar_->setEnabled(true);
    ToastService::show(this, QStringLiteral("Caja cerrada"), false, true);
    // Leaving comes last, so no member is used after the navigation.
    Navigator::go(QStringLiteral("/flujo-caja"));
}

void CerrarCajaScreen::_previewCierre() {
    const QString typed = saldo_->text().trimmed();
    FlujoCajaTicketScreen::Opciones o;
    // Unlike saving, the preview does not turn a blank field into "0": montoTexto is left unset.
    if (!typed.isEmpty()) o.montoTexto = typed;
    Navigator::pushScreen(
        new FlujoCajaTicketScreen(service_, flujoId_, FlujoCajaTicketTipo::cierre, auth_.hasRole(), std::move(o)));
}

#include "moc_cerrar_caja_screen.cpp"

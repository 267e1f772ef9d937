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
#include "screens/flujo_caja/contar_dinero_dialog.h"
#include "screens/flujo_caja/flujo_caja_ticket_screen.h"
#include "services/flujo_caja_service.h"
#include "widgets/busy_indicator.h"

CerrarCajaScreen::CerrarCajaScreen(FlujoCajaService& service, qint64 flujoId, AuthService& auth, QWidget* parent)
    : QWidget(parent), service_(service), flujoId_(flujoId), auth_(auth) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    auto* bar = new QHBoxLayout();
    QToolButton* atras = makeBarButton(QStringLiteral("arrow_back"), QStringLiteral("Volver"), this);
    imprimir_ = makeBarButton(QStringLiteral("print"), QStringLiteral("Imprimir resumen"), this);
    conteo_ = makeBarButton(QStringLiteral("calculate"), QStringLiteral("Conteo / Cuadre"), this);
    bar->addWidget(atras);
    bar->addWidget(makeScreenTitle(QStringLiteral("Cerrar Caja"), this));
    bar->addStretch();
    bar->addWidget(imprimir_);
    bar->addWidget(conteo_);
    col->addLayout(bar);

    auto* form = new QWidget(this);
    form->setMaximumWidth(520);
    auto* fcol = new QVBoxLayout(form);
    auto* label = new QLabel(QStringLiteral("Saldo final"), form);
    saldo_ = new QLineEdit(form);
    saldo_->setAccessibleName(QStringLiteral("Saldo final"));
    saldo_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    label->setBuddy(saldo_);
    contar_ = caja_widgets::accionContar(saldo_, QStringLiteral("Contar dinero"));
    fcol->addWidget(label);
    fcol->addWidget(saldo_);
    auto* row = new QHBoxLayout();
    cerrar_ = new QPushButton(QStringLiteral("Cerrar"), form);
    volver_ = new QPushButton(QStringLiteral("Volver"), form);
    for (QPushButton* b : {cerrar_, volver_}) {
        b->setAccessibleName(b->text());
        b->setAutoDefault(false);
    }
    row->addWidget(cerrar_);
    row->addWidget(volver_);
    fcol->addLayout(row);
    col->addWidget(form, 0, Qt::AlignHCenter);
    col->addStretch();

    connect(atras, &QToolButton::clicked, this, [] { Navigator::go(QStringLiteral("/flujo-caja")); });
    connect(volver_, &QPushButton::clicked, this, [] { Navigator::go(QStringLiteral("/flujo-caja")); });
    connect(conteo_, &QToolButton::clicked, this, [this] {
        if (Navigator* n = Navigator::instance()) n->push(QStringLiteral("/flujo-caja/conteo/") + QString::number(flujoId_));
    });
    connect(imprimir_, &QToolButton::clicked, this, [this] { _previewCierre(); });
    connect(contar_, &QAction::triggered, this, [this] { _contarDinero(); });
    connect(cerrar_, &QPushButton::clicked, this, [this] { _guardar(); });
}

QCoro::Task<void> CerrarCajaScreen::_contarDinero() {
    QPointer<CerrarCajaScreen> self(this);
    auto dialog = ContarDineroDialog::show(this);
    const std::optional<ContarDineroResult> r = co_await std::move(dialog);
    if (!self || !r) co_return;
    saldo_->setText(caja_widgets::totalParaCampo(r->total));
}

QCoro::Task<void> CerrarCajaScreen::_guardar() {
    if (saving_) co_return;
    QPointer<CerrarCajaScreen> self(this);
    saving_ = true;
    cerrar_->setEnabled(false);
    const QString typed = saldo_->text().trimmed();
    const Json body = {{"saldo_final", (typed.isEmpty() ? QStringLiteral("0") : typed).toStdString()}};
    QString error;
    bool ok = false;
    try {
        auto send = service_.cerrar(flujoId_, body);
        co_await std::move(send);
        ok = true;
    } catch (const std::exception& e) {
        error = apiErrorText(e);
    }
    if (!self) co_return;
    saving_ = false;
    cerrar_->setEnabled(true);
    if (ok) {
        ToastService::show(this, QStringLiteral("Caja cerrada"), false, true);
        Navigator::go(QStringLiteral("/flujo-caja"));
    } else {
        ToastService::show(this, QStringLiteral("Error al cerrar caja: ") + error, true);
    }
}

void CerrarCajaScreen::_previewCierre() {
    const QString typed = saldo_->text().trimmed();
    FlujoCajaTicketScreen::Opciones o;
    if (!typed.isEmpty()) o.montoTexto = typed;
    Navigator::pushScreen(
        new FlujoCajaTicketScreen(service_, flujoId_, FlujoCajaTicketTipo::cierre, auth_.hasRole(), std::move(o)));
}

#include "moc_cerrar_caja_screen.cpp"

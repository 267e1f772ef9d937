#include "screens/mesas/ver_mesa_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "router/navigator.h"
#include "router/session_view.h"
#include "screens/mesas/mesa_screen_parts.h"
#include "services/mesas_service.h"
#include "widgets/busy_indicator.h"
#include "widgets/detail_card.h"
#include "widgets/material_icons.h"

namespace msp = mesa_screen_parts;

namespace {

const char* const kVerMesaCampos[] = {"capacidad", "estado", "comentarios"};

// A field's text form; "-" when absent or empty.
QString verMesaValor(const Json& mesa, const char* key) {
    const QString t = json_readers::tolerantText(json_readers::field(mesa, key)).value_or(QString());
    return t.isEmpty() ? QStringLiteral("-") : t;
}

}  // namespace

VerMesaScreen::VerMesaScreen(MesasService& service, const SessionView& session, qint64 id, QWidget* parent)
    : QWidget(parent), service_(service), id_(id) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    QHBoxLayout* bar = msp::barraTitulo(QStringLiteral("Detalle de Mesa"), this, &back_);
    if (session.hasPermission(QStringLiteral("mesas.editar"))) {
        editar_ = new QToolButton(this);
        editar_->setIcon(MaterialIcons::icon(QStringLiteral("edit"), palette().color(QPalette::ButtonText), 20));
        editar_->setToolTip(QStringLiteral("Editar"));
        editar_->setAccessibleName(QStringLiteral("Editar"));
        bar->addWidget(editar_);
        connect(editar_, &QToolButton::clicked, this, [this] {
            // The loaded table's own id; the route's when the answer carries none that reads.
            const qint64 id = json_readers::tolerantInteger(json_readers::field(state_.mesa, "id")).value_or(id_);
            if (Navigator* n = Navigator::instance()) n->go(QStringLiteral("/mesas/editar/") + QString::number(id));
        });
    }
    col->addLayout(bar);

    stack_ = new QStackedWidget(this);
    loadingPage_ = busy_indicator::makePage(stack_);
    stack_->addWidget(loadingPage_);
    notFound_ = new QLabel(QStringLiteral("No se encontró la mesa"), stack_);
    notFound_->setAlignment(Qt::AlignCenter);
    stack_->addWidget(notFound_);

    auto* page = new QWidget(stack_);
    auto* pageCol = new QVBoxLayout(page);
    pageCol->setContentsMargins(0, 8, 0, 0);
    card_ = new DetailCard({QStringLiteral("Capacidad"), QStringLiteral("Estado"), QStringLiteral("Comentarios")}, page);
    pageCol->addWidget(card_);
    pageCol->addStretch(1);
    cardPage_ = page;
    stack_->addWidget(cardPage_);
    col->addWidget(stack_, 1);

    refresh();
    _cargarMesa();
}

VerMesaScreen::~VerMesaScreen() = default;

QWidget* VerMesaScreen::currentPage() const { return stack_->currentWidget(); }

QStringList VerMesaScreen::lineas() const { return card_->lines(); }

QLabel* VerMesaScreen::nombreLabel() const { return card_->titleLabel(); }

QCoro::Task<void> VerMesaScreen::_cargarMesa() {
    QPointer<VerMesaScreen> self(this);
    try {
        QCoro::Task<Json> request = service_.obtenerMesa(id_);
        const Json mesa = co_await std::move(request);
        if (!self) co_return;
        if (mesa.is_object()) state_.mesa = mesa;
    } catch (const std::exception& e) {
        if (!self) co_return;
        ToastService::show(this,
                           QStringLiteral("Error cargando mesa: ") + apiErrorMessage(e, QString::fromUtf8(e.what())),
                           true);
    }
    if (!self) co_return;
    state_.cargando = false;
    refresh();
}

void VerMesaScreen::refresh() {
    const bool cargada = state_.mesa.is_object();
    if (editar_) editar_->setVisible(!state_.cargando && cargada);
    if (state_.cargando) {
        stack_->setCurrentWidget(loadingPage_);
        return;
    }
    if (!cargada) {
        stack_->setCurrentWidget(notFound_);
        return;
    }
    const Json* nombre = json_readers::field(state_.mesa, "nombre");
    card_->setTitle(nombre ? json_readers::textForm(*nombre) : QStringLiteral("-"));
    QStringList values;
    for (const char* key : kVerMesaCampos) values << verMesaValor(state_.mesa, key);
    card_->setValues(values);
    stack_->setCurrentWidget(cardPage_);
}

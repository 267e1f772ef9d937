#include "screens/mesas/ver_mesa_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "core/session_view.h"
#include "screens/mesas/mesa_screen_parts.h"
#include "services/mesas_service.h"
#include "widgets/detail_card.h"
#include "widgets/record_pages.h"
#include "widgets/material_icons.h"

namespace msp = mesa_screen_parts;

namespace {

const char* const kVerMesaCampos[] = {"capacidad", "estado", "comentarios"};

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
            Navigator::go(QStringLiteral("/mesas/editar/") + QString::number(id));
        });
    }
    col->addLayout(bar);

    pages_ = new RecordPages(QStringLiteral("No se encontró la mesa"), this);
    card_ = new DetailCard({QStringLiteral("Capacidad"), QStringLiteral("Estado"), QStringLiteral("Comentarios")});
    pages_->setRecordPage(card_->placeOnPage(pages_));
    col->addWidget(pages_, 1);
    connect(pages_, &RecordPages::retryRequested, this, [this] {
        state_.cargando = true;
        refresh();
        _cargarMesa();
    });

    refresh();
    _cargarMesa();
}

VerMesaScreen::~VerMesaScreen() = default;

QWidget* VerMesaScreen::currentPage() const { return pages_->currentWidget(); }

QWidget* VerMesaScreen::loadingPage() const { return pages_->loadingPage(); }

QLabel* VerMesaScreen::notFoundLabel() const { return pages_->notFoundLabel(); }

QStringList VerMesaScreen::lineas() const { return card_->lines(); }

QLabel* VerMesaScreen::nombreLabel() const { return card_->titleLabel(); }

QCoro::Task<void> VerMesaScreen::_cargarMesa() {
    QPointer<VerMesaScreen> self(this);
    try {
        QCoro::Task<Json> request = service_.obtenerMesa(id_);
        const Json mesa = co_await std::move(request);
        if (!self) co_return;
        state_.mesa = json_readers::objectReply(mesa);
        state_.error.clear();
    } catch (const std::exception& e) {
        if (!self) co_return;
        const QString texto = QStringLiteral("Error cargando mesa: ") + apiErrorText(e);
        ToastService::show(this, texto, true);
        // Only a table the backend says is missing is "not found".
        if (!state_.mesa.is_object()) state_.error = isNotFoundError(e) ? QString() : texto;
    }
    if (!self) co_return;
    state_.cargando = false;
    refresh();
}

void VerMesaScreen::refresh() {
    const bool cargada = state_.mesa.is_object();
    if (editar_) editar_->setVisible(!state_.cargando && cargada);
    if (state_.cargando) {
        pages_->showLoading();
        return;
    }
    if (!cargada && !state_.error.isEmpty()) {
        pages_->showFailed(state_.error);
        return;
    }
    if (!cargada) {
        pages_->showNotFound();
        return;
    }
    const Json* nombre = json_readers::field(state_.mesa, "nombre");
    card_->setTitle(nombre ? json_readers::textForm(*nombre) : QStringLiteral("-"));
    QStringList values;
    for (const char* key : kVerMesaCampos) values << json_readers::textOrDash(state_.mesa, key);
    card_->setValues(values);
    pages_->showRecord();
}

#include "moc_ver_mesa_screen.cpp"

/*
 * Builds the form for a new table and sends it to the service. _guardar validates the fields,
 * posts them and, on success, leaves for the list; on failure it shows the error and lets the user
 * try again. state_.guardando marks a request in progress, and refresh turns it into the enabled
 * state of the save button.
 */
#include "screens/mesas/crear_mesa_screen.h"

#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/http_client.h"
#include "core/toast_service.h"
#include "core/navigator.h"
#include "screens/mesas/mesa_form.h"
#include "screens/mesas/mesa_screen_parts.h"
#include "services/mesas_service.h"

namespace msp = mesa_screen_parts;

CrearMesaScreen::CrearMesaScreen(MesasService& service, QWidget* parent) : QWidget(parent), service_(service) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    col->addLayout(msp::barraTitulo(QStringLiteral("Nueva Mesa"), this, &back_));

    const msp::PaginaFormulario pagina = msp::formulario(false, this);
    campos_ = pagina.campos;
    guardar_ = pagina.guardar;
    volver_ = pagina.volver;
    col->addWidget(pagina.page, 1);

    connect(guardar_, &QPushButton::clicked, this, [this] { _guardar(); });
    refresh();
}

CrearMesaScreen::~CrearMesaScreen() = default;

void CrearMesaScreen::refresh() { guardar_->setEnabled(!state_.guardando); }

QCoro::Task<void> CrearMesaScreen::_guardar() {
    if (state_.guardando) co_return;
    // Runs before guardando is set, so a form that fails validation leaves the button enabled.
    if (!campos_->validar()) co_return;
    QPointer<CrearMesaScreen> self(this);
    state_.guardando = true;
    refresh();
    try {
        QCoro::Task<Json> request = service_.agregarMesa(mesa_form::multipart(campos_->valores()));
        co_await std::move(request);
        if (!self) co_return;
        ToastService::show(this, QStringLiteral("Mesa creada"), false, true);
        msp::irALista();
    } catch (const std::exception& e) {
        if (!self) co_return;
        ToastService::show(this, QStringLiteral("Error al crear: ") + apiErrorText(e),
                           true);
    }
    // Reached after success as well as failure. Going to the list may have destroyed the screen,
    // so it is checked again before its state is used.
    if (!self) co_return;
    state_.guardando = false;
    refresh();
}

#include "moc_crear_mesa_screen.cpp"

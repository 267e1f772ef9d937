/*
 * Loads one table into a form and saves the user's changes to it. _cargarMesa fills the fields and
 * keeps a copy of the loaded values in state_.cargados, which _guardar hands to
 * mesa_form::multipart together with the current ones. refresh chooses the loading, failed or form
 * page from state_, so each step changes the state first and then calls it.
 */
#include "screens/mesas/editar_mesa_screen.h"

#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/http_client.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "screens/mesas/mesa_screen_parts.h"
#include "services/mesas_service.h"
#include "widgets/record_pages.h"

namespace msp = mesa_screen_parts;

namespace {

// The text form of a loaded field, empty when absent.
QString mesaCampoTexto(const Json& mesa, const char* key) {
    return json_readers::tolerantText(json_readers::field(mesa, key)).value_or(QString());
}

}  // namespace

EditarMesaScreen::EditarMesaScreen(MesasService& service, qint64 id, QWidget* parent)
    : QWidget(parent), service_(service), id_(id) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    col->addLayout(msp::barraTitulo(QStringLiteral("Editar Mesa"), this, &back_));

    pages_ = new RecordPages(QString(), this);
    const msp::PaginaFormulario pagina = msp::formulario(true, pages_);
    campos_ = pagina.campos;
    guardar_ = pagina.guardar;
    volver_ = pagina.volver;
    pages_->setRecordPage(pagina.page);
    // _cargarMesa does not set cargando itself, so the retry does. Clearing the error as well
    // means an old failure is not carried into the new attempt.
    connect(pages_, &RecordPages::retryRequested, this, [this] {
        state_.cargando = true;
        state_.error.clear();
        refresh();
        _cargarMesa();
    });
    col->addWidget(pages_, 1);

    connect(guardar_, &QPushButton::clicked, this, [this] { _guardar(); });
    refresh();
    _cargarMesa();
}

EditarMesaScreen::~EditarMesaScreen() = default;

QWidget* EditarMesaScreen::currentPage() const { return pages_->currentWidget(); }

QWidget* EditarMesaScreen::loadingPage() const { return pages_->loadingPage(); }

QWidget* EditarMesaScreen::failedPage() const { return pages_->failedPage(); }

// After a failed load, cargada is false and error is set, which selects the failed page. After a
// failed save, cargada is still true, so the form comes back with what the user typed.
void EditarMesaScreen::refresh() {
    // A table that did not load is no form to fill: its error and "Reintentar" instead.
    if (state_.cargando) pages_->showLoading();
    else if (!state_.cargada && !state_.error.isEmpty()) pages_->showFailed(state_.error);
    else pages_->showRecord();
    // Without a loaded table a save would overwrite one the user never saw.
    guardar_->setEnabled(!state_.cargando && state_.cargada);
}

QCoro::Task<void> EditarMesaScreen::_cargarMesa() {
    QPointer<EditarMesaScreen> self(this);
    try {
        QCoro::Task<Json> request = service_.obtenerMesa(id_);
        const Json reply = co_await std::move(request);
        if (!self) co_return;
        const Json& mesa = json_readers::objectReply(reply);
        {
            mesa_form::Valores v;
            v.nombre = mesaCampoTexto(mesa, "nombre");
            v.capacidad = mesaCampoTexto(mesa, "capacidad");
            v.comentarios = mesaCampoTexto(mesa, "comentarios");
            // Unlike the three texts, an absent state stays absent instead of becoming empty text.
            v.estado = json_readers::tolerantText(json_readers::field(mesa, "estado"));
            campos_->cargar(v);
            // The reference copy is trimmed, so a name loaded as " Mesa 4 " is kept as "Mesa 4"
            // for the comparison values, while the form receives it untrimmed.
            state_.cargados = {v.nombre.trimmed(), v.capacidad.trimmed(), v.comentarios.trimmed(), v.estado};
            state_.cargada = true;
        }
    } catch (const std::exception& e) {
        if (!self) co_return;
        const QString texto = QStringLiteral("Error cargando mesa: ") + apiErrorText(e);
        ToastService::show(this, texto, true);
        if (!state_.cargada) state_.error = texto;
    }
    if (!self) co_return;
    state_.cargando = false;
    refresh();
}

QCoro::Task<void> EditarMesaScreen::_guardar() {
    // The same rule as the disabled button, repeated because _guardar is public and can be called
    // without it.
    if (state_.cargando || !state_.cargada) co_return;
    if (!campos_->validar()) co_return;
    QPointer<EditarMesaScreen> self(this);
    // The loading flag also serves for saving: refresh shows the loading page and disables the
    // button, and the guard above turns away a second save.
    state_.cargando = true;
    refresh();
    try {
        QCoro::Task<Json> request = service_.editarMesa(id_, mesa_form::multipart(campos_->valores(), &state_.cargados));
        co_await std::move(request);
        if (!self) co_return;
        ToastService::show(this, QStringLiteral("Mesa actualizada"), false, true);
        msp::irALista();
    } catch (const std::exception& e) {
        if (!self) co_return;
        ToastService::show(this,
                           QStringLiteral("Error al actualizar: ") + apiErrorText(e),
                           true);
    }
    // Leaving for the list may have destroyed the screen, so this check is needed on the success
    // path too.
    if (!self) co_return;
    state_.cargando = false;
    refresh();
}

#include "moc_editar_mesa_screen.cpp"

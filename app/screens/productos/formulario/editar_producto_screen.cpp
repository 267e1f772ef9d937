/*
 * Loads one stored product into an edit-mode form and sends the changed state back to the service.
 * The constructor starts the load at once, and saving is refused while it runs and after it has
 * failed, until a retry succeeds. The form's state is the shared ground: the coroutines here write
 * it, then ask the form to redraw. Those that touch the form after a wait first check a guarded
 * pointer, as the screen may be gone by then.
 */
#include "screens/productos/formulario/editar_producto_screen.h"

#include <QVBoxLayout>

#include "screens/productos/formulario/catalogo_imagenes_dialog.h"
#include "screens/productos/formulario/producto_form.h"
#include "screens/productos/formulario/producto_form_notify.h"
#include "screens/productos/formulario/producto_form_screen_common.h"
#include "core/api_client.h"
#include "services/productos_service.h"

using namespace productos_form;

EditarProductoScreen::EditarProductoScreen(ProductosService& service, qint64 productoId, QWidget* parent)
    : QWidget(parent), service_(service), productoId_(productoId) {
    ProductoForm::Handlers h;
    h.onCategoriaChanged = [this](const QString& id) { recargarAtributos(form_, service_, id, true); };
    h.onPickFoto = [this](const QString& source) { seleccionarFoto(source); };
    h.onGuardar = [this] { guardar(); };
    h.onVolver = [] { volverALista(); };
    h.onConfigurarCatalogo = [this] { abrirCatalogoModal(); };
    h.onReintentar = [this] {
        auto& s = form_->state();
        // All three are reset before the refresh, so the form goes back to its loading page with
        // the old error gone while the second load runs.
        s.loading = true;
        s.cargaIncompleta = false;
        s.errorCarga.clear();
        form_->refreshFromState();
        cargarForaneasYProducto();
    };
    form_ = new ProductoForm(Modo::Editar, h, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form_);
    cargarForaneasYProducto();
}

EditarProductoScreen::~EditarProductoScreen() = default;

QCoro::Task<void> EditarProductoScreen::cargarForaneasYProducto() {
    QPointer<EditarProductoScreen> self(this);
    try {
        QCoro::Task<Json> lookups = service_.leerTablasForaneas();
        const Json tablas = co_await std::move(lookups);
        if (!self) co_return;
        const Json reply = co_await service_.obtenerProducto(productoId_);
        if (!self) co_return;
        const Json empresa = co_await obtenerEmpresa(service_.client());
        if (!self) co_return;
        auto& s = form_->state();
        const QString problem = cargarEdicion(s, reply, tablas, empresa);
        // A problem found in the reply is thrown, so it ends in the same handler as a failed
        // request and blocks saving in the same way.
        if (!problem.isEmpty()) throw std::runtime_error(problem.toStdString());
        // Without a readable branch id there is no ingredient list to ask for, and the load goes
        // on without it.
        if (auto branch = parseIntText(s.sucursalId.value_or(QString()))) {
            auto ingredientes = cargarIngredientesDeSucursal(form_, service_, *branch, false, false);
            co_await std::move(ingredientes);
            if (!self) co_return;
        }
        auto atributos = recargarAtributos(form_, service_, QString(), true);
        co_await std::move(atributos);
        if (!self) co_return;
        ensureSelectedIngredientesPresent(form_->state());
        // Both flags are set before the refresh, because the save button is enabled from them
        // during that redraw.
        form_->state().tablasCargadas = true;
        form_->state().loading = false;
        form_->refreshFromState();
        // The picture is fetched without waiting for it, so a slow download does not hold back the
        // form.
        if (!form_->state().fotoActual.isEmpty())
            cargarFotoActual(fotoUrl(ApiClient::baseUrl(), form_->state().fotoActual));
        emit loaded();
    } catch (const std::exception& e) {
        if (!self) co_return;
        auto& s = form_->state();
        s.loading = false;
        // Saving now would overwrite the stored product with what little was read.
        s.cargaIncompleta = true;
        s.motivoCargaIncompleta = QStringLiteral("No se pudo cargar el producto completo; no se puede actualizar. "
                                                 "Vuelve a abrir el producto para intentarlo de nuevo.");
        s.errorCarga = QStringLiteral("Error al cargar: ") + productoErrorText(e);
        form_->refreshFromState();
        form_->toast(true, s.errorCarga);
        // Sent after a failure too: a listener learns that loading has ended, not that it worked.
        emit loaded();
    }
}

QCoro::Task<void> EditarProductoScreen::cargarFotoActual(QString url) {
    QPointer<EditarProductoScreen> self(this);
    try {
        HttpResponse r = co_await service_.client().get(url);
        // A picture chosen while the download was running wins over the stored one.
        if (!self || form_->state().foto) co_return;
        form_->showPreviewBytes(r.raw);
    } catch (...) {
        if (!self || form_->state().foto) co_return;
        form_->showPreviewBytes({});  // the placeholder
    }
}

QCoro::Task<void> EditarProductoScreen::seleccionarFoto(QString source) {
    co_await productos_form::seleccionarFoto(form_, imageService_, std::move(source));
}

QCoro::Task<void> EditarProductoScreen::guardar() {
    QPointer<EditarProductoScreen> self(this);
    auto& s = form_->state();
    // Stops a second click from sending the product twice while a request is under way.
    if (s.saving || s.loading) co_return;
    if (s.cargaIncompleta) {
        form_->toast(true, s.motivoCargaIncompleta);
        co_return;
    }
    if (!form_->validateFields()) co_return;
    const QString problem = validarGuardado(s, Modo::Editar);
    if (!problem.isEmpty()) {
        form_->rebuild();  // a row mapped by the availability check shows its new ingredient
        form_->toast(true, problem);
        co_return;
    }
    s.saving = true;
    form_->rebuild();
    const FormBody body = construirBodyEditar(s);
    if (!body.error.isEmpty()) {
        s.saving = false;
        form_->rebuild();
        form_->toast(true, body.error);
        co_return;
    }
    QCoro::Task<Json> request = service_.editarProducto(productoId_, toMultipart(body));
    QCoro::Task<bool> sent = enviarProducto(form_, std::move(request), QStringLiteral("Producto actualizado"),
                                            QStringLiteral("Error al actualizar producto"));
    // The left side is evaluated first, so the pointer is tested after the wait, when the screen
    // may have been closed.
    if (!co_await std::move(sent) || !self) co_return;
    emit saved();
    volverALista();
}

CatalogoImagenesDialog* EditarProductoScreen::catalogoDialog() const { return catalogoDialog_; }

CatalogoImagenesDialog* EditarProductoScreen::abrirCatalogoModal() {
    // The guarded pointer turns null once the closed dialog is deleted. A call while it is open
    // returns the same dialog; a later one builds a new one.
    if (catalogoDialog_) return catalogoDialog_;
    auto* dialog = new CatalogoImagenesDialog(*form_, service_, imageService_, productoId_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    catalogoDialog_ = dialog;
    connect(dialog, &QDialog::finished, this, [this] {
        // However the dialog closes, the card shows the current flag and count.
        form_->refreshFromState();
    });
    dialog->open();
    return dialog;
}

#include "moc_editar_producto_screen.cpp"

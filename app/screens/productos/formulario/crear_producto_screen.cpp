/*
 * Runs the screen that creates a product, either from a blank form or from a copy of an existing
 * one. The screen owns a ProductoForm and answers its events through handlers, while the values
 * live in the form's state. Construction starts independent loads for the company type, the lookup
 * tables and, for a copy, the source product, and these may finish in any order. Each load checks
 * after a wait that the screen still exists, then writes to the state and has the form redraw.
 * Saving validates, sends the product and returns to the list if that succeeded.
 */
#include "screens/productos/formulario/crear_producto_screen.h"

#include <QPointer>
#include <QVBoxLayout>

#include "screens/productos/formulario/producto_form.h"
#include "screens/productos/formulario/producto_form_notify.h"
#include "screens/productos/formulario/producto_form_screen_common.h"
#include "widgets/retry_bar.h"
#include "services/productos_service.h"
#include "models/empresas_model.h"

using namespace productos_form;

CrearProductoScreen::CrearProductoScreen(ProductosService& service, std::optional<qint64> duplicarId, QWidget* parent)
    : QWidget(parent), service_(service), duplicarId_(duplicarId) {
    ProductoForm::Handlers h;
    // The handlers capture `this`, which is sound because the form is a child of this screen.
    // Those that start coroutines do not wait for them.
    h.onSucursalChanged = [this](const QString& id) { onSucursalChanged(id); };
    h.onCategoriaChanged = [this](const QString& id) { cargarAtributosPorCategoria(id); };
    h.onPickFoto = [this](const QString& source) { seleccionarFoto(source); };
    h.onGuardar = [this] { guardar(); };
    h.onVolver = [] { volverALista(); };
    h.onReintentar = [this] { cargarTablas(); };
    form_ = new ProductoForm(Modo::Crear, h, this);
    form_->setTitle(duplicarId_ ? QStringLiteral("Duplicar Producto") : QStringLiteral("Nuevo Producto"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form_);
    // Must follow the creation of the form, since the loads touch it before their first wait.
    cargarForaneas();
    if (duplicarId_) cargarProductoParaDuplicar(*duplicarId_);
}

CrearProductoScreen::~CrearProductoScreen() = default;

QCoro::Task<void> CrearProductoScreen::cargarActividadEconomica() {
    QPointer<CrearProductoScreen> self(this);
    try {
        const Json reply = co_await obtenerEmpresa(service_.client());
        if (!self) co_return;
        form_->state().restaurante = empresas_model::esRestaurante(empresas_model::unwrapEmpresa(reply));
    } catch (...) {
        // A failed read is not reported: the form simply behaves as for a company that is not a
        // restaurant.
        if (!self) co_return;
        form_->state().restaurante = false;
    }
    form_->rebuild();
}

QCoro::Task<void> CrearProductoScreen::cargarForaneas() {
    // Not awaited, so a slow or failed company read does not delay the tables. A retry calls
    // cargarTablas alone and does not repeat this read.
    cargarActividadEconomica();
    co_await cargarTablas();
}

QCoro::Task<void> CrearProductoScreen::cargarTablas() {
    QPointer<CrearProductoScreen> self(this);
    form_->cargaBar()->setRetrying(true);
    try {
        QCoro::Task<Json> read = service_.leerTablasForaneas();
        const Json tablas = co_await std::move(read);
        if (!self) co_return;
        auto& s = form_->state();
        // Checked before the state is changed, so a malformed reply leaves it as it was. A list
        // that is absent passes; one present with another type, such as an object under "marcas",
        // raises an error that names it.
        for (const char* key : {"sucursales", "categorias", "marcas", "impuestos", "unidades", "atributos", "proveedores"}) {
            if (const Json* v = member(tablas, key); v && !v->is_array())
                throw std::runtime_error(std::string("la lista ") + key + " no es una lista");
        }
        // A branch chosen meanwhile (a copy) keeps its own ingredient list.
        aplicarTablas(s, tablas, !s.sucursalId.has_value());
        s.tablasCargadas = true;
        s.errorCarga.clear();
        form_->refreshFromState();
    } catch (const std::exception& e) {
        if (!self) co_return;
        const QString texto = QStringLiteral("Error foráneas: ") + productoErrorText(e);
        // The selectors stay empty and the form cannot save until a retry loads them.
        form_->state().errorCarga = texto;
        form_->rebuild();
        form_->toast(true, texto);
    }
    // Reached after success and after a reported error, so the retry bar does not stay busy.
    if (self) form_->cargaBar()->setRetrying(false);
}

QCoro::Task<void> CrearProductoScreen::cargarProductoParaDuplicar(qint64 id) {
    QPointer<CrearProductoScreen> self(this);
    // The saving flag also covers the copy's load: guardar returns at once while it is set, so a
    // half-filled copy cannot be sent.
    form_->state().saving = true;
    form_->rebuild();
    try {
        const Json reply = co_await service_.obtenerProducto(id);
        if (!self) co_return;
        auto& s = form_->state();
        if (!productoDeRespuesta(reply).is_object()) throw std::runtime_error("la respuesta no contiene el producto");
        cargarDuplicado(s, reply);
        form_->refreshFromState();
        // A copy without a numeric branch skips the ingredient load and goes on to the attributes.
        if (auto branch = parseIntText(s.sucursalId.value_or(QString()))) {
            auto ingredientes = cargarIngredientesDeSucursal(form_, service_, *branch, true, false);
            co_await std::move(ingredientes);
            if (!self) co_return;
        }
        // Awaited, unlike in the form's handler, so that the last refresh below comes after both
        // the ingredients and the attributes.
        co_await cargarAtributosPorCategoria(s.categoriaId.value_or(QString()));
        if (!self) co_return;
        ensureSelectedIngredientesPresent(form_->state());
        form_->refreshFromState();
    } catch (const std::exception& e) {
        if (!self) co_return;
        form_->toast(true, QStringLiteral("Error al duplicar producto: ") + productoErrorText(e));
    }
    if (!self) co_return;
    // Cleared after an error too; otherwise guardar would keep refusing.
    form_->state().saving = false;
    form_->rebuild();
}

void CrearProductoScreen::onSucursalChanged(const QString& id) {
    auto& s = form_->state();
    // No branch is stored as an empty optional, not as empty text, because cargarTablas takes any
    // value held here as a chosen branch.
    s.sucursalId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    if (auto branch = parseIntText(id)) {
        cargarIngredientesDeSucursal(form_, service_, *branch, true, true);
    } else {
        // Without a branch the recipe is emptied along with the ingredients, so it keeps no lines
        // picked from the previous branch's list.
        s.ingredientes = Json::array();
        s.receta.clear();
        form_->rebuild();
    }
}

QCoro::Task<void> CrearProductoScreen::cargarAtributosPorCategoria(QString categoriaId) {
    // An empty id leaves the stored category unchanged, but the attribute reload still runs with
    // the empty id.
    if (!categoriaId.isEmpty()) form_->state().categoriaId = categoriaId;
    co_await productos_form::recargarAtributos(form_, service_, std::move(categoriaId), false);
}

QCoro::Task<void> CrearProductoScreen::seleccionarFoto(QString source) {
    co_await productos_form::seleccionarFoto(form_, imageService_, std::move(source));
}

QCoro::Task<void> CrearProductoScreen::guardar() {
    QPointer<CrearProductoScreen> self(this);
    auto& s = form_->state();
    if (s.saving) co_return;  // one save at a time
    if (!form_->validateFields()) co_return;
    const QString problem = validarGuardado(s, Modo::Crear);
    if (!problem.isEmpty()) {
        form_->toast(true, problem);
        co_return;
    }
    // Set before the first wait, so a second click stops at the check above. The body is then
    // built at once from the state, and edits made during the request do not alter it.
    s.saving = true;
    form_->rebuild();
    const FormBody body = construirBodyCrear(s);
    QCoro::Task<Json> request = service_.agregarProducto(toMultipart(body));
    QCoro::Task<bool> sent = enviarProducto(form_, std::move(request), QStringLiteral("Producto creado"),
                                            QStringLiteral("Error al crear producto"));
    // The wait comes first, so `self` is tested after resuming. A failed send stays on the form
    // and keeps what was typed.
    if (!co_await std::move(sent) || !self) co_return;
    emit saved();
    volverALista();
}

#include "moc_crear_producto_screen.cpp"

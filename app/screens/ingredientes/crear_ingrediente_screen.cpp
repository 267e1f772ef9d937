/*
 * Shows the form that creates an ingredient, blank or prefilled from an existing one, and sends it
 * as a multipart form. Choices such as unit, type and branches live in state_ and refresh() pushes
 * them to the widgets, while typed texts stay in their line edits and are read when checking and
 * sending. The start-up loads are coroutines that may finish in any order, so each writes state_
 * in a way that holds whichever reply comes first. A save goes through the field validators, then
 * checkError(), then buildForm(), which relies on both having passed. Every coroutine watches the
 * screen through a QPointer and stops touching members once it is gone.
 */
#include "screens/ingredientes/crear_ingrediente_screen.h"

#include <stdexcept>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/navigator.h"
#include "core/http_client.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "screens/ingredientes/componentes_editor.h"
#include "screens/ingredientes/ingrediente_form_parts.h"
#include "services/ingredientes_service.h"
#include "services/productos_service.h"
#include "utils/number_text.h"
#include "widgets/title_bar.h"
#include "widgets/busy_indicator.h"
#include "widgets/form_field_row.h"
#include "widgets/retry_bar.h"
#include "widgets/scroll_page.h"
#include "screens/stock/stock_dialog_support.h"

namespace sds = stock_dialog_support;
namespace ingf = ingrediente_form;

namespace {

// The copy's lookups: `sucursal_id` names a row's branch first; a row of the branch
// without the value lets the walk go on.
std::optional<double> crearDesdeStocks(const Json& stocks, const QString& sucursal, const char* key) {
    if (sucursal.isEmpty() || !stocks.is_array()) return std::nullopt;
    // For branch "3" and key cantidad_lote, a first row of branch 3 with a null value is passed
    // over, and a second row of branch 3 holding 12 gives 12. If no row yields a value the result
    // is nullopt, which stays distinct from a stored 0.
    for (const Json& row : stocks) {
        if (!row.is_object()) continue;
        const Json& id = fieldOrNull(row, "sucursal_id");
        const QString rowBranch = !id.is_null() ? json_readers::textOrEmpty(id) : json_readers::textOrEmpty(fieldOrNull(fieldOrNull(row, "sucursal"), "id"));
        if (rowBranch != sucursal) continue;
        const Json& v = fieldOrNull(row, key);
        if (v.is_number()) return v.get<double>();
        // A text value ends the walk even when it can't be read as a quantity: the caller then
        // gets nullopt and later rows are not tried.
        if (v.is_string()) return ingf::leerCantidad(QString::fromStdString(v.get<std::string>()));
    }
    return std::nullopt;
}

}  // namespace

CrearIngredienteScreen::CrearIngredienteScreen(IngredientesService& service, ProductosService& productos,
                                               std::optional<qint64> duplicar, QWidget* parent)
    : QWidget(parent), service_(service), productos_(productos), duplicar_(duplicar) {
    // The widgets must exist before anything else runs: refresh() and the loads dereference them
    // without null checks. A QCoro task starts at once and runs up to its first suspension, so
    // part of each load already executes inside this constructor. Dropping the returned task does
    // not cancel it.
    buildUi();
    refresh();
    // The three loads run side by side, each applying its own reply.
    _cargarUnidades();
    _cargarSucursales();
    if (duplicar_) _cargarIngredienteParaDuplicar(*duplicar_);
}

CrearIngredienteScreen::~CrearIngredienteScreen() = default;

// Creates both the simple and the composite section whatever the type is. Later changes of type
// only show or hide them, so a quantity typed in one section is still there after switching away
// and back.
void CrearIngredienteScreen::buildUi() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 8, 12, 12);
    const BackTitleBar bar =
        makeBackTitleBar(duplicar_ ? QStringLiteral("Duplicar Ingrediente") : QStringLiteral("Nuevo Ingrediente"), this,
                         TitlePlace::RestOfRow);
    back_ = bar.back;
    title_ = bar.title;
    outer->addLayout(bar.row);
    connect(back_, &QToolButton::clicked, this, [] { Navigator::go(QStringLiteral("/ingredientes")); });
    lookupsFallo_ = new RetryBar(this);
    outer->addWidget(lookupsFallo_);
    // Only the lists that failed are read again. A failure text stays in state_ until its own read
    // succeeds, so if the units come back first, the bar still names the branches.
    connect(lookupsFallo_, &RetryBar::retryRequested, this, [this] {
        lookupsFallo_->setRetrying(true);
        if (!state_.unidadesFallo.isEmpty()) _cargarUnidades();
        if (!state_.sucursalesFallo.isEmpty()) _cargarSucursales();
    });

    const ScrollPage page = makeCenteredColumn(this, 760, 10, Gutters::None);
    QScrollArea* scroll = page.scroll;
    QWidget* form = page.column;
    QVBoxLayout* col = page.layout;
    principales_ = ingf::principales(form, col, this, state_.unidad, [this](const QString& tipo) { setTipo(tipo); });

    // Simple: the opening stock at one branch.
    simple_ = new QWidget(form);
    auto* sc = new QVBoxLayout(simple_);
    sc->setContentsMargins(0, 0, 0, 0);
    auto* stockRow = new QHBoxLayout();
    auto* stockCaption = ingf::caption(QStringLiteral("Stock inicial"), simple_);
    stockRow->addWidget(stockCaption);
    sucursalStock_ = ingf::selector(QStringLiteral("Sucursal del stock inicial"), simple_, QStringLiteral("Sucursal"));
    stockRow->addWidget(sucursalStock_, 1);
    sc->addLayout(stockRow);
    // activated fires only on a user's choice, not when code changes the selection, so refresh()
    // can set the selector without writing back into state_ here.
    connect(sucursalStock_, &QComboBox::activated, this,
            [this](int i) { state_.sucursalStock = i < 0 ? QString() : sucursalStock_->itemData(i).toString(); });
    existencias_ = new QLineEdit(simple_);
    existencias_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    existenciasRow_ = new FormFieldRow(QStringLiteral("Cantidad (existencias)"), existencias_, simple_);
    // validarCampos() runs this even while the simple section is hidden, so it must pass for the
    // other type; otherwise a blank hidden field would block a composite's save. For a simple
    // ingredient, blank and "-1" fail, and "0" passes.
    existenciasRow_->setValidator([this]() -> QString {
        if (state_.tipo != ingf::kSimple) return {};
        const QString t = existencias_->text().trimmed();
        if (t.isEmpty()) return QStringLiteral("Ingrese cantidad");
        const std::optional<double> v = ingf::leerCantidad(t);
        if (!v || *v < 0) return QStringLiteral("Cantidad inválida (>=0)");
        return {};
    });
    sc->addWidget(existenciasRow_);
    col->addWidget(simple_);

    // Composite: the recipe and the batch size at one branch.
    compuesto_ = new QWidget(form);
    auto* cc = new QVBoxLayout(compuesto_);
    cc->setContentsMargins(0, 0, 0, 0);
    componentes_ = new ComponentesEditor(ComponentesEditor::Modo::Crear, service_, compuesto_);
    cc->addWidget(componentes_);
    cc->addWidget(ingf::caption(QStringLiteral("Producción por lote (opcional)"), compuesto_));
    auto* loteRow = new QHBoxLayout();
    sucursalLote_ = ingf::selector(QStringLiteral("Sucursal de producción por lote"), compuesto_, QStringLiteral("Sucursal"));
    loteRow->addWidget(sucursalLote_, 1, Qt::AlignTop);
    connect(sucursalLote_, &QComboBox::activated, this,
            [this](int i) { state_.sucursalLote = i < 0 ? QString() : sucursalLote_->itemData(i).toString(); });
    cantidadLote_ = new QLineEdit(compuesto_);
    cantidadLote_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    cantidadLoteRow_ = new FormFieldRow(QStringLiteral("Cantidad por lote"), cantidadLote_, compuesto_);
    // Blank is allowed and differs from "0": blank leaves the batch size out of the form, while
    // "0" is sent as a value.
    cantidadLoteRow_->setValidator([this]() -> QString {
        if (state_.tipo != ingf::kCompuesto) return {};
        const QString t = cantidadLote_->text().trimmed();
        if (t.isEmpty()) return {};
        const std::optional<double> v = ingf::leerCantidad(t);
        return !v || *v < 0 ? QStringLiteral("Cantidad inválida") : QString();
    });
    auto* loteBox = new QVBoxLayout();
    loteBox->addWidget(cantidadLoteRow_);
    loteBox->addWidget(ingf::note(QStringLiteral("0 para desactivar"), compuesto_));
    loteRow->addLayout(loteBox, 1);
    cc->addLayout(loteRow);
    col->addWidget(compuesto_);

    // One threshold field for both types.
    umbral_ = new QLineEdit(form);
    umbral_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    umbralRow_ = new FormFieldRow(QStringLiteral("Umbral mínimo para el siguiente día"), umbral_, form);
    // There is no type test here because the field is visible and sent for both types; blank means
    // no threshold is sent.
    umbralRow_->setValidator([this]() -> QString {
        const QString t = umbral_->text().trimmed();
        if (t.isEmpty()) return {};
        const std::optional<double> v = ingf::leerCantidad(t);
        return !v || *v < 0 ? QStringLiteral("Umbral inválido (>=0)") : QString();
    });
    col->addWidget(umbralRow_);
    umbralNote_ = ingf::note(QString(), form);
    col->addWidget(umbralNote_);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    guardar_ = ingf::button(QStringLiteral("save"), QStringLiteral("Guardar"), form, true);
    volver_ = ingf::button(QString(), QStringLiteral("Volver"), form);
    buttons->addWidget(guardar_);
    buttons->addWidget(volver_);
    buttons->addStretch();
    col->addLayout(buttons);
    col->addStretch();
    connect(guardar_, &QPushButton::clicked, this, [this] { _guardar(); });
    connect(volver_, &QPushButton::clicked, this, [] { Navigator::go(QStringLiteral("/ingredientes")); });

    outer->addWidget(scroll, 1);
}

// Brings the selectors, the visible section, the threshold note and the save button in line with
// state_. It leaves the typed quantities alone, so it can be called at any time after buildUi().
// Code that changes the type or a branch in state_ has to call it afterwards for the change to
// show.
void CrearIngredienteScreen::refresh() {
    const bool compuesto = state_.tipo == ingf::kCompuesto;
    ingf::choose(principales_.tipo, state_.tipo);
    ingf::choose(principales_.unidad, state_.unidad);
    ingf::choose(sucursalStock_, state_.sucursalStock);
    ingf::choose(sucursalLote_, state_.sucursalLote);
    simple_->setVisible(!compuesto);
    compuesto_->setVisible(compuesto);
    umbralNote_->setText(compuesto ? QStringLiteral("Si el compuesto queda por debajo, el reporte sugerirá producirlo mañana.")
                                   : QStringLiteral("Si queda por debajo, el reporte lo marcará para comprar o reponer."));
    setSaving(state_.saving);
}

// Passing false does not by itself enable the button: both lists must have loaded too. If a copy
// finishes loading before the units do, the button stays disabled until the units arrive. Calling
// it with the current state_.saving just recomputes the button.
void CrearIngredienteScreen::setSaving(bool saving) {
    state_.saving = saving;
    guardar_->setEnabled(!saving && state_.unidadesCargadas && state_.sucursalesCargadas);
}

// Makes the order of the replies irrelevant. With "1" as the first branch and a copy that belongs
// to "4", a copy arriving first is kept here, and a copy arriving later overwrites the "1"; both
// end at "4". It only sets the choices, so the caller must refresh() afterwards.
void CrearIngredienteScreen::applyBranchDefaults() {
    const QString first = ingf::primeraSucursal(state_.sucursales);
    if (first.isEmpty()) return;
    // Only choices still open take the first branch: a copy's branch stays.
    if (state_.sucursalStock.isEmpty()) state_.sucursalStock = first;
    if (state_.sucursalLote.isEmpty()) state_.sucursalLote = first;
    if (componentes_->sucursal().isEmpty()) componentes_->setSucursal(first);
}

QCoro::Task<void> CrearIngredienteScreen::_cargarUnidades() {
    QPointer<CrearIngredienteScreen> self(this);
    try {
        QCoro::Task<Json> request = service_.leerUnidades();
        const Json unidades = co_await std::move(request);
        // The screen may have been destroyed during the wait, so this test has to follow each
        // co_await, before any member is used or signal emitted. The catch block repeats it
        // because a failed request resumes there instead.
        if (!self) co_return;
        if (!unidades.is_array()) json_readers::failInvalidReply();
        state_.unidades = unidades;
        state_.unidadesFallo.clear();
        state_.unidadesCargadas = true;
        // The current choice is passed along because a copy may have set state_.unidad before the
        // list came.
        ingf::fill(principales_.unidad, state_.unidades, state_.unidad);
    } catch (const std::exception& e) {
        if (!self) co_return;
        // The loaded flag stays false here, which keeps the form from being saved until a retry
        // succeeds.
        state_.unidadesFallo = QStringLiteral("Error unidades: ") + apiErrorText(e);
        ToastService::show(this, state_.unidadesFallo, true);
    }
    showLookupsFallo();
    emit loadEnded();
}

QCoro::Task<void> CrearIngredienteScreen::_cargarSucursales() {
    QPointer<CrearIngredienteScreen> self(this);
    try {
        QCoro::Task<Json> request = productos_.leerTablasForaneas();
        const Json tablas = co_await std::move(request);
        if (!self) co_return;
        const Json& sucursales = fieldOrNull(tablas, "sucursales");
        // A null list is taken as an empty one and counts as loaded; a value of another kind is
        // treated as an invalid reply.
        if (!sucursales.is_null() && !sucursales.is_array()) json_readers::failInvalidReply();
        state_.sucursales = sucursales.is_array() ? sucursales : Json::array();
        state_.sucursalesFallo.clear();
        state_.sucursalesCargadas = true;
        // Called already here, and not only at the end, so that the bar drops this failure before
        // the wait for the component options below.
        showLookupsFallo();
        // The selectors get their entries first, then open choices get a default, and only then
        // does refresh() select them; a branch can't be selected before its entry exists.
        ingf::fill(sucursalStock_, state_.sucursales, state_.sucursalStock);
        ingf::fill(sucursalLote_, state_.sucursales, state_.sucursalLote);
        componentes_->setSucursales(state_.sucursales);
        applyBranchDefaults();
        refresh();
        // The type may already be composite, through the user or a copy that arrived earlier. The
        // editor may have received its branch only just now, so its options are requested here.
        // This can overlap a request made elsewhere, as the editor applies only the latest reply.
        if (state_.tipo == ingf::kCompuesto) {
            QCoro::Task<void> opciones = componentes_->_cargarIngredientesSimples();
            co_await std::move(opciones);
            if (!self) co_return;
        }
    } catch (const std::exception& e) {
        if (!self) co_return;
        state_.sucursalesFallo = QStringLiteral("Error sucursales: ") + apiErrorText(e);
        ToastService::show(this, state_.sucursalesFallo, true);
    }
    showLookupsFallo();
    emit loadEnded();
}

// Rebuilds the text from both failures, one per line, so either load can call it without erasing
// the other's message. With no failures the text is empty.
void CrearIngredienteScreen::showLookupsFallo() {
    QStringList fallos;
    for (const QString& f : {state_.unidadesFallo, state_.sucursalesFallo})
        if (!f.isEmpty()) fallos << f;
    lookupsFallo_->setError(fallos.join(QLatin1Char('\n')));
    // The units load does not call refresh(), so this is where its success reaches the save
    // button.
    setSaving(state_.saving);
}

QCoro::Task<void> CrearIngredienteScreen::_cargarIngredienteParaDuplicar(qint64 id) {
    QPointer<CrearIngredienteScreen> self(this);
    // The saving flag doubles as a lock while the copy is loading: _guardar() returns at once
    // while it is set, so a half-filled copy can't be sent.
    setSaving(true);
    try {
        QCoro::Task<Json> request = service_.obtenerIngrediente(id);
        const Json ing = co_await std::move(request);
        if (!self) co_return;
        if (!ing.is_object()) throw std::runtime_error("Respuesta invalida del servidor");
        const Json& stocksField = fieldOrNull(ing, "sucursales");
        const Json stocks = stocksField.is_array() ? stocksField : Json::array();
        componentes_->setRows(ComponentesEditor::leerComponentes(ing));
        principales_.nombre->setText(json_readers::textOrEmpty(fieldOrNull(ing, "nombre")) + QStringLiteral(" + Copia"));
        // Set even if the unit list is still on its way; _cargarUnidades() hands it to the
        // selector when the list arrives.
        state_.unidad = ingf::unidadDe(ing);
        state_.tipo = ingf::tipoDe(ing);
        existencias_->setText(QStringLiteral("0"));  // stock is not copied
        // The first stock row decides the branch for the opening stock, the batch and the recipe
        // alike. Without rows, or without a branch id in the first one, the choices stay as they
        // are and applyBranchDefaults() can still fill them.
        if (!stocks.empty()) {
            const Json& first = stocks[0];
            const Json& sid = fieldOrNull(first, "sucursal_id");
            const QString branch =
                !sid.is_null() ? json_readers::textOrEmpty(sid) : json_readers::textOrEmpty(fieldOrNull(fieldOrNull(first, "sucursal"), "id"));
            if (!branch.isEmpty()) {
                state_.sucursalStock = branch;
                state_.sucursalLote = branch;
                componentes_->setSucursal(branch);
            }
        }
        // Has to come after the branch is settled above, since the lookup uses it. With a single
        // row for branch 4 holding cantidad_lote 20 and stock_minimo 5, the batch field is filled
        // from 20 and the threshold from 5.
        cantidadLote_->setText(ingf::campoDe(_cantidadLoteDesdeStocks(stocks, state_.sucursalLote)));
        // The same branch that buildForm() sends the threshold with: the stock branch for a simple
        // ingredient, the batch branch for a composite.
        const QString umbralBranch = state_.tipo == ingf::kSimple ? state_.sucursalStock : state_.sucursalLote;
        umbral_->setText(ingf::campoDe(_stockMinimoDesdeStocks(stocks, umbralBranch)));
        // Shows the copied data before waiting for the component options. The saving flag is still
        // set, so the save button stays disabled meanwhile.
        refresh();
        if (state_.tipo == ingf::kCompuesto) {
            QCoro::Task<void> opciones = componentes_->_cargarIngredientesSimples();
            co_await std::move(opciones);
            if (!self) co_return;
        }
        refresh();
    } catch (const std::exception& e) {
        if (!self) co_return;
        ToastService::show(this, QStringLiteral("Error al duplicar ingrediente: ") + apiErrorText(e), true);
    }
    // Reached after success and failure alike. After a failed copy the form remains usable as one
    // to fill in by hand.
    setSaving(false);
    emit loadEnded();
}

std::optional<double> CrearIngredienteScreen::_stockMinimoDesdeStocks(const Json& stocks, const QString& sucursal) {
    return crearDesdeStocks(stocks, sucursal, "stock_minimo");
}

std::optional<double> CrearIngredienteScreen::_cantidadLoteDesdeStocks(const Json& stocks, const QString& sucursal) {
    return crearDesdeStocks(stocks, sucursal, "cantidad_lote");
}

// Any text other than the composite type counts as simple. For a composite, the editor needs its
// branch before the options are requested, because setting the branch loads nothing. The request
// is not awaited, so the section appears at once and the options follow.
void CrearIngredienteScreen::setTipo(const QString& tipo) {
    state_.tipo = tipo == ingf::kCompuesto ? ingf::kCompuesto : ingf::kSimple;
    const QString first = ingf::primeraSucursal(state_.sucursales);
    if (state_.tipo == ingf::kCompuesto) {
        if (componentes_->sucursal().isEmpty() && !first.isEmpty()) componentes_->setSucursal(first);
        refresh();
        componentes_->_cargarIngredientesSimples();
        return;
    }
    if (state_.sucursalStock.isEmpty() && !first.isEmpty()) state_.sucursalStock = first;
    refresh();
}

bool CrearIngredienteScreen::validarCampos() {
    bool ok = principales_.nombreRow->validate();
    // &= does not short-circuit, unlike &&, so every row is validated and all messages appear
    // together instead of one per attempt.
    ok &= existenciasRow_->validate();
    ok &= cantidadLoteRow_->validate();
    ok &= umbralRow_->validate();
    return ok;
}

// Covers what no field validator sees, such as the unit, the branches and the recipe rows, and
// returns at the first problem because the caller shows a single toast. The simple case returns
// early, so leftover recipe rows can't block it.
QString CrearIngredienteScreen::checkError() const {
    if (state_.unidad.isEmpty()) return QStringLiteral("Seleccione unidad");
    if (state_.tipo == ingf::kSimple) {
        if (state_.sucursalStock.isEmpty()) return QStringLiteral("Seleccione sucursal");
        const std::optional<double> v = ingf::leerCantidad(existencias_->text());
        if (!v || *v < 0) return QStringLiteral("Cantidad inválida (>=0)");
        return {};
    }
    const QString rows = componentes_->validar();
    if (!rows.isEmpty()) return rows;
    // A branch is demanded for the batch only when a batch size was typed, since the batch is
    // optional.
    if (!cantidadLote_->text().trimmed().isEmpty()) {
        if (state_.sucursalLote.isEmpty()) return QStringLiteral("Seleccione sucursal para cantidad por lote");
        const std::optional<double> v = ingf::leerCantidad(cantidadLote_->text());
        if (!v || *v < 0) return QStringLiteral("Cantidad por lote inválida (>=0)");
    }
    return {};
}

MultipartForm CrearIngredienteScreen::buildForm() const {
    // The fallback to 0 applies only to unreadable text, which the checks reject before a save
    // gets here. Optional fields are tested for blank before this is called, so a blank is left
    // out and not sent as 0.
    auto numero = [](const QLineEdit* e) { return numberText(ingf::leerCantidad(e->text()).value_or(0.0)); };
    const bool conUmbral = !umbral_->text().trimmed().isEmpty();
    MultipartForm form;
    form.addField(QStringLiteral("nombre"), principales_.nombre->text().trimmed());
    form.addField(QStringLiteral("unidad_id"), state_.unidad);
    form.addField(QStringLiteral("tipo"), state_.tipo);
    // Returns before the recipe is added, so rows left over from a switch of type are not sent
    // with a simple ingredient.
    if (state_.tipo == ingf::kSimple) {
        form.addField(QStringLiteral("sucursal_id"), state_.sucursalStock);
        form.addField(QStringLiteral("existencias"), numero(existencias_));
        if (conUmbral) form.addField(QStringLiteral("stock_minimo"), numero(umbral_));
        return form;
    }
    componentes_->appendTo(form);
    const bool conLote = !cantidadLote_->text().trimmed().isEmpty();
    // The branch goes along only with a value that belongs to it. A batch of "25" with a blank
    // threshold sends sucursal_id and cantidad_lote but no stock_minimo; with both blank, none of
    // the three is sent.
    if ((conLote || conUmbral) && !state_.sucursalLote.isEmpty()) {
        form.addField(QStringLiteral("sucursal_id"), state_.sucursalLote);
        if (conLote) form.addField(QStringLiteral("cantidad_lote"), numero(cantidadLote_));
        if (conUmbral) form.addField(QStringLiteral("stock_minimo"), numero(umbral_));
    }
    return form;
}

// Past the guard against a second click, every way out emits saveEnded, except when the screen was
// destroyed during the request.
QCoro::Task<void> CrearIngredienteScreen::_guardar() {
    if (state_.saving) co_return;
    if (!validarCampos()) {
        emit saveEnded();
        co_return;  // the messages stand under the fields
    }
    const QString problem = checkError();
    if (!problem.isEmpty()) {
        ToastService::show(this, problem, true);
        emit saveEnded();
        co_return;
    }
    QPointer<CrearIngredienteScreen> self(this);
    // The values are taken before the wait, so edits made while the request runs do not change
    // what is sent.
    MultipartForm form = buildForm();
    setSaving(true);
    try {
        QCoro::Task<Json> request = service_.agregarIngrediente(std::move(form));
        co_await std::move(request);
        if (!self) co_return;
        ToastService::show(this, QStringLiteral("Ingrediente creado"), false, true);
        // The state is reset and the signal emitted before navigating, because leaving the route
        // may destroy this screen; nothing may touch its members after Navigator::go.
        setSaving(false);
        emit saveEnded();
        Navigator::go(QStringLiteral("/ingredientes"));
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        ToastService::show(this, QStringLiteral("Error al crear: ") + apiErrorText(e), true);
    }
    // Reached only after a failed request: the fields keep their contents and the button comes
    // back, so the user can correct and send again.
    setSaving(false);
    emit saveEnded();
}

#include "moc_crear_ingrediente_screen.cpp"

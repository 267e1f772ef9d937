/*
 * Edits one stored ingredient through three independent saves: the main form, the batch size of a
 * branch and the threshold of a branch. The constructor builds the widgets, shows the busy page
 * and starts _loadAll(), which gathers three replies into state_ and then fills the widgets from
 * it. state_ is the reference for type, unit, chosen branches and stock rows, and refresh() pushes
 * it to the screen; the name, the quantities and the recipe rows live in their own widgets. The
 * saves are enabled by setBusy() from the busy flag, the loaded flag and the retry bar. Coroutines
 * hold a QPointer to the screen and test it after waiting, because the user may leave meanwhile. A
 * per-branch save ends in a reload that keeps the form, a successful main save in a return to the
 * list.
 */
#include "screens/ingredientes/editar_ingrediente_screen.h"

#include <stdexcept>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/navigator.h"
#include "core/formatters.h"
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
#include "widgets/retry_bar.h"
#include "widgets/form_field_row.h"
#include "widgets/scroll_page.h"
#include "screens/stock/stock_dialog_support.h"

namespace sds = stock_dialog_support;
namespace ingf = ingrediente_form;

namespace {

// The branch of a stock row: `sucursal`.`id`, else `sucursal_id`, as text.
QString editarRowBranch(const Json& row) {
    // A row with a nested id of 3 and a `sucursal_id` of 5 gives "3"; without the nested id it
    // gives "5".
    const Json& id = fieldOrNull(fieldOrNull(row, "sucursal"), "id");
    return !id.is_null() ? json_readers::textOrEmpty(id) : json_readers::textOrEmpty(fieldOrNull(row, "sucursal_id"));
}

// Finds the value under `key` for one branch. An empty result covers both an unknown branch and a
// branch with no usable value, so callers cannot tell the two apart.
std::optional<double> editarLookup(const Json& stocks, const QString& sucursal, const char* key) {
    // Empty text means no branch is chosen. Without this test it could match a row that carries no
    // branch id at all.
    if (sucursal.isEmpty() || !stocks.is_array()) return std::nullopt;
    for (const Json& row : stocks) {
        // Entries that are not objects are passed over, so one odd element does not end the
        // search.
        if (!row.is_object() || editarRowBranch(row) != sucursal) continue;
        // The first row of the branch decides, with a value or without.
        const Json& v = fieldOrNull(row, key);
        // If the first row of branch "3" holds null and a second one holds 5, the result is empty,
        // not 5.
        if (v.is_number()) return v.get<double>();
        // Numbers sent as text go through the same parser as the user's own input in
        // guardarPorSucursal().
        if (v.is_string()) return ingf::leerCantidad(QString::fromStdString(v.get<std::string>()));
        return std::nullopt;
    }
    return std::nullopt;
}

// A row of the per-branch sections: the branch selector, the field with its note, "Guardar".
QWidget* editarBranchRow(QComboBox* combo, FormFieldRow* field, const QString& noteText, QPushButton* save,
                         QWidget* parent) {
    // The caller creates the selector, the field and the button under another parent; they are
    // moved under `row`, which then owns them and is deleted with them.
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* comboBox = new QVBoxLayout();
    auto* caption = new QLabel(QStringLiteral("Sucursal"), row);
    caption->setBuddy(combo);
    comboBox->addWidget(caption);
    combo->setParent(row);
    comboBox->addWidget(combo);
    // The field column also carries a note, so the stretch takes up the spare height and keeps the
    // selector next to its caption.
    comboBox->addStretch();
    h->addLayout(comboBox, 1);
    auto* fieldBox = new QVBoxLayout();
    field->setParent(row);
    fieldBox->addWidget(field);
    fieldBox->addWidget(ingf::note(noteText, row));
    h->addLayout(fieldBox, 1);
    save->setParent(row);
    h->addWidget(save, 0, Qt::AlignVCenter);
    return row;
}

}  // namespace

// The order matters: refresh() and _loadAll() dereference widgets that buildUi() creates. The task
// from _loadAll() is dropped on purpose, since a QCoro task starts when called and runs on without
// its handle. Both services are kept as references and must outlive the screen.
EditarIngredienteScreen::EditarIngredienteScreen(IngredientesService& service, ProductosService& productos, qint64 id,
                                                 QWidget* parent)
    : QWidget(parent), service_(service), productos_(productos), id_(id) {
    buildUi();
    refresh();
    _loadAll();
}

EditarIngredienteScreen::~EditarIngredienteScreen() = default;

void EditarIngredienteScreen::buildUi() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 8, 12, 12);
    const BackTitleBar bar = makeBackTitleBar(QStringLiteral("Editar Ingrediente"), this, TitlePlace::RestOfRow);
    back_ = bar.back;
    outer->addLayout(bar.row);
    connect(back_, &QToolButton::clicked, this, [] { Navigator::go(QStringLiteral("/ingredientes")); });
    // The bar sits outside the stack, so switching between the busy page and the form does not
    // hide it.
    cargaFallo_ = new RetryBar(this);
    outer->addWidget(cargaFallo_);
    connect(cargaFallo_, &RetryBar::retryRequested, this, [this] {
        cargaFallo_->setRetrying(true);
        // If the first load never succeeded there is nothing typed worth keeping and the form is
        // filled; once a record was read, a retry leaves the user's edits alone.
        _loadAll(state_.loaded);
    });

    stack_ = new QStackedWidget(this);
    loadingPage_ = busy_indicator::makePage(stack_);
    // Must be the first page added: setBusy() selects by number, 0 for this page and 1 for the
    // form added at the end of this method.
    stack_->addWidget(loadingPage_);
    const ScrollPage page = makeCenteredColumn(stack_, 820, 10, Gutters::None);
    QScrollArea* scroll = page.scroll;
    QWidget* form = page.column;
    QVBoxLayout* col = page.layout;
    // A change of type comes back through setTipo(), because it also shows or hides whole
    // sections.
    principales_ = ingf::principales(form, col, this, state_.unidad, [this](const QString& tipo) { setTipo(tipo); });

    // A wrapper of its own lets refresh() hide the recipe editor in one call.
    compuesto_ = new QWidget(form);
    auto* cc = new QVBoxLayout(compuesto_);
    cc->setContentsMargins(0, 0, 0, 0);
    componentes_ = new ComponentesEditor(ComponentesEditor::Modo::Editar, service_, compuesto_);
    cc->addWidget(componentes_);
    col->addWidget(compuesto_);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    guardar_ = ingf::button(QStringLiteral("save"), QStringLiteral("Guardar"), form, true);
    movimientos_ = ingf::button(QStringLiteral("inventory"), QStringLiteral("Movimientos"), form);
    volver_ = ingf::button(QString(), QStringLiteral("Volver"), form);
    buttons->addWidget(guardar_);
    buttons->addWidget(movimientos_);
    buttons->addWidget(volver_);
    buttons->addStretch();
    col->addLayout(buttons);
    // The task is not awaited here; _guardar() handles its own errors, and its busy test covers a
    // second click.
    connect(guardar_, &QPushButton::clicked, this, [this] { _guardar(); });
    connect(movimientos_, &QPushButton::clicked, this, [this] {
        Navigator::go(QStringLiteral("/ingredientes/") + QString::number(id_) + QStringLiteral("/movimientos"));
    });
    connect(volver_, &QPushButton::clicked, this, [] { Navigator::go(QStringLiteral("/ingredientes")); });

    // The stock at every branch, optionally of one.
    auto* stocksHead = new QHBoxLayout();
    stocksHead->addWidget(ingf::caption(QStringLiteral("Stocks por sucursal"), form), 1);
    filtro_ = ingf::selector(QStringLiteral("Filtrar sucursal (opcional)"), form);
    auto* filtroCaption = new QLabel(QStringLiteral("Filtrar sucursal (opcional)"), form);
    filtroCaption->setBuddy(filtro_);
    stocksHead->addWidget(filtroCaption);
    stocksHead->addWidget(filtro_);
    col->addLayout(stocksHead);
    // `activated` fires for a choice made by the user, not for changes made in code, so refilling
    // the selector in _loadAll() does not run this handler.
    connect(filtro_, &QComboBox::activated, this, [this](int i) {
        state_.stockFilter = i < 0 ? QString() : filtro_->itemData(i).toString();
        refreshStocks();
    });
    sinStocks_ = new QLabel(QStringLiteral("Sin stocks"), form);
    col->addWidget(sinStocks_);
    // The stock lines get their own container, so refreshStocks() can replace them without
    // disturbing the widgets around them.
    stocksBox_ = new QWidget(form);
    stocksLayout_ = new QVBoxLayout(stocksBox_);
    stocksLayout_->setContentsMargins(0, 0, 0, 0);
    col->addWidget(stocksBox_);

    // Batch size of a composite ingredient, per branch.
    lote_ = new QWidget(form);
    auto* lc = new QVBoxLayout(lote_);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->addWidget(ingf::caption(QStringLiteral("Producción por lote (configuración)"), lote_));
    sucursalLote_ = ingf::selector(QStringLiteral("Sucursal de producción por lote"), lote_, QStringLiteral("Sucursal"));
    cantidadLote_ = new QLineEdit(lote_);
    // This is only a hint for input methods such as on-screen keyboards. Other text can still be
    // typed, which is why guardarPorSucursal() parses and checks the field.
    cantidadLote_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* loteRow = new FormFieldRow(QStringLiteral("Cantidad por lote"), cantidadLote_, lote_);
    guardarLote_ = ingf::button(QStringLiteral("save"), QStringLiteral("Guardar"), lote_);
    // Several buttons here read "Guardar"; the accessible name tells a screen reader which one
    // this is.
    guardarLote_->setAccessibleName(QStringLiteral("Guardar cantidad por lote"));
    lc->addWidget(editarBranchRow(sucursalLote_, loteRow, QStringLiteral("0 para desactivar"), guardarLote_, lote_));
    col->addWidget(lote_);
    connect(sucursalLote_, &QComboBox::activated, this, [this](int i) {
        state_.sucursalLote = i < 0 ? QString() : sucursalLote_->itemData(i).toString();
        // Changing the branch replaces whatever was typed with the value last read for the new
        // branch.
        cantidadLote_->setText(ingf::campoDe(_cantidadLoteFromStocks(state_.sucursalLote)));
    });
    connect(guardarLote_, &QPushButton::clicked, this, [this] { _guardarCantidadLote(); });
    simpleNote_ = new QLabel(QStringLiteral("Nota: el stock de ingredientes simples se aumenta desde Compras."), form);
    simpleNote_->setWordWrap(true);
    col->addWidget(simpleNote_);

    // Threshold, per branch, for both types.
    col->addWidget(ingf::caption(QStringLiteral("Umbral mínimo por sucursal"), form));
    sucursalUmbral_ = ingf::selector(QStringLiteral("Sucursal del umbral mínimo"), form, QStringLiteral("Sucursal"));
    umbral_ = new QLineEdit(form);
    umbral_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* umbralRow = new FormFieldRow(QStringLiteral("Umbral mínimo"), umbral_, form);
    guardarUmbral_ = ingf::button(QStringLiteral("save"), QStringLiteral("Guardar"), form);
    guardarUmbral_->setAccessibleName(QStringLiteral("Guardar umbral mínimo"));
    col->addWidget(editarBranchRow(sucursalUmbral_, umbralRow, QStringLiteral("Meta mínima para el siguiente día"),
                                   guardarUmbral_, form));
    // The threshold keeps a branch of its own in state_, so choosing one here does not move the
    // batch size selector.
    connect(sucursalUmbral_, &QComboBox::activated, this, [this](int i) {
        state_.sucursalUmbral = i < 0 ? QString() : sucursalUmbral_->itemData(i).toString();
        umbral_->setText(ingf::campoDe(_stockMinimoFromStocks(state_.sucursalUmbral)));
    });
    connect(guardarUmbral_, &QPushButton::clicked, this, [this] { _guardarStockMinimo(); });
    col->addStretch();

    body_ = scroll->widget();
    stack_->addWidget(scroll);
    outer->addWidget(stack_, 1);
}

// Asks the stack and not state_.busy, because the coroutines clear that flag just before refresh()
// switches the page.
bool EditarIngredienteScreen::showsBusy() const { return stack_->currentWidget() == loadingPage_; }

// Sets the flag, the buttons and the page together. It reads the error state of the retry bar, so
// that bar must be up to date before this is called with false. After a failed first load the form
// page shows, but all three saves stay disabled.
void EditarIngredienteScreen::setBusy(bool busy) {
    state_.busy = busy;
    // The saves need the record and its lists as read: not while a read of them failed.
    const bool listo = !busy && state_.loaded && !cargaFallo_->hasError();
    for (QPushButton* b : {guardar_, guardarLote_, guardarUmbral_}) b->setEnabled(listo);
    stack_->setCurrentIndex(busy ? 0 : 1);
}

// Copies state_ to the selectors, the sections and the stock lines. It leaves the name, the
// quantity fields and the recipe rows alone, so typed text survives it. To end a wait, clear
// state_.busy first: the last step hands that flag to setBusy().
void EditarIngredienteScreen::refresh() {
    // Any other type, including a stored one this form does not know, is laid out like a simple
    // ingredient.
    const bool compuesto = state_.tipo == ingf::kCompuesto;
    ingf::choose(principales_.tipo, state_.tipo);
    ingf::choose(principales_.unidad, state_.unidad);
    ingf::choose(sucursalLote_, state_.sucursalLote);
    ingf::choose(sucursalUmbral_, state_.sucursalUmbral);
    compuesto_->setVisible(compuesto);
    lote_->setVisible(compuesto);
    simpleNote_->setVisible(!compuesto);
    refreshStocks();
    setBusy(state_.busy);
}

void EditarIngredienteScreen::refreshStocks() {
    // The parent of each label is its line widget, and deleting the line deletes both labels.
    // deleteLater() waits for the event loop, so the line is hidden first or it would show beside
    // the new ones.
    for (auto& [branch, qty] : stockLines_) {
        branch->parentWidget()->hide();
        branch->parentWidget()->deleteLater();
    }
    // The pairs point into lines that are about to be deleted, so they must go before stockLines()
    // can read them.
    stockLines_.clear();
    // "Sin stocks" only for a record read without any, never for a read that failed.
    sinStocks_->setVisible(state_.loaded && !cargaFallo_->hasError() && state_.stocks.empty());
    for (const Json& row : state_.stocks) {
        if (!state_.stockFilter.isEmpty() && json_readers::textOrEmpty(fieldOrNull(fieldOrNull(row, "sucursal"), "id")) != state_.stockFilter)
            continue;
        auto* line = new QWidget(stocksBox_);
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 2, 0, 2);
        const Json& nombre = fieldOrNull(fieldOrNull(row, "sucursal"), "nombre");
        auto* branch = new QLabel(nombre.is_null() ? QStringLiteral("-") : json_readers::textOrEmpty(nombre), line);
        // A missing threshold is shown as 0, the same value that a blank threshold field sends.
        const Json& minimo = fieldOrNull(row, "stock_minimo");
        const QString pattern = QStringLiteral("#,##0.##");
        auto* values = new QLabel(QStringLiteral("Existencias: ") +
                                      Formatters::formatNumber(fieldOrNull(row, "existencias"), pattern) +
                                      QStringLiteral(" | Umbral: ") +
                                      Formatters::formatNumber(minimo.is_null() ? Json(0) : minimo, pattern),
                                  line);
        h->addWidget(branch, 1);
        h->addWidget(values);
        stocksLayout_->addWidget(line);
        // These pointers do not own the labels; they let the next call find the line again and let
        // stockLines() read its text.
        stockLines_.append(qMakePair(branch, values));
    }
}

QStringList EditarIngredienteScreen::stockLines() const {
    QStringList out;
    for (const auto& [branch, values] : stockLines_) out << branch->text() + QLatin1Char('|') + values->text();
    return out;
}

std::optional<double> EditarIngredienteScreen::_stockMinimoFromStocks(const QString& sucursal) const {
    return editarLookup(state_.stocks, sucursal, "stock_minimo");
}

std::optional<double> EditarIngredienteScreen::_cantidadLoteFromStocks(const QString& sucursal) const {
    return editarLookup(state_.stocks, sucursal, "cantidad_lote");
}

// Whether it succeeds or fails, a load that finds the screen still alive ends the same way: the
// bar is set, busy is cleared, the widgets are refreshed and loadEnded is emitted.
QCoro::Task<void> EditarIngredienteScreen::_loadAll(bool keepForm) {
    // Taken before the first wait; it turns null if the widget is destroyed while the coroutine is
    // suspended.
    QPointer<EditarIngredienteScreen> self(this);
    setBusy(true);
    // The three requests run together; each failure is kept until all have answered.
    QCoro::Task<Json> unidadesTask = service_.leerUnidades();
    QCoro::Task<Json> tablasTask = productos_.leerTablasForaneas();
    QCoro::Task<Json> ingredienteTask = service_.obtenerIngrediente(id_);
    Json unidades, tablas, ing;
    // Keeps the first failure in the order of waiting, not in time: if the tables and the record
    // both fail, the error of the tables is the one shown.
    std::exception_ptr failure;
    try {
        unidades = co_await std::move(unidadesTask);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        tablas = co_await std::move(tablasTask);
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    try {
        ing = co_await std::move(ingredienteTask);
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    // One test serves the three waits above, since between them only locals of the coroutine are
    // touched.
    if (!self) co_return;
    QString fallo;
    try {
        // Rethrown inside this block so that a failed request and a malformed reply share one
        // handler.
        if (failure) std::rethrow_exception(failure);
        const Json& sucursales = fieldOrNull(tablas, "sucursales");
        // The same key means two things: in the tables it lists the branches, in the ingredient it
        // holds the stock rows per branch.
        const Json& stocks = fieldOrNull(ing, "sucursales");
        // All shapes are checked before state_ changes, so a bad reply leaves the earlier data in
        // place. The two branch lists may be null and then count as empty; any other type that is
        // not an array is refused.
        if (!unidades.is_array() || !ing.is_object() || (!sucursales.is_null() && !sucursales.is_array()) ||
            (!stocks.is_null() && !stocks.is_array()))
            json_readers::failInvalidReply();
        state_.unidades = unidades;
        state_.sucursales = sucursales.is_array() ? sucursales : Json::array();
        state_.stocks = stocks.is_array() ? stocks : Json::array();
        // After a per-branch save the form keeps what the user has typed.
        if (!keepForm || !state_.loaded) {
            principales_.nombre->setText(json_readers::textOrEmpty(fieldOrNull(ing, "nombre")));
            state_.unidad = ingf::unidadDe(ing);
            // A stored type this form does not know is kept as it is, offered beside the two
            // it knows; saving would otherwise turn it into "Simple".
            state_.tipo = ingf::tipoDe(ing).isEmpty() ? ingf::kSimple : ingf::tipoDe(ing);
            // The lookup keeps a repeated load from adding the same unknown type twice.
            if (principales_.tipo->findData(state_.tipo) < 0) principales_.tipo->addItem(state_.tipo, state_.tipo);
            componentes_->setRows(ComponentesEditor::leerComponentes(ing));
        }
        // Set before the remaining steps: if one of them throws, the error bar keeps the saves
        // disabled, and the retry then keeps the form.
        state_.loaded = true;
        ingf::fill(principales_.unidad, state_.unidades, state_.unidad);
        // On a first load no branch is chosen yet; the defaults are picked below and refresh()
        // selects them at the end.
        ingf::fill(sucursalLote_, state_.sucursales, state_.sucursalLote);
        ingf::fill(sucursalUmbral_, state_.sucursales, state_.sucursalUmbral);
        componentes_->setSucursales(state_.sucursales);
        filtro_->clear();
        filtro_->addItem(QStringLiteral("Todas"), QString());
        for (const Json& s : state_.sucursales)
            if (s.is_object()) filtro_->addItem(json_readers::textOrEmpty(fieldOrNull(s, "nombre")), json_readers::textOrEmpty(fieldOrNull(s, "id")));
        // findData() gives -1 for a branch no longer listed, and max(0, -1) selects row 0,
        // "Todas".
        filtro_->setCurrentIndex(std::max(0, filtro_->findData(state_.stockFilter)));
        const QString first = ingf::primeraSucursal(state_.sucursales);
        if (!first.isEmpty()) {
            // Defaults go only to selectors that are still empty, so a reload keeps the user's
            // branches. With no branch at all they stay empty, and the per-branch saves stop at
            // "Seleccione sucursal".
            if (componentes_->sucursal().isEmpty()) componentes_->setSucursal(first);
            if (state_.sucursalLote.isEmpty()) state_.sucursalLote = first;
            if (state_.sucursalUmbral.isEmpty()) state_.sucursalUmbral = first;
        }
        // These two fields are not covered by `keepForm`: each load rewrites them, so after a
        // per-branch save they show what the server stored.
        cantidadLote_->setText(ingf::campoDe(_cantidadLoteFromStocks(state_.sucursalLote)));
        umbral_->setText(ingf::campoDe(_stockMinimoFromStocks(state_.sucursalUmbral)));
        // The options for recipe rows are fetched only for a composite ingredient, and awaited
        // here so that they are there before the form appears.
        if (state_.tipo == ingf::kCompuesto && !componentes_->optionsLoaded()) {
            QCoro::Task<void> opciones = componentes_->_cargarIngredientesSimples();
            co_await std::move(opciones);
            // This was another wait, so the screen has to be tested again.
            if (!self) co_return;
        }
    } catch (const std::exception& e) {
        // The exception may come out of a wait during which the screen was closed, so this test
        // precedes any use of it.
        if (!self) co_return;
        fallo = QStringLiteral("Error cargando ingrediente: ") + apiErrorText(e);
        ToastService::show(this, fallo, true);
    }
    // `fallo` is empty after a good load. It must be set before refresh(), because both the "Sin
    // stocks" label and the save buttons depend on hasError().
    cargaFallo_->setError(fallo);
    state_.busy = false;
    refresh();
    emit loadEnded();
}

// An empty type falls back to the simple one, so state_.tipo is not left blank for the main save.
void EditarIngredienteScreen::setTipo(const QString& tipo) {
    state_.tipo = tipo.isEmpty() ? ingf::kSimple : tipo;
    refresh();
    // Not awaited, unlike in _loadAll(): the form stays in view while the options arrive.
    // Switching back and forth does not fetch them again once they are loaded.
    if (state_.tipo == ingf::kCompuesto && !componentes_->optionsLoaded()) componentes_->_cargarIngredientesSimples();
}

// Looks in the reply body first, then at the error's own message, then uses `fallback`. An
// exception that is not an HttpError has no body, so its what() text is used unless blank.
QString EditarIngredienteScreen::_extractBackendMessage(const std::exception& error, const QString& fallback) {
    const auto* http = dynamic_cast<const HttpError*>(&error);
    if (!http) {
        const QString text = QString::fromUtf8(error.what());
        return text.trimmed().isEmpty() ? fallback : text;
    }
    const Json& body = http->body;
    if (body.is_object()) {
        for (const char* key : {"message", "mensaje", "error"}) {
            const Json& v = fieldOrNull(body, key);
            if (v.is_null()) continue;
            // The first one present decides, even when it says nothing.
            const QString text = json_readers::textOrEmpty(v);
            // With a blank "message" and an "error" of "x", the loop stops at "message" and the
            // search goes on in "errors"; "x" is not used.
            if (!text.trimmed().isEmpty()) return text;
            break;
        }
        const Json& errors = fieldOrNull(body, "errors");
        if (errors.is_object())
            for (auto it = errors.begin(); it != errors.end(); ++it) {
                const Json& v = it.value();
                // For errors of {"nombre": ["Requerido", "Muy corto"]} this gives "Requerido": one
                // text from the first field that has any, not a joined list.
                if (v.is_array() && !v.empty()) return json_readers::textOrEmpty(v[0]);
                if (!v.is_null() && !json_readers::textOrEmpty(v).trimmed().isEmpty()) return json_readers::textOrEmpty(v);
            }
    } else if (body.is_string()) {
        const QString text = json_readers::textOrEmpty(body);
        if (!text.trimmed().isEmpty()) return text;
    }
    const QString own = http->message.trimmed();
    if (own.isEmpty()) return fallback;
    // A raw transport text is for developers; the user reads the fixed one.
    if (own.startsWith(QLatin1String("HttpError"))) return api_error_texts::kConnection;
    return own;
}

// Shared by both per-branch saves; `umbral` picks the branch, the input, the field name and the
// texts. The request carries only the branch and that one value, so unsaved edits in the main form
// are not sent. saveEnded follows only once a request was tried; the earlier returns do not emit
// it.
QCoro::Task<void> EditarIngredienteScreen::guardarPorSucursal(bool umbral) {
    if (state_.busy) co_return;
    const QString branch = umbral ? state_.sucursalUmbral : state_.sucursalLote;
    bool idOk = false;
    // Empty text does not parse as a number, so this one test covers both no selection and an id
    // that is not numeric.
    const qint64 sucursalId = branch.toLongLong(&idOk);
    if (!idOk) {
        ToastService::show(this, QStringLiteral("Seleccione sucursal"), true);
        co_return;
    }
    const QString text = (umbral ? umbral_ : cantidadLote_)->text().trimmed();
    double value = 0.0;  // a blank field sends 0 (no threshold, batch production off)
    if (!text.isEmpty()) {
        // Text that is no quantity is refused here, not turned into 0, since 0 would switch the
        // setting off.
        const std::optional<double> v = ingf::leerCantidad(text);
        if (!v) {
            ToastService::show(this, umbral ? QStringLiteral("Umbral mínimo inválido") : QStringLiteral("Cantidad por lote inválida"),
                               true);
            co_return;
        }
        // Zero passes, as it is the way to switch the setting off; -1 is refused.
        if (*v < 0) {
            ToastService::show(this,
                               umbral ? QStringLiteral("Umbral mínimo inválido (>=0)")
                                      : QStringLiteral("Cantidad por lote inválida (>=0)"),
                               true);
            co_return;
        }
        value = *v;
    }
    QPointer<EditarIngredienteScreen> self(this);
    MultipartForm form;
    form.addField(QStringLiteral("sucursal_id"), QString::number(sucursalId));
    // The same names are the keys under which editarLookup() finds these values in the stock rows
    // after the reload.
    form.addField(umbral ? QStringLiteral("stock_minimo") : QStringLiteral("cantidad_lote"), numberText(value));
    // Comes after the checks, so refused input leaves the form in view with the text still in it.
    setBusy(true);
    try {
        QCoro::Task<Json> request = service_.editarIngrediente(id_, std::move(form));
        co_await std::move(request);
        if (!self) co_return;
        ToastService::show(this,
                           umbral ? QStringLiteral("Umbral mínimo actualizado") : QStringLiteral("Cantidad por lote actualizada"),
                           false, true);
        // _loadAll() catches its own errors and shows its own message, so a failed reload is not
        // reported as a failed save.
        QCoro::Task<void> reload = _loadAll(true);
        co_await std::move(reload);
        if (!self) co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        ToastService::show(this,
                           _extractBackendMessage(e, umbral ? QStringLiteral("Error actualizando umbral mínimo")
                                                            : QStringLiteral("Error actualizando cantidad por lote")),
                           true);
    }
    // After a reload this is already done; it is needed when the request failed and no reload ran.
    state_.busy = false;
    refresh();
    emit saveEnded();
}

QCoro::Task<void> EditarIngredienteScreen::_guardarStockMinimo() {
    QCoro::Task<void> save = guardarPorSucursal(true);
    co_await std::move(save);
}

QCoro::Task<void> EditarIngredienteScreen::_guardarCantidadLote() {
    QCoro::Task<void> save = guardarPorSucursal(false);
    co_await std::move(save);
}

// Checks the form, sends it whole and leaves for the list on success. Apart from the busy return,
// each refusal emits saveEnded, so a listener sees the attempt end even though nothing was sent.
QCoro::Task<void> EditarIngredienteScreen::_guardar() {
    if (state_.busy) co_return;
    // Without the stored record the form is blank: saving it would wipe the type and recipe.
    if (!state_.loaded) {
        ToastService::show(this, QStringLiteral("No se pudo cargar el ingrediente; vuelve a abrirlo."), true);
        emit saveEnded();
        co_return;
    }
    if (!principales_.nombreRow->validate()) {
        emit saveEnded();
        co_return;
    }
    if (state_.unidad.isEmpty()) {
        ToastService::show(this, QStringLiteral("Seleccione unidad"), true);
        emit saveEnded();
        co_return;
    }
    const bool compuesto = state_.tipo == ingf::kCompuesto;
    if (compuesto) {
        // validar() returns the text of the problem; empty text means the rows can be sent.
        const QString rows = componentes_->validar();
        if (!rows.isEmpty()) {
            ToastService::show(this, rows, true);
            emit saveEnded();
            co_return;
        }
    }
    MultipartForm form;
    form.addField(QStringLiteral("nombre"), principales_.nombre->text().trimmed());
    form.addField(QStringLiteral("unidad_id"), state_.unidad);
    // The type goes out as held in state_, so an unknown stored type is sent back unchanged.
    form.addField(QStringLiteral("tipo"), state_.tipo);
    // A recipe is sent only for a composite ingredient; for other types the request has no
    // component fields.
    if (compuesto) componentes_->appendTo(form);
    QPointer<EditarIngredienteScreen> self(this);
    setBusy(true);
    try {
        QCoro::Task<Json> request = service_.editarIngrediente(id_, std::move(form));
        co_await std::move(request);
        if (!self) co_return;
        ToastService::show(this, QStringLiteral("Ingrediente actualizado"), false, true);
        // The screen is settled before the signal and the navigation, since leaving may destroy
        // it; nothing touches it after go().
        state_.busy = false;
        refresh();
        emit saveEnded();
        Navigator::go(QStringLiteral("/ingredientes"));
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        ToastService::show(this, _extractBackendMessage(e, QStringLiteral("Error al actualizar ingrediente")), true);
    }
    // Reached only after a failure: the form comes back with everything the user typed, ready for
    // another try.
    state_.busy = false;
    refresh();
    emit saveEnded();
}

#include "moc_editar_ingrediente_screen.cpp"

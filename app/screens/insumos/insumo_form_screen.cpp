/*
 * Runs the supply form: it builds the fields, reads the catalogues and the record, and sends the
 * save. The coroutines write into `state_`, and `refresh()` turns its flags into what is shown and
 * enabled. In edit mode two loads run at once, and whichever ends last opens the form, so each
 * must set its own flag before working out `loading`. The chosen ids live in `state_`, not in the
 * combos, which are refilled from it. After each wait the code checks that the form still exists
 * before it touches a member.
 */
#include "screens/insumos/insumo_form_screen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "screens/insumos/insumos_texto.h"
#include "services/categorias_service.h"
#include "services/insumos_service.h"
#include "services/unidades_service.h"
#include "widgets/busy_indicator.h"
#include "widgets/form_field_row.h"
#include "widgets/retry_bar.h"
#include "widgets/scroll_page.h"

namespace it = insumos_texto;

namespace {

const QString kRequerido = QStringLiteral("Campo requerido");

// A decimal as the form accepts it: digits with a point, an optional sign; no comma.
bool esDecimalInsumo(const QString& text) {
    // "12", "12.", ".5", " -3 " and "1e3" pass; "", "." and "1,5" do not. The pattern is static,
    // so it is built once and not on each check.
    static const QRegularExpression decimal(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    return decimal.match(text).hasMatch();
}

// An entry's `id` as an integer, 1 when it has none.
qint64 idDeEntrada(const Json& entry) {
    const auto id = it::enteroDe(fieldOrNull(entry, "id"));
    return id.value_or(1);
}

// A stored id of the record: absent gives 1; present, it must be a JSON integer.
qint64 idDelRegistro(const Json& record, const char* key) {
    const Json& v = fieldOrNull(record, key);
    if (v.is_null()) return 1;
    // An id stored as text, such as "7", is refused rather than converted. The throw ends in the
    // catch of `_cargarInsumo()`, which shows the message and leaves the form, so a wrong id is
    // not saved back.
    if (!v.is_number_integer())
        throw JsonReadError(QStringLiteral("%1 no es un número entero (%2)")
                                .arg(QString::fromLatin1(key), json_readers::kindName(v)));
    return v.get<qint64>();
}

}  // namespace

InsumoFormScreen::InsumoFormScreen(InsumosService& insumos, CategoriasService& categorias, UnidadesService& unidades,
                                   std::optional<qint64> insumoId, QWidget* parent)
    : QWidget(parent), insumos_(insumos), categorias_(categorias), unidades_(unidades), insumoId_(insumoId) {
    const bool edit = insumoId.has_value();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    col->addWidget(makeScreenTitle(edit ? QStringLiteral("Editar Insumo") : QStringLiteral("Crear Insumo"), this),
                   0, Qt::AlignHCenter);

    // The catalogues' failed read, with "Reintentar"; the form saves only once they loaded.
    catalogosFallo_ = new RetryBar(this);
    col->addWidget(catalogosFallo_);
    // `catalogosCargando` goes back to true so that a record arriving during the retry keeps the
    // loading page up until the catalogues have answered as well.
    connect(catalogosFallo_, &RetryBar::retryRequested, this, [this] {
        catalogosFallo_->setRetrying(true);
        state_.catalogosCargando = true;
        _cargarCatalogos();
    });

    const LoadingScrollStack pages = makeLoadingScrollStack(this);
    pages_ = pages.stack;
    QWidget* body = pages.form.column;
    QVBoxLayout* form = pages.form.layout;
    form->setContentsMargins(0, 8, 0, 8);

    nombre_ = new QLineEdit(body);
    if (!edit) nombre_->setPlaceholderText(QStringLiteral("Ej: Bolsas plásticas pequeñas"));
    nombreRow_ = new FormFieldRow(QStringLiteral("Nombre del Insumo"), nombre_, body);
    // Blanks count as text: only an empty name is refused.
    nombreRow_->setValidator([this] { return nombre_->text().isEmpty() ? kRequerido : QString(); });
    categoria_ = new QComboBox(body);
    categoriaRow_ = new FormFieldRow(QStringLiteral("Categoría"), categoria_, body);
    // The check reads the id in `state_`, not the combo's index. The id is filled by the catalogue
    // load, by the record or by the user's pick.
    categoriaRow_->setValidator([this] { return state_.categoriaId ? QString() : kRequerido; });
    unidad_ = new QComboBox(body);
    unidadRow_ = new FormFieldRow(QStringLiteral("Unidad de Medida"), unidad_, body);
    unidadRow_->setValidator([this] { return state_.unidadId ? QString() : kRequerido; });
    stock_ = new QLineEdit(body);
    if (!edit) {
        stock_->setPlaceholderText(QStringLiteral("0"));
        // With "0" already typed in, a new supply passes the stock check untouched. An edit starts
        // empty and gets its value from the record.
        stock_->setText(QStringLiteral("0"));
    }
    // This only guides input methods such as on-screen keyboards; other text can still be typed or
    // pasted, and the validator below decides.
    stock_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    stockRow_ = new FormFieldRow(edit ? QStringLiteral("Stock Actual") : QStringLiteral("Stock Inicial"), stock_, body);
    stockRow_->setValidator([this] {
        const QString t = stock_->text();
        if (t.isEmpty()) return kRequerido;
        return esDecimalInsumo(t) ? QString() : QStringLiteral("Ingresa un número válido");
    });
    for (FormFieldRow* row : {nombreRow_, categoriaRow_, unidadRow_, stockRow_}) form->addWidget(row);

    guardarTexto_ = edit ? QStringLiteral("Guardar Cambios") : QStringLiteral("Guardar Insumo");
    guardar_ = new QPushButton(guardarTexto_, body);
    // The accessible name is set apart from the text because `refresh()` empties the text while a
    // save runs.
    guardar_->setAccessibleName(guardarTexto_);
    guardar_->setMinimumHeight(40);
    auto* inside = new QHBoxLayout(guardar_);
    inside->setContentsMargins(8, 4, 8, 4);
    guardando_ = busy_indicator::makeBar(guardar_, 160, QStringLiteral("Guardando"));
    inside->addWidget(guardando_, 0, Qt::AlignCenter);
    guardando_->hide();
    form->addWidget(guardar_);
    form->addStretch(1);
    col->addWidget(pages_, 1);

    // `activated` fires only on the user's own choice, so refilling a combo from code does not
    // write an id into `state_`. The same holds for the unit combo below.
    connect(categoria_, &QComboBox::activated, this, [this](int index) {
        bool ok = false;
        const qint64 v = categoria_->itemData(index).toLongLong(&ok);
        state_.categoriaId = ok ? v : 1;
    });
    connect(unidad_, &QComboBox::activated, this, [this](int index) {
        bool ok = false;
        const qint64 v = unidad_->itemData(index).toLongLong(&ok);
        state_.unidadId = ok ? v : 1;
    });
    connect(guardar_, &QPushButton::clicked, this, [this] { _guardar(); });

    // Every widget must exist by now: `refresh()` uses them, and the loads run inside this
    // constructor up to their first wait. The initial state gives the loading page and a disabled
    // save button.
    refresh();
    // The edit form starts both loads without waiting for either.
    _cargarCatalogos();
    if (edit) _cargarInsumo();
}

InsumoFormScreen::~InsumoFormScreen() = default;

// Rebuilds a combo from catalogue rows, with the label as text and the id as item data, then
// selects `chosen`. Without a `chosen` id nothing is selected.
void InsumoFormScreen::fillCombo(QComboBox* combo, const Json& rows, bool unidades, std::optional<qint64> chosen) {
    const QSignalBlocker block(combo);
    combo->clear();
    for (const Json& r : rows) {
        QString label = it::textoDe(fieldOrNull(r, "nombre"));
        if (unidades) {
            const QString simbolo = it::textoDe(fieldOrNull(r, "simbolo"));
            if (!simbolo.isEmpty()) label += QStringLiteral(" (") + simbolo + QLatin1Char(')');
        } else if (fieldOrNull(r, "nombre").is_null()) {
            label = QStringLiteral("Sin nombre");
        }
        combo->addItem(label, idDeEntrada(r));
    }
    if (!chosen) {
        // Qt selects the first item added to an empty combo, so the blank choice has to be set by
        // hand after filling.
        combo->setCurrentIndex(-1);
        return;
    }
    int index = combo->findData(*chosen);
    if (index < 0 && isEdit()) {
        // A stored id the catalogue does not list (beyond its first 500, or gone) stays
        // chosen and is sent back unchanged.
        combo->addItem(QStringLiteral("#") + QString::number(*chosen), *chosen);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

// Both ids must be in `state_` before this call, since the combos are rebuilt from them. It can
// run again whenever a catalogue or the record arrives.
void InsumoFormScreen::_ensureSelectionsInCatalogs() {
    fillCombo(unidad_, state_.unidades, true, state_.unidadId);
    fillCombo(categoria_, state_.categorias, false, state_.categoriaId);
}

void InsumoFormScreen::refresh() {
    pages_->setCurrentIndex(state_.loading ? 0 : 1);
    // `catalogosCargados` is never set back to false, so after one good read the button depends on
    // `saving` alone.
    guardar_->setEnabled(!state_.saving && state_.catalogosCargados);
    guardar_->setText(state_.saving ? QString() : guardarTexto_);
    guardando_->setVisible(state_.saving);
}

// Reads categories, then units, and publishes them together. It runs at construction and again on
// each retry, and ends in the same closing steps whether the read worked or failed.
QCoro::Task<void> InsumoFormScreen::_cargarCatalogos() {
    QPointer<InsumoFormScreen> self(this);
    try {
        // Every page of each: a category or unit past the first page is offered too.
        auto cats = categorias_.todasLasCategorias();
        const Json categorias = co_await std::move(cats);
        if (!self) co_return;
        auto units = unidades_.todasLasUnidades();
        const Json unidades = co_await std::move(units);
        if (!self) co_return;
        // State is written only after both replies are in. If the units fail, the categories
        // already read are dropped and the retry asks for both again.
        state_.categorias = categorias;
        state_.unidades = unidades;
        state_.catalogosCargados = true;
        catalogosFallo_->setError(QString());
        if (isEdit()) {
            // With the record already in, the combos are refilled around its ids. Otherwise they
            // are filled with nothing chosen, and `_cargarInsumo()` makes the selection when the
            // record comes.
            if (state_.insumoCargado) _ensureSelectionsInCatalogs();
            else {
                fillCombo(unidad_, state_.unidades, true, std::nullopt);
                fillCombo(categoria_, state_.categorias, false, std::nullopt);
            }
        } else {
            // A new supply starts on the first entry of each catalogue, or on id 1 when the
            // catalogue is empty.
            state_.unidadId = state_.unidades.empty() ? 1 : idDeEntrada(state_.unidades.front());
            state_.categoriaId = state_.categorias.empty() ? 1 : idDeEntrada(state_.categorias.front());
            _ensureSelectionsInCatalogs();
        }
    } catch (const std::exception& e) {
        if (!self) co_return;
        const QString texto = QStringLiteral("Error cargando catálogos: ") + apiErrorText(e);
        ToastService::show(this, texto, true);
        catalogosFallo_->setError(texto);
        if (isEdit() && state_.insumoCargado) _ensureSelectionsInCatalogs();  // the record's ids, as "#<id>"
    }
    state_.catalogosCargando = false;
    catalogosFallo_->setRetrying(false);
    // A new supply shows its form now, even after a failed read, with the retry bar above it. An
    // edit keeps the loading page until the record is in; if the record came first, this line is
    // what opens the form.
    state_.loading = isEdit() && !state_.insumoCargado;
    refresh();
    emit settled();
}

// Reads the supply being edited and fills the fields. A failed request or an unusable record shows
// a toast and goes back to the list.
QCoro::Task<void> InsumoFormScreen::_cargarInsumo() {
    QPointer<InsumoFormScreen> self(this);
    if (!insumoId_) co_return;
    try {
        auto request = insumos_.obtenerInsumo(*insumoId_);
        const Json reply = co_await request;
        if (!self) co_return;
        const Json& wrapped = fieldOrNull(reply, "insumo");
        // The record may come under "insumo" or be the reply itself. A null reply becomes an empty
        // object, so it ends in the "llegó vacío" error below and not in a form full of defaults.
        const Json record = wrapped.is_object() ? wrapped : reply.is_null() ? Json::object() : reply;
        if (!record.is_object()) throw JsonReadError(QStringLiteral("el insumo no es un objeto"));
        if (record.empty()) throw JsonReadError(QStringLiteral("el insumo llegó vacío"));
        // Both ids are read before any field or state is written, so a bad one throws while the
        // form is still untouched.
        const qint64 categoria = idDelRegistro(record, "categoria_id");
        const qint64 unidad = idDelRegistro(record, "unidad_id");
        // A missing, zero or negative branch leaves `state_.sucursalId` as it was.
        if (const auto sucursal = json_readers::jsonInteger(fieldOrNull(record, "sucursal_id")); sucursal && *sucursal > 0)
            state_.sucursalId = sucursal;
        nombre_->setText(it::textoDe(fieldOrNull(record, "nombre")));
        state_.categoriaId = categoria;
        state_.unidadId = unidad;
        // The catalogues may still be on their way. A category 7 is then held as "#7", and
        // `_cargarCatalogos()` later refills the combo with the real names and keeps 7 selected.
        _ensureSelectionsInCatalogs();
        const Json& stock = fieldOrNull(record, "stock_actual");
        stock_->setText(stock.is_null() ? QStringLiteral("0") : it::textoDe(stock));
        state_.insumoCargado = true;
        // If the catalogues are still loading, the loading page stays and `_cargarCatalogos()`
        // opens the form; if they have answered, it opens here.
        state_.loading = state_.catalogosCargando;
        refresh();
        emit settled();
    } catch (const std::exception& e) {
        if (!self) co_return;
        ToastService::show(this, QStringLiteral("Error al cargar insumo: ") + apiErrorText(e), true);
        emit settled();
        Navigator::back(QStringLiteral("/insumos"));
    }
}

Json InsumoFormScreen::body() const {
    Json b = Json::object();
    // Supplies are kept against branch 1 where neither the supply nor the session names
    // one; an id the backend gave is never replaced by a made-up one.
    b["sucursal_id"] = state_.sucursalId.value_or(1);
    b["nombre"] = nombre_->text().trimmed().toStdString();
    b["categoria_id"] = state_.categoriaId.value_or(1);
    b["unidad_id"] = state_.unidadId.value_or(1);
    bool ok = false;
    const double stock = stock_->text().trimmed().toDouble(&ok);
    b["stock_actual"] = ok ? stock : 0.0;
    return b;
}

// Checks the rows, sends the body and handles three outcomes: accepted goes back to the list,
// while refused and thrown both show a toast and reopen the form for another try. The first line
// drops a second call while a save is running.
QCoro::Task<void> InsumoFormScreen::_guardar() {
    if (state_.saving || state_.loading) co_return;
    bool valid = true;
    // `validate()` stands left of `&&` so that it runs for every row. The other way round, the
    // first bad row would stop the checks on the rows after it.
    for (FormFieldRow* row : {nombreRow_, categoriaRow_, unidadRow_, stockRow_}) valid = row->validate() && valid;
    if (!valid) co_return;
    QPointer<InsumoFormScreen> self(this);
    state_.saving = true;
    refresh();
    const QString fallo = isEdit() ? QStringLiteral("Error al actualizar: ") : QStringLiteral("Error al crear insumo: ");
    try {
        // `body()` is evaluated before the wait, so the request carries the values as they were
        // when the save began.
        QCoro::Task<InsumosService::Reply> request =
            isEdit() ? insumos_.actualizarInsumo(*insumoId_, body()) : insumos_.crearInsumo(body());
        const InsumosService::Reply reply = co_await request;
        if (!self) co_return;
        if (reply.accepted()) {
            ToastService::show(this, isEdit() ? QStringLiteral("Insumo actualizado")
                                              : QStringLiteral("Insumo creado correctamente"),
                               false, true);
            state_.saving = false;
            refresh();
            emit settled();
            Navigator::back(QStringLiteral("/insumos"));
            // Returning here skips the shared ending below, so `saving` is cleared and `settled`
            // sent above, and no member is used after `back()`.
            co_return;
        }
        // Refused: the form keeps what was typed.
        ToastService::show(this, fallo + it::rechazo(reply), true);
    } catch (const std::exception& e) {
        if (!self) co_return;
        ToastService::show(this, fallo + apiErrorText(e), true);
    }
    state_.saving = false;
    refresh();
    emit settled();
}

// The absent id is what makes `isEdit()` false and so selects every create-mode branch of the base
// class.
CrearInsumoScreen::CrearInsumoScreen(InsumosService& insumos, CategoriasService& categorias,
                                     UnidadesService& unidades, QWidget* parent)
    : InsumoFormScreen(insumos, categorias, unidades, std::nullopt, parent) {}

EditarInsumoScreen::EditarInsumoScreen(InsumosService& insumos, CategoriasService& categorias,
                                       UnidadesService& unidades, qint64 id, QWidget* parent)
    : InsumoFormScreen(insumos, categorias, unidades, id, parent) {}

#include "moc_insumo_form_screen.cpp"

/*
 * Edits an ingredient's recipe as rows of a simple ingredient and a quantity. rows_ holds the
 * data, cantidades_ holds one line edit per row at the same index, and redraw() rebuilds the other
 * row widgets from rows_ and options_. Choosing a branch reloads the options while the rows stay.
 * Rows come in through setRows(), for which leerComponentes() can prepare a stored recipe, and go
 * out through appendTo(). validar() should be asked first, because appendTo() silently skips rows
 * without an ingredient.
 */
#include "screens/ingredientes/componentes_editor.h"

#include <cmath>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/formatters.h"
#include "core/http_client.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "screens/ingredientes/ingrediente_form_parts.h"
#include "services/ingredientes_service.h"
#include "utils/number_text.h"
#include "widgets/material_icons.h"
#include "widgets/retry_bar.h"
#include "widgets/searchable_select_field.h"
#include "screens/stock/stock_dialog_support.h"

namespace sds = stock_dialog_support;

namespace {

// A whole number from a JSON number (truncated) or an integer text; none otherwise.
std::optional<qint64> componenteEntero(const Json& v) {
    if (v.is_number_integer()) return v.get<qint64>();
    if (v.is_number_float()) {
        // Truncation goes towards zero: 2.9 gives 2 and -2.9 gives -2.
        const double d = std::trunc(v.get<double>());
        // Past 2^63 the conversion is undefined: no id is that large.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
        return qint64(d);
    }
    if (v.is_string()) {
        bool ok = false;
        // Text is stricter than a number: " 12 " gives 12, but "12.5" fails the conversion and
        // gives none, whereas the number 12.5 gives 12.
        const qint64 n = QString::fromStdString(v.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok) return n;
    }
    return std::nullopt;
}

// A quantity: a number as it is, a text with its comma read as a point, 0 otherwise.
double componenteCantidad(const Json& v) {
    if (v.is_number()) {
        const double d = v.get<double>();
        // Falling back to 0 makes an unusable quantity fail the "greater than 0" check in
        // validar().
        return std::isfinite(d) ? d : 0.0;
    }
    if (v.is_string()) return sds::parseQuantity(QString::fromStdString(v.get<std::string>())).value_or(0.0);
    return 0.0;
}

// Takes the first key, in the order given, whose value is not null: {"existencias": null, "stock":
// 5} gives 5 for existencias, stock. The result refers into row or to a shared null, so row must
// outlive it.
const Json& firstPresent(const Json& row, std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
        const Json& v = fieldOrNull(row, k);
        if (!v.is_null()) return v;
    }
    static const Json kNone;
    return kNone;
}

// The unit's name stands in only when the symbol is null or absent; a symbol that is present but
// empty leaves the unit empty.
QString componenteUnidad(const Json& option) {
    const Json& u = fieldOrNull(option, "unidades");
    QString unit = json_readers::textOrEmpty(fieldOrNull(u, "simbolo"));
    if (fieldOrNull(u, "simbolo").is_null()) unit = json_readers::textOrEmpty(fieldOrNull(u, "nombre"));
    return unit;
}

}  // namespace

ComponentesEditor::ComponentesEditor(Modo modo, IngredientesService& service, QWidget* parent)
    : QWidget(parent), modo_(modo), service_(service) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);

    auto* branchRow = new QHBoxLayout();
    auto* branchCaption = ingrediente_form::caption(QStringLiteral("Sucursal para componentes"), this);
    branchRow->addWidget(branchCaption);
    sucursalCombo_ = new QComboBox(this);
    sucursalCombo_->setAccessibleName(QStringLiteral("Sucursal para componentes"));
    sucursalCombo_->setPlaceholderText(QStringLiteral("Sucursal"));
    sucursalCombo_->setMinimumWidth(220);
    branchCaption->setBuddy(sucursalCombo_);
    branchRow->addWidget(sucursalCombo_, 1);
    col->addLayout(branchRow);
    // The simple ingredients' failed read, told under the branch with "Reintentar"; the
    // recipe cannot be saved while it shows.
    opcionesFallo_ = new RetryBar(this);
    col->addWidget(opcionesFallo_);
    connect(opcionesFallo_, &RetryBar::retryRequested, this, [this] { _cargarIngredientesSimples(); });
    // activated is emitted for the user's choice only, so the setCurrentIndex() calls in
    // setSucursales() and setSucursal() start no read.
    connect(sucursalCombo_, &QComboBox::activated, this, [this](int index) {
        if (index < 0) return;
        sucursal_ = sucursalCombo_->itemData(index).toString();
        _cargarIngredientesSimples();  // the rows keep their ingredients
    });

    auto* headRow = new QHBoxLayout();
    headRow->addWidget(ingrediente_form::caption(QStringLiteral("Componentes del Ingrediente"), this), 1);
    agregar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), palette().color(QPalette::ButtonText), 18),
                               QStringLiteral("Agregar componente"), this);
    agregar_->setAccessibleName(QStringLiteral("Agregar componente"));
    // Inside a dialog an auto-default button could be pressed by Enter, which would add a row
    // while the user is typing.
    agregar_->setAutoDefault(false);
    headRow->addWidget(agregar_);
    col->addLayout(headRow);
    connect(agregar_, &QPushButton::clicked, this, &ComponentesEditor::agregarComponente);

    empty_ = new QLabel(QStringLiteral("Sin componentes aún"), this);
    col->addWidget(empty_);
    rowsBox_ = new QWidget(this);
    rowsLayout_ = new QVBoxLayout(rowsBox_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    col->addWidget(rowsBox_);
    redraw();
}

ComponentesEditor::~ComponentesEditor() = default;

// Refills the combo and selects sucursal_ again. An id that is not in the list selects nothing,
// yet sucursal_ keeps it, so the list and the chosen branch may be set in either order.
void ComponentesEditor::setSucursales(const Json& sucursales) {
    sucursalCombo_->clear();
    if (sucursales.is_array())
        for (const Json& s : sucursales) {
            if (!s.is_object()) continue;
            sucursalCombo_->addItem(json_readers::textOrEmpty(fieldOrNull(s, "nombre")), json_readers::textOrEmpty(fieldOrNull(s, "id")));
        }
    sucursalCombo_->setCurrentIndex(sucursal_.isEmpty() ? -1 : sucursalCombo_->findData(sucursal_));
}

// Starts no read: options_ stays as it was until _cargarIngredientesSimples() is called.
void ComponentesEditor::setSucursal(const QString& sucursalId) {
    sucursal_ = sucursalId;
    sucursalCombo_->setCurrentIndex(sucursal_.isEmpty() ? -1 : sucursalCombo_->findData(sucursal_));
}

// Replaces options_ with the branch's simple ingredients, each brought to one shape with its stock
// under "existencias". Without a branch the options are emptied; on a failure the earlier ones
// stay and the error bar makes validar() fail. optionsChanged() is emitted in these three cases,
// but not for a reply that a later call has overtaken.
QCoro::Task<void> ComponentesEditor::_cargarIngredientesSimples() {
    // Each call takes a new number and a reply with an older one is dropped, so a slow reply for a
    // previous branch cannot replace the current options. Counting before the empty-branch test
    // also discards a read still pending when the branch is cleared.
    const int gen = ++optionsGen_;
    if (sucursal_.isEmpty()) {
        options_ = Json::array();
        optionsFor_.clear();
        opcionesFallo_->setError(QString());
        redraw();
        emit optionsChanged();
        co_return;
    }
    QPointer<ComponentesEditor> self(this);
    // A copy, because sucursal_ can change during the wait while the reply still belongs to the
    // branch that was asked for.
    const QString sucursal = sucursal_;
    opcionesFallo_->setRetrying(true);
    try {
        QCoro::Task<Json> request =
            service_.obtenerIngredientes(1, sucursal, QStringLiteral("Simple"), QString(), 500);
        const Json reply = co_await std::move(request);
        // self is tested first: optionsGen_ is a member and cannot be read once the editor is
        // gone.
        if (!self || gen != optionsGen_) co_return;
        const Json& data = fieldOrNull(reply, "data");
        // Caught below, so a malformed reply is reported like a failed request.
        if (!data.is_array()) throw std::runtime_error("Respuesta invalida del servidor");
        Json options = Json::array();
        for (const Json& entry : data) {
            if (!entry.is_object()) continue;
            Json option;
            // An entry either wraps the ingredient under "ingrediente" or is the ingredient
            // itself; anything else is skipped.
            if (fieldOrNull(entry, "ingrediente").is_object()) option = entry["ingrediente"];
            else if (entry.contains("id") && entry.contains("nombre")) option = entry;
            else continue;
            const Json& pivot = fieldOrNull(entry, "pivot");
            // The entry's own stock comes first, then its pivot's, then what the ingredient
            // already carries: {"stock": 5, "pivot": {"existencias": 8}} gives 5.
            const Json& stock = firstPresent(entry, {"existencias", "stock", "cantidad"});
            if (!stock.is_null()) option["existencias"] = stock;
            else if (pivot.is_object() && !fieldOrNull(pivot, "existencias").is_null())
                option["existencias"] = pivot["existencias"];
            // Last resort: the ingredient's list of branches, where the stock of the requested one
            // is taken. If nothing is found, "existencias" stays null and _label() leaves the
            // amount out.
            if (fieldOrNull(option, "existencias").is_null() && fieldOrNull(option, "sucursales").is_array()) {
                for (const Json& s : option["sucursales"]) {
                    if (!s.is_object()) continue;
                    if (json_readers::textOrEmpty(fieldOrNull(fieldOrNull(s, "sucursal"), "id")) != sucursal) continue;
                    option["existencias"] = firstPresent(s, {"existencias", "cantidad", "stock"});
                    break;
                }
            }
            options.push_back(std::move(option));
        }
        options_ = std::move(options);
        optionsFor_ = sucursal;
        opcionesFallo_->setError(QString());
        opcionesFallo_->setRetrying(false);
        redraw();
        emit optionsChanged();
    } catch (const std::exception& e) {
        // A failure that has been overtaken is dropped too, so it shows no toast and cannot block
        // the newer options.
        if (!self || gen != optionsGen_) co_return;
        const QString text = QStringLiteral("Error cargando ingredientes simples: ") + apiErrorText(e);
        ToastService::show(this, text, true);
        opcionesFallo_->setError(text);
        opcionesFallo_->setRetrying(false);
        emit optionsChanged();
    }
}

// The edit starts under rowsBox_ and redraw() moves it into its row. textEdited reports typing
// only, so setText() in redraw() does not write back to rows_. The handler carries the edit rather
// than an index, because indexes shift when a row is removed.
QLineEdit* ComponentesEditor::makeCantidadEdit(const QString& text) {
    auto* edit = new QLineEdit(text, rowsBox_);
    edit->setPlaceholderText(QStringLiteral("Cantidad"));
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& t) { onCantidadEdited(edit, t); });
    return edit;
}

// Replaces all the rows. Entries are stored whole, and each gets an edit, which keeps rows_ and
// cantidades_ equally long as redraw() requires.
void ComponentesEditor::setRows(const Json& rows) {
    for (QLineEdit* e : cantidades_) e->deleteLater();
    cantidades_.clear();
    rows_ = Json::array();
    if (rows.is_array())
        for (const Json& r : rows) {
            rows_.push_back(r);
            const Json& c = fieldOrNull(r, "cantidad");
            // A number is written through numberText(), while a text stays exactly as it came.
            cantidades_.append(makeCantidadEdit(c.is_number() ? numberText(componenteCantidad(c)) : json_readers::textOrEmpty(c)));
        }
    redraw();
}

void ComponentesEditor::agregarComponente() {
    // Both values start as null, so validar() rejects the row until an ingredient is picked and a
    // quantity typed.
    rows_.push_back({{"ingrediente_id", nullptr}, {"cantidad", nullptr}});
    cantidades_.append(makeCantidadEdit(QString()));
    redraw();
    // Focus comes after redraw(), which moves the edit into its new row and shows it.
    cantidades_.last()->setFocus();
}

// Removes the entry from both lists at the same index before redrawing; the other edits survive
// and are given new row numbers.
void ComponentesEditor::quitarComponente(int index) {
    if (index < 0 || index >= int(rows_.size())) return;
    rows_.erase(rows_.begin() + index);
    cantidades_.takeAt(index)->deleteLater();
    redraw();
}

void ComponentesEditor::pick(int index, qint64 ingredienteId) {
    if (index < 0 || index >= int(rows_.size())) return;
    Json row = rows_[index];
    // ingredienteDe() reads this key first in both modes, so the choice overrides an "id" or
    // "componente_id" that a loaded row may still carry.
    row["ingrediente_id"] = ingredienteId;
    rows_[index] = std::move(row);
    redraw();
}

void ComponentesEditor::onCantidadEdited(QLineEdit* edit, const QString& text) {
    const int index = cantidades_.indexOf(edit);
    if (index < 0 || index >= int(rows_.size())) return;
    // The raw text is stored, so a half-typed "1," is not rewritten under the user; it becomes a
    // number only in validar() and appendTo().
    rows_[index]["cantidad"] = text.toStdString();
}

// Edit mode also accepts rows that name the ingredient by "id" or "componente_id"; create mode
// reads "ingrediente_id" alone.
std::optional<qint64> ComponentesEditor::ingredienteDe(const Json& row) const {
    if (!row.is_object()) return std::nullopt;
    if (modo_ == Modo::Crear) return componenteEntero(fieldOrNull(row, "ingrediente_id"));
    return componenteEntero(firstPresent(row, {"ingrediente_id", "id", "componente_id"}));
}

// Identifies a picker by mode, row, chosen id and number of options: the first row of a create
// form with ingredient 7 and 25 options gives "componente-create-0-7-25". A row without an
// ingredient has "none" in place of the id.
QString ComponentesEditor::pickerKey(int index) const {
    const std::optional<qint64> id =
        index >= 0 && index < int(rows_.size()) ? ingredienteDe(rows_[index]) : std::nullopt;
    return (modo_ == Modo::Crear ? QStringLiteral("componente-create-") : QStringLiteral("componente-edit-")) +
           QString::number(index) + QLatin1Char('-') + (id ? QString::number(*id) : QStringLiteral("none")) +
           QLatin1Char('-') + QString::number(options_.size());
}

// "Harina" with unit "kg" and no stock reads "Harina | kg"; with stock, the formatted amount goes
// between the bar and the unit.
QString ComponentesEditor::_label(const Json& option) {
    const QString nombre = json_readers::textOrEmpty(fieldOrNull(option, "nombre"));
    const QString unidad = componenteUnidad(option);
    const Json& existencias = fieldOrNull(option, "existencias");
    if (existencias.is_null()) return unidad.isEmpty() ? nombre : nombre + QStringLiteral(" | ") + unidad;
    QString out = nombre + QStringLiteral(" | ") + Formatters::formatQty(existencias);
    if (!unidad.isEmpty()) out += QLatin1Char(' ') + unidad;
    return out;
}

// Rebuilds the lines, pickers and remove buttons but reuses the quantity edits, so typed text
// survives. It indexes cantidades_ by row, so both lists must be changed together before it is
// called.
void ComponentesEditor::redraw() {
    QList<SearchableSelectOption> options;
    for (const Json& o : options_) {
        const std::optional<qint64> id = componenteEntero(fieldOrNull(o, "id"));
        // An option without a usable id could not be stored in a row, so it is not offered.
        if (!id) continue;
        // Joins id, name and unit as the option's additional text; o["id"] exists here because an
        // id has just been read from it.
        const QString extra = QStringList{json_readers::textOrEmpty(o["id"]), json_readers::textOrEmpty(fieldOrNull(o, "nombre")), componenteUnidad(o)}
                                  .join(QLatin1Char(' '));
        options.append({*id, _label(o), extra});
    }

    // Each row is drawn anew; a picker that emitted the change is still running, so
    // the old rows go once control returns to the event loop.
    for (QWidget* w : rowWidgets_) {
        w->hide();
        // The delay matters for the quantity edits as well: they are children of the old lines,
        // and the loop below must move them out before those lines are destroyed.
        w->deleteLater();
    }
    rowWidgets_.clear();
    pickers_.clear();
    quitar_.clear();
    for (int i = 0; i < int(rows_.size()); ++i) {
        auto* line = new QWidget(rowsBox_);
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        const std::optional<qint64> id = ingredienteDe(rows_[i]);
        SearchableSelectField::Params p;
        p.hint = QStringLiteral("Selecciona un ingrediente");
        p.searchHint = QStringLiteral("Buscar ingrediente simple...");
        p.emptyText = QStringLiteral("No hay ingredientes simples disponibles");
        p.options = options;
        if (id) p.value = *id;
        // Capturing the index is sound because whatever adds, removes or replaces rows ends in
        // redraw(), which makes new pickers with current indexes.
        p.onChanged = [this, i](qint64 value) { pick(i, value); };
        auto* picker = new SearchableSelectField(std::move(p), line);
        picker->setProperty("identityKey", pickerKey(i));
        picker->setFieldAccessibleName(QStringLiteral("Ingrediente del componente ") + QString::number(i + 1));
        h->addWidget(picker, 3);

        QLineEdit* cantidad = cantidades_[i];
        cantidad->setParent(line);
        cantidad->setAccessibleName(QStringLiteral("Cantidad del componente ") + QString::number(i + 1));
        const Json& rowCantidad = fieldOrNull(rows_[i], "cantidad");
        const QString rowText =
            rowCantidad.is_number() ? numberText(componenteCantidad(rowCantidad)) : json_readers::textOrEmpty(rowCantidad);
        // The edit is written only when its text differs from the row's, which leaves the cursor
        // alone while the user types. An empty row value does not clear the edit.
        if (!rowText.isEmpty() && rowText != cantidad->text()) {
            cantidad->setText(rowText);
            cantidad->setCursorPosition(rowText.size());
        }
        auto* cantidadBox = new QWidget(line);
        auto* cv = new QVBoxLayout(cantidadBox);
        cv->setContentsMargins(0, 0, 0, 0);
        cv->setSpacing(2);
        auto* caption = new QLabel(QStringLiteral("Cantidad"), cantidadBox);
        caption->setBuddy(cantidad);
        cv->addWidget(caption);
        cv->addWidget(cantidad);
        // setParent() hides a widget, so an edit moved from an old line has to be shown again.
        cantidad->show();
        h->addWidget(cantidadBox, 2);

        auto* quitar = new QToolButton(line);
        quitar->setIcon(MaterialIcons::icon(QStringLiteral("delete"), palette().color(QPalette::ButtonText), 20));
        quitar->setToolTip(QStringLiteral("Quitar"));
        quitar->setAccessibleName(QStringLiteral("Quitar componente ") + QString::number(i + 1));
        connect(quitar, &QToolButton::clicked, this, [this, i] { quitarComponente(i); });
        h->addWidget(quitar, 0, Qt::AlignBottom);

        rowsLayout_->addWidget(line);
        rowWidgets_.append(line);
        pickers_.append(picker);
        quitar_.append(quitar);
    }
    empty_->setVisible(rows_.empty());
    rowsBox_->setVisible(!rows_.empty());
}

// Returns the first problem found, going down the rows, or an empty text when the recipe can be
// sent. A recipe without rows passes.
QString ComponentesEditor::validar() const {
    // Without the branch's simple ingredients the recipe cannot be checked.
    if (opcionesFallo_->hasError()) return opcionesFallo_->error();
    QSet<qint64> vistos;
    for (int i = 0; i < int(rows_.size()); ++i) {
        const Json& row = rows_[i];
        const QString fila = QString::number(i + 1);
        const std::optional<qint64> id = ingredienteDe(row);
        if (!id) return QStringLiteral("Componente sin ingrediente en fila ") + fila;
        // Missing and unreadable quantities count as 0, so this one test rejects them along with
        // zero and negative amounts.
        if (!(componenteCantidad(fieldOrNull(row, "cantidad")) > 0))
            return QStringLiteral("Cantidad inválida (>0) en fila ") + fila;
        // Ids are compared as whole numbers, so the text "7" in one row and the number 7 in
        // another count as duplicates.
        if (vistos.contains(*id)) return QStringLiteral("Ingrediente duplicado en componentes");
        vistos.insert(*id);
    }
    return {};
}

// Writes two form fields per row, the ingredient id and the quantity, and leaves out rows without
// an ingredient.
void ComponentesEditor::appendTo(MultipartForm& form) const {
    int sent = 0;
    for (int i = 0; i < int(rows_.size()); ++i) {
        const std::optional<qint64> id = ingredienteDe(rows_[i]);
        if (!id) continue;
        // The create form numbers a row by its place, the edit form by the rows sent.
        const QString k = QString::number(modo_ == Modo::Crear ? i : sent);
        // With an empty first row and ingredient 7 in the second, the create form sends
        // componentes[1] and the edit form componentes[0].
        form.addField(QStringLiteral("componentes[") + k + QStringLiteral("][ingrediente_id]"), QString::number(*id));
        form.addField(QStringLiteral("componentes[") + k + QStringLiteral("][cantidad]"),
                      numberText(componenteCantidad(fieldOrNull(rows_[i], "cantidad"))));
        ++sent;
    }
}

// Turns a stored ingredient's components into plain rows of "ingrediente_id" and "cantidad" that
// setRows() accepts. Entries without a usable id are left out, and a missing list gives no rows.
Json ComponentesEditor::leerComponentes(const Json& ingrediente) {
    Json rows = Json::array();
    const Json& componentes = fieldOrNull(ingrediente, "componentes");
    if (!componentes.is_array()) return rows;
    for (const Json& c : componentes) {
        if (!c.is_object()) continue;
        const Json& ing = fieldOrNull(c, "ingrediente");
        // A nested ingredient object decides the id alone: if it has none, the entry is skipped,
        // even when the entry carries an id of its own.
        const std::optional<qint64> id = ing.is_object()
                                             ? componenteEntero(fieldOrNull(ing, "id"))
                                             : componenteEntero(firstPresent(c, {"ingrediente_id", "id", "componente_id"}));
        if (!id) continue;
        const Json& cantidad = fieldOrNull(c, "cantidad");
        double q = 0;
        // The component's own quantity wins whenever it is a number or a text, even a text that
        // reads as 0; the pivot is consulted only otherwise.
        if (cantidad.is_number() || cantidad.is_string()) q = componenteCantidad(cantidad);
        else if (fieldOrNull(c, "pivot").is_object()) {
            const Json& pc = fieldOrNull(c["pivot"], "cantidad");
            q = pc.is_number() || pc.is_string() ? componenteCantidad(pc) : 0.0;
        }
        // A quantity that could not be found is kept as 0, so the row still appears and validar()
        // asks for a valid amount.
        rows.push_back({{"ingrediente_id", *id}, {"cantidad", q}});
    }
    return rows;
}

#include "moc_componentes_editor.cpp"

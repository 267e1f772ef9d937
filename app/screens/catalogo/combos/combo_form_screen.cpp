/*
 * Shows the form that creates or edits a product combo: it loads the products and, when editing,
 * the combo, keeps a live price preview and sends the result to CombosService. The form's data is
 * split between state_ and a few edits, such as name_ and discountValue_, which are read when
 * needed. state_.lines and cards_ run in parallel, one card for each line at the same index, and
 * what adds, removes or replaces lines must change both and then call syncPickers and
 * updatePreview. _load has to succeed before _guardar will send anything, and refresh turns the
 * loading, saving and failed flags into what the user sees.
 */
#include "screens/catalogo/combos/combo_form_screen.h"
#include "core/honduras_clock.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/date_format.h"
#include "core/formatters.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "screens/catalogo/combos/combo_item_card.h"
#include "services/combos_service.h"
#include "services/productos_service.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"
#include "widgets/busy_indicator.h"
#include "widgets/retry_bar.h"
#include "widgets/time_picker_dialog.h"
#include "widgets/title_bar.h"

namespace cpr = combo_pricing;

namespace {

QString comboFormMoney(double v) { return QStringLiteral("L ") + Formatters::formatMoney(v); }

// Returns nullptr when the record is not an object or lacks the key. A key holding null gives a
// valid pointer, so callers check is_null() where that matters. The pointer looks into the record
// and is good only while the record lives unchanged.
const Json* comboFormField(const Json& record, const char* key) {
    if (!record.is_object()) return nullptr;
    auto it = record.find(key);
    return it == record.end() ? nullptr : &*it;
}

// Plain UTF-16 code-unit order of the names: upper case before lower case, accented
// letters after z.
void comboFormSortByName(Json& list) {
    // The stable sort keeps products with the same name in the order they came in, so the list
    // does not shuffle between loads.
    std::stable_sort(list.begin(), list.end(), [](const Json& a, const Json& b) {
        return QString::compare(json_readers::textAt(a, "nombre"), json_readers::textAt(b, "nombre"), Qt::CaseSensitive) < 0;
    });
}

// Adds a captioned tile to the row and returns its value label, which is still blank. The caller
// keeps that pointer so updatePreview can write the amount.
QLabel* comboFormStat(const QString& caption, QWidget* parent, QHBoxLayout* row) {
    auto* tile = new QFrame(parent);
    tile->setFrameShape(QFrame::StyledPanel);
    tile->setFixedWidth(180);
    auto* col = new QVBoxLayout(tile);
    col->setContentsMargins(10, 6, 10, 6);
    auto* small = new QLabel(caption, tile);
    small->setStyleSheet(QStringLiteral("font-size: 11px;"));
    auto* value = new QLabel(tile);
    value->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    col->addWidget(small);
    col->addWidget(value);
    row->addWidget(tile);
    return value;
}

const QString kComboCargaFallida = QStringLiteral("No se pudo cargar el combo; vuelve a abrirlo.");
const QString kComboProductosFallidos =
    QStringLiteral("No se pudo cargar la lista de productos; vuelve a abrir el formulario.");

}  // namespace

// Builds the whole form, brings it to a consistent empty state and starts loading at the end. The
// services are kept as references and must outlive the screen. An id means editing an existing
// combo, and it also decides the title and the text of the save button.
ComboFormScreen::ComboFormScreen(CombosService& combos, ProductosService& productos, std::optional<qint64> id,
                                 QWidget* parent)
    : QWidget(parent), combos_(combos), productos_(productos), id_(id) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    const BackTitleBar bar =
        makeBackTitleBar(_isEditing() ? QStringLiteral("Editar Combo") : QStringLiteral("Nuevo Combo"), this);
    back_ = bar.back;
    title_ = bar.title;
    col->addLayout(bar.row);
    loadError_ = new RetryBar(this);
    col->addWidget(loadError_);
    connect(loadError_, &RetryBar::retryRequested, this, [this] {
        // Marked before _load starts, and _load takes the mark off again whether the new attempt
        // succeeds or fails.
        loadError_->setRetrying(true);
        _load();
    });

    // Its own scroll area, which takes the page once filled, and the page watched before it
    // does: the lines laid out by the page's width then see each resize after the area has
    // fitted its scroll bar (makeLoadingScrollStack hands the page over empty).
    stack_ = new QStackedWidget(this);
    // Page 0 is the busy page and page 1, added further down, the scrolling form. refresh selects
    // them by these numbers.
    stack_->addWidget(busy_indicator::makePage(stack_));
    auto* scroll = new QScrollArea(stack_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body_ = new QWidget(scroll);
    body_->installEventFilter(this);
    auto* fields = new QVBoxLayout(body_);
    fields->setContentsMargins(16, 12, 16, 16);
    fields->setSpacing(12);

    name_ = new QLineEdit(body_);
    nameRow_ = new FormFieldRow(QStringLiteral("Nombre del combo"), name_, body_);
    nameRow_->setValidator([this] { return name_->text().trimmed().isEmpty() ? QStringLiteral("Requerido") : QString(); });
    fields->addWidget(nameRow_);

    description_ = new QPlainTextEdit(body_);
    description_->setTabChangesFocus(true);
    description_->setFixedHeight(description_->fontMetrics().lineSpacing() * 3 + 14);
    fields->addWidget(new FormFieldRow(QStringLiteral("Descripcion"), description_, body_));

    discountGrid_ = new QGridLayout();
    discountGrid_->setHorizontalSpacing(12);
    discountType_ = new QComboBox(body_);
    // The entry's data, not its caption, goes into state_.discountType and from there to the
    // service, so a caption can be reworded freely.
    discountType_->addItem(QStringLiteral("Porcentaje"), QStringLiteral("percentage"));
    discountType_->addItem(QStringLiteral("Monto fijo"), QStringLiteral("fixed"));
    // A stored type that is neither shows no entry and is sent back unchanged.
    discountType_->setPlaceholderText(QStringLiteral("Otro"));
    discountTypeRow_ = new FormFieldRow(QStringLiteral("Descuento global opcional"), discountType_, body_);
    discountValue_ = new QLineEdit(QStringLiteral("0"), body_);
    discountValue_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    discountValueRow_ = new FormFieldRow(QStringLiteral("Descuento %"), discountValue_, body_);
    // The type is read from state_ when the check runs, so one validator serves both types: "120"
    // is refused as a percentage and accepted as a fixed amount. A blank field passes, as the
    // discount is optional.
    discountValueRow_->setValidator([this] {
        const QString t = discountValue_->text().trimmed();
        if (t.isEmpty()) return QString();
        const auto v = cpr::_toDouble(t);
        if (!v || *v < 0) return QStringLiteral("Ingresa un valor valido");
        if (state_.discountType == QLatin1String("percentage") && *v > 100) return QStringLiteral("Max 100%");
        return QString();
    });
    fields->addLayout(discountGrid_);

    // Summary of the whole combo.
    auto* summary = new QFrame(body_);
    summary->setFrameShape(QFrame::StyledPanel);
    auto* summaryCol = new QVBoxLayout(summary);
    auto* summaryTitle = new QLabel(QStringLiteral("Resumen del combo"), summary);
    summaryTitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
    summaryCol->addWidget(summaryTitle);
    auto* stats = new QHBoxLayout();
    normalTotal_ = comboFormStat(QStringLiteral("Precio normal"), summary, stats);
    comboTotal_ = comboFormStat(QStringLiteral("Precio combo"), summary, stats);
    savings_ = comboFormStat(QStringLiteral("Ahorro estimado"), summary, stats);
    stats->addStretch(1);
    summaryCol->addLayout(stats);
    auto* note = new QLabel(
        QStringLiteral("El descuento global es opcional y sirve como punto de partida. Si la publicidad ya existe, "
                       "puedes escribir el precio exacto de cada producto para que el total del combo coincida al "
                       "centavo."),
        summary);
    note->setWordWrap(true);
    summaryCol->addWidget(note);
    fields->addWidget(summary);

    active_ = new QCheckBox(QStringLiteral("Combo activo"), body_);
    active_->setAccessibleName(QStringLiteral("Combo activo"));
    active_->setChecked(true);
    fields->addWidget(active_);
    limited_ = new QCheckBox(QStringLiteral("Vigencia limitada"), body_);
    limited_->setAccessibleName(QStringLiteral("Vigencia limitada"));
    limited_->setAccessibleDescription(QStringLiteral("Define una ventana de aplicacion para la promo"));
    fields->addWidget(limited_);
    auto* limitedHint = new QLabel(QStringLiteral("Define una ventana de aplicacion para la promo"), body_);
    limitedHint->setStyleSheet(QStringLiteral("font-size: 11px;"));
    fields->addWidget(limitedHint);

    window_ = new QWidget(body_);
    windowGrid_ = new QGridLayout(window_);
    windowGrid_->setContentsMargins(0, 0, 0, 0);
    startButton_ = new QPushButton(window_);
    endButton_ = new QPushButton(window_);
    for (QPushButton* b : {startButton_, endButton_}) b->setAutoDefault(false);
    fields->addWidget(window_);

    auto* heading = new QHBoxLayout();
    auto* productsTitle = new QLabel(QStringLiteral("Productos del combo"), body_);
    productsTitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
    heading->addWidget(productsTitle, 1);
    add_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), palette().color(QPalette::ButtonText), 18),
                           QStringLiteral("Agregar producto"), body_);
    add_->setAccessibleName(QStringLiteral("Agregar producto"));
    add_->setAutoDefault(false);
    heading->addWidget(add_);
    fields->addLayout(heading);
    linesCol_ = new QVBoxLayout();
    linesCol_->setSpacing(8);
    fields->addLayout(linesCol_);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    save_ = new QPushButton(_isEditing() ? QStringLiteral("Actualizar") : QStringLiteral("Guardar"), body_);
    save_->setAccessibleName(save_->text());
    save_->setAutoDefault(false);
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), body_);
    cancel_->setAccessibleName(QStringLiteral("Cancelar"));
    cancel_->setAutoDefault(false);
    buttons->addWidget(save_);
    buttons->addWidget(cancel_);
    buttons->addStretch();
    fields->addLayout(buttons);
    fields->addStretch();
    scroll->setWidget(body_);
    stack_->addWidget(scroll);
    col->addWidget(stack_, 1);

    connect(back_, &QToolButton::clicked, this, [] { Navigator::go(QStringLiteral("/combos")); });
    connect(cancel_, &QPushButton::clicked, this, [] { Navigator::go(QStringLiteral("/combos")); });
    connect(save_, &QPushButton::clicked, this, [this] { _guardar(); });
    connect(add_, &QPushButton::clicked, this, [this] { _addItem(); });
    connect(discountType_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 when a stored type matches neither entry. Returning here keeps that type
        // in state_ instead of replacing it with an empty string.
        if (index < 0) return;
        state_.discountType = discountType_->itemData(index).toString();
        updateDiscountLabel();
        updatePreview();
    });
    connect(discountValue_, &QLineEdit::textChanged, this, [this] { updatePreview(); });
    connect(active_, &QCheckBox::toggled, this, [this](bool on) { state_.active = on; });
    connect(limited_, &QCheckBox::toggled, this, [this](bool on) {
        state_.limitedTime = on;
        // Turning the limit off forgets both dates. Turning it on again starts from "Seleccionar",
        // and _guardar then asks for a start and an end.
        if (!on) {
            state_.start.reset();
            state_.end.reset();
        }
        updateWindow();
    });
    connect(startButton_, &QPushButton::clicked, this, [this] { _pickDateTime(true); });
    connect(endButton_, &QPushButton::clicked, this, [this] { _pickDateTime(false); });

    // The grids are still empty, which makes applyWidth place the fields whatever the width flags
    // say. The later resize of body_ then gives the real width.
    applyWidth(0);
    updateDiscountLabel();
    updateWindow();
    updatePreview();
    refresh();
    // Comes last because the coroutine runs at once up to its first wait, and it already calls
    // refresh, which needs the stack and the buttons.
    _load();
}

ComboFormScreen::~ComboFormScreen() = default;

QString ComboFormScreen::title() const { return title_->text(); }

// ---- readers ----

QString ComboFormScreen::_formatDateTime(const std::optional<QDateTime>& value) {
    // An absent or invalid time gives "Seleccionar", which serves as the button's prompt. Others
    // are shown in Honduras time, the same conversion comboBody uses for sending.
    if (!value || !value->isValid()) return QStringLiteral("Seleccionar");
    return backendTimeInHonduras(*value).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

// Joins name and price, as in "Camisa | L 250". A missing or null name becomes "Producto", and a
// missing, null or empty price drops the part after the name.
QString ComboFormScreen::_productLabel(const Json& product) {
    QString label = QStringLiteral("Producto");
    if (const Json* n = comboFormField(product, "nombre"); n && !n->is_null()) label = json_readers::textForm(*n);
    if (const Json* p = comboFormField(product, "precio"); p && !p->is_null()) {
        const QString price = json_readers::textForm(*p);
        if (!price.isEmpty()) label += QStringLiteral(" | L ") + price;
    }
    return label;
}

bool ComboFormScreen::_toBool(const Json* value, bool fallback) { return cpr::_toBool(value, fallback); }

// A blank text and an unreadable one both give nullopt, so a bad stored date appears as not chosen
// instead of making the load fail.
std::optional<QDateTime> ComboFormScreen::_parseDate(const QString& text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    const auto when = json_readers::parseIsoDateTime(text.trimmed());
    if (!when) return std::nullopt;
    return *when;
}

// ---- loading ----

QCoro::Task<void> ComboFormScreen::_load() {
    // Loads the products first and the combo second, because fillFromCombo compares the combo's
    // items with the product list. It serves both the first load and a retry, so the earlier
    // failure is cleared here and refresh shows the busy page.
    state_.loading = true;
    state_.loadFailed = false;
    refresh();
    // The screen may be closed during a wait. self is checked after each one, before any member is
    // used, and the service is held through a local reference.
    QPointer<ComboFormScreen> self(this);
    ProductosService& productos = productos_;
    try {
        auto task = productos.leerProductosPOS();
        Json reply = co_await std::move(task);
        if (!self) co_return;
        // A reply without a "productos" array leaves the list empty and is not treated as a
        // failure. The form then opens with nothing to choose from.
        Json list = Json::array();
        if (Json* p = reply.is_object() && reply.contains("productos") ? &reply["productos"] : nullptr;
            p && p->is_array()) {
            for (Json& entry : *p) {
                // One bad element fails the entire load. The list is still local at this point, so
                // state_.productos is not left half filled.
                if (!entry.is_object())
                    throw std::runtime_error("La lista de productos trae un elemento que no es un producto");
                list.push_back(std::move(entry));
            }
        }
        comboFormSortByName(list);
        setProductos(std::move(list));
        if (_isEditing()) {
            auto combo = _cargarCombo(*id_);
            co_await std::move(combo);
            if (!self) co_return;
        } else {
            // A new combo starts with two blank lines, the same minimum that _removeItem and
            // _guardar enforce.
            replaceLines({cpr::ComboItemInput{}, cpr::ComboItemInput{}});
        }
    } catch (const std::exception& e) {
        if (!self) co_return;
        // Set before the final refresh, which therefore shows the form with saving disabled. The
        // retry bar offers the way out.
        state_.loadFailed = true;
        const QString text = QStringLiteral("Error al cargar formulario: ") + apiErrorText(e);
        ToastService::show(this, text, true);
        loadError_->setError(text);
    }
    if (!self) co_return;
    // After a failure the bar must keep the message set in the catch block, so it is emptied just
    // on success.
    if (!state_.loadFailed) loadError_->setError(QString());
    loadError_->setRetrying(false);
    state_.loading = false;
    refresh();
}

QCoro::Task<void> ComboFormScreen::_cargarCombo(qint64 id) {
    QPointer<ComboFormScreen> self(this);
    CombosService& combos = combos_;
    // The request and its wait are not wrapped in a try, so an exception passes through the
    // caller's co_await into the catch block of _load, where both loading steps share one error
    // path.
    auto task = combos.obtenerCombo(id);
    const Json combo = co_await std::move(task);
    // A failure reaches the caller, which shows it.
    if (!self) co_return;
    fillFromCombo(combo);
}

// Copies the combo into the edits and state_, adds products the list lacks, then replaces the
// lines and refreshes labels, dates and preview. setProductos has to have run with the loaded list
// before this, or each item would look like an unlisted product.
void ComboFormScreen::fillFromCombo(const Json& combo) {
    name_->setText(json_readers::textAt(combo, "name"));
    description_->setPlainText(json_readers::textAt(combo, "description"));

    // A missing or null type counts as a percentage. Other texts are kept as they are, and an
    // unknown one gives findData's -1, which leaves the selector without an entry.
    const Json* type = comboFormField(combo, "discount_type");
    state_.discountType = type && !type->is_null() ? json_readers::textForm(*type) : QStringLiteral("percentage");
    const int typeIndex = discountType_->findData(state_.discountType);
    {
        // The handler would refresh the label and the preview while the rest of the form still
        // holds old values. Both are refreshed at the end of this method instead.
        const QSignalBlocker block(discountType_);
        discountType_->setCurrentIndex(typeIndex);
    }
    // The value may come as a number or as text. What cannot be read, or is not finite, counts as
    // 0.
    double value = 0;
    if (const Json* v = comboFormField(combo, "discount_value"); v && !v->is_null()) {
        if (v->is_number()) value = v->get<double>();
        else value = cpr::_toDouble(json_readers::textForm(*v)).value_or(0);
        if (!std::isfinite(value)) value = 0;
    }
    // Zero is shown as a plain "0" and other values with two decimals, so 12.5 appears as "12.50".
    // Digits past the second are rounded, and the rounded text is what a later save reads.
    discountValue_->setText(value == 0 ? QStringLiteral("0") : QString::number(value, 'f', 2));

    state_.active = _toBool(comboFormField(combo, "is_active"), true);
    state_.limitedTime = _toBool(comboFormField(combo, "is_limited_time"), false);
    {
        // Without the blockers the handler of limited_ would react before the new dates are read,
        // either clearing the dates or drawing the old ones. state_ already has both flags, and
        // updateWindow below shows the result.
        const QSignalBlocker a(active_), l(limited_);
        active_->setChecked(state_.active);
        limited_->setChecked(state_.limitedTime);
    }
    const Json* starts = comboFormField(combo, "starts_at");
    const Json* ends = comboFormField(combo, "ends_at");
    state_.start = starts ? _parseDate(json_readers::textForm(*starts)) : std::nullopt;
    state_.end = ends ? _parseDate(json_readers::textForm(*ends)) : std::nullopt;

    // Products no longer offered for sale stay visible and priced from the item's snapshot.
    Json list = state_.productos.list();
    // Ids of the products already in the list. An item whose id is here needs no extra entry.
    QSet<qint64> known;
    for (const Json& p : list)
        if (const Json* pid = comboFormField(p, "id"))
            if (auto i = cpr::_toInt(*pid)) known.insert(*i);
    bool added = false;
    std::vector<cpr::ComboItemInput> lines;
    const Json* items = comboFormField(combo, "items");
    if (items && items->is_array()) {
        for (const Json& item : *items) {
            // Skipping a bad item would let the next save drop it from the combo without notice.
            // Throwing marks the load as failed, and that blocks saving.
            if (!item.is_object()) throw std::runtime_error("El combo trae un producto que no es un objeto");
            cpr::ComboItemInput line;
            if (const Json* pid = comboFormField(item, "product_id")) line.productId = cpr::_toInt(*pid);
            std::optional<qint64> q;
            if (const Json* qty = comboFormField(item, "quantity")) q = cpr::_toInt(*qty);
            // A missing or unreadable quantity is shown as 1. Readable ones are kept even when too
            // small, and _guardar refuses those below 1.
            line.quantity = QString::number(q.value_or(1));
            const Json* price = comboFormField(item, "combo_unit_price");
            // An empty text stands for no manual price, which keeps it apart from a price of 0.
            line.comboUnitPrice = price && !price->is_null() ? json_readers::textForm(*price) : QString();
            // The item names a product that the list lacks, so an entry is made from the item
            // itself. For id 57 without a stored name it is called "Producto #57", and without a
            // stored price it gets no "precio" at all.
            if (line.productId && !known.contains(*line.productId)) {
                const Json* snapshot = comboFormField(item, "product");
                Json product = Json::object();
                product["id"] = *line.productId;
                const Json* nombre = snapshot && snapshot->is_object() ? comboFormField(*snapshot, "nombre") : nullptr;
                product["nombre"] = (nombre && !nombre->is_null() ? json_readers::textForm(*nombre)
                                                                   : QStringLiteral("Producto #") +
                                                                         QString::number(*line.productId))
                                        .toStdString();
                if (const Json* precio = snapshot && snapshot->is_object() ? comboFormField(*snapshot, "precio") : nullptr)
                    product["precio"] = *precio;
                list.push_back(std::move(product));
                // Two items with the same unlisted product thus add one entry, not two.
                known.insert(*line.productId);
                added = true;
            }
            lines.push_back(std::move(line));
        }
    }
    // Must come before replaceLines, as makePicker copies options_ into each new picker. The list
    // is sorted again because the added products were appended at the end.
    if (added) {
        comboFormSortByName(list);
        setProductos(std::move(list));
    }
    // A combo stored without items opens like a new one, with two blank lines.
    if (lines.empty()) lines = {cpr::ComboItemInput{}, cpr::ComboItemInput{}};
    replaceLines(std::move(lines));
    updateDiscountLabel();
    updateWindow();
    updatePreview();
}

// Replaces the product list and derives the picker options from it, so the two always change
// together. Takes the list by value, and callers move theirs in.
void ComboFormScreen::setProductos(Json list) {
    state_.productos = cpr::ComboProductos(std::move(list));
    options_.clear();
    options_.reserve(static_cast<qsizetype>(state_.productos.list().size()));
    for (const Json& p : state_.productos.list()) {
        const Json* pid = comboFormField(p, "id");
        const auto id = pid ? cpr::_toInt(*pid) : std::nullopt;
        // A product without a readable id cannot be picked and gets no option, though it stays in
        // state_.productos.
        if (!id) continue;
        SearchableSelectOption o;
        o.value = *id;
        o.nombre = _productLabel(p);
        // Holds the id and the bare name without the price: for product 12 the label may be
        // "Camisa | L 250" while this is "12 Camisa".
        o.extra = QString::number(*id) + QLatin1Char(' ') + json_readers::textAt(p, "nombre");
        options_.append(std::move(o));
    }
    // Pickers already shown take the new options.
    for (ComboItemCard* card : cards_)
        if (card->picker()) card->picker()->setOptions(options_);
}

// ---- lines ----

QString ComboFormScreen::pickerKey(int index) const {
    // Combines position and product, as in "combo-item-product-0-12", or
    // "combo-item-product-0-none" for a blank line. syncPickers compares these texts to decide
    // which pickers are out of date. index must be a valid line, as it is not checked here.
    const auto& id = state_.lines[static_cast<size_t>(index)].productId;
    return QStringLiteral("combo-item-product-%1-%2").arg(index).arg(id ? QString::number(*id) : QStringLiteral("none"));
}

SearchableSelectField* ComboFormScreen::makePicker(int index) {
    // Builds a picker for the line's current product and hands it back without a parent;
    // syncPickers passes it on to the card. index must be a valid line, since lines is read
    // without a check.
    SearchableSelectField::Params p;
    p.hint = QStringLiteral("Selecciona un producto");
    p.searchHint = QStringLiteral("Buscar producto...");
    p.emptyText = QStringLiteral("No hay productos disponibles");
    p.options = options_;
    const auto& id = state_.lines[static_cast<size_t>(index)].productId;
    if (id) p.value = *id;
    // A label to fall back on, made from the id alone, such as "Producto #57". It needs no entry
    // in options_.
    if (id) p.selectedLabel = QStringLiteral("Producto #") + QString::number(*id);
    p.validator = [](std::optional<qint64> v) { return v ? QString() : QStringLiteral("Selecciona un producto"); };
    // The key carries the position, so a picker is rebuilt whenever its index changes.
    p.onChanged = [this, index](qint64 value) {
        // A picker that was replaced or removed may still call back, and its fixed position could
        // by then lie past the last line.
        if (index >= static_cast<int>(state_.lines.size())) return;
        state_.lines[static_cast<size_t>(index)].productId = value;
        // The new product changes the line's key, so this replaces the very picker whose callback
        // is running. setPicker is therefore called while the old picker is still in use.
        syncPickers();
        updatePreview();
    };
    return new SearchableSelectField(std::move(p));
}

// Rebuilds just the pickers whose key no longer matches their line. Removing the first of three
// lines shifts the other two, so both get new pickers, while adding a line at the end leaves the
// earlier ones alone. There must be a line for each card before this is called.
void ComboFormScreen::syncPickers() {
    for (int i = 0; i < static_cast<int>(cards_.size()); ++i) {
        const QString key = pickerKey(i);
        if (cards_[static_cast<size_t>(i)]->pickerKey() != key)
            cards_[static_cast<size_t>(i)]->setPicker(makePicker(i), key);
    }
}

// Creates a card with the line's texts and connects it, but gives it neither a number nor a
// picker. The caller must call numerar before the user can edit it, and then syncPickers.
ComboItemCard* ComboFormScreen::makeCard(const cpr::ComboItemInput& line) {
    auto* card = new ComboItemCard(line.quantity, line.comboUnitPrice, body_);
    card->setWide(itemsWide_);
    // The handlers capture the card and read card->index when they run. Renumbering after a
    // removal is thus enough to point them at the right line, with no need to connect again.
    connect(card->quantityEdit(), &QLineEdit::textChanged, this, [this, card](const QString& t) {
        state_.lines[static_cast<size_t>(card->index)].quantity = t;
        updatePreview();
    });
    connect(card->priceEdit(), &QLineEdit::textChanged, this, [this, card](const QString& t) {
        state_.lines[static_cast<size_t>(card->index)].comboUnitPrice = t;
        updatePreview();
    });
    connect(card->removeButton(), &QToolButton::clicked, this, [this, card] { _removeItem(card->index); });
    return card;
}

// Swaps the full set of lines and cards. The old cards are hidden at once and deleted later, and
// clearing cards_ first keeps setProductos and updatePreview from reaching them.
void ComboFormScreen::replaceLines(std::vector<cpr::ComboItemInput> lines) {
    for (ComboItemCard* card : cards_) {
        linesCol_->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    cards_.clear();
    state_.lines = std::move(lines);
    for (int i = 0; i < static_cast<int>(state_.lines.size()); ++i) {
        ComboItemCard* card = makeCard(state_.lines[static_cast<size_t>(i)]);
        card->numerar(i);
        cards_.push_back(card);
        linesCol_->addWidget(card);
    }
    // Comes after the loop because the keys need the final positions, and new cards have no picker
    // until this runs.
    syncPickers();
    updatePreview();
}

// The line is added before the card, since syncPickers reads one line for each card. The new
// card's number is the size of cards_ before it is added, which is the index of the new line.
void ComboFormScreen::_addItem() {
    state_.lines.push_back(cpr::ComboItemInput{});
    ComboItemCard* card = makeCard(state_.lines.back());
    card->numerar(static_cast<int>(cards_.size()));
    cards_.push_back(card);
    linesCol_->addWidget(card);
    syncPickers();
    updatePreview();
}

void ComboFormScreen::_removeItem(int index) {
    if (index < 0 || index >= static_cast<int>(cards_.size())) return;
    // With exactly two lines the removal is refused and nothing changes. The same minimum is
    // checked again on saving.
    if (state_.lines.size() <= 2) {
        ToastService::show(this, QStringLiteral("El combo debe tener al menos 2 productos"), true);
        return;
    }
    ComboItemCard* card = cards_[static_cast<size_t>(index)];
    linesCol_->removeWidget(card);
    card->hide();
    card->deleteLater();  // its remove button is the sender
    // The card and its line are erased at the same index, which keeps the two lists parallel.
    cards_.erase(cards_.begin() + index);
    state_.lines.erase(state_.lines.begin() + index);
    for (int i = 0; i < static_cast<int>(cards_.size()); ++i) cards_[static_cast<size_t>(i)]->numerar(i);
    syncPickers();
    updatePreview();
}

// ---- preview ----

cpr::ComboDiscount ComboFormScreen::discount() const {
    // The type comes from state_ and not from the selector, which shows no entry for an unknown
    // type. The value is the raw text, left for the pricing code to read.
    cpr::ComboDiscount d;
    d.type = state_.discountType;
    d.value = discountValue_->text();
    return d;
}

cpr::ComboPricingPreview ComboFormScreen::_buildPricingPreview() const {
    return cpr::_buildPricingPreview(state_.lines, state_.productos, discount());
}

// Works out every figure again from the current lines and discount, so it can be called after any
// change. The handlers of the edits call it on each keystroke.
void ComboFormScreen::updatePreview() {
    const cpr::ComboPricingPreview preview = _buildPricingPreview();
    normalTotal_->setText(comboFormMoney(preview.normalTotal));
    comboTotal_->setText(comboFormMoney(preview.comboTotal));
    savings_->setText(comboFormMoney(preview.savings));
    // Card i shows line i of the preview. The double bound stops at the shorter of the two lists
    // if their sizes differ.
    for (size_t i = 0; i < cards_.size() && i < preview.lines.size(); ++i)
        cards_[i]->showFigures(preview.lines[i], comboFormMoney);
}

void ComboFormScreen::updateDiscountLabel() {
    // Types other than "percentage" get the caption for an amount in lempiras, including a stored
    // type the selector does not know.
    const QString label = state_.discountType == QLatin1String("percentage") ? QStringLiteral("Descuento %")
                                                                              : QStringLiteral("Descuento fijo en lempiras");
    discountValueRow_->label()->setText(label);
    discountValue_->setAccessibleName(label);
}

// Must be called after a change of limitedTime, start or end, as the buttons hold plain text that
// does not follow state_. The accessible names repeat the full text so that a screen reader gives
// the date as well.
void ComboFormScreen::updateWindow() {
    window_->setVisible(state_.limitedTime);
    startButton_->setText(QStringLiteral("Inicio: ") + _formatDateTime(state_.start));
    endButton_->setText(QStringLiteral("Fin: ") + _formatDateTime(state_.end));
    startButton_->setAccessibleName(startButton_->text());
    endButton_->setAccessibleName(endButton_->text());
}

// ---- layout ----

bool ComboFormScreen::eventFilter(QObject* watched, QEvent* event) {
    // Just watches the resize and passes the event on, so body_ still handles it as usual.
    if (watched == body_ && event->type() == QEvent::Resize) applyWidth(body_->width());
    return QWidget::eventFilter(watched, event);
}

// Arranges the parts of the form for a given width. At 720 the discount fields and the date
// buttons are side by side while the cards are still narrow; at 760 the cards turn wide too.
void ComboFormScreen::applyWidth(int width) {
    const bool discountWide = width >= 700;
    // An empty grid is filled whatever the flag says, which covers the first call. Later calls do
    // nothing until the limit is crossed.
    if (discountWide != discountWide_ || discountGrid_->count() == 0) {
        discountWide_ = discountWide;
        discountGrid_->removeWidget(discountTypeRow_);
        discountGrid_->removeWidget(discountValueRow_);
        discountGrid_->addWidget(discountTypeRow_, 0, 0, Qt::AlignTop);
        // The second field goes to row 0, column 1 when wide and to row 1, column 0 when narrow.
        discountGrid_->addWidget(discountValueRow_, discountWide ? 0 : 1, discountWide ? 1 : 0, Qt::AlignTop);
        // Set back to 0 in the narrow layout, because an empty column that kept its stretch would
        // still take half of the width.
        discountGrid_->setColumnStretch(1, discountWide ? 1 : 0);
        discountGrid_->setColumnStretch(0, 1);
    }
    if (discountWide != windowWide_ || windowGrid_->count() == 0) {
        windowWide_ = discountWide;
        windowGrid_->removeWidget(startButton_);
        windowGrid_->removeWidget(endButton_);
        windowGrid_->addWidget(startButton_, 0, 0);
        windowGrid_->addWidget(endButton_, windowWide_ ? 0 : 1, windowWide_ ? 1 : 0);
        windowGrid_->setColumnStretch(1, windowWide_ ? 1 : 0);
        windowGrid_->setColumnStretch(0, 1);
    }
    const bool itemsWide = width >= 760;
    if (itemsWide != itemsWide_) {
        itemsWide_ = itemsWide;
        for (ComboItemCard* card : cards_) card->setWide(itemsWide_);
    }
}

// Shows the flags of state_ on screen and must be called after changing loading, saving or
// loadFailed. A failed load shows the form page, not the busy one. Cancel stays usable after a
// failure and is blocked just during a save.
void ComboFormScreen::refresh() {
    stack_->setCurrentIndex(state_.loading ? 0 : 1);
    // Without the products (or the combo) as read the form cannot be saved: a retry first.
    save_->setEnabled(!state_.saving && !state_.loading && !state_.loadFailed);
    cancel_->setEnabled(!state_.saving);
}

// ---- date-times ----

QCoro::Task<void> ComboFormScreen::_pickDateTime(bool forStart) {
    QPointer<ComboFormScreen> self(this);
    // The end picker opens at the end if there is one, otherwise at the start, which is likely to
    // be near. With neither, the current Honduras time is used.
    std::optional<QDateTime> initial = forStart ? state_.start : (state_.end ? state_.end : state_.start);
    const QDateTime base = initial ? backendTimeInHonduras(*initial) : HondurasClock::now();
    // A stored date outside the range opens at its nearest end.
    auto pickDay = DatePickerDialog::pick(this, base.date(), QDate(2020, 1, 1), QDate(2100, 1, 1));
    const std::optional<QDate> day = co_await std::move(pickDay);
    // Cancelling either dialog leaves the dates untouched, since state_ is written only once both
    // day and time are known.
    if (!self || !day) co_return;
    auto pickTime = TimePickerDialog::pick(this, base.time());
    const std::optional<QTime> time = co_await std::move(pickTime);
    if (!self || !time) co_return;
    // Built from hour and minute alone, so seconds are zero. The day and time are taken as
    // Honduras wall-clock values, matching how the buttons show them.
    const QDateTime picked = hondurasWallClock(*day, QTime(time->hour(), time->minute()));
    if (forStart) {
        state_.start = picked;
        // Moving the start past the end pulls the end along, one hour later: with an end at 12:00,
        // a start at 18:00 the same day gives 19:00. Choosing an end does not move the start, and
        // _guardar refuses an end that is not later.
        if (state_.end && *state_.end < picked) state_.end = picked.addSecs(3600);
    } else {
        state_.end = picked;
    }
    updateWindow();
}

// ---- saving ----

Json ComboFormScreen::comboBody() const {
    // Builds the request from state_ and the edits without reporting problems. _guardar checks the
    // input first, and the defaults used here, such as null for a missing product or 0 for an
    // unreadable quantity, would not pass those checks.
    Json items = Json::array();
    for (const cpr::ComboItemInput& line : state_.lines) {
        Json item = Json::object();
        item["product_id"] = line.productId ? Json(*line.productId) : Json(nullptr);
        item["quantity"] = json_readers::parseInteger(line.quantity.trimmed()).value_or(0);
        // Without a manual price the field is sent as null, so a price typed by the user stays
        // distinct from none.
        const auto manual = cpr::_manualComboUnitPrice(line);
        item["combo_unit_price"] = manual ? Json(*manual) : Json(nullptr);
        items.push_back(std::move(item));
    }
    // The shop's own clock, without a zone.
    const auto localIso = [](const QDateTime& t) {
        return backendTimeInHonduras(t).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
    };
    const QString description = description_->toPlainText().trimmed();
    Json body = Json::object();
    body["name"] = name_->text().trimmed().toStdString();
    body["description"] = description.isEmpty() ? Json(nullptr) : Json(description.toStdString());
    // Taken from state_, so a stored type the selector does not know goes back as it came.
    body["discount_type"] = state_.discountType.toStdString();
    body["discount_value"] = static_cast<double>(cpr::_effectiveDiscountValue(discountValue_->text()));
    body["is_active"] = state_.active;
    body["is_limited_time"] = state_.limitedTime;
    // The dates are sent as a pair or not at all: unless the limit is on and both are set, both
    // fields are null.
    const bool window = state_.limitedTime && state_.start && state_.end;
    body["starts_at"] = window ? Json(localIso(*state_.start)) : Json(nullptr);
    body["ends_at"] = window ? Json(localIso(*state_.end)) : Json(nullptr);
    body["items"] = std::move(items);
    return body;
}

QCoro::Task<void> ComboFormScreen::_guardar() {
    // The save button is disabled in these states too, but a second call that still gets here must
    // not send the combo twice.
    if (state_.saving || state_.loading) co_return;
    if (state_.loadFailed) {
        ToastService::show(this, _isEditing() ? kComboCargaFallida : kComboProductosFallidos, true);
        co_return;
    }
    // 1. Every field's check shows its message; any failure stops without a toast.
    bool fieldsOk = nameRow_->validate();
    // validate() stands to the left of &&. On the right it would be skipped after the first
    // failure, and later fields would not show their messages.
    fieldsOk = discountValueRow_->validate() && fieldsOk;
    for (ComboItemCard* card : cards_) fieldsOk = card->validate() && fieldsOk;
    if (!fieldsOk) co_return;

    const auto fail = [this](const QString& text) { ToastService::show(this, text, true); };
    const double d = cpr::_effectiveDiscountValue(discountValue_->text());
    // Repeats the limit on the effective value, the one comboBody sends, while the field's
    // validator checks the text as typed.
    if (state_.discountType == QLatin1String("percentage") && d > 100) {
        fail(QStringLiteral("El descuento porcentual no puede ser mayor a 100%"));
        co_return;
    }
    if (state_.limitedTime) {
        if (!state_.start || !state_.end) {
            fail(QStringLiteral("Debes indicar inicio y fin de vigencia"));
            co_return;
        }
        // Equal times are refused as well, since the window would have no length.
        if (!(*state_.end > *state_.start)) {
            fail(QStringLiteral("La fecha final debe ser mayor a la inicial"));
            co_return;
        }
    }
    const cpr::ComboPricingPreview preview = _buildPricingPreview();
    // Compares the same totals the user sees in the summary. A combo at 520 against a normal price
    // of 500 is refused, while equal totals are accepted.
    if (preview.comboTotal > preview.normalTotal) {
        fail(QStringLiteral("El total del combo no puede ser mayor al precio normal."));
        co_return;
    }
    // Product ids met so far. A second line with the same product stops the save, and the user has
    // to raise the quantity of one line instead.
    QSet<qint64> seen;
    for (const cpr::ComboItemInput& line : state_.lines) {
        if (!line.productId) {
            fail(QStringLiteral("Todos los items deben tener producto"));
            co_return;
        }
        // Blank or unreadable text counts as 0 and is refused along with 0 and negative numbers.
        if (json_readers::parseInteger(line.quantity.trimmed()).value_or(0) < 1) {
            fail(QStringLiteral("La cantidad debe ser al menos 1"));
            co_return;
        }
        if (seen.contains(*line.productId)) {
            fail(QStringLiteral("No repitas el mismo producto en un combo"));
            co_return;
        }
        seen.insert(*line.productId);
    }
    if (state_.lines.size() < 2) {
        fail(QStringLiteral("El combo debe tener al menos 2 productos"));
        co_return;
    }
    // Built before the wait, so the request holds the values that were just checked, whatever is
    // typed while it runs.
    Json body = comboBody();

    state_.saving = true;
    refresh();
    QPointer<ComboFormScreen> self(this);
    CombosService& combos = combos_;
    const bool editing = _isEditing();
    // The 0 is a filler for a new combo and is not sent, as id is used just in the editing branch.
    const qint64 id = id_.value_or(0);
    try {
        if (editing) {
            auto task = combos.actualizarCombo(id, std::move(body));
            co_await std::move(task);
        } else {
            auto task = combos.crearCombo(std::move(body));
            co_await std::move(task);
        }
        if (!self) co_return;
        ToastService::show(this, editing ? QStringLiteral("Combo actualizado") : QStringLiteral("Combo creado"), false,
                           true);
        // The form is released before leaving it. Navigator::go comes last and no member is used
        // after it, because the screen may no longer exist by then.
        state_.saving = false;
        refresh();
        Navigator::go(QStringLiteral("/combos"));
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        // The edits and lines are left as they were, and saving is enabled again below, so the
        // user can correct the form and try once more.
        ToastService::show(this, QStringLiteral("Error al guardar combo: ") + apiErrorText(e), true);
    }
    if (!self) co_return;
    state_.saving = false;
    refresh();
}

#include "moc_combo_form_screen.cpp"

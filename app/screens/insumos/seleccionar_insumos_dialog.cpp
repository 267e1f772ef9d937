/*
 * Lets the user pick supplies with a quantity for each and returns them as a JSON array. Each
 * change of the search text starts a load, and its reply rebuilds the rows. What was typed
 * (`escritos_`) and the quantities above zero (`elegidos_`) are kept by supply id outside the
 * rows, so a choice survives a new search that hides it. refresh() derives the visible page and
 * the confirm button from that state, so it must run after each change to it. show() opens the
 * dialog and reads the result once it ends.
 */
#include "screens/insumos/seleccionar_insumos_dialog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "services/insumos_service.h"
#include "utils/display_text.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/dialog_end_relay.h"
#include "widgets/material_icons.h"
#include "widgets/retry_bar.h"
#include "widgets/scroll_page.h"
#include "widgets/styled_frame.h"

namespace {

// Used twice: as the page size of the request and as the limit on the rows taken from the reply.
constexpr int kMaxInsumos = 100;

// A supply's id: its `id_insumo` as text read as an integer; 0 when absent or not one.
qint64 insumoRowId(const Json& row) {
    // A row that is not an object counts as having no id. Going through text makes 12 and "12" the
    // same id.
    const Json* v = row.is_object() ? json_readers::field(row, "id_insumo") : nullptr;
    if (!v) return 0;
    return json_readers::parseInteger(json_readers::textForm(*v)).value_or(0);
}

// For display: an absent field gives an empty text, and other values their text form.
QString insumoRowText(const Json& row, const char* key) {
    const Json* v = row.is_object() ? json_readers::field(row, key) : nullptr;
    return v ? json_readers::textForm(*v) : QString();
}

// For the result: the value keeps its JSON type, where insumoRowText() would turn it into text.
// Absent gives null.
Json insumoRowValue(const Json& row, const char* key) {
    if (!row.is_object()) return nullptr;
    const auto it = row.find(key);
    return it == row.end() ? Json(nullptr) : *it;
}

}  // namespace

// Accepts a comma as the decimal mark: "2,5" becomes "2.5" and gives 2.5. A comma is thus not a
// thousands separator, and "1,250" gives 1.25. Unreadable text gives 0, which callers treat as not
// chosen.
double SeleccionarInsumosDialog::leerCantidad(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return json_readers::parseDecimal(t).value_or(0.0);
}

SeleccionarInsumosDialog::SeleccionarInsumosDialog(InsumosService& service, QWidget* parent)
    : EndingDialog(parent), service_(service) {
    setObjectName(QStringLiteral("SeleccionarInsumosDialog"));
    // 600 px of content plus the 12 px margin on each side, 624 in all.
    setFixedWidth(600 + 2 * 12);
    QVBoxLayout* col = addTitledColumn(this, QStringLiteral("Seleccionar Insumos Entregados"));
    col->setContentsMargins(12, 12, 12, 12);

    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("Buscar insumo..."));
    search_->setAccessibleName(QStringLiteral("Buscar insumo"));
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), themeIconColor()), QLineEdit::LeadingPosition);
    col->addWidget(search_);

    stack_ = new QStackedWidget(this);
    // The order of adding matters: refresh() addresses the busy page as 0, the empty label as 1
    // and the list as 2.
    stack_->addWidget(busy_indicator::makePage(stack_));
    empty_ = new QLabel(QStringLiteral("No hay insumos disponibles"), stack_);
    empty_->setAlignment(Qt::AlignCenter);
    stack_->addWidget(empty_);
    const ScrollPage list = makeScrollPage(stack_);
    rowsHost_ = list.column;
    rows_ = list.layout;
    rows_->setContentsMargins(0, 0, 0, 0);
    // The stretch stays last because rebuildRows() inserts cards before it, which keeps a short
    // list at the top.
    rows_->addStretch();
    stack_->addWidget(list.scroll);
    // A failed read of the supplies: its error and "Reintentar", never "No hay insumos".
    fallo_ = new RetryBar(stack_);
    stack_->addWidget(fallo_);
    connect(fallo_, &RetryBar::retryRequested, this, [this] { cargarInsumos(); });
    stack_->setMinimumHeight(120);
    stack_->setMaximumHeight(420);
    col->addWidget(stack_, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setAccessibleName(QStringLiteral("Cancelar"));
    cancelar_->setAutoDefault(false);
    confirmar_ = new QPushButton(QStringLiteral("Confirmar"), this);
    confirmar_->setAccessibleName(QStringLiteral("Confirmar"));
    confirmar_->setAutoDefault(false);
    buttons->addWidget(cancelar_);
    buttons->addWidget(confirmar_);
    col->addLayout(buttons);

    // A load starts at each keystroke, without a delay; the sequence number in cargarInsumos()
    // sorts out replies that arrive late.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) {
        busqueda_ = t;
        cargarInsumos();
    });
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirmar_, &QPushButton::clicked, this, &SeleccionarInsumosDialog::confirmar);
    // Must stay after the widgets are built, since refresh() uses the stack, the retry bar and the
    // confirm button. The first load runs with whatever `busqueda_` holds at the start.
    refresh();
    cargarInsumos();
}

SeleccionarInsumosDialog::~SeleccionarInsumosDialog() { end(); }

// Finds only rows now on screen; a supply chosen under an earlier search but not listed gives
// nullptr.
QLineEdit* SeleccionarInsumosDialog::cantidadField(qint64 id) const {
    for (const auto& [rowId, field] : fields_)
        if (rowId == id) return field;
    return nullptr;
}

QCoro::Task<void> SeleccionarInsumosDialog::cargarInsumos() {
    QPointer<SeleccionarInsumosDialog> self(this);
    // Numbers this load. Typing "a" and then "ab" gives 1 and 2; when reply 1 arrives, `seq_` is
    // already 2, so it is dropped and the busy page stays until reply 2.
    const quint64 seq = ++seq_;
    cargando_ = true;
    refresh();
    InsumosService* service = &service_;
    Json reply;
    // Both outcomes are collected in locals first, so that one check after the await covers
    // success and failure before any member is touched.
    QString error;
    try {
        auto task = service->obtenerInsumos(busqueda_, 1, kMaxInsumos);
        reply = co_await std::move(task);
    } catch (const std::exception& e) {
        error = apiErrorMessage(e, QStringLiteral("Error desconocido"));
    }
    // A closed dialog, or a reply to an older search, is dropped.
    if (!self || seq != seq_) co_return;
    cargando_ = false;
    // A reply without a `data` array counts as a failed load, so it is not mistaken for an empty
    // list.
    if (error.isEmpty()) {
        const Json* data = reply.is_object() ? json_readers::field(reply, "data") : nullptr;
        if (!data || !data->is_array()) error = json_readers::kInvalidReply;
    }
    // An empty text clears an earlier error. This has to come before refresh(), which asks the bar
    // whether it has one.
    fallo_->setError(error.isEmpty() ? QString() : QStringLiteral("Error cargando insumos: ") + error);
    if (!error.isEmpty()) {
        ToastService::show(this, QStringLiteral("Error cargando insumos: ") + error, true);
        refresh();
        // Emitted after a failure as well as after a success, but not for a dropped reply.
        emit cargado();
        co_return;
    }
    std::vector<Json> insumos;
    if (const auto it = reply.find("data"); it != reply.end() && it->is_array())
        for (const Json& row : *it) {
            // Holds the limit even if the reply carries more rows than were asked for.
            if (int(insumos.size()) >= kMaxInsumos) break;
            insumos.push_back(row);
        }
    insumos_ = std::move(insumos);
    // Rows first, then the page: rebuildRows() reads the new `insumos_`, and refresh() shows the
    // list or the empty label by the same vector.
    rebuildRows();
    refresh();
    emit cargado();
}

void SeleccionarInsumosDialog::rebuildRows() {
    // The field's parent is its card, so this removes the labels with it. Deletion waits for the
    // event loop, but `fields_` is emptied at once so that no lookup returns a field about to go.
    for (auto& [id, field] : fields_) field->parentWidget()->deleteLater();
    fields_.clear();
    int at = 0;
    for (const Json& row : insumos_) {
        const qint64 id = insumoRowId(row);
        const QString nombre = insumoRowText(row, "nombre");
        const QString unidad = insumoRowText(row, "unidad_medida");
        const double stock = json_readers::tolerantReal(row.is_object() ? json_readers::field(row, "stock_actual")
                                                                         : nullptr)
                                 .value_or(0.0);
        QFrame* card =
            makeStyledFrame(rowsHost_, QStringLiteral("InsumoCard"), outlinedLook(8, QStringLiteral("#E0E0E0")));
        auto* line = new QHBoxLayout(card);
        auto* texts = new QVBoxLayout();
        auto* name = new QLabel(card);
        QFont nf = name->font();
        nf.setBold(true);
        // The bold font is set before the text is measured, so the name is cut at 420 px by its
        // real width; the tooltip carries the full name.
        name->setFont(nf);
        name->setText(name->fontMetrics().elidedText(nombre, Qt::ElideRight, 420));
        name->setToolTip(display_text::plainToolTip(nombre));
        auto* stockLabel = new QLabel(QStringLiteral("Stock: ") + QString::number(stock, 'f', 2) + QLatin1Char(' ') +
                                          unidad,
                                      card);
        stockLabel->setStyleSheet(QStringLiteral("color: grey; font-size: 11px;"));
        texts->addWidget(name);
        texts->addWidget(stockLabel);
        line->addLayout(texts, 1);
        auto* field = new QLineEdit(card);
        field->setFixedWidth(120);
        field->setPlaceholderText(unidad);
        field->setAccessibleName(QStringLiteral("Cantidad ") + nombre);
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        field->setToolTip(QStringLiteral("Cantidad"));
        // What was typed before stays; else the chosen quantity; else empty.
        if (const auto typed = escritos_.find(id); typed != escritos_.end()) {
            // The raw text is restored, not the parsed number, so a half-typed "2," comes back as
            // it was.
            field->setText(typed->second);
        } else {
            for (const auto& [chosenId, cantidad] : elegidos_)
                if (chosenId == id) field->setText(QString::number(cantidad, 'f', 2));
        }
        // textEdited fires for the user's typing only, not for setText(), so filling the field
        // does not count as a change. The id is captured by value because the row it came from is
        // replaced by the next load.
        connect(field, &QLineEdit::textEdited, this, [this, id](const QString& t) { onCantidadChanged(id, t); });
        line->addWidget(field);
        // Counting from 0 puts the new cards in reply order, ahead of old cards still awaiting
        // deletion and of the stretch.
        rows_->insertWidget(at++, card);
        fields_.emplace_back(id, field);
    }
}

// Keeps the text whatever it is, but a choice only while its value is above zero. Typing "2,5" for
// id 7 stores (7, 2.5), changing it to "3" updates that same entry, and clearing it removes the
// entry. An id therefore occurs once at most, in the order of first choice.
void SeleccionarInsumosDialog::onCantidadChanged(qint64 id, const QString& text) {
    escritos_[id] = text;
    const double value = leerCantidad(text);
    auto it = std::find_if(elegidos_.begin(), elegidos_.end(), [id](const auto& e) { return e.first == id; });
    if (value > 0) {
        if (it == elegidos_.end()) elegidos_.emplace_back(id, value);
        else it->second = value;
    } else if (it != elegidos_.end()) {
        elegidos_.erase(it);
    }
    refresh();
}

void SeleccionarInsumosDialog::refresh() {
    // Loading goes before an error, and an error before the rows, so old rows stay hidden during a
    // load and after a failed one.
    if (cargando_) stack_->setCurrentIndex(0);
    else if (fallo_->hasError()) stack_->setCurrentWidget(fallo_);
    else stack_->setCurrentIndex(insumos_.empty() ? 1 : 2);
    // Depends on the choices alone, not on the page shown: quantities entered under an earlier
    // search can be confirmed during a load.
    confirmar_->setEnabled(!elegidos_.empty());
}

void SeleccionarInsumosDialog::confirmar() {
    if (elegidos_.empty()) return;
    Json usos = Json::array();
    for (const auto& [id, cantidad] : elegidos_) {
        const Json* encontrado = nullptr;
        const QString idText = QString::number(id);
        // Name and unit are looked up in the rows now loaded, comparing ids as text. A choice
        // those rows do not contain keeps its id and quantity and gets null for both.
        for (const Json& row : insumos_) {
            const Json* v = row.is_object() ? json_readers::field(row, "id_insumo") : nullptr;
            if ((v ? json_readers::textForm(*v) : QString()) == idText) {
                encontrado = &row;
                break;
            }
        }
        Json uso = Json::object();
        uso["id_insumo"] = id;
        uso["cantidad"] = cantidad;
        uso["nombre"] = encontrado ? insumoRowValue(*encontrado, "nombre") : Json(nullptr);
        uso["unidad_medida"] = encontrado ? insumoRowValue(*encontrado, "unidad_medida") : Json(nullptr);
        usos.push_back(std::move(uso));
    }
    // Stored before accept(), because show() reads it as soon as the dialog has ended.
    resultado_ = std::move(usos);
    accept();
}

// The dialog is not set to delete itself on close, since its result is read after it ends;
// deleteLater() releases it afterwards. If it was destroyed meanwhile, for instance with its
// parent, the pointer is null and the answer is no value.
QCoro::Task<std::optional<Json>> SeleccionarInsumosDialog::show(QWidget* context, InsumosService& service) {
    QPointer<SeleccionarInsumosDialog> dialog = new SeleccionarInsumosDialog(service, context);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    co_await DialogEndRelay::wait(dialog.data());
    std::optional<Json> out;
    if (dialog) {
        out = dialog->resultado();
        dialog->deleteLater();
    }
    co_return out;
}

#include "moc_seleccionar_insumos_dialog.cpp"

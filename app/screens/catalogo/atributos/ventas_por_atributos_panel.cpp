/*
 * Lets the user set up a sales report by date range, category, brand and attribute filters, sends
 * it to ReportesService and shows the reply as summary chips and a table or cards. The filters
 * live in filtros_, and the row widgets are rebuilt from that list whenever a filter is added,
 * removed or given a listed attribute. Edits flow from the widgets into the fields,
 * ejecutarReporte copies those fields into one request, and refreshResults picks the page to show
 * from generating_ and resultados_. setLookups refills the selectors, chips and rows when the
 * screen has new lists.
 */
#include "screens/catalogo/atributos/ventas_por_atributos_panel.h"
#include "core/honduras_clock.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "screens/catalogo/atributos/atributo_select.h"
#include "services/reportes_service.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/fila_fluida.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"
#include "widgets/record_card.h"
#include "widgets/rows_table_model.h"
#include "widgets/searchable_select_field.h"
#include "widgets/styled_frame.h"
#include "widgets/table_cards_view.h"

namespace {

// "Color: Rojo | Talla: M".
QString reporteAtributos(const Json& r) {
    // A row whose "atributos" is missing or not an array gives an empty string. The card factory
    // relies on that to leave out its "Atributos" line, while the table shows a blank cell.
    if (!r.is_object() || !r.contains("atributos") || !r["atributos"].is_array()) return {};
    QStringList parts;
    for (const Json& a : r["atributos"])
        parts << json_readers::textAt(a, "nombre") + QStringLiteral(": ") + json_readers::textAt(a, "valor");
    return parts.join(QStringLiteral(" | "));
}

// Both limits are compared in resizeEvent with the width left inside the margins, not with the
// panel's full width. kScopeBreakpoint also serves as the breakpoint of the results view.
constexpr int kScopeBreakpoint = 900;
constexpr int kRowBreakpoint = 760;

}  // namespace

// Builds the widgets first, then sets the dates, connects the signals and fills the selectors.
// setFechas writes on desde_ and hasta_ and layoutScope walks scopeFields_, so both must come
// after the widgets they use. reportes is kept as a reference and has to outlive the panel.
VentasPorAtributosPanel::VentasPorAtributosPanel(ReportesService& reportes, std::function<QDate()> today,
                                                 QWidget* parent)
    : QFrame(parent), reportes_(reportes), today_(std::move(today)) {
    setFrameLook(this, QStringLiteral("VentasPorAtributosPanel"), outlinedLook(10));
    setAccessibleName(QStringLiteral("Reporte de ventas por atributos"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(10);

    auto* titleRow = new QHBoxLayout();
    auto* icon = new QLabel(MaterialIcons::glyph(QStringLiteral("analytics")), this);
    icon->setFont(MaterialIcons::font(22));
    icon->setAccessibleName(QStringLiteral("Reporte"));
    auto* title = new QLabel(QStringLiteral("Reporte de ventas por atributos"), this);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    title->setFont(bold);
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);
    col->addLayout(titleRow);

    // Range and scope.
    scope_ = new QWidget(this);
    // The icons are drawn in the palette's colour at this moment, so a later palette change does
    // not recolour them by itself.
    const QColor fg = palette().color(QPalette::ButtonText);
    desde_ = new QPushButton(MaterialIcons::icon(QStringLiteral("calendar_today"), fg, 18), QString(), scope_);
    hasta_ = new QPushButton(MaterialIcons::icon(QStringLiteral("calendar_today"), fg, 18), QString(), scope_);
    for (QPushButton* b : {desde_, hasta_}) {
        b->setAutoDefault(false);
        b->setLayoutDirection(Qt::RightToLeft);  // the calendar icon at the end
        b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 6px 8px; }"));
    }
    categoria_ = new QComboBox(scope_);
    marca_ = new QComboBox(scope_);
    scopeFields_ = {new FormFieldRow(QStringLiteral("Fecha desde"), desde_, scope_),
                    new FormFieldRow(QStringLiteral("Fecha hasta"), hasta_, scope_),
                    new FormFieldRow(QStringLiteral("Categoría"), categoria_, scope_),
                    new FormFieldRow(QStringLiteral("Marca"), marca_, scope_)};
    col->addWidget(scope_);
    // Lays the four fields out in a row, as scopeWide_ starts true. The first resizeEvent corrects
    // this if the panel turns out narrow.
    layoutScope();

    chipsRow_ = new QWidget(this);
    new FilaFluida(chipsRow_, 6, 6);
    col->addWidget(chipsRow_);

    rowsHost_ = new QWidget(this);
    rowsColumn_ = new QVBoxLayout(rowsHost_);
    rowsColumn_->setContentsMargins(0, 0, 0, 0);
    col->addWidget(rowsHost_);

    auto* buttons = new QHBoxLayout();
    agregar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), fg, 18), QStringLiteral("Agregar filtro de atributo"), this);
    agregar_->setAccessibleName(agregar_->text());
    agregar_->setAutoDefault(false);
    generar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("analytics"), currentThemeColors().onPrimary, 18),
                               QStringLiteral("Generar reporte"), this);
    generar_->setAccessibleName(generar_->text());
    generar_->setAutoDefault(false);
    // The theme's filled button, drawn by the style sheet whole: a sheet of its own that
    // kept the native frame had the style cache a picture of it for each panel ever made.
    generar_->setProperty("variant", QStringLiteral("primary"));
    buttons->addWidget(agregar_);
    buttons->addWidget(generar_);
    buttons->addStretch();
    col->addLayout(buttons);

    // Results.
    results_ = new QStackedWidget(this);
    results_->addWidget(busy_indicator::makePage(results_, 240, QStringLiteral("Generando reporte")));
    empty_ = new QLabel(QStringLiteral("Todavía no hay resultados para mostrar."), results_);
    empty_->setAlignment(Qt::AlignCenter);
    results_->addWidget(empty_);
    auto* shown = new QWidget(results_);
    auto* shownCol = new QVBoxLayout(shown);
    shownCol->setContentsMargins(0, 0, 0, 0);
    chipsResumen_ = new QWidget(shown);
    new FilaFluida(chipsResumen_, 8, 6);
    // The four labels start blank. refreshResults fills them by index from its arrays of four
    // captions and four values, so the three counts have to change together.
    for (int i = 0; i < 4; ++i) {
        auto* chip = new QLabel(chipsResumen_);
        chip->setTextFormat(Qt::PlainText);
        chip->setStyleSheet(QStringLiteral("QLabel { border: 1px solid palette(mid); border-radius: 12px; padding: 3px 10px; }"));
        chipsResumen_->layout()->addWidget(chip);
        resumenChips_ << chip;
    }
    shownCol->addWidget(chipsResumen_);
    model_ = new RowsTableModel(this);
    model_->setColumns({{QStringLiteral("Producto"), [](const Json& r) { return json_readers::textAt(r, "producto"); }},
                        {QStringLiteral("Categoría"), [](const Json& r) { return json_readers::textAt(r, "categoria"); }},
                        {QStringLiteral("Marca"), [](const Json& r) { return json_readers::textAt(r, "marca"); }},
                        {QStringLiteral("Cantidad"), [](const Json& r) { return json_readers::textAt(r, "cantidad_vendida", QStringLiteral("0")); }},
                        {QStringLiteral("Total"),
                         [](const Json& r) { return QStringLiteral("L ") + json_readers::textAt(r, "total_vendido", QStringLiteral("0")); }},
                        {QStringLiteral("Atributos"), [](const Json& r) { return reporteAtributos(r); }}});
    view_ = new TableCardsView(model_, shown);
    view_->setBreakpoint(kScopeBreakpoint);
    view_->setFitToContent(true);
    view_->table()->setAccessibleName(QStringLiteral("Resultados del reporte"));
    view_->table()->setWordWrap(true);
    view_->table()->horizontalHeader()->setStretchLastSection(false);
    // Column 5 is "Atributos", counting from 0 in the list given to setColumns. Adding or moving a
    // column there means changing this index too.
    view_->table()->setColumnWidth(5, 320);
    view_->table()->setTextElideMode(Qt::ElideRight);
    // Leaves room for three lines of wrapped text plus 8 pixels: with a line spacing of 16 a row
    // is 16 * 3 + 8 = 56 pixels high. Longer attribute lists are cut with an ellipsis.
    view_->table()->verticalHeader()->setDefaultSectionSize(view_->table()->fontMetrics().lineSpacing() * 3 + 8);
    // Builds the narrow form of a row from the same Json the table reads, with the same "0"
    // defaults for quantity and total. A column added to setColumns does not show up here by
    // itself.
    view_->setCardFactory([this](int row, QWidget* parent) -> QWidget* {
        const Json& r = model_->rowAt(row);
        auto* card = new RecordCard(json_readers::textAt(r, "producto"), parent);
        card->addLine(QStringLiteral("Categoría: ") + json_readers::textAt(r, "categoria"));
        card->addLine(QStringLiteral("Marca: ") + json_readers::textAt(r, "marca"));
        card->addLine(QStringLiteral("Cantidad vendida: ") + json_readers::textAt(r, "cantidad_vendida", QStringLiteral("0")));
        card->addLine(QStringLiteral("Total vendido: L ") + json_readers::textAt(r, "total_vendido", QStringLiteral("0")));
        const QString attrs = reporteAtributos(r);
        if (!attrs.isEmpty()) card->addLine(QStringLiteral("Atributos: ") + attrs);
        return card;
    });
    shownCol->addWidget(view_);
    results_->addWidget(shown);
    col->addWidget(results_);

    // The starting range goes from the first day of the current month to today: opened on the
    // 17th, it covers the 1st to the 17th. On the 1st both ends are the same day.
    const QDate hoy = today_ ? today_() : HondurasClock::today();
    setFechas(formatDate(QDate(hoy.year(), hoy.month(), 1)), formatDate(hoy));

    connect(desde_, &QPushButton::clicked, this, [this] { seleccionarFecha(true); });
    connect(hasta_, &QPushButton::clicked, this, [this] { seleccionarFecha(false); });
    connect(categoria_, &QComboBox::currentIndexChanged, this, [this](int) {
        // rebuildScope moves the index while it refills the list. Without this check a refill
        // would overwrite categoriaId_ and emit categoriaCambiada, which asks the screen to load
        // the lookups once more.
        if (updatingCombos_) return;
        const QVariant v = categoria_->currentData();
        // The "Todas" entry carries an invalid QVariant, so it turns into nullopt, meaning no
        // category in the request. Other entries carry their id as text.
        categoriaId_ = v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
        emit categoriaCambiada(categoriaId_);
    });
    connect(marca_, &QComboBox::currentIndexChanged, this, [this](int) {
        if (updatingCombos_) return;
        const QVariant v = marca_->currentData();
        // Unlike the category, a brand is just stored for the next report. No signal is sent,
        // because the lookup lists are reloaded for a category and not for a brand.
        marcaId_ = v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
    });
    connect(agregar_, &QPushButton::clicked, this, [this] { agregarFiltro(); });
    connect(generar_, &QPushButton::clicked, this, [this] { ejecutarReporte(); });

    // No lookups have arrived yet, so both selectors hold just "Todas". refreshResults then shows
    // the empty page, since resultados_ starts as an empty array.
    rebuildScope();
    refreshResults();
}

VentasPorAtributosPanel::~VentasPorAtributosPanel() = default;

// The same yyyy-MM-dd pattern is used by seleccionarFecha to read the text back, so the two must
// stay alike. This text is also what goes into the request.
QString VentasPorAtributosPanel::formatDate(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

QString VentasPorAtributosPanel::normalize(const QString& text) { return text.trimmed().toLower(); }

void VentasPorAtributosPanel::setFechas(const QString& desde, const QString& hasta) {
    fechaDesde_ = desde;
    fechaHasta_ = hasta;
    desde_->setText(desde);
    hasta_->setText(hasta);
}

// Anything that is not an array is replaced by an empty one, so the rebuild steps can loop without
// checking. The filters already entered in filtros_ are kept, and their rows are built again with
// the new attribute options.
void VentasPorAtributosPanel::setLookups(const Json& categorias, const Json& marcas, const Json& atributos,
                                         const QStringList& sugeridos) {
    categorias_ = categorias.is_array() ? categorias : Json::array();
    marcas_ = marcas.is_array() ? marcas : Json::array();
    atributos_ = atributos.is_array() ? atributos : Json::array();
    sugeridos_ = sugeridos;
    rebuildScope();
    rebuildChips();
    rebuildFilterRows();
}

// Refills both selectors while keeping the current choice where it still exists. updatingCombos_
// stays true throughout, because clear() and the first addItem() change the index and would
// otherwise reset categoriaId_ or marcaId_ before findData looks for it.
void VentasPorAtributosPanel::rebuildScope() {
    updatingCombos_ = true;
    // A chosen entry the new lists no longer hold shows as "Todas", and so it is dropped:
    // the report asks for what the selector shows.
    auto fill = [](QComboBox* c, const Json& list, std::optional<QString>& current) {
        c->clear();
        c->addItem(QStringLiteral("Todas"), QVariant());
        for (const Json& e : list) {
            if (!e.is_object()) continue;
            c->addItem(json_readers::textAt(e, "nombre"), json_readers::textAt(e, "id"));
        }
        // Index 0 is "Todas". With a current id of "7", findData returns the position of the entry
        // holding "7", or -1 if it is gone, in which case the index stays 0 and the stored id is
        // cleared.
        int index = 0;
        if (current) {
            const int found = c->findData(*current);
            if (found >= 0) index = found;
            else current.reset();
        }
        c->setCurrentIndex(index);
    };
    fill(categoria_, categorias_, categoriaId_);
    fill(marca_, marcas_, marcaId_);
    updatingCombos_ = false;
}

void VentasPorAtributosPanel::rebuildChips() {
    // The chips are deleted at once, not later as the filter rows are. A chip's click runs
    // agregarFiltro, which rebuilds the rows and not the chips, so that path never deletes the
    // chip that sent it.
    for (QPushButton* c : chips_) delete c;
    chips_.clear();
    for (const QString& name : sugeridos_) {
        auto* chip = new QPushButton(name, chipsRow_);
        chip->setAccessibleName(name);
        chip->setAutoDefault(false);
        chip->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid palette(mid); border-radius: 12px; padding: 3px 10px; }"));
        connect(chip, &QPushButton::clicked, this, [this, name] { agregarFiltro(name); });
        chipsRow_->layout()->addWidget(chip);
        chips_ << chip;
    }
    chipsRow_->setVisible(!chips_.isEmpty());
}

QList<SearchableSelectOption> VentasPorAtributosPanel::atributoOptions() const {
    QList<SearchableSelectOption> out;
    for (const Json& a : atributos_) {
        // An attribute without a readable id cannot be chosen, as the selector works with numeric
        // values, so it is left out of the options.
        const std::optional<qint64> id = json_readers::idOf(a);
        if (!id) continue;
        out.append({*id, json_readers::textAt(a, "nombre"), QString()});
    }
    return out;
}

// Compares trimmed, lower-case names, so " Color " finds "color". The first entry with that name
// decides the result, and nullopt comes back when none matches.
std::optional<qint64> VentasPorAtributosPanel::findAtributoIdByName(const QString& name) const {
    const QString wanted = normalize(name);
    for (const Json& a : atributos_) {
        if (normalize(json_readers::textAt(a, "nombre")) == wanted) return json_readers::idOf(a);
    }
    return std::nullopt;
}

// A suggested name found in atributos_ becomes a filter by id. One not found is kept as a custom
// name, so the suggestion is not lost. Without a suggestion the filter starts blank and
// filtrosParaEnviar leaves it out until it is filled in.
void VentasPorAtributosPanel::agregarFiltro(const std::optional<QString>& sugerido) {
    Filtro f;
    if (sugerido) {
        f.atributoId = findAtributoIdByName(*sugerido);
        if (!f.atributoId) f.nombre = *sugerido;
    }
    filtros_.push_back(f);
    rebuildFilterRows();
}

// The erase shifts the later filters down by one, while the row handlers hold fixed positions.
// Rebuilding the rows right away gives them the right positions again: after removing 0 of three,
// the old filter 2 is handled as 1.
void VentasPorAtributosPanel::quitarFiltro(int index) {
    if (index < 0 || index >= static_cast<int>(filtros_.size())) return;
    filtros_.erase(filtros_.begin() + index);
    rebuildFilterRows();
}

// Recreates the row widgets from filtros_, which is the source of truth. Text typed so far
// survives because the edits copy it there on each change. The two lists have the same size and
// order once this returns.
void VentasPorAtributosPanel::rebuildFilterRows() {
    // The old rows may be the sender of the change being handled: they go later.
    for (RowWidgets& w : rows_) {
        w.card->hide();
        w.card->deleteLater();
    }
    rows_.clear();
    const QList<SearchableSelectOption> options = atributoOptions();
    const QColor fg = palette().color(QPalette::ButtonText);
    for (size_t i = 0; i < filtros_.size(); ++i) {
        const Filtro& f = filtros_[i];
        RowWidgets w;
        w.card = makeStyledFrame(rowsHost_, QStringLiteral("FiltroAtributo"), outlinedLook(8));
        SearchableSelectField::Params p = atributo_select::params(QStringLiteral("Atributo"), options);
        p.value = f.atributoId;
        // The custom name doubles as the selector's label. It is empty when the filter was chosen
        // by id.
        p.selectedLabel = f.nombre;
        p.onChanged = [this, i](qint64 value) {
            // A replaced row lives on until the event loop deletes it, so its position may lie
            // past the end of a list that has since become shorter.
            if (i >= filtros_.size()) return;
            filtros_[i].atributoId = value;
            // An attribute of the list and a custom name exclude each other. Choosing one clears
            // the name, and the rebuild then shows the name edit empty and disabled.
            filtros_[i].nombre.clear();
            rebuildFilterRows();
        };
        w.atributo = new SearchableSelectField(p, w.card);
        w.nombre = new QLineEdit(f.nombre, w.card);
        w.nombre->setEnabled(!f.atributoId);
        w.valor = new QLineEdit(f.valor, w.card);
        w.quitar = new QToolButton(w.card);
        w.quitar->setIcon(MaterialIcons::icon(QStringLiteral("delete"), fg, 20));
        w.quitar->setToolTip(QStringLiteral("Quitar filtro"));
        w.quitar->setAccessibleName(QStringLiteral("Quitar filtro"));
        auto* nombreRow = new FormFieldRow(QStringLiteral("Nombre personalizado"), w.nombre, w.card);
        auto* valorRow = new FormFieldRow(QStringLiteral("Valor"), w.valor, w.card);
        if (rowsWide_) {
            auto* l = new QHBoxLayout(w.card);
            l->addWidget(w.atributo, 2);
            l->addWidget(nombreRow, 1);
            l->addWidget(valorRow, 1);
            l->addWidget(w.quitar, 0, Qt::AlignBottom);
        } else {
            auto* l = new QVBoxLayout(w.card);
            l->addWidget(w.atributo);
            l->addWidget(nombreRow);
            l->addWidget(valorRow);
            l->addWidget(w.quitar, 0, Qt::AlignRight);
        }
        // Typing updates the filter in place and does not rebuild the rows, since a rebuild would
        // replace the edit and take the focus away at each key. The connection is made after the
        // text is set, so building a row does not trigger it.
        connect(w.nombre, &QLineEdit::textChanged, this, [this, i](const QString& text) {
            if (i >= filtros_.size()) return;
            filtros_[i].nombre = text;
            // A name with real text replaces the chosen attribute. Blanks alone do not count as a
            // name, in line with the trimming in filtrosParaEnviar.
            if (!text.trimmed().isEmpty()) filtros_[i].atributoId.reset();
        });
        connect(w.valor, &QLineEdit::textChanged, this, [this, i](const QString& text) {
            if (i < filtros_.size()) filtros_[i].valor = text;
        });
        connect(w.quitar, &QToolButton::clicked, this, [this, i] { quitarFiltro(static_cast<int>(i)); });
        rowsColumn_->addWidget(w.card);
        rows_.push_back(w);
    }
}

SearchableSelectField* VentasPorAtributosPanel::atributoField(int i) const {
    // Positions outside the rows give nullptr, as in the three accessors that follow. The pointers
    // last until the next rebuildFilterRows, so callers should fetch them again after a change.
    return i >= 0 && i < static_cast<int>(rows_.size()) ? rows_[i].atributo : nullptr;
}
QLineEdit* VentasPorAtributosPanel::nombreEdit(int i) const {
    return i >= 0 && i < static_cast<int>(rows_.size()) ? rows_[i].nombre : nullptr;
}
QLineEdit* VentasPorAtributosPanel::valorEdit(int i) const {
    return i >= 0 && i < static_cast<int>(rows_.size()) ? rows_[i].valor : nullptr;
}
QToolButton* VentasPorAtributosPanel::quitarButton(int i) const {
    return i >= 0 && i < static_cast<int>(rows_.size()) ? rows_[i].quitar : nullptr;
}

QStringList VentasPorAtributosPanel::chipTexts() const {
    QStringList out;
    for (QLabel* c : resumenChips_) out << c->text();
    return out;
}

QWidget* VentasPorAtributosPanel::currentResultPage() const { return results_->currentWidget(); }

// Builds the request's filters from trimmed texts. Attribute 3 with " Rojo " becomes
// {"atributo_id": 3, "valor": "Rojo"}, while a row with a blank value, or with neither attribute
// nor name, is skipped without a message. With no usable row the result is an empty array.
Json VentasPorAtributosPanel::filtrosParaEnviar() const {
    Json out = Json::array();
    for (const Filtro& f : filtros_) {
        Json o = Json::object();
        if (f.atributoId) o["atributo_id"] = *f.atributoId;
        const QString nombre = f.nombre.trimmed();
        if (!nombre.isEmpty()) o["nombre"] = nombre.toStdString();
        const QString valor = f.valor.trimmed();
        o["valor"] = valor.toStdString();
        if (valor.isEmpty() || !(o.contains("atributo_id") || o.contains("nombre"))) continue;
        out.push_back(std::move(o));
    }
    return out;
}

// Opens the picker without blocking and returns it while it is still on screen. The dialog deletes
// itself on closing, so the caller must not delete it or keep the pointer for later.
QDialog* VentasPorAtributosPanel::seleccionarFecha(bool desde) {
    const QString current = desde ? fechaDesde_ : fechaHasta_;
    QDate initial = QDate::fromString(current, QStringLiteral("yyyy-MM-dd"));
    // The stored text may be anything passed to setFechas, so a text that does not parse opens the
    // picker at today instead.
    if (!initial.isValid()) initial = today_ ? today_() : HondurasClock::today();
    auto* picker = new DatePickerDialog(initial, QDate(2020, 1, 1), QDate(2100, 1, 1), this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<DatePickerDialog> p(picker);
    connect(picker, &QDialog::accepted, this, [this, p, desde] {
        if (!p || !p->picked()) return;
        const QString text = formatDate(*p->picked());
        // Just the chosen end changes, and the other is passed back as it stands at that moment,
        // not as it was when the dialog opened.
        if (desde) setFechas(text, fechaHasta_);
        else setFechas(fechaDesde_, text);
    });
    picker->open();
    return picker;
}

QCoro::Task<void> VentasPorAtributosPanel::ejecutarReporte() {
    // One report runs at a time. A second call while the first waits returns at once, which also
    // covers callers other than the disabled button.
    if (generating_) co_return;
    generating_ = true;
    refreshResults();
    // The panel can be destroyed while the request is pending. self tells that after the wait, and
    // no member may be touched before it has been checked.
    QPointer<VentasPorAtributosPanel> self(this);
    ReportesService& reportes = reportes_;
    // The filters and choices are copied before the wait, so edits made meanwhile belong to the
    // next report and not to this one.
    Json filtros = filtrosParaEnviar();
    const std::optional<QString> categoria = categoriaId_;
    const std::optional<QString> marca = marcaId_;
    const QString desde = fechaDesde_;
    const QString hasta = fechaHasta_;
    try {
        auto task = reportes.obtenerVentasPorAtributos(std::move(filtros), categoria, desde, hasta, marca);
        const Json reply = co_await std::move(task);
        if (!self) co_return;
        // A missing or null "data" counts as no results and a missing or null "resumen" as no
        // figures, so neither is an error. A value of another type is.
        const Json data = reply.contains("data") && !reply["data"].is_null() ? reply["data"] : Json::array();
        const Json resumen = reply.contains("resumen") && !reply["resumen"].is_null() ? reply["resumen"] : Json::object();
        // Both shapes are checked before either field is assigned. A bad reply therefore leaves
        // the previous rows and their summary together, and they are shown again once the error
        // message is out.
        if (!data.is_array()) throw JsonReadError(QStringLiteral("los resultados del reporte no son una lista"));
        if (!resumen.is_object()) throw JsonReadError(QStringLiteral("el resumen del reporte no es un objeto"));
        resultados_ = data;
        resumen_ = resumen;
    } catch (const std::exception& e) {
        if (!self) co_return;
        ToastService::show(this, QStringLiteral("Error generando reporte: ") + apiErrorText(e), true);
    }
    if (!self) co_return;
    generating_ = false;
    refreshResults();
}

// Brings the button and the page in line with generating_ and resultados_, and has to be called
// after either changes. The busy page goes first, so old rows are hidden while a new report runs.
void VentasPorAtributosPanel::refreshResults() {
    generar_->setEnabled(!generating_);
    if (generating_) {
        results_->setCurrentIndex(0);
        return;
    }
    // Without rows the summary chips are not shown, even if the reply carried figures. The model
    // keeps its old rows, but their page is hidden.
    if (resultados_.empty()) {
        results_->setCurrentIndex(1);
        return;
    }
    const QString labels[] = {QStringLiteral("Productos"), QStringLiteral("Ventas"), QStringLiteral("Unidades"),
                              QStringLiteral("Total")};
    const QString values[] = {json_readers::textAt(resumen_, "productos", QStringLiteral("0")),
                              json_readers::textAt(resumen_, "ventas_distintas", QStringLiteral("0")),
                              json_readers::textAt(resumen_, "unidades_vendidas", QStringLiteral("0")),
                              QStringLiteral("L ") + json_readers::textAt(resumen_, "total_vendido", QStringLiteral("0"))};
    for (int i = 0; i < 4; ++i) {
        resumenChips_[i]->setText(labels[i] + QStringLiteral(": ") + values[i]);
        resumenChips_[i]->setAccessibleName(resumenChips_[i]->text());
    }
    model_->setRows(resultados_);
    results_->setCurrentIndex(2);
}

void VentasPorAtributosPanel::layoutScope() {
    // A widget takes a new layout only after its old one is gone. Deleting the layout leaves the
    // fields alive, since they belong to scope_, and they are added to the new one below.
    delete scope_->layout();
    QBoxLayout* l = scopeWide_ ? static_cast<QBoxLayout*>(new QHBoxLayout(scope_))
                               : static_cast<QBoxLayout*>(new QVBoxLayout(scope_));
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : scopeFields_) l->addWidget(w, 1);
}

void VentasPorAtributosPanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // 28 is the sum of the left and right margins of 14 set in the constructor. The fields go side
    // by side from a contents width of 928, as 928 - 28 = 900.
    const int inner = contentsRect().width() - 28;
    const bool scopeWide = inner >= kScopeBreakpoint;
    if (scopeWide != scopeWide_) {
        scopeWide_ = scopeWide;
        layoutScope();
    }
    // Filter rows are measured with 24 pixels less, so they switch at an inner width of 784.
    // Rebuilding happens just when the limit is crossed, because it replaces the edits and would
    // take the focus on every step of a resize.
    const bool rowsWide = inner - 24 >= kRowBreakpoint;
    if (rowsWide != rowsWide_) {
        rowsWide_ = rowsWide;
        rebuildFilterRows();
    }
}

#include "moc_ventas_por_atributos_panel.cpp"

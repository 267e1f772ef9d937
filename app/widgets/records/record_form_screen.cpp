/*
 * Builds a create or edit form from a RecordFormConfig: one editor per configured field, on a
 * stack of a busy page, the form and a failed-load page. cargar() reads the record and the option
 * lists and fill() puts the record into the widgets; guardar() validates, gathers the fields with
 * valores() and sends them. Flags such as `loading_`, `saving_`, `loadFailed_` and `stored_` hold
 * the state, and refresh() derives the visible page and the buttons from them, so a change of flag
 * needs a refresh() after it. The asynchronous methods are coroutines that can outlast the screen:
 * they keep a QPointer and test it after a wait before touching members.
 */
#include "widgets/records/record_form_screen.h"
#include "core/honduras_clock.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/http_client.h"
#include "core/json_cast.h"
#include "core/navigator.h"
#include "core/record_replies.h"
#include "core/record_values.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "widgets/busy_indicator.h"
#include "widgets/choice_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"
#include "widgets/retry_bar.h"
#include "widgets/time_picker_dialog.h"
#include "widgets/title_bar.h"

namespace record_fields {

// The three values fill the first members of RecordField by position. `requerido` makes check()
// answer "Requerido" when the trimmed text is empty.
RecordField requerido(std::string clave, QString etiqueta, RecordField::Kind kind) {
    RecordField f{kind, std::move(clave), std::move(etiqueta)};
    f.requerido = true;
    return f;
}

// withDateButton() adds the button to fields of kind Text. An invalid `inicial` formats to an
// empty string, and the constructor then prefills nothing.
RecordField fecha(std::string clave, QString etiqueta, QString boton, QDate inicial) {
    RecordField f = requerido(std::move(clave), std::move(etiqueta));
    f.botonFecha = std::move(boton);
    f.textoInicial = inicial.toString(QStringLiteral("yyyy-MM-dd"));
    return f;
}

// `leer` may be empty: fill() then falls back on record_values::activo.
RecordField activo(std::function<bool(const Json&)> leer) {
    RecordField f{RecordField::Kind::Switch, "activo", QStringLiteral("Activo")};
    f.leerSwitch = std::move(leer);
    return f;
}

// Without `inicial` the first option is the default; an empty option list gives an empty default,
// because value(0) returns an empty string past the end.
RecordField eleccion(std::string clave, QString etiqueta, QStringList opciones, QString inicial) {
    RecordField f{RecordField::Kind::Choice, std::move(clave), std::move(etiqueta)};
    f.textoInicial = inicial.isEmpty() ? opciones.value(0) : inicial;
    // The same default serves an edited record whose value is missing or null, where fill() uses
    // it.
    f.siFalta = f.textoInicial;
    // Moved last, since the default above is read from the list.
    f.opciones = std::move(opciones);
    return f;
}

}  // namespace record_fields


// guard_ reads its setting from config_, not from the parameter, which has been moved from by
// then. The body builds the widgets, connects them, writes the initial texts and only then starts
// the load, which relies on all of them.
RecordFormScreen::RecordFormScreen(RecordFormConfig config, std::optional<qint64> id, QWidget* parent)
    : QWidget(parent), config_(std::move(config)), id_(id), guard_(config_.textos.revisar) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    QString titulo = editing() ? config_.textos.tituloEditar : config_.textos.tituloCrear;
    // Tests the id itself, not editing(): the single record read with `obtenerUnico` is edited
    // without one. "Editar Deducción #" becomes "Editar Deducción #5".
    if (id_ && config_.textos.tituloConId) titulo += QString::number(*id_);
    const BackTitleBar bar = makeBackTitleBar(titulo, this);
    back_ = bar.back;
    title_ = bar.title;
    col->addLayout(bar.row);
    if (config_.botones.flecha == RecordFormConfig::Flecha::Ninguna) {
        // The form's heading only: a form opened by path has nothing to go back to.
        back_->hide();
        title_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        bar.row->setContentsMargins(12, 8, 12, 0);
    }

    // refresh() picks pages by number: 0 busy, 1 form, 2 failed load. The pages must be added in
    // that order, the last one by makeRetryPage().
    stack_ = new QStackedWidget(this);
    stack_->addWidget(busy_indicator::makePage(stack_));
    auto* formPage = new QWidget(stack_);
    auto* formCol = new QVBoxLayout(formPage);
    // The scroll area takes the page once it is filled (not empty, as makeScrollPage hands
    // it over): the pairs laid out by the page's width are fitted to that first size.
    auto* scroll = new QScrollArea(formPage);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    body->setMaximumWidth(720);
    auto* fields = new QVBoxLayout(body);
    fields->setSpacing(12);
    body_ = body;
    fields_ = fields;
    // A failed option list is told above the fields it fills, with "Reintentar".
    opcionesBar_ = new RetryBar(body);
    fields->addWidget(opcionesBar_);
    connect(opcionesBar_, &RetryBar::retryRequested, this, [this] { retryOpciones(); });
    // The row still waiting for its second field, or null when no pair is open.
    QBoxLayout* openPair = nullptr;
    if (config_.dosColumnasDesde > 0) {
        // The 720 px limit suits a single column and is lifted when the fields may stand in two.
        body->setMaximumWidth(QWIDGETSIZE_MAX);
        auto* host = new QWidget(body);
        columnas_ = new QGridLayout(host);
        columnas_->setContentsMargins(0, 0, 0, 0);
        columnas_->setHorizontalSpacing(16);
        columnas_->setVerticalSpacing(12);
        fields->addWidget(host);
    }

    for (const RecordField& f : config_.campos) {
        Editor e{f};
        switch (f.kind) {
        case RecordField::Kind::Text:
        case RecordField::Kind::Decimal: {
            auto* line = new QLineEdit(body);
            if (f.kind == RecordField::Kind::Decimal) line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            line->setReadOnly(f.soloLectura);
            // Enter in a one-line field saves. The returned task is dropped here and in the other
            // handlers: a QCoro task starts at once and goes on without being awaited.
            connect(line, &QLineEdit::returnPressed, this, [this] { guardar(); });
            e.widget = line;
            break;
        }
        case RecordField::Kind::Lines: {
            auto* text = new QPlainTextEdit(body);
            // Tab moves on to the next field instead of writing a tab into the text.
            text->setTabChangesFocus(true);
            // The height follows the font: 3 lines at a spacing of 16 px give 3 * 16 + 14 = 62 px.
            text->setFixedHeight(text->fontMetrics().lineSpacing() * f.lineas + 14);
            // Fixed in height: a row that claims to grow spreads its label away from the box.
            text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            e.widget = text;
            break;
        }
        case RecordField::Kind::Choice: {
            auto* choice = new ChoiceField(body);
            choice->setTextEntries(f.opciones);
            e.widget = choice;
            break;
        }
        case RecordField::Kind::Switch: {
            // The box carries its own label, so below it gets no FormFieldRow and, with that, no
            // validator.
            auto* box = new QCheckBox(f.etiqueta, body);
            box->setAccessibleName(f.etiqueta);
            box->setChecked(f.inicial);
            e.widget = box;
            break;
        }
        case RecordField::Kind::Date: {
            auto* line = new QLineEdit(body);
            // Typing is shut off; the text comes from the picker, the initial text or fill().
            line->setReadOnly(true);
            line->setPlaceholderText(QStringLiteral("yyyy-MM-dd"));
            // A field that takes a date only while empty shows no calendar icon, and elegirFecha()
            // turns away a filled one.
            if (!f.fechaSoloVacia) {
                QAction* pick = line->addAction(
                    MaterialIcons::icon(QStringLiteral("calendar_today"), palette().color(QPalette::Text), 18),
                    QLineEdit::TrailingPosition);
                pick->setToolTip(QStringLiteral("Seleccionar fecha"));
                connect(pick, &QAction::triggered, this, [this, clave = f.clave] { elegirFecha(clave); });
            }
            // A click, Enter or the space bar on the field opens the picker.
            line->installEventFilter(this);
            // Marks the line for eventFilter() and tells it which field to open.
            line->setProperty("recordDate", QString::fromStdString(f.clave));
            e.widget = line;
            break;
        }
        case RecordField::Kind::Tile: {
            auto* tile = new QPushButton(
                MaterialIcons::icon(QStringLiteral("calendar_today"), palette().color(QPalette::ButtonText), 18),
                f.marcador, body);
            tile->setAccessibleName(f.etiqueta);
            // In a dialog this keeps Enter for the save button instead of pressing the tile.
            tile->setAutoDefault(false);
            tile->setStyleSheet(QStringLiteral("text-align: left; padding: 6px 10px;"));
            connect(tile, &QPushButton::clicked, this, [this, clave = f.clave] { elegirTile(clave); });
            e.widget = tile;
            break;
        }
        case RecordField::Kind::Time: {
            auto* tile = new QPushButton(
                MaterialIcons::icon(QStringLiteral("schedule"), palette().color(QPalette::ButtonText), 18), f.marcador,
                body);
            tile->setAccessibleName(f.etiqueta);
            tile->setAccessibleDescription(f.marcador);
            tile->setAutoDefault(false);
            tile->setStyleSheet(QStringLiteral("text-align: left; padding: 6px 10px;"));
            connect(tile, &QPushButton::clicked, this, [this, clave = f.clave] { elegirHora(clave); });
            e.widget = tile;
            break;
        }
        }
        QWidget* box = e.widget;
        if (f.kind != RecordField::Kind::Switch) {
            // withDateButton() may wrap the widget and sets `e.dateButton`, so it has to run
            // before the editor is stored.
            e.row = new FormFieldRow(f.etiqueta, withDateButton(e, body), body);
            box = e.row;
            if (!f.nota.isEmpty()) {
                // The note under the field, inside its row so that a pair keeps it.
                e.nota = new QLabel(f.nota, e.row);
                e.nota->setWordWrap(true);
                e.nota->setProperty("role", QStringLiteral("hint"));
                QFont small = e.nota->font();
                // A font sized in pixels reports -1 points and is left alone; one of 10 points
                // becomes 9.
                if (small.pointSizeF() > 0) small.setPointSizeF(small.pointSizeF() * 0.9);
                e.nota->setFont(small);
                e.row->layout()->addWidget(e.nota);
            }
        }
        // Four placements: the grid, the second half of an open pair, the first half of a new one,
        // or a line of its own. In the grid `pareja` has no effect.
        if (columnas_) {
            e.box = box;  // placed by placeColumns()
        } else if (openPair) {
            // Each at its own height, on top: a row stretched to its neighbour's height
            // would spread its caption away from its field.
            openPair->addWidget(box, 1, Qt::AlignTop);
            // Both halves name the shared holder as their box, so a widget inserted after either
            // goes below the whole pair, and parejaEnFila() answers for both.
            e.box = openPair->parentWidget();
            openPair = nullptr;
        } else if (f.pareja) {
            // The next field joins this row whatever its own `pareja` says; when no field follows,
            // the row keeps one.
            auto* holder = new QWidget(body);
            auto* pair = new QBoxLayout(QBoxLayout::LeftToRight, holder);
            pair->setContentsMargins(0, 0, 0, 0);
            pair->setSpacing(12);
            pair->addWidget(box, 1, Qt::AlignTop);
            pairs_.append(pair);
            fields->addWidget(holder);
            openPair = pair;
            e.box = holder;
        } else {
            fields->addWidget(box);
            e.box = box;
        }
        // The list takes a copy, so widget, row, note and box must all be set by now.
        editors_.append(e);
    }
    // Waits for the last editor, because the split into halves depends on their number.
    if (columnas_) placeColumns();
    // Set before the scroll area takes the body, so that the first resize already lays out the
    // pairs.
    body->installEventFilter(this);
    // The validator finds its editor by key when it runs; the loop's own reference would not last.
    for (const Editor& e : editors_)
        if (e.row) e.row->setValidator([this, clave = e.field.clave] { return check(*editor(clave)); });

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    save_ = new QPushButton(editing() ? config_.textos.guardarEditar : config_.textos.guardarCrear, body);
    if (!config_.botones.iconoGuardar.isEmpty())
        save_->setIcon(MaterialIcons::icon(config_.botones.iconoGuardar, palette().color(QPalette::ButtonText), 18));
    save_->setAccessibleName(save_->text());
    save_->setDefault(true);
    cancel_ = new QPushButton(config_.textos.segundoBoton, body);
    cancel_->setAccessibleName(config_.textos.segundoBoton);
    if (!config_.botones.estiloSegundo.isEmpty()) cancel_->setProperty("variant", config_.botones.estiloSegundo);
    cancel_->setAutoDefault(false);
    buttons->addWidget(save_);
    buttons->addWidget(cancel_);
    // The stretch before the buttons pushes a lone save button to the right; with two buttons a
    // second stretch centres them.
    if (config_.botones.sinSegundo) cancel_->hide();
    else buttons->addStretch();
    fields->addLayout(buttons);
    fields->addStretch();
    scroll->setWidget(body);
    formCol->addWidget(scroll);
    stack_->addWidget(formPage);
    makeRetryPage();
    col->addWidget(stack_, 1);

    connect(save_, &QPushButton::clicked, this, [this] { guardar(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { leave(); });
    connect(back_, &QToolButton::clicked, this, [this] { leaveBack(); });

    // Only a new record starts from `textoInicial`; an edited one gets its texts from fill().
    // Tiles, times and switches match none of the casts and are skipped.
    if (!editing())
        for (const Editor& e : editors_) {
            if (e.field.textoInicial.isEmpty()) continue;
            if (auto* line = qobject_cast<QLineEdit*>(e.widget)) line->setText(e.field.textoInicial);
            else if (auto* text = qobject_cast<QPlainTextEdit*>(e.widget)) text->setPlainText(e.field.textoInicial);
            else if (auto* choice = qobject_cast<ChoiceField*>(e.widget)) choice->setValue(e.field.textoInicial.toStdString());
        }
    // A new form without option lists has nothing to wait for and shows its fields at once.
    loading_ = editing() || static_cast<bool>(config_.listas.leer);
    // Runs before cargar(), so the busy page is up while the first request is out.
    refresh();
    if (loading_) cargar();
}

RecordFormScreen::~RecordFormScreen() = default;

QString RecordFormScreen::title() const { return title_->text(); }

// Null for an unknown key and for a field without a note.
QLabel* RecordFormScreen::nota(const std::string& clave) const {
    const Editor* e = editor(clave);
    return e ? e->nota : nullptr;
}

// Several widgets after one field keep the order of the calls: `placedAfter_` remembers the last
// one, so inserting A and then B after a field gives field, A, B. An unknown key does nothing, and
// the widget keeps its parent.
void RecordFormScreen::insertarDespues(const std::string& clave, QWidget* widget) {
    const Editor* e = editor(clave);
    if (!e || !e->box) return;
    const QString key = QString::fromStdString(clave);
    QWidget* after = placedAfter_.value(key, e->box);
    widget->setParent(body_);
    fields_->insertWidget(fields_->indexOf(after) + 1, widget);
    placedAfter_.insert(key, widget);
}

// False also for an unknown key, a field outside any pair and a form laid out in columns, where no
// pair is made.
bool RecordFormScreen::parejaEnFila(const std::string& clave) const {
    const Editor* e = editor(clave);
    if (!e || !e->box) return false;
    for (QBoxLayout* pair : pairs_)
        if (pair->parentWidget() == e->box) return pair->direction() == QBoxLayout::LeftToRight;
    return false;
}

// The two limits differ at the edge: pairs stand side by side from `anchoPareja` on, while the
// second column needs more than `dosColumnasDesde`. The grid is rebuilt only when the width
// crosses its limit, not on each resize.
void RecordFormScreen::layoutPairs() {
    // The form's own width decides, not the window's.
    const bool row = body_->width() >= config_.anchoPareja;
    for (QBoxLayout* pair : pairs_) pair->setDirection(row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (columnas_ && (body_->width() > config_.dosColumnasDesde) != dosColumnas_) {
        dosColumnas_ = !dosColumnas_;
        placeColumns();
    }
}

void RecordFormScreen::placeColumns() {
    // Taken out first, so that adding a box again does not leave it in two cells.
    for (const Editor& e : editors_) columnas_->removeWidget(e.box);
    // Rounded up, so the left column gets the odd field. With 7 fields in two columns half is 4:
    // fields 0 to 3 go left, and field 5 lands in row 5 % 4 = 1, column 5 / 4 = 1. In one column
    // half is 7 and each field falls in column 0. Without fields half is 0, but the loop that
    // divides by it does not run.
    const int half = dosColumnas_ ? static_cast<int>(editors_.size() + 1) / 2 : static_cast<int>(editors_.size());
    for (int i = 0; i < editors_.size(); ++i)
        columnas_->addWidget(editors_[i].box, i % half, i / half, Qt::AlignTop);
    columnas_->setColumnStretch(0, 1);
    // A stretch of 0 gives the emptied second column's width back to the first.
    columnas_->setColumnStretch(1, dosColumnas_ ? 1 : 0);
}

bool RecordFormScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == body_ && event->type() == QEvent::Resize) layoutPairs();
    auto* line = qobject_cast<QLineEdit*>(watched);
    if (line && line->property("recordDate").isValid()) {
        bool open = event->type() == QEvent::MouseButtonRelease;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            open = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
        }
        if (open) {
            elegirFecha(line->property("recordDate").toString().toStdString());
            // The key press is consumed and goes no further; the mouse release is passed on, so
            // the line edit ends its own click handling.
            return event->type() == QEvent::KeyPress;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Takes the key of a Date or a Tile field and hands the latter to elegirTile(). Any other kind, an
// unknown key or a running save ends it without a dialog.
QCoro::Task<void> RecordFormScreen::elegirFecha(std::string clave) {
    const Editor* e = editor(clave);
    if (e && e->field.kind == RecordField::Kind::Tile) {
        auto tile = elegirTile(clave);
        co_await std::move(tile);
        co_return;
    }
    if (!e || e->field.kind != RecordField::Kind::Date || saving_) co_return;
    // The form can close while the picker is open. Only this guarded pointer is used after the
    // wait, never `e` or a member.
    QPointer<QLineEdit> line = static_cast<QLineEdit*>(e->widget);
    if (e->field.fechaSoloVacia && !line->text().trimmed().isEmpty()) co_return;
    // The picker opens at today even when the field already holds a date.
    const QDate today = hoy();
    const QDate minimum = e->field.fechaMinima.isValid() ? e->field.fechaMinima : QDate(1950, 1, 1);
    // Without its own limits the field runs from 1950 to 1 January five years ahead: in 2025 the
    // last day offered is 2030-01-01.
    const QDate maximum = e->field.fechaMaxima.isValid() ? e->field.fechaMaxima : QDate(today.year() + 5, 1, 1);
    auto pick = DatePickerDialog::pick(this, today, minimum, maximum);
    const std::optional<QDate> day = co_await std::move(pick);
    // No day means the picker was cancelled, and the field keeps its text.
    if (!line || !day) co_return;
    line->setText(day->toString(QStringLiteral("yyyy-MM-dd")));
}

// The configuration's own wording gets the exception and the operation and replaces the whole
// text; otherwise the prefix is joined as it stands, so it must end in ": " itself.
QString RecordFormScreen::failureText(const std::exception& e, const QString& operacion) const {
    return config_.textos.error ? config_.textos.error(e, operacion) : operacion + apiErrorText(e);
}

// The first field with the key wins, so keys should be unique. The pointer leads into `editors_`,
// which the constructor fills, and nothing may be appended to it while one is held.
const RecordFormScreen::Editor* RecordFormScreen::editor(const std::string& clave) const {
    for (const Editor& e : editors_)
        if (e.field.clave == clave) return &e;
    return nullptr;
}

FormFieldRow* RecordFormScreen::row(const std::string& clave) const {
    const Editor* e = editor(clave);
    return e ? e->row : nullptr;
}
// Also gives the line behind a Decimal or a Date field. Like its neighbours it answers null both
// for an unknown key and for a field with another widget.
QLineEdit* RecordFormScreen::lineEdit(const std::string& clave) const {
    const Editor* e = editor(clave);
    return e ? qobject_cast<QLineEdit*>(e->widget) : nullptr;
}
QPlainTextEdit* RecordFormScreen::textEdit(const std::string& clave) const {
    const Editor* e = editor(clave);
    return e ? qobject_cast<QPlainTextEdit*>(e->widget) : nullptr;
}
ChoiceField* RecordFormScreen::choice(const std::string& clave) const {
    const Editor* e = editor(clave);
    return e ? qobject_cast<ChoiceField*>(e->widget) : nullptr;
}
QCheckBox* RecordFormScreen::toggle(const std::string& clave) const {
    const Editor* e = editor(clave);
    return e ? qobject_cast<QCheckBox*>(e->widget) : nullptr;
}

// Choices, switches and tiles have no text and give an empty one.
QString RecordFormScreen::fieldText(const Editor& e) const {
    if (auto* line = qobject_cast<QLineEdit*>(e.widget)) return line->text();
    if (auto* text = qobject_cast<QPlainTextEdit*>(e.widget)) return text->toPlainText();
    return {};
}

// The first message found is returned, and an empty string means valid. A choice is made mandatory
// with `eleccionRequerida`, because `requerido` looks at the text, which a choice does not have.
QString RecordFormScreen::check(const Editor& e) const {
    if (e.field.kind == RecordField::Kind::Choice && !e.field.eleccionRequerida.isEmpty() &&
        !static_cast<ChoiceField*>(e.widget)->hasValue())
        return e.field.eleccionRequerida;
    const QString t = fieldText(e).trimmed();
    if (e.field.requerido && t.isEmpty()) return QStringLiteral("Requerido");
    if (e.field.validar) {
        const QString message = e.field.validar(t);
        if (!message.isEmpty()) return message;
    }
    // For rules between fields: it gets the values of the whole form, read anew at each check.
    if (e.field.validarCon) {
        const QString message = e.field.validarCon(t, valores());
        if (!message.isEmpty()) return message;
    }
    // A blank number passes here, as only `requerido` demands one. `rango` sees the parsed number
    // and its answer is final, empty or not.
    if (e.field.kind == RecordField::Kind::Decimal && !t.isEmpty()) {
        const std::optional<double> n = json_readers::parseDecimal(t);
        if (!n) return e.field.invalido.isEmpty() ? QStringLiteral("Número inválido") : e.field.invalido;
        if (e.field.rango) return e.field.rango(*n);
    }
    return {};
}

// Writes a key for each field even when it is empty, which multipartDe() relies on. Texts are
// trimmed, and a missing number, date or time becomes null.
Json RecordFormScreen::valores() const {
    Json out = Json::object();
    for (const Editor& e : editors_) {
        Json& v = out[e.field.clave];
        switch (e.field.kind) {
        case RecordField::Kind::Text:
        case RecordField::Kind::Date:
        case RecordField::Kind::Lines: v = fieldText(e).trimmed().toStdString(); break;
        case RecordField::Kind::Decimal: {
            const std::optional<double> n = json_readers::parseDecimal(fieldText(e).trimmed());
            // Null keeps a blank or unreadable number apart from a real 0.
            v = n ? Json(*n) : Json();
            break;
        }
        case RecordField::Kind::Choice: v = static_cast<ChoiceField*>(e.widget)->value(); break;
        case RecordField::Kind::Switch: v = static_cast<QCheckBox*>(e.widget)->isChecked(); break;
        case RecordField::Kind::Tile: {
            const QDate day = fechas_.value(QString::fromStdString(e.field.clave));
            // The year as it is, month and day on two digits.
            v = day.isValid() ? Json((QString::number(day.year()) + day.toString(QStringLiteral("-MM-dd"))).toStdString())
                              : Json();
            break;
        }
        case RecordField::Kind::Time: {
            const std::optional<record_values::HoraMinuto> h = hora(e.field.clave);
            v = h ? Json(record_values::horaTexto(*h).toStdString()) : Json();
            break;
        }
        }
    }
    return out;
}

// Strict about the type: 5 gives 5.0, while the string "5" gives nothing.
std::optional<double> RecordFormScreen::numero(const Json& value) {
    return value.is_number() ? std::optional<double>(value.get<double>()) : std::nullopt;
}

// Overwrites each field, also those the record does not mention, so nothing typed before survives
// a load. `leerTexto` and `leerSwitch` take the place of the plain reading when set.
void RecordFormScreen::fill(const Json& record) {
    for (const Editor& e : editors_) {
        const char* key = e.field.clave.c_str();
        switch (e.field.kind) {
        case RecordField::Kind::Text:
        case RecordField::Kind::Date:
        case RecordField::Kind::Decimal:
            static_cast<QLineEdit*>(e.widget)->setText(e.field.leerTexto ? e.field.leerTexto(record)
                                                                         : json_readers::textAt(record, key));
            break;
        case RecordField::Kind::Lines:
            static_cast<QPlainTextEdit*>(e.widget)->setPlainText(e.field.leerTexto ? e.field.leerTexto(record)
                                                                                   : json_readers::textAt(record, key));
            break;
        case RecordField::Kind::Choice: {
            // A stored value outside the options stays, shown as no selection.
            const Json* v = json_readers::field(record, key);
            // Handed over as text, the same form in which the constructor sets an initial choice,
            // so a stored number is turned into its digits.
            Json value = v ? Json(json_readers::textForm(*v).toStdString()) : Json();
            // Applies to a missing key and to an explicit null; a stored empty string is kept as
            // it is.
            if ((!v || v->is_null()) && !e.field.siFalta.isEmpty()) value = e.field.siFalta.toStdString();
            static_cast<ChoiceField*>(e.widget)->setValue(std::move(value));
            break;
        }
        case RecordField::Kind::Switch: {
            const Json* v = json_readers::field(record, key);
            // A missing key is read as null, so the reader has one case fewer to handle.
            const Json value = v ? *v : Json();
            static_cast<QCheckBox*>(e.widget)->setChecked(e.field.leerSwitch ? e.field.leerSwitch(value)
                                                                             : record_values::activo(value));
            break;
        }
        case RecordField::Kind::Tile: {
            const std::optional<QDateTime> at = json_readers::parseIsoDateTime(json_readers::textAt(record, key));
            // Only the day is kept of a date with a time. A text that does not parse clears the
            // tile, so a date held from an earlier load does not linger.
            setFecha(e.field.clave, at ? std::optional<QDate>(at->date()) : std::nullopt);
            break;
        }
        case RecordField::Kind::Time: setHora(e.field.clave, record_values::parseTime(fieldOrNull(record, key))); break;
        }
    }
}

// Runs one of three orders: lists and record shown together, lists before the record, or the
// record before the lists. Each way out that stays on the screen clears `loading_` and calls
// refresh(), or the busy page would remain.
QCoro::Task<void> RecordFormScreen::cargar() {
    QPointer<RecordFormScreen> self(this);
    auto opciones = config_.listas.leer;
    const QString prefix = config_.errorCargar;
    const std::optional<qint64> id = id_;
    const bool registro = editing();
    // A new form has no id and falls through to the plain reading of its lists. The method called
    // here ends the loading itself, hence the return right after it.
    if (config_.listas.cuando == RecordFormConfig::CargaOpciones::JuntoConElRegistro && id && opciones) {
        auto first = cargarOpcionesAntes();
        co_await std::move(first);
        co_return;
    }
    // The record first, then the option lists (or the lists first). A record that did not
    // load shows the failed-load page; lists that did not load are told above the fields.
    // Either way the form cannot save (it would send blanks over what is stored).
    const bool opcionesPrimero =
        config_.listas.cuando == RecordFormConfig::CargaOpciones::AntesDelRegistro && static_cast<bool>(opciones);
    if (opcionesPrimero) {
        auto task = cargarOpciones();
        const bool listas = co_await std::move(task);
        if (!self) co_return;
        if (!listas && registro) {
            // The lists come first for the record's sake: without them the record is not
            // asked, and the failed-load page tells why.
            loadFailed_ = true;
            // The failure is told in one place: the bar is emptied and `loadFailed_` alone keeps
            // the form shut. retryLoad() then repeats the lists and the record together.
            opcionesFallidas_ = false;
            opcionesBar_->setError(QString());
            loadError_->setText(opcionesError_);
            loading_ = false;
            refresh();
            co_return;
        }
    }
    if (registro) {
        try {
            auto task = leerRegistro();
            const Json reply = co_await std::move(task);
            if (!self) co_return;
            registroLeido(recordOf(reply));
            // registroLeido() emits a signal, and what listens to it may have closed the form.
            if (!self) co_return;
        } catch (const std::exception& e) {
            if (!self) co_return;
            loadFailed_ = true;
            ToastService::show(this, failureText(e, prefix), true);
            // This way out goes to the list and leaves the busy page up instead of showing a
            // failed form for a moment.
            if (config_.volverSiFallaCarga) {
                Navigator::go(config_.rutaLista);
                co_return;
            }
            loadError_->setText(failureText(e, prefix));
            loading_ = false;
            refresh();
            co_return;
        }
    }
    // Reached only with the record in place or on a new form. Lists that fail here do not set
    // `loadFailed_`: the form shows with the bar above its fields, and `opcionesFallidas_` keeps
    // it from saving.
    if (opciones && !opcionesPrimero) {
        auto task = cargarOpciones();
        co_await std::move(task);
        if (!self) co_return;
    }
    loading_ = false;
    refresh();
}

// False means either that the lists failed or that the form is gone, so a caller must test its own
// pointer before acting on the answer.
QCoro::Task<bool> RecordFormScreen::cargarOpciones() {
    QPointer<RecordFormScreen> self(this);
    auto opciones = config_.listas.leer;
    const QString prefix = config_.listas.error;
    opcionesFallidas_ = false;
    opcionesBar_->setRetrying(true);
    try {
        auto task = opciones();
        const Json lists = co_await std::move(task);
        if (!self) co_return false;
        opcionesBar_->setError(QString());
        // The listeners put the entries into their choices. They may also close the form, so no
        // member is used after this.
        emit opcionesCargadas(lists);
        co_return true;
    } catch (const std::exception& e) {
        if (!self) co_return false;
        opcionesFallidas_ = true;
        const QString text = failureText(e, prefix);
        // Kept for cargar(), which shows it on the failed-load page when the record depends on the
        // lists.
        opcionesError_ = text;
        opcionesBar_->setRetrying(false);
        opcionesBar_->setError(text);
        ToastService::show(this, text, true);
    }
    co_return false;
}

// Uses its own flag and not `loading_`, so the form stays on screen with what was typed. The flag
// stops a second retry and keeps the save button off until the lists are in.
QCoro::Task<void> RecordFormScreen::retryOpciones() {
    if (loading_ || opcionesCargando_ || !config_.listas.leer) co_return;
    QPointer<RecordFormScreen> self(this);
    opcionesCargando_ = true;
    refresh();
    auto task = cargarOpciones();
    co_await std::move(task);
    if (!self) co_return;
    opcionesCargando_ = false;
    refresh();
}

// For a second read that a field depends on. Both functions are kept, as the bar's retry runs the
// same read again; a second call of this method replaces them and makes another bar.
void RecordFormScreen::leerForaneasAlAbrir(const std::string& clave, std::function<QCoro::Task<Json>()> leer,
                                           std::function<void(const Json&)> tomar) {
    foraneasBar_ = new RetryBar(this);
    foraneasLeer_ = std::move(leer);
    foraneasTomar_ = std::move(tomar);
    insertarDespues(clave, foraneasBar_);
    connect(foraneasBar_, &RetryBar::retryRequested, this, [this] { cargarForaneas(); });
    cargarForaneas();
}

QCoro::Task<void> RecordFormScreen::cargarForaneas() {
    QPointer<RecordFormScreen> self(this);
    auto leer = foraneasLeer_;
    foraneasPendientes_ = true;
    setSaveBlocked(true);
    auto read = readShownOn(foraneasBar_, leer, QStringLiteral("Error cargando datos: "));
    const std::optional<Json> foraneas = co_await std::move(read);
    if (!self) co_return;
    // The values are handed over before the block is lifted, so a save cannot slip in without
    // them. With no result the form stays blocked until a retry succeeds.
    if (foraneas) foraneasTomar_(*foraneas);
    setSaveBlocked(!foraneas);
    foraneasPendientes_ = false;
}

void RecordFormScreen::leave() {
    if (config_.volverAtras) Navigator::back(config_.rutaLista);
    else Navigator::go(config_.rutaLista);
}

// `Flecha::Atras` makes the arrow step back even where the second button goes to the list; with
// the other settings both do the same.
void RecordFormScreen::leaveBack() {
    if (config_.botones.flecha == RecordFormConfig::Flecha::Atras) Navigator::back(config_.rutaLista);
    else leave();
}

// Goes through guards, field checks, `precheck`, confirmation, sending and the way out, in that
// order. The early exits change no flag, so the form stays as it was.
QCoro::Task<void> RecordFormScreen::guardar() {
    // Once stored, the form sends nothing more: a second press would store it twice.
    if (saving_ || loading_ || stored_) co_return;
    // Saving over a record that never loaded, or without the lists its choices come
    // from, would send blanks and clear what is stored: told before any field's check.
    if (loadFailed_ || opcionesFallidas_ || opcionesCargando_ || saveBlocked_) {
        ToastService::show(this, kRecordCargaFallida, true);
        co_return;
    }
    // Goes on after a failure, so that each wrong field shows its message at once and not one per
    // press.
    bool valid = true;
    for (const Editor& e : editors_)
        if (e.row && !e.row->validate()) valid = false;
    for (FormFieldRow* row : filasMiembro_)
        if (!row->validate()) valid = false;
    if (!valid) co_return;
    // Read before the confirmation: what was checked is what is sent, even if a field changes
    // while the question is open.
    const Json v = valores();
    if (config_.guardado.precheck) {
        const QString message = config_.guardado.precheck(v);
        if (!message.isEmpty()) {
            ToastService::show(this, message, true);
            co_return;
        }
    }
    QPointer<RecordFormScreen> self(this);
    auto confirmar = guard_.confirmarEnvio(this);
    const bool enviar = co_await std::move(confirmar);
    // Asked again because the wait lets other events run, and a second press may have started or
    // finished a save meanwhile.
    if (!self || !enviar || saving_ || stored_) co_return;
    saving_ = true;
    refresh();
    const bool edit = editing();
    // Texts and tone are settled before the request, from the mode the form is in.
    const QString done = edit ? config_.textos.actualizado : config_.textos.creado;
    const QString prefix = edit ? config_.textos.errorActualizar : config_.textos.errorCrear;
    const bool neutral =
        config_.textos.exitoNeutral || (edit ? config_.textos.exitoNeutralEditar : config_.textos.exitoNeutralCrear);
    try {
        // When set it takes the place of both create and update; multipartDe() adds the id once a
        // record has been read.
        if (config_.guardado.multipart.enviar) {
            auto enviar = config_.guardado.multipart.enviar;
            auto task = enviar(multipartDe(v));
            co_await std::move(task);
        } else if (edit) {
            auto actualizar = config_.guardado.actualizar;
            // The one record (`obtenerUnico`) is saved under the id it was read with.
            auto task = actualizar(id_ ? *id_ : registroId_.value_or(0), v);
            co_await std::move(task);
        } else {
            auto crear = config_.guardado.crear;
            auto task = crear(v);
            co_await std::move(task);
        }
        // A save that ends after the screen was left is dropped.
        if (!self) co_return;
        guard_.registrado();
        // The form stays open and may save again, so `stored_` is not set. `saving_` stays on
        // during the reload, which holds back a second save until the fields show what was stored.
        if (config_.guardado.recargaYSeQueda) {
            auto reload = recargar();
            // A failed reload is reported by recargar() and not thrown, so the success message
            // still follows.
            co_await std::move(reload);
            if (!self) co_return;
            ToastService::show(this, done, false, !neutral);
            saving_ = false;
            refresh();
            co_return;
        }
        ToastService::show(this, done, false, !neutral);
        saving_ = false;
        // Set before leaving, so the save button stays off for as long as the screen remains.
        stored_ = true;
        refresh();
        // `vaALista` overrides `volverAtras`, which leave() would follow.
        if (config_.guardado.vaALista) Navigator::go(config_.rutaLista);
        else leave();
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        guard_.fallo(this, e, failureText(e, prefix));
    }
    if (!self) co_return;
    // After a failure the button comes back with the typed values untouched, ready for another
    // try.
    saving_ = false;
    refresh();
}

// For rows a member adds outside the configured fields. guardar() calls them without a null check,
// so a row must live as long as the form can save.
void RecordFormScreen::validarAlGuardar(FormFieldRow* row) { filasMiembro_.append(row); }

Json RecordFormScreen::recordOf(const Json& reply) const {
    return config_.registroDe ? config_.registroDe(reply) : record_replies::registro(reply, config_.envoltorio);
}

QCoro::Task<Json> RecordFormScreen::leerRegistro() {
    // Copied: the callback outlives a form closed while it runs.
    auto unico = config_.obtenerUnico;
    auto obtener = config_.obtener;
    // Without `obtenerUnico` the id must be there, since it is read unchecked; callers come here
    // only when editing.
    auto task = unico ? unico() : obtener(*id_);
    co_return co_await std::move(task);
}

// The signal goes last, so that listeners find the fields filled and can still change them. The
// form may be gone afterwards, which callers have to test.
void RecordFormScreen::registroLeido(const Json& record) {
    fill(record);
    registroId_ = json_readers::idOf(record);
    emit registroCargado(record);
}

// Unlike cargar() it leaves `loadFailed_` alone and throws nothing, so guardar() can go on after
// it.
QCoro::Task<void> RecordFormScreen::recargar() {
    QPointer<RecordFormScreen> self(this);
    const QString prefix = config_.errorCargar;
    try {
        auto task = leerRegistro();
        const Json reply = co_await std::move(task);
        if (!self) co_return;
        registroLeido(recordOf(reply));
    } catch (const std::exception& e) {
        // The record loaded before: the form keeps what was sent and can save again.
        if (self) ToastService::show(this, failureText(e, prefix), true);
    }
}

MultipartForm RecordFormScreen::multipartDe(const Json& v) const {
    MultipartForm form;
    if (registroId_) form.addField(QStringLiteral("id"), QString::number(*registroId_));
    for (const Editor& e : editors_) {
        // Reading a missing key of a constant Json is undefined, so `v` must come from valores(),
        // which writes one for each editor.
        const Json& value = v[e.field.clave];
        QString text;
        // A form part is plain text: a switch travels as "1" or "0", not as "true" or "false".
        if (value.is_boolean()) text = value.get<bool>() ? QStringLiteral("1") : QStringLiteral("0");
        else text = json_readers::textOrEmpty(value);
        form.addField(QString::fromStdString(e.field.clave), text);
    }
    // Runs after the fields, so a member's own parts, such as a file, follow them.
    if (config_.guardado.multipart.partes) config_.guardado.multipart.partes(form);
    return form;
}

void RecordFormScreen::setSaveBlocked(bool blocked) {
    // Without a change nothing is redrawn or signalled, so a listener of estadoCambiado may call
    // this again without going round in circles.
    if (saveBlocked_ == blocked) return;
    saveBlocked_ = blocked;
    refresh();
}

void RecordFormScreen::refresh() {
    // The failed read's page, when the member has one, instead of a form that cannot save.
    const bool busy = loading_ || (saving_ && config_.guardado.ocupado);
    // Busy comes before the failure, so a retry shows the busy page even while the old failure is
    // still being cleared.
    stack_->setCurrentIndex(busy ? 0 : (loadFailed_ ? 2 : 1));
    if (config_.cargaPantallaCompleta) {
        back_->setVisible(!loading_);
        title_->setVisible(!loading_);
    }
    // Only a form whose record and lists all loaded can save, and a stored one not again.
    save_->setEnabled(!saving_ && !stored_ && !loading_ && !loadFailed_ && !opcionesFallidas_ && !opcionesCargando_ &&
                      !saveBlocked_);
    if (!config_.botones.iconoGuardar.isEmpty())
        // A busy sign in place of the icon while the save runs; the label stays.
        save_->setIcon(MaterialIcons::icon(saving_ ? QStringLiteral("hourglass_empty") : config_.botones.iconoGuardar,
                                           palette().color(QPalette::ButtonText), 18));
    // With no `guardando` text the label stays put during a save. The accessible name set in the
    // constructor does not change either way.
    if (!config_.textos.guardando.isEmpty())
        save_->setText(saving_ ? config_.textos.guardando : (editing() ? config_.textos.guardarEditar : config_.textos.guardarCrear));
    if (config_.botones.segundoDeshabilitado) cancel_->setEnabled(!saving_);
    // Comes last, so listeners see the page and the buttons already settled.
    emit estadoCambiado();
}

// Must run before the first load, since cargar() writes the reason into `loadError_`.
void RecordFormScreen::makeRetryPage() {
    auto* page = new QWidget(stack_);
    auto* col = new QVBoxLayout(page);
    col->addStretch(1);
    loadError_ = new QLabel(page);
    loadError_->setWordWrap(true);
    loadError_->setAlignment(Qt::AlignCenter);
    loadError_->setProperty("variant", QStringLiteral("error"));
    col->addWidget(loadError_);
    retry_ = new QPushButton(QStringLiteral("Reintentar"), page);
    retry_->setAccessibleName(QStringLiteral("Reintentar"));
    retry_->setAutoDefault(false);
    col->addWidget(retry_, 0, Qt::AlignHCenter);
    col->addStretch(1);
    stack_->addWidget(page);
    connect(retry_, &QPushButton::clicked, this, [this] { retryLoad(); });
}

// Does nothing on a new form, whose failed lists are retried from the bar instead. The flags
// change before cargar() starts, so the busy page replaces the message and a second press is
// ignored.
void RecordFormScreen::retryLoad() {
    if (loading_ || !editing()) return;
    loadFailed_ = false;
    loading_ = true;
    refresh();
    cargar();
}

QDate RecordFormScreen::today() const { return hoy(); }

// Returns what the row should hold: the widget itself or a holder with the button beside it.
// `e.widget` goes on pointing to the line edit, so reading and filling the field work the same in
// both cases.
QWidget* RecordFormScreen::withDateButton(Editor& e, QWidget* parent) {
    if (e.field.botonFecha.isEmpty() || e.field.kind != RecordField::Kind::Text) return e.widget;
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    e.widget->setParent(holder);
    // The row receives the holder and not the line, so the line is given its name here.
    e.widget->setAccessibleName(e.field.etiqueta);
    row->addWidget(e.widget, 1);
    e.dateButton = new QPushButton(
        MaterialIcons::icon(QStringLiteral("calendar_today"), palette().color(QPalette::ButtonText), 18),
        e.field.botonFecha, holder);
    e.dateButton->setProperty("variant", QStringLiteral("outlined"));
    e.dateButton->setAccessibleName(e.field.botonFecha);
    e.dateButton->setAutoDefault(false);
    row->addWidget(e.dateButton);
    connect(e.dateButton, &QPushButton::clicked, this, [this, clave = e.field.clave] { elegirFechaTexto(clave); });
    return holder;
}

QPushButton* RecordFormScreen::dateButton(const std::string& clave) const {
    const Editor* e = editor(clave);
    return e ? e->dateButton : nullptr;
}

// Unlike elegirFecha() it starts from the date in the field, since here the text can be typed.
QCoro::Task<void> RecordFormScreen::elegirFechaTexto(std::string clave) {
    const Editor* e = editor(clave);
    if (!e || !e->dateButton) co_return;
    QPointer<QLineEdit> line = static_cast<QLineEdit*>(e->widget);
    // The field's date as written (a date alone or with a time), else today; the picker
    // clamps one outside its bounds.
    const QString text = line->text().trimmed();
    QDate initial;
    // Only a text that parses as a whole is used: "2024-03-05T08:00" opens at 2024-03-05, while
    // "2024-03-05abc" is left to the parser's verdict and falls back on today when refused.
    if (json_readers::parseIsoDateTime(text)) initial = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!initial.isValid()) initial = today();
    const QDate minimum = e->field.fechaMinima.isValid() ? e->field.fechaMinima : QDate(2000, 1, 1);
    const QDate maximum = e->field.fechaMaxima.isValid() ? e->field.fechaMaxima : QDate(2100, 1, 1);
    auto pick = DatePickerDialog::pick(this, initial, minimum, maximum);
    const std::optional<QDate> day = co_await std::move(pick);
    if (!line || !day) co_return;
    // Writes the day alone, so a time that stood in the field is dropped.
    line->setText(day->toString(QStringLiteral("yyyy-MM-dd")));
}

// ---- the lists before the record ----

QCoro::Task<void> RecordFormScreen::cargarOpcionesAntes() {
    QPointer<RecordFormScreen> self(this);
    auto obtener = config_.obtener;
    auto opciones = config_.listas.leer;
    const QString prefix = config_.errorCargar;
    const std::string envoltorio = config_.envoltorio;
    // Read without a test: cargar() comes here only when there is an id.
    const qint64 id = *id_;
    // Lists, then the record, shown together: a failure of either shows neither, and the
    // form refuses to save.
    try {
        auto listsTask = opciones();
        const Json lists = co_await std::move(listsTask);
        if (!self) co_return;
        // Asked once the lists have arrived, so lists that fail cost no request for the record.
        auto recordTask = obtener(id);
        const Json reply = co_await std::move(recordTask);
        if (!self) co_return;
        const Json record = record_replies::registro(reply, envoltorio);
        // Held back until both replies are in. The lists go first, so the choices have their
        // entries when fill() sets the stored values.
        emit opcionesCargadas(lists);
        if (!self) co_return;
        fill(record);
        emit registroCargado(record);
        if (!self) co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        loadFailed_ = true;
        ToastService::show(this, failureText(e, prefix), true);
        // Both failures carry the record's prefix, because retrying repeats the two reads
        // together.
        loadError_->setText(failureText(e, prefix));
    }
    if (!self) co_return;
    loading_ = false;
    refresh();
}

// ---- the date tiles ----

// The day set with setHoy(), else the configuration's, else Honduras's today.
QDate RecordFormScreen::hoy() const {
    if (hoy_.isValid()) return hoy_;
    return config_.hoy.isValid() ? config_.hoy : HondurasClock::today();
}

QPushButton* RecordFormScreen::tile(const std::string& clave) const {
    const Editor* e = editor(clave);
    return e && e->field.kind == RecordField::Kind::Tile ? static_cast<QPushButton*>(e->widget) : nullptr;
}

std::optional<QDate> RecordFormScreen::fecha(const std::string& clave) const {
    const QDate day = fechas_.value(QString::fromStdString(clave));
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

// No date and an invalid date both remove the entry, so a missing key is the one sign of an empty
// tile. The tile is redrawn here, which is why dates should not be put into `fechas_` directly.
void RecordFormScreen::setFecha(const std::string& clave, std::optional<QDate> day) {
    const QString key = QString::fromStdString(clave);
    if (day && day->isValid()) fechas_.insert(key, *day);
    else fechas_.remove(key);
    showTile(clave);
}

void RecordFormScreen::showTile(const std::string& clave) {
    const Editor* e = editor(clave);
    QPushButton* button = tile(clave);
    if (!e || !button) return;
    const std::optional<QDate> day = fecha(clave);
    button->setText(day ? day->toString(QStringLiteral("yyyy-MM-dd")) : e->field.marcador);
    // The accessible name holds the field's label, so the date itself is given to screen readers
    // as the description.
    button->setAccessibleDescription(button->text());
}

QCoro::Task<void> RecordFormScreen::elegirTile(std::string clave) {
    const Editor* e = editor(clave);
    if (!e || e->field.kind != RecordField::Kind::Tile || saving_) co_return;
    QPointer<RecordFormScreen> self(this);
    const QDate today = hoy();
    const int years = e->field.aniosRango;
    // The range counts whole years around today, but the last year offers only its first day: with
    // `aniosRango` 5 on 2025-06-10 it runs from 2020-01-01 to 2030-01-01.
    const QDate minimum(today.year() - years, 1, 1);
    const QDate maximum(today.year() + years, 1, 1);
    std::optional<QDate> initial = fecha(clave);
    // An empty tile can open at another tile's date, such as an end date starting from its
    // beginning; if that one is empty too, today is used.
    if (!initial && !e->field.abreEn.empty()) initial = fecha(e->field.abreEn);
    // The picker opens at the nearest day of its range; the held date stays until a pick.
    auto pick = DatePickerDialog::pick(this, initial.value_or(today), minimum, maximum);
    const std::optional<QDate> day = co_await std::move(pick);
    // Here the whole form is guarded, since setFecha() works on its members. Cancelling keeps the
    // date held before.
    if (!self || !day) co_return;
    setFecha(clave, day);
}


// ---- the time tiles ----

QPushButton* RecordFormScreen::timeTile(const std::string& clave) const {
    const Editor* e = editor(clave);
    return e && e->field.kind == RecordField::Kind::Time ? static_cast<QPushButton*>(e->widget) : nullptr;
}

std::optional<record_values::HoraMinuto> RecordFormScreen::hora(const std::string& clave) const {
    // Looked up and not read with a default, so that midnight, 00:00, is not taken for a missing
    // time.
    const auto it = horas_.constFind(QString::fromStdString(clave));
    if (it == horas_.constEnd()) return std::nullopt;
    return *it;
}

// Stores the time as given without testing its range, so a record's odd value is shown and sent
// back unchanged until someone picks another.
void RecordFormScreen::setHora(const std::string& clave, std::optional<record_values::HoraMinuto> h) {
    const QString key = QString::fromStdString(clave);
    if (h) horas_.insert(key, *h);
    else horas_.remove(key);
    showTimeTile(clave);
}

void RecordFormScreen::showTimeTile(const std::string& clave) {
    const Editor* e = editor(clave);
    QPushButton* button = timeTile(clave);
    if (!e || !button) return;
    const std::optional<record_values::HoraMinuto> h = hora(clave);
    button->setText(h ? record_values::horaTexto(*h) : e->field.marcador);
    button->setAccessibleDescription(button->text());
}

QCoro::Task<void> RecordFormScreen::elegirHora(std::string clave) {
    const Editor* e = editor(clave);
    if (!e || e->field.kind != RecordField::Kind::Time || saving_) co_return;
    QPointer<RecordFormScreen> self(this);
    // A held time outside the day (a stored "25:70") opens the picker where an empty one does.
    QTime initial = e->field.horaInicial;
    if (const std::optional<record_values::HoraMinuto> h = hora(clave); h && QTime::isValid(h->hora, h->minuto, 0))
        initial = QTime(h->hora, h->minuto);
    auto pick = TimePickerDialog::pick(this, initial);
    const std::optional<QTime> picked = co_await std::move(pick);
    if (!self || !picked) co_return;
    // Only hour and minute are kept; a cancelled dialog has returned above and leaves the tile as
    // it was.
    setHora(clave, record_values::HoraMinuto{picked->hour(), picked->minute()});
}

#include "moc_record_form_screen.cpp"

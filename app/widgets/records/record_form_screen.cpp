#include "widgets/records/record_form_screen.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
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
#include "widgets/title_bar.h"

namespace {

const QString kRecordCargaFallida = QStringLiteral("No se pudo cargar el registro; vuelve a abrirlo.");

}  // namespace

RecordFormScreen::RecordFormScreen(RecordFormConfig config, std::optional<qint64> id, QWidget* parent)
    : QWidget(parent), config_(std::move(config)), id_(id) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    QString titulo = id_ ? config_.tituloEditar : config_.tituloCrear;
    if (id_ && config_.tituloConId) titulo += QString::number(*id_);
    const BackTitleBar bar = makeBackTitleBar(titulo, this);
    back_ = bar.back;
    title_ = bar.title;
    col->addLayout(bar.row);

    stack_ = new QStackedWidget(this);
    stack_->addWidget(busy_indicator::makePage(stack_));
    auto* formPage = new QWidget(stack_);
    auto* formCol = new QVBoxLayout(formPage);
    auto* scroll = new QScrollArea(formPage);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    body->setMaximumWidth(720);
    auto* fields = new QVBoxLayout(body);
    fields->setSpacing(12);
    body_ = body;
    fields_ = fields;
    QBoxLayout* openPair = nullptr;

    for (const RecordField& f : config_.campos) {
        Editor e{f};
        switch (f.kind) {
        case RecordField::Kind::Text:
        case RecordField::Kind::Decimal: {
            auto* line = new QLineEdit(body);
            if (f.kind == RecordField::Kind::Decimal) line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            connect(line, &QLineEdit::returnPressed, this, [this] { guardar(); });
            e.widget = line;
            break;
        }
        case RecordField::Kind::Lines: {
            auto* text = new QPlainTextEdit(body);
            text->setTabChangesFocus(true);
            text->setFixedHeight(text->fontMetrics().lineSpacing() * f.lineas + 14);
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
            auto* box = new QCheckBox(f.etiqueta, body);
            box->setAccessibleName(f.etiqueta);
            box->setChecked(f.inicial);
            e.widget = box;
            break;
        }
        case RecordField::Kind::Date: {
            auto* line = new QLineEdit(body);
            line->setReadOnly(true);
            line->setPlaceholderText(QStringLiteral("yyyy-MM-dd"));
            if (!f.fechaSoloVacia) {
                QAction* pick = line->addAction(
                    MaterialIcons::icon(QStringLiteral("calendar_today"), palette().color(QPalette::Text), 18),
                    QLineEdit::TrailingPosition);
                pick->setToolTip(QStringLiteral("Seleccionar fecha"));
                connect(pick, &QAction::triggered, this, [this, clave = f.clave] { elegirFecha(clave); });
            }
            // A click, Enter or the space bar on the field opens the picker.
            line->installEventFilter(this);
            line->setProperty("recordDate", QString::fromStdString(f.clave));
            e.widget = line;
            break;
        }
        }
        QWidget* box = e.widget;
        if (f.kind != RecordField::Kind::Switch) {
            e.row = new FormFieldRow(f.etiqueta, e.widget, body);
            box = e.row;
            if (!f.nota.isEmpty()) {
                // The note under the field, inside its row so that a pair keeps it.
                e.nota = new QLabel(f.nota, e.row);
                e.nota->setWordWrap(true);
                e.nota->setProperty("role", QStringLiteral("hint"));
                QFont small = e.nota->font();
                if (small.pointSizeF() > 0) small.setPointSizeF(small.pointSizeF() * 0.9);
                e.nota->setFont(small);
                e.row->layout()->addWidget(e.nota);
            }
        }
        if (openPair) {
            openPair->addWidget(box, 1);
            e.box = openPair->parentWidget();
            openPair = nullptr;
        } else if (f.pareja) {
            auto* holder = new QWidget(body);
            auto* pair = new QBoxLayout(QBoxLayout::LeftToRight, holder);
            pair->setContentsMargins(0, 0, 0, 0);
            pair->setSpacing(12);
            pair->addWidget(box, 1);
            pairs_.append(pair);
            fields->addWidget(holder);
            openPair = pair;
            e.box = holder;
        } else {
            fields->addWidget(box);
            e.box = box;
        }
        editors_.append(e);
    }
    body->installEventFilter(this);
    for (const Editor& e : editors_)
        if (e.row) e.row->setValidator([this, clave = e.field.clave] { return check(*editor(clave)); });

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    save_ = new QPushButton(id_ ? config_.guardarEditar : config_.guardarCrear, body);
    if (!config_.iconoGuardar.isEmpty())
        save_->setIcon(MaterialIcons::icon(config_.iconoGuardar, palette().color(QPalette::ButtonText), 18));
    save_->setAccessibleName(save_->text());
    save_->setDefault(true);
    cancel_ = new QPushButton(config_.segundoBoton, body);
    cancel_->setAccessibleName(config_.segundoBoton);
    cancel_->setAutoDefault(false);
    buttons->addWidget(save_);
    buttons->addWidget(cancel_);
    buttons->addStretch();
    fields->addLayout(buttons);
    fields->addStretch();
    scroll->setWidget(body);
    formCol->addWidget(scroll);
    stack_->addWidget(formPage);
    col->addWidget(stack_, 1);

    connect(save_, &QPushButton::clicked, this, [this] { guardar(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { leave(); });
    connect(back_, &QToolButton::clicked, this, [this] { leaveBack(); });

    loading_ = id_.has_value() || static_cast<bool>(config_.opciones);
    refresh();
    if (loading_) cargar();
}

RecordFormScreen::~RecordFormScreen() = default;

QString RecordFormScreen::title() const { return title_->text(); }

QLabel* RecordFormScreen::nota(const std::string& clave) const {
    const Editor* e = editor(clave);
    return e ? e->nota : nullptr;
}

void RecordFormScreen::insertarDespues(const std::string& clave, QWidget* widget) {
    const Editor* e = editor(clave);
    if (!e || !e->box) return;
    const QString key = QString::fromStdString(clave);
    QWidget* after = placedAfter_.value(key, e->box);
    widget->setParent(body_);
    fields_->insertWidget(fields_->indexOf(after) + 1, widget);
    placedAfter_.insert(key, widget);
}

bool RecordFormScreen::parejaEnFila(const std::string& clave) const {
    const Editor* e = editor(clave);
    if (!e || !e->box) return false;
    for (QBoxLayout* pair : pairs_)
        if (pair->parentWidget() == e->box) return pair->direction() == QBoxLayout::LeftToRight;
    return false;
}

void RecordFormScreen::layoutPairs() {
    // The form's own width decides, not the window's.
    const bool row = body_->width() >= config_.anchoPareja;
    for (QBoxLayout* pair : pairs_) pair->setDirection(row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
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
            return event->type() == QEvent::KeyPress;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<void> RecordFormScreen::elegirFecha(std::string clave) {
    const Editor* e = editor(clave);
    if (!e || e->field.kind != RecordField::Kind::Date || saving_) co_return;
    QPointer<QLineEdit> line = static_cast<QLineEdit*>(e->widget);
    if (e->field.fechaSoloVacia && !line->text().trimmed().isEmpty()) co_return;
    const QDate today = QDate::currentDate();
    const QDate minimum = e->field.fechaMinima.isValid() ? e->field.fechaMinima : QDate(1950, 1, 1);
    const QDate maximum = e->field.fechaMaxima.isValid() ? e->field.fechaMaxima : QDate(today.year() + 5, 1, 1);
    auto pick = DatePickerDialog::pick(this, today, minimum, maximum);
    const std::optional<QDate> day = co_await std::move(pick);
    if (!line || !day) co_return;
    line->setText(day->toString(QStringLiteral("yyyy-MM-dd")));
}

QString RecordFormScreen::failureText(const std::exception& e, const QString& operacion) const {
    return config_.textoError ? config_.textoError(e, operacion) : operacion + apiErrorText(e);
}

const RecordFormScreen::Editor* RecordFormScreen::editor(const std::string& clave) const {
    for (const Editor& e : editors_)
        if (e.field.clave == clave) return &e;
    return nullptr;
}

FormFieldRow* RecordFormScreen::row(const std::string& clave) const {
    const Editor* e = editor(clave);
    return e ? e->row : nullptr;
}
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

QString RecordFormScreen::fieldText(const Editor& e) const {
    if (auto* line = qobject_cast<QLineEdit*>(e.widget)) return line->text();
    if (auto* text = qobject_cast<QPlainTextEdit*>(e.widget)) return text->toPlainText();
    return {};
}

QString RecordFormScreen::check(const Editor& e) const {
    const QString t = fieldText(e).trimmed();
    if (e.field.requerido && t.isEmpty()) return QStringLiteral("Requerido");
    if (e.field.validar) {
        const QString message = e.field.validar(t);
        if (!message.isEmpty()) return message;
    }
    if (e.field.kind == RecordField::Kind::Decimal && !t.isEmpty()) {
        const std::optional<double> n = json_readers::parseDecimal(t);
        if (!n) return e.field.invalido.isEmpty() ? QStringLiteral("Número inválido") : e.field.invalido;
        if (e.field.rango) return e.field.rango(*n);
    }
    return {};
}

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
            v = n ? Json(*n) : Json();
            break;
        }
        case RecordField::Kind::Choice: v = static_cast<ChoiceField*>(e.widget)->value(); break;
        case RecordField::Kind::Switch: v = static_cast<QCheckBox*>(e.widget)->isChecked(); break;
        }
    }
    return out;
}

std::optional<double> RecordFormScreen::numero(const Json& value) {
    return value.is_number() ? std::optional<double>(value.get<double>()) : std::nullopt;
}

void RecordFormScreen::fill(const Json& record) {
    for (const Editor& e : editors_) {
        const char* key = e.field.clave.c_str();
        switch (e.field.kind) {
        case RecordField::Kind::Text:
        case RecordField::Kind::Date:
        case RecordField::Kind::Decimal:
            static_cast<QLineEdit*>(e.widget)->setText(json_readers::textAt(record, key));
            break;
        case RecordField::Kind::Lines:
            static_cast<QPlainTextEdit*>(e.widget)->setPlainText(json_readers::textAt(record, key));
            break;
        case RecordField::Kind::Choice: {
            // A stored value outside the options stays, shown as no selection.
            const Json* v = json_readers::field(record, key);
            static_cast<ChoiceField*>(e.widget)->setValue(v ? Json(json_readers::textForm(*v).toStdString()) : Json());
            break;
        }
        case RecordField::Kind::Switch: {
            const Json* v = json_readers::field(record, key);
            const Json value = v ? *v : Json();
            static_cast<QCheckBox*>(e.widget)->setChecked(e.field.leerSwitch ? e.field.leerSwitch(value)
                                                                             : record_values::activo(value));
            break;
        }
        }
    }
}

QCoro::Task<void> RecordFormScreen::cargar() {
    QPointer<RecordFormScreen> self(this);
    auto obtener = config_.obtener;
    auto opciones = config_.opciones;
    const QString prefix = config_.errorCargar;
    const QString prefixOpciones = config_.errorOpciones;
    const std::string envoltorio = config_.envoltorio;
    const std::optional<qint64> id = id_;
    // The record first, then the option lists (or the lists first with `opcionesPrimero`);
    // an edit form that misses either refuses to save (it would send blanks over what is stored).
    const bool opcionesPrimero = config_.opcionesPrimero && static_cast<bool>(opciones);
    try {
        if (opcionesPrimero) {
            auto task = opciones();
            const Json lists = co_await std::move(task);
            if (!self) co_return;
            emit opcionesCargadas(lists);
            if (!self) co_return;
        }
        if (id) {
            auto task = obtener(*id);
            const Json reply = co_await std::move(task);
            if (!self) co_return;
            const Json record = record_replies::registro(reply, envoltorio);
            fill(record);
            emit registroCargado(record);
            if (!self) co_return;
        }
        if (opciones && !opcionesPrimero) {
            auto task = opciones();
            const Json lists = co_await std::move(task);
            if (!self) co_return;
            emit opcionesCargadas(lists);
            if (!self) co_return;
        }
    } catch (const std::exception& e) {
        if (!self) co_return;
        if (id) loadFailed_ = true;
        ToastService::show(this, failureText(e, id ? prefix : prefixOpciones), true);
    }
    if (!self) co_return;
    loading_ = false;
    refresh();
}

void RecordFormScreen::leave() {
    if (config_.volverAtras) Navigator::back(config_.rutaLista);
    else Navigator::go(config_.rutaLista);
}

void RecordFormScreen::leaveBack() {
    if (config_.flechaAtras) Navigator::back(config_.rutaLista);
    else leave();
}

QCoro::Task<void> RecordFormScreen::guardar() {
    if (saving_ || loading_) co_return;
    bool valid = true;
    for (const Editor& e : editors_)
        if (e.row && !e.row->validate()) valid = false;
    if (!valid) co_return;
    // Saving over a record that never loaded would send blanks and clear what is stored.
    if (loadFailed_) {
        ToastService::show(this, kRecordCargaFallida, true);
        co_return;
    }
    const Json v = valores();
    if (config_.precheck) {
        const QString message = config_.precheck(v);
        if (!message.isEmpty()) {
            ToastService::show(this, message, true);
            co_return;
        }
    }
    saving_ = true;
    refresh();
    QPointer<RecordFormScreen> self(this);
    const bool editing = id_.has_value();
    const QString done = editing ? config_.actualizado : config_.creado;
    const QString prefix = editing ? config_.errorActualizar : config_.errorCrear;
    const bool neutral = config_.exitoNeutral;
    try {
        if (editing) {
            auto actualizar = config_.actualizar;
            auto task = actualizar(*id_, v);
            co_await std::move(task);
        } else {
            auto crear = config_.crear;
            auto task = crear(v);
            co_await std::move(task);
        }
        // A save that ends after the screen was left is dropped.
        if (!self) co_return;
        ToastService::show(this, done, false, !neutral);
        saving_ = false;
        refresh();
        leave();
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        ToastService::show(this, failureText(e, prefix), true);
    }
    if (!self) co_return;
    saving_ = false;
    refresh();
}

void RecordFormScreen::refresh() {
    stack_->setCurrentIndex(loading_ ? 0 : 1);
    save_->setEnabled(!saving_);
    if (!config_.iconoGuardar.isEmpty())
        // A busy sign in place of the icon while the save runs; the label stays.
        save_->setIcon(MaterialIcons::icon(saving_ ? QStringLiteral("hourglass_empty") : config_.iconoGuardar,
                                           palette().color(QPalette::ButtonText), 18));
    if (!config_.guardando.isEmpty())
        save_->setText(saving_ ? config_.guardando : (id_ ? config_.guardarEditar : config_.guardarCrear));
    if (config_.segundoDeshabilitado) cancel_->setEnabled(!saving_);
}

#include "moc_record_form_screen.cpp"

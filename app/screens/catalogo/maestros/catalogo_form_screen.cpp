/*
 * Builds and runs a form that creates a record when it has no id and edits one when it has. An
 * edit starts on a busy page while cargar fetches the record and fill copies it into the fields; a
 * create shows the form at once. guardar checks the name, gathers the fields through values, hands
 * them to the configured callback and goes back to the list route. The loading, saving and
 * failed-load flags decide whether guardar proceeds, and refresh must follow a change to the first
 * two for the screen to show it.
 */
#include "screens/catalogo/maestros/catalogo_form_screen.h"

#include <QCheckBox>
#include <QHBoxLayout>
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
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "widgets/busy_indicator.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"

namespace {

// Whitespace alone counts as no text: "  kg " gives "kg", while "   " gives nullopt, so an absent
// value stays distinct from a text.
std::optional<QString> catalogoFormOptional(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

const QString kCargaFallida = QStringLiteral("No se pudo cargar el registro; vuelve a abrirlo.");

}  // namespace

CatalogoFormScreen::CatalogoFormScreen(CatalogoFormConfig config, std::optional<qint64> id, QWidget* parent)
    : QWidget(parent), config_(std::move(config)), id_(id) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(8, 8, 8, 0);
    back_ = new QToolButton(this);
    back_->setIcon(MaterialIcons::icon(QStringLiteral("arrow_back"), palette().color(QPalette::ButtonText), 22));
    back_->setToolTip(QStringLiteral("Volver"));
    back_->setAccessibleName(QStringLiteral("Volver"));
    bar->addWidget(back_);
    title_ = makeScreenTitle(id_ ? config_.tituloEditar : config_.tituloCrear, this);
    bar->addWidget(title_, 1);
    // Blank space as wide as the back button balances it, so the stretched title sits in the
    // middle of the bar.
    bar->addSpacing(back_->sizeHint().width());
    col->addLayout(bar);

    stack_ = new QStackedWidget(this);
    // The order of the pages matters: refresh picks index 0 for this busy page and index 1 for the
    // form added below.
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

    nombre_ = new QLineEdit(body);
    nombreRow_ = new FormFieldRow(QStringLiteral("Nombre"), nombre_, body);
    // An empty result means the name is valid. The text is trimmed first, so a name of spaces is
    // refused just as values would reduce it to nothing.
    nombreRow_->setValidator([this] { return nombre_->text().trimmed().isEmpty() ? QStringLiteral("Requerido") : QString(); });
    fields->addWidget(nombreRow_);
    // campos is a bit set: 5 (1 + 4) builds the description and the symbol but neither the switch
    // nor the slug. A field that is not built keeps its null pointer, which values and fill test
    // before use.
    if (config_.campos & CatalogoFormConfig::Descripcion) {
        descripcion_ = new QPlainTextEdit(body);
        descripcion_->setTabChangesFocus(true);
        descripcion_->setFixedHeight(descripcion_->fontMetrics().lineSpacing() * 3 + 14);
        fields->addWidget(new FormFieldRow(QStringLiteral("Descripción (opcional)"), descripcion_, body));
    }
    if (config_.campos & CatalogoFormConfig::Catalogo) {
        publicado_ = new QCheckBox(QStringLiteral("Mostrar en catálogo"), body);
        publicado_->setAccessibleName(QStringLiteral("Mostrar en catálogo"));
        // A new record starts as shown, matching the default in CatalogoFormValues; on an edit,
        // fill overwrites this.
        publicado_->setChecked(true);
        fields->addWidget(publicado_);
        slug_ = new QLineEdit(body);
        fields->addWidget(new FormFieldRow(QStringLiteral("Slug de catálogo (opcional)"), slug_, body));
    }
    if (config_.campos & CatalogoFormConfig::Simbolo) {
        simbolo_ = new QLineEdit(body);
        fields->addWidget(new FormFieldRow(QStringLiteral("Símbolo (opcional)"), simbolo_, body));
    }
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    save_ = new QPushButton(id_ ? QStringLiteral("Actualizar") : QStringLiteral("Guardar"), body);
    save_->setAccessibleName(save_->text());
    save_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), body);
    cancel_->setAccessibleName(QStringLiteral("Cancelar"));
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

    // The returned task is dropped here. A QCoro task starts at once and keeps running without its
    // handle, so guardar has to watch for the screen's deletion itself.
    connect(save_, &QPushButton::clicked, this, [this] { guardar(); });
    connect(nombre_, &QLineEdit::returnPressed, this, [this] { guardar(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { Navigator::go(config_.rutaLista); });
    connect(back_, &QToolButton::clicked, this, [this] { Navigator::go(config_.rutaLista); });

    // Set before refresh, so that an edit opens on the busy page instead of flashing blank fields.
    loading_ = id_.has_value();
    refresh();
    if (id_) cargar();
}

CatalogoFormScreen::~CatalogoFormScreen() = default;

QString CatalogoFormScreen::title() const { return title_->text(); }

// A field that was not built leaves the struct's default in place: nullopt for the texts and true
// for publicadoCatalogo.
CatalogoFormValues CatalogoFormScreen::values() const {
    CatalogoFormValues v;
    v.nombre = nombre_->text().trimmed();
    if (descripcion_) v.descripcion = catalogoFormOptional(descripcion_->toPlainText());
    if (publicado_) v.publicadoCatalogo = publicado_->isChecked();
    if (slug_) v.catalogoSlug = catalogoFormOptional(slug_->text());
    if (simbolo_) v.simbolo = catalogoFormOptional(simbolo_->text());
    return v;
}

void CatalogoFormScreen::fill(const Json& record) {
    nombre_->setText(json_readers::textAt(record, "nombre"));
    if (descripcion_) descripcion_->setPlainText(json_readers::textAt(record, "descripcion"));
    if (slug_) slug_->setText(json_readers::textAt(record, "catalogo_slug"));
    if (simbolo_) simbolo_->setText(json_readers::textAt(record, "simbolo"));
    // Only the boolean false hides a category; 0, null or a missing key leave it shown.
    if (publicado_)
        publicado_->setChecked(!(record.is_object() && record.contains("publicado_catalogo") &&
                                 record["publicado_catalogo"].is_boolean() && !record["publicado_catalogo"].get<bool>()));
}

// Needs id_ to be set, which the constructor checks before calling. The callback, prefix and id
// are copied into the coroutine's frame because the screen may be deleted during the wait; the
// copied callback also keeps its captures alive until the reply.
QCoro::Task<void> CatalogoFormScreen::cargar() {
    QPointer<CatalogoFormScreen> self(this);
    auto obtener = config_.obtener;
    const QString prefix = config_.errorCargar;
    const qint64 id = *id_;
    try {
        auto task = obtener(id);
        const Json record = co_await std::move(task);
        if (!self) co_return;
        fill(record);
    } catch (const std::exception& e) {
        if (!self) co_return;
        // Nothing resets this flag, so this instance goes on refusing to save; the form has to be
        // opened again to retry the load.
        loadFailed_ = true;
        ToastService::show(this, prefix + apiErrorText(e), true);
    }
    if (!self) co_return;
    loading_ = false;
    refresh();
}

QCoro::Task<void> CatalogoFormScreen::guardar() {
    // Enter in the name field gets here even while the button is disabled, so this flag is what
    // stops a second save.
    if (saving_ || loading_) co_return;
    // Runs before the failed-load check: with the name still blank after a failed load, the
    // field's own error shows and the toast does not.
    if (!nombreRow_->validate()) co_return;
    if (loadFailed_) {
        ToastService::show(this, kCargaFallida, true);
        co_return;
    }
    saving_ = true;
    refresh();
    QPointer<CatalogoFormScreen> self(this);
    const CatalogoFormValues v = values();
    const bool editing = id_.has_value();
    const QString done = editing ? config_.actualizado : config_.creado;
    const QString prefix = editing ? config_.errorActualizar : config_.errorCrear;
    const QString lista = config_.rutaLista;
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
        ToastService::show(this, done, false, true);
        // The state is restored before navigating, and nothing of the screen is used after go,
        // which may lead to its deletion.
        saving_ = false;
        refresh();
        Navigator::go(lista);
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        ToastService::show(this, prefix + apiErrorText(e), true);
    }
    // A successful save has already returned, so this point follows a failure: the typed values
    // stay and the button is enabled for another try.
    if (!self) co_return;
    saving_ = false;
    refresh();
}

void CatalogoFormScreen::refresh() {
    stack_->setCurrentIndex(loading_ ? 0 : 1);
    save_->setEnabled(!saving_);
}

#include "moc_catalogo_form_screen.cpp"

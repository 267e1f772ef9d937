/*
 * Loads the settings of a shop's public catalogue into a form, sends the edited form back, and can
 * ask the service to hand the catalogue on again. Every request is a coroutine that raises a flag
 * in state_, redraws, awaits the service, fills the fields or shows a toast, then drops the flag
 * and emits its finished signal. refreshView alone turns state_ into the page shown and the
 * buttons enabled, so it has to follow a change of the flags. A successful save ends with a fresh
 * load, so the form then shows what the service returns, not what was typed.
 */
#include "screens/configuracion/catalogo_configuracion_screen.h"

#include <exception>
#include <stdexcept>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/navigator.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "services/catalogo_service.h"
#include "widgets/busy_indicator.h"
#include "widgets/failed_page.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"
#include "widgets/scroll_page.h"
#include "widgets/title_bar.h"

namespace {

// Used when the settings hold no colour or a null one, and as the fields' text before the first
// load; both have to pass validHex, or an untouched form could not be saved.
const QString kPrimarioDefault = QStringLiteral("#4B0082");
const QString kSecundarioDefault = QStringLiteral("#2196F3");

// The exception's own text serves as the fallback given to apiErrorMessage, and a fixed text
// stands in when what() is empty, so that fallback is never blank.
QString catalogoErrorText(const std::exception& e) {
    const QString t = QString::fromUtf8(e.what());
    return apiErrorMessage(e, t.isEmpty() ? QStringLiteral("error desconocido") : t);
}

// The outcome of handing the catalogue on: none when the reply has no `sync`.
struct SyncOutcome {
    // False with an empty message also stands for a reply that said nothing of a sync, which is
    // how guardar comes to show its plain "Catalogo actualizado".
    bool success = false;
    QString message;
};
// Throws on a reply of the wrong shape, so callers run it inside their try block and the user gets
// an error toast. A missing or null `sync` is no error. Only a boolean true counts as success:
// {"success": 1} reads as false, and its message, if there is one, is what the user sees.
SyncOutcome syncOf(const Json& reply) {
    SyncOutcome out;
    if (!reply.is_object()) throw std::runtime_error("respuesta inesperada del servidor");
    const auto it = reply.find("sync");
    if (it == reply.end() || it->is_null()) return out;
    if (!it->is_object()) throw std::runtime_error("el resultado de la sincronización no es un objeto");
    const auto msg = it->find("message");
    if (msg != it->end()) out.message = json_readers::textOrEmpty(*msg);
    const auto ok = it->find("success");
    out.success = ok != it->end() && ok->is_boolean() && ok->get<bool>();
    return out;
}

// Turns a blank field into "no value" for the request: "  Mi tienda " is sent as "Mi tienda",
// while "   " becomes nullopt.
std::optional<QString> textOrNull(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

// The fallback covers a missing key and null only; a value that is present goes through textForm,
// so a number can fill a text field too.
QString textOr(const Json& settings, const char* key, const QString& fallback) {
    const auto it = settings.find(key);
    if (it == settings.end() || it->is_null()) return fallback;
    return json_readers::textForm(*it);
}

// Not the opposite of isFalse: a missing, null or non-boolean value makes both return false.
// cargar picks one of them per switch to decide what silence means, isTrue for switches that
// default to off and !isFalse for those that default to on.
bool isTrue(const Json& settings, const char* key) {
    const auto it = settings.find(key);
    return it != settings.end() && it->is_boolean() && it->get<bool>();
}
bool isFalse(const Json& settings, const char* key) {
    const auto it = settings.find(key);
    return it != settings.end() && it->is_boolean() && !it->get<bool>();
}

QFrame* catalogoCard(QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setFrameShape(QFrame::StyledPanel);
    return card;
}

QCheckBox* catalogoSwitch(const QString& label, QWidget* parent) {
    auto* s = new QCheckBox(label, parent);
    s->setAccessibleName(label);
    return s;
}

}  // namespace

// buildUi comes first because refreshView and cargar use the widgets it creates. The task cargar
// returns is dropped on purpose of the design: a QCoro task starts at once and runs on by itself.
CatalogoConfiguracionScreen::CatalogoConfiguracionScreen(CatalogoService& service, QWidget* parent)
    : QWidget(parent), service_(service) {
    setObjectName(QStringLiteral("CatalogoConfiguracionScreen"));
    buildUi();
    refreshView();
    cargar();
}

// Doesn't wait for a request in flight. A coroutine that resumes later finds its QPointer null and
// returns before it touches a member.
CatalogoConfiguracionScreen::~CatalogoConfiguracionScreen() = default;

// Lets an id arrive as a number or as text: 7 and "7" both give 7, provided the text parses as a
// whole number, and null gives none.
std::optional<qint64> CatalogoConfiguracionScreen::intValue(const Json& value) {
    if (value.is_null()) return std::nullopt;
    if (const std::optional<qint64> v = json_readers::jsonInteger(value)) return v;
    return json_readers::parseInteger(json_readers::textForm(value));
}

// "#4B0082" passes; "4B0082" and "#4B0" don't. Blanks around the text fail as well, which is why
// the callers trim first.
bool CatalogoConfiguracionScreen::validHex(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    return re.match(text).hasMatch();
}

// --- requests ---------------------------------------------------------------------------

QCoro::Task<void> CatalogoConfiguracionScreen::cargar() {
    // The screen may be closed while the request runs. The pointer lives in the coroutine's frame,
    // not in the widget, so it can still be tested after the await.
    QPointer<CatalogoConfiguracionScreen> self(this);
    // Numbers this load so that the newest one wins. If load 1 is still waiting when load 2
    // starts, loadSeq_ is 2, and the reply to load 1 is dropped in either branch without clearing
    // `loading`, which load 2 still needs. A dropped load emits no loadFinished.
    const int seq = ++loadSeq_;
    state_.loading = true;
    refreshView();
    try {
        QCoro::Task<Json> read = service_.obtenerConfiguracion();
        const Json reply = co_await std::move(read);
        if (!self || seq != loadSeq_) co_return;
        // Starting from an empty object lets a reply without "data" fill the form with the
        // defaults instead of failing.
        Json settings = Json::object();
        if (const auto d = reply.find("data"); d != reply.end() && !d->is_null()) {
            if (!d->is_object()) throw std::runtime_error("los datos del catálogo no son un objeto");
            settings = *d;
        }
        // Both shapes are checked before the first field is written, so a reply with a wrong shape
        // leaves the form's earlier contents whole.
        Json plantillas = Json::array();
        if (const auto p = reply.find("plantillas"); p != reply.end() && !p->is_null()) {
            if (!p->is_array()) throw std::runtime_error("las plantillas no son una lista");
            plantillas = *p;
        }
        nombre_->setText(textOr(settings, "nombre_tienda", {}));
        slug_->setText(textOr(settings, "slug_tienda", {}));
        descripcion_->setPlainText(textOr(settings, "descripcion", {}));
        colorPrimario_->setText(textOr(settings, "color_primario", kPrimarioDefault));
        colorSecundario_->setText(textOr(settings, "color_secundario", kSecundarioDefault));
        whatsapp_->setText(textOr(settings, "whatsapp", {}));
        mensaje_->setPlainText(textOr(settings, "mensaje_bienvenida", {}));
        const auto pid = settings.find("catalogo_plantilla_id");
        // Has to be set before fillPlantillas runs, since that selects the entry whose id matches.
        state_.plantillaId = pid == settings.end() ? std::nullopt : intValue(*pid);
        // With no value stored, the shop is unpublished and its stock hidden, while prices and
        // WhatsApp orders are on. For {"activo": null, "mostrar_precios": null} the first switch
        // ends unchecked and the second checked.
        activo_->setChecked(isTrue(settings, "activo"));
        precios_->setChecked(!isFalse(settings, "mostrar_precios"));
        stock_->setChecked(isTrue(settings, "mostrar_stock"));
        pedidosWhatsapp_->setChecked(!isFalse(settings, "aceptar_pedidos_whatsapp"));
        fillPlantillas(plantillas);
        // Cleared only once everything is filled in; until then guardar refuses to run, so a form
        // that failed to load can't overwrite the stored settings.
        state_.loadError.clear();
    } catch (const std::exception& e) {
        if (!self || seq != loadSeq_) co_return;
        state_.loadError = QStringLiteral("Error al cargar configuracion de catalogo: ") + catalogoErrorText(e);
        ToastService::show(this, state_.loadError, true);
    }
    // Reached after success and failure alike. The signal comes last, so its receivers find the
    // state and the page already settled.
    state_.loading = false;
    refreshView();
    emit loadFinished();
}

QCoro::Task<void> CatalogoConfiguracionScreen::guardar() {
    // A click is ignored while another request runs or after a failed load, when the fields don't
    // hold the stored settings.
    if (state_.loading || state_.saving || state_.resending || !state_.loadError.isEmpty()) co_return;
    // Each row is validated into its own variable; joining the calls with && would skip the second
    // row whenever the first fails, and the user would learn of one bad colour at a time.
    const bool p = colorPrimarioRow_->validate();
    const bool s = colorSecundarioRow_->validate();
    if (!p || !s) co_return;
    ConfiguracionCatalogo c;
    // Comes from state_ and not from the combo box, so that no template stays "none" and an id the
    // list lacks is sent as it was loaded.
    c.catalogoPlantillaId = state_.plantillaId;
    c.nombreTienda = textOrNull(nombre_->text());
    c.slugTienda = textOrNull(slug_->text());
    c.descripcion = textOrNull(descripcion_->toPlainText());
    // Sent as plain text, not through textOrNull: the validators have just accepted the same
    // trimmed text, so it can't be empty here.
    c.colorPrimario = colorPrimario_->text().trimmed();
    c.colorSecundario = colorSecundario_->text().trimmed();
    c.mostrarPrecios = precios_->isChecked();
    c.mostrarStock = stock_->isChecked();
    c.aceptarPedidosWhatsapp = pedidosWhatsapp_->isChecked();
    c.whatsapp = textOrNull(whatsapp_->text());
    c.mensajeBienvenida = textOrNull(mensaje_->toPlainText());
    c.activo = activo_->isChecked();

    QPointer<CatalogoConfiguracionScreen> self(this);
    state_.saving = true;
    refreshView();
    try {
        QCoro::Task<Json> send = service_.actualizarConfiguracion(std::move(c));
        const Json reply = co_await std::move(send);
        if (!self) co_return;
        // Saving and handing on are told apart: the request may have succeeded while the sync did
        // not, so a failed sync is worded as an update with a problem, not as a failed save.
        const SyncOutcome sync = syncOf(reply);
        if (sync.success)
            ToastService::show(this, QStringLiteral("Catalogo actualizado. Sincronizacion exitosa con Catalogo VOK."),
                               false, true);
        else if (!sync.message.isEmpty())
            ToastService::show(this, QStringLiteral("Catalogo actualizado, pero sincronizacion fallo: ") + sync.message,
                               true);
        else
            ToastService::show(this, QStringLiteral("Catalogo actualizado"));
        // Dropped before the reload so that cargar's redraws don't show "Guardando…"; from here
        // the `loading` flag is what keeps a second save out.
        state_.saving = false;
        co_await cargar();
        // cargar returns quietly when the screen was closed during the reload, so the pointer has
        // to be tested again here. A reload that fails is reported by cargar itself, and
        // saveFinished still follows.
        if (!self) co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        ToastService::show(this, QStringLiteral("Error al guardar catalogo: ") + catalogoErrorText(e), true);
    }
    state_.saving = false;
    refreshView();
    emit saveFinished();
}

// Takes nothing from the form: edits not yet saved aren't part of what is re-sent, and they stay
// in the fields because no reload follows. Unlike guardar it doesn't ask whether the settings were
// loaded.
QCoro::Task<void> CatalogoConfiguracionScreen::reenviarCatalogoVok() {
    if (state_.saving || state_.resending) co_return;
    QPointer<CatalogoConfiguracionScreen> self(this);
    state_.resending = true;
    refreshView();
    try {
        QCoro::Task<Json> send = service_.reenviarCatalogoVok();
        const Json reply = co_await std::move(send);
        if (!self) co_return;
        const SyncOutcome sync = syncOf(reply);
        if (sync.success)
            ToastService::show(this, QStringLiteral("Catalogo sincronizado correctamente con Catalogo VOK."), false, true);
        else
            ToastService::show(this,
                               sync.message.isEmpty() ? QStringLiteral("Reenvio completado")
                                                      : QStringLiteral("Sincronizacion fallo: ") + sync.message,
                               true);
    } catch (const std::exception& e) {
        if (!self) co_return;
        ToastService::show(this, QStringLiteral("Error al reenviar catalogo: ") + catalogoErrorText(e), true);
    }
    state_.resending = false;
    refreshView();
    emit resendFinished();
}

// --- view -------------------------------------------------------------------------------

bool CatalogoConfiguracionScreen::loadingShown() const { return stack_->currentIndex() == 0; }

// Rebuilds the list and then selects state_.plantillaId, which it only reads. With id 7 stored and
// entries 3 and 5, a third entry "Plantilla #7" is added at index 2 and selected.
void CatalogoConfiguracionScreen::fillPlantillas(const Json& plantillas) {
    // Keeps clearing, adding and selecting from being announced as changes of the combo box.
    const QSignalBlocker block(plantilla_);
    plantilla_->clear();
    for (const Json& p : plantillas) {
        if (!p.is_object()) continue;
        const auto idIt = p.find("id");
        const std::optional<qint64> id = idIt == p.end() ? std::nullopt : intValue(*idIt);
        // An entry without a readable id is left out, as there would be nothing to send if it were
        // chosen.
        if (!id) continue;
        const QString nombre = textOr(p, "nombre", {});
        plantilla_->addItem(nombre.isEmpty() ? QStringLiteral("Plantilla") : nombre, QVariant::fromValue(*id));
    }
    if (!state_.plantillaId) {
        // Needed because a combo box selects its first item by itself when it is filled; without
        // this, a shop with no template would appear to have one.
        plantilla_->setCurrentIndex(-1);
        return;
    }
    int at = plantilla_->findData(QVariant::fromValue(*state_.plantillaId));
    if (at < 0) {
        // A template the list no longer has is shown by its id and sent unchanged.
        plantilla_->addItem(QStringLiteral("Plantilla #") + QString::number(*state_.plantillaId),
                            QVariant::fromValue(*state_.plantillaId));
        at = plantilla_->count() - 1;
    }
    plantilla_->setCurrentIndex(at);
}

void CatalogoConfiguracionScreen::refreshEstado() {
    const bool on = activo_->isChecked();
    estadoIcon_->setPixmap(MaterialIcons::icon(on ? QStringLiteral("public") : QStringLiteral("public_off"),
                                               QColor(on ? QStringLiteral("#2E7D32") : QStringLiteral("#EF6C00")))
                               .pixmap(22, 22));
    estado_->setText(on ? QStringLiteral("Catalogo publicado") : QStringLiteral("Catalogo no publicado"));
}

// Safe to repeat, since it derives everything from state_ and the switches.
void CatalogoConfiguracionScreen::refreshView() {
    loadError_->setText(state_.loadError);
    // Loading is tested first, so a retry shows the busy page although loadError still holds the
    // previous failure; 1 is the form and 2 the failure page.
    stack_->setCurrentIndex(state_.loading ? 0 : state_.loadError.isEmpty() ? 1 : 2);
    const bool busy = state_.saving || state_.resending;
    // Locked during a save only, since a re-send doesn't depend on them; the two buttons below are
    // locked during either request.
    for (QWidget* w : std::initializer_list<QWidget*>{activo_, precios_, stock_, pedidosWhatsapp_, plantilla_})
        w->setEnabled(!state_.saving);
    guardar_->setEnabled(!busy);
    reenviar_->setEnabled(!busy);
    guardar_->setText(state_.saving ? QStringLiteral("Guardando…") : QStringLiteral("Guardar catalogo"));
    reenviar_->setText(state_.resending ? QStringLiteral("Reenviando…") : QStringLiteral("Reenviar a Catalogo VOK"));
    // Called here as well because setChecked emits no toggled signal when the value stays the
    // same.
    refreshEstado();
}

void CatalogoConfiguracionScreen::buildUi() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    busy_indicator::PrimaryBar bar = busy_indicator::makePrimaryBar(this);
    bar.title->setText(QStringLiteral("Catalogo"));
    back_ = makePrimaryBarButton(QStringLiteral("arrow_back"), QStringLiteral("Volver"), bar.bar);
    connect(back_, &QToolButton::clicked, this, [] { Navigator::go(QStringLiteral("/")); });
    bar.row->insertWidget(0, back_);
    // Leaves as much room at the far end of the bar as the back button takes at its start.
    bar.row->addSpacing(back_->sizeHint().width());
    outer->addWidget(bar.bar);

    // The order in which pages are added fixes their indexes, busy 0, form 1 and failure 2, on
    // which refreshView and loadingShown rely.
    stack_ = new QStackedWidget(this);
    stack_->addWidget(busy_indicator::makePage(stack_));
    const ScrollPage body = makeCenteredColumn(stack_, 760);
    QScrollArea* scroll = body.scroll;
    QWidget* column = body.column;
    QVBoxLayout* col = body.layout;

    {  // 1. Published or not.
        QFrame* card = catalogoCard(column);
        auto* c = new QVBoxLayout(card);
        auto* head = new QHBoxLayout();
        estadoIcon_ = new QLabel(card);
        head->addWidget(estadoIcon_);
        estado_ = new QLabel(card);
        QFont f = estado_->font();
        f.setBold(true);
        estado_->setFont(f);
        head->addWidget(estado_, 1);
        c->addLayout(head);
        activo_ = catalogoSwitch(QStringLiteral("Activar catalogo publico"), card);
        // The heading follows the switch at once, before anything is saved.
        connect(activo_, &QCheckBox::toggled, this, &CatalogoConfiguracionScreen::refreshEstado);
        c->addWidget(activo_);
        col->addWidget(card);
    }
    {  // 2. Template and identity.
        QFrame* card = catalogoCard(column);
        auto* c = new QVBoxLayout(card);
        plantilla_ = new QComboBox(card);
        // `activated` fires when the user picks an entry, not when code selects one, so filling
        // the list never writes back to state_.
        connect(plantilla_, &QComboBox::activated, this, [this](int index) {
            const QVariant v = plantilla_->itemData(index);
            state_.plantillaId = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
        });
        c->addWidget(new FormFieldRow(QStringLiteral("Plantilla"), plantilla_, card));
        nombre_ = new QLineEdit(card);
        c->addWidget(new FormFieldRow(QStringLiteral("Nombre de tienda"), nombre_, card));
        slug_ = new QLineEdit(card);
        c->addWidget(new FormFieldRow(QStringLiteral("Slug publico"), slug_, card));
        descripcion_ = new QPlainTextEdit(card);
        // Tab moves on to the next field instead of inserting a tab character.
        descripcion_->setTabChangesFocus(true);
        // Room for three lines plus 16 pixels: with a line spacing of 17 that is 67.
        descripcion_->setFixedHeight(descripcion_->fontMetrics().lineSpacing() * 3 + 16);
        c->addWidget(new FormFieldRow(QStringLiteral("Descripcion"), descripcion_, card));
        col->addWidget(card);
    }
    {  // 3. Looks, what is shown, WhatsApp.
        QFrame* card = catalogoCard(column);
        auto* c = new QVBoxLayout(card);
        auto* colores = new QHBoxLayout();
        colorPrimario_ = new QLineEdit(kPrimarioDefault, card);
        colorPrimarioRow_ = new FormFieldRow(QStringLiteral("Color primario"), colorPrimario_, card);
        // An empty string means the field is valid; any other text is the message. The text is
        // trimmed just as guardar trims it, so what is checked is what is sent.
        colorPrimarioRow_->setValidator(
            [this] { return validHex(colorPrimario_->text().trimmed()) ? QString() : QStringLiteral("Use #RRGGBB"); });
        colorSecundario_ = new QLineEdit(kSecundarioDefault, card);
        colorSecundarioRow_ = new FormFieldRow(QStringLiteral("Color secundario"), colorSecundario_, card);
        colorSecundarioRow_->setValidator(
            [this] { return validHex(colorSecundario_->text().trimmed()) ? QString() : QStringLiteral("Use #RRGGBB"); });
        colores->addWidget(colorPrimarioRow_, 1);
        colores->addWidget(colorSecundarioRow_, 1);
        c->addLayout(colores);
        precios_ = catalogoSwitch(QStringLiteral("Mostrar precios"), card);
        // Matches what cargar assumes when the settings don't mention prices.
        precios_->setChecked(true);
        stock_ = catalogoSwitch(QStringLiteral("Mostrar stock"), card);
        pedidosWhatsapp_ = catalogoSwitch(QStringLiteral("Pedidos por WhatsApp"), card);
        pedidosWhatsapp_->setChecked(true);
        c->addWidget(precios_);
        c->addWidget(stock_);
        c->addWidget(pedidosWhatsapp_);
        whatsapp_ = new QLineEdit(card);
        c->addWidget(new FormFieldRow(QStringLiteral("WhatsApp"), whatsapp_, card));
        mensaje_ = new QPlainTextEdit(card);
        mensaje_->setTabChangesFocus(true);
        mensaje_->setFixedHeight(mensaje_->fontMetrics().lineSpacing() * 3 + 16);
        c->addWidget(new FormFieldRow(QStringLiteral("Mensaje de bienvenida"), mensaje_, card));
        col->addWidget(card);
    }
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    reenviar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("sync"), palette().color(QPalette::ButtonText)),
                                QStringLiteral("Reenviar a Catalogo VOK"), column);
    reenviar_->setAccessibleName(QStringLiteral("Reenviar a Catalogo VOK"));
    connect(reenviar_, &QPushButton::clicked, this, [this] { reenviarCatalogoVok(); });
    buttons->addWidget(reenviar_);
    guardar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("save"), QColor(Qt::white)),
                               QStringLiteral("Guardar catalogo"), column);
    guardar_->setAccessibleName(QStringLiteral("Guardar catalogo"));
    guardar_->setDefault(true);
    // The returned task is dropped; the coroutine goes on alone and reports through toasts and
    // saveFinished.
    connect(guardar_, &QPushButton::clicked, this, [this] { guardar(); });
    buttons->addWidget(guardar_);
    col->addLayout(buttons);
    col->addStretch();
    stack_->addWidget(scroll);

    // Added last to take index 2; its button runs cargar again, which clears the error if it
    // succeeds.
    const FailedPage fallo = addFailedPage(stack_, this, [this] { cargar(); });
    loadError_ = fallo.text;
    retry_ = fallo.retry;
    outer->addWidget(stack_, 1);
}

#include "moc_catalogo_configuracion_screen.cpp"

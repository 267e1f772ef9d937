/*
 * Shows a form that sends a notification to one chosen tenant, together with the outcome of the
 * last send. _load() fetches the tenants and the settings, stores them in state_ and fills the two
 * combo boxes; _send() checks the form, builds the JSON body and posts it. refresh() redraws the
 * rest from state_, so code that changes state_ calls it afterwards. Both coroutines can outlive
 * the widget while they wait, so they test a QPointer to it before touching any member again.
 */
#include "screens/master/master_ntfy_notifications_screen.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTextCursor>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "screens/master/master_bar.h"
#include "services/master_tenants_service.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/button_spinner.h"
#include "widgets/fila_fluida.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"
#include "widgets/plain_label.h"
#include "widgets/pull_to_refresh_area.h"
#include "widgets/retry_bar.h"
#include "widgets/styled_frame.h"

namespace {

// Quoted in the hint under the actions field. It has the shape _send() accepts: an array whose
// entries are objects.
const QString kNtfyAccionesEjemplo =
    QStringLiteral("[{\"action\":\"view\",\"label\":\"Abrir sitio\",\"url\":\"https://nubra.hn\",\"clear\":true}]");

// Returns the card and, through `column`, the layout to fill. The caller still has to add the card
// to its own layout.
QFrame* ntfyCard(QWidget* parent, QVBoxLayout** column, const QString& background = {}) {
    QFrame* card = makePanelCard(parent, background);
    *column = new QVBoxLayout(card);
    (*column)->setContentsMargins(16, 14, 16, 14);
    (*column)->setSpacing(8);
    return card;
}

// A card's heading.
const PlainLook kNtfyHeading{.bold = true, .scale = 1.1};

// The theme colours are read once, when the chip is made; fillTenants() makes new chips each time
// it runs.
QLabel* ntfyChip(const QString& text, QWidget* parent) {
    const ThemeColors& c = currentThemeColors();
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("QLabel { color: %1; background-color: %2; border-radius: 10px; padding: 3px 10px; }")
                         .arg(cssColor(c.text), cssColor(c.surfaceVariant)));
    return l;
}

// A multi-line field of 4 to 8 lines that refuses text past `max` characters.
QPlainTextEdit* ntfyLines(QWidget* parent, int max, QLabel* counter) {
    auto* edit = new QPlainTextEdit(parent);
    // With a line spacing of 16 pixels the field may be 16 * 4 + 12 = 76 to 16 * 8 + 12 = 140
    // pixels high.
    const int line = edit->fontMetrics().lineSpacing();
    edit->setMinimumHeight(line * 4 + 12);
    edit->setMaximumHeight(line * 8 + 12);
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, max, counter] {
        // The document counts its closing paragraph separator as a character: an empty field
        // reports 1, which gives length 0.
        const int length = edit->document()->characterCount() - 1;
        if (length > max) {
            // What was just typed or pasted ends at the cursor: the excess goes from there.
            QTextCursor cursor = edit->textCursor();
            // With max 10 and 13 characters in the field, the 3 characters left of the cursor are
            // selected and removed.
            cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, length - max);
            cursor.removeSelectedText();
            edit->setTextCursor(cursor);
            // The removal has already emitted textChanged again, and that inner run updates the
            // counter.
            return;
        }
        // The actions field passes no counter, hence the null check.
        if (counter) counter->setText(QStringLiteral("%1/%2").arg(length).arg(max));
    });
    return edit;
}

QString ntfyUrlError(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    const QUrl url(t, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() ? QString() : QStringLiteral("Escribe una URL válida.");
}

QString ntfyTenantLabel(const Json& t) {
    return json_readers::textAt(t, "name", QStringLiteral("Tenant")) + QStringLiteral(" (") +
           json_readers::textAt(t, "domain", QStringLiteral("-")) + QStringLiteral(")");
}

// Gives no value when the id cannot be read as an integer. Such a tenant is still listed in the
// combo box but cannot become the selection.
std::optional<qint64> ntfyTenantId(const Json& t) { return json_readers::tolerantInteger(json_readers::field(t, "id")); }

// An option without a readable value matches no priority in _resolvePriority(); where a number is
// needed the callers fall back to 3.
std::optional<int> ntfyOptionValue(const Json& option) {
    const std::optional<qint64> v = json_readers::tolerantInteger(json_readers::field(option, "value"));
    if (!v) return std::nullopt;
    return int(*v);
}

}  // namespace

// ---------------------------------------------------------------------------
// Rules

Json MasterNtfyNotificationsScreen::sortedTenants(const Json& reply) {
    // Pairs each tenant with its sort key, the lower-cased "name domain", so the key is built once
    // and not at each comparison. Entries that are not objects are dropped, and a reply without a
    // "data" array gives an empty list.
    std::vector<std::pair<QString, Json>> keyed;
    if (const Json* data = json_readers::field(reply, "data"); data && data->is_array())
        for (const Json& t : *data)
            if (t.is_object())
                keyed.emplace_back((json_readers::textAt(t, "name") + QLatin1Char(' ') + json_readers::textAt(t, "domain")).toLower(),
                                   t);
    // By character codes, as the operator reads the list.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Tenants with equal keys are still in reply order here, thanks to the stable sort. Comparing
    // character codes puts "ávila" after "zeta".
    Json out = Json::array();
    for (auto& [key, t] : keyed) out.push_back(std::move(t));
    return out;
}

// Keeps the current tenant while it is still listed, otherwise takes the first one. With current
// 7, the ids 3 and 7 give 7, while 3 and 5 give 3. The result is empty for an empty list, or when
// the first tenant has no readable id.
std::optional<qint64> MasterNtfyNotificationsScreen::_resolveTenantSelection(const Json& tenants,
                                                                            std::optional<qint64> current) {
    if (!tenants.is_array() || tenants.empty()) return std::nullopt;
    if (current)
        for (const Json& t : tenants)
            if (ntfyTenantId(t) == current) return current;
    return ntfyTenantId(tenants.front());
}

// Keeps the wanted priority if it is offered, otherwise takes the first option. Wanted 5 with
// options 1 and 2 gives 1; without options, or with an unreadable first one, the result is 3.
int MasterNtfyNotificationsScreen::_resolvePriority(const Json& options, int wanted) {
    if (!options.is_array() || options.empty()) return 3;
    for (const Json& o : options)
        if (ntfyOptionValue(o) == wanted) return wanted;
    return ntfyOptionValue(options.front()).value_or(3);
}

// ---------------------------------------------------------------------------
// Screen

MasterNtfyNotificationsScreen::MasterNtfyNotificationsScreen(MasterTenantsService& service, QWidget* parent)
    : QWidget(parent), service_(service) {
    setObjectName(QStringLiteral("MasterNtfyNotificationsScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    outer->addWidget(pages_);
    // Must be added first: refresh() and showsLoadingPage() rely on the loading page being index 0
    // and the content index 1.
    pages_->addWidget(busy_indicator::makePage(pages_, 240, QStringLiteral("Cargando notificaciones")));

    auto* content = new QWidget(pages_);
    const master_bar::Cabecera cabecera = master_bar::crear(content, QStringLiteral("Notificaciones a Tenants"),
                                                            {{QStringLiteral("refresh"), QStringLiteral("Actualizar")}});
    // The only button asked for above, "Actualizar".
    actualizar_ = cabecera.botones[0];
    QVBoxLayout* contentCol = cabecera.column;
    area_ = new PullToRefreshArea(content);
    area_->setWidgetResizable(true);
    area_->setFrameShape(QFrame::NoFrame);
    auto* column = new QWidget;
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);
    // The column already has its layout at this point, as QScrollArea expects; the cards are added
    // to that layout later.
    area_->setWidget(column);
    contentCol->addWidget(area_, 1);
    pages_->addWidget(content);

    retry_ = new RetryBar(column);
    col->addWidget(retry_);

    // Card 1: what the screen is for.
    QVBoxLayout* c1 = nullptr;
    col->addWidget(ntfyCard(column, &c1));
    brand_ = makePlainLabel(QString(), column, kNtfyHeading);
    c1->addWidget(brand_);
    c1->addWidget(makePlainLabel(QStringLiteral("Envía avisos manuales a los administradores de un tenant específico. "
                                                "Puedes completar todos los campos soportados actualmente por la "
                                                "integración ntfy de Kernova."),
                                 column));

    // Card 2: the destination.
    QVBoxLayout* c2 = nullptr;
    col->addWidget(ntfyCard(column, &c2));
    c2->addWidget(makePlainLabel(QStringLiteral("Destino de la notificación"), column, kNtfyHeading));
    destino_ = makePlainLabel(QString(), column);
    c2->addWidget(destino_);
    tenant_ = new QComboBox(column);
    tenant_->setAccessibleName(QStringLiteral("Tenant destino"));
    c2->addWidget(labelledField(QStringLiteral("Tenant destino"), tenant_, column));
    c2->addWidget(makePlainLabel(QStringLiteral("Solo los usuarios con rol Admin de este tenant recibirán el aviso."),
                                 column, {.muted = true}));
    tenantChips_ = new QWidget(column);
    // The layout is not stored in a member: fillTenants() reaches it through
    // tenantChips_->layout().
    new FilaFluida(tenantChips_, 8, 6);
    c2->addWidget(tenantChips_);

    // Card 3: the message.
    QVBoxLayout* c3 = nullptr;
    col->addWidget(ntfyCard(column, &c3));
    c3->addWidget(makePlainLabel(QStringLiteral("Contenido del mensaje"), column, kNtfyHeading));
    titulo_ = new QLineEdit(column);
    // The line edit enforces this limit itself, so the title needs no trimming handler like the
    // one in ntfyLines().
    titulo_->setMaxLength(kMaxTitulo);
    tituloCount_ = makePlainLabel(QStringLiteral("0/%1").arg(kMaxTitulo), column, {.muted = true});
    c3->addWidget(new FormFieldRow(QStringLiteral("Título"), titulo_, column));
    c3->addWidget(makePlainLabel(QStringLiteral("Opcional. Si lo dejas vacío, ntfy mostrará solo el mensaje."), column,
                                 {.muted = true}));
    c3->addWidget(tituloCount_, 0, Qt::AlignRight);
    connect(titulo_, &QLineEdit::textChanged, this,
            [this](const QString& t) { tituloCount_->setText(QStringLiteral("%1/%2").arg(t.size()).arg(kMaxTitulo)); });

    mensajeCount_ = makePlainLabel(QStringLiteral("0/%1").arg(kMaxMensaje), column, {.muted = true});
    mensaje_ = ntfyLines(column, kMaxMensaje, mensajeCount_);
    mensajeRow_ = new FormFieldRow(QStringLiteral("Mensaje"), mensaje_, column);
    // Spaces alone count as empty, because _send() trims the message before it goes into the body.
    mensajeRow_->setValidator([this] {
        return mensaje_->toPlainText().trimmed().isEmpty() ? QStringLiteral("Escribe el mensaje a enviar.") : QString();
    });
    c3->addWidget(mensajeRow_);
    c3->addWidget(makePlainLabel(QStringLiteral("Obligatorio. Este texto llegará a escritorio y móvil."), column,
                                 {.muted = true}));
    c3->addWidget(mensajeCount_, 0, Qt::AlignRight);

    priority_ = new QComboBox(column);
    c3->addWidget(new FormFieldRow(QStringLiteral("Prioridad"), priority_, column));
    // activated comes only from a choice by the user. When fillPriorities() or _clearForm() moves
    // the index, nothing is written back to state_.
    connect(priority_, &QComboBox::activated, this, [this](int index) { state_.priority = priority_->itemData(index).toInt(); });

    tags_ = new QLineEdit(column);
    c3->addWidget(new FormFieldRow(QStringLiteral("Tags"), tags_, column));
    c3->addWidget(makePlainLabel(QStringLiteral("Opcional. Separa por coma, por ejemplo: loudspeaker, warning, office"),
                                 column, {.muted = true}));
    click_ = new QLineEdit(column);
    clickRow_ = new FormFieldRow(QStringLiteral("Click URL"), click_, column);
    // Runs when _send() validates the row; a message other than the empty string stops the send.
    clickRow_->setValidator([this] { return ntfyUrlError(click_->text()); });
    c3->addWidget(clickRow_);
    c3->addWidget(makePlainLabel(QStringLiteral("Opcional. Si lo dejas como está, usará el enlace principal configurado "
                                                "para la notificación."),
                                 column, {.muted = true}));
    icon_ = new QLineEdit(column);
    iconRow_ = new FormFieldRow(QStringLiteral("Icon URL"), icon_, column);
    iconRow_->setValidator([this] { return ntfyUrlError(icon_->text()); });
    c3->addWidget(iconRow_);
    c3->addWidget(
        makePlainLabel(QStringLiteral("Opcional. Debe ser una URL pública HTTPS si quieres que ntfy muestre un ícono."),
                       column, {.muted = true}));
    markdown_ = new QCheckBox(QStringLiteral("Interpretar Markdown"), column);
    markdown_->setAccessibleName(QStringLiteral("Interpretar Markdown"));
    c3->addWidget(markdown_);
    c3->addWidget(
        makePlainLabel(QStringLiteral("Actívalo si el cuerpo del mensaje incluye formato Markdown compatible con ntfy."),
                       column, {.muted = true}));
    connect(markdown_, &QCheckBox::toggled, this, [this](bool on) { state_.markdown = on; });
    // The limit is 1 << 20 = 1,048,576 characters, and no counter is shown. Whether the text is
    // valid JSON is checked only in _send().
    acciones_ = ntfyLines(column, 1 << 20, nullptr);
    c3->addWidget(new FormFieldRow(QStringLiteral("Acciones (JSON)"), acciones_, column));
    c3->addWidget(makePlainLabel(QStringLiteral("Opcional. Usa un arreglo JSON de acciones ntfy, por ejemplo ") +
                                     kNtfyAccionesEjemplo,
                                 column, {.muted = true}));

    auto* buttons = new QHBoxLayout();
    enviar_ = new QPushButton(QStringLiteral("Enviar notificación"), column);
    enviar_->setAccessibleName(QStringLiteral("Enviar notificación"));
    enviar_->setProperty("variant", "primary");
    enviarSpinner_ = new ButtonSpinner(enviar_);
    limpiar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("cleaning_services"), themeIconColor(), 18),
                               QStringLiteral("Limpiar formulario"), column);
    limpiar_->setAccessibleName(QStringLiteral("Limpiar formulario"));
    buttons->addWidget(enviar_);
    buttons->addWidget(limpiar_);
    buttons->addStretch();
    c3->addLayout(buttons);

    // Card 4: the last send.
    QVBoxLayout* c4 = nullptr;
    // Kept out of sight by showLastResult() until a send has succeeded.
    resultCard_ = ntfyCard(column, &c4, QStringLiteral("#E8F5E9"));
    c4->addWidget(makePlainLabel(QStringLiteral("Último envío"), resultCard_, kNtfyHeading));
    resultTenant_ = makePlainLabel(QString(), resultCard_);
    resultRol_ = makePlainLabel(QString(), resultCard_);
    resultTopic_ = makePlainLabel(QString(), resultCard_);
    resultEstado_ = makePlainLabel(QString(), resultCard_);
    for (QLabel* l : {resultTenant_, resultRol_, resultTopic_, resultEstado_}) c4->addWidget(l);
    col->addWidget(resultCard_);
    col->addStretch(1);

    // An entry without an id yields an invalid QVariant and so clears the selection. fillTenants()
    // then rebuilds the combo box and the chips from state_; its index changes do not emit
    // activated, so this handler is not entered again.
    connect(tenant_, &QComboBox::activated, this, [this](int index) {
        const QVariant id = tenant_->itemData(index);
        state_.selectedTenantId = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
        fillTenants();
    });
    connect(actualizar_, &QToolButton::clicked, this, [this] { _load(); });
    // The pull gesture gets the task itself, while the two connections around it start the load
    // and drop the task. That works because _load() handles its own failures.
    area_->setRefresh([this]() -> QCoro::Task<void> { return _load(); });
    connect(retry_, &RetryBar::retryRequested, this, [this] { _load(); });
    connect(enviar_, &QPushButton::clicked, this, [this] { _send(); });
    connect(limpiar_, &QPushButton::clicked, this, [this] { _clearForm(); });

    refresh();
    // A QCoro task starts running at once, so the loading page is already chosen when the
    // constructor returns.
    _load();
}

bool MasterNtfyNotificationsScreen::showsLoadingPage() const { return pages_->currentIndex() == 0; }

// Brings the page, texts, buttons and result card in line with state_. The combo boxes and chips
// are not touched here; fillTenants() and fillPriorities() own them.
void MasterNtfyNotificationsScreen::refresh() {
    pages_->setCurrentIndex(state_.loading ? 0 : 1);
    brand_->setText(json_readers::textAt(state_.settings, "brand_name", QStringLiteral("Nubra Notifica")));
    destino_->setText(QStringLiteral("Esta herramienta es solo para super tenant y enviará la notificación al rol ") +
                      json_readers::textAt(state_.settings, "target_role", QStringLiteral("Admin")) +
                      QStringLiteral(" del tenant seleccionado. Funciona para escritorio y móvil vía ntfy."));
    retry_->setError(state_.loadError);
    // Both buttons are locked during a send, so the form cannot be cleared or sent again under a
    // running request.
    enviar_->setEnabled(!state_.sending);
    limpiar_->setEnabled(!state_.sending);
    enviar_->setText(state_.sending ? QStringLiteral("Enviando...") : QStringLiteral("Enviar notificación"));
    if (state_.sending) {
        enviarSpinner_->start();
    } else {
        enviarSpinner_->stop();
        // Set after the spinner has stopped, so the button ends up with the send icon.
        enviar_->setIcon(MaterialIcons::icon(QStringLiteral("send"), QColor(Qt::white), 18));
    }
    showLastResult();
}

// Rebuilds the combo box and the chips from state_.tenants. Item i always stands for tenants[i]:
// entries without an id are added too, with invalid data, because skipping them would shift the
// lookup below.
void MasterNtfyNotificationsScreen::fillTenants() {
    tenant_->clear();
    for (const Json& t : state_.tenants) {
        const std::optional<qint64> id = ntfyTenantId(t);
        tenant_->addItem(ntfyTenantLabel(t), id ? QVariant(*id) : QVariant());
    }
    const Json* selected = nullptr;
    for (int i = 0; i < tenant_->count(); ++i)
        if (state_.selectedTenantId && tenant_->itemData(i).isValid() &&
            tenant_->itemData(i).toLongLong() == *state_.selectedTenantId) {
            tenant_->setCurrentIndex(i);
            // Points into state_.tenants, so that array must not change before the chips are
            // built.
            selected = &state_.tenants[size_t(i)];
        }
    // Qt selects the first item by itself when an empty combo box is filled. Without this reset a
    // tenant would look chosen while state_ holds none.
    if (!selected) tenant_->setCurrentIndex(-1);
    QLayout* chips = tenantChips_->layout();
    // takeAt() hands over the layout item, and deleting that item does not delete its widget. Both
    // have to go, or the old chips would stay as children of tenantChips_.
    while (QLayoutItem* item = chips->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (selected) {
        chips->addWidget(ntfyChip(QStringLiteral("Estado: ") + json_readers::textAt(*selected, "estado", QStringLiteral("-")),
                                  tenantChips_));
        chips->addWidget(ntfyChip(QStringLiteral("Base: ") + json_readers::textAt(*selected, "database", QStringLiteral("-")),
                                  tenantChips_));
        // The e-mail chip is left out when blank, whereas a missing state or database shows as
        // "-".
        const QString email = json_readers::textAt(*selected, "email").trimmed();
        if (!email.isEmpty()) chips->addWidget(ntfyChip(QStringLiteral("Email: ") + email, tenantChips_));
    }
    tenantChips_->setVisible(selected != nullptr);
}

void MasterNtfyNotificationsScreen::fillPriorities() {
    priority_->clear();
    for (const Json& o : state_.priorityOptions) {
        const std::optional<int> value = ntfyOptionValue(o);
        // The value doubles as the label when there is none: value 4 with label "Alta" reads "4 -
        // Alta", without it "4 - 4".
        const QString digits = json_readers::textAt(o, "value");
        const QString label = json_readers::textAt(o, "label", digits);
        priority_->addItem(digits + QStringLiteral(" - ") + label, value.value_or(3));
    }
    // findData() returns -1 when nothing matches, which leaves the combo box blank. With no
    // options state_.priority is 3, and _send() still sends that 3.
    priority_->setCurrentIndex(priority_->findData(state_.priority));
}

// Fills the card from the reply of the last successful send. Parts that are missing or not objects
// are read as empty ones, so the texts fall back to "-" or "Admin".
void MasterNtfyNotificationsScreen::showLastResult() {
    resultCard_->setVisible(state_.lastResult.has_value());
    if (!state_.lastResult) return;
    const Json& r = *state_.lastResult;
    const Json* tenant = json_readers::field(r, "tenant");
    const Json* published = json_readers::field(r, "published");
    // A named object, because the references t and p may be bound to it until the function ends.
    const Json none = Json::object();
    const Json& t = tenant && tenant->is_object() ? *tenant : none;
    const Json& p = published && published->is_object() ? *published : none;
    const QString dash = QStringLiteral("-");
    resultTenant_->setText(QStringLiteral("Tenant: ") + json_readers::textAt(t, "name", dash) + QStringLiteral(" (") +
                           json_readers::textAt(t, "domain", dash) + QStringLiteral(")"));
    resultRol_->setText(QStringLiteral("Rol destino: ") + json_readers::textAt(r, "target_role", QStringLiteral("Admin")));
    resultTopic_->setText(QStringLiteral("Topic: ") + json_readers::textAt(p, "topic", dash));
    resultEstado_->setText(QStringLiteral("Estado publish: ") + json_readers::textAt(p, "status", dash));
}

QCoro::Task<void> MasterNtfyNotificationsScreen::_load() {
    // Turns null if the screen is destroyed while a request is pending.
    QPointer<MasterNtfyNotificationsScreen> self(this);
    // Numbers the loads so that only the newest may change the screen. If "Actualizar" is pressed
    // during load 1, load 2 raises loadSeq_ to 2; when load 1 returns, 1 != 2 and it leaves
    // without a trace.
    const int seq = ++loadSeq_;
    state_.loading = true;
    refresh();
    try {
        // Both asked at once.
        // Every page: a tenant past the first 200 can be chosen too.
        auto tenantsTask = service_.todosLosTenants();
        auto settingsTask = service_.obtenerConfiguracionNtfyMaster();
        // Both tasks exist before the first wait. Calling and awaiting the services one after the
        // other would make the second request wait for the first reply.
        const Json tenantsReply = co_await std::move(tenantsTask);
        const Json settings = co_await std::move(settingsTask);
        // Comes before any use of a member, since `this` may be gone after the waits.
        if (!self || seq != loadSeq_) co_return;
        // The new lists are built in locals, so a failure up to here leaves the previous tenants
        // and settings in place.
        Json tenants = sortedTenants(tenantsReply);
        Json options = Json::array();
        if (const Json* list = json_readers::field(settings, "priority_options"); list && list->is_array())
            for (const Json& o : *list)
                if (o.is_object()) options.push_back(o);
        state_.tenants = std::move(tenants);
        state_.settings = settings;
        state_.priorityOptions = std::move(options);
        // Resolved against the new list, so a reload keeps the user's choice unless that tenant
        // has vanished. It has to precede fillTenants(), which shows the selection it finds in
        // state_.
        state_.selectedTenantId = _resolveTenantSelection(state_.tenants, state_.selectedTenantId);
        state_.priority = _resolvePriority(state_.priorityOptions, state_.priority);
        state_.loadError.clear();
        const QString clickDefault = json_readers::textAt(settings, "default_click_url");
        const QString iconDefault = json_readers::textAt(settings, "default_icon_url");
        // The configured URLs only fill blank fields; an address the user typed survives a reload.
        if (click_->text().trimmed().isEmpty() && !clickDefault.isEmpty()) click_->setText(clickDefault);
        if (icon_->text().trimmed().isEmpty() && !iconDefault.isEmpty()) icon_->setText(iconDefault);
        fillTenants();
        fillPriorities();
    } catch (const std::exception& e) {
        // A failure of an outdated load is dropped silently, since the newer one reports its own
        // outcome.
        if (!self || seq != loadSeq_) co_return;
        const QString text = apiErrorMessage(e, QStringLiteral("No se pudo cargar la pantalla de notificaciones."));
        ToastService::show(this, text, true);
        // With nothing ever read the failure stays in place, with "Reintentar".
        if (state_.tenants.empty() && state_.settings.empty()) state_.loadError = text;
    }
    // Reached after success and after a reported failure alike. The early exits skip it: either
    // the screen is gone, or a newer load is running and will clear the flag itself.
    state_.loading = false;
    refresh();
}

QCoro::Task<void> MasterNtfyNotificationsScreen::_send() {
    // Covers a second call while a request is waiting, whatever the state of the button.
    if (state_.sending) co_return;
    QPointer<MasterNtfyNotificationsScreen> self(this);
    // All three rows are validated before any result is tested, so each can show its own error;
    // joining the calls with && would stop at the first bad one.
    const bool mensajeOk = mensajeRow_->validate();
    const bool clickOk = clickRow_->validate();
    const bool iconOk = iconRow_->validate();
    if (!mensajeOk || !clickOk || !iconOk) co_return;
    if (!state_.selectedTenantId) {
        ToastService::show(this, QStringLiteral("Selecciona un tenant destino."), true);
        co_return;
    }
    // Stays empty when the actions field is blank, and the body then has no "actions" key.
    Json actions = Json::array();
    const QString accionesText = acciones_->toPlainText().trimmed();
    if (!accionesText.isEmpty()) {
        QString why;
        const std::string utf8 = accionesText.toStdString();
        // The false argument turns parse exceptions off: malformed text gives a discarded value,
        // which is tested next.
        const Json parsed = Json::parse(utf8, nullptr, false);
        if (parsed.is_discarded()) {
            why = QStringLiteral("no es JSON válido");
        } else if (!parsed.is_array()) {
            why = QStringLiteral("El JSON de acciones debe ser un arreglo.");
        } else {
            // One entry that is not an object rejects the whole array. [1] fails here,
            // {"action":"view"} already failed the array test, and [] passes but adds nothing to
            // the body.
            for (const Json& a : parsed)
                if (!a.is_object()) why = QStringLiteral("Cada acción debe ser un objeto JSON con sus propiedades.");
            if (why.isEmpty()) actions = parsed;
        }
        if (!why.isEmpty()) {
            ToastService::show(this, QStringLiteral("No se pudo interpretar el JSON de acciones: ") + why, true);
            co_return;
        }
    }
    // The tenant, message, priority and markdown flag are sent every time. The other keys are
    // added only when they hold something.
    Json body = Json::object();
    body["tenant_id"] = *state_.selectedTenantId;
    body["message"] = mensaje_->toPlainText().trimmed().toStdString();
    body["priority"] = state_.priority;
    body["markdown"] = state_.markdown;
    if (const QString t = titulo_->text().trimmed(); !t.isEmpty()) body["title"] = t.toStdString();
    Json tags = Json::array();
    // Blank pieces are skipped: "loudspeaker, warning,,office" gives three tags.
    for (const QString& part : tags_->text().split(QRegularExpression(QStringLiteral("[,\\n]")))) {
        const QString tag = part.trimmed();
        if (!tag.isEmpty()) tags.push_back(tag.toStdString());
    }
    if (!tags.empty()) body["tags"] = std::move(tags);
    if (const QString c = click_->text().trimmed(); !c.isEmpty()) body["click"] = c.toStdString();
    if (const QString i = icon_->text().trimmed(); !i.isEmpty()) body["icon"] = i.toStdString();
    if (!actions.empty()) body["actions"] = std::move(actions);

    // Set only once all checks have passed, so the early returns above cannot leave the buttons
    // locked.
    state_.sending = true;
    refresh();
    try {
        // The body is moved into the call and must not be read after this line.
        auto send = service_.enviarNotificacionNtfyATenantAdmin(std::move(body));
        const Json reply = co_await std::move(send);
        if (!self) co_return;
        // Only a success replaces the stored result; after a failure the card keeps showing the
        // earlier one. The form keeps its contents in both cases.
        state_.lastResult = reply;
        ToastService::show(this, json_readers::textAt(reply, "message", QStringLiteral("Notificación enviada.")), false, true);
    } catch (const std::exception& e) {
        if (!self) co_return;
        ToastService::show(this, apiErrorMessage(e, QStringLiteral("No se pudo enviar la notificación.")), true);
    }
    state_.sending = false;
    refresh();
}

// Resets the form and the last result but keeps the chosen tenant and the loaded lists.
void MasterNtfyNotificationsScreen::_clearForm() {
    titulo_->clear();
    mensaje_->clear();
    tags_->clear();
    acciones_->clear();
    markdown_->setChecked(false);
    state_.markdown = false;
    // Goes back to 3 if it is offered, otherwise to the first option. state_ is set by hand
    // because setCurrentIndex() does not emit activated.
    state_.priority = _resolvePriority(state_.priorityOptions, 3);
    priority_->setCurrentIndex(priority_->findData(state_.priority));
    state_.lastResult.reset();
    // Here the configured URLs replace whatever was typed, unlike in _load(), which fills only
    // blank fields.
    click_->setText(json_readers::textAt(state_.settings, "default_click_url"));
    icon_->setText(json_readers::textAt(state_.settings, "default_icon_url"));
    // The emptied message would not pass its validator; dropping the errors lets the fresh form
    // start without a warning.
    mensajeRow_->setError(QString());
    clickRow_->setError(QString());
    iconRow_->setError(QString());
    refresh();
}

#include "moc_master_ntfy_notifications_screen.cpp"

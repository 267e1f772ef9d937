/*
 * Edits the company record by extending a generic record form with an economic activity, a
 * settings card and three logos. A configuration supplies the text fields and the read and save
 * calls; a loaded record reaches empresaCargada, which fills the shared State and the widgets, and
 * a save collects the extra values through addPartes and takes the reply in tomarGuardado.
 * Switches and mode lists write to State, and applyState copies State back to them with their
 * signals blocked. The activity and the API key are the exceptions: their widgets hold the current
 * value. The constructor must set the State's screen pointer before the save closures can reach
 * the screen.
 */
#include "screens/empresa/empresa_screen.h"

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
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/foto_url.h"
#include "core/http_client.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "models/empresas_model.h"
#include "models/json_readers.h"
#include "services/empresa_service.h"
#include "utils/image_service.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"
#include "widgets/remote_photo.h"
#include "widgets/styled_frame.h"

namespace em = empresas_model;

namespace {

// `key` names both the record field with the stored address and the file part of the upload. `ok`
// is followed by the size in KB and `fail` by the error text.
struct EmpresaLogoInfo {
    const char* key;
    const char* label;
    const char* ok;
    const char* fail;
};
// The position here is also the index of the buttons, names, previews and picked images, and it is
// cast to and from Logo, so the order has to follow that enum.
const EmpresaLogoInfo kEmpresaLogos[3] = {
    {"logo", "Logo a Color", "Logo cargado: ", "Error al cargar logo: "},
    {"logo_light", "Logo para factura POS Térmica", "Logo Light cargado: ", "Error al cargar logo light: "},
    {"logo_ticket", "Logo para Ticket/Etiqueta", "Logo Ticket cargado: ", "Error al cargar logo ticket: "},
};

// Scales the label's own font, so a 10 pt font becomes 9 pt and the hint follows the application's
// font size.
QLabel* empresaSmall(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 0.9);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: palette(dark);"));
    return l;
}

QCheckBox* empresaSwitch(const QString& text, QWidget* parent) {
    auto* c = new QCheckBox(text, parent);
    c->setAccessibleName(text);
    return c;
}

QComboBox* empresaCombo(const QString& name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setAccessibleName(name);
    return c;
}

// Multipart fields are text, so a switch travels as "1" or "0".
QString empresaBool(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// The kit's part: the text fields in order, read with the record, the multipart save
// that stays on the screen and reads the record again.
RecordFormConfig empresaFormulario(EmpresaService& service, std::shared_ptr<EmpresaScreen::State> state) {
    // The closures below hold the service by reference, so it must outlive the form, and share
    // ownership of the State.
    RecordFormConfig c;
    RecordField razon = record_fields::requerido("razon_social", QStringLiteral("Razón social *"));
    razon.pareja = true;
    RecordField direccion(RecordField::Kind::Lines, "direccion", QStringLiteral("Dirección"));
    direccion.lineas = 2;
    RecordField telefono(RecordField::Kind::Text, "telefono", QStringLiteral("Teléfono"));
    telefono.pareja = true;
    RecordField email(RecordField::Kind::Text, "email", QStringLiteral("Email"));
    email.validar = [](const QString& t) {
        static const QRegularExpression pattern(QStringLiteral("^[^@]+@[^@]+\\.[^@]+"));
        return t.isEmpty() || pattern.match(t).hasMatch() ? QString() : QStringLiteral("Email inválido");
    };
    RecordField rtn(RecordField::Kind::Text, "rtn", QStringLiteral("RTN"));
    rtn.pareja = true;
    c.campos = {razon,
                RecordField(RecordField::Kind::Text, "nombre_comercial", QStringLiteral("Nombre comercial")),
                direccion,
                telefono,
                email,
                rtn,
                RecordField(RecordField::Kind::Text, "sitio_web", QStringLiteral("Sitio web")),
                RecordField(RecordField::Kind::Text, "representante_legal", QStringLiteral("Representante legal"))};
    c.obtenerUnico = [&service] { return service.obtenerEmpresa(); };
    // A field of the wrong kind fails the read, as a reply that is no record does.
    c.registroDe = [](const Json& reply) {
        Json empresa = EmpresaScreen::_parseEmpresa(reply);
        (void)em::Empresa::fromJson(empresa);
        // The JSON itself goes on to the form; the decoded model was needed just for its checks,
        // and empresaCargada decodes again.
        return empresa;
    };
    c.errorCargar = QStringLiteral("Error al cargar empresa: ");
    c.guardado.recargaYSeQueda = true;
    // Adds the values that have no entry in `campos`: the activity, the settings, the API key and
    // the picked logos.
    c.guardado.multipart.partes = [state](MultipartForm& form) {
        if (state->screen) state->screen->addPartes(form);
    };
    // This lambda is a coroutine that reads its captures again after the wait, so the closure
    // stored in the configuration has to stay alive until the request ends.
    c.guardado.multipart.enviar = [&service, state](MultipartForm form) -> QCoro::Task<Json> {
        auto send = service.actualizarEmpresa(std::move(form));
        const Json reply = co_await std::move(send);
        // A 2xx is the company saved whatever its body; the form reads it again after a
        // save, so a reply without the record only has nothing to take now.
        if (reply.is_object()) {
            const Json saved = EmpresaScreen::_parseEmpresa(reply);
            (void)em::Empresa::fromJson(saved);
            if (state->screen) state->screen->tomarGuardado(saved);
        }
        co_return reply;
    };
    c.botones.flecha = RecordFormConfig::Flecha::Ninguna;
    c.botones.sinSegundo = true;
    c.botones.iconoGuardar = QStringLiteral("save");
    c.textos.tituloEditar = QStringLiteral("Datos de la Empresa");
    c.textos.guardarEditar = QStringLiteral("Guardar cambios");
    c.textos.actualizado = QStringLiteral("Datos de empresa actualizados correctamente");
    c.textos.errorActualizar = QStringLiteral("Error al actualizar empresa: ");
    return c;
}

}  // namespace

EmpresaScreen::EmpresaScreen(EmpresaService& service, QWidget* parent)
    : EmpresaScreen(service, std::make_unique<ImageService>(), parent) {}

// The State is created before the last constructor runs, because the form's closures need it while
// the base class is being built, when state_ does not exist yet.
EmpresaScreen::EmpresaScreen(EmpresaService& service, std::unique_ptr<ImageService> images, QWidget* parent)
    : EmpresaScreen(service, std::move(images), std::make_shared<State>(), parent) {}

// The base class is initialized first and gets its own share of `state`, so moving it into state_
// afterwards leaves the closures and the screen on the same object. A null image service is
// replaced by a default one.
EmpresaScreen::EmpresaScreen(EmpresaService& service, std::unique_ptr<ImageService> images,
                             std::shared_ptr<State> state, QWidget* parent)
    : RecordFormScreen(empresaFormulario(service, state), std::nullopt, parent),
      service_(service),
      images_(images ? std::move(images) : std::make_unique<ImageService>()),
      state_(std::move(state)) {
    state_->screen = this;
    // Under the fields: the economic activity, the settings card and the logos.
    actividad_ = empresaCombo(QStringLiteral("Actividad económica"), this);
    QWidget* block[] = {new FormFieldRow(QStringLiteral("Actividad económica"), actividad_, this), buildAjustes(),
                        buildLogos()};
    // By now buildAjustes and buildLogos have created the widgets that the validation, the
    // connections and applyState below use; none of those may move above the block.
    for (QWidget* w : block) insertarDespues("representante_legal", w);
    validarAlGuardar(apiKeyRow_);

    // Goes on to applyState because the payment mode list is enabled or disabled with this switch.
    connect(propinas_, &QCheckBox::toggled, this, [this](bool on) {
        state_->propinas = on;
        applyState();
    });
    // Nothing else on the screen changes its look with this switch or the next one, so storing the
    // value is enough.
    connect(ventaRapida_, &QCheckBox::toggled, this, [this](bool on) { state_->ventaRapida = on; });
    connect(nubrapay_, &QCheckBox::toggled, this, [this](bool on) { state_->nubrapay = on; });
    connect(modoPago_, &QComboBox::currentIndexChanged, this, [this] {
        // The item's data is stored, "momento" or "planilla", not the visible label; addPartes
        // sends this same string.
        state_->modoPago = modoPago_->currentData().toString();
        applyState();
    });
    connect(modoIsv_, &QComboBox::currentIndexChanged, this, [this] {
        state_->modoIsv = modoIsv_->currentData().toString();
        applyState();
    });
    connect(eye_, &QPushButton::clicked, this, [this] {
        state_->keyVisible = !state_->keyVisible;
        applyState();
    });
    connect(this, &RecordFormScreen::registroCargado, this, [this](const Json& e) { empresaCargada(e); });
    auto follow = [this] {
        state_->loading = isLoading();
        state_->saving = isSaving();
    };
    connect(this, &RecordFormScreen::estadoCambiado, this, follow);
    // The signal reports later changes, so the starting values are copied once by hand.
    follow();
    // Gives the widgets a consistent look before a record arrives: an empty activity, the State's
    // defaults and the previews.
    setActividad(QString());
    applyState();
    for (int i = 0; i < 3; ++i) showPreview(i);
}

EmpresaScreen::~EmpresaScreen() = default;

QWidget* EmpresaScreen::buildAjustes() {
    QFrame* settings = makeStyledFrame(this, QStringLiteral("EmpresaAjustes"), outlinedLook(8));
    auto* sc = new QVBoxLayout(settings);
    sc->setSpacing(6);
    auto divider = [settings, sc] {
        auto* d = new QFrame(settings);
        d->setFrameShape(QFrame::HLine);
        sc->addWidget(d);
    };
    propinas_ = empresaSwitch(QStringLiteral("Permitir propinas"), settings);
    sc->addWidget(propinas_);
    sc->addWidget(empresaSmall(QStringLiteral("Habilita propinas exentas de impuesto para cobrarse aparte en el POS."), settings));
    modoPago_ = empresaCombo(QStringLiteral("Cómo pagar propinas"), settings);
    // applyState selects by position, 0 for "momento" and 1 for "planilla", so a reordering here
    // has to be matched there.
    modoPago_->addItem(QStringLiteral("Pagar en el momento"), QStringLiteral("momento"));
    modoPago_->addItem(QStringLiteral("Acumular para planilla"), QStringLiteral("planilla"));
    sc->addWidget(new FormFieldRow(QStringLiteral("Cómo pagar propinas"), modoPago_, settings));
    modoPagoInfo_ = empresaSmall(QString(), settings);
    sc->addWidget(modoPagoInfo_);
    divider();
    modoIsv_ = empresaCombo(QStringLiteral("Modo de precio con ISV"), settings);
    // Position counts here as well: applyState expects "exclusivo" at 0 and "inclusivo" at 1.
    modoIsv_->addItem(QStringLiteral("Exclusivo"), QStringLiteral("exclusivo"));
    modoIsv_->addItem(QStringLiteral("Inclusivo"), QStringLiteral("inclusivo"));
    sc->addWidget(new FormFieldRow(QStringLiteral("Modo de precio con ISV"), modoIsv_, settings));
    modoIsvInfo_ = empresaSmall(QString(), settings);
    sc->addWidget(modoIsvInfo_);
    divider();
    ventaRapida_ = empresaSwitch(QStringLiteral("Habilitar venta rápida"), settings);
    sc->addWidget(ventaRapida_);
    sc->addWidget(empresaSmall(QStringLiteral("Muestra un acceso directo para capturar y facturar en una sola pantalla."), settings));
    divider();
    nubrapay_ = empresaSwitch(QStringLiteral("Activar NubraPay"), settings);
    sc->addWidget(nubrapay_);
    sc->addWidget(empresaSmall(QStringLiteral("Habilita Checkout y links de pago para este tenant."), settings));
    auto* keyHolder = new QWidget(settings);
    auto* keyRow = new QHBoxLayout(keyHolder);
    keyRow->setContentsMargins(0, 0, 0, 0);
    apiKey_ = new QLineEdit(keyHolder);
    apiKey_->setPlaceholderText(QStringLiteral("Ingresa la API key del tenant"));
    apiKey_->setEchoMode(QLineEdit::Password);
    eye_ = new QPushButton(keyHolder);
    // An auto-default button inside a dialog can be pressed by Enter in a text field, which here
    // would reveal the key.
    eye_->setAutoDefault(false);
    keyRow->addWidget(apiKey_, 1);
    keyRow->addWidget(eye_);
    apiKeyRow_ = new FormFieldRow(QStringLiteral("NubraPay API Key"), keyHolder, settings);
    apiKey_->setAccessibleName(QStringLiteral("NubraPay API Key"));
    // Depends on the switch as well as the text: with NubraPay on, a key of blanks is refused
    // because it is trimmed first; with NubraPay off, an empty key passes. The constructor
    // registers this row with validarAlGuardar.
    apiKeyRow_->setValidator([this] {
        return nubrapay_->isChecked() && apiKey_->text().trimmed().isEmpty()
                   ? QStringLiteral("API Key requerida cuando NubraPay está activo")
                   : QString();
    });
    sc->addWidget(apiKeyRow_);
    return settings;
}

QWidget* EmpresaScreen::buildLogos() {
    auto* logos = new QWidget(this);
    auto* col = new QVBoxLayout(logos);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    for (int i = 0; i < 3; ++i) {
        const QString label = QString::fromUtf8(kEmpresaLogos[i].label);
        auto* row = new QHBoxLayout();
        logoButtons_[i] = new QPushButton(
            MaterialIcons::icon(QStringLiteral("image"), palette().color(QPalette::ButtonText), 18), label, logos);
        logoButtons_[i]->setAccessibleName(label);
        logoButtons_[i]->setAutoDefault(false);
        logoNames_[i] = new QLabel(logos);
        row->addWidget(logoButtons_[i]);
        row->addWidget(logoNames_[i], 1);
        col->addLayout(row);
        previews_[i] = new RemotePhoto(QSize(240, 120), RemotePhoto::Fit::Height, 0, logos);
        previews_[i]->setAccessibleName(QStringLiteral("Vista previa: ") + label);
        col->addWidget(previews_[i], 0, Qt::AlignLeft);
        // Captured by value, so each button keeps its own logo after the loop has moved on.
        const Logo which = static_cast<Logo>(i);
        connect(logoButtons_[i], &QPushButton::clicked, this, [this, which] { _pickLogo(which); });
    }
    return logos;
}

// Shared by the load and the save. A reply that is no object throws with the name of the type
// found, so the load fails instead of showing an empty company.
Json EmpresaScreen::_parseEmpresa(const Json& reply) {
    if (!reply.is_object())
        throw JsonReadError(QStringLiteral("Formato de empresa inesperado: ") + jsonTypeName(reply));
    return em::unwrapEmpresa(reply);
}

QString EmpresaScreen::logoAddress(const QString& baseUrl, const QString& stored) { return fotoUrl(baseUrl, stored); }

// The key's field is built by this screen and not listed in `campos`, so it is answered here
// before the base class is asked. The row lookup below does the same.
QLineEdit* EmpresaScreen::field(const char* key) const {
    if (QLatin1String(key) == QLatin1String("nubrapay_api_key")) return apiKey_;
    return lineEdit(key);
}

FormFieldRow* EmpresaScreen::row(const char* key) const {
    if (QLatin1String(key) == QLatin1String("nubrapay_api_key")) return apiKeyRow_;
    return RecordFormScreen::row(key);
}

// The list is rebuilt on each call, so an extra value from an earlier record does not linger. "
// Restaurante " is trimmed and selects index 2; "Ferretería" is not listed, so it is appended at
// index 3 and selected; an empty value selects the blank entry at 0.
void EmpresaScreen::setActividad(const QString& value) {
    const QString v = value.trimmed();
    const QSignalBlocker block(actividad_);
    actividad_->clear();
    actividad_->addItem(QString(), QString());
    actividad_->addItem(QStringLiteral("Comercio General"), QStringLiteral("Comercio General"));
    actividad_->addItem(QStringLiteral("Restaurante"), QStringLiteral("Restaurante"));
    // A value stored earlier stays selectable.
    if (!v.isEmpty() && actividad_->findData(v) < 0) actividad_->addItem(v, v);
    actividad_->setCurrentIndex(v.isEmpty() ? 0 : actividad_->findData(v));
}

// Copies State to the widgets and never the other way, so State has to be updated before the call.
void EmpresaScreen::applyState() {
    {
        // Without the blockers, setting a value here would run the handlers connected in the
        // constructor, and some of them call applyState again. The inner scope ends the blocking
        // as soon as the values are set.
        const QSignalBlocker b1(propinas_), b2(modoPago_), b3(modoIsv_), b4(ventaRapida_), b5(nubrapay_);
        propinas_->setChecked(state_->propinas);
        // Anything other than "planilla" shows as the first entry; the next line treats the ISV
        // mode alike.
        modoPago_->setCurrentIndex(state_->modoPago == QLatin1String("planilla") ? 1 : 0);
        modoIsv_->setCurrentIndex(state_->modoIsv == QLatin1String("inclusivo") ? 1 : 0);
        ventaRapida_->setChecked(state_->ventaRapida);
        nubrapay_->setChecked(state_->nubrapay);
    }
    // With tips off the mode is locked but not reset: it is still sent with a save and is back in
    // use when tips are turned on.
    modoPago_->setEnabled(state_->propinas);
    modoPagoInfo_->setText(state_->modoPago == QLatin1String("planilla")
                               ? QStringLiteral("Las propinas se acumularán por vendedor y entrarán separadas en la planilla.")
                               : QStringLiteral("Las propinas se pagan en el momento y no se acumulan para planilla."));
    modoIsvInfo_->setText(
        state_->modoIsv == QLatin1String("inclusivo")
            ? QStringLiteral("El precio del producto ya incluye ISV. En Factura se desglosa sin aumentar el cobro.")
            : QStringLiteral("El precio del producto no incluye ISV. En Factura el impuesto se suma encima del subtotal."));
    apiKey_->setEchoMode(state_->keyVisible ? QLineEdit::Normal : QLineEdit::Password);
    const QString eyeName = state_->keyVisible ? QStringLiteral("Ocultar API Key") : QStringLiteral("Mostrar API Key");
    eye_->setIcon(MaterialIcons::icon(state_->keyVisible ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
                                      palette().color(QPalette::ButtonText), 18));
    eye_->setToolTip(eyeName);
    eye_->setAccessibleName(eyeName);
}

// An image picked on this screen takes precedence over the stored one, so a reload of the record
// does not hide a pick. Without a pick, the stored address is resolved against the client's base
// URL.
void EmpresaScreen::showPreview(int i) {
    if (state_->logos[i]) {
        previews_[i]->showBytes(state_->logos[i]->bytes);
        return;
    }
    const QString stored = state_->empresa ? json_readers::textAt(*state_->empresa, kEmpresaLogos[i].key) : QString();
    if (stored.isEmpty()) previews_[i]->load(service_.client(), QString());
    else previews_[i]->load(service_.client(), logoAddress(service_.client().baseUrl(), stored));
}

void EmpresaScreen::empresaCargada(const Json& empresa) {
    const em::Empresa e = em::Empresa::fromJson(empresa);  // the kit's read checked it
    // Set before the previews are refreshed at the end, since showPreview reads the stored logo
    // addresses from it.
    state_->empresa = empresa;
    setActividad(e.actividadEconomica.value_or(QString()));
    // A missing switch value counts as off, and a mode that is missing or unknown falls back to
    // "momento" or "exclusivo". Settings edited but not saved are overwritten.
    state_->propinas = e.propinasHabilitadas.value_or(false);
    state_->modoPago = e.propinasModoPago == QStringLiteral("planilla") ? QStringLiteral("planilla") : QStringLiteral("momento");
    state_->ventaRapida = e.ventaRapida.value_or(false);
    state_->modoIsv = e.modoIsv == QStringLiteral("inclusivo") ? QStringLiteral("inclusivo") : QStringLiteral("exclusivo");
    state_->nubrapay = e.nubrapayEnabled.value_or(false);
    apiKey_->setText(e.nubrapayApiKey.value_or(QString()));
    applyState();
    for (int i = 0; i < 3; ++i) showPreview(i);
}

// Unlike a load, a switch or key missing from the reply leaves the screen as it is: if tips are on
// and the reply does not mention them, they stay on, whereas empresaCargada would turn them off.
void EmpresaScreen::tomarGuardado(const Json& saved) {
    const em::Empresa e = em::Empresa::fromJson(saved);
    state_->empresa = saved;
    if (e.propinasHabilitadas) state_->propinas = *e.propinasHabilitadas;
    if (e.propinasModoPago == QStringLiteral("planilla")) state_->modoPago = QStringLiteral("planilla");
    if (e.ventaRapida) state_->ventaRapida = *e.ventaRapida;
    if (e.modoIsv == QStringLiteral("inclusivo")) state_->modoIsv = QStringLiteral("inclusivo");
    if (e.nubrapayEnabled) state_->nubrapay = *e.nubrapayEnabled;
    if (e.nubrapayApiKey) apiKey_->setText(*e.nubrapayApiKey);
    applyState();
}

// Reads State for the switches and modes but the widgets for the activity and the key, which State
// does not follow.
void EmpresaScreen::addPartes(MultipartForm& form) const {
    form.addField(QStringLiteral("actividad_economica"), actividad_->currentData().toString().trimmed());
    form.addField(QStringLiteral("propinas_habilitadas"), empresaBool(state_->propinas));
    form.addField(QStringLiteral("propinas_modo_pago"), state_->modoPago);
    form.addField(QStringLiteral("venta_rapida"), empresaBool(state_->ventaRapida));
    form.addField(QStringLiteral("modo_isv"), state_->modoIsv);
    form.addField(QStringLiteral("nubrapay_enabled"), empresaBool(state_->nubrapay));
    const QString key = apiKey_->text().trimmed();
    // A blank key is left out of the form altogether instead of being sent as an empty value.
    if (!key.isEmpty()) form.addField(QStringLiteral("nubrapay_api_key"), key);
    // Just the logos picked here are attached; for the others the form has no part.
    for (int i = 0; i < 3; ++i)
        if (state_->logos[i])
            form.addFile(QString::fromLatin1(kEmpresaLogos[i].key), state_->logos[i]->bytes, state_->logos[i]->name);
}

// Picking uploads nothing: the bytes wait in State until addPartes attaches them to a save.
QCoro::Task<void> EmpresaScreen::_pickLogo(Logo which) {
    const int i = static_cast<int>(which);
    QPointer<EmpresaScreen> self(this);
    try {
        auto task = images_->pickImageFromFile();
        std::optional<ImageData> img = co_await std::move(task);
        // The screen may be gone by the time the picker returns, so it is checked before members
        // are used. No image means nothing was chosen, and the earlier pick or stored logo stays.
        if (!self || !img) co_return;
        state_->logos[i] = Picked{img->bytes, img->name};
        // Cut in the middle to 260 pixels, which keeps the start of the name and its extension
        // readable; the tooltip has the full name.
        logoNames_[i]->setText(logoNames_[i]->fontMetrics().elidedText(img->name, Qt::ElideMiddle, 260));
        logoNames_[i]->setToolTip(img->name);
        showPreview(i);
        // Two decimals: a color logo of 153.456 KB is announced as "Logo cargado: 153.46 KB".
        ToastService::show(this, QString::fromUtf8(kEmpresaLogos[i].ok) + QString::number(img->sizeInKB(), 'f', 2) +
                                     QStringLiteral(" KB"), false, true);
    } catch (const std::exception& e) {
        // Once the screen is gone there is no widget to show the message on, so the error is
        // dropped.
        if (self) ToastService::show(this, QString::fromUtf8(kEmpresaLogos[i].fail) + imageErrorText(e), true);
    }
}

#include "moc_empresa_screen.cpp"

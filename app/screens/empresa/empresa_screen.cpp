#include "screens/empresa/empresa_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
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
#include "widgets/busy_indicator.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"
#include "widgets/records/record_form_screen.h"
#include "widgets/remote_photo.h"

namespace em = empresas_model;

namespace {

struct EmpresaLogoInfo {
    const char* key;
    const char* label;
    const char* ok;
    const char* fail;
};
const EmpresaLogoInfo kEmpresaLogos[3] = {
    {"logo", "Logo a Color", "Logo cargado: ", "Error al cargar logo: "},
    {"logo_light", "Logo para factura POS Térmica", "Logo Light cargado: ", "Error al cargar logo light: "},
    {"logo_ticket", "Logo para Ticket/Etiqueta", "Logo Ticket cargado: ", "Error al cargar logo ticket: "},
};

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

QString empresaBool(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

EmpresaScreen::EmpresaScreen(EmpresaService& service, QWidget* parent)
    : EmpresaScreen(service, std::make_unique<ImageService>(), parent) {}

EmpresaScreen::EmpresaScreen(EmpresaService& service, std::unique_ptr<ImageService> images, QWidget* parent)
    : QWidget(parent), service_(service), images_(images ? std::move(images) : std::make_unique<ImageService>()) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 8, 12, 12);
    outer->addWidget(makeScreenTitle(QStringLiteral("Datos de la Empresa"), this), 0, Qt::AlignHCenter);
    stack_ = new QStackedWidget(this);
    outer->addWidget(stack_, 1);
    stack_->addWidget(busy_indicator::makePage(stack_));

    // The failed first read: its error and "Reintentar" in place of the form.
    auto* errorPage = new QWidget(stack_);
    auto* errorCol = new QVBoxLayout(errorPage);
    errorCol->addStretch();
    errorText_ = new QLabel(errorPage);
    errorText_->setWordWrap(true);
    errorText_->setAlignment(Qt::AlignCenter);
    errorCol->addWidget(errorText_);
    retry_ = new QPushButton(QStringLiteral("Reintentar"), errorPage);
    retry_->setAccessibleName(QStringLiteral("Reintentar"));
    errorCol->addWidget(retry_, 0, Qt::AlignHCenter);
    errorCol->addStretch();
    stack_->addWidget(errorPage);

    auto* scroll = new QScrollArea(stack_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* form = new QWidget(scroll);
    auto* col = new QVBoxLayout(form);
    col->setSpacing(12);
    scroll->setWidget(form);
    stack_->addWidget(scroll);

    auto line = [form](QLineEdit*& out) {
        out = new QLineEdit(form);
        return out;
    };
    auto pair = [col, form](QWidget* a, QWidget* b) {
        auto* row = new QHBoxLayout();
        row->setSpacing(12);
        row->addWidget(a, 1, Qt::AlignTop);
        row->addWidget(b, 1, Qt::AlignTop);
        col->addLayout(row);
        (void)form;
    };
    razonRow_ = new FormFieldRow(QStringLiteral("Razón social *"), line(razon_), form);
    razonRow_->setValidator([this] { return razon_->text().trimmed().isEmpty() ? QStringLiteral("Requerido") : QString(); });
    pair(razonRow_, new FormFieldRow(QStringLiteral("Nombre comercial"), line(nombreComercial_), form));
    direccion_ = new QPlainTextEdit(form);
    direccion_->setTabChangesFocus(true);
    direccion_->setFixedHeight(direccion_->fontMetrics().lineSpacing() * 2 + 16);
    col->addWidget(new FormFieldRow(QStringLiteral("Dirección"), direccion_, form));
    emailRow_ = new FormFieldRow(QStringLiteral("Email"), line(email_), form);
    emailRow_->setValidator([this] {
        static const QRegularExpression pattern(QStringLiteral("^[^@]+@[^@]+\\.[^@]+"));
        const QString t = email_->text().trimmed();
        return t.isEmpty() || pattern.match(t).hasMatch() ? QString() : QStringLiteral("Email inválido");
    });
    pair(new FormFieldRow(QStringLiteral("Teléfono"), line(telefono_), form), emailRow_);
    pair(new FormFieldRow(QStringLiteral("RTN"), line(rtn_), form),
         new FormFieldRow(QStringLiteral("Sitio web"), line(sitioWeb_), form));
    col->addWidget(new FormFieldRow(QStringLiteral("Representante legal"), line(representante_), form));
    actividad_ = empresaCombo(QStringLiteral("Actividad económica"), form);
    col->addWidget(new FormFieldRow(QStringLiteral("Actividad económica"), actividad_, form));

    auto* settings = new QFrame(form);
    settings->setObjectName(QStringLiteral("EmpresaAjustes"));
    settings->setStyleSheet(QStringLiteral("#EmpresaAjustes { border: 1px solid palette(mid); border-radius: 8px; }"));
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
    modoPago_->addItem(QStringLiteral("Pagar en el momento"), QStringLiteral("momento"));
    modoPago_->addItem(QStringLiteral("Acumular para planilla"), QStringLiteral("planilla"));
    sc->addWidget(new FormFieldRow(QStringLiteral("Cómo pagar propinas"), modoPago_, settings));
    modoPagoInfo_ = empresaSmall(QString(), settings);
    sc->addWidget(modoPagoInfo_);
    divider();
    modoIsv_ = empresaCombo(QStringLiteral("Modo de precio con ISV"), settings);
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
    eye_->setAutoDefault(false);
    keyRow->addWidget(apiKey_, 1);
    keyRow->addWidget(eye_);
    apiKeyRow_ = new FormFieldRow(QStringLiteral("NubraPay API Key"), keyHolder, settings);
    apiKey_->setAccessibleName(QStringLiteral("NubraPay API Key"));
    apiKeyRow_->setValidator([this] {
        return nubrapay_->isChecked() && apiKey_->text().trimmed().isEmpty()
                   ? QStringLiteral("API Key requerida cuando NubraPay está activo")
                   : QString();
    });
    sc->addWidget(apiKeyRow_);
    col->addWidget(settings);

    for (int i = 0; i < 3; ++i) {
        const QString label = QString::fromUtf8(kEmpresaLogos[i].label);
        auto* row = new QHBoxLayout();
        logoButtons_[i] = new QPushButton(
            MaterialIcons::icon(QStringLiteral("image"), palette().color(QPalette::ButtonText), 18), label, form);
        logoButtons_[i]->setAccessibleName(label);
        logoButtons_[i]->setAutoDefault(false);
        logoNames_[i] = new QLabel(form);
        row->addWidget(logoButtons_[i]);
        row->addWidget(logoNames_[i], 1);
        col->addLayout(row);
        previews_[i] = new RemotePhoto(QSize(240, 120), RemotePhoto::Fit::Height, 0, form);
        previews_[i]->setAccessibleName(QStringLiteral("Vista previa: ") + label);
        col->addWidget(previews_[i], 0, Qt::AlignLeft);
        const Logo which = static_cast<Logo>(i);
        connect(logoButtons_[i], &QPushButton::clicked, this, [this, which] { _pickLogo(which); });
    }

    guardar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("save"), palette().color(QPalette::ButtonText), 18),
                               QStringLiteral("Guardar cambios"), form);
    guardar_->setAccessibleName(QStringLiteral("Guardar cambios"));
    guardar_->setAutoDefault(false);
    col->addWidget(guardar_, 0, Qt::AlignRight);
    col->addStretch();

    connect(retry_, &QPushButton::clicked, this, [this] { _cargarEmpresa(); });
    connect(guardar_, &QPushButton::clicked, this, [this] { _guardar(); });
    connect(propinas_, &QCheckBox::toggled, this, [this](bool on) {
        state_.propinas = on;
        applyState();
    });
    connect(ventaRapida_, &QCheckBox::toggled, this, [this](bool on) { state_.ventaRapida = on; });
    connect(nubrapay_, &QCheckBox::toggled, this, [this](bool on) { state_.nubrapay = on; });
    connect(modoPago_, &QComboBox::currentIndexChanged, this, [this] {
        state_.modoPago = modoPago_->currentData().toString();
        applyState();
    });
    connect(modoIsv_, &QComboBox::currentIndexChanged, this, [this] {
        state_.modoIsv = modoIsv_->currentData().toString();
        applyState();
    });
    connect(eye_, &QPushButton::clicked, this, [this] {
        state_.keyVisible = !state_.keyVisible;
        applyState();
    });
    setActividad(QString());
    applyState();
    for (int i = 0; i < 3; ++i) showPreview(i);
    QTimer::singleShot(0, this, [this] { _cargarEmpresa(); });
}

EmpresaScreen::~EmpresaScreen() = default;

Json EmpresaScreen::_parseEmpresa(const Json& reply) {
    if (!reply.is_object())
        throw JsonReadError(QStringLiteral("Formato de empresa inesperado: ") + jsonTypeName(reply));
    return em::unwrapEmpresa(reply);
}

QString EmpresaScreen::logoAddress(const QString& baseUrl, const QString& stored) { return fotoUrl(baseUrl, stored); }

QLineEdit* EmpresaScreen::field(const char* key) const {
    const QString k = QString::fromLatin1(key);
    if (k == QLatin1String("razon_social")) return razon_;
    if (k == QLatin1String("nombre_comercial")) return nombreComercial_;
    if (k == QLatin1String("telefono")) return telefono_;
    if (k == QLatin1String("email")) return email_;
    if (k == QLatin1String("rtn")) return rtn_;
    if (k == QLatin1String("sitio_web")) return sitioWeb_;
    if (k == QLatin1String("representante_legal")) return representante_;
    if (k == QLatin1String("nubrapay_api_key")) return apiKey_;
    return nullptr;
}

FormFieldRow* EmpresaScreen::row(const char* key) const {
    const QString k = QString::fromLatin1(key);
    if (k == QLatin1String("razon_social")) return razonRow_;
    if (k == QLatin1String("email")) return emailRow_;
    if (k == QLatin1String("nubrapay_api_key")) return apiKeyRow_;
    return nullptr;
}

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

void EmpresaScreen::applyState() {
    {
        const QSignalBlocker b1(propinas_), b2(modoPago_), b3(modoIsv_), b4(ventaRapida_), b5(nubrapay_);
        propinas_->setChecked(state_.propinas);
        modoPago_->setCurrentIndex(state_.modoPago == QLatin1String("planilla") ? 1 : 0);
        modoIsv_->setCurrentIndex(state_.modoIsv == QLatin1String("inclusivo") ? 1 : 0);
        ventaRapida_->setChecked(state_.ventaRapida);
        nubrapay_->setChecked(state_.nubrapay);
    }
    modoPago_->setEnabled(state_.propinas);
    modoPagoInfo_->setText(state_.modoPago == QLatin1String("planilla")
                               ? QStringLiteral("Las propinas se acumularán por vendedor y entrarán separadas en la planilla.")
                               : QStringLiteral("Las propinas se pagan en el momento y no se acumulan para planilla."));
    modoIsvInfo_->setText(
        state_.modoIsv == QLatin1String("inclusivo")
            ? QStringLiteral("El precio del producto ya incluye ISV. En Factura se desglosa sin aumentar el cobro.")
            : QStringLiteral("El precio del producto no incluye ISV. En Factura el impuesto se suma encima del subtotal."));
    apiKey_->setEchoMode(state_.keyVisible ? QLineEdit::Normal : QLineEdit::Password);
    const QString eyeName = state_.keyVisible ? QStringLiteral("Ocultar API Key") : QStringLiteral("Mostrar API Key");
    eye_->setIcon(MaterialIcons::icon(state_.keyVisible ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
                                      palette().color(QPalette::ButtonText), 18));
    eye_->setToolTip(eyeName);
    eye_->setAccessibleName(eyeName);
    guardar_->setEnabled(!state_.saving && everLoaded_);
    guardar_->setIcon(MaterialIcons::icon(state_.saving ? QStringLiteral("hourglass_empty") : QStringLiteral("save"),
                                          palette().color(QPalette::ButtonText), 18));
}

void EmpresaScreen::showPreview(int i) {
    if (state_.logos[i]) {
        previews_[i]->showBytes(state_.logos[i]->bytes);
        return;
    }
    const QString stored = state_.empresa ? json_readers::textAt(*state_.empresa, kEmpresaLogos[i].key) : QString();
    if (stored.isEmpty()) previews_[i]->load(service_.client(), QString());
    else previews_[i]->load(service_.client(), logoAddress(service_.client().baseUrl(), stored));
}

void EmpresaScreen::fill(const Json& empresa) {
    const em::Empresa e = em::Empresa::fromJson(empresa);  // a field of the wrong kind fails the read
    state_.empresa = empresa;
    razon_->setText(e.razonSocial.value_or(QString()));
    nombreComercial_->setText(e.nombreComercial.value_or(QString()));
    direccion_->setPlainText(e.direccion.value_or(QString()));
    telefono_->setText(e.telefono.value_or(QString()));
    email_->setText(e.email.value_or(QString()));
    rtn_->setText(e.rtn.value_or(QString()));
    sitioWeb_->setText(e.sitioWeb.value_or(QString()));
    representante_->setText(e.representanteLegal.value_or(QString()));
    setActividad(e.actividadEconomica.value_or(QString()));
    state_.propinas = e.propinasHabilitadas.value_or(false);
    state_.modoPago = e.propinasModoPago == QStringLiteral("planilla") ? QStringLiteral("planilla") : QStringLiteral("momento");
    state_.ventaRapida = e.ventaRapida.value_or(false);
    state_.modoIsv = e.modoIsv == QStringLiteral("inclusivo") ? QStringLiteral("inclusivo") : QStringLiteral("exclusivo");
    state_.nubrapay = e.nubrapayEnabled.value_or(false);
    apiKey_->setText(e.nubrapayApiKey.value_or(QString()));
    for (int i = 0; i < 3; ++i) showPreview(i);
}

QCoro::Task<void> EmpresaScreen::_cargarEmpresa() {
    const unsigned seq = ++loadSeq_;
    QPointer<EmpresaScreen> self(this);
    if (!everLoaded_) stack_->setCurrentIndex(0);
    try {
        auto request = service_.obtenerEmpresa();
        const Json reply = co_await request;
        if (!self || seq != loadSeq_) co_return;
        fill(_parseEmpresa(reply));
        everLoaded_ = true;
    } catch (const std::exception& e) {
        if (!self || seq != loadSeq_) co_return;
        const QString text = QStringLiteral("Error al cargar empresa: ") + apiErrorText(e);
        ToastService::show(this, text, true);
        errorText_->setText(text);
    }
    state_.loading = false;
    stack_->setCurrentIndex(everLoaded_ ? 2 : 1);
    applyState();
}

bool EmpresaScreen::validate() {
    bool ok = razonRow_->validate();
    ok = emailRow_->validate() && ok;
    ok = apiKeyRow_->validate() && ok;
    return ok;
}

MultipartForm EmpresaScreen::buildForm() const {
    MultipartForm form;
    if (state_.empresa) {
        if (const auto id = json_readers::idOf(*state_.empresa)) form.addField(QStringLiteral("id"), QString::number(*id));
    }
    form.addField(QStringLiteral("razon_social"), razon_->text().trimmed());
    form.addField(QStringLiteral("nombre_comercial"), nombreComercial_->text().trimmed());
    form.addField(QStringLiteral("direccion"), direccion_->toPlainText().trimmed());
    form.addField(QStringLiteral("telefono"), telefono_->text().trimmed());
    form.addField(QStringLiteral("email"), email_->text().trimmed());
    form.addField(QStringLiteral("rtn"), rtn_->text().trimmed());
    form.addField(QStringLiteral("sitio_web"), sitioWeb_->text().trimmed());
    form.addField(QStringLiteral("representante_legal"), representante_->text().trimmed());
    form.addField(QStringLiteral("actividad_economica"), actividad_->currentData().toString().trimmed());
    form.addField(QStringLiteral("propinas_habilitadas"), empresaBool(state_.propinas));
    form.addField(QStringLiteral("propinas_modo_pago"), state_.modoPago);
    form.addField(QStringLiteral("venta_rapida"), empresaBool(state_.ventaRapida));
    form.addField(QStringLiteral("modo_isv"), state_.modoIsv);
    form.addField(QStringLiteral("nubrapay_enabled"), empresaBool(state_.nubrapay));
    const QString key = apiKey_->text().trimmed();
    if (!key.isEmpty()) form.addField(QStringLiteral("nubrapay_api_key"), key);
    for (int i = 0; i < 3; ++i)
        if (state_.logos[i])
            form.addFile(QString::fromLatin1(kEmpresaLogos[i].key), state_.logos[i]->bytes, state_.logos[i]->name);
    return form;
}

QCoro::Task<void> EmpresaScreen::_guardar() {
    if (state_.saving) co_return;
    if (!everLoaded_) {
        ToastService::show(this, kRecordCargaFallida, true);
        co_return;
    }
    if (!validate()) co_return;
    MultipartForm form = buildForm();
    state_.saving = true;
    applyState();
    QPointer<EmpresaScreen> self(this);
    try {
        auto request = service_.actualizarEmpresa(std::move(form));
        const Json reply = co_await request;
        if (!self) co_return;
        const Json saved = _parseEmpresa(reply);
        const em::Empresa e = em::Empresa::fromJson(saved);
        state_.empresa = saved;
        if (e.propinasHabilitadas) state_.propinas = *e.propinasHabilitadas;
        if (e.propinasModoPago == QStringLiteral("planilla")) state_.modoPago = QStringLiteral("planilla");
        if (e.ventaRapida) state_.ventaRapida = *e.ventaRapida;
        if (e.modoIsv == QStringLiteral("inclusivo")) state_.modoIsv = QStringLiteral("inclusivo");
        if (e.nubrapayEnabled) state_.nubrapay = *e.nubrapayEnabled;
        if (e.nubrapayApiKey) apiKey_->setText(*e.nubrapayApiKey);
        applyState();
        auto reload = _cargarEmpresa();
        co_await reload;
        if (!self) co_return;
        ToastService::show(this, QStringLiteral("Datos de empresa actualizados correctamente"), false, true);
    } catch (const std::exception& e) {
        if (!self) co_return;
        // A refusal keeps what was typed: nothing is read again over it.
        ToastService::show(this, QStringLiteral("Error al actualizar empresa: ") + apiErrorText(e), true);
    }
    state_.saving = false;
    applyState();
}

QCoro::Task<void> EmpresaScreen::_pickLogo(Logo which) {
    const int i = static_cast<int>(which);
    QPointer<EmpresaScreen> self(this);
    try {
        auto task = images_->pickImageFromFile();
        std::optional<ImageData> img = co_await std::move(task);
        if (!self || !img) co_return;
        state_.logos[i] = Picked{img->bytes, img->name};
        logoNames_[i]->setText(logoNames_[i]->fontMetrics().elidedText(img->name, Qt::ElideMiddle, 260));
        logoNames_[i]->setToolTip(img->name);
        showPreview(i);
        ToastService::show(this, QString::fromUtf8(kEmpresaLogos[i].ok) + QString::number(img->sizeInKB(), 'f', 2) +
                                     QStringLiteral(" KB"), false, true);
    } catch (const std::exception& e) {
        if (self) ToastService::show(this, QString::fromUtf8(kEmpresaLogos[i].fail) + imageErrorText(e), true);
    }
}

#include "moc_empresa_screen.cpp"

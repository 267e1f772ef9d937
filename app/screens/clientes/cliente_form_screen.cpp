/*
 * Shows one customer form that either creates a customer or edits a stored one; the mode decides
 * which fields exist and what is loaded first. Text stays in the widgets, while state_ holds the
 * picker choices, the loaded lists, the photo and what the stored record contained; datos() joins
 * the two for saving. Country, department and city form a cascade of coroutine lookups, and
 * cascadaGen_ lets a newer choice outdate replies still on their way. refresh() derives the
 * visible page and the Save button from state_, saving_ and the retry bar, so it has to follow
 * changes to them.
 */
#include "screens/clientes/cliente_form_screen.h"

#include <stdexcept>

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTemporaryFile>
#include <QToolButton>

#include "core/api_error.h"
#include "core/foto_url.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "screens/clientes/cliente_barra.h"
#include "screens/clientes/clientes_formato.h"
#include "utils/image_service.h"
#include "utils/theme_style.h"
#include "widgets/failed_page.h"
#include "screens/compras/comprobante_viewer.h"
#include "widgets/form_field_row.h"
#include "widgets/history_dialog.h"
#include "widgets/material_icons.h"
#include "widgets/remote_photo.h"
#include "widgets/retry_bar.h"
#include "widgets/scroll_page.h"
#include "widgets/searchable_select_field.h"

namespace {

// Text and picker value are converted through the position in these lists, in both directions. The
// first customer type is also the one a new customer starts with, so moving it changes that
// default.
const QStringList kTiposDni = {QStringLiteral("DNI"), QStringLiteral("Pasaporte"), QStringLiteral("Carnet de Extranjero")};
const QStringList kTiposCliente = {QStringLiteral("Persona"), QStringLiteral("Empresa")};

// The picker's value for a stored type; none for a type it does not list.
std::optional<qint64> posicionDeTipo(const QStringList& tipos, const QString& tipo) {
    const qsizetype i = tipos.indexOf(tipo);
    // The match is exact, case included: "Pasaporte" gives 1, while "pasaporte" gives none and
    // leaves the picker blank.
    return i < 0 ? std::nullopt : std::optional<qint64>(i);
}

QLineEdit* campo(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setClearButtonEnabled(true);
    return e;
}

// Follows the validators' convention in this form: an empty string accepts the text, and anything
// else is the message for the row.
QString numeroInvalido(const QString& text) {
    return json_readers::parseDecimal(text) ? QString() : QStringLiteral("Inválido");
}

// Turns a service list into picker options. Entries that are not objects or have no readable id
// are dropped, since the id is what a choice hands back; an entry with an id but no name stays
// selectable under sinNombre.
QList<SearchableSelectOption> opcionesDe(const Json& list, const QString& sinNombre) {
    QList<SearchableSelectOption> out;
    for (const Json& e : list) {
        if (!e.is_object()) continue;
        const auto id = json_readers::tolerantInteger(json_readers::field(e, "id"));
        if (!id) continue;
        QString name = clientes::texto(e, "name");
        if (name.isEmpty()) name = sinNombre;
        out.append({*id, name, QString()});
    }
    return out;
}

// Accepts the pointer of a JSON lookup as it comes: a null pointer or a value that is not an
// object gives no id, so callers need no check of their own.
std::optional<qint64> idDe(const Json* parte) {
    if (!parte || !parte->is_object()) return std::nullopt;
    return json_readers::tolerantInteger(json_readers::field(*parte, "id"));
}

// Size in units of 1024 bytes with two decimals; dividing as double keeps the fraction, so 1536
// bytes give "1.50".
QString fotoKb(const QByteArray& bytes) { return QString::number(double(bytes.size()) / 1024.0, 'f', 2); }

void irALista() {
    Navigator::go(QStringLiteral("/clientes"));
}

}  // namespace

// buildUi() must come first, because refresh() and the loaders use its widgets without checking
// them. The loaders are coroutines that are not awaited here: they run up to their first
// suspension and go on after the constructor returns, reporting their end through loaded().
ClienteFormScreen::ClienteFormScreen(Modo modo, ClientesService& service, qint64 id, QWidget* parent)
    : QWidget(parent), modo_(modo), service_(service), id_(id), images_(std::make_unique<ImageService>()) {
    setObjectName(edicion() ? QStringLiteral("EditarClienteScreen") : QStringLiteral("CrearClienteScreen"));
    buildUi();
    refresh();
    if (edicion()) cargarTodo();
    else cargarPaises();
}

// Defined here, where ImageService is a complete type, which the unique_ptr in images_ needs in
// order to delete it.
ClienteFormScreen::~ClienteFormScreen() = default;

// The id 0 is a filler: id_ is read when loading, updating or showing the balance history, and
// those paths belong to edit mode.
CrearClienteScreen::CrearClienteScreen(ClientesService& service, QWidget* parent)
    : ClienteFormScreen(Modo::Crear, service, 0, parent) {}

EditarClienteScreen::EditarClienteScreen(ClientesService& service, qint64 id, QWidget* parent)
    : ClienteFormScreen(Modo::Editar, service, id, parent) {}

// Creates the widgets once and wires them. The credit and balance fields, their rows and the
// history button exist in edit mode alone, so code shared by both modes has to test edicion() or
// the pointer before using them.
void ClienteFormScreen::buildUi() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 8);
    const ClienteBarra bar =
        clienteBarra(this, edicion() ? QStringLiteral("Editar Cliente") : QStringLiteral("Nuevo Cliente"),
                     {{QStringLiteral("image"), QStringLiteral("Ver foto")}});
    back_ = bar.back;
    title_ = bar.title;
    verFoto_ = bar.botones[0];
    col->addLayout(bar.row);

    const LoadingScrollStack pages = makeLoadingScrollStack(this);
    stack_ = pages.stack;
    QWidget* page = pages.form.column;
    QVBoxLayout* pageCol = pages.form.layout;
    form_ = new QWidget(page);
    partes_ = new QBoxLayout(QBoxLayout::LeftToRight, form_);
    partes_->setContentsMargins(0, 0, 0, 0);
    partes_->setSpacing(16);

    // Customer data.
    auto* datos = new QWidget(form_);
    auto* dl = new QVBoxLayout(datos);
    dl->setContentsMargins(0, 0, 0, 0);
    nombre_ = campo(datos);
    nombreRow_ = new FormFieldRow(QStringLiteral("Nombre"), nombre_, datos);
    // Trimming makes a name of blanks count as missing.
    nombreRow_->setValidator([this] { return nombre_->text().trimmed().isEmpty() ? QStringLiteral("Requerido") : QString(); });
    dl->addWidget(nombreRow_);
    dni_ = campo(datos);
    dl->addWidget(new FormFieldRow(QStringLiteral("Documento de Identidad (opcional)"), dni_, datos));
    // The two types are searchable pickers like every drop-down of the form; an option's
    // value is its place in the list of the type's texts.
    const auto tipos = [datos](const QStringList& nombres, const QString& hint) {
        SearchableSelectField::Params p;
        p.hint = hint;
        p.searchHint = QStringLiteral("Buscar...");
        p.emptyText = QStringLiteral("Sin resultados");
        for (qsizetype i = 0; i < nombres.size(); ++i) p.options.append({i, nombres[i], {}});
        return new SearchableSelectField(p, datos);
    };
    tipoDni_ = tipos(kTiposDni, QStringLiteral("Tipo de Documento"));
    dl->addWidget(new FormFieldRow(QStringLiteral("Tipo de Documento"), tipoDni_, datos));
    email_ = campo(datos);
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    dl->addWidget(new FormFieldRow(QStringLiteral("Email"), email_, datos));
    telefono_ = campo(datos);
    telefono_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    dl->addWidget(new FormFieldRow(QStringLiteral("Teléfono"), telefono_, datos));
    tipoCliente_ = tipos(kTiposCliente, QStringLiteral("Tipo de Cliente"));
    dl->addWidget(new FormFieldRow(QStringLiteral("Tipo de Cliente"), tipoCliente_, datos));
    mayorista_ = new QCheckBox(QStringLiteral("Cliente mayorista"), datos);
    mayorista_->setAccessibleName(QStringLiteral("Cliente mayorista"));
    dl->addWidget(mayorista_);
    rtn_ = campo(datos);
    dl->addWidget(new FormFieldRow(QStringLiteral("RTN"), rtn_, datos));
    puntos_ = campo(datos);
    // Starts as a valid number, so a new customer can be saved without touching the points.
    puntos_->setText(QStringLiteral("0"));
    puntos_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    puntosRow_ = new FormFieldRow(QStringLiteral("Puntos"), puntos_, datos);
    puntosRow_->setValidator([this] { return numeroInvalido(puntos_->text()); });
    dl->addWidget(puntosRow_);
    if (edicion()) {
        credito_ = campo(datos);
        credito_->setText(QStringLiteral("0.00"));
        creditoRow_ = new FormFieldRow(QStringLiteral("Límite de Crédito"), credito_, datos);
        creditoRow_->setValidator([this] { return numeroInvalido(credito_->text()); });
        dl->addWidget(creditoRow_);
        saldo_ = campo(datos);
        saldo_->setText(QStringLiteral("0.00"));
        saldoRow_ = new FormFieldRow(QStringLiteral("Saldo a favor"), saldo_, datos);
        // The balance has one rule more than the credit limit: "abc" fails as "Inválido", while
        // "-5" parses and is then refused as negative.
        saldoRow_->setValidator([this] {
            const auto v = json_readers::parseDecimal(saldo_->text());
            if (!v) return QStringLiteral("Inválido");
            return *v < 0 ? QStringLiteral("No puede ser negativo") : QString();
        });
        dl->addWidget(saldoRow_);
        auto* nota = new QLabel(QStringLiteral("Puede ajustarlo manualmente. Cada cambio queda en bitácora."), datos);
        nota->setWordWrap(true);
        dl->addWidget(nota);
        historial_ = new QPushButton(MaterialIcons::icon(QStringLiteral("history"), themeIconColor(), 18),
                                     QStringLiteral("Ver bitácora de saldo"), datos);
        historial_->setAccessibleName(QStringLiteral("Ver bitácora de saldo"));
        historial_->setFlat(true);
        dl->addWidget(historial_, 0, Qt::AlignLeft);
        connect(historial_, &QPushButton::clicked, this, [this] { abrirHistorialSaldo(); });
    }
    const QString fotoTexto = edicion() ? QStringLiteral("Subir nueva foto (jpeg/png/webp)") : QStringLiteral("Subir foto (jpeg/png/webp)");
    foto_ = new QPushButton(MaterialIcons::icon(QStringLiteral("photo"), themeIconColor(), 18), fotoTexto, datos);
    foto_->setAccessibleName(fotoTexto);
    dl->addWidget(foto_, 0, Qt::AlignLeft);
    preview_ = new RemotePhoto(QSize(0, edicion() ? 150 : 140), RemotePhoto::Fit::Height, 0, datos);
    preview_->label()->setAccessibleName(QStringLiteral("Vista previa de la foto"));
    preview_->clear();
    connect(preview_, &RemotePhoto::shown, this, &ClienteFormScreen::previewShown);
    dl->addWidget(preview_);
    dl->addStretch(1);
    partes_->addWidget(datos, 1);

    // The default address.
    auto* dir = new QWidget(form_);
    auto* al = new QVBoxLayout(dir);
    al->setContentsMargins(0, 0, 0, 0);
    auto* dirTitle = new QLabel(QStringLiteral("Dirección"), dir);
    QFont bf = dirTitle->font();
    bf.setBold(true);
    dirTitle->setFont(bf);
    al->addWidget(dirTitle);
    direccion_ = new QPlainTextEdit(dir);
    // Tab moves on to the next field instead of inserting a tab character into the address.
    direccion_->setTabChangesFocus(true);
    // Room for three lines of text plus 16 px; with a line spacing of 20 px the editor is 76 px
    // high.
    direccion_->setFixedHeight(direccion_->fontMetrics().lineSpacing() * 3 + 16);
    direccionRow_ = new FormFieldRow(QStringLiteral("Dirección"), direccion_, dir);
    direccionRow_->label()->hide();
    direccionRow_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    direccionRow_->setValidator(
        [this] { return direccion_->toPlainText().trimmed().isEmpty() ? QStringLiteral("Requerido") : QString(); });
    al->addWidget(direccionRow_);
    // These pickers start without options; mostrarLista() fills them when the matching lookup
    // answers.
    auto select = [dir](const QString& hint) {
        SearchableSelectField::Params p;
        p.hint = hint;
        p.searchHint = QStringLiteral("Buscar...");
        p.emptyText = QStringLiteral("Sin resultados");
        return new SearchableSelectField(p, dir);
    };
    pais_ = select(QStringLiteral("País"));
    depto_ = select(QStringLiteral("Departamento"));
    ciudad_ = select(QStringLiteral("Ciudad"));
    for (auto* f : {pais_, depto_, ciudad_}) al->addWidget(f);
    geoFallo_ = new RetryBar(dir);
    al->addWidget(geoFallo_);
    // One bar serves the whole cascade: geoFallido() stores the action that repeats whichever
    // lookup failed last. The test is needed because calling an empty std::function throws.
    connect(geoFallo_, &RetryBar::retryRequested, this, [this] {
        if (geoReintento_) geoReintento_();
    });
    al->addStretch(1);
    partes_->addWidget(dir, 1);
    pageCol->addWidget(form_);

    botones_ = new QBoxLayout(QBoxLayout::LeftToRight);
    volver_ = new QPushButton(QStringLiteral("Volver"), page);
    volver_->setAccessibleName(QStringLiteral("Volver"));
    const QString guardarTexto = edicion() ? QStringLiteral("Guardar Cambios") : QStringLiteral("Guardar");
    guardar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("save"), themeIconColor(), 18), guardarTexto, page);
    guardar_->setAccessibleName(guardarTexto);
    botones_->addWidget(volver_);
    botones_->addWidget(guardar_);
    pageCol->addLayout(botones_);
    pageCol->addStretch();
    // refresh() picks pages by index, 0 for busy, 1 for the form and 2 for failure, so this page
    // has to be added after the two that the stack already holds. Its retry runs the full load
    // again.
    const FailedPage failed = addFailedPage(stack_, this, [this] { cargarTodo(); });
    failedPage_ = failed.page;
    failedText_ = failed.text;
    col->addWidget(stack_, 1);

    // dosColumnas() measures form_, which is sized by the layouts around it and not by this class,
    // so its own resizes are watched in addition to those of the screen.
    form_->installEventFilter(this);
    connect(back_, &QToolButton::clicked, this, [] { Navigator::back(QStringLiteral("/clientes")); });
    connect(volver_, &QPushButton::clicked, this, [] { irALista(); });
    connect(guardar_, &QPushButton::clicked, this, [this] { guardar(); });
    connect(foto_, &QPushButton::clicked, this, [this] { pickFoto(); });
    connect(verFoto_, &QToolButton::clicked, this, [this] { verFoto(); });
    // What a picker shows is what is sent: a new customer shown as "Persona" is stored so.
    // A picker showing nothing (a stored type it does not list) keeps the stored text.
    connect(tipoDni_, &SearchableSelectField::valueChanged, this,
            [this](qint64 v) { state_.tipoDni = kTiposDni.value(v, state_.tipoDni); });
    connect(tipoCliente_, &SearchableSelectField::valueChanged, this,
            [this](qint64 v) { state_.tipoCliente = kTiposCliente.value(v, state_.tipoCliente); });
    connect(pais_, &SearchableSelectField::valueChanged, this, [this](qint64 v) { onPaisSeleccionado(v); });
    connect(depto_, &SearchableSelectField::valueChanged, this, [this](qint64 v) { onDeptoSeleccionado(v); });
    connect(ciudad_, &SearchableSelectField::valueChanged, this, [this](qint64 v) { onCiudadSeleccionada(v); });
    // Create shows "Persona" and sends it; edit shows the stored type or nothing.
    tipoCliente_->setValue(edicion() ? std::nullopt : std::optional<qint64>(0));
    // The state is set together with the picker because datos() sends the state, not what the
    // widget holds. In edit mode it stays empty until llenar() reads the stored type.
    state_.tipoCliente = edicion() ? QString() : kTiposCliente.first();
    tipoDni_->setValue(posicionDeTipo(kTiposDni, state_.tipoDni));
}

bool ClienteFormScreen::dosColumnas() const { return form_->width() >= kDosColumnas; }
bool ClienteFormScreen::showsBusy() const { return stack_->currentIndex() == 0; }

// Fits the form to the current width: the columns follow the width of form_, the button row that
// of the whole screen. It runs on resizes and from refresh(), so it must give the same result when
// repeated.
void ClienteFormScreen::layoutForm() {
    const auto dir = dosColumnas() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (partes_->direction() != dir) partes_->setDirection(dir);
    // Below 800 px the two buttons share the row evenly; else they stand centred.
    const bool repartidos = width() < kBotonesCentrados;
    while (botones_->count()) delete botones_->takeAt(0);
    if (!repartidos) botones_->addStretch();
    botones_->addWidget(volver_, repartidos ? 1 : 0);
    botones_->addWidget(guardar_, repartidos ? 1 : 0);
    if (!repartidos) botones_->addStretch();
}

// Brings the page, the photo button and Save in line with the state. It changes none of the flags
// it reads, so it can be called at any time after buildUi().
void ClienteFormScreen::refresh() {
    // Failure takes over the page only while no record has been loaded; once one is in the form,
    // the user's text stays on view.
    const bool fallo = edicion() && !state_.registroCargado && !state_.loadError.isEmpty();
    FailedPage{failedPage_, failedText_}.setError(state_.loadError);
    // Busy wins over failure, so a retry or a save shows the busy page whatever happened before.
    stack_->setCurrentIndex(state_.busy ? 0 : fallo ? 2 : 1);
    verFoto_->setVisible(edicion() && !state_.fotoGuardada.isEmpty());
    // A form whose record never loaded would overwrite the customer with blanks; one
    // whose address lists failed offers no place to choose.
    guardar_->setEnabled(!saving_ && state_.paisesLeidos && !geoFallo_->hasError() &&
                         (!edicion() || state_.registroCargado));
    guardar_->setToolTip(edicion() && !state_.registroCargado ? QStringLiteral("El cliente no se pudo cargar") : QString());
    layoutForm();
}

bool ClienteFormScreen::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed: the base class result is returned, so form_ still handles its
    // own resize.
    if (watched == form_ && event->type() == QEvent::Resize) layoutForm();
    return QWidget::eventFilter(watched, event);
}

void ClienteFormScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutForm();
}

// The options are replaced before the value is set, so the value is applied to the new list and
// not to the one it replaces. Passing nullopt leaves the field without a choice.
void ClienteFormScreen::mostrarLista(SearchableSelectField* field, const Json& list, const QString& sinNombre,
                                     std::optional<qint64> value) {
    field->setOptions(opcionesDe(list, sinNombre));
    field->setValue(value);
}

// --- loading ----------------------------------------------------------------------------

QCoro::Task<void> ClienteFormScreen::cargarPaises() {
    // The screen can be destroyed while a request is pending. The QPointer lives in the coroutine
    // frame and turns null then, so it is tested after a wait before any member is touched.
    QPointer<ClienteFormScreen> self(this);
    geoFallo_->setRetrying(true);
    try {
        auto task = service_.paises();
        Json paises = co_await std::move(task);
        if (!self) co_return;
        state_.paises = std::move(paises);
        state_.paisesLeidos = true;
        geoCargado();
        // Passes on a country that is already in the state, so loading the list does not discard
        // it.
        mostrarLista(pais_, state_.paises, QStringLiteral("País"), state_.pais);
        // Preselects Honduras by name, whatever its case, because ids come from the service. The
        // search ends at the first match, and a country already chosen is left alone.
        std::optional<qint64> honduras;
        for (const Json& p : state_.paises) {
            if (!p.is_object() || clientes::texto(p, "name").toLower() != QLatin1String("honduras")) continue;
            honduras = json_readers::tolerantInteger(json_readers::field(p, "id"));
            break;
        }
        if (honduras && !state_.pais) {
            pais_->setValue(honduras);
            // Applies the preselected country like a user's choice and waits for its departments,
            // so loaded() is emitted after that lookup has ended.
            auto elegir = onPaisSeleccionado(honduras);
            co_await std::move(elegir);
        }
    } catch (const std::exception& e) {
        // paisesLeidos tells the country request from the steps after it: an error that comes once
        // the list is in is not reported as a failed country list.
        if (self && !state_.paisesLeidos)
            geoFallido(QStringLiteral("Error cargando países: ") + apiErrorText(e), [this] { cargarPaises(); });
    }
    // Emitted after success and failure alike; a listener learns that loading ended, not that it
    // worked.
    if (self) emit loaded();
}

// Common end of a failed address lookup: tells the user and keeps the action that repeats it.
// refresh() comes last because it reads the bar's error to switch Save off.
void ClienteFormScreen::geoFallido(const QString& texto, std::function<void()> reintento) {
    ToastService::show(this, texto, true);
    geoReintento_ = std::move(reintento);
    geoFallo_->setRetrying(false);
    geoFallo_->setError(texto);
    refresh();
}

// Counterpart of geoFallido(). Callers set paisesLeidos beforehand, since refresh() reads it
// together with the cleared error to decide on Save.
void ClienteFormScreen::geoCargado() {
    geoFallo_->setRetrying(false);
    geoFallo_->setError(QString());
    refresh();
}

// Loads the lists needed to show the stored address, keeping the ids in the state, unlike the
// selection handlers, which reset the lower levels. It also serves as the retry, so it reads the
// countries itself if they are still missing.
QCoro::Task<void> ClienteFormScreen::cargarDireccion() {
    QPointer<ClienteFormScreen> self(this);
    const int gen = ++cascadaGen_;
    geoFallo_->setRetrying(true);
    try {
        if (!state_.paisesLeidos) {
            auto paisesTask = service_.paises();
            Json paises = co_await std::move(paisesTask);
            if (!self) co_return;
            state_.paises = std::move(paises);
            state_.paisesLeidos = true;
            mostrarLista(pais_, state_.paises, QStringLiteral("País"), state_.pais);
        }
        if (state_.pais && gen == cascadaGen_) {
            auto deptos = service_.departamentos(*state_.pais);
            Json list = co_await std::move(deptos);
            // self is tested before the generation, because cascadaGen_ is a member and cannot be
            // read once the screen is gone. A changed generation means the user has chosen another
            // place meanwhile, so this list is dropped.
            if (!self) co_return;
            if (gen != cascadaGen_) co_return;
            state_.departamentos = std::move(list);
            mostrarLista(depto_, state_.departamentos, QStringLiteral("Departamento"), state_.departamento);
            // The lists go only as deep as the stored address: with a country but no department,
            // the cities are not requested.
            if (state_.departamento) {
                auto ciudades = service_.ciudades(*state_.departamento);
                Json cities = co_await std::move(ciudades);
                if (!self) co_return;
                if (gen != cascadaGen_) co_return;
                state_.ciudades = std::move(cities);
                mostrarLista(ciudad_, state_.ciudades, QStringLiteral("Ciudad"), state_.ciudad);
            }
        }
        geoCargado();
    } catch (const std::exception& e) {
        // An outdated failure stays silent, or its error and retry action would replace those of
        // the newer lookup.
        if (!self || gen != cascadaGen_) co_return;
        geoFallido(QStringLiteral("Error cargando la dirección: ") + apiErrorText(e), [this] { cargarDireccion(); });
    }
}

// Copies a stored customer into the widgets and the state. Besides the values, it records what the
// form looked like after loading, which datos() needs to tell what the user changed.
void ClienteFormScreen::llenar(const Json& c) {
    nombre_->setText(clientes::texto(c, "nombre"));
    dni_->setText(clientes::texto(c, "dni"));
    email_->setText(clientes::texto(c, "email"));
    telefono_->setText(clientes::texto(c, "telefono"));
    rtn_->setText(clientes::texto(c, "rtn"));
    // Remembers which optional texts had content, since a blank field alone does not tell a
    // cleared value from one that was never there. Clearing first keeps entries of an earlier load
    // out.
    state_.conValorPrevio.clear();
    for (const char* key : {"dni", "email", "telefono", "rtn"})
        if (!clientes::texto(c, key).trimmed().isEmpty()) state_.conValorPrevio.insert(QString::fromLatin1(key));
    state_.tipoCliente = clientes::texto(c, "tipo_cliente");
    tipoCliente_->setValue(posicionDeTipo(kTiposCliente, state_.tipoCliente));
    const QString tipoDni = clientes::texto(c, "tipo_dni");
    // A blank type becomes "DNI". A type the picker does not list is kept in the state while the
    // picker shows nothing, so saving sends it back unchanged.
    state_.tipoDni = tipoDni.trimmed().isEmpty() ? QStringLiteral("DNI") : tipoDni;
    tipoDni_->setValue(posicionDeTipo(kTiposDni, state_.tipoDni));
    mayorista_->setChecked(clientes::esMayorista(json_readers::field(c, "mayorista")));
    const QString puntos = clientes::texto(c, "puntos");
    puntos_->setText(json_readers::field(c, "puntos") ? puntos : QStringLiteral("0"));
    credito_->setText(clientes::dosDecimales(json_readers::field(c, "credito")));
    saldo_->setText(clientes::dosDecimales(json_readers::field(c, "saldo")));
    // Taken from the widgets after they are filled, not from the record, so the formatting done by
    // dosDecimales() does not later look like an edit.
    state_.cifrasLeidas = {{QStringLiteral("credito"), credito_->text().trimmed()},
                           {QStringLiteral("saldo"), saldo_->text().trimmed()},
                           {QStringLiteral("puntos"), puntos_->text().trimmed()}};
    state_.fotoGuardada = clientes::texto(c, "foto");
    const Json* dir = json_readers::field(c, "direccion_predeterminada");
    // Without a stored address the text and ids stay as they are; on a first load that means
    // empty, and guardar() refuses until an address is entered and a place is chosen.
    if (dir && dir->is_object()) {
        direccion_->setPlainText(clientes::texto(*dir, "direccion"));
        state_.pais = idDe(json_readers::field(*dir, "pais"));
        state_.departamento = idDe(json_readers::field(*dir, "departamento"));
        state_.ciudad = idDe(json_readers::field(*dir, "ciudad"));
    }
}

// Loads countries, record and address in turn for edit mode, and again when the failure page asks
// for it. The failures are kept apart: one in the address lists leaves a usable record on view,
// one in the record leads to the failure page.
QCoro::Task<void> ClienteFormScreen::cargarTodo() {
    QPointer<ClienteFormScreen> self(this);
    state_.busy = true;
    state_.loadError.clear();
    refresh();
    // The countries first; their failure is told at the address fields, and the record
    // still loads.
    QString geoError;
    // A retry after a failed record does not ask for countries that were already read.
    if (!state_.paisesLeidos) {
        try {
            auto paisesTask = service_.paises();
            Json paises = co_await std::move(paisesTask);
            if (!self) co_return;
            state_.paises = std::move(paises);
            state_.paisesLeidos = true;
        } catch (const std::exception& e) {
            if (!self) co_return;
            geoError = QStringLiteral("Error cargando países: ") + apiErrorText(e);
        }
    }
    try {
        auto clienteTask = service_.obtenerCliente(id_);
        const Json reply = co_await std::move(clienteTask);
        if (!self) co_return;
        // Thrown so that a reply of the wrong shape takes the same path as a failed request, with
        // its message and the failure page.
        if (!reply.is_object()) throw std::runtime_error("Respuesta inválida del servidor");
        llenar(normalizeJson(reply));
        // Set after llenar() returns: if filling throws, the record counts as not loaded and Save
        // stays off for a half-filled form.
        state_.registroCargado = true;
    } catch (const std::exception& e) {
        if (!self) co_return;
        state_.loadError = QStringLiteral("Error cargando cliente: ") + clientes::friendlyError(e, true);
        ToastService::show(this, state_.loadError, true);
    }
    // Done after the record, because the stored country is known only then.
    mostrarLista(pais_, state_.paises, QStringLiteral("País"), state_.pais);
    if (state_.registroCargado) {
        // A failed country request is not repeated at once; the user starts it from the bar, and
        // cargarDireccion() then reads the countries as well as the lists below them.
        if (!geoError.isEmpty()) {
            geoFallido(geoError, [this] { cargarDireccion(); });
        } else {
            auto direccion = cargarDireccion();
            co_await std::move(direccion);
            if (!self) co_return;
        }
    }
    state_.busy = false;
    refresh();
    emit loaded();
    // The preview is not awaited, so a slow photo does not hold back the form. It is skipped when
    // the user has already picked a new file, which takes its place.
    if (state_.fotoBytes.isEmpty() && !state_.fotoGuardada.isEmpty()) cargarPreviewGuardada();
}

// Makes a country current and loads its departments. The lower levels are cleared before the
// request, so the state cannot pair the new country with a department or city of the old one.
QCoro::Task<void> ClienteFormScreen::onPaisSeleccionado(std::optional<qint64> id) {
    QPointer<ClienteFormScreen> self(this);
    // Two quick choices take, say, generations 4 and 5. When the first reply arrives it compares 4
    // with 5 and is dropped, even if it comes after the second.
    const int gen = ++cascadaGen_;
    state_.pais = id;
    state_.departamento.reset();
    state_.ciudad.reset();
    state_.departamentos = Json::array();
    state_.ciudades = Json::array();
    mostrarLista(depto_, state_.departamentos, QStringLiteral("Departamento"), std::nullopt);
    mostrarLista(ciudad_, state_.ciudades, QStringLiteral("Ciudad"), std::nullopt);
    if (!id) {
        // With nothing selected, an error left by an earlier lookup no longer matters and is
        // cleared, unless the countries themselves are missing.
        if (state_.paisesLeidos) geoCargado();
        co_return;
    }
    try {
        auto task = service_.departamentos(*id);
        Json list = co_await std::move(task);
        // An outdated reply ends here without lookupDone.
        if (!self || gen != cascadaGen_) co_return;
        state_.departamentos = std::move(list);
        mostrarLista(depto_, state_.departamentos, QStringLiteral("Departamento"), std::nullopt);
        geoCargado();
    } catch (const std::exception& e) {
        if (self && gen == cascadaGen_)
            geoFallido(QStringLiteral("Error cargando departamentos: ") + apiErrorText(e),
                       [this, id] { onPaisSeleccionado(id); });
    }
    if (self) emit lookupDone();
}

// Same scheme one level down: the country stays and only the city is reset. The counter is shared
// with the country handler, so choosing another country also outdates a pending list of cities.
QCoro::Task<void> ClienteFormScreen::onDeptoSeleccionado(std::optional<qint64> id) {
    QPointer<ClienteFormScreen> self(this);
    const int gen = ++cascadaGen_;
    state_.departamento = id;
    state_.ciudad.reset();
    state_.ciudades = Json::array();
    mostrarLista(ciudad_, state_.ciudades, QStringLiteral("Ciudad"), std::nullopt);
    if (!id) {
        if (state_.paisesLeidos) geoCargado();
        co_return;
    }
    try {
        auto task = service_.ciudades(*id);
        Json list = co_await std::move(task);
        if (!self || gen != cascadaGen_) co_return;
        state_.ciudades = std::move(list);
        mostrarLista(ciudad_, state_.ciudades, QStringLiteral("Ciudad"), std::nullopt);
        geoCargado();
    } catch (const std::exception& e) {
        if (self && gen == cascadaGen_)
            geoFallido(QStringLiteral("Error cargando ciudades: ") + apiErrorText(e),
                       [this, id] { onDeptoSeleccionado(id); });
    }
    if (self) emit lookupDone();
}

// Nothing depends on the city, so there is no lookup to start and no generation to advance.
void ClienteFormScreen::onCiudadSeleccionada(std::optional<qint64> id) { state_.ciudad = id; }

// --- photo ------------------------------------------------------------------------------

QCoro::Task<void> ClienteFormScreen::pickFoto() {
    QPointer<ClienteFormScreen> self(this);
    try {
        auto task = images_->pickImageFromFile();
        std::optional<ImageData> img = co_await std::move(task);
        // No image leaves the photo picked before, if any, in place.
        if (!self || !img) co_return;
        // The bytes are only kept here; they leave with the rest of the form when it is saved.
        state_.fotoBytes = img->bytes;
        state_.fotoNombre = img->name;
        foto_->setText(img->name);
        // A stored photo still on its way no longer counts.
        preview_->showBytes(state_.fotoBytes, false);
        ToastService::show(this, QStringLiteral("Foto cargada: ") + fotoKb(state_.fotoBytes) + QStringLiteral(" KB"), false, true);
    } catch (const std::exception& e) {
        if (self) ToastService::show(this, QStringLiteral("Error al cargar foto: ") + imageErrorText(e), true);
    }
}

QLabel* ClienteFormScreen::previewLabel() const { return preview_->label(); }
QProgressBar* ClienteFormScreen::previewProgress() const { return preview_->progress(); }
QString ClienteFormScreen::previewUrl() const { return preview_->url(); }
bool ClienteFormScreen::previewIsPlaceholder() const { return preview_->isPlaceholder(); }

QCoro::Task<void> ClienteFormScreen::cargarPreviewGuardada() {
    // Through the screen's client: an address on another host goes without the session's headers.
    auto task = preview_->load(service_.client(), ::fotoUrl(service_.client().baseUrl(), state_.fotoGuardada));
    co_await std::move(task);
}

QCoro::Task<void> ClienteFormScreen::verFoto() {
    // Shows the stored photo, not one just picked. refresh() hides the button when there is none,
    // and this test covers a call made by other means.
    if (state_.fotoGuardada.isEmpty()) co_return;
    auto task = showComprobanteViewerDialog(this, service_.client(), state_.fotoGuardada, QStringLiteral("Foto del cliente"));
    co_await std::move(task);
}

QCoro::Task<void> ClienteFormScreen::abrirHistorialSaldo() {
    // The history is handed to the dialog without being awaited here, so the dialog does not wait
    // for the entries before it is called.
    auto entries = service_.listarHistorial(QString::number(id_));
    auto task = HistoryDialog::show(this, std::move(entries), QStringLiteral("Historial de saldo del cliente"));
    co_await std::move(task);
}

// --- saving -----------------------------------------------------------------------------

ClienteFormDatos ClienteFormScreen::datos() const {
    // Texts are passed on untrimmed, while the two types come from the state, which can hold a
    // stored type that its picker does not show.
    ClienteFormDatos d;
    d.nombre = nombre_->text();
    d.dni = dni_->text();
    d.tipoDni = state_.tipoDni;
    d.email = email_->text();
    d.telefono = telefono_->text();
    d.tipoCliente = state_.tipoCliente;
    d.mayorista = mayorista_->isChecked();
    d.rtn = rtn_->text();
    if (edicion()) {
        d.credito = credito_->text();
        d.saldo = saldo_->text();
        d.conValorPrevio = state_.conValorPrevio;
    }
    d.puntos = puntos_->text();
    if (edicion()) {
        // Only the figures the user changed: the others may have moved since the form read them.
        const std::pair<QString, QString> cifras[] = {{QStringLiteral("credito"), d.credito},
                                                      {QStringLiteral("saldo"), d.saldo},
                                                      {QStringLiteral("puntos"), d.puntos}};
        // Compares text, not numbers, ignoring outer blanks. With "100.00" loaded, " 100.00 " is
        // unchanged, while "100" counts as a change although the amount is equal.
        for (const auto& [clave, texto] : cifras)
            if (!state_.cifrasLeidas.contains(clave) || state_.cifrasLeidas.value(clave) != texto.trimmed())
                d.cambiados.insert(clave);
    }
    // The address is filled in only when all three ids are present; guardar() checks them
    // beforehand, so a save always carries one.
    if (state_.pais && state_.departamento && state_.ciudad)
        d.direccion = ClienteDireccion{direccion_->toPlainText(), *state_.pais, *state_.departamento, *state_.ciudad};
    d.fotoBytes = state_.fotoBytes;
    d.fotoNombre = state_.fotoNombre;
    return d;
}

// Does not stop at the first failure, so each invalid row gets to show its own message. The credit
// and balance rows are null for a new customer and are skipped.
bool ClienteFormScreen::validar() {
    bool ok = true;
    for (FormFieldRow* row : {nombreRow_, puntosRow_, creditoRow_, saldoRow_, direccionRow_})
        if (row && !row->validate()) ok = false;
    return ok;
}

QCoro::Task<void> ClienteFormScreen::guardar() {
    // Refuses a second save while one is running, and an edit whose record was never loaded. These
    // calls end without saveEnded, as no save was begun.
    if (saving_ || state_.busy || (edicion() && !state_.registroCargado)) co_return;
    QPointer<ClienteFormScreen> self(this);
    if (!validar()) {
        emit saveEnded();
        co_return;
    }
    // The place pickers have no validator row, so validar() does not cover them and they are
    // checked here with a toast.
    if (!state_.pais || !state_.departamento || !state_.ciudad) {
        ToastService::show(this, QStringLiteral("Seleccione País, Departamento y Ciudad"), true);
        emit saveEnded();
        co_return;
    }
    // Set before the first wait, so another click that arrives during the request is turned away
    // at the top.
    saving_ = true;
    state_.busy = true;
    refresh();
    // The form is assembled before the request starts, so what is sent is fixed at this moment.
    MultipartForm form = ClientesService::clienteForm(datos(), edicion());
    try {
        if (edicion()) {
            auto task = service_.editarCliente(id_, std::move(form));
            co_await std::move(task);
        } else {
            auto task = service_.agregarCliente(std::move(form));
            co_await std::move(task);
        }
        if (!self) co_return;
        if (edicion()) ToastService::show(this, QStringLiteral("Cliente actualizado"), false, true);
        else ToastService::show(this, QStringLiteral("Cliente registrado"));
        saving_ = false;
        state_.busy = false;
        // Signalled before leaving, because the navigation may do away with this screen; no member
        // is used after irALista().
        emit saveEnded();
        irALista();
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        ToastService::show(this, clientes::friendlyError(e, edicion()), true);
    }
    // After a failure the form comes back with the user's text and photo untouched, ready for
    // another attempt.
    saving_ = false;
    state_.busy = false;
    refresh();
    emit saveEnded();
}

#include "moc_cliente_form_screen.cpp"

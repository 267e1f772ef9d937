/*
 * Builds the form that opens a cash flow on a register and runs its reads and its save as
 * coroutines. The constructor lays out the widgets and starts _cargarCajas, which fills
 * state_.cajas, picks a register into state_.seleccion and may then ask whether that register
 * already has an open flow. A failed read or check ends in mostrarFallo, whose retry button runs
 * _cargarCajas again. _guardar sends the selection with the typed balance, and the ticket methods
 * read the same state and field. _cargarCajas and _guardar outlive their caller, so they test a
 * QPointer to the screen after a wait before touching members.
 */
#include "screens/flujo_caja/abrir_caja_screen.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/auth_service.h"
#include "core/json_cast.h"
#include "core/preferences_store.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "screens/flujo_caja/caja_widgets.h"
#include "screens/flujo_caja/conteo_efectivo_ticket_screen.h"
#include "screens/flujo_caja/operador_caja.h"
#include "services/cajas_service.h"
#include "services/flujo_caja_service.h"
#include "widgets/busy_indicator.h"
#include "widgets/title_bar.h"

namespace {

// A register's `id` as text; empty when it has none.
QString abrirCajaId(const Json& caja) {
    // This screen stores and compares ids as text: a text id passes unchanged and other kinds go
    // through textForm.
    const Json& id = fieldOrNull(caja, "id");
    if (id.is_null()) return {};
    return id.is_string() ? QString::fromStdString(id.get<std::string>()) : json_readers::textForm(id);
}

}  // namespace

AbrirCajaScreen::AbrirCajaScreen(FlujoCajaService& flujos, CajasService& cajas, AuthService& auth,
                                 flujo_caja_ticket::Reloj reloj, QWidget* parent)
    : QWidget(parent), flujos_(flujos), cajas_(cajas), auth_(auth), reloj_(std::move(reloj)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    const BackTitleBar titleBar = makeBackTitleBar(QStringLiteral("Abrir Caja"), this, TitlePlace::BesideBack);
    QHBoxLayout* bar = titleBar.row;
    QToolButton* atras = titleBar.back;
    imprimir_ = makeBarButton(QStringLiteral("print"), QStringLiteral("Imprimir resumen"), this);
    bar->addWidget(imprimir_);
    col->addLayout(bar);

    auto* panel = new QWidget(this);
    panel->setMaximumWidth(520);
    auto* pcol = new QVBoxLayout(panel);
    error_ = new QLabel(panel);
    error_->setWordWrap(true);
    error_->setProperty("variant", QStringLiteral("error"));
    error_->hide();
    reintentar_ = new QPushButton(QStringLiteral("Reintentar"), panel);
    reintentar_->setAccessibleName(QStringLiteral("Reintentar"));
    reintentar_->setAutoDefault(false);
    reintentar_->hide();
    pcol->addWidget(error_);
    pcol->addWidget(reintentar_, 0, Qt::AlignLeft);
    // The opening form, hidden while a failed read leaves the register's state unknown.
    campos_ = new QWidget(panel);
    pcol->addWidget(campos_);
    QWidget* form = campos_;
    auto* fcol = new QVBoxLayout(form);
    fcol->setContentsMargins(0, 0, 0, 0);
    auto* cajaLabel = new QLabel(QStringLiteral("Caja"), form);
    caja_ = new QComboBox(form);
    caja_->setAccessibleName(QStringLiteral("Caja"));
    cajaLabel->setBuddy(caja_);
    fcol->addWidget(cajaLabel);
    fcol->addWidget(caja_);
    // Without the role the combo is only hidden; fillCajas fills it all the same, so the selection
    // takes one path for both kinds of user.
    const bool admin = auth_.hasRole();
    cajaLabel->setVisible(admin);
    caja_->setVisible(admin);
    const caja_widgets::CampoSaldo saldo =
        caja_widgets::campoSaldo(QStringLiteral("Saldo inicial"), QStringLiteral("0"), form, fcol);
    saldo_ = saldo.campo;
    contar_ = saldo.contar;
    const caja_widgets::FilaAcciones acciones = caja_widgets::filaAcciones(QStringLiteral("Abrir"), form, fcol);
    abrir_ = acciones.accion;
    volver_ = acciones.volver;
    col->addWidget(panel, 0, Qt::AlignHCenter);
    col->addStretch();

    connect(atras, &QToolButton::clicked, this, [] { Navigator::go(QStringLiteral("/flujo-caja")); });
    connect(imprimir_, &QToolButton::clicked, this, [this] { _previewApertura(); });
    connect(contar_, &QAction::triggered, this, [this] { _contarDinero(); });
    connect(reintentar_, &QPushButton::clicked, this, [this] { _cargarCajas(); });
    connect(abrir_, &QPushButton::clicked, this, [this] { _guardar(); });
    // activated comes from the user's choice alone, not from clear() or setCurrentIndex(). With
    // currentIndexChanged, the refill in fillCajas would overwrite state_.seleccion with an empty
    // text.
    connect(caja_, &QComboBox::activated, this, [this](int index) {
        state_.seleccion = caja_->itemData(index).toString();
    });
    // Must stay last: the coroutine runs at once up to its first wait and already hides error_ and
    // reintentar_. The returned task is dropped and the coroutine goes on by itself.
    _cargarCajas();
}

QCoro::Task<void> AbrirCajaScreen::_cargarCajas() {
    QPointer<AbrirCajaScreen> self(this);
    const bool admin = auth_.hasRole();
    const std::optional<User> user = auth_.user();
    std::optional<QString> sucursal;
    // Left unset for an administrator and for a user without a branch, so the registers are then
    // asked for without one.
    if (!admin && user && user->sucursalId) sucursal = QString::number(*user->sucursalId);
    error_->hide();
    reintentar_->hide();
    // The registers of every page; a `data` that is no list, or a list of numbers or texts,
    // holds none: an unexpected format.
    Json lista = Json::array();
    bool legible = true;
    try {
        auto read = cajas_.todasLasCajas(sucursal, 100);
        lista = co_await std::move(read);
    } catch (const JsonReadError&) {
        legible = false;
    } catch (const std::exception& e) {
        if (!self) co_return;
        mostrarFallo(QStringLiteral("No se pudieron cargar las cajas: ") + apiErrorText(e));
        loaded_ = true;
        co_return;
    }
    if (!self) co_return;
    if (!legible) {
        const QString formato = QStringLiteral("Error: formato inesperado al cargar cajas");
        ToastService::show(this, formato, true);
        mostrarFallo(formato);
        loaded_ = true;
        co_return;
    }
    // Undoes an earlier mostrarFallo, since _guardar refuses to send while errorLectura holds a
    // text. If the check further down fails, mostrarFallo sets it again.
    state_.errorLectura.clear();
    campos_->show();
    // Whether to ask for an open flow before leaving the form usable. Someone without the role
    // gets the check whenever a register is found; an administrator gets it with a pending
    // register, or when the list has a single register and the loop chose none.
    bool comprobar = !admin;
    std::optional<QString> pendiente;
    if (admin) {
        PreferencesStore& prefs = PreferencesStore::instance();
        const QString key = QString::fromLatin1(kPendingKey);
        if (const std::optional<QString> leido = prefs.getString(key)) {
            // The value counts only if the key is really gone afterwards; otherwise the same
            // register would come back as pending on each later visit.
            prefs.remove(key);
            // Kept for "Reintentar": the key is gone once read.
            if (!prefs.contains(key)) pendiente_ = *leido;
        }
        if (pendiente_) {
            pendiente = pendiente_;
            comprobar = true;
        }
    }
    std::optional<QString> seleccion;
    // Stands in for entries that are not objects. It is declared outside the loop because caja is
    // a reference that may bind to it.
    const Json vacia = Json::object();
    const User nadie;
    for (const Json& entrada : lista) {
        const Json& caja = entrada.is_object() ? entrada : vacia;
        if (admin && pendiente && abrirCajaId(caja) == *pendiente) {
            seleccion = *pendiente;
            break;
        }
        if (operador_caja::_usuarioPuedeOperarCaja(user ? *user : nadie, caja)) {
            // The search ends at this register even when it has no id, and seleccion then stays
            // empty.
            const QString id = abrirCajaId(caja);
            if (!id.isEmpty()) seleccion = id;
            break;
        }
    }
    // A sole register needs no choosing: a list with just id 4 selects "4" and has it checked. If
    // it has no id, comprobar is still set, but the missing number ends the method below.
    if (admin && !seleccion && lista.size() == 1) {
        const QString id = abrirCajaId(lista[0].is_object() ? lista[0] : vacia);
        if (!id.isEmpty()) seleccion = id;
        comprobar = true;
    }
    state_.cajas = lista;
    // Replaced only when this read found a register, so a reload keeps an earlier choice. Both
    // assignments come before fillCajas, which sets the combo from state_.
    if (seleccion) state_.seleccion = seleccion;
    fillCajas();
    // Tells that the read of the list has ended, well or badly; the check for an open flow may
    // still be waiting.
    loaded_ = true;

    // The check takes a number, so an id that does not parse as an integer skips it and the form
    // stays as filled.
    const std::optional<qint64> id = seleccion ? json_readers::parseInteger(*seleccion) : std::nullopt;
    if (!comprobar || !id) co_return;
    QString error;
    bool abierta = false;
    try {
        auto check = flujos_.obtenerFlujoActual(*id);
        const Json actual = co_await std::move(check);
        // Only an object with a non-null `id` counts as an open flow; an empty object or a null
        // reply means the register can be opened.
        abierta = actual.is_object() && !fieldOrNull(actual, "id").is_null();
    } catch (const std::exception& e) {
        error = apiErrorText(e);
    }
    if (!self) co_return;
    if (!error.isEmpty()) {
        // Unknown whether the register is open: no opening form until a check answers.
        const QString texto = QStringLiteral("Error cargando cajas: ") + error;
        ToastService::show(this, texto, true);
        mostrarFallo(texto);
    } else if (abierta) {
        ToastService::show(this, QStringLiteral("La caja ya está abierta."));
        Navigator::go(QStringLiteral("/flujo-caja"));
    }
}

void AbrirCajaScreen::mostrarFallo(const QString& texto) {
    // While this text is set, _guardar shows it and sends nothing, so hiding the form is not the
    // only barrier. _cargarCajas clears it only after a good read of the list.
    state_.errorLectura = texto;
    error_->setText(texto);
    error_->show();
    reintentar_->show();
    campos_->hide();
}

void AbrirCajaScreen::fillCajas() {
    caja_->clear();
    for (const Json& c : state_.cajas) {
        const QString id = c.is_object() ? abrirCajaId(c) : QString();
        const Json& nombre = fieldOrNull(c, "nombre");
        // The label falls back from the name to the id and then to a dash: {"id": "5"} shows "5"
        // and {} shows "-". A name that is present but empty stays blank.
        QString label = nombre.is_null() ? id : (nombre.is_string() ? QString::fromStdString(nombre.get<std::string>())
                                                                     : json_readers::textForm(nombre));
        if (label.isEmpty() && nombre.is_null()) label = QStringLiteral("-");
        caja_->addItem(label, id);
    }
    // findData gives -1 for an id that is not in the list, which leaves the combo with nothing
    // chosen while state_.seleccion keeps its value.
    caja_->setCurrentIndex(state_.seleccion ? caja_->findData(*state_.seleccion) : -1);
}

// Only the text of saldo_ changes; _guardar and the ticket read the counted total from there.
QCoro::Task<void> AbrirCajaScreen::_contarDinero() { return caja_widgets::contarDinero(this, saldo_); }

QCoro::Task<void> AbrirCajaScreen::_guardar() {
    if (state_.saving) co_return;
    QPointer<AbrirCajaScreen> self(this);
    const QString seleccion = state_.seleccion.value_or(QString());
    if (!state_.errorLectura.isEmpty()) {
        ToastService::show(this, state_.errorLectura, true);
        co_return;
    }
    // An item without an id stores an empty text when chosen, so it is refused just like no choice
    // at all.
    if (seleccion.isEmpty()) {
        ToastService::show(this,
                           auth_.hasRole() ? QStringLiteral("Seleccione una caja")
                                           : QStringLiteral("No tienes una caja asignada"),
                           true);
        co_return;
    }
    // guard_ is told how a send ended, through fallo() or registrado(), and is asked here before
    // the next one.
    auto confirmar = guard_.confirmarEnvio(this);
    const bool enviar = co_await std::move(confirmar);
    // saving is tested again because another click may have started a send during the
    // confirmation. No wait lies between this test and setting the flag, so two sends cannot
    // overlap.
    if (!self || !enviar || state_.saving) co_return;
    state_.saving = true;
    abrir_->setEnabled(false);
    const QString typed = saldo_->text().trimmed();
    // The balance goes as text, trimmed but not converted: " 1500,50 " is sent as "1500,50", and a
    // blank field as "0".
    const Json body = {{"caja_id", seleccion.toStdString()},
                       {"saldo_inicial", (typed.isEmpty() ? QStringLiteral("0") : typed).toStdString()}};
    try {
        auto send = flujos_.abrir(body);
        co_await std::move(send);
    } catch (const std::exception& e) {
        if (!self) co_return;
        state_.saving = false;
        abrir_->setEnabled(true);
        guard_.fallo(this, e, QStringLiteral("Error al abrir caja: ") + apiErrorText(e));
        co_return;
    }
    if (!self) co_return;
    guard_.registrado();
    state_.saving = false;
    abrir_->setEnabled(true);
    ToastService::show(this, QStringLiteral("Caja abierta"), false, true);
    Navigator::go(QStringLiteral("/flujo-caja"));
}

QString AbrirCajaScreen::_money(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // For the ticket only: "1250,5" becomes "1250.5" and prints as "L. 1250.50". QString::number
    // writes a point whatever the system's locale.
    return QStringLiteral("L. ") + QString::number(json_readers::parseDecimal(t).value_or(0.0), 'f', 2);
}

QString AbrirCajaScreen::_cajaNombreSeleccionada() const {
    if (!state_.seleccion) return {};
    for (const Json& c : state_.cajas) {
        if (!c.is_object() || abrirCajaId(c) != *state_.seleccion) continue;
        const Json& nombre = fieldOrNull(c, "nombre");
        // An empty answer, here or for a selection that is not in the list, makes the ticket print
        // the id instead.
        if (nombre.is_null()) return {};
        return nombre.is_string() ? QString::fromStdString(nombre.get<std::string>()) : json_readers::textForm(nombre);
    }
    return {};
}

QStringList AbrirCajaScreen::_buildAperturaTicket() const {
    QString texto = QStringLiteral("APERTURA DE CAJA\n");
    const QString usuario = auth_.user() ? auth_.user()->nombre.trimmed() : QString();
    if (!usuario.isEmpty()) texto += QStringLiteral("Usuario: ") + usuario + QLatin1Char('\n');
    // The C locale keeps the AM/PM marks the same on any system; with AP the hours run to twelve,
    // so 15:04 prints as "03:04 PM".
    texto += QLocale::c().toString(reloj_(), QStringLiteral("dd/MM/yyyy hh:mm AP")) + QLatin1Char('\n');
    const QString nombre = _cajaNombreSeleccionada();
    if (!nombre.trimmed().isEmpty()) texto += QStringLiteral("Caja: ") + nombre + QLatin1Char('\n');
    else if (state_.seleccion) texto += QStringLiteral("Caja ID: ") + *state_.seleccion + QLatin1Char('\n');
    texto += QString(30, QLatin1Char('-')) + QLatin1Char('\n');
    texto += QStringLiteral("Saldo inicial: ") + _money(saldo_->text()) + QLatin1Char('\n');
    texto += QLatin1Char('\n');
    // The text ends in two line breaks, so the list closes with two empty lines after the balance.
    return texto.split(QLatin1Char('\n'));
}

void AbrirCajaScreen::_previewApertura() {
    // The lines are a copy made at this click; later edits to the balance do not reach an open
    // preview.
    Navigator::pushScreen(new TicketPreviewScreen(QStringLiteral("Ticket apertura"), _buildAperturaTicket()));
}

#include "moc_abrir_caja_screen.cpp"

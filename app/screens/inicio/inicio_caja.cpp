/*
 * Works out what the dashboard's cash card says and allows, and draws that card. Two functions
 * pick the user's register and then their cash flow out of service replies, the second using the
 * first one's result. The others turn a Vista, which holds an optional register (`caja`) and an
 * optional flow (`actual`), into texts, permissions and routes, preferring the flow's own register
 * for the texts. The card keeps no Vista: mostrar() applies one to the labels and buttons, and
 * must be called again after a change.
 */
#include "screens/inicio/inicio_caja.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/auth_service.h"
#include "core/json_cast.h"
#include "models/json_readers.h"
#include "screens/flujo_caja/operador_caja.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/fila_fluida.h"
#include "widgets/material_icons.h"
#include "widgets/retry_bar.h"

namespace inicio_caja {

namespace {

// A member's text, or none when it is missing or null.
std::optional<QString> textoDe(const Json& object, const char* key) {
    // Only null counts as absent, so a value that is present ends the callers' fallback even if
    // its text is blank.
    const Json& v = fieldOrNull(object, key);
    if (v.is_null()) return std::nullopt;
    return json_readers::textForm(v);
}

// The `caja` object of a flow, or null.
const Json& cajaDeFlujo(const std::optional<Json>& flujo) {
    // The result refers into the flow given, which must outlive it. The static null gives callers
    // a valid reference when there is no flow.
    static const Json nada;
    return flujo ? fieldOrNull(*flujo, "caja") : nada;
}

}  // namespace

// Ids are compared and put into routes as text, with an empty one standing for no id.
QString idTexto(const Json& record) { return json_readers::textOrEmpty(fieldOrNull(record, "id")); }

// Picks the first register the user may operate, in reply order. An administrator who matches none
// gets the register only if it is the sole one; with two, the choice would be arbitrary and the
// result is none.
std::optional<Json> cajaAsignada(const User& user, bool admin, const Json& reply) {
    const Json& data = fieldOrNull(reply, "data");
    if (data.is_null()) return std::nullopt;
    if (!data.is_array()) json_readers::failInvalidReply();
    // The whole list is checked before the search, so a malformed entry is reported even when an
    // earlier one would match.
    for (const Json& entrada : data)
        if (!entrada.is_object()) json_readers::failInvalidReply();
    for (const Json& entrada : data)
        if (operador_caja::_usuarioPuedeOperarCaja(user, entrada)) return entrada;
    if (admin && data.size() == 1) return data[0];
    return std::nullopt;
}

// Returns the first flow that is on the given register or on one the user may operate. Either test
// is enough, so an earlier operable flow wins over a later one on the same register. Unlike in
// cajaAsignada(), entries that are not objects are skipped.
std::optional<Json> flujoPropio(const User& user, const std::optional<Json>& caja, const Json& reply) {
    const Json& data = fieldOrNull(reply, "data");
    if (data.is_null()) return std::nullopt;
    if (!data.is_array()) json_readers::failInvalidReply();
    const QString cajaId = caja ? idTexto(*caja) : QString();
    for (const Json& entrada : data) {
        if (!entrada.is_object()) continue;
        const Json& suCaja = fieldOrNull(entrada, "caja");
        QString suCajaId = json_readers::textOrEmpty(fieldOrNull(entrada, "caja_id"));
        // The flow's own `caja_id` comes first. With that null and a nested `caja` of id 7, the id
        // compared is "7".
        if (fieldOrNull(entrada, "caja_id").is_null()) suCajaId = idTexto(suCaja);
        // Without the emptiness check, a missing register and a flow without an id would count as
        // the same.
        const bool mismaCaja = !cajaId.isEmpty() && suCajaId == cajaId;
        const bool operada = suCaja.is_object() && operador_caja::_usuarioPuedeOperarCaja(user, suCaja);
        if (mismaCaja || operada) return entrada;
    }
    return std::nullopt;
}

QString cajaAsignadaTexto(const Vista& v) {
    if (const std::optional<QString> n = textoDe(cajaDeFlujo(v.actual), "nombre")) return *n;
    if (v.caja)
        if (const std::optional<QString> n = textoDe(*v.caja, "nombre")) return *n;
    return QStringLiteral("-");
}

QString responsableTexto(const Vista& v) {
    const Json& cajaFlujo = cajaDeFlujo(v.actual);
    // A copy, not a reference, because the next line may replace it with the register's value.
    Json responsable = fieldOrNull(cajaFlujo, "responsable");
    if (responsable.is_null() && v.caja) responsable = fieldOrNull(*v.caja, "responsable");
    if (responsable.is_object()) {
        const QString nombre = json_readers::textOrEmpty(fieldOrNull(responsable, "nombre"));
        const QString apellido = json_readers::textOrEmpty(fieldOrNull(responsable, "apellido"));
        // A person without any name gives "-" at once; the id below is used only when there is no
        // such object.
        if (nombre.isEmpty() && apellido.isEmpty()) return QStringLiteral("-");
        QString texto = nombre;
        if (!apellido.isEmpty()) texto += QLatin1Char(' ') + apellido;
        // Trimming matters when only the surname is there: " Ruiz" becomes "Ruiz".
        return texto.trimmed();
    }
    if (const std::optional<QString> id = textoDe(cajaFlujo, "responsable_id")) return *id;
    if (v.caja)
        if (const std::optional<QString> id = textoDe(*v.caja, "responsable_id")) return *id;
    return QStringLiteral("-");
}

// No flow and a flow without a state both read as closed; any other state is shown as received.
QString estadoTexto(const Vista& v) {
    if (!v.actual) return QStringLiteral("Cerrada");
    return textoDe(*v.actual, "estado").value_or(QStringLiteral("Cerrada"));
}

bool abierta(const Vista& v) { return estadoTexto(v) == QLatin1String("Abierta"); }

// The presence of a flow rules out opening, whatever its state. An administrator needs no
// register, while others need one they may operate.
bool puedeAbrir(const Vista& v, const User* user, bool admin) {
    if (v.actual) return false;
    if (admin) return true;
    return user && v.caja && operador_caja::_usuarioPuedeOperarCaja(*user, *v.caja);
}

// An absent state compares unequal to the text, so it does not pass. The id is required because
// rutaCerrar() builds its path from it.
bool puedeCerrar(const Vista& v) {
    return v.actual && textoDe(*v.actual, "estado") == QStringLiteral("Abierta") && !idTexto(*v.actual).isEmpty();
}

// A flow with id 12 leads to "/flujo-caja/conteo/12"; without an id the general counting page is
// used.
QString rutaContar(const Vista& v) {
    const QString id = v.actual ? idTexto(*v.actual) : QString();
    if (!id.isEmpty()) return QStringLiteral("/flujo-caja/conteo/") + id;
    return QStringLiteral("/flujo-caja/contar-dinero");
}

// Meant for a Vista that passes puedeCerrar(); otherwise the path ends without an id.
QString rutaCerrar(const Vista& v) {
    return QStringLiteral("/flujo-caja/cerrar/") + (v.actual ? idTexto(*v.actual) : QString());
}

}  // namespace inicio_caja

InicioCajaCard::InicioCajaCard(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("inicioCajaCard"));
    auto* col = new QVBoxLayout(this);
    col->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    icon_ = new QLabel(this);
    top->addWidget(icon_);
    title_ = new QLabel(QStringLiteral("Flujo de caja de hoy"), this);
    top->addWidget(title_, 1);
    busy_ = busy_indicator::makeBar(this, 80, QStringLiteral("Cargando caja"));
    top->addWidget(busy_);
    col->addLayout(top);
    // Looping over the addresses of the members creates the four labels alike, and the order here
    // is their order on the card.
    for (QLabel** line : {&usuario_, &caja_, &responsable_, &estado_}) {
        *line = new QLabel(this);
        (*line)->setWordWrap(true);
        (*line)->setTextInteractionFlags(Qt::TextSelectableByMouse);
        col->addWidget(*line);
    }
    auto* buttons = new QWidget(this);
    auto* flow = new FilaFluida(buttons, 12, 8);
    flow->setContentsMargins(0, 6, 0, 0);
    const QColor iconColor = themeIconColor();
    abrir_ = new QPushButton(MaterialIcons::icon(QStringLiteral("lock_open"), iconColor, 18), QStringLiteral("Abrir caja"),
                             buttons);
    contar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("payments"), iconColor, 18),
                              QStringLiteral("Contar / Cuadrar"), buttons);
    cerrar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("lock"), QColor(0xC6, 0x28, 0x28), 18),
                              QStringLiteral("Cerrar caja"), buttons);
    // Limited to the enabled state so that a disabled button keeps its usual greyed text.
    cerrar_->setStyleSheet(QStringLiteral("QPushButton:enabled { color: #C62828; }"));
    for (QPushButton* b : {abrir_, contar_, cerrar_}) {
        b->setAccessibleName(b->text());
        b->setAutoDefault(false);
        flow->addWidget(b);
    }
    col->addWidget(buttons);
    retry_ = new RetryBar(this);
    col->addWidget(retry_);
    connect(retry_, &RetryBar::retryRequested, this, &InicioCajaCard::reintentarPressed);
    connect(abrir_, &QPushButton::clicked, this, &InicioCajaCard::abrirPressed);
    connect(contar_, &QPushButton::clicked, this, &InicioCajaCard::contarPressed);
    connect(cerrar_, &QPushButton::clicked, this, &InicioCajaCard::cerrarPressed);
    // Both calls need the layout and the widgets made above. The empty Vista starts the card as
    // closed, with only counting enabled.
    setCompact(false, 19);
    mostrar({}, false, {}, nullptr, false);
}

// The icon is rendered again on each call, at the new size and in the accent colour of that
// moment.
void InicioCajaCard::setCompact(bool compact, int titleSize) {
    const int pad = compact ? 12 : 20;
    layout()->setContentsMargins(pad, pad, pad, pad);
    const int icon = compact ? 24 : 32;
    icon_->setPixmap(MaterialIcons::icon(QStringLiteral("point_of_sale"), currentThemeColors().accent, icon).pixmap(icon, icon));
    QFont f = title_->font();
    f.setPixelSize(titleSize);
    f.setBold(true);
    title_->setFont(f);
}

// Loading shows the bar and the retry state but leaves the buttons as the Vista dictates. On an
// error the Vista is ignored: its three lines are hidden, the buttons are disabled, and the user
// line stays.
void InicioCajaCard::mostrar(const inicio_caja::Vista& vista, bool cargando, const QString& userName, const User* user,
                             bool admin, const QString& error) {
    busy_->setVisible(cargando);
    usuario_->setText(QStringLiteral("Usuario: ") + userName);
    retry_->setError(error);
    retry_->setRetrying(cargando);
    const bool fallo = !error.isEmpty();
    for (QLabel* line : {caja_, responsable_, estado_}) line->setVisible(!fallo);
    if (fallo) {
        abrir_->setEnabled(false);
        contar_->setEnabled(false);
        cerrar_->setEnabled(false);
        return;
    }
    // Needed after a failure, which disabled it; counting is offered whatever the Vista holds.
    contar_->setEnabled(true);
    caja_->setText(QStringLiteral("Caja asignada: ") + inicio_caja::cajaAsignadaTexto(vista));
    responsable_->setText(QStringLiteral("Responsable: ") + inicio_caja::responsableTexto(vista));
    estado_->setText(QStringLiteral("Estado: ") + inicio_caja::estadoTexto(vista));
    estado_->setStyleSheet(inicio_caja::abierta(vista) ? QStringLiteral("color: #2E7D32; font-weight: bold;")
                                                       : QStringLiteral("color: #C62828; font-weight: bold;"));
    abrir_->setEnabled(inicio_caja::puedeAbrir(vista, user, admin));
    cerrar_->setEnabled(inicio_caja::puedeCerrar(vista));
}

void InicioCajaCard::paintEvent(QPaintEvent*) {
    const ThemeColors& theme = currentThemeColors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Half a pixel of inset puts the centre of the 1-pixel outline inside the widget; on the edge
    // itself, half the line would be clipped.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    p.fillPath(path, theme.surface);
    p.setPen(QPen(theme.outline, 1));
    p.drawPath(path);
}

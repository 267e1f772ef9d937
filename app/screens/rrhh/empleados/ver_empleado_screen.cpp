/*
 * Shows one employee, read from the service by the id fixed at construction. The constructor
 * builds the widgets once, with the values still blank, and then starts cargar, which shows the
 * loading page and waits for the reply. It ends either in mostrar, which fills the existing labels
 * and rows, or on the failure page with its retry button. record_ decides between these two
 * outcomes, and loading_ keeps the button from starting a second read while one is running. The
 * ver_empleado functions word the values that need more than a plain text read.
 */
#include "screens/rrhh/empleados/ver_empleado_screen.h"

#include <stdexcept>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/foto_url.h"
#include "core/formatters.h"
#include "core/http_client.h"
#include "core/json_cast.h"
#include "core/navigator.h"
#include "core/record_values.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "screens/rrhh/empleados/empleados_texto.h"
#include "services/empleados_service.h"
#include "widgets/fila_fluida.h"
#include "widgets/material_icons.h"
#include "widgets/plain_label.h"
#include "widgets/record_pages.h"
#include "widgets/remote_photo.h"
#include "widgets/scroll_page.h"
#include "widgets/title_bar.h"

namespace {

QString verEmpleadoGuion(const QString& t) { return t.isEmpty() ? QStringLiteral("-") : t; }

QFrame* verEmpleadoTarjeta(QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setFrameShape(QFrame::StyledPanel);
    return card;
}

// The line starts empty; mostrar sets its text once a record has arrived.
QLabel* verEmpleadoLinea(QWidget* parent, QVBoxLayout* col) {
    QLabel* l = makePlainLabel(QString(), parent, {.selectable = true});
    col->addWidget(l);
    return l;
}

// One quick action. `ruta` is a prefix that the employee's id completes, and `lleno` chooses
// between the filled button with a white icon and the outlined one.
struct VerEmpleadoAccion {
    const char* texto;
    const char* icono;
    const char* ruta;
    bool lleno;
};

// The order here is both the order on screen and the order of acciones(), so moving an entry
// changes what callers find at a position. For id 12 the first entry leads to
// "/contratos?empleado_id=12".
const VerEmpleadoAccion kVerEmpleadoAcciones[] = {
    {"Contratos", "badge", "/contratos?empleado_id=", true},
    {"Asistencias", "schedule", "/asistencias?empleado_id=", true},
    {"Vacaciones", "beach_access", "/vacaciones?empleado_id=", true},
    {"Nuevo contrato", "add", "/contratos/nuevo?empleado_id=", false},
    {"Nueva asistencia", "add", "/asistencias/nuevo?empleado_id=", false},
    {"Nueva vacación", "add", "/vacaciones/nuevo?empleado_id=", false},
};

}  // namespace

namespace ver_empleado {

// Unlike empleados_texto::nombreCompleto, the emptiness test does not trim, so a name made of
// blanks is kept as it is.
QString nombre(const Json& r) {
    QString out = empleados_texto::texto(r, "nombre");
    if (json_readers::field(r, "apellido")) out += QLatin1Char(' ') + empleados_texto::texto(r, "apellido");
    return out.isEmpty() ? QStringLiteral("Sin nombre") : out;
}

// An object is never shown as raw JSON: when it has no `name`, the result is "-".
QString usuario(const Json& r) {
    const Json& u = fieldOrNull(r, "usuario");
    if (u.is_null()) return QStringLiteral("-");
    return verEmpleadoGuion(u.is_object() ? empleados_texto::texto(u, "name") : json_readers::textForm(u));
}

// The commas go first because the amount may arrive already grouped: "12,500.50" becomes
// "12500.50", which is then formatted afresh as "L 12,500.50".
QString salario(const Json& r) {
    const QString text = empleados_texto::texto(r, "salario_base");
    if (text.isEmpty()) return QStringLiteral("-");
    QString sinComas = text;
    sinComas.remove(QLatin1Char(','));
    return Formatters::formatMoneyOrDash(sinComas, QStringLiteral("L "));
}

// Null is answered before the formatter is called, and an empty text from the formatter ends as
// "-" too.
QString fecha(const Json& r, const char* key) {
    const Json& v = fieldOrNull(r, key);
    if (v.is_null()) return QStringLiteral("-");
    return verEmpleadoGuion(record_values::fechaTexto(v, record_values::FormatoFecha::DiaONumerica));
}

}  // namespace ver_empleado

VerEmpleadoScreen::VerEmpleadoScreen(EmpleadosService& service, qint64 id, QWidget* parent)
    : QWidget(parent), service_(service), id_(id) {
    setObjectName(QStringLiteral("VerEmpleadoScreen"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    const BackTitleBar bar = makeBackTitleBar(QStringLiteral("Detalle Empleado"), this);
    back_ = bar.back;
    col->addLayout(bar.row);
    connect(back_, &QToolButton::clicked, this, [] { Navigator::back(QStringLiteral("/empleados")); });

    pages_ = new RecordPages(QStringLiteral("Empleado no encontrado"), this);
    // A failed read says so in place, with its error and a way to read again.
    failPage_ = new QWidget(pages_);
    auto* failCol = new QVBoxLayout(failPage_);
    failCol->addStretch(1);
    notFound_ = new QLabel(QStringLiteral("Empleado no encontrado"), failPage_);
    notFound_->setAlignment(Qt::AlignCenter);
    failCol->addWidget(notFound_);
    error_ = new QLabel(failPage_);
    error_->setWordWrap(true);
    error_->setAlignment(Qt::AlignCenter);
    error_->setProperty("variant", QStringLiteral("error"));
    failCol->addWidget(error_);
    retry_ = new QPushButton(QStringLiteral("Reintentar"), failPage_);
    retry_->setAccessibleName(QStringLiteral("Reintentar"));
    retry_->setAutoDefault(false);
    failCol->addWidget(retry_, 0, Qt::AlignHCenter);
    failCol->addStretch(1);
    pages_->addWidget(failPage_);
    // loading_ stays true until the running read has ended, so repeated clicks cannot start two
    // reads that both write record_. A failed read is reported inside cargar, so the returned task
    // can be dropped here.
    connect(retry_, &QPushButton::clicked, this, [this] {
        if (!loading_) cargar();
    });

    const ScrollPage page = makeScrollPage(pages_);
    QWidget* content = page.column;
    QVBoxLayout* cl = page.layout;
    cl->setContentsMargins(16, 12, 16, 16);
    cl->setSpacing(0);

    // 1. The photo, centred, 16 px above what follows.
    fotoBox_ = new QWidget(content);
    auto* fotoCol = new QVBoxLayout(fotoBox_);
    fotoCol->setContentsMargins(0, 0, 0, 16);
    foto_ = new RemotePhoto(QSize(kFotoLado, kFotoLado), RemotePhoto::Fit::Cover, 12, fotoBox_);
    foto_->label()->setAccessibleName(QStringLiteral("Foto del empleado"));
    fotoCol->addWidget(foto_, 0, Qt::AlignHCenter);
    // Hides the box rather than just the photo, so its 16 px bottom margin takes no room either.
    // mostrar shows it again when the record names a photo.
    fotoBox_->hide();
    cl->addWidget(fotoBox_);

    // 2. The quick actions, wrapping 8 px apart.
    QFrame* accionesCard = verEmpleadoTarjeta(content);
    auto* accionesCol = new QVBoxLayout(accionesCard);
    accionesCol->setContentsMargins(16, 12, 16, 12);
    auto* accionesTitulo = new QLabel(QStringLiteral("Acciones rápidas"), accionesCard);
    QFont bold = accionesTitulo->font();
    bold.setBold(true);
    accionesTitulo->setFont(bold);
    accionesCol->addWidget(accionesTitulo);
    auto* botones = new QWidget(accionesCard);
    auto* fila = new FilaFluida(botones, 8, 8);
    for (const VerEmpleadoAccion& a : kVerEmpleadoAcciones) {
        const QString texto = QString::fromUtf8(a.texto);
        // The icon's colour is fixed when the button is built: white for the filled style, the
        // palette's button text for the outlined one.
        auto* b = new QPushButton(MaterialIcons::icon(QString::fromLatin1(a.icono),
                                                      a.lleno ? QColor(Qt::white) : palette().color(QPalette::ButtonText), 18),
                                  texto, botones);
        b->setAccessibleName(texto);
        b->setAutoDefault(false);
        b->setProperty("variant", a.lleno ? QStringLiteral("primary") : QStringLiteral("outlined"));
        // The route's id, whatever the record holds; the target replaces this view.
        const QString destino = QString::fromLatin1(a.ruta) + QString::number(id_);
        // `destino` is captured by value because the click comes long after this turn of the loop
        // has ended.
        connect(b, &QPushButton::clicked, this, [destino] { Navigator::go(destino); });
        fila->addWidget(b);
        acciones_.append(b);
    }
    accionesCol->addWidget(botones);
    cl->addWidget(accionesCard);
    cl->addSpacing(12);

    // 3. The header card: name and identity lines at the left, the state chip at the right.
    QFrame* cabecera = verEmpleadoTarjeta(content);
    auto* cabRow = new QHBoxLayout(cabecera);
    cabRow->setContentsMargins(16, 12, 16, 12);
    // This layout has no parent until cabRow takes it in below, so the labels are given `cabecera`
    // as their parent directly.
    auto* izquierda = new QVBoxLayout();
    nombre_ = verEmpleadoLinea(cabecera, izquierda);
    nombre_->setProperty("variant", QStringLiteral("title"));
    identidad_ = verEmpleadoLinea(cabecera, izquierda);
    sucursal_ = verEmpleadoLinea(cabecera, izquierda);
    usuario_ = verEmpleadoLinea(cabecera, izquierda);
    cabRow->addLayout(izquierda, 1);
    chip_ = new QLabel(cabecera);
    // The state text comes from the record; as plain text, any markup in it is shown literally
    // instead of being rendered.
    chip_->setTextFormat(Qt::PlainText);
    cabRow->addWidget(chip_, 0, Qt::AlignTop | Qt::AlignRight);
    cl->addWidget(cabecera);
    cl->addSpacing(12);

    // 5. The data rows.
    QFrame* datos = verEmpleadoTarjeta(content);
    auto* datosCol = new QVBoxLayout(datos);
    datosCol->setContentsMargins(16, 8, 16, 8);
    // These titles, colon included, are the keys under which mostrar sets the values and valor
    // looks them up. A title changed here must be changed there as well.
    rows_.addGrid(datos, datosCol,
                  {QStringLiteral("Teléfono:"), QStringLiteral("Email:"), QStringLiteral("Dirección:"),
                   QStringLiteral("Salario base:"), QStringLiteral("Fecha de ingreso:"),
                   QStringLiteral("Fecha de nacimiento:")},
                  160);
    cl->addWidget(datos);
    cl->addStretch(1);
    pages_->setRecordPage(page.scroll);
    col->addWidget(pages_, 1);

    // Stays last: a QCoro task runs at once up to its first wait, so cargar already uses pages_
    // inside this constructor, and a failure would need error_ and failPage_ too.
    cargar();
}

VerEmpleadoScreen::~VerEmpleadoScreen() = default;

QWidget* VerEmpleadoScreen::currentPage() const { return pages_->currentWidget(); }

// Callers pass the title without its colon: "Email" looks up the row "Email:".
QString VerEmpleadoScreen::valor(const QString& label) const { return rows_.value(label + QLatin1Char(':')); }

// Reads the employee and shows the outcome; it serves both the first load and the retry. Failures
// end in the catch below, so the code after it has one test to make: whether record_ holds a
// value.
QCoro::Task<void> VerEmpleadoScreen::cargar() {
    // Becomes null if the screen is destroyed while the reply is pending. After the wait, no
    // member may be touched before this has been checked.
    QPointer<VerEmpleadoScreen> self(this);
    loading_ = true;
    pages_->showLoading();
    QString failure;
    try {
        auto task = service_.obtenerEmpleado(id_);
        const Json reply = co_await std::move(task);
        if (!self) co_return;
        // Thrown into the catch below, so a reply of the wrong kind is shown just like a failed
        // read.
        if (!reply.is_object()) throw JsonReadError(QStringLiteral("la respuesta no es un objeto JSON"));
        record_ = normalizeJson(reply);
    } catch (const std::exception& e) {
        // An exception can also arrive after the wait, so the screen may be gone on this path too.
        if (!self) co_return;
        // Drops the record of an earlier read. Otherwise the test below would show the old
        // employee as if this read had succeeded.
        record_.reset();
        failure = QStringLiteral("Error al cargar empleado: ") + apiErrorText(e);
        ToastService::show(this, failure, true);
    }
    // Cleared before the signal, so a listener of loaded() finds isLoading() false, and before the
    // failure page appears, so its retry button works at once.
    loading_ = false;
    if (record_) {
        mostrar(*record_);
    } else {
        error_->setText(failure);
        pages_->setCurrentWidget(failPage_);
    }
    // Sent after success and failure alike; listeners tell them apart by record(). Nothing is sent
    // when the screen went away during the read.
    emit loaded();
}

// Sets each label, each row and the photo box on every call, so a second read leaves nothing
// behind from the first.
void VerEmpleadoScreen::mostrar(const Json& r) {
    nombre_->setText(ver_empleado::nombre(r));
    // The choice depends on whether the member is found, not on its text: `dni` is read only when
    // there is no `identidad`.
    identidad_->setText(QStringLiteral("Identidad: ") + verEmpleadoGuion(json_readers::field(r, "identidad")
                                                                            ? empleados_texto::texto(r, "identidad")
                                                                            : empleados_texto::texto(r, "dni")));
    const Json& sucursal = fieldOrNull(r, "sucursal");
    sucursal_->setText(QStringLiteral("Sucursal: ") +
                       verEmpleadoGuion(sucursal.is_object() ? empleados_texto::texto(sucursal, "nombre") : QString()));
    usuario_->setText(QStringLiteral("Usuario: ") + ver_empleado::usuario(r));
    // Runs after the four texts are set, because the accessible names are copied from them.
    for (QLabel* l : {nombre_, identidad_, sucursal_, usuario_}) l->setAccessibleName(l->text());
    const QString estado = empleados_texto::texto(r, "estado");
    // The colour comes from the raw state. An empty one matches no known state and gets the
    // blue-grey, while the chip reads "Sin estado".
    chipColor_ = empleados_texto::colorEstado(estado);
    chip_->setText(estado.isEmpty() ? QStringLiteral("Sin estado") : estado);
    chip_->setAccessibleName(QStringLiteral("Estado: ") + chip_->text());
    // The colour goes into the style sheet as a hex name: "Activo" gives a background of #2e7d32
    // under the white text.
    chip_->setStyleSheet(QStringLiteral("background-color: %1; color: white; border-radius: 10px; padding: 2px 10px;")
                             .arg(chipColor_.name()));
    rows_.setValue(QStringLiteral("Teléfono:"), verEmpleadoGuion(empleados_texto::texto(r, "telefono")));
    rows_.setValue(QStringLiteral("Email:"), verEmpleadoGuion(empleados_texto::texto(r, "email")));
    rows_.setValue(QStringLiteral("Dirección:"), verEmpleadoGuion(empleados_texto::texto(r, "direccion")));
    rows_.setValue(QStringLiteral("Salario base:"), ver_empleado::salario(r));
    rows_.setValue(QStringLiteral("Fecha de ingreso:"), ver_empleado::fecha(r, "fecha_ingreso"));
    rows_.setValue(QStringLiteral("Fecha de nacimiento:"), ver_empleado::fecha(r, "fecha_nacimiento"));
    // Called once the labels and rows are filled, so the page does not come up with blank or
    // earlier values.
    pages_->showRecord();
    // The photo block only for a stored photo (no placeholder without one).
    const QString foto = empleados_texto::texto(r, "foto");
    fotoBox_->setVisible(!foto.isEmpty());
    // The stored value is combined with the client's base URL into the address to load. Without a
    // stored photo no request is made.
    if (!foto.isEmpty()) foto_->load(service_.client(), fotoUrl(service_.client().baseUrl(), foto));
}

#include "moc_ver_empleado_screen.cpp"

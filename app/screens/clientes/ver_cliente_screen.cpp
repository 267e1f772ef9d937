/*
 * Builds a read-only page for one customer and fills it from a single service read. The
 * constructor creates the widgets and starts cargar(), which writes state_ and calls refresh()
 * before and after the request. refresh() derives the buttons, the page shown and the row texts
 * from state_ alone, so a change to state_ shows only after it runs. The photo comes last, as a
 * separate load once the customer is known. The history, photo viewer and edit actions start from
 * the buttons.
 */
#include "screens/clientes/ver_cliente_screen.h"

#include <stdexcept>

#include <QBoxLayout>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryFile>
#include <QToolButton>

#include "core/foto_url.h"
#include "core/api_error.h"
#include "core/http_client.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "core/session_view.h"
#include "screens/clientes/cliente_barra.h"
#include "screens/clientes/clientes_formato.h"
#include "services/clientes_service.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/label_value_rows.h"
#include "widgets/record_pages.h"
#include "screens/compras/comprobante_viewer.h"
#include "widgets/history_dialog.h"
#include "widgets/material_icons.h"
#include "widgets/remote_photo.h"
#include "widgets/scroll_page.h"

namespace {

// The text of a member "as received"; "-" when it is missing or null.
QString recibido(const Json& obj, const char* key) {
    // A value that is not an object is treated like a missing member, so the caller gets "-" and
    // needs no check of its own.
    const Json* v = obj.is_object() ? json_readers::field(obj, key) : nullptr;
    return v ? json_readers::textForm(*v) : QStringLiteral("-");
}

// Country, department and city are nested objects that keep their text under "name". A missing
// address, or a part that came as a bare value such as 5, gives "-".
QString nombreClienteDe(const Json* dir, const char* key) {
    if (!dir || !dir->is_object()) return QStringLiteral("-");
    const Json* part = json_readers::field(*dir, key);
    if (!part || !part->is_object()) return QStringLiteral("-");
    return recibido(*part, "name");
}

}  // namespace

VerClienteScreen::VerClienteScreen(ClientesService& service, const SessionView& session, qint64 id, QWidget* parent)
    : QWidget(parent), service_(service), session_(session), id_(id) {
    setObjectName(QStringLiteral("VerClienteScreen"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 8);

    const ClienteBarra bar = clienteBarra(this, QStringLiteral("Detalle del Cliente"),
                                          {{QStringLiteral("history"), QStringLiteral("Bitácora de saldo")},
                                           {QStringLiteral("edit"), QStringLiteral("Editar")}});
    back_ = bar.back;
    title_ = bar.title;
    // The indexes follow the order of the list given to clienteBarra(): 0 is the history button, 1
    // the edit button. Reordering that list swaps what the two buttons do.
    historial_ = bar.botones[0];
    editar_ = bar.botones[1];
    col->addLayout(bar.row);

    pages_ = new RecordPages(QStringLiteral("Cliente no encontrado"), this);
    // Retrying runs the same read as the first load, so state_ passes through busy again.
    connect(pages_, &RecordPages::retryRequested, this, [this] { cargar(); });
    const ScrollPage page = makeScrollPage(pages_);
    content_ = page.column;
    QVBoxLayout* cl = page.layout;
    card_ = new QFrame(content_);
    card_->setObjectName(QStringLiteral("ClienteCard"));
    card_->setFrameShape(QFrame::StyledPanel);
    auto* cardCol = new QVBoxLayout(card_);
    cardCol->setSpacing(8);

    // The photo, with the loaded share over it while it comes.
    foto_ = new RemotePhoto(QSize(kFotoLado, kFotoLado), RemotePhoto::Fit::Cover, 12, card_);
    foto_->label()->setAccessibleName(QStringLiteral("Foto del cliente"));
    connect(foto_, &RemotePhoto::shown, this, &VerClienteScreen::fotoMostrada);
    cardCol->addWidget(foto_, 0, Qt::AlignLeft);

    verFoto_ = new QPushButton(MaterialIcons::icon(QStringLiteral("image"), themeIconColor(), 18),
                               QStringLiteral("Ver foto"), card_);
    verFoto_->setAccessibleName(QStringLiteral("Ver foto"));
    heading_ = new CardHeading(card_, verFoto_, kCabeceraEnFila);
    cardCol->addLayout(heading_->layout());

    // These labels are also the keys under which refresh() stores the values and valor() reads
    // them. A label changed here has to change there too, accents included.
    rows_.addGrid(card_, cardCol,
                  {QStringLiteral("Nombre"), QStringLiteral("DNI"), QStringLiteral("Tipo DNI"), QStringLiteral("Email"),
                   QStringLiteral("Teléfono"), QStringLiteral("Tipo Cliente"), QStringLiteral("RTN"),
                   QStringLiteral("Puntos"), QStringLiteral("Saldo a favor")});
    auto* line = new QFrame(card_);
    line->setFrameShape(QFrame::HLine);
    cardCol->addWidget(line);
    auto* dirTitle = new QLabel(QStringLiteral("Dirección Predeterminada"), card_);
    QFont df = dirTitle->font();
    df.setBold(true);
    dirTitle->setFont(df);
    cardCol->addWidget(dirTitle);
    // The address rows go into the same rows_ as the data above, so a label must be unique across
    // both grids.
    rows_.addGrid(card_, cardCol,
                  {QStringLiteral("Dirección"), QStringLiteral("País"), QStringLiteral("Departamento"),
                   QStringLiteral("Ciudad")});
    cl->addWidget(card_);

    volver_ = new QPushButton(MaterialIcons::icon(QStringLiteral("arrow_back"), themeIconColor(), 18),
                              QStringLiteral("Volver"), content_);
    volver_->setAccessibleName(QStringLiteral("Volver"));
    cl->addWidget(volver_, 0, Qt::AlignLeft);
    cl->addStretch();
    pages_->setRecordPage(page.scroll);
    col->addWidget(pages_, 1);

    connect(back_, &QToolButton::clicked, this, &VerClienteScreen::volver);
    connect(volver_, &QPushButton::clicked, this, &VerClienteScreen::volver);
    connect(historial_, &QToolButton::clicked, this, [this] { abrirHistorial(); });
    connect(editar_, &QToolButton::clicked, this, &VerClienteScreen::editar);
    connect(verFoto_, &QPushButton::clicked, this, [this] { verFoto(); });

    foto_->showBytes({});
    // The load comes last because its first part runs at once, up to the first wait, and that part
    // calls refresh(), which uses the buttons, the heading and the pages built above.
    cargar();
}

VerClienteScreen::~VerClienteScreen() = default;

QWidget* VerClienteScreen::currentBody() const { return pages_->currentWidget(); }
QLabel* VerClienteScreen::notFoundLabel() const { return pages_->notFoundLabel(); }
bool VerClienteScreen::cabeceraEnFila() const { return heading_->inRow(); }
QLabel* VerClienteScreen::headerLabel() const { return heading_->title(); }

QString VerClienteScreen::valor(const QString& label) const { return rows_.value(label); }

QCoro::Task<void> VerClienteScreen::cargar() {
    // The screen can be closed while the request runs. After the wait, self is checked before a
    // member is touched, on the success path and in the catch alike.
    QPointer<VerClienteScreen> self(this);
    state_.busy = true;
    // The customer already read is kept during a reload; only the old error text goes.
    state_.error.clear();
    refresh();
    try {
        auto task = service_.obtenerCliente(id_);
        const Json reply = co_await std::move(task);
        if (!self) co_return;
        // A reply that is not an object joins the failure path below instead of being kept as a
        // customer with no fields.
        if (!reply.is_object()) throw std::runtime_error("Respuesta inválida del servidor");
        state_.cliente = normalizeJson(reply);
    } catch (const std::exception& e) {
        if (!self) co_return;
        // A failed reload drops the customer read before, so old data is not left on screen beside
        // the error.
        state_.cliente.reset();
        const QString texto = QStringLiteral("Error al cargar cliente: ") + apiErrorText(e);
        ToastService::show(this, texto, true);
        // A customer that does not exist leaves the error empty: refresh() then passes on neither
        // a record nor an error, which sets this case apart from a failed read that can be
        // retried. The toast is shown for both.
        if (!isNotFoundError(e)) state_.error = texto;
    }
    state_.busy = false;
    refresh();
    // Tells that the read has ended, well or badly. The photo is not part of it: fotoMostrada()
    // reports that one.
    emit loaded();
    const QString foto = state_.cliente ? clientes::texto(*state_.cliente, "foto") : QString();
    // The leading :: is needed: inside the class, the member fotoUrl() hides the free function of
    // the same name.
    if (!foto.isEmpty()) foto_->load(service_.client(), ::fotoUrl(service_.client().baseUrl(), foto));
}

QLabel* VerClienteScreen::fotoLabel() const { return foto_->label(); }
QProgressBar* VerClienteScreen::fotoProgress() const { return foto_->progress(); }
QString VerClienteScreen::fotoUrl() const { return foto_->url(); }
bool VerClienteScreen::muestraPlaceholder() const { return foto_->isPlaceholder(); }

QCoro::Task<void> VerClienteScreen::abrirHistorial() {
    // The history is asked for with the id the screen was opened with, so it does not depend on
    // the customer having loaded.
    auto entries = service_.listarHistorial(QString::number(id_));
    auto task = HistoryDialog::show(this, std::move(entries), QStringLiteral("Bitácora de saldo del cliente"));
    co_await std::move(task);
}

QCoro::Task<void> VerClienteScreen::verFoto() {
    // Does nothing without a customer or with an empty "foto", the same test by which refresh()
    // hides the button.
    if (!state_.cliente) co_return;
    const QString foto = clientes::texto(*state_.cliente, "foto");
    if (foto.isEmpty()) co_return;
    auto task = showComprobanteViewerDialog(this, service_.client(), foto, QStringLiteral("Foto del cliente"));
    co_await std::move(task);
}

void VerClienteScreen::editar() {
    // The permission is asked again here, as this method is public and can be called without the
    // button that refresh() hides.
    if (!state_.cliente || !session_.hasPermission(QStringLiteral("clientes.editar"))) return;
    // The route takes the id from the loaded record, not id_; a record without one opens nothing.
    const QString id = clientes::texto(*state_.cliente, "id");
    if (id.isEmpty()) return;
    Navigator::go(QStringLiteral("/clientes/editar/") + id);
}

void VerClienteScreen::volver() { Navigator::back(QStringLiteral("/clientes")); }

void VerClienteScreen::refresh() {
    // Both buttons need a customer with an id. They stay hidden during the first read but remain
    // during a reload, since cargar() keeps the old customer until the reply comes.
    const bool conId = state_.cliente && json_readers::field(*state_.cliente, "id");
    historial_->setVisible(conId);
    editar_->setVisible(conId && session_.hasPermission(QStringLiteral("clientes.editar")));
    // The lines below dereference state_.cliente, so a true result here has to mean that a
    // customer is present.
    if (!pages_->showUnlessFound(state_.busy, state_.cliente.has_value(), state_.error)) return;
    const Json& c = *state_.cliente;
    heading_->title()->setText(QStringLiteral("Cliente #") + recibido(c, "id"));
    verFoto_->setVisible(!clientes::texto(c, "foto").isEmpty());
    // Points and balance have defaults of their own, "0" and "0.00", where the other rows show
    // "-".
    const Json* puntos = json_readers::field(c, "puntos");
    const Json* saldo = json_readers::field(c, "saldo");
    const Json* dir = json_readers::field(c, "direccion_predeterminada");
    // The address itself is plain text in the object, unlike the three places below, which are
    // objects inside it.
    const QString direccion = dir && dir->is_object() ? recibido(*dir, "direccion") : QStringLiteral("-");
    const QList<QPair<QString, QString>> values = {
        {"Nombre", recibido(c, "nombre")},
        {"DNI", recibido(c, "dni")},
        {"Tipo DNI", recibido(c, "tipo_dni")},
        {"Email", recibido(c, "email")},
        {"Teléfono", recibido(c, "telefono")},
        {"Tipo Cliente", recibido(c, "tipo_cliente")},
        {"RTN", recibido(c, "rtn")},
        {"Puntos", puntos ? json_readers::textForm(*puntos) : QStringLiteral("0")},
        {"Saldo a favor", clientes::formatMoney(saldo ? json_readers::textForm(*saldo) : QStringLiteral("0.00"))},
        {"Dirección", direccion},
        {"País", nombreClienteDe(dir, "pais")},
        {"Departamento", nombreClienteDe(dir, "departamento")},
        {"Ciudad", nombreClienteDe(dir, "ciudad")},
    };
    for (const auto& [label, text] : values) rows_.setValue(label, text);
    // The page is switched after the rows hold their values, so it does not appear with the texts
    // of an earlier read.
    pages_->showRecord();
}

#include "moc_ver_cliente_screen.cpp"

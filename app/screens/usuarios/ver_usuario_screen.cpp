#include "screens/usuarios/ver_usuario_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/json_cast.h"
#include "core/navigator.h"
#include "core/toast_service.h"
#include "screens/usuarios/usuario_datos.h"
#include "services/users_service.h"
#include "widgets/busy_indicator.h"
#include "widgets/title_bar.h"

namespace {

const QString kVerUsUsuario = QStringLiteral("Usuario:");
const QString kVerUsEmpleado = QStringLiteral("Empleado asociado:");

QString verUsGuion(const QString& v) { return v.isEmpty() ? QStringLiteral("-") : v; }

}  // namespace

VerUsuarioScreen::VerUsuarioScreen(UsersService& service, qint64 id, QWidget* parent)
    : QWidget(parent), service_(service), id_(id) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    const BackTitleBar titleBar = makeBackTitleBar(QStringLiteral("Detalle Usuario"), this, TitlePlace::BesideBack);
    QHBoxLayout* bar = titleBar.row;
    QToolButton* atras = titleBar.back;
    col->addLayout(bar);

    pages_ = new QStackedWidget(this);
    loadingPage_ = busy_indicator::makePage(pages_, 240, QStringLiteral("Cargando usuario"));
    pages_->addWidget(loadingPage_);
    failedPage_ = new QWidget(pages_);
    auto* fl = new QVBoxLayout(failedPage_);
    fl->addStretch();
    auto* noEncontrado = new QLabel(QStringLiteral("Usuario no encontrado"), failedPage_);
    noEncontrado->setAlignment(Qt::AlignCenter);
    fl->addWidget(noEncontrado);
    errorText_ = new QLabel(failedPage_);
    errorText_->setWordWrap(true);
    errorText_->setAlignment(Qt::AlignCenter);
    fl->addWidget(errorText_);
    retry_ = new QPushButton(QStringLiteral("Reintentar"), failedPage_);
    retry_->setAccessibleName(QStringLiteral("Reintentar"));
    retry_->setAutoDefault(false);
    fl->addWidget(retry_, 0, Qt::AlignHCenter);
    fl->addStretch();
    pages_->addWidget(failedPage_);

    auto* scroll = new QScrollArea(pages_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    auto* pcol = new QVBoxLayout(page);
    pcol->setSpacing(12);
    auto* card1 = new QFrame(page);
    card1->setFrameShape(QFrame::StyledPanel);
    auto* c1 = new QVBoxLayout(card1);
    nombre_ = new QLabel(card1);
    QFont big = nombre_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    nombre_->setFont(big);
    nombre_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    usuarioLine_ = new QLabel(card1);
    emailLine_ = new QLabel(card1);
    for (QLabel* l : {nombre_, usuarioLine_, emailLine_}) {
        l->setWordWrap(true);
        c1->addWidget(l);
    }
    pcol->addWidget(card1);
    auto* card2 = new QFrame(page);
    card2->setFrameShape(QFrame::StyledPanel);
    auto* c2 = new QVBoxLayout(card2);
    rows_.addGrid(card2, c2, {kVerUsUsuario, kVerUsEmpleado}, 160);
    pcol->addWidget(card2);
    pcol->addStretch();
    scroll->setWidget(page);
    recordPage_ = scroll;
    pages_->addWidget(recordPage_);
    col->addWidget(pages_, 1);

    connect(atras, &QToolButton::clicked, this, [] { Navigator::back(QStringLiteral("/usuarios")); });
    connect(retry_, &QPushButton::clicked, this, [this] { _cargar(); });

    refresh();
    _cargar();
}

QWidget* VerUsuarioScreen::currentPage() const { return pages_->currentWidget(); }

QCoro::Task<void> VerUsuarioScreen::_cargar() {
    QPointer<VerUsuarioScreen> self(this);
    loading_ = true;
    refresh();
    std::optional<Json> leido;
    QString error;
    try {
        auto read = service_.obtenerUsuario(id_);
        leido = co_await std::move(read);
    } catch (const std::exception& e) {
        error = QStringLiteral("Error al cargar usuario: ") + apiErrorText(e);
    }
    if (!self) co_return;
    loading_ = false;
    error_ = error;
    if (!error.isEmpty()) ToastService::show(this, error, true);
    if (leido) usuario_ = std::move(leido);
    refresh();
}

void VerUsuarioScreen::refresh() {
    if (loading_) {
        pages_->setCurrentWidget(loadingPage_);
        return;
    }
    if (!usuario_) {
        errorText_->setText(error_);
        pages_->setCurrentWidget(failedPage_);
        return;
    }
    const Json& u = *usuario_;
    const QString nombre = usuarios::texto(u, "name");
    nombre_->setText(nombre.isEmpty() ? QStringLiteral("Sin nombre") : nombre);
    usuarioLine_->setText(QStringLiteral("Usuario: ") + usuarios::textoOGuion(u, "username"));
    emailLine_->setText(QStringLiteral("Email: ") + usuarios::textoOGuion(u, "email"));
    rows_.setValue(kVerUsUsuario, usuarios::textoOGuion(u, "username"));
    rows_.setValue(kVerUsEmpleado, verUsGuion(usuarios::empleadoNombre(fieldOrNull(u, "empleado"))));
    pages_->setCurrentWidget(recordPage_);
}

#include "moc_ver_usuario_screen.cpp"

#include "screens/proveedores/ver_proveedor_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "core/session_view.h"
#include "services/proveedores_service.h"
#include "widgets/busy_indicator.h"
#include "widgets/record_pages.h"
#include "widgets/detail_card.h"
#include "widgets/material_icons.h"

namespace {

const char* const kVerProveedorClaves[] = {"categoria", "rtn", "telefono", "email", "direccion"};

QToolButton* verProveedorIcono(const QString& icon, const QString& name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setIcon(MaterialIcons::icon(icon, parent->palette().color(QPalette::ButtonText), 20));
    b->setToolTip(name);
    b->setAccessibleName(name);
    return b;
}

}  // namespace

QString VerProveedorScreen::_valor(const Json& proveedor, const char* key) {
    return json_readers::textOrDash(proveedor, key);
}

VerProveedorScreen::VerProveedorScreen(ProveedoresService& service, const SessionView& session, qint64 id,
                                       QWidget* parent)
    : QWidget(parent), service_(service), id_(id) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    auto* bar = new QHBoxLayout();
    back_ = verProveedorIcono(QStringLiteral("arrow_back"), QStringLiteral("Volver"), this);
    bar->addWidget(back_);
    bar->addWidget(makeScreenTitle(QStringLiteral("Detalle de Proveedor"), this), 1);
    if (session.hasPermission(QStringLiteral("proveedores.editar"))) {
        editar_ = verProveedorIcono(QStringLiteral("edit"), QStringLiteral("Editar"), this);
        bar->addWidget(editar_);
        connect(editar_, &QToolButton::clicked, this, [this] {
            const qint64 id =
                json_readers::tolerantInteger(json_readers::field(state_.proveedor, "id")).value_or(id_);
            Navigator::go(QStringLiteral("/proveedores/editar/") + QString::number(id));
        });
    }
    col->addLayout(bar);
    connect(back_, &QToolButton::clicked, this, [] { Navigator::go(QStringLiteral("/proveedores")); });

    pages_ = new RecordPages(QStringLiteral("No se encontró el proveedor"), this);
    card_ = new DetailCard({QStringLiteral("Categoría"), QStringLiteral("RTN"), QStringLiteral("Teléfono"),
                            QStringLiteral("Email"), QStringLiteral("Dirección")});
    pages_->setRecordPage(card_->placeOnPage(pages_));
    col->addWidget(pages_, 1);
    connect(pages_, &RecordPages::retryRequested, this, [this] { _cargar(); });

    refresh();
    _cargar();
}

VerProveedorScreen::~VerProveedorScreen() = default;

QWidget* VerProveedorScreen::currentPage() const { return pages_->currentWidget(); }

QLabel* VerProveedorScreen::notFoundLabel() const { return pages_->notFoundLabel(); }

QStringList VerProveedorScreen::lineas() const { return card_->lines(); }

QLabel* VerProveedorScreen::nombreLabel() const { return card_->titleLabel(); }

QCoro::Task<void> VerProveedorScreen::_cargar() {
    QPointer<VerProveedorScreen> self(this);
    state_.cargando = true;
    state_.error.clear();
    refresh();
    try {
        QCoro::Task<Json> request = service_.obtenerProveedor(id_);
        const Json p = co_await std::move(request);
        if (!self) co_return;
        state_.proveedor = json_readers::objectReply(p);
    } catch (const std::exception& e) {
        if (!self) co_return;
        const QString texto = QStringLiteral("Error cargando proveedor: ") + apiErrorText(e);
        ToastService::show(this, texto, true);
        if (!isNotFoundError(e)) state_.error = texto;
    }
    if (!self) co_return;
    state_.cargando = false;
    refresh();
}

void VerProveedorScreen::refresh() {
    const bool cargado = state_.proveedor.is_object();
    if (editar_) editar_->setVisible(!state_.cargando && cargado);
    if (state_.cargando) {
        pages_->showLoading();
        return;
    }
    if (!cargado) {
        if (!state_.error.isEmpty()) pages_->showFailed(state_.error);
        else pages_->showNotFound();
        return;
    }
    const Json* nombre = json_readers::field(state_.proveedor, "nombre");
    card_->setTitle(nombre ? json_readers::textForm(*nombre) : QStringLiteral("-"));
    QStringList values;
    for (const char* key : kVerProveedorClaves) values << _valor(state_.proveedor, key);
    card_->setValues(values);
    pages_->showRecord();
}

#include "moc_ver_proveedor_screen.cpp"

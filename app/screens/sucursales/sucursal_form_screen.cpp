#include "screens/sucursales/sucursal_form_screen.h"

#include <utility>

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/navigator.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "services/sucursales_service.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"
#include "widgets/title_bar.h"
#include "widgets/retry_bar.h"
#include "widgets/records/record_form_screen.h"

namespace {

std::optional<QString> sucFormOpcional(const QString& v) {
    const QString t = v.trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

}  // namespace

SucursalFormScreen::SucursalFormScreen(SucursalesService& service, std::optional<qint64> id, QWidget* parent)
    : QWidget(parent), service_(service), id_(id) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    const BackTitleBar titleBar = makeBackTitleBar(
        isEdit() ? QStringLiteral("Editar Sucursal") : QStringLiteral("Crear Sucursal"), this, TitlePlace::BesideBack);
    QHBoxLayout* bar = titleBar.row;
    QToolButton* atras = titleBar.back;
    col->addLayout(bar);

    stack_ = new QStackedWidget(this);
    loadingPage_ = busy_indicator::makePage(stack_, 240, QStringLiteral("Cargando sucursal"));
    stack_->addWidget(loadingPage_);
    auto* scroll = new QScrollArea(stack_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    formPage_ = scroll;
    auto* page = new QWidget(scroll);
    auto* pcol = new QVBoxLayout(page);
    pcol->setContentsMargins(0, 0, 0, 0);
    retry_ = new RetryBar(page);
    pcol->addWidget(retry_);
    area_ = new QWidget(page);
    grid_ = new QGridLayout(area_);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(16);
    grid_->setVerticalSpacing(12);
    pcol->addWidget(area_);
    pcol->addStretch();
    scroll->setWidget(page);
    stack_->addWidget(formPage_);
    col->addWidget(stack_, 1);

    nombre_ = new QLineEdit(area_);
    direccion_ = new QPlainTextEdit(area_);
    direccion_->setTabChangesFocus(true);
    const QFontMetrics fm(direccion_->font());
    direccion_->setFixedHeight(fm.lineSpacing() * 2 + 2 * direccion_->frameWidth() +
                               static_cast<int>(direccion_->document()->documentMargin() * 2));
    telefono_ = new QLineEdit(area_);
    email_ = new QLineEdit(area_);
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    nombreRow_ = new FormFieldRow(QStringLiteral("Nombre"), nombre_, area_);
    direccionRow_ = new FormFieldRow(QStringLiteral("Dirección *"), direccion_, area_);
    telefonoRow_ = new FormFieldRow(QStringLiteral("Teléfono *"), telefono_, area_);
    emailRow_ = new FormFieldRow(QStringLiteral("Email"), email_, area_);
    direccionRow_->setValidator([this] {
        return direccion_->toPlainText().trimmed().isEmpty() ? QStringLiteral("Ingrese dirección") : QString();
    });
    telefonoRow_->setValidator(
        [this] { return telefono_->text().trimmed().isEmpty() ? QStringLiteral("Ingrese teléfono") : QString(); });
    area_->installEventFilter(this);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    guardar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("save"), themeIconColor(), 18), QString(), this);
    guardar_->setAutoDefault(false);
    volver_ = new QPushButton(MaterialIcons::icon(QStringLiteral("arrow_back"), themeIconColor(), 18),
                              QStringLiteral("Volver"), this);
    volver_->setAccessibleName(QStringLiteral("Volver"));
    volver_->setAutoDefault(false);
    buttons->addWidget(guardar_);
    buttons->addWidget(volver_);
    buttons->addStretch();
    col->addLayout(buttons);

    connect(atras, &QToolButton::clicked, this, [] { Navigator::back(QStringLiteral("/sucursales")); });
    connect(volver_, &QPushButton::clicked, this, [] { Navigator::back(QStringLiteral("/sucursales")); });
    connect(guardar_, &QPushButton::clicked, this, [this] { _guardar(); });
    connect(retry_, &RetryBar::retryRequested, this, [this] { _cargar(); });

    placeRows();
    state_.loading = isEdit();
    refresh();
    if (isEdit()) _cargar();
}

bool SucursalFormScreen::isFormShown() const { return stack_->currentWidget() == formPage_; }

bool SucursalFormScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_ && event->type() == QEvent::Resize) {
        const bool dos = area_->width() > kDosColumnas;
        if (dos != dosColumnas_) {
            dosColumnas_ = dos;
            placeRows();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SucursalFormScreen::placeRows() {
    for (QWidget* w : {nombreRow_, direccionRow_, telefonoRow_, emailRow_}) grid_->removeWidget(w);
    if (dosColumnas_) {
        grid_->addWidget(nombreRow_, 0, 0, Qt::AlignTop);
        grid_->addWidget(direccionRow_, 1, 0, Qt::AlignTop);
        grid_->addWidget(telefonoRow_, 0, 1, Qt::AlignTop);
        grid_->addWidget(emailRow_, 1, 1, Qt::AlignTop);
        grid_->setColumnStretch(1, 1);
    } else {
        int r = 0;
        for (QWidget* w : {nombreRow_, direccionRow_, telefonoRow_, emailRow_}) grid_->addWidget(w, r++, 0);
        grid_->setColumnStretch(1, 0);
    }
    grid_->setColumnStretch(0, 1);
}

void SucursalFormScreen::refresh() {
    stack_->setCurrentWidget(state_.loading ? loadingPage_ : formPage_);
    const QString texto = state_.saving ? QStringLiteral("Guardando...")
                          : isEdit()    ? QStringLiteral("Guardar cambios")
                                        : QStringLiteral("Guardar");
    guardar_->setText(texto);
    guardar_->setAccessibleName(texto);
    guardar_->setEnabled(!state_.saving && !state_.loading);
}

QCoro::Task<void> SucursalFormScreen::_cargar() {
    if (!id_) co_return;
    QPointer<SucursalFormScreen> self(this);
    state_.loading = true;
    retry_->setError(QString());
    refresh();
    Json sucursal;
    QString error;
    try {
        auto read = service_.obtenerSucursal(*id_);
        sucursal = co_await std::move(read);
    } catch (const std::exception& e) {
        error = apiErrorText(e);
    }
    if (!self) co_return;
    state_.loading = false;
    if (!error.isEmpty()) {
        ToastService::show(this, QStringLiteral("Error cargando sucursal: ") + error, true);
        retry_->setError(QStringLiteral("Error cargando sucursal: ") + error);
        refresh();
        co_return;
    }
    state_.cargado = sucursal;
    nombre_->setText(json_readers::textAt(sucursal, "nombre"));
    direccion_->setPlainText(json_readers::textAt(sucursal, "direccion"));
    telefono_->setText(json_readers::textAt(sucursal, "telefono"));
    email_->setText(json_readers::textAt(sucursal, "email"));
    refresh();
}

QCoro::Task<void> SucursalFormScreen::_guardar() {
    if (state_.saving || state_.loading) co_return;
    if (isEdit() && !state_.cargado) {
        // What the backend holds was never shown: saving the empty form would overwrite it.
        ToastService::show(this, kRecordCargaFallida, true);
        co_return;
    }
    bool ok = true;
    for (FormFieldRow* row : {direccionRow_, telefonoRow_}) ok = row->validate() && ok;
    if (!ok) co_return;
    QPointer<SucursalFormScreen> self(this);
    state_.saving = true;
    refresh();
    const std::optional<QString> nombre = sucFormOpcional(nombre_->text());
    const QString direccion = direccion_->toPlainText().trimmed();
    const QString telefono = telefono_->text().trimmed();
    const std::optional<QString> email = sucFormOpcional(email_->text());
    QString error;
    try {
        if (id_) {
            // A stored name or e-mail the user cleared goes as null, so the change is made;
            // one empty before and after stays out.
            QSet<QString> vaciar;
            for (const auto& [key, now] : {std::pair{"nombre", &nombre}, std::pair{"email", &email}})
                if (!*now && !json_readers::textAt(*state_.cargado, key).trimmed().isEmpty())
                    vaciar.insert(QString::fromLatin1(key));
            auto send = service_.editarSucursal(*id_, nombre, direccion, telefono, email, vaciar);
            co_await std::move(send);
        } else {
            auto send = service_.crearSucursal(nombre, direccion, telefono, email);
            co_await std::move(send);
        }
    } catch (const std::exception& e) {
        error = isEdit() ? QStringLiteral("Error al actualizar: ") + apiErrorText(e)
                         : apiErrorMessage(e, QStringLiteral("No se pudo crear la sucursal"));
    }
    if (!self) co_return;
    state_.saving = false;
    refresh();
    if (!error.isEmpty()) {
        ToastService::show(this, error, true);
        co_return;
    }
    if (isEdit()) ToastService::show(this, QStringLiteral("Sucursal actualizada"), false, true);
    else ToastService::show(this, QStringLiteral("Sucursal creada"));
    Navigator::go(QStringLiteral("/sucursales"));
}

#include "moc_sucursal_form_screen.cpp"

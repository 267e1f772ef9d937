#include "screens/roles/rol_form_screens.h"

#include <algorithm>

#include <QBoxLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/navigator.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "services/roles_permisos_service.h"
#include "widgets/busy_indicator.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"
#include "widgets/records/record_form_screen.h"
#include "widgets/styled_frame.h"

namespace rp = roles_permisos;

namespace {

QString rolFormErrorText(const std::exception& e) {
    if (const auto* api = dynamic_cast<const ApiException*>(&e)) return api->text();
    if (const auto* read = dynamic_cast<const JsonReadError*>(&e)) return read->text();
    return QString::fromUtf8(e.what());
}

QString rolNombreObligatorio(const QLineEdit* field) {
    return field->text().trimmed().isEmpty() ? QStringLiteral("El nombre es obligatorio") : QString();
}

std::optional<QString> rolDescripcionDe(const QPlainTextEdit* field) {
    const QString text = field->toPlainText().trimmed();
    if (text.isEmpty()) return std::nullopt;
    return text;
}

QPushButton* rolButton(const QString& text, const QString& icon, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    if (!icon.isEmpty()) b->setIcon(MaterialIcons::icon(icon, parent->palette().color(QPalette::ButtonText), 18));
    b->setAccessibleName(text);
    b->setAutoDefault(false);
    return b;
}

void rolSaveLook(QPushButton* b, bool saving, const QString& idle, const QString& busy) {
    b->setText(saving ? busy : idle);
    b->setIcon(MaterialIcons::icon(saving ? QStringLiteral("hourglass_empty") : QStringLiteral("save"),
                                   b->palette().color(QPalette::ButtonText), 18));
}

// The permissions' list: a tick changes a row's check box only, never its size, so it
// repaints that row; the list view would otherwise lay every row out again (each row's
// size measured from its text), which over 2,000 permissions takes longer than a frame.
class PermisosTickListView : public QListView {
public:
    using QListView::QListView;

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override {
        if (roles.size() == 1 && roles.front() == Qt::CheckStateRole)
            QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        else
            QListView::dataChanged(topLeft, bottomRight, roles);
    }
};

}  // namespace

// ---- PermisosCheckModel ----

PermisosCheckModel::PermisosCheckModel(QObject* parent) : QAbstractListModel(parent) {}

void PermisosCheckModel::setCatalogo(std::vector<rp::Permiso> permisos) {
    beginResetModel();
    all_ = std::move(permisos);
    haystack_.clear();
    haystack_.reserve(all_.size());
    for (const rp::Permiso& p : all_)
        haystack_.push_back(p.nombre.toLower() + QChar(0x1F) + p.descripcion.value_or(QString()).toLower());
    applyFilter();
    endResetModel();
}

void PermisosCheckModel::applyFilter() {
    shown_.clear();
    for (size_t i = 0; i < all_.size(); ++i)
        if (filter_.isEmpty() || haystack_[i].contains(filter_)) shown_.push_back(i);
}

void PermisosCheckModel::setTicked(const std::vector<qint64>& ids) {
    ticked_.clear();
    tickedSet_.clear();
    for (qint64 id : ids) setTick(id, true);
    if (!shown_.empty()) emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
}

void PermisosCheckModel::setFilter(const QString& text) {
    const QString q = text.trimmed().toLower();
    if (q == filter_) return;
    filter_ = q;
    beginResetModel();
    applyFilter();
    endResetModel();
}

void PermisosCheckModel::setLocked(bool locked) {
    if (locked_ == locked) return;
    locked_ = locked;
    if (!shown_.empty()) emit dataChanged(index(0), index(rowCount() - 1));
}

void PermisosCheckModel::setTick(qint64 id, bool on) {
    if (on == tickedSet_.contains(id)) return;
    if (on) {
        ticked_.push_back(id);
        tickedSet_.insert(id, true);
    } else {
        ticked_.erase(std::find(ticked_.begin(), ticked_.end(), id));
        tickedSet_.remove(id);
    }
}

int PermisosCheckModel::rowOf(qint64 id) const {
    for (size_t r = 0; r < shown_.size(); ++r)
        if (all_[shown_[r]].id == id) return static_cast<int>(r);
    return -1;
}

int PermisosCheckModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant PermisosCheckModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const rp::Permiso& p = permisoAt(index.row());
    switch (role) {
    case Qt::DisplayRole: {
        const QString d = p.descripcion.value_or(QString()).trimmed();
        return d.isEmpty() ? p.nombre : p.nombre + QLatin1Char('\n') + d;
    }
    case Qt::AccessibleTextRole: return p.nombre;
    case Qt::CheckStateRole: return tickedSet_.contains(p.id) ? Qt::Checked : Qt::Unchecked;
    default: return {};
    }
}

bool PermisosCheckModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (locked_ || role != Qt::CheckStateRole || !index.isValid() || index.row() >= rowCount()) return false;
    setTick(permisoAt(index.row()).id, value.toInt() == Qt::Checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags PermisosCheckModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (!locked_) f |= Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    return f;
}

// ---- CrearRolScreen ----

CrearRolScreen::CrearRolScreen(RolesPermisosService& service, QWidget* parent) : QWidget(parent), service_(service) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 8, 12, 12);
    outer->addWidget(makeScreenTitle(QStringLiteral("Crear Rol"), this), 0, Qt::AlignHCenter);
    auto* body = new QWidget(this);
    body->setMaximumWidth(600);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 8, 0, 0);
    col->setSpacing(12);
    nombre_ = new QLineEdit(body);
    nombreRow_ = new FormFieldRow(QStringLiteral("Nombre del rol"), nombre_, body);
    nombreRow_->setValidator([this] { return rolNombreObligatorio(nombre_); });
    col->addWidget(nombreRow_);
    descripcion_ = new QPlainTextEdit(body);
    descripcion_->setFixedHeight(descripcion_->fontMetrics().lineSpacing() * 3 + 16);
    descripcion_->setTabChangesFocus(true);
    col->addWidget(new FormFieldRow(QStringLiteral("Descripción (opcional)"), descripcion_, body));
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cancelar_ = rolButton(QStringLiteral("Cancelar"), QString(), body);
    guardar_ = rolButton(QStringLiteral("Guardar"), QStringLiteral("save"), body);
    buttons->addWidget(cancelar_);
    buttons->addWidget(guardar_);
    col->addLayout(buttons);
    col->addStretch();
    // Centred: once the body is at its widest the two stretches share what is left.
    auto* centred = new QHBoxLayout();
    centred->addStretch(0);
    centred->addWidget(body, 100);
    centred->addStretch(0);
    outer->addLayout(centred, 1);

    connect(cancelar_, &QPushButton::clicked, this, [] { Navigator::back(QStringLiteral("/roles")); });
    connect(guardar_, &QPushButton::clicked, this, [this] { _guardar(); });
}

void CrearRolScreen::setSaving(bool saving) {
    saving_ = saving;
    guardar_->setEnabled(!saving);
    cancelar_->setEnabled(!saving);
    rolSaveLook(guardar_, saving, QStringLiteral("Guardar"), QStringLiteral("Guardar"));
}

QCoro::Task<void> CrearRolScreen::_guardar() {
    if (saving_ || !nombreRow_->validate()) co_return;
    setSaving(true);
    QPointer<CrearRolScreen> self(this);
    try {
        auto request = service_.createRole(nombre_->text().trimmed(), rolDescripcionDe(descripcion_));
        co_await request;
        if (!self) co_return;
        ToastService::show(this, QStringLiteral("Rol creado correctamente"), false, true);
        setSaving(false);
        Navigator::back(QStringLiteral("/roles"));
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        ToastService::show(this, QStringLiteral("Error al crear rol: ") + rolFormErrorText(e), true);
    }
    setSaving(false);
}

// ---- EditarRolScreen ----

EditarRolScreen::EditarRolScreen(RolesPermisosService& service, qint64 id, QWidget* parent)
    : QWidget(parent), service_(service), id_(id) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 8, 12, 12);
    outer->addWidget(makeScreenTitle(QStringLiteral("Editar Rol"), this), 0, Qt::AlignHCenter);
    stack_ = new QStackedWidget(this);
    outer->addWidget(stack_, 1);
    stack_->addWidget(busy_indicator::makePage(stack_));

    auto* holder = new QWidget(stack_);
    auto* holderRow = new QHBoxLayout(holder);
    holderRow->setContentsMargins(0, 0, 0, 0);
    QFrame* card = makeStyledFrame(holder, QStringLiteral("EditarRolCard"), outlinedLook(8));
    card->setMaximumWidth(900);
    holderRow->addStretch(0);
    holderRow->addWidget(card, 100);
    holderRow->addStretch(0);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(10);

    loadError_ = new QLabel(card);
    loadError_->setWordWrap(true);
    loadError_->setStyleSheet(QStringLiteral("color: #C62828;"));
    loadError_->setVisible(false);
    auto* retry = rolButton(QStringLiteral("Reintentar"), QStringLiteral("refresh"), card);
    retry->setVisible(false);
    auto* errorRow = new QHBoxLayout();
    errorRow->addWidget(loadError_, 1);
    errorRow->addWidget(retry);
    col->addLayout(errorRow);
    connect(retry, &QPushButton::clicked, this, [this] { _cargarDatos(); });
    retry->setObjectName(QStringLiteral("EditarRolReintentar"));

    auto* fields = new QWidget(card);
    fieldsBox_ = new QBoxLayout(QBoxLayout::LeftToRight, fields);
    fieldsBox_->setContentsMargins(0, 0, 0, 0);
    fieldsBox_->setSpacing(12);
    nombre_ = new QLineEdit(fields);
    nombreRow_ = new FormFieldRow(QStringLiteral("Nombre del rol"), nombre_, fields);
    nombreRow_->setValidator([this] { return rolNombreObligatorio(nombre_); });
    descripcion_ = new QPlainTextEdit(fields);
    descripcion_->setFixedHeight(descripcion_->fontMetrics().lineSpacing() * 2 + 16);
    descripcion_->setTabChangesFocus(true);
    fieldsBox_->addWidget(nombreRow_, 1, Qt::AlignTop);
    fieldsBox_->addWidget(new FormFieldRow(QStringLiteral("Descripción (opcional)"), descripcion_, fields), 1,
                          Qt::AlignTop);
    col->addWidget(fields);

    auto* heading = new QLabel(QStringLiteral("Permisos asignados"), card);
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setPointSizeF(hf.pointSizeF() * 1.15);
    heading->setFont(hf);
    col->addWidget(heading);
    search_ = new QLineEdit(card);
    search_->setPlaceholderText(QStringLiteral("Buscar permiso (nombre o descripción)"));
    search_->setAccessibleName(QStringLiteral("Buscar permiso (nombre o descripción)"));
    search_->setClearButtonEnabled(true);
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), palette().color(QPalette::Text), 18),
                       QLineEdit::LeadingPosition);
    col->addWidget(search_);
    count_ = new QLabel(card);
    col->addWidget(count_);
    model_ = new PermisosCheckModel(this);
    list_ = new PermisosTickListView(card);
    list_->setModel(model_);
    list_->setUniformItemSizes(false);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setAccessibleName(QStringLiteral("Permisos asignados"));
    list_->setAlternatingRowColors(true);
    col->addWidget(list_, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cancelar_ = rolButton(QStringLiteral("Cancelar"), QString(), card);
    guardar_ = rolButton(QStringLiteral("Guardar"), QStringLiteral("save"), card);
    buttons->addWidget(cancelar_);
    buttons->addWidget(guardar_);
    col->addLayout(buttons);
    stack_->addWidget(holder);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_->setFilter(text);
        updateCount();
    });
    connect(cancelar_, &QPushButton::clicked, this, [] { Navigator::back(QStringLiteral("/roles")); });
    connect(guardar_, &QPushButton::clicked, this, [this] { _guardar(); });
    updateCount();
    QTimer::singleShot(0, this, [this] { _cargarDatos(); });
}

bool EditarRolScreen::fieldsSideBySide() const { return fieldsBox_->direction() == QBoxLayout::LeftToRight; }

void EditarRolScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fieldsBox_->setDirection(event->size().width() >= 720 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void EditarRolScreen::updateCount() {
    count_->setText(QStringLiteral("Mostrando %1 de %2").arg(model_->rowCount()).arg(model_->total()));
}

void EditarRolScreen::setSaving(bool saving) {
    saving_ = saving;
    model_->setLocked(saving);
    guardar_->setEnabled(!saving && loaded_);
    cancelar_->setEnabled(!saving);
    rolSaveLook(guardar_, saving, QStringLiteral("Guardar"), QStringLiteral("Guardando..."));
}

QCoro::Task<void> EditarRolScreen::_cargarDatos() {
    loading_ = true;
    stack_->setCurrentIndex(0);
    QPointer<EditarRolScreen> self(this);
    QString failure;
    try {
        auto roleTask = service_.getRole(id_);
        const rp::RoleDetail detail = co_await roleTask;
        if (!self) co_return;
        auto permisosTask = service_.getPermisos();
        std::vector<rp::Permiso> catalogo = co_await permisosTask;
        if (!self) co_return;
        nombre_->setText(detail.rol.nombre);
        descripcion_->setPlainText(detail.rol.descripcion.value_or(QString()));
        descripcionCargada_ = detail.rol.descripcion;
        model_->setCatalogo(std::move(catalogo));
        std::vector<qint64> ids;
        for (const rp::Permiso& p : detail.permisos) ids.push_back(p.id);
        model_->setTicked(ids);
        loaded_ = true;
    } catch (const std::exception& e) {
        if (!self) co_return;
        failure = QStringLiteral("Error al cargar rol: ") + rolFormErrorText(e);
        ToastService::show(this, failure, true);
    }
    loading_ = false;
    // A role that did not load cannot be saved: its whole permission set would be sent
    // as the empty list.
    loadError_->setText(failure.isEmpty() ? QString()
                                          : failure + QStringLiteral("\nNo se puede guardar hasta cargar el rol."));
    loadError_->setVisible(!failure.isEmpty());
    if (auto* retry = findChild<QPushButton*>(QStringLiteral("EditarRolReintentar"))) retry->setVisible(!failure.isEmpty());
    setSaving(false);
    updateCount();
    stack_->setCurrentIndex(1);
}

QCoro::Task<void> EditarRolScreen::_guardar() {
    if (saving_ || loading_) co_return;
    if (!loaded_) {
        ToastService::show(this, kRecordCargaFallida, true);
        co_return;
    }
    if (!nombreRow_->validate()) co_return;
    setSaving(true);
    QPointer<EditarRolScreen> self(this);
    const std::optional<QString> descripcion = rolDescripcionDe(descripcion_);
    // A description the role had and the user cleared is cleared on the backend too.
    const bool borrar = !descripcion && descripcionCargada_ && !descripcionCargada_->trimmed().isEmpty();
    const std::vector<qint64> ids = model_->ticked();
    try {
        auto update = service_.updateRole(id_, nombre_->text().trimmed(), descripcion, borrar);
        co_await update;
        if (!self) co_return;
        if (borrar) descripcionCargada_.reset();
        auto assign = service_.assignPermisosToRole(id_, ids);
        co_await assign;
        if (!self) co_return;
        ToastService::show(this, QStringLiteral("Rol actualizado correctamente"), false, true);
        setSaving(false);
        Navigator::back(QStringLiteral("/roles"));
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        ToastService::show(this, QStringLiteral("Error al actualizar rol: ") + rolFormErrorText(e), true);
    }
    setSaving(false);
}

#include "moc_rol_form_screens.cpp"

/*
 * Creates and edits a role, with its permissions ticked in a searchable list when editing.
 * RecordFormScreen drives the form through the callbacks that rolFormulario() gives it, and a
 * shared State links those callbacks to the screen. On load, rolLeer() puts the catalogue and the
 * role's own permissions in State, and registroCargado copies them into PermisosCheckModel. On
 * save, rolActualizar() reads the ticks back from that model. The State must therefore exist
 * before the base class is built.
 */
#include "screens/roles/rol_form_screens.h"

#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

#include "core/json_cast.h"
#include "models/json_readers.h"
#include "services/roles_permisos_service.h"
#include "widgets/material_icons.h"
#include "widgets/records/record_form_screen.h"

namespace rp = roles_permisos;

namespace {

// The two known exception types carry their own text, which is preferred; for others what() is
// shown.
QString rolFormErrorText(const std::exception& e) {
    if (const auto* api = dynamic_cast<const ApiException*>(&e)) return api->text();
    if (const auto* read = dynamic_cast<const JsonReadError*>(&e)) return read->text();
    return QString::fromUtf8(e.what());
}

// The permissions' list: a tick changes a row's check box only, never its size, so it
// repaints that row; the list view would otherwise lay every row out again (each row's
// size measured from its text), which over 2,000 permissions takes longer than a frame.
class PermisosTickListView : public QListView {
public:
    using QListView::QListView;

protected:
    // Takes the short path only when the check state is the sole role named. setLocked() names no
    // roles, so it goes through the full QListView handling.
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

// haystack_ runs parallel to all_: entry i is the lower-case search text of permission i, prepared
// once so that typing does not convert it again. The current filter and the ticks are kept.
void PermisosCheckModel::setCatalogo(std::vector<rp::Permiso> permisos) {
    beginResetModel();
    all_ = std::move(permisos);
    haystack_.clear();
    haystack_.reserve(all_.size());
    // The control character between name and description stops a match from running across both:
    // for "ver" and "ventas", searching "rv" finds nothing.
    for (const rp::Permiso& p : all_)
        haystack_.push_back(p.nombre.toLower() + QChar(0x1F) + p.descripcion.value_or(QString()).toLower());
    applyFilter();
    endResetModel();
}

// shown_ holds positions in all_, in catalogue order, and row r of the list is all_[shown_[r]].
// Since this changes the row count without telling the views, call it only between
// beginResetModel() and endResetModel().
void PermisosCheckModel::applyFilter() {
    shown_.clear();
    for (size_t i = 0; i < all_.size(); ++i)
        if (filter_.isEmpty() || haystack_[i].contains(filter_)) shown_.push_back(i);
}

// Replaces all ticks. Repeated ids count once, and an id outside the catalogue or hidden by the
// filter is kept too, since ticks are stored by id and not by row.
void PermisosCheckModel::setTicked(const std::vector<qint64>& ids) {
    ticked_.clear();
    tickedSet_.clear();
    for (qint64 id : ids) setTick(id, true);
    if (!shown_.empty()) emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
}

void PermisosCheckModel::setFilter(const QString& text) {
    const QString q = text.trimmed().toLower();
    // " Ver " and "ver" are the same filter, so a change in spaces or case does not reset the list
    // and lose the user's place in it.
    if (q == filter_) return;
    filter_ = q;
    beginResetModel();
    applyFilter();
    endResetModel();
}

// Every shown row is announced because locking changes the flags of each one.
void PermisosCheckModel::setLocked(bool locked) {
    if (locked_ == locked) return;
    locked_ = locked;
    if (!shown_.empty()) emit dataChanged(index(0), index(rowCount() - 1));
}

// ticked_ keeps the ids in the order they were ticked and tickedSet_ answers lookups; both must
// change together. The first check prevents duplicates and also ensures that the erase below finds
// its id.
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

// The row under the current filter, or -1 when the id is filtered out or unknown.
int PermisosCheckModel::rowOf(qint64 id) const {
    for (size_t r = 0; r < shown_.size(); ++r)
        if (all_[shown_[r]].id == id) return static_cast<int>(r);
    return -1;
}

int PermisosCheckModel::rowCount(const QModelIndex& parent) const {
    // A flat list: rows exist only under the invalid root index, and no row has children.
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant PermisosCheckModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const rp::Permiso& p = permisoAt(index.row());
    switch (role) {
    // Name and description on two lines, or the name alone when the description is missing or
    // blank, so rows differ in height.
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
    // locked_ is checked here as well as in flags(), since code can call setData() without going
    // through the view.
    if (locked_ || role != Qt::CheckStateRole || !index.isValid() || index.row() >= rowCount()) return false;
    // Maps the row to its permission's id, so the tick stays with that permission when a filter
    // moves or hides the row.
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

// ---- RolFormScreen ----

namespace {

// Loads the role, then the catalogue, and writes to state only when both have arrived, so a failed
// read leaves the earlier state whole. The shared_ptr parameter keeps state alive across the waits
// even if the screen closes.
QCoro::Task<Json> rolLeer(RolesPermisosService& service, std::shared_ptr<RolFormScreen::State> state, qint64 id) {
    auto roleTask = service.getRole(id);
    const rp::RoleDetail detail = co_await std::move(roleTask);
    auto permisosTask = service.getPermisos();
    std::vector<rp::Permiso> catalogo = co_await std::move(permisosTask);
    state->catalogo = std::move(catalogo);
    state->propios.clear();
    for (const rp::Permiso& p : detail.permisos) state->propios.push_back(p.id);
    // Remembered so that a save can tell a description the user cleared from one that was never
    // there.
    state->descripcionCargada = detail.rol.descripcion;
    Json record = {{"id", id}, {"nombre", detail.rol.nombre.toStdString()}, {"descripcion", nullptr}};
    if (detail.rol.descripcion) record["descripcion"] = detail.rol.descripcion->toStdString();
    co_return record;
}

QString rolTexto(const Json& valores, const char* key) { return json_readers::textOrEmpty(fieldOrNull(valores, key)); }

// A blank description becomes none. On its own that cannot say whether an old one should be
// removed, which is why rolActualizar() passes a separate flag.
std::optional<QString> rolDescripcion(const Json& valores) {
    const QString text = rolTexto(valores, "descripcion");
    if (text.isEmpty()) return std::nullopt;
    return text;
}

QCoro::Task<Json> rolCrear(RolesPermisosService& service, Json valores) {
    auto request = service.createRole(rolTexto(valores, "nombre"), rolDescripcion(valores));
    co_await std::move(request);
    co_return Json::object();
}

// Saves name and description first, then the permissions, as two requests. If the first fails the
// second is not sent; if the second fails, the name and description are already stored.
QCoro::Task<Json> rolActualizar(RolesPermisosService& service, std::shared_ptr<RolFormScreen::State> state, qint64 id,
                                Json valores) {
    // With "Caja" loaded and the field now empty, borrar is true; with nothing or only spaces
    // loaded, it is false.
    const std::optional<QString> descripcion = rolDescripcion(valores);
    // A description the role had and the user cleared is cleared on the backend too.
    const bool borrar = !descripcion && state->descripcionCargada && !state->descripcionCargada->trimmed().isEmpty();
    // The ticks as the save began (they are locked while it runs).
    const std::vector<qint64> ids = state->permisos ? state->permisos->ticked() : std::vector<qint64>();
    auto update = service.updateRole(id, rolTexto(valores, "nombre"), descripcion, borrar);
    co_await std::move(update);
    // The backend has cleared it by now, so if assigning permissions fails and the user saves
    // again, the clearing is not requested twice.
    if (borrar) state->descripcionCargada.reset();
    auto assign = service.assignPermisosToRole(id, ids);
    co_await std::move(assign);
    co_return Json::object();
}

// The callbacks hold the service by reference and state by shared_ptr: the service must outlive
// the form, while state lives as long as any callback does.
RecordFormConfig rolFormulario(RolesPermisosService& service, bool edita, std::shared_ptr<RolFormScreen::State> state) {
    RecordFormConfig c;
    c.rutaLista = QStringLiteral("/roles");
    c.volverAtras = true;
    c.anchoPareja = 720;
    RecordField nombre{RecordField::Kind::Text, "nombre", QStringLiteral("Nombre del rol")};
    // An empty result means the name is accepted; otherwise the text is the message to show.
    nombre.validar = [](const QString& t) { return t.isEmpty() ? QStringLiteral("El nombre es obligatorio") : QString(); };
    nombre.pareja = edita;
    RecordField descripcion{RecordField::Kind::Lines, "descripcion", QStringLiteral("Descripción (opcional)")};
    descripcion.lineas = edita ? 2 : 3;
    c.campos = {nombre, descripcion};
    c.textos.tituloCrear = QStringLiteral("Crear Rol");
    c.textos.tituloEditar = QStringLiteral("Editar Rol");
    c.textos.guardarCrear = QStringLiteral("Guardar");
    c.textos.guardarEditar = QStringLiteral("Guardar");
    if (edita) c.textos.guardando = QStringLiteral("Guardando...");
    c.textos.creado = QStringLiteral("Rol creado correctamente");
    c.textos.actualizado = QStringLiteral("Rol actualizado correctamente");
    c.textos.errorCrear = QStringLiteral("Error al crear rol: ");
    c.textos.errorActualizar = QStringLiteral("Error al actualizar rol: ");
    c.errorCargar = QStringLiteral("Error al cargar rol: ");
    c.textos.error = [](const std::exception& e, const QString& operacion) { return operacion + rolFormErrorText(e); };
    c.botones.iconoGuardar = QStringLiteral("save");
    c.botones.segundoDeshabilitado = true;
    c.obtener = [&service, state](qint64 id) { return rolLeer(service, state, id); };
    // rolLeer() already returns the record with the form's field keys, so nothing is converted
    // here.
    c.registroDe = [](const Json& record) { return record; };
    c.guardado.crear = [&service](Json v) { return rolCrear(service, std::move(v)); };
    c.guardado.actualizar = [&service, state](qint64 id, Json v) { return rolActualizar(service, state, id, std::move(v)); };
    return c;
}

}  // namespace

// Makes the State in a delegating call because the base class needs it in its configuration, and a
// member would be initialised only after the base.
RolFormScreen::RolFormScreen(RolesPermisosService& service, std::optional<qint64> id, QWidget* parent)
    : RolFormScreen(service, id, std::make_shared<State>(), parent) {}

// The base is initialised first and its configuration takes copies of state; only afterwards is
// the parameter moved into state_.
RolFormScreen::RolFormScreen(RolesPermisosService& service, std::optional<qint64> id, std::shared_ptr<State> state,
                             QWidget* parent)
    : RecordFormScreen(rolFormulario(service, id.has_value(), state), id, parent), state_(std::move(state)) {
    formBody()->setMaximumWidth(id ? 900 : 600);
    // A new role has no permissions section, so model_, list_, search_ and count_ are set only
    // when editing.
    if (id) buildPermisos();
}

RolFormScreen::~RolFormScreen() = default;

// Builds the permissions section and ties it to the form's signals. It starts empty and is filled
// when the record arrives.
void RolFormScreen::buildPermisos() {
    auto* box = new QWidget(this);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    auto* heading = new QLabel(QStringLiteral("Permisos asignados"), box);
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setPointSizeF(hf.pointSizeF() * 1.15);
    heading->setFont(hf);
    col->addWidget(heading);
    search_ = new QLineEdit(box);
    search_->setPlaceholderText(QStringLiteral("Buscar permiso (nombre o descripción)"));
    search_->setAccessibleName(QStringLiteral("Buscar permiso (nombre o descripción)"));
    search_->setClearButtonEnabled(true);
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), palette().color(QPalette::Text), 18),
                       QLineEdit::LeadingPosition);
    col->addWidget(search_);
    count_ = new QLabel(box);
    col->addWidget(count_);
    model_ = new PermisosCheckModel(this);
    // This is how rolActualizar(), a free function without access to the screen, reaches the ticks
    // at save time.
    state_->permisos = model_;
    list_ = new PermisosTickListView(box);
    list_->setModel(model_);
    // Rows take one or two lines depending on the description, so each needs its own measured
    // height.
    list_->setUniformItemSizes(false);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setAccessibleName(QStringLiteral("Permisos asignados"));
    list_->setAlternatingRowColors(true);
    // The page scrolls as a whole: the list keeps a height of its own that shows many rows.
    list_->setMinimumHeight(320);
    col->addWidget(list_, 1);
    insertarDespues("descripcion", box);

    // The count is refreshed after the filter, since it reads the number of rows left.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_->setFilter(text);
        updateCount();
    });
    // Relies on rolLeer() having filled state_ before the signal. Each load replaces the ticks
    // with the role's stored ones, so unsaved changes to them are dropped.
    connect(this, &RecordFormScreen::registroCargado, this, [this] {
        model_->setCatalogo(state_->catalogo);
        model_->setTicked(state_->propios);
        updateCount();
    });
    // The ticks cannot change while a save runs.
    connect(this, &RecordFormScreen::estadoCambiado, this, [this] { model_->setLocked(isSaving()); });
    updateCount();
}

// With 12 rows left by the filter and a total of 2000 it reads "Mostrando 12 de 2000". Does
// nothing on a form without the permissions section.
void RolFormScreen::updateCount() {
    if (!count_) return;
    count_->setText(QStringLiteral("Mostrando %1 de %2").arg(model_->rowCount()).arg(model_->total()));
}

#include "moc_rol_form_screens.cpp"

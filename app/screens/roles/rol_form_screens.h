#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "models/roles_permisos_model.h"
#include "widgets/records/record_members.h"
#include "widgets/widgets_fwd.h"

class RolesPermisosService;

// The permission catalogue as one checkable list: the rows that pass the trimmed,
// lower-cased search of name and description, and the ticked ids in the order they were
// ticked (a set that ignores the search). Ticks are refused while locked.
class PermisosCheckModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit PermisosCheckModel(QObject* parent = nullptr);

    void setCatalogo(std::vector<roles_permisos::Permiso> permisos);
    void setTicked(const std::vector<qint64>& ids);
    void setFilter(const QString& text);
    void setLocked(bool locked);

    const std::vector<qint64>& ticked() const { return ticked_; }
    bool isTicked(qint64 id) const { return tickedSet_.contains(id); }
    void setTick(qint64 id, bool on);
    int total() const { return static_cast<int>(all_.size()); }
    const roles_permisos::Permiso& permisoAt(int row) const { return all_[shown_[static_cast<size_t>(row)]]; }
    // The shown row of a permission, -1 when hidden.
    int rowOf(qint64 id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void applyFilter();

    std::vector<roles_permisos::Permiso> all_;
    std::vector<QString> haystack_;  // lower-cased name and description, one per permission
    std::vector<size_t> shown_;
    std::vector<qint64> ticked_;
    QHash<qint64, bool> tickedSet_;
    QString filter_;
    bool locked_ = false;
};

// The role form, a member of the record kit: "/roles/nuevo" (the name and an optional
// description, at most 600 px wide) and "/roles/editar/:id" (the name and the
// description, then the role's permissions ticked from the whole catalogue, at most
// 900 px wide; the save renames the role, then sends its whole permission set). A role
// whose read failed shows the kit's failed-load page and sends nothing.
class RolFormScreen : public RecordFormScreen {
    Q_OBJECT
public:
    // What the edit form holds beside its fields, shared with the kit's callbacks: the
    // catalogue and the role's own permissions as read, its description as stored, and
    // the ticks that a save sends.
    struct State {
        std::vector<roles_permisos::Permiso> catalogo;
        std::vector<qint64> propios;
        std::optional<QString> descripcionCargada;
        QPointer<PermisosCheckModel> permisos;
    };

    // `id` none: the create form.
    RolFormScreen(RolesPermisosService& service, std::optional<qint64> id, QWidget* parent = nullptr);
    ~RolFormScreen() override;

    QCoro::Task<void> _guardar() { return guardar(); }

    bool loading() const { return isLoading(); }
    bool saving() const { return isSaving(); }
    bool loaded() const { return !isLoading() && !loadFailed(); }
    QLineEdit* nombreField() const { return lineEdit("nombre"); }
    QPlainTextEdit* descripcionField() const { return textEdit("descripcion"); }
    FormFieldRow* nombreRow() const { return row("nombre"); }
    FormFieldRow* descripcionRow() const { return row("descripcion"); }
    QPushButton* guardarButton() const { return saveButton(); }
    QPushButton* cancelarButton() const { return cancelButton(); }
    QLabel* loadError() const { return loadErrorLabel(); }
    // The edit form's permissions (none on the create form).
    QLineEdit* permisoSearch() const { return search_; }
    QLabel* countLabel() const { return count_; }
    QListView* permisosList() const { return list_; }
    PermisosCheckModel* permisos() const { return model_; }
    // Whether the name and the description stand side by side (the form 720 px or wider).
    bool fieldsSideBySide() const { return parejaEnFila("nombre"); }

private:
    RolFormScreen(RolesPermisosService& service, std::optional<qint64> id, std::shared_ptr<State> state,
                  QWidget* parent);
    void buildPermisos();
    void updateCount();

    std::shared_ptr<State> state_;
    QLineEdit* search_ = nullptr;
    QLabel* count_ = nullptr;
    QListView* list_ = nullptr;
    PermisosCheckModel* model_ = nullptr;
};

using CrearRolScreen = RecordFormCrear<RolFormScreen, RolesPermisosService>;
using EditarRolScreen = RecordFormEditar<RolFormScreen, RolesPermisosService>;

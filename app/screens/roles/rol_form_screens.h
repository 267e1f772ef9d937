#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "models/roles_permisos_model.h"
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

// "/roles/nuevo": the name and an optional description, at most 600 px wide.
class CrearRolScreen : public QWidget {
    Q_OBJECT
public:
    explicit CrearRolScreen(RolesPermisosService& service, QWidget* parent = nullptr);

    QCoro::Task<void> _guardar();
    bool saving() const { return saving_; }
    QLineEdit* nombreField() const { return nombre_; }
    QPlainTextEdit* descripcionField() const { return descripcion_; }
    FormFieldRow* nombreRow() const { return nombreRow_; }
    QPushButton* guardarButton() const { return guardar_; }
    QPushButton* cancelarButton() const { return cancelar_; }

private:
    void setSaving(bool saving);

    RolesPermisosService& service_;
    bool saving_ = false;
    QLineEdit* nombre_;
    QPlainTextEdit* descripcion_;
    FormFieldRow* nombreRow_;
    QPushButton* guardar_;
    QPushButton* cancelar_;
};

// "/roles/editar/:id": the name, the description and the role's permissions ticked from
// the whole catalogue; the save renames the role, then sends its whole permission set.
// After a failed load there is nothing trustworthy to send: saving says so and sends
// nothing.
class EditarRolScreen : public QWidget {
    Q_OBJECT
public:
    EditarRolScreen(RolesPermisosService& service, qint64 id, QWidget* parent = nullptr);

    QCoro::Task<void> _cargarDatos();
    QCoro::Task<void> _guardar();

    bool loading() const { return loading_; }
    bool saving() const { return saving_; }
    bool loaded() const { return loaded_; }
    QLineEdit* nombreField() const { return nombre_; }
    QPlainTextEdit* descripcionField() const { return descripcion_; }
    FormFieldRow* nombreRow() const { return nombreRow_; }
    QLineEdit* permisoSearch() const { return search_; }
    QLabel* countLabel() const { return count_; }
    QListView* permisosList() const { return list_; }
    PermisosCheckModel* permisos() const { return model_; }
    QPushButton* guardarButton() const { return guardar_; }
    QPushButton* cancelarButton() const { return cancelar_; }
    QLabel* loadError() const { return loadError_; }
    // Whether the two fields stand side by side.
    bool fieldsSideBySide() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setSaving(bool saving);
    void updateCount();

    RolesPermisosService& service_;
    qint64 id_;
    bool loading_ = true;
    bool saving_ = false;
    bool loaded_ = false;
    std::optional<QString> descripcionCargada_;
    QStackedWidget* stack_;
    QBoxLayout* fieldsBox_;
    QLineEdit* nombre_;
    QPlainTextEdit* descripcion_;
    FormFieldRow* nombreRow_;
    QLineEdit* search_;
    QLabel* count_;
    QListView* list_;
    PermisosCheckModel* model_;
    QPushButton* guardar_;
    QPushButton* cancelar_;
    QLabel* loadError_;
};

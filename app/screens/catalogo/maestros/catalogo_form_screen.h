#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class FormFieldRow;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

// The values a catalogue form hands to its client: the trimmed name, and each optional
// text trimmed or none when nothing is left.
struct CatalogoFormValues {
    QString nombre;
    std::optional<QString> descripcion;
    bool publicadoCatalogo = true;
    std::optional<QString> catalogoSlug;
    std::optional<QString> simbolo;
};

// What differs between the category, brand and unit forms.
struct CatalogoFormConfig {
    enum Field { Descripcion = 1, Catalogo = 2, Simbolo = 4 };  // Catalogo: the switch and the slug
    int campos = 0;
    QString tituloCrear, tituloEditar;
    QString creado, actualizado;                       // success toasts
    QString errorCrear, errorActualizar, errorCargar;  // prefixes
    QString rutaLista;
    std::function<QCoro::Task<Json>(qint64 id)> obtener;
    std::function<QCoro::Task<Json>(CatalogoFormValues)> crear;
    std::function<QCoro::Task<Json>(qint64 id, CatalogoFormValues)> actualizar;
};

// Create or edit one catalogue master record: a required name and the optional fields of
// its kind, "Guardar"/"Actualizar" and "Cancelar". The edit form loads the record first;
// when that load failed it refuses to save, since saving blanks would clear what is stored.
class CatalogoFormScreen : public QWidget {
    Q_OBJECT
public:
    CatalogoFormScreen(CatalogoFormConfig config, std::optional<qint64> id, QWidget* parent = nullptr);
    ~CatalogoFormScreen() override;

    QCoro::Task<void> guardar();
    CatalogoFormValues values() const;

    bool isLoading() const { return loading_; }
    bool isSaving() const { return saving_; }
    bool loadFailed() const { return loadFailed_; }
    QLineEdit* nombreEdit() const { return nombre_; }
    FormFieldRow* nombreRow() const { return nombreRow_; }
    QPlainTextEdit* descripcionEdit() const { return descripcion_; }
    QCheckBox* catalogoSwitch() const { return publicado_; }
    QLineEdit* slugEdit() const { return slug_; }
    QLineEdit* simboloEdit() const { return simbolo_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    QToolButton* backButton() const { return back_; }
    QString title() const;

private:
    QCoro::Task<void> cargar();
    void fill(const Json& record);
    void refresh();

    CatalogoFormConfig config_;
    std::optional<qint64> id_;
    bool loading_ = false;
    bool saving_ = false;
    bool loadFailed_ = false;
    class QLabel* title_;
    QToolButton* back_;
    QStackedWidget* stack_;
    QLineEdit* nombre_;
    FormFieldRow* nombreRow_;
    QPlainTextEdit* descripcion_ = nullptr;
    QCheckBox* publicado_ = nullptr;
    QLineEdit* slug_ = nullptr;
    QLineEdit* simbolo_ = nullptr;
    QPushButton* save_;
    QPushButton* cancel_;
};

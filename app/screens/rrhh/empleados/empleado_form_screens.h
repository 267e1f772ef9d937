#pragma once

// The employee create and edit forms: the record kit's form in two modes, with fields in
// pairs, the dates picked from a calendar, the branch and user menus from the lookup
// tables, the linking banner, the photo, and failures worded by field (a 422) or by
// apiErrorMessage. Both send the multipart employee body.

#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>

#include "core/qt_fwd.h"
#include "widgets/records/record_form_screen.h"
#include "widgets/widgets_fwd.h"

class EmpleadosService;
class ImageService;

namespace empleados_screens {
// What both modes keep beside the fields: the picked photo and what the record said.
struct EmpleadoFormExtra {
    QByteArray fotoBytes;
    QString fotoNombre;
    QString fotoGuardada;   // the record's `foto`
    QString usuarioNombre;  // the linked user's name, as loaded
    bool tieneUsuario = false;
};
// The form over the service: the create form without `id`, the edit form of that employee.
RecordFormConfig formularioEmpleado(EmpleadosService& service, std::optional<qint64> id,
                                    std::shared_ptr<EmpleadoFormExtra> extra);
// The edit form's record out of a reply of "/empleados/<id>": the texts, `identidad` else
// `dni`, `estado` ("Activo" when missing), the branch of the `sucursal` object else
// `sucursal_id`, the linked user's id ("" for none) and name, and `foto`.
Json registroEmpleado(const Json& reply);
}  // namespace empleados_screens

class EmpleadoFormScreen : public RecordFormScreen {
    Q_OBJECT
public:
    ~EmpleadoFormScreen() override;

    QCoro::Task<void> _seleccionarImagen();

    const empleados_screens::EmpleadoFormExtra& extra() const { return *extra_; }
    QPushButton* fotoButton() const { return fotoButton_; }
    QLabel* fotoNombreLabel() const { return fotoNombre_; }
    // Edit form only.
    RemotePhoto* foto() const { return foto_; }
    QLabel* sinUsuariosLabel() const { return sinUsuarios_; }

signals:
    void fotoElegida();

protected:
    EmpleadoFormScreen(EmpleadosService& service, std::optional<qint64> id,
                       std::shared_ptr<empleados_screens::EmpleadoFormExtra> extra, QWidget* parent);

private:
    void ponerOpciones(const Json& tablas);
    void ponerRegistro(const Json& record);

    EmpleadosService& service_;
    std::shared_ptr<empleados_screens::EmpleadoFormExtra> extra_;
    std::unique_ptr<ImageService> images_;
    bool edicion_;
    QPushButton* fotoButton_ = nullptr;
    QLabel* fotoNombre_ = nullptr;
    RemotePhoto* foto_ = nullptr;
    QLabel* sinUsuarios_ = nullptr;
};

class CrearEmpleadoScreen : public EmpleadoFormScreen {
    Q_OBJECT
public:
    explicit CrearEmpleadoScreen(EmpleadosService& service, QWidget* parent = nullptr);
};

class EditarEmpleadoScreen : public EmpleadoFormScreen {
    Q_OBJECT
public:
    EditarEmpleadoScreen(EmpleadosService& service, qint64 id, QWidget* parent = nullptr);
};

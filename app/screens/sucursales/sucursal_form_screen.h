#pragma once

// The branch form, to create a branch or to change one: name, address, phone, e-mail, a
// record-kit form checked on save only, in two columns when the form is more than 900 px
// wide.

#include <memory>
#include <optional>

#include "widgets/records/record_members.h"

class SucursalesService;

namespace sucursales_screens {
// `cargado`: the record as the edit form read it (what a cleared field held).
RecordFormConfig formulario(SucursalesService& service, bool editar, std::shared_ptr<Json> cargado);
}  // namespace sucursales_screens

class SucursalFormScreen : public RecordFormScreen {
    Q_OBJECT
public:
    static constexpr int kDosColumnas = 900;  // form width above which the fields take two columns

    // `id` none: the create form.
    SucursalFormScreen(SucursalesService& service, std::optional<qint64> id, QWidget* parent = nullptr);

    QLineEdit* nombreField() const { return lineEdit("nombre"); }
    QPlainTextEdit* direccionField() const { return textEdit("direccion"); }
    QLineEdit* telefonoField() const { return lineEdit("telefono"); }
    QLineEdit* emailField() const { return lineEdit("email"); }
    FormFieldRow* direccionRow() const { return row("direccion"); }
    FormFieldRow* telefonoRow() const { return row("telefono"); }
    QPushButton* guardarButton() const { return saveButton(); }
    QPushButton* volverButton() const { return cancelButton(); }
    QWidget* formArea() const { return formBody(); }
    bool dosColumnas() const { return enDosColumnas(); }

private:
    SucursalFormScreen(SucursalesService& service, std::optional<qint64> id, std::shared_ptr<Json> cargado,
                       QWidget* parent);
};

using CrearSucursalScreen = RecordFormCrear<SucursalFormScreen, SucursalesService>;
using EditarSucursalScreen = RecordFormEditar<SucursalFormScreen, SucursalesService>;

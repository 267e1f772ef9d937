#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "widgets/ending_dialog.h"

// "Crear tenant": name, e-mail, phone and domain, empty at every opening. It checks
// nothing itself; "Crear" ends it with the values, "Cancelar" (or closing) without.
class CrearTenantDialog : public EndingDialog {
    Q_OBJECT
public:
    struct Values {
        QString nombre;
        QString correo;
        QString telefono;
        QString dominio;
    };

    explicit CrearTenantDialog(QWidget* parent = nullptr);
    ~CrearTenantDialog() override;

    // Opens it and completes once it is closed: the typed values after "Crear", else none.
    static QCoro::Task<std::optional<Values>> ask(QWidget* parent);

    QLineEdit* nombreField() const { return nombre_; }
    QLineEdit* correoField() const { return correo_; }
    QLineEdit* telefonoField() const { return telefono_; }
    QLineEdit* dominioField() const { return dominio_; }
    QPushButton* crearButton() const { return crear_; }
    QPushButton* cancelarButton() const { return cancelar_; }

private:
    QLineEdit* nombre_;
    QLineEdit* correo_;
    QLineEdit* telefono_;
    QLineEdit* dominio_;
    QPushButton* crear_;
    QPushButton* cancelar_;
    bool created_ = false;
};

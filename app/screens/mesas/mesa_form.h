#pragma once

#include <optional>

#include <QString>
#include <QStringList>
#include <QWidget>

#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

class MultipartForm;

namespace mesa_form {

// The states a table can be in, in the order the edit form offers them; each text is
// also the value sent.
const QStringList& estados();

// What the forms send: the trimmed field texts and the chosen state.
struct Valores {
    QString nombre;
    QString capacidad;
    QString comentarios;
    std::optional<QString> estado;
};

// The multipart body of a save: `nombre` always, `capacidad` and `comentarios` when not
// empty, `estado` when one is set. `cargados` is the record an edit started from: a
// capacity or comment it had and the user emptied goes as an empty field, so that the
// backend clears it instead of keeping the old value.
MultipartForm multipart(const Valores& valores, const Valores* cargados = nullptr);

}  // namespace mesa_form

// The fields of the create and edit forms: "Nombre" (required), "Capacidad" (any text),
// "Estado" (edit form only) and "Comentarios" (two lines).
class MesaCampos : public QWidget {
    Q_OBJECT
public:
    MesaCampos(bool conEstado, QWidget* parent = nullptr);

    // Shows "Ingrese nombre" under an empty or blank name; false then.
    bool validar();
    mesa_form::Valores valores() const;
    // Fills the fields; a state outside the four leaves the drop-down without a
    // selection but is kept as the chosen state.
    void cargar(const mesa_form::Valores& valores);

    QLineEdit* nombre() const { return nombre_; }
    QLineEdit* capacidad() const { return capacidad_; }
    ChoiceField* estado() const { return estado_; }  // null in the create form
    QComboBox* estadoCombo() const;
    QPlainTextEdit* comentarios() const { return comentarios_; }
    FormFieldRow* nombreRow() const { return nombreRow_; }

private:
    QLineEdit* nombre_;
    QLineEdit* capacidad_;
    ChoiceField* estado_ = nullptr;
    QPlainTextEdit* comentarios_;
    FormFieldRow* nombreRow_;
    // The create form has no drop-down, yet keeps a state given to it.
    std::optional<QString> estadoSinCampo_;
};

#pragma once

// Pieces the ingredient create and edit forms share: their selectors, captions and the
// readings of an ingredient record.

#include <functional>
#include <optional>

#include <QString>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

namespace ingrediente_form {

inline const QString kSimple = QStringLiteral("Simple");
inline const QString kCompuesto = QStringLiteral("Compuesto");

// A selector named for screen readers; it shows `placeholder` while nothing is chosen.
QComboBox* selector(const QString& accessibleName, QWidget* parent, const QString& placeholder = QString());
// Entries of `list` (`id` as text, `nombre`), the choice `current` kept when listed.
void fill(QComboBox* combo, const Json& list, const QString& current);
// Shows `value` as the choice (none when it is not listed).
void choose(QComboBox* combo, const QString& value);

QLabel* caption(const QString& text, QWidget* parent);  // bold
QLabel* note(const QString& text, QWidget* parent);     // small, muted
QPushButton* button(const QString& icon, const QString& text, QWidget* parent, bool primary = false);

// The fields both forms open with: "Nombre" (checked: "Ingrese nombre"), "Unidad" and
// "Tipo" ("Simple" or "Compuesto"), added to `column`. While `context` lives, a chosen
// unit is written to `unidad` (empty for none) and a chosen type goes to `tipoElegido`
// ("Simple" for none).
struct Principales {
    QLineEdit* nombre;
    FormFieldRow* nombreRow;
    QComboBox* unidad;
    QComboBox* tipo;
};
Principales principales(QWidget* form, QVBoxLayout* column, QObject* context, QString& unidad,
                        std::function<void(const QString&)> tipoElegido);

// The record's unit: `unidad_id`, else `unidades`.`id`, as text; empty for none.
QString unidadDe(const Json& ingrediente);
// `tipo` as text, else "Simple".
QString tipoDe(const Json& ingrediente);
// The `id` of the first branch as text; empty without branches.
QString primeraSucursal(const Json& sucursales);
// A typed quantity: trimmed, every comma read as a point; none when it is no number.
std::optional<double> leerCantidad(const QString& text);
// A stored number as the form shows it in a field ("2.0"); empty for none.
QString campoDe(std::optional<double> value);

}  // namespace ingrediente_form

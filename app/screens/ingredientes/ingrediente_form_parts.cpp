/*
 * Builds the widgets that the ingredient forms have in common and reads the values that go into
 * them. principales() creates the name, unit and type fields and connects the two selectors, so
 * that a user's choice reaches the caller through a reference and a callback. fill() and choose()
 * work the other way, from loaded data to the selector. The small readers turn records and typed
 * text into the strings and numbers the fields use.
 */
#include "screens/ingredientes/ingrediente_form_parts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/json_cast.h"
#include "core/navigator.h"
#include "models/json_readers.h"
#include "utils/number_text.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"
#include "screens/stock/stock_dialog_support.h"

namespace sds = stock_dialog_support;

namespace ingrediente_form {

QComboBox* selector(const QString& accessibleName, QWidget* parent, const QString& placeholder) {
    auto* c = new QComboBox(parent);
    c->setAccessibleName(accessibleName);
    c->setPlaceholderText(placeholder.isEmpty() ? accessibleName : placeholder);
    c->setMinimumWidth(200);
    return c;
}

// Clearing also drops the choice, hence the call to choose() at the end. Elements that are not
// objects are skipped, and a `list` that is no array leaves the selector empty.
void fill(QComboBox* combo, const Json& list, const QString& current) {
    combo->clear();
    if (list.is_array())
        for (const Json& e : list) {
            if (!e.is_object()) continue;
            combo->addItem(json_readers::textOrEmpty(fieldOrNull(e, "nombre")), json_readers::textOrEmpty(fieldOrNull(e, "id")));
        }
    choose(combo, current);
}

void choose(QComboBox* combo, const QString& value) {
    // An index of -1 means no choice, which is also what findData() gives for an unlisted value.
    // The empty value is tested first, because it could otherwise match an entry whose id text is
    // empty.
    combo->setCurrentIndex(value.isEmpty() ? -1 : combo->findData(value));
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLabel* note(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setProperty("variant", QStringLiteral("muted"));
    l->setWordWrap(true);
    QFont f = l->font();
    // A tenth smaller than the inherited font: 10 pt becomes 9 pt.
    f.setPointSizeF(f.pointSizeF() * 0.9);
    l->setFont(f);
    return l;
}

QPushButton* button(const QString& icon, const QString& text, QWidget* parent, bool primary) {
    // The icon is tinted when it is made: white on a primary button, otherwise the parent's button
    // text colour. `parent` is read for that and must not be null.
    const QColor color = primary ? QColor(Qt::white) : parent->palette().color(QPalette::ButtonText);
    auto* b = icon.isEmpty() ? new QPushButton(text, parent)
                             : new QPushButton(MaterialIcons::icon(icon, color, 18), text, parent);
    b->setAccessibleName(text);
    b->setAutoDefault(false);
    if (primary) b->setProperty("variant", QStringLiteral("primary"));
    return b;
}

Principales principales(QWidget* form, QVBoxLayout* column, QObject* context, QString& unidad,
                        std::function<void(const QString&)> tipoElegido) {
    Principales p{};
    p.nombre = new QLineEdit(form);
    p.nombreRow = new FormFieldRow(QStringLiteral("Nombre"), p.nombre, form);
    // The validator captures the widget pointer by value, since `p` is a local that is gone once
    // the function returns.
    QLineEdit* nombre = p.nombre;
    p.nombreRow->setValidator([nombre] {
        return nombre->text().trimmed().isEmpty() ? QStringLiteral("Ingrese nombre") : QString();
    });
    column->addWidget(p.nombreRow);
    p.unidad = selector(QStringLiteral("Unidad"), form);
    column->addWidget(new FormFieldRow(QStringLiteral("Unidad"), p.unidad, form));
    p.tipo = selector(QStringLiteral("Tipo"), form);
    p.tipo->addItem(kSimple, kSimple);
    p.tipo->addItem(kCompuesto, kCompuesto);
    column->addWidget(new FormFieldRow(QStringLiteral("Tipo"), p.tipo, form));
    QComboBox* unidadCombo = p.unidad;
    // `unidad` is held by reference, so the caller's string must live as long as `context`. The
    // `activated` signal comes only from a choice by the user: fill() and choose() leave `unidad`
    // as it was.
    QObject::connect(unidadCombo, &QComboBox::activated, context, [unidadCombo, &unidad](int i) {
        unidad = i < 0 ? QString() : unidadCombo->itemData(i).toString();
    });
    QComboBox* tipoCombo = p.tipo;
    QObject::connect(tipoCombo, &QComboBox::activated, context,
                     [tipoCombo, tipoElegido = std::move(tipoElegido)](int i) {
                         // Called without a check, so the caller must pass a callable function; an
                         // empty one would throw here.
                         tipoElegido(i < 0 ? kSimple : tipoCombo->itemData(i).toString());
                     });
    return p;
}

QString unidadDe(const Json& ingrediente) {
    const Json& id = fieldOrNull(ingrediente, "unidad_id");
    // Only a null `unidad_id` leads to the nested record.
    if (!id.is_null()) return json_readers::textOrEmpty(id);
    return json_readers::textOrEmpty(fieldOrNull(fieldOrNull(ingrediente, "unidades"), "id"));
}

QString tipoDe(const Json& ingrediente) {
    const Json& t = fieldOrNull(ingrediente, "tipo");
    // Only a null type becomes "Simple"; an empty text stays empty.
    return t.is_null() ? QStringLiteral("Simple") : json_readers::textOrEmpty(t);
}

QString primeraSucursal(const Json& sucursales) {
    if (!sucursales.is_array() || sucursales.empty()) return {};
    return json_readers::textOrEmpty(fieldOrNull(sucursales[0], "id"));
}

std::optional<double> leerCantidad(const QString& text) { return sds::parseQuantity(text); }

QString campoDe(std::optional<double> value) { return value ? numberText(*value) : QString(); }

}  // namespace ingrediente_form

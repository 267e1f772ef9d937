/*
 * Builds a line edit ready for filtering a list; the icon's colour is read from the field's
 * palette once, when the field is made.
 */
#include "widgets/search_field.h"

#include <QLineEdit>

#include "widgets/material_icons.h"

QLineEdit* makeSearchField(const QString& hint, QWidget* parent, bool clearButton) {
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(hint);
    field->setAccessibleName(hint);
    field->setClearButtonEnabled(clearButton);
    field->addAction(MaterialIcons::icon(QStringLiteral("search"), field->palette().color(QPalette::Text), 18),
                     QLineEdit::LeadingPosition);
    return field;
}

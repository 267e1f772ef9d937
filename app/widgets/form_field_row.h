#pragma once

#include <functional>

#include <QString>
#include <QWidget>

#include "core/qt_fwd.h"

// How a labelled field's caption reads: plain and close over its field (the forms), or
// bold at the layout's usual spacing (the payment dialogs).
enum class CaptionStyle { Plain, Bold };

// A field with its caption above (the caption is its buddy) and, when given, its message
// line below: for forms that name and check their fields themselves.
QWidget* labelledField(const QString& label, QWidget* field, QWidget* parent, QLabel* message = nullptr,
                       CaptionStyle style = CaptionStyle::Plain);

// A form row: the label, the editor, and the validator's message under it (hidden while
// empty). The editor takes the label as its accessible name. validate() runs the
// validator (on save, not while typing) and shows its message.
class FormFieldRow : public QWidget {
    Q_OBJECT
public:
    FormFieldRow(const QString& label, QWidget* editor, QWidget* parent = nullptr);

    // Gives the message to show, empty when the value is fine.
    void setValidator(std::function<QString()> validator) { validator_ = std::move(validator); }
    bool validate();
    void setError(const QString& message);
    QString error() const;

    QLabel* label() const { return label_; }
    // A new caption, which the editor's accessible name follows.
    void setLabel(const QString& label);
    QLabel* errorLabel() const { return error_; }
    QWidget* editor() const { return editor_; }

private:
    QLabel* label_;
    QWidget* editor_;
    QLabel* error_;
    std::function<QString()> validator_;
};

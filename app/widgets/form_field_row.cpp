/*
 * Puts a caption above a field and a message below it. labelledField only arranges the widgets it
 * is given, while FormFieldRow also keeps a validator and its own error label. That label's text
 * is the row's only record of its validity: validate() writes it through setError() and then reads
 * it back.
 */
#include "widgets/form_field_row.h"

#include <QLabel>
#include <QVBoxLayout>

QWidget* labelledField(const QString& label, QWidget* field, QWidget* parent, QLabel* message, CaptionStyle style) {
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    if (style == CaptionStyle::Plain) col->setSpacing(2);
    auto* caption = new QLabel(label, box);
    if (style == CaptionStyle::Bold) {
        QFont f = caption->font();
        f.setBold(true);
        caption->setFont(f);
    }
    caption->setBuddy(field);
    col->addWidget(caption);
    // Adding the field and the message to the layout makes them children of the box, so they are
    // deleted with it.
    col->addWidget(field);
    if (message) col->addWidget(message);
    return box;
}

FormFieldRow::FormFieldRow(const QString& label, QWidget* editor, QWidget* parent)
    : QWidget(parent), editor_(editor) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(3);
    label_ = new QLabel(label, this);
    label_->setBuddy(editor);
    col->addWidget(label_);
    editor->setParent(this);
    editor->setAccessibleName(label);
    col->addWidget(editor);
    error_ = new QLabel(this);
    // A message that contains markup is shown as written.
    error_->setTextFormat(Qt::PlainText);
    error_->setStyleSheet(QStringLiteral("color: #c62828;"));
    error_->setWordWrap(true);
    error_->hide();
    col->addWidget(error_);
}

void FormFieldRow::setLabel(const QString& label) {
    label_->setText(label);
    editor_->setAccessibleName(label);
}

bool FormFieldRow::validate() {
    // Without a validator the message is empty, so the row passes and an earlier error is cleared.
    setError(validator_ ? validator_() : QString());
    return error().isEmpty();
}

void FormFieldRow::setError(const QString& message) {
    error_->setText(message);
    error_->setVisible(!message.isEmpty());
    editor_->setAccessibleDescription(message);
}

QString FormFieldRow::error() const { return error_->text(); }

#include "moc_form_field_row.cpp"

#pragma once

#include <QComboBox>
#include <QList>
#include <QString>

#include "core/json.h"

// A drop-down whose value is held apart from its entries. Each entry is a label and a
// JSON value; the field's value is JSON null while nothing is chosen (no entry shown).
// A stored value that matches no entry shows no selection and is handed back unchanged
// until the user picks an entry, so a form that loads an unknown kind ("Visita") saves it
// as it came.
class ChoiceField : public QComboBox {
    Q_OBJECT
public:
    struct Entry {
        QString label;
        Json value;
    };

    explicit ChoiceField(QWidget* parent = nullptr);

    void setEntries(QList<Entry> entries);
    // Entries whose value is their label.
    void setTextEntries(const QStringList& labels);
    const QList<Entry>& entries() const { return entries_; }

    // Null for none. Shows the entry of an equal value, else no selection.
    void setValue(Json value);
    const Json& value() const { return value_; }
    bool hasValue() const { return !value_.is_null(); }
    // The value's text; empty for none.
    QString valueText() const;

signals:
    // The user picked an entry.
    void valueChosen(const Json& value);

private:
    void showValue();

    QList<Entry> entries_;
    Json value_;
};

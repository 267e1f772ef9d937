/*
 * Keeps the chosen JSON value as the source of truth and derives the combo box's index from it:
 * setEntries() and setValue() both end in showValue(), and a user's pick writes back through
 * activated.
 */
#include "widgets/choice_field.h"

#include "models/json_readers.h"

ChoiceField::ChoiceField(QWidget* parent) : QComboBox(parent) {
    setCurrentIndex(-1);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= entries_.size()) return;
        value_ = entries_[index].value;
        emit valueChosen(value_);
    });
}

void ChoiceField::setEntries(QList<Entry> entries) {
    entries_ = std::move(entries);
    const QSignalBlocker block(this);
    clear();
    for (const Entry& e : entries_) addItem(e.label);
    // addItem() on an empty box selects its first entry, so the selection has to be set again
    // here, with signals still blocked.
    showValue();
}

void ChoiceField::setTextEntries(const QStringList& labels) {
    QList<Entry> entries;
    for (const QString& l : labels) entries.append({l, Json(l.toStdString())});
    setEntries(std::move(entries));
}

void ChoiceField::setValue(Json value) {
    value_ = std::move(value);
    showValue();
}

QString ChoiceField::valueText() const { return value_.is_null() ? QString() : json_readers::textForm(value_); }

void ChoiceField::showValue() {
    int index = -1;
    if (!value_.is_null()) {
        // Of several equal values the first entry wins.
        for (int i = 0; i < entries_.size(); ++i)
            if (entries_[i].value == value_) {
                index = i;
                break;
            }
    }
    const QSignalBlocker block(this);
    setCurrentIndex(index);
}

#include "moc_choice_field.cpp"

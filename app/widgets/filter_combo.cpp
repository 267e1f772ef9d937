#include "widgets/filter_combo.h"

#include <QComboBox>

QComboBox* makeFilterCombo(const QString& name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setAccessibleName(name);
    c->setToolTip(name);
    return c;
}

void addFechaOrdenItems(QComboBox* combo) {
    for (const char* o : {"Fecha creado Desc", "Fecha creado Asc"})
        combo->addItem(QString::fromLatin1(o), QString::fromLatin1(o));
}

void followFilterCombo(QComboBox* combo, QObject* context, QString& value, const QString& none,
                       std::function<void()> changed) {
    QObject::connect(combo, &QComboBox::activated, context, [combo, &value, none, changed = std::move(changed)](int i) {
        const QString v = combo->itemData(i).toString();
        value = v.isEmpty() ? none : v;
        if (changed) changed();
    });
}

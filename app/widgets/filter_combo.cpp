/*
 * Builds, fills and follows the combo boxes that filter a list. An item's text is what the user
 * reads and its data is what the filter works with, so choices are looked up and stored by data.
 */
#include "widgets/filter_combo.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "models/json_readers.h"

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
    // activated fires for the user's choices, not for setCurrentIndex, so filling the box leaves
    // `value` alone. `value` is held by reference and must outlive the connection.
    QObject::connect(combo, &QComboBox::activated, context, [combo, &value, none, changed = std::move(changed)](int i) {
        const QString v = combo->itemData(i).toString();
        value = v.isEmpty() ? none : v;
        if (changed) changed();
    });
}

void fillSucursalFilter(QComboBox* combo, const Json& sucursales, const QString& elegida, SucursalEntries entries) {
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItem(QStringLiteral("Todas las Sucursales"), QStringLiteral("all"));
    const bool every = entries == SucursalEntries::EveryEntry;
    if (sucursales.is_array())
        for (const Json& s : sucursales) {
            if (s.is_object()) {
                combo->addItem(json_readers::textAt(s, "nombre"), json_readers::textAt(s, "id"));
            } else if (every) {
                const QString texto = json_readers::textOrEmpty(s);
                combo->addItem(texto, texto);
            }
        }
    const int found = combo->findData(elegida);
    // findData gives -1 when no entry matches. EveryEntry turns that into 0, the "all" entry;
    // RecordsOnly keeps -1, which leaves the box without a choice.
    combo->setCurrentIndex(every ? qMax(0, found) : found);
}

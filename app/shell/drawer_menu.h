#pragma once

#include <functional>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The drawer's menu: every entry with its section, label, Material icon name, target path
// and the condition under which it shows. The table is data; which entries a session sees
// is a pure function of its permission keys, the operator-console flag and whether the
// company is a restaurant, so it can be checked row by row.
namespace DrawerMenu {

struct Condition {
    enum class Kind {
        Always,
        AnyOf,        // the session has at least one of `keys` (one key is AnyOf a single key)
        AllOf,        // the session has every one of `keys`
        MasterAdmin,  // administrator of the super tenant
    };
    Kind kind = Kind::Always;
    QStringList keys;
    bool restaurant = false;  // additionally needs a restaurant company
};

struct Entry {
    QString label;
    QString icon;    // Material icon font name
    QString target;  // route path
    Condition when;
};

struct Section {
    QString title;
    QString icon;
    Condition gate;
    QList<Entry> entries;
};

struct Table {
    QList<Entry> top;          // before the sections, not grouped
    QList<Section> sections;   // in drawer order
    Entry logout;              // the last entry, after a divider
};

// The whole table, in drawer order.
const Table& table();

// What one session may see.
struct Access {
    std::function<bool(const QString&)> can;  // the session's permission check
    bool masterTenantAdmin = false;
    bool restaurant = false;
};

bool holds(const Condition& condition, const Access& access);

struct VisibleSection {
    QString title;
    QString icon;
    QList<Entry> entries;  // may be empty: a section whose gate holds is shown even then
};

struct VisibleMenu {
    QList<Entry> top;
    QList<VisibleSection> sections;
    Entry logout;
};

VisibleMenu visibleMenu(const Access& access);
// The same over a plain set of permission keys.
VisibleMenu visibleMenu(const QSet<QString>& permissions, bool masterTenantAdmin, bool restaurant);

}  // namespace DrawerMenu

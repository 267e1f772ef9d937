#pragma once

#include <functional>

#include <QString>

#include "core/json.h"
#include "core/qt_fwd.h"

// A list's filter box, named for screen readers and in its tooltip.
QComboBox* makeFilterCombo(const QString& name, QWidget* parent);

// The order filter of the lists by date: "Fecha creado Desc" first, then "Fecha creado Asc".
void addFechaOrdenItems(QComboBox* combo);

// A choice in `combo` becomes `value`: the chosen item's data, `none` when it has none;
// then `changed` runs (while `context` lives).
void followFilterCombo(QComboBox* combo, QObject* context, QString& value, const QString& none,
                       std::function<void()> changed);

// The branch filter's entries: "Todas las Sucursales" ("all") first, then each branch
// object of `sucursales` by its "nombre" with its "id" as data; `elegida` chosen. With
// EveryEntry an entry that is no object is listed by its own text (empty for null), and
// "Todas las Sucursales" is chosen when no entry holds `elegida`; with RecordsOnly such
// entries are left out and nothing is chosen then. Filling sends no change signals.
enum class SucursalEntries { RecordsOnly, EveryEntry };
void fillSucursalFilter(QComboBox* combo, const Json& sucursales, const QString& elegida,
                        SucursalEntries entries = SucursalEntries::RecordsOnly);

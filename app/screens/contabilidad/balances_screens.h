#pragma once

// The balance records: the paged list without search, the create and edit forms whose
// free-form data is JSON text, and the detail view with that data indented in a box that
// can be selected and copied; each the record kit's accounting frame configured for
// "/balances".

#include <QDate>

#include "core/qt_fwd.h"
#include "widgets/records/record_members.h"

class BalancesService;

namespace balances_screens {
RecordListConfig lista(BalancesService& service);
// `hoy` (invalid: today in Honduras): the create form's date.
RecordFormConfig formulario(BalancesService& service, QDate hoy);
RecordViewConfig detalle(BalancesService& service);
// The data text's check before a save: `JSON inválido en "datos"`, or empty.
QString validarDatos(const Json& valores);
}  // namespace balances_screens

using BalancesScreen = RecordLista<&balances_screens::lista>;

class CrearBalanceScreen : public RecordFormScreen {
    Q_OBJECT
public:
    explicit CrearBalanceScreen(BalancesService& service, QDate hoy = QDate(), QWidget* parent = nullptr)
        : RecordFormScreen(balances_screens::formulario(service, hoy), std::nullopt, parent) {}
};

class EditarBalanceScreen : public RecordFormScreen {
    Q_OBJECT
public:
    EditarBalanceScreen(BalancesService& service, qint64 id, QWidget* parent = nullptr)
        : RecordFormScreen(balances_screens::formulario(service, QDate()), id, parent) {}
};

class VerBalanceScreen : public RecordViewScreen {
    Q_OBJECT
public:
    VerBalanceScreen(BalancesService& service, qint64 id, QWidget* parent = nullptr)
        : RecordViewScreen(balances_screens::detalle(service), id, parent) {}
    // The box with the indented data (none before the record is shown).
    QPlainTextEdit* datosBox() const;
};

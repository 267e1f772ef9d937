#pragma once

// The chart of accounts: the paged list with its search, the create and edit forms
// (currencies and accounts as their choices, the level's check) and the detail view;
// each the record kit's accounting frame configured for "/cuentas-contables".

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "widgets/choice_field.h"
#include "widgets/records/record_members.h"
#include "widgets/widgets_fwd.h"

class CuentasContablesService;
class MonedasService;

namespace cuentas_screens {
RecordListConfig lista(CuentasContablesService& service);
RecordViewConfig detalle(CuentasContablesService& service);

// An account as the pickers show it: its code, " - " and its name (missing parts empty).
QString etiqueta(const Json& cuenta);
// "Sin padre", then one entry per account (its id as text), leaving out `sinEsta` (the
// edited account: it cannot be its own parent) and what is no object.
QList<ChoiceField::Entry> entradasCuentas(const Json& cuentas, std::optional<qint64> sinEsta = std::nullopt);
// "Sin moneda", then one entry per currency: its `nombre`, else `codigo`, else its id.
QList<ChoiceField::Entry> entradasMonedas(const Json& monedas);
// The trimmed "Nivel" read as a whole number of at least 1; none otherwise.
std::optional<qint64> nivel(const QString& text);
// The body of a save from the form's values. `guardado` is the record an edit form
// loaded (none on create): a parent or currency it had and the form now leaves empty is
// sent as null, so that the update clears it; create leaves such keys out.
Json cuerpo(const Json& valores, const Json* guardado);
// The forms' choices: the currencies, then (only when they came) every account, as
// {"monedas": [...], "cuentas": [...]}.
QCoro::Task<Json> cargarCatalogos(MonedasService& monedas, CuentasContablesService& cuentas);
}  // namespace cuentas_screens

using CuentasContablesScreen = RecordLista<&cuentas_screens::lista>;

// The create and edit form of one account.
class CuentaContableFormScreen : public RecordFormScreen {
    Q_OBJECT
protected:
    CuentaContableFormScreen(CuentasContablesService& service, MonedasService& monedas, std::optional<qint64> id,
                             QWidget* parent);
    // Fills the parent and currency choices.
    void tomarCatalogos(const Json& catalogos);

private:
    CuentaContableFormScreen(CuentasContablesService& service, MonedasService& monedas, std::optional<qint64> id,
                             std::shared_ptr<Json> guardado, QWidget* parent);
    std::optional<qint64> editado_;
    std::shared_ptr<Json> guardado_;  // the record an edit form loaded
};

class CrearCuentaContableScreen : public CuentaContableFormScreen {
    Q_OBJECT
public:
    CrearCuentaContableScreen(CuentasContablesService& service, MonedasService& monedas, QWidget* parent = nullptr);

    // The choices' failure and "Reintentar", and whether they are being read.
    bool cargandoCatalogos() const { return optionsLoading(); }
    RetryBar* retryBar() const { return optionsRetryBar(); }
};

class EditarCuentaContableScreen : public CuentaContableFormScreen {
    Q_OBJECT
public:
    EditarCuentaContableScreen(CuentasContablesService& service, MonedasService& monedas, qint64 id,
                               QWidget* parent = nullptr)
        : CuentaContableFormScreen(service, monedas, id, parent) {}
};

using VerCuentaContableScreen = RecordVer<&cuentas_screens::detalle>;

#pragma once

// The journal entries: the paged list with its search, one form for create and edit
// (date, description, type and the balanced lines, AsientoLineasEditor) whose account
// choices come from the chart of accounts, and the view with its lines' table; each the
// record kit's accounting frame configured for "/asientos".

#include <memory>
#include <optional>

#include <QDate>
#include <QList>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/records/record_members.h"
#include "widgets/searchable_select_field.h"
#include "widgets/widgets_fwd.h"

class AsientoLineasEditor;
class AsientosService;
class CuentasContablesService;

namespace asientos_screens {
RecordListConfig lista(AsientosService& service);
RecordViewConfig detalle(AsientosService& service);
// The pickers' choices: one per account object whose id reads as an integer, labelled
// "código - nombre", in the order received.
QList<SearchableSelectOption> opcionesCuentas(const Json& cuentas);
// The view's "Cuenta" of a line: `cuenta.nombre`, else `cuenta_contable_id`, else "-".
QString cuentaDeLinea(const Json& linea);
}  // namespace asientos_screens

using AsientosScreen = RecordLista<&asientos_screens::lista>;

// The entry form: without an id it creates (the form shows once the choices load), with
// one it edits (choices, then the entry, before the form shows).
class AsientoFormScreen : public RecordFormScreen {
    Q_OBJECT
public:
    // `hoy` (invalid: today in Honduras) is the create form's date.
    AsientoFormScreen(AsientosService& service, CuentasContablesService& cuentas, std::optional<qint64> id,
                      QDate hoy = QDate(), QWidget* parent = nullptr);
    ~AsientoFormScreen() override;

    AsientoLineasEditor* lineas() const { return lineas_; }
    // The account choices' failure and "Reintentar", and whether they are being read.
    RetryBar* retryBar() const { return optionsRetryBar(); }
    bool cargandoCuentas() const { return optionsLoading(); }

private:
    AsientoFormScreen(AsientosService& service, CuentasContablesService& cuentas, std::optional<qint64> id, QDate hoy,
                      std::shared_ptr<QPointer<AsientoLineasEditor>> editor, QWidget* parent);
    void tomarCuentas(const Json& cuentas);

    AsientoLineasEditor* lineas_;
};

class CrearAsientoScreen : public AsientoFormScreen {
    Q_OBJECT
public:
    CrearAsientoScreen(AsientosService& service, CuentasContablesService& cuentas, QDate hoy = QDate(),
                       QWidget* parent = nullptr)
        : AsientoFormScreen(service, cuentas, std::nullopt, hoy, parent) {}
};

class EditarAsientoScreen : public AsientoFormScreen {
    Q_OBJECT
public:
    EditarAsientoScreen(AsientosService& service, CuentasContablesService& cuentas, qint64 id, QWidget* parent = nullptr)
        : AsientoFormScreen(service, cuentas, id, QDate(), parent) {}
};

class VerAsientoScreen : public RecordViewScreen {
    Q_OBJECT
public:
    VerAsientoScreen(AsientosService& service, qint64 id, QWidget* parent = nullptr)
        : RecordViewScreen(asientos_screens::detalle(service), id, parent) {}
    // The "Detalles" table (none before the entry is shown).
    QTableView* detallesTable() const;
};

#pragma once

// The employment contracts: a local list (optionally of one employee, with the filter
// card), the create and edit forms with their lookups (employees, positions, currencies,
// loaded one after another and shown together) and date tiles, and the view; each the
// record kit configured for "/contratos".

#include <memory>
#include <optional>

#include "widgets/records/record_members.h"

class ContratosService;
class EmpleadosService;
class MonedasService;
class PuestosService;

namespace contratos_screens {
RecordListConfig lista(ContratosService& service, std::optional<qint64> empleadoId);
RecordViewConfig detalle(ContratosService& service, qint64 id);

// An `empleado` object's `nombre` and `apellido`, joined by a blank and trimmed; empty
// for anything else.
QString empleadoLabel(const Json& empleado);
// A `puesto` object's `nombre`, else `name`; empty for anything else.
QString puestoLabel(const Json& puesto);
// The view's label of a related value: an object's `nombre`, else `name`, else
// `nombres`; a number "#" and its integer part; any other text as it is, but "null".
QString labelFrom(const Json& value);
// The end date: `fecha_fin`, else `fecha_final` (the list, the view and the form alike).
const Json& fechaFin(const Json& row);

// The edit form's record of a contract: the three ids (`empleado_id` else the embedded
// object's `id`, through record_replies::parseId; null when none reads), the salary's
// text, the two dates' texts, the type and working day (their defaults when missing).
Json registroContrato(const Json& contrato);
// The menus' entries: records whose `id` reads as an integer other than 0, labelled
// "Nombre (#3)" (employees of the create form by `nombre` and `apellido`, of the edit
// form by `nombre`, `name` or `nombres`; "Empleado #3" or "#3" without a name).
QList<ChoiceField::Entry> entradasEmpleados(const Json& empleados, bool edicion);
QList<ChoiceField::Entry> entradasPor(const Json& registros);
}  // namespace contratos_screens

class ContratosScreen : public RecordListScreen {
    Q_OBJECT
public:
    ContratosScreen(ContratosService& service, const SessionView& session, std::optional<qint64> empleadoId,
                    QWidget* parent = nullptr);
};

class ContratoFormScreen : public RecordFormScreen {
    Q_OBJECT
protected:
    ContratoFormScreen(ContratosService& contratos, EmpleadosService& empleados, PuestosService& puestos,
                       MonedasService& monedas, std::optional<qint64> id, std::optional<qint64> empleadoRuta,
                       QWidget* parent);

private:
    void ponerListas(const Json& listas);
    void ponerRegistro(const Json& registro);

    bool edicion_;
    std::optional<qint64> empleadoRuta_;
};

class CrearContratoScreen : public ContratoFormScreen {
    Q_OBJECT
public:
    CrearContratoScreen(ContratosService& contratos, EmpleadosService& empleados, PuestosService& puestos,
                        MonedasService& monedas, std::optional<qint64> empleadoId, QWidget* parent = nullptr)
        : ContratoFormScreen(contratos, empleados, puestos, monedas, std::nullopt, empleadoId, parent) {}
};

class EditarContratoScreen : public ContratoFormScreen {
    Q_OBJECT
public:
    EditarContratoScreen(ContratosService& contratos, EmpleadosService& empleados, PuestosService& puestos,
                         MonedasService& monedas, qint64 id, QWidget* parent = nullptr)
        : ContratoFormScreen(contratos, empleados, puestos, monedas, id, std::nullopt, parent) {}
};

using VerContratoScreen = RecordVer<&contratos_screens::detalle>;

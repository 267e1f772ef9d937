#pragma once

// The job positions: a local list with the narrow layout ("Ver" always, "Editar" shown
// disabled without the key, "Eliminar" only with it), the create and edit forms with the
// department menu, and the view; each the record kit configured for "/puestos".

#include "widgets/records/record_members.h"

class DepartamentosService;
class PuestosService;

namespace puestos_screens {
RecordListConfig lista(PuestosService& service);
RecordFormConfig formulario(PuestosService& puestos, DepartamentosService& departamentos, bool edicion);
RecordViewConfig detalle(PuestosService& service);
// The department menu: one entry per department whose id reads as an integer other than
// 0, labelled by its `nombre` ("-" without one).
QList<ChoiceField::Entry> entradasDepartamentos(const Json& departamentos);
// The edit form's record: the texts, and `departamento_id` (else the embedded
// department's `id`) as an integer, null when none reads.
Json registroPuesto(const Json& reply);
}  // namespace puestos_screens

class PuestosScreen : public RecordListScreen {
    Q_OBJECT
public:
    PuestosScreen(PuestosService& service, const SessionView& session, QWidget* parent = nullptr);
};

class PuestoFormScreen : public RecordFormScreen {
    Q_OBJECT
protected:
    PuestoFormScreen(PuestosService& puestos, DepartamentosService& departamentos, std::optional<qint64> id,
                     QWidget* parent);
};

class CrearPuestoScreen : public PuestoFormScreen {
    Q_OBJECT
public:
    CrearPuestoScreen(PuestosService& puestos, DepartamentosService& departamentos, QWidget* parent = nullptr)
        : PuestoFormScreen(puestos, departamentos, std::nullopt, parent) {}
};

class EditarPuestoScreen : public PuestoFormScreen {
    Q_OBJECT
public:
    EditarPuestoScreen(PuestosService& puestos, DepartamentosService& departamentos, qint64 id, QWidget* parent = nullptr)
        : PuestoFormScreen(puestos, departamentos, id, parent) {}
};

using VerPuestoScreen = RecordVer<&puestos_screens::detalle>;

#pragma once

// The payroll deductions: a local list with search by name and row actions by
// permission, the create and edit forms with their percentage and amount checks, and the
// detail view with its "Cerrar" header; each the record kit configured for "/deducciones".

#include "widgets/records/record_form_screen.h"
#include "widgets/records/record_list_screen.h"
#include "widgets/records/record_view_screen.h"

class DeduccionesService;

namespace deducciones_screens {
RecordListConfig lista(DeduccionesService& service);
RecordFormConfig formulario(DeduccionesService& service);
RecordViewConfig detalle(DeduccionesService& service);
// "Debe definir porcentaje o monto fijo" when neither is given, else empty.
QString validarReglaPorcentajeMonto(const Json& valores);
}  // namespace deducciones_screens

class DeduccionesScreen : public RecordListScreen {
    Q_OBJECT
public:
    DeduccionesScreen(DeduccionesService& service, const SessionView& session, QWidget* parent = nullptr)
        : RecordListScreen(deducciones_screens::lista(service), session, parent) {}
};

class CrearDeduccionScreen : public RecordFormScreen {
    Q_OBJECT
public:
    explicit CrearDeduccionScreen(DeduccionesService& service, QWidget* parent = nullptr)
        : RecordFormScreen(deducciones_screens::formulario(service), std::nullopt, parent) {}
};

class EditarDeduccionScreen : public RecordFormScreen {
    Q_OBJECT
public:
    EditarDeduccionScreen(DeduccionesService& service, qint64 id, QWidget* parent = nullptr)
        : RecordFormScreen(deducciones_screens::formulario(service), id, parent) {}
};

class VerDeduccionScreen : public RecordViewScreen {
    Q_OBJECT
public:
    VerDeduccionScreen(DeduccionesService& service, qint64 id, QWidget* parent = nullptr)
        : RecordViewScreen(deducciones_screens::detalle(service), id, parent) {}
};

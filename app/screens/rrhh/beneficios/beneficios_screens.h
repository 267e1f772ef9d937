#pragma once

// The payroll benefits: a local list with search by name and amount and row actions by
// permission, the create and edit forms, and the detail view with its "Cerrar" header;
// each the record kit configured for "/beneficios".

#include "widgets/records/record_form_screen.h"
#include "widgets/records/record_list_screen.h"
#include "widgets/records/record_view_screen.h"

class BeneficiosService;

namespace beneficios_screens {
RecordListConfig lista(BeneficiosService& service);
RecordFormConfig formulario(BeneficiosService& service);
RecordViewConfig detalle(BeneficiosService& service);
}  // namespace beneficios_screens

class BeneficiosScreen : public RecordListScreen {
    Q_OBJECT
public:
    BeneficiosScreen(BeneficiosService& service, const SessionView& session, QWidget* parent = nullptr)
        : RecordListScreen(beneficios_screens::lista(service), session, parent) {}
};

class CrearBeneficioScreen : public RecordFormScreen {
    Q_OBJECT
public:
    explicit CrearBeneficioScreen(BeneficiosService& service, QWidget* parent = nullptr)
        : RecordFormScreen(beneficios_screens::formulario(service), std::nullopt, parent) {}
};

class EditarBeneficioScreen : public RecordFormScreen {
    Q_OBJECT
public:
    EditarBeneficioScreen(BeneficiosService& service, qint64 id, QWidget* parent = nullptr)
        : RecordFormScreen(beneficios_screens::formulario(service), id, parent) {}
};

class VerBeneficioScreen : public RecordViewScreen {
    Q_OBJECT
public:
    VerBeneficioScreen(BeneficiosService& service, qint64 id, QWidget* parent = nullptr)
        : RecordViewScreen(beneficios_screens::detalle(service), id, parent) {}
};

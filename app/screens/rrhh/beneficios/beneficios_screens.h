#pragma once

// The payroll benefits: a local list with search by name and amount and row actions by
// permission, the create and edit forms, and the detail view with its "Cerrar" header;
// each the record kit configured for "/beneficios".

#include "widgets/records/record_members.h"

class BeneficiosService;

namespace beneficios_screens {
RecordListConfig lista(BeneficiosService& service);
RecordFormConfig formulario(BeneficiosService& service);
RecordViewConfig detalle(BeneficiosService& service);
}  // namespace beneficios_screens

using BeneficiosScreen = RecordLista<&beneficios_screens::lista>;
using CrearBeneficioScreen = RecordCrear<&beneficios_screens::formulario>;
using EditarBeneficioScreen = RecordEditar<&beneficios_screens::formulario>;
using VerBeneficioScreen = RecordVer<&beneficios_screens::detalle>;

#pragma once

// The payroll deductions: a local list with search by name and row actions by
// permission, the create and edit forms with their percentage and amount checks, and the
// detail view with its "Cerrar" header; each the record kit configured for "/deducciones".

#include "widgets/records/record_members.h"

class DeduccionesService;

namespace deducciones_screens {
RecordListConfig lista(DeduccionesService& service);
RecordFormConfig formulario(DeduccionesService& service);
RecordViewConfig detalle(DeduccionesService& service);
// "Debe definir porcentaje o monto fijo" when neither is given, else empty.
QString validarReglaPorcentajeMonto(const Json& valores);
}  // namespace deducciones_screens

using DeduccionesScreen = RecordLista<&deducciones_screens::lista>;
using CrearDeduccionScreen = RecordCrear<&deducciones_screens::formulario>;
using EditarDeduccionScreen = RecordEditar<&deducciones_screens::formulario>;
using VerDeduccionScreen = RecordVer<&deducciones_screens::detalle>;

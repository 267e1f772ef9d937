#pragma once

// The CRM activities: a server-paged list without row actions, the create and edit
// forms and the detail view, each the record kit configured for "/actividades".

#include "widgets/records/record_members.h"

class ActividadesService;

namespace actividades_screens {
RecordListConfig lista(ActividadesService& service);
RecordFormConfig formulario(ActividadesService& service);
RecordViewConfig detalle(ActividadesService& service);
}  // namespace actividades_screens

using ActividadesScreen = RecordLista<&actividades_screens::lista>;
using CrearActividadesScreen = RecordCrear<&actividades_screens::formulario>;
using EditarActividadesScreen = RecordEditar<&actividades_screens::formulario>;
using VerActividadesScreen = RecordVer<&actividades_screens::detalle>;

#pragma once

// The CRM activities: a server-paged list without row actions, the create and edit
// forms and the detail view, each the record kit configured for "/actividades".

#include "widgets/records/record_form_screen.h"
#include "widgets/records/record_list_screen.h"
#include "widgets/records/record_view_screen.h"

class ActividadesService;

namespace actividades_screens {
RecordListConfig lista(ActividadesService& service);
RecordFormConfig formulario(ActividadesService& service);
RecordViewConfig detalle(ActividadesService& service);
}  // namespace actividades_screens

class ActividadesScreen : public RecordListScreen {
    Q_OBJECT
public:
    ActividadesScreen(ActividadesService& service, const SessionView& session, QWidget* parent = nullptr)
        : RecordListScreen(actividades_screens::lista(service), session, parent) {}
};

class CrearActividadesScreen : public RecordFormScreen {
    Q_OBJECT
public:
    explicit CrearActividadesScreen(ActividadesService& service, QWidget* parent = nullptr)
        : RecordFormScreen(actividades_screens::formulario(service), std::nullopt, parent) {}
};

class EditarActividadesScreen : public RecordFormScreen {
    Q_OBJECT
public:
    EditarActividadesScreen(ActividadesService& service, qint64 id, QWidget* parent = nullptr)
        : RecordFormScreen(actividades_screens::formulario(service), id, parent) {}
};

class VerActividadesScreen : public RecordViewScreen {
    Q_OBJECT
public:
    VerActividadesScreen(ActividadesService& service, qint64 id, QWidget* parent = nullptr)
        : RecordViewScreen(actividades_screens::detalle(service), id, parent) {}
};

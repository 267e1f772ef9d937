#pragma once

// The payrolls: a local list, the create form (the signed-in user responsible), the edit
// form with "Generar detalles de planilla", and the view with the per-employee details;
// each the record kit configured for "/planillas".

#include <functional>
#include <optional>

#include "core/qt_fwd.h"
#include "widgets/records/record_form_screen.h"
#include "widgets/records/record_list_screen.h"
#include "widgets/records/record_view_screen.h"

class PlanillasService;

namespace planillas_screens {
// The signed-in user's id, asked at each save (none without a user or an id).
using UsuarioActual = std::function<std::optional<qint64>()>;

RecordListConfig lista(PlanillasService& service);
// The create form takes the responsible user; the edit form sends none.
RecordFormConfig formulario(PlanillasService& service, bool edicion, UsuarioActual usuario = {});
RecordViewConfig detalle(PlanillasService& service, qint64 id);

// The `usuario` object's `nombre`, else `name`; empty for anything else.
QString usuarioLabel(const Json& usuario);
// The generation's toast: "Detalles generados. Creados: 3, actualizados: 0, total: 3"
// from the reply's `resumen` (a missing value empty), else "Planilla generada".
QString textoGenerado(const Json& reply);
// The detail table's rows: the object entries of `detalles` (none when it is no list).
Json detallesDe(const Json& planilla);
}  // namespace planillas_screens

class PlanillasScreen : public RecordListScreen {
    Q_OBJECT
public:
    PlanillasScreen(PlanillasService& service, const SessionView& session, QWidget* parent = nullptr);
};

class CrearPlanillaScreen : public RecordFormScreen {
    Q_OBJECT
public:
    CrearPlanillaScreen(PlanillasService& service, planillas_screens::UsuarioActual usuario, QWidget* parent = nullptr);
};

class EditarPlanillaScreen : public RecordFormScreen {
    Q_OBJECT
public:
    EditarPlanillaScreen(PlanillasService& service, qint64 id, QWidget* parent = nullptr);

    // Asks the backend for the payroll's details, then opens its view; a press while one
    // runs does nothing. The form is not saved first.
    QCoro::Task<void> generar();
    bool isGenerating() const { return generando_; }
    QPushButton* generarButton() const { return generar_; }

private:
    void refreshGenerar();

    PlanillasService& service_;
    const qint64 id_;
    bool generando_ = false;
    bool generado_ = false;
    QPushButton* generar_;
};

class VerPlanillaScreen : public RecordViewScreen {
    Q_OBJECT
public:
    VerPlanillaScreen(PlanillasService& service, qint64 id, QWidget* parent = nullptr)
        : RecordViewScreen(planillas_screens::detalle(service, id), id, parent) {}

    // The details' table; none while the record holds no detail.
    QTableView* detallesTable() const;
};

#pragma once

// The CRM opportunities, shown as prospects: the server-paged list without search or row
// actions, the create and edit forms (customer and assigned user from
// "/oportunidades/foraneas") and the detail view; each the record kit configured for
// "/oportunidades".

#include "widgets/records/record_members.h"
#include "widgets/widgets_fwd.h"

class OportunidadesService;

namespace oportunidades_screens {
RecordListConfig lista(OportunidadesService& service);
// `editar`: the lookups load with the record (a create form loads them itself).
RecordFormConfig formulario(OportunidadesService& service, bool editar);
RecordViewConfig detalle(OportunidadesService& service);
// The body of a save from the form's values, in the backend's order.
Json cuerpo(const Json& valores);
}  // namespace oportunidades_screens

using OportunidadesScreen = RecordLista<&oportunidades_screens::lista>;

// The create and edit forms: the customer and user menus fill from the lookups, the
// record's ids (else those of its `cliente` and `usuario`) choose in them.
class OportunidadFormScreen : public RecordFormScreen {
    Q_OBJECT
public:
    OportunidadFormScreen(OportunidadesService& service, std::optional<qint64> id, QWidget* parent = nullptr);

    // The create form's lookups, read at opening (leerForaneasAlAbrir): a failure is told
    // under the empty menus, with "Reintentar".
    RetryBar* retryBar() const { return foraneasBar(); }

private:
    void tomarForaneas(const Json& foraneas);
};

using CrearOportunidadesScreen = RecordFormCrear<OportunidadFormScreen, OportunidadesService>;
using EditarOportunidadesScreen = RecordFormEditar<OportunidadFormScreen, OportunidadesService>;
using VerOportunidadesScreen = RecordVer<&oportunidades_screens::detalle>;

#pragma once

// The CRM quotations: the server-paged list with its state filter and its "Ver",
// "Editar" and "Imprimir" row actions, and the detail view with the lines card and the
// print action; each the record kit configured for "/cotizaciones".

#include <qcoro/qcorotask.h>

#include "widgets/records/record_members.h"

class CotizacionesService;

struct RecordNombre;

namespace cotizaciones_screens {
// The quotation's noun, which its list, view and editor take their texts and routes from.
extern const RecordNombre kCotizacionNombre;
RecordListConfig lista(CotizacionesService& service);
RecordViewConfig detalle(CotizacionesService& service);
// The view's rate text: "1" when `tasa_cambio` is absent (or null), a number as its decimal text,
// anything else as its text.
QString tasa(const Json& cotizacion);
}  // namespace cotizaciones_screens

class CotizacionesScreen : public RecordListScreen {
    Q_OBJECT
public:
    CotizacionesScreen(CotizacionesService& service, const SessionView& session, QWidget* parent = nullptr);

    // The Estado filter's choices: `estados` of the lookups, each as text. A failure
    // leaves "Todos los estados" alone, without a message.
    QCoro::Task<void> _cargarEstados();
    const QStringList& estados() const { return estados_; }

signals:
    void estadosLoaded();

private:
    CotizacionesService& service_;
    QStringList estados_;
};

using VerCotizacionesScreen = RecordVer<&cotizaciones_screens::detalle>;

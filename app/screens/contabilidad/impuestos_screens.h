#pragma once

// The taxes: the paged list (a table from 800 px of width, cards below, the pager with
// the table only), and the create and edit forms; each the record kit's accounting frame
// configured for "/impuestos". There is no detail view.

#include <optional>

#include "widgets/records/record_form_screen.h"
#include "widgets/records/record_list_screen.h"

class ImpuestosService;

namespace impuestos_screens {
RecordListConfig lista(ImpuestosService& service);
RecordFormConfig formulario(ImpuestosService& service);
// The percentage typed: every "," read as "." ("12,5" is 12.5, "1,000.5" none), blanks
// around allowed; no range check.
std::optional<double> leerPorcentaje(const QString& text);
// "15%" of the row's `porcentaje` as received ("15.0%", "abc%"); "-" when missing or null.
QString porcentajeTexto(const Json& row);
}  // namespace impuestos_screens

class ImpuestosScreen : public RecordListScreen {
    Q_OBJECT
public:
    ImpuestosScreen(ImpuestosService& service, const SessionView& session, QWidget* parent = nullptr);
};

class CrearImpuestoScreen : public RecordFormScreen {
    Q_OBJECT
public:
    explicit CrearImpuestoScreen(ImpuestosService& service, QWidget* parent = nullptr);
};

class EditarImpuestoScreen : public RecordFormScreen {
    Q_OBJECT
public:
    EditarImpuestoScreen(ImpuestosService& service, qint64 id, QWidget* parent = nullptr);
};

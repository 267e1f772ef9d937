#pragma once

// The currencies: the paged list with its search, the create and edit forms with the
// rate's checks, and the detail view; each the record kit's accounting frame configured
// for "/monedas". A failed read of a form or the view goes back to the list.

#include "widgets/records/record_form_screen.h"
#include "widgets/records/record_list_screen.h"
#include "widgets/records/record_view_screen.h"

class MonedasService;

namespace monedas_screens {
RecordListConfig lista(MonedasService& service);
RecordFormConfig formulario(MonedasService& service);
RecordViewConfig detalle(MonedasService& service);
// The rate's message after "Requerido": "Número inválido", "Debe ser mayor a 0", or empty.
QString validarTasa(const QString& trimmed);
// "¿Seguro que deseas eliminar "Dólar"?", or without the name when it is empty.
QString preguntaEliminar(const Json& row);
}  // namespace monedas_screens

class MonedasScreen : public RecordListScreen {
    Q_OBJECT
public:
    MonedasScreen(MonedasService& service, const SessionView& session, QWidget* parent = nullptr)
        : RecordListScreen(monedas_screens::lista(service), session, parent) {}
};

class CrearMonedaScreen : public RecordFormScreen {
    Q_OBJECT
public:
    explicit CrearMonedaScreen(MonedasService& service, QWidget* parent = nullptr)
        : RecordFormScreen(monedas_screens::formulario(service), std::nullopt, parent) {}
};

class EditarMonedaScreen : public RecordFormScreen {
    Q_OBJECT
public:
    EditarMonedaScreen(MonedasService& service, qint64 id, QWidget* parent = nullptr)
        : RecordFormScreen(monedas_screens::formulario(service), id, parent) {}
};

class VerMonedaScreen : public RecordViewScreen {
    Q_OBJECT
public:
    VerMonedaScreen(MonedasService& service, qint64 id, QWidget* parent = nullptr)
        : RecordViewScreen(monedas_screens::detalle(service), id, parent) {}
};

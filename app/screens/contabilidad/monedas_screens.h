#pragma once

// The currencies: the paged list with its search, the create and edit forms with the
// rate's checks, and the detail view; each the record kit's accounting frame configured
// for "/monedas". A failed read of a form or the view goes back to the list.

#include "widgets/records/record_members.h"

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

using MonedasScreen = RecordLista<&monedas_screens::lista>;
using CrearMonedaScreen = RecordCrear<&monedas_screens::formulario>;
using EditarMonedaScreen = RecordEditar<&monedas_screens::formulario>;
using VerMonedaScreen = RecordVer<&monedas_screens::detalle>;

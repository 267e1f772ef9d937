#pragma once

// The common part of the accounting members of the record kit (journal entries, the
// chart of accounts, periods, balances, currencies): each member's screens start from
// these settings and add their own texts, columns and fields.

#include <QString>

#include "core/json.h"

class QDate;
struct RecordListConfig;
struct RecordFormConfig;
struct RecordViewConfig;

namespace accounting_frame {

// A server-paged table at least `anchoMinimo` px wide (900; 0 for the fiscal lists; a member may widen it) with both scroll
// bars, whatever the window's width; lenient page numbers; "Ver" always, "Editar" always
// shown and enabled with ".editar", "Eliminar" with ".eliminar", as coloured icons, all
// disabled for a row whose id does not read; "Nuevo"; the search (when the member gives
// a hint, with no clear button) asks on each change; a delete reloads page 1 with the search.
void lista(RecordListConfig& c, int anchoMinimo);

// The fiscal lists (taxes, CAI): the table without least width from 800 px and cards
// below (each member gives its card), page numbers as JSON integers only (a failed read
// takes nothing), the pager under the table only, "Editar" and "Eliminar" only with
// their keys, card titles bold at 16 px.
void listaFiscal(RecordListConfig& c);

// "Guardar" / "Actualizar" and "Volver" centred; the edit read's record is the reply's
// non-null `data`, else the reply (record_replies::registroEdicion); the option lists
// load before the record; a failed read shows its error in place, with "Reintentar".
void formulario(RecordFormConfig& c);

// Bold labels with a colon in a column 140 px wide, no heading line, an outlined
// "Volver"; the record is the reply's `data` object, else the reply
// (record_replies::registroVista); a failed read shows its error in place, with
// "Reintentar" (rather than an empty record that looks like one without data).
void detalle(RecordViewConfig& c);

// The delete question naming the row: "¿Seguro que deseas eliminar "Dólar"?", or
// "¿Seguro que deseas eliminar?" when its `nombre` is empty.
QString preguntaConNombre(const Json& row);

// Today on the shop's calendar (Honduras, UTC-6), what the forms' dates start from.
QDate hoy();

}  // namespace accounting_frame

#pragma once

// The reply shapes of the record screens (lists, forms and views configured per
// resource): what a list's GET becomes before a screen reads it, and the record of a
// single read. Pure functions on decoded JSON, so each shape is tested on its own.

#include <optional>
#include <string_view>
#include <utility>

#include <QString>
#include <QtGlobal>

#include "core/json.h"

namespace record_replies {

// A server-paged list's reply as the screens read it, `{"data": rows, "meta": page}`:
// - an object holding `data`: that `data`, and the whole reply as `meta` (the page
//   numbers sit beside `data`);
// - a list: that list, as page 1 of 1 whose total is its length;
// - anything else (an object without `data`, a text, an empty body): a failed read
//   (JsonReadError json_readers::kInvalidReply), never an empty page.
Json pagina(const Json& reply);

// What a server-paged list shows of its last good page.
struct PageState {
    Json rows = Json::array();
    int currentPage = 1;
    int lastPage = 1;
    long long total = 0;
    // Shows a page read whole (a screen's state keeps its own fields beside it).
    void setPage(PageState page) { *this = std::move(page); }
};

// A server-paged list screen's state: the page it shows and whether a load runs. A
// screen's own state adds its filters and lookups to it.
struct PagedListState : PageState {
    bool loading = false;
};

// A page reply shaped `{"data": rows, "meta": {current_page, last_page, total}}` as a
// `pagina` for tomarPagina: the reply must be an object (else JsonReadError
// json_readers::kInvalidReply); a missing or null `data` is no rows and a missing or null
// `meta` no numbers; a `meta` that is no object fails the read, and a `data` that is no
// list fails in tomarPagina.
Json paginaConMeta(const Json& reply);

// The lenient reading of a page reply that the purchases, returns, expenses, damaged
// stock and transfers lists rely on: an object's `data` (a list, else the read fails
// with JsonReadError `notAList`; missing or null, no rows) and the `current_page`,
// `last_page` and `total` of its `meta` when that is an object, each a whole number in
// any text form ("2" reads, 2.5 does not), else the requested page, that page and 0; the
// pages kept within 1 to 10^9 and the total at 0 or more. A bare list is all the rows.
// Anything else (an HTML page, an empty body) fails the read (kInvalidReply), never an
// empty list, and so do rows that are no records (a list of numbers or texts).
PageState leerPagina(const Json& reply, int requested, const QString& notAList);

// Takes a `pagina` into `state`: the rows and the `current_page`, `last_page` and
// `total` of `meta`, each a JSON integer (2.0 and "2" are none); rows that are no objects
// fail the read. With `numbersRequired`
// (the CRM and HR lists) they are taken one by one in that order, a missing number fails
// too, and a failure leaves what was already taken: new rows with the old page numbers,
// for one. Without it a missing number falls back (1, 1 and the rows' count) and a
// failure takes nothing. A failure throws JsonReadError.
void tomarPagina(const Json& pagina, PageState& state, bool numbersRequired);

// A local list's rows: the reply when it is a list, else its `data` when that is a list,
// else a failed read (JsonReadError json_readers::kInvalidReply); entries that are no
// objects are dropped, but a list with entries and not one record fails the read too
// (json_readers::recordsAmong: never "Sin …" for a list of numbers); objects are copied
// with text keys.
Json listaLocal(const Json& reply);

// The record of a single read: the reply's `wrapperKey` member when it is there and not
// null (and a key is given), else the reply itself. Anything but an object throws
// JsonReadError.
Json registro(const Json& reply, std::string_view wrapperKey = {});

// ---- The accounting screens' replies (journal entries, accounts, periods, balances,
// currencies) ----

// A list's reply as the accounting services hand it (a decoded reply's keys are text
// already, so it needs no normalizeJson): an object as it is; a bare list as {"data": list, "meta": {}, "links": {}}; anything else
// is a failed read (JsonReadError json_readers::kInvalidReply).
Json paginaContable(const Json& reply);

// The currencies' strict reading of a page or a record (asStringKeyedMap): the reply,
// which must be an object; anything else throws std::invalid_argument "Expected a Map, got <type>".
Json mapaEstricto(const Json& reply);

// Takes an accounting page into `state`: the rows of `data`, which must be a list of
// objects (else the read fails and `state` keeps its rows), and `current_page`,
// `last_page` and `total` of `meta` (read as empty when it is no object), each an integer
// as it is, else its text read as an integer, else 1, 1 and 0.
void tomarPaginaContable(const Json& pagina, PageState& state);

// The record an accounting edit form loads: the reply's `data` when the reply is an
// object holding a non-null `data`, else the reply; a record that is no object (a text,
// a list) fails the read (JsonReadError json_readers::kInvalidReply).
Json registroEdicion(const Json& reply);

// The record an accounting view shows: the reply's `data` when that is an object, else
// the reply, which must be an object (else the read fails as above).
Json registroVista(const Json& reply);

// A single read whose record may sit in envelopes (the contracts under `contrato`, the
// payrolls under `planilla`): at most eight steps, each taking a list of exactly one
// element to that element, or an object to the first of its `data`, `recordKey` and
// `result` that holds a value (not null); anything else stops. What is reached then
// (also after the eighth step) is the result.
Json desenvolver(const Json& reply, std::string_view recordKey);
// desenvolver's result as the record (an object, with text keys); anything else throws
// JsonReadError "Respuesta no es un objeto JSON".
Json registroEnvuelto(const Json& reply, std::string_view recordKey);

// An id as the record forms read one: a number's integer part (7.9 gives 7), any other
// value's text read as a whole number ("7" gives 7; "7.5", null, true give none).
std::optional<qint64> parseId(const Json& value);

}  // namespace record_replies

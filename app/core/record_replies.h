#pragma once

// The reply shapes of the record screens (lists, forms and views configured per
// resource): what a list's GET becomes before a screen reads it, and the record of a
// single read. Pure functions on decoded JSON, so each shape is tested on its own.

#include <string_view>

#include "core/json.h"

namespace record_replies {

// A server-paged list's reply as the screens read it, `{"data": rows, "meta": page}`:
// - an object holding `data`: that `data`, and the whole reply as `meta` (the page
//   numbers sit beside `data`);
// - a list: that list, as page 1 of 1 whose total is its length;
// - anything else (an object without `data`, a text, an empty body): no rows, page 1 of 1,
//   a total of 0.
Json pagina(const Json& reply);

// What a server-paged list shows of its last good page.
struct PageState {
    Json rows = Json::array();
    int currentPage = 1;
    int lastPage = 1;
    long long total = 0;
};

// Takes a `pagina` into `state` in this order: the rows, then `current_page`,
// `last_page` and `total` of `meta`. Each number must be a JSON integer (2.0 and "2" are
// none); with `numbersRequired` a missing one is a failure too, else it keeps a fallback
// (1, 1 and the rows' count). A failure throws JsonReadError and leaves what was already
// taken: new rows with the old page numbers, for one.
void tomarPagina(const Json& pagina, PageState& state, bool numbersRequired);

// A local list's rows: the reply when it is a list, else its `data` when that is a list,
// else none; entries that are no objects are dropped, objects are copied with text keys.
Json listaLocal(const Json& reply);

// The record of a single read: the reply's `wrapperKey` member when it is there and not
// null (and a key is given), else the reply itself. Anything but an object throws
// JsonReadError.
Json registro(const Json& reply, std::string_view wrapperKey = {});

}  // namespace record_replies

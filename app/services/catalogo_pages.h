#pragma once

// Reply shapes shared by the catalogue's master-record clients.

#include "core/json.h"

namespace catalogo_pages {

// Paginator layout (categories, units, attributes): an object with `data` gives that
// `data` as it came and the whole reply as `meta`; a bare array gives page 1 of 1 with
// its length; anything else fails the read (JsonReadError "Respuesta inválida del
// servidor"), never an empty page, and so do rows that are no records.
Json normalizarPaginador(const Json& reply);
// Resource layout (brands): `data` must be an array; `meta` is the reply's own `meta`
// object, else page 1 of 1 with the row count. A bare array as above; anything else,
// or rows that are no records, fails the read as above.
Json normalizarRecurso(const Json& reply);
// The reply of a read (GET one record): an object, else a type error. Never a write's
// reply: a 2xx to a write is stored whatever its body (postStored, RecordService).
Json objetoLeido(const Json& reply);

}  // namespace catalogo_pages

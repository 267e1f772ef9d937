#pragma once

#include <optional>

#include <QByteArray>

#include "core/json.h"

// The product export's reply, read into the rows the export's writers need: the products
// of a bare list or of `productos`, each holding only the fields a file shows (the rest
// of a record is dropped as it is parsed, so a 50,000-product reply never stands in memory
// as a whole tree). Values, their number kinds and key order are as parsed. Anything
// other than those two shapes gives an empty list; text that is not JSON gives nothing.
std::optional<Json> readProductExportRows(const QByteArray& body);

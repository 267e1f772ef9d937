#pragma once

#include <optional>

#include <QByteArray>

#include "documents/product_export_table.h"

// The product export's reply, read straight into the table the export's files are written
// from: the products of a bare list or of `productos`. Only the fields a file shows are
// kept while a product is read, and each product becomes its row of cell texts at once, so
// a 50,000-product reply never stands in memory as a tree. Anything other than those two
// shapes gives an empty table; text that is not JSON gives nothing.
std::optional<ProductExportTable> readProductExportRows(const QByteArray& body);

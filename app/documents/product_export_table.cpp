/*
 * Turns product records into rows of text cells held in one shared buffer. `append` works out a
 * record's cells, then writes them one after another, each closed by a NUL, and notes the offsets
 * from which `cell` finds them again. Faulty records add no row but leave a message through
 * `fail`, and later records are still read. The files' order is computed on request as a list of
 * row numbers, so the rows themselves do not move.
 */
#include "documents/product_export_table.h"

#include <algorithm>
#include <stdexcept>

#include "core/json_cast.h"
#include "documents/export_cells.h"

std::string ProductExportTable::brandName(const Json& p) {
    // A brand sent as plain text instead of a map is skipped, not fatal: the file is
    // still useful without that one name.
    for (const char* key : {"marca", "marcas"}) {
        const Json& m = fieldOrNull(p, key);
        if (m.is_object()) {
            std::string name = export_cells::plainUtf8(fieldOrNull(m, "nombre"), "");
            if (!name.empty()) return name;
        }
    }
    std::string name = export_cells::plainUtf8(fieldOrNull(p, "marca_nombre"), "");
    return name.empty() ? std::string("-") : name;
}

void ProductExportTable::append(const Json& p) {
    using namespace export_cells;
    if (!p.is_object()) {
        fail("una fila no es un objeto");
        return;
    }
    // The cells are completed before the buffer is touched, so an exception while reading a field
    // leaves no half-written row.
    std::array<std::string, kColumns> cells;
    try {
        std::string creado = plainUtf8(fieldOrNull(p, "created_at"), "");
        // Only the part before the first 'T' is kept, which drops the time from a date and time; a
        // text without one stays whole.
        const size_t t = creado.find('T');
        if (t != std::string::npos) creado.resize(t);
        cells = {plainUtf8(fieldOrNull(p, "id"), ""),
                 plainUtf8(fieldOrNull(p, "nombre"), ""),
                 plainUtf8(fieldOrNull(p, "codigo_barra"), ""),
                 plainUtf8(fieldOrNull(p, "precio_compra"), "0"),
                 plainUtf8(fieldOrNull(p, "precio"), "0"),
                 plainUtf8(fieldOrNull(p, "existencias"), "0"),
                 nestedTextUtf8(p, "categorias", "nombre", "-"),
                 brandName(p),
                 nestedTextUtf8(p, "impuestos", "nombre", "-"),
                 plainUtf8(fieldOrNull(p, "descripcion"), ""),
                 std::move(creado)};
    } catch (const std::exception& e) {
        fail(e.what());
        return;
    }
    Row row;
    // Ends count from the row's start and exclude the NUL. Cells "7" and "Pan" are stored with
    // ends 1 and 5, so the second starts at 1 + 1 = 2.
    row.begin = text_.size();
    row.stock = stockKey(p);
    for (int c = 0; c < kColumns; ++c) {
        text_.append(cells[size_t(c)]);
        row.ends[size_t(c)] = uint32_t(text_.size() - row.begin);
        text_.push_back('\0');
    }
    rows_.push_back(row);
}

void ProductExportTable::fail(const std::string& why) {
    // An empty `fault_` means no fault, so an empty reason is replaced by a text.
    if (fault_.empty()) fault_ = why.empty() ? std::string("fila no válida") : why;
}

ProductExportTable ProductExportTable::fromRows(const Json& rows) {
    ProductExportTable table;
    if (!rows.is_array()) {
        table.fail("la lista de filas no es una lista");
        return table;
    }
    for (const Json& r : rows) table.append(r);
    return table;
}

// The row and column must exist, as neither is checked. The view points into the shared buffer, so
// a later `append` may invalidate it.
std::string_view ProductExportTable::cell(size_t row, int column) const {
    const size_t begin = cellBegin(row, column);
    const size_t end = rows_[row].begin + rows_[row].ends[size_t(column)];
    return std::string_view(text_).substr(begin, end - begin);
}

std::vector<uint32_t> ProductExportTable::orderByStock() const {
    std::vector<uint32_t> order(rows_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = uint32_t(i);
    std::stable_sort(order.begin(), order.end(),
                     [this](uint32_t a, uint32_t b) { return rows_[a].stock < rows_[b].stock; });
    return order;
}

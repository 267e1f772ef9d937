#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"

// The product export's rows as its files show them: each product's eleven cells, worked
// out once as UTF-8 texts in one shared buffer, and its stock as the sort key. A 50,000-
// product export fits in a few megabytes, where the records as JSON trees took several
// times the size of the reply.
//
// A record the files cannot show (not an object, a category that is not a map…) is not
// dropped in silence: the table keeps the first such fault, and writing it then fails.
class ProductExportTable {
public:
    static constexpr int kColumns = 11;

    // Adds one product record; a record that cannot be shown becomes the table's fault.
    void append(const Json& producto);
    // Records a fault found while reading (the first one wins).
    void fail(const std::string& why);
    // The table of a list of records, as the writers of JSON rows use it.
    static ProductExportTable fromRows(const Json& rows);

    size_t size() const { return rows_.size(); }
    // Neither rows nor a fault: there is nothing to export.
    bool empty() const { return rows_.empty() && fault_.empty(); }
    const std::string& fault() const { return fault_; }

    // The cell's text; the pointer is NUL-terminated.
    std::string_view cell(size_t row, int column) const;
    const char* cellText(size_t row, int column) const { return text_.data() + cellBegin(row, column); }
    double stock(size_t row) const { return rows_[row].stock; }
    // The row order of the files: by stock, lowest first; rows of equal stock keep theirs.
    std::vector<uint32_t> orderByStock() const;

    // The brand's name a row shows: marca.nombre, marcas.nombre, marca_nombre, else "-".
    static std::string brandName(const Json& producto);

private:
    struct Row {
        size_t begin = 0;                          // the first cell's offset in text_
        std::array<uint32_t, kColumns> ends{};     // each cell's end, from begin (its NUL)
        double stock = 0;
    };
    size_t cellBegin(size_t row, int column) const {
        const Row& r = rows_[row];
        return r.begin + (column == 0 ? 0 : r.ends[size_t(column - 1)] + 1);
    }

    std::string text_;
    std::vector<Row> rows_;
    std::string fault_;
};

#include "services/productos_export_rows.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

// Everything the product CSV and XLSX writers read of a product.
bool exportedProductField(const std::string& key) {
    static const char* const kFields[] = {"id",          "nombre",      "codigo_barra", "precio_compra", "precio",
                                          "existencias", "categorias",  "marca",        "marcas",        "marca_nombre",
                                          "impuestos",   "descripcion", "created_at"};
    for (const char* f : kFields)
        if (key == f) return true;
    return false;
}

// Parser events in, table rows out. Values the file does not show are skipped without
// being built; the kept fields of the product being read are built as JSON, as the
// whole-tree parse would have built them (the same number kinds, key order and, for a
// repeated key, the last value in the first one's place).
class ExportReplyReader {
public:
    explicit ExportReplyReader(ProductExportTable& table) : table_(table) {}

    bool null() {
        return scalar([] { return Json(); });
    }
    bool boolean(bool v) {
        return scalar([v] { return Json(v); });
    }
    bool number_integer(Json::number_integer_t v) {
        return scalar([v] { return Json(v); });
    }
    bool number_unsigned(Json::number_unsigned_t v) {
        return scalar([v] { return Json(v); });
    }
    bool number_float(Json::number_float_t v, const std::string&) {
        return scalar([v] { return Json(v); });
    }
    bool string(std::string& v) {
        return scalar([&v] { return Json(std::move(v)); });
    }
    bool binary(Json::binary_t&) {
        return scalar([] { return Json(); });  // JSON text has none
    }
    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(std::string& k) {
        const Frame& top = stack_.back();
        if (top.kind == Kind::RootObject) {
            keepNext_ = k == "productos";
            // A later "productos" replaces an earlier one, as in the parsed tree.
            if (keepNext_) table_ = ProductExportTable();
        } else if (top.kind == Kind::Product) {
            keepNext_ = exportedProductField(k);
            if (keepNext_) key_ = std::move(k);
        } else if (top.kind == Kind::Built) {
            key_ = std::move(k);
        }
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception&) {
        return false;
    }

private:
    enum class Kind { RootObject, Products, Product, Built, Skipped };
    struct Frame {
        Kind kind;
        Json* json = nullptr;  // the container being built (Product, Built)
    };

    // Where the next value goes: into `*slot` when it is built, else nowhere.
    enum class Dest { Root, ProductsList, Element, Build, Drop };
    Dest dest(Json** slot) {
        if (stack_.empty()) return Dest::Root;
        Frame& top = stack_.back();
        switch (top.kind) {
        case Kind::RootObject:
            return keepNext_ ? Dest::ProductsList : Dest::Drop;
        case Kind::Products:
            return Dest::Element;
        case Kind::Product:
            if (!keepNext_) return Dest::Drop;
            *slot = &(*top.json)[key_];
            return Dest::Build;
        case Kind::Built:
            if (top.json->is_array()) {
                top.json->push_back(Json());
                *slot = &top.json->back();
            } else {
                *slot = &(*top.json)[key_];
            }
            return Dest::Build;
        case Kind::Skipped:
            break;
        }
        return Dest::Drop;
    }

    template <class Make>
    bool scalar(Make make) {
        Json* slot = nullptr;
        switch (dest(&slot)) {
        case Dest::Build:
            *slot = make();
            break;
        case Dest::Element:
            table_.fail("una fila no es un objeto");
            break;
        default:  // a scalar root or "productos": no products; a dropped field
            break;
        }
        keepNext_ = false;
        return true;
    }

    bool open(bool object) {
        Json* slot = nullptr;
        const Dest d = dest(&slot);
        keepNext_ = false;
        switch (d) {
        case Dest::Root:
            stack_.push_back({object ? Kind::RootObject : Kind::Products});
            break;
        case Dest::ProductsList:
            stack_.push_back({object ? Kind::Skipped : Kind::Products});
            break;
        case Dest::Element:
            if (object) {
                product_ = Json::object();
                stack_.push_back({Kind::Product, &product_});
            } else {
                table_.fail("una fila no es un objeto");
                stack_.push_back({Kind::Skipped});
            }
            break;
        case Dest::Build:
            *slot = object ? Json::object() : Json::array();
            stack_.push_back({Kind::Built, slot});
            break;
        case Dest::Drop:
            stack_.push_back({Kind::Skipped});
            break;
        }
        return true;
    }

    bool close() {
        const Kind kind = stack_.back().kind;
        stack_.pop_back();
        if (kind == Kind::Product) {
            table_.append(product_);
            product_ = Json();
        }
        return true;
    }

    ProductExportTable& table_;
    std::vector<Frame> stack_;
    Json product_;
    std::string key_;
    bool keepNext_ = false;
};

}  // namespace

std::optional<ProductExportTable> readProductExportRows(const QByteArray& body) {
    const std::string_view text(body.constData(), size_t(body.size()));
    if (vok::json::nestedDeeperThan(text)) return std::nullopt;
    ProductExportTable table;
    ExportReplyReader reader(table);
    if (!Json::sax_parse(text.begin(), text.end(), &reader)) return std::nullopt;
    return table;
}

#include "services/productos_export_rows.h"

#include <string_view>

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

}  // namespace

std::optional<Json> readProductExportRows(const QByteArray& body) {
    const std::string_view text(body.constData(), size_t(body.size()));
    if (vok::json::nestedDeeperThan(text)) return std::nullopt;
    enum class Root { Unknown, List, Object } root = Root::Unknown;
    // The parser reports each value with its depth: the root at 0. In a bare list the
    // products sit at 1 and their fields at 2; under "productos" one level deeper.
    const Json::parser_callback_t keep = [&root](int depth, Json::parse_event_t event, Json& parsed) {
        using Event = Json::parse_event_t;
        if (depth == 0 && root == Root::Unknown) {
            if (event == Event::array_start) root = Root::List;
            else if (event == Event::object_start) root = Root::Object;
        }
        if (event != Event::key) return true;
        const std::string& key = parsed.get_ref<const std::string&>();
        if (root == Root::List) return depth != 2 || exportedProductField(key);
        if (root == Root::Object) {
            if (depth == 1) return key == "productos";
            return depth != 3 || exportedProductField(key);
        }
        return true;
    };
    Json parsed = Json::parse(text.begin(), text.end(), keep, false);
    if (parsed.is_discarded()) return std::nullopt;
    if (parsed.is_array()) return parsed;
    if (parsed.is_object()) {
        auto it = parsed.find("productos");
        if (it != parsed.end() && it->is_array()) return std::move(*it);
    }
    return Json::array();
}

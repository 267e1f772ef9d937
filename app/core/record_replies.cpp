/*
 * Turns decoded JSON replies into the shapes the record screens read, and throws when a reply is
 * of the wrong kind. A list usually takes two steps: pagina, paginaConMeta or paginaContable
 * builds an object with `data` and `meta`, then tomarPagina or tomarPaginaContable checks it and
 * writes it into a PageState. leerPagina does both at once and returns a fresh state. Single
 * records go through the registro functions, which choose between the reply and a member inside
 * it. Nothing is kept between calls; the one thing changed is the PageState passed in.
 */
#include "core/record_replies.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/json_cast.h"
#include "models/json_readers.h"

namespace record_replies {

namespace {

Json paginaUnica(Json rows) {
    // Counted before `rows` is moved from below: three rows give page 1 of 1 with a total of 3.
    const auto n = static_cast<long long>(rows.size());
    return Json{{"data", std::move(rows)}, {"meta", Json{{"current_page", 1}, {"last_page", 1}, {"total", n}}}};
}

// One page number of `meta`, as a JSON integer that fits an int.
long long numeroDePagina(const Json& meta, const char* key, bool required, long long fallback) {
    // A missing key and an explicit null look the same here: both take the fallback, or are
    // reported as "falta" when the number is required.
    const Json& v = fieldOrNull(meta, key);
    if (v.is_null() && !required) return fallback;
    const std::optional<qint64> n = json_readers::jsonInteger(v);
    if (!n) {
        throw JsonReadError(QStringLiteral("el número de página \"%1\" no es un entero (%2)")
                                .arg(QString::fromLatin1(key), v.is_null() ? QStringLiteral("falta")
                                                                           : json_readers::kindName(v)));
    }
    return *n;
}

// Holds a number at the limits of int instead of letting the cast wrap: 3000000000 becomes
// 2147483647.
int comoInt(long long v) {
    return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

Json pagina(const Json& reply) {
    // `{"data": [a], "current_page": 2}` gives a `meta` whose current_page is 2. The kind of
    // `data` is not tested here, so a null or a text gets through and fails later in tomarPagina.
    if (reply.is_object() && reply.contains("data")) return Json{{"data", reply["data"]}, {"meta", reply}};
    if (reply.is_array()) return paginaUnica(reply);
    json_readers::failInvalidReply();
}

Json paginaConMeta(const Json& reply) {
    const Json& page = json_readers::objectReply(reply);
    const Json& data = fieldOrNull(page, "data");
    const Json& meta = fieldOrNull(page, "meta");
    if (!meta.is_null() && !meta.is_object())
        throw JsonReadError(QStringLiteral("los datos de la página no son un objeto"));
    // The empty list matters because tomarPagina refuses a null `data`. The empty `meta` passes
    // its object test too, and then either takes the fallbacks or fails on current_page, depending
    // on numbersRequired.
    return Json{{"data", data.is_null() ? Json::array() : data}, {"meta", meta.is_null() ? Json::object() : meta}};
}

PageState leerPagina(const Json& reply, int requested, const QString& notAList) {
    Json rows = Json::array();
    // Both page numbers start from the requested one, so a reply without `meta` to a request for
    // page 3 reads as page 3 of 3 with a total of 0.
    long long current = requested, last = requested, total = 0;
    if (reply.is_object()) {
        if (const Json* data = json_readers::field(reply, "data")) {
            if (!data->is_array()) throw JsonReadError(notAList);
            rows = json_readers::recordRows(*data);
        }
        const Json* meta = json_readers::field(reply, "meta");
        if (meta && meta->is_object()) {
            current = json_readers::pageNumberOr(*meta, "current_page", current);
            last = json_readers::pageNumberOr(*meta, "last_page", last);
            total = json_readers::pageNumberOr(*meta, "total", total);
        }
    } else if (reply.is_array()) {
        rows = json_readers::recordRows(reply);
    } else {
        json_readers::failInvalidReply();
    }
    // Built only once everything has been read, so a throw above hands the caller no half-filled
    // page.
    PageState p;
    p.rows = std::move(rows);
    // Clamped while still 64 bits wide, so the value fits an int before the cast; a page 0 becomes
    // 1.
    p.currentPage = int(std::clamp(current, 1LL, 1000000000LL));
    p.lastPage = int(std::clamp(last, 1LL, 1000000000LL));
    p.total = std::max(0LL, total);
    return p;
}

void tomarPagina(const Json& pagina, PageState& state, bool numbersRequired) {
    const Json& rows = fieldOrNull(pagina, "data");
    if (!rows.is_array()) throw JsonReadError(QStringLiteral("la lista de registros no es una lista"));
    // Called for its check alone: it throws on rows that are no records, before `state` is touched
    // in either mode.
    json_readers::recordRows(rows);
    const Json& meta = fieldOrNull(pagina, "meta");
    if (!meta.is_object()) throw JsonReadError(QStringLiteral("los datos de la página no son un objeto"));
    if (numbersRequired) {
        // Taken one by one: what came before a bad number stays.
        state.rows = rows;
        // With `{"current_page": 2, "last_page": "9"}` the new rows and page 2 are stored, then
        // the text "9" throws and the old lastPage and total remain.
        state.currentPage = comoInt(numeroDePagina(meta, "current_page", true, 1));
        state.lastPage = comoInt(numeroDePagina(meta, "last_page", true, 1));
        state.total = numeroDePagina(meta, "total", true, 0);
        return;
    }
    // All or nothing.
    const long long current = numeroDePagina(meta, "current_page", false, 1);
    const long long last = numeroDePagina(meta, "last_page", false, 1);
    const long long total = numeroDePagina(meta, "total", false, static_cast<long long>(rows.size()));
    // First write of this mode: all three numbers have been read by now, so a bad `total` leaves
    // the old rows in place as well.
    state.rows = rows;
    state.currentPage = comoInt(current);
    state.lastPage = comoInt(last);
    state.total = total;
}

Json listaLocal(const Json& reply) {
    const Json* list = nullptr;
    if (reply.is_array()) list = &reply;
    else if (reply.is_object() && reply.contains("data") && reply["data"].is_array()) list = &reply["data"];
    if (!list) json_readers::failInvalidReply();
    Json out = Json::array();
    // `[{"id": 1}, 5]` gives one row; the number is skipped.
    for (const Json& entry : json_readers::recordsAmong(*list)) out.push_back(normalizeJson(entry));
    return out;
}

Json registro(const Json& reply, std::string_view wrapperKey) {
    const Json* record = &reply;
    if (!wrapperKey.empty()) {
        const Json& inner = fieldOrNull(reply, wrapperKey);
        // Only a missing or null wrapper falls back to the whole reply. A wrapper holding a text
        // is chosen here and then fails the object test below.
        if (!inner.is_null()) record = &inner;
    }
    if (!record->is_object())
        throw JsonReadError(QStringLiteral("la respuesta no es un objeto (%1)").arg(json_readers::kindName(*record)));
    return normalizeJson(*record);
}

// Keys of a decoded reply are text already, and a JSON object holds each key once, so
// "normalised" is a plain copy here (rebuilding a wide object key by key would cost the
// square of its width).
Json paginaContable(const Json& reply) {
    // The object's `data` is not examined here; tomarPaginaContable tests it when the page is
    // taken.
    if (reply.is_object()) return reply;
    if (!reply.is_array()) json_readers::failInvalidReply();
    return Json{{"data", reply}, {"meta", Json::object()}, {"links", Json::object()}};
}

Json mapaEstricto(const Json& reply) { return asStringKeyedMap(reply); }

void tomarPaginaContable(const Json& pagina, PageState& state) {
    const Json& rows = fieldOrNull(pagina, "data");
    const Json& metaValue = fieldOrNull(pagina, "meta");
    // A named object that outlives the call, so `meta` can be a reference in both cases and the
    // page's own `meta` is not copied.
    static const Json emptyMeta = Json::object();
    const Json& meta = metaValue.is_object() ? metaValue : emptyMeta;
    // recordRows finishes, or throws, before the assignment, so refused rows leave the whole state
    // as it was.
    state.rows = json_readers::recordRows(rows);
    state.currentPage = comoInt(json_readers::pageNumberOr(meta, "current_page", 1));
    state.lastPage = comoInt(json_readers::pageNumberOr(meta, "last_page", 1));
    state.total = json_readers::pageNumberOr(meta, "total", 0);
}

Json registroEdicion(const Json& reply) {
    const Json& inner = fieldOrNull(json_readers::objectReply(reply), "data");
    // Any non-null `data` is chosen, whatever its kind: `{"data": "x", "id": 4}` fails below,
    // while registroVista returns that whole reply.
    const Json& record = inner.is_null() ? reply : inner;
    return json_readers::objectReply(record);
}

Json registroVista(const Json& reply) {
    const Json& inner = fieldOrNull(json_readers::objectReply(reply), "data");
    if (inner.is_object()) return inner;
    return reply;
}

// With recordKey "planilla", `{"data": [{"planilla": {"id": 5}}]}` takes three steps: into `data`,
// into the list's one element, into `planilla`. `{"id": 5}` holds none of the keys, so the loop
// stops there.
Json desenvolver(const Json& reply, std::string_view recordKey) {
    Json current = reply;
    for (int step = 0; step < 8; ++step) {
        if (current.is_array()) {
            // An empty list or one of several elements has no single record to choose, so it is
            // returned as the result.
            if (current.size() != 1) break;
            Json inner = current[0];
            current = std::move(inner);
        } else if (current.is_object()) {
            const Json* next = nullptr;
            // The order decides: an object holding both `data` and `result` follows `data`, and a
            // null `data` is passed over for the next key.
            for (std::string_view key : {std::string_view("data"), recordKey, std::string_view("result")}) {
                const Json& v = fieldOrNull(current, key);
                if (!v.is_null()) {
                    next = &v;
                    break;
                }
            }
            if (!next) break;
            // `next` points inside `current`, so the value is copied out before its parent is
            // replaced.
            Json inner = *next;
            current = std::move(inner);
        } else {
            break;
        }
    }
    return current;
}

Json registroEnvuelto(const Json& reply, std::string_view recordKey) {
    const Json record = desenvolver(reply, recordKey);
    if (!record.is_object()) throw JsonReadError(QStringLiteral("Respuesta no es un objeto JSON"));
    return normalizeJson(record);
}

std::optional<qint64> parseId(const Json& value) {
    if (value.is_null()) return std::nullopt;
    // Integers are taken before the branch for fractions, since a double cannot hold every 64-bit
    // id exactly.
    if (auto n = json_readers::jsonInteger(value)) return n;
    if (value.is_number_float()) {
        const double d = std::trunc(value.get<double>());
        // Beyond 64 bits (or not finite) there is no id to read.
        if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18) return std::nullopt;
        // The bound 9.2e18 lies just under 2^63 (about 9.223e18), so the cast stays in range.
        // Truncation goes towards zero: -7.9 gives -7.
        return static_cast<qint64>(d);
    }
    return json_readers::parseInteger(json_readers::textForm(value));
}

}  // namespace record_replies

#pragma once

// A list request's query, built key by key in the order the keys are added (the backend
// and the tests see that order), with the rule the list filters share written once: a
// filter whose value is empty stays out ("all" goes as it is).

#include <QString>

#include "core/http_client.h"
#include "core/json.h"

// What a read says of a reply of the wrong kind.
inline constexpr const char* kServidorRespuestaInvalida = "Respuesta invalida del servidor";

class ListQuery {
public:
    ListQuery& add(const char* key, const QString& value) {
        items_.append({QString::fromLatin1(key), value});
        return *this;
    }
    ListQuery& ifSet(const char* key, const QString& value) { return value.isEmpty() ? *this : add(key, value); }
    // A chooser's value: out when empty or "all" (no choice made).
    ListQuery& ifChosen(const char* key, const QString& value) {
        return value == QLatin1String("all") ? *this : ifSet(key, value);
    }
    QueryItems take() { return std::move(items_); }

private:
    QueryItems items_;
};

// The branch documents' lists (purchases, returns): `page`, `per_page` 20, then `busqueda`,
// `sucursal`, `orden` and `estado` when set.
QueryItems documentListQuery(int page, const QString& busqueda, const QString& sucursal, const QString& orden,
                             const QString& estado);

// A list reply's body: one labelled JSON that did not decode arrives as its text and is
// a failed read (JsonReadError "la respuesta del servidor no se pudo leer"), never a page.
Json decodedListBody(HttpResponse&& reply);
// A page's reply: an object as it is; a bare list as page `page` of one ({"data": the list,
// "meta": {"current_page": page, "last_page": 1, "total": its length}}); anything else fails
// (std::runtime_error "Respuesta invalida del servidor").
Json pageOrList(Json&& reply, int page);

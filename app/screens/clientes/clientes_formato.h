#pragma once

#include "utils/placeholder_picture.h"

// What the customer screens read out of a customer record and how they word it, apart
// from the widgets: money, the photo address, the page of a list reply and the texts of
// a failed save.

#include <exception>
#include <optional>

#include <QPixmap>
#include <QString>

#include "core/json.h"
#include "core/record_replies.h"

namespace clientes {

inline const char* const kPlaceholderAsset = kPlaceholderPictureAsset;

// The text of a member, empty when it is missing or null.
QString texto(const Json& obj, const char* key);
// The member's text, or "-" when it is missing, null or empty.
QString textoOGuion(const Json& obj, const char* key);
// A number taken directly, a numeric text read as one; anything else none.
std::optional<double> numero(const Json* value);
// "L. " and two decimals without thousands separators (dineroSimple); what does not read
// is 0.
QString dinero(const Json* value);
// The detail's money: the text read as a number gives "L. " and two decimals; a text
// that does not read is shown as it is.
QString formatMoney(const QString& text);
// `mayorista` is set for true, 1, "1" and the text "true" (any case): a flag the backend wrote
// as text must not be sent back cleared by an edit.
bool esMayorista(const Json* value);
// Credit and balance for the edit form: a numeric text with two decimals, any other
// text unchanged, "0.00" when missing or empty.
QString dosDecimales(const Json* value);


// One page of a "/clientes" reply, read as record_replies::leerPagina reads it; a `meta`
// that is not an object also throws JsonReadError.
record_replies::PageState leerPagina(const Json& reply, int requestedPage);

// The label a 422 message names its field with; `edicion` adds "credito".
QString labelForField(const QString& key, bool edicion);
// The text of a failed save (the forms' toast).
QString friendlyError(const std::exception& error, bool edicion);

}  // namespace clientes

#pragma once

#include <exception>

#include <QString>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "core/write_reply.h"

// What the damaged-stock screens share besides the record itself.
namespace damaged_stock_texto {

// The backend's `message` of a reply, empty when it has none.
QString mensajeDe(const Json& reply);
// A refused write: its `message`, else "Solicitud rechazada (<status>)".
QString rechazo(const WriteReply& reply);
// Why a write did not go through, empty when it did: any 2xx went through, even with an
// empty or unreadable body; another status gives its `message`, else
// "Solicitud rechazada (<status>)".
QString fallaEscritura(const WriteReply& reply);
// A coloured chip: the text in white 12-point letters on `color` ("#RRGGBB").
QLabel* makeChip(const QString& text, const QString& color, QWidget* parent);

}  // namespace damaged_stock_texto

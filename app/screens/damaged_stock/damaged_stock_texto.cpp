/*
 * Turns the reply to a write into the text the user is shown, and builds a coloured chip label.
 * The reply helpers build on each other: fallaEscritura() lets a 2xx pass and hands the rest to
 * rechazo(), which takes its text from mensajeDe() or falls back to the status.
 */
#include "screens/damaged_stock/damaged_stock_texto.h"

#include <QLabel>

#include "core/api_error.h"
#include "core/json_cast.h"
#include "models/damaged_stock_model.h"
#include "models/json_readers.h"

namespace damaged_stock_texto {

// An absent `message` and a null one both come out as an empty string.
QString mensajeDe(const Json& reply) {
    const Json& m = fieldOrNull(reply, "message");
    if (m.is_null()) return {};
    return json_readers::textForm(m);
}

QString rechazo(const WriteReply& reply) {
    const QString m = mensajeDe(reply.data);
    // With status 422 and no message this reads "Solicitud rechazada (422)".
    return m.isEmpty() ? QStringLiteral("Solicitud rechazada (%1)").arg(reply.status) : m;
}

QString fallaEscritura(const WriteReply& reply) {
    // Any 2xx has moved the stock, whatever its body: telling it as a failure would
    // invite a second press that moves it again.
    if (reply.accepted()) return {};
    return rechazo(reply);
}

QLabel* makeChip(const QString& text, const QString& color, QWidget* parent) {
    auto* chip = new QLabel(text, parent);
    chip->setObjectName(QStringLiteral("DamagedChip"));
    const QColor c = damaged_stock_model::chipColor(color);
    chip->setProperty("chipColor", c.name(QColor::HexRgb).toUpper());
    // The selector must match the object name set above, or the chip loses its colours.
    chip->setStyleSheet(QStringLiteral("#DamagedChip { background: %1; color: white; font-size: 12pt; "
                                       "border-radius: 10px; padding: 2px 8px; }")
                            .arg(c.name(QColor::HexRgb)));
    chip->setAccessibleName(text);
    return chip;
}

}  // namespace damaged_stock_texto

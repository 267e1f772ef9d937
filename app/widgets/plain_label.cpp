/*
 * Builds a label fixed to plain text and applies a PlainLook to it, setting a font of its own only
 * for bold or scaled text.
 */
#include "widgets/plain_label.h"

#include <QLabel>

QLabel* makePlainLabel(const QString& text, QWidget* parent, const PlainLook& look) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(look.wrap);
    if (look.selectable) l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (look.bold || look.scale != 1.0) {
        QFont f = l->font();
        if (look.bold) f.setBold(true);
        // A scale of 1.5 turns 10 points into 15.
        if (look.scale != 1.0) f.setPointSizeF(f.pointSizeF() * look.scale);
        l->setFont(f);
    }
    if (look.muted) l->setProperty("variant", QStringLiteral("muted"));
    return l;
}

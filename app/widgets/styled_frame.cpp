/*
 * Gives frames a style sheet bound to their object name, so that a look such as a border stays on
 * the frame and isn't taken up by its children.
 */
#include "widgets/styled_frame.h"

#include <QFrame>

QFrame* makeStyledFrame(QWidget* parent, const QString& name, const QString& look, const QString& inside) {
    auto* frame = new QFrame(parent);
    setFrameLook(frame, name, look, inside);
    return frame;
}

void setFrameLook(QWidget* frame, const QString& name, const QString& look, const QString& inside) {
    frame->setObjectName(name);
    // Name "box" with look "border: none;" gives "#box { border: none; }", and rules for the
    // contents follow after it.
    QString sheet = QStringLiteral("#%1 { %2 }").arg(name, look);
    if (!inside.isEmpty()) sheet += QLatin1Char(' ') + inside;
    frame->setStyleSheet(sheet);
}

QString outlinedLook(int radius, const QString& color, const QString& background) {
    const QString outline = QStringLiteral("border: 1px solid %1; border-radius: %2px;").arg(color).arg(radius);
    return background.isEmpty() ? outline : QStringLiteral("background: %1; ").arg(background) + outline;
}

QFrame* makePanelCard(QWidget* parent, const QString& background) {
    auto* card = new QFrame(parent);
    card->setFrameShape(QFrame::StyledPanel);
    // The address makes the name unique among living cards, so one card's sheet doesn't match
    // another nested in it.
    const QString name = QStringLiteral("PanelCard%1").arg(quintptr(card));
    if (background.isEmpty()) card->setObjectName(name);
    else setFrameLook(card, name, QStringLiteral("background: %1; border-radius: 8px;").arg(background));
    return card;
}

/*
 * Loads the shipped picture or, when both paths fail, paints a substitute.
 */
#include "utils/placeholder_picture.h"

#include <QColor>
#include <QCoreApplication>
#include <QPainter>

#include "widgets/material_icons.h"

QPixmap placeholderPicture(int side) {
    const QString asset = QString::fromLatin1(kPlaceholderPictureAsset);
    QPixmap pm;
    // The first load that succeeds ends the test, so the file beside the program wins.
    if (pm.load(QCoreApplication::applicationDirPath() + QStringLiteral("/data/") + asset) ||
        pm.load(QStringLiteral(":/") + asset))
        return pm;
    pm = QPixmap(side, side);
    pm.fill(QColor(QStringLiteral("#eeeeee")));
    QPainter p(&pm);
    // The symbol's size is half the side, at least 8: 64 gives 32.
    p.setFont(MaterialIcons::font(qMax(8, side / 2)));
    p.setPen(QColor(QStringLiteral("#9e9e9e")));
    p.drawText(pm.rect(), Qt::AlignCenter, MaterialIcons::glyph(QStringLiteral("image")));
    return pm;
}

#include "widgets/material_icons.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include <QFontDatabase>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>

#include "utils/theme_style.h"

namespace {

struct Entry {
    const char* name;
    char32_t code;
};

constexpr qsizetype kMadeIconsBound = 1024;

QHash<QString, QIcon>& madeIcons() {
    static QHash<QString, QIcon> made;
    return made;
}

// Pixmaps go while the application that made them still stands.
void forgetMadeIcons() { madeIcons().clear(); }

constexpr Entry kIcons[] = {
#include "widgets/material_icons_table.inc"
};

QPixmap paintGlyph(const QString& text, const QColor& color, int px, qreal dpr) {
    QPixmap pm(QSize(px, px) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(color);
    p.setFont(MaterialIcons::font(px));
    p.drawText(QRect(0, 0, px, px), Qt::AlignCenter, text);
    return pm;
}

}  // namespace

namespace MaterialIcons {

QString family() { return QStringLiteral("Material Icons"); }

char32_t codepoint(const QString& name) {
    const QByteArray key = name.toLatin1();
    const auto* begin = std::begin(kIcons);
    const auto* end = std::end(kIcons);
    const auto* it = std::lower_bound(begin, end, key.constData(), [](const Entry& e, const char* k) {
        return std::strcmp(e.name, k) < 0;
    });
    if (it == end || std::strcmp(it->name, key.constData()) != 0) return 0;
    return it->code;
}

QString glyph(const QString& name) {
    const char32_t cp = codepoint(name);
    if (cp == 0) return {};
    return QString::fromUcs4(&cp, 1);
}

QFont font(int pixelSize) {
    ensureAppFonts();
    QFont f(family());
    f.setPixelSize(pixelSize);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QIcon icon(const QString& name, const QColor& color, int pixelSize) {
    const QString text = glyph(name);
    if (text.isEmpty()) return QIcon();
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // One icon per name, colour and size for the whole run. Every screen asks for the same
    // few dozen, and Qt keeps each icon's drawn sizes in the application's pixmap cache
    // under the pixmap's identity: an icon painted anew for each screen filled that cache
    // with copies of the same pictures, screen after screen, and pushed out what was
    // worth keeping. The bound only guards against an unforeseen stream of colours.
    QHash<QString, QIcon>& made = madeIcons();
    const QString key = name + QLatin1Char('|') + QString::number(color.rgba(), 16) + QLatin1Char('|') +
                        QString::number(pixelSize) + QLatin1Char('|') + QString::number(dpr);
    if (const auto it = made.constFind(key); it != made.constEnd()) return *it;
    static bool forgetAtExit = (qAddPostRoutine(&forgetMadeIcons), true);
    (void)forgetAtExit;
    if (made.size() >= kMadeIconsBound) made.clear();
    QIcon result;
    result.addPixmap(paintGlyph(text, color, pixelSize, dpr), QIcon::Normal);
    QColor disabled = color;
    disabled.setAlphaF(0.38);
    result.addPixmap(paintGlyph(text, disabled, pixelSize, dpr), QIcon::Disabled);
    made.insert(key, result);
    return result;
}

}  // namespace MaterialIcons

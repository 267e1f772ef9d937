#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

// The Material icon font (assets/fonts/MaterialIcons-Regular.ttf): icons are named by their
// names in that font ("shopping_cart", "point_of_sale") and drawn as glyphs, so they follow
// the text colour and scale without blurring.
namespace MaterialIcons {

// The font family, once the font is registered (see ensureAppFonts in utils/theme_style.h).
QString family();

// The code point of an icon name, or 0 when the font has no icon of that name.
char32_t codepoint(const QString& name);

// The icon's glyph as text (empty for an unknown name), to put in a label in the icon font.
QString glyph(const QString& name);

// The icon font at a pixel size.
QFont font(int pixelSize);

// A QIcon painted from the glyph in one colour (normal and disabled states).
QIcon icon(const QString& name, const QColor& color, int pixelSize = 24);

}  // namespace MaterialIcons

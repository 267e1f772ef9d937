#pragma once

#include <QColor>
#include <QList>
#include <QPalette>
#include <QString>

// How the theme's three brand colours and its mode become the look of the whole
// application: a colour scheme derived from the primary colour (tinted surfaces, a lighter
// accent in dark mode), the Fusion style with a palette built from it, and one style sheet.
//
// Widgets ask for variants through the dynamic property "variant":
//   QPushButton  "primary" (filled with the primary colour), "text" (flat), "danger";
//   QLabel       "title", "subtitle", "muted", "error".
// A QLineEdit with the property "invalid" = true shows an error border.
// The brand colours before the backend's own arrive (ARGB).
inline constexpr quint32 kDefaultPrimaryArgb = 0xFF4B0082;
inline constexpr quint32 kDefaultSecondaryArgb = 0xFF2196F3;
inline constexpr quint32 kDefaultTertiaryArgb = 0xFF4CAF50;

struct ThemeColors {
    bool dark = false;
    QColor primary;            // the brand colour as chosen (app bar, filled buttons)
    QColor onPrimary;          // text and icons on `primary`
    QColor appBar;             // the app bar: the brand colour itself in both modes
    QColor onAppBar;           // the app bar's icons and title
    QColor accent;             // the primary colour as readable on the surfaces of the mode
    QColor primaryContainer;   // soft fill for selections
    QColor onPrimaryContainer;
    QColor secondary;
    QColor tertiary;
    QColor background;         // window
    QColor surface;            // cards, dialogs, fields
    QColor surfaceHigh;        // menus, tool tips, raised cards
    QColor surfaceVariant;     // headers, tonal buttons
    QColor outline;
    QColor text;
    QColor textMuted;
    QColor error;
    QColor success;
    QColor tableHeader;    // heading rows of tables and their pager bars, in every screen
    QColor onTableHeader;  // text and icons on `tableHeader`
};

// One colour pair the theme puts on screen: a foreground over a background, and
// whether the foreground is text (4.5:1 needed) or an icon or mark (3:1).
struct ThemeColourPair {
    QString name;
    QColor foreground;
    QColor background;
    bool text = true;
};
// Every pair of the scheme that the style sheet, the palette and the shared widgets use.
QList<ThemeColourPair> themeColourPairs(const ThemeColors& colors);

// Neutral icons on the mode's surfaces (the back arrow, the buttons' icons).
QColor themeIconColor();

// Registers the shipped fonts (Inter regular and bold, the Material icon font) once.
void ensureAppFonts();
// The application's text font family.
QString appFontFamily();

ThemeColors themeColors(quint32 primary, quint32 secondary, quint32 tertiary, bool dark);

// The scheme last applied to the application (light defaults before the first one).
const ThemeColors& currentThemeColors();

QPalette buildPalette(const ThemeColors& colors);
QString buildStyleSheet(const ThemeColors& colors);

// Fusion style, palette, style sheet and the application font, for the whole QApplication.
void applyThemeToApplication(const ThemeColors& colors);

// A colour as a style-sheet value: "#rrggbb", or rgba(...) when not opaque.
QString cssColor(const QColor& color);

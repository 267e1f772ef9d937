/*
 * Turns three brand colours and a dark flag into a full colour set, and that set into a Qt palette
 * and a style sheet. themeColors derives tones from the primary colour, then corrects those that
 * read badly on their backgrounds; the builders take the finished set and change nothing in it.
 * applyThemeToApplication loads the fonts, sets style and font once, stores the set and applies
 * both results. The stored set is one shared static, which currentThemeColors and themeIconColor
 * read; until the first apply it holds the default light scheme.
 */
#include "utils/theme_style.h"

#include <algorithm>

#include <QApplication>
#include <QFontDatabase>
#include <QStyle>
#include <QStyleFactory>

#include "core/app_paths.h"
#include "utils/contrast.h"

namespace {

// Keeps the seed's hue, replaces its lightness outright and multiplies its saturation; the seed's
// alpha is dropped. A seed of saturation 0.5 with lightness 0.975 and satScale 0.4 gives
// saturation 0.2 at lightness 0.975, nearly white with a trace of the hue.
QColor tone(const QColor& seed, double lightness, double satScale = 1.0) {
    float h = 0, s = 0, l = 0, a = 1;
    seed.toHsl().getHslF(&h, &s, &l, &a);
    if (h < 0) h = 0;  // achromatic seeds have no hue
    return QColor::fromHslF(h, std::clamp(s * satScale, 0.0, 1.0), std::clamp(lightness, 0.0, 1.0));
}

// Linear blend of each channel: t 0 gives a, t 1 gives b, and black to white at 0.55 gives 0.55 on
// each channel. The result is opaque whatever alpha came in, and t is expected within 0 and 1.
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, 1.0);
}

double luminance(const QColor& c) { return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF(); }

// Selected rows of lists and menus: white text on it in both modes.
QColor selectionColour(const ThemeColors& c) {
    // The dark mode's accent starts as a light tone on which white would be lost, so it is first
    // brought down to lightness 0.40. The light mode starts from the primary colour itself.
    return contrast::adjustedFor(c.dark ? tone(c.accent, 0.40) : c.primary, Qt::white);
}

// Filled danger buttons: the error colour dark enough for their white text.
QColor dangerFill(const ThemeColors& c) { return contrast::adjustedFor(c.error, Qt::white); }

// Built on first use, so no colour work runs during static initialisation. It is returned by
// reference because applyThemeToApplication overwrites it in place.
ThemeColors& applied() {
    static ThemeColors colors = themeColors(kDefaultPrimaryArgb, kDefaultSecondaryArgb, kDefaultTertiaryArgb, false);
    return colors;
}

}  // namespace

void ensureAppFonts() {
    static bool done = false;
    // A call made before the application object exists leaves `done` unset, so a later call still
    // loads the fonts. Once the loading has run it is not repeated, even if a file failed.
    if (done || !qGuiApp) return;
    done = true;
    // The system's fonts are read first: read after, a family the system also has (Inter,
    // Material Icons) would take the system's files in place of the program's own.
    QFontDatabase::families();
    for (const char* file : {"fonts/Inter-Regular.otf", "fonts/Inter-Bold.otf", "fonts/MaterialIcons-Regular.ttf"}) {
        const QString path = AppPaths::assetPath(QString::fromLatin1(file));
        // addApplicationFont gives -1 on failure. The loop goes on with the other files, and Qt
        // substitutes another font for a family that is missing.
        if (QFontDatabase::addApplicationFont(path) < 0) qDebug("No se pudo cargar la fuente %s", qPrintable(path));
    }
}

QString appFontFamily() { return QStringLiteral("Inter"); }

// An opaque colour becomes "#rrggbb". Otherwise the alpha is written as 0 to 255, which Qt style
// sheets accept: black with alpha 160 gives "rgba(0, 0, 0, 160)".
QString cssColor(const QColor& c) {
    if (c.alpha() == 255) return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// The order matters: tones come from the untouched seed first, the contrast corrections follow
// once all surfaces are known, and the text on filled parts is settled last against their
// corrected colours.
ThemeColors themeColors(quint32 primaryArgb, quint32 secondaryArgb, quint32 tertiaryArgb, bool dark) {
    ThemeColors t;
    t.dark = dark;
    QColor seed = QColor::fromRgba(primaryArgb);
    seed.setAlpha(255);  // the scheme is built from the opaque colour
    t.primary = seed;
    // The bar keeps the seed as given, while `primary` may still be lifted or adjusted below, so
    // the two can differ.
    t.appBar = seed;
    t.onPrimary = luminance(seed) > 0.6 ? QColor(0x1C, 0x1B, 0x1F) : QColor(Qt::white);
    t.secondary = QColor::fromRgba(secondaryArgb);
    t.tertiary = QColor::fromRgba(tertiaryArgb);
    if (!dark) {
        // A light seed cannot serve as text on white. Pure yellow has luminance 0.9278, so its
        // accent drops from lightness 0.5 to 0.35 with the same hue, while a seed below 0.5 is
        // used as it is.
        t.accent = luminance(seed) < 0.5 ? seed : tone(seed, 0.35);
        t.primaryContainer = tone(seed, 0.92);
        t.onPrimaryContainer = tone(seed, 0.18);
        // Large areas take a reduced saturation, here 0.4 of the seed's, so that they carry a tint
        // and not the full brand colour.
        t.background = tone(seed, 0.975, 0.4);
        t.surface = QColor(Qt::white);
        t.surfaceHigh = QColor(Qt::white);
        t.surfaceVariant = tone(seed, 0.94, 0.35);
        t.outline = tone(seed, 0.80, 0.15);
        t.text = QColor(0x1C, 0x1B, 0x1F);
        t.textMuted = QColor(0x5F, 0x5B, 0x66);
        t.error = QColor(0xD3, 0x2F, 0x2F);
        t.success = QColor(0x2E, 0x7D, 0x32);
    } else {
        t.accent = tone(seed, 0.80, 1.0);
        t.primaryContainer = tone(seed, 0.30);
        t.onPrimaryContainer = tone(seed, 0.90);
        // Dark surfaces are told apart by lightness: 0.075 for the background, then 0.115, 0.16
        // and 0.19. Keep that order when changing one, or raised parts sink into what lies below
        // them.
        t.background = tone(seed, 0.075, 0.25);
        t.surface = tone(seed, 0.115, 0.2);
        t.surfaceHigh = tone(seed, 0.16, 0.2);
        t.surfaceVariant = tone(seed, 0.19, 0.2);
        t.outline = tone(seed, 0.34, 0.12);
        t.text = QColor(0xE6, 0xE1, 0xE9);
        t.textMuted = QColor(0xB3, 0xAD, 0xBA);
        t.error = QColor(0xEF, 0x53, 0x50);
        t.success = QColor(0x66, 0xBB, 0x6A);
        // A very dark brand colour would vanish on the dark surfaces: lift the filled parts.
        if (luminance(seed) < 0.12) t.primary = tone(seed, 0.36);
    }
    // Colours the brand chose are kept where they read; where they do not, they are
    // moved just far enough: white on the heading rows, the accent and muted text on
    // the mode's surfaces, the text on filled buttons.
    t.tableHeader = contrast::adjustedFor(t.secondary.isValid() ? t.secondary : QColor(0x45, 0x5A, 0x64), Qt::white);
    // The secondary colour may carry alpha from its ARGB value; a heading row has to be opaque, or
    // what lies behind it would change the contrast of its text.
    t.tableHeader.setAlpha(255);
    t.onTableHeader = QColor(Qt::white);
    // Each pass starts from the result of the one before. This can work because the four surfaces
    // of one mode are all light or all dark, so the corrections pull the same way. A new surface
    // that carries such text belongs in this list.
    for (const QColor& bg : {t.background, t.surface, t.surfaceVariant, t.surfaceHigh}) {
        t.accent = contrast::adjustedFor(t.accent, bg);
        t.textMuted = contrast::adjustedFor(t.textMuted, bg);
        t.error = contrast::adjustedFor(t.error, bg);
        t.success = contrast::adjustedFor(t.success, bg);
    }
    // Chosen after the dark-mode lift of `primary`, since the lift can change which text colour
    // reads on it.
    t.onPrimary = contrast::readableOn(t.primary);
    t.onAppBar = contrast::readableOn(t.appBar);
    // If even the chosen text falls short of kText, the fill moves and the text stays. `onPrimary`
    // must therefore be set before this test.
    if (contrast::ratio(t.onPrimary, t.primary) < contrast::kText)
        t.primary = contrast::adjustedFor(t.primary, t.onPrimary);
    // Here the text moves and the container stays, because the container is also used as a
    // selection background.
    t.onPrimaryContainer = contrast::adjustedFor(t.onPrimaryContainer, t.primaryContainer);
    return t;
}

// Gives a reference to the shared set, whose contents change at the next apply; copy it to keep
// the old colours.
const ThemeColors& currentThemeColors() { return applied(); }

// Icons share the muted text colour, so the surface corrections in themeColors cover them too.
QColor themeIconColor() { return currentThemeColors().textMuted; }

// Lists the foreground and background pairs the theme draws: six for each of five backgrounds,
// then six single ones, 36 in all. The last value of a pair is true for text and false for icons.
QList<ThemeColourPair> themeColourPairs(const ThemeColors& c) {
    // The same mix as `fieldBg` in buildStyleSheet; change both together, or the pair describes a
    // field colour that is not drawn.
    const QColor field = c.dark ? mix(c.surface, c.surfaceVariant, 0.5) : c.surface;
    QList<ThemeColourPair> out;
    // The first element names the pair type, from which the braced ones after it take theirs.
    for (const auto& [name, bg] : {std::pair<QString, QColor>{QStringLiteral("fondo"), c.background},
                                   {QStringLiteral("superficie"), c.surface},
                                   {QStringLiteral("superficie alta"), c.surfaceHigh},
                                   {QStringLiteral("encabezado tonal"), c.surfaceVariant},
                                   {QStringLiteral("campo"), field}}) {
        out << ThemeColourPair{QStringLiteral("texto sobre ") + name, c.text, bg, true}
            << ThemeColourPair{QStringLiteral("texto tenue sobre ") + name, c.textMuted, bg, true}
            << ThemeColourPair{QStringLiteral("acento sobre ") + name, c.accent, bg, true}
            << ThemeColourPair{QStringLiteral("error sobre ") + name, c.error, bg, true}
            << ThemeColourPair{QStringLiteral("éxito sobre ") + name, c.success, bg, true}
            << ThemeColourPair{QStringLiteral("iconos sobre ") + name, c.textMuted, bg, false};
    }
    const QColor onBar = c.onAppBar;
    out << ThemeColourPair{QStringLiteral("botón relleno"), c.onPrimary, c.primary, true}
        << ThemeColourPair{QStringLiteral("selección"), c.onPrimaryContainer, c.primaryContainer, true}
        << ThemeColourPair{QStringLiteral("encabezado de tabla"), c.onTableHeader, c.tableHeader, true}
        << ThemeColourPair{QStringLiteral("iconos de la barra"), onBar, c.appBar, false}
        << ThemeColourPair{QStringLiteral("selección de lista"), Qt::white, selectionColour(c), true}
        << ThemeColourPair{QStringLiteral("botón de peligro"), Qt::white, dangerFill(c), true};
    return out;
}

// The palette reaches what the style sheet leaves unstyled, so both are built from the same set.
QPalette buildPalette(const ThemeColors& c) {
    QPalette p;
    const QColor highlight = selectionColour(c);
    // Active and inactive windows get equal colours, so nothing shifts when a window loses the
    // focus. The disabled group is filled separately below.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, c.background);
        p.setColor(group, QPalette::WindowText, c.text);
        p.setColor(group, QPalette::Base, c.surface);
        p.setColor(group, QPalette::AlternateBase, mix(c.surface, c.surfaceVariant, 0.55));
        p.setColor(group, QPalette::Text, c.text);
        p.setColor(group, QPalette::Button, c.surfaceVariant);
        p.setColor(group, QPalette::ButtonText, c.text);
        p.setColor(group, QPalette::BrightText, Qt::white);
        // selectionColour is made for white text, which is why HighlightedText can be white in
        // both modes.
        p.setColor(group, QPalette::Highlight, highlight);
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::ToolTipBase, c.surfaceHigh);
        p.setColor(group, QPalette::ToolTipText, c.text);
        p.setColor(group, QPalette::PlaceholderText, c.textMuted);
        p.setColor(group, QPalette::Link, c.accent);
        p.setColor(group, QPalette::LinkVisited, c.accent);
        // Light to Shadow are the shades that styles use for edges. lighter(130) multiplies the
        // HSV value by 1.3 and darker(150) divides it by 1.5, so a value of 0.6 becomes 0.4.
        p.setColor(group, QPalette::Light, c.dark ? c.surfaceVariant.lighter(130) : QColor(Qt::white));
        p.setColor(group, QPalette::Midlight, mix(c.surfaceVariant, c.outline, 0.3));
        p.setColor(group, QPalette::Mid, c.outline);
        p.setColor(group, QPalette::Dark, c.dark ? c.outline.darker(150) : c.outline.darker(130));
        p.setColor(group, QPalette::Shadow, QColor(0, 0, 0, c.dark ? 160 : 90));
    }
    QColor disabledText = c.text;
    // Disabled text is the normal text at 38 % opacity, so it fades towards whatever background it
    // stands on in either mode.
    disabledText.setAlphaF(0.38);
    p.setColor(QPalette::Disabled, QPalette::Window, c.background);
    // Base equals the window background here, so a disabled field loses its raised look.
    p.setColor(QPalette::Disabled, QPalette::Base, c.background);
    p.setColor(QPalette::Disabled, QPalette::Button, c.surfaceVariant);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    // A disabled selection takes the outline colour, so its text returns to the normal text colour
    // and not to white.
    p.setColor(QPalette::Disabled, QPalette::Highlight, c.outline);
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, c.text);
    p.setColor(QPalette::Disabled, QPalette::PlaceholderText, disabledText);
    return p;
}

// Colours become text once, then each block fills its numbered places from one arg call, in which
// %1 is the first argument wherever it stands in the rule. Add new values at the end or renumber
// the block. Between rules of equal weight the later one wins, so the order of the blocks counts.
QString buildStyleSheet(const ThemeColors& c) {
    const QString primary = cssColor(c.primary);
    const QString primaryHover = cssColor(c.dark ? c.primary.lighter(120) : c.primary.lighter(125));
    const QString primaryPressed = cssColor(c.primary.darker(115));
    const QString accent = cssColor(c.accent);
    const QString onPrimary = cssColor(c.onPrimary);
    const QString container = cssColor(c.primaryContainer);
    const QString onContainer = cssColor(c.onPrimaryContainer);
    const QString surface = cssColor(c.surface);
    const QString surfaceHigh = cssColor(c.surfaceHigh);
    const QString variant = cssColor(c.surfaceVariant);
    // Hover moves the tonal fill 12 % towards the accent, which darkens or lightens it as the mode
    // needs.
    const QString variantHover = cssColor(mix(c.surfaceVariant, c.accent, 0.12));
    const QString outline = cssColor(c.outline);
    const QString text = cssColor(c.text);
    const QString muted = cssColor(c.textMuted);
    const QString error = cssColor(c.error);
    // Translucent forms of the text colour serve for disabled parts and scroll handles, so the
    // same rule works over different backgrounds.
    QColor disabledFill = c.text;
    disabledFill.setAlphaF(0.12);
    QColor disabledText = c.text;
    disabledText.setAlphaF(0.38);
    QColor handle = c.text;
    handle.setAlphaF(c.dark ? 0.30 : 0.25);
    const QString fieldBg = c.dark ? cssColor(mix(c.surface, c.surfaceVariant, 0.5)) : surface;

    QString css;
    css += QStringLiteral(
               "QToolTip { color: %1; background-color: %2; border: 1px solid %3; padding: 4px 8px;"
               " border-radius: 4px; }\n")
               .arg(text, surfaceHigh, outline);
    // The focus border grows from 1 to 2 px while the padding shrinks by one, 1 + 6 = 2 + 5, so
    // single-line fields keep their size. The invalid rule weighs as much as the focus rule and
    // stands after it, so the error border stays while the user types.
    css += QStringLiteral(
               "QLineEdit, QPlainTextEdit, QTextEdit, QAbstractSpinBox, QComboBox, QDateEdit {"
               " background-color: %1; color: %2; border: 1px solid %3; border-radius: 6px;"
               " selection-background-color: %4; selection-color: %5; }\n"
               "QLineEdit, QAbstractSpinBox, QComboBox { padding: 6px 10px; min-height: 22px; }\n"
               "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QAbstractSpinBox:focus, QComboBox:focus {"
               " border: 2px solid %6; }\n"
               "QLineEdit:focus, QAbstractSpinBox:focus, QComboBox:focus { padding: 5px 9px; }\n"
               "QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled, QAbstractSpinBox:disabled,"
               " QComboBox:disabled { color: %7; background-color: %8; }\n"
               "QLineEdit[invalid=\"true\"] { border: 2px solid %9; padding: 5px 9px; }\n")
               .arg(fieldBg, text, outline, cssColor(c.primary), onPrimary, accent, cssColor(disabledText),
                    cssColor(disabledFill), error);
    // Must follow the field block, whose padding it overrides on the right: 28 px leave room for
    // the 24 px drop-down, and 27 px on focus make up for the thicker border.
    css += QStringLiteral(
               // The list opens below the field as a list view, whose rows take the item rule below.
               "QComboBox { combobox-popup: 0; padding-right: 28px; }\n"
               "QComboBox:focus { padding-right: 27px; }\n"
               "QComboBox::drop-down { border: none; width: 24px; subcontrol-origin: padding;"
               " subcontrol-position: center right; }\n"
               // A styled drop-down loses the style's own arrow: one in the muted text colour of
               // the mode marks every drop-down as one.
               "QComboBox::down-arrow { image: url(%6); width: 12px; height: 12px; }\n"
               "QComboBox QAbstractItemView { background-color: %1; color: %2; border: 1px solid %3;"
               " selection-background-color: %4; selection-color: %5; outline: 0; }\n"
               // An opened list's rows as tall as the field's text with its padding, never cut.
               "QComboBox QAbstractItemView::item { min-height: 28px; padding: 2px 8px; }\n")
               .arg(surfaceHigh, text, outline, container, onContainer,
                    c.dark ? QStringLiteral(":/vok/theme/combo_arrow_dark.svg")
                           : QStringLiteral(":/vok/theme/combo_arrow_light.svg"));
    // A button is at least 20 + 2 × 8 + 2 × 1 = 38 px high, so a radius of 18 gives nearly round
    // ends. On focus 2 + 7 replaces 1 + 8 and the size holds.
    css += QStringLiteral(
               "QPushButton { background-color: %1; color: %2; border: 1px solid %3; border-radius: 18px;"
               " padding: 8px 18px; min-height: 20px; font-weight: 600; }\n"
               "QPushButton:hover { background-color: %4; }\n"
               "QPushButton:focus { border: 2px solid %2; padding: 7px 17px; }\n"
               "QPushButton:disabled { color: %5; background-color: %6; border-color: transparent; }\n")
               .arg(variant, accent, outline, variantHover, cssColor(disabledText), cssColor(disabledFill));
    // Without a border the padding is larger, and 9 = 2 + 7 and 18 = 2 + 16 keep the size on
    // focus. The disabled colours are repeated because this variant's rule would otherwise
    // override the general disabled one. When accent equals primary, a ring in it would vanish on
    // the fill, so the container's text colour is used.
    css += QStringLiteral(
               "QPushButton[variant=\"primary\"] { background-color: %1; color: %2; border: none;"
               " padding: 9px 18px; }\n"
               "QPushButton[variant=\"primary\"]:hover { background-color: %3; }\n"
               "QPushButton[variant=\"primary\"]:pressed { background-color: %4; }\n"
               "QPushButton[variant=\"primary\"]:focus { border: 2px solid %5; padding: 7px 16px; }\n"
               "QPushButton[variant=\"primary\"]:disabled { color: %6; background-color: %7; }\n")
               .arg(primary, onPrimary, primaryHover, primaryPressed, accent == primary ? onContainer : accent,
                    cssColor(disabledText), cssColor(disabledFill));
    // The text button's focus ring is 1 px, taken from its padding: 8 = 1 + 7 and 12 = 1 + 11. Its
    // hover reuses the translucent disabled fill as a light wash.
    css += QStringLiteral(
               "QPushButton[variant=\"text\"] { background-color: transparent; border: none; color: %1;"
               " padding: 8px 12px; }\n"
               "QPushButton[variant=\"text\"]:hover { background-color: %2; }\n"
               "QPushButton[variant=\"text\"]:focus { border: 1px solid %1; padding: 7px 11px; }\n"
               "QPushButton[variant=\"danger\"] { background-color: %3; color: white; border: none; }\n"
               "QPushButton[variant=\"danger\"]:hover { background-color: %4; }\n")
               .arg(accent, cssColor(disabledFill), cssColor(dangerFill(c)), cssColor(dangerFill(c).lighter(115)));
    // These rules match dynamic properties, which Qt evaluates when it polishes a widget. A
    // property changed later shows once the widget is polished again; the same holds for the other
    // property rules here.
    css += QStringLiteral(
               "QLabel[variant=\"title\"] { font-size: 22px; font-weight: bold; color: %1; }\n"
               "QLabel[variant=\"subtitle\"] { font-size: 16px; font-weight: bold; color: %1; }\n"
               "QLabel[variant=\"muted\"] { color: %2; }\n"
               "QLabel[variant=\"error\"] { color: %3; font-size: 12px; }\n")
               .arg(text, muted, error);
    // The 16 px top margin is the space in which the title sits, as its origin is the margin.
    css += QStringLiteral(
               "QGroupBox { border: 1px solid %1; border-radius: 8px; margin-top: 16px; padding: 12px 8px 8px 8px; }\n"
               "QGroupBox::title { subcontrol-origin: margin; left: 12px; padding: 0 4px; color: %2;"
               " font-weight: bold; }\n")
               .arg(outline, accent);
    // The pager takes the heading's colours so that it frames the table. Its rules name an id,
    // which outweighs the type and variant rules above, so buttons in it lose their usual fill.
    // Disabled ones stand 55 % of the way from the bar's colour to its text.
    css += QStringLiteral(
               "QHeaderView::section { background-color: %1; color: %2; padding: 6px 8px; border: none;"
               " border-bottom: 1px solid %3; border-right: 1px solid %3; font-weight: bold; }\n"
               "QTableView, QTreeView, QListView { background-color: %4; border: 1px solid %3; border-radius: 6px;"
               " gridline-color: %3; selection-background-color: %5; selection-color: %6; }\n"
               "QTableCornerButton::section { background-color: %1; border: none; }\n"
               "#PagerBar { background-color: %1; border-radius: 8px; }\n"
               "#PagerBar QLabel, #PagerBar QPushButton, #PagerBar QToolButton { color: %2; background: transparent;"
               " border: none; padding: 4px 8px; }\n"
               "#PagerBar QPushButton:focus, #PagerBar QToolButton:focus { border: 1px solid %2; }\n"
               "#PagerBar QToolButton:disabled, #PagerBar QPushButton:disabled { color: %7; }\n")
               .arg(cssColor(c.tableHeader), cssColor(c.onTableHeader), outline, surface, container, onContainer,
                    cssColor(mix(c.tableHeader, c.onTableHeader, 0.55)));
    // The stock lists' headings: white and bold on the secondary colour.
    css += QStringLiteral(
               "QHeaderView[heading=\"secondary\"]::section { background-color: %1; color: white;"
               " font-weight: bold; padding: 4px; }\n")
               .arg(cssColor(c.secondary));
    // The lists whose table and pager stand in the primary colour (the employees').
    css += QStringLiteral(
               "QHeaderView[heading=\"primary\"]::section { background-color: %1; color: %2; }\n"
               "#PagerBar[band=\"primary\"] { background-color: %1; }\n"
               "#PagerBar[band=\"primary\"] QLabel, #PagerBar[band=\"primary\"] QPushButton:enabled,"
               " #PagerBar[band=\"primary\"] QToolButton:enabled { color: %2; }\n")
               .arg(primary, onPrimary);
    // A 10 px bar with 2 px margins leaves a 6 px handle, and radius 3 rounds its ends. The 28 px
    // minimum keeps the handle easy to grab in long lists; the zero-sized lines remove the arrow
    // buttons.
    css += QStringLiteral(
               "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }\n"
               "QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }\n"
               "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 28px; }\n"
               "QScrollBar::handle:horizontal { background: %1; border-radius: 3px; min-width: 28px; }\n"
               "QScrollBar::handle:hover { background: %2; }\n"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }\n"
               "QScrollBar::add-page, QScrollBar::sub-page { background: none; }\n")
               .arg(cssColor(handle), muted);
    // Unselected tabs carry a transparent 2 px lower border, so the label does not jump when the
    // selected tab shows its coloured one.
    css += QStringLiteral(
               "QMenu { background-color: %1; color: %2; border: 1px solid %3; padding: 4px; }\n"
               "QMenu::item { padding: 6px 24px 6px 12px; border-radius: 4px; }\n"
               "QMenu::item:selected { background-color: %4; color: %5; }\n"
               "QTabBar::tab { padding: 8px 16px; color: %6; border: none; border-bottom: 2px solid transparent; }\n"
               "QTabBar::tab:selected { color: %7; border-bottom: 2px solid %7; }\n"
               "QTabWidget::pane { border: 1px solid %3; border-radius: 6px; top: -1px; }\n")
               .arg(surfaceHigh, text, outline, container, onContainer, muted, accent);
    // The chunk repeats the radius because it is painted as a box of its own; 3 px is half the 6
    // px height.
    css += QStringLiteral(
               "QProgressBar { border: none; background-color: %1; border-radius: 3px; height: 6px;"
               " text-align: center; }\n"
               "QProgressBar::chunk { background-color: %2; border-radius: 3px; }\n")
               .arg(variant, accent);
    // The app bar: the brand colour with white icons and title, in both modes.
    css += QStringLiteral(
               "#appBar { background-color: %1; }\n"
               "#appBar QToolButton { color: %2; background: transparent; border: none; border-radius: 18px;"
               " padding: 4px; }\n"
               "#appBar QToolButton:hover { background-color: rgba(255, 255, 255, 40); }\n"
               "#appBar QToolButton:pressed { background-color: rgba(255, 255, 255, 70); }\n"
               "#appBar QToolButton:focus { border: 1px solid rgba(255, 255, 255, 160); }\n")
               .arg(cssColor(c.appBar), cssColor(c.onAppBar));
    return css;
}

// Can be called again for each change of theme: fonts, style and application font are set once,
// while colours, palette and sheet are replaced. Without a QApplication it does nothing and stores
// nothing.
void applyThemeToApplication(const ThemeColors& colors) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    ensureAppFonts();
    static bool styled = false;
    if (!styled) {
        styled = true;
        // create gives null for an unknown style, and the present one then stays. setStyle takes
        // ownership of the new one.
        if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
        // In points (14 px at 96 dpi): screens scale the application font with
        // pointSizeF(), which a pixel-sized font reports as -1.
        QFont font(appFontFamily());
        font.setPointSizeF(10.5);
        QApplication::setFont(font);
    }
    // Stored before the palette and sheet are set, because both notify the widgets, and a widget
    // that asks currentThemeColors in response must get the new colours.
    applied() = colors;
    QApplication::setPalette(buildPalette(applied()));
    app->setStyleSheet(buildStyleSheet(applied()));
}

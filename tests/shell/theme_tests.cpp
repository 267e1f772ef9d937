/*
 * Checks how the theme is stored, converted between colour forms and applied to the application,
 * and that the icon font can be used. Most cases build a ThemeNotifier over the emptied preference
 * store, change one side and read the other. Colours travel as ARGB integers with alpha in the top
 * byte. The last two cases touch application-wide state: palette, style sheet, font and registered
 * fonts.
 */
#include <QFontDatabase>
#include <QTest>

#include "core/preferences_store.h"
#include "support/test_registry.h"
#include "theme_notifier.h"
#include "utils/theme_style.h"
#include "widgets/material_icons.h"

class ThemeNotifierTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row, so no stored value leaks from
    // one into the next.
    void init() { PreferencesStore::instance().clear(); }

    void startsWithDefaultsWhenNothingIsStored() {
        ThemeNotifier theme;
        QCOMPARE(theme.isDark(), false);
        QCOMPARE(theme.primaryArgb(), 0xFF4B0082u);
        QCOMPARE(theme.secondaryArgb(), 0xFF2196F3u);
        QCOMPARE(theme.tertiaryArgb(), 0xFF4CAF50u);
        QVERIFY(!theme.coloresId().has_value());
    }

    void readsTheStoredValues() {
        auto& prefs = PreferencesStore::instance();
        prefs.setBool("isDark", true);
        // The value needs a 64-bit integer: with an opaque alpha byte it is above the signed
        // 32-bit range.
        prefs.setInt("primaryColor", 0xFF112233LL);
        prefs.setInt("coloresId", 9);
        ThemeNotifier theme;
        QVERIFY(theme.isDark());
        QCOMPARE(theme.primaryColor(), QColor(0x11, 0x22, 0x33));
        // Only the primary colour was stored, so the secondary one keeps its default: each colour
        // falls back on its own.
        QCOMPARE(theme.secondaryArgb(), 0xFF2196F3u);
        QCOMPARE(theme.coloresId(), std::optional<qint64>(9));
    }

    void toggleTwiceReturnsAndStoresTheFirstMode() {
        ThemeNotifier theme;
        int notified = 0;
        // The listener compares store and theme at the moment of the signal, which fails if
        // toggleTheme() notifies before it writes.
        connect(&theme, &ThemeNotifier::changed, this, [&] {
            // Listeners see the stored value already.
            QCOMPARE(PreferencesStore::instance().getBool("isDark"), std::optional<bool>(theme.isDark()));
            ++notified;
        });
        theme.toggleTheme();
        QVERIFY(theme.isDark());
        theme.toggleTheme();
        QVERIFY(!theme.isDark());
        QCOMPARE(notified, 2);
        QCOMPARE(PreferencesStore::instance().getBool("isDark"), std::optional<bool>(false));
    }

    void settersStoreTheArgbInteger() {
        ThemeNotifier theme;
        theme.setPrimaryColor(QColor(0x12, 0x34, 0x56));
        // Alpha 0x80 ends up in the top byte, giving 0x80123456, whereas a colour without a stated
        // alpha gets 0xFF there.
        theme.setSecondaryColor(QColor(0x12, 0x34, 0x56, 0x80));
        theme.setTertiaryColor(QColor(Qt::white));
        auto& prefs = PreferencesStore::instance();
        QCOMPARE(prefs.getInt("primaryColor"), std::optional<qint64>(0xFF123456LL));
        QCOMPARE(prefs.getInt("secondaryColor"), std::optional<qint64>(0x80123456LL));
        // White has all 32 bits set and must come back as 4294967295, not as -1.
        QCOMPARE(prefs.getInt("tertiaryColor"), std::optional<qint64>(0xFFFFFFFFLL));
        // A second notifier reads what the first one stored, which covers the way back from the
        // integer.
        ThemeNotifier again;
        QCOMPARE(again.secondaryArgb(), 0x80123456u);
    }

    void colorToHex_data() {
        QTest::addColumn<quint32>("argb");
        QTest::addColumn<QString>("hex");
        QTest::newRow("tertiary default") << 0xFF4CAF50u << "#4CAF50";
        QTest::newRow("alpha dropped") << 0x80ABCDEFu << "#ABCDEF";
        // Leading zeros have to stay: 0x00000A without padding would come out as "#A".
        QTest::newRow("padded") << 0xFF00000Au << "#00000A";
        QTest::newRow("black") << 0xFF000000u << "#000000";
    }
    void colorToHex() {
        QFETCH(quint32, argb);
        QFETCH(QString, hex);
        QCOMPARE(ThemeNotifier::colorToHex(argb), hex);
    }

    void hexToColor_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("expected");
        // The fallback colour; hexToColor() below passes the same number, so the two must change
        // together.
        const quint32 fb = 0xFF010203u;
        QTest::newRow("six digits") << "#4B0082" << 0xFF4B0082u;
        QTest::newRow("no hash") << "2196f3" << 0xFF2196F3u;
        QTest::newRow("eight digits half alpha") << "#80FF0000" << 0x80FF0000u;
        QTest::newRow("blank") << "   " << fb;
        QTest::newRow("empty") << "" << fb;
        QTest::newRow("five digits") << "#12345" << fb;
        QTest::newRow("malformed") << "#GG0000" << fb;
        // "0x1234" and "-12345" are both six characters long, so a length check alone lets them
        // through, and a lenient number parser would accept the prefix or the sign.
        QTest::newRow("0x prefix") << "0x1234" << fb;
        QTest::newRow("sign") << "-12345" << fb;
        // Blanks around the text are ignored, while a text of blanks alone gives the fallback.
        QTest::newRow("padded") << " #ABCDEF " << 0xFFABCDEFu;
    }
    void hexToColor() {
        QFETCH(QString, text);
        QFETCH(quint32, expected);
        QCOMPARE(ThemeNotifier::hexToColor(text, 0xFF010203u), expected);
    }

    void hexToColorOfJsonNeedsAText() {
        // For a JSON value, null and numbers give the fallback, even a number whose digits would
        // read as a colour; only a text is parsed.
        QCOMPARE(ThemeNotifier::hexToColor(Json(nullptr), 7u), 7u);
        QCOMPARE(ThemeNotifier::hexToColor(Json(123456), 7u), 7u);
        QCOMPARE(ThemeNotifier::hexToColor(Json("#000001"), 7u), 0xFF000001u);
    }

    void applyingTheThemeStylesTheWholeApplication() {
        ThemeNotifier theme;
        theme.attachToApplication();
        // Kept to prove that toggling there and back restores the very same colour.
        const QColor lightWindow = QApplication::palette().color(QPalette::Window);
        QVERIFY(lightWindow.lightness() > 200);
        QVERIFY(qApp->styleSheet().contains("#appBar"));
        theme.toggleTheme();  // attached: applied again
        // Lightness runs from 0 to 255, so the limits leave room for other shades as long as dark
        // and light stay far apart.
        QVERIFY(QApplication::palette().color(QPalette::Window).lightness() < 60);
        QVERIFY(QApplication::palette().color(QPalette::WindowText).lightness() > 180);
        theme.toggleTheme();
        QCOMPARE(QApplication::palette().color(QPalette::Window), lightWindow);
        // The shipped fonts are registered and found.
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Inter")));
        QVERIFY(QFontDatabase::families().contains(MaterialIcons::family()));
        QCOMPARE(QApplication::font().family(), QStringLiteral("Inter"));
    }

    void iconNamesGiveTheFontsCodePoints() {
        QCOMPARE(int(MaterialIcons::codepoint("point_of_sale")), 0xf17e);
        QCOMPARE(int(MaterialIcons::codepoint("shopping_cart")), 0xe8cc);
        // An unknown name gives code point 0 and an empty glyph, so nothing is drawn in its place.
        QCOMPARE(int(MaterialIcons::codepoint("no_such_icon")), 0);
        QVERIFY(MaterialIcons::glyph("no_such_icon").isEmpty());
        // Registers the fonts here as well, so that this case also passes when it is run alone.
        ensureAppFonts();
        const QFontMetrics fm(MaterialIcons::font(24));
        // Asks the font itself, since a code point in the table is of no use if the font has no
        // glyph for it.
        QVERIFY(fm.inFontUcs4(MaterialIcons::codepoint("table_bar")));
        QVERIFY(fm.inFontUcs4(MaterialIcons::codepoint("soup_kitchen")));
    }
};

VOK_TEST(ThemeNotifierTest)
#include "theme_tests.moc"

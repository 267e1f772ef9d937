/*
 * Checks the theme's colours twice: as numbers, by computing contrast ratios for the pairs the
 * theme lists, and as pixels, by grabbing table headings from the running demo. The ratio function
 * is itself held to known values, since the pair check is only as good as that function. The
 * heading test changes the application-wide theme, so it saves the current colours first and puts
 * them back at the end.
 */
#include <QHeaderView>
#include <QImage>
#include <QTableView>
#include <QTest>

#include "support/demo_run.h"
#include "support/test_registry.h"
#include "utils/contrast.h"
#include "utils/theme_style.h"

using demotest::DemoRun;

// Lets QTest carry a ThemeColors value in a data column, from addColumn to QFETCH.
Q_DECLARE_METATYPE(ThemeColors)

// Text reaches 4.5:1 against its background and icons 3:1, for every colour pair the
// theme puts on screen, in light and dark mode, for the default brand colours and for
// brand colours a business may choose (pale, dark, saturated).
class ThemeContrastTest : public QObject {
    Q_OBJECT
private slots:
    void ratiosOfEveryPair_data() {
        QTest::addColumn<ThemeColors>("colors");
        const QList<std::array<quint32, 3>> brands = {
            {kDefaultPrimaryArgb, kDefaultSecondaryArgb, kDefaultTertiaryArgb},
            {0xFFFFC107, 0xFFFFEB3B, 0xFF8BC34A},  // pale yellow brand, pale secondary
            {0xFF0D1B2A, 0xFF1B263B, 0xFF415A77},  // near-black brand
            {0xFFE91E63, 0xFF00BCD4, 0xFFFF5722},  // saturated pink and cyan
            {0xFF00897B, 0xFF4CAF50, 0xFF9C27B0},
        };
        // Five brands in two modes give ten rows. A row is named after the primary colour and
        // mode, such as "ffffc107 light", so a new brand needs its own primary to be told apart.
        for (const auto& b : brands)
            for (bool dark : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(b[0], 8, 16).arg(dark ? "dark" : "light")))
                    << themeColors(b[0], b[1], b[2], dark);
    }
    void ratiosOfEveryPair() {
        QFETCH(ThemeColors, colors);
        QStringList failing;
        const QList<ThemeColourPair> pairs = themeColourPairs(colors);
        // Keeps an empty or cut-down list from passing simply because the loop below found nothing
        // to reject.
        QVERIFY(pairs.size() > 20);
        for (const ThemeColourPair& p : pairs) {
            const double ratio = contrast::ratio(p.foreground, p.background);
            const double needed = p.text ? contrast::kText : contrast::kIcon;
            if (ratio < needed)
                failing << QStringLiteral("%1: %2 on %3 is %4:1, needs %5:1")
                               .arg(p.name, p.foreground.name(), p.background.name())
                               .arg(ratio, 0, 'f', 2)
                               .arg(needed);
        }
        // Failures are gathered first and reported together, so one run shows every pair that
        // falls short for this brand and mode.
        QVERIFY2(failing.isEmpty(), qPrintable(failing.join(QLatin1Char('\n'))));
    }

    void ratioOfKnownPairs() {
        // Ratios are compared as rounded hundredths: white on black is 21:1, thus 2100, and a
        // colour on itself is 1:1, thus 100.
        QCOMPARE(qRound(contrast::ratio(Qt::white, Qt::black) * 100), 2100);
        QCOMPARE(qRound(contrast::ratio(Qt::black, Qt::black) * 100), 100);
        // #767676 on white is the lightest grey that reads as text.
        QVERIFY(contrast::ratio(QColor(0x76, 0x76, 0x76), Qt::white) >= 4.5);
        // One step lighter falls just under the limit, so the two greys pin the ratio closely from
        // both sides.
        QVERIFY(contrast::ratio(QColor(0x77, 0x77, 0x77), Qt::white) < 4.5);
        // A translucent foreground counts as blended over its background.
        QColor half(0, 0, 0, 128);
        // Alpha 128 of 255 over white leaves about 127 in each channel, the solid grey it is
        // compared with. The tolerance covers rounding in the blend.
        QVERIFY(std::abs(contrast::ratio(half, Qt::white) - contrast::ratio(QColor(127, 127, 127), Qt::white)) < 0.1);
        // This blue has only about 3.1:1 on white, so it has to be changed. The upper bound
        // catches an adjustment that overshoots, for example straight to black.
        const QColor fixed = contrast::adjustedFor(QColor(0x21, 0x96, 0xF3), Qt::white);
        QVERIFY(contrast::ratio(fixed, Qt::white) >= 4.5);
        QVERIFY(contrast::ratio(fixed, Qt::white) < 5.2);  // moved just far enough
    }

    // The heading rows of every built table have the one table colour of the theme.
    void oneHeadingColourInEveryTable_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void oneHeadingColourInEveryTable() {
        QFETCH(bool, dark);
        const ThemeColors before = currentThemeColors();
        const ThemeColors colors = themeColors(kDefaultPrimaryArgb, kDefaultSecondaryArgb, kDefaultTertiaryArgb, dark);
        // Applied before the demo starts, so its window and pages are built under the theme being
        // tested.
        applyThemeToApplication(colors);
        {
            // The inner block ends the run before the earlier theme is restored.
            DemoRun run;
            for (const QString& path : {QStringLiteral("/productos"), QStringLiteral("/productos/1/movimientos"),
                                        QStringLiteral("/productos/1/ventas"), QStringLiteral("/categorias"),
                                        QStringLiteral("/marcas"), QStringLiteral("/unidades"),
                                        QStringLiteral("/ventas"), QStringLiteral("/apartados")}) {
                QWidget* page = run.open(path);
                QVERIFY(page);
                QTableView* table = nullptr;
                // Polls for about 5 seconds (250 rounds of 20 ms). qWait keeps events running so
                // that rows can load, and the search is repeated each round because tables may
                // appear late. Hidden or empty tables do not count.
                for (int i = 0; i < 250 && !table; ++i) {
                    QTest::qWait(20);
                    for (QTableView* t : page->findChildren<QTableView*>())
                        if (t->isVisibleTo(page) && t->model() && t->model()->rowCount() > 0) table = t;
                }
                QVERIFY2(table, qPrintable(path));
                const QImage header = table->horizontalHeader()->grab().toImage();
                QVERIFY(!header.isNull());
                // Sampled close to the left edge at half height, to hit the background rather than
                // heading text. Image height is used, not widget height, so the point stays in the
                // middle on scaled displays.
                const QColor sampled = header.pixelColor(3, header.height() / 2);
                // name() gives #rrggbb, so alpha plays no part in the comparison.
                QVERIFY2(sampled.name() == colors.tableHeader.name(),
                         qPrintable(path + QStringLiteral(": ") + sampled.name() + QStringLiteral(" instead of ") +
                                    colors.tableHeader.name()));
            }
        }
        applyThemeToApplication(before);
    }
};
VOK_TEST(ThemeContrastTest)

#include "theme_contrast_tests.moc"

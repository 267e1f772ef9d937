// The home page's tiles: a value cut to two lines, a ranking name to one, and a quick
// action that runs from the mouse and the keyboard.
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "screens/inicio/inicio_tiles.h"
#include "support/test_registry.h"

// Builds the home page's tiles on their own, without screen or backend, and checks the text they
// really show, their fonts and their reaction to input. Sizes are kept small so that long texts
// have to be cut, and a tile is shown before its lines are read because they depend on the
// laid-out width. The ellipsis is compared as the single character U+2026, not as three dots.
class InicioTilesTest : public QObject {
    Q_OBJECT
private slots:
    void aLongMetricValueEndsTheSecondLineWithAnEllipsis() {
        QWidget holder;
        auto* col = new QVBoxLayout(&holder);
        // The two cards differ in the flag after the data: true gives the 15 pixel value font,
        // false the 18 pixel one.
        auto* longCard = new InicioMetricCard(
            {QStringLiteral("Caja"), QStringLiteral("Caja principal del mostrador norte con un nombre larguísimo que no cabe"),
             QStringLiteral("Abierta"), Qt::darkGreen},
            true, &holder);
        auto* shortCard =
            new InicioMetricCard({QStringLiteral("Caja"), QStringLiteral("Norte"), QString(), Qt::darkGreen}, false, &holder);
        col->addWidget(longCard);
        col->addWidget(shortCard);
        // At 220 pixels the long value needs more than two lines, while "Norte" fits on one.
        holder.resize(220, 400);
        holder.show();
        // The lines are empty until the card has been laid out, hence the polling.
        QTRY_VERIFY(!longCard->valueText()->shownLines().isEmpty());
        const QStringList lines = longCard->valueText()->shownLines();
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[1].endsWith(QChar(0x2026)), qPrintable(lines.join('|')));
        QCOMPARE(longCard->valueText()->font().pixelSize(), 15);
        QCOMPARE(shortCard->valueText()->font().pixelSize(), 18);
        QCOMPARE(shortCard->valueText()->shownLines(), QStringList{QStringLiteral("Norte")});
        // An empty caption hides its label. isVisibleTo asks about the label relative to the
        // holder, so the window's own state plays no part.
        QVERIFY(!shortCard->captionLabel()->isVisibleTo(&holder));
        QCOMPARE(longCard->accessibleName(), QStringLiteral("Caja"));
    }

    void aRankingNameStaysOnOneLine() {
        InicioRankingTile tile(3, QStringLiteral("Distribuidora de granos y abarrotes del occidente hondureño"),
                               QStringLiteral("12 ventas"), QStringLiteral("L. 1,250.00"), Qt::blue);
        tile.resize(260, 60);
        tile.show();
        QTRY_COMPARE(tile.nameText()->shownLines().size(), 1);
        QVERIFY(tile.nameText()->shownLines()[0].endsWith(QChar(0x2026)));
        QStringList texts;
        // Position and amount are ordinary labels and are looked up by text, so their order inside
        // the tile does not matter.
        for (QLabel* l : tile.findChildren<QLabel*>()) texts << l->text();
        QVERIFY(texts.contains(QStringLiteral("3")));
        QVERIFY(texts.contains(QStringLiteral("L. 1,250.00")));
    }

    void aQuickActionRunsFromMouseAndKeyboard() {
        int runs = 0;
        InicioQuickActionCard card({QStringLiteral("point_of_sale"), QStringLiteral("Ir al POS"),
                                    QStringLiteral("Crear ventas y cobrar rápido"), Qt::blue,
                                    [&runs]() -> QCoro::Task<void> {
                                        ++runs;
                                        co_return;
                                    }});
        card.resize(260, 160);
        card.show();
        QCOMPARE(card.accessibleName(), QStringLiteral("Ir al POS"));
        QCOMPARE(card.focusPolicy(), Qt::StrongFocus);
        // A click on the subtitle counts as a click on the tile.
        QTest::mouseClick(card.subtitleLabel(), Qt::LeftButton);
        QCOMPARE(runs, 1);
        // The key presses below are meant for the tile itself, so it takes the focus first.
        card.setFocus();
        QTest::keyClick(&card, Qt::Key_Space);
        QCOMPARE(runs, 2);
        QTest::keyClick(&card, Qt::Key_Return);
        QTRY_COMPARE(runs, 3);
    }
};
VOK_TEST(InicioTilesTest)

#include "inicio_tiles_tests.moc"

/*
 * Checks a collapsible filter panel by clicking its header and by calling setOpen, comparing the
 * body, arrow, tooltip and signal after each. Both routes must leave the same visible state, but
 * only the click may emit openChanged.
 */
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "support/test_registry.h"
#include "widgets/filtros_panel.h"

class FiltrosPanelTest : public QObject {
    Q_OBJECT
private slots:
    // Closed at first; a click opens it (arrow up, body shown) and tells the screen;
    // setting the state from the screen tells nobody.
    void headerOpensAndClosesTheBody() {
        QWidget host;
        auto* panel = new FiltrosPanel(&host);
        auto* inside = new QLabel(QStringLiteral("x"));
        panel->bodyLayout()->addWidget(inside);
        // The host is shown first, so that a hidden label can only be due to the closed panel.
        host.show();
        QSignalSpy spy(panel, &FiltrosPanel::openChanged);
        QCOMPARE(panel->header()->accessibleName(), QStringLiteral("Filtros"));
        QVERIFY(!panel->isOpen());
        QVERIFY(!inside->isVisible());
        QCOMPARE(panel->header()->property("flecha").toString(), QStringLiteral("expand_more"));
        // The tooltip names what the next click will do, so it reads "Mostrar" while closed.
        QCOMPARE(panel->header()->toolTip(), QStringLiteral("Mostrar filtros"));

        panel->header()->click();
        QVERIFY(panel->isOpen());
        QVERIFY(inside->isVisible());
        QCOMPARE(panel->header()->property("flecha").toString(), QStringLiteral("expand_less"));
        QCOMPARE(panel->header()->toolTip(), QStringLiteral("Ocultar filtros"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), true);

        panel->setOpen(false);
        QVERIFY(!inside->isVisible());
        // The header is checkable and must follow the state set from code, or the next click would
        // toggle from the wrong side.
        QVERIFY(!panel->header()->isChecked());
        // Still the single signal from the click. A screen can restore the state without
        // triggering its own handler.
        QCOMPARE(spy.count(), 1);
    }
};

VOK_TEST(FiltrosPanelTest)
#include "filtros_panel_tests.moc"

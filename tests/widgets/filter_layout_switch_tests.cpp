#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "support/test_registry.h"
#include "widgets/filter_layout_switch.h"

namespace {

// A list's filter area: a wide row between two stretches, and a narrow column holding a
// caption the drop-down stands under.
struct SwitchFixture {
    QWidget host;
    QHBoxLayout* row;
    QVBoxLayout* column;
    QLabel* caption;
    QLineEdit* search;
    QPushButton* boton;
    QWidget* fijo;
    FilterLayoutSwitch filtros;

    SwitchFixture() {
        auto* col = new QVBoxLayout(&host);
        row = new QHBoxLayout();
        row->addStretch();
        row->addStretch();
        col->addLayout(row);
        column = new QVBoxLayout();
        col->addLayout(column);
        caption = new QLabel(QStringLiteral("Sucursal"), &host);
        column->addWidget(caption);
        search = new QLineEdit(&host);
        boton = new QPushButton(QStringLiteral("Nuevo"), &host);
        fijo = new QWidget(&host);
        filtros.add({.widget = search,
                     .wide = {.layout = row, .stretch = 1, .index = 1},
                     .narrow = {.layout = column, .index = 0},
                     .wideWidth = 240});
        filtros.add({.widget = boton,
                     .wide = {.layout = row, .index = 2},
                     .narrow = {.layout = column, .after = caption},
                     .wideMinWidth = 90});
        // A home for the wide layout only: narrow, it stays where the wide one put it.
        filtros.add({.widget = fijo, .wide = {.layout = column}});
    }
};

}  // namespace

class FilterLayoutSwitchTest : public QObject {
    Q_OBJECT
private slots:
    // Wide, between the stretches in order with their stretch and widths; narrow, at their
    // places in the column at free widths; back to wide, in the row again.
    void movesTheControlsToTheirHomes() {
        SwitchFixture f;
        QVERIFY(!f.filtros.isPlaced());
        QVERIFY(f.filtros.apply(true));
        QCOMPARE(f.row->indexOf(f.search), 1);
        QCOMPARE(f.row->indexOf(f.boton), 2);
        QCOMPARE(f.row->count(), 4);
        QCOMPARE(f.row->stretch(1), 1);
        QCOMPARE(f.search->minimumWidth(), 240);
        QCOMPARE(f.search->maximumWidth(), 240);
        QCOMPARE(f.boton->minimumWidth(), 90);

        QVERIFY(f.filtros.apply(false));
        QVERIFY(!f.filtros.isWide());
        QCOMPARE(f.row->indexOf(f.search), -1);
        QCOMPARE(f.column->indexOf(f.search), 0);
        QCOMPARE(f.column->indexOf(f.caption), 1);
        QCOMPARE(f.column->indexOf(f.boton), 2);
        QCOMPARE(f.column->indexOf(f.fijo), 3);
        QCOMPARE(f.search->minimumWidth(), 0);
        QCOMPARE(f.search->maximumWidth(), QWIDGETSIZE_MAX);
        QCOMPARE(f.boton->minimumWidth(), 0);

        QVERIFY(f.filtros.apply(true));
        QCOMPARE(f.row->indexOf(f.search), 1);
        QCOMPARE(f.row->indexOf(f.boton), 2);
        QCOMPARE(f.column->indexOf(f.caption), 0);
        QCOMPARE(f.column->indexOf(f.fijo), 1);
    }

    // The same width again moves nothing; controls said to stand in their homes already
    // are left there until the width changes.
    void movesOnlyWhenTheWidthChanges() {
        SwitchFixture f;
        f.filtros.setPlaced(true);
        QVERIFY(!f.filtros.apply(true));
        QCOMPARE(f.row->indexOf(f.search), -1);
        QCOMPARE(f.search->minimumWidth(), 0);
        QVERIFY(f.filtros.apply(false));
        QVERIFY(!f.filtros.apply(false));
        QCOMPARE(f.column->indexOf(f.search), 0);
    }
};

VOK_TEST(FilterLayoutSwitchTest)
#include "filter_layout_switch_tests.moc"

#include <QTest>

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "support/test_registry.h"
#include "widgets/material_icons.h"

// Qt keeps an icon's drawn sizes in the application's pixmap cache under the identity of
// the icon's pixmaps: the same icon asked for again on every screen must be the same
// pictures, or each screen adds copies that the cache keeps for the rest of the run.
class MaterialIconsTest : public QObject {
    Q_OBJECT

private slots:
    void theSameIconIsTheSamePicturesEachTime() {
        const QColor ink(0x1F, 0x2A, 0x44);
        const QIcon first = MaterialIcons::icon(QStringLiteral("menu"), ink, 24);
        const QIcon again = MaterialIcons::icon(QStringLiteral("menu"), ink, 24);
        QVERIFY(!first.isNull());
        QCOMPARE(again.pixmap(QSize(24, 24)).cacheKey(), first.pixmap(QSize(24, 24)).cacheKey());
        // Scaled for a smaller button, both still reach one cached picture.
        QCOMPARE(again.pixmap(QSize(18, 18)).cacheKey(), first.pixmap(QSize(18, 18)).cacheKey());
        QCOMPARE(again.pixmap(QSize(24, 24), QIcon::Disabled).cacheKey(),
                 first.pixmap(QSize(24, 24), QIcon::Disabled).cacheKey());
    }

    void anotherColourOrSizeIsAnotherPicture() {
        const QColor ink(0x1F, 0x2A, 0x44);
        const QIcon dark = MaterialIcons::icon(QStringLiteral("menu"), ink, 24);
        const QIcon light = MaterialIcons::icon(QStringLiteral("menu"), Qt::white, 24);
        const QIcon big = MaterialIcons::icon(QStringLiteral("menu"), ink, 32);
        QVERIFY(light.pixmap(QSize(24, 24)).toImage() != dark.pixmap(QSize(24, 24)).toImage());
        QCOMPARE(big.availableSizes().value(0), QSize(32, 32));
        QCOMPARE(dark.availableSizes().value(0), QSize(24, 24));
        QVERIFY(MaterialIcons::icon(QStringLiteral("no_such_icon_name"), ink, 24).isNull());
    }
};

VOK_TEST(MaterialIconsTest)

#include "material_icons_tests.moc"

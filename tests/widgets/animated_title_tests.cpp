#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "support/test_registry.h"
#include "shell/animated_title.h"

namespace {

// The opaque pixels of the drawn text, from left to right.
QList<QColor> solidColumns(const QImage& image) {
    QList<QColor> out;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 255) {
                out << c;
                break;
            }
        }
    }
    return out;
}

bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

}  // namespace

class AnimatedTitleTest : public QObject {
    Q_OBJECT
private slots:
    // Not turned at value 0: indigo at both ends of the text, the light blue in the middle.
    void unturnedGradientAtZero() {
        AnimatedGradientTitle title(QStringLiteral("VOK"));
        title.resize(title.sizeHint());
        title.freezeAt(0);
        QImage image(title.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        title.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QList<QColor> columns = solidColumns(image);
        QVERIFY(columns.size() > 10);
        const QColor indigo(0x4B, 0x00, 0x82), sky(0x6B, 0xCB, 0xFF);
        QVERIFY2(near(columns.first(), indigo, 40), qPrintable(columns.first().name()));
        QVERIFY2(near(columns.last(), indigo, 40), qPrintable(columns.last().name()));
        // The middle colour sits at the centre of the text's box, inside the "O".
        QColor middle = image.pixelColor(image.width() / 2, 0);
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(image.width() / 2, y).alpha() == 255) middle = image.pixelColor(image.width() / 2, y);
        QVERIFY2(near(middle, sky, 40), qPrintable(middle.name()));
    }

    // A flat backdrop is painted by the title itself; a translucent one is refused.
    void aFlatBackdropIsPaintedUnderTheText() {
        AnimatedGradientTitle title(QStringLiteral("VOK"));
        title.freezeAt(0);
        title.resize(title.sizeHint());
        QCOMPARE(title.grab().toImage().pixelColor(0, 0).alpha(), 0);  // nothing under the text
        title.setBackdrop(QColor(10, 20, 30));
        QVERIFY(title.testAttribute(Qt::WA_OpaquePaintEvent));
        QCOMPARE(title.grab().toImage().pixelColor(0, 0), QColor(10, 20, 30));
        title.setBackdrop(QColor(10, 20, 30, 128));
        QVERIFY(!title.backdrop().isValid());
        QVERIFY(!title.testAttribute(Qt::WA_OpaquePaintEvent));
    }

    // It repaints itself only while it can be seen moving, and then no faster than the
    // sweep needs (an idle signed-in window must cost next to nothing).
    void animatesOnlyWhileSeen() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* title = new AnimatedGradientTitle(QStringLiteral("VOK"));
        layout->addWidget(title);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(title->isAnimating());
        QVERIFY(title->tickIntervalMs() >= 60 && title->tickIntervalMs() <= 250);

        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTRY_VERIFY(!title->isAnimating());  // another window has the user
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(title->isAnimating());

        window.showMinimized();
        QTRY_VERIFY(!title->isAnimating());
        window.showNormal();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(title->isAnimating());

        title->hide();
        QVERIFY(!title->isAnimating());
        title->show();
        QTRY_VERIFY(title->isAnimating());
        title->freezeAt(0.25);
        QVERIFY(!title->isAnimating());
        title->freezeAt(-1);
        QVERIFY(title->isAnimating());
    }
};

VOK_TEST(AnimatedTitleTest)
#include "animated_title_tests.moc"

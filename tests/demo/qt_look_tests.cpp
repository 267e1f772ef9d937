/*
 * Checks how Qt's own widgets look and read once the application's translation and theme are in
 * place. One class installs the Spanish translation first and then reads button texts and
 * translated strings. The other themes the whole application, shows a combo box in a real window,
 * and measures it through style rectangles, rendered pixels and the rows of its popup. Style sheet
 * and translation are process-wide state, so the order of set-up and reset matters.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTest>

#include "support/test_registry.h"
#include "utils/qt_spanish.h"
#include "utils/theme_style.h"
#include "widgets/choice_field.h"

namespace {

// Takes its text by value because remove() edits in place. "&Guardar" becomes "Guardar", so a
// shortcut letter cannot break a comparison.
QString qtLookWithoutMnemonic(QString text) { return text.remove(QLatin1Char('&')); }

// How many pixels of the image's `area` are far from the `background` colour.
int qtLookMarksIn(const QImage& image, const QRect& area, const QColor& background) {
    int marks = 0;
    // QRect's bottom() and right() are the last pixels inside it, hence <=. The area must lie
    // within the image.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The distance is the sum of the three channel differences, and alpha is ignored.
            // Against white, a grey of 215 gives 3 x 40 = 120 and is not counted; 214 gives 123
            // and is.
            if (qAbs(c.red() - background.red()) + qAbs(c.green() - background.green()) +
                    qAbs(c.blue() - background.blue()) > 120)
                ++marks;
        }
    return marks;
}

}  // namespace

// Qt's own dialogs speak Spanish once the start-up installed Qt's translation.
class QtSpanishTest : public QObject {
    Q_OBJECT
private slots:
    // A failure here makes QTest skip the class's other cases, which all need the translation.
    void initTestCase() { QVERIFY2(installQtSpanish(), "qtbase_es.qm not found in Qt's translations folder"); }

    void theSaveDialogSaysGuardar() {
        QFileDialog dialog;
        // Only Qt's own dialog has a button box among its children; a platform dialog would give
        // findChild() nothing to find.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        auto* box = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(box);
        QStringList texts;
        for (QAbstractButton* b : box->buttons()) texts << qtLookWithoutMnemonic(b->text());
        QVERIFY2(texts.contains(QStringLiteral("Guardar")), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY2(texts.contains(QStringLiteral("Cancelar")), qPrintable(texts.join(QLatin1Char('|'))));
    }

    // A second installation changes nothing (start-up and tests may both call it).
    void installingTwiceKeepsOneTranslation() {
        QVERIFY(installQtSpanish());
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Cancel").isEmpty(), false);
        QLineEdit field;
        field.setText(QStringLiteral("texto"));
        // translate() returns the source text when it finds no translation, so a different result
        // proves one is installed.
        QVERIFY(QCoreApplication::translate("QLineEdit", "&Copy") != QStringLiteral("&Copy"));
    }
};
VOK_TEST(QtSpanishTest)

// Under the application's style sheet a drop-down looks like one: its arrow is drawn in
// the drop-down's part of the field, and an opened list shows its rows whole.
class ComboLookTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // Every case starts from the application's own style.
        qApp->setStyleSheet(QString());
    }
    // init() runs before a case, not after the last one, so the final theme is cleared here.
    void cleanupTestCase() { qApp->setStyleSheet(QString()); }

    void theArrowIsDrawn_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("choiceField");
        for (bool dark : {false, true}) {
            QTest::newRow(dark ? "dark, combo box" : "light, combo box") << dark << false;
            QTest::newRow(dark ? "dark, choice field" : "light, choice field") << dark << true;
        }
    }
    void theArrowIsDrawn() {
        QFETCH(bool, dark);
        QFETCH(bool, choiceField);
        applyThemeToApplication(themeColors(kDefaultPrimaryArgb, kDefaultSecondaryArgb, kDefaultTertiaryArgb, dark));
        QWidget host;
        QComboBox* combo = choiceField ? new ChoiceField(&host) : new QComboBox(&host);
        if (auto* choice = qobject_cast<ChoiceField*>(combo))
            choice->setTextEntries({QStringLiteral("Casa Matriz"), QStringLiteral("Sucursal San Pedro Sula")});
        else
            combo->addItems({QStringLiteral("Casa Matriz"), QStringLiteral("Sucursal San Pedro Sula")});
        combo->resize(260, combo->sizeHint().height());
        host.resize(300, 80);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        QStyleOptionComboBox opt;
        // initFrom() copies only general widget state such as rect, palette and font;
        // combo-specific fields like editable are set by hand.
        opt.initFrom(combo);
        opt.editable = false;
        const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, combo);
        QVERIFY2(arrow.isValid() && arrow.width() >= 12, "no drop-down part");
        QImage image(combo->size(), QImage::Format_ARGB32);
        // A new QImage holds uninitialised memory, so pixels the widget leaves unpainted would
        // otherwise be random.
        image.fill(Qt::transparent);
        combo->render(&image);
        // The drop-down part holds a mark of the arrow's size on the field's colour.
        const QColor field = image.pixelColor(arrow.left() + 2, arrow.top() + 3);
        // The two-pixel inset keeps the part's border out of the count; a part 12 wide is searched
        // over 8 columns.
        const int marks = qtLookMarksIn(image, arrow.adjusted(2, 2, -2, -2), field);
        QVERIFY2(marks >= 12, qPrintable(QStringLiteral("%1 arrow pixels in %2,%3 %4x%5 (field %6)")
                                              .arg(marks)
                                              .arg(arrow.x())
                                              .arg(arrow.y())
                                              .arg(arrow.width())
                                              .arg(arrow.height())
                                              .arg(field.name())));
        // The text ends before the arrow: the value is not written under it.
        const QRect text = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
        // Allows two columns of overlap: with the arrow part starting at 230, text may end at 231
        // but not 232.
        QVERIFY2(text.right() < arrow.left() + 2, "the value runs under the arrow");
    }

    void anOpenedListShowsRowsWhole() {
        applyThemeToApplication(themeColors(kDefaultPrimaryArgb, kDefaultSecondaryArgb, kDefaultTertiaryArgb, false));
        QWidget host;
        auto* combo = new QComboBox(&host);
        for (int i = 1; i <= 20; ++i) combo->addItem(QStringLiteral("Responsable %1 con nombre largo").arg(i));
        combo->resize(260, combo->sizeHint().height());
        host.resize(300, 400);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        QTRY_VERIFY(view->isVisible());
        const int textHeight = view->fontMetrics().height();
        int shown = 0;
        for (int row = 0; row < combo->count(); ++row) {
            const QRect r = view->visualRect(combo->model()->index(row, 0));
            // visualRect() uses viewport coordinates, so rows scrolled out of sight fall outside
            // and are not judged.
            if (!view->viewport()->rect().intersects(r)) continue;
            ++shown;
            // The rectangle is not clipped by the viewport, so a partly visible row still reports
            // its full height. Text of 16 px needs a row of at least 20.
            QVERIFY2(r.height() >= textHeight + 4,
                     qPrintable(QStringLiteral("row %1 is %2 px for %3 px of text").arg(row).arg(r.height()).arg(textHeight)));
        }
        // Without this, a list showing no rows would pass the loop unchecked.
        QVERIFY(shown >= 5);
        // The list fits the rows it shows: the last shown row is cut only where it scrolls.
        QVERIFY(view->viewport()->height() >= textHeight * 5);
        combo->hidePopup();
    }
};
VOK_TEST(ComboLookTest)

#include "qt_look_tests.moc"

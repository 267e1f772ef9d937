#include <QTest>

#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "support/test_registry.h"
#include "utils/wheel_focus_rule.h"

namespace {

// One notch of the wheel, turned down over the middle of `target`.
bool wheelDown(QWidget* target) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
    return e.isAccepted();
}

// A long form in a scroll area: a combo box, a spin box, a decimal field and a date.
struct WheelForm {
    std::unique_ptr<QScrollArea> area = std::make_unique<QScrollArea>();
    QWidget* page = new QWidget;
    QLineEdit* other = new QLineEdit(page);
    QComboBox* combo = new QComboBox(page);
    QSpinBox* spin = new QSpinBox(page);
    QDoubleSpinBox* decimal = new QDoubleSpinBox(page);
    QDateEdit* date = new QDateEdit(QDate(2026, 3, 10), page);
    WheelForm() {
        auto* col = new QVBoxLayout(page);
        col->addWidget(other);
        combo->addItems({QStringLiteral("Producto"), QStringLiteral("Servicio"), QStringLiteral("Combo")});
        combo->setEditable(false);
        col->addWidget(combo);
        spin->setValue(5);
        col->addWidget(spin);
        decimal->setValue(2.5);
        col->addWidget(decimal);
        col->addWidget(date);
        col->addSpacing(2000);
        area->setWidget(page);
        area->setWidgetResizable(true);
        area->resize(400, 300);
        area->show();
    }
    QList<QWidget*> controls() const { return {combo, spin, decimal, date}; }
    QStringList values() const {
        return {combo->currentText(), spin->text(), decimal->text(), date->text()};
    }
};

}  // namespace

class WheelFocusRuleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { wheel_focus::install(); }

    // Scrolling a form over its drop-downs and number fields changes none of them: the
    // wheel goes on to the page.
    void unfocusedControlsIgnoreTheWheel() {
        WheelForm f;
        QVERIFY(QTest::qWaitForWindowExposed(f.area.get()));
        f.other->setFocus();
        QTRY_VERIFY(f.other->hasFocus());
        const QStringList before = f.values();
        for (QWidget* control : f.controls()) {
            QVERIFY2(!wheelDown(control), control->metaObject()->className());
            // The wheel gives no focus, so the next notch is ignored too.
            QCOMPARE(control->focusPolicy(), Qt::StrongFocus);
            QVERIFY(!control->hasFocus());
        }
        QCOMPARE(f.values(), before);
    }

    // The control the user clicked or tabbed into still takes the wheel.
    void aFocusedControlStillTakesTheWheel() {
        WheelForm f;
        QVERIFY(QTest::qWaitForWindowExposed(f.area.get()));
        f.combo->setFocus();
        QTRY_VERIFY(f.combo->hasFocus());
        wheelDown(f.combo);
        QCOMPARE(f.combo->currentText(), QStringLiteral("Servicio"));
        f.spin->setFocus();
        QTRY_VERIFY(f.spin->hasFocus());
        wheelDown(f.spin);
        QCOMPARE(f.spin->value(), 4);
        f.date->setFocus();
        QTRY_VERIFY(f.date->hasFocus());
        wheelDown(f.date);
        QVERIFY(f.date->date() != QDate(2026, 3, 10));
    }

    // A control built after start-up, and an editable one, follow the same rule.
    void editableComboBuiltLater() {
        WheelForm f;
        QVERIFY(QTest::qWaitForWindowExposed(f.area.get()));
        auto* editable = new QComboBox(f.page);
        editable->setEditable(true);
        editable->addItems({QStringLiteral("DNI"), QStringLiteral("Pasaporte")});
        f.page->layout()->addWidget(editable);
        editable->show();
        f.other->setFocus();
        QTRY_VERIFY(f.other->hasFocus());
        QVERIFY(!wheelDown(editable));
        QCOMPARE(editable->currentText(), QStringLiteral("DNI"));
        editable->setFocus();
        QTRY_VERIFY(editable->hasFocus());
        wheelDown(editable);
        QCOMPARE(editable->currentText(), QStringLiteral("Pasaporte"));
    }
};

VOK_TEST(WheelFocusRuleTest)
#include "wheel_focus_rule_tests.moc"

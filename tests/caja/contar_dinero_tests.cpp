/*
 * Drives the cash-counting dialog and the full screen through their real widgets: text is typed
 * into the denomination rows, buttons are clicked, and the total line and the result handed back
 * are compared. The dialog gives its result through resultado() or through the task that show()
 * returns. The screen emits usado and then asks the navigator for "/". Screen tests depend on
 * init() having installed the recording navigator and the AuthService first.
 */
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "core/auth_service.h"
#include "core/http_client.h"
#include "screens/flujo_caja/contar_dinero_dialog.h"
#include "screens/flujo_caja/contar_dinero_screen.h"
#include "screens/flujo_caja/conteo_denominaciones.h"
#include "support/recording_navigator.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

namespace {

// Selects the old text first so the keys replace it. A row starts at "0", so typing "-3" without
// the selection would leave both texts in the field.
void typeCount(ConteoDenominaciones* conteo, const char* clave, const QString& text) {
    QLineEdit* field = conteo->campo(QString::fromLatin1(clave));
    QVERIFY(field);
    field->selectAll();
    QTest::keyClicks(field, text);
}

QStringList resultKeys(const ContarDineroResult& r) {
    QStringList keys;
    for (const auto& [k, n] : r.cantidades) keys << k;
    return keys;
}

}  // namespace

class ContarDineroDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Text that is no whole number counts as 0, but a minus sign is kept: -3 of the 100 row gives
    // 100 × -3 = -300.00.
    void countsFollowTyping_data() {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("total");
        QTest::newRow("fraction counts 0") << "100" << "2.5" << "Total contado: L. 0.00" << 0.0;
        QTest::newRow("word counts 0") << "100" << "dos" << "Total contado: L. 0.00" << 0.0;
        QTest::newRow("negative subtracts") << "100" << "-3" << "Total contado: L. -300.00" << -300.0;
        // The expected value is written as the same floating-point sum, because 0.10 * 3 is
        // 0.30000000000000004 and a literal 0.3 would fail the exact == below.
        QTest::newRow("three dimes") << "0.10" << "3" << "Total contado: L. 0.30" << (0.0 + 0.10 * 3);
    }
    void countsFollowTyping() {
        QFETCH(QString, clave);
        QFETCH(QString, text);
        QFETCH(QString, line);
        QFETCH(double, total);
        QWidget parent;
        ContarDineroDialog dialog(std::nullopt, &parent);
        // The temporary byte array lives until the call ends, so the pointer stays valid while
        // typeCount uses it.
        typeCount(dialog.conteo(), clave.toLatin1().constData(), text);
        QCOMPARE(dialog.totalLabel()->text(), line);
        QTest::mouseClick(dialog.usarButton(), Qt::LeftButton);
        QVERIFY(dialog.resultado());
        // The exact sum, not the rounded one the line shows.
        QVERIFY(dialog.resultado()->total == total);
        // The result holds the untouched rows too, with the whole values first and then the
        // fractions, although a single row was typed.
        QCOMPARE(resultKeys(*dialog.resultado()),
                 QStringList({"1", "2", "5", "10", "20", "50", "100", "200", "500", "0.01", "0.02", "0.05", "0.10",
                              "0.20", "0.50"}));
    }

    void threeDimesCarryTheUnroundedSum() {
        ContarDineroDialog dialog(std::nullopt);
        typeCount(dialog.conteo(), "0.10", QStringLiteral("3"));
        QCOMPARE(dialog.conteo()->subtotal(QStringLiteral("0.10"))->text(), QStringLiteral("L. 0.30"));
        const double total = dialog.resultadoActual().total;
        // Plain != is used because QCOMPARE on doubles is fuzzy and would take 0.30000000000000004
        // and 0.3 as equal.
        QVERIFY(total != 0.3);
        QVERIFY(qAbs(total - 0.3) < 1e-12);
    }

    // An initial result may list just some keys. The rows it does not name show "0", and 2 × 500
    // gives the 1000.00 line.
    void initialFillsOnlyItsRows() {
        ContarDineroResult initial;
        initial.cantidades = {{QStringLiteral("500"), 2}};
        ContarDineroDialog dialog(initial);
        for (const Denominacion& d : denominaciones())
            QCOMPARE(dialog.conteo()->campo(d.clave)->text(), d.clave == QLatin1String("500") ? QStringLiteral("2") : QStringLiteral("0"));
        QCOMPARE(dialog.totalLabel()->text(), QStringLiteral("Total contado: L. 1000.00"));
        // Clearing goes to zero, not back to the initial counts the dialog was opened with.
        QTest::mouseClick(dialog.limpiarButton(), Qt::LeftButton);
        QCOMPARE(dialog.conteo()->campo(QStringLiteral("500"))->text(), QStringLiteral("0"));
        QCOMPARE(dialog.totalLabel()->text(), QStringLiteral("Total contado: L. 0.00"));
    }

    void dismissingGivesNothing_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("Esc") << 0;
        QTest::newRow("Cancelar") << 1;
        QTest::newRow("window closed") << 2;
        QTest::newRow("parent destroyed") << 3;
    }
    // The parent lives on the heap because way 3 deletes it while the dialog is open, which must
    // also end the task. The other ways delete it at the end.
    void dismissingGivesNothing() {
        QFETCH(int, way);
        auto* parent = new QWidget;
        parent->show();
        auto task = ContarDineroDialog::show(parent);
        auto* dialog = parent->findChild<ContarDineroDialog*>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        // A count is typed before dismissing, so an empty result shows that the entry was dropped
        // and not that there was nothing to give.
        typeCount(dialog->conteo(), "500", QStringLiteral("2"));
        if (way == 0) QTest::keyClick(dialog, Qt::Key_Escape);
        else if (way == 1) QTest::mouseClick(dialog->cancelarButton(), Qt::LeftButton);
        else if (way == 2) dialog->close();
        else delete parent;
        const std::optional<ContarDineroResult> got = vok::test::wait(std::move(task));
        QVERIFY(!got);
        if (way != 3) delete parent;
    }

    void usarTotalGivesTheCount() {
        QWidget parent;
        parent.show();
        auto task = ContarDineroDialog::show(&parent);
        auto* dialog = parent.findChild<ContarDineroDialog*>();
        QVERIFY(dialog);
        typeCount(dialog->conteo(), "500", QStringLiteral("2"));
        typeCount(dialog->conteo(), "0.50", QStringLiteral("4"));
        // 2 × 500 + 4 × 0.50 = 1002. The result reaches the caller through the awaited task and
        // still carries all 15 rows.
        QTest::mouseClick(dialog->usarButton(), Qt::LeftButton);
        const std::optional<ContarDineroResult> got = vok::test::wait(std::move(task));
        QVERIFY(got);
        QCOMPARE(got->total, 1002.0);
        QCOMPARE(got->cantidad(QStringLiteral("500")), qint64(2));
        QCOMPARE(got->cantidad(QStringLiteral("0.50")), qint64(4));
        QCOMPARE(got->cantidades.size(), size_t(15));
    }
};

// Screen tests share one recording navigator, registered as the global instance for the length of
// a test.
class ContarDineroScreenTest : public QObject {
    Q_OBJECT
    vok::test::RecordingNavigator nav;
    std::unique_ptr<AuthService> auth;
private slots:
    // Qt Test runs this before each test function and data row, so paths recorded by an earlier
    // row cannot leak into the nav.gone comparison. No server is started, since these tests check
    // no reply.
    void init() {
        nav = {};
        Navigator::setInstance(&nav);
        auth = std::make_unique<AuthService>(new HttpClient(QStringLiteral("http://127.0.0.1:9")));
    }
    void cleanup() {
        Navigator::setInstance(nullptr);
        auth.reset();
    }

    // Blank text leaves the count in force, 2 × 500 = 1000. Any other text takes over, even when
    // it cannot be read: "abc" gives 0.00 and does not fall back to 1000.
    void typedTotalReplacesTheCount_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("total");
        QTest::newRow("blank uses the count") << "  " << "Total contado: L. 1000.00" << 1000.0;
        QTest::newRow("currency and thousands") << "L. 1,500.00" << "Total contado: L. 1500.00" << 1500.0;
        QTest::newRow("decimal comma") << "12,5" << "Total contado: L. 12.50" << 12.5;
        QTest::newRow("unreadable is zero, not the count") << "abc" << "Total contado: L. 0.00" << 0.0;
        QTest::newRow("two commas read zero") << "1,234,5" << "Total contado: L. 0.00" << 0.0;
    }
    void typedTotalReplacesTheCount() {
        QFETCH(QString, typed);
        QFETCH(QString, line);
        QFETCH(double, total);
        ContarDineroScreen screen(*auth);
        typeCount(screen.conteo(), "500", QStringLiteral("2"));
        // The visible flag of a QAction does not depend on its widget being shown, so this works
        // although the screen was not opened.
        QVERIFY(!screen.limpiarManualAction()->isVisible());
        QTest::keyClicks(screen.totalManual(), typed);
        QCOMPARE(screen.totalLabel()->text(), line);
        QCOMPARE(screen.limpiarManualAction()->isVisible(), !typed.trimmed().isEmpty());
        std::optional<ContarDineroResult> got;
        // Connected before the click because the signal arrives during it.
        connect(&screen, &ContarDineroScreen::usado, this, [&](const ContarDineroResult& r) { got = r; });
        QTest::mouseClick(screen.usarButton(), Qt::LeftButton);
        QVERIFY(got);
        QCOMPARE(got->total, total);
        // The typed total replaces the sum alone. The counts go out as entered, so total and
        // cantidades may differ, as with 1500 against 2 × 500.
        QCOMPARE(got->cantidad(QStringLiteral("500")), qint64(2));
        QCOMPARE(nav.gone, QStringList({QStringLiteral("/")}));
    }

    // "Limpiar total manual" is a control of its own that Tab reaches from the typed total.
    void clearOfTheTypedTotalIsReachedWithTab() {
        ContarDineroScreen screen(*auth);
        screen.resize(900, 700);
        // Keyboard focus and isVisible() on a button need a window that is really shown, unlike
        // the action checks in the other tests.
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QTest::keyClicks(screen.totalManual(), QStringLiteral("99"));
        QVERIFY(screen.limpiarManualButton()->isVisible());
        QCOMPARE(screen.limpiarManualButton()->accessibleName(), QStringLiteral("Limpiar total manual"));
        screen.totalManual()->setFocus();
        QTRY_VERIFY(screen.totalManual()->hasFocus());
        QTest::keyClick(screen.totalManual(), Qt::Key_Tab);
        QTRY_VERIFY(screen.limpiarManualButton()->hasFocus());
        // Space presses the focused button, which proves the control works without a mouse.
        QTest::keyClick(screen.limpiarManualButton(), Qt::Key_Space);
        QCOMPARE(screen.totalManual()->text(), QString());
    }

    void clearButtonsEmptyTheTypedTotal() {
        ContarDineroScreen screen(*auth);
        typeCount(screen.conteo(), "20", QStringLiteral("3"));
        QTest::keyClicks(screen.totalManual(), QStringLiteral("99"));
        QCOMPARE(screen.totalLabel()->text(), QStringLiteral("Total contado: L. 99.00"));
        // Clearing the typed total brings the count back, 3 × 20 = 60.00. The general clear button
        // further down empties both the typed total and the rows.
        screen.limpiarManualAction()->trigger();
        QCOMPARE(screen.totalManual()->text(), QString());
        QCOMPARE(screen.totalLabel()->text(), QStringLiteral("Total contado: L. 60.00"));
        QVERIFY(!screen.limpiarManualAction()->isVisible());
        QTest::keyClicks(screen.totalManual(), QStringLiteral("5"));
        QTest::mouseClick(screen.limpiarButton(), Qt::LeftButton);
        QCOMPARE(screen.totalManual()->text(), QString());
        QCOMPARE(screen.conteo()->campo(QStringLiteral("20"))->text(), QStringLiteral("0"));
        QCOMPARE(screen.totalLabel()->text(), QStringLiteral("Total contado: L. 0.00"));
    }
};

// The classes carry Q_OBJECT inside a .cpp, so the generated .moc has to be included after them.
VOK_TEST(ContarDineroDialogTest)
VOK_TEST(ContarDineroScreenTest)
#include "contar_dinero_tests.moc"

/*
 * Waits on the answer of a ConfirmDialog while a timer, started beforehand, acts on the screen or
 * the dialog from inside that wait. The answer has three outcomes: true, false, or empty when the
 * dialog went away unanswered.
 */
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "support/test_registry.h"
#include "support/wait_task.h"
#include "widgets/confirm_dialog.h"

// A question whose screen closes while it is open still ends its caller's wait.
class DialogEndTest : public QObject {
    Q_OBJECT
private slots:
    void confirmEndsWhenItsScreenCloses() {
        auto* screen = new QWidget;
        screen->show();
        QTimer::singleShot(50, screen, [screen] { delete screen; });
        // If the task did not end along with the dialog, this wait would never see an answer.
        const std::optional<bool> answer = vok::test::wait(ConfirmDialog::ask(
            screen, QStringLiteral("Eliminar"), QStringLiteral("¿Eliminar el producto?")));
        QVERIFY(!answer.has_value());
    }

    void confirmAnswers() {
        QWidget screen;
        screen.show();
        QTimer::singleShot(50, &screen, [&screen] {
            // The dialog is created by ask and never handed out, so it is looked up among the
            // screen's children.
            auto* dialog = screen.findChild<ConfirmDialog*>();
            QVERIFY(dialog);
            dialog->confirmButton()->click();
        });
        QCOMPARE(vok::test::wait(ConfirmDialog::ask(&screen, QStringLiteral("Eliminar"), QStringLiteral("¿Seguro?"))),
                 std::optional<bool>(true));
    }
};

VOK_TEST(DialogEndTest)
#include "dialog_end_tests.moc"

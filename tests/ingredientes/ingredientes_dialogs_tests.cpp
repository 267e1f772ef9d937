/*
 * Drives the produce and transfer dialogs of an ingredient against a fake server and checks their
 * labels, the exact request bodies, the toasts and the order of events on success. ProduceRun and
 * TransferRun open a dialog over the fixture's screen and keep its task, which becomes ready once
 * the dialog is closed by a success or by "Cancelar". Each test sets the server's answer first,
 * then opens the dialog, types and clicks. It ends by waiting for the task, because the success
 * callback refers to the run object and to locals of the test.
 */
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "core/honduras_clock.h"
#include "ingredientes/ingredientes_fixture.h"
#include "screens/ingredientes/produce_ingredient_dialog.h"
#include "screens/ingredientes/transfer_ingredient_dialog.h"
#include "support/test_registry.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// The 5 in the path is the ingredient id of the fixture's row; the transfer sends the same id in
// its body instead.
const QString kProducir = QStringLiteral("/api/ingredientes/producir/5");
const QString kTransferir = QStringLiteral("/api/ingredientes/transferir");

// Holds one opened produce dialog. The success callback captures this, so a run must stay where it
// was built and outlive its task. The counter and onSuccess are declared before the task so that
// they are ready when show() starts and are destroyed after it.
struct ProduceRun {
    int succeeded = 0;
    // Set by a test after the dialog is open. The callback looks at it only when the success
    // arrives, and an empty one is skipped because calling it would throw.
    std::function<void()> onSuccess;
    QCoro::Task<void> task;
    ProduceIngredientDialog* dialog = nullptr;
    ProduceRun(IngredientesFixture& f, Json row)
        : task(ProduceIngredientDialog::show(f.screen, std::move(row), *f.ingredientes, [this] {
              ++succeeded;
              if (onSuccess) onSuccess();
          })) {
        // Tests verify this pointer before using it, so a dialog that did not open fails the test
        // instead of crashing it.
        dialog = stock_test::openDialog<ProduceIngredientDialog>(f.screen);
    }
};

// The same arrangement for the transfer dialog, with the same need to stay in place until the task
// ends. It also takes the list of branches from which the destinations are offered.
struct TransferRun {
    int succeeded = 0;
    std::function<void()> onSuccess;
    QCoro::Task<void> task;
    TransferIngredientDialog* dialog = nullptr;
    TransferRun(IngredientesFixture& f, Json row, Json branches = ingredienteSucursales())
        : task(TransferIngredientDialog::show(f.screen, std::move(row), *f.ingredientes, std::move(branches), [this] {
              ++succeeded;
              if (onSuccess) onSuccess();
          })) {
        dialog = stock_test::openDialog<TransferIngredientDialog>(f.screen);
    }
    void choose(const QString& destino, const QString& cantidad) {
        // A name that is not in the list, such as the empty one of the "no destination" row, gives
        // index -1 and leaves the selector without a choice.
        dialog->destinoCombo()->setCurrentIndex(dialog->destinoCombo()->findText(destino));
        dialog->cantidadEdit()->setText(cantidad);
    }
};

}  // namespace

class ProduceIngredientDialogTest : public QObject {
    Q_OBJECT
private slots:
    // The row has 4 kg in stock and makes 2.5 kg per batch. Four batches give 4 x 2.5 = 10 and a
    // stock of 4 + 10 = 14; "1,5" is read as 1.5 and gives 3.75 and 7.75.
    void previewFollowsTheBatches_data() {
        QTest::addColumn<QString>("lotes");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("nuevo");
        QTest::newRow("one batch at first") << "1" << "Total a producir: 2.5 kg" << "Nuevo stock: 6.5 kg";
        QTest::newRow("four") << "4" << "Total a producir: 10 kg" << "Nuevo stock: 14 kg";
        QTest::newRow("decimal comma") << "1,5" << "Total a producir: 3.75 kg" << "Nuevo stock: 7.75 kg";
        QTest::newRow("blanks around") << " 2 " << "Total a producir: 5 kg" << "Nuevo stock: 9 kg";
        // A text with both separators is not taken for a number. It counts as no batches, where a
        // reading as 1000.5 would have shown 2501.25 kg.
        QTest::newRow("thousands and comma") << "1.000,5" << "Total a producir: 0 kg" << "Nuevo stock: 4 kg";
        QTest::newRow("letters") << "abc" << "Total a producir: 0 kg" << "Nuevo stock: 4 kg";
        QTest::newRow("empty") << "" << "Total a producir: 0 kg" << "Nuevo stock: 4 kg";
        // Taken as a number this would show a total of -5 kg; the preview treats it as no batches
        // and leaves the stock at 4.
        QTest::newRow("negative") << "-2" << "Total a producir: 0 kg" << "Nuevo stock: 4 kg";
        // The value is beyond the range of a double, and the preview must show 0 and not infinity.
        QTest::newRow("too large") << "1e999" << "Total a producir: 0 kg" << "Nuevo stock: 4 kg";
    }
    void previewFollowsTheBatches() {
        QFETCH(QString, lotes);
        QFETCH(QString, total);
        QFETCH(QString, nuevo);
        IngredientesFixture f;
        f.open();
        // The batch size comes as text here and as a number in other tests; both forms are
        // accepted.
        ProduceRun run(f, ingredienteRow(4, "2.5"));
        QVERIFY(run.dialog);
        QCOMPARE(run.dialog->windowTitle(), QStringLiteral("Producir (por lote)"));
        QCOMPARE(run.dialog->ingredienteLabel()->text(), QStringLiteral("Ingrediente: Masa madre"));
        QCOMPARE(run.dialog->stockLabel()->text(), QStringLiteral("Stock actual: 4 kg"));
        QCOMPARE(run.dialog->loteLabel()->text(), QStringLiteral("Cantidad por lote: 2.5 kg"));
        // The note exists only for a row without a batch size, so here the pointer is null.
        QVERIFY(!run.dialog->notaLabel());
        QCOMPARE(run.dialog->lotesEdit()->text(), QStringLiteral("1"));
        run.dialog->lotesEdit()->setText(lotes);
        // Compared without waiting: the labels are updated within the setText() call itself.
        QCOMPARE(run.dialog->totalLabel()->text(), total);
        QCOMPARE(run.dialog->nuevoStockLabel()->text(), nuevo);
        run.dialog->cancelarButton()->click();
        QTRY_VERIFY(run.task.isReady());
        QCOMPARE(run.succeeded, 0);
    }

    void refusedBeforeAnyRequest_data() {
        QTest::addColumn<Json>("row");
        QTest::addColumn<QString>("lotes");
        QTest::addColumn<QString>("toast");
        const QString lotesInvalidos = QStringLiteral("Lotes inválidos (>0).");
        // The id "5.0" is refused although it is text for a whole number, while
        // producesOnceThenTells() shows that "5" is accepted.
        Json sinId = ingredienteRow(4, 2.5);
        sinId["ingrediente"]["id"] = "5.0";
        Json sinSucursal = ingredienteRow(4, 2.5);
        sinSucursal.erase("sucursal_id");
        QTest::newRow("id read from text 5.0") << sinId << "2" << "Fila inválida (ingrediente/sucursal).";
        // The batches are wrong here too, yet the toast is about the row: ingredient and branch
        // are checked before the typed text.
        QTest::newRow("no branch, whatever else") << sinSucursal << "abc" << "Fila inválida (ingrediente/sucursal).";
        QTest::newRow("no batch size") << ingredienteRow(4, Json()) << "2"
                                       << "Este ingrediente no tiene cantidad por lote configurada para esta sucursal.";
        QTest::newRow("1.000,5") << ingredienteRow(4, 2.5) << "1.000,5" << lotesInvalidos;
        QTest::newRow("abc") << ingredienteRow(4, 2.5) << "abc" << lotesInvalidos;
        QTest::newRow("empty") << ingredienteRow(4, 2.5) << "" << lotesInvalidos;
        QTest::newRow("negative") << ingredienteRow(4, 2.5) << "-1" << lotesInvalidos;
    }
    void refusedBeforeAnyRequest() {
        QFETCH(Json, row);
        QFETCH(QString, lotes);
        QFETCH(QString, toast);
        IngredientesFixture f;
        f.open();
        ProduceRun run(f, row);
        QVERIFY(run.dialog);
        run.dialog->lotesEdit()->setText(lotes);
        run.dialog->producirButton()->click();
        // Each entry in seen pairs an error flag with the text; true marks an error.
        QCOMPARE(f.toasts->seen.last(), qMakePair(true, toast));
        // A request sent by mistake would arrive a little later, so the test gives it time before
        // it checks that there is none.
        QTest::qWait(30);
        QVERIFY(f.posts(kProducir).isEmpty());
        QVERIFY(run.dialog->isVisible());
        run.dialog->cancelarButton()->click();
        QTRY_VERIFY(run.task.isReady());
    }

    // A batch size of 0 counts as not configured. For the suffix, a symbol that is present wins
    // even when empty, so the second row shows no unit at all; the name is used only when there is
    // no symbol key.
    void unitSuffixAndUnconfiguredBatch_data() {
        QTest::addColumn<Json>("unidades");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("lote");
        QTest::newRow("symbol") << Json{{"simbolo", "kg"}, {"nombre", "Kilogramo"}} << "Stock actual: -1 kg"
                                << "Cantidad por lote: No configurada kg";
        QTest::newRow("empty symbol: no suffix") << Json{{"simbolo", ""}, {"nombre", "Kilogramo"}} << "Stock actual: -1"
                                                 << "Cantidad por lote: No configurada";
        QTest::newRow("no symbol: the name") << Json{{"nombre", "Litro"}} << "Stock actual: -1 Litro"
                                             << "Cantidad por lote: No configurada Litro";
        QTest::newRow("no unit") << Json() << "Stock actual: -1" << "Cantidad por lote: No configurada";
    }
    void unitSuffixAndUnconfiguredBatch() {
        QFETCH(Json, unidades);
        QFETCH(QString, stock);
        QFETCH(QString, lote);
        IngredientesFixture f;
        f.open();
        ProduceRun run(f, ingredienteRow(-1, 0, unidades));
        QVERIFY(run.dialog);
        QCOMPARE(run.dialog->stockLabel()->text(), stock);  // -1 is a number, not "unlimited"
        QCOMPARE(run.dialog->loteLabel()->text(), lote);
        QVERIFY(run.dialog->notaLabel());
        QCOMPARE(run.dialog->notaLabel()->text(),
                 QStringLiteral("Configura la cantidad por lote en Crear/Editar Ingrediente."));
        // Only the start is compared because the unit differs from row to row. Without a batch
        // size the total is 0, so the new stock remains -1.
        QVERIFY(run.dialog->totalLabel()->text().startsWith(QStringLiteral("Total a producir: 0")));
        QVERIFY(run.dialog->nuevoStockLabel()->text().startsWith(QStringLiteral("Nuevo stock: -1")));
        run.dialog->cancelarButton()->click();
        QTRY_VERIFY(run.task.isReady());
    }

    // One request however often "Producir" is pressed; the dialog closes before the
    // success is told, and the list reloads after both.
    void producesOnceThenTells() {
        IngredientesFixture f;
        f.backend.onJson(QStringLiteral("POST"), kProducir, {{"ok", true}});
        // The delay keeps the first request unanswered while the button is pressed a second time.
        f.backend.setDelay(QStringLiteral("POST"), kProducir, 150);
        f.open();
        Json row = ingredienteRow(4, 2.5);
        row["ingrediente"].erase("id");
        row["ingrediente_id"] = "5";  // the row's own id stands in
        ProduceRun run(f, row);
        QVERIFY(run.dialog);
        // A QPointer turns null if the dialog is deleted, so the callback can ask about it even
        // when it runs after the deletion.
        QPointer<ProduceIngredientDialog> dialog = run.dialog;
        bool closedFirst = false;
        QStringList toastsAtCallback;
        // Takes a snapshot at the moment of the callback. What the toasts and the dialog look like
        // after the task has ended would not tell the order.
        run.onSuccess = [&] {
            closedFirst = !dialog || !dialog->isVisible();
            toastsAtCallback = f.toasts->texts();
        };
        dialog->lotesEdit()->setText(QStringLiteral("4"));
        dialog->producirButton()->click();
        // The button is disabled within the click, before any answer, which is what stops the
        // second press.
        QVERIFY(!dialog->producirButton()->isEnabled());
        dialog->producirButton()->click();
        QTRY_VERIFY(run.task.isReady());
        QCOMPARE(f.posts(kProducir).size(), 1);
        // The body is compared byte for byte: the batches go out as a decimal number, so a typed 4
        // becomes 4.0.
        QCOMPARE(f.posts(kProducir).first().body, QByteArray(R"({"sucursal_id":3,"lotes":4.0})"));
        QCOMPARE(run.succeeded, 1);
        QVERIFY(closedFirst);
        // 4 batches of 2.5 kg make the 10 kg in the message, which was already shown when the
        // callback ran.
        QCOMPARE(toastsAtCallback.last(), QStringLiteral("Producción registrada (+10 kg)"));
        QCOMPARE(f.toasts->seen.last(), qMakePair(false, QStringLiteral("Producción registrada (+10 kg)")));
    }

    void failureKeepsTheDialog_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("body");
        QTest::addColumn<QString>("toast");
        QTest::newRow("server's message") << 422 << Json{{"message", "Componentes insuficientes"}}
                                          << "Componentes insuficientes";
        // A null message must neither break the handling nor give an empty toast. The empty text
        // in this row means that any wording will do.
        QTest::newRow("null message") << 500 << Json{{"message", nullptr}} << "";
    }
    void failureKeepsTheDialog() {
        QFETCH(int, status);
        QFETCH(Json, body);
        QFETCH(QString, toast);
        IngredientesFixture f;
        f.backend.setStatus(QStringLiteral("POST"), kProducir, status, body);
        f.open();
        ProduceRun run(f, ingredienteRow(4, 2.5));
        QVERIFY(run.dialog);
        run.dialog->lotesEdit()->setText(QStringLiteral("2"));
        run.dialog->producirButton()->click();
        // The button is disabled while the request runs, so its return shows that the failure has
        // been handled.
        QTRY_VERIFY(run.dialog->producirButton()->isEnabled());
        QVERIFY(f.toasts->seen.last().first);
        if (!toast.isEmpty()) QCOMPARE(f.toasts->last(), toast);
        else QVERIFY(!f.toasts->last().isEmpty());
        QVERIFY(run.dialog->isVisible());
        // The typed batches stay, so the user can press "Producir" again without entering them
        // anew.
        QCOMPARE(run.dialog->lotesEdit()->text(), QStringLiteral("2"));
        QCOMPARE(run.succeeded, 0);
        run.dialog->cancelarButton()->click();
        QTRY_VERIFY(run.task.isReady());
    }
};

class TransferIngredientDialogTest : public QObject {
    Q_OBJECT
private slots:
    void formOfTheRow() {
        IngredientesFixture f;
        f.open();
        // The null batch size does not matter for a transfer. The stock of 1234.5 shows the
        // thousands separator of the label.
        TransferRun run(f, ingredienteRow(1234.5, Json()));
        QVERIFY(run.dialog);
        QCOMPARE(run.dialog->windowTitle(), QStringLiteral("Transferir ingrediente"));
        QCOMPARE(run.dialog->ingredienteLabel()->text(), QStringLiteral("Ingrediente: Masa madre"));
        QCOMPARE(run.dialog->disponibleLabel()->text(), QStringLiteral("Cantidad a transferir (Disponible: 1,234.5)"));
        QCOMPARE(run.dialog->destinoCombo()->count(), 2);  // the origin is never a destination
        QCOMPARE(run.dialog->destinoCombo()->findText(QStringLiteral("Centro")), -1);
        // No branch is chosen beforehand; the user has to pick the destination.
        QCOMPARE(run.dialog->destinoCombo()->currentIndex(), -1);
        QCOMPARE(run.dialog->fechaButton()->text(), QStringLiteral("Seleccionar fecha"));
        QVERIFY(!run.dialog->quitarFechaButton()->isVisibleTo(run.dialog));

        // The picker runs from 1 January two years back to 1 January of next year.
        run.dialog->fechaButton()->click();
        QTRY_VERIFY(run.dialog->calendario());
        // The year comes from the Honduras clock, as the machine's own date may already be in
        // another year around New Year.
        const int year = HondurasClock::today().year();
        QCOMPARE(run.dialog->calendario()->minimumDate(), QDate(year - 2, 1, 1));
        QCOMPARE(run.dialog->calendario()->maximumDate(), QDate(year + 1, 1, 1));
        // The date picker is closed before the dialog under it is cancelled.
        run.dialog->selectorFecha()->reject();
        run.dialog->cancelarButton()->click();
        QTRY_VERIFY(run.task.isReady());
        QVERIFY(f.posts(kTransferir).isEmpty());
    }

    void refusedBeforeAnyRequest_data() {
        QTest::addColumn<Json>("existencias");
        QTest::addColumn<QString>("destino");
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("toast");
        // A missing destination and an unusable quantity share one message.
        const QString invalid = QStringLiteral("Selecciona sucursal y cantidad válida (>0)");
        QTest::newRow("no destination") << Json(12) << "" << "2" << invalid;
        QTest::newRow("letters") << Json(12) << "Norte" << "abc" << invalid;
        QTest::newRow("empty") << Json(12) << "Norte" << "" << invalid;
        QTest::newRow("zero") << Json(12) << "Norte" << "0" << invalid;
        QTest::newRow("negative") << Json(12) << "Norte" << "-3" << invalid;
        // Only a quantity above the stock is refused; sending all 12 of 12 is accepted in
        // transferTellsTheRest().
        QTest::newRow("above 12") << Json(12) << "Norte" << "12.5" << "Cantidad supera el stock disponible (12).";
        // A stock of -1 is a plain number here as well, so even 1 exceeds it.
        QTest::newRow("stock -1") << Json(-1) << "Norte" << "1" << "Cantidad supera el stock disponible (-1).";
        // Stock that arrives as text is compared as a number: 3 is more than 2.25.
        QTest::newRow("stock as text") << Json("2.25") << "Norte" << "3" << "Cantidad supera el stock disponible (2.25).";
    }
    void refusedBeforeAnyRequest() {
        QFETCH(Json, existencias);
        QFETCH(QString, destino);
        QFETCH(QString, cantidad);
        QFETCH(QString, toast);
        IngredientesFixture f;
        f.open();
        TransferRun run(f, ingredienteRow(existencias, Json()));
        QVERIFY(run.dialog);
        run.choose(destino, cantidad);
        run.dialog->transferirButton()->click();
        QCOMPARE(f.toasts->seen.last(), qMakePair(true, toast));
        QTest::qWait(30);
        QVERIFY(f.posts(kTransferir).isEmpty());
        QVERIFY(run.dialog->isVisible());
        run.dialog->cancelarButton()->click();
        QTRY_VERIFY(run.task.isReady());
    }

    void transferTellsTheRest_data() {
        QTest::addColumn<Json>("existencias");
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QByteArray>("cantidadSent");
        QTest::addColumn<QStringList>("toasts");
        const QString ok = QStringLiteral("Transferencia realizada");
        QTest::newRow("all of it") << Json(12) << "12" << QByteArray("12.0")
                                   << QStringList{ok, "Stock restante en origen: 0", "Stock bajo (restante: 0)"};
        // 12 - 7 leaves exactly 5, which is not yet low: the warning needs a rest below 5, as in
        // the next row with 12 - 7.5 = 4.5.
        QTest::newRow("7 leaves 5") << Json(12) << "7" << QByteArray("7.0")
                                    << QStringList{ok, "Stock restante en origen: 5"};
        QTest::newRow("7.5 leaves 4.5") << Json(12) << "7,5" << QByteArray("7.5")
                                        << QStringList{ok, "Stock restante en origen: 4.5", "Stock bajo (restante: 4.5)"};
        // In binary floating point 8.2 - 3.2 comes out a hair below 5. The comparison uses that
        // unrounded rest and warns, while the text shows it rounded as 5.
        QTest::newRow("8.2 less 3.2 is under 5") << Json(8.2) << "3.2" << QByteArray("3.2")
                                                 << QStringList{ok, "Stock restante en origen: 5", "Stock bajo (restante: 5)"};
    }
    void transferTellsTheRest() {
        QFETCH(Json, existencias);
        QFETCH(QString, cantidad);
        QFETCH(QByteArray, cantidadSent);
        QFETCH(QStringList, toasts);
        IngredientesFixture f;
        f.backend.onJson(QStringLiteral("POST"), kTransferir, {{"message", "ok"}});
        f.open();
        TransferRun run(f, ingredienteRow(existencias, Json()));
        QVERIFY(run.dialog);
        QPointer<TransferIngredientDialog> dialog = run.dialog;
        bool closedFirst = false;
        QStringList atCallback;
        run.onSuccess = [&] {
            closedFirst = !dialog || !dialog->isVisible();
            atCallback = f.toasts->texts();
        };
        run.choose(QStringLiteral("Norte"), cantidad);
        run.dialog->transferirButton()->click();
        QTRY_VERIFY(run.task.isReady());
        QCOMPARE(f.posts(kTransferir).size(), 1);
        // The origin is the row's branch, 3, and Norte is 4. With no date set the body has no
        // "fecha" key at all.
        QCOMPARE(f.posts(kTransferir).first().body,
                 QByteArray(R"({"ingrediente_id":5,"sucursal_origen_id":3,"sucursal_destino_id":4,"cantidad":)") +
                     cantidadSent + "}");
        QCOMPARE(f.toasts->texts(), toasts);
        // Three toasts mean that the warning came last. With two, the last one tells the remaining
        // stock and is not an error.
        QCOMPARE(f.toasts->seen.last().first, toasts.size() == 3);  // the low-stock warning is an error
        QCOMPARE(run.succeeded, 1);
        QVERIFY(closedFirst);
        // By the time the callback runs all the toasts have been shown, the warning included.
        QCOMPARE(atCallback, toasts);
    }

    // The date is set, removed and set again, so the body at the end also shows that removing it
    // does not block a later choice.
    void dateIsSentOnlyWhileSet() {
        IngredientesFixture f;
        f.backend.onJson(QStringLiteral("POST"), kTransferir, {{"ok", true}});
        // Keeps the transfer running long enough for the second click to fall within it.
        f.backend.setDelay(QStringLiteral("POST"), kTransferir, 150);
        f.open();
        TransferRun run(f, ingredienteRow(10, Json()));
        QVERIFY(run.dialog);
        run.dialog->setFecha(QDate(2025, 3, 7));
        QCOMPARE(run.dialog->fechaButton()->text(), QStringLiteral("2025-03-07"));
        QVERIFY(run.dialog->quitarFechaButton()->isVisibleTo(run.dialog));
        run.dialog->quitarFechaButton()->click();
        QCOMPARE(run.dialog->fechaButton()->text(), QStringLiteral("Seleccionar fecha"));
        run.dialog->setFecha(QDate(2025, 3, 7));
        run.choose(QStringLiteral("Sur"), QStringLiteral("2.5"));
        run.dialog->transferirButton()->click();
        QVERIFY(!run.dialog->transferirButton()->isEnabled());
        run.dialog->transferirButton()->click();  // no second transfer while this one runs
        QTRY_VERIFY(run.task.isReady());
        QCOMPARE(f.posts(kTransferir).size(), 1);
        // Sur is branch 5, and the date goes out as year-month-day, the same text that the button
        // shows.
        QCOMPARE(f.posts(kTransferir).first().body,
                 QByteArray(R"({"ingrediente_id":5,"sucursal_origen_id":3,"sucursal_destino_id":5,"cantidad":2.5,)"
                            R"("fecha":"2025-03-07"})"));
    }

    void failureKeepsTheInput() {
        IngredientesFixture f;
        f.backend.setStatus(QStringLiteral("POST"), kTransferir, 422, {{"message", "Sin stock en origen"}});
        f.open();
        TransferRun run(f, ingredienteRow(10, Json()));
        QVERIFY(run.dialog);
        run.choose(QStringLiteral("Norte"), QStringLiteral("3"));
        run.dialog->transferirButton()->click();
        // As in the produce dialog, the enabled button marks the end of the failed request; only
        // then are the toast and the kept input checked.
        QTRY_VERIFY(run.dialog->transferirButton()->isEnabled());
        QCOMPARE(f.toasts->seen.last(), qMakePair(true, QStringLiteral("Sin stock en origen")));
        QVERIFY(run.dialog->isVisible());
        QCOMPARE(run.dialog->cantidadEdit()->text(), QStringLiteral("3"));
        QCOMPARE(run.dialog->destinoCombo()->currentText(), QStringLiteral("Norte"));
        // The callback belongs to success alone, so a refused transfer must not trigger it.
        QCOMPARE(run.succeeded, 0);
        run.dialog->cancelarButton()->click();
        QTRY_VERIFY(run.task.isReady());
    }
};

// The classes with Q_OBJECT are defined in this .cpp, so the generated .moc has to be included at
// the end, after their definitions.
VOK_TEST(ProduceIngredientDialogTest)
VOK_TEST(TransferIngredientDialogTest)
#include "ingredientes_dialogs_tests.moc"

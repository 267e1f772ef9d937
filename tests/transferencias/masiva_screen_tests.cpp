// The mass transfer form driven as a user does: branches, date, the line dialog, the
// request read back, the rules that stop a save, the layouts and the error texts.
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "core/http_client.h"
#include "screens/transferencias/transfer_detalle_row.h"
#include "support/test_registry.h"
#include "transferencias/masiva_test_support.h"
#include "widgets/confirm_dialog.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/record_card.h"
#include "widgets/retry_bar.h"
#include "widgets/row_actions_delegate.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

namespace {

// Builds the failure that the friendlyError rows hand straight to the screen's static function, so
// status and body are set here and no request is made.
HttpError masivaHttpError(int status, const Json& body, const QString& message = {}) {
    HttpError e(HttpError::Kind::BadResponse, message);
    e.status = status;
    e.body = body;
    return e;
}

// Emits the delegate's signal for the row's "Editar" action instead of hitting the button with the
// mouse. `row` counts from 0, as the lines in state().detalles do. The editor has to be fetched
// afterwards with m.dialog().
void masivaEdit(MasivaForm& m, int row) { emit m.screen->detallesView()->delegate()->actionTriggered(row, QStringLiteral("Editar")); }

}  // namespace

// QtTest runs a slot once for each row that the slot of the same name with `_data` adds. The tests
// that need the form build their own MasivaForm, so nothing carries over from one to the next. The
// sum rule, the error text, the number reading and the stock text are checked on functions called
// directly, with no form open.
class MasivaScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Follows one transfer from the opening to the reset after saving. The activity must be a
    // restaurant, because the second line is an ingredient and the dialog has no type choice for
    // other businesses.
    void sendsTheWholeTransfer() {
        MasivaForm m(QStringLiteral(" Restaurante "));
        m.branches(QStringLiteral("1"), QStringLiteral("2"));
        // The date, through the picker bounded by the injected year 2026.
        QTest::mouseClick(m.screen->fechaEdit(), Qt::LeftButton);
        DatePickerDialog* picker = stock_test::openDialog<DatePickerDialog>(m.screen);
        QVERIFY(picker);
        // The range follows the clock's year: 2026 gives 1 January 2024 to 1 January 2027, so the
        // last day offered is the first of the next year and not 31 December.
        QCOMPARE(picker->calendar()->minimumDate(), QDate(2024, 1, 1));
        QCOMPARE(picker->calendar()->maximumDate(), QDate(2027, 1, 1));
        // Before a choice is made the picker stands on the clock's own day.
        QCOMPARE(picker->calendar()->selectedDate(), QDate(2026, 5, 20));
        picker->calendar()->setSelectedDate(QDate(2025, 3, 7));
        picker->acceptButton()->click();
        // The text is awaited, since the dialog's result may reach the field only once the event
        // loop has run.
        QTRY_COMPARE(m.screen->fechaEdit()->text(), QStringLiteral("07/03/2025"));

        // The blank line of the opening gets a product; a second line an ingredient.
        QCOMPARE(m.screen->state().detalles.size(), 1);
        masivaEdit(m, 0);
        TransferDetalleDialog* d = m.dialog();
        QVERIFY(d);
        // Editing and adding share one dialog class; the title is what tells them apart here,
        // "Editar detalle" against "Agregar detalle" further down.
        QCOMPARE(d->windowTitle(), QStringLiteral("Editar detalle"));
        QCOMPARE(d->confirmarButton()->text(), QStringLiteral("Guardar"));
        // The quantity has blanks around it and a decimal comma. The blanks are gone in the table
        // ("1,5") and the comma becomes a point only in the request (1.5).
        QVERIFY(MasivaForm::fill(d, QStringLiteral("ca"), QStringLiteral(" 1,5 ")));
        // value(0) gives an empty line instead of failing when the list is empty, so the polling
        // can go on. The backend sends the id as the number 15 and the state holds it as text.
        QTRY_COMPARE(m.screen->state().detalles.value(0).itemId.value_or(QString()), QStringLiteral("15"));
        m.screen->agregarButton()->click();
        d = m.dialog();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Agregar detalle"));
        // The type has to be chosen before the search, because it decides whether products or
        // ingredients are asked for. The ingredient reply does not depend on the text typed.
        QVERIFY(MasivaForm::fill(d, QStringLiteral("har"), QStringLiteral("2"), QStringLiteral("Ingrediente")));
        QTRY_COMPARE(m.screen->state().detalles.size(), 2);

        // The table shows the quantity as typed, the comma kept.
        RowsTableModel* model = m.screen->detallesModel();
        QCOMPARE(model->textAt(0, 0), QStringLiteral("Producto"));
        QCOMPARE(model->textAt(0, 1), QStringLiteral("Café"));
        // A stock of 10 is shown with one decimal and its unit.
        QCOMPARE(model->textAt(0, 2), QStringLiteral("10.0 lb"));
        QCOMPARE(model->textAt(0, 3), QStringLiteral("1,5"));
        // The ingredient comes with a stock of -1, which means no limit; its unit, kg, is then not
        // shown.
        QCOMPARE(model->textAt(1, 2), QStringLiteral("Sin límite"));

        m.save();
        QCOMPARE(m.transfers().size(), 1);
        // The body is compared byte for byte, so the order of the keys counts too. The ids held as
        // text go out as numbers, the date as year-month-day, and the quantity typed as "2" as 2.0
        // because it is sent as a floating-point number.
        QCOMPARE(m.transfers().first().body,
                 QByteArray(R"({"sucursal_origen_id":1,"sucursal_destino_id":2,"fecha":"2025-03-07","detalles":[)"
                            R"({"tipo":"Producto","referencia_id":15,"cantidad":1.5},)"
                            R"({"tipo":"Ingrediente","referencia_id":4,"cantidad":2.0}]})"));
        // The flag of a recorded toast is true for refusals and failures and false for other news.
        // The text is the message of the server's reply.
        QVERIFY(m.f.toasts->seen.contains({false, QStringLiteral("Transferencia registrada: lote L-9")}));
        // One blank line again; branches and date stay.
        QCOMPARE(m.screen->state().detalles.size(), 1);
        QVERIFY(!m.screen->state().detalles.first().itemId);
        QCOMPARE(m.screen->state().origen, QStringLiteral("1"));
        QCOMPARE(m.screen->state().destino, QStringLiteral("2"));
        QCOMPARE(m.screen->fechaEdit()->text(), QStringLiteral("07/03/2025"));
        QVERIFY(!m.screen->showsBusy());
    }

    // `scenario` picks how the form is prepared and `toast` is the refusal expected. The order of
    // the rules shows here as well: with no branches chosen the opening's blank line is still
    // there, yet the toast is about the branches, so that rule comes before the one about items.
    void saveRules_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("toast");
        QTest::newRow("no branches") << "none" << "Complete las sucursales requeridas";
        QTest::newRow("equal branches") << "equal" << "Complete las sucursales requeridas";
        QTest::newRow("the opening blank line") << "blank" << "Todos los detalles deben tener un item seleccionado";
        QTest::newRow("no lines") << "empty" << "Agregue al menos un detalle";
        // The line was complete until the origin changed, so the refusal comes from the change
        // alone.
        QTest::newRow("origin changed after filling") << "origin" << "Todos los detalles deben tener un item seleccionado";
    }
    // Prepares the form for one scenario, saves, and checks that the refusal is shown and that no
    // request leaves. save() still works here because saveEnded is emitted for a refused save as
    // well.
    void saveRules() {
        QFETCH(QString, scenario);
        QFETCH(QString, toast);
        MasivaForm m;
        // "equal" sets branch 2 on both sides, "none" leaves both combos untouched, and the other
        // scenarios get the valid pair 1 and 2 so that only their lines can stop the save.
        if (scenario == QLatin1String("equal")) m.branches(QStringLiteral("2"), QStringLiteral("2"));
        else if (scenario != QLatin1String("none")) m.branches(QStringLiteral("1"), QStringLiteral("2"));
        if (scenario == QLatin1String("empty")) {
            // Deleting asks nothing and takes effect at once: the next line reads the size without
            // waiting.
            emit m.screen->detallesView()->delegate()->actionTriggered(0, QStringLiteral("Eliminar"));
            QCOMPARE(m.screen->state().detalles.size(), 0);
            QVERIFY(m.screen->sinDetallesCard()->isVisible());
        }
        if (scenario == QLatin1String("origin")) {
            masivaEdit(m, 0);
            // The line is first filled completely. Were it left blank, the save would be refused
            // with the same toast and the effect of the origin would go untested.
            QVERIFY(MasivaForm::fill(m.dialog(), QStringLiteral("ca"), QStringLiteral("3")));
            QTRY_VERIFY(m.screen->state().detalles.first().itemId.has_value());
            // The searches carry the origin branch, so an item and its stock found for branch 1
            // say nothing about branch 2. Changing the origin therefore has to empty the lines
            // already filled.
            QVERIFY(MasivaForm::choose(m.screen->origenCombo(), QStringLiteral("2")));
            // The line stays, without its item and quantity.
            QCOMPARE(m.screen->state().detalles.size(), 1);
            QVERIFY(!m.screen->state().detalles.first().itemNombre);
            QCOMPARE(m.screen->detallesModel()->textAt(0, 3), QStringLiteral("-"));
            // Now origin and destination are equal: choose another destination.
            QVERIFY(MasivaForm::choose(m.screen->destinoCombo(), QStringLiteral("1")));
        }
        m.save();
        QCOMPARE(m.f.toasts->seen.last(), qMakePair(true, toast));
        QVERIFY(m.transfers().isEmpty());
        if (scenario == QLatin1String("none")) {
            QCOMPARE(m.screen->origenErrorLabel()->text(), QStringLiteral("Requerido"));
            QCOMPARE(m.screen->destinoErrorLabel()->text(), QStringLiteral("Requerido"));
        }
        if (scenario == QLatin1String("equal")) {
            // Equal branches give the same toast as missing ones; only the label under the
            // destination names the real cause, and the origin is not marked. isHidden() reads the
            // label's own flag, whatever the state of its parents.
            QVERIFY(m.screen->origenErrorLabel()->isHidden());
            QCOMPARE(m.screen->destinoErrorLabel()->text(), QStringLiteral("Debe ser diferente a origen"));
            // Choosing again clears the message.
            QVERIFY(MasivaForm::choose(m.screen->destinoCombo(), QStringLiteral("1")));
            QVERIFY(m.screen->destinoErrorLabel()->isHidden());
        }
    }

    // Two lines of one item take from the same stock: their sum is checked, not each alone.
    void linesOfOneItemCheckedByTheirSum_data() {
        QTest::addColumn<QStringList>("lineas");  // "<tipo>:<id>:<stock>:<cantidad>"
        QTest::addColumn<QString>("problema");
        // Each 3 fits in a stock of 5 but 3 + 3 = 6 does not, so a check of single lines would let
        // this pass.
        QTest::newRow("two of 3 over 5") << QStringList{"Producto:7:5:3", "Producto:7:5:3"}
                                         << "Las líneas de Café suman más que el stock disponible";
        // 2 + 3 = 5 uses up the stock exactly, which is allowed: only a sum above the stock is
        // refused.
        QTest::newRow("sum equal to stock") << QStringList{"Producto:7:5:2", "Producto:7:5:3"} << "";
        QTest::newRow("other items apart") << QStringList{"Producto:7:5:4", "Producto:8:5:4"} << "";
        // Lines are grouped by type and id together. Grouped by id alone, 4 + 4 = 8 would wrongly
        // exceed 5.
        QTest::newRow("same id, other type") << QStringList{"Producto:7:5:4", "Ingrediente:7:5:4"} << "";
        // A stock of -1 means no limit, so 80 in total is accepted instead of being compared with
        // -1.
        QTest::newRow("unlimited") << QStringList{"Producto:7:-1:40", "Producto:7:-1:40"} << "";
        // 2,5 + 2,6 = 5.1, just over 5. The row fails if the comma is not read as a decimal sign
        // or the decimals are dropped.
        QTest::newRow("comma decimals") << QStringList{"Producto:7:5:2,5", "Producto:7:5:2,6"}
                                        << "Las líneas de Café suman más que el stock disponible";
    }
    // Builds the lines from their short text form and calls the rule without a screen. An empty
    // result means that the lines may be sent; otherwise the result is the sentence for the user.
    void linesOfOneItemCheckedByTheirSum() {
        QFETCH(QStringList, lineas);
        QFETCH(QString, problema);
        QList<transferencias::_TransferDetalleRow> rows;
        for (const QString& l : lineas) {
            const QStringList p = l.split(QLatin1Char(':'));
            transferencias::_TransferDetalleRow r;
            r.tipo = p[0];
            r.itemId = p[1];
            // One name serves for each line, so the sentence expected does not depend on which
            // line of the group supplies it.
            r.itemNombre = QStringLiteral("Café");
            r.disponible = p[2].toDouble();
            r.cantidadText = p[3];
            rows << r;
        }
        QCOMPARE(transferencias::reglaSuma(rows), problema);
    }

    void addingNeedsAnOrigin() {
        MasivaForm m;
        m.screen->agregarButton()->click();
        // Gives a dialog time to appear. Checked at once, its absence would prove nothing, since
        // it could still be about to open.
        QTest::qWait(50);
        QCOMPARE(m.f.toasts->seen.last(), qMakePair(true, QStringLiteral("Seleccione primero la sucursal origen")));
        QVERIFY(!m.screen->findChild<TransferDetalleDialog*>());
    }

    // Of the four branches in the reply, the ids "x" and 2.5 are left out while 1 and the text "2"
    // are kept. An id given as text is thus accepted when it reads as an integer, and the combo
    // holds it as text.
    void branchesWithoutAnIntegerIdAreNotOffered() {
        MasivaForm m;
        QComboBox* origen = m.screen->origenCombo();
        QCOMPARE(origen->count(), 2);
        QCOMPARE(origen->itemText(0), QStringLiteral("Matriz"));
        QCOMPARE(origen->itemData(1).toString(), QStringLiteral("2"));
        QCOMPARE(m.screen->destinoCombo()->count(), 2);
    }

    // The ingredient type depends on the company's activity; blanks around the word must not
    // matter, and an empty activity counts as no restaurant.
    void restaurantOffersIngredients_data() {
        QTest::addColumn<QString>("actividad");
        QTest::addColumn<bool>("restaurante");
        QTest::newRow("capitalised, blanks around") << " Restaurante " << true;
        QTest::newRow("a shop") << "Comercio" << false;
        QTest::newRow("none") << "" << false;
    }
    // Checks the flag of the screen and then what it does to the dialog, so the two cannot drift
    // apart.
    void restaurantOffersIngredients() {
        QFETCH(QString, actividad);
        QFETCH(bool, restaurante);
        MasivaForm m(actividad);
        QCOMPARE(m.screen->_esRestaurante(), restaurante);
        m.branches(QStringLiteral("1"), QStringLiteral("2"));
        m.screen->agregarButton()->click();
        TransferDetalleDialog* d = m.dialog();
        QVERIFY(d);
        // tipoCombo() is null when the type is fixed, so it may be used only in the restaurant
        // branch below; the other branch reads the fixed label instead.
        QCOMPARE(d->tipoCombo() != nullptr, restaurante);
        if (restaurante) {
            QCOMPARE(d->tipoCombo()->count(), 2);
            QCOMPARE(d->tipoCombo()->itemText(1), QStringLiteral("Ingrediente"));
        } else {
            QCOMPARE(d->tipoFijo()->text(), QStringLiteral("Tipo: Producto"));
        }
        // Either way the dialog opens on the product search, even where ingredients can be chosen.
        QCOMPARE(d->searchEdit()->placeholderText(), QStringLiteral("Buscar producto..."));
        QCOMPARE(d->width(), 680);
        d->cancelarButton()->click();
        // The dialog goes away through the event loop, not within the click, hence the polling.
        QTRY_VERIFY(!m.screen->findChild<TransferDetalleDialog*>());
        // Cancelling added nothing.
        QCOMPARE(m.screen->state().detalles.size(), 1);
    }

    // The two widths stand on either side of the limit: 800 itself still gives the table and one
    // pixel less gives the cards.
    void widthDecidesTableOrCards_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("table");
        QTest::newRow("800: table") << 800 << true;
        QTest::newRow("799: cards") << 799 << false;
    }
    void widthDecidesTableOrCards() {
        QFETCH(int, width);
        QFETCH(bool, table);
        MasivaForm m(QStringLiteral("Comercio"), width);
        // The layout is polled because it may settle only after the window has taken its size.
        QTRY_COMPARE(m.screen->showsTable(), table);
        if (table) {
            QVERIFY(m.screen->detallesView()->table()->isVisible());
            QVERIFY(m.screen->detallesView()->table()->minimumWidth() >= 760);
        } else {
            // The one card is the opening's blank line. It shows how missing values are written: a
            // phrase for the item, "-" for stock and quantity, and "Producto" as the type from the
            // start.
            QTRY_COMPARE(m.screen->cards().size(), 1);
            RecordCard* card = m.screen->cards().first();
            QCOMPARE(card->title(), QStringLiteral("Sin item seleccionado"));
            QCOMPARE(card->trailingChipText(), QStringLiteral("Producto"));
            QCOMPARE(card->lines(), (QStringList{QStringLiteral("Disponible: -"), QStringLiteral("Cantidad: -")}));
            QVERIFY(card->button(QStringLiteral("Editar")));
            QVERIFY(card->button(QStringLiteral("Eliminar")));
        }
    }

    // A failed context read is told with "Reintentar", not as an empty transfer: no line
    // can be added nor sent until it loads.
    void failedContextLeavesTheFormEmpty() {
        // Only the company read fails, with status 500; the branches are answered as usual. The
        // combo is still empty below, so the context is taken over as a whole or not at all.
        MasivaForm m(QStringLiteral("Comercio"), 1200, 500);
        QCOMPARE(m.f.toasts->seen.last(), qMakePair(true, QStringLiteral("Fallo al leer la empresa")));
        QCOMPARE(m.screen->origenCombo()->count(), 0);
        // The blank line of a normal opening is missing as well, as it comes only with a loaded
        // context.
        QCOMPARE(m.screen->state().detalles.size(), 0);
        QVERIFY(!m.screen->sinDetallesCard()->isVisible());
        QVERIFY(m.screen->contextoFallo()->isVisible());
        QCOMPARE(m.screen->contextoFallo()->error(), QStringLiteral("Fallo al leer la empresa"));
        QVERIFY(!m.screen->transferirButton()->isEnabled());
    }

    void failedTransferKeepsTheLines() {
        MasivaForm m;
        // Replaces the 201 reply set up by the form's constructor and so has to come before the
        // save. The list under "a" is empty, and "b" holds one text with blanks around it.
        m.f.backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/transferencias-inventario/masiva"),
                           {{"message", "Datos inválidos"}, {"errors", {{"a", Json::array()}, {"b", {" Sin stock "}}}}}, 422);
        m.branches(QStringLiteral("1"), QStringLiteral("2"));
        masivaEdit(m, 0);
        QVERIFY(MasivaForm::fill(m.dialog(), QStringLiteral("ca"), QStringLiteral("4")));
        QTRY_VERIFY(m.screen->state().detalles.first().itemId.has_value());
        m.save();
        QCOMPARE(m.transfers().size(), 1);
        // The empty "a" is passed over and the first text found wins, trimmed, ahead of the
        // general "Datos inválidos".
        QCOMPARE(m.f.toasts->seen.last(), qMakePair(true, QStringLiteral("Sin stock")));
        QCOMPARE(m.screen->state().detalles.first().cantidadText, QStringLiteral("4"));
        QVERIFY(!m.screen->showsBusy());
    }

    // The reply never came: the stock may have moved. It is told so, the lines stay, and
    // "Transferir todo" asks before it moves them once more: "Cancelar" sends nothing,
    // "Enviar de nuevo" sends once.
    void unansweredTransferAsksBeforeSendingAgain() {
        MasivaForm m;
        const QString path = QStringLiteral("/api/transferencias-inventario/masiva");
        // Short timeouts make the request give up well within the five seconds that save() waits
        // for the end; with longer ones the helper itself would fail.
        m.f.client->setTimeouts({2000, 2000, 300});
        m.f.backend.setNeverAnswer(QStringLiteral("POST"), path);
        m.branches(QStringLiteral("1"), QStringLiteral("2"));
        masivaEdit(m, 0);
        QVERIFY(MasivaForm::fill(m.dialog(), QStringLiteral("ca"), QStringLiteral("4")));
        QTRY_VERIFY(m.screen->state().detalles.first().itemId.has_value());
        m.save();
        // The request was recorded although no reply came, which is why the screen cannot tell
        // whether the stock moved.
        QCOMPARE(m.transfers().size(), 1);
        // The toast carries false, not true as for a refusal: the outcome is unknown and must not
        // be told as a failure.
        QCOMPARE(m.f.toasts->seen.last(),
                 qMakePair(false, QStringLiteral("No se recibió respuesta: la operación pudo haberse registrado. Revise "
                                                 "la lista de transferencias antes de enviarla de nuevo.")));
        QCOMPARE(m.screen->state().detalles.first().cantidadText, QStringLiteral("4"));
        QVERIFY(m.screen->transferirButton()->isEnabled());

        // save() cannot be used from here on. It waits for saveEnded, which comes only once the
        // question is answered, so it would block with the dialog open. This one spy counts both
        // of the following attempts.
        QSignalSpy ended(m.screen, &TransferenciaInventarioMasivaScreen::saveEnded);
        m.screen->transferirButton()->click();
        ConfirmDialog* ask = stock_test::openDialog<ConfirmDialog>(m.screen);
        QVERIFY(ask);
        ask->cancelButton()->click();
        // Cancelling also ends the save, so saveEnded arrives while the count of requests stays at
        // 1.
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(m.transfers().size(), 1);
        QCOMPARE(m.screen->state().detalles.first().cantidadText, QStringLiteral("4"));

        // Lets the backend answer the transfer again. The reply given in the form's constructor is
        // still in place, as the last toast of the test shows.
        m.f.backend.clearOverrides();
        // The first question must be gone before the second is looked for, or the search could
        // return the dialog already cancelled.
        QTRY_VERIFY(!m.screen->findChild<ConfirmDialog*>());
        m.screen->transferirButton()->click();
        ask = stock_test::openDialog<ConfirmDialog>(m.screen);
        QVERIFY(ask);
        ask->confirmButton()->click();
        QTRY_COMPARE(ended.size(), 2);
        // The unanswered request and the one sent again make two; neither "Cancelar" nor the
        // question itself added one.
        QCOMPARE(m.transfers().size(), 2);
        QCOMPARE(m.f.toasts->seen.last(), qMakePair(false, QStringLiteral("Transferencia registrada: lote L-9")));
    }

    // Starts a slow search and a quick one over it, then checks that the late reply of the first
    // does not replace the results of the second.
    void latestSearchWins() {
        MasivaForm m;
        m.branches(QStringLiteral("1"), QStringLiteral("2"));
        m.screen->agregarButton()->click();
        TransferDetalleDialog* d = m.dialog();
        QVERIFY(d);
        // For this text the backend holds its reply back 500 ms, long enough for the next search
        // to overtake it.
        d->searchEdit()->setText(QStringLiteral("lento"));
        QTest::keyClick(d->searchEdit(), Qt::Key_Return);
        QVERIFY(d->buscando());
        QVERIFY(d->searchBusy()->isVisibleTo(d));
        d->searchEdit()->setText(QStringLiteral("ca"));
        // The second search starts with the button, the first with Return, so both ways are
        // covered.
        d->searchButton()->click();
        QTRY_COMPARE(d->resultadosList()->count(), 1);  // the entry without an integer id is left out
        // 700 ms outlast the 500 ms of delay; a shorter wait would end before the older reply
        // could do any harm.
        QTest::qWait(700);  // the older reply has come meanwhile
        QCOMPARE(d->resultadosList()->count(), 1);
        // The count alone would not show a mix-up: the reply to "lento" also holds one entry,
        // Azúcar. The name proves which one is listed.
        QVERIFY(d->resultadosList()->item(0)->text().startsWith(QStringLiteral("Café\nDisponible: 10.0 lb")));
        QVERIFY(!d->buscando());
        // The search is bound to the origin branch, 1, through sucursal_id.
        QCOMPARE(m.f.backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/compras/productos")).last().rawQuery,
                 QStringLiteral("sucursal_id=1&q=ca"));
    }

    // Closes the window with the transfer under way and lets the reply come afterwards. The test
    // passes if the late reply does no harm and the request went out once.
    void closedMidTransferChangesNothing() {
        MasivaForm m;
        m.f.backend.setDelay(QStringLiteral("POST"), QStringLiteral("/api/transferencias-inventario/masiva"), 300);
        m.branches(QStringLiteral("1"), QStringLiteral("2"));
        masivaEdit(m, 0);
        QVERIFY(MasivaForm::fill(m.dialog(), QStringLiteral("ca"), QStringLiteral("1")));
        QTRY_VERIFY(m.screen->state().detalles.first().itemId.has_value());
        // Clicked directly, since save() would wait for the end and leave no moment at which to
        // close the window.
        m.screen->transferirButton()->click();
        QTRY_VERIFY(m.screen->showsBusy());
        // After this m.screen must not be used; the check below reads only the backend's records.
        m.f.window.reset();
        // 500 ms cover the 300 ms of delay, so the reply falls due while the test still runs.
        QTest::qWait(500);
        QCOMPARE(m.transfers().size(), 1);
    }

    // The rows give the order in which a text is looked for: the first non-blank entry of
    // `errors`, then `message`, then the failure's own text, and last the fallback. A blank text
    // does not count as found, and the one chosen is trimmed.
    void friendlyError_data() {
        QTest::addColumn<int>("kind");  // 0 HTTP, 1 other
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first non-blank of errors") << 0 << QByteArray(R"({"errors":{"a":[],"b":[" Sin stock "]},"message":"M"})")
                                                   << "desc" << "Sin stock";
        // An entry of `errors` may be a plain text instead of a list. The list under "a" has only
        // blanks and is passed over.
        QTest::newRow("an error given as text") << 0 << QByteArray(R"({"errors":{"a":["  "],"b":" Otro "}})") << "" << "Otro";
        QTest::newRow("only message") << 0 << QByteArray(R"({"message":" Sin permiso "})") << "desc" << "Sin permiso";
        QTest::newRow("neither: the failure's description") << 0 << QByteArray(R"({"otro":1})") << " Tiempo agotado "
                                                            << "Tiempo agotado";
        // This body is valid JSON but a text and not an object, so it has no fields to read and
        // the description is used.
        QTest::newRow("a text body") << 0 << QByteArray(R"("Error")") << "desc" << "desc";
        QTest::newRow("another failure: its text") << 1 << QByteArray() << " algo falló " << "algo falló";
        QTest::newRow("no text at all: the fallback") << 1 << QByteArray() << "" << "Error al transferir";
    }
    // The body is parsed only for HTTP failures; the rows of kind 1 leave it empty, which the JSON
    // parser would reject.
    void friendlyError() {
        QFETCH(int, kind);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(QString, expected);
        const QString fallback = QStringLiteral("Error al transferir");
        if (kind == 0) {
            const HttpError e = masivaHttpError(422, Json::parse(body.toStdString()), message);
            QCOMPARE(TransferenciaInventarioMasivaScreen::_friendlyError(e, fallback), expected);
        } else {
            const std::runtime_error e(message.toStdString());
            QCOMPARE(TransferenciaInventarioMasivaScreen::_friendlyError(e, fallback), expected);
        }
    }

    // Values from the server are read with a decimal point only, so "1,5" gives 0 and not 1.5,
    // unlike a quantity typed by the user. Null and booleans give 0 as well, without an error.
    void toDoubleReadsNoComma_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("a number") << QByteArray("3") << 3.0;
        QTest::newRow("numeric text") << QByteArray(R"(" 4.5 ")") << 4.5;
        QTest::newRow("a decimal comma does not read") << QByteArray(R"("1,5")") << 0.0;
        QTest::newRow("absent") << QByteArray("null") << 0.0;
        QTest::newRow("a boolean") << QByteArray("true") << 0.0;
    }
    void toDoubleReadsNoComma() {
        QFETCH(QByteArray, value);
        QFETCH(double, expected);
        QCOMPARE(TransferenciaInventarioMasivaScreen::_toDouble(Json::parse(value.toStdString())), expected);
    }

    // A missing stock and a stock of -1 are different cases: "-" says that none is known, "Sin
    // límite" that there is no limit, and then the unit is left out. Whole numbers keep one
    // decimal (12.0).
    void availableText_data() {
        QTest::addColumn<double>("disponible");  // NaN: none
        QTest::addColumn<QString>("unidad");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << qQNaN() << "" << "-";
        QTest::newRow("no limit") << -1.0 << "lb" << "Sin límite";
        QTest::newRow("whole with unit") << 12.0 << "lb" << "12.0 lb";
        QTest::newRow("shortest form") << 2.5 << "" << "2.5";
    }
    void availableText() {
        QFETCH(double, disponible);
        QFETCH(QString, unidad);
        QFETCH(QString, expected);
        transferencias::_TransferDetalleRow l;
        // NaN and the empty text only mark the cells of the data table. The fields of the line are
        // left unset for them, as in a line without an item.
        if (!qIsNaN(disponible)) l.disponible = disponible;
        if (!unidad.isEmpty()) l.unidad = unidad;
        QCOMPARE(TransferenciaInventarioMasivaScreen::_disponibleText(l), expected);
    }
};
VOK_TEST(MasivaScreenTest)

#include "masiva_screen_tests.moc"

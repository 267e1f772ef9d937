// The line dialog of the mass transfer, driven with a fixed search reply: its four rules
// in order, what a chosen item shows, the type switch, and the line handed back.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorotimer.h>

#include "screens/transferencias/transfer_detalle_dialog.h"
#include "support/test_registry.h"


namespace {

// As a coroutine it holds the exception in its task, so a refusal surfaces where the reply is
// awaited and not at the call. The items are taken by value, which gives the coroutine its own
// copy to return.
QCoro::Task<Json> detalleFixedReply(Json items) {
    // A null reply stands for a search the server refused.
    if (items.is_null()) throw std::runtime_error("Respuesta invalida del servidor");
    co_return items;
}

// Opens the dialog over a canned reply and offers the steps a user takes: search and pick, then
// type a quantity and confirm. The search callback captures this, so a run has to stay where it
// was built and must not be copied or moved.
struct DetalleDialogRun {
    QWidget parent;
    // Owned by parent, which deletes it when the run ends.
    TransferDetalleDialog* dialog = nullptr;
    // One entry per search, as type, colon and text: an empty product search is recorded as
    // "Producto:".
    QStringList searches;
    explicit DetalleDialogRun(const Json& items, bool restaurante = true,
                              const transferencias::_TransferDetalleRow& inicial = {}, bool editando = false) {
        TransferDetalleDialog::Search search = [this, items](QString texto, QString tipo) {
            searches << tipo + QLatin1Char(':') + texto;
            return detalleFixedReply(items);
        };
        dialog = new TransferDetalleDialog(inicial, editando, restaurante, std::move(search), &parent);
        dialog->show();
    }
    // Enter starts the search, then the row is clicked once it has arrived. It gives false if the
    // row does not turn up within the wait, so callers wrap it in QVERIFY.
    bool pick(int index) {
        QTest::keyClick(dialog->searchEdit(), Qt::Key_Return);
        QListWidget* list = dialog->resultadosList();
        // The reply may need turns of the event loop. Waiting for more than index rows also
        // guarantees that item(index) below is not null.
        if (!QTest::qWaitFor([&] { return list->count() > index; })) return false;
        // Item views take mouse events on their viewport, and visualItemRect is in viewport
        // coordinates, so the click goes there and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(index)).center());
        return true;
    }
    void confirm(const QString& cantidad) {
        dialog->cantidadEdit()->setText(cantidad);
        dialog->confirmarButton()->click();
    }
};

}  // namespace

class DetalleDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Each row is one confirm: the item picked, the type, the typed quantity and the message
    // expected, where an empty message means the dialog accepts.
    void rulesInOrder_data() {
        QTest::addColumn<Json>("item");  // null: none chosen
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("error");
        const Json diez = {{"id", 20}, {"nombre", "Diez"}, {"existencias", 10}};
        const QString sinLimite = QStringLiteral("Los productos sin límite o tipo servicio no requieren transferencia");
        const QString supera = QStringLiteral("La cantidad supera el stock disponible");
        const QString invalida = QStringLiteral("Ingrese una cantidad válida");
        QTest::newRow("no item") << Json() << "Producto" << "2" << "Seleccione un item";
        // Reading this as 1234.5 would exceed the stock of 10 and give another message, so the row
        // proves that the text is refused before any comparison.
        QTest::newRow("group separators do not read") << diez << "Producto" << "1.234,5" << invalida;
        QTest::newRow("zero") << diez << "Producto" << "0" << invalida;
        QTest::newRow("empty") << diez << "Producto" << "  " << invalida;
        QTest::newRow("equal to the stock passes") << diez << "Producto" << "10" << "";
        QTest::newRow("a comma is a decimal point") << diez << "Producto" << "9,5" << "";
        // Only 0.00001 above the stock of 10, so a comparison with a rounding margin would let it
        // through.
        QTest::newRow("no tolerance") << diez << "Producto" << "10.00001" << supera;
        QTest::newRow("sin_limite 1") << Json{{"id", 21}, {"nombre", "A"}, {"existencias", 5}, {"sin_limite", 1}} << "Producto"
                                      << "1" << sinLimite;
        QTest::newRow("sin_limite \"1\"") << Json{{"id", 22}, {"nombre", "B"}, {"existencias", 5}, {"sin_limite", "1"}}
                                          << "Producto" << "1" << sinLimite;
        QTest::newRow("sin_limite true") << Json{{"id", 23}, {"nombre", "C"}, {"existencias", 5}, {"sin_limite", true}}
                                         << "Producto" << "1" << sinLimite;
        // A quantity of 1 is also above -1, so this row fixes the order: the no-limit rule speaks
        // before the stock rule.
        QTest::newRow("existencias -1") << Json{{"id", 24}, {"nombre", "D"}, {"existencias", -1}} << "Producto" << "1"
                                        << sinLimite;
        // The stock of 3 would cover the quantity, so only the item's own tipo can cause the
        // refusal.
        QTest::newRow("a service") << Json{{"id", 25}, {"nombre", "E"}, {"existencias", 3}, {"tipo", "Servicio"}} << "Producto"
                                   << "1" << sinLimite;
        // The flag counts as 1, "1" or true, but not as the word "true"; the item then has its
        // stock of 5 and a quantity of 1 passes.
        QTest::newRow("sin_limite \"true\" as text is limited")
            << Json{{"id", 26}, {"nombre", "F"}, {"existencias", 5}, {"sin_limite", "true"}} << "Producto" << "1" << "";
        QTest::newRow("no existencias counts as 0") << Json{{"id", 27}, {"nombre", "G"}} << "Producto" << "1" << supera;
        // Read as 1.5 this stock would cover a quantity of 1; the refusal shows that it was taken
        // as 0.
        QTest::newRow("existencias with a comma counts as 0") << Json{{"id", 28}, {"nombre", "H"}, {"existencias", "1,5"}}
                                                              << "Producto" << "1" << supera;
        // The same -1 that bars a product above is no obstacle here: the no-limit rule applies to
        // products, and there is no stock to exceed.
        QTest::newRow("an unlimited ingredient takes any quantity")
            << Json{{"id", 4}, {"nombre", "Harina"}, {"existencias", -1}} << "Ingrediente" << "500" << "";
    }
    void rulesInOrder() {
        QFETCH(Json, item);
        QFETCH(QString, tipo);
        QFETCH(QString, cantidad);
        QFETCH(QString, error);
        // A null item becomes an empty reply and skips the pick below, which leaves the dialog
        // with nothing chosen.
        DetalleDialogRun run(item.is_null() ? Json::array() : Json::array({item}));
        // The type is set before the pick, because switching it afterwards would clear the chosen
        // item.
        if (tipo != QLatin1String("Producto")) {
            run.dialog->tipoCombo()->setCurrentIndex(1);
            // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so
            // the test has to emit it by hand.
            emit run.dialog->tipoCombo()->activated(1);
        }
        if (!item.is_null()) QVERIFY(run.pick(0));
        // The spy has to exist before confirm, since the dialog accepts during the click itself.
        QSignalSpy accepted(run.dialog, &QDialog::accepted);
        run.confirm(cantidad);
        QCOMPARE(run.dialog->errorText(), error);
        QCOMPARE(run.dialog->errorLabel()->isVisible(), !error.isEmpty());
        QCOMPARE(accepted.size(), error.isEmpty() ? 1 : 0);
        if (error.isEmpty()) {
            QCOMPARE(run.dialog->resultado().tipo, tipo);
            // The quantity comes back as typed apart from outer blanks: "9,5" keeps its comma and
            // is not turned into 9.5.
            QCOMPARE(run.dialog->resultado().cantidadText, cantidad.trimmed());
        }
    }

    void chosenItemShowsItsStock() {
        const Json items = Json::parse(R"([{"id":"7","existencias":"2.5","unidad":"kg"},{"id":8,"nombre":"Sal","existencias":-1}])");
        DetalleDialogRun run(items);
        QCOMPARE(run.dialog->elegidoLabel()->text(), QStringLiteral("Ningún item seleccionado"));
        QVERIFY(!run.dialog->elegidoLabel()->font().bold());
        QVERIFY(run.dialog->sinResultadosLabel()->isVisible());
        QVERIFY(run.pick(0));
        QCOMPARE(run.dialog->resultadosList()->item(0)->text(), QStringLiteral("Item\nDisponible: 2.5 kg"));
        QCOMPARE(run.dialog->resultadosList()->item(1)->text(), QStringLiteral("Sal\nDisponible: Sin límite"));
        QVERIFY(run.dialog->resultadosList()->maximumHeight() <= 220);
        QCOMPARE(run.dialog->elegidoLabel()->text(), QStringLiteral("Item"));
        QVERIFY(run.dialog->elegidoLabel()->font().bold());
        QCOMPARE(run.dialog->elegidoDisponible()->text(), QStringLiteral("Disponible: 2.5 kg"));
        // One entry shows that opening the dialog searched nothing by itself and that picking a
        // row did not search again.
        QCOMPARE(run.searches, (QStringList{QStringLiteral("Producto:")}));
    }

    void switchingTypeClearsTheItem() {
        DetalleDialogRun run(Json::parse(R"([{"id":3,"nombre":"Café","existencias":4}])"));
        run.dialog->searchEdit()->setText(QStringLiteral("ca"));
        QVERIFY(run.pick(0));
        run.confirm(QStringLiteral("9"));  // above the stock: the error stays through the switch
        QCOMPARE(run.dialog->errorText(), QStringLiteral("La cantidad supera el stock disponible"));
        run.dialog->tipoCombo()->setCurrentIndex(1);
        emit run.dialog->tipoCombo()->activated(1);
        QCOMPARE(run.dialog->valores().tipo, QStringLiteral("Ingrediente"));
        // Were the item kept, product 3 would be handed back as an ingredient with the same id.
        QVERIFY(!run.dialog->valores().itemId);
        QVERIFY(!run.dialog->valores().disponible);
        QCOMPARE(run.dialog->searchEdit()->text(), QString());
        QCOMPARE(run.dialog->searchEdit()->placeholderText(), QStringLiteral("Buscar ingrediente..."));
        QCOMPARE(run.dialog->resultadosList()->count(), 0);
        QCOMPARE(run.dialog->errorText(), QStringLiteral("La cantidad supera el stock disponible"));
    }

    // A failed search is told where its results go, never as "Sin resultados", and keeps
    // what an earlier search found; the next search that answers clears it.
    void failedSearchIsToldInPlace() {
        // The search below captures this by reference, so changing it changes the next answer. It
        // is declared before parent and so outlives the dialog that uses it.
        Json reply = Json::parse(R"([{"id":3,"nombre":"Café","existencias":4}])");
        QWidget parent;
        TransferDetalleDialog::Search search = [&reply](QString, QString) { return detalleFixedReply(reply); };
        auto* dialog = new TransferDetalleDialog({}, false, true, std::move(search), &parent);
        dialog->show();
        QTest::keyClick(dialog->searchEdit(), Qt::Key_Return);
        QTRY_COMPARE(dialog->resultadosList()->count(), 1);
        reply = Json();
        QTest::keyClick(dialog->searchEdit(), Qt::Key_Return);
        // The row count cannot signal the end of this search, since it stays at 1; the label
        // appearing does.
        QTRY_VERIFY(dialog->sinResultadosLabel()->isVisible());
        QCOMPARE(dialog->sinResultadosLabel()->text(), QStringLiteral("Error buscando items: Respuesta invalida del servidor"));
        QCOMPARE(dialog->resultadosList()->count(), 1);
        // The form's own error line stays empty: it is for the rules checked on confirm, not for
        // searches.
        QCOMPARE(dialog->errorText(), QString());
        reply = Json::array();
        QTest::keyClick(dialog->searchEdit(), Qt::Key_Return);
        QTRY_COMPARE(dialog->sinResultadosLabel()->text(), QStringLiteral("Sin resultados"));
        QCOMPARE(dialog->resultadosList()->count(), 0);
    }

    // Switching the type drops the other type's search under way and its failure: what it
    // finds is not offered as an item of the new type.
    void switchingTypeDropsTheSearchUnderWay() {
        QWidget parent;
        // The texts are taken by value because the coroutine uses tipo after its pause, when a
        // reference could dangle. It captures nothing, as captures would live in the lambda and
        // not in the coroutine.
        TransferDetalleDialog::Search search = [](QString, QString tipo) -> QCoro::Task<Json> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(150));
            if (tipo == QLatin1String("Producto")) co_return Json::parse(R"([{"id":3,"nombre":"Café","existencias":4}])");
            throw std::runtime_error("Respuesta invalida del servidor");
        };
        auto* dialog = new TransferDetalleDialog({}, false, true, std::move(search), &parent);
        dialog->show();
        // A failed ingredient search, then a product search switched away from while it runs.
        dialog->tipoCombo()->setCurrentIndex(1);
        emit dialog->tipoCombo()->activated(1);
        QTest::keyClick(dialog->searchEdit(), Qt::Key_Return);
        QTRY_VERIFY(!dialog->buscando());
        QVERIFY(dialog->sinResultadosLabel()->text().startsWith(QStringLiteral("Error buscando items: ")));
        dialog->tipoCombo()->setCurrentIndex(0);
        emit dialog->tipoCombo()->activated(0);
        QCOMPARE(dialog->sinResultadosLabel()->text(), QStringLiteral("Sin resultados"));
        QTest::keyClick(dialog->searchEdit(), Qt::Key_Return);
        dialog->tipoCombo()->setCurrentIndex(1);
        emit dialog->tipoCombo()->activated(1);
        // The switch ends the busy state at once, without waiting for the dropped search to
        // finish.
        QVERIFY(!dialog->buscando());
        // Twice the 150 ms of the search, so a late product reply has had time to arrive and would
        // show up in the list.
        QTest::qWait(300);
        QCOMPARE(dialog->resultadosList()->count(), 0);
        QCOMPARE(dialog->sinResultadosLabel()->text(), QStringLiteral("Sin resultados"));
    }

    void editingStartsFromTheLine() {
        transferencias::_TransferDetalleRow linea;
        linea.itemId = QStringLiteral("15");
        linea.itemNombre = QStringLiteral("Café");
        linea.disponible = 10;
        linea.cantidadText = QStringLiteral("1,5");
        // The empty reply is never asked for: no search runs here, so the item can only come from
        // the line passed in.
        DetalleDialogRun run(Json::array(), false, linea, true);
        QCOMPARE(run.dialog->cantidadEdit()->text(), QStringLiteral("1,5"));
        QCOMPARE(run.dialog->elegidoLabel()->text(), QStringLiteral("Café"));
        // The stock is a number in the line and is shown with one decimal, so 10 reads "10.0".
        QCOMPARE(run.dialog->elegidoDisponible()->text(), QStringLiteral("Disponible: 10.0"));
        // No item is picked and no quantity typed: the line's own values must pass the rules, 1.5
        // being within the stock of 10.
        run.dialog->confirmarButton()->click();
        QCOMPARE(run.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(run.dialog->resultado().cantidadText, QStringLiteral("1,5"));
    }
};
VOK_TEST(DetalleDialogTest)

#include "detalle_dialog_tests.moc"

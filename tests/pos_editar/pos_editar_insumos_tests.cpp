/*
 * Drives the supplies part of the sale editor against a fake backend: choosing and recording
 * supplies, removing a recorded one, refused writes, and a quick sale that has no id yet. The
 * fixture holds one history answer, which its POST handler rewrites and the screen reads back, so
 * the rows show what was reloaded and not what was typed. The screen tests open a sale first, go
 * through the picker or a row's delete button, and judge by toasts, recorded requests and rows.
 * The last test calls the history readers directly, with no screen.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "screens/ventas/editor/pago_card.h"
#include "screens/ventas/editor/pos_editar_logic.h"
#include "support/test_registry.h"
#include "tests/pos_editar/editor_fixture.h"
#include "screens/insumos/seleccionar_insumos_dialog.h"

using namespace editortest;

namespace {
// Sale 57 with the supplies 7 "Bolsa" and 2 (nameless); recording a use makes the history
// show one use of "Bolsa".
struct InsumosFixture : EditorFixture {
    // The history handler reads this field at the moment of each request, so a test changes what
    // the next reload returns by assigning to it. The handlers hold this object's address, so the
    // fixture has to stay where it was built.
    Json historial = {{"insumos_entregados", Json::array()}};
    InsumosFixture() {
        venta["id"] = 57;
        backend.on("GET", "/api/insumos/historial/:id",
                   [this](const RecordedRequest&) { return FakeResponse::json(historial); });
        // Any search text leaves supply 2 out of the reply, while "Bolsa" comes back whatever was
        // typed.
        backend.on("GET", "/api/insumos", [](const RecordedRequest& r) {
            Json data = Json::array({{{"id_insumo", 7}, {"nombre", "Bolsa"}, {"unidad_medida", "unidad"}}});
            if (r.queryValue("busqueda").isEmpty()) data.push_back({{"id_insumo", 2}});
            return FakeResponse::json({{"data", data}});
        });
        // The body is ignored: one press of the confirm button leads to entry 12, whatever was
        // picked. Its unit "kg" differs from the catalogue's "unidad", so a row reading "kg" must
        // have come from this history.
        backend.on("POST", "/api/insumos/registrar-uso", [this](const RecordedRequest&) {
            historial = {{"insumos_entregados",
                          Json::array({{{"id_insumo_venta", 12},
                                        {"id_insumo", 7},
                                        {"insumo", {{"nombre", "Bolsa"}, {"unidad", {{"nombre", "kg"}}}}},
                                        {"cantidad_entregada", 3},
                                        {"cantidad", 5}}})}};
            return FakeResponse::json({{"message", "ok"}});
        });
        // Deleting leaves the history field as it is; a test that expects the row to vanish
        // empties the field itself.
        backend.onJson("DELETE", "/api/insumos/uso/:id", {{"message", "ok"}});
    }
    // Opens the picker through the card's button, then polls for the amount field of supply 7,
    // because the catalogue arrives after the dialog does. It gives up after 300 rounds of 10 ms,
    // about 3 seconds, and may then return a null or still empty dialog, so the callers check.
    SeleccionarInsumosDialog* picker() {
        QTest::mouseClick(screen->pagoCard()->agregarInsumosButton(), Qt::LeftButton);
        auto* d = dialog<SeleccionarInsumosDialog>();
        for (int i = 0; d && !d->cantidadField(7) && i < 300; ++i) QTest::qWait(10);
        return d;
    }
    // Types amounts for both supplies, then narrows the search so that supply 2 is missing from
    // the next reply, and confirms. The choice of supply 2 must survive that reload. A failed
    // QVERIFY leaves only this helper, not the calling test, although the test is marked as
    // failed.
    void pick(SeleccionarInsumosDialog* d) {
        QVERIFY(d && d->cantidadField(7) && d->cantidadField(2));
        QTest::keyClicks(d->cantidadField(7), QStringLiteral("1.5"));
        QTest::keyClicks(d->cantidadField(2), QStringLiteral("3"));
        // The spy has to exist before the search text changes, or a quick reload could be over
        // before anything listens.
        QSignalSpy loaded(d, &SeleccionarInsumosDialog::cargado);
        d->searchField()->setText(QStringLiteral("bol"));
        QVERIFY(loaded.wait(5000));
        QTest::mouseClick(d->confirmarButton(), Qt::LeftButton);
    }
};
}  // namespace

// Qt Test runs the private slots in order and takes a slot ending in _data as the row table of its
// namesake. The screen tests build their own fixture, so no state passes from one to the next.
class PosEditarInsumosTest : public QObject {
    Q_OBJECT
private slots:
    void pickedSuppliesAreRecordedAndShown() {
        InsumosFixture f;
        f.open(57);
        QVERIFY(!f.screen->pagoCard()->insumosHeading()->isVisible());
        auto* d = f.picker();
        QVERIFY(d);
        f.pick(d);
        QTRY_VERIFY(f.toastTexts().contains(QStringLiteral("Insumos registrados exitosamente")));
        // Raw bytes are compared, so key order and number form count: "3" typed goes out as 3.0,
        // and the name and unit that supply 2 lacks go out as null. Supply 2 is present although
        // the search had hidden it.
        QCOMPARE(f.backend.requestsTo("POST", "/api/insumos/registrar-uso").front().body,
                 QByteArray(R"({"id_venta":57,"insumos":[{"id_insumo":7,"cantidad":1.5,"nombre":"Bolsa",)"
                            R"("unidad_medida":"unidad"},{"id_insumo":2,"cantidad":3.0,"nombre":null,)"
                            R"("unidad_medida":null}]})"));
        const auto& rows = f.screen->pagoCard()->filasInsumo();
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows.front().titulo->text(), QStringLiteral("Bolsa"));
        // The entry has 3 delivered and a quantity of 5; the delivered amount is the one shown.
        QCOMPARE(rows.front().subtitulo->text(), QStringLiteral("Cantidad: 3 kg"));
        QVERIFY(f.screen->pagoCard()->insumosHeading()->isVisible());

        // Removal asks first; "Cancelar" sends nothing.
        QTest::mouseClick(rows.front().eliminar, Qt::LeftButton);
        auto* q = f.dialog<ConfirmDialog>();
        QVERIFY(q);
        QCOMPARE(q->findChild<QLabel*>(QStringLiteral("ConfirmText"))->text(),
                 QStringLiteral("Desea eliminar \"Bolsa\" de la venta?"));
        QTest::mouseClick(q->cancelButton(), Qt::LeftButton);
        // Nothing signals that a request was not sent, so the test allows 50 ms for a stray one to
        // reach the backend.
        QTest::qWait(50);
        QVERIFY(f.backend.requestsTo("DELETE", "/api/insumos/uso/12").isEmpty());
        QTest::mouseClick(f.screen->pagoCard()->filasInsumo().front().eliminar, Qt::LeftButton);
        q = f.dialog<ConfirmDialog>();
        QVERIFY(q);
        // Must come before the confirming click, since the reload that follows the deletion reads
        // this field.
        f.historial = {{"insumos_entregados", Json::array()}};
        QTest::mouseClick(q->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(f.toastTexts().contains(QStringLiteral("Insumo eliminado de la venta")));
        QCOMPARE(f.backend.requestsTo("DELETE", "/api/insumos/uso/12").size(), 1);
        // Checked without a further wait, so the rows must already be rebuilt when the toast
        // appears.
        QVERIFY(f.screen->pagoCard()->filasInsumo().empty());
    }

    // While a supplies request runs, its buttons wait: a second press sends nothing.
    void suppliesButtonsAreBusyWhileSending() {
        InsumosFixture f;
        f.historial = {{"insumos_entregados", Json::array({{{"id_insumo_venta", 12}, {"nombre", "Bolsa"}, {"cantidad", 5}}})}};
        f.open(57);
        // The row is expected as soon as open returns, so open has to wait for the history too.
        QCOMPARE(f.screen->pagoCard()->filasInsumo().size(), size_t(1));
        // Holding the answer back for 400 ms leaves room for the extra clicks below while the
        // deletion is still running.
        f.backend.setDelay("DELETE", "/api/insumos/uso/:id", 400);
        QToolButton* del = f.screen->pagoCard()->filasInsumo().front().eliminar;
        QTest::mouseClick(del, Qt::LeftButton);
        auto* q = f.dialog<ConfirmDialog>();
        QVERIFY(q);
        QTest::mouseClick(q->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(!f.screen->pagoCard()->agregarInsumosButton()->isEnabled());
        QVERIFY(!f.screen->pagoCard()->filasInsumo().front().eliminar->isEnabled());
        // The button is fetched again instead of using del, so the test does not depend on the row
        // keeping the same widget. Qt drops mouse clicks on a disabled button.
        QTest::mouseClick(f.screen->pagoCard()->filasInsumo().front().eliminar, Qt::LeftButton);
        QTest::mouseClick(f.screen->pagoCard()->agregarInsumosButton(), Qt::LeftButton);
        QTRY_VERIFY(f.toastTexts().contains(QStringLiteral("Insumo eliminado de la venta")));
        QCOMPARE(f.backend.requestsTo("DELETE", "/api/insumos/uso/12").size(), 1);
        // Had the second press on the add button counted, a picker would now exist under the
        // screen.
        QVERIFY(!f.screen->findChild<SeleccionarInsumosDialog*>());
        QVERIFY(f.screen->pagoCard()->agregarInsumosButton()->isEnabled());
    }

    // A refusal handed back as a reply is an error, not the success toast.
    void refusedWritesShowTheBackendsMessage_data() {
        // Chooses which of the two writes is refused; the expected toast joins that action's own
        // prefix with the backend's message.
        QTest::addColumn<bool>("removal");
        QTest::addColumn<QString>("toast");
        QTest::newRow("record") << false << "Error al registrar insumos: El stock no alcanza";
        QTest::newRow("remove") << true << "Error al eliminar insumo: El stock no alcanza";
    }
    void refusedWritesShowTheBackendsMessage() {
        QFETCH(bool, removal);
        QFETCH(QString, toast);
        InsumosFixture f;
        // The entry has no name, so its row falls back to the title "Insumo", which the removal
        // case checks. Its id 12 is the one in the refused DELETE path.
        f.historial = {{"insumos_entregados", Json::array({{{"id_insumo_venta", 12}, {"cantidad", 5}}})}};
        f.backend.setStatus(removal ? "DELETE" : "POST", removal ? "/api/insumos/uso/12" : "/api/insumos/registrar-uso",
                            422, {{"message", "El stock no alcanza"}});
        f.open(57);
        if (removal) {
            QCOMPARE(f.screen->pagoCard()->filasInsumo().front().titulo->text(), QStringLiteral("Insumo"));
            QTest::mouseClick(f.screen->pagoCard()->filasInsumo().front().eliminar, Qt::LeftButton);
            auto* q = f.dialog<ConfirmDialog>();
            QVERIFY(q);
            QTest::mouseClick(q->confirmButton(), Qt::LeftButton);
        } else {
            f.pick(f.picker());
        }
        QTRY_VERIFY(f.toastTexts().contains(toast));
        QVERIFY(!f.toastTexts().contains(QStringLiteral("Insumos registrados exitosamente")));
        QVERIFY(!f.toastTexts().contains(QStringLiteral("Insumo eliminado de la venta")));
    }

    // A quick sale has no id yet, so its supplies are sent with id_venta 0, and there is no stored
    // history to read back afterwards.
    void aNewSaleRecordsAgainstZeroAndReloadsNothing() {
        InsumosFixture f;
        f.openRapida();
        auto* d = f.picker();
        QVERIFY(d);
        QTest::mouseClick(d->cancelarButton(), Qt::LeftButton);  // nothing chosen, nothing sent
        QTest::qWait(50);
        QVERIFY(f.backend.requestsTo("POST", "/api/insumos/registrar-uso").isEmpty());
        f.pick(f.picker());
        QTRY_VERIFY(f.toastTexts().contains(QStringLiteral("Insumos registrados exitosamente")));
        QVERIFY(f.backend.requestsTo("POST", "/api/insumos/registrar-uso").front().body.startsWith(R"({"id_venta":0,)"));
        // The recorded requests were not cleared before, so this covers the opening of the sale as
        // well as the recording.
        QVERIFY(f.trailOf(QStringLiteral("/insumos/historial")).isEmpty());
    }

    // Entries are given as JSON text, so that rows can leave keys out or write a number as text.
    void historyEntriesRead_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("cantidad");
        QTest::newRow("delivered wins") << QByteArray(R"({"insumo":{"nombre":"Cinta","unidad":{"nombre":"m"}},)"
                                                      R"("cantidad_entregada":3,"cantidad":5})")
                                        << "Cinta" << "Cantidad: 3 m";
        // With no delivered amount the quantity counts, here as the text "5"; with no unit nothing
        // follows the number.
        QTest::newRow("quantity") << QByteArray(R"({"insumo":{"nombre":"Cinta"},"cantidad":"5"})") << "Cinta"
                                  << "Cantidad: 5";
        QTest::newRow("nothing") << QByteArray(R"({})") << "Insumo" << "Cantidad: 0";
    }
    void historyEntriesRead() {
        QFETCH(QByteArray, entry);
        QFETCH(QString, nombre);
        QFETCH(QString, cantidad);
        const Json h = {{"insumos_entregados", Json::array({Json::parse(entry.toStdString())})}};
        const auto rows = pos_editar::leerInsumosEntregados(h);
        QCOMPARE(rows.size(), size_t(1));
        // The reader lifts the name out of the nested "insumo" object, so callers find it directly
        // under "nombre".
        QCOMPARE(QString::fromStdString(rows.front()["nombre"].get<std::string>()), nombre);
        QCOMPARE(pos_editar::cantidadInsumo(rows.front()), cantidad);
        // A reply that is a bare array, without the expected key, gives no rows instead of
        // failing.
        QVERIFY(pos_editar::leerInsumosEntregados(Json::array()).empty());
    }
};

// The .moc include below brings in the meta-object code that Q_OBJECT needs for a class declared
// in a .cpp file; it has to stay after the class.
VOK_TEST(PosEditarInsumosTest)
#include "pos_editar_insumos_tests.moc"

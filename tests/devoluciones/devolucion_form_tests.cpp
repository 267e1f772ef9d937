/*
 * Drives the create and edit forms for returns through their widgets against a fake backend, and
 * checks field texts, messages, request bodies and the navigation after a save. CrearRun and
 * EditarRun hold a fixture and the screen shown on it. Control usually goes from replies set on
 * the backend, to opening the screen, to choosing a customer and a sale line, which gives a
 * DetalleRow its product, price and maximum, and at last to the save button. The order matters:
 * the sale picker needs a branch and a customer first. Some tests use a DetalleRow or the customer
 * dialog alone, without a backend.
 */
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "core/honduras_clock.h"
#include "devoluciones/devoluciones_fixture.h"
#include "support/test_registry.h"
#include "widgets/confirm_dialog.h"
#include "widgets/form_field_row.h"

using namespace devoluciones_test;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// The create form posts here, while the edit form posts to /devoluciones/update/ followed by the
// id, so a reply or delay set on this path does not reach an edit.
const QString kStore = QStringLiteral("/devoluciones/store");

// open() does not set up the lookups: a test calls f.lookups() itself and can then put its own
// reply in place before the screen asks. EditarRun differs, as its open() does both.
struct CrearRun {
    Fixture f;
    CrearDevolucionScreen* screen = nullptr;
    void open(int width = 1100) {
        screen = f.show(new CrearDevolucionScreen(*f.service, *f.clientesService), width);
    }
    DetalleRow* linea(int i) const { return screen->detalles()[size_t(i)]; }
    // Customer 7 and the Taladro line (3 sold at 150) on line `i`.
    void taladro(int i = 0) {
        // The customer comes first because the picker refuses to open without one. The branch must
        // have arrived too, so callers wait for state().sucursal before calling this.
        elegirCliente(screen, QStringLiteral("ferre"));
        SeleccionarVentaDialog* d = abrirVentas(screen, linea(i));
        // A failed QVERIFY returns from this helper only; the calling test runs on with the line
        // unpicked, and its later failures then follow from this one.
        QVERIFY(d);
        tocarLinea(d, 0, 0);
        QTRY_VERIFY(!screen->ventaDialog());
    }
};

// Shows an edit form and returns once its load has ended. The default id 9 agrees with the id
// inside guardada().
struct EditarRun {
    Fixture f;
    EditarDevolucionScreen* screen = nullptr;
    void open(const Json& stored, int id = 9) {
        f.lookups();
        f.backend.onJson(kGet, QStringLiteral("/devoluciones/%1").arg(id), stored);
        screen = new EditarDevolucionScreen(*f.service, *f.clientesService, id);
        // The spy is attached before the screen is shown, so the signal of the first load cannot
        // be missed. The signal marks the end of a load and not its success:
        // failedEditLoadKeepsSaveDisabled gets it for unreadable replies too.
        QSignalSpy loaded(screen, &DevolucionFormScreen::loaded);
        f.show(screen);
        QTRY_COMPARE(loaded.size(), 1);
    }
    DetalleRow* linea(int i) const { return screen->detalles()[size_t(i)]; }
};

// Holds the same kinds of value in different forms: a credit as text and as a number, a quantity
// as a number and as text, a date with a time part. The first line yields a unit price of 300 / 2
// = 150. The second has quantity 0, so no unit price can be worked out from it.
Json guardada() {
    return Json::parse(R"({"id":9,"fecha":"2026-12-02T08:30:00Z","sucursal_id":2,"cliente":{"id":8,"nombre":"ana maría"},
      "motivo":"Vencido","notas":"Caja abierta","estado":"Registrada","detalle":[
        {"producto_id":4,"producto":{"nombre":"Taladro"},"cantidad":2,"monto_saldo":"300","observacion":"roto"},
        {"producto_id":5,"producto":{"nombre":"Broca"},"cantidad":"0","monto_saldo":12.5}]})");
}

}  // namespace

// Keeps no state of its own: each test builds the fixture or widgets it needs, so tests can run
// alone or in another order. A slot ending in _data fills the table whose rows its namesake reads
// with QFETCH.
class DevolucionFormTest : public QObject {
    Q_OBJECT
private slots:
    void createOpensReadyAndPicksTheFirstBranch() {
        CrearRun run;
        run.f.lookups();
        // Holds back the branches alone for 300 ms, so the checks up to the wait for "Centro" see
        // the form as it is before it has a branch.
        run.f.backend.setDelay(kGet, QStringLiteral("/productos/foraneas"), 300);
        run.screen = run.f.show(new CrearDevolucionScreen(*run.f.service, *run.f.clientesService));
        QCOMPARE(run.screen->titleLabel()->text(), QStringLiteral("Crear devolución"));
        // The expected day comes from HondurasClock and not from QDate::currentDate(), which
        // follows the machine's time zone and can be a day off near midnight.
        QCOMPARE(run.screen->fechaEdit()->text(), HondurasClock::today().toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(run.screen->motivoEdit()->text(), QStringLiteral("Producto dañado"));
        QCOMPARE(int(run.screen->detalles().size()), 1);
        QCOMPARE(run.linea(0)->cantidadEdit()->text(), QStringLiteral("1"));
        QCOMPARE(run.linea(0)->montoEdit()->text(), QStringLiteral("0.00"));
        QCOMPARE(run.linea(0)->productoButton()->text(), QStringLiteral("Seleccionar producto"));
        QCOMPARE(run.screen->totalLabel()->text(), QStringLiteral("Saldo a favor total: L. 0.00"));
        QCOMPARE(run.screen->clienteButton()->text(), QStringLiteral("Seleccionar cliente"));
        // The customers are asked while the branches are still on their way.
        QTRY_COMPARE(run.f.backend.requestsTo(kGet, "/clientes/clientesPOS").size(), 1);
        QVERIFY(!run.screen->state().sucursal);
        QCOMPARE(run.screen->sucursalCombo()->currentIndex(), -1);
        // Save is on while the branches are merely late. It is a list that failed to load that
        // turns it off, as the next test shows.
        QVERIFY(run.screen->guardarButton()->isEnabled());
        QTRY_COMPARE(run.screen->sucursalCombo()->currentText(), QStringLiteral("Centro"));
        // The state keeps the branch id as text, although the request body carries it as a number.
        QCOMPARE(*run.screen->state().sucursal, QStringLiteral("1"));
    }

    // A list the create form could not read (the branches, the customers the picker
    // offers) is told above the fields with "Reintentar"; the form cannot save until the
    // retry loads it.
    void failedListsAreToldAndKeepSaveOff_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("branches down") << "/productos/foraneas" << 500;
        QTest::newRow("customers down") << "/clientes/clientesPOS" << 500;
        QTest::newRow("customers not an object") << "/clientes/clientesPOS" << 200;
    }
    void failedListsAreToldAndKeepSaveOff() {
        QFETCH(QString, path);
        QFETCH(int, status);
        CrearRun run;
        run.f.lookups();
        // Status 200 marks the row where the reply arrives but has the wrong shape: an array
        // stands where the form expects an object, and that must count as a failure just as the
        // 500 does.
        if (status == 200) run.f.backend.replaceJson(kGet, path, Json::array({1}));
        else run.f.backend.setStatus(kGet, path, status, {{"message", "Caído"}});
        run.open();
        QTRY_VERIFY(run.screen->reintentarButton()->isVisible());
        QVERIFY(!run.screen->errorCargaLabel()->text().isEmpty());
        QVERIFY(!run.screen->guardarButton()->isEnabled());
        // Good replies have to be back in place before the click, because the click is what starts
        // the new requests.
        run.f.backend.clearOverrides();
        run.f.lookups();
        run.screen->reintentarButton()->click();
        QTRY_VERIFY(!run.screen->reintentarButton()->isVisible());
        QVERIFY(run.screen->guardarButton()->isEnabled());
        QTRY_COMPARE(run.screen->sucursalCombo()->currentText(), QStringLiteral("Centro"));
    }

    void saveStopsAtTheFirstMissingPiece_data() {
        QTest::addColumn<bool>("sucursales");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<bool>("cliente");
        QTest::addColumn<QString>("sucursalError");
        QTest::addColumn<QString>("fechaError");
        QTest::addColumn<QString>("clienteError");
        QTest::addColumn<QString>("toast");
        // An empty expected text means that the field shows no message. This row lacks the date
        // and the customer as well, yet expects the branch message alone, which shows that the
        // save stops at the branch. The rows after it each leave out one piece.
        QTest::newRow("no branch: only that") << false << "" << false << "Seleccione una sucursal" << "" << "" << "";
        QTest::newRow("blank date") << true << "  " << true << "" << "Requerido" << "" << "";
        QTest::newRow("no customer") << true << "2026-12-15" << false << "" << "" << "Seleccione un cliente" << "";
        QTest::newRow("no line with a product") << true << "2026-12-15" << true << "" << "" << ""
                                                << "Agregue al menos un producto";
    }
    void saveStopsAtTheFirstMissingPiece() {
        QFETCH(bool, sucursales);
        QFETCH(QString, fecha);
        QFETCH(bool, cliente);
        QFETCH(QString, sucursalError);
        QFETCH(QString, fechaError);
        QFETCH(QString, clienteError);
        QFETCH(QString, toast);
        CrearRun run;
        run.f.lookups();
        // Set after lookups() so that the empty list is the one served; the form then has no first
        // branch to pick.
        if (!sucursales) run.f.backend.onJson(kGet, QStringLiteral("/productos/foraneas"), {{"sucursales", Json::array()}});
        run.open();
        // With an empty branch list there is no branch to wait for, so the customers' request
        // serves as the common sign that the form has begun to load.
        QTRY_COMPARE(run.f.backend.requestsTo(kGet, "/clientes/clientesPOS").size(), 1);
        if (sucursales) QTRY_VERIFY(run.screen->state().sucursal.has_value());
        if (cliente) elegirCliente(run.screen, QStringLiteral("9988"));
        run.screen->fechaEdit()->setText(fecha);
        // The reason opens filled with "Producto dañado". Clearing it gives the form a second
        // fault, and the empty reason error expected below proves that the branch check ended the
        // save before it.
        if (!sucursales) run.screen->motivoEdit()->clear();
        run.screen->guardarButton()->click();
        QCoreApplication::processEvents();
        QCOMPARE(run.screen->sucursalRow()->error(), sucursalError);
        QCOMPARE(run.screen->fechaRow()->error(), fechaError);
        QCOMPARE(run.screen->motivoRow()->error(), QString());
        QCOMPARE(run.screen->clienteErrorLabel()->text(), clienteError);
        QCOMPARE(run.screen->clienteErrorLabel()->isVisible(), !clienteError.isEmpty());
        QCOMPARE(run.f.toastTexts().contains(toast), !toast.isEmpty());
        // A request would leave through the event loop, so some time has to pass before an empty
        // list of posts means anything.
        QTest::qWait(50);
        QVERIFY(run.f.posts().isEmpty());
    }

    // A branch entry that is a plain value stands for its own text, which is no id to send.
    void plainBranchEntryIsNotSent() {
        CrearRun run;
        run.f.lookups();
        // The list mixes a text and a number. Each becomes both label and id, so the second entry,
        // 4, has "4" as its item data, and the first has the id "Centro", which is not a whole
        // number and stops the save.
        run.f.backend.onJson(kGet, QStringLiteral("/productos/foraneas"), {{"sucursales", Json::array({"Centro", 4})}});
        run.open();
        QTRY_COMPARE(run.screen->sucursalCombo()->currentText(), QStringLiteral("Centro"));
        QCOMPARE(run.screen->sucursalCombo()->itemData(1).toString(), QStringLiteral("4"));
        elegirCliente(run.screen, QStringLiteral("ana"));
        run.screen->guardarButton()->click();
        // Read right after the click with no wait: the form checks its fields within the click
        // itself.
        QCOMPARE(run.screen->sucursalRow()->error(), QStringLiteral("Sucursal inválida"));
        QTest::qWait(50);
        QVERIFY(run.f.posts().isEmpty());
    }

    // The quantity follows the sale line's bounds while the user types; the credit is
    // always quantity × unit price; the body carries what the line shows.
    void quantityBoundsAndTheBody() {
        CrearRun run;
        run.f.lookups();
        run.f.backend.onJson(kPost, kStore, {{"id", 30}}, 201);
        run.open();
        QTRY_VERIFY(run.screen->state().sucursal.has_value());
        run.taladro();
        DetalleRow* l = run.linea(0);
        QCOMPARE(l->productoButton()->text(), QStringLiteral("Taladro"));
        QCOMPARE(l->cantidadEdit()->text(), QStringLiteral("1"));
        QCOMPARE(l->montoEdit()->text(), QStringLiteral("150.00"));
        // The sale line has price 150 and quantity 3. Typing 5 is cut to 3, and 3 × 150 = 450.
        // Blank and 0 go back to 1, giving 150. "2,5" is within bounds and keeps its comma as
        // typed, while the credit is worked out as 2.5 × 150 = 375.
        const QPair<QString, QStringList> pasos[] = {{"5", {"3.0", "450.00"}},
                                                     {"", {"1.0", "150.00"}},
                                                     {"0", {"1.0", "150.00"}},
                                                     {"2,5", {"2,5", "375.00"}}};
        for (const auto& [typed, shown] : pasos) {
            // teclear stands for the user's typing, which the bounds act on. A plain setText, used
            // further down, changes the field without them.
            teclear(l->cantidadEdit(), typed);
            QCOMPARE(l->cantidadEdit()->text(), shown[0]);
            // When the form rewrites the text under the user's hands, the cursor has to stay at
            // the end, or the next key would land inside the number.
            QCOMPARE(l->cantidadEdit()->cursorPosition(), int(shown[0].size()));
            QCOMPARE(l->montoEdit()->text(), shown[1]);
        }
        QCOMPARE(run.screen->totalLabel()->text(), QStringLiteral("Saldo a favor total: L. 375.00"));
        // A change the form itself makes is not bounded.
        l->cantidadEdit()->setText(QStringLiteral("9"));
        QCOMPARE(l->cantidadEdit()->text(), QStringLiteral("9"));
        // Brings the quantity back within the maximum of 3, since validar() refuses a larger one
        // and the save would stop there.
        teclear(l->cantidadEdit(), QStringLiteral("2,5"));
        // Blank remarks and notes are left out of the body altogether, and the reason is sent
        // without its outer spaces.
        l->observacionEdit()->setText(QStringLiteral("  "));
        run.screen->notasEdit()->setPlainText(QStringLiteral("   "));
        run.screen->motivoEdit()->setText(QStringLiteral(" Defecto de fábrica "));
        run.screen->guardarButton()->click();
        QTRY_COMPARE(run.f.posts().size(), 1);
        const RecordedRequest r = run.f.posts().first();
        QCOMPARE(r.path, kStore);
        const QString fecha = HondurasClock::today().toString(QStringLiteral("yyyy-MM-dd"));
        // Comparing the raw text pins the order of the keys and the form of the numbers: ids as
        // integers, quantity and credit as reals, so 375 goes out as 375.0. The lines are sent
        // under "detalles", while a stored return is read from "detalle".
        QCOMPARE(QString::fromUtf8(r.body),
                 QStringLiteral(R"({"sucursal_id":1,"cliente_id":7,"fecha":"%1","motivo":"Defecto de fábrica",)"
                                R"("detalles":[{"producto_id":4,"cantidad":2.5,"monto_saldo":375.0}]})")
                     .arg(fecha));
        QTRY_COMPARE(run.f.nav.gone, QStringList{"/devoluciones"});
        QVERIFY(run.f.toastTexts().contains(QStringLiteral("Devolución creada")));
    }

    // A return whose reply never came may have credited the customer: told so, the lines
    // kept, and "Guardar" asks before it sends the return once more.
    void unansweredReturnAsksBeforeSendingAgain() {
        CrearRun run;
        run.f.lookups();
        // With no answer coming, only a timeout ends the request, and it must come well before the
        // five seconds that QTRY_ macros wait by default.
        run.f.http->setTimeouts({2000, 2000, 300});
        run.f.backend.onJson(kPost, kStore, {{"id", 30}}, 201);
        // Laid over the 201 reply set just before, which stays registered and serves the last save
        // of this test.
        run.f.backend.setNeverAnswer(kPost, kStore);
        run.open();
        QTRY_VERIFY(run.screen->state().sucursal.has_value());
        run.taladro();
        run.screen->guardarButton()->click();
        QTRY_VERIFY(run.f.toastTexts().contains(
            QStringLiteral("No se recibió respuesta: la operación pudo haberse registrado. Revise la lista de "
                           "devoluciones antes de enviarla de nuevo.")));
        QTRY_VERIFY(run.screen->guardarButton()->isEnabled());
        QCOMPARE(run.linea(0)->productoButton()->text(), QStringLiteral("Taladro"));
        QVERIFY(run.f.nav.gone.isEmpty());

        // The click after an unanswered save opens the question and sends nothing; the count of
        // one post after cancelling confirms it.
        run.screen->guardarButton()->click();
        ConfirmDialog* ask = nullptr;
        // The assignment sits inside the retried condition, so the pointer is set by the very
        // attempt that finds the dialog.
        QTRY_VERIFY((ask = run.screen->findChild<ConfirmDialog*>()) != nullptr);
        ask->cancelButton()->click();
        // The old dialog must be gone before the next click, or findChild would return it in place
        // of the new one.
        QTRY_VERIFY(!run.screen->findChild<ConfirmDialog*>());
        QCOMPARE(run.f.posts().size(), 1);

        // Lifts the hold on the answer, so the confirmed save gets the 201 reply registered at the
        // start.
        run.f.backend.clearOverrides();
        run.screen->guardarButton()->click();
        QTRY_VERIFY((ask = run.screen->findChild<ConfirmDialog*>()) != nullptr);
        ask->confirmButton()->click();
        QTRY_COMPARE(run.f.nav.gone, QStringList{"/devoluciones"});
        // The unanswered save did reach the backend and is counted, so the confirmed one makes
        // two.
        QCOMPARE(run.f.posts().size(), 2);
    }

    // The first two columns are positions in the picker: the sale, then the line within it. The
    // comma price row gives 2 × 12.25 = 24.50. The line with neither price nor quantity sets no
    // maximum, so 99 stands and its credit stays 0.00. The last row types exactly the maximum of
    // 3, which is still allowed.
    void lineLimitsAndChecks_data() {
        QTest::addColumn<int>("venta");
        QTest::addColumn<int>("linea");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("monto");
        QTest::addColumn<QString>("error");
        QTest::newRow("comma price") << 0 << 1 << "2" << "2" << "24.50" << "";
        QTest::newRow("no price, no quantity: no limit") << 1 << 0 << "99" << "99" << "0.00" << "";
        QTest::newRow("a maximum check") << 0 << 0 << "3" << "3" << "450.00" << "";
    }
    void lineLimitsAndChecks() {
        QFETCH(int, venta);
        QFETCH(int, linea);
        QFETCH(QString, typed);
        QFETCH(QString, cantidad);
        QFETCH(QString, monto);
        QFETCH(QString, error);
        CrearRun run;
        run.f.lookups();
        run.open();
        QTRY_VERIFY(run.screen->state().sucursal.has_value());
        elegirCliente(run.screen, QStringLiteral("ferre"));
        SeleccionarVentaDialog* d = abrirVentas(run.screen, run.linea(0));
        QVERIFY(d);
        tocarLinea(d, venta, linea);
        QTRY_VERIFY(!run.screen->ventaDialog());
        teclear(run.linea(0)->cantidadEdit(), typed);
        QCOMPARE(run.linea(0)->cantidadEdit()->text(), cantidad);
        QCOMPARE(run.linea(0)->montoEdit()->text(), monto);
        // Called directly on the line, so the check needs no save and no request. The quantities
        // of these rows all pass it.
        QVERIFY(run.linea(0)->validar());
        QCOMPARE(run.linea(0)->cantidadRow()->error(), error);
    }

    // The field checks of a line without a unit price, on each form.
    void quantityChecksOfEachForm_data() {
        QTest::addColumn<bool>("edicion");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        // Create refuses 0.5 where edit accepts it, and edit still refuses 0. A blank field is
        // reported as missing and not as invalid.
        QTest::newRow("create: 0.5") << false << "0.5" << "Cantidad inválida";
        QTest::newRow("edit: 0.5") << true << "0.5" << "";
        QTest::newRow("edit: 0") << true << "0" << "Cantidad inválida";
        QTest::newRow("create: blank") << false << " " << "Requerido";
        QTest::newRow("create: letters") << false << "dos" << "Cantidad inválida";
    }
    void quantityChecksOfEachForm() {
        QFETCH(bool, edicion);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        // A line built by itself has no price and no maximum, so what is tested here is the form's
        // own lower limit and the reading of the text.
        DetalleRow row(edicion ? DetalleRow::Modo::Editar : DetalleRow::Modo::Crear);
        row.cantidadEdit()->setText(typed);
        QCOMPARE(row.validar(), error.isEmpty());
        QCOMPARE(row.cantidadRow()->error(), error);
    }

    void maximumMessage() {
        DetalleRow row(DetalleRow::Modo::Crear);
        row.aplicarVenta(Json::parse(R"({"producto_id":4,"cantidad":3,"precio":150})"), QStringLiteral("10"),
                         QStringLiteral("Taladro"));
        row.cantidadEdit()->setText(QStringLiteral("3,5"));  // set by the form: not bounded
        QVERIFY(!row.validar());
        // validar() is what catches a quantity that did not pass through typing: 3.5 against a
        // maximum of 3. The message writes the maximum with one decimal.
        QCOMPARE(row.cantidadRow()->error(), QStringLiteral("Máximo: 3.0"));
        // The quantity is still above its maximum at this point, yet the credit gets its own
        // message: one call of validar() goes on to the credit after the quantity has failed.
        row.montoEdit()->setText(QStringLiteral("-1"));
        QVERIFY(!row.validar());
        QCOMPARE(row.montoRow()->error(), QStringLiteral("Monto inválido"));
    }

    void lineObjects_data() {
        QTest::addColumn<Json>("lineaVenta");
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("objeto");
        // The credit stays at 150.0 although the quantity is 2. Applying the sale line sets 1 ×
        // 150, and the later setText does not work the credit out again as typing would.
        QTest::newRow("whole quantity as a real") << Json::parse(R"({"producto_id":4,"precio":150,"cantidad":3})") << "2"
                                                  << R"({"producto_id":4,"cantidad":2.0,"monto_saldo":150.0})";
        // A product id held as text goes out as a number, and a missing price counts as a credit
        // of 0.
        QTest::newRow("no price sends 0") << Json::parse(R"({"producto_id":"6"})") << "1"
                                          << R"({"producto_id":6,"cantidad":1.0,"monto_saldo":0.0})";
        // An empty expected text stands for no object at all. A product id with a fraction is
        // refused and not rounded, and a quantity of 0 or one that is not a number also yields
        // nothing.
        QTest::newRow("product id no integer") << Json::parse(R"({"producto_id":4.5,"precio":2})") << "1" << "";
        QTest::newRow("quantity 0") << Json::parse(R"({"producto_id":4,"precio":2})") << "0" << "";
        QTest::newRow("quantity not a number") << Json::parse(R"({"producto_id":4,"precio":2})") << "x" << "";
    }
    void lineObjects() {
        QFETCH(Json, lineaVenta);
        QFETCH(QString, cantidad);
        QFETCH(QString, objeto);
        DetalleRow row(DetalleRow::Modo::Crear);
        row.aplicarVenta(lineaVenta, QStringLiteral("10"), QStringLiteral("X"));
        row.cantidadEdit()->setText(cantidad);
        const std::optional<Json> o = row.lineaObjeto();
        QCOMPARE(o ? QString::fromStdString(o->dump()) : QString(), objeto);
        QVERIFY(!DetalleRow(DetalleRow::Modo::Crear).lineaObjeto());  // no product
    }

    void pickerShowsOnlyTheLatestReply() {
        CrearRun run;
        run.f.lookups();
        int calls = 0;
        // The presence of q tells the two searches apart. The counter rises when a request
        // arrives, before its reply, so the test can act while the first search is still open.
        run.f.backend.on(kGet, QStringLiteral("/devoluciones/ventas"), [&](const RecordedRequest& r) {
            ++calls;
            Json reply = r.hasQuery(QStringLiteral("q"))
                             ? Json::parse(R"([{"id":21,"numero_factura":"B","detalles":[]}])")
                             : Json::parse(R"([{"id":20,"numero_factura":"A","fecha":"2026-12-01","total":12}])");
            FakeResponse resp = FakeResponse::json(reply);
            // The first (empty) search answers after the second.
            if (!r.hasQuery(QStringLiteral("q"))) resp.delayMs = 400;
            return resp;
        });
        run.open();
        QTRY_VERIFY(run.screen->state().sucursal.has_value());
        elegirCliente(run.screen, QStringLiteral("ana"));
        run.linea(0)->productoButton()->click();
        SeleccionarVentaDialog* d = nullptr;
        QTRY_VERIFY((d = run.screen->ventaDialog()) && d->isVisible());
        // The first search must have arrived before anything is typed, otherwise there would be no
        // older reply to come in late.
        QTRY_COMPARE(calls, 1);
        QVERIFY(d->isLoading());
        QTest::keyClicks(d->searchField(), QStringLiteral("B"));
        QTRY_COMPARE(calls, 2);
        const RecordedRequest second = run.f.backend.requestsTo(kGet, "/devoluciones/ventas").last();
        QCOMPARE(second.rawQuery, QStringLiteral("sucursal_id=1&cliente_id=8&q=B"));
        QTRY_VERIFY(!d->isLoading());
        // The wait of 600 ms outlasts the 400 ms delay of the first reply. Had that reply been
        // taken, the tree would now show sale "A".
        QTest::qWait(600);  // the first reply has come meanwhile
        QCOMPARE(d->tree()->topLevelItemCount(), 1);
        QCOMPARE(d->tree()->topLevelItem(0)->text(0), QStringLiteral("Factura: B"));
        QVERIFY(!d->isLoading());
    }

    void saleEntriesAndTheirLines() {
        CrearRun run;
        run.f.lookups();
        run.open();
        QTRY_VERIFY(run.screen->state().sucursal.has_value());
        elegirCliente(run.screen, QStringLiteral("7766"));
        SeleccionarVentaDialog* d = abrirVentas(run.screen, run.linea(0));
        QVERIFY(d);
        QTreeWidget* t = d->tree();
        QCOMPARE(t->topLevelItemCount(), 2);
        // The second text line holds date and total. The next sale has no invoice number, date or
        // total to show, so its entry falls back to its id and a single line. The sale lines
        // follow the same pattern: "Martillo" has no quantity and shows its name alone.
        QCOMPARE(t->topLevelItem(0)->text(0), QStringLiteral("Factura: 000-001-01-00000010\n2026-12-01  •  Total: 474.50"));
        QCOMPARE(t->topLevelItem(1)->text(0), QStringLiteral("Venta #11"));
        QVERIFY(!t->topLevelItem(0)->isExpanded());
        QCOMPARE(t->topLevelItem(0)->child(0)->text(0), QStringLiteral("Taladro\nCantidad: 3"));
        QCOMPARE(t->topLevelItem(1)->child(0)->text(0), QStringLiteral("Martillo"));
        // A line without a product cannot be tapped.
        QVERIFY(!(t->topLevelItem(0)->child(2)->flags() & Qt::ItemIsEnabled));
        // The disabled item stops a tap; calling elegir directly shows that the dialog also
        // refuses the line itself and stays open.
        QVERIFY(!d->elegir(0, 2));
        QVERIFY(d->isVisible());
    }

    void pickerNeedsBranchAndCustomer() {
        CrearRun run;
        run.f.lookups();
        // Without this the form would pick the first branch by itself, and the message about the
        // missing branch could not be reached.
        run.f.backend.onJson(kGet, QStringLiteral("/productos/foraneas"), {{"sucursales", Json::array()}});
        run.open();
        QTRY_COMPARE(run.f.backend.requestsTo(kGet, "/productos/foraneas").size(), 1);
        // The check above counts requests and not replies, so the empty list gets a moment to be
        // read.
        QTest::qWait(50);
        run.linea(0)->productoButton()->click();
        QCOMPARE(run.f.toastTexts().last(), QStringLiteral("Seleccione primero la sucursal"));
        // Setting a branch works even though the list has no entries, which leaves the customer as
        // the only missing piece for the second click.
        run.screen->elegirSucursal(QStringLiteral("2"));
        run.linea(0)->productoButton()->click();
        QCOMPARE(run.f.toastTexts().last(), QStringLiteral("Seleccione un cliente para listar sus ventas"));
        QCOMPARE(run.screen->clienteErrorLabel()->text(), QStringLiteral("Seleccione un cliente"));
        QVERIFY(!run.screen->ventaDialog());
        // Both refusals come before any request for sales is made.
        QVERIFY(run.f.backend.requestsTo(kGet, "/devoluciones/ventas").isEmpty());
    }

    void sameSaleLineIsRefusedForASecondLine() {
        CrearRun run;
        run.f.lookups();
        run.open();
        QTRY_VERIFY(run.screen->state().sucursal.has_value());
        run.taladro(0);
        run.screen->agregarButton()->click();
        QCOMPARE(int(run.screen->detalles().size()), 2);
        SeleccionarVentaDialog* d = abrirVentas(run.screen, run.linea(1));
        QVERIFY(d);
        QTreeWidgetItem* taken = d->tree()->topLevelItem(0)->child(0);
        QVERIFY(!(taken->flags() & Qt::ItemIsEnabled));
        QVERIFY(taken->text(0).endsWith(QStringLiteral("Ya elegida en otra línea")));
        tocarLinea(d, 0, 0);
        // The tap and the direct call must both leave the dialog open and the second line without
        // a product.
        QVERIFY(!d->elegir(0, 0));
        QVERIFY(d->isVisible());
        QVERIFY(!run.linea(1)->productoId());
        // Another line of the same sale is fine.
        tocarLinea(d, 0, 1);
        QTRY_VERIFY(!run.screen->ventaDialog());
        QCOMPARE(run.linea(1)->productoButton()->text(), QStringLiteral("Broca"));
        // One Taladro at 150 and one Broca at 12.25 make 162.25.
        QCOMPARE(run.screen->totalLabel()->text(), QStringLiteral("Saldo a favor total: L. 162.25"));
    }

    void anotherCustomerOrBranchClearsThePickedLines_data() {
        QTest::addColumn<bool>("cliente");
        QTest::newRow("customer") << true;
        QTest::newRow("branch") << false;
    }
    void anotherCustomerOrBranchClearsThePickedLines() {
        QFETCH(bool, cliente);
        CrearRun run;
        run.f.lookups();
        run.open();
        QTRY_VERIFY(run.screen->state().sucursal.has_value());
        run.taladro(0);
        // Moves quantity and credit away from their defaults, to 2 and 300, so that the reset
        // further down can be seen.
        teclear(run.linea(0)->cantidadEdit(), QStringLiteral("2"));
        run.linea(0)->observacionEdit()->setText(QStringLiteral("roto"));
        if (cliente) {
            elegirCliente(run.screen, QStringLiteral("ferre"));  // the same one changes nothing
            QCOMPARE(run.linea(0)->montoEdit()->text(), QStringLiteral("300.00"));
            elegirCliente(run.screen, QStringLiteral("carlos"));
            QCOMPARE(run.screen->clienteButton()->text(), QStringLiteral("CARLOS Mejía"));
        } else {
            QComboBox* combo = run.screen->sucursalCombo();
            combo->setFocus();
            // The key press changes the branch the way a user does, moving from "Centro" to the
            // next entry.
            QTest::keyClick(combo, Qt::Key_Down);  // "Norte"
            QCOMPARE(*run.screen->state().sucursal, QStringLiteral("2"));
        }
        // Whatever came from the old sale goes back to its default: product, price, maximum,
        // quantity and credit. The remark was typed by the user and stays.
        DetalleRow* l = run.linea(0);
        QCOMPARE(l->productoButton()->text(), QStringLiteral("Seleccionar producto"));
        QVERIFY(!l->productoId() && !l->precioUnitario() && !l->maximo());
        QCOMPARE(l->cantidadEdit()->text(), QStringLiteral("1"));
        QCOMPARE(l->montoEdit()->text(), QStringLiteral("0.00"));
        QCOMPARE(l->observacionEdit()->text(), QStringLiteral("roto"));
        QCOMPARE(run.screen->totalLabel()->text(), QStringLiteral("Saldo a favor total: L. 0.00"));
    }

    void customerSearch_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("rows");
        // A query of spaces counts as empty and keeps the list in its own order. The row text
        // holds the name and, where there is one, the RTN; the phone is searched too but not
        // shown, so a match on it cannot be seen in the row.
        QTest::newRow("everyone") << "  " << QStringList{"Ferretería López\nRTN: 08011999000123", "ana maría",
                                                         "CARLOS Mejía\nRTN: 0501", "Cliente\nRTN: 0801-1999"};
        // "0801" is found at the start of 08011999000123 and of 0801-1999, but not in 0501.
        QTest::newRow("a run of digits in RTN or phone") << "0801" << QStringList{"Ferretería López\nRTN: 08011999000123",
                                                                                   "Cliente\nRTN: 0801-1999"};
        QTest::newRow("phone") << "3311" << QStringList{"ana maría"};
        QTest::newRow("capitals find small letters") << "ANA" << QStringList{"ana maría"};
        QTest::newRow("small letters find capitals") << " carlos " << QStringList{"CARLOS Mejía\nRTN: 0501"};
        QTest::newRow("none") << "zzz" << QStringList{};
    }
    void customerSearch() {
        QFETCH(QString, query);
        QFETCH(QStringList, rows);
        // The dialog is never shown and gets its customers directly. Its model is filtered by the
        // time setText returns, so no wait is needed.
        SeleccionarClienteDialog d(clientes());
        d.searchField()->setText(query);
        QStringList shown;
        for (int i = 0; i < d.model()->rowCount(); ++i) shown << d.model()->index(i, 0).data().toString();
        QCOMPARE(shown, rows);
    }

    void saveReplies_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("body");
        QTest::addColumn<QString>("toast");
        // The status decides which text of the body is shown. A 200 that holds an error counts as
        // a failed save, a 422 prefers the message and trims it, a 400 prefers the error, and a
        // 500 ignores the body and names the status.
        QTest::newRow("200 holding error") << 200 << Json{{"error", "Saldo insuficiente"}} << "Saldo insuficiente";
        QTest::newRow("422 message before error") << 422 << Json{{"message", " Datos inválidos "}, {"error", "E"}}
                                                  << "Datos inválidos";
        QTest::newRow("400 error before message") << 400 << Json{{"message", "M"}, {"error", "Venta cerrada"}}
                                                  << "Venta cerrada";
        QTest::newRow("500") << 500 << Json{{"error", "boom"}} << "El servidor respondió con el estado HTTP 500.";
    }
    void saveReplies() {
        QFETCH(int, status);
        QFETCH(Json, body);
        QFETCH(QString, toast);
        CrearRun run;
        run.f.lookups();
        run.f.backend.on(kPost, kStore, [&](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(body, status);
            // Keeps the save under way for 150 ms. The checks after the click do not run the event
            // loop, so they all see the busy state.
            r.delayMs = 150;
            return r;
        });
        run.open();
        QTRY_VERIFY(run.screen->state().sucursal.has_value());
        run.taladro();
        run.screen->guardarButton()->click();
        // Busy: the buttons are off, the fields stay editable.
        QVERIFY(run.screen->state().busy);
        QVERIFY(!run.screen->guardarButton()->isEnabled());
        QVERIFY(run.screen->guardarBusy()->isVisible());
        QVERIFY(!run.screen->clienteButton()->isEnabled());
        QVERIFY(!run.screen->agregarButton()->isEnabled());
        QVERIFY(!run.linea(0)->productoButton()->isEnabled() && !run.linea(0)->eliminarButton()->isEnabled());
        QVERIFY(run.screen->fechaEdit()->isEnabled() && !run.screen->fechaEdit()->isReadOnly());
        // The create form stays on its fields while it saves; the edit form moves to its busy page
        // instead, as editReadsTheStoredReturn checks.
        QCOMPARE(run.screen->currentPage(), run.screen->formPage());
        run.screen->guardarButton()->click();  // no second save
        QTRY_VERIFY(!run.screen->state().busy);
        QCOMPARE(run.f.posts().size(), 1);
        QCOMPARE(run.f.toastTexts().last(), toast);
        QVERIFY(run.f.nav.gone.isEmpty());
        // A refused save must cost the user nothing: the picked line is still there, the form has
        // not navigated away and save is on again.
        QCOMPARE(run.linea(0)->productoButton()->text(), QStringLiteral("Taladro"));
        QVERIFY(run.screen->guardarButton()->isEnabled());
        QCOMPARE(run.screen->guardarButton()->text(), QStringLiteral("Guardar"));
    }

    void removingLines() {
        CrearRun run;
        run.f.lookups();
        run.open();
        run.screen->agregarButton()->click();
        QCOMPARE(int(run.screen->detalles().size()), 2);
        run.linea(0)->eliminarButton()->click();
        // Index 0 again, because the second line has moved up. The last line may be removed too,
        // and no blank one takes its place.
        run.linea(0)->eliminarButton()->click();
        QVERIFY(run.screen->detalles().empty());
        QCOMPARE(run.screen->totalLabel()->text(), QStringLiteral("Saldo a favor total: L. 0.00"));
        // Removed rows are deleted later through a posted event. Sending those events here lets
        // the next check prove that the widgets are really gone and not just off the list.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(run.screen->findChildren<DetalleRow*>().isEmpty());
    }

    void editReadsTheStoredReturn() {
        EditarRun run;
        run.open(guardada());
        QCOMPARE(run.screen->titleLabel()->text(), QStringLiteral("Editar devolución #9"));
        QCOMPARE(run.screen->fechaEdit()->text(), QStringLiteral("2026-12-02"));
        QCOMPARE(run.screen->sucursalCombo()->currentText(), QStringLiteral("Norte"));
        QCOMPARE(run.screen->clienteButton()->text(), QStringLiteral("ana maría"));
        QCOMPARE(run.screen->motivoEdit()->text(), QStringLiteral("Vencido"));
        QCOMPARE(run.screen->notasEdit()->toPlainText(), QStringLiteral("Caja abierta"));
        QCOMPARE(int(run.screen->detalles().size()), 2);
        DetalleRow* a = run.linea(0);
        // Stored quantities are shown with two decimals, while a quantity cut to its maximum is
        // written with one, as "2.0" below.
        QCOMPARE(a->cantidadEdit()->text(), QStringLiteral("2.00"));
        QCOMPARE(a->montoEdit()->text(), QStringLiteral("300.00"));
        QCOMPARE(*a->precioUnitario(), 150.0);
        QCOMPARE(a->maximo(), std::optional<double>(2.0));  // the stored quantity: it may go down, not up
        QCOMPARE(a->observacionEdit()->text(), QStringLiteral("roto"));
        // 3 is above the stored quantity of 2 and is cut back, so the credit stays at 2 × 150 =
        // 300. With 1.5 it becomes 225.
        teclear(a->cantidadEdit(), QStringLiteral("3"));
        QCOMPARE(a->cantidadEdit()->text(), QStringLiteral("2.0"));
        QCOMPARE(a->montoEdit()->text(), QStringLiteral("300.00"));
        teclear(a->cantidadEdit(), QStringLiteral("1.5"));
        QCOMPARE(a->montoEdit()->text(), QStringLiteral("225.00"));
        DetalleRow* b = run.linea(1);
        // Its stored quantity is 0, so there is no price to multiply by: a new quantity leaves the
        // stored credit of 12.50 as it is. The total is then 225 + 12.50 = 237.50.
        QVERIFY(!b->precioUnitario());
        teclear(b->cantidadEdit(), QStringLiteral("0.5"));
        QCOMPARE(b->cantidadEdit()->text(), QStringLiteral("0.5"));
        QCOMPARE(b->montoEdit()->text(), QStringLiteral("12.50"));
        QCOMPARE(run.screen->totalLabel()->text(), QStringLiteral("Saldo a favor total: L. 237.50"));
        QVERIFY(run.screen->guardarButton()->isEnabled());
        run.f.backend.on(kPost, QStringLiteral("/devoluciones/update/9"), [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json({{"message", "ok"}});
            // The delay leaves time to see the busy page, which the test reads right after the
            // click.
            r.delayMs = 150;
            return r;
        });
        run.screen->motivoEdit()->clear();
        run.screen->guardarButton()->click();
        // The missing reason stops this save, so the single post counted further down belongs to
        // the second click.
        QCOMPARE(run.screen->motivoRow()->error(), QStringLiteral("Requerido"));
        run.screen->motivoEdit()->setText(QStringLiteral("Vencido"));
        run.screen->guardarButton()->click();
        QCOMPARE(run.screen->currentPage(), run.screen->busyPage());
        QTRY_COMPARE(run.f.posts().size(), 1);
        // The second line has no remark, and its key is left out and not sent empty. The date goes
        // out without the time part it was stored with.
        QCOMPARE(QString::fromUtf8(run.f.posts().first().body),
                 QStringLiteral(R"({"sucursal_id":2,"cliente_id":8,"fecha":"2026-12-02","motivo":"Vencido","notas":"Caja abierta",)"
                                R"("detalles":[{"producto_id":4,"cantidad":1.5,"monto_saldo":225.0,"observacion":"roto"},)"
                                R"({"producto_id":5,"cantidad":0.5,"monto_saldo":12.5}]})"));
        QTRY_COMPARE(run.f.nav.gone, QStringList{"/devoluciones"});
        QVERIFY(run.f.toastTexts().contains(QStringLiteral("Devolución actualizada")));
    }

    // A stored line does not know its sale line: it holds every sale line of its product, so
    // the same sold units cannot be credited on a second line of the edit form.
    void storedLineHoldsItsProductsSaleLines() {
        EditarRun run;
        run.open(guardada());
        run.screen->agregarButton()->click();
        QCOMPARE(int(run.screen->detalles().size()), 3);
        // Opened for the newly added third line; the first two come from the stored return.
        SeleccionarVentaDialog* d = abrirVentas(run.screen, run.linea(2));
        QVERIFY(d);
        QTRY_VERIFY(d->tree()->topLevelItemCount() > 0);
        // This sale line is for Taladro, product 4, the product of the first stored line, so it is
        // already held although that line names no sale.
        QTreeWidgetItem* taken = d->tree()->topLevelItem(0)->child(0);
        QVERIFY(!(taken->flags() & Qt::ItemIsEnabled));
        QVERIFY(!d->elegir(0, 0));
        QVERIFY(!run.linea(2)->productoId());
        // Picking the sale line for the stored line itself gives it that line's own maximum.
        d->reject();
        // The next picker must not open before this one is gone; d is then set again, as the old
        // pointer is no longer of use.
        QTRY_VERIFY(!run.screen->ventaDialog());
        d = abrirVentas(run.screen, run.linea(0));
        QVERIFY(d);
        QTRY_VERIFY(d->tree()->topLevelItemCount() > 0);
        tocarLinea(d, 0, 0);
        QTRY_VERIFY(!run.screen->ventaDialog());
        // The maximum rises from the stored 2 to the 3 units that were sold.
        QCOMPARE(run.linea(0)->maximo(), std::optional<double>(3.0));
    }

    // Credits follow the one cents rule: half a cent goes up, as on the sale documents.
    void creditRoundsByTheCentsRule() {
        EditarRun run;
        run.open(Json::parse(R"({"id":9,"fecha":"2026-12-02","sucursal_id":2,"cliente":{"id":8,"nombre":"ana"},
          "motivo":"x","detalle":[{"producto_id":4,"producto":{"nombre":"Taladro"},"cantidad":2,"monto_saldo":5.35}]})"));
        // The unit price is 5.35 / 2 = 2.675. As a double that lies slightly below the half cent,
        // so plain formatting to two decimals would print 2.67; the expected 2.68 needs the
        // rounding rule.
        teclear(run.linea(0)->cantidadEdit(), QStringLiteral("1"));
        QCOMPARE(run.linea(0)->montoEdit()->text(), QStringLiteral("2.68"));
    }

    // Stored numbers as text: the program's own grouped form and a decimal comma are read
    // as the numbers they write, not as a failed reading (0, or the default 1).
    void storedNumbersInTheirWrittenForms_data() {
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("monto");
        QTest::addColumn<QString>("cantidadVista");
        QTest::addColumn<QString>("montoVista");
        // A comma counts as a thousands separator when it closes off groups of three digits, as in
        // 1,500.00, and as the decimal sign in "2,5". "1,50.0" fits neither form, so the quantity
        // falls back to 1 and the credit to 0.
        QTest::newRow("grouped thousands") << "1,500.00" << "1,500.00" << "1500.00" << "1500.00";
        QTest::newRow("decimal comma") << "2,5" << "375,5" << "2.50" << "375.50";
        QTest::newRow("plain") << "3" << "450.25" << "3.00" << "450.25";
        QTest::newRow("badly grouped") << "1,50.0" << "1,5,00.0" << "1.00" << "0.00";
    }
    void storedNumbersInTheirWrittenForms() {
        QFETCH(QString, cantidad);
        QFETCH(QString, monto);
        QFETCH(QString, cantidadVista);
        QFETCH(QString, montoVista);
        Json stored = Json::parse(R"({"id":9,"fecha":"2026-12-02","sucursal_id":2,"cliente":{"id":8,"nombre":"ana"},
          "motivo":"x","detalle":[{"producto_id":4,"producto":{"nombre":"Taladro"}}]})");
        // Written into the JSON as text, since these tests are about numbers that the server sends
        // as strings.
        stored["detalle"][0]["cantidad"] = cantidad.toStdString();
        stored["detalle"][0]["monto_saldo"] = monto.toStdString();
        EditarRun run;
        run.open(stored);
        QCOMPARE(run.linea(0)->cantidadEdit()->text(), cantidadVista);
        QCOMPARE(run.linea(0)->montoEdit()->text(), montoVista);
    }

    void editStoredShapes_data() {
        QTest::addColumn<Json>("stored");
        QTest::addColumn<int>("lineas");
        QTest::addColumn<QString>("sucursal");
        QTest::addColumn<QString>("cliente");
        // An empty or absent detalle opens the form with one blank line. This row has the
        // customer's id as text and no name, so the name has to come from the customer list.
        QTest::newRow("no lines, no branch") << Json::parse(R"({"id":9,"cliente_id":"7","detalle":[]})") << 1 << ""
                                             << "Ferretería López";
        // The branch id is taken from the nested object here. Customer 70 comes without a name, so
        // the button shows the id instead.
        QTest::newRow("branch inside sucursal") << Json::parse(R"({"id":9,"sucursal":{"id":1,"nombre":"Centro"},"cliente":{"id":70}})")
                                                << 1 << "Centro" << "Cliente #70";
        QTest::newRow("branch not in the list") << Json::parse(R"({"id":9,"sucursal_id":44})") << 1 << ""
                                                << "Seleccionar cliente";
    }
    void editStoredShapes() {
        QFETCH(Json, stored);
        QFETCH(int, lineas);
        QFETCH(QString, sucursal);
        QFETCH(QString, cliente);
        EditarRun run;
        run.open(stored);
        QVERIFY(run.screen->state().cargado);
        QCOMPARE(int(run.screen->detalles().size()), lineas);
        QCOMPARE(run.linea(0)->cantidadEdit()->text(), QStringLiteral("1.00"));
        QCOMPARE(run.linea(0)->montoEdit()->text(), QStringLiteral("0.00"));
        QCOMPARE(run.screen->sucursalCombo()->currentText(), sucursal);
        QCOMPARE(run.screen->clienteButton()->text(), cliente);
        // Of the three rows only the last has a sucursal_id at the top level, so the number 44 can
        // be written out here. An unknown branch leaves the combo empty but still names its id.
        if (stored.contains("sucursal_id"))
            QCOMPARE(run.screen->sucursalCombo()->placeholderText(), QStringLiteral("Sucursal #44"));
    }

    // A load that fails leaves nothing that could be saved over the stored return.
    void failedEditLoadKeepsSaveDisabled_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::newRow("500") << 500 << QByteArray(R"({"message":"x"})") << "El servidor respondió con el estado HTTP 500.";
        QTest::newRow("no object") << 200 << QByteArray(R"(["x"])") << "La devolución recibida no se puede leer";
        QTest::newRow("a line that is no object")
            << 200 << QByteArray(R"({"id":9,"sucursal_id":1,"detalle":[{"producto_id":4,"cantidad":1,"monto_saldo":5},7]})")
            << "Una línea de la devolución no se puede leer";
        QTest::newRow("detalle no list") << 200 << QByteArray(R"({"id":9,"detalle":"x"})")
                                         << "Las líneas de la devolución no se pueden leer";
    }
    void failedEditLoadKeepsSaveDisabled() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        EditarRun run;
        // The handler reads this flag at each request, so setting it to true before the retry
        // turns the bad reply into guardada().
        bool ok = false;
        run.f.backend.on(kGet, QStringLiteral("/devoluciones/9"), [&](const RecordedRequest&) {
            FakeResponse r;
            r.status = ok ? 200 : status;
            r.body = ok ? QByteArray(guardada().dump().c_str()) : body;
            return r;
        });
        run.f.lookups();
        EditarDevolucionScreen* s = new EditarDevolucionScreen(*run.f.service, *run.f.clientesService, 9);
        QSignalSpy loaded(s, &DevolucionFormScreen::loaded);
        run.f.show(s);
        // The failed load also emits loaded, so the count measures attempts: one now and two after
        // the retry.
        QTRY_COMPARE(loaded.size(), 1);
        QVERIFY(!s->guardarButton()->isEnabled());
        QCOMPARE(run.f.toastTexts().last(), toast);
        QCOMPARE(s->errorCargaLabel()->text(), toast);
        QVERIFY(s->errorCargaLabel()->isVisible());
        QVERIFY(s->detalles().empty());
        QCOMPARE(s->currentPage(), s->formPage());
        // A click on a disabled button does nothing; the test still clicks and runs the events to
        // show that no post goes out.
        s->guardarButton()->click();
        QCoreApplication::processEvents();
        QVERIFY(run.f.posts().isEmpty());
        ok = true;
        s->reintentarButton()->click();
        QTRY_COMPARE(loaded.size(), 2);
        QVERIFY(s->guardarButton()->isEnabled());
        QVERIFY(!s->errorCargaLabel()->isVisible());
        // Both stored lines arrive with the retry, with nothing left over from the failed attempt.
        QCOMPARE(int(s->detalles().size()), 2);
    }

    // Screens closed while their requests run: nothing is touched afterwards.
    void closedMidRequest_data() {
        QTest::addColumn<int>("step");
        QTest::newRow("edit load") << 0;
        QTest::newRow("create lookups") << 1;
        QTest::newRow("save") << 2;
        QTest::newRow("picker load") << 3;
    }
    void closedMidRequest() {
        QFETCH(int, step);
        // The fixture outlives the screen, so a held reply still arrives at a living service after
        // the screen has gone.
        Fixture f;
        f.lookups();
        // Each step holds back one request for 200 ms, the one that is to be under way when the
        // screen is deleted.
        if (step == 0) f.backend.setDelay(kGet, QStringLiteral("/productos/foraneas"), 200);
        if (step == 1) f.backend.setDelay(kGet, QStringLiteral("/clientes/clientesPOS"), 200);
        if (step == 2) f.backend.setDelay(kPost, kStore, 200);
        if (step == 3) f.backend.setDelay(kGet, QStringLiteral("/devoluciones/ventas"), 200);
        QPointer<DevolucionFormScreen> screen;
        if (step == 0) screen = f.show(new EditarDevolucionScreen(*f.service, *f.clientesService, 9));
        else screen = f.show(new CrearDevolucionScreen(*f.service, *f.clientesService));
        // The first two steps delete the screen soon after it is shown. Saving and picking need a
        // branch and a customer first.
        if (step >= 2) {
            QTRY_VERIFY(screen->state().sucursal.has_value());
            elegirCliente(screen, QStringLiteral("ferre"));
            if (step == 2) {
                f.backend.setDelay(kGet, QStringLiteral("/devoluciones/ventas"), 0);
                SeleccionarVentaDialog* d = abrirVentas(screen, screen->detalles()[0]);
                QVERIFY(d);
                tocarLinea(d, 0, 0);
                QTRY_VERIFY(!screen->ventaDialog());
                screen->guardarButton()->click();
                // The post must have reached the backend before the screen goes, or there would be
                // no reply to arrive late.
                QTRY_COMPARE(f.posts().size(), 1);
            } else {
                screen->detalles()[0]->productoButton()->click();
                QTRY_COMPARE(f.backend.requestsTo(kGet, "/devoluciones/ventas").size(), 1);
            }
        }
        // Counted just before the deletion, so toasts from the steps above do not matter and only
        // a new one fails the test.
        const int toastsBefore = int(f.toastTexts().size());
        delete screen.data();
        // Twice the 200 ms delay, so the held reply comes in during the wait and any use of the
        // deleted screen would show up here.
        QTest::qWait(400);
        QCOMPARE(int(f.toastTexts().size()), toastsBefore);
        QVERIFY(f.nav.gone.isEmpty());
    }
};

VOK_TEST(DevolucionFormTest)
#include "devolucion_form_tests.moc"

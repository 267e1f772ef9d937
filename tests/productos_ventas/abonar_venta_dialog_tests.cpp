/*
 * Runs the payment-on-account dialog of one sale against a fake backend and reads back both what
 * the user sees and what was sent. A test usually serves a sale built by `ventaConSaldo`, opens
 * the dialog with `abrir`, enters payments through `agregar` and clicks "Guardar"; the recorded
 * POST to /ventas/4/abonar then shows the body. Replies have to be registered before the click
 * that needs them, and a signal spy has to exist before that click as well, or the emission is
 * missed. The money arithmetic, the add-payment dialog and the shortening of file names are also
 * tested directly, without a sale.
 */
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

#include "abonar_fixture.h"
#include "documents/abono_montos.h"
#include "support/test_registry.h"
#include "support/wait_task.h"
#include "widgets/confirm_dialog.h"

using abono_test::agregar;
using abono_test::NuevoPago;
using abono_test::Window;
using vok::test::RecordedRequest;

namespace {

// A credit sale with id 4, the id that the dialog and the POST paths of these tests use. The
// balance is passed as JSON rather than as a number so that a test can also send text or null. The
// total stays at 1500 whatever the balance, so the two are not meant to add up.
Json ventaConSaldo(const Json& saldo) {
    Json v = {{"id", 4},
              {"numero_factura", "000-001-01-00000045"},
              {"cliente", {{"nombre", "María López"}}},
              {"condicion_pago", "Credito"},
              {"estado_cobro", "Parcial"},
              {"total", 1500.0}};
    // A discarded value stands for "leave the key out", which is a different case from sending the
    // key with null.
    if (!saldo.is_discarded()) v["saldo_pendiente"] = saldo;
    v["pagos"] = Json::array();
    return v;
}

// A dialog over the window, its sale loaded.
std::unique_ptr<AbonarVentaDialog> abrir(Window& w, const Json& venta) {
    // The sale has to be served before the dialog exists, because the dialog loads it by itself;
    // nothing here calls a load.
    w.venta(venta);
    auto d = std::make_unique<AbonarVentaDialog>(*w.service, 4, w.host);
    d->show();
    // A QVERIFY cannot be used in a function that returns a value, so a load that does not end in
    // time gives null, and the caller's `QVERIFY(d)` stops the test.
    if (!QTest::qWaitFor([&] { return !d->state().cargando; })) return nullptr;
    return d;
}

// Writes a receipt to disk and returns its full path. The QFile closes when the function returns,
// so the bytes are on disk before a dialog reads them. The path stays good for as long as `dir`
// lives, since QTemporaryDir removes its contents when destroyed.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

}  // namespace

// Qt runs the private slots as tests; a slot ending in `_data` supplies the rows for the slot of
// the same name, which then runs once per row. Each test makes its own window and backend, so
// requests counted in one test do not include those of another.
class AbonarVentaDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Qt calls this after each test and after each data row. The plugin registry is one object for
    // the whole process, so what a test leaves there would otherwise reach the next one.
    void cleanup() { vok::engine::PluginRegistry::instance().clear(); }

    // The plain path: 150 paid on a balance of 500 leaves 350, one JSON request goes out, and the
    // dialog closes itself with a positive result. "Guardar" starts disabled because there is no
    // payment to send yet.
    void cashPaymentGoesAsJsonOnceAndCloses() {
        Window w;
        auto d = abrir(w, ventaConSaldo(500.0));
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Cobrar / Abonar venta #4"));
        QVERIFY(!d->guardarButton()->isEnabled());
        QVERIFY(agregar(d.get(), w, {QStringLiteral("Efectivo"), QStringLiteral("150")}));
        QCOMPARE(d->nuevosTexts(), QStringList({QStringLiteral("Efectivo  •  L. 150.00\nSin referencia")}));
        QCOMPARE(d->abonoLabel()->text(), QStringLiteral("Abono: L. 150.00"));
        QCOMPARE(d->saldoLuegoLabel()->text(), QStringLiteral("Saldo luego: L. 350.00"));
        QVERIFY(d->excedeLabel()->isHidden());

        // The reply is held back for 300 ms, so the request is still open while the buttons are
        // checked after the click.
        w.backend.setDelay(QStringLiteral("POST"), QStringLiteral("/ventas/4/abonar"), 300);
        w.backend.onJson(QStringLiteral("POST"), QStringLiteral("/ventas/4/abonar"), {{"ok", true}});
        QSignalSpy applied(d.get(), &AbonarVentaDialog::abonoAplicado);
        d->guardarButton()->click();
        // While the request runs nothing can send it again or change the payments.
        QVERIFY(!d->guardarButton()->isEnabled());
        QVERIFY(!d->cerrarButton()->isEnabled());
        QVERIFY(!d->agregarPagoButton()->isEnabled());
        QVERIFY(!d->quitarButtons().first()->isEnabled());
        // Clicking a disabled button does nothing in Qt; the count of one request below is what
        // proves that a double click cannot pay twice.
        d->guardarButton()->click();
        QVERIFY(applied.wait(5000));
        QCOMPARE(w.abonos().size(), 1);
        const RecordedRequest r = w.abonos().first();
        // The body is compared byte for byte: fields left empty are absent rather than null or "",
        // and a whole amount keeps its decimal point, 150 going out as 150.0.
        QCOMPARE(r.body, QByteArray("{\"pagos\":[{\"metodo\":\"Efectivo\",\"monto\":150.0}]}"));
        QVERIFY(r.header("Content-Type").startsWith("application/json"));
        QCOMPARE(w.toast(), QStringLiteral("Abono aplicado"));
        QCOMPARE(w.toastKind(), ToastHost::Kind::Success);
        // The result is optional on purpose: true means applied, while an empty one means that no
        // answer was given. `resultOfEachWayOut` goes through the possible values.
        QCOMPARE(d->resultado(), std::optional<bool>(true));
        QVERIFY(!d->isVisible());
    }

    // A payment whose reply never came may have been applied: told so, the payments stay,
    // and "Guardar" asks before it pays once more.
    void unansweredPaymentAsksBeforePayingAgain() {
        Window w;
        // Each limit is below the 5 seconds waited further down, so the unanswered request gives
        // up before the test does.
        w.http->setTimeouts({2000, 2000, 300});
        auto d = abrir(w, ventaConSaldo(500.0));
        QVERIFY(d);
        QVERIFY(agregar(d.get(), w, {QStringLiteral("Efectivo"), QStringLiteral("150")}));
        w.backend.onJson(QStringLiteral("POST"), QStringLiteral("/ventas/4/abonar"), {{"ok", true}});
        w.backend.setNeverAnswer(QStringLiteral("POST"), QStringLiteral("/ventas/4/abonar"));
        // `guardadoTerminado` also comes when a save ends without success, so it is the signal to
        // wait for here; `abonoAplicado` would not arrive.
        QSignalSpy ended(d.get(), &AbonarVentaDialog::guardadoTerminado);
        d->guardarButton()->click();
        QVERIFY(ended.wait(5000));
        QCOMPARE(w.toast(), QStringLiteral("No se recibió respuesta: la operación pudo haberse registrado. Revise los "
                                           "pagos registrados de la venta antes de enviarla de nuevo."));
        // Neutral rather than Error, because the outcome is unknown: the server did receive the
        // request.
        QCOMPARE(w.toastKind(), ToastHost::Kind::Neutral);
        QVERIFY(d->isVisible());
        QCOMPARE(d->state().nuevosPagos.size(), size_t(1));

        d->guardarButton()->click();
        ConfirmDialog* ask = nullptr;
        // The question opens as a child of the dialog, possibly after the click has returned, so
        // the search is repeated until it is found.
        QTRY_VERIFY((ask = d->findChild<ConfirmDialog*>()) != nullptr);
        ask->cancelButton()->click();
        // The cancelled question has to be gone before the next round; otherwise the later
        // `findChild` could return this old one and the test would press a button on it.
        QTRY_VERIFY(!d->findChild<ConfirmDialog*>());
        // Still one: the unanswered request was recorded when it arrived, and cancelling added
        // none.
        QCOMPARE(w.abonos().size(), 1);

        // This lifts the "never answer" rule while the reply registered earlier stays in force, so
        // the second attempt gets its `ok`.
        w.backend.clearOverrides();
        QSignalSpy applied(d.get(), &AbonarVentaDialog::abonoAplicado);
        d->guardarButton()->click();
        QTRY_VERIFY((ask = d->findChild<ConfirmDialog*>()) != nullptr);
        ask->confirmButton()->click();
        QVERIFY(applied.wait(5000));
        QCOMPARE(w.abonos().size(), 2);
    }

    // A receipt on one payment changes the format of the whole request. The cash payment, which
    // has no file, then travels as form parts too, under names such as pagos[0][monto], where the
    // index is the position of the payment in the list.
    void oneReceiptTurnsTheRequestIntoMultipart() {
        Window w;
        QTemporaryDir dir;
        const QString recibo = writeFile(dir, QStringLiteral("voucher.pdf"), QByteArray("%PDF-1.4 voucher"));
        auto d = abrir(w, ventaConSaldo(1000.0));
        QVERIFY(d);
        QVERIFY(agregar(d.get(), w, {QStringLiteral("Efectivo"), QStringLiteral("150"), QStringLiteral("200")}));
        // The reference is typed with blanks around it; both the list and the request carry it
        // trimmed, as POS-881.
        QVERIFY(agregar(d.get(), w,
                        {QStringLiteral("Tarjeta"), QStringLiteral("99.5"), QString(), QStringLiteral("  POS-881 "), recibo}));
        QCOMPARE(d->nuevosTexts().last(), QStringLiteral("Tarjeta  •  L. 99.50\nRef: POS-881"));
        w.backend.onJson(QStringLiteral("POST"), QStringLiteral("/ventas/4/abonar"), {{"ok", true}});
        QSignalSpy applied(d.get(), &AbonarVentaDialog::abonoAplicado);
        d->guardarButton()->click();
        QVERIFY(applied.wait(5000));
        const RecordedRequest r = w.abonos().first();
        QVERIFY(!r.json);
        // The full list of names, in order, also shows which parts are missing: the first payment
        // has neither reference nor receipt, and the second has no amount handed over, because
        // those fields were left empty.
        QCOMPARE(r.partNames(), QStringList({"pagos[0][metodo]", "pagos[0][monto]", "pagos[0][monto_entregado]",
                                             "pagos[1][metodo]", "pagos[1][monto]", "pagos[1][referencia]",
                                             "pagos[1][recibo]"}));
        // Amounts sent as text are written as they are in the JSON body, with at least one
        // decimal: 150 becomes "150.0" and 99.5 stays "99.5".
        QCOMPARE(r.partText("pagos[0][monto]"), QStringLiteral("150.0"));
        QCOMPARE(r.partText("pagos[0][monto_entregado]"), QStringLiteral("200.0"));
        QCOMPARE(r.partText("pagos[1][metodo]"), QStringLiteral("Tarjeta"));
        QCOMPARE(r.partText("pagos[1][monto]"), QStringLiteral("99.5"));
        QCOMPARE(r.partText("pagos[1][referencia]"), QStringLiteral("POS-881"));
        const auto* file = r.part("pagos[1][recibo]");
        QVERIFY(file && file->isFile());
        QCOMPARE(file->fileName, QStringLiteral("voucher.pdf"));
        QCOMPARE(file->data, QByteArray("%PDF-1.4 voucher"));
    }

    // The payments and the receipt names are kept in separate lists matched by position, so a
    // removal has to take the same index out of each. Every payment here uses its file name as
    // reference and also as file contents, which makes a receipt that slipped to its neighbour
    // show up at once.
    void removingTheMiddlePaymentTakesItsReceiptAlong() {
        Window w;
        QTemporaryDir dir;
        auto d = abrir(w, ventaConSaldo(900.0));
        QVERIFY(d);
        const QStringList names = {"a.png", "b.png", "c.png"};
        for (const QString& n : names)
            QVERIFY(agregar(d.get(), w,
                            {QStringLiteral("Transferencia"), QStringLiteral("100"), QString(), n,
                             writeFile(dir, n, n.toUtf8())}));
        // Index 1 is b.png. Afterwards c.png moves up from position 2 to position 1, in the
        // reference as well as in the file, and nothing is left at position 2.
        d->quitarButtons()[1]->click();
        QCOMPARE(d->state().nuevosPagos.size(), size_t(2));
        QCOMPARE(d->state().comprobantesNombres.size(), size_t(2));
        w.backend.onJson(QStringLiteral("POST"), QStringLiteral("/ventas/4/abonar"), {{"ok", true}});
        QSignalSpy applied(d.get(), &AbonarVentaDialog::abonoAplicado);
        d->guardarButton()->click();
        QVERIFY(applied.wait(5000));
        const RecordedRequest r = w.abonos().first();
        QCOMPARE(r.partText("pagos[0][referencia]"), QStringLiteral("a.png"));
        QCOMPARE(r.partText("pagos[1][referencia]"), QStringLiteral("c.png"));
        QCOMPARE(r.part("pagos[1][recibo]")->data, QByteArray("c.png"));
        QVERIFY(!r.part("pagos[2][metodo]"));
    }

    // Changing the method hides fields but does not clear them, and what was typed in a hidden
    // field is still sent. Here 200 is entered as cash handed over, the method becomes Tarjeta,
    // and the request carries `monto_entregado` next to the card reference.
    void valuesTypedUnderAnotherMethodTravel() {
        Window w;
        auto d = abrir(w, ventaConSaldo(500.0));
        QVERIFY(d);
        d->agregarPagoButton()->click();
        AgregarPagoDialog* a = d->agregarPagoDialog();
        QVERIFY(a);
        // The maximum offered is the outstanding balance of the sale, not its total of 1500.
        QCOMPARE(a->montoEdit()->placeholderText(), QStringLiteral("Máximo: 500.00"));
        QVERIFY(a->efectivoRow()->isVisible());
        QVERIFY(!a->referenciaRow()->isVisible());
        QCOMPARE(a->cambioLabel()->text(), QStringLiteral("Cambio: L. 0.00"));
        a->montoEdit()->setText(QStringLiteral("150"));
        // The change is the amount handed over minus the amount paid, with an empty field counting
        // as zero: 0 - 150 gives -150.00, and once 200 is entered, 200 - 150 gives 50.00.
        QCOMPARE(a->cambioLabel()->text(), QStringLiteral("Cambio: L. -150.00"));
        a->entregadoEdit()->setText(QStringLiteral("200"));
        QCOMPARE(a->cambioLabel()->text(), QStringLiteral("Cambio: L. 50.00"));
        // The entry is looked up by its stored data, not by the text displayed, so the test does
        // not depend on the order or wording of the list.
        a->metodoCombo()->setCurrentIndex(a->metodoCombo()->findData(QStringLiteral("Tarjeta")));
        QVERIFY(a->referenciaRow()->isVisible());
        QVERIFY(!a->efectivoRow()->isVisible());
        QCOMPARE(a->archivoLabel()->text(), QStringLiteral("Ningún archivo"));
        a->referenciaEdit()->setText(QStringLiteral("R1"));
        a->agregarButton()->click();
        // The payment need not be in the list the moment the click returns, so the check is
        // repeated until it is.
        QTRY_COMPARE(d->state().nuevosPagos.size(), size_t(1));
        w.backend.onJson(QStringLiteral("POST"), QStringLiteral("/ventas/4/abonar"), {{"ok", true}});
        QSignalSpy applied(d.get(), &AbonarVentaDialog::abonoAplicado);
        d->guardarButton()->click();
        QVERIFY(applied.wait(5000));
        QCOMPARE(w.abonos().first().body,
                 QByteArray("{\"pagos\":[{\"metodo\":\"Tarjeta\",\"monto\":150.0,\"monto_entregado\":200.0,"
                            "\"referencia\":\"R1\"}]}"));
    }

    // Amounts are cut to two decimals, not rounded, yet the cut must respect the number as typed.
    // In binary 0.29 * 100 is 28.999999999999996, and chopping that would give 0.28. Here 10.009
    // counts as 10.00, so the sum is 8.20 + 1.15 + 0.29 + 10.00 = 19.64, which leaves 80.36 of
    // 100.
    void amountsAreCutToCentsOnTheirDecimalValue() {
        Window w;
        auto d = abrir(w, ventaConSaldo(100.0));
        QVERIFY(d);
        for (const char* m : {"8.20", "1.15", "0.29", "10.009"})
            QVERIFY(agregar(d.get(), w, {QStringLiteral("Efectivo"), QString::fromLatin1(m)}));
        QCOMPARE(d->abonoLabel()->text(), QStringLiteral("Abono: L. 19.64"));
        QCOMPARE(d->saldoLuegoLabel()->text(), QStringLiteral("Saldo luego: L. 80.36"));
        w.backend.onJson(QStringLiteral("POST"), QStringLiteral("/ventas/4/abonar"), {{"ok", true}});
        QSignalSpy applied(d.get(), &AbonarVentaDialog::abonoAplicado);
        d->guardarButton()->click();
        QVERIFY(applied.wait(5000));
        QCOMPARE(w.abonos().first().body,
                 QByteArray("{\"pagos\":[{\"metodo\":\"Efectivo\",\"monto\":8.2},{\"metodo\":\"Efectivo\",\"monto\":1.15},"
                            "{\"metodo\":\"Efectivo\",\"monto\":0.29},{\"metodo\":\"Efectivo\",\"monto\":10.0}]}"));
    }

    void round2_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("two decimals stay") << 8.20 << 8.2;
        QTest::newRow("1.15 stays") << 1.15 << 1.15;
        QTest::newRow("0.29 stays") << 0.29 << 0.29;
        QTest::newRow("third decimal dropped") << 10.009 << 10.0;
        // The cut goes toward zero: -3.456 becomes -3.45, where rounding to the nearest cent would
        // give -3.46 and rounding down would as well.
        QTest::newRow("toward zero when negative") << -3.456 << -3.45;
        QTest::newRow("whole") << 150.0 << 150.0;
        // Held as whole billionths this value would need about 1e21, far beyond the 9.22e18 of a
        // signed 64-bit integer, so it has to come back as it was given.
        QTest::newRow("huge falls back") << 1e12 + 0.5 << 1e12 + 0.5;
    }
    void round2() {
        QFETCH(double, value);
        QFETCH(double, expected);
        // For doubles QCOMPARE allows a tiny relative difference, so the result need not match the
        // literal in its last bit.
        QCOMPARE(abono::round2(value), expected);
    }

    // Sums and differences follow the same decimal rule as single amounts. A difference that lands
    // a hair under 0.36 in binary must not be cut to 0.35.
    void sumsAndTolerance() {
        QCOMPARE(abono::sumaRound2({8.20, 1.15, 0.29}), 9.64);
        QCOMPARE(abono::restaRound2(10.0, 9.64), 0.36);
        // Each 8e9 alone is 8e18 billionths and still fits in a signed 64-bit integer, but the sum
        // of 16e18 does not; checking the operands one by one would therefore miss this case.
        QCOMPARE(abono::sumaRound2({8e9, 8e9}), 16e9);  // beyond whole billionths: no overflow
        QCOMPARE(abono::restaRound2(-8e9, 8e9), -16e9);
        // The tolerance is one thousandth, and the limit itself is allowed: 100.001 does not
        // exceed 100, 100.0011 does. The check with 8.2 guards the same limit where neither number
        // is exact in binary, whichever side of 0.001 their difference falls on.
        QVERIFY(!abono::excede(100.001, 100.0));
        QVERIFY(abono::excede(100.0011, 100.0));
        QVERIFY(!abono::excede(8.201, 8.2));
    }

    // The add-payment dialog's "Agregar": above 0 and at most a thousandth over the maximum.
    void agregarEnabled_data() {
        QTest::addColumn<QString>("monto");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("equal to the balance") << "250.50" << true;
        // With a maximum of 250.50 the highest amount accepted is 250.501; the next row, 250.502,
        // is already over.
        QTest::newRow("a thousandth over") << "250.501" << true;
        QTest::newRow("more over") << "250.502" << false;
        QTest::newRow("a cent over") << "250.51" << false;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("negative") << "-5" << false;
        // A comma is not taken as a decimal mark or skipped as a separator: "1,5" is refused
        // instead of being read as 1.5 or 15.
        QTest::newRow("decimal comma") << "1,5" << false;
        QTest::newRow("not a number") << "abc" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("surrounding blanks") << " 10 " << true;
    }
    void agregarEnabled() {
        QFETCH(QString, monto);
        QFETCH(bool, enabled);
        // The dialog needs just the maximum to be built. It is neither shown nor given a parent,
        // because the state of its button can be read without that.
        AgregarPagoDialog a(250.50);
        a.montoEdit()->setText(monto);
        QCOMPARE(a.agregarButton()->isEnabled(), enabled);
    }

    // The add-payment dialog measures an amount against the whole balance, not against what
    // earlier new payments leave. With 100 owed, 60 and then 50 can both be added; it is the sum
    // of 110 that disables "Guardar" and shows the warning.
    void paymentsOverTheBalance_data() {
        QTest::addColumn<QStringList>("montos");
        QTest::addColumn<bool>("guardar");
        QTest::newRow("sum within") << QStringList{"60", "40"} << true;
        // This passes on either reading: cut to cents the sum is 100.00, and uncut it is 100.001,
        // which the tolerance allows.
        QTest::newRow("sum a thousandth over") << QStringList{"60", "40.001"} << true;
        QTest::newRow("sum over") << QStringList{"60", "50"} << false;
    }
    void paymentsOverTheBalance() {
        QFETCH(QStringList, montos);
        QFETCH(bool, guardar);
        Window w;
        auto d = abrir(w, ventaConSaldo(100.0));
        QVERIFY(d);
        for (const QString& m : montos) QVERIFY(agregar(d.get(), w, {QStringLiteral("Efectivo"), m}));
        QCOMPARE(d->state().nuevosPagos.size(), size_t(montos.size()));
        QCOMPARE(d->guardarButton()->isEnabled(), guardar);
        QCOMPARE(d->excedeLabel()->isVisible(), !guardar);
        if (!guardar) {
            QCOMPARE(d->excedeLabel()->text(), QStringLiteral("El abono excede el saldo pendiente."));
            d->guardarButton()->click();
            // A request sent by mistake would not be recorded at once, so it gets a moment to
            // arrive before the list is checked for being empty.
            QTest::qWait(50);
            QVERIFY(w.abonos().isEmpty());
            // Removing the 50 brings the sum back to 60, and the dialog has to recover by itself:
            // the button is enabled again and the warning goes away.
            d->quitarButtons().last()->click();
            QVERIFY(d->guardarButton()->isEnabled());
            QVERIFY(!d->excedeLabel()->isVisible());
        }
    }

    void withoutBalanceNothingIsAdded_data() {
        QTest::addColumn<QString>("saldo");  // JSON text; empty for no key
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << "0" << "0.00";
        // A negative balance is displayed with its sign, yet for adding payments it counts the
        // same as nothing owed.
        QTest::newRow("negative") << "-20.5" << "-20.50";
        QTest::newRow("absent") << "" << "0.00";
        QTest::newRow("null") << "null" << "0.00";
        // Text that is not a number reads as zero, unlike "250.50" in
        // `headerAndRegisteredPayments`, which is read as that amount.
        QTest::newRow("unreadable text") << "\"n/a\"" << "0.00";
    }
    void withoutBalanceNothingIsAdded() {
        QFETCH(QString, saldo);
        QFETCH(QString, shown);
        Window w;
        auto d = abrir(w, ventaConSaldo(saldo.isEmpty() ? Json(Json::value_t::discarded) : Json::parse(saldo.toStdString())));
        QVERIFY(d);
        QCOMPARE(d->saldoLabel()->text(), QStringLiteral("Saldo pendiente: L. ") + shown);
        // The refusal comes before any add-payment dialog opens, and it is reported as an error
        // toast.
        d->agregarPagoButton()->click();
        QVERIFY(!d->agregarPagoDialog());
        QCOMPARE(w.toast(), QStringLiteral("La venta no tiene saldo pendiente"));
        QCOMPARE(w.toastKind(), ToastHost::Kind::Error);
        QVERIFY(!d->guardarButton()->isEnabled());
    }

    void headerAndRegisteredPayments() {
        Window w;
        Json v = ventaConSaldo("250.50");  // a balance sent as text reads as that number
        v["total"] = "1,5";                 // unreadable: zero
        // The first payment has all its fields. The second has no method, an amount sent as text,
        // and an empty reference and date: its method becomes "-", and its second line disappears
        // altogether instead of showing empty labels.
        v["pagos"] = Json::array({{{"metodo", "Tarjeta"}, {"monto", 1234.5}, {"referencia", "AUT-9"},
                                   {"created_at", "2024-03-05T18:07:00Z"}},
                                  {{"monto", "20"}, {"referencia", ""}, {"created_at", ""}}});
        auto d = abrir(w, v);
        QVERIFY(d);
        QCOMPARE(d->documentoLabel()->text(), QStringLiteral("Documento: 000-001-01-00000045"));
        QCOMPARE(d->clienteLabel()->text(), QStringLiteral("Cliente: María López"));
        QCOMPARE(d->condicionLabel()->text(), QStringLiteral("Condición: Credito"));
        QCOMPARE(d->cobroLabel()->text(), QStringLiteral("Cobro: Parcial"));
        QCOMPARE(d->totalLabel()->text(), QStringLiteral("Total: L. 0.00"));
        QCOMPARE(d->saldoLabel()->text(), QStringLiteral("Saldo pendiente: L. 250.50"));
        // 18:07 UTC is 12:07 in Honduras, whatever the PC's zone (the tests run in Tokyo time).
        QCOMPARE(d->registradosTexts(),
                 QStringList({QStringLiteral("Tarjeta  •  L. 1,234.50\nRef: AUT-9  •  Fecha: 05/03/2024 12:07"),
                              QStringLiteral("-  •  L. 20.00")}));
        QCOMPARE(d->nuevosTexts(), QStringList({QStringLiteral("Aún no has agregado pagos")}));
        // An empty date is simply left out. Only a date with text that cannot be read leads to a
        // message, as the next test shows.
        QVERIFY(w.toast().isEmpty());
    }

    // A bad date must not cost the payment: it is listed with method and amount, without the date,
    // while an error toast quotes the text that could not be read.
    void unreadableRegisteredDateIsLeftOut() {
        Window w;
        Json v = ventaConSaldo(10.0);
        v["pagos"] = Json::array({{{"metodo", "Efectivo"}, {"monto", 5}, {"created_at", "ayer"}}});
        auto d = abrir(w, v);
        QVERIFY(d);
        QCOMPARE(d->registradosTexts(), QStringList({QStringLiteral("Efectivo  •  L. 5.00")}));
        QVERIFY(w.toast().contains(QStringLiteral("ayer")));
        QCOMPARE(w.toastKind(), ToastHost::Kind::Error);
    }

    // Three ways to fail: a server error without a message gets a general text, a message sent by
    // the server is passed on, and a 200 whose body is a list instead of an object counts as an
    // invalid reply.
    void loadFailureShowsEmptyValues_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("toast");
        QTest::newRow("server error") << 500 << "{}"
                                      << "Error cargando venta: Ocurrio un error del servidor. Intenta nuevamente en unos minutos.";
        QTest::newRow("server message") << 404 << "{\"message\": \"Venta no encontrada\"}"
                                        << "Error cargando venta: Venta no encontrada";
        QTest::newRow("not a map") << 200 << "[1, 2]" << "Error cargando venta: Respuesta invalida del servidor";
    }
    void loadFailureShowsEmptyValues() {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, toast);
        Window w;
        w.backend.onJson(QStringLiteral("GET"), QStringLiteral("/ventas/4"), Json::parse(body.toStdString()), status);
        // Built here rather than through `abrir`, which would first register a good sale for the
        // same path.
        AbonarVentaDialog d(*w.service, 4, w.host);
        d.show();
        QTRY_VERIFY(!d.state().cargando);
        QCOMPARE(w.toast(), toast);
        QCOMPARE(d.documentoLabel()->text(), QStringLiteral("Documento: Recibo"));
        QCOMPARE(d.clienteLabel()->text(), QStringLiteral("Cliente: -"));
        QCOMPARE(d.condicionLabel()->text(), QStringLiteral("Condición: -"));
        QCOMPARE(d.saldoLabel()->text(), QStringLiteral("Saldo pendiente: L. 0.00"));
        QCOMPARE(d.registradosTexts(), QStringList({QStringLiteral("Sin pagos registrados")}));
        // A failed load leaves a balance of zero, so adding is refused by the same rule that
        // applies to a sale already paid.
        d.agregarPagoButton()->click();
        QCOMPARE(w.toast(), QStringLiteral("La venta no tiene saldo pendiente"));
        QVERIFY(!d.guardarButton()->isEnabled());
    }

    // Unlike a missing reply, a 422 is a clear refusal. The message of the server is shown, the
    // payment stays in the list, and the buttons work again so that the user can correct it and
    // retry; the dialog has no result yet.
    void failedRequestKeepsThePayments() {
        Window w;
        auto d = abrir(w, ventaConSaldo(300.0));
        QVERIFY(d);
        QVERIFY(agregar(d.get(), w, {QStringLiteral("NubraPay"), QStringLiteral("120"), QString(), QStringLiteral("NP-1")}));
        w.backend.onJson(QStringLiteral("POST"), QStringLiteral("/ventas/4/abonar"),
                         {{"message", "El abono supera el saldo de la venta"}}, 422);
        QSignalSpy done(d.get(), &AbonarVentaDialog::guardadoTerminado);
        d->guardarButton()->click();
        QVERIFY(done.wait(5000));
        QCOMPARE(w.toast(), QStringLiteral("Error al abonar: El abono supera el saldo de la venta"));
        QVERIFY(d->isVisible());
        QCOMPARE(d->state().nuevosPagos.size(), size_t(1));
        QVERIFY(d->guardarButton()->isEnabled());
        QVERIFY(d->cerrarButton()->isEnabled());
        QVERIFY(!d->resultado());
    }

    // Leaving with "Cerrar" gives false and leaving with Esc gives no value at all, so a caller
    // that only looks for true treats them alike, but they are not the same result.
    void resultOfEachWayOut_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("result");  // -1: no result
        QTest::newRow("Cerrar") << "cerrar" << 0;
        QTest::newRow("Esc") << "esc" << -1;
        QTest::newRow("saved") << "guardar" << 1;
    }
    void resultOfEachWayOut() {
        QFETCH(QString, way);
        QFETCH(int, result);
        Window w;
        w.venta(ventaConSaldo(80.0));
        w.backend.onJson(QStringLiteral("POST"), QStringLiteral("/ventas/4/abonar"), {{"ok", true}});
        // The static `abrir` returns a task that ends when the dialog closes. The dialog is
        // created as a descendant of the host, which is how the test gets hold of it while the
        // task is pending.
        auto task = AbonarVentaDialog::abrir(w.host, *w.service, 4);
        AbonarVentaDialog* d = nullptr;
        QTRY_VERIFY((d = w.host->findChild<AbonarVentaDialog*>()) && !d->state().cargando);
        if (way == QLatin1String("cerrar")) {
            d->cerrarButton()->click();
        } else if (way == QLatin1String("esc")) {
            QTest::keyClick(d, Qt::Key_Escape);
        } else {
            QVERIFY(agregar(d, w, {QStringLiteral("Efectivo"), QStringLiteral("80")}));
            d->guardarButton()->click();
        }
        // Waiting comes last, after the dialog has been told to close; waiting earlier would block
        // with nobody to press the button.
        const std::optional<bool> got = vok::test::wait(std::move(task));
        QCOMPARE(got ? int(*got) : -1, result);
    }

    // Destroying the dialog while its payment is under way must leave the late reply with nothing
    // to touch and no toast to show.
    void closedWhileSavingStaysQuiet() {
        Window w;
        auto d = abrir(w, ventaConSaldo(80.0));
        QVERIFY(d);
        QVERIFY(agregar(d.get(), w, {QStringLiteral("Efectivo"), QStringLiteral("80")}));
        w.backend.onJson(QStringLiteral("POST"), QStringLiteral("/ventas/4/abonar"), {{"ok", true}});
        w.backend.setDelay(QStringLiteral("POST"), QStringLiteral("/ventas/4/abonar"), 200);
        d->guardarButton()->click();
        // The dialog has to be destroyed after the payment reached the server, otherwise the test
        // would not cover a reply that arrives late.
        QVERIFY(w.backend.waitForRequests(2));  // the sale, then the payment
        d.reset();
        // The reply is due after 200 ms, so 400 ms gives it time to come in after the dialog is
        // gone.
        QTest::qWait(400);
        QVERIFY(w.toast().isEmpty());
    }

    // Names of up to 18 characters stay whole. A longer one keeps its first 12 characters, an
    // ellipsis and the extension, or its first 16 and the ellipsis when it has no extension. A
    // point at the very start does not count as the beginning of an extension.
    void shortenFilename_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("18 characters whole") << "comprobante_01.pdf" << "comprobante_01.pdf";
        QTest::newRow("19 without extension") << "comprobantedepago1x" << "comprobantedepag…";
        QTest::newRow("point first") << ".comprobantedepago1" << ".comprobantedepa…";
        QTest::newRow("long with extension") << "transferencia_bancaria_marzo.jpeg" << "transferenci….jpeg";
    }
    void shortenFilename() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(AgregarPagoDialog::shortenFilename(name), shown);
    }

    // Picking again replaces the path, the name and the bytes together, so the payment cannot
    // carry the name of one file and the contents of another. Cancelling leaves the last choice
    // untouched.
    void pickedReceiptReplacesTheEarlierOneAndCancelKeepsIt() {
        Window w;
        QTemporaryDir dir;
        AgregarPagoDialog a(100.0, w.host);
        a.metodoCombo()->setCurrentIndex(a.metodoCombo()->findData(QStringLiteral("Tarjeta")));
        w.files->path = writeFile(dir, QStringLiteral("primero.png"), "1");
        a.adjuntarButton()->click();
        w.files->path = writeFile(dir, QStringLiteral("segundo_comprobante_tarjeta.png"), "22");
        a.adjuntarButton()->click();
        QCOMPARE(a.archivoLabel()->text(), QStringLiteral("segundo_comp….png"));
        w.files->path.clear();  // cancelled
        a.adjuntarButton()->click();
        a.montoEdit()->setText(QStringLiteral("10"));
        a.agregarButton()->click();
        QVERIFY(a.resultado());
        // The shortened name is for the label alone; the result keeps the full one.
        QCOMPARE(a.resultado()->comprobanteNombre, std::optional<QString>(QStringLiteral("segundo_comprobante_tarjeta.png")));
        QCOMPARE(a.resultado()->comprobanteBytes, std::optional<QByteArray>(QByteArray("22")));
        QCOMPARE(a.resultado()->pago.comprobantePath, std::optional<QString>(dir.filePath("segundo_comprobante_tarjeta.png")));
        // The cancelled attempt counts too: the picker was opened each time, even with a file
        // already attached.
        QCOMPARE(w.files->calls, 3);
    }
};

VOK_TEST(AbonarVentaDialogTest)
#include "abonar_venta_dialog_tests.moc"

/*
 * Charges a subscription through the dialog that the "Cobrar" button opens, and checks the posted
 * body, the message bar, the reload of the list and the page opened afterwards. A test builds its
 * own Fixture, registers the replies it needs, opens the screen, presses the button and works on
 * the dialog it waits for. The choice in tipoCombo() decides the route: "Sin comprobante" posts to
 * kRenovar, a document type posts to kFacturar. Once a charge is confirmed, the tab's
 * actionFinished signal marks its end, after the list reload when there is one, so tests wait for
 * it before the final checks.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "core/honduras_clock.h"
#include "screens/suscripciones_clientes/cobro_dialog.h"
#include "suscripciones_fixture.h"
#include "support/test_registry.h"


using namespace suscripciones_test;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// Both paths name subscription 2 because the tests press the button of row 1, counted from zero,
// and the fixture lists subscriptions 1 and 2 in that order.
const QString kRenovar = QStringLiteral("/suscripciones-clientes/2/renovar");
const QString kFacturar = QStringLiteral("/suscripciones-clientes/2/renovar-facturar");

// Collects the visible texts in display order, so comparing the result also pins the order of the
// entries.
QStringList kinds(CobroDialog* d) {
    QStringList out;
    for (int i = 0; i < d->tipoCombo()->count(); ++i) out << d->tipoCombo()->itemText(i);
    return out;
}

// Searches by item data, not by the visible text: "Factura" selects the entry shown as "Factura
// con CAI". A failed QVERIFY2 returns only from this helper, so the calling test runs on with the
// old selection although it is already marked as failed.
void choose(QComboBox* c, const QString& value) {
    const int i = c->findData(value);
    QVERIFY2(i >= 0, qPrintable(value));
    c->setCurrentIndex(i);
}

}  // namespace

// A slot with a matching _data slot runs once per row. The fixture is a local of the slot, so
// replies, recorded requests and windows do not carry over from one row to the next.
class SuscripcionesCobroTest : public QObject {
    Q_OBJECT
private slots:
    // The confirm text depends on the entry selected at the start, which is the first one offered.
    // With the renewal key alone that is "Sin comprobante", hence "Solo renovar"; with the
    // invoicing key a document comes first, hence "Cobrar y generar".
    void kindsFollowTheKeys_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("confirm");
        QTest::newRow("renewal key") << QStringList{"suscripciones_clientes.ver", "suscripciones_clientes.renovar"}
                                     << QStringList{"Sin comprobante"} << "Solo renovar";
        QTest::newRow("invoicing key") << QStringList{"suscripciones_clientes.ver", "suscripciones_clientes.facturar"}
                                       << QStringList{"Factura con CAI", "Recibo sin CAI"} << "Cobrar y generar";
        QTest::newRow("both") << QStringList{"suscripciones_clientes.ver", "suscripciones_clientes.renovar",
                                             "suscripciones_clientes.facturar"}
                              << QStringList{"Factura con CAI", "Recibo sin CAI", "Sin comprobante"} << "Cobrar y generar";
    }
    void kindsFollowTheKeys() {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, offered);
        QFETCH(QString, confirm);
        Fixture f(keys);
        f.open();
        f.subs()->tableButton(1, QStringLiteral("Cobrar"))->click();
        auto* d = f.waitDialog<CobroDialog>();
        QVERIFY(d);
        QCOMPARE(kinds(d), offered);
        QCOMPARE(d->confirmButton()->text(), confirm);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Cobrar renovacion"));
        // The fixture's 2025-02-05T00:00:00Z must appear as that same calendar day. Converted to
        // Honduras time, UTC-6, it would turn into 04/02/2025.
        QCOMPARE(d->resumenLabel()->text(), QStringLiteral("Plan: Básico\nProximo pago: 05/02/2025"));
        QVERIFY(d->moraSwitch()->isChecked());
        QCOMPARE(d->fechaPago(), HondurasClock::today().toString(QStringLiteral("yyyy-MM-dd")));
        d->cancelButton()->click();
    }

    void withoutDocumentSendsOnlyTheRenewal() {
        Fixture f;
        f.backend.onJson("POST", kRenovar, Json::object());
        f.open();
        f.subs()->tableButton(1, QStringLiteral("Cobrar"))->click();
        auto* d = f.waitDialog<CobroDialog>();
        QVERIFY(d);
        // Amount and reference are filled in while a document type is still selected, so the body
        // check further down also proves that they are left out of a plain renewal.
        d->montoField()->setText(QStringLiteral("100"));
        d->referenciaField()->setText(QStringLiteral("REF"));
        choose(d->tipoCombo(), QStringLiteral("Sin comprobante"));
        QVERIFY(!d->metodoRow()->isVisibleTo(d));
        QVERIFY(!d->montoRow()->isVisibleTo(d));
        QVERIFY(!d->referenciaRow()->isVisibleTo(d));
        QCOMPARE(d->confirmButton()->text(), QStringLiteral("Solo renovar"));
        // Back to a document: the fields show the values they had.
        choose(d->tipoCombo(), QStringLiteral("Factura"));
        QVERIFY(d->referenciaRow()->isVisibleTo(d));
        QCOMPARE(d->referenciaField()->text(), QStringLiteral("REF"));
        choose(d->tipoCombo(), QStringLiteral("Sin comprobante"));
        // A fixed date keeps the expected body independent of the day on which the test runs.
        d->setFechaPago(QDate(2025, 2, 1));
        d->moraSwitch()->setChecked(false);
        d->observacionField()->setPlainText(QStringLiteral("  pagó en caja  "));
        // wait() succeeds only on a signal emitted while it is running, so nothing between the
        // click and the wait may let the charge finish first.
        QSignalSpy done(f.subs(), &SuscripcionesTab::actionFinished);
        d->confirmButton()->click();
        QVERIFY(done.wait(3000));
        const auto posts = f.backend.requestsTo("POST", kRenovar);
        QCOMPARE(posts.size(), 1);
        // The raw bytes are compared, which pins the key order, the trimmed note and the absence
        // of document, method, amount and reference.
        QCOMPARE(posts.first().body,
                 QByteArray(R"({"fecha_pago":"2025-02-01","registrar_mora":false,"observacion":"pagó en caja"})"));
        QCOMPARE(f.toasts->currentText(), QStringLiteral("Renovacion registrada correctamente."));
        // One read came from opening the screen, the second from the reload after the renewal.
        QCOMPARE(f.gets(kList).size(), 2);
    }

    void receiptToastsReloadsThenOpensTheSale() {
        Fixture f;
        f.backend.onJson("POST", kFacturar, {{"venta", {{"id", 9}, {"numero_factura", "R-1"}}}});
        f.open();
        f.subs()->tableButton(1, QStringLiteral("Cobrar"))->click();
        auto* d = f.waitDialog<CobroDialog>();
        choose(d->tipoCombo(), QStringLiteral("Recibo"));
        // A lone comma counts as the decimal separator, so "1,5" is sent as 1.5.
        d->montoField()->setText(QStringLiteral("1,5"));
        // Hidden after another method is chosen, the amount is still sent.
        choose(d->metodoCombo(), QStringLiteral("Tarjeta"));
        QVERIFY(!d->montoRow()->isVisibleTo(d));
        d->referenciaField()->setText(QStringLiteral("  "));
        // Set after open(), so only the reload is slowed. The second read is recorded when it
        // reaches the backend, which leaves about 200 ms to see the message on screen while no
        // navigation has happened yet.
        f.backend.setDelay("GET", kList, 200);
        QSignalSpy done(f.subs(), &SuscripcionesTab::actionFinished);
        d->confirmButton()->click();
        QTRY_COMPARE(f.gets(kList).size(), 2);
        // The sale opens only once the list was read again.
        QCOMPARE(f.nav.gone, QStringList());
        QCOMPARE(f.toasts->currentText(), QStringLiteral("Renovacion cobrada. Recibo: R-1"));
        QVERIFY(done.wait(3000));
        QCOMPARE(f.nav.gone, QStringList({"/ventas/factura/9"}));
        const auto posts = f.backend.requestsTo("POST", kFacturar);
        QCOMPARE(posts.size(), 1);
        // The day comes from the same clock as the dialog's default date; the machine's own date
        // can differ from it around midnight. The blank reference typed above has no key in the
        // expected body.
        const QByteArray today = HondurasClock::today().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        const QByteArray expected = "{\"fecha_pago\":\"" + today +
                                    "\",\"registrar_mora\":true,\"tipo_documento\":\"Recibo\",\"metodo_pago\":\"Tarjeta\",\"monto_entregado\":1.5}";
        QCOMPARE(posts.first().body, expected);
    }

    // Without an invoice number the message falls back to the sale id, and without a sale to "-".
    // The id is given as text in the second row, and must still work in both the message and the
    // path.
    void replyWithoutSaleOpensNothing_data() {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QString>("toast");
        QTest::newRow("no venta") << Json{{"message", "ok"}} << "Renovacion cobrada. Venta #-";
        QTest::newRow("no number") << Json{{"venta", {{"id", "15"}}}} << "Renovacion cobrada. Venta #15";
    }
    void replyWithoutSaleOpensNothing() {
        QFETCH(Json, reply);
        QFETCH(QString, toast);
        Fixture f;
        f.backend.onJson("POST", kFacturar, reply);
        f.open();
        f.subs()->tableButton(1, QStringLiteral("Cobrar"))->click();
        auto* d = f.waitDialog<CobroDialog>();
        QSignalSpy done(f.subs(), &SuscripcionesTab::actionFinished);
        d->confirmButton()->click();
        QVERIFY(done.wait(3000));
        QCOMPARE(f.toasts->currentText(), toast);
        // The path is fixed to 15 because only one row carries a sale; another row with a
        // different id needs its own expected path.
        QCOMPARE(f.nav.gone, reply.contains("venta") ? QStringList({"/ventas/factura/15"}) : QStringList());
        // The dialog was confirmed untouched, so these two values are its defaults.
        const Json sent = *f.backend.requestsTo("POST", kFacturar).first().json;
        QCOMPARE(sent["tipo_documento"], Json("Factura"));
        QCOMPARE(sent["metodo_pago"], Json("Efectivo"));
    }

    void aSecondChargeWaitsForTheFirst() {
        Fixture f;
        f.backend.onJson("POST", kFacturar, {{"venta", {{"id", 9}}}});
        // Holds the first charge open for 400 ms, long enough for the checks on the locked button
        // and for the 50 ms wait below.
        f.backend.setDelay("POST", kFacturar, 400);
        f.open(1, 1200);
        f.subs()->tableButton(1, QStringLiteral("Cobrar"))->click();
        auto* d = f.waitDialog<CobroDialog>();
        QSignalSpy done(f.subs(), &SuscripcionesTab::actionFinished);
        d->confirmButton()->click();
        QTRY_COMPARE(f.backend.requestsTo("POST", kFacturar).size(), 1);
        // The button is looked up here and again at the end, so the test does not rely on a
        // pointer surviving a refresh of the table.
        QToolButton* cobrar = f.subs()->tableButton(1, QStringLiteral("Cobrar"));
        QVERIFY(!cobrar->isEnabled());
        // The lock belongs to one subscription: the other row can still be charged meanwhile.
        QVERIFY(f.subs()->tableButton(0, QStringLiteral("Cobrar"))->isEnabled());
        // Even a direct call opens no second dialog and sends nothing.
        f.subs()->cobrarSuscripcion(f.subs()->state().suscripciones[1]);
        QTest::qWait(50);
        // Visibility is checked, not absence, since the first dialog may be closed but not yet
        // deleted.
        for (CobroDialog* other : f.screen->findChildren<CobroDialog*>()) QVERIFY(!other->isVisible());
        QVERIFY(done.wait(3000));
        QCOMPARE(f.backend.requestsTo("POST", kFacturar).size(), 1);
        QVERIFY(f.subs()->tableButton(1, QStringLiteral("Cobrar"))->isEnabled());
    }

    void failedChargeEnablesTheButtonAgain() {
        Fixture f;
        f.backend.setStatus("POST", kFacturar, 422, {{"message", "La suscripcion esta cancelada"}});
        // At 800 pixels the test goes through the cards, which covers the card button as well as
        // the table one.
        f.open(1, 800);
        f.subs()->cardButton(1, QStringLiteral("Cobrar"))->click();
        auto* d = f.waitDialog<CobroDialog>();
        QSignalSpy done(f.subs(), &SuscripcionesTab::actionFinished);
        d->confirmButton()->click();
        QVERIFY(done.wait(3000));
        QCOMPARE(f.toasts->currentKind(), ToastHost::Kind::Error);
        QVERIFY(f.toasts->currentText().contains(QStringLiteral("La suscripcion esta cancelada")));
        // Only the read from opening: a refused charge does not reload the list.
        QCOMPARE(f.gets(kList).size(), 1);
        QVERIFY(f.subs()->cardButton(1, QStringLiteral("Cobrar"))->isEnabled());
        QCOMPARE(f.nav.gone, QStringList());
    }

    void unreadableAmountIsRefusedBeforeClosing() {
        Fixture f;
        f.open();
        f.subs()->tableButton(1, QStringLiteral("Cobrar"))->click();
        auto* d = f.waitDialog<CobroDialog>();
        // Mixing a thousands comma with a decimal point is refused, while the single comma of
        // "1,5" is accepted.
        d->montoField()->setText(QStringLiteral("1,234.50"));
        d->confirmButton()->click();
        // Leaves time for a wrongly closed dialog or a wrongly sent request to show up before the
        // checks.
        QTest::qWait(30);
        QVERIFY(d->isVisible());
        QCOMPARE(d->montoError()->text(), QStringLiteral("Valor invalido"));
        QVERIFY(d->montoError()->isVisibleTo(d));
        QCOMPARE(f.backend.requestsTo("POST", kFacturar).size(), 0);
        d->cancelButton()->click();
    }

    void nubrapaySendsNothing_data() {
        QTest::addColumn<bool>("editKey");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("toast");
        QTest::newRow("with the key") << true << "Factura" << "NubraPay no está configurado para este tenant.";
        QTest::newRow("without it") << false << "Recibo" << "No tienes permisos para crear/editar cobros NubraPay.";
    }
    void nubrapaySendsNothing() {
        QFETCH(bool, editKey);
        QFETCH(QString, kind);
        QFETCH(QString, toast);
        // kTodas does not contain this key, so the default set already stands for the session
        // without it.
        Fixture f(editKey ? kTodas + QStringList{QStringLiteral("nubrapay_cobros.editar")} : kTodas);
        f.open();
        f.subs()->tableButton(1, QStringLiteral("Cobrar"))->click();
        auto* d = f.waitDialog<CobroDialog>();
        choose(d->tipoCombo(), kind);
        choose(d->metodoCombo(), QStringLiteral("NubraPay"));
        QVERIFY(!d->montoRow()->isVisibleTo(d));
        // The refusal also ends in actionFinished, so a caller can wait for it as for a charge
        // that was sent.
        QSignalSpy done(f.subs(), &SuscripcionesTab::actionFinished);
        d->confirmButton()->click();
        QVERIFY(done.wait(3000));
        QCOMPARE(f.toasts->currentText(), toast);
        QCOMPARE(f.toasts->currentKind(), ToastHost::Kind::Error);
        // The sizes of both routes are added up, so a request to either one fails the check.
        QCOMPARE(f.backend.requestsTo("POST", kFacturar).size() + f.backend.requestsTo("POST", kRenovar).size(), 0);
    }
};

// The .moc include must stay below the class: Q_OBJECT is used in a .cpp here, and the generated
// code needs the full class definition.
VOK_TEST(SuscripcionesCobroTest)
#include "suscripciones_cobro_tests.moc"

/*
 * Exercises the subscription and plan forms, along with the plans tab's table, cards, filters and
 * deletion, from the click to the exact request. Refused input must keep the dialog open and send
 * nothing, while a successful save must close the loop with a message and a reload. Tests that
 * submit wait for a finish signal, from the tab or from the dialog itself; tests of refused input
 * give the event loop a short wait and then count requests. Replies are registered before
 * Fixture::open(), since the lookups that fill the combos are read at that point.
 */
#include <QCalendarWidget>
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
#include "screens/suscripciones_clientes/fecha_dialog.h"
#include "screens/suscripciones_clientes/plan_dialog.h"
#include "screens/suscripciones_clientes/suscripcion_dialog.h"
#include "suscripciones_fixture.h"
#include "support/test_registry.h"
#include "widgets/confirm_dialog.h"
#include "widgets/pager_bar.h"

using namespace suscripciones_test;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// These two paths serve creation only; edits go to an update path ending in the id, which the
// tests spell out.
const QString kStore = QStringLiteral("/suscripciones-clientes/store");
const QString kPlanStore = QStringLiteral("/suscripciones-clientes/planes/store");

QStringList itemsOf(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

}  // namespace

// Covers SuscripcionDialog as opened from the subscriptions tab, for new and for existing
// subscriptions.
class SuscripcionFormTest : public QObject {
    Q_OBJECT
private slots:
    void newSubscriptionStartsWithTheFirstChoices() {
        Fixture f;
        f.backend.onJson("POST", kStore, {{"message", "ok"}}, 201);
        f.open();
        f.subs()->nuevaButton()->click();
        auto* d = f.waitDialog<SuscripcionDialog>();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Nueva suscripcion"));
        QCOMPARE(d->confirmButton()->text(), QStringLiteral("Crear"));
        // The label joins name and "dni", with "-" where it is missing, as for Luis.
        QCOMPARE(itemsOf(d->clienteCombo()), QStringList({"Ana (0801)", "Luis (-)"}));
        // One price reaches the screen as the number 450 and the other as the text "1200.5"; both
        // must come out with two decimals and a thousands comma.
        QCOMPARE(itemsOf(d->planCombo()), QStringList({"Básico (L. 450.00)", "Oro (L. 1,200.50)"}));
        QCOMPARE(d->clienteCombo()->currentIndex(), 0);
        QCOMPARE(d->planCombo()->currentIndex(), 0);
        // With no next payment chosen, the button shows the bare caption instead of a date.
        QCOMPARE(d->proximoButton()->text(), QStringLiteral("Proximo pago"));
        QVERIFY(d->moraSwitch()->isChecked());
        QCOMPARE(d->estadoCombo()->currentText(), QStringLiteral("Activo"));
        QSignalSpy done(f.subs(), &SuscripcionesTab::actionFinished);
        d->confirmButton()->click();
        QVERIFY(done.wait(3000));
        const auto posts = f.backend.requestsTo("POST", kStore);
        QCOMPARE(posts.size(), 1);
        const QByteArray today = HondurasClock::today().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        // On creation, optional values left empty are missing from the body altogether: next
        // payment, charge day, custom amount and notes. An edit sends them as cleared instead.
        const QByteArray expected = "{\"cliente_id\":11,\"plan_id\":1,\"fecha_inicio\":\"" + today +
                                    "\",\"aplicar_mora\":true,\"estado\":\"Activo\"}";
        QCOMPARE(posts.first().body, expected);
        QCOMPARE(f.toasts->currentText(), QStringLiteral("Suscripcion creada correctamente."));
        // After a creation the list is read from page 1.
        QCOMPARE(f.gets(kList).last().queryValue("page"), QStringLiteral("1"));
    }

    void startDateSetsAnEmptyNextPayment() {
        Fixture f;
        f.open();
        f.subs()->nuevaButton()->click();
        auto* d = f.waitDialog<SuscripcionDialog>();
        // Through the real picker: it offers 2000-01-01 to 2100-01-01.
        d->inicioButton()->click();
        FechaDialog* picker = nullptr;
        // The search is part of the retried condition, so picker is assigned anew on each attempt
        // and is valid only once this line has passed.
        QTRY_VERIFY((picker = d->findChild<FechaDialog*>()) && picker->isVisible());
        QCOMPARE(picker->calendar()->minimumDate(), QDate(2000, 1, 1));
        QCOMPARE(picker->calendar()->maximumDate(), QDate(2100, 1, 1));
        picker->calendar()->setSelectedDate(QDate(2025, 1, 31));
        picker->aceptarButton()->click();
        QTRY_COMPARE(d->fechaInicio(), QStringLiteral("2025-01-31"));
        // The proposed date lies 30 days after the start, not one calendar month: 31 January plus
        // 28 days is 28 February 2025, and two more give 2 March. A month step clamped to the
        // month's end would give 28 February.
        QCOMPARE(d->proximoPago(), QStringLiteral("2025-03-02"));
        QCOMPARE(d->inicioButton()->text(), QStringLiteral("Inicio: 31/01/2025"));
        QCOMPARE(d->proximoButton()->text(), QStringLiteral("Proximo: 02/03/2025"));
        // A second start leaves the next payment as it is.
        d->aplicarFecha(true, QDate(2025, 6, 1));
        QCOMPARE(d->fechaInicio(), QStringLiteral("2025-06-01"));
        QCOMPARE(d->proximoPago(), QStringLiteral("2025-03-02"));
        d->aplicarFecha(false, QDate(2025, 7, 4));
        QCOMPARE(d->proximoPago(), QStringLiteral("2025-07-04"));
        // Dismissing the picker changes nothing.
        d->proximoButton()->click();
        // If the first picker is closed but not yet deleted, the search may return it; it is not
        // visible, so the wait goes on until the new one is found.
        QTRY_VERIFY((picker = d->findChild<FechaDialog*>()) && picker->isVisible());
        QCOMPARE(picker->calendar()->selectedDate(), QDate(2025, 7, 4));
        picker->cancelarButton()->click();
        QTest::qWait(20);
        QCOMPARE(d->proximoPago(), QStringLiteral("2025-07-04"));
        d->cancelButton()->click();
    }

    // An empty field is valid in this form, so the first two rows expect an error on one side
    // only. "1.5" is refused as a day because a whole number is needed.
    void unreadableValuesAreRefused_data() {
        QTest::addColumn<QString>("dia");
        QTest::addColumn<QString>("monto");
        QTest::addColumn<bool>("diaError");
        QTest::addColumn<bool>("montoError");
        QTest::newRow("thousands and decimal point") << "" << "1,234.50" << false << true;
        QTest::newRow("letters as day") << "quince" << "" << true << false;
        QTest::newRow("both") << "1.5" << "abc" << true << true;
    }
    void unreadableValuesAreRefused() {
        QFETCH(QString, dia);
        QFETCH(QString, monto);
        QFETCH(bool, diaError);
        QFETCH(bool, montoError);
        Fixture f;
        f.open();
        f.subs()->nuevaButton()->click();
        auto* d = f.waitDialog<SuscripcionDialog>();
        d->diaCobroField()->setText(dia);
        d->montoField()->setText(monto);
        d->confirmButton()->click();
        QTest::qWait(30);
        QVERIFY(d->isVisible());
        QCOMPARE(d->diaCobroError()->isVisibleTo(d), diaError);
        // isVisibleTo(d) reads the label's state relative to the dialog, and the text is compared
        // only where an error is due.
        QCOMPARE(d->montoError()->isVisibleTo(d), montoError);
        if (montoError) QCOMPARE(d->montoError()->text(), QStringLiteral("Valor invalido"));
        if (diaError) QCOMPARE(d->diaCobroError()->text(), QStringLiteral("Valor invalido"));
        QCOMPARE(f.backend.requestsTo("POST", kStore).size(), 0);
        d->cancelButton()->click();
    }

    void withoutChoicesNothingIsSent() {
        Fixture f;
        // Empties both combos before the screen loads. The plans reply is a bare array without the
        // usual "data" wrapper, and must simply yield no plans.
        f.backend.onJson("GET", kForaneas, Json::object());
        f.backend.onJson("GET", kPlanes, Json::array());
        f.open();
        f.subs()->nuevaButton()->click();
        auto* d = f.waitDialog<SuscripcionDialog>();
        d->confirmButton()->click();
        QTest::qWait(30);
        // Both messages appear after one click, so the check does not stop at the first missing
        // choice.
        QCOMPARE(d->clienteError()->text(), QStringLiteral("Selecciona un cliente"));
        QCOMPARE(d->planError()->text(), QStringLiteral("Selecciona un plan"));
        QCOMPARE(f.backend.requestsTo("POST", kStore).size(), 0);
        d->cancelButton()->click();
    }

    void editSendsEmptiedValuesAsCleared() {
        Fixture f;
        // Client 99 is not among the clients 11 and 12 of the lookup. The dialog must still show
        // "Otra", taken from the subscription itself, or saving would move the subscription to
        // another client.
        f.backend.onJson("GET", kList,
                         pagina(Json::array({suscripcion(5, {{"cliente_id", 99},
                                                             {"cliente", {{"nombre", "Otra"}}},
                                                             {"proximo_pago", nullptr},
                                                             {"dia_cobro", 15},
                                                             {"monto_personalizado", "300.00"},
                                                             {"aplicar_mora", false},
                                                             {"estado", "Vencido"},
                                                             {"notas", "Cliente VIP"}})})));
        f.backend.onJson("POST", "/suscripciones-clientes/update/5", {{"message", "ok"}});
        f.open();
        f.subs()->tableButton(0, QStringLiteral("Editar"))->click();
        auto* d = f.waitDialog<SuscripcionDialog>();
        QCOMPARE(d->windowTitle(), QStringLiteral("Editar suscripcion"));
        QCOMPARE(d->clienteCombo()->currentText(), QStringLiteral("Otra"));
        QCOMPARE(d->estadoCombo()->currentText(), QStringLiteral("Vencido"));
        QCOMPARE(d->diaCobroField()->text(), QStringLiteral("15"));
        QCOMPARE(d->montoField()->text(), QStringLiteral("300.00"));
        QVERIFY(!d->moraSwitch()->isChecked());
        d->montoField()->clear();
        // A field holding only spaces counts as empty.
        d->diaCobroField()->setText(QStringLiteral(" "));
        d->notasField()->clear();
        QSignalSpy done(f.subs(), &SuscripcionesTab::actionFinished);
        d->confirmButton()->click();
        QVERIFY(done.wait(3000));
        const auto posts = f.backend.requestsTo("POST", "/suscripciones-clientes/update/5");
        QCOMPARE(posts.size(), 1);
        // Cleared numbers travel as null, while the missing next payment and the emptied notes
        // travel as empty strings. Leaving the keys out, as creation does, would not tell the
        // server to clear anything.
        QCOMPARE(posts.first().body,
                 QByteArray(R"({"cliente_id":99,"plan_id":1,"fecha_inicio":"2025-01-05","proximo_pago":"","dia_cobro":null,"monto_personalizado":null,"aplicar_mora":false,"estado":"Vencido","notas":""})"));
        QCOMPARE(f.toasts->currentText(), QStringLiteral("Suscripcion actualizada correctamente."));
    }

    void commaAmountAndFailureKeepsTheDialog() {
        Fixture f;
        f.backend.setStatus("POST", kStore, 422, {{"message", "El cliente ya tiene este plan"}});
        f.open();
        f.subs()->nuevaButton()->click();
        auto* d = f.waitDialog<SuscripcionDialog>();
        d->montoField()->setText(QStringLiteral("1,5"));
        // The dialog checks that the day is a readable whole number, not its range: 45 goes out as
        // typed and the reply decides.
        d->diaCobroField()->setText(QStringLiteral("45"));
        // The dialog's own signal is used because after a failure the dialog stays open with its
        // input, ready for another try.
        QSignalSpy finished(d, &SuscripcionDialog::saveFinished);
        d->confirmButton()->click();
        QVERIFY(finished.wait(3000));
        QVERIFY(d->isVisible());
        QVERIFY(d->confirmButton()->isEnabled());
        QCOMPARE(f.toasts->currentText(), QStringLiteral("El cliente ya tiene este plan"));
        const Json sent = *f.backend.requestsTo("POST", kStore).first().json;
        QCOMPARE(sent["monto_personalizado"], Json(1.5));
        QCOMPARE(sent["dia_cobro"], Json(45));
        QCOMPARE(d->montoField()->text(), QStringLiteral("1,5"));
        d->cancelButton()->click();
    }

    void savingDisablesTheDialog() {
        Fixture f;
        f.backend.onJson("POST", kStore, Json::object());
        // Keeps the save pending for 300 ms, so the disabled state can be checked before the reply
        // arrives.
        f.backend.setDelay("POST", kStore, 300);
        f.open();
        f.subs()->nuevaButton()->click();
        auto* d = f.waitDialog<SuscripcionDialog>();
        d->confirmButton()->click();
        QTRY_COMPARE(f.backend.requestsTo("POST", kStore).size(), 1);
        QVERIFY(d->saving());
        // The list type is written out because the buttons, combos and switch have different
        // pointer types and need the common base.
        for (QWidget* w : std::initializer_list<QWidget*>{d->confirmButton(), d->cancelButton(), d->clienteCombo(),
                                                          d->planCombo(), d->estadoCombo(), d->inicioButton(),
                                                          d->proximoButton(), d->moraSwitch()})
            QVERIFY(!w->isEnabled());
        // click() does nothing on a disabled button, so the count at the end must still be one.
        d->confirmButton()->click();
        // Creating the spy this late is fine only because the delayed reply has not arrived yet.
        QSignalSpy done(f.subs(), &SuscripcionesTab::actionFinished);
        QVERIFY(done.wait(3000));
        QCOMPARE(f.backend.requestsTo("POST", kStore).size(), 1);
    }
};

// Covers the plans tab, which the tests open as tab 0, together with PlanDialog and the delete
// confirmation.
class PlanesTabTest : public QObject {
    Q_OBJECT
private slots:
    void tableAndCards() {
        Fixture f;
        f.open(0, 1000);
        QVERIFY(f.planesTab()->usaTabla());
        QTableWidget* t = f.planesTab()->table();
        // The window is 1000 pixels wide, yet the columns must add up to at least 1040: the table
        // keeps readable widths and scrolls sideways instead of squeezing them.
        int width = 0;
        for (int c = 0; c < t->columnCount(); ++c) width += t->columnWidth(c);
        QVERIFY(width >= 1040);
        QCOMPARE(t->rowCount(), 2);
        QCOMPARE(t->item(0, 2)->text(), QStringLiteral("L. 450.00"));
        QCOMPARE(t->item(0, 3)->text(), QStringLiteral("1 mes(es)"));
        QCOMPARE(t->item(0, 5)->text(), QStringLiteral("ISV"));
        // The second plan shows the fallbacks: a missing fee reads L. 0.00, a missing flag reads
        // "Inactivo", and the tax reads "-" although "impuesto_id" is 2, because the name is taken
        // from the absent tax object.
        QCOMPARE(t->item(1, 2)->text(), QStringLiteral("L. 1,200.50"));
        QCOMPARE(t->item(1, 4)->text(), QStringLiteral("L. 0.00"));
        QCOMPARE(t->item(1, 5)->text(), QStringLiteral("-"));
        QCOMPARE(t->cellWidget(0, 6)->findChild<QLabel*>()->text(), QStringLiteral("Activo"));
        QCOMPARE(t->cellWidget(1, 6)->findChild<QLabel*>()->text(), QStringLiteral("Inactivo"));
        QCOMPARE(f.planesTab()->tablePager()->totalText(), QStringLiteral("Total: 2 planes"));
        // Between 1000 and 850 pixels the tab changes from table to cards. The resize takes effect
        // through the event loop, hence the retried checks.
        f.window->resize(850, 700);
        QTRY_VERIFY(!f.planesTab()->usaTabla());
        QTRY_VERIFY(f.planesTab()->cards().first()->isVisible());
        QCOMPARE(f.planesTab()->cards()[1]->findChild<QLabel*>(QStringLiteral("PlanCardSubtitle"))->text(),
                 QStringLiteral("L. 1,200.50 cada 1 mes(es)\nMora: L. 0.00 | Impuesto: -"));
    }

    void filtersQueryThePlans() {
        Fixture f;
        f.open(0);
        f.planesTab()->searchField()->setText(QStringLiteral(" oro "));
        // The search runs on Return and sends the text trimmed: " oro " becomes "oro".
        QTest::keyClick(f.planesTab()->searchField(), Qt::Key_Return);
        QTRY_COMPARE(f.gets(kPlanes).size(), 2);
        QCOMPARE(f.gets(kPlanes).last().queryValue("busqueda"), QStringLiteral("oro"));
        // Lets the search load end first, so the status filter is not changed in the middle of it.
        f.settle();
        QComboBox* estado = f.planesTab()->estadoCombo();
        QCOMPARE(itemsOf(estado), QStringList({"Todos", "Activos", "Inactivos"}));
        estado->setCurrentIndex(2);
        // setCurrentIndex() does not emit activated(), which Qt reserves for a choice made by the
        // user, so the test emits it by hand.
        emit estado->activated(2);
        QTRY_COMPARE(f.gets(kPlanes).size(), 3);
        QCOMPARE(f.gets(kPlanes).last().queryValue("activo"), QStringLiteral("false"));
    }

    // The valid interval runs from 1 to 60, so 0 and 61 are the nearest values outside it; text
    // gets the same range message. In the errors column an empty string means that no message is
    // visible for that field.
    void planChecks_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<QString>("intervalo");
        QTest::addColumn<QString>("mora");
        QTest::addColumn<QStringList>("errors");  // nombre, precio, intervalo, mora
        QTest::newRow("interval zero") << "Oro" << "10" << "0" << "0" << QStringList{"", "", "1-60", ""};
        QTest::newRow("interval 61") << "Oro" << "10" << "61" << "0" << QStringList{"", "", "1-60", ""};
        QTest::newRow("interval text") << "Oro" << "10" << "dos" << "0" << QStringList{"", "", "1-60", ""};
        QTest::newRow("negative price") << "Oro" << "-1" << "1" << "0" << QStringList{"", "Valor invalido", "", ""};
        QTest::newRow("thousands and point") << "Oro" << "1,234.50" << "1" << "0"
                                             << QStringList{"", "Valor invalido", "", ""};
        QTest::newRow("negative fee, blank name") << "  " << "5" << "1" << "-0.5"
                                                  << QStringList{"Requerido", "", "", "Valor invalido"};
    }
    void planChecks() {
        QFETCH(QString, nombre);
        QFETCH(QString, precio);
        QFETCH(QString, intervalo);
        QFETCH(QString, mora);
        QFETCH(QStringList, errors);
        Fixture f;
        f.open(0);
        f.planesTab()->nuevoButton()->click();
        auto* d = f.waitDialog<PlanDialog>();
        QVERIFY(d);
        d->nombreField()->setText(nombre);
        d->precioField()->setText(precio);
        d->intervaloField()->setText(intervalo);
        d->moraField()->setText(mora);
        d->confirmButton()->click();
        QTest::qWait(20);
        const QList<QLabel*> labels = {d->nombreError(), d->precioError(), d->intervaloError(), d->moraError()};
        for (int i = 0; i < labels.size(); ++i) {
            // A hidden label counts as empty whatever text it holds, so what matters is what the
            // user can see.
            QCOMPARE(labels[i]->isVisibleTo(d) ? labels[i]->text() : QString(), errors[i]);
        }
        QCOMPARE(f.backend.requestsTo("POST", kPlanStore).size(), 0);
        d->cancelButton()->click();
    }

    // The intervals are the two ends of the allowed range, 1 and 60. A price of zero is valid, and
    // "99,5" uses the comma as decimal separator.
    void savedPlanReloadsTheLookupFirst_data() {
        QTest::addColumn<QString>("intervalo");
        QTest::addColumn<QString>("precio");
        QTest::newRow("one month, free") << "1" << "0";
        QTest::newRow("sixty months, comma price") << "60" << "99,5";
    }
    void savedPlanReloadsTheLookupFirst() {
        QFETCH(QString, intervalo);
        QFETCH(QString, precio);
        Fixture f;
        f.backend.onJson("POST", kPlanStore, {{"message", "ok"}}, 201);
        f.open(0);
        f.planesTab()->nuevoButton()->click();
        auto* d = f.waitDialog<PlanDialog>();
        QCOMPARE(d->precioField()->text(), QStringLiteral("0.00"));
        QCOMPARE(d->intervaloField()->text(), QStringLiteral("1"));
        QVERIFY(d->activoSwitch()->isChecked());
        QCOMPARE(d->impuestoCombo()->currentText(), QStringLiteral("ISV (15.00%)"));
        d->nombreField()->setText(QStringLiteral("  Plata  "));
        d->intervaloField()->setText(intervalo);
        d->precioField()->setText(precio);
        // Cleared after the screen has loaded, so paths() below holds just the requests caused by
        // saving.
        f.backend.clearRequests();
        f.backend.setDelay("GET", kForaneas, 150);
        QSignalSpy done(f.planesTab(), &PlanesTab::actionFinished);
        d->confirmButton()->click();
        QVERIFY(done.wait(3000));
        // The order is part of the check: the save, then the lookup, then the plans. The lookup
        // also feeds the subscription form, so it has to be read again once the plans change.
        QCOMPARE(f.paths(), QStringList({"POST " + kPlanStore, "GET " + kForaneas, "GET " + kPlanes}));
        QCOMPARE(f.gets(kPlanes).last().queryValue("page"), QStringLiteral("1"));
        const Json sent = *f.backend.requestsTo("POST", kPlanStore).first().json;
        QCOMPARE(sent["nombre"], Json("Plata"));
        QCOMPARE(sent["intervalo_meses"], Json(intervalo.toInt()));
        // The expected price is chosen by comparing the row's text, so a further row with another
        // price needs this line extended.
        QCOMPARE(sent["precio_mensual"], Json(precio == QLatin1String("0") ? 0.0 : 99.5));
        QCOMPARE(f.toasts->currentText(), QStringLiteral("Plan creado correctamente."));
    }

    void noTaxesNoPlan() {
        Fixture f;
        // A plan needs a tax. With none to offer, the combo stays empty and the dialog refuses to
        // save although the name is filled in.
        f.backend.onJson("GET", kForaneas, {{"clientes", Json::array()}, {"impuestos", Json::array()}});
        f.open(0);
        f.planesTab()->nuevoButton()->click();
        auto* d = f.waitDialog<PlanDialog>();
        d->nombreField()->setText(QStringLiteral("Oro"));
        d->confirmButton()->click();
        QTest::qWait(20);
        QCOMPARE(d->impuestoError()->text(), QStringLiteral("Selecciona un impuesto"));
        QVERIFY(d->impuestoError()->isVisibleTo(d));
        QCOMPARE(f.backend.requestsTo("POST", kPlanStore).size(), 0);
        d->cancelButton()->click();
    }

    void editOpensWithThePlanValues() {
        Fixture f;
        f.backend.onJson("POST", "/suscripciones-clientes/planes/update/2", {{"message", "ok"}});
        f.open(0);
        // In a row's buttons the first one edits and the last one deletes; the tests here rely on
        // that order.
        f.planesTab()->rowButtons(1).first()->click();
        auto* d = f.waitDialog<PlanDialog>();
        QCOMPARE(d->windowTitle(), QStringLiteral("Editar Plan"));
        QCOMPARE(d->confirmButton()->text(), QStringLiteral("Guardar"));
        QCOMPARE(d->precioField()->text(), QStringLiteral("1200.50"));
        QCOMPARE(d->moraField()->text(), QStringLiteral("0.00"));
        // The dialog resolves "impuesto_id" 2 through the lookup, so it names the tax even though
        // the table shows "-" for the same plan.
        QCOMPARE(d->impuestoCombo()->currentText(), QStringLiteral("Exento (0.00%)"));
        // "activo" missing: shown inactive in the table, but the switch starts on.
        QVERIFY(d->activoSwitch()->isChecked());
        QSignalSpy done(f.planesTab(), &PlanesTab::actionFinished);
        d->confirmButton()->click();
        QVERIFY(done.wait(3000));
        QCOMPARE(f.toasts->currentText(), QStringLiteral("Plan actualizado correctamente."));
        // Saving without touching a field turns the missing values into definite ones: interval 1,
        // fee 0.0, an empty description and active true.
        QCOMPARE(f.backend.requestsTo("POST", "/suscripciones-clientes/planes/update/2").first().body,
                 QByteArray(R"({"nombre":"Oro","descripcion":"","precio_mensual":1200.5,"intervalo_meses":1,"tasa_mora":0.0,"impuesto_id":2,"activo":true})"));
    }

    // Amounts open by the one cents rule, so an edit sends back what the dialog showed.
    void editRoundsAmountsByTheCentsRule() {
        Fixture f;
        // Both amounts sit on a half cent. As a double, 2.675 is stored slightly below its decimal
        // value, so plain two-decimal formatting gives 2.67; 0.125 is an exact tie, which rounding
        // to even would turn into 0.12. The rule expects 2.68 and 0.13.
        f.backend.onJson("GET", kPlanes, pagina(Json::array({{{"id", 3}, {"nombre", "Cobre"}, {"precio_mensual", 2.675},
                                                              {"intervalo_meses", 1}, {"tasa_mora", "0.125"}, {"impuesto_id", 1}}})));
        f.open(0);
        f.planesTab()->rowButtons(0).first()->click();
        auto* d = f.waitDialog<PlanDialog>();
        QVERIFY(d);
        QCOMPARE(d->precioField()->text(), QStringLiteral("2.68"));
        QCOMPARE(d->moraField()->text(), QStringLiteral("0.13"));
        d->cancelButton()->click();
    }

    void deleteWhileSendingIsOff() {
        Fixture f;
        // The reply is held back for 400 ms, which keeps the deletion in progress while the test
        // tries to start another one.
        f.backend.on("DELETE", "/suscripciones-clientes/planes/:id", [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::empty(204);
            r.delayMs = 400;
            return r;
        });
        f.open(0);
        f.planesTab()->rowButtons(0).last()->click();
        auto* ask = f.waitDialog<ConfirmDialog>();
        QVERIFY(ask);
        QSignalSpy done(f.planesTab(), &PlanesTab::actionFinished);
        ask->confirmButton()->click();
        QTRY_VERIFY(f.planesTab()->state().eliminando);
        QVERIFY(!f.planesTab()->rowButtons(0).last()->isEnabled());
        // Calls the method directly, past the disabled button, so the state flag alone must stop a
        // second deletion. The single DELETE counted below proves it.
        f.planesTab()->eliminarPlan(f.planesTab()->planes().at(0));
        QVERIFY(done.wait(3000));
        QCOMPARE(f.backend.requestsTo("DELETE", "/suscripciones-clientes/planes/1").size(), 1);
    }

    void deleteReloadsLookupThenCurrentPage() {
        Fixture f;
        f.backend.on("DELETE", "/suscripciones-clientes/planes/:id", [](const RecordedRequest&) { return FakeResponse::empty(204); });
        f.open(0);
        f.planesTab()->rowButtons(0).last()->click();
        auto* ask = f.waitDialog<ConfirmDialog>();
        QCOMPARE(ask->findChild<QLabel*>(QStringLiteral("ConfirmText"))->text(),
                 QStringLiteral("¿Deseas eliminar el plan \"Básico\"?"));
        // Cleared while the confirmation is open, so the recorded list starts with the DELETE
        // itself.
        f.backend.clearRequests();
        QSignalSpy done(f.planesTab(), &PlanesTab::actionFinished);
        ask->confirmButton()->click();
        QVERIFY(done.wait(3000));
        // A deletion reloads in the same order as a save: the lookup first, then the plans, and
        // actionFinished only after both were requested.
        QCOMPARE(f.paths(), QStringList({"DELETE /suscripciones-clientes/planes/1", "GET " + kForaneas, "GET " + kPlanes}));
        QCOMPARE(f.toasts->currentText(), QStringLiteral("Plan eliminado correctamente."));
    }
};

// Each class is registered on its own, and the .moc include below serves both, so it has to follow
// the two definitions.
VOK_TEST(SuscripcionFormTest)
VOK_TEST(PlanesTabTest)
#include "suscripciones_forms_tests.moc"

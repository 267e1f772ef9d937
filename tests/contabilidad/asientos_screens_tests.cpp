/*
 * Drives the screens that create, edit and show an accounting entry against a fake HTTP backend,
 * and checks directly the helpers that turn stored lines into form data and sum them. A screen
 * test registers its canned replies first, because a screen starts reading once it is opened, then
 * waits for the load to end, types or clicks, and compares the recorded requests, the last toast
 * and the route it was sent to. The accounts feed the line pickers, so a test that picks one has
 * to wait for them. Fixtures are local to a test or data row, so no replies or requests carry
 * over.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "screens/contabilidad/asiento_datos.h"
#include "screens/contabilidad/asiento_lineas_editor.h"
#include "screens/contabilidad/asientos_screens.h"
#include "services/asientos_service.h"
#include "services/cuentas_contables_service.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"
#include "widgets/choice_field.h"
#include "widgets/form_field_row.h"
#include "widgets/retry_bar.h"
#include "widgets/rows_table_model.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

using AsientosFixture = vok::test::ScreenFixture<AsientosService>;
// Passed to the fixture by the tests here that open a screen, so what a user with fewer keys would
// see is not covered.
const QSet<QString> kAsientosTodo = {"asientos.ver", "asientos.crear", "asientos.editar", "asientos.eliminar"};

// The choices: accounts 1 to 3, one entry that is no map.
void asientoChoices(vok::test::FakeBackend& b) {
    // The meta block names page 1 as the last, so one request reads everything; editBody counts on
    // that when it compares the whole request list. The text between accounts 1 and 2 is skipped
    // by the form, which makes option n of a picker the account with id n + 1: option 1 is account
    // 2, although it is the third item of this array.
    b.onJson("GET", "/api/cuentas-contables",
             {{"data", Json::array({{{"id", 1}, {"codigo", "1.1"}, {"nombre", "Caja"}},
                                    "no es un mapa",
                                    {{"id", 2}, {"codigo", "2.1"}, {"nombre", "Proveedores"}},
                                    {{"id", 3}, {"codigo", "4.1"}, {"nombre", "Ventas"}}})},
              {"meta", {{"current_page", 1}, {"last_page", 1}}}});
}

// Picks the account at `option` of the line's picker, as a click in its list does.
void asientoElegir(AsientoLineasEditor* e, int row, int option) {
    // The option is a position in the picker's list counted from 0, not an account id.
    SearchableSelectField* field = e->cuentaField(row);
    field->openPicker();
    // The dialog is there only after openPicker, and pickRow would go through a null pointer
    // without it. A failed QVERIFY leaves just this helper: the test is marked as failed, but its
    // caller goes on with the next line.
    QVERIFY(field->openDialog());
    field->openDialog()->pickRow(option);
}

// Body of the newest post to the path. With no post it returns empty bytes, so the caller's
// comparison fails with a readable difference instead of last() being called on an empty list.
QByteArray asientoBody(const AsientosFixture& f, const QString& path) {
    const auto posts = f.posts(path);
    return posts.isEmpty() ? QByteArray() : posts.last().body;
}

}  // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills a table, and the
// slot with the same name without the ending runs once per row, reading its columns with QFETCH.
class AsientosScreensTest : public QObject {
    Q_OBJECT
private slots:
    // A new form: today's date, "Manual", one new line at 0.0, totals at zero; typed
    // amounts read with a point only; the choices fill every picker, the non-map skipped.
    void createDefaults() {
        // The accounts service is built on the fixture's own client, so its requests reach the
        // same fake backend and appear in the same record as those of the entries service.
        AsientosFixture f(kAsientosTodo);
        CuentasContablesService cuentas(*f.client);
        asientoChoices(f.backend);
        // The date is passed in rather than read from the clock, so the expected default text
        // holds on whatever day the test runs.
        auto* s = f.open(new CrearAsientoScreen(*f.service, cuentas, QDate(2026, 3, 9)));
        QCOMPARE(s->title(), QStringLiteral("Nuevo Asiento"));
        QCOMPARE(s->lineEdit("fecha")->text(), QStringLiteral("2026-03-09"));
        QCOMPARE(s->dateButton("fecha")->text(), QStringLiteral("Fecha"));
        QCOMPARE(s->choice("tipo")->value(), Json("Manual"));
        QStringList tipos;
        // The labels are collected in order and compared as a list, so a reordered choice fails as
        // well as a missing one.
        for (const ChoiceField::Entry& e : s->choice("tipo")->entries()) tipos << e.label;
        QCOMPARE(tipos, QStringList({"Apertura", "Ajuste", "Cierre", "Manual", "Automático"}));
        AsientoLineasEditor* e = s->lineas();
        QCOMPARE(e->count(), 1);
        // A new amount field shows the number itself, "0.0", while the totals label is printed
        // with two decimals, "0.00".
        QCOMPARE(e->debeEdit(0)->text(), QStringLiteral("0.0"));
        QCOMPARE(e->haberEdit(0)->text(), QStringLiteral("0.0"));
        QCOMPARE(e->totalesLabel()->text(), QStringLiteral("Debe: 0.00 | Haber: 0.00"));
        QCOMPARE(e->debeEdit(0)->accessibleName(), QStringLiteral("Debe, línea 1"));
        // The accounts arrive asynchronously. The defaults checked above do not need them, but the
        // picker options checked below do.
        QTRY_VERIFY(!s->cargandoCuentas());
        QCOMPARE(e->cuentaField(0)->options().size(), 3);
        QCOMPARE(e->cuentaField(0)->options()[1].nombre, QStringLiteral("2.1 - Proveedores"));
        // With a comma the text is no number at all: it counts as zero in the label and in the
        // line data, and is not taken as 12.5 or cut to 12.
        e->debeEdit(0)->setText(QStringLiteral("12,5"));
        QCOMPARE(e->totalesLabel()->text(), QStringLiteral("Debe: 0.00 | Haber: 0.00"));
        QCOMPARE(e->lineas()[0]["debe"], Json(0.0));
        // Spaces around the number are ignored, so this reads as 12.5 and the label shows 12.50.
        e->debeEdit(0)->setText(QStringLiteral(" 12.5 "));
        QCOMPARE(e->totalesLabel()->text(), QStringLiteral("Debe: 12.50 | Haber: 0.00"));
        // A cleared field counts as 0.0 too, so the line data holds a number even when nothing is
        // typed.
        e->debeEdit(0)->setText(QString());
        QCOMPARE(e->lineas()[0]["debe"], Json(0.0));
        // Adding and removing lines renumbers what stays.
        e->agregarButton()->click();
        e->agregarButton()->click();
        QCOMPARE(e->count(), 3);
        e->eliminarButton(0)->click();
        QCOMPARE(e->count(), 2);
        QCOMPARE(e->haberEdit(1)->accessibleName(), QStringLiteral("Haber, línea 2"));
    }

    // The save checks in order, one per row: "lines" is "account:debe:haber;…" as typed
    // ("-" for no account; empty for no lines). An empty "expected" is a save that posts.
    void checks_data() {
        // The three columns are what is typed as date, the lines in their short notation, and the
        // message that should stop the save.
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("expected");
        const QString cuadrado = QStringLiteral("El asiento no está cuadrado (Debe ≠ Haber)");
        const QString decimales = QStringLiteral("Máximo dos decimales");
        // What a backend keeping cents stores must balance: no sub-cent amount is sent.
        QTest::newRow("half a thousandth off") << "2026-03-01" << "0:100:0;1:0:100.0005" << decimales;
        // The sides differ here, yet the message is about decimals: that check comes before the
        // balance check.
        QTest::newRow("a thousandth off") << "2026-03-01" << "0:100:0;1:0:100.001" << decimales;
        // Three times 33.333 is 99.999, and rounded to cents first it would be 99.99, so neither
        // way reaches 100.00. The amounts are refused for their third decimal before any sum
        // matters.
        QTest::newRow("thirds of a hundred") << "2026-03-01" << "0:33.333:0;1:33.333:0;2:33.333:0;0:0:100.00"
                                             << decimales;
        // In cents 100.004 would become 100.00 and 100.005, with halves rounded up, 100.01. The
        // stored entry would then be off by a cent although the typed amounts look almost equal.
        QTest::newRow("sub-cent on both sides") << "2026-03-01" << "0:100.004:0;1:0:100.005" << decimales;
        // Two decimals are allowed, so this row passes the decimals check and fails on the sums:
        // 10000 against 10001 cents.
        QTest::newRow("a cent off") << "2026-03-01" << "0:100:0;1:0:100.01" << cuadrado;
        QTest::newRow("balanced to the cent") << "2026-03-01" << "0:100.00:0;1:0:100" << "";
        // As doubles 0.1 + 0.2 gives 0.30000000000000004, which is not equal to 0.3. In cents it
        // is 10 + 20 = 30, so the entry balances and is posted.
        QTest::newRow("binary noise") << "2026-03-01" << "0:0.1:0;1:0.2:0;2:0:0.3" << "";
        // Debit is 150 - 20 = 130 and credit is 20 + 110 = 130. A line may hold both amounts, and
        // a negative one is accepted as long as the sums agree and stay above zero.
        QTest::newRow("negative and mixed") << "2026-03-01" << "0:150:20;1:-20:110" << "";
        // Debit is 150 and credit 0, which is also unbalanced. The message about zero wins, so
        // that check runs before the balance check.
        QTest::newRow("all debits") << "2026-03-01" << "0:100:0;1:50:0" << "Debe y Haber deben ser mayores a 0";
        QTest::newRow("no lines") << "2026-03-01" << "" << "Agrega al menos un detalle";
        // The amounts balance at 100, so the missing account is the one thing left to stop this
        // save.
        QTest::newRow("a line without account") << "2026-03-01" << "0:100:0;-:0:100" << "Selecciona una cuenta en cada línea";
        // Exponent notation is read as a number, and both sides are equal, so it is the size alone
        // that is refused.
        QTest::newRow("beyond what is counted") << "2026-03-01" << "0:1e12:0;1:0:1e12" << "Monto fuera de rango";
        // The line has no account and no amounts either, but the date is reported first. Spaces
        // count as an empty date.
        QTest::newRow("empty date") << "  " << "-:0:0" << "Requerido";
    }
    void checks() {
        QFETCH(QString, fecha);
        QFETCH(QString, lines);
        QFETCH(QString, expected);
        AsientosFixture f(kAsientosTodo);
        CuentasContablesService cuentas(*f.client);
        asientoChoices(f.backend);
        // Registered for the refused rows too, so a save that wrongly went out would be answered
        // and show up in the count of posts.
        f.backend.onJson("POST", "/api/asientos/store", {{"id", 40}});
        auto* s = f.open(new CrearAsientoScreen(*f.service, cuentas, QDate(2026, 3, 9)));
        QTRY_VERIFY(!s->cargandoCuentas());
        AsientoLineasEditor* e = s->lineas();
        // The form opens with one line. Removing it makes entry i of the row's data the line i of
        // the editor, and leaves no line at all for the row that wants none.
        e->eliminarButton(0)->click();
        // Splitting an empty text would give one empty part, which has no second or third field to
        // read below. Skipping empty parts gives an empty list instead.
        const QStringList filas = lines.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (int i = 0; i < filas.size(); ++i) {
            const QStringList p = filas[i].split(QLatin1Char(':'));
            e->agregarButton()->click();
            // The number before the first colon is a picker option, so "0" chooses account 1. A
            // "-" leaves the new line without an account.
            if (p[0] != QLatin1String("-")) asientoElegir(e, i, p[0].toInt());
            e->debeEdit(i)->setText(p[1]);
            e->haberEdit(i)->setText(p[2]);
        }
        s->lineEdit("fecha")->setText(fecha);
        s->saveButton()->click();
        // That nothing is sent cannot be awaited as a condition, so the refused rows get a fixed
        // time in which a wrong post would appear.
        QTest::qWait(100);
        // A missing date is told at its field and not by a toast, unlike the other refusals.
        if (expected == QLatin1String("Requerido")) {
            QCOMPARE(s->row("fecha")->error(), expected);
            QVERIFY(f.lastToast().isEmpty());
        } else if (!expected.isEmpty()) {
            QCOMPARE(f.lastToast(), expected);
            QVERIFY(f.lastToastIsError());
        }
        if (expected == QLatin1String("Máximo dos decimales")) {
            // The field that holds the extra decimals says so itself.
            bool enCampo = false;
            for (int i = 0; i < e->count(); ++i)
                for (QLineEdit* edit : {e->debeEdit(i), e->haberEdit(i)})
                    enCampo = enCampo || edit->accessibleDescription() == expected;
            // It is enough that one amount field carries the message: in most of these rows just
            // one side has the extra decimals.
            QVERIFY(enCampo);
        }
        if (!expected.isEmpty()) {
            QCOMPARE(f.posts("/api/asientos/store").size(), 0);
            // The button has to be usable again after a refusal, or the user could not correct the
            // entry and save it.
            QVERIFY(s->saveButton()->isEnabled());
            return;
        }
        QTRY_COMPARE(f.posts("/api/asientos/store").size(), 1);
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Asiento creado"));
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/asientos"));
    }

    // A create's body: the date trimmed, an empty description sent, the chosen type, the
    // lines without ids, a blank note left out and a written one trimmed.
    void createBody() {
        AsientosFixture f(kAsientosTodo);
        CuentasContablesService cuentas(*f.client);
        asientoChoices(f.backend);
        // The refusal lets one test check both what is sent and what the form does afterwards,
        // since the body is recorded before the reply matters.
        f.backend.onJson("POST", "/api/asientos/store", {{"message", "Periodo cerrado"}}, 422);
        auto* s = f.open(new CrearAsientoScreen(*f.service, cuentas, QDate(2026, 3, 9)));
        QTRY_VERIFY(!s->cargandoCuentas());
        AsientoLineasEditor* e = s->lineas();
        // Option 0 is account 1, and option 2 further down is account 3, as the ids in the
        // expected body show.
        asientoElegir(e, 0, 0);
        e->debeEdit(0)->setText(QStringLiteral("250"));
        // A note of spaces alone makes the line go out without a "descripcion" key, while the
        // entry's own empty description is sent as an empty text.
        e->descripcionEdit(0)->setText(QStringLiteral("   "));
        e->agregarButton()->click();
        asientoElegir(e, 1, 2);
        e->haberEdit(1)->setText(QStringLiteral("250.00"));
        e->descripcionEdit(1)->setText(QStringLiteral(" Venta del día "));
        s->lineEdit("fecha")->setText(QStringLiteral(" 2026-03-10 "));
        s->choice("tipo")->setValue("Ajuste");
        s->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/asientos/store").size(), 1);
        // The comparison is on bytes, so key order and number form count as well: typed "250" and
        // "250.00" both go out as 250.0, and an untouched amount as 0.0.
        QCOMPARE(asientoBody(f, "/api/asientos/store"),
                 QByteArray(R"({"fecha":"2026-03-10","descripcion":"","tipo":"Ajuste","detalles":[)"
                            R"({"cuenta_contable_id":1,"debe":250.0,"haber":0.0},)"
                            R"({"cuenta_contable_id":3,"debe":0.0,"haber":250.0,"descripcion":"Venta del día"}]})"));
        // A refused save keeps the lines and frees the button.
        QTRY_VERIFY(f.lastToast().startsWith(QStringLiteral("Error al crear: ")));
        QTRY_VERIFY(s->saveButton()->isEnabled());
        QCOMPARE(e->count(), 2);
        QCOMPARE(e->haberEdit(1)->text(), QStringLiteral("250.00"));
    }

    // An edit: the choices, then the entry; the loaded lines' ids as received and none on a
    // new line; an unknown type shows and goes as "Manual"; an account outside the choices
    // kept; loaded amounts keep their kind, numeric text reads as its number.
    void editBody() {
        AsientosFixture f(kAsientosTodo);
        CuentasContablesService cuentas(*f.client);
        asientoChoices(f.backend);
        f.backend.onJson("GET", "/api/asientos/3",
                         Json::parse(R"({"data":{"id":3,"fecha":"2026-02-01","descripcion":"Ajuste de caja","tipo":"Otro",
                             "detalles":[
                               {"id":7,"cuenta_contable_id":1,"debe":100,"haber":0,"descripcion":"  "},
                               {"id":8,"cuenta":{"id":999,"nombre":"Cuenta antigua"},"debe":"0","haber":"100.00",
                                "descripcion":"Pago"}]}})"));
        f.backend.onJson("POST", "/api/asientos/update/3", {{"ok", true}});
        auto* s = f.open(new EditarAsientoScreen(*f.service, cuentas, 3));
        // The loading flag covers both reads, so the request list below is complete once it falls.
        QTRY_VERIFY(!s->isLoading());
        QStringList order;
        for (const RecordedRequest& r : f.backend.requests()) order << r.path;
        QCOMPARE(order, QStringList({"/api/cuentas-contables", "/api/asientos/3"}));
        QCOMPARE(s->title(), QStringLiteral("Editar Asiento"));
        QCOMPARE(s->saveButton()->text(), QStringLiteral("Actualizar"));
        // "Otro" is none of the five types on offer. The form falls back to "Manual" in what it
        // shows and in what it holds, so saving changes the stored type.
        QCOMPARE(s->choice("tipo")->value(), Json("Manual"));
        QCOMPARE(s->choice("tipo")->currentText(), QStringLiteral("Manual"));
        AsientoLineasEditor* e = s->lineas();
        QCOMPARE(e->count(), 2);
        // The integer 100 is shown without decimals. The text "100.00" in the other line has
        // become a real number and is shown as "100.0", not as it was written.
        QCOMPARE(e->debeEdit(0)->text(), QStringLiteral("100"));
        QCOMPARE(e->haberEdit(1)->text(), QStringLiteral("100.0"));
        QCOMPARE(e->cuentaField(0)->shownText(), QStringLiteral("1.1 - Caja"));
        // Account 999 is not among the choices, so the name that came with the entry is shown,
        // without a code before it.
        QCOMPARE(e->cuentaField(1)->shownText(), QStringLiteral("Cuenta antigua"));
        QCOMPARE(e->totalesLabel()->text(), QStringLiteral("Debe: 100.00 | Haber: 100.00"));
        s->textEdit("descripcion")->setPlainText(QStringLiteral("  "));
        e->agregarButton()->click();
        // The new line gets account 2 and keeps its zero amounts. The totals stay at 100 on both
        // sides, so the save is allowed.
        asientoElegir(e, 2, 1);
        s->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/asientos/update/3").size(), 1);
        QCOMPARE(asientoBody(f, "/api/asientos/update/3"),
                 QByteArray(R"({"fecha":"2026-02-01","descripcion":"","tipo":"Manual","detalles":[)"
                            R"({"id":7,"cuenta_contable_id":1,"debe":100,"haber":0},)"
                            R"({"id":8,"cuenta_contable_id":999,"debe":0,"haber":100.0,"descripcion":"Pago"},)"
                            R"({"cuenta_contable_id":2,"debe":0.0,"haber":0.0}]})"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Asiento actualizado"));
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/asientos"));
    }

    // What an edit load refuses (and says in place), and an entry without lines.
    void editLoads_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("fails");
        // Reading the word as zero would let a later save replace the stored amount, so the whole
        // load is refused.
        QTest::newRow("amount as a word") << QByteArray(R"({"id":4,"detalles":[{"id":1,"debe":"cien","haber":0}]})") << true;
        // A boolean is not taken as 1 or 0, even though it could be converted.
        QTest::newRow("amount as a boolean") << QByteArray(R"({"id":4,"detalles":[{"id":1,"debe":0,"haber":true}]})") << true;
        QTest::newRow("details no list") << QByteArray(R"({"id":4,"detalles":{"id":1}})") << true;
        // This entry comes bare and the next one inside "data"; both forms are read. Missing
        // details mean an entry without lines, not a failure.
        QTest::newRow("no details") << QByteArray(R"({"id":4,"fecha":"2026-01-05"})") << false;
        QTest::newRow("empty details") << QByteArray(R"({"data":{"id":4,"detalles":[]}})") << false;
    }
    void editLoads() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, fails);
        AsientosFixture f(kAsientosTodo);
        CuentasContablesService cuentas(*f.client);
        asientoChoices(f.backend);
        f.backend.onJson("GET", "/api/asientos/4", Json::parse(reply));
        auto* s = f.open(new EditarAsientoScreen(*f.service, cuentas, 4));
        QTRY_VERIFY(!s->isLoading());
        if (fails) {
            QVERIFY2(f.lastToast().startsWith(QStringLiteral("Error al cargar: ")), qPrintable(f.lastToast()));
            // The failure is kept as a state of the form as well, so the retry button stays after
            // the toast is gone.
            QVERIFY(s->loadFailed());
            QVERIFY(s->retryButton()->isVisible());
            return;
        }
        QVERIFY(f.lastToast().isEmpty());
        // An entry without lines opens with one fresh line, the same as on the create form, so
        // there is something to fill in.
        QCOMPARE(s->lineas()->count(), 1);
        QCOMPARE(s->lineas()->lineas()[0], asiento_datos::lineaNueva());
        QCOMPARE(s->choice("tipo")->value(), Json("Manual"));
    }

    // The choices fail (an error, or a `data` that is no list): the toast, the band with
    // "Reintentar", and a form that stays usable.
    void createChoicesFail_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("server error") << 500 << QByteArray(R"({"message":"Caído"})");
        // The status is a success, but an object where a list belongs is treated as a failed read,
        // not as an empty set of accounts.
        QTest::newRow("data no list") << 200 << QByteArray(R"({"data":{"id":1}})");
    }
    void createChoicesFail() {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        AsientosFixture f(kAsientosTodo);
        CuentasContablesService cuentas(*f.client);
        f.backend.onJson("GET", "/api/cuentas-contables", Json::parse(reply), status);
        auto* s = f.open(new CrearAsientoScreen(*f.service, cuentas, QDate(2026, 3, 9)));
        // The flag falls after a failure too, so this wait ends in both rows.
        QTRY_VERIFY(!s->cargandoCuentas());
        QVERIFY2(f.lastToast().startsWith(QStringLiteral("Error cargando cuentas: ")), qPrintable(f.lastToast()));
        QVERIFY(s->retryBar()->hasError());
        QVERIFY(s->lineas()->cuentas().isEmpty());
        // No save without the choices; "Reintentar" reads them again.
        QVERIFY(!s->saveButton()->isEnabled());
        // The good reply has to be registered before the click, because the retry sends its
        // request at once.
        asientoChoices(f.backend);
        s->retryBar()->retryButton()->click();
        QTRY_COMPARE(s->lineas()->cuentaField(0)->options().size(), 3);
        QVERIFY(!s->retryBar()->hasError());
        // The save button comes back with the choices, without reopening the form.
        QTRY_VERIFY(s->saveButton()->isEnabled());
    }

    // The view: the first card, and the lines' table with "0" and "-" where nothing came.
    void view() {
        AsientosFixture f(kAsientosTodo);
        // The three lines cover an account with a name, one known by id alone, and none, along
        // with amounts as text, as a number and absent.
        f.backend.onJson("GET", "/api/asientos/5",
                         Json::parse(R"({"data":{"id":5,"fecha":"2026-01-31","tipo":"Ajuste","estado":"Registrado",
                             "detalles":[{"cuenta":{"id":1,"nombre":"Caja"},"cuenta_contable_id":1,"debe":"250.50"},
                                         {"cuenta_contable_id":4,"haber":250.5,"descripcion":"Cierre"},
                                         {"debe":0}]}})"));
        auto* v = f.open(new VerAsientoScreen(*f.service, 5));
        QTRY_VERIFY(v->hasRecord());
        QCOMPARE(v->lines(), QStringList({"ID: 5", "Fecha: 2026-01-31", "Tipo: Ajuste", "Estado: Registrado",
                                          "Descripción: -"}));
        QTableView* t = v->detallesTable();
        QVERIFY(t);
        // The cast is unchecked, so this line has to change if the table is ever given another
        // model or a proxy.
        auto* m = static_cast<RowsTableModel*>(t->model());
        QCOMPARE(m->rowCount(), 3);
        const auto row = [m](int r) {
            QStringList out;
            for (int c = 0; c < m->columnCount(); ++c) out << m->textAt(r, c);
            return out;
        };
        // An amount not sent is "-", never a zero.
        QCOMPARE(row(0), QStringList({"Caja", "250.50", "-", "-"}));
        // Without a name the account's id stands in for it. The number 250.5 is printed as it
        // came, whereas the text "250.50" in the first row keeps its last zero.
        QCOMPARE(row(1), QStringList({"4", "-", "250.5", "Cierre"}));
        // A zero that was sent is shown as "0", which keeps it apart from the credit that was not
        // sent.
        QCOMPARE(row(2), QStringList({"-", "0", "-", "-"}));
        QCOMPARE(t->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(t->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // Column widths settle once the event loop has laid out the table, hence the wait.
        QTRY_VERIFY(t->horizontalHeader()->length() >= 900);
    }

    // A stored line's account: `cuenta_contable_id`, else `cuenta.id`, else `cuenta_id`, as
    // text; amounts as they came, numeric text as its number, missing as 0.
    void storedLines() {
        const Json lineas = asiento_datos::lineasGuardadas(Json::parse(R"({"detalles":[
            {"id":"a7","cuenta_contable_id":5,"cuenta":{"id":6},"cuenta_id":7,"debe":10.5,"haber":"2"},
            {"cuenta":{"id":6},"cuenta_id":7,"debe":"1e2"},
            {"cuenta_id":7,"cuenta_contable_id":null,"descripcion":"Nota"},
            {}]})"));
        // Even an empty object stays a line, so the count matches what was stored.
        QCOMPARE(lineas.size(), size_t(4));
        QCOMPARE(lineas[0]["id"], Json("a7"));
        // The first line carries all three sources, 5, 6 and 7, and the first one wins.
        QCOMPARE(lineas[0]["cuenta_contable_id"], Json("5"));
        QCOMPARE(lineas[0]["debe"], Json(10.5));
        QCOMPARE(lineas[0]["haber"], Json(2));
        QCOMPARE(lineas[1]["cuenta_contable_id"], Json("6"));
        // Exponent text is read as a number here as well: "1e2" is 100.
        QCOMPARE(lineas[1]["debe"], Json(100.0));
        // No id is made up for a line that came without one.
        QVERIFY(!lineas[1].contains("id"));
        // A null counts as absent, so the search goes on to the last source.
        QCOMPARE(lineas[2]["cuenta_contable_id"], Json("7"));
        QCOMPARE(lineas[2]["descripcion"], Json("Nota"));
        // With no source at all the account stays null rather than an empty text or zero.
        QVERIFY(lineas[3]["cuenta_contable_id"].is_null());
        QCOMPARE(lineas[3]["haber"], Json(0));
    }

    // Totals on exact units: noise of binary sums neither shows nor decides.
    void totals() {
        Json lineas = Json::array();
        // Added as doubles, ten times 0.1 gives 0.9999999999999999, which would show a false
        // difference from the single 1.0 on the other side.
        for (int i = 0; i < 10; ++i) lineas.push_back({{"debe", 0.1}, {"haber", 0}});
        lineas.push_back({{"debe", 0}, {"haber", 1.0}});
        const asiento_datos::Totales t = asiento_datos::totales(lineas);
        // The unit is the cent: ten amounts of 10 make 100, which is printed as 1.00.
        QCOMPARE(t.debe, std::int64_t(100));
        QCOMPARE(t.haber, std::int64_t(100));
        QCOMPARE(asiento_datos::textoTotales(t), QStringLiteral("Debe: 1.00 | Haber: 1.00"));
        // Halves go away from zero on both signs: -0.005 gives -0.01. The double nearest to 2.675
        // lies slightly below it, so 2.68 shows that the decimal value decides and not the binary
        // one.
        QCOMPARE(asiento_datos::textoTotales(asiento_datos::totales(Json::array({{{"debe", -0.005}, {"haber", 2.675}}}))),
                 QStringLiteral("Debe: -0.01 | Haber: 2.68"));
    }
};

// The include after this line supplies the meta-object code that a Q_OBJECT class defined in a
// .cpp file needs, and it has to follow the class.
VOK_TEST(AsientosScreensTest)

#include "asientos_screens_tests.moc"

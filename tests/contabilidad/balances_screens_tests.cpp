/*
 * Checks the screens for a balance, a record whose main field is free JSON edited and shown as
 * indented text. The same printed form fills the edit form and the read-only box of the view, and
 * a save parses the text again before it is sent, so the tests follow key order, number kinds and
 * letters through that round trip. Screen tests register replies, open a screen, wait for the load
 * and then compare posts, toasts and routes. Text that does not parse, or a form whose load
 * failed, must send nothing.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "screens/contabilidad/balance_datos.h"
#include "screens/contabilidad/balances_screens.h"
#include "services/balances_service.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"
#include "widgets/form_field_row.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

using BalancesFixture = vok::test::ScreenFixture<BalancesService>;
const QSet<QString> kBalancesTodo = {"balances.ver", "balances.crear", "balances.editar", "balances.eliminar"};

}  // namespace

class BalancesScreensTest : public QObject {
    Q_OBJECT
private slots:
    // The data as the forms and the view print it.
    void printed_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("text");
        // Key b stays before a, so the order is the one received and not alphabetical. The real
        // 1.0 keeps its decimal, the letter is not escaped, and empty containers stay on one line.
        QTest::newRow("order, reals, letters") << QByteArray(R"({"datos":{"b":1.0,"a":["ñ"],"c":{},"d":[]}})")
                                               << "{\n  \"b\": 1.0,\n  \"a\": [\n    \"ñ\"\n  ],\n  \"c\": {},\n  \"d\": []\n}";
        // Missing and null data both print as an empty object, so the form starts from text that
        // can be saved as it is.
        QTest::newRow("missing") << QByteArray(R"({"id":1})") << "{}";
        QTest::newRow("null") << QByteArray(R"({"datos":null})") << "{}";
        // The quotes are part of the output: without them the text would not parse again as JSON.
        QTest::newRow("a text") << QByteArray(R"({"datos":"hola"})") << "\"hola\"";
        QTest::newRow("a number") << QByteArray(R"({"datos":5})") << "5";
    }
    void printed() {
        QFETCH(QByteArray, record);
        QFETCH(QString, text);
        QCOMPARE(balance_datos::texto(Json::parse(record.toStdString())), text);
    }

    // What a save sends for the data text, or the toast that stops it.
    void dataText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("datos");  // empty: refused
        // A blank field is sent as an empty object, while the word null two rows below is valid
        // JSON and goes out as null.
        QTest::newRow("blank") << "   " << QByteArray("{}");
        // The text is parsed and written again before sending, which is why the space after the
        // comma disappears.
        QTest::newRow("a list") << "[1, 2]" << QByteArray("[1,2]");
        QTest::newRow("a number") << " 5 " << QByteArray("5");
        QTest::newRow("null") << "null" << QByteArray("null");
        QTest::newRow("kinds kept") << R"({"x":1.0,"y":2})" << QByteArray(R"({"x":1.0,"y":2})");
        QTest::newRow("single quotes") << "{'a':1}" << QByteArray();
        QTest::newRow("trailing comma") << R"({"a":1,})" << QByteArray();
        // The brackets match, so the text is well formed and is refused for its depth alone.
        QTest::newRow("too deep") << QString(100000, QLatin1Char('[')) + QString(100000, QLatin1Char(']')) << QByteArray();
    }
    void dataText() {
        QFETCH(QString, text);
        QFETCH(QByteArray, datos);
        BalancesFixture f(kBalancesTodo);
        // The reply is a bare text and not a record. The success status is enough for the form to
        // report the balance as created.
        f.backend.onJson("POST", "/api/balances/store", "guardado");
        auto* s = f.open(new CrearBalanceScreen(*f.service, QDate(2026, 3, 9)));
        QCOMPARE(s->lineEdit("fecha")->text(), QStringLiteral("2026-03-09"));
        QCOMPARE(s->textEdit("datos")->toPlainText(), QStringLiteral("{}"));
        s->lineEdit("tipo")->setText(QStringLiteral(" General "));
        s->textEdit("datos")->setPlainText(text);
        s->saveButton()->click();
        // Empty bytes can mark the refused rows because no accepted text produces them: even a
        // blank field sends "{}".
        if (datos.isEmpty()) {
            QTRY_COMPARE(f.lastToast(), QStringLiteral("JSON inválido en \"datos\""));
            QVERIFY(f.lastToastIsError());
            QVERIFY(s->saveButton()->isEnabled());
            // The toast appears first, so some time is left for a post that should not follow it.
            QTest::qWait(50);
            QVERIFY(f.posts("/api/balances/store").isEmpty());
            // The rejected text stays exactly as typed, so the user can correct it.
            QCOMPARE(s->textEdit("datos")->toPlainText(), text);
            return;
        }
        QTRY_COMPARE(f.posts("/api/balances/store").size(), 1);
        // The expected body is joined from pieces, with the data last and as JSON, not as a quoted
        // text. The type has lost the spaces typed around it.
        QCOMPARE(f.posts("/api/balances/store")[0].body,
                 QByteArray(R"({"tipo":"General","fecha":"2026-03-09","datos":)") + datos + "}");
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Balance creado"));
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/balances"));
    }

    // The edit form loads the printed data; after a failed load it sends nothing.
    void editLoadsAndRefusesAfterAFailure() {
        BalancesFixture f(kBalancesTodo);
        f.backend.onJson("GET", "/api/balances/1",
                         {{"data", {{"id", 1}, {"tipo", "General"}, {"fecha", "2025-12-31"}, {"datos", {{"b", 1.0}}}}}});
        f.backend.onJson("GET", "/api/balances/2", {{"message", "Caído"}}, 500);
        f.backend.onJson("POST", "/api/balances/update/1", {{"ok", true}});
        auto* s = f.open(new EditarBalanceScreen(*f.service, 1));
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->textEdit("datos")->toPlainText(), QStringLiteral("{\n  \"b\": 1.0\n}"));
        QCOMPARE(s->saveButton()->text(), QStringLiteral("Actualizar"));
        // Saved without a change, so the body shows what printing and parsing alone do to the
        // data: 1.0 stays a real number.
        s->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/balances/update/1").size(), 1);
        QCOMPARE(f.posts("/api/balances/update/1")[0].body,
                 QByteArray(R"({"tipo":"General","fecha":"2025-12-31","datos":{"b":1.0}})"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Balance actualizado"));

        auto* t = f.open(new EditarBalanceScreen(*f.service, 2));
        QTRY_VERIFY(!t->isLoading());
        QCOMPARE(f.lastToast(), QStringLiteral("Error al cargar: Caído"));
        QVERIFY(t->retryButton()->isVisible());
        QVERIFY(!t->saveButton()->isVisible());
        // The required fields are filled by hand, so an empty field cannot be the reason why
        // nothing is sent.
        t->lineEdit("tipo")->setText(QStringLiteral("General"));
        t->lineEdit("fecha")->setText(QStringLiteral("2025-12-31"));
        // A hidden button still reacts to click() while it is enabled, so this checks the save
        // itself and not just that the button is out of sight.
        t->saveButton()->click();
        QTest::qWait(100);
        QVERIFY(f.posts("/api/balances/update/2").isEmpty());
        // "Reintentar" reads again; the loaded form saves.
        f.backend.replaceJson("GET", "/api/balances/2", {{"id", 2}, {"tipo", "Cierre"}, {"fecha", "2026-01-31"}});
        f.backend.onJson("POST", "/api/balances/update/2", {{"ok", true}});
        t->retryButton()->click();
        QTRY_VERIFY(t->saveButton()->isVisible());
        // The reload replaces the "General" typed after the failure with the stored type.
        QCOMPARE(t->lineEdit("tipo")->text(), QStringLiteral("Cierre"));
        QCOMPARE(t->textEdit("datos")->toPlainText(), QStringLiteral("{}"));
        t->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/balances/update/2").size(), 1);
        QCOMPARE(f.posts("/api/balances/update/2")[0].body,
                 QByteArray(R"({"tipo":"Cierre","fecha":"2026-01-31","datos":{}})"));
    }

    // The view: the lines with "-" only for what is missing, the data in its box in the
    // order received.
    void viewShowsTheData() {
        BalancesFixture f(kBalancesTodo);
        f.backend.onJson("GET", "/api/balances/7",
                         {{"data", {{"id", 7}, {"tipo", ""}, {"datos", Json::parse(R"({"b":1.0,"a":["ñ"]})")}}}});
        auto* s = f.open(new VerBalanceScreen(*f.service, 7));
        QTRY_VERIFY(s->hasRecord());
        // An empty type was sent, so it is shown as empty. The date was not sent at all and gets
        // the dash.
        QCOMPARE(s->lines(), QStringList({"ID: 7", "Tipo: ", "Fecha: -"}));
        QVERIFY(s->datosBox());
        const QString text = s->datosBox()->toPlainText();
        QCOMPARE(text, QStringLiteral("{\n  \"b\": 1.0,\n  \"a\": [\n    \"ñ\"\n  ]\n}"));
        QVERIFY(s->datosBox()->isReadOnly());
        // Read-only text must still be selectable, so the data can be copied.
        QVERIFY(s->datosBox()->textInteractionFlags() & Qt::TextSelectableByMouse);
        QCOMPARE(s->volverButton()->property("variant").toString(), QStringLiteral("outlined"));
    }

    // A failed read shows its error in place, and "Reintentar" reads again.
    void viewRetries() {
        BalancesFixture f(kBalancesTodo);
        f.backend.onJson("GET", "/api/balances/3", {{"message", "Caído"}}, 500);
        auto* s = f.open(new VerBalanceScreen(*f.service, 3));
        // The label may not exist before the failure, so the condition tests the pointer before it
        // asks for visibility.
        QTRY_VERIFY(s->loadErrorLabel() && s->loadErrorLabel()->isVisible());
        QCOMPARE(s->loadErrorLabel()->text(), QStringLiteral("Error al cargar: Caído"));
        QCOMPARE(f.lastToast(), QStringLiteral("Error al cargar: Caído"));
        QVERIFY(s->backButton()->isVisible());
        f.backend.clearOverrides();
        f.backend.replaceJson("GET", "/api/balances/3", {{"id", 3}, {"tipo", "General"}});
        s->retryButton()->click();
        QTRY_VERIFY(s->hasRecord());
        // value() gives an empty text when the list is too short, so a missing line fails the
        // comparison instead of stopping the run.
        QCOMPARE(s->lines().value(1), QStringLiteral("Tipo: General"));
        QCOMPARE(s->datosBox()->toPlainText(), QStringLiteral("{}"));
    }

    // A megabyte of data is shown whole.
    void viewShowsAMegabyte() {
        Json cuentas = Json::array();
        // An entry takes roughly 95 bytes once indented, so 12000 of them come to about 1.1
        // million bytes, above the limit checked below.
        for (int i = 0; i < 12000; ++i)
            cuentas.push_back({{"cuenta", "Cuenta de años " + std::to_string(i)}, {"saldo", i * 1.5}, {"ok", true}});
        const Json datos = {{"cuentas", cuentas}};
        BalancesFixture f(kBalancesTodo);
        f.backend.onJson("GET", "/api/balances/8", {{"id", 8}, {"datos", datos}});
        auto* s = f.open(new VerBalanceScreen(*f.service, 8));
        // Parsing and showing this much text can outlast the default five seconds, hence the
        // longer limit.
        QTRY_VERIFY_WITH_TIMEOUT(s->hasRecord(), 15000);
        const QString shown = s->datosBox()->toPlainText();
        QVERIFY2(shown.toUtf8().size() > 1000000, qPrintable(QString::number(shown.toUtf8().size())));
        // Comparing with the whole printed value catches a cut in the middle or at the end, which
        // the size check alone would miss.
        QCOMPARE(shown, QString::fromStdString(datos.dump(2)));
    }
};

VOK_TEST(BalancesScreensTest)

#include "balances_screens_tests.moc"

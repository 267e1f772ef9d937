/*
 * Checks how hours and dates are read and written as text, and how a record form's time tiles
 * behave from opening the picker to saving. The form tests build a small configuration whose load
 * and save steps are lambdas, so the values handed over land in a shared Json instead of going
 * through a service. The picker is answered by a timer that must be started before the tile is
 * clicked. After that the tests wait for the tile text or the captured time to change.
 */
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

#include "core/record_values.h"
#include "services/beneficios_service.h"
#include "support/json_metatype.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"
#include "widgets/choice_field.h"
#include "widgets/records/record_form_screen.h"
#include "widgets/time_picker_dialog.h"

namespace {

// Runs `onDialog` on the time picker once it shows.
void horaAlAbrir(std::function<void(TimePickerDialog*)> onDialog) {
    // The callback is copied into the timer because this function returns long before it fires.
    // Callers capture locals by reference, so they must stay in scope until the timer has run. If
    // no picker is visible after 80 ms nothing is called, and the wait in the test runs out.
    QTimer::singleShot(80, [onDialog] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TimePickerDialog*>(w); d && d->isVisible()) onDialog(d);
    });
}

// A form with an entry and an exit time; its saves hand their values to `sent`.
RecordFormConfig horaFormulario(std::shared_ptr<Json> sent, std::optional<Json> registro = std::nullopt) {
    // The entry field sets no opening hour and the exit field sets 17:00, so the tests can tell
    // the default from a configured one.
    RecordFormConfig c;
    RecordField entrada{RecordField::Kind::Time, "entrada", QStringLiteral("Hora entrada")};
    entrada.marcador = QStringLiteral("-");
    RecordField salida{RecordField::Kind::Time, "salida", QStringLiteral("Hora salida")};
    salida.marcador = QStringLiteral("-");
    salida.horaInicial = QTime(17, 0);
    c.campos = {entrada, salida};
    c.textos.tituloCrear = QStringLiteral("Nueva cosa");
    c.rutaLista = QStringLiteral("/cosas");
    // Captures live in the lambda object and not in the coroutine's frame. The body never
    // suspends, so it has finished using them by the time the call returns.
    c.guardado.crear = [sent](Json v) -> QCoro::Task<Json> {
        *sent = v;
        co_return Json::object();
    };
    c.guardado.actualizar = [sent](qint64, Json v) -> QCoro::Task<Json> {
        *sent = v;
        co_return Json::object();
    };
    // The loader is set only when a record is given, and holds its own copy of it.
    if (registro) c.obtener = [r = *registro](qint64) -> QCoro::Task<Json> { co_return r; };
    return c;
}

}  // namespace

// The first two tests call the text helpers directly; the others go through a whole form screen.
class RrhhKitHoraTest : public QObject {
    Q_OBJECT
private slots:
    void parseTime_data() {
        QTest::addColumn<Json>("value");
        QTest::addColumn<int>("hora");  // -1: none
        QTest::addColumn<int>("minuto");
        QTest::newRow("seconds ignored") << Json("08:30:00") << 8 << 30;
        QTest::newRow("one digit each") << Json("8:5") << 8 << 5;
        QTest::newRow("blanks around") << Json(" 17:00 ") << 17 << 0;
        // Reading checks the shape and not the clock: 25 and 70 come back as they are.
        // storedTimesLoadAsTheyRead relies on this.
        QTest::newRow("no range test") << Json("25:70") << 25 << 70;
        QTest::newRow("no colon") << Json("0830") << -1 << 0;
        QTest::newRow("empty") << Json("") << -1 << 0;
        QTest::newRow("blanks") << Json("  ") << -1 << 0;
        QTest::newRow("null") << Json() << -1 << 0;
        QTest::newRow("minute no number") << Json("8:xx") << -1 << 0;
        QTest::newRow("hour no number") << Json("h:30") << -1 << 0;
        // A number is refused even though its digits could look like a time; the value has to be
        // text with a colon.
        QTest::newRow("a number") << Json(830) << -1 << 0;
    }
    void parseTime() {
        QFETCH(Json, value);
        QFETCH(int, hora);
        QFETCH(int, minuto);
        const std::optional<record_values::HoraMinuto> h = record_values::parseTime(value);
        // A negative hour marks the rows that must give nothing; their minute column is not looked
        // at.
        if (hora < 0) {
            QVERIFY(!h);
            return;
        }
        QVERIFY(h);
        QCOMPARE(h->hora, hora);
        QCOMPARE(h->minuto, minuto);
        // Writing pads both parts to two digits: "8:5" is read as 8 and 5 and written "08:05", and
        // 25 and 70 become "25:70".
        QCOMPARE(record_values::horaTexto(*h), QStringLiteral("%1:%2").arg(hora, 2, 10, QLatin1Char('0')).arg(minuto, 2, 10, QLatin1Char('0')));
    }

    void fechaNumerica_data() {
        QTest::addColumn<Json>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("iso") << Json("1990-05-01") << "01/05/1990";
        // 23:30 at six hours behind UTC is 05:30 UTC on the next day, so the day shown is the 2nd.
        QTest::newRow("iso zoned to UTC") << Json("1990-05-01T23:30:00-06:00") << "02/05/1990";
        // The day comes first: 5-1-1990 is 5 January, and both parts are padded to two digits.
        QTest::newRow("dashes") << Json("5-1-1990") << "05/01/1990";
        QTest::newRow("slashes") << Json("15/1/1990") << "15/01/1990";
        QTest::newRow("two-digit year") << Json("01/05/90") << "01/05/90";
        // Text that is no date comes back with its blanks, unlike the Dia format, which trims it.
        QTest::newRow("free text untrimmed") << Json(" ayer ") << " ayer ";
        QTest::newRow("null") << Json() << "";
    }
    void fechaNumerica() {
        QFETCH(Json, value);
        QFETCH(QString, shown);
        QCOMPARE(record_values::fechaTexto(value, record_values::FormatoFecha::DiaONumerica), shown);
    }

    // Empty tiles read "-" and open on their own hour; a pick shows and sends "HH:mm";
    // cancelling keeps what was held.
    void timeTilesPick() {
        auto sent = std::make_shared<Json>();
        vok::test::ScreenFixture<BeneficiosService> f({});
        auto* s = f.open(new RecordFormScreen(horaFormulario(sent), std::nullopt));
        QCOMPARE(s->timeTile("entrada")->text(), QStringLiteral("-"));
        QCOMPARE(s->timeTile("entrada")->accessibleName(), QStringLiteral("Hora entrada"));
        QTime opened;
        horaAlAbrir([&](TimePickerDialog* d) {
            opened = d->timeEdit()->time();
            d->timeEdit()->setTime(QTime(8, 30));
            d->acceptButton()->click();
        });
        s->timeTile("entrada")->click();
        QTRY_COMPARE(s->timeTile("entrada")->text(), QStringLiteral("08:30"));
        // With nothing held and no hour configured, the picker opens at 08:00.
        QCOMPARE(opened, QTime(8, 0));
        horaAlAbrir([&](TimePickerDialog* d) {
            opened = d->timeEdit()->time();
            d->cancelButton()->click();
        });
        s->timeTile("salida")->click();
        QTRY_COMPARE(opened, QTime(17, 0));
        // The time is captured before cancel is pressed, so the pause lets the closing dialog
        // finish before the tile is checked.
        QTest::qWait(50);
        QCOMPARE(s->timeTile("salida")->text(), QStringLiteral("-"));
        horaAlAbrir([&](TimePickerDialog* d) {
            opened = d->timeEdit()->time();
            d->cancelButton()->click();
        });
        s->timeTile("entrada")->click();
        // Once a time is held, the picker opens on it and no longer on the default.
        QTRY_COMPARE(opened, QTime(8, 30));
        s->saveButton()->click();
        QTRY_COMPARE(sent->value("entrada", Json()), Json("08:30"));
        // The field left empty is sent as a key with null; it is not left out.
        QVERIFY(sent->at("salida").is_null());
    }

    // A stored "25:70" is held and sent as it came (its picker opens where an empty one
    // does); a time that does not read leaves the tile empty.
    void storedTimesLoadAsTheyRead() {
        auto sent = std::make_shared<Json>();
        vok::test::ScreenFixture<BeneficiosService> f({});
        // The id makes this an edit form, so the loader supplies the record, and saving goes
        // through the update lambda.
        auto* s = f.open(new RecordFormScreen(horaFormulario(sent, Json{{"entrada", "25:70"}, {"salida", "0830"}}), 3));
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->timeTile("entrada")->text(), QStringLiteral("25:70"));
        QCOMPARE(s->timeTile("salida")->text(), QStringLiteral("-"));
        QTime opened;
        horaAlAbrir([&](TimePickerDialog* d) {
            opened = d->timeEdit()->time();
            d->cancelButton()->click();
        });
        s->timeTile("entrada")->click();
        // 25:70 is no valid QTime, so the picker falls back to the field's opening hour, 08:00,
        // while the tile goes on showing the stored text.
        QTRY_COMPARE(opened, QTime(8, 0));
        QTest::qWait(50);
        s->saveButton()->click();
        QTRY_COMPARE(sent->value("entrada", Json()), Json("25:70"));
        QVERIFY(sent->at("salida").is_null());
    }

    // Without the arrow the title stands as the heading; a save that goes to the list
    // goes there even when the other ways out step back.
    void headingAndSaveToList() {
        auto sent = std::make_shared<Json>();
        vok::test::ScreenFixture<BeneficiosService> f({});
        RecordFormConfig c = horaFormulario(sent);
        c.botones.flecha = RecordFormConfig::Flecha::Ninguna;
        // The two settings pull in different directions on purpose: cancel steps back, while a
        // save goes to the list route.
        c.volverAtras = true;
        c.guardado.vaALista = true;
        f.nav.history = true;
        auto* s = f.open(new RecordFormScreen(c, std::nullopt));
        QVERIFY(!s->backButton()->isVisible());
        QCOMPARE(s->title(), QStringLiteral("Nueva cosa"));
        s->cancelButton()->click();
        QCOMPARE(f.nav.pops, 1);
        s->saveButton()->click();
        QTRY_COMPARE(f.nav.gone, QStringList({"/cosas"}));
        // Still one, from the cancel: the save did not step back as well.
        QCOMPARE(f.nav.pops, 1);
    }
};

// The moc output is included last because it needs the full definition of the Q_OBJECT class
// above.
VOK_TEST(RrhhKitHoraTest)

#include "rrhh_kit_hora_tests.moc"

/*
 * Tests the helpers that unwrap replies, read ids, format dates and build queries, then the
 * generic record form with its date tiles, required choice, option lists and failed loads, and
 * finally what a benefit's edit form shows for loosely typed records. The form tests supply load
 * and save steps as coroutine lambdas and share flags and results with them through shared
 * pointers, so a test can make a read fail first and succeed on retry. Short sleeps in the loaders
 * make them finish in the event loop, so the tests wait for the loading state to end before
 * checking anything.
 */
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include "core/http_client.h"
#include "core/record_replies.h"
#include "core/record_values.h"
#include "models/json_readers.h"
#include "screens/rrhh/beneficios/beneficios_screens.h"
#include "services/beneficios_service.h"
#include "support/json_metatype.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"
#include "widgets/choice_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/form_field_row.h"
#include "widgets/records/record_form_screen.h"
#include "widgets/retry_bar.h"

namespace {

// Builds a record wrapped in the given number of "data" envelopes: 0 gives {"id":3} and 2 gives
// {"data":{"data":{"id":3}}}.
Json kitNiveles(int levels) {
    Json j = {{"id", 3}};
    for (int i = 0; i < levels; ++i) j = Json{{"data", j}};
    return j;
}

// Runs `onDialog` on the date picker once it shows (the test then awaits the pick).
void kitAlAbrirFecha(std::function<void(DatePickerDialog*)> onDialog) {
    // The timer has to be started before the tile is clicked, and locals captured by reference
    // must outlive it. The visibility test skips a picker that was closed earlier but not yet
    // deleted.
    QTimer::singleShot(80, [onDialog] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<DatePickerDialog*>(w); d && d->isVisible()) onDialog(d);
    });
}

// A form with two date tiles and a required choice; saves hand their values to `sent`.
RecordFormConfig kitFormulario(std::shared_ptr<Json> sent, std::optional<Json> registro = std::nullopt) {
    RecordFormConfig c;
    RecordField inicio{RecordField::Kind::Tile, "inicio", QStringLiteral("Fecha inicio *")};
    inicio.marcador = QStringLiteral("Seleccione");
    RecordField fin{RecordField::Kind::Tile, "fin", QStringLiteral("Fecha fin")};
    fin.marcador = QStringLiteral("Opcional");
    // Names the field whose date this picker opens on, so an end date starts from the chosen start
    // date.
    fin.abreEn = "inicio";
    RecordField tipo{RecordField::Kind::Choice, "tipo", QStringLiteral("Tipo")};
    tipo.opciones = {QStringLiteral("A"), QStringLiteral("B")};
    // Setting this text makes the choice required; it is also the error shown on its row.
    tipo.eleccionRequerida = QStringLiteral("Seleccione un tipo");
    c.campos = {inicio, fin, tipo};
    c.rutaLista = QStringLiteral("/cosas");
    c.guardado.crear = [sent](Json v) -> QCoro::Task<Json> {
        *sent = v;
        co_return Json::object();
    };
    c.guardado.actualizar = [sent](qint64, Json v) -> QCoro::Task<Json> {
        *sent = v;
        co_return Json::object();
    };
    // Without a record the form has no loader, which is enough for the create cases. The record is
    // copied into the lambda.
    if (registro) c.obtener = [r = *registro](qint64) -> QCoro::Task<Json> { co_return r; };
    return c;
}

}  // namespace

// Plain function tests: no screen, no fixture and no request.
class RrhhKitCoreTest : public QObject {
    Q_OBJECT
private slots:
    void unwrap_data() {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<Json>("record");  // null: refused
        const Json rec = {{"id", 3}};
        // Envelopes of different kinds may be nested: "data" is opened first, then the "contrato"
        // key that the caller names.
        QTest::newRow("data, contrato") << Json{{"data", {{"contrato", rec}}}} << rec;
        QTest::newRow("one-element list") << Json::array({rec}) << rec;
        QTest::newRow("result") << Json{{"result", rec}} << rec;
        // A null under "data" does not end the search; the named key beside it is tried next.
        QTest::newRow("null data skipped") << Json{{"data", nullptr}, {"contrato", rec}} << rec;
        QTest::newRow("list in data in list") << Json::array({Json{{"data", Json::array({rec})}}}) << rec;
        // A list is opened only when it has exactly one element. With two there is no telling
        // which record is meant, so the reply is refused, as is an empty list.
        QTest::newRow("two records") << Json::array({rec, rec}) << Json();
        QTest::newRow("empty list") << Json::array() << Json();
        QTest::newRow("text") << Json("ok") << Json();
        // Nine levels stop after eight, on the last envelope, without an error.
        QTest::newRow("nine data levels") << kitNiveles(9) << kitNiveles(1);
        // The limit is eight steps: eight envelopes open fully to the record, while nine leave one
        // closed, which equals kitNiveles(1).
        QTest::newRow("eight data levels") << kitNiveles(8) << rec;
    }
    void unwrap() {
        QFETCH(Json, reply);
        QFETCH(Json, record);
        // A null in the record column marks a reply that must be refused with this very message.
        // Any other exception type would escape the catch and fail the test.
        if (record.is_null()) {
            try {
                record_replies::registroEnvuelto(reply, "contrato");
                QFAIL("accepted");
            } catch (const JsonReadError& e) {
                QCOMPARE(e.text(), QStringLiteral("Respuesta no es un objeto JSON"));
            }
            return;
        }
        // Of the accepted replies, just the one with a null "data" has "contrato" at its top
        // level, so the check after this one runs for that row. Asked for "planilla", the
        // unwrapping must not open "contrato".
        QCOMPARE(record_replies::registroEnvuelto(reply, "contrato"), record);
        // The payrolls' key is another.
        if (reply.contains("contrato")) QVERIFY(record_replies::desenvolver(reply, "planilla") != record);
    }

    void parseId_data() {
        QTest::addColumn<Json>("value");
        QTest::addColumn<qint64>("id");  // -1: none
        QTest::newRow("7") << Json(7) << qint64(7);
        QTest::newRow("\"7\"") << Json("7") << qint64(7);
        // Numbers lose their fraction towards zero, so 7.9 gives 7 and -7.9 gives -7 rather than
        // -8.
        QTest::newRow("7.9") << Json(7.9) << qint64(7);
        QTest::newRow("-7.9") << Json(-7.9) << qint64(-7);
        // Text is stricter than a number: "7.5" is refused although the number 7.9 is accepted.
        // Blanks around whole digits are allowed.
        QTest::newRow("\"7.5\"") << Json("7.5") << qint64(-1);
        QTest::newRow("\" 8 \"") << Json(" 8 ") << qint64(8);
        QTest::newRow("null") << Json() << qint64(-1);
        // A boolean is not taken as 1.
        QTest::newRow("true") << Json(true) << qint64(-1);
        QTest::newRow("object") << Json{{"id", 2}} << qint64(-1);
    }
    void parseId() {
        QFETCH(Json, value);
        QFETCH(qint64, id);
        const std::optional<qint64> got = record_replies::parseId(value);
        // No id is folded into -1 for the comparison, so a row whose real id is -1 could not be
        // told apart from a refusal.
        QCOMPARE(got.value_or(-1), id);
    }

    void fechaTexto_data() {
        QTest::addColumn<Json>("value");
        QTest::addColumn<QString>("dia");
        QTest::newRow("date") << Json("2025-12-31") << "31/12/2025";
        QTest::newRow("trimmed date") << Json(" 2025-01-15 ") << "15/01/2025";
        // 23:30 at six hours behind UTC is 05:30 UTC on 1 January, so both the day and the year
        // change.
        QTest::newRow("offset to UTC") << Json("2025-12-31T23:30:00-06:00") << "01/01/2026";
        // Without a zone nothing is shifted, and the day stays as written even this late in the
        // evening.
        QTest::newRow("no zone, as written") << Json("2025-12-31 23:30:00") << "31/12/2025";
        QTest::newRow("free text") << Json("  mañana ") << "mañana";
        QTest::newRow("blank") << Json("   ") << "";
        QTest::newRow("null") << Json() << "";
    }
    void fechaTexto() {
        QFETCH(Json, value);
        QFETCH(QString, dia);
        QCOMPARE(record_values::fechaTexto(value, record_values::FormatoFecha::Dia), dia);
    }
    // One UTC value in two more formats: DiaHora keeps the hour 15:20 unshifted, and Iso drops the
    // time and puts the year first.
    void fechaTextoModes() {
        const Json v = "2025-03-02T15:20:00Z";
        QCOMPARE(record_values::fechaTexto(v, record_values::FormatoFecha::DiaHora), QStringLiteral("02/03/2025 15:20"));
        QCOMPARE(record_values::fechaTexto(v, record_values::FormatoFecha::Iso), QStringLiteral("2025-03-02"));
    }

    // A null value sends the bare key; an empty one "key="; queryText keeps "key=".
    void bareQueryKey() {
        // resolve() only builds the URL, so nothing has to be listening at the base address.
        HttpClient client(QStringLiteral("http://127.0.0.1:1"));
        // Qt tells a null QString from an empty one, and the query depends on it: QString() gives
        // the bare key and "" gives the key with an equals sign.
        QCOMPARE(client.resolve("/m", {{"empleado_id", QString()}}).query(QUrl::FullyEncoded), QStringLiteral("empleado_id"));
        QCOMPARE(client.resolve("/m", {{"empleado_id", QStringLiteral("")}}).query(QUrl::FullyEncoded),
                 QStringLiteral("empleado_id="));
        // queryText turns the null string into an empty one. The pairs also keep the order in
        // which they were given, "q" before "a".
        QCOMPARE(client.resolve("/m", {{"q", queryText(QString())}, {"a", "1"}}).query(QUrl::FullyEncoded),
                 QStringLiteral("q=&a=1"));
    }
};

// Each test changes a copy of the same small form configuration, so what a test sets up
// differently is visible in its first lines.
class RrhhKitFormTest : public QObject {
    Q_OBJECT
private slots:
    // The picker spans 1 January twenty years either side of the injected today; the end
    // opens on the start date; both go as "yyyy-MM-dd".
    void tilesPickWithinTheirRange() {
        auto sent = std::make_shared<Json>();
        vok::test::ScreenFixture<BeneficiosService> f({});
        auto* s = f.open(new RecordFormScreen(kitFormulario(sent), std::nullopt));
        // Today is fixed before a picker opens, because both the opening day and the range derive
        // from it: 2025 gives 2005-01-01 to 2045-01-01.
        s->setHoy(QDate(2025, 6, 10));
        QCOMPARE(s->tile("inicio")->text(), QStringLiteral("Seleccione"));
        QCOMPARE(s->tile("fin")->text(), QStringLiteral("Opcional"));
        QCOMPARE(s->tile("inicio")->accessibleName(), QStringLiteral("Fecha inicio *"));
        QDate opened, minimum, maximum;
        // The opening state is captured before the selection changes; read afterwards, it would
        // show the picked day.
        kitAlAbrirFecha([&](DatePickerDialog* d) {
            opened = d->calendar()->selectedDate();
            minimum = d->calendar()->minimumDate();
            maximum = d->calendar()->maximumDate();
            d->calendar()->setSelectedDate(QDate(2025, 1, 15));
            d->acceptButton()->click();
        });
        s->tile("inicio")->click();
        QTRY_COMPARE(s->tile("inicio")->text(), QStringLiteral("2025-01-15"));
        QCOMPARE(opened, QDate(2025, 6, 10));
        QCOMPARE(minimum, QDate(2005, 1, 1));
        QCOMPARE(maximum, QDate(2045, 1, 1));
        kitAlAbrirFecha([&](DatePickerDialog* d) {
            opened = d->calendar()->selectedDate();
            d->cancelButton()->click();
        });
        s->tile("fin")->click();
        // The end date opens on the 15 January just picked for the start, and not on today's 10
        // June.
        QTRY_COMPARE(opened, QDate(2025, 1, 15));
        QTest::qWait(50);
        // Cancelling leaves the field without a date, which the save below sends as null.
        QVERIFY(!s->fecha("fin"));
        // The choice is required, so without this value the save would stop at its check and
        // nothing would be sent.
        s->choice("tipo")->setValue(Json("A"));
        s->saveButton()->click();
        QTRY_COMPARE(sent->value("inicio", Json()), Json("2025-01-15"));
        QVERIFY(sent->at("fin").is_null());
    }

    // A stored date outside the range is sent as it is; the picker opens at the range's
    // nearest day, and cancelling keeps the stored date.
    void heldDateOutsideTheRangeIsKept() {
        auto sent = std::make_shared<Json>();
        vok::test::ScreenFixture<BeneficiosService> f({});
        // The id makes it an edit form. The start date is stored with a time and loses it on
        // loading; the end is no date at all, so its tile stays empty.
        auto* s = f.open(new RecordFormScreen(
            kitFormulario(sent, Json{{"inicio", "1990-05-04T00:00:00Z"}, {"fin", "no es fecha"}, {"tipo", "B"}}), 4));
        s->setHoy(QDate(2025, 6, 10));
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->tile("inicio")->text(), QStringLiteral("1990-05-04"));
        QCOMPARE(s->tile("fin")->text(), QStringLiteral("Opcional"));
        QDate opened;
        kitAlAbrirFecha([&](DatePickerDialog* d) {
            opened = d->calendar()->selectedDate();
            d->cancelButton()->click();
        });
        // Calls the picker directly instead of through the tile. The returned task is kept in a
        // local so that it lives through the waits below.
        auto pick = s->elegirFecha("inicio");
        // 4 May 1990 lies before the range, so the picker opens on its first day, 2005-01-01. That
        // is merely where it opens; the held date does not move.
        QTRY_COMPARE(opened, QDate(2005, 1, 1));
        QTest::qWait(50);
        QCOMPARE(s->fecha("inicio"), std::optional<QDate>(QDate(1990, 5, 4)));
        s->saveButton()->click();
        QTRY_COMPARE(sent->value("inicio", Json()), Json("1990-05-04"));
    }

    void choiceRequiredMessage() {
        auto sent = std::make_shared<Json>();
        vok::test::ScreenFixture<BeneficiosService> f({});
        auto* s = f.open(new RecordFormScreen(kitFormulario(sent), std::nullopt));
        s->saveButton()->click();
        // The error is set during the click. The short wait that follows gives a wrong save time
        // to show up in "sent", which must stay null.
        QCOMPARE(s->row("tipo")->error(), QStringLiteral("Seleccione un tipo"));
        QTest::qWait(30);
        QVERIFY(sent->is_null());
    }

    // Lists first, then the record; both reach the form at once, and a failed record
    // read hands over no lists.
    void optionsBeforeTheRecord() {
        // The same load runs twice, once with a good record and once with a failing one, so the
        // two outcomes can be compared line by line.
        for (const bool recordFails : {false, true}) {
            auto sent = std::make_shared<Json>();
            auto order = std::make_shared<QStringList>();
            RecordFormConfig c = kitFormulario(sent);
            c.listas.cuando = RecordFormConfig::CargaOpciones::JuntoConElRegistro;
            c.listas.leer = [order]() -> QCoro::Task<Json> {
                // This body suspends, and its captures live in the lambda object, so that object
                // has to stay alive until the coroutine ends. The same holds for the loader below.
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
                order->append("lists");
                co_return Json{{"tipos", {"A"}}};
            };
            c.obtener = [order, recordFails](qint64) -> QCoro::Task<Json> {
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
                order->append("record");
                if (recordFails) throw JsonReadError(QStringLiteral("caído"));
                co_return Json{{"tipo", "A"}};
            };
            vok::test::ScreenFixture<BeneficiosService> f({});
            auto* s = new RecordFormScreen(c, 2);
            // The spies are attached before the screen is opened, since a signal sent before a spy
            // exists is not counted.
            QSignalSpy lists(s, &RecordFormScreen::opcionesCargadas);
            QSignalSpy record(s, &RecordFormScreen::registroCargado);
            f.open(s);
            QTRY_VERIFY(!s->isLoading());
            QCOMPARE(*order, QStringList({"lists", "record"}));
            // The order above shows that the lists were read in both runs. When the record fails
            // their signal is still held back, so the form is never half filled.
            QCOMPARE(lists.size(), recordFails ? 0 : 1);
            QCOMPARE(record.size(), recordFails ? 0 : 1);
            QCOMPARE(s->loadFailed(), recordFails);
        }
    }

    // A failed edit read shows the kit's failed-load page with the error and
    // "Reintentar", and the form cannot save; a retry that succeeds shows the record and
    // lets it save.
    void aFailedEditReadShowsItsPageUntilARetryLoads() {
        auto sent = std::make_shared<Json>();
        // Shared with the loader, which reads it on each call; changing it later turns the next
        // read into a success.
        auto fails = std::make_shared<bool>(true);
        RecordFormConfig c = kitFormulario(sent);
        c.errorCargar = QStringLiteral("Error al cargar: ");
        c.obtener = [fails](qint64) -> QCoro::Task<Json> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(2));
            if (*fails) throw JsonReadError(json_readers::kInvalidReply);
            co_return Json{{"tipo", "B"}};
        };
        vok::test::ScreenFixture<BeneficiosService> f({});
        auto* s = f.open(new RecordFormScreen(c, 4));
        QTRY_VERIFY(s->loadFailed());
        QVERIFY(s->retryButton()->isVisible());
        // The text shown is the configured prefix followed by the text of the thrown error.
        QCOMPARE(s->loadErrorLabel()->text(), QStringLiteral("Error al cargar: Respuesta inválida del servidor"));
        QVERIFY(!s->saveButton()->isEnabled());
        QVERIFY(!s->saveButton()->isVisible());
        *fails = false;
        // The flag was changed first, so this retry runs the same loader and gets the record.
        s->retryButton()->click();
        QTRY_VERIFY(!s->isLoading() && !s->loadFailed());
        QVERIFY(!s->retryButton()->isVisible());
        QVERIFY(s->saveButton()->isEnabled());
        QCOMPARE(s->choice("tipo")->value(), Json("B"));
    }

    // Option lists that failed are told above the fields with "Reintentar" and keep the
    // form from saving (create and edit alike); once they load, the form saves.
    void failedListsKeepTheFormFromSaving_data() {
        QTest::addColumn<bool>("edit");
        QTest::newRow("create") << false;
        QTest::newRow("edit") << true;
    }
    void failedListsKeepTheFormFromSaving() {
        QFETCH(bool, edit);
        auto sent = std::make_shared<Json>();
        auto fails = std::make_shared<bool>(true);
        // The record matters to the edit row alone; the create row has no id, so nothing is loaded
        // into its fields.
        RecordFormConfig c = kitFormulario(sent, Json{{"tipo", "A"}, {"inicio", "2025-01-02"}});
        c.listas.error = QStringLiteral("Error cargando tipos: ");
        c.listas.leer = [fails]() -> QCoro::Task<Json> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(2));
            if (*fails) throw JsonReadError(json_readers::kInvalidReply);
            co_return Json{{"tipos", {"A"}}};
        };
        vok::test::ScreenFixture<BeneficiosService> f({});
        auto* s = f.open(new RecordFormScreen(c, edit ? std::optional<qint64>(3) : std::nullopt));
        // Failed lists and the end of loading are awaited separately, because an edit form also
        // has its record to read.
        QTRY_VERIFY(s->optionsFailed());
        QTRY_VERIFY(!s->isLoading());
        QVERIFY(s->optionsRetryBar()->isVisible());
        QCOMPARE(s->optionsRetryBar()->error(), QStringLiteral("Error cargando tipos: Respuesta inválida del servidor"));
        // A failed list is not a failed record: the form stays on screen with the bar above it,
        // and the failed-load page does not appear.
        QVERIFY(!s->loadFailed());
        QVERIFY(!s->saveButton()->isEnabled());
        // The fields are filled in first so that a missing value cannot be what stops the save;
        // the failed lists are then the one reason left.
        s->setFecha("inicio", QDate(2025, 1, 2));
        s->choice("tipo")->setValue(Json("A"));
        // Called directly because the button is disabled, to prove that the method itself refuses.
        s->guardar();
        QTest::qWait(20);
        QVERIFY(sent->is_null());
        *fails = false;
        s->optionsRetryBar()->retryButton()->click();
        QTRY_VERIFY(!s->optionsFailed() && s->saveButton()->isEnabled());
        QVERIFY(!s->optionsRetryBar()->isVisible());
        s->saveButton()->click();
        // The create and the update lambda write to the same place, so this one check serves both
        // rows.
        QTRY_VERIFY(!sent->is_null());
    }
};

// What a benefit's edit form reads when it opens.
class BeneficiosCargaTest : public QObject {
    Q_OBJECT
private slots:
    void loadsAmountAndActive_data() {
        // An absent and a null amount both leave the field empty. "activo" follows the list's
        // rule: text "1" and 1.0 switch it on, text "true" and 2 do not.
        QTest::addColumn<Json>("record");
        QTest::addColumn<QString>("monto");
        QTest::addColumn<bool>("activo");
        QTest::newRow("no amount, text 1") << Json{{"id", 3}, {"nombre", "Bono"}, {"activo", "1"}} << "" << true;
        QTest::newRow("null amount, text true") << Json{{"id", 3}, {"nombre", "Bono"}, {"monto", nullptr}, {"activo", "true"}}
                                                << "" << false;
        // The whole number 20 is shown as "20", without decimals.
        QTest::newRow("1.0") << Json{{"id", 3}, {"nombre", "Bono"}, {"monto", 20}, {"activo", 1.0}} << "20" << true;
        QTest::newRow("2") << Json{{"id", 3}, {"nombre", "Bono"}, {"activo", 2}} << "" << false;
    }
    void loadsAmountAndActive() {
        QFETCH(Json, record);
        QFETCH(QString, monto);
        QFETCH(bool, activo);
        vok::test::ScreenFixture<BeneficiosService> f({"beneficios.editar"});
        f.backend.onJson("GET", "/api/beneficios/3", record);
        auto* s = f.open(new EditarBeneficioScreen(*f.service, 3));
        // The fields are filled when the load ends, so comparing them earlier would read an empty
        // form.
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->lineEdit("monto")->text(), monto);
        QCOMPARE(s->lineEdit("nombre")->text(), QStringLiteral("Bono"));
        QCOMPARE(s->toggle("activo")->isChecked(), activo);
    }
};

// Registration comes after the classes, and the .moc include comes last because the generated code
// needs their definitions.
VOK_TEST(RrhhKitCoreTest)
VOK_TEST(RrhhKitFormTest)
VOK_TEST(BeneficiosCargaTest)

#include "rrhh_kit_tests.moc"

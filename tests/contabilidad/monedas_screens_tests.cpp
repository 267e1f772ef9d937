/*
 * Drives the currency list, create, edit and view screens, and the service beneath them, against a
 * fake backend, and checks the requests sent, the texts shown and the route gone to. A screen test
 * builds its own fixture with a permission set, registers replies, opens the screen, acts on its
 * widgets and reads the recorded requests, the last toast and the navigation. Replies have to be
 * registered before the screen opens, because the list, edit and view screens load without further
 * prompting. Results that depend on a reply are polled with the QTRY macros, since they arrive
 * while the event loop runs.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "screens/contabilidad/monedas_screens.h"
#include "services/monedas_service.h"
#include "support/screen_fixture.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"
#include "widgets/chip_paint.h"
#include "widgets/form_field_row.h"
#include "widgets/record_pages.h"
#include "widgets/row_actions_delegate.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

using MonedasFixture = vok::test::ScreenFixture<MonedasService>;
// The full set of currency permissions, so that no test using it depends on a missing one;
// defaultChip passes "monedas.ver" alone.
const QSet<QString> kMonedasTodo = {"monedas.ver", "monedas.crear", "monedas.editar", "monedas.eliminar"};

// Fills the currency form's fields.
void monedaLlenar(RecordFormScreen* s, const QString& nombre, const QString& codigo, const QString& tasa) {
    // Replaces what the fields held, including the rate's preset "1.00". The plural, the symbol
    // and the default switch are left untouched, and the body checks in createBodyAndReply rely on
    // that.
    s->lineEdit("nombre")->setText(nombre);
    s->lineEdit("codigo")->setText(codigo);
    s->lineEdit("tasa_cambio")->setText(tasa);
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending.
class MonedasScreensTest : public QObject {
    Q_OBJECT
private slots:
    void serviceRequests() {
        // Tests the service without a screen; its paths here carry no "/api" prefix, while the
        // screen tests register theirs with it.
        vok::test::ServiceFixture<MonedasService> fx;
        fx.backend.onJson("GET", "/monedas", {{"data", Json::array()}});
        // Valid JSON with status 200 but not an object, so the failure has to come from the
        // service's own check of the reply's shape.
        fx.backend.onJson("GET", "/monedas/3", Json::array({1}));
        fx.backend.onJson("DELETE", "/monedas/3", Json());
        vok::test::wait(fx.service->obtenerMonedas(QStringLiteral("  "), 2));
        // The blank search leaves no "busqueda" parameter in the query; only the page and the page
        // size of 50 are sent.
        QCOMPARE(fx.backend.lastRequest().target, QStringLiteral("/monedas?page=2&per_page=50"));
        try {
            // wait() passes the task's exception on to the caller, so QFAIL is reached only when
            // the bad reply was accepted.
            vok::test::wait(fx.service->obtenerMoneda(3));
            QFAIL("no failure");
        } catch (const std::invalid_argument& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Expected a Map, got List<dynamic>"));
        }
        vok::test::wait(fx.service->eliminarMoneda(3));
        QCOMPARE(fx.backend.lastRequest().method, QStringLiteral("DELETE"));
    }

    // The "sent" column has two meanings, told apart by its first character: a digit means the
    // rate is posted as that JSON, anything else is the message that blocks the save.
    void rates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("sent");  // the JSON of the rate, or the field's message
        QTest::newRow("integer") << "25" << QByteArray("25");
        // The trailing zero goes because the text becomes a number before it is sent: "24.50" is
        // posted as 24.5.
        QTest::newRow("decimal") << "24.50" << QByteArray("24.5");
        QTest::newRow("blanks around") << " 7.5 " << QByteArray("7.5");
        // Only a point is taken as the decimal separator; "1,5" is refused rather than read as 1.5
        // or 15.
        QTest::newRow("comma") << "1,5" << QByteArray("Número inválido");
        QTest::newRow("letters") << "abc" << QByteArray("Número inválido");
        QTest::newRow("zero") << "0" << QByteArray("Debe ser mayor a 0");
        QTest::newRow("zero decimals") << "0.00" << QByteArray("Debe ser mayor a 0");
        QTest::newRow("negative") << "-2" << QByteArray("Debe ser mayor a 0");
        // Blanks alone count as empty, so this row stops at the required check and never gets as
        // far as "Número inválido".
        QTest::newRow("spaces") << "   " << QByteArray("Requerido");
    }
    // The rate's checks in order, and the number it is sent as.
    void rates() {
        QFETCH(QString, text);
        QFETCH(QByteArray, sent);
        MonedasFixture f(kMonedasTodo);
        f.backend.onJson("POST", "/api/monedas/store", {{"id", 9}});
        auto* s = f.open(new CrearMonedaScreen(*f.service));
        QCOMPARE(s->lineEdit("tasa_cambio")->text(), QStringLiteral("1.00"));
        monedaLlenar(s, QStringLiteral("Dólar"), QStringLiteral("USD"), text);
        s->saveButton()->click();
        // No message starts with a digit, and the negative row expects "Debe ser mayor a 0" rather
        // than a number, so this test cannot pick the wrong branch.
        if (sent.front() >= '0' && sent.front() <= '9') {
            QTRY_COMPARE(f.posts("/api/monedas/store").size(), 1);
            // Comparing the dumped JSON checks the type as well as the value: a rate sent as text
            // would dump with quotes, and 25 held as a floating value would dump as 25.0.
            QCOMPARE(QByteArray::fromStdString(f.posts("/api/monedas/store")[0].json->at("tasa_cambio").dump()), sent);
        } else {
            // Read straight after the click without polling, so the form has to validate before
            // the click returns.
            QCOMPARE(s->row("tasa_cambio")->error(), QString::fromUtf8(sent));
            // Runs the event loop for a moment, so that a request sent in spite of the error would
            // be recorded before the check that there is none.
            QTest::qWait(50);
            QVERIFY(f.posts("/api/monedas/store").isEmpty());
        }
    }

    // Create leaves out a blank plural and symbol; a reply that is no object is still a
    // save (the record is stored: a retry would make a second one).
    void createBodyAndReply() {
        MonedasFixture f(kMonedasTodo);
        f.backend.onJson("POST", "/api/monedas/store", true);
        auto* s = f.open(new CrearMonedaScreen(*f.service));
        QCOMPARE(s->title(), QStringLiteral("Nueva Moneda"));
        QCOMPARE(s->cancelButton()->text(), QStringLiteral("Cancelar"));
        QVERIFY(!s->toggle("es_predeterminada")->isChecked());
        // The blanks around the name and the code are there to be trimmed; the body below holds
        // "Dólar" and "USD".
        monedaLlenar(s, QStringLiteral(" Dólar "), QStringLiteral("USD "), QStringLiteral("25"));
        s->lineEdit("nombre_plural")->setText(QStringLiteral("  "));
        s->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/monedas/store").size(), 1);
        // Compared as bytes, so key order counts too. The plural was typed as blanks and the
        // symbol never touched, and neither key appears.
        QCOMPARE(f.posts("/api/monedas/store")[0].body,
                 QByteArray(R"({"nombre":"Dólar","codigo":"USD","tasa_cambio":25,"es_predeterminada":false})"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Moneda creada"));
        QVERIFY(!f.lastToastIsError());
        // This is the application's own route for the list, not a backend path, hence no "/api".
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/monedas"));
    }

    // Update sends the plural and symbol always, in the record's key order; the edit
    // form's primary button reads "Guardar"; the switch follows the flag rule.
    void updateBody() {
        // The reply lacks the plural and the symbol and gives the flag as the text "1", so the
        // form has to fill in blanks and still turn the switch on.
        MonedasFixture f(kMonedasTodo);
        f.backend.onJson("GET", "/api/monedas/4",
                         {{"id", 4}, {"nombre", "Dólar"}, {"codigo", "USD"}, {"tasa_cambio", 24.5}, {"es_predeterminada", "1"}});
        // A bare text as the reply also counts as a successful save here.
        f.backend.onJson("POST", "/api/monedas/update/4", "ok");
        auto* s = f.open(new EditarMonedaScreen(*f.service, 4));
        // The fields hold the record only once the load is over; reading them earlier would test
        // an unfilled form.
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->title(), QStringLiteral("Editar Moneda"));
        QCOMPARE(s->saveButton()->text(), QStringLiteral("Guardar"));
        // The number is shown in its shortest form, not padded to two decimals like the "1.00" a
        // new currency starts with.
        QCOMPARE(s->lineEdit("tasa_cambio")->text(), QStringLiteral("24.5"));
        QCOMPARE(s->lineEdit("nombre_plural")->text(), QString());
        QVERIFY(s->toggle("es_predeterminada")->isChecked());
        // Flipping the switch makes the body's false come from the widget; the record as read
        // would have given true.
        s->toggle("es_predeterminada")->setChecked(false);
        s->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/monedas/update/4").size(), 1);
        QCOMPARE(f.posts("/api/monedas/update/4")[0].body,
                 QByteArray(R"({"nombre":"Dólar","nombre_plural":"","simbolo":"","codigo":"USD","tasa_cambio":24.5,"es_predeterminada":false})"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Moneda actualizada"));
    }

    // A failed read of the edit form or the view says so and goes back to the list; while
    // loading the busy page stands in place of the title bar.
    void failedReadsGoBack_data() {
        // Two kinds of failure are covered for the screens: an error status, whose "message" ends
        // up in the toast, and a 200 whose JSON is not an object, where the toast names the type
        // received.
        QTest::addColumn<bool>("view");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        QTest::newRow("edit, 500") << false << QByteArray(R"({"message":"Caído"})") << 500 << "Error al cargar: Caído";
        QTest::newRow("edit, a list") << false << QByteArray("[]") << 200 << "Error al cargar: Expected a Map, got List<dynamic>";
        QTest::newRow("view, 404") << true << QByteArray(R"({"message":"No existe"})") << 404 << "Error al cargar: No existe";
        QTest::newRow("view, a text") << true << QByteArray(R"("x")") << 200 << "Error al cargar: Expected a Map, got String";
    }
    void failedReadsGoBack() {
        QFETCH(bool, view);
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(QString, toast);
        MonedasFixture f(kMonedasTodo);
        f.backend.on("GET", "/api/monedas/4", [reply, status](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(Json::parse(reply.toStdString()), status);
            // Keeps the reply pending long enough to look at the screen while it is still loading;
            // an instant reply could end that state first.
            r.delayMs = 100;
            return r;
        });
        QWidget* s = nullptr;
        QToolButton* back = nullptr;
        if (view) {
            auto* v = f.open(new VerMonedaScreen(*f.service, 4));
            back = v->backButton();
            s = v;
        } else {
            auto* e = f.open(new EditarMonedaScreen(*f.service, 4));
            back = e->backButton();
            s = e;
        }
        // Checked before the event loop is polled for the reply, while the busy page still hides
        // the title bar and its back button.
        QVERIFY(!back->isVisible());
        QTRY_COMPARE(f.lastToast(), toast);
        QVERIFY(f.lastToastIsError());
        // value(0) gives an empty string while nothing has been recorded, so polling can begin
        // before the navigation happens.
        QTRY_COMPARE(f.nav.gone.value(0), QStringLiteral("/monedas"));
        Q_UNUSED(s);
    }

    // The view: 180 px labels without colon, "-" for empty, "Sí"/"No" by the flag rule.
    void viewLines() {
        MonedasFixture f(kMonedasTodo);
        // The rate comes as text and keeps its final zero in the view, unlike the number 24.5 in
        // updateBody. The empty plural gives "-" and the flag 0 gives "No".
        f.backend.onJson("GET", "/api/monedas/2", {{"id", 2}, {"nombre", "Dólar"}, {"nombre_plural", ""}, {"simbolo", "$"},
                                                    {"codigo", "USD"}, {"tasa_cambio", "24.50"}, {"es_predeterminada", 0}});
        auto* s = f.open(new VerMonedaScreen(*f.service, 2));
        QTRY_VERIFY(s->hasRecord());
        QVERIFY(s->backButton()->isVisible());
        // lines() joins label and value with ": ", so it cannot show whether the label widget
        // itself has a colon; the exact match on "Tasa de cambio" below does.
        QCOMPARE(s->lines(), QStringList({"Nombre (singular): Dólar", "Nombre (plural): -", "Símbolo: $", "Código: USD",
                                          "Tasa de cambio: 24.50", "Predeterminada: No"}));
        QLabel* label = nullptr;
        for (QLabel* l : s->findChildren<QLabel*>())
            if (l->text() == QStringLiteral("Tasa de cambio")) label = l;
        QVERIFY(label);
        QCOMPARE(label->width(), 180);
        QCOMPARE(s->volverButton()->property("variant").toString(), QStringLiteral("primary"));
        s->volverButton()->click();
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/monedas"));
    }

    // The flags are raw JSON so that number, text and boolean stay distinct. Numbers other than
    // zero and the text "1" count as set, while the text "true" does not.
    void defaultChip_data() {
        QTest::addColumn<QByteArray>("flag");
        QTest::addColumn<QString>("text");
        QTest::newRow("true") << QByteArray("true") << "Sí";
        QTest::newRow("1") << QByteArray("1") << "Sí";
        QTest::newRow("text 1") << QByteArray(R"("1")") << "Sí";
        QTest::newRow("2.5") << QByteArray("2.5") << "Sí";
        QTest::newRow("false") << QByteArray("false") << "No";
        QTest::newRow("0") << QByteArray("0") << "No";
        QTest::newRow("text true") << QByteArray(R"("true")") << "No";
        QTest::newRow("null") << QByteArray("null") << "No";
    }
    void defaultChip() {
        QFETCH(QByteArray, flag);
        QFETCH(QString, text);
        MonedasFixture f({"monedas.ver"});
        Json row = {{"id", 1}, {"nombre", "Lempira"}};
        // Parsed rather than assigned as text, so that 1 and "1" reach the screen as different
        // types.
        row["es_predeterminada"] = Json::parse(flag.toStdString());
        f.backend.onJson("GET", "/api/monedas", {{"data", Json::array({row})}, {"meta", Json::object()}});
        auto* s = f.open(new MonedasScreen(*f.service, f.session));
        QTRY_COMPARE(s->model()->rowCount(), 1);
        // Column 6 holds the default flag; its text and its chip colour must agree, green for "Sí"
        // and grey for "No".
        QCOMPARE(s->model()->textAt(0, 6), text);
        QCOMPARE(s->model()->index(0, 6).data(RowActionsDelegate::ChipRole).value<QColor>(),
                 text == QStringLiteral("Sí") ? chip_colors::verde() : chip_colors::gris());
    }

    // A bare list is a failure: its toast, and the rows shown stay.
    void bareListKeepsRows() {
        MonedasFixture f(kMonedasTodo);
        // The first load has no search and gets a proper page; once "busqueda" is present the
        // reply is a list without the "data" wrapper.
        f.backend.on("GET", "/api/monedas", [](const RecordedRequest& r) {
            if (r.hasQuery(QStringLiteral("busqueda"))) return FakeResponse::json(Json::array({{{"id", 8}}}));
            return FakeResponse::json({{"data", Json::array({{{"id", 1}, {"nombre", "Lempira"}}})},
                                       {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", 1}}}});
        });
        auto* s = f.open(new MonedasScreen(*f.service, f.session));
        QTRY_COMPARE(s->model()->rowCount(), 1);
        // Setting the text is enough to start a new load; no button is pressed.
        s->searchField()->setText(QStringLiteral("x"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Error al obtener monedas: Expected a Map, got List<dynamic>"));
        // Waits for the failed load to end, so the row checks below see the settled state and not
        // a moment in the middle.
        QTRY_VERIFY(!s->state().loading);
        QCOMPARE(s->model()->rowCount(), 1);
        QCOMPARE(s->model()->textAt(0, 2), QStringLiteral("Lempira"));
        // The failure is told by the toast alone; an error state in the view would take the place
        // of rows that are still usable.
        QVERIFY(!s->view()->hasError());
    }

    // The delete question without a name; only the latest load's reply is shown.
    void questionAndLatestReply() {
        QCOMPARE(monedas_screens::preguntaEliminar(Json::parse(R"({"nombre":""})")),
                 QStringLiteral("¿Seguro que deseas eliminar?"));
        MonedasFixture f(kMonedasTodo);
        f.backend.on("GET", "/api/monedas", [](const RecordedRequest& r) {
            const QString q = r.queryValue(QStringLiteral("busqueda"));
            // The row's name echoes the search text, so the cell in column 2 tells which request's
            // reply is on screen.
            FakeResponse out = FakeResponse::json({{"data", Json::array({{{"id", 1}, {"nombre", q.toStdString()}}})}});
            // If both searches are sent, "a" is answered 300 ms late and so arrives after the
            // reply to "ab", though it was asked first.
            out.delayMs = q == QLatin1String("a") ? 300 : 0;
            return out;
        });
        auto* s = f.open(new MonedasScreen(*f.service, f.session));
        QTRY_COMPARE(s->model()->rowCount(), 1);
        s->searchField()->setText(QStringLiteral("a"));
        s->searchField()->setText(QStringLiteral("ab"));
        QTRY_COMPARE(s->model()->textAt(0, 2), QStringLiteral("ab"));
        // Outlasts the 300 ms delay, so a late reply to "a" has had its chance to replace "ab"
        // before the last check.
        QTest::qWait(400);
        QCOMPARE(s->model()->textAt(0, 2), QStringLiteral("ab"));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp;
// without it the class's meta-object code would not be linked.
VOK_TEST(MonedasScreensTest)

#include "monedas_screens_tests.moc"

// The ingredient and product balance report driven through its real widgets on the fake backend.
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include "screens/reportes/balance_ingredientes_productos_screen.h"
#include "screens/reportes/date_field.h"
#include "services/reportes_service.h"
#include "support/screen_fixture.h"
#include "support/signed_in_router.h"
#include "support/test_registry.h"
#include "support/wait_task.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;
using Balance = BalanceIngredientesProductosScreen;

namespace {

// Stubs and gets() share this path, so a test counts exactly the requests it answers.
const QString kBalancePath = QStringLiteral("/api/reportes/balance-ingredientes-productos");

// Joins the fake backend, the service and the window that hosts the screen. A test builds its own,
// so its request counts start at zero.
struct BalanceFx : vok::test::ScreenFixture<ReportesService> {
    BalanceFx() : ScreenFixture({}) {}
    // The clock is passed in as a function fixed at 31 March 2025, so the opening range and the
    // calendar's limit can be compared with literal dates: 25 to 31 March is seven days with both
    // ends counted.
    Balance* openAt() { return open(new Balance(*service, [] { return QDate(2025, 3, 31); }), 1100); }
    // The requests recorded so far, oldest first. gets()[1] is the second load, so check or await
    // the size before indexing.
    QList<RecordedRequest> gets() const { return backend.requestsTo(QStringLiteral("GET"), kBalancePath); }
};

// Mixes plain numbers with numeric text ("0.5") so both forms get read. The flag is a Json and not
// a bool, which lets a test pass 1 or "true" and see that neither counts. There is no
// cobertura_dias; rows that need one add it.
Json balanceIngrediente(int i, const Json& bajo) {
    return {{"sucursal", "Casa Matriz"}, {"ingrediente", "Ingrediente " + std::to_string(i)}, {"unidad", "lb"},
            {"consumido_periodo", 4},     {"promedio_consumo_diario", "0.5"},                 {"existencias_actuales", 1.5},
            {"stock_minimo", 2},          {"faltante_siguiente_dia", 0.5},                    {"bajo_stock", bajo}};
}

// Builds the expected form of summary(): each caption paired with its value, in display order. The
// loop indexes 0 to 3 without a check, so pass four values.
QList<QPair<QString, QString>> balanceSummaryOf(QStringList values) {
    const QStringList captions{"Ingredientes monitoreados", "Ingredientes bajo stock", "Sugerido comprar/producir",
                               "Productos vendidos"};
    QList<QPair<QString, QString>> out;
    for (int i = 0; i < 4; ++i) out.append({captions[i], values[i]});
    return out;
}

}  // namespace

class BalanceIngredientesScreenTest : public QObject {
    Q_OBJECT
private slots:
    // The seven-day range, no branch sent, and an empty reply laid out as zeros.
    void opensOnTheLastSevenDays() {
        BalanceFx f;
        f.backend.onJson("GET", kBalancePath, Json::object());
        auto* s = f.openAt();
        QCOMPARE(s->desdeField()->dateText(), QStringLiteral("25/03/2025"));
        QCOMPARE(s->hastaField()->dateText(), QStringLiteral("31/03/2025"));
        // Read without waiting, because the next line runs the event loop and lets the reply swap
        // the page.
        QVERIFY(s->body()->currentWidget() == s->loadingPage());
        QTRY_VERIFY(s->body()->currentWidget() == s->contentPage());
        QCOMPARE(f.gets().size(), 1);
        // Comparing the whole raw query also pins the order of the parameters and rules out an
        // extra one.
        QCOMPARE(f.gets()[0].rawQuery, QStringLiteral("fecha_desde=2025-03-25&fecha_hasta=2025-03-31"));
        // With no summary in the reply the two counts fall back to "0" and the two amounts to
        // "0.00".
        QCOMPARE(s->summary(), balanceSummaryOf({"0", "0", "0.00", "0.00"}));
        // isVisibleTo asks whether the label would show if the screen did, so the check does not
        // depend on the state of the window.
        QVERIFY(s->sinAlertasLabel()->isVisibleTo(s));
        QCOMPARE(s->sinAlertasLabel()->text(), QStringLiteral("No hay ingredientes bajo stock en el rango consultado."));
        QCOMPARE(s->ingredientesModel()->rowCount(), 0);
        QCOMPARE(s->productosModel()->rowCount(), 0);
        // Only the fixed entry is left when the reply names no branches.
        QCOMPARE(s->sucursalCombo()->count(), 1);
        QCOMPARE(s->sucursalCombo()->itemText(0), QStringLiteral("Todas las sucursales"));
        QCOMPARE(s->objectName(), QStringLiteral("BalanceIngredientesProductosScreen"));
    }

    // Every branch choice and date pick reloads at once.
    void choicesReloadAtOnce() {
        BalanceFx f;
        f.backend.onJson("GET", kBalancePath,
                         Json::parse(R"({"sucursales_disponibles":[{"id":3,"nombre":"Centro"},{"id":4},"x"]})"));
        auto* s = f.openAt();
        // Three entries: the fixed one, "Centro" and the branch with id 4. That one has no name
        // and shows "-", while the bare "x" is no object and is dropped.
        QTRY_COMPARE(s->sucursalCombo()->count(), 3);
        QCOMPARE(s->sucursalCombo()->itemText(2), QStringLiteral("-"));
        // The reply carries the id as the number 3; the choice is made with its text form.
        s->selectSucursal(QStringLiteral("3"));
        QTRY_COMPARE(f.gets().size(), 2);
        QCOMPARE(f.gets()[1].rawQuery, QStringLiteral("fecha_desde=2025-03-25&fecha_hasta=2025-03-31&sucursal_id=3"));
        QTRY_VERIFY(!s->state().loading);
        // The reply has brought the branch list again by now, and the chosen branch must still be
        // the current one.
        QCOMPARE(s->sucursalCombo()->currentText(), QStringLiteral("Centro"));
        s->selectSucursal(QStringLiteral("all"));
        QTRY_COMPARE(f.gets().size(), 3);
        // "all" is a value of the combo only. It is not sent; the parameter is left out.
        QVERIFY(!f.gets()[2].hasQuery(QStringLiteral("sucursal_id")));
        QTRY_VERIFY(!s->state().loading);

        s->desdeField()->click();
        DatePickerDialog* dialog = nullptr;
        // The dialog may appear only after events have run, so the search is repeated. The
        // assignment inside the condition keeps the pointer from the try that succeeded.
        QTRY_VERIFY((dialog = s->findChild<DatePickerDialog*>()) != nullptr);
        // The upper limit is the fixed today, so no later day can be picked.
        QCOMPARE(dialog->calendar()->maximumDate(), QDate(2025, 3, 31));
        // Moves the start onto the end date. A range of one day is valid and leaves the end
        // untouched, as the fourth query shows.
        dialog->calendar()->setSelectedDate(QDate(2025, 3, 31));
        dialog->acceptButton()->click();
        QTRY_COMPARE(f.gets().size(), 4);
        QCOMPARE(f.gets()[3].rawQuery, QStringLiteral("fecha_desde=2025-03-31&fecha_hasta=2025-03-31"));
        // The filter is unchanged here, yet the button must still ask again.
        s->actualizarButton()->click();
        QTRY_COMPARE(f.gets().size(), 5);
    }

    // The alerts take the first twelve rows flagged exactly true; the table tints all of them.
    void alertsTintsAndReaders() {
        // Builds 23 entries: twenty flagged true, one flagged 1, one flagged "true", and a string
        // that is no row. The table keeps 22 of them, tints 20, and the alerts stop at 12.
        Json ingredientes = Json::array();
        for (int i = 0; i < 20; ++i) ingredientes.push_back(balanceIngrediente(i, true));
        ingredientes.push_back(balanceIngrediente(20, 1));
        ingredientes.push_back(balanceIngrediente(21, "true"));
        ingredientes.push_back("no es un ingrediente");
        // Three kinds of coverage: 2.46 rounds to "2.5 días", 0 is a real figure and shows "0.0
        // días", and null shows "N/D", the same as row 4, where the key is absent.
        ingredientes[0]["cobertura_dias"] = 2.46;
        ingredientes[1]["cobertura_dias"] = 0;
        ingredientes[2]["cobertura_dias"] = nullptr;
        // Without a branch the table shows "-" but the alert says "Sin sucursal". Without a unit
        // the alert keeps the blank after "1.50", which is why the expected text ends in a space.
        ingredientes[3].erase("sucursal");
        ingredientes[3].erase("unidad");
        BalanceFx f;
        // The figures cover awkward input: "abc" cannot be read and becomes 0.00, and the text
        // "12.345" is read and rounded to 12.35. Among the products, "1e999" is too large for a
        // double and must show as L. 0.00, not as infinity.
        f.backend.onJson("GET", kBalancePath,
                         {{"resumen",
                           {{"ingredientes_monitoreados", "3.0"},
                            {"ingredientes_bajo_stock", 20.9},
                            {"compra_produccion_sugerida", "abc"},
                            {"cantidad_total_productos_vendidos", "12.345"}}},
                          {"ingredientes", ingredientes},
                          {"productos",
                           Json::parse(R"([{"producto":"Baleada","cantidad_vendida":"4","total_vendido":1234.5},
                                           {"sucursal":"Centro","total_vendido":"1e999"}])")}});
        auto* s = f.openAt();
        QTRY_VERIFY(s->body()->currentWidget() == s->contentPage());
        // "3.0" is no whole number; 20.9 is cut to 20.
        QCOMPARE(s->summary(), balanceSummaryOf({"0", "20", "0.00", "12.35"}));
        QCOMPARE(s->alertas().size(), 12);
        QCOMPARE(s->alertas()[0], QStringList({"Ingrediente 0", "Casa Matriz | Stock actual: 1.50 lb",
                                               "Umbral siguiente día: 2.00 | Sugerido: 0.50"}));
        QCOMPARE(s->alertas()[3][1], QStringLiteral("Sin sucursal | Stock actual: 1.50 "));
        QVERIFY(!s->sinAlertasLabel()->isVisibleTo(s));

        RowsTableModel* m = s->ingredientesModel();
        QCOMPARE(m->rowCount(), 22);
        // A row counts as tinted when its first cell returns a valid background; an invalid
        // QVariant means the view's default.
        int tinted = 0;
        for (int row = 0; row < m->rowCount(); ++row)
            if (m->data(m->index(row, 0), Qt::BackgroundRole).isValid()) ++tinted;
        QCOMPARE(tinted, 20);
        // Column 2 joins the amount and its unit in one cell. Column 3 comes from the text "0.5",
        // so numeric text is formatted like a number.
        QCOMPARE(m->textAt(0, 2), QStringLiteral("4.00 lb"));
        QCOMPARE(m->textAt(0, 3), QStringLiteral("0.50"));
        QCOMPARE(m->textAt(0, 7), QStringLiteral("2.5 días"));
        QCOMPARE(m->textAt(1, 7), QStringLiteral("0.0 días"));
        QCOMPARE(m->textAt(2, 7), QStringLiteral("N/D"));
        QCOMPARE(m->textAt(4, 7), QStringLiteral("N/D"));
        QCOMPARE(m->textAt(3, 0), QStringLiteral("-"));

        RowsTableModel* p = s->productosModel();
        QCOMPARE(p->rowCount(), 2);
        QCOMPARE(p->textAt(0, 0), QStringLiteral("-"));
        QCOMPARE(p->textAt(0, 2), QStringLiteral("4.00"));
        // Money in this table has a thousands separator: 1234.5 becomes "L. 1,234.50".
        QCOMPARE(p->textAt(0, 3), QStringLiteral("L. 1,234.50"));
        QCOMPARE(p->textAt(1, 1), QStringLiteral("-"));
        QCOMPARE(p->textAt(1, 3), QStringLiteral("L. 0.00"));
    }

    // A failure takes the body's place; the filter stays usable and the branches stay.
    void failureShowsInPlace() {
        BalanceFx f;
        // Picks the answer by request number: 1 is good, 2 is a 503, 3 is an array, and from 4 on
        // the good reply returns. It is captured by reference so the test can also wait on it.
        int calls = 0;
        f.backend.on("GET", kBalancePath, [&](const RecordedRequest&) {
            ++calls;
            if (calls == 2) return FakeResponse::json({{"message", "Servicio no disponible"}}, 503);
            // The status is fine and the JSON is valid, but a report must be an object, so this
            // has to end as a failed load too.
            if (calls == 3) return FakeResponse::json(Json::array());
            return FakeResponse::json(Json::parse(R"({"sucursales_disponibles":[{"id":3,"nombre":"Centro"}]})"));
        });
        auto* s = f.openAt();
        QTRY_VERIFY(!s->state().loading);
        s->actualizarButton()->click();
        QTRY_VERIFY(s->body()->currentWidget() == s->errorPage());
        // Only the prefix and the server's message are pinned; the text between them is free to
        // change.
        QVERIFY2(s->errorLabel()->text().startsWith(QStringLiteral("Error cargando reporte: ")),
                 qPrintable(s->errorLabel()->text()));
        QVERIFY(s->errorLabel()->text().contains(QStringLiteral("Servicio no disponible")));
        // The fixed entry plus "Centro" from the first reply: the failed load must not empty the
        // list.
        QCOMPARE(s->sucursalCombo()->count(), 2);
        QVERIFY(s->actualizarButton()->isEnabled());
        QVERIFY(s->filterCard()->isVisibleTo(s));
        s->retryButton()->click();
        // Awaiting the third request first makes the loading check below speak of this retry and
        // not of the load that failed before it.
        QTRY_COMPARE(calls, 3);
        QTRY_VERIFY(!s->state().loading);
        QCOMPARE(s->errorLabel()->text(), QStringLiteral("Error cargando reporte: Respuesta inválida del reporte"));
        s->actualizarButton()->click();
        QTRY_VERIFY(s->body()->currentWidget() == s->contentPage());
    }

    // The body shows the newest load; the branch list the last reply to arrive.
    void newestLoadWins() {
        BalanceFx f;
        // Request 1 is answered after 400 ms, request 2 at once and request 3 after 700 ms. The
        // figures 111 and 222 and the two branch names tell which reply ended up where.
        int calls = 0;
        f.backend.on("GET", kBalancePath, [&](const RecordedRequest&) {
            ++calls;
            FakeResponse r = FakeResponse::json(
                calls == 1 ? Json::parse(R"({"resumen":{"ingredientes_monitoreados":111},
                                            "sucursales_disponibles":[{"id":1,"nombre":"Lenta"}]})")
                           : Json::parse(R"({"resumen":{"ingredientes_monitoreados":222},
                                            "sucursales_disponibles":[{"id":2,"nombre":"Rápida"}]})"));
            if (calls == 1) r.delayMs = 400;
            if (calls == 3) r.delayMs = 700;  // the test's own call, answered after the first
            return r;
        });
        auto* s = f.openAt();
        // The slow answer belongs to request 1, so the first load must have reached the backend
        // before the second one starts.
        QTRY_COMPARE(calls, 1);
        // Starts the second load while the first is still unanswered.
        s->_refresh();
        QTRY_VERIFY(!s->state().loading);
        QCOMPARE(s->summary()[0].second, QStringLiteral("222"));
        // Goes through the service and not the screen, purely to pass time: its 700 ms outlast the
        // 400 ms of the first load, so the late reply has come in when the wait ends. The stub
        // ignores the arguments.
        vok::test::wait(f.service->obtenerBalanceIngredientesProductos("a", "b", "all"));
        QCoreApplication::processEvents();
        QCOMPARE(s->summary()[0].second, QStringLiteral("222"));
        QCOMPARE(s->sucursalCombo()->itemText(1), QStringLiteral("Lenta"));
    }

    // Deletes the screen while its reply is still on the way. There is nothing to compare at the
    // end; the test passes if the reply arrives without touching the deleted screen.
    void closedWhileLoading() {
        BalanceFx f;
        f.backend.on("GET", kBalancePath, [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(Json::object());
            r.delayMs = 150;
            return r;
        });
        auto* s = f.openAt();
        QTRY_COMPARE(f.gets().size(), 1);
        delete s;
        // This request has the same 150 ms delay but starts later, so the abandoned reply is due
        // first. processEvents then runs what is still queued.
        vok::test::wait(f.service->obtenerBalanceIngredientesProductos("a", "b", "all"));
        QCoreApplication::processEvents();
    }

    // Takes the screen from the route instead of building it by hand, with a signed-in user who
    // holds reportes.ver. The authorization header shows that the screen got the session's client.
    // Waiting for the load first ensures there is a request for last() to return.
    void routeBuildsInTheShell() {
        vok::test::SignedInRouter r({"reportes.ver"});
        r.backend.onJson("GET", kBalancePath, Json::object());
        auto* s = r.screenIn<Balance>(r.open(QStringLiteral("/reportes/balance-ingredientes-productos")));
        QVERIFY(s);
        QTRY_VERIFY(!s->state().loading);
        QVERIFY(r.backend.requestsTo("GET", kBalancePath).last().hasHeader("authorization"));
    }
};

// Registers the class with the test runner. The .moc include that follows is needed because a
// class with Q_OBJECT is declared in a .cpp file.
VOK_TEST(BalanceIngredientesScreenTest)
#include "balance_ingredientes_tests.moc"

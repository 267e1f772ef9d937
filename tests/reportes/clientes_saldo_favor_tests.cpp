// The customers-with-balance report driven through its real widgets on the fake backend.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "screens/reportes/clientes_saldo_favor_screen.h"
#include "screens/reportes/report_widgets.h"
#include "services/reportes_service.h"
#include "support/screen_fixture.h"
#include "support/signed_in_router.h"
#include "support/test_registry.h"
#include "support/wait_task.h"
#include "widgets/record_card.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;
using Saldo = ClientesSaldoFavorScreen;

namespace {

// Used for the stubs as well as for gets(), so both mean the same endpoint.
const QString kSaldoPath = QStringLiteral("/api/reportes/clientes-saldo-favor");

// One complete customer, one with gaps, and a bare 7 that must not become a row. The second has no
// dni or email, an empty phone and a credit that is no number. The total matches the two balances
// (250.5 + 1234567 = 1234817.5), and total_clientes is absent, so its tile falls back to 0.
Json saldoReply() {
    return Json::parse(R"({
      "data": [
        {"id":2,"nombre":"Comercial Hernández","dni":"0801","telefono":"9876-5432","email":"c@h.hn",
         "tipo_cliente":"Mayorista","credito":15000,"saldo":"250.5"},
        {"id":5,"nombre":"Carlos Mejía","telefono":"","credito":"abc","saldo":1234567},
        7],
      "resumen": {"total_saldo_favor": 1234817.5}
    })");
}

// Hosts the screen on a fake backend of its own. The default width of 1000 lies on the table side
// of the 900 pixel limit.
struct SaldoFx : vok::test::ScreenFixture<ReportesService> {
    SaldoFx() : ScreenFixture({}) {}
    Saldo* openAt(int width = 1000) { return open(new Saldo(*service), width); }
    QList<RecordedRequest> gets() const { return backend.requestsTo(QStringLiteral("GET"), kSaldoPath); }
};

}  // namespace

class ClientesSaldoFavorScreenTest : public QObject {
    Q_OBJECT
private slots:
    // The column names must match the names fetched in fmtMoney, which runs once for each row
    // added here.
    void fmtMoney_data() {
        QTest::addColumn<Json>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("missing") << Json() << "L. 0.00";
        QTest::newRow("unreadable") << Json("abc") << "L. 0.00";
        QTest::newRow("number") << Json(1234.5) << "L. 1234.50";
        QTest::newRow("text") << Json("1234.5") << "L. 1234.50";
        QTest::newRow("negative") << Json(-12) << "L. -12.00";
        // As a double, 2.675 lies slightly below its decimal value, so rounding the raw binary
        // value would give 2.67. The formatter has to reach 2.68.
        QTest::newRow("half cent") << Json(2.675) << "L. 2.68";
        // Unlike the product table of the balance report, this one shows no thousands separator.
        QTest::newRow("no grouping") << Json(1234567) << "L. 1234567.00";
        // This text overflows a double and the next one may parse as a NaN. Neither may reach the
        // display, so both end as zero.
        QTest::newRow("overflowing text") << Json("1e999") << "L. 0.00";
        QTest::newRow("nan text") << Json("nan") << "L. 0.00";
        // A boolean is not taken for the number 1.
        QTest::newRow("boolean") << Json(true) << "L. 0.00";
    }
    // _fmtMoney is static, so no screen or backend is needed.
    void fmtMoney() {
        QFETCH(Json, value);
        QFETCH(QString, shown);
        QCOMPARE(Saldo::_fmtMoney(value), shown);
    }

    // Opening, a search of blanks, Enter and clearing; clearing an empty field asks nothing.
    void searchesAndClearing() {
        SaldoFx f;
        f.backend.onJson("GET", kSaldoPath, saldoReply());
        auto* s = f.openAt();
        QTRY_COMPARE(f.gets().size(), 1);
        // The first load sends no query at all, not an empty q.
        QCOMPARE(f.gets()[0].rawQuery, QString());
        QTRY_VERIFY(!s->state().loading);
        s->clearButton()->click();
        // There is no event to wait for when nothing should happen, so a fixed pause gives a stray
        // request time to show up in the count.
        QTest::qWait(50);
        QCOMPARE(f.gets().size(), 1);
        // The text is trimmed before it is sent. Blanks alone leave nothing, so the button still
        // loads, but without q.
        s->searchField()->setText(QStringLiteral("   "));
        s->generarButton()->click();
        QTRY_COMPARE(f.gets().size(), 2);
        QVERIFY(!f.gets()[1].hasQuery(QStringLiteral("q")));
        QTRY_VERIFY(!s->state().loading);
        // The blanks around the name are cut, and the accented letter must survive the encoding in
        // the URL.
        s->searchField()->setText(QStringLiteral(" Mejía "));
        QTest::keyClick(s->searchField(), Qt::Key_Return);
        QTRY_COMPARE(f.gets().size(), 3);
        QCOMPARE(f.gets()[2].queryValue(QStringLiteral("q")), QStringLiteral("Mejía"));
        QTRY_VERIFY(!s->state().loading);
        // With text in the field, clearing empties it and also reloads the full list without a
        // further click.
        s->clearButton()->click();
        QCOMPARE(s->searchField()->text(), QString());
        QTRY_COMPARE(f.gets().size(), 4);
        QVERIFY(!f.gets()[3].hasQuery(QStringLiteral("q")));
        QCOMPARE(s->clearButton()->toolTip(), QStringLiteral("Limpiar búsqueda"));
        QCOMPARE(s->searchField()->accessibleName(), QStringLiteral("Buscar cliente"));
        QCOMPARE(s->searchField()->placeholderText(), QStringLiteral("Nombre, DNI, teléfono o email"));
    }

    // Table cells and tiles; the same rows as cards below 900 pixels.
    void tableAndCards() {
        SaldoFx f;
        f.backend.onJson("GET", kSaldoPath, saldoReply());
        // 900 is the narrowest width that still shows the table; the resize to 899 below crosses
        // the limit by one pixel.
        auto* s = f.openAt(900);
        QTRY_VERIFY(!s->state().loading);
        QVERIFY(s->isWide());
        QVERIFY(s->view()->showsTable());
        RowsTableModel* m = s->model();
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->textAt(0, 0), QStringLiteral("2"));
        QCOMPARE(m->textAt(0, 6), QStringLiteral("L. 15000.00"));
        QCOMPARE(m->textAt(0, 7), QStringLiteral("L. 250.50"));
        // A missing key shows "-", while a key that is present but empty keeps its empty text, as
        // the next line shows.
        QCOMPARE(m->textAt(1, 2), QStringLiteral("-"));
        QCOMPARE(m->textAt(1, 3), QString());  // an empty phone stays empty
        QCOMPARE(m->textAt(1, 6), QStringLiteral("L. 0.00"));
        QCOMPARE(m->textAt(1, 7), QStringLiteral("L. 1234567.00"));
        // The balance column stands out through the model's font role, not through its text.
        QVERIFY(m->data(m->index(0, 7), Qt::FontRole).value<QFont>().bold());
        QCOMPARE(s->tiles()[0]->value(), QStringLiteral("0"));  // no total_clientes
        QCOMPARE(s->tiles()[1]->value(), QStringLiteral("L. 1234817.50"));

        // The window is resized, not the screen. The layout follows once events have run, so both
        // changes are awaited.
        s->window()->resize(899, 700);
        QTRY_VERIFY(!s->isWide());
        QTRY_VERIFY(!s->cards().isEmpty());
        const RecordCard* first = s->cards()[0];
        QCOMPARE(first->title(), QStringLiteral("Comercial Hernández"));
        QCOMPARE(first->trailingChipText(), QStringLiteral("L. 250.50"));
        QCOMPARE(first->lines(), QStringList({"DNI: 0801", "Teléfono: 9876-5432", "Email: c@h.hn", "Tipo: Mayorista",
                                              "Crédito: L. 15000.00"}));
        // Without a phone the card says "-" after "Teléfono: ".
        Json row = saldoReply()["data"][0];
        row.erase("telefono");
        // Swaps the answer for later requests. The new reply holds one customer whose phone key is
        // gone.
        f.backend.replaceJson("GET", kSaldoPath, {{"data", Json::array({row})}});
        s->generarButton()->click();
        // The single row tells the new reply from the old one, which had two. The card is then
        // fetched again from cards(), since the earlier pointer belongs to the previous reply.
        QTRY_VERIFY(!s->state().loading && s->model()->rowCount() == 1 && !s->cards().isEmpty());
        QTRY_COMPARE(s->cards()[0]->lines().value(1), QStringLiteral("Teléfono: -"));
    }

    // One pixel on either side of the point where the search field and its buttons stop sharing a
    // row.
    void searchPanelFollowsTheWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("oneRow");
        QTest::newRow("720") << 720 << true;
        QTest::newRow("719") << 719 << false;
    }
    // Both widths lie under 900, so isWide() stays false: the search panel has its own limit,
    // separate from that of the table.
    void searchPanelFollowsTheWidth() {
        QFETCH(int, width);
        QFETCH(bool, oneRow);
        SaldoFx f;
        f.backend.onJson("GET", kSaldoPath, saldoReply());
        auto* s = f.openAt(width);
        QTRY_VERIFY(!s->state().loading);
        QCOMPARE(s->searchInOneRow(), oneRow);
        QVERIFY(!s->isWide());
        // Compares the bottom edge of the field with the top edge of the button, both in the
        // screen's coordinates. A button that starts above that bottom edge shares the row; one
        // that starts at or below it has wrapped.
        const int fieldY = s->searchField()->mapTo(s, QPoint(0, s->searchField()->height())).y();
        const int buttonY = s->generarButton()->mapTo(s, QPoint(0, 0)).y();
        QTRY_COMPARE(buttonY < fieldY, oneRow);
    }

    // The mend: a first search answered after a second one changes nothing.
    void newestSearchWins() {
        SaldoFx f;
        int calls = 0;
        // The answer depends on the search text, not on the request number: "viejo" takes 400 ms,
        // "espera" 700 ms, and the rest comes at once with the row "Nuevo".
        f.backend.on("GET", kSaldoPath, [&](const RecordedRequest& req) {
            ++calls;
            const bool viejo = req.queryValue(QStringLiteral("q")) == QLatin1String("viejo");
            FakeResponse r = FakeResponse::json(
                {{"data", Json::array({{{"id", viejo ? 1 : 2}, {"nombre", viejo ? "Viejo" : "Nuevo"}}})}});
            if (viejo) r.delayMs = 400;
            if (req.queryValue(QStringLiteral("q")) == QLatin1String("espera")) r.delayMs = 700;
            return r;
        });
        auto* s = f.openAt();
        QTRY_VERIFY(!s->state().loading);
        s->searchField()->setText(QStringLiteral("viejo"));
        QTest::keyClick(s->searchField(), Qt::Key_Return);
        // The slow search must have reached the backend before the next is typed, or the two would
        // not overlap.
        QTRY_COMPARE(calls, 2);
        s->searchField()->setText(QStringLiteral("nuevo"));
        QTest::keyClick(s->searchField(), Qt::Key_Return);  // not held back by the first
        QTRY_COMPARE(calls, 3);
        // The second answer ends the loading state by itself; the screen does not wait for the
        // first.
        QTRY_VERIFY(!s->state().loading);
        QCOMPARE(s->model()->textAt(0, 1), QStringLiteral("Nuevo"));
        // Sent through the service and not the screen. Its 700 ms outlast the slow search, so the
        // outdated answer has arrived before the rows are checked again.
        vok::test::wait(f.service->obtenerClientesSaldoFavor(QStringLiteral("espera")));
        QCoreApplication::processEvents();
        QCOMPARE(s->model()->textAt(0, 1), QStringLiteral("Nuevo"));
        QVERIFY(!s->state().loading);
    }

    // An array is no report, so the load fails although the request itself succeeds. The failure
    // shows as a toast and in place, and the tiles are hidden until a retry brings usable data.
    void failedLoad() {
        SaldoFx f;
        f.backend.onJson("GET", kSaldoPath, Json::array());
        auto* s = f.openAt();
        QTRY_VERIFY(!s->state().loading);
        // Comparing the whole list also proves that the failure raised one toast and no more.
        QCOMPARE(f.toasts->texts(), QStringList({"Error cargando reporte de clientes con saldo a favor"}));
        QVERIFY(s->view()->hasError());
        QVERIFY(s->view()->errorLabel()->text().contains(QStringLiteral("Respuesta inválida del reporte")));
        QVERIFY(!s->tilesRow()->isVisibleTo(s));
        // The good reply has to be in place before the retry is clicked, since the click sends the
        // request.
        f.backend.replaceJson("GET", kSaldoPath, saldoReply());
        s->view()->retryButton()->click();
        // The row count is part of the condition so that the check cannot pass on the idle state
        // left by the failure.
        QTRY_VERIFY(!s->state().loading && s->model()->rowCount() == 2);
        QVERIFY(!s->view()->hasError());
        QVERIFY(s->tilesRow()->isVisibleTo(s));
    }

    // The screen is deleted 150 ms or less before its reply is due. The reply must neither reach
    // the deleted object nor raise a toast.
    void closedWhileLoading() {
        SaldoFx f;
        f.backend.on("GET", kSaldoPath, [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(saldoReply());
            r.delayMs = 150;
            return r;
        });
        auto* s = f.openAt();
        QTRY_COMPARE(f.gets().size(), 1);
        delete s;
        // Same delay, later start: when this call returns, the reply to the deleted screen is no
        // longer outstanding.
        vok::test::wait(f.service->obtenerClientesSaldoFavor(QString()));
        QCoreApplication::processEvents();
        QVERIFY(f.toasts->seen.isEmpty());
    }

    // Opens the screen by its route with the permission reportes.ver and checks that its request
    // carries the session's authorization header.
    void routeBuildsInTheShell() {
        vok::test::SignedInRouter r({"reportes.ver"});
        r.backend.onJson("GET", kSaldoPath, saldoReply());
        auto* s = r.screenIn<Saldo>(r.open(QStringLiteral("/reportes/clientes-saldo-favor")));
        QVERIFY(s);
        QTRY_VERIFY(!s->state().loading);
        QVERIFY(r.backend.requestsTo("GET", kSaldoPath).last().hasHeader("authorization"));
    }
};

// Makes the class known to the runner; the .moc include below supplies the meta-object code for a
// Q_OBJECT class declared in a .cpp file.
VOK_TEST(ClientesSaldoFavorScreenTest)
#include "clientes_saldo_favor_tests.moc"

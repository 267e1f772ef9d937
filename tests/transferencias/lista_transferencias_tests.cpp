// The batch list driven against the fake backend: paging read from `meta`, the cells,
// the sheet's address, the failure toast that keeps the rows, and the latest load winning.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>

#include "screens/transferencias/transferencias_inventario_screen.h"
#include "support/test_registry.h"
#include "transferencias/transferencias_fixture.h"
#include "widgets/pager_bar.h"
#include "widgets/row_actions_delegate.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

namespace {

const QString kListaPath = QStringLiteral("/api/transferencias-inventario");

// Opens the screen on a fake backend and returns once its first load has ended, so a test can
// check the result straight away. The reply is registered before the screen exists, so that first
// load finds it.
struct ListaRun {
    TransferenciasFixture f;
    TransferenciasInventarioScreen* screen = nullptr;
    explicit ListaRun(const Json& reply, int width = 1000) {
        f.backend.onJson(QStringLiteral("GET"), kListaPath, reply);
        screen = new TransferenciasInventarioScreen(*f.service);
        // Connected before the screen opens, so a load that ends during open is counted too. The
        // wait below is skipped in that case, as it would sit out its 5 seconds for a second
        // signal.
        QSignalSpy ended(screen, &TransferenciasInventarioScreen::loadEnded);
        f.open(screen, width);
        if (ended.isEmpty()) ended.wait(5000);
    }
    // Runs an action that must start a load and waits for that load to end; the fresh spy ignores
    // the loads before it.
    void reload(const std::function<void()>& action) {
        QSignalSpy ended(screen, &TransferenciasInventarioScreen::loadEnded);
        action();
        if (ended.isEmpty()) QVERIFY(ended.wait(5000));
    }
};

// A complete batch row in which only the id varies. The quantity is text and the item count a
// number, so both kinds reach the cells.
Json listaFila(const char* lote) {
    return {{"lote_id", lote}, {"fecha", "2025-03-07T15:20:00Z"}, {"sucursal_origen", "Matriz"}, {"sucursal_destino", "Norte"},
            {"total_items", 2}, {"total_cantidad", "3.50"}, {"estado", "Completada"}};
}

}  // namespace

class ListaTransferenciasTest : public QObject {
    Q_OBJECT
private slots:
    // The total comes from meta and not from the rows: one row is shown while the label says 0,
    // and the page falls back to 1 of 1 with both buttons off.
    void withoutMetaOnePageOfNone() {
        ListaRun run(Json{{"data", Json::array({listaFila("L-7")})}});
        QCOMPARE(run.screen->totalLabel()->text(), QStringLiteral("Total: 0 transferencias"));
        QCOMPARE(run.screen->pager()->pageText(), QStringLiteral("Página 1 de 1"));
        QVERIFY(!run.screen->pager()->previousButton()->isEnabled());
        QVERIFY(!run.screen->pager()->nextButton()->isEnabled());
        QCOMPARE(run.screen->model()->rowCount(), 1);
        QCOMPARE(run.f.backend.lastRequest().rawQuery, QStringLiteral("page=1&per_page=20"));
    }

    void pageNumbersReadAsWholeNumbers_data() {
        QTest::addColumn<Json>("meta");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("total");
        QTest::newRow("text 2") << Json{{"current_page", "2"}, {"last_page", "3"}, {"total", "45"}} << 2 << 3 << "45";
        // Unlike a text "2", a real with a fraction is not cut to 2: the page falls back to 1,
        // while the two good fields beside it are still read.
        QTest::newRow("2.5 is the default") << Json{{"current_page", 2.5}, {"last_page", 3}, {"total", 41}} << 1 << 3 << "41";
        QTest::newRow("garbage") << Json{{"current_page", "dos"}, {"last_page", Json::array()}, {"total", true}} << 1 << 1 << "0";
    }
    void pageNumbersReadAsWholeNumbers() {
        QFETCH(Json, meta);
        QFETCH(int, page);
        QFETCH(int, last);
        QFETCH(QString, total);
        ListaRun run(Json{{"data", Json::array({listaFila("L-7")})}, {"meta", meta}});
        QCOMPARE(run.screen->state().currentPage, page);
        QCOMPARE(run.screen->state().lastPage, last);
        QCOMPARE(run.screen->pager()->pageText(), QStringLiteral("Página %1 de %2").arg(page).arg(last));
        QCOMPARE(run.screen->totalLabel()->text(), QStringLiteral("Total: ") + total + QStringLiteral(" transferencias"));
        // On page 2 of 3 both buttons are on, on 1 of 3 only the next one, and on 1 of 1 neither.
        QCOMPARE(run.screen->pager()->previousButton()->isEnabled(), page > 1);
        QCOMPARE(run.screen->pager()->nextButton()->isEnabled(), page < last);
    }

    void cellsAndTheSheet() {
        Json bare = Json::object();  // no key at all
        // A batch of 15/12 at 21:30 in Honduras is of 15/12, whatever the PC's zone.
        Json tarde = listaFila("L-8");
        // Six hours behind UTC, 03:30 on the 16th is 21:30 on the 15th, so cutting the date out of
        // the text would show the wrong day.
        tarde["fecha"] = "2025-12-16T03:30:00Z";
        ListaRun run(Json{{"data", Json::array({listaFila("L-7"), bare, tarde})}, {"meta", {{"total", 3}}}});
        RowsTableModel* m = run.screen->model();
        QCOMPARE(m->columnCount(), 8);
        const QStringList first{"L-7", "07/03/2025", "Matriz", "Norte", "2", "3.50", "Completada"};
        // The seven text columns; the eighth is left out of the comparison below.
        const QStringList empty{"", "-", "-", "-", "0", "0", "-"};
        // Row 1 has no keys at all, so each of its cells shows the default for its column: nothing
        // for the id, 0 for the counts and a dash for the rest.
        for (int c = 0; c < 7; ++c) {
            QCOMPARE(m->textAt(0, c), first[c]);
            QCOMPARE(m->textAt(1, c), empty[c]);
        }
        QCOMPARE(m->textAt(2, 1), QStringLiteral("15/12/2025"));
        QCOMPARE(m->headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Cantidad total"));
        QVERIFY(run.screen->view()->table()->isVisible());
        int width = 0;
        for (int c = 0; c < m->columnCount(); ++c) width += run.screen->view()->table()->columnWidth(c);
        // The columns together keep the table's minimum width, so they are not squeezed below it.
        QVERIFY(width >= TransferenciasInventarioScreen::kTablaMinima);
        // Stands for a click on the row's PDF action. The address is built from the id of that
        // row, here L-7.
        emit run.screen->view()->delegate()->actionTriggered(0, QStringLiteral("PDF"));
        QCOMPARE(run.f.nav.gone, (QStringList{QStringLiteral("/inventario/transferencias/L-7/pdf")}));
        run.screen->nuevaButton()->click();
        QCOMPARE(run.f.nav.gone.last(), QStringLiteral("/inventario/transferencias/masiva"));
    }

    void searchOnEnter() {
        ListaRun run(Json{{"data", Json::array()}});
        QVERIFY(run.screen->vacioLabel()->isVisible());
        QCOMPARE(run.screen->vacioLabel()->text(), QStringLiteral("No hay transferencias registradas"));
        run.reload([&] {
            // The outer blanks must not reach the query: " L-12 " is sent as q=L-12.
            run.screen->searchField()->setText(QStringLiteral(" L-12 "));
            QTest::keyClick(run.screen->searchField(), Qt::Key_Return);
        });
        QCOMPARE(run.f.backend.lastRequest().rawQuery, QStringLiteral("page=1&per_page=20&q=L-12"));
        run.reload([&] {
            // A search of blanks alone drops q from the query instead of sending it empty. The
            // refresh button reads the field as well, so Enter is not the only way to apply it.
            run.screen->searchField()->setText(QStringLiteral("   "));
            run.screen->actualizarButton()->click();
        });
        QCOMPARE(run.f.backend.lastRequest().rawQuery, QStringLiteral("page=1&per_page=20"));
    }

    // A reply with status 200 but the wrong shape has to fail just like a 500: a bare list, a data
    // that is an object, and JSON that breaks off.
    void failedLoadKeepsTheRows_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("a list") << 200 << QByteArray("[1,2]");
        QTest::newRow("data not a list") << 200 << QByteArray(R"({"data":{"a":1}})");
        QTest::newRow("malformed") << 200 << QByteArray(R"({"data":[)");
        QTest::newRow("500") << 500 << QByteArray(R"({"message":"Servidor caído"})");
    }
    void failedLoadKeepsTheRows() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        ListaRun run(Json{{"data", Json::array({listaFila("L-7")})}, {"meta", {{"total", 1}}}});
        // Set after the first load, so the screen already holds a good row when the bad reply
        // comes. The values are captured by copy because the handler runs later, when the request
        // arrives.
        run.f.backend.on(QStringLiteral("GET"), kListaPath, [=](const vok::test::RecordedRequest&) {
            vok::test::FakeResponse r;
            r.status = status;
            r.body = body;
            return r;
        });
        run.reload([&] { run.screen->actualizarButton()->click(); });
        QVERIFY(run.f.toasts->seen.last().first);
        QVERIFY(run.f.toasts->seen.last().second.startsWith(QStringLiteral("Error cargando transferencias: ")));
        // The row and the total of the good load both stay, so the user does not lose the list to
        // a failed refresh.
        QCOMPARE(run.screen->model()->rowCount(), 1);
        QCOMPARE(run.screen->totalLabel()->text(), QStringLiteral("Total: 1 transferencias"));
        // A button left disabled after the failure would leave no way to retry with it.
        QVERIFY(run.screen->actualizarButton()->isEnabled());
    }

    void firstLoadFailureIsShown() {
        TransferenciasFixture f;
        f.backend.onJson(QStringLiteral("GET"), kListaPath, {{"message", "Servidor caído"}}, 500);
        auto* screen = new TransferenciasInventarioScreen(*f.service);
        // One spy serves both loads, because each wait returns on the next signal and not on those
        // already counted.
        QSignalSpy ended(screen, &TransferenciasInventarioScreen::loadEnded);
        f.open(screen);
        QVERIFY(ended.wait(5000));
        // Not an empty list with a zero total: the failure itself.
        QVERIFY(screen->vacioLabel()->isVisible());
        QVERIFY(screen->vacioLabel()->text().startsWith(QStringLiteral("Error cargando transferencias: ")));
        QVERIFY(!screen->totalLabel()->isVisible());
        // The toast passes, so the label repeats the same words where the rows would be.
        QCOMPARE(f.toasts->last(), screen->vacioLabel()->text());
        // From here the backend answers well, and one refresh must replace the error with the
        // ordinary empty text and bring the total back.
        f.backend.onJson(QStringLiteral("GET"), kListaPath, {{"data", Json::array()}});
        screen->actualizarButton()->click();
        QVERIFY(ended.wait(5000));
        QCOMPARE(screen->vacioLabel()->text(), QStringLiteral("No hay transferencias registradas"));
        QVERIFY(screen->totalLabel()->isVisible());
    }

    void latestLoadWins() {
        ListaRun run(Json{{"data", Json::array({listaFila("L-1")})}, {"meta", {{"current_page", 1}, {"last_page", 3}}}});
        // Page 2 answers after 400 ms and page 3 at once, so the replies come in the opposite
        // order to the requests.
        run.f.backend.on(QStringLiteral("GET"), kListaPath, [](const vok::test::RecordedRequest& req) {
            const int page = req.queryValue(QStringLiteral("page")).toInt();
            auto r = vok::test::FakeResponse::json(
                {{"data", Json::array({listaFila(page == 2 ? "L-2" : "L-3")})}, {"meta", {{"current_page", page}, {"last_page", 3}}}});
            if (page == 2) r.delayMs = 400;
            return r;
        });
        run.screen->pager()->nextButton()->click();  // page 2, slow
        QVERIFY(!run.screen->actualizarButton()->isEnabled());
        // Gives the page 2 request time to go out, so that page 3 overtakes a load already
        // running.
        QTest::qWait(50);
        run.screen->_load(3);
        QTRY_COMPARE(run.screen->state().currentPage, 3);
        // Longer than the 400 ms delay: by now the reply for page 2 is due, and it would have put
        // L-2 and page 2 back if it were still accepted.
        QTest::qWait(500);
        QCOMPARE(run.screen->state().currentPage, 3);
        QCOMPARE(run.screen->model()->textAt(0, 0), QStringLiteral("L-3"));
        // The dropped load must not leave the button disabled either.
        QVERIFY(run.screen->actualizarButton()->isEnabled());
    }

    void closedMidLoadChangesNothing() {
        TransferenciasFixture f;
        f.backend.onJson(QStringLiteral("GET"), kListaPath, {{"data", Json::array()}});
        // Keeps the reply pending while the window is closed below.
        f.backend.setDelay(QStringLiteral("GET"), kListaPath, 200);
        auto* screen = new TransferenciasInventarioScreen(*f.service);
        f.open(screen);
        // The screen pointer is not used after this; what is checked is the toast record, which
        // belongs to the fixture.
        f.window.reset();
        // Past the 200 ms delay, so a reply handled after the close would have had its chance to
        // raise a toast.
        QTest::qWait(350);
        QVERIFY(f.toasts->seen.isEmpty());
    }
};
VOK_TEST(ListaTransferenciasTest)

#include "lista_transferencias_tests.moc"

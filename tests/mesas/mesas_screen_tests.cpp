/*
 * Drives MesasScreen in a window against a fake backend and checks what it shows, what it asks for
 * and where it navigates. A test sets its replies on f.backend first and then opens the screen
 * through MesasFixture, since opening it starts the first read. Most checks wait for
 * state().cargando to turn false before they look at the table model, the pager, the toasts or the
 * recorded navigation. The helpers read the rows' texts out of the model and turn a row and button
 * number into a mouse click on the button the delegate lays out there.
 */
#include <memory>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "screens/mesas/mesas_screen.h"
#include "screens/mesas/mesas_table_model.h"
#include "widgets/table_cards_view.h"
#include "support/test_registry.h"
#include "widgets/pager_bar.h"
#include "widgets/row_actions_delegate.h"
#include "mesas_fixture.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// A table with all four fields set; its id gives the routes that end in /3 below.
const Json kTerraza = {{"id", 3}, {"nombre", "Terraza 1"}, {"capacidad", 4}, {"estado", "Ocupada"}};

// The subtitles of the list's rows, in order.
QStringList mesasSubtitulos(const MesasScreen& s) {
    QStringList out;
    // Column 0 carries both texts of a row: the name under the display role and the subtitle under
    // SecondLineRole.
    for (int r = 0; r < s.model()->rowCount(); ++r)
        out << s.model()->index(r, 0).data(RowActionsDelegate::SecondLineRole).toString();
    return out;
}

QStringList mesasNombres(const MesasScreen& s) {
    QStringList out;
    for (int r = 0; r < s.model()->rowCount(); ++r) out << s.model()->index(r, 0).data().toString();
    return out;
}

// Clicks the row's `button`-th action button.
void clickMesaAction(MesasScreen& s, int row, int button) {
    // The buttons are areas laid out by RowActionsDelegate inside column 1, not widgets, so the
    // click goes to the viewport at a computed point. `button` must be below the row's number of
    // actions, or the lookup in rects runs out of range.
    QTableView* view = s.view();
    const QRect cell = view->visualRect(s.model()->index(row, 1));
    // The layout depends on how many buttons the row has, and that varies with the session's keys.
    const int count = int(s.model()->acciones(row).size());
    const QList<QRect> rects = RowActionsDelegate::buttonRects(cell, count, QFontMetrics(view->font()), false);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rects[button].center());
}

}  // namespace

class MesasScreenTest : public QObject {
    Q_OBJECT
private slots:
    void rowsShowNameCapacityAndState() {
        MesasFixture f;
        // Five entries give four rows: the plain text is skipped. Barra has no estado and reads as
        // Libre, the text "6" counts as 6, and "4.5" is no whole number, so its capacity shows as
        // "-". The last entry has no nombre and keeps its row with an empty name.
        f.backend.onJson("GET", "/api/mesas",
                         {{"data", Json::array({kTerraza,
                                                {{"id", 4}, {"nombre", "Barra"}, {"capacidad", 4}},
                                                {{"id", 5}, {"nombre", "Patio"}, {"capacidad", "6"}, {"estado", "Sucia"}},
                                                "no es una mesa",
                                                {{"id", 6}, {"capacidad", "4.5"}, {"estado", "Libre"}}})}});
        auto* s = f.open(new MesasScreen(*f.service, f.session));
        QTRY_VERIFY(!s->state().cargando);
        // The screen's pages are containers, so the current page is compared with the view's
        // parent and not with the view itself.
        QCOMPARE(s->currentPage(), static_cast<QWidget*>(s->view()->parentWidget()));
        QCOMPARE(mesasNombres(*s), QStringList({"Terraza 1", "Barra", "Patio", ""}));
        QCOMPARE(mesasSubtitulos(*s), QStringList({"Capacidad: 4 • Estado: Ocupada", "Capacidad: 4 • Estado: Libre",
                                                   "Capacidad: 6 • Estado: Sucia", "Capacidad: - • Estado: Libre"}));
        QCOMPARE(s->pager()->totalText(), QStringLiteral("Total: 4 mesas"));
        QCOMPARE(s->pager()->pageText(), QStringLiteral("1 / 1"));
        QVERIFY(!s->pager()->previousButton()->isEnabled());
        QVERIFY(!s->pager()->nextButton()->isEnabled());
        // The row buttons name their table.
        QCOMPARE(s->model()->index(0, 1).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Ver: Terraza 1, Editar: Terraza 1"));
    }

    // A reply that holds no list is a failed first read: its error with "Reintentar" in
    // place of "Sin mesas"; the retry that loads shows the tables.
    void anUnreadableReplyIsToldInPlace() {
        MesasFixture f;
        // The reply succeeds over HTTP, but its data is a text where a list is expected.
        f.backend.onJson("GET", "/api/mesas", Json({{"data", "x"}}));
        auto* s = f.open(new MesasScreen(*f.service, f.session));
        QTRY_VERIFY(!s->state().cargando);
        QVERIFY(!s->vacioLabel()->isVisible());
        QVERIFY(s->list()->retryButton()->isVisible());
        QTRY_VERIFY(!f.toasts->seen.isEmpty());
        QVERIFY(f.toasts->seen.last().text.startsWith(QStringLiteral("Error cargando mesas: ")));
        // The good reply replaces the bad one before the click, because the retry asks for the
        // same path again.
        f.backend.onJson("GET", "/api/mesas", Json::array({{{"id", 1}, {"nombre", "Terraza 1"}}}));
        s->list()->retryButton()->click();
        QTRY_COMPARE(s->model()->rowCount(), 1);
        QVERIFY(!s->list()->retryButton()->isVisible());
    }

    void anEmptyListShowsNoTables_data() {
        QTest::addColumn<Json>("reply");
        QTest::newRow("empty list") << Json::array();
    }
    void anEmptyListShowsNoTables() {
        QFETCH(Json, reply);
        MesasFixture f;
        f.backend.onJson("GET", "/api/mesas", reply);
        auto* s = f.open(new MesasScreen(*f.service, f.session));
        QTRY_VERIFY(!s->state().cargando);
        // An empty list is a successful read: it has its own page and a total of 0, and raises no
        // toast.
        QCOMPARE(s->currentPage(), s->vacioLabel()->parentWidget());
        QCOMPARE(s->vacioLabel()->text(), QStringLiteral("Sin mesas"));
        QCOMPARE(s->pager()->totalText(), QStringLiteral("Total: 0 mesas"));
        QVERIFY(f.toasts->seen.isEmpty());
    }

    void enterSearchesTrimmedAndBlanksSendNone_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("busqueda");
        // Three blanks trim to nothing, so the request carries no busqueda at all; "  terraza " is
        // sent as "terraza".
        QTest::newRow("blanks") << "   " << false << QString();
        QTest::newRow("text") << "  terraza " << true << "terraza";
    }
    void enterSearchesTrimmedAndBlanksSendNone() {
        QFETCH(QString, typed);
        QFETCH(bool, sent);
        QFETCH(QString, busqueda);
        MesasFixture f;
        f.backend.onJson("GET", "/api/mesas", Json::array({kTerraza}));
        auto* s = f.open(new MesasScreen(*f.service, f.session));
        QTRY_VERIFY(!s->state().cargando);
        const RecordedRequest first = f.backend.lastRequest();
        QCOMPARE(first.path, QStringLiteral("/api/mesas"));
        // The read made on opening carries no search.
        QVERIFY(!first.hasQuery("busqueda"));
        // Forgetting the opening read makes waitForRequests(1) wait for the request that Enter
        // sends; otherwise the earlier one would already satisfy it.
        f.backend.clearRequests();
        s->searchField()->setText(typed);
        QTest::keyClick(s->searchField(), Qt::Key_Return);
        QVERIFY(f.backend.waitForRequests(1));
        QCOMPARE(f.backend.lastRequest().hasQuery("busqueda"), sent);
        QCOMPARE(f.backend.lastRequest().queryValue("busqueda"), busqueda);
    }

    // Two searches whose first answer comes last: the list is the second's.
    void onlyTheLatestSearchFillsTheList() {
        MesasFixture f;
        // The backend answers with one table named after the search text, so the row shows which
        // request filled the list. The answer to "primera" is held back for 400 ms and so arrives
        // after the one to "segunda".
        f.backend.on("GET", "/api/mesas", [](const RecordedRequest& r) {
            const QString q = r.queryValue("busqueda");
            FakeResponse out = FakeResponse::json(Json::array({{{"id", 1}, {"nombre", q.toStdString()}}}));
            if (q == QLatin1String("primera")) out.delayMs = 400;
            return out;
        });
        auto* s = f.open(new MesasScreen(*f.service, f.session));
        QTRY_VERIFY(!s->state().cargando);
        s->searchField()->setText("primera");
        QTest::keyClick(s->searchField(), Qt::Key_Return);
        s->searchField()->setText("segunda");
        QTest::keyClick(s->searchField(), Qt::Key_Return);
        // Checked right after the second Enter, while a read is still running: the refresh button
        // is off until it ends.
        QVERIFY(!s->actualizarButton()->isEnabled());
        QTRY_VERIFY(!s->state().cargando);
        QCOMPARE(mesasNombres(*s), QStringList({"segunda"}));
        // 600 ms is longer than the 400 ms delay, so a late answer that could overwrite the list
        // would have done so before the second check.
        QTest::qWait(600);  // the first answer has come by now
        QCOMPARE(mesasNombres(*s), QStringList({"segunda"}));
        QVERIFY(s->actualizarButton()->isEnabled());
    }

    void aFailedLoadKeepsTheTablesAndSaysSo() {
        MesasFixture f;
        f.backend.onJson("GET", "/api/mesas", Json::array({kTerraza}));
        auto* s = f.open(new MesasScreen(*f.service, f.session));
        QTRY_VERIFY(!s->state().cargando);
        // The first read has filled the list by now; from here on the same path fails with a
        // message from the server.
        f.backend.setStatus("GET", "/api/mesas", 500, {{"message", "Servidor caído"}});
        QTest::mouseClick(s->actualizarButton(), Qt::LeftButton);
        // This wait relies on the click having set cargando before it returns. Otherwise it would
        // end at once on the state left by the first read, and the toast check would come too
        // early.
        QTRY_VERIFY(!s->state().cargando);
        QCOMPARE(f.lastToast(), QStringLiteral("Error cargando mesas: Servidor caído"));
        QVERIFY(f.lastToastIsError());
        // The row and the total still come from the first read; a failed refresh clears neither.
        QCOMPARE(mesasNombres(*s), QStringList({"Terraza 1"}));
        QCOMPARE(s->pager()->totalText(), QStringLiteral("Total: 1 mesas"));
    }

    void buttonsFollowThePermissions_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("nueva");
        QTest::addColumn<QStringList>("actions");
        QTest::newRow("all") << QStringList{"mesas.ver", "mesas.crear", "mesas.editar"} << true
                             << QStringList{"Ver: Terraza 1", "Editar: Terraza 1"};
        // Without mesas.crear and mesas.editar, the new-table button and the row's edit action are
        // gone.
        QTest::newRow("view only") << QStringList{"mesas.ver"} << false << QStringList{"Ver: Terraza 1"};
    }
    void buttonsFollowThePermissions() {
        QFETCH(QStringList, keys);
        QFETCH(bool, nueva);
        QFETCH(QStringList, actions);
        MesasFixture f(QSet<QString>(keys.begin(), keys.end()));
        f.backend.onJson("GET", "/api/mesas", Json::array({kTerraza}));
        auto* s = f.open(new MesasScreen(*f.service, f.session));
        QTRY_VERIFY(!s->state().cargando);
        // The button is not created without its key, so nuevaButton() gives null rather than a
        // disabled button; code that uses it has to check.
        QCOMPARE(s->nuevaButton() != nullptr, nueva);
        QStringList names;
        for (const RowAction& a : s->model()->acciones(0)) names << a.name;
        QCOMPARE(names, actions);
        // Same order as the row's actions. With view only, the loop runs once and uses just the
        // first path.
        const QStringList expected = {"/mesas/ver/3", "/mesas/editar/3"};
        for (int i = 0; i < actions.size(); ++i) {
            clickMesaAction(*s, 0, i);
            QCOMPARE(f.nav.gone.last(), expected[i]);
        }
        if (nueva) {
            QTest::mouseClick(s->nuevaButton(), Qt::LeftButton);
            QCOMPARE(f.nav.gone.last(), QStringLiteral("/mesas/nueva"));
        }
    }

    // A row without an id has nowhere to lead: its buttons are off.
    void aTableWithoutIdLeadsNowhere() {
        MesasFixture f;
        // The id "x" is not a number, so the row is listed but has no usable id.
        f.backend.onJson("GET", "/api/mesas", Json::array({{{"nombre", "Sin id"}, {"id", "x"}}}));
        auto* s = f.open(new MesasScreen(*f.service, f.session));
        QTRY_VERIFY(!s->state().cargando);
        for (const RowAction& a : s->model()->acciones(0)) QVERIFY(!a.enabled);
        // The click lands on a disabled button and must leave the navigation record empty.
        clickMesaAction(*s, 0, 0);
        QVERIFY(f.nav.gone.isEmpty());
    }

    void closingWhileLoadingIsSafe() {
        MesasFixture f;
        f.backend.onJson("GET", "/api/mesas", Json::array({kTerraza}));
        // The 200 ms delay leaves time to close the window between the request and its reply.
        f.backend.setDelay("GET", "/api/mesas", 200);
        f.open(new MesasScreen(*f.service, f.session));
        // The request has to be out before the window goes, or there would be no pending reply to
        // test.
        QVERIFY(f.backend.waitForRequests(1));
        f.window.reset();
        // 400 ms outlasts the delay, so the reply falls due after the window is destroyed; it must
        // not raise a toast.
        QTest::qWait(400);
        QVERIFY(f.toasts->seen.isEmpty());
    }
};
VOK_TEST(MesasScreenTest)

#include "mesas_screen_tests.moc"

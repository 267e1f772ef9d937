/*
 * Drives the activity list and the create, edit and view forms against a fake backend, and checks
 * both what the user sees and what is sent. A test builds a fixture, registers replies by method
 * and path, opens a screen through the fixture and waits with the QTRY macros, since replies
 * arrive through the event loop. Replies have to be registered before the screen opens, because a
 * screen that reads starts its load then. Results are taken from the screen, the recorded
 * requests, the last toast and the recorded navigation.
 */
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "screens/crm/actividades/actividades_screens.h"
#include "services/actividades_service.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"
#include "widgets/choice_field.h"
#include "widgets/form_field_row.h"
#include "widgets/pager_bar.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

using ActividadesFixture = vok::test::ScreenFixture<ActividadesService>;
const QSet<QString> kActividadesTodo = {"actividades.ver", "actividades.crear", "actividades.editar"};

// Gives a bare list with ids 1 to n; n of 0 gives an empty array. The null opportunity and the
// empty user object put missing nested values into the list even in tests about something else.
Json actividadesFilas(int n) {
    Json rows = Json::array();
    for (int i = 1; i <= n; ++i)
        rows.push_back({{"id", i}, {"tipo", "Llamada"}, {"descripcion", "Act " + std::to_string(i)},
                        {"cliente", {{"nombre", "Ana"}}}, {"oportunidad", nullptr}, {"usuario", Json::object()}});
    return rows;
}

// Registers a reply whose bytes go out exactly as written, for bodies that must keep a literal
// form such as 2.0 or that have the wrong shape. The lambda copies the body, since it runs after
// this function has returned.
void actividadesRaw(ActividadesFixture& f, const QString& method, const QString& path, const QByteArray& body) {
    f.backend.on(method, path, [body](const RecordedRequest&) {
        FakeResponse r;
        r.body = body;
        return r;
    });
}

}  // namespace

class ActividadesScreensTest : public QObject {
    Q_OBJECT
private slots:
    // The three shapes of a page reply, and page numbers that are no integers.
    void pagedReplies_data() {
        // Names and types must match the QFETCH calls in pagedReplies. A plain literal streams
        // into a row as QString, which suits total and page, while the reply has to be wrapped in
        // QByteArray to fit its column.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("prev");
        QTest::addColumn<bool>("next");
        // A bare list carries no page numbers, so its 7 rows are themselves the total and the
        // pager stands at 1 / 1 with both buttons off.
        QTest::newRow("bare list of 7") << QByteArray(QByteArray::fromStdString(actividadesFilas(7).dump())) << 7
                                        << "Total: 7 actividades" << "1 / 1" << false << false;
        QTest::newRow("data beside 2/3/25")
            << QByteArray(R"({"data":[{"id":1},{"id":2}],"current_page":2,"last_page":3,"total":25})") << 2
            << "Total: 25 actividades" << "2 / 3" << true << true;
    }
    // A map without `data`, a text or an HTML page is no page: a failed read in place of
    // the list, with "Reintentar", never "no activities".
    void unreadablePagesFail_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("map without data") << QByteArray(R"({"message":"ok"})");
        // The inner quotes belong to the body, which makes it a valid JSON text. The read must
        // therefore fail on the shape of the value, not on parsing.
        QTest::newRow("an HTML page as text") << QByteArray(R"("<html><body>Error</body></html>")");
        QTest::newRow("rows that are no records") << QByteArray(R"([1,2,3])");
    }
    void unreadablePagesFail() {
        QFETCH(QByteArray, reply);
        ActividadesFixture f(kActividadesTodo);
        actividadesRaw(f, "GET", "/api/actividades", reply);
        auto* s = f.open(new ActividadesScreen(*f.service, f.session), 1200);
        QTRY_VERIFY(!s->state().loading);
        QCOMPARE(s->model()->rowCount(), 0);
        // A row count of 0 would also fit a list without activities, so the retry button and the
        // empty state are what tell the failure apart.
        QVERIFY(s->view()->retryButton()->isVisible());
        QVERIFY(!s->view()->showsEmpty());
        QVERIFY(f.lastToast().endsWith(QStringLiteral("Respuesta inválida del servidor")));
    }
    // At the least window width no heading of the table is cut.
    void headingsAreWhole() {
        ActividadesFixture f(kActividadesTodo);
        f.backend.onJson("GET", "/api/actividades", actividadesFilas(3));
        auto* s = f.open(new ActividadesScreen(*f.service, f.session), 1024);
        QTRY_VERIFY(!s->state().loading);
        QHeaderView* header = s->view()->table()->horizontalHeader();
        QFont bold = header->font();
        bold.setBold(true);
        // Measured in bold whatever weight the header font reports, so a heading drawn bold still
        // has to fit.
        const QFontMetrics fm(bold);
        for (int c = 0; c < s->model()->columnCount(); ++c) {
            const QString heading = s->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            // Each section needs its text plus 16 px: a heading 60 px wide asks for at least 76.
            // The heading is also the failure message, so a failing run names the column.
            QVERIFY2(header->sectionSize(c) >= fm.horizontalAdvance(heading) + 16, qPrintable(heading));
        }
    }

    void pagedReplies() {
        QFETCH(QByteArray, reply);
        QFETCH(int, rows);
        QFETCH(QString, total);
        QFETCH(QString, page);
        QFETCH(bool, prev);
        QFETCH(bool, next);
        ActividadesFixture f(kActividadesTodo);
        actividadesRaw(f, "GET", "/api/actividades", reply);
        auto* s = f.open(new ActividadesScreen(*f.service, f.session), 1200);
        QTRY_VERIFY(!s->state().loading);
        PagerBar* pager = s->view()->pager();
        QCOMPARE(s->model()->rowCount(), rows);
        QCOMPARE(pager->totalText(), total);
        QCOMPARE(pager->pageText(), page);
        QCOMPARE(pager->previousButton()->isEnabled(), prev);
        QCOMPARE(pager->nextButton()->isEnabled(), next);
        QVERIFY(f.lastToast().isEmpty());
        // The view and the edit form open from the row (a desktop user types no path).
        QStringList names;
        for (const RowAction& a : s->model()->actionsAt(0)) names << a.name;
        QCOMPARE(names, QStringList({"Ver", "Editar"}));
    }
    // Search and "Sucursal" share a row while the filter area (the top row less the add
    // button) is 800 px or wider, and stack 8 px apart below that.
    void filterAreaStacksWhenNarrow_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("1280 row") << 1280 << false;
        // At 900 the add button leaves the filter area less than 800 px, so the filters stack
        // although the window itself is wider than that limit.
        QTest::newRow("900 stacked") << 900 << true;
        QTest::newRow("600 stacked") << 600 << true;
    }
    void filterAreaStacksWhenNarrow() {
        QFETCH(int, width);
        QFETCH(bool, stacked);
        ActividadesFixture f(kActividadesTodo);
        f.backend.onJson("GET", "/api/actividades", actividadesFilas(2));
        auto* s = f.open(new ActividadesScreen(*f.service, f.session), width);
        QTRY_VERIFY(!s->state().loading);
        QWidget* area = s->filterArea();
        QVERIFY(area);
        QTRY_COMPARE(s->filtersStacked(), stacked);
        QCOMPARE(area->width() >= 800, !stacked);
        const QRect search = s->searchField()->geometry();
        // The drop-down as the area places it: under its visible label "Sucursal".
        const QRect sucursal = s->filtroCaja(0)->geometry();
        QCOMPARE(s->filtroCaja(0)->findChild<QLabel*>()->text(), QStringLiteral("Sucursal"));
        QVERIFY(s->filtroCaja(0)->findChild<QLabel*>()->isVisibleTo(s));
        QVERIFY(s->filtro(0)->geometry().top() > 0);
        if (stacked) {
            QCOMPARE(sucursal.left(), search.left());
            // QRect::bottom() is top + height - 1, hence the + 1 before the gap of 8: a field at
            // top 0 with height 40 has bottom 39, and the box may start at 48 or lower. right()
            // below works the same way.
            QVERIFY(sucursal.top() >= search.bottom() + 1 + 8);
        } else {
            QVERIFY(sucursal.top() < search.bottom() && search.top() < sucursal.bottom());
            QCOMPARE(sucursal.left(), search.right() + 1 + 8);
        }
        // The add button stays at the right of the top row.
        QVERIFY(s->agregarButton()->geometry().left() >= area->geometry().right());
    }

    void badPageNumbers_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("rows");
        // 2.0 equals a whole number but is written as a JSON float, which does not count as a page
        // number here.
        QTest::newRow("current_page 2.0") << QByteArray(R"({"data":[{"id":9}],"current_page":2.0,"last_page":3,"total":25})") << 1;
        // Numbers below `meta` are not looked for, so the pager gets nothing from this reply,
        // although its `data` list is still shown.
        QTest::newRow("numbers only in a nested meta")
            << QByteArray(R"({"data":[{"id":9},{"id":10}],"meta":{"current_page":2,"last_page":3,"total":25}})") << 2;
    }
    void badPageNumbers() {
        QFETCH(QByteArray, reply);
        QFETCH(int, rows);
        ActividadesFixture f(kActividadesTodo);
        // A good load comes first, to give the pager values (1 / 1 and 3 activities) that the bad
        // reply must leave alone.
        f.backend.onJson("GET", "/api/actividades", actividadesFilas(3));
        auto* s = f.open(new ActividadesScreen(*f.service, f.session), 1200);
        QTRY_COMPARE(s->model()->rowCount(), 3);
        actividadesRaw(f, "GET", "/api/actividades", reply);
        s->searchField()->setText("x");
        QTRY_VERIFY(f.lastToast().startsWith(QStringLiteral("Error al obtener actividades: ")));
        QVERIFY(f.lastToastIsError());
        QTRY_VERIFY(!s->state().loading);
        // The new rows show with the page numbers of before.
        QCOMPARE(s->model()->rowCount(), rows);
        // Id 9 cannot come from the first load, whose ids are 1 to 3, so the table does hold the
        // new rows.
        QCOMPARE(s->model()->textAt(0, 0), QStringLiteral("9"));
        QCOMPARE(s->view()->pager()->pageText(), QStringLiteral("1 / 1"));
        QCOMPARE(s->view()->pager()->totalText(), QStringLiteral("Total: 3 actividades"));
    }

    // Cells at paths: a null or key-less nested object shows "-", an empty text nothing.
    void cellsAtPaths() {
        ActividadesFixture f(kActividadesTodo);
        f.backend.onJson("GET", "/api/actividades",
                         Json::parse(R"([{"id":4,"cliente":null,"oportunidad":{"etapa":"Cierre"},"usuario":{},
                                          "tipo":"","descripcion":"Llamar","fecha_programada":null,"estado":"Abierta"}])"));
        auto* s = f.open(new ActividadesScreen(*f.service, f.session), 1200);
        QTRY_COMPARE(s->model()->rowCount(), 1);
        QStringList cells;
        for (int c = 0; c < s->model()->columnCount(); ++c)
            if (c != s->model()->actionsColumn()) cells << s->model()->textAt(0, c);
        // Traced by column: id 4, null customer "-", stage "Cierre" from inside the opportunity,
        // user without keys "-", empty kind as empty text, description, null date "-", state.
        // latestReplyWins counts on this order when it reads the description from column 5.
        QCOMPARE(cells, QStringList({"4", "-", "Cierre", "-", "", "Llamar", "-", "Abierta"}));
        QVERIFY(s->agregarButton()->isVisible());
        s->agregarButton()->click();
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/actividades/nuevo"));
    }

    // The raw queries: the search trimmed or left out; the branch never sent.
    void rawQueries() {
        ActividadesFixture f(kActividadesTodo);
        f.backend.onJson("GET", "/api/actividades", Json::array());
        auto* s = f.open(new ActividadesScreen(*f.service, f.session), 1200);
        QTRY_VERIFY(!s->state().loading);
        s->searchField()->setText(" llamada ");
        QTRY_COMPARE(f.backend.requestsTo("GET", "/api/actividades").last().rawQuery, QStringLiteral("q=llamada&page=1"));
        s->searchField()->setText("   ");
        // The three are the opening load, "llamada" and the blank search. The count is awaited
        // first because last() alone could still return the earlier request.
        QTRY_COMPARE(f.backend.requestsTo("GET", "/api/actividades").size(), 3);
        QCOMPARE(f.backend.requestsTo("GET", "/api/actividades").last().rawQuery, QStringLiteral("page=1"));
        ChoiceField* sucursal = s->filtro(0);
        QVERIFY(sucursal);
        QCOMPARE(sucursal->accessibleName(), QStringLiteral("Sucursal"));
        QCOMPARE(sucursal->currentText(), QStringLiteral("Todas"));
        // Emits the signal of a user's pick without opening the menu. The fourth request shows
        // that a pick reloads the list even though the query does not carry it.
        emit sucursal->activated(0);
        QTRY_COMPARE(f.backend.requestsTo("GET", "/api/actividades").size(), 4);
        QCOMPARE(f.backend.requestsTo("GET", "/api/actividades").last().rawQuery, QStringLiteral("page=1"));
    }

    // Loads overlap; a delayed older reply is dropped and only the latest ends the busy state.
    void latestReplyWins() {
        ActividadesFixture f(kActividadesTodo);
        // The handler echoes the search as the description, so the table tells which reply it
        // shows. Only "a" is held back, by 400 ms, which brings it in after "ab".
        f.backend.on("GET", "/api/actividades", [](const RecordedRequest& r) {
            const QString q = r.queryValue("q");
            FakeResponse out = FakeResponse::json(Json::array({{{"id", 1}, {"descripcion", q.toStdString()}}}));
            if (q == "a") out.delayMs = 400;
            return out;
        });
        auto* s = f.open(new ActividadesScreen(*f.service, f.session), 1200);
        QTRY_VERIFY(!s->state().loading);
        // Two changes with no event loop between them must still send two requests; with the
        // opening load that makes the 3 awaited below.
        s->searchField()->setText("a");
        s->searchField()->setText("ab");
        QTRY_COMPARE(f.backend.requestsTo("GET", "/api/actividades").size(), 3);
        QTRY_COMPARE(s->model()->textAt(0, 5), QStringLiteral("ab"));
        QVERIFY(!s->state().loading);
        QTest::qWait(500);  // past the delayed "a"
        QCOMPARE(s->model()->textAt(0, 5), QStringLiteral("ab"));
    }

    void createSendsTheBodyInOrder() {
        ActividadesFixture f(kActividadesTodo);
        f.backend.onJson("POST", "/api/actividades/store", {{"id", 1}});
        auto* s = f.open(new CrearActividadesScreen(*f.service));
        QCOMPARE(s->title(), QStringLiteral("Nueva Actividad"));
        QCOMPARE(s->cancelButton()->text(), QStringLiteral("Volver"));
        // The blank description stops the save at once: the error is read without waiting, and the
        // single post counted below shows that this click sent nothing.
        s->saveButton()->click();
        QCOMPARE(s->row("descripcion")->error(), QStringLiteral("Requerido"));
        s->textEdit("descripcion")->setPlainText("  Llamar ");
        s->saveButton()->click();
        QTRY_COMPARE(f.nav.gone.size(), 1);
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/actividades"));
        QCOMPARE(f.lastToast(), QStringLiteral("Actividad creada"));
        const auto posts = f.posts("/api/actividades/store");
        QCOMPARE(posts.size(), 1);
        // Compared as text, not as parsed JSON, so the key order and the choice between null and
        // "" are fixed too. An unset kind goes as null, an unset date or state as "", and the
        // description loses its outer spaces.
        QCOMPARE(QString::fromUtf8(posts[0].body),
                 QStringLiteral(R"({"tipo":null,"descripcion":"Llamar","fecha_programada":"","estado":""})"));
    }

    // A kind outside the four shows no selection and goes back as it came.
    void storedKindGoesBackUnchanged() {
        ActividadesFixture f(kActividadesTodo);
        f.backend.onJson("GET", "/api/actividades/3",
                         {{"actividad", {{"id", 3}, {"tipo", "Visita"}, {"descripcion", "Ver local"}, {"estado", nullptr}}}});
        f.backend.onJson("POST", "/api/actividades/update/3", {{"ok", true}});
        auto* s = f.open(new EditarActividadesScreen(*f.service, 3));
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->title(), QStringLiteral("Editar Actividad"));
        // Index -1 means that no entry is selected, so on saving "Visita" cannot come from the
        // menu and has to be kept from the loaded record.
        QCOMPARE(s->choice("tipo")->currentIndex(), -1);
        QCOMPARE(s->textEdit("descripcion")->toPlainText(), QStringLiteral("Ver local"));
        s->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/actividades/update/3").size(), 1);
        QCOMPARE(QString::fromUtf8(f.posts("/api/actividades/update/3")[0].body),
                 QStringLiteral(R"({"tipo":"Visita","descripcion":"Ver local","fecha_programada":"","estado":""})"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Actividad actualizada"));
    }

    // A failed edit load sends nothing: saving would clear the stored record.
    void failedEditLoadRefusesToSave() {
        ActividadesFixture f(kActividadesTodo);
        f.backend.setStatus("GET", "/api/actividades/3", 500, {{"message", "Caído"}});
        auto* s = f.open(new EditarActividadesScreen(*f.service, 3));
        QTRY_VERIFY(!s->isLoading());
        QVERIFY(f.lastToast().startsWith(QStringLiteral("Error al cargar: ")));
        // The failed-load page with the error and "Reintentar"; "Guardar" off.
        QVERIFY(s->retryButton()->isVisible());
        QCOMPARE(s->loadErrorLabel()->text(), QStringLiteral("Error al cargar: Caído"));
        QVERIFY(!s->saveButton()->isEnabled());
        s->textEdit("descripcion")->setPlainText("Nueva");
        // Calls the save directly, because click() on a disabled button does nothing and would not
        // show that the save itself refuses.
        s->guardar();
        // Gives a post sent by mistake time to reach the backend; without the wait the count of 0
        // would prove little.
        QTest::qWait(50);
        QCOMPARE(f.posts("/api/actividades/update/3").size(), 0);
        // A retry that loads shows the record and lets it save.
        f.backend.clearOverrides();
        // Registered after the 500 is cleared, so that the retry gets this record. It comes bare,
        // not under `actividad` as in storedKindGoesBackUnchanged, and the edit form has to read
        // both shapes.
        f.backend.onJson("GET", "/api/actividades/3", {{"id", 3}, {"tipo", "Visita"}});
        s->retryButton()->click();
        QTRY_VERIFY(!s->loadFailed() && !s->isLoading());
        QVERIFY(s->saveButton()->isEnabled());
        QVERIFY(!s->retryButton()->isVisible());
    }

    void viewOfWrappedAndBareRecords_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("wrapped") << QByteArray(R"({"actividad":{"id":14,"tipo":"Correo","cliente":{"nombre":"Ana"},"oportunidad":null}})");
        QTest::newRow("bare") << QByteArray(R"({"id":14,"tipo":"Correo","cliente":{"nombre":"Ana"},"oportunidad":null})");
    }
    void viewOfWrappedAndBareRecords() {
        QFETCH(QByteArray, reply);
        ActividadesFixture f(kActividadesTodo);
        actividadesRaw(f, "GET", "/api/actividades/14", reply);
        auto* s = f.open(new VerActividadesScreen(*f.service, 14));
        QTRY_VERIFY(s->hasRecord());
        QCOMPARE(s->heading(), QStringLiteral("Actividad #14"));
        QCOMPARE(s->lines(), QStringList({"Cliente: Ana", "Oportunidad: -", "Usuario: -", "Tipo: Correo", "Estado: -",
                                          "Fecha programada: -"}));
        // Found by its object name. Without a description the label still exists, with an empty
        // text.
        auto* descripcion = s->findChild<QLabel*>("descripcion");
        QVERIFY(descripcion);
        QCOMPARE(descripcion->text(), QString());
        s->volverButton()->click();
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/actividades"));
    }
    void viewOfNoObject() {
        ActividadesFixture f(kActividadesTodo);
        actividadesRaw(f, "GET", "/api/actividades/14", R"([1,2])");
        auto* s = f.open(new VerActividadesScreen(*f.service, 14));
        QTRY_VERIFY(!s->isLoading());
        QVERIFY(f.lastToast().startsWith(QStringLiteral("Error al cargar: ")));
        QVERIFY(!s->hasRecord());
        // A reply that is no record is a failed read, told with "Reintentar".
        QVERIFY(s->retryButton()->isVisible());
        QVERIFY(s->loadErrorLabel()->text().startsWith(QStringLiteral("Error al cargar: ")));
    }

    // A screen closed before its reply arrives: the reply comes late, so the code after
    // the await runs against the closed screen, and must neither touch it, toast nor
    // navigate, whether the reply is the record or a failure.
    void closedBeforeTheReplyArrives_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("status");
        for (const char* screen : {"list", "edit", "view", "save"})
            for (int status : {200, 500})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(screen)).arg(status)))
                    << QString::fromLatin1(screen) << status;
    }
    void closedBeforeTheReplyArrives() {
        QFETCH(QString, screen);
        QFETCH(int, status);
        ActividadesFixture f(kActividadesTodo);
        f.backend.onJson("GET", "/api/actividades", actividadesFilas(2));
        f.backend.onJson("GET", "/api/actividades/3",
                         {{"actividad", {{"id", 3}, {"tipo", "Llamada"}, {"descripcion", "Ver local"}}}});
        f.backend.onJson("POST", "/api/actividades/store", {{"id", 9}});
        // The routes answer after 300 ms, and a status other than 200 is laid over the replies
        // registered above. A row uses just the route that its own screen asks for.
        for (const char* path : {"/api/actividades", "/api/actividades/3"}) {
            f.backend.setDelay("GET", path, 300);
            if (status != 200) f.backend.setStatus("GET", path, status, {{"message", "Caído"}});
        }
        f.backend.setDelay("POST", "/api/actividades/store", 300);
        if (status != 200) f.backend.setStatus("POST", "/api/actividades/store", status, {{"message", "Caído"}});
        QWidget* w = nullptr;
        if (screen == "list") w = f.open(new ActividadesScreen(*f.service, f.session));
        else if (screen == "edit") w = f.open(new EditarActividadesScreen(*f.service, 3));
        else if (screen == "view") w = f.open(new VerActividadesScreen(*f.service, 3));
        else {
            auto* s = f.open(new CrearActividadesScreen(*f.service));
            // A blank description would stop the save before it sent anything, and there would be
            // no reply to outlive the screen.
            s->textEdit("descripcion")->setPlainText("x");
            s->saveButton()->click();
            w = s;
        }
        // The request must have reached the backend before the delete; otherwise the screen could
        // go with no reply under way, and the checks below would prove nothing.
        QVERIFY(f.backend.waitForRequests(1));
        delete w;
        // 500 ms outlasts the 300 ms delay, so the late code has had its turn before the checks.
        // On a screen still open, a good save would have left "Actividad creada" and a move to
        // /actividades.
        QTest::qWait(500);
        QVERIFY(f.lastToast().isEmpty());
        QVERIFY(f.nav.gone.isEmpty());
        QVERIFY(f.nav.pushed.isEmpty());
    }
};

VOK_TEST(ActividadesScreensTest)

#include "actividades_screens_tests.moc"

/*
 * Drives the employee list screen against a fake backend and checks what it requests, shows and
 * navigates to. Each test builds an EmpleadosLista, which registers canned replies, and then,
 * except in the test of late replies, calls abrir() to show the screen and wait for its first
 * load. From there a test acts through the widgets or irPagina() and reads the outcome from
 * recorded requests, the table model, the cards or the recorded navigation. Session flags and
 * replies meant for the first load have to be set before the screen is opened, since opening it
 * starts the requests.
 */
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "screens/rrhh/empleados/empleados_screen.h"
#include "screens/rrhh/empleados/empleados_texto.h"
#include "services/empleados_service.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"
#include "utils/theme_style.h"
#include "widgets/choice_field.h"
#include "widgets/filtros_panel.h"
#include "widgets/pager_bar.h"
#include "widgets/record_card.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

using EmpleadosFixture = vok::test::ScreenFixture<EmpleadosService>;
const QSet<QString> kEmpleadosTodo = {"empleados.ver", "empleados.crear", "empleados.editar"};
// The query of an untouched screen. Tests append filters to it and compare with the raw query, so
// the text stays percent-encoded and the order of the parameters matters.
const QString kEmpleadosBase = QStringLiteral("page=1&orden=Fecha%20creado%20Desc&per_page=20");

// Ids run from 1 to n while the other values are the same in each row, so tests tell replies apart
// by their number of rows. With n = 0 the result is an empty array, not null.
Json empleadosFilas(int n) {
    Json rows = Json::array();
    for (int i = 1; i <= n; ++i)
        rows.push_back({{"id", i}, {"nombre", "Ana"}, {"apellido", "Reyes"}, {"estado", "Activo"},
                        {"sucursal", {{"id", 1}, {"nombre", "Centro"}}}});
    return rows;
}

struct EmpleadosLista : EmpleadosFixture {
    EmpleadosScreen* screen = nullptr;
    // A null `page` means the default reply: two rows on a single page of 20. A test that passes
    // its own JSON replaces the whole body, so `meta` is then present only if the test wrote it.
    explicit EmpleadosLista(QSet<QString> keys = kEmpleadosTodo, Json page = Json()) : EmpleadosFixture(std::move(keys)) {
        backend.onJson("GET", "/api/empleados",
                       page.is_null() ? Json{{"data", empleadosFilas(2)},
                                             {"meta", {{"current_page", 1}, {"last_page", 1}, {"per_page", 20}, {"total", 2}}}}
                                      : page);
        // "Sin id" lacks an id on purpose: filters() picks it to see how a branch without one is
        // sent. Branch 3 is the one firstRequest() presets, and department 5 is the one filters()
        // expects in the query.
        backend.onJson("GET", "/api/empleados/foraneas",
                       {{"sucursales", Json::array({{{"id", 3}, {"nombre", "Centro"}}, {{"nombre", "Sin id"}}})},
                        {"departamentos", Json::array({{{"id", 5}, {"nombre", "Ventas"}}})},
                        {"usuarios", Json::array()}});
    }
    // Returns true only when the lookups have been reported and the list is no longer loading,
    // each within 5 seconds. Both waits are needed because the two replies may come in either
    // order. A false result means the screen never settled, so callers wrap the call in QVERIFY.
    bool abrir(int width = 1100, std::optional<qint64> sucursal = std::nullopt) {
        screen = open(new EmpleadosScreen(*service, session, sucursal), width);
        QSignalSpy filtros(screen, &EmpleadosScreen::filtrosCargados);
        if (!filtros.wait(5000)) return false;
        return QTest::qWaitFor([this] { return !screen->state().loading; }, 5000);
    }
    // Holds list requests only. The lookups go to a longer path and are not counted, which is why
    // one opened screen gives a size of 1.
    QList<RecordedRequest> listas() const { return backend.requestsTo("GET", "/api/empleados"); }
    QString ultimaConsulta() const { return listas().isEmpty() ? QString() : listas().last().rawQuery; }
    // Picks an entry as a user would. The index is set before the signal is emitted, so a slot
    // sees the same choice whether it reads its argument or the menu's current index. The label
    // must match an existing entry, so the lookups have to be loaded first.
    void elegir(ChoiceField* menu, const QString& label) {
        const int i = menu->findText(label);
        QVERIFY2(i >= 0, qPrintable(label));
        menu->setCurrentIndex(i);
        emit menu->activated(i);
    }
};

}  // namespace

class EmpleadosScreenTest : public QObject {
    Q_OBJECT
private slots:
    // An administrator's first page is already on their branch; anyone else starts on all.
    void firstRequest_data() {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("query");
        // Both rows open the screen with preset branch 3. For a plain user the preset has no
        // effect on the query, while for an administrator it becomes sucursal_id=3.
        QTest::newRow("user") << false << kEmpleadosBase;
        QTest::newRow("administrator") << true << kEmpleadosBase + "&sucursal_id=3";
    }
    void firstRequest() {
        QFETCH(bool, admin);
        QFETCH(QString, query);
        EmpleadosLista f;
        // Set between building the fixture and opening the screen, so that the first request
        // already sees the role.
        f.session.admin = admin;
        QVERIFY(f.abrir(1100, 3));
        QCOMPARE(f.listas().size(), 1);
        QCOMPARE(f.listas().first().rawQuery, query);
        // The lookups went out together with page 1, and the menu names the preset branch.
        QCOMPARE(f.backend.requestsTo("GET", "/api/empleados/foraneas").size(), 1);
        QCOMPARE(f.screen->sucursalMenu()->currentText(), admin ? QStringLiteral("Centro") : QStringLiteral("Todas las sucursales"));
        if (admin) {
            // The preset is only a starting value: choosing "all" takes sucursal_id out of the
            // query altogether instead of sending it empty.
            f.elegir(f.screen->sucursalMenu(), "Todas las sucursales");
            QTRY_COMPARE(f.listas().size(), 2);
            QCOMPARE(f.ultimaConsulta(), kEmpleadosBase);
        }
    }

    // Filters load at once; "all" is left out, a branch without id is sent empty.
    void filters() {
        EmpleadosLista f;
        QVERIFY(f.abrir());
        f.elegir(f.screen->departamentoMenu(), "Ventas");
        QTRY_COMPARE(f.listas().size(), 2);
        QCOMPARE(f.ultimaConsulta(), kEmpleadosBase + "&departamento_id=5");
        // The branch is chosen after the department yet stands before it in the query: the order
        // of parameters is fixed and does not follow the order of the clicks. Each new choice
        // keeps the earlier ones.
        f.elegir(f.screen->sucursalMenu(), "Sin id");
        QTRY_COMPARE(f.listas().size(), 3);
        QCOMPARE(f.ultimaConsulta(), kEmpleadosBase + "&sucursal_id=&departamento_id=5");
        f.elegir(f.screen->ordenMenu(), "Nombre Asc");
        QTRY_COMPARE(f.listas().size(), 4);
        QCOMPARE(f.ultimaConsulta(), QStringLiteral("page=1&orden=Nombre%20Asc&per_page=20&sucursal_id=&departamento_id=5"));
    }

    // Three quick keystrokes give one request; a blank is a search; closing first sends nothing.
    void debouncedSearch() {
        EmpleadosLista f;
        QVERIFY(f.abrir());
        QCOMPARE(f.screen->searchTimer()->interval(), empleados_screens::kEsperaBusqueda);
        QVERIFY(f.screen->searchTimer()->isSingleShot());
        // The real interval has been checked above, so it can be shortened to keep the test quick.
        // The later waits of 150 and 200 ms are chosen to outlast these 60 ms; raising this value
        // means raising them too.
        f.screen->searchTimer()->setInterval(60);
        QTest::keyClicks(f.screen->searchField(), "ana");
        QTRY_COMPARE(f.listas().size(), 2);
        // The first request has already arrived here. Waiting beyond another interval would reveal
        // a second one caused by the earlier keystrokes.
        QTest::qWait(150);
        QCOMPARE(f.listas().size(), 2);
        QCOMPARE(f.ultimaConsulta(), kEmpleadosBase + "&busqueda=ana");
        f.screen->searchField()->setText(" ");
        QTRY_COMPARE(f.listas().size(), 3);
        QCOMPARE(f.ultimaConsulta(), kEmpleadosBase + "&busqueda=%20");
        f.screen->searchField()->setText("x");
        // The window goes away while the 60 ms for "x" are still running. From here on the test
        // reads only the recorded requests and leaves f.screen alone.
        f.window.reset();
        QTest::qWait(200);
        QCOMPARE(f.listas().size(), 3);
    }

    // Page numbers from `meta`, with their defaults; a present but unreadable one fails.
    void pageNumbers_data() {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("failed");
        // Without `meta` the page falls back to 1 of 1 and the total to the number of rows
        // received, here 3. With `meta` its own numbers win: two rows arrive in the next case, but
        // the total shown is 60.
        QTest::newRow("no meta") << Json{{"data", empleadosFilas(3)}} << "1 / 1" << "Total: 3 empleados" << false;
        QTest::newRow("meta 2/4/60")
            << Json{{"data", empleadosFilas(2)}, {"meta", {{"current_page", 2}, {"last_page", 4}, {"total", 60}}}} << "2 / 4"
            << "Total: 60 empleados" << false;
        // A current_page given as the text "2" is not converted. The whole page is refused, so the
        // pager stays at 1 / 1 with a total of 0 although two rows came.
        QTest::newRow("text page") << Json{{"data", empleadosFilas(2)}, {"meta", {{"current_page", "2"}}}} << "1 / 1"
                                   << "Total: 0 empleados" << true;
    }
    void pageNumbers() {
        QFETCH(Json, reply);
        QFETCH(QString, page);
        QFETCH(QString, total);
        QFETCH(bool, failed);
        EmpleadosLista f(kEmpleadosTodo, reply);
        QVERIFY(f.abrir());
        PagerBar* pager = f.screen->view()->pager();
        QCOMPARE(pager->pageText(), page);
        QCOMPARE(pager->totalText(), total);
        QCOMPARE(f.lastToastIsError(), failed);
        // Nothing was ever shown: the error in place, with "Reintentar".
        QCOMPARE(f.screen->view()->hasError(), failed);
    }

    // Only another page within 1..last is asked for.
    void pagingBounds() {
        // The screen asks for page 1, but the reply says it is page 4 of 4. The limits tested
        // below therefore come from the reply and not from the request.
        EmpleadosLista f(kEmpleadosTodo, {{"data", empleadosFilas(2)},
                                          {"meta", {{"current_page", 4}, {"last_page", 4}, {"total", 70}}}});
        QVERIFY(f.abrir());
        QVERIFY(!f.screen->view()->pager()->nextButton()->isEnabled());
        QVERIFY(f.screen->view()->pager()->previousButton()->isEnabled());
        // 0 lies below the first page, 4 is the page already shown and 5 lies past the last, so
        // none of them may send a request. The short wait gives a wrong one time to appear.
        for (int page : {0, 4, 5}) f.screen->irPagina(page);
        QTest::qWait(50);
        QCOMPARE(f.listas().size(), 1);
        f.screen->irPagina(3);
        QTRY_COMPARE(f.listas().size(), 2);
        QVERIFY(f.ultimaConsulta().startsWith(QStringLiteral("page=3&")));
    }

    // From 800 px of the list's width the table; below it the cards and the "Filtros" card.
    void breakpoint_data() {
        QTest::addColumn<int>("viewWidth");
        QTest::addColumn<bool>("table");
        QTest::newRow("800") << 800 << true;
        QTest::newRow("799") << 799 << false;
    }
    void breakpoint() {
        QFETCH(int, viewWidth);
        QFETCH(bool, table);
        EmpleadosLista f;
        QVERIFY(f.abrir(1100));
        // The breakpoint depends on the width of the view, not of the window, so the difference
        // between the two is measured first. If it were 40 px, the window would be set to 840 to
        // give the view exactly 800.
        const int margins = f.window->width() - f.screen->view()->width();
        f.window->resize(viewWidth + margins, 700);
        QTRY_COMPARE(f.screen->view()->width(), viewWidth);
        QTRY_COMPARE(f.screen->view()->showsTable(), table);
        FiltrosPanel* panel = f.screen->filtrosPanel();
        QCOMPARE(panel->isVisible(), !table);
        // There is one search field for both layouts. It is moved into the panel's body for the
        // cards and sits outside it for the table, so code must not rely on a fixed parent.
        QCOMPARE(f.screen->searchField()->parentWidget() == panel->body(), !table);
        if (!table) {
            QVERIFY(panel->header()->text().contains(QStringLiteral("Filtros")));
            // The panel itself is visible but starts folded.
            QVERIFY(!panel->isOpen());
            QCOMPARE(f.screen->cards().size(), 2);
            QCOMPARE(f.screen->cards().first()->title(), QStringLiteral("Ana Reyes"));
            QVERIFY(!f.screen->view()->pager()->isVisible());
        }
    }

    // Without ".editar" the table's "Editar" is disabled and the cards have none; without
    // ".crear" neither add button shows.
    void permissions() {
        EmpleadosLista f({"empleados.ver"}, Json{{"data", Json::array()}});
        QVERIFY(f.abrir(900));
        QVERIFY(!f.screen->agregarButton()->isVisible());
        QVERIFY(f.screen->view()->showsEmpty());
        QCOMPARE(f.screen->view()->emptyLabel()->text(),
                 QStringLiteral("No se encontraron empleados con los filtros actuales."));
        QVERIFY(!f.screen->agregarVacioButton()->isVisible());

        EmpleadosLista g({"empleados.ver"});
        QVERIFY(g.abrir(1100));
        // The action stays in the list with `enabled` false, so "Editar" keeps index 1 whatever
        // the permission. The cards checked below leave the button out instead.
        const QList<RowAction> acciones = g.screen->model()->actionsAt(0);
        QCOMPARE(acciones.size(), 2);
        QCOMPARE(acciones[1].name, QStringLiteral("Editar"));
        QVERIFY(!acciones[1].enabled);
        g.window->resize(600, 700);
        QTRY_COMPARE(g.screen->cards().size(), 2);
        QVERIFY(g.screen->cards().first()->button(QStringLiteral("Ver")));
        QVERIFY(!g.screen->cards().first()->button(QStringLiteral("Editar")));

        EmpleadosLista h(kEmpleadosTodo, Json{{"data", Json::array()}});
        QVERIFY(h.abrir(600));
        QCOMPARE(h.screen->view()->emptyLabel()->text(), QStringLiteral("No se encontraron empleados"));
        QVERIFY(h.screen->agregarVacioButton()->isVisible());
        h.screen->agregarVacioButton()->click();
        QCOMPARE(h.nav.gone, QStringList{"/empleados/nuevo"});
    }

    // The table's heading row and its footer bar in the primary colour (not the family's
    // secondary), the headings in on-primary; "Ver" blue and "Editar" green.
    void primaryBandAndActionColours() {
        // A primary colour far from the default, so that a band painted with a fixed or default
        // colour would be noticed. It has to be applied before the screen is built and grabbed.
        const ThemeColors colors = themeColors(0xFF6A1B9A, 0xFFFF9800, kDefaultTertiaryArgb, false);
        applyThemeToApplication(colors);
        EmpleadosLista f(kEmpleadosTodo);
        QVERIFY(f.abrir(1100));
        QHeaderView* header = f.screen->view()->table()->horizontalHeader();
        QTRY_VERIFY(header->isVisible());
        const QImage heading = header->grab().toImage();
        const QImage bar = f.screen->view()->pager()->grab().toImage();
        const QColor headingColour = heading.pixelColor(heading.width() / 2, 2);
        const QColor barColour = bar.pixelColor(bar.width() / 2, 2);
        const QList<RowAction> acciones = f.screen->model()->actionsAt(0);
        // The theme belongs to the whole application, so the defaults are put back before the
        // comparisons: a failing QCOMPARE returns at once and would leave the purple theme to
        // later tests. All that is compared has been copied into locals by now.
        applyThemeToApplication(themeColors(kDefaultPrimaryArgb, kDefaultSecondaryArgb, kDefaultTertiaryArgb, false));
        QCOMPARE(headingColour, colors.primary);
        QVERIFY(headingColour != colors.tableHeader);
        QCOMPARE(barColour, colors.primary);
        QCOMPARE(acciones.size(), 2);
        QCOMPARE(acciones[0].name, QStringLiteral("Ver"));
        QCOMPARE(acciones[0].color, QColor(0x1E, 0x88, 0xE5));
        QCOMPARE(acciones[1].name, QStringLiteral("Editar"));
        QCOMPARE(acciones[1].color, QColor(0x43, 0xA0, 0x47));
    }

    // Cells and chips, "-" for what is missing, the state colour by exact text.
    void cellsAndChips() {
        // The first row has no surname and a lower-case state; the second has nothing but an id.
        // Together they cover partly filled and bare records.
        EmpleadosLista f(kEmpleadosTodo,
                         Json{{"data", Json::array({{{"id", 4}, {"nombre", "Luis"}, {"dni", "0801"}, {"estado", "activo"}},
                                                    {{"id", 5}}})}});
        QVERIFY(f.abrir());
        RowsTableModel* m = f.screen->model();
        QCOMPARE(m->textAt(0, 1), QStringLiteral("Luis"));
        QCOMPARE(m->textAt(0, 2), QStringLiteral("0801"));
        QCOMPARE(m->textAt(0, 3), QStringLiteral("-"));
        QCOMPARE(m->textAt(1, 1), QStringLiteral("-"));
        // A missing state has its own text and does not become "-" like the other empty cells.
        QCOMPARE(m->textAt(1, 6), QStringLiteral("Sin estado"));
        using empleados_texto::colorEstado;
        QCOMPARE(colorEstado("activo"), colorEstado("Vacaciones"));
        QVERIFY(colorEstado("Activo") != colorEstado("Inactivo"));
        QVERIFY(colorEstado("Suspendido") != colorEstado("Sin estado"));
        // The actions are run on the model's row, and the id in the route comes from that row:
        // employee 4 gives /empleados/ver/4.
        f.screen->runAction(m->rowAt(0), QStringLiteral("Ver"));
        f.screen->runAction(m->rowAt(0), QStringLiteral("Editar"));
        QCOMPARE(f.nav.gone, (QStringList{"/empleados/ver/4", "/empleados/editar/4"}));
    }

    // The state column is as wide as its widest pill: "Suspendido" is shown whole.
    void theStateColumnHoldsItsPills() {
        EmpleadosLista f(kEmpleadosTodo,
                         Json{{"data", Json::array({{{"id", 4}, {"nombre", "Luis"}, {"estado", "Suspendido"}},
                                                    {{"id", 5}, {"nombre", "Ana"}, {"estado", "Activo"}}})}});
        QVERIFY(f.abrir(1280));
        QTableView* table = f.screen->view()->table();
        // The width is measured with the table's own font. The 28 px added below are 2 × 10 for
        // the pill's padding and 2 × 4 for its gap to the cell.
        const QFontMetrics fm(table->font());
        // The pill is the text and 10 px each side, 4 px inside the cell.
        QTRY_VERIFY2(table->columnWidth(6) >= fm.horizontalAdvance(QStringLiteral("Suspendido")) + 28,
                     qPrintable(QString::number(table->columnWidth(6))));
    }

    // A lookup that fails, or gives a branch list that is no list, leaves only "all".
    void failedLookups_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("reply");
        QTest::newRow("server error") << 500 << Json{{"message", "Fallo interno"}};
        QTest::newRow("branches no list") << 200 << Json{{"sucursales", "x"}, {"departamentos", Json::array()}};
    }
    void failedLookups() {
        QFETCH(int, status);
        QFETCH(Json, reply);
        EmpleadosLista f;
        // Registered after the fixture's own lookup reply and before opening, so it takes that
        // reply's place for the first load. abrir() still succeeds, which means filtrosCargados is
        // emitted after a failure too.
        f.backend.onJson("GET", "/api/empleados/foraneas", reply, status);
        QVERIFY(f.abrir());
        QTRY_VERIFY(f.lastToastIsError());
        if (status == 200) QCOMPARE(f.lastToast(), QStringLiteral("Error cargando filtros"));
        // Only the "all" entry is left, while the list itself loads its two rows: a failed lookup
        // must not block the employees.
        QCOMPARE(f.screen->sucursalMenu()->count(), 1);
        QCOMPARE(f.screen->model()->rowCount(), 2);
    }

    // Only the latest reply is shown: a slow first page does not overwrite the filtered one.
    void latestReplyWins() {
        EmpleadosLista f;
        f.backend.setDelay("GET", "/api/empleados", 300);
        // Opened directly because abrir() would wait for the slow page to finish, and the test
        // needs to act while it is still under way.
        f.screen = f.open(new EmpleadosScreen(*f.service, f.session, std::nullopt), 1100);
        QVERIFY(f.backend.waitForRequests(2));
        // The two requests awaited above are the list and the lookups. Clearing the delay before
        // they had arrived could let the first page through quickly, and there would be no late
        // reply to test.
        f.backend.clearOverrides();
        f.backend.onJson("GET", "/api/empleados", {{"data", empleadosFilas(5)}});
        f.elegir(f.screen->ordenMenu(), "Nombre Desc");
        QTRY_COMPARE(f.screen->model()->rowCount(), 5);
        // Longer than the 300 ms delay, so the late first page has had its chance to replace the
        // five rows.
        QTest::qWait(400);
        QCOMPARE(f.screen->model()->rowCount(), 5);
    }
};
VOK_TEST(EmpleadosScreenTest)

#include "empleados_screen_tests.moc"

/*
 * Drives the attributes screen and its sales report panel as a user would, against a fake backend.
 * AtributosRun holds the fixture, the services and the screen; open() shows the screen and waits
 * for its first reads, and the tests then click, type and compare the toast, the visible state and
 * the recorded requests. Request counts run on from open(), which leaves one list read and one
 * lookup read behind, so a count of 2 means one reload. Routes can be replaced in the middle of a
 * test, and the next request gets the new reply.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmapCache>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "catalogo/catalogo_fixture.h"
#include "screens/catalogo/atributos/atributo_dialog.h"
#include "screens/catalogo/atributos/atributos_screen.h"
#include "screens/catalogo/atributos/ventas_por_atributos_panel.h"
#include "services/atributos_service.h"
#include "services/reportes_service.h"
#include "widgets/retry_bar.h"
#include "support/bodiless_replies.h"
#include "support/test_registry.h"
#include "widgets/confirm_dialog.h"
#include "widgets/record_card.h"
#include "widgets/rows_table_model.h"
#include "widgets/searchable_select_field.h"
#include "widgets/pager_bar.h"
#include "widgets/table_cards_view.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

// What Qt's pixmap cache holds, in MB rounded up. Qt declares it for its own tests only
// (under Q_TEST_QPIXMAPCACHE, unset when the precompiled Qt headers were read), so it is
// bound here by its exported symbol.
int atributosPixmapCacheUsedMb() __asm__("_ZN12QPixmapCache9totalUsedEv");

namespace {

// The full set of permissions. A test for a restricted user passes its own smaller set to
// AtributosRun.
const QSet<QString> kAtributosTodo = {"atributos.ver", "atributos.editar", "atributos.eliminar", "reportes.ver"};

// The lookups behind the report's selectors, uneven on purpose: ids come as a number, as the text
// "3" and as "x", and one name is padded. The suggestion "talla" can match " Talla " only when
// case and outer spaces are ignored, and "Material" matches no attribute.
Json foraneasDemo() {
    return Json::parse(R"({"categorias":[{"id":4,"nombre":"Ropa"},{"id":5,"nombre":"Calzado"}],
        "marcas":[{"id":9,"nombre":"Maya"}],
        "atributos":[{"id":2,"nombre":"Color"},{"id":"3","nombre":" Talla "},{"id":"x","nombre":"Raro"}],
        "atributos_sugeridos":["talla","Material"]})");
}

// Shared setup of one test. The order of the members matters: both services are built from
// *f.http, so the fixture has to be constructed before them and destroyed after them.
struct AtributosRun {
    CatalogoFixture f;
    AtributosService atributos{*f.http};
    ReportesService reportes{*f.http};
    // Null until open() runs, or until a test assigns it; panel() must not be called before that.
    AtributosScreen* screen = nullptr;
    // The lookup route is set here, not in open(), so a test can replace it before the screen
    // sends its first request.
    explicit AtributosRun(QSet<QString> keys = kAtributosTodo) : f(std::move(keys)) {
        f.backend.onJson("GET", "/atributos/foraneas", foraneasDemo());
    }
    // Shows the screen and returns when the list has loaded and the lookups have reached the
    // state. The date is injected as 15 March 2025, which keeps the report's default range the
    // same on whatever day the tests run. It needs a lookup reply with categories, otherwise the
    // last wait times out.
    void open(const Json& list = Json::array(), int width = 1100) {
        f.backend.onJson("GET", "/atributos", list);
        screen = f.show(new AtributosScreen(atributos, reportes, f.session, [] { return QDate(2025, 3, 15); }), width);
        QVERIFY(screen);
        QTRY_VERIFY(!screen->state().loading);
        QTRY_COMPARE(f.backend.requestsTo("GET", "/atributos/foraneas").size(), 1);
        QTRY_VERIFY(!screen->state().categorias.empty());
    }
    // Null for a user who may not see reports.
    VentasPorAtributosPanel* panel() const { return screen->reportPanel(); }
    // Clicks the report button and returns the body that was posted. It waits for the request and
    // then for the end of generation, so the caller can read the results straight away. A timeout
    // gives an empty body, which matches none of the expected ones.
    QByteArray runReport() {
        // Counted before the click, so a second report in the same test waits for its own request
        // and not for the earlier one.
        const int before = int(f.backend.requestsTo("POST", "/reportes/ventas-atributos").size());
        panel()->generarButton()->click();
        if (!QTest::qWaitFor([&] { return f.backend.requestsTo("POST", "/reportes/ventas-atributos").size() > before; }))
            return {};
        if (!QTest::qWaitFor([&] { return !panel()->isGenerating(); })) return {};
        return f.backend.requestsTo("POST", "/reportes/ventas-atributos").last().body;
    }
};

}  // namespace

class AtributosTest : public QObject {
    Q_OBJECT
private slots:
    void listTotalsAndSearches() {
        AtributosRun run;
        // A bare array carries no total, so the label has to count the rows, the one without an id
        // included.
        run.open(Json::parse(R"([{"id":1,"nombre":"Color"},{"id":2,"nombre":"Talla"},{"nombre":"Sin id"}])"));
        QCOMPARE(run.screen->totalLabel()->text(), QStringLiteral("Total registrados: 3"));
        // The record without an id stays in the list and shows 0.
        QCOMPARE(run.screen->model()->textAt(2, 0), QStringLiteral("0"));
        QCOMPARE(run.f.backend.requestsTo("GET", "/atributos").last().rawQuery, QStringLiteral("page=1&per_page=25"));
        QTest::keyClicks(run.screen->searchField(), "co");
        // Each typed letter sends its own search: one read from open(), one for "c" and one for
        // "co" make 3.
        QTRY_COMPARE(run.f.backend.requestsTo("GET", "/atributos").size(), 3);
        QCOMPARE(run.f.backend.requestsTo("GET", "/atributos")[1].rawQuery, QStringLiteral("q=c&page=1&per_page=25"));
        QCOMPARE(run.f.backend.requestsTo("GET", "/atributos")[2].rawQuery, QStringLiteral("q=co&page=1&per_page=25"));
        // An envelope without a total falls back to counting its rows, here 1.
        run.f.backend.onJson("GET", "/atributos", {{"data", Json::array({{{"id", 1}}})}, {"current_page", 1}});
        run.screen->searchField()->setText("x");
        QTRY_COMPARE(run.screen->totalLabel()->text(), QStringLiteral("Total registrados: 1"));
        // A reply that holds no page is a failed read: told, never "0 registered".
        run.f.backend.onJson("GET", "/atributos", {{"message", "nada"}});
        run.screen->searchField()->setText("y");
        QTRY_VERIFY(run.f.toast().startsWith(QStringLiteral("Error al obtener atributos: ")));
        QCOMPARE(run.screen->totalLabel()->text(), QStringLiteral("Total registrados: 1"));
    }

    // The header tells the backend's total; the pager reaches every page of it, not only
    // the first 25 rows.
    void pagerReachesEveryPage() {
        AtributosRun run;
        // The figures fit the page size of 25: 60 records are 25 + 25 + 10, three pages, though
        // one row is enough for the test.
        run.open({{"data", Json::array({{{"id", 1}, {"nombre", "Color"}}})}, {"current_page", 1}, {"last_page", 3},
                  {"total", 60}});
        PagerBar* pager = run.screen->findChild<PagerBar*>();
        QVERIFY(pager);
        // The button becomes usable from last_page, since the single row sent would fit on one
        // page.
        QTRY_VERIFY(pager->nextButton()->isEnabled());
        pager->nextButton()->click();
        QTRY_COMPARE(run.f.backend.requestsTo("GET", "/atributos").size(), 2);
        QCOMPARE(run.f.backend.requestsTo("GET", "/atributos").last().queryValue(QStringLiteral("page")), QStringLiteral("2"));
    }

    void viewOnlyUserSeesNoActionsNorReport() {
        AtributosRun run({"atributos.ver"});
        run.open(Json::parse(R"([{"id":1,"nombre":"Color"}])"));
        QVERIFY(!run.screen->agregarButton()->isVisible());
        // The accessible text of this cell is empty, so a screen reader is offered no action
        // either.
        QCOMPARE(run.screen->model()->index(0, 2).data(Qt::AccessibleTextRole).toString(), QString());
        QVERIFY(!run.screen->reportPanel());
        // Narrowing the window swaps the table for cards, which have buttons of their own and need
        // the same check.
        run.f.window->resize(600, 700);
        QTRY_VERIFY(!run.screen->view()->isWide());
        QCOMPARE(run.screen->cards().size(), 1);
        QVERIFY(run.screen->cards()[0]->buttons().isEmpty());
    }

    void badPageNumberKeepsTheList() {
        AtributosRun run;
        run.open(Json::parse(R"([{"id":1,"nombre":"Color"}])"));
        // The page number 1.0 is a JSON float, not an integer, and makes the read fail. The data
        // is a valid empty list, so accepting the reply would have emptied the table.
        run.f.backend.onJson("GET", "/atributos", {{"data", Json::array()}, {"current_page", 1.0}});
        run.screen->searchField()->setText("z");
        QTRY_VERIFY(run.f.toast().startsWith(QStringLiteral("Error al obtener atributos: ")));
        QCOMPARE(run.screen->model()->rowCount(), 1);
    }

    void createTrimsAndReloads_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("posts");
        // Three spaces trim down to nothing: the user is told and no request is sent.
        QTest::newRow("blank name") << "   " << "El nombre es requerido" << 0;
        QTest::newRow("trimmed") << " Material " << "Atributo creado" << 1;
    }
    void createTrimsAndReloads() {
        QFETCH(QString, typed);
        QFETCH(QString, toast);
        QFETCH(int, posts);
        AtributosRun run;
        run.f.backend.onJson("POST", "/atributos/store", {{"id", 8}, {"nombre", "Material"}});
        run.open();
        // Armed before the click, it fires from the event loop 50 ms later, when the dialog is
        // open. The lambda uses locals by reference, which holds because the toast wait below
        // keeps this function running meanwhile.
        QTimer::singleShot(50, run.screen, [&] {
            auto* d = run.screen->findChild<AtributoDialog*>();
            QCOMPARE(d->windowTitle(), QStringLiteral("Nuevo atributo"));
            d->nombreEdit()->setText(typed);
            d->confirmButton()->click();
        });
        run.screen->agregarButton()->click();
        QTRY_COMPARE(run.f.toast(), toast);
        QCOMPARE(int(run.f.backend.requestsTo("POST", "/atributos/store").size()), posts);
        if (posts) {
            // The exact body proves the trimming: " Material " was typed and "Material" was sent.
            QCOMPARE(run.f.backend.requestsTo("POST", "/atributos/store")[0].body, QByteArray(R"({"nombre":"Material"})"));
            QCOMPARE(run.f.backend.requestsTo("GET", "/atributos").size(), 2);
            // The lookups are read again as well, because the report's selectors offer the
            // attributes and would lack the new one.
            QCOMPARE(run.f.backend.requestsTo("GET", "/atributos/foraneas").size(), 2);
        }
    }

    // A 2xx without a record is a stored attribute: told created, sent once, the list read again.
    void bodilessCreateIsStored_data() {
        vok::test::addBodilessReplyRows();
    }
    void bodilessCreateIsStored() {
        QFETCH(int, reply);
        AtributosRun run;
        // The row number is captured by value, and the same bodiless reply is given however often
        // the route is called.
        run.f.backend.on("POST", "/atributos/store", [reply](const RecordedRequest&) { return vok::test::bodilessReply(reply); });
        run.open();
        run.screen->agregarButton()->click();
        QTRY_VERIFY(run.screen->findChild<AtributoDialog*>());
        auto* d = run.screen->findChild<AtributoDialog*>();
        d->nombreEdit()->setText(QStringLiteral("Material"));
        d->confirmButton()->click();
        QTRY_COMPARE(run.f.toast(), QStringLiteral("Atributo creado"));
        QCOMPARE(run.f.backend.requestsTo("POST", "/atributos/store").size(), 1);
        QCOMPARE(run.f.backend.requestsTo("GET", "/atributos").size(), 2);
    }

    void renameAndDelete() {
        AtributosRun run;
        // The reply names no attribute, only an id, and the rename still counts as done.
        run.f.backend.onJson("POST", "/atributos/update/:id", {{"id", 1}});
        run.f.backend.onJson("DELETE", "/atributos/:id", Json::object());
        run.open(Json::parse(R"([{"id":1,"nombre":"Color"}])"));
        QTimer::singleShot(50, run.screen, [&] {
            auto* d = run.screen->findChild<AtributoDialog*>();
            QCOMPARE(d->windowTitle(), QStringLiteral("Editar atributo"));
            QCOMPARE(d->nombreEdit()->text(), QStringLiteral("Color"));
            d->nombreEdit()->setText("Colores");
            d->confirmButton()->click();
        });
        // The action is started by its name on the row's data, so the test does not depend on
        // where the table paints its buttons.
        run.screen->runAction(run.screen->model()->rowAt(0), "Editar");
        QTRY_COMPARE(run.f.toast(), QStringLiteral("Atributo actualizado"));
        QCOMPARE(run.f.backend.requestsTo("POST", "/atributos/update/1")[0].body, QByteArray(R"({"nombre":"Colores"})"));
        // Armed after the rename's toast, so the confirmation is looked for once the edit dialog
        // has done its work.
        QTimer::singleShot(50, run.screen, [&] { run.screen->findChild<ConfirmDialog*>()->confirmButton()->click(); });
        run.screen->runAction(run.screen->model()->rowAt(0), "Eliminar");
        QTRY_COMPARE(run.f.toast(), QStringLiteral("Atributo eliminado"));
        QCOMPARE(run.f.backend.requestsTo("DELETE", "/atributos/1").size(), 1);
    }

    // From the question to the reply one row cannot be deleted or renamed again.
    void deleteIsBusyUntilItsReply() {
        AtributosRun run;
        run.f.backend.on("DELETE", "/atributos/:id", [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(Json::object());
            // The delay keeps the delete unanswered long enough for the second attempts below to
            // meet it in flight.
            r.delayMs = 300;
            return r;
        });
        run.open(Json::parse(R"([{"id":1,"nombre":"Color"}])"));
        QTimer::singleShot(50, run.screen, [&] { run.screen->findChild<ConfirmDialog*>()->confirmButton()->click(); });
        run.screen->runAction(run.screen->model()->rowAt(0), "Eliminar");
        // Waiting for the recorded request makes sure the question has been confirmed before the
        // busy state is checked.
        QTRY_COMPARE(run.f.backend.requestsTo("DELETE", "/atributos/1").size(), 1);
        QVERIFY(run.screen->state().eliminando);
        // Both actions must be ignored while eliminando is set: neither a question nor an edit
        // dialog may appear.
        run.screen->runAction(run.screen->model()->rowAt(0), "Eliminar");
        run.screen->runAction(run.screen->model()->rowAt(0), "Editar");
        QVERIFY(!run.screen->findChild<ConfirmDialog*>());
        QVERIFY(!run.screen->findChild<AtributoDialog*>());
        QTRY_COMPARE(run.f.toast(), QStringLiteral("Atributo eliminado"));
        // The flag is down again by the time the toast shows, so a later delete is not blocked.
        QVERIFY(!run.screen->state().eliminando);
        // Still one request: the second attempt was dropped, not queued until the first ended.
        QCOMPARE(run.f.backend.requestsTo("DELETE", "/atributos/1").size(), 1);
    }

    // The report's selectors after a failed read: the error above them with "Reintentar".
    void failedFiltersAreToldWithRetry() {
        AtributosRun run;
        run.f.backend.onJson("GET", "/atributos/foraneas", {{"message", "caido"}}, 500);
        run.f.backend.onJson("GET", "/atributos", Json::array());
        // The screen is built by hand because open() waits for categories, which cannot arrive
        // while the lookups answer 500.
        run.screen = run.f.show(new AtributosScreen(run.atributos, run.reportes, run.f.session,
                                                    [] { return QDate(2025, 3, 15); }), 1100);
        QTRY_VERIFY(run.screen->filtrosFallo()->hasError());
        QVERIFY(run.screen->filtrosFallo()->isVisibleTo(run.screen));
        QVERIFY(run.screen->filtrosFallo()->error().startsWith(QStringLiteral("Error cargando filtros: ")));
        // The route is mended before the click, so the retry alone has to bring in the categories
        // on the same screen.
        run.f.backend.onJson("GET", "/atributos/foraneas", foraneasDemo());
        run.screen->filtrosFallo()->retryButton()->click();
        QTRY_VERIFY(!run.screen->state().categorias.empty());
        QVERIFY(!run.screen->filtrosFallo()->hasError());
        QVERIFY(!run.screen->filtrosFallo()->isVisibleTo(run.screen));
    }

    void reportDefaultsAndBody() {
        AtributosRun run;
        run.open();
        VentasPorAtributosPanel* p = run.panel();
        QVERIFY(p);
        // The range starts on the first day of the injected date's month and ends on that date.
        QCOMPARE(p->desdeButton()->text(), QStringLiteral("2025-03-01"));
        QCOMPARE(p->hastaButton()->text(), QStringLiteral("2025-03-15"));
        QCOMPARE(p->desdeButton()->accessibleName(), QStringLiteral("Fecha desde"));
        // With nothing chosen, category and brand are left out of the body, while the attribute
        // list is sent empty.
        QCOMPARE(run.runReport(), QByteArray(R"({"fecha_desde":"2025-03-01","fecha_hasta":"2025-03-15","atributos":[]})"));

        p->categoriaCombo()->setCurrentIndex(p->categoriaCombo()->findText("Ropa"));
        // Choosing a category reads the lookups again, narrowed to that category's id.
        QTRY_COMPARE(run.f.backend.requestsTo("GET", "/atributos/foraneas").size(), 2);
        QCOMPARE(run.f.backend.requestsTo("GET", "/atributos/foraneas").last().rawQuery, QStringLiteral("categoria_id=4"));
        // An attribute of the list with a padded value, a custom row, and a row without a value.
        p->agregarFiltro();
        p->atributoField(0)->openPicker();
        QVERIFY(p->atributoField(0)->openDialog());
        p->atributoField(0)->openDialog()->pickRow(0);  // "Color", id 2
        // The picked row reaches the filter as id 2; waiting here keeps the next rows from being
        // added before the choice is stored.
        QTRY_COMPARE(p->filtros()[0].atributoId, std::optional<int>(2));
        p->agregarFiltro();
        p->agregarFiltro();
        // The third row's editor may not exist right after the call, so typing starts once it is
        // there.
        QTRY_VERIFY(p->valorEdit(2));
        p->valorEdit(0)->setText(" Rojo ");
        p->nombreEdit(1)->setText("Talla");
        p->valorEdit(1)->setText("M");
        // This row gets a name but no value and has to be missing from the body, so three rows on
        // screen send two. A listed attribute goes out by atributo_id, a custom one by nombre.
        p->nombreEdit(2)->setText("Cuello");
        QCOMPARE(run.runReport(),
                 QByteArray(R"({"fecha_desde":"2025-03-01","fecha_hasta":"2025-03-15","categoria_id":4,"atributos":[{"atributo_id":2,"valor":"Rojo"},{"nombre":"Talla","valor":"M"}]})"));
        p->categoriaCombo()->setCurrentIndex(0);  // "Todas" reloads without a category
        QTRY_COMPARE(run.f.backend.requestsTo("GET", "/atributos/foraneas").size(), 3);
        QCOMPARE(run.f.backend.requestsTo("GET", "/atributos/foraneas").last().rawQuery, QString());
    }

    // A brand chosen before the lookups came back without it shows "Todas": the report
    // then asks for no brand, as the selector says.
    void reportSendsWhatTheSelectorsShow() {
        AtributosRun run;
        run.open();
        VentasPorAtributosPanel* p = run.panel();
        QVERIFY(p);
        p->marcaCombo()->setCurrentIndex(p->marcaCombo()->findText("Maya"));
        // The panel hands out the brand id as text, yet the body carries the number 9.
        QVERIFY(run.runReport().contains(R"("marca_id":9)"));
        // A copy of the lookups without brands, served by the read that the category change below
        // sets off.
        Json sinMaya = foraneasDemo();
        sinMaya["marcas"] = Json::array();
        run.f.backend.onJson("GET", "/atributos/foraneas", sinMaya);
        p->categoriaCombo()->setCurrentIndex(p->categoriaCombo()->findText("Ropa"));
        QTRY_COMPARE(run.f.backend.requestsTo("GET", "/atributos/foraneas").size(), 2);
        // The recorded request does not mean its reply has been applied, so this waits until
        // "Todas" is the one entry left.
        QTRY_COMPARE(p->marcaCombo()->count(), 1);
        QCOMPARE(p->marcaCombo()->currentText(), QStringLiteral("Todas"));
        QCOMPARE(p->marcaId(), std::optional<QString>());
        QVERIFY(!run.runReport().contains("marca_id"));
    }

    void suggestedNamesMatchAttributes() {
        AtributosRun run;
        run.open();
        VentasPorAtributosPanel* p = run.panel();
        QCOMPARE(p->sugeridoChips().size(), 2);
        p->sugeridoChips()[0]->click();  // "talla" is the attribute " Talla " (id "3")
        p->sugeridoChips()[1]->click();  // "Material" matches none
        QTRY_COMPARE(p->filtros().size(), size_t(2));
        // The id arrived as the text "3" and is stored as the number 3.
        QCOMPARE(p->filtros()[0].atributoId, std::optional<int>(3));
        // A matched attribute is known by its id alone: the name stays empty and its field is
        // disabled, so the two cannot disagree.
        QCOMPARE(p->filtros()[0].nombre, QString());
        QVERIFY(!p->nombreEdit(0)->isEnabled());
        // An unmatched suggestion becomes a custom row, with no id and a name that can still be
        // edited.
        QCOMPARE(p->filtros()[1].atributoId, std::optional<int>());
        QCOMPARE(p->filtros()[1].nombre, QStringLiteral("Material"));
        QVERIFY(p->nombreEdit(1)->isEnabled());
        // Only attributes with a whole-number id are offered.
        QCOMPARE(p->atributoField(1)->options().size(), 2);
        // Removing the first row moves "Material" from index 1 to index 0.
        p->quitarButton(0)->click();
        QTRY_COMPARE(p->filtros().size(), size_t(1));
        QCOMPARE(p->filtros()[0].nombre, QStringLiteral("Material"));
    }

    void reportResults_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<QString>("total");
        // Amounts keep the spelling of the reply: 1500.0 is shown as "L 1500.0" and the text
        // "1500.50" as "L 1500.50", with no rounding or padding.
        QTest::newRow("as the reply gives them")
            << QByteArray(R"({"data":[{"producto":"Camisa","categoria":"Ropa","marca":"Maya","cantidad_vendida":3,"total_vendido":1500.0,
                 "atributos":[{"nombre":"Color","valor":"Rojo"},{"nombre":"Talla","valor":"M"}]}],
                 "resumen":{"productos":1,"ventas_distintas":2,"unidades_vendidas":3.5,"total_vendido":"1500.50"}})")
            << QStringList{"Productos: 1", "Ventas: 2", "Unidades: 3.5", "Total: L 1500.50"} << "L 1500.0";
        // A missing summary and a missing row total are shown as 0 and are not treated as a failed
        // report.
        QTest::newRow("no summary") << QByteArray(R"({"data":[{"producto":"Camisa"}]})")
                                    << QStringList{"Productos: 0", "Ventas: 0", "Unidades: 0", "Total: L 0"} << "L 0";
    }
    void reportResults() {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, chips);
        QFETCH(QString, total);
        AtributosRun run;
        // The reply goes out as raw bytes, so the numbers reach the panel spelled as in the row
        // above.
        run.f.backend.on("POST", "/reportes/ventas-atributos", [reply](const RecordedRequest&) {
            FakeResponse r;
            r.body = reply;
            return r;
        });
        run.open();
        VentasPorAtributosPanel* p = run.panel();
        // Before the first report the empty label is shown. The cast gives both sides the same
        // type, which QCOMPARE needs.
        QCOMPARE(p->currentResultPage(), static_cast<QWidget*>(p->emptyLabel()));
        run.runReport();
        QCOMPARE(p->chipTexts(), chips);
        QCOMPARE(p->resultModel()->textAt(0, 4), total);
        // Limits the check to the reply that carries attributes; they are joined into one cell in
        // the order received.
        if (p->resultModel()->textAt(0, 0) == "Camisa" && p->resultModel()->textAt(0, 1) == "Ropa")
            QCOMPARE(p->resultModel()->textAt(0, 5), QStringLiteral("Color: Rojo | Talla: M"));
    }

    void reportFailuresKeepEarlierResults_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("toast");
        // The toasts are compared by their beginning, so the two rows below fix the prefix and
        // leave the detail open.
        QTest::newRow("not an object") << QByteArray("[1]") << "Error generando reporte: Respuesta inválida del reporte";
        QTest::newRow("data not a list") << QByteArray(R"({"data":{"a":1}})") << "Error generando reporte: ";
        // The data is a valid empty list here. The row count staying at 1 shows that the summary
        // is checked before the earlier results are replaced.
        QTest::newRow("summary not an object") << QByteArray(R"({"data":[],"resumen":[1]})") << "Error generando reporte: ";
    }
    void reportFailuresKeepEarlierResults() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, toast);
        AtributosRun run;
        // A good report comes first, so there is one row that the failing reply could wipe out.
        run.f.backend.onJson("POST", "/reportes/ventas-atributos", {{"data", Json::array({{{"producto", "Camisa"}}})}});
        run.open();
        run.runReport();
        QCOMPARE(run.panel()->resultModel()->rowCount(), 1);
        run.f.backend.on("POST", "/reportes/ventas-atributos", [reply](const RecordedRequest&) {
            FakeResponse r;
            r.body = reply;
            return r;
        });
        run.runReport();
        QVERIFY2(run.f.toast().startsWith(toast), qPrintable(run.f.toast()));
        QCOMPARE(run.panel()->resultModel()->rowCount(), 1);
        // The button has to come back after a failure, or the user could not try again.
        QVERIFY(run.panel()->generarButton()->isEnabled());
    }

    // A closed report panel leaves nothing in the style's picture cache: the panels of a
    // day's work, each with its own "Generar reporte", hold it where the first one did.
    void closedPanelsLeaveNoPictures() {
        AtributosRun run;
        // Builds, paints and destroys one panel per call; the panel is a local, so it is gone when
        // the lambda returns.
        const auto paintPanel = [&run] {
            VentasPorAtributosPanel panel(run.reportes);
            // A large button, so that a picture of it shows in the cache's fill (whole MB).
            panel.generarButton()->setFixedSize(600, 400);
            // grab() renders the button without showing it, which makes the style draw it and fill
            // its cache. At 4 bytes a pixel, 600 by 400 is 960,000 bytes, nearly one MB per
            // picture.
            panel.generarButton()->grab();
        };
        paintPanel();
        // Measured after the first panel, since a first painting may cache things that later ones
        // share. Five pictures left behind would add over 4 MB to this figure.
        const int first = atributosPixmapCacheUsedMb();
        for (int i = 0; i < 5; ++i) paintPanel();
        QCOMPARE(atributosPixmapCacheUsedMb(), first);
    }

    void layoutsFollowTheWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("scopeWide");
        QTest::addColumn<bool>("rowsWide");
        QTest::addColumn<bool>("tableWide");
        QTest::newRow("wide") << 1200 << true << true << true;
        // The three layouts do not switch together: at 880 the filter rows still fit side by side,
        // while the scope fields are stacked and the results are cards.
        QTest::newRow("middle") << 880 << false << true << false;
        QTest::newRow("narrow") << 600 << false << false << false;
    }
    void layoutsFollowTheWidth() {
        QFETCH(int, width);
        QFETCH(bool, scopeWide);
        QFETCH(bool, rowsWide);
        QFETCH(bool, tableWide);
        AtributosRun run;
        run.f.backend.onJson("POST", "/reportes/ventas-atributos", {{"data", Json::array({{{"producto", "Camisa"}}})}});
        run.open(Json::array(), width);
        // A filter row and a result are created first, so that each of the three layouts has
        // something to arrange.
        run.panel()->agregarFiltro();
        run.runReport();
        // The first comparison waits for the layout to settle; the two after it can then read
        // their state directly.
        QTRY_COMPARE(run.panel()->fieldsSideBySide(), scopeWide);
        QCOMPARE(run.panel()->rowsSideBySide(), rowsWide);
        QCOMPARE(run.panel()->resultView()->isWide(), tableWide);
    }
};

VOK_TEST(AtributosTest)
#include "atributos_tests.moc"

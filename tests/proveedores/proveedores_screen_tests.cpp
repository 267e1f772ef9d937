// The supplier list driven through its widgets against the fake backend.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "screens/proveedores/proveedores_celdas.h"
#include "screens/proveedores/proveedores_screen.h"
#include "support/test_registry.h"
#include "widgets/filtros_panel.h"
#include "widgets/lazy_cards_list.h"
#include "widgets/record_card.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"
#include "proveedores_fixture.h"


using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// Ids follow the row order and the names are already sorted, so row or card r is the supplier with
// id r + 1. The entries run from complete, to name and category alone, to an empty e-mail. The
// first one is also reused as the full card in theCardsShowPillAndChips.
const Json kTres = Json::parse(R"([
  {"id":1,"nombre":"Acme","categoria":"Productos","rtn":"0801","telefono":"9988","email":"a@acme.hn"},
  {"id":2,"nombre":"Beta","categoria":"Servicios"},
  {"id":3,"nombre":"Gama","categoria":"Logística","email":""}])");

// Inherits the base constructors, so a test can hand over a set of permission keys. With no
// argument the tests here get "Nuevo" and both row actions.
struct ListaFixture : ProveedoresFixture {
    using ProveedoresFixture::ProveedoresFixture;
    // Stays null until abrir() runs; tests that call open() themselves keep their own pointer.
    ProveedoresScreen* screen = nullptr;

    // The reply has to be registered before the screen is opened, because the screen loads its
    // list without being asked. Tests that need another status or a delay on the first load
    // register their own route and call open() instead.
    ProveedoresScreen* abrir(const Json& lista, int width = 1000) {
        backend.onJson("GET", "/api/proveedores", lista);
        screen = open(new ProveedoresScreen(*service, session), width);
        // Loading alone is not enough to wait on: it can still be false before the first request
        // goes out, so the loop also needs a recorded request. It gives up after 250 x 20 ms, 5
        // seconds, and returns the screen all the same, leaving the failure to the test's next
        // check.
        for (int i = 0; i < 250 && (screen->state().loading || backend.requests().isEmpty()); ++i) QTest::qWait(20);
        return screen;
    }
    // In order of arrival, so [0] is the load made on opening and [1] the first one the test
    // itself causes. The list is built anew on each call.
    QList<RecordedRequest> lecturas() const { return backend.requestsTo("GET", "/api/proveedores"); }
    // The card menu's entries.
    static QStringList menu(RecordCard* card) {
        // A card without a menu button gives an empty list, the same as a menu without entries.
        QStringList out;
        if (card->menuButton())
            for (QAction* a : card->menuButton()->menu()->actions()) out << a->text();
        return out;
    }
    // Read from the accessible name, which holds label and value together, such as "RTN: 0801".
    // The order of the child widgets is kept, so comparing the result checks the order of the
    // chips too.
    static QStringList chips(RecordCard* card) {
        QStringList out;
        for (auto* chip : card->findChildren<ProveedorChip*>()) out << chip->accessibleName();
        return out;
    }
};

}  // namespace

// Qt Test runs the private slots one by one, and a slot named x_data supplies the rows for x,
// whose QFETCH names and types must match the columns declared there. Each test builds its own
// fixture, so no replies, requests or toasts carry over.
class ProveedoresScreenTest : public QObject {
    Q_OBJECT
private slots:
    // An empty list is a valid answer: the message takes the place of both the header and the
    // view, and no toast appears.
    void anEmptyRegisterShowsSinProveedoresWithoutTheHeader() {
        ListaFixture f;
        auto* s = f.abrir(Json::array());
        QVERIFY(s->vacioLabel()->isVisible());
        QCOMPARE(s->vacioLabel()->text(), QStringLiteral("Sin proveedores"));
        QVERIFY(!s->headerStrip()->isVisible());
        QVERIFY(!s->view()->isVisible());
        QVERIFY(f.toasts->seen.isEmpty());
    }

    // A failed read is told in place and in a toast, never shown as "Sin proveedores".
    void aFailedReadIsToldNotSinProveedores() {
        ListaFixture f;
        // The route is registered by hand because abrir() would put its own successful reply on
        // the same path.
        f.backend.onJson("GET", "/api/proveedores", {{"message", "Falla"}}, 500);
        auto* s = f.open(new ProveedoresScreen(*f.service, f.session));
        // Both halves are needed: before the request goes out, loading may be false simply because
        // nothing has started.
        QTRY_VERIFY(!f.lecturas().isEmpty() && !s->state().loading);
        QVERIFY(!s->vacioLabel()->isVisible());
        QVERIFY(s->view()->hasError());
        QVERIFY(s->view()->isVisible());
        QTRY_COMPARE(f.toasts->seen.size(), 1);
    }

    // The two rows sit on either side of the limit: 800 still gives the table, 799 already gives
    // cards.
    void theBodyWidthPicksTableOrCards_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("800") << 800 << true;
        QTest::newRow("799") << 799 << false;
    }
    void theBodyWidthPicksTableOrCards() {
        QFETCH(int, width);
        QFETCH(bool, wide);
        ListaFixture f;
        auto* s = f.abrir(kTres, width);
        QCOMPARE(s->isWide(), wide);
        // The filters live in the row when wide and in the folding panel when narrow, so exactly
        // one of the two is visible.
        QCOMPARE(s->filtrosRow()->isVisible(), wide);
        QCOMPARE(s->filtrosPanel()->isVisible(), !wide);
        QCOMPARE(s->view()->currentPage(), wide ? s->view()->tablePage() : s->view()->cardsPage());
        QCOMPARE(s->headerStrip()->isVisible(), wide);
        if (wide) {
            // The first entry is worded by layout: the short "Todas" in the fixed 220 pixel combo,
            // the full phrase in the narrow panel.
            QCOMPARE(s->categoriaCombo()->itemText(0), QStringLiteral("Todas"));
            QCOMPARE(s->categoriaCombo()->width(), 220);
        } else {
            QCOMPARE(s->categoriaCombo()->itemText(0), QStringLiteral("Todas las categorías"));
            QTRY_COMPARE(s->cards().size(), 3);
            // The two buttons share one row, half the width each.
            QCOMPARE(s->actualizarButton()->y(), s->nuevoButton()->y());
            // One pixel of slack, because an odd width cannot be split evenly: 571 would give 285
            // and 286.
            QVERIFY(qAbs(s->actualizarButton()->width() - s->nuevoButton()->width()) <= 1);
        }
    }

    void theSearchIsSentTrimmedAndOnlyWhenNotBlank_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("busqueda");  // null: not sent
        // The expected value is tested with isNull(), so a null string, and not an empty one, is
        // what says that the key must be absent.
        QTest::newRow("spaces") << "   " << QString();
        QTest::newRow("padded") << "  acme " << QStringLiteral("acme");
    }
    void theSearchIsSentTrimmedAndOnlyWhenNotBlank() {
        QFETCH(QString, typed);
        QFETCH(QString, busqueda);
        ListaFixture f;
        auto* s = f.abrir(kTres);
        QCOMPARE(f.lecturas().size(), 1);
        QVERIFY(f.lecturas()[0].queryKeys().isEmpty());  // the first load: no query at all
        QTest::keyClicks(s->searchField(), typed);
        // Gives a load started by typing the time to reach the backend; without the pause the
        // count below would hold even if one were on its way.
        QTest::qWait(30);
        QCOMPARE(f.lecturas().size(), 1);  // typing alone does not load
        QTest::keyClick(s->searchField(), Qt::Key_Return);
        QTRY_COMPARE(f.lecturas().size(), 2);
        // Copied, since lecturas() returns a temporary list and a reference into it would dangle
        // after this statement.
        const RecordedRequest r = f.lecturas()[1];
        // "   " trims to nothing, so the key itself is absent rather than sent empty; "  acme "
        // goes out as busqueda=acme.
        QCOMPARE(r.hasQuery("busqueda"), !busqueda.isNull());
        if (!busqueda.isNull()) QCOMPARE(r.queryValue("busqueda"), busqueda);
        QVERIFY(!r.hasQuery("categoria"));
    }

    void aCategoryChangeLoadsAtOnceWithTheUnsubmittedSearch() {
        ListaFixture f;
        auto* s = f.abrir(kTres);
        // Set without pressing Return, so this text has not been submitted when the category
        // changes. It is still sent, trimmed to "be".
        s->searchField()->setText(" be ");
        QComboBox* c = s->categoriaCombo();
        c->setCurrentIndex(c->findData(QStringLiteral("Servicios")));
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the signal is sent by hand to stand for the click.
        emit c->activated(c->currentIndex());
        QTRY_COMPARE(f.lecturas().size(), 2);
        QCOMPARE(f.lecturas()[1].queryValue("busqueda"), QStringLiteral("be"));
        QCOMPARE(f.lecturas()[1].queryValue("categoria"), QStringLiteral("Servicios"));
        // The request is recorded before its reply is handled, so the header is read only once
        // loading has ended.
        QTRY_VERIFY(!s->state().loading);
        QCOMPARE(s->filtroLabel()->text(), QStringLiteral("Servicios"));
        // Back to "Todas": the filter is left out again.
        c->setCurrentIndex(0);
        emit c->activated(0);
        QTRY_COMPARE(f.lecturas().size(), 3);
        QVERIFY(!f.lecturas()[2].hasQuery("categoria"));
        QTRY_COMPARE(s->filtroLabel()->text(), QStringLiteral("Todas las categorías"));
    }

    void actualizarLoadsAndIsOffWhileLoading() {
        ListaFixture f;
        auto* s = f.abrir(kTres);
        // Set after the first load, so that only the reload is slow. The 300 ms keep it in flight
        // while the next checks look at the loading state.
        f.backend.setDelay("GET", "/api/proveedores", 300);
        QTest::mouseClick(s->actualizarButton(), Qt::LeftButton);
        // Checked with no wait after the click: the button must go off within the click itself, or
        // a second click could start another load.
        QVERIFY(!s->actualizarButton()->isEnabled());
        QCOMPARE(s->view()->currentPage(), s->view()->busyPage());
        QTRY_VERIFY(s->actualizarButton()->isEnabled());
        // One read from opening the screen and one from the click.
        QCOMPARE(f.lecturas().size(), 2);
        QCOMPARE(s->view()->currentPage(), s->view()->tablePage());
    }

    void theHeaderCountsTheSuppliersAndNamesTheFilter() {
        ListaFixture f;
        auto* s = f.abrir(kTres);
        QVERIFY(s->headerStrip()->isVisible());
        // The visible text carries bold markup around the count, so the accessible name holds the
        // same sentence in plain form.
        QCOMPARE(s->encontradosLabel()->accessibleName(), QStringLiteral("3 proveedores encontrados"));
        QCOMPARE(s->encontradosLabel()->text(), QStringLiteral("<b>3</b> proveedores encontrados"));
        QCOMPARE(s->filtroLabel()->text(), QStringLiteral("Todas las categorías"));
    }

    void theTableShowsTheColumnsAndDashes() {
        ListaFixture f;
        // One list with the awkward values together: padded text, which is shown trimmed, then
        // blank, empty, null and absent fields, which all become "-", and two elements that are no
        // records.
        const Json lista = Json::parse(R"([
          {"id":1,"nombre":"Acme","categoria":" Productos ","rtn":" 0801 ","telefono":"9988","email":""},
          {"id":2,"nombre":"Beta","categoria":"  ","email":null},
          {"id":3,"nombre":"Gama"}, 7, "x"])");
        auto* s = f.abrir(lista);
        RowsTableModel* m = s->model();
        QCOMPARE(m->rowCount(), 3);  // the elements that are not maps are skipped
        QStringList headers;
        for (int c = 0; c < m->columnCount(); ++c) headers << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(headers, QStringList({"Nombre", "Categoría", "Email", "Teléfono", "RTN", "Acciones"}));
        const QList<QStringList> rows = {{"Acme", "Productos", "-", "9988", "0801"},
                                         {"Beta", "-", "-", "-", "-"},
                                         {"Gama", "-", "-", "-", "-"}};
        // Stops at five of the six columns, as "Acciones" holds buttons and not text to compare.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 5; ++c) QCOMPARE(m->textAt(r, c), rows[r][c]);
        // The pill depends on there being a category to show: " Productos " gets one, while the
        // blank category of row 1 is a plain dash.
        QVERIFY(m->index(0, 1).data(ProveedorCeldaDelegate::PillRole).toBool());
        QVERIFY(!m->index(1, 1).data(ProveedorCeldaDelegate::PillRole).toBool());
        QTableView* t = s->view()->table();
        QVERIFY(t->alternatingRowColors());
        QCOMPARE(t->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(t->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // Summed over the columns as laid out, since 1080 is the least width of the whole table
        // and not of one column.
        int total = 0;
        for (int c = 0; c < m->columnCount(); ++c) total += t->columnWidth(c);
        QVERIFY2(total >= 1080, qPrintable(QString::number(total)));
        QVERIFY(t->horizontalScrollBar()->maximum() > 0);  // narrower than 1080: it scrolls
    }

    void aWideTableTakesTheAvailableWidth() {
        ListaFixture f;
        auto* s = f.abrir(kTres, 1400);
        QTableView* t = s->view()->table();
        int total = 0;
        for (int c = 0; c < s->model()->columnCount(); ++c) total += t->columnWidth(c);
        // Measured against the viewport, which leaves out the frame and the vertical scroll bar.
        // Equality means that the columns leave no gap at the right and do not overflow either.
        QCOMPARE(total, t->viewport()->width());
    }

    // Cards and table treat an empty e-mail differently, so each row gives both results: the chips
    // expected on the card and the "Email" cell for the same record.
    void theCardsShowPillAndChips_data() {
        QTest::addColumn<Json>("proveedor");
        QTest::addColumn<bool>("pill");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<QString>("emailCelda");  // the table's "Email" cell
        // The key is present, so the chip appears with nothing after its label, while the table
        // shows a dash.
        QTest::newRow("an empty e-mail still gives a chip")
            << Json({{"id", 1}, {"nombre", "Acme"}, {"categoria", "Servicios"}, {"email", ""}}) << true
            << QStringList{"Email: ", "Categoría: Servicios"} << "-";
        QTest::newRow("no e-mail key, no chip") << Json({{"id", 1}, {"nombre", "Acme"}, {"telefono", "9988"}})
                                                << false << QStringList{"Teléfono: 9988"} << "-";
        // Null counts as absent for the chip, unlike the empty string above. A category of blanks
        // gives neither pill nor chip.
        QTest::newRow("a null e-mail, a blank category")
            << Json({{"id", 1}, {"nombre", "Acme"}, {"email", nullptr}, {"rtn", "0801"}, {"categoria", " "}})
            << false << QStringList{"RTN: 0801"} << "-";
        // The only row with all four chips, and so the one that fixes their order: e-mail,
        // telephone, RTN, category.
        QTest::newRow("all of them") << kTres[0] << true
                                     << QStringList{"Email: a@acme.hn", "Teléfono: 9988", "RTN: 0801",
                                                    "Categoría: Productos"}
                                     << "a@acme.hn";
    }
    void theCardsShowPillAndChips() {
        QFETCH(Json, proveedor);
        QFETCH(bool, pill);
        QFETCH(QStringList, chips);
        QFETCH(QString, emailCelda);
        ListaFixture f;
        auto* s = f.abrir(Json::array({proveedor}), 600);
        QTRY_COMPARE(s->cards().size(), 1);
        RecordCard* card = s->cards()[0];
        QCOMPARE(card->title(), QStringLiteral("Acme"));
        QCOMPARE(ListaFixture::chips(card), chips);
        // Looked up by object name and null when the card has no pill. The comparison below ends
        // the test on a mismatch, so the pointer is read only when a pill exists.
        auto* pillLabel = card->findChild<QLabel*>("ProveedorCategoriaPill");
        QCOMPARE(pillLabel != nullptr, pill);
        if (pill) QVERIFY(pillLabel->text().startsWith(QStringLiteral("Categoría: ")));
        // The table's model is filled while the cards are on show too, so its e-mail column (2)
        // can be read at this width.
        QCOMPARE(s->model()->textAt(0, 2), emailCelda);
    }

    // The same permission has two wordings, the long name in the table and the short one in the
    // card menu, hence a column for each. "Nuevo" depends on proveedores.crear alone, so it is off
    // in the last two rows.
    void actionsFollowThePermissions_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("nuevo");
        QTest::addColumn<QStringList>("tabla");
        QTest::addColumn<QStringList>("menu");
        QTest::newRow("all") << QStringList{"proveedores.ver", "proveedores.crear", "proveedores.editar"} << true
                             << QStringList{"Ver proveedor", "Editar proveedor"} << QStringList{"Ver", "Editar"};
        QTest::newRow("view only") << QStringList{"proveedores.ver"} << false << QStringList{"Ver proveedor"}
                                   << QStringList{"Ver"};
        QTest::newRow("edit only") << QStringList{"proveedores.editar"} << false << QStringList{"Editar proveedor"}
                                   << QStringList{"Editar"};
    }
    void actionsFollowThePermissions() {
        QFETCH(QStringList, keys);
        QFETCH(bool, nuevo);
        QFETCH(QStringList, tabla);
        QFETCH(QStringList, menu);
        ListaFixture f(QSet<QString>(keys.begin(), keys.end()));
        auto* s = f.abrir(kTres);
        QCOMPARE(s->nuevoButton()->isVisible(), nuevo);
        QStringList names;
        for (const RowAction& a : s->model()->actionsAt(0)) names << a.name;
        QCOMPARE(names, tabla);
        // The same screen is made narrow instead of opening another, which shows that the
        // permissions also hold for cards built after a change of layout.
        s->window()->resize(600, 700);
        QTRY_VERIFY(!s->isWide());
        QTRY_VERIFY(!s->cards().isEmpty());
        QCOMPARE(ListaFixture::menu(s->cards()[0]), menu);
        QCOMPARE(s->nuevoButton()->isVisible(), nuevo);
    }

    void theActionsGoToTheirPages() {
        ListaFixture f;
        auto* s = f.abrir(kTres);
        // Row 1 is the supplier with id 2 and column 5 is "Acciones". The addresses below end in
        // 2, so they come from the record's id and not from the row number.
        const QRect cell = s->view()->table()->visualRect(s->model()->index(1, 5));
        // The delegate paints its buttons, so there is no widget to click. The points come from
        // its own geometry for two buttons, in viewport coordinates as visualRect() gives them,
        // and the clicks therefore go to the viewport.
        const QList<QRect> buttons =
            RowActionsDelegate::buttonRects(cell, 2, QFontMetrics(s->view()->table()->font()), false);
        QTest::mouseClick(s->view()->table()->viewport(), Qt::LeftButton, {}, buttons[0].center());
        QTRY_COMPARE(f.nav.gone, QStringList({"/proveedores/ver/2"}));
        QTest::mouseClick(s->view()->table()->viewport(), Qt::LeftButton, {}, buttons[1].center());
        QTRY_COMPARE(f.nav.gone.size(), 2);
        QCOMPARE(f.nav.gone[1], QStringLiteral("/proveedores/editar/2"));
        QTest::mouseClick(s->nuevoButton(), Qt::LeftButton);
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/proveedores/nuevo"));
        // All these pages are reached by going to them, and none is pushed.
        QVERIFY(f.nav.pushed.isEmpty());

        s->window()->resize(600, 700);
        QTRY_COMPARE(s->cards().size(), 3);
        // The third card is the supplier with id 3, which sets it apart from the id 2 used in the
        // table.
        RecordCard* card = s->cards()[2];
        for (QAction* a : card->menuButton()->menu()->actions())
            if (a->text() == QLatin1String("Editar")) a->trigger();
        QTRY_COMPARE(f.nav.gone.last(), QStringLiteral("/proveedores/editar/3"));
        QVERIFY(f.nav.pushed.isEmpty());
    }

    // Its pages are addressed by the id: a supplier the backend sent without one has no
    // page to open, so its actions are shown off and lead nowhere.
    void aSupplierWithoutIdOpensNothing() {
        ListaFixture f;
        auto* s = f.abrir(Json::parse(R"([{"nombre":"Sin id","email":"x@y.hn"}])"));
        const QList<RowAction> acciones = s->model()->actionsAt(0);
        // Both actions are still listed; it is their enabled flag that changes.
        QCOMPARE(acciones.size(), 2);
        for (const RowAction& a : acciones) QVERIFY(!a.enabled);
        const QRect cell = s->view()->table()->visualRect(s->model()->index(0, 5));
        const QList<QRect> buttons =
            RowActionsDelegate::buttonRects(cell, 2, QFontMetrics(s->view()->table()->font()), false);
        QTest::mouseClick(s->view()->table()->viewport(), Qt::LeftButton, {}, buttons[0].center());
        s->window()->resize(600, 700);
        QTRY_COMPARE(s->cards().size(), 1);
        for (QAction* a : s->cards()[0]->menuButton()->menu()->actions()) {
            QVERIFY(!a->isEnabled());
            // Triggered from code as well, so the test does not rest on the flag alone.
            a->trigger();
        }
        // An empty list would pass at once, so a navigation still queued is given time to show up
        // first.
        QTest::qWait(30);
        QVERIFY(f.nav.gone.isEmpty());
    }

    // Goes from narrow to wide and back on one screen. The typed text must survive both changes,
    // and the panel must come back open although the wide layout hides it.
    void theFilterPanelKeepsItsState() {
        ListaFixture f;
        auto* s = f.abrir(kTres, 600);
        QVERIFY(!s->filtrosPanel()->isOpen());
        s->filtrosPanel()->header()->click();
        QVERIFY(s->filtrosPanel()->isOpen());
        QVERIFY(s->searchField()->isVisible());
        s->searchField()->setText("acme");
        s->window()->resize(1000, 700);
        QTRY_VERIFY(s->isWide());
        QCOMPARE(s->searchField()->text(), QStringLiteral("acme"));
        // The same field serves both layouts, so here it is visible in the filter row.
        QVERIFY(s->searchField()->isVisible());
        s->window()->resize(600, 700);
        QTRY_VERIFY(!s->isWide());
        QVERIFY(s->filtrosPanel()->isOpen());
        QCOMPARE(s->searchField()->text(), QStringLiteral("acme"));
    }

    void aDelayedOlderReplyIsDropped() {
        ListaFixture f;
        // A handler instead of a fixed reply, because both the name and the delay depend on the
        // search in the request. The first load has no search, so it gets "Nueva" at once.
        f.backend.on("GET", "/api/proveedores", [](const RecordedRequest& r) {
            const bool vieja = r.queryValue("busqueda") == QLatin1String("vieja");
            FakeResponse res = FakeResponse::json(
                Json::array({{{"id", 1}, {"nombre", vieja ? "Vieja" : "Nueva"}}}));
            // The older search answers 400 ms later and the newer one immediately, so the replies
            // arrive in the opposite order to the requests.
            res.delayMs = vieja ? 400 : 0;
            return res;
        });
        auto* s = f.open(new ProveedoresScreen(*f.service, f.session));
        QTRY_VERIFY(!s->state().loading);
        s->searchField()->setText("vieja");
        QTest::keyClick(s->searchField(), Qt::Key_Return);
        s->searchField()->setText("nueva");
        // Sent while "vieja" is still waiting for its reply: a search is not held back by a load
        // in progress.
        QTest::keyClick(s->searchField(), Qt::Key_Return);
        QTRY_COMPARE(f.lecturas().size(), 3);
        QTRY_VERIFY(!s->state().loading);
        // Longer than the 400 ms delay, so the old reply has had time to arrive before the list is
        // read. Without this wait the test would end too soon to see it overwrite the newer one.
        QTest::qWait(550);
        QCOMPARE(s->model()->rowCount(), 1);
        QCOMPARE(s->model()->textAt(0, 0), QStringLiteral("Nueva"));
    }

    // A number where the record expects text fails the whole load; the list shown stays.
    void aRecordThatCannotBeReadKeepsThePreviousList() {
        ListaFixture f;
        auto* s = f.abrir(kTres);
        // Registered after the first load, so the reload is what gets it. "Acme" is readable on
        // its own, yet it must not be shown alone: one bad record rejects the list as a whole.
        f.backend.onJson("GET", "/api/proveedores",
                         Json::parse(R"([{"id":1,"nombre":"Acme"},{"id":2,"nombre":"Beta","email":5}])"));
        QTest::mouseClick(s->actualizarButton(), Qt::LeftButton);
        QTRY_VERIFY(f.lecturas().size() == 2 && !s->state().loading);
        QVERIFY(f.lastToastIsError());
        // Only the opening words are fixed; the whole toast is printed if they do not match.
        QVERIFY2(f.lastToast().startsWith(QStringLiteral("Error cargando proveedores: ")), qPrintable(f.lastToast()));
        QCOMPARE(s->model()->rowCount(), 3);
        // The screen's state and the table's model must agree, so both are checked to still hold
        // the three suppliers.
        QCOMPARE(s->state().proveedores.size(), size_t(3));
        QVERIFY(s->actualizarButton()->isEnabled());
        QCOMPARE(s->view()->currentPage(), s->view()->tablePage());
    }

    void closingMidRequestChangesNothing() {
        ListaFixture f;
        f.backend.onJson("GET", "/api/proveedores", kTres);
        f.backend.setDelay("GET", "/api/proveedores", 200);
        f.open(new ProveedoresScreen(*f.service, f.session));
        QTRY_COMPARE(f.lecturas().size(), 1);
        // Destroys the window 200 ms or less before the reply is due, with the request already
        // recorded.
        f.window.reset();
        // Outlasts the 200 ms delay, so a reply handled after closing would happen during this
        // wait and could leave a toast behind.
        QTest::qWait(350);
        QVERIFY(f.toasts->seen.isEmpty());
    }

    // Thousands of suppliers in cards: only those in view exist, and scrolling brings the
    // last one in.
    void cardsExistOnlyForWhatIsInView() {
        ListaFixture f;
        Json lista = Json::array();
        // Starting at 10000 keeps the numbers at five digits, so name order equals number order
        // and row i is "Proveedor 10000 + i". Row 1999 is therefore "Proveedor 11999".
        for (int i = 0; i < 2000; ++i)
            lista.push_back({{"id", i + 1}, {"nombre", "Proveedor " + std::to_string(10000 + i)},
                             {"categoria", "Productos"}, {"email", "p@x.hn"}});
        auto* s = f.abrir(lista, 600);
        LazyCardsList* cards = s->view()->lazyCards();
        QTRY_VERIFY(!s->cards().isEmpty());
        QCOMPARE(cards->rowCount(), 2000);
        // The bound is loose on purpose of layout: it has to hold for any card height that fits
        // the window, and is still far below 2000.
        QVERIFY2(s->cards().size() < 40, qPrintable(QString::number(s->cards().size())));
        QCOMPARE(s->cards()[0]->title(), QStringLiteral("Proveedor 10000"));
        cards->ensureRowVisible(1999);
        // Cards queued for deletion remain children of the viewport until that event is handled.
        // Handling it here keeps them out of the count of children below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RecordCard* last = qobject_cast<RecordCard*>(cards->cardAt(1999));
        QVERIFY(last);
        QCOMPARE(last->title(), QStringLiteral("Proveedor 11999"));
        // The row must be scrolled fully into view, not merely have a card that is cut off at the
        // bottom.
        QVERIFY(last->geometry().bottom() <= cards->viewport()->height());
        QVERIFY(!cards->cardAt(0));
        QVERIFY(s->cards().size() < 40);
        // Counts the real child widgets as well as the list that cards() reports, so cards dropped
        // from that list but never deleted would show.
        QVERIFY(cards->viewport()->findChildren<RecordCard*>(Qt::FindDirectChildrenOnly).size() < 40);
    }
};
// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
VOK_TEST(ProveedoresScreenTest)

#include "proveedores_screen_tests.moc"

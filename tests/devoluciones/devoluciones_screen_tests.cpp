/*
 * Drives the returns list screen through a fake backend and compares what it requests, shows,
 * announces in toasts and navigates to. A test sets up the canned replies first and only then
 * opens the screen, because the first list request goes out without any further action by the
 * test. From there it clicks or types, waits for the next recorded request or signal, and reads
 * the widgets, the row model or the recorded traffic. Branch names come from a lookup separate
 * from the list itself, so checks on the branch combo wait on their own. The last two tests
 * destroy the screen while a reply is still pending.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QHeaderView>

#include "devoluciones/devoluciones_fixture.h"
#include "screens/devoluciones/anular_devolucion_dialog.h"
#include "screens/devoluciones/devoluciones_screen.h"
#include "support/test_registry.h"
#include "widgets/pager_bar.h"
#include "widgets/record_card.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

using namespace devoluciones_test;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

const QString kList = QStringLiteral("/devoluciones");
// The full set of permissions, used unless a test passes its own. With less than this the screen
// offers fewer controls, as viewOnlyKeys shows.
const QSet<QString> kTodas = {"devoluciones.ver", "devoluciones.crear", "devoluciones.editar", "devoluciones.anular"};

// Three rows, each poorer than the one before. Row 31 is complete; row 32 has a branch without a
// name, a customer that is plain text and a state in capitals; row 33 has nothing but its id. The
// fallbacks for missing cells are checked against these.
Json filas() {
    return Json::parse(R"([
      {"id":31,"fecha":"2026-12-02T08:30:00Z","sucursal":{"id":1,"nombre":"Centro"},"cliente":{"id":7,"nombre":"Ferretería López"},
       "motivo":"Vencido","estado":"Registrada","detalle":[{"producto_id":4},{"producto_id":5}]},
      {"id":32,"fecha":"2026-12-03","sucursal":{"id":2},"cliente":"x","estado":"ANULADA"},
      {"id":33}
    ])");
}

// A null `meta` leaves the key out of the reply altogether instead of sending it as null, which is
// how the "no meta" case is made.
Json pagina(const Json& rows, const Json& meta) {
    Json p = {{"data", rows}};
    if (!meta.is_null()) p["meta"] = meta;
    return p;
}

// Holds one screen with its own backend and session, so no request or toast leaks between tests.
// The window owns the screen once it is shown, and the fixture destroys that window before the
// services the screen refers to. A test may still delete the screen itself, since a destroyed
// widget detaches from its parent.
struct ListaRun {
    Fixture f;
    DevolucionesScreen* screen = nullptr;
    // The session gets its permissions here, before open() builds the screen that reads them.
    ListaRun(QSet<QString> keys = kTodas, bool admin = false) {
        f.session.keys = std::move(keys);
        f.session.admin = admin;
    }
    // Pass `wait` as false to get control back while the first load is still running. The default
    // width of 1200 gives the table; below 800 the cards appear. A timeout in the wait leaves only
    // this function, so the calling test would go on after the failure is recorded.
    void open(int width = 1200, std::optional<qint64> sucursal = std::nullopt, bool wait = true) {
        screen = new DevolucionesScreen(*f.service, f.session, sucursal);
        // Connected after the constructor has run, so a signal emitted inside the constructor
        // would not be counted.
        QSignalSpy loaded(screen, &DevolucionesScreen::loaded);
        f.show(screen, width);
        if (wait) QTRY_VERIFY(loaded.size() >= 1);
    }
    // Marks disabled actions with " (off)", so a single list comparison covers their names, order
    // and enabled state.
    QStringList actions(int row) const {
        QStringList out;
        for (const RowAction& a : screen->actionsFor(screen->model()->rowAt(row)))
            out << (a.enabled ? a.name : a.name + QStringLiteral(" (off)"));
        return out;
    }
};

}  // namespace

// Qt Test runs each slot that has a partner ending in `_data` once per row of that partner, and
// the others once.
class DevolucionesScreenTest : public QObject {
    Q_OBJECT
private slots:
    // A `sucursal` of 0 means no branch at all: the test turns it into an empty optional before
    // opening the screen.
    void firstRequestAndTheAdminsBranch_data() {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<int>("sucursal");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("shown");
        // The user has branch 2 but is no administrator, so the filter still starts at "all".
        QTest::newRow("not an admin") << false << 2 << "page=1&per_page=20&sucursal=all&orden=Fecha%20creado%20Desc&estado=all"
                                      << "Todas las Sucursales";
        QTest::newRow("admin of branch 2") << true << 2 << "page=1&per_page=20&sucursal=2&orden=Fecha%20creado%20Desc&estado=all"
                                           << "Norte";
        QTest::newRow("admin without branch") << true << 0
                                              << "page=1&per_page=20&sucursal=all&orden=Fecha%20creado%20Desc&estado=all"
                                              << "Todas las Sucursales";
    }
    void firstRequestAndTheAdminsBranch() {
        QFETCH(bool, admin);
        QFETCH(int, sucursal);
        QFETCH(QString, query);
        QFETCH(QString, shown);
        ListaRun run(kTodas, admin);
        run.f.lookups();
        run.f.backend.onJson(kGet, kList, pagina(filas(), {{"current_page", 1}, {"last_page", 1}, {"total", 3}}));
        run.open(1200, sucursal ? std::optional<qint64>(sucursal) : std::nullopt);
        // Compares the raw query, which pins the order of the parameters and the encoding too: the
        // spaces in "Fecha creado Desc" must travel as %20.
        QCOMPARE(run.f.backend.requestsTo(kGet, kList).first().rawQuery, query);
        // Three entries are the "all" choice plus Centro and Norte. They come from a separate
        // lookup, so the list having loaded does not mean they are there yet.
        QTRY_COMPARE(run.screen->sucursalCombo()->count(), 3);
        QCOMPARE(run.screen->sucursalCombo()->currentText(), shown);
        // Only this case starts away from the first entry. In the others Home would change nothing
        // and no second request would follow.
        if (admin && sucursal) {
            // Choosing "all" afterwards sends it.
            run.screen->sucursalCombo()->setFocus();
            QTest::keyClick(run.screen->sucursalCombo(), Qt::Key_Home);
            QTRY_COMPARE(run.f.backend.requestsTo(kGet, kList).size(), 2);
            QCOMPARE(run.f.backend.requestsTo(kGet, kList).last().queryValue("sucursal"), QStringLiteral("all"));
        }
    }

    void rowsCellsAndActions() {
        ListaRun run;
        run.f.lookups();
        // The page and the total arrive as text and the last page as a number; both forms must be
        // understood. The total of 41 also differs from the three rows sent, so the label has to
        // come from `meta` and not from counting rows.
        run.f.backend.onJson(kGet, kList, pagina(filas(), {{"current_page", "2"}, {"last_page", 3}, {"total", "41"}}));
        run.open();
        RowsTableModel* m = run.screen->model();
        QStringList headers;
        for (int c = 0; c < m->columnCount(); ++c) headers << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(headers, QStringList({"#", "Fecha", "Sucursal", "Cliente", "Motivo", "Estado", "Items", "Acciones"}));
        // The time is cut off the date, a missing text shows as "-" but a missing date stays
        // empty, and the items column counts the entries of `detalle`, giving 0 when there are
        // none.
        const QStringList expected[] = {{"#31", "2026-12-02", "Centro", "Ferretería López", "Vencido", "Registrada", "2"},
                                        {"#32", "2026-12-03", "-", "-", "-", "ANULADA", "0"},
                                        {"#33", "", "-", "-", "-", "-", "0"}};
        // Stops before the eighth column, whose actions are compared separately below.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 7; ++c) QCOMPARE(m->textAt(r, c), expected[r][c]);
        // Column 5 is the state. A voided return is red and bold even though the backend wrote
        // "ANULADA" in capitals, while a registered one supplies no colour and keeps the default.
        QCOMPARE(m->index(1, 5).data(Qt::ForegroundRole).value<QColor>(), QColor(0xC6, 0x28, 0x28));
        QVERIFY(m->index(1, 5).data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(!m->index(0, 5).data(Qt::ForegroundRole).isValid());
        QCOMPARE(run.actions(0), QStringList({"Editar", "Anular devolución"}));
        QCOMPARE(run.actions(1), QStringList({"Devolución anulada (off)", "Ya anulada (off)"}));
        QTableView* table = run.screen->view()->table();
        QCOMPARE(table->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(table->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // The header's length is the sum of its column widths, so this keeps the columns from
        // being squeezed below 1120 pixels in all.
        QVERIFY(table->horizontalHeader()->length() >= 1120);
        QCOMPARE(run.screen->tablePager()->totalText(), QStringLiteral("Total: 41 devoluciones"));
        QCOMPARE(run.screen->tablePager()->pageText(), QStringLiteral("2 / 3"));
        run.screen->runAction(m->rowAt(0), QStringLiteral("Editar"));
        QCOMPARE(run.f.nav.gone.last(), QStringLiteral("/devoluciones/editar/31"));
        run.screen->runAction(m->rowAt(1), QStringLiteral("Editar"));  // voided: nowhere
        // Still one entry: the screen itself refuses to edit a voided return, so the rule does not
        // rest on the button being disabled.
        QCOMPARE(run.f.nav.gone.size(), 1);
        run.screen->nuevaButton()->click();
        QCOMPARE(run.f.nav.gone.last(), QStringLiteral("/devoluciones/nuevo"));
        QCOMPARE(run.screen->nuevaButton()->text(), QStringLiteral("Nueva"));
        // The reply said page 2 of 3, so the next page is 3, although the first request had asked
        // for page 1.
        run.screen->tablePager()->nextButton()->click();
        QTRY_COMPARE(run.f.backend.requestsTo(kGet, kList).size(), 2);
        QCOMPARE(run.f.backend.requestsTo(kGet, kList).last().queryValue("page"), QStringLiteral("3"));
    }

    void cardsBelow800() {
        ListaRun run;
        run.f.lookups();
        run.f.backend.onJson(kGet, kList, pagina(filas(), {{"total", 3}}));
        run.open(700);
        QVERIFY(!run.screen->view()->isWide());
        const QList<RecordCard*> cards = run.screen->cards();
        QCOMPARE(cards.size(), 3);
        QCOMPARE(cards[0]->title(), QStringLiteral("#31"));
        QCOMPARE(cards[0]->trailingChipText(), QStringLiteral("Registrada"));
        // The id and the state are missing from these lines because the title and the chip already
        // carry them.
        QCOMPARE(cards[0]->lines(), QStringList({"Fecha: 2026-12-02", "Sucursal: Centro", "Cliente: Ferretería López",
                                                 "Motivo: Vencido", "Items: 2"}));
        // On a voided return the buttons are found under their replacement labels; they stay
        // visible but disabled.
        QPushButton* edit = cards[1]->button(QStringLiteral("Devolución anulada"));
        QVERIFY(edit && !edit->isEnabled());
        QPushButton* anular = cards[1]->button(QStringLiteral("Ya anulada"));
        QVERIFY(anular && !anular->isEnabled());
        QCOMPARE(anular->toolTip(), QStringLiteral("Ya anulada"));
        QCOMPARE(run.screen->cardsTotal()->text(), QStringLiteral("Total: 3 devoluciones"));
        QVERIFY(run.screen->cardsTotal()->isVisible());
        QVERIFY(run.screen->cardsPager()->isVisible());
        QVERIFY(run.screen->filtrosPanel()->isVisible());
        // In the narrow layout the filters start folded, and a click on their header unfolds them.
        QVERIFY(!run.screen->filtrosBody()->isVisible());
        run.screen->filtrosHeader()->click();
        QVERIFY(run.screen->filtrosBody()->isVisible());
        QCOMPARE(run.screen->filtrosHeader()->property("flecha").toString(), QStringLiteral("expand_less"));
        QCOMPARE(run.screen->nuevaButton()->text(), QStringLiteral("Nueva Devolución"));
        cards[0]->button(QStringLiteral("Editar"))->click();
        QTRY_COMPARE(run.f.nav.gone, QStringList{"/devoluciones/editar/31"});
    }

    void emptyPageAndOddPaging_data() {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("pages");
        // The empty texts are never compared: with no rows the test checks the empty label and
        // leaves before it looks at the pager.
        QTest::newRow("no rows") << pagina(Json::array(), {{"total", 0}}) << 0 << "" << "";
        // Without `meta` the total is 0 even though three rows are shown, and the paging falls
        // back to page 1 of 1.
        QTest::newRow("no meta") << pagina(filas(), Json()) << 3 << "Total: 0 devoluciones" << "1 / 1";
        QTest::newRow("a bare list") << filas() << 3 << "Total: 0 devoluciones" << "1 / 1";
        // Neither "x" nor 2.5 is a whole number, so both pages become 1, while the text "7" is
        // still read as 7.
        QTest::newRow("numbers that are no whole numbers")
            << pagina(filas(), {{"current_page", "x"}, {"last_page", 2.5}, {"total", "7"}}) << 3 << "Total: 7 devoluciones"
            << "1 / 1";
        // A null list counts as an empty one. An object in its place is an error, as
        // failedLoadsSayWhy checks.
        QTest::newRow("data null") << Json{{"data", nullptr}} << 0 << "" << "";
    }
    void emptyPageAndOddPaging() {
        QFETCH(Json, reply);
        QFETCH(int, rows);
        QFETCH(QString, total);
        QFETCH(QString, pages);
        for (int width : {1200, 700}) {
            // A fresh run for each width, so the second layout is built from its own first load
            // rather than by resizing.
            ListaRun run;
            run.f.lookups();
            run.f.backend.onJson(kGet, kList, reply);
            run.open(width);
            QCOMPARE(run.screen->model()->rowCount(), rows);
            if (rows == 0) {
                // QCOMPARE needs both sides to have the same type, hence the cast to the base
                // widget.
                QCOMPARE(run.screen->currentContent(), static_cast<QWidget*>(run.screen->vacioLabel()));
                QCOMPARE(run.screen->vacioLabel()->text(), QStringLiteral("Sin devoluciones"));
                QVERIFY(!run.screen->tablePager()->isVisible() && !run.screen->cardsPager()->isVisible());
                QVERIFY(!run.screen->cardsTotal()->isVisible());
                continue;
            }
            PagerBar* pager = width >= 800 ? run.screen->tablePager() : run.screen->cardsPager();
            // Read from the table's pager at both widths: its text is kept current even while the
            // cards are showing.
            QCOMPARE(run.screen->tablePager()->totalText(), total);
            QCOMPARE(pager->pageText(), pages);
            QVERIFY(!pager->nextButton()->isEnabled());
        }
    }

    void failedLoadsSayWhy_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        // The message in the body is not shown; the toast names the HTTP status instead.
        QTest::newRow("403") << 403 << QByteArray(R"({"message":"x"})")
                             << "Error cargando devoluciones: El servidor respondió con el estado HTTP 403.";
        // Here the status is 200 and the JSON is valid, so the failure has to be found in the
        // shape of the reply.
        QTest::newRow("data no list") << 200 << QByteArray(R"({"data":{"id":1}})")
                                      << "Error cargando devoluciones: La lista de devoluciones no es una lista";
        QTest::newRow("text") << 200 << QByteArray(R"("mantenimiento")") << "Error cargando devoluciones: Respuesta inválida del servidor";
    }
    void failedLoadsSayWhy() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        ListaRun run;
        run.f.lookups();
        bool fail = false;
        // The handler looks at `fail` on every request, so the first load succeeds and flipping
        // the flag makes the next one fail without registering a new reply.
        run.f.backend.on(kGet, kList, [&](const RecordedRequest&) {
            if (!fail) return FakeResponse::json(pagina(filas(), {{"total", 3}}));
            FakeResponse r;
            r.status = status;
            r.body = body;
            return r;
        });
        run.open();
        QCOMPARE(run.screen->model()->rowCount(), 3);
        fail = true;
        // Created after the first load, so it counts the reload alone. The signal is expected for
        // a failed load as well, which is what lets the test wait on it.
        QSignalSpy loaded(run.screen, &DevolucionesScreen::loaded);
        run.screen->actualizarButton()->click();
        QTRY_COMPARE(loaded.size(), 1);
        QCOMPARE(run.f.toastTexts().last(), toast);
        QCOMPARE(run.screen->model()->rowCount(), 3);  // the rows shown before stay
        QVERIFY(!run.screen->state().loading);
    }

    // The two requests fail independently: the list still loads, and the combo keeps only its
    // "all" entry so that it remains usable.
    void branchListFailure() {
        ListaRun run;
        run.f.backend.setStatus(kGet, QStringLiteral("/productos/foraneas"), 500);
        run.f.backend.onJson(kGet, kList, pagina(filas(), {{"total", 3}}));
        run.open();
        QTRY_VERIFY(run.f.toastTexts().contains(
            QStringLiteral("Error cargando sucursales: El servidor respondió con el estado HTTP 500.")));
        QCOMPARE(run.screen->sucursalCombo()->count(), 1);
        QCOMPARE(run.screen->sucursalCombo()->itemText(0), QStringLiteral("Todas las Sucursales"));
    }

    // Branches may also come as bare values. A text or number serves as its own value, and an
    // object without a name gets an empty label but keeps its id, so 9 can still be sent. With the
    // "all" entry that makes four.
    void plainBranchEntries() {
        ListaRun run;
        run.f.backend.onJson(kGet, QStringLiteral("/productos/foraneas"), {{"sucursales", Json::array({"Centro", 4, {{"id", 9}}})}});
        run.f.backend.onJson(kGet, kList, pagina(filas(), {{"total", 3}}));
        run.open();
        QTRY_COMPARE(run.screen->sucursalCombo()->count(), 4);
        QCOMPARE(run.screen->sucursalCombo()->itemText(1), QStringLiteral("Centro"));
        QCOMPARE(run.screen->sucursalCombo()->itemData(2).toString(), QStringLiteral("4"));
        QCOMPARE(run.screen->sucursalCombo()->itemText(3), QString());
        QCOMPARE(run.screen->sucursalCombo()->itemData(3).toString(), QStringLiteral("9"));
    }

    void searchOnEnterAndFilters() {
        ListaRun run;
        run.f.lookups();
        run.f.backend.onJson(kGet, kList, pagina(filas(), {{"total", 3}}));
        run.open();
        QTest::keyClicks(run.screen->searchField(), QStringLiteral(" taladro "));
        // Gives an unwanted reload time to reach the backend before the requests are counted.
        QTest::qWait(50);
        QCOMPARE(run.f.backend.requestsTo(kGet, kList).size(), 1);  // typing alone does not reload
        QTest::keyClick(run.screen->searchField(), Qt::Key_Return);
        QTRY_COMPARE(run.f.backend.requestsTo(kGet, kList).size(), 2);
        // The spaces typed around the word are trimmed before it is sent.
        QCOMPARE(run.f.backend.requestsTo(kGet, kList).last().queryValue("busqueda"), QStringLiteral("taladro"));
        run.screen->estadoCombo()->setFocus();
        QTest::keyClick(run.screen->estadoCombo(), Qt::Key_End);
        QTRY_COMPARE(run.f.backend.requestsTo(kGet, kList).size(), 3);
        const RecordedRequest r = run.f.backend.requestsTo(kGet, kList).last();
        QCOMPARE(r.queryValue("estado"), QStringLiteral("Anulada"));
        // Changing the state filter keeps the search text, so the two narrow the list together.
        QCOMPARE(r.queryValue("busqueda"), QStringLiteral("taladro"));
        QCOMPARE(r.queryValue("page"), QStringLiteral("1"));
    }

    void viewOnlyKeys() {
        ListaRun run({"devoluciones.ver"});
        run.f.lookups();
        run.f.backend.onJson(kGet, kList, pagina(filas(), {{"total", 3}}));
        run.open();
        QVERIFY(!run.screen->nuevaButton()->isVisible());
        // Without the permissions the actions are left out entirely, unlike those of a voided
        // return, which stay listed but disabled.
        QVERIFY(run.actions(0).isEmpty());
        QVERIFY(run.screen->model()->actionsAt(0).isEmpty());
    }

    // Feeds voidingAReturn further down; Qt pairs the two by name, so the test in between does not
    // matter.
    void voidingAReturn_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("closes");
        QTest::newRow("success") << 200 << Json{{"message", "ok"}, {"error", nullptr}} << "Devolución anulada" << true;
        // A status of 200 is not enough: a text under `error` means the return was not voided, and
        // it is shown without the usual prefix. The null `error` in the row above counts as
        // success.
        QTest::newRow("success holding error") << 200 << Json{{"error", "Saldo ya usado"}} << "Saldo ya usado" << false;
        // When both texts are present, `error` wins over `message`.
        QTest::newRow("refused") << 400 << Json{{"message", "M"}, {"error", "Ya fue anulada"}}
                                 << "Error anulando devolución: Ya fue anulada" << false;
        QTest::newRow("refused, empty body") << 409 << Json() << "Error anulando devolución: No se pudo anular la devolución"
                                             << false;
    }
    // An id beyond 32 bits reaches the void's path whole.
    void voidingAReturnOfA64BitId() {
        // The id is 2^40 + 1, so cutting it to 32 bits anywhere on the way would leave 1 and the
        // request would name another return.
        ListaRun run;
        run.f.lookups();
        run.f.backend.onJson(kGet, kList, pagina(Json::array({{{"id", 1099511627777LL}, {"estado", "Registrada"}}}),
                                                 {{"total", 1}}));
        run.f.backend.onJson(kPost, QStringLiteral("/devoluciones/anular/1099511627777"), {{"message", "ok"}});
        run.open();
        run.screen->runAction(run.screen->model()->rowAt(0), QStringLiteral("Anular devolución"));
        AnularDevolucionDialog* d = run.screen->anularDialog();
        QVERIFY(d);
        QCOMPARE(d->devolucionId(), 1099511627777LL);
        QCOMPARE(d->windowTitle(), QStringLiteral("Anular devolución #1099511627777"));
        d->anularButton()->click();
        QTRY_COMPARE(run.f.posts().size(), 1);
        QCOMPARE(run.f.posts().first().path, QStringLiteral("/devoluciones/anular/1099511627777"));
    }
    void voidingAReturn() {
        QFETCH(int, status);
        QFETCH(Json, reply);
        QFETCH(QString, toast);
        QFETCH(bool, closes);
        ListaRun run;
        run.f.lookups();
        run.f.backend.onJson(kGet, kList, pagina(filas(), {{"total", 3}}));
        run.f.backend.on(kPost, QStringLiteral("/devoluciones/anular/31"), [&](const RecordedRequest&) {
            FakeResponse r = reply.is_null() ? FakeResponse::empty(status) : FakeResponse::json(reply, status);
            // Keeps the request in flight long enough for the checks on the busy dialog below to
            // run before the answer.
            r.delayMs = 150;
            return r;
        });
        run.open();
        run.screen->runAction(run.screen->model()->rowAt(0), QStringLiteral("Anular devolución"));
        AnularDevolucionDialog* d = run.screen->anularDialog();
        QVERIFY(d);
        QTRY_VERIFY(d->isVisible());
        QCOMPARE(d->windowTitle(), QStringLiteral("Anular devolución #31"));
        QSignalSpy done(run.screen, &DevolucionesScreen::anulacionDone);
        d->anularButton()->click();
        QVERIFY(!d->anularButton()->isEnabled() && !d->cancelButton()->isEnabled());
        QVERIFY(d->busyBar()->isVisible());
        QCOMPARE(d->anularButton()->text(), QString());
        d->reject();  // Esc while the request runs
        QVERIFY(d->isVisible());
        // A second click while the first request runs must not send another; the count of one post
        // below proves it.
        d->anularButton()->click();
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(run.f.posts().size(), 1);
        QVERIFY(run.f.posts().first().body.isEmpty());
        QVERIFY(run.f.toastTexts().contains(toast));
        // Success closes the dialog and reloads the list. A refusal leaves the dialog open with
        // its buttons enabled again, so the user can retry or cancel, and the list is not read
        // again.
        if (closes) {
            QTRY_VERIFY(!run.screen->anularDialog());
            QTRY_COMPARE(run.f.backend.requestsTo(kGet, kList).size(), 2);
        } else {
            QVERIFY(d->isVisible());
            QVERIFY(d->anularButton()->isEnabled() && d->cancelButton()->isEnabled());
            QCOMPARE(run.f.backend.requestsTo(kGet, kList).size(), 1);
            d->cancelButton()->click();
            QTRY_VERIFY(!run.screen->anularDialog());
        }
    }

    void closedWhileVoiding() {
        ListaRun run;
        run.f.lookups();
        run.f.backend.onJson(kGet, kList, pagina(filas(), {{"total", 3}}));
        run.f.backend.setDelay(kPost, QStringLiteral("/devoluciones/anular/31"), 200);
        run.open();
        run.screen->runAction(run.screen->model()->rowAt(0), QStringLiteral("Anular devolución"));
        QTRY_VERIFY(run.screen->anularDialog() && run.screen->anularDialog()->isVisible());
        run.screen->anularDialog()->anularButton()->click();
        // Waits until the backend has received the request, so the screen is destroyed with the
        // answer still to come.
        QTRY_COMPARE(run.f.posts().size(), 1);
        const int before = int(run.f.toastTexts().size());
        delete run.screen;
        // Waits well past the 200 ms delay, so the late answer has its chance to reach a screen
        // that no longer exists. It must neither crash nor raise a toast.
        QTest::qWait(400);
        QCOMPARE(int(run.f.toastTexts().size()), before);
    }

    void closedWhileLoading() {
        ListaRun run;
        run.f.lookups();
        run.f.backend.onJson(kGet, kList, pagina(filas(), {{"total", 3}}));
        run.f.backend.setDelay(kGet, kList, 200);
        // Returns without waiting, because the state during the first load is what is checked
        // here.
        run.open(1200, std::nullopt, false);
        QVERIFY(run.screen->state().loading);
        QVERIFY(!run.screen->nuevaButton()->isEnabled());
        QCOMPARE(run.screen->view()->currentPage(), run.screen->view()->busyPage());
        delete run.screen;
        QTest::qWait(400);
        QVERIFY(run.f.toastTexts().isEmpty());
    }
};

// Registers the class with the test runner. The include after it brings in the code moc generates,
// which a Q_OBJECT class defined in a .cpp file needs in order to link.
VOK_TEST(DevolucionesScreenTest)
#include "devoluciones_screen_tests.moc"

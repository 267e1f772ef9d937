// The purchase list driven as a user does: the administrator's branch, the filters, the
// table's cells and actions, the pager, the void dialog, and replies that arrive late or
// cannot be read.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "compras_list_fixture.h"
#include "screens/compras/anular_compra_dialog.h"
#include "screens/compras/compras_screen.h"
#include "widgets/table_cards_view.h"
#include "screens/compras/recibo_compra_screen.h"
#include "support/test_registry.h"
#include "widgets/pager_bar.h"
#include "widgets/rows_table_model.h"

using namespace compras_test;

namespace {

// Three rows of different shapes: the total comes as text, as a number and not at all; the id is a
// number twice and a text once; the supplier, branch and receipt are present only in the first.
// Tests refer to these rows by index, so a change of order or of a field changes what they check.
Json comprasFilas() {
    return Json::parse(R"([
      {"id":21,"fecha":"2026-12-01T10:15:00.000000Z","proveedor":{"nombre":"Distribuidora Sula"},"total":"1250.5",
       "sucursal":{"nombre":"Centro"},"comprobante":"compras/21.pdf","estado":"Completada"},
      {"id":22,"fecha":"2026-12-02","total":640,"estado":"ANULADA","comprobante":""},
      {"id":"23","estado":"Completada","anulada":1}
    ])");
}

// The row's actions as the keyboard menu lists them, with their enabled state.
QList<QPair<QString, bool>> comprasMenu(ComprasScreen* s, int row) {
    // Stays empty when no menu opens, so callers that take first() or last() need a row that has
    // actions.
    QList<QPair<QString, bool>> out;
    QMenu* m = s->delegate()->openMenu(row);
    if (!m) return out;
    for (QAction* a : m->actions()) out.append({a->text(), a->isEnabled()});
    m->close();
    return out;
}

// Runs a row's action by its visible text, through the same menu the keyboard opens. A failed
// check here returns from this helper only, so the calling test goes on to its next line.
void comprasTrigger(ComprasScreen* s, int row, const QString& name) {
    QMenu* m = s->delegate()->openMenu(row);
    QVERIFY(m);
    for (QAction* a : m->actions())
        if (a->text() == name) {
            a->trigger();
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no action ") + name));
}

}  // namespace

// Each test builds its own Fixture and registers replies before it creates the screen, so no
// backend state, toast or permission carries over. Replies arrive through the event loop, which is
// why results are awaited with QTRY_ macros and plain comparisons come after such a wait.
class ComprasScreenTest : public QObject {
    Q_OBJECT
private slots:
    void firstRequestCarriesTheAdministratorsBranch_data() {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("sucursal");
        QTest::newRow("admin with branch 3") << true << QStringLiteral("3");
        QTest::newRow("not admin") << false << QStringLiteral("all");
    }
    // The branch given to the constructor must reach the very first list request, although the
    // combo cannot show its name yet. An administrator with branch 3 sends sucursal=3; the same 3
    // without the administrator flag sends "all".
    void firstRequestCarriesTheAdministratorsBranch() {
        QFETCH(bool, admin);
        QFETCH(QString, sucursal);
        Fixture f;
        f.session.admin = admin;
        f.backend.on(kGet, QStringLiteral("/productos/foraneas"), [](const vok::test::RecordedRequest&) {
            auto r = vok::test::FakeResponse::json({{"sucursales", Json::parse(R"([{"id":1,"nombre":"Norte"},{"id":3,"nombre":"Centro"},"x"])")}});
            r.delayMs = 300;  // the branches come after the first page
            return r;
        });
        f.backend.onJson(kGet, QStringLiteral("/compras"), page(comprasFilas()));
        auto* s = f.show(new ComprasScreen(*f.service, f.session, 3));
        QTRY_COMPARE(f.lists().size(), 1);
        const auto req = f.lists().first();
        // The whole key list is compared in order, which also shows that an empty search adds no
        // busqueda key.
        QCOMPARE(req.queryKeys(), (QStringList{"page", "per_page", "sucursal", "orden", "estado"}));
        QCOMPARE(req.queryValue(QStringLiteral("sucursal")), sucursal);
        QCOMPARE(req.queryValue(QStringLiteral("per_page")), QStringLiteral("20"));
        QCOMPARE(req.queryValue(QStringLiteral("orden")), QStringLiteral("Fecha creado Desc"));
        QCOMPARE(req.queryValue(QStringLiteral("estado")), QStringLiteral("all"));
        // Four entries: the fixed one for all branches, the two records and the bare text "x".
        // Once they are in, the combo must settle on the branch already requested, so id 3 shows
        // as "Centro".
        QTRY_COMPARE(s->sucursalCombo()->count(), 4);
        QCOMPARE(s->sucursalCombo()->itemText(0), QStringLiteral("Todas las Sucursales"));
        QCOMPARE(s->sucursalCombo()->itemText(3), QStringLiteral("x"));
        QCOMPARE(s->sucursalCombo()->currentText(), admin ? QStringLiteral("Centro") : QStringLiteral("Todas las Sucursales"));
    }

    // A branch entry that is no record shows by its own text, a null one as an empty
    // entry (never "null"), as the returns list shows them.
    void plainBranchEntries() {
        Fixture f;
        // Index 0 is the entry for all branches, so the text, the null and the number land at 1, 2
        // and 3. The number 4 also has to come back as the text "4" in the item's data.
        f.backend.onJson(kGet, QStringLiteral("/productos/foraneas"), {{"sucursales", Json::array({"Centro", nullptr, 4})}});
        f.backend.onJson(kGet, QStringLiteral("/compras"), page(comprasFilas()));
        auto* s = f.show(new ComprasScreen(*f.service, f.session, std::nullopt));
        QTRY_COMPARE(s->sucursalCombo()->count(), 4);
        QCOMPARE(s->sucursalCombo()->itemText(1), QStringLiteral("Centro"));
        QCOMPARE(s->sucursalCombo()->itemText(2), QString());
        QCOMPARE(s->sucursalCombo()->itemData(2).toString(), QString());
        QCOMPARE(s->sucursalCombo()->itemData(3).toString(), QStringLiteral("4"));
    }

    void cellsAndActionsByRow() {
        Fixture f;
        f.backend.onJson(kGet, QStringLiteral("/compras"), page(comprasFilas()));
        auto* s = f.show(new ComprasScreen(*f.service, f.session, std::nullopt));
        // The rows and the loading flag are awaited separately, so the checks below see a settled
        // screen and not one between the two changes.
        QTRY_COMPARE(s->model()->rowCount(), 3);
        QTRY_VERIFY(!s->state().loading);
        QCOMPARE(s->currentContent(), s->tablePage());
        RowsTableModel* m = s->model();
        QCOMPARE(m->textAt(0, 0), QStringLiteral("21"));
        QCOMPARE(m->textAt(0, 1), QStringLiteral("Distribuidora Sula"));
        QCOMPARE(m->textAt(0, 2), QStringLiteral("2026-12-01"));
        QCOMPARE(m->textAt(0, 3), QStringLiteral("1250.5"));  // as it comes
        QCOMPARE(m->textAt(0, 4), QStringLiteral("Centro"));
        QCOMPARE(m->textAt(1, 1), QStringLiteral("-"));
        QCOMPARE(m->textAt(1, 3), QStringLiteral("640"));
        QCOMPARE(m->textAt(2, 2), QString());
        QCOMPARE(m->textAt(2, 3), QStringLiteral("0.00"));
        // The receipt file: a "Ver" button only where there is one.
        QVERIFY(s->comprobanteButton(0));
        QCOMPARE(s->comprobanteButton(0)->text(), QStringLiteral("Ver"));
        // An empty receipt path counts as no receipt, the same as an absent one in the third row:
        // both cells show a dash and have no button.
        QVERIFY(!s->comprobanteButton(1));
        QCOMPARE(m->textAt(1, 5), QStringLiteral("-"));
        QCOMPARE(m->textAt(2, 5), QStringLiteral("-"));
        // Voided is "anulada" in any case, or the JSON true; the number 1 is not.
        QCOMPARE(comprasMenu(s, 1).last(), qMakePair(QStringLiteral("Compra anulada"), false));
        // The third row carries anulada as the number 1 and a completed state, so it can still be
        // voided.
        QCOMPARE(comprasMenu(s, 2).last(), qMakePair(QStringLiteral("Anular compra"), true));
        QCOMPARE(comprasMenu(s, 0).first(), qMakePair(QStringLiteral("Ver"), true));
        QVERIFY(ComprasScreen::anulada(Json::parse(R"({"estado":"Completada","anulada":true})")));
        QVERIFY(!ComprasScreen::anulada(Json::parse(R"({"anulada":"1"})")));
        // This row's id is the text "23", so both the detail path and the receipt title show that
        // an id sent as text works as well as a number.
        comprasTrigger(s, 2, QStringLiteral("Ver"));
        QTRY_COMPARE(f.nav.gone, QStringList{"/compras/ver/23"});
        // The printable receipt is pushed over the list with the id read from its text.
        comprasTrigger(s, 2, QStringLiteral("Imprimir recibo"));
        QTRY_VERIFY(f.nav.lastPage<ReciboCompraScreen>());
        QCOMPARE(f.nav.lastPage<ReciboCompraScreen>()->title(), QStringLiteral("Recibo compra #23"));
        // Outside the shell, as every receipt.
        QCOMPARE(f.nav.outsideShell, std::vector<QWidget*>{f.nav.pages.back().get()});
        // An id that cannot be read as a number gives 0 and does not raise.
        QCOMPARE(ComprasScreen::compraId(Json::parse(R"({"id":"x"})")), 0);
        QVERIFY(s->table()->minimumWidth() <= 1280);
        int width = 0;
        // The columns add up to at least kAnchoTabla while the table's own minimum stays within
        // 1280, so a narrow window scrolls the table sideways and is not forced wider by it.
        for (int c = 0; c < m->columnCount(); ++c) width += s->table()->columnWidth(c);
        QVERIFY(width >= ComprasScreen::kAnchoTabla);
        QCOMPARE(s->table()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(s->table()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    void actionsFollowPermissions() {
        Fixture f;
        // Replaces the fixture's three keys before the screen is built. With only the viewing key
        // left, the new-purchase button is hidden and the void action is missing from the menu,
        // not just disabled.
        f.session.keys = {QStringLiteral("compras.ver")};
        f.backend.onJson(kGet, QStringLiteral("/compras"), page(comprasFilas()));
        auto* s = f.show(new ComprasScreen(*f.service, f.session, std::nullopt));
        QTRY_COMPARE(s->model()->rowCount(), 3);
        QVERIFY(!s->nuevaButton()->isVisible());
        QStringList names;
        for (const auto& a : comprasMenu(s, 0)) names << a.first;
        QCOMPARE(names, (QStringList{"Ver", "Imprimir recibo"}));
    }

    // The total comes from meta and not from the rows received: a bare list of two rows still
    // reads "Total: 0 compras" on page 1 of 1. With meta as texts, page "2" of "3" must count as
    // numbers, so both buttons are enabled.
    void pagerReadsMetaAsText_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<bool>("prev");
        QTest::addColumn<bool>("next");
        QTest::newRow("no meta") << QByteArray(R"({"data":[{"id":1}]})") << "Total: 0 compras" << "1 / 1" << false << false;
        QTest::newRow("page 2 of 3, texts")
            << QByteArray(R"({"data":[{"id":1}],"meta":{"current_page":"2","last_page":"3","total":"45"}})")
            << "Total: 45 compras" << "2 / 3" << true << true;
        QTest::newRow("bare list") << QByteArray(R"([{"id":1},{"id":2}])") << "Total: 0 compras" << "1 / 1" << false << false;
    }
    void pagerReadsMetaAsText() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, total);
        QFETCH(QString, pages);
        QFETCH(bool, prev);
        QFETCH(bool, next);
        Fixture f;
        f.backend.onJson(kGet, QStringLiteral("/compras"), Json::parse(reply));
        auto* s = f.show(new ComprasScreen(*f.service, f.session, std::nullopt));
        QTRY_VERIFY(s->model()->rowCount() > 0);
        QTRY_VERIFY(!s->state().loading);
        QCOMPARE(s->pager()->totalText(), total);
        QCOMPARE(s->pager()->pageText(), pages);
        QCOMPARE(s->pager()->previousButton()->isEnabled(), prev);
        QCOMPARE(s->pager()->nextButton()->isEnabled(), next);
        // Only the middle-page case gets here. One click from page 2 must ask for page 3, which
        // shows the text was turned into a number before one was added.
        if (next) {
            s->pager()->nextButton()->click();
            QTRY_COMPARE(f.lists().size(), 2);
            QCOMPARE(f.lists().last().queryValue(QStringLiteral("page")), QStringLiteral("3"));
        }
    }

    void unreadableDataKeepsTheRows() {
        Fixture f;
        int calls = 0;
        // The first call gives one row, page 1 of 2 and a total of 30. Later calls give valid JSON
        // whose data is a text and not a list, so the failure lies in reading the reply and not in
        // the transport.
        f.backend.on(kGet, QStringLiteral("/compras"), [&calls](const vok::test::RecordedRequest&) {
            return vok::test::FakeResponse::json(++calls == 1 ? page(Json::parse(R"([{"id":5}])"), 1, 2, 30)
                                                              : Json{{"data", "x"}});
        });
        auto* s = f.show(new ComprasScreen(*f.service, f.session, std::nullopt));
        QTRY_COMPARE(s->model()->rowCount(), 1);
        // Setting the text alone sends nothing; the Return key starts the second request.
        s->searchField()->setText(QStringLiteral("sula"));
        QTest::keyClick(s->searchField(), Qt::Key_Return);
        QTRY_VERIFY(f.toastTexts().join('|').startsWith(QStringLiteral("Error cargando compras: ")));
        // The row, the total and the last page must all come from the first reply. If the screen
        // cleared or half updated them before checking the new data, the pager and the table would
        // disagree.
        QCOMPARE(s->model()->rowCount(), 1);
        QCOMPARE(s->state().total, 30LL);
        QCOMPARE(s->state().lastPage, 2);
        QCOMPARE(f.lists().last().queryValue(QStringLiteral("busqueda")), QStringLiteral("sula"));
    }

    // A failed read is told in place (the list family's failed-read page), never "Sin compras".
    void failedReadIsToldNotSinCompras() {
        Fixture f;
        f.backend.setStatus(kGet, QStringLiteral("/compras"), 500);
        auto* s = f.show(new ComprasScreen(*f.service, f.session, std::nullopt));
        // Waits for the request to reach the backend first, so the error checked next comes from
        // that reply.
        QTRY_VERIFY(!f.lists().isEmpty());
        QTRY_VERIFY(s->view()->hasError());
        QVERIFY(s->currentContent() != s->vacioLabel()->parentWidget());
        QVERIFY(s->view()->errorLabel()->text().startsWith(QStringLiteral("Error cargando compras: ")));
        // The error on the page comes with one toast, not one for each place that notices the
        // failure.
        QTRY_COMPARE(f.toastTexts().size(), 1);
    }

    void searchOnlyOnEnterAndFiltersLoadPageOne() {
        Fixture f;
        // The replies always claim page 2 of 3, so the screen is on page 2 when the filters
        // change. Without that, asking for page 1 afterwards would prove nothing.
        f.backend.onJson(kGet, QStringLiteral("/compras"), page(comprasFilas(), 2, 3, 45));
        auto* s = f.show(new ComprasScreen(*f.service, f.session, std::nullopt));
        QTRY_COMPARE(f.lists().size(), 1);
        QTest::keyClicks(s->searchField(), QStringLiteral("  sula "));
        // Gives a search started by typing time to reach the backend; the count must still be 1.
        // Only Return sends it, with the surrounding spaces trimmed: "  sula " goes out as "sula".
        QTest::qWait(150);
        QCOMPARE(f.lists().size(), 1);
        QTest::keyClick(s->searchField(), Qt::Key_Return);
        QTRY_COMPARE(f.lists().size(), 2);
        QCOMPARE(f.lists().last().queryValue(QStringLiteral("busqueda")), QStringLiteral("sula"));
        QComboBox* estado = s->estadoCombo();
        estado->setCurrentIndex(3);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the test emits it by hand. The order combo below needs the same.
        emit estado->activated(3);
        QTRY_COMPARE(f.lists().size(), 3);
        QCOMPARE(f.lists().last().queryValue(QStringLiteral("estado")), QStringLiteral("Anulada"));
        QCOMPARE(f.lists().last().queryValue(QStringLiteral("page")), QStringLiteral("1"));
        QComboBox* orden = s->ordenCombo();
        orden->setCurrentIndex(1);
        emit orden->activated(1);
        QTRY_COMPARE(f.lists().size(), 4);
        QCOMPARE(f.lists().last().queryValue(QStringLiteral("orden")), QStringLiteral("Fecha creado Asc"));
    }

    // Two list requests overlap and the older one answers last. The handler tells them apart by
    // the search text: the opening request has none and gets id 1 after 500 ms, the search gets id
    // 2 at once.
    void latestReplyWins() {
        Fixture f;
        f.backend.on(kGet, QStringLiteral("/compras"), [](const vok::test::RecordedRequest& req) {
            const bool first = req.queryValue(QStringLiteral("busqueda")).isEmpty();
            auto r = vok::test::FakeResponse::json(page(Json::array({{{"id", first ? 1 : 2}}})));
            if (first) r.delayMs = 500;  // the opening page answers last
            return r;
        });
        auto* s = f.show(new ComprasScreen(*f.service, f.session, std::nullopt));
        QTRY_COMPARE(f.lists().size(), 1);
        s->searchField()->setText(QStringLiteral("b"));
        QTest::keyClick(s->searchField(), Qt::Key_Return);
        QTRY_COMPARE(s->model()->rowCount(), 1);
        QTRY_COMPARE(s->model()->textAt(0, 0), QStringLiteral("2"));
        // Longer than the 500 ms delay, so the opening reply has arrived by now. It must neither
        // replace row 2 nor leave the loading flag on.
        QTest::qWait(700);
        QCOMPARE(s->model()->textAt(0, 0), QStringLiteral("2"));
        QVERIFY(!s->state().loading);
    }

    void refusedVoidKeepsTheDialog() {
        Fixture f;
        f.backend.onJson(kGet, QStringLiteral("/compras"), page(comprasFilas()));
        f.backend.on(kPost, QStringLiteral("/compras/anular/:id"), [](const vok::test::RecordedRequest&) {
            auto r = vok::test::FakeResponse::json({{"message", "La compra ya fue recibida"}}, 422);
            // The delay leaves time to see the buttons disabled and to attach the signal spy below
            // before the refusal arrives.
            r.delayMs = 300;
            return r;
        });
        auto* s = f.show(new ComprasScreen(*f.service, f.session, std::nullopt));
        QTRY_COMPARE(s->model()->rowCount(), 3);
        comprasTrigger(s, 2, QStringLiteral("Anular compra"));
        AnularCompraDialog* d = nullptr;
        // The dialog may appear only after the event loop runs, so the pointer is fetched again on
        // each retry until it is set and visible.
        QTRY_VERIFY((d = s->anularDialog()) && d->isVisible());
        QCOMPARE(d->windowTitle(), QStringLiteral("Anular compra #23"));
        QStringList labels;
        for (QLabel* l : d->findChildren<QLabel*>()) labels << l->text();
        // The third row has no supplier, and the dialog shows the same dash for it as the table.
        QVERIFY(labels.contains(QStringLiteral("Proveedor: -")));
        d->notasEdit()->setPlainText(QStringLiteral("  mal registrada  "));
        d->confirmarButton()->click();
        QTRY_VERIFY(!d->confirmarButton()->isEnabled());
        QVERIFY(!d->cerrarButton()->isEnabled());
        // A spy counts only what is emitted after its creation, so it has to exist before the
        // delayed reply lands. Once the signal arrives, the dialog must be usable again.
        QSignalSpy done(s, &ComprasScreen::anulacionDone);
        QVERIFY(done.wait(3000));
        QVERIFY(d->isVisible());
        QVERIFY(d->confirmarButton()->isEnabled());
        // The field keeps its spaces as typed, while the body sent below is trimmed to "mal
        // registrada". The trimming therefore must not be written back to the field.
        QCOMPARE(d->notasEdit()->toPlainText(), QStringLiteral("  mal registrada  "));
        QVERIFY(f.hasError(QStringLiteral("Error al anular: La compra ya fue recibida")));
        const auto posts = f.backend.requestsTo(kPost, QStringLiteral("/compras/anular/23"));
        QCOMPARE(posts.size(), 1);
        QCOMPARE(*posts.first().json, Json::parse(R"({"notas":"mal registrada"})"));
        QCOMPARE(f.lists().size(), 1);  // not reloaded
    }

    // While a void runs, Esc and the window's close leave its dialog, the row's void is off
    // and asking again sends nothing: one request per record.
    void busyVoidCannotBeClosedNorSentTwice() {
        Fixture f;
        f.backend.onJson(kGet, QStringLiteral("/compras"), page(comprasFilas()));
        f.backend.on(kPost, QStringLiteral("/compras/anular/:id"), [](const vok::test::RecordedRequest&) {
            auto r = vok::test::FakeResponse::json({{"message", "ok"}});
            // Holds the void open for 400 ms; Esc, the close call and the repeated request below
            // all have to happen within that time.
            r.delayMs = 400;
            return r;
        });
        auto* s = f.show(new ComprasScreen(*f.service, f.session, std::nullopt));
        QTRY_COMPARE(s->model()->rowCount(), 3);
        comprasTrigger(s, 0, QStringLiteral("Anular compra"));
        AnularCompraDialog* d = nullptr;
        QTRY_VERIFY((d = s->anularDialog()) && d->isVisible());
        // Becomes null if the dialog is deleted, so the checks can tell a closed dialog from a
        // destroyed one without touching freed memory. The last wait accepts either.
        QPointer<AnularCompraDialog> alive(d);
        d->confirmarButton()->click();
        QTRY_VERIFY(d->isBusy());
        QTest::keyClick(d, Qt::Key_Escape);
        d->close();
        QVERIFY(alive && alive->isVisible());
        // Starts as true so that a row without the void action fails the check too: the action
        // must be there and be disabled.
        bool anularOn = true;
        for (const RowAction& a : s->model()->actionsAt(0))
            if (a.name == QLatin1String("Anular compra")) anularOn = a.enabled;
        QVERIFY(!anularOn);
        // Goes around the disabled action and asks directly for the purchase being voided. The
        // dialog in use must stay the current one, and the backend must end up with a single POST.
        s->_showAnularModal(21, QString());
        QCOMPARE(s->anularDialog(), d);
        QTRY_VERIFY(!alive || !alive->isVisible());
        QTRY_VERIFY(f.toastTexts().contains(QStringLiteral("Compra anulada correctamente")));
        QCOMPARE(f.backend.requestsTo(kPost, QStringLiteral("/compras/anular/21")).size(), 1);
    }

    void voidClosesReloadsTheSamePageThenToasts() {
        Fixture f;
        f.backend.on(kGet, QStringLiteral("/compras"), [](const vok::test::RecordedRequest& req) {
            auto r = vok::test::FakeResponse::json(page(comprasFilas(), 2, 3, 45));
            // Only the reload asks for page=2, so only it is slow. The opening request is answered
            // at once and its meta moves the screen to page 2.
            if (req.queryValue(QStringLiteral("page")) == QLatin1String("2")) r.delayMs = 300;
            return r;
        });
        f.backend.onJson(kPost, QStringLiteral("/compras/anular/:id"), {{"message", "ok"}});
        auto* s = f.show(new ComprasScreen(*f.service, f.session, std::nullopt));
        QTRY_COMPARE(s->state().currentPage, 2);
        comprasTrigger(s, 0, QStringLiteral("Anular compra"));
        AnularCompraDialog* d = nullptr;
        QTRY_VERIFY((d = s->anularDialog()) && d->isVisible());
        QPointer<AnularCompraDialog> alive(d);
        d->confirmarButton()->click();
        QTRY_VERIFY(!alive || !alive->isVisible());
        // The backend has the reload request but holds its reply for 300 ms. In that gap the
        // success toast must not be there yet; it comes after the fresh rows.
        QTRY_COMPARE(f.lists().size(), 2);
        QCOMPARE(f.lists().last().queryValue(QStringLiteral("page")), QStringLiteral("2"));
        QVERIFY(!f.toastTexts().contains(QStringLiteral("Compra anulada correctamente")));  // the reload first
        QTRY_VERIFY(f.toastTexts().contains(QStringLiteral("Compra anulada correctamente")));
        // With the notes left empty, the body is an empty object and has no notes key.
        QCOMPARE(*f.backend.requestsTo(kPost, QStringLiteral("/compras/anular/21")).first().json, Json::object());
    }

    void closedMidRequestChangesNothing() {
        Fixture f;
        // Both delays keep the list and the branch lookup unanswered when the screen is deleted.
        f.backend.setDelay(kGet, QStringLiteral("/compras"), 300);
        f.backend.setDelay(kGet, QStringLiteral("/productos/foraneas"), 300);
        QPointer<ComprasScreen> s = f.show(new ComprasScreen(*f.service, f.session, 3));
        QTRY_COMPARE(f.lists().size(), 1);
        // Deletes the screen after its request has reached the backend. The wait of 500 ms
        // outlasts the 300 ms delay, so a late reply gets its chance to touch the deleted screen
        // or raise a toast.
        delete s.data();
        QTest::qWait(500);
        QVERIFY(f.toastTexts().isEmpty());
    }

    void filtersInOneRowFrom800() {
        Fixture f;
        f.backend.onJson(kGet, QStringLiteral("/compras"), page(Json::array()));
        // The fixture's layout has no margins, so the window's width is the screen's width and the
        // limit can be checked to the pixel: 800 keeps one row with a search field of 260, and 799
        // breaks it.
        auto* s = f.show(new ComprasScreen(*f.service, f.session, std::nullopt), 800);
        QTRY_VERIFY(s->filtersInOneRow());
        QCOMPARE(s->searchField()->width(), 260);
        f.window->resize(799, 700);
        QTRY_VERIFY(!s->filtersInOneRow());
        // Below the limit the search field stretches over most of the window and the new-purchase
        // button moves to the left edge.
        QTRY_VERIFY(s->searchField()->width() > 600);
        QVERIFY(s->nuevaButton()->x() < 40);
    }
};
VOK_TEST(ComprasScreenTest)

#include "compras_screen_tests.moc"

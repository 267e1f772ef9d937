/*
 * Drives the whole subscriptions screen against a fake backend: each test sets the replies, opens
 * the screen through Fixture, clicks real widgets and then checks what is shown, the tab's state
 * and the log of sent requests. Replies must be set before the action that triggers the request.
 * Since answers arrive through the event loop, the tests wait with settle, a signal spy or the
 * QTRY macros before they check. Together they cover loading order, table and card layouts,
 * filters, permissions, deletion, the renewal history and closing in mid-request.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "screens/suscripciones_clientes/cobro_dialog.h"
#include "screens/suscripciones_clientes/fecha_dialog.h"
#include "screens/suscripciones_clientes/suscripcion_dialog.h"
#include "suscripciones_fixture.h"
#include "support/shown_texts.h"
#include "support/test_registry.h"
#include "widgets/confirm_dialog.h"
#include "widgets/pager_bar.h"

using namespace suscripciones_test;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// Returns the item texts in display order, so that one comparison checks content, order and count
// together.
QStringList comboTexts(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

}  // namespace

class SuscripcionesScreenTest : public QObject {
    Q_OBJECT
private slots:
    void startLoadsTheThreeListsSideBySide() {
        Fixture f;
        f.backend.setDelay("GET", kForaneas, 200);
        f.open();
        // The three requests were sent before the slow lookup answered.
        const QStringList p = f.paths();
        // Only the first three entries are compared, because the order in which the start sends
        // its loads is what matters here.
        QCOMPARE(p.mid(0, 3), QStringList({"GET " + kForaneas, "GET " + kPlanes, "GET " + kList}));
        QCOMPARE(f.screen->tabs()->currentIndex(), 1);
        QCOMPARE(f.screen->tabs()->tabText(0), QStringLiteral("Planes"));
        QCOMPARE(f.screen->tabs()->tabText(1), QStringLiteral("Suscripciones"));
        QCOMPARE(f.gets(kList).first().queryValue("page"), QStringLiteral("1"));
    }

    // A starting tab outside 0 to 1 is moved to the nearest end: -3 opens tab 0 and 7 opens tab 1.
    void firstTabIsClamped_data() {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("shown");
        QTest::newRow("below") << -3 << 0;
        QTest::newRow("plans") << 0 << 0;
        QTest::newRow("subscriptions") << 1 << 1;
        QTest::newRow("above") << 7 << 1;
    }
    void firstTabIsClamped() {
        QFETCH(int, asked);
        QFETCH(int, shown);
        Fixture f;
        f.open(asked);
        QCOMPARE(f.screen->tabs()->currentIndex(), shown);
    }

    void refreshRunsTheLoadsOneAfterAnother() {
        Fixture f;
        f.open();
        // The list is first moved to page 2 of 3, so that the refresh has a page other than 1 to
        // keep; on page 1, a reset would go unnoticed.
        f.backend.onJson("GET", kList, pagina(Json::array({suscripcion(3)}), 2, 3, 45));
        f.subs()->tablePager()->nextButton()->click();
        f.settle();
        // Emptying the log leaves only the refresh's own requests in it, which the exact path
        // comparisons below depend on.
        f.backend.clearRequests();
        f.backend.setDelay("GET", kForaneas, 150);
        f.backend.setDelay("GET", kPlanes, 150);
        // The spy is connected before the click, so the signal cannot be missed.
        QSignalSpy done(f.screen, &SuscripcionesClientesScreen::actualizado);
        f.screen->actualizarButton()->click();
        // The lookups go first; the plans wait for their answer (slowed by 150 ms).
        QTRY_COMPARE(f.paths(), QStringList({"GET " + kForaneas}));
        QVERIFY(done.wait(3000));
        QCOMPARE(f.paths(), QStringList({"GET " + kForaneas, "GET " + kPlanes, "GET " + kList}));
        // The refresh asks for page 2 again and the state stays there, unlike a changed filter,
        // which goes back to page 1.
        QCOMPARE(f.gets(kList).last().queryValue("page"), QStringLiteral("2"));
        QCOMPARE(f.subs()->state().currentPage, 2);
    }

    void tableShowsTheRows() {
        Fixture f;
        // Each row carries one special case: an amount of its own, a plan without a price, an
        // empty next payment and a null client. The states also differ in letter case. The three
        // numbers after the rows are the current page, the last page and the total.
        f.backend.onJson("GET", kList,
                         pagina(Json::array({suscripcion(1, {{"monto_personalizado", 1234.5}, {"estado", "ACTIVO"}}),
                                             suscripcion(2, {{"estado", "suspendido"}, {"plan", {{"nombre", "Oro"}}}}),
                                             suscripcion(3, {{"estado", "Cancelado"}, {"proximo_pago", ""}}),
                                             suscripcion(4, {{"estado", "Vencido"}, {"cliente", nullptr}})}),
                                1, 2, 24));
        f.open();
        QVERIFY(f.subs()->usaTabla());
        QTableWidget* t = f.subs()->table();
        QVERIFY(t->isVisible());
        QStringList headings;
        int width = 0;
        for (int c = 0; c < t->columnCount(); ++c) {
            headings << t->horizontalHeaderItem(c)->text();
            width += t->columnWidth(c);
        }
        QCOMPARE(headings, QStringList({"#", "Cliente", "Plan", "Inicio", "Proximo pago", "Estado", "Monto", "Acciones"}));
        // The sum is a lower bound: single columns may change width as long as together they keep
        // at least 1320 pixels.
        QVERIFY(width >= 1320);
        QCOMPARE(t->rowCount(), 4);
        QCOMPARE(t->item(0, 1)->text(), QStringLiteral("Cliente 1"));
        QCOMPARE(t->item(0, 3)->text(), QStringLiteral("05/01/2025"));
        QCOMPARE(t->item(0, 4)->text(), QStringLiteral("05/02/2025"));
        // Row 0 shows its own monto_personalizado, 1234.5, with a thousands separator and two
        // decimals. Row 2, which sets none, shows 450.00.
        QCOMPARE(t->item(0, 6)->text(), QStringLiteral("L. 1,234.50"));
        QCOMPARE(t->item(1, 6)->text(), QStringLiteral("L. 0.00"));  // a plan without price
        QCOMPARE(t->item(2, 6)->text(), QStringLiteral("L. 450.00"));
        // An empty date and a null client both show as "-", so a cell is not left blank and the
        // row is not dropped.
        QCOMPARE(t->item(2, 4)->text(), QStringLiteral("-"));
        QCOMPARE(t->item(3, 1)->text(), QStringLiteral("-"));
        // The colours follow the row order: ACTIVO in capitals, suspendido in small letters,
        // Cancelado, and last Vencido, a state the filter does not offer. Reordering the rows
        // above means reordering this list.
        const QStringList colours = {"#C8E6C9", "#FFE0B2", "#FFCDD2", "#E0E0E0"};
        for (int r = 0; r < 4; ++r) {
            auto* chip = t->cellWidget(r, 5)->findChild<QLabel*>(QStringLiteral("EstadoChip"));
            QVERIFY(chip);
            QCOMPARE(chip->property("chipColor").toString(), colours[r]);
        }
        QCOMPARE(f.subs()->tablePager()->totalText(), QStringLiteral("Total: 24 suscripciones"));
        QCOMPARE(f.subs()->tablePager()->pageText(), QStringLiteral("1 / 2"));
        // Every action of a user holding every key, in order, with its name.
        QStringList names;
        for (auto* b : t->cellWidget(0, 7)->findChildren<QToolButton*>()) names << b->accessibleName();
        QCOMPARE(names, QStringList({"Editar", "Cobrar", "Historial", "Eliminar"}));
    }

    void narrowWindowsShowCards() {
        Fixture f;
        // Opens tab 1 in a window 800 pixels wide, where cards replace the table; at 1250 the
        // table is used.
        f.open(1, 800);
        QVERIFY(!f.subs()->usaTabla());
        QCOMPARE(f.subs()->cards().size(), 2);
        auto* lines = f.subs()->cards().first()->findChild<QLabel*>(QStringLiteral("SuscripcionCardLines"));
        QCOMPARE(lines->text(), QStringLiteral("Plan: Básico\nProximo pago: 05/02/2025\nEstado: Activo\nMonto base: L. 450.00"));
        QVERIFY(f.subs()->cardButton(0, QStringLiteral("Cobrar")));
        // Wide again: the table.
        f.window->resize(1250, 700);
        // The switch of layout may need events to be processed after the resize, hence the retry
        // instead of a direct check.
        QTRY_VERIFY(f.subs()->table()->isVisible());
    }

    // All three bodies are JSON objects, so the read counts as successful. Whatever in them cannot
    // be used becomes an empty list on page 1 of 1 with a total of 0, and rows that are not
    // objects are dropped.
    void emptyAndMalformedReplies_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty page") << QByteArray(R"({"data":[],"meta":{"current_page":1,"last_page":1,"total":0}})");
        QTest::newRow("data not a list") << QByteArray(R"({"data":{"id":1},"meta":"x"})");
        QTest::newRow("rows not objects") << QByteArray(R"({"data":[1,"a",null]})");
    }
    void emptyAndMalformedReplies() {
        QFETCH(QByteArray, body);
        Fixture f;
        f.backend.on("GET", kList, [body](const RecordedRequest&) { return FakeResponse::text(body, 200, "application/json"); });
        f.open(1, 800);
        QCOMPARE(f.subs()->state().suscripciones.size(), size_t(0));
        QCOMPARE(f.subs()->state().currentPage, 1);
        QCOMPARE(f.subs()->state().lastPage, 1);
        QCOMPARE(f.subs()->state().total, 0);
        QVERIFY(f.subs()->emptyLabel()->isVisible());
        QCOMPARE(f.subs()->emptyLabel()->text(), QStringLiteral("No hay suscripciones registradas."));
        // With no rows the cards hide their pager, while the table keeps its own visible. Both
        // layouts are checked with the same reply.
        QVERIFY(!f.subs()->cardsPager()->isVisible());
        f.window->resize(1250, 700);
        QTRY_VERIFY(f.subs()->table()->isVisible());
        QVERIFY(f.subs()->tablePager()->isVisible());
        QCOMPARE(f.subs()->table()->rowCount(), 0);
    }

    // A reply that is no page (a list, a text) is a failed read: told in place with
    // "Reintentar", never "No hay suscripciones registradas."
    void aReplyThatIsNoPageIsAFailedRead_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("a list") << QByteArray(R"([{"id":1}])");
        // The inner quotes belong to the body, which makes it a valid JSON string. What fails is
        // therefore the shape of the reply and not its parsing.
        QTest::newRow("a text") << QByteArray(R"("hola")");
    }
    void aReplyThatIsNoPageIsAFailedRead() {
        QFETCH(QByteArray, body);
        Fixture f;
        f.backend.on("GET", kList, [body](const RecordedRequest&) { return FakeResponse::text(body, 200, "application/json"); });
        f.open(1, 1250);
        QCOMPARE(f.subs()->state().suscripciones.size(), size_t(0));
        QVERIFY(!f.subs()->emptyLabel()->isVisible());
        QVERIFY(vok::test::visibleButton(f.subs(), QStringLiteral("Reintentar")));
    }

    void failedLoadKeepsTheListAndSaysSo() {
        Fixture f;
        f.open();
        // The failure is set only after the first page has loaded, so there are two rows to keep
        // when the request for the next page fails.
        f.backend.setStatus("GET", kList, 500, {{"message", "Servidor caído"}});
        f.subs()->tablePager()->nextButton()->click();
        QTRY_VERIFY(f.toasts->isShowingMessage());
        QCOMPARE(f.toasts->currentKind(), ToastHost::Kind::Error);
        QVERIFY(f.toasts->currentText().contains(QStringLiteral("Servidor caído")));
        f.settle();
        // The two rows of the first page are still there: a failed read reports the error but does
        // not clear the table.
        QCOMPARE(f.subs()->table()->rowCount(), 2);
    }

    void filtersAndSearch() {
        Fixture f;
        f.open();
        // Typing alone sends nothing; Enter applies the trimmed text on page 1.
        f.subs()->searchField()->setText(QStringLiteral("  Ana  "));
        // The short wait gives an unwanted request time to appear; the count of 1 is the load made
        // on opening.
        QTest::qWait(30);
        QCOMPARE(f.gets(kList).size(), 1);
        QTest::keyClick(f.subs()->searchField(), Qt::Key_Return);
        QTRY_COMPARE(f.gets(kList).size(), 2);
        QCOMPARE(f.gets(kList).last().queryValue("busqueda"), QStringLiteral("Ana"));
        f.settle();
        QComboBox* estado = f.subs()->estadoCombo();
        QCOMPARE(comboTexts(estado), QStringList({"Todos", "Activo", "Suspendido", "Cancelado"}));
        estado->setCurrentIndex(2);
        // In Qt, setCurrentIndex does not emit activated, which stands for a choice made by the
        // user. The signal is emitted by hand to set off the filter.
        emit estado->activated(2);
        QTRY_COMPARE(f.gets(kList).size(), 3);
        QCOMPARE(f.gets(kList).last().queryValue("estado"), QStringLiteral("Suspendido"));
        f.settle();
        QComboBox* plan = f.subs()->planCombo();
        QCOMPARE(comboTexts(plan), QStringList({"Todos los planes", "Básico", "Oro"}));
        plan->setCurrentIndex(2);
        emit plan->activated(2);
        QTRY_COMPARE(f.gets(kList).size(), 4);
        const RecordedRequest r = f.gets(kList).last();
        // The new filter is added to the earlier search and does not replace it: "Ana" is still
        // sent along with the plan.
        QCOMPARE(r.queryValue("plan_id"), QStringLiteral("2"));
        QCOMPARE(r.queryValue("busqueda"), QStringLiteral("Ana"));
        QCOMPARE(r.queryValue("page"), QStringLiteral("1"));
    }

    // Each block has a fixture of its own that is destroyed at the closing brace, so users with
    // different keys share neither a screen nor a request log.
    void permissionsDecideLoadsAndButtons() {
        {
            // The renewal key alone passes the route but reads no subscriptions.
            Fixture f({QStringLiteral("suscripciones_clientes.renovar")});
            f.open();
            QTest::qWait(50);
            QCOMPARE(f.gets(kList).size(), 0);
            QCOMPARE(f.gets(kPlanes).size(), 0);
            QCOMPARE(f.subs()->state().total, 0);
            QVERIFY(!f.subs()->nuevaButton());
            // As no plans were read, the filter holds nothing but its first entry.
            QCOMPARE(comboTexts(f.subs()->planCombo()), QStringList({"Todos los planes"}));
        }
        {
            // Creating plans alone: no plans are read, "Nuevo Plan" is offered.
            Fixture f({QStringLiteral("suscripciones_clientes.planes.crear")});
            f.open(0);
            QTest::qWait(50);
            QCOMPARE(f.gets(kPlanes).size(), 0);
            QVERIFY(f.planesTab()->nuevoButton());
        }
        {
            // Reading alone leaves "Historial" as the only action in a row and hides the payments
            // button, which has a key of its own.
            Fixture f({QStringLiteral("suscripciones_clientes.ver")});
            f.open();
            QStringList names;
            for (auto* b : f.subs()->table()->cellWidget(0, 7)->findChildren<QToolButton*>()) names << b->accessibleName();
            QCOMPARE(names, QStringList({"Historial"}));
            QVERIFY(!f.screen->nubrapayButton());
        }
    }

    void nubrapayButtonOpensItsPath() {
        Fixture f(kTodas + QStringList{QStringLiteral("nubrapay_cobros.ver")});
        f.open();
        QVERIFY(f.screen->nubrapayButton());
        f.screen->nubrapayButton()->click();
        // The navigation double only records the path, so this checks the request to go there and
        // not the page that would open.
        QCOMPARE(f.nav.gone, QStringList({"/suscripciones-clientes/cobros-nubrapay"}));
    }

    // While a delete is on its way, "Eliminar" is off and asking again sends nothing.
    void deleteWhileSendingIsOff() {
        Fixture f;
        f.backend.on("DELETE", "/suscripciones-clientes/:id", [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::empty(204);
            // The 400 ms keep the deletion pending long enough to look at the disabled button and
            // to ask a second time.
            r.delayMs = 400;
            return r;
        });
        f.open();
        f.subs()->tableButton(1, QStringLiteral("Eliminar"))->click();
        auto* ask = f.waitDialog<ConfirmDialog>();
        QVERIFY(ask);
        QSignalSpy done(f.subs(), &SuscripcionesTab::actionFinished);
        ask->confirmButton()->click();
        QTRY_VERIFY(f.subs()->state().eliminando);
        QVERIFY(!f.subs()->tableButton(1, QStringLiteral("Eliminar"))->isEnabled());
        // Calling the method directly goes round the disabled button, which shows that the method
        // itself refuses a second deletion while one is pending.
        f.subs()->eliminarSuscripcion(f.subs()->state().suscripciones.at(1));
        QVERIFY(done.wait(3000));
        // Row 1 holds the subscription with id 2. One request in the log means the second call
        // sent nothing.
        QCOMPARE(f.backend.requestsTo("DELETE", "/suscripciones-clientes/2").size(), 1);
        // The flag must be cleared once the action has finished, or later deletions would stay
        // blocked.
        QVERIFY(!f.subs()->state().eliminando);
    }

    void deleteAsksFirst() {
        Fixture f;
        f.backend.on("DELETE", "/suscripciones-clientes/:id", [](const RecordedRequest&) { return FakeResponse::empty(204); });
        f.open();
        f.subs()->tableButton(1, QStringLiteral("Eliminar"))->click();
        auto* ask = f.waitDialog<ConfirmDialog>();
        QVERIFY(ask);
        QCOMPARE(ask->findChild<QLabel*>(QStringLiteral("ConfirmText"))->text(),
                 QStringLiteral("¿Deseas eliminar la suscripcion de Cliente 2?"));
        ask->cancelButton()->click();
        // Leaves time for a request sent in spite of the cancel to show up before the count is
        // checked.
        QTest::qWait(30);
        QCOMPARE(f.backend.requestsTo("DELETE", "/suscripciones-clientes/2").size(), 0);

        f.subs()->tableButton(1, QStringLiteral("Eliminar"))->click();
        ask = f.waitDialog<ConfirmDialog>();
        // The spy has to exist before the confirmation, because its wait below ends the test's
        // dependence on timing.
        QSignalSpy done(f.subs(), &SuscripcionesTab::actionFinished);
        ask->confirmButton()->click();
        QVERIFY(done.wait(3000));
        QCOMPARE(f.backend.requestsTo("DELETE", "/suscripciones-clientes/2").size(), 1);
        QCOMPARE(f.toasts->currentText(), QStringLiteral("Suscripcion eliminada correctamente."));
        // One read comes from opening the screen and the second from the reload after the
        // deletion; the cancelled attempt adds none.
        QCOMPARE(f.gets(kList).size(), 2);
    }

    void historyDialog() {
        Fixture f;
        // One complete renewal, one with nothing but its scheduled date, and one entry that is no
        // object. The last is skipped, so three entries give two texts.
        f.backend.onJson("GET", "/suscripciones-clientes/2/renovaciones",
                         {{"data", Json::array({{{"fecha_programada", "2025-01-05"},
                                                 {"fecha_pago", "2025-01-07T10:00:00Z"},
                                                 {"total_cobrado", "1234.5"},
                                                 {"mora_aplicada", 50},
                                                 {"estado", "Pagada"}},
                                                {{"fecha_programada", "2025-02-05"}},
                                                "no es un objeto"})}});
        f.open();
        f.subs()->tableButton(1, QStringLiteral("Historial"))->click();
        auto* d = f.waitDialog<RenovacionesDialog>();
        QVERIFY(d);
        // The amount sent as the text "1234.5" is formatted like a number and the timestamp is cut
        // to its day, 07/01/2025. In the second entry a missing payment date reads "-", missing
        // amounts read 0.00 and the missing state leaves an empty last line.
        QCOMPARE(d->lineas(),
                 QStringList({"Programada: 05/01/2025 | Pago: 07/01/2025\nTotal: L. 1,234.50 | Mora: L. 50.00\nPagada",
                              "Programada: 05/02/2025 | Pago: -\nTotal: L. 0.00 | Mora: L. 0.00\n"}));
        QCOMPARE(f.gets("/suscripciones-clientes/2/renovaciones").first().queryValue("per_page"), QStringLiteral("20"));
        d->accept();

        f.backend.onJson("GET", "/suscripciones-clientes/1/renovaciones", {{"data", Json::array()}});
        f.subs()->tableButton(0, QStringLiteral("Historial"))->click();
        d = f.waitDialog<RenovacionesDialog>();
        // The pointer is tested first, so a dialog that did not appear fails the check instead of
        // being dereferenced.
        QVERIFY(d && d->emptyLabel());
        QCOMPARE(d->emptyLabel()->text(), QStringLiteral("No hay renovaciones registradas para esta suscripcion."));
        d->accept();

        f.backend.setStatus("GET", "/suscripciones-clientes/1/renovaciones", 500, Json());
        // The dialogs closed above end their waits late; the failed read is what counts.
        f.subs()->tableButton(0, QStringLiteral("Historial"))->click();
        QTRY_COMPARE(f.toasts->currentKind(), ToastHost::Kind::Error);
        // Dialogs closed earlier may still exist as children of the screen, so the check asks that
        // none is visible rather than that none is found.
        for (RenovacionesDialog* d2 : f.screen->findChildren<RenovacionesDialog*>()) QVERIFY(!d2->isVisible());
    }

    // Passes if nothing crashes: the screen is deleted while its requests are pending, and their
    // replies arrive when it is already gone.
    void closingMidRequestChangesNothing() {
        Fixture f;
        f.backend.setDelay("GET", kList, 300);
        f.backend.setDelay("GET", kForaneas, 300);
        f.backend.setDelay("GET", kPlanes, 300);
        // The screen is built by hand instead of through open, so that the test can delete it
        // while the replies are still outstanding.
        f.window = std::make_unique<QWidget>();
        auto* screen = new SuscripcionesClientesScreen(*f.service, *f.auth, 1, f.window.get());
        // Waiting for the list request to be logged makes sure the deletion falls between sending
        // and answering.
        QTRY_COMPARE(f.gets(kList).size(), 1);
        delete screen;
        // 450 ms is longer than the 300 ms delay, so the late replies come in before the test
        // ends.
        QTest::qWait(450);
    }
};

VOK_TEST(SuscripcionesScreenTest)
#include "suscripciones_screen_tests.moc"

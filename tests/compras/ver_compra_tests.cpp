// The purchase detail against the fake backend: the card's values, the receipt button,
// the void icon by permission, the void and the replies that do not read.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include "compras_list_fixture.h"
#include "screens/compras/anular_compra_dialog.h"
#include "screens/compras/ver_compra_screen.h"
#include "support/test_registry.h"

using namespace compras_test;

namespace {
// The shared purchase. Its total is text, its date is late in the UTC evening, and it has a branch
// id but no branch object. Tests that need another shape change a copy.
const Json kVerCompra = Json::parse(R"({"id":40,"proveedor_id":7,"sucursal_id":3,"fecha":"2026-12-05T23:30:00Z",
  "total":"1250.5","comprobante":"compras/40.pdf","proveedor":{"id":7,"nombre":"Distribuidora Sula"},
  "detalle":[{"compra_id":40,"ingrediente_id":2,"cantidad":3}]})");
}

// Each test opens the screen on purchase 40 and waits for loadEnded before looking at it. The
// fixture's session decides the rights, and its navigation records where the screen wanted to go
// instead of going there.
class VerCompraTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheCard() {
        Fixture f;
        f.backend.onJson(kGet, QStringLiteral("/compras/40"), kVerCompra);
        // A width of 1000 leaves room for the header in one row; the resize to 560 further down
        // must break it.
        auto* s = f.show(new VerCompraScreen(*f.service, f.session, 40), 1000);
        QSignalSpy loaded(s, &VerCompraScreen::loadEnded);
        QVERIFY(loaded.wait(3000));
        QCOMPARE(s->titleLabel()->text(), QStringLiteral("Compra #40"));
        // The date as the record holds it, though the PC's zone is a day ahead.
        QCOMPARE(s->rowValue(QStringLiteral("Fecha")), QStringLiteral("2026-12-05"));
        QCOMPARE(s->rowValue(QStringLiteral("Proveedor")), QStringLiteral("Distribuidora Sula"));
        // The record has only sucursal_id, and the row shows a dash instead of the bare id.
        QCOMPARE(s->rowValue(QStringLiteral("Sucursal")), QStringLiteral("-"));
        QCOMPARE(s->rowValue(QStringLiteral("Total")), QStringLiteral("1250.50"));
        QVERIFY(s->comprobanteButton()->isVisible());
        QVERIFY(s->anularButton()->isVisible());
        QVERIFY(s->headerInOneRow());
        QVERIFY(f.toastTexts().isEmpty());
        f.window->resize(560, 700);
        // The layout may follow the resize a moment later, so the check is polled.
        QTRY_VERIFY(!s->headerInOneRow());
    }

    void totalsByTheCentsRule_data() {
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1250.5") << 1250.5 << "1250.50";
        // 1.005 has no exact binary form and is stored slightly below its value, so plain
        // two-decimal formatting would give 1.00. The expected 1.01 needs rounding that allows for
        // this.
        QTest::newRow("1.005") << 1.005 << "1.01";
        // This card prints totals without thousands separators, unlike the receipt, which shows
        // 1,500.50.
        QTest::newRow("no grouping") << 1234567.0 << "1234567.00";
        QTest::newRow("zero") << 0.0 << "0.00";
    }
    void totalsByTheCentsRule() {
        QFETCH(double, total);
        QFETCH(QString, shown);
        QCOMPARE(VerCompraScreen::totalText(total), shown);
    }

    void withoutTheRightOrTheFileNoControls() {
        Fixture f;
        // Leaves the right to view but not the one to void, so the void button must stay hidden
        // although the purchase loads normally.
        f.session.keys = {QStringLiteral("compras.ver")};
        Json c = kVerCompra;
        // An empty path counts as no file, and the receipt button is hidden. The constant itself
        // must stay untouched for the other tests, hence the copy.
        c["comprobante"] = "";
        c.erase("proveedor");
        f.backend.onJson(kGet, QStringLiteral("/compras/40"), c);
        auto* s = f.show(new VerCompraScreen(*f.service, f.session, 40));
        QSignalSpy loaded(s, &VerCompraScreen::loadEnded);
        QVERIFY(loaded.wait(3000));
        QVERIFY(!s->anularButton()->isVisible());
        QVERIFY(!s->comprobanteButton()->isVisible());
        QCOMPARE(s->rowValue(QStringLiteral("Proveedor")), QStringLiteral("-"));
    }

    // Only a purchase the backend says is missing is "not found"; a reply that does not
    // read as a purchase is a failed read, told in place with "Reintentar".
    void unreadableRepliesShowNotFound_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("notFound");
        QTest::newRow("array") << QByteArray("[]") << 200 << false;
        // An object alone is not enough: without proveedor_id it does not read as a purchase, even
        // though the status is 200.
        QTest::newRow("no proveedor_id") << QByteArray(R"({"id":40,"sucursal_id":3})") << 200 << false;
        QTest::newRow("404") << QByteArray(R"({"message":"No existe"})") << 404 << true;
    }
    // All three replies give one toast and no void button; they differ in the page shown. Only the
    // 404 row reaches the "Compra no encontrada" label, while the two 200 replies end on the
    // failed page.
    void unreadableRepliesShowNotFound() {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(bool, notFound);
        Fixture f;
        f.backend.onJson(kGet, QStringLiteral("/compras/40"), Json::parse(reply), status);
        auto* s = f.show(new VerCompraScreen(*f.service, f.session, 40));
        QSignalSpy loaded(s, &VerCompraScreen::loadEnded);
        QVERIFY(loaded.wait(3000));
        QVERIFY(!s->anularButton()->isVisible());
        QCOMPARE(f.toastTexts().size(), 1);
        QVERIFY(f.toastTexts().first().startsWith(QStringLiteral("Error al cargar compra: ")));
        // The text must go on after the prefix, so that the user is given a reason and not just
        // the fixed words.
        QVERIFY(f.toastTexts().first().size() > QStringLiteral("Error al cargar compra: ").size());
        if (notFound) {
            // QCOMPARE needs both sides to have the same type, so the label is cast to the QWidget
            // pointer that currentContent returns.
            QCOMPARE(s->currentContent(), static_cast<QWidget*>(s->emptyLabel()));
            QCOMPARE(s->emptyLabel()->text(), QStringLiteral("Compra no encontrada"));
            return;
        }
        QCOMPARE(s->currentContent(), s->failedPage());
        // The failed page repeats the toast word for word, so the reason remains readable after
        // the toast has gone.
        QCOMPARE(s->failedLabel()->text(), f.toastTexts().first());
    }

    void busyVoidKeepsItsDialogAndSendsOnce() {
        Fixture f;
        f.backend.onJson(kGet, QStringLiteral("/compras/40"), kVerCompra);
        f.backend.on(kPost, QStringLiteral("/compras/anular/40"), [](const vok::test::RecordedRequest&) {
            auto r = vok::test::FakeResponse::json({{"ok", true}});
            // Keeps the void open for 400 ms, long enough to try Escape and a second opening while
            // the dialog is busy.
            r.delayMs = 400;
            return r;
        });
        auto* s = f.show(new VerCompraScreen(*f.service, f.session, 40));
        QSignalSpy loaded(s, &VerCompraScreen::loadEnded);
        QVERIFY(loaded.wait(3000));
        s->anularButton()->click();
        AnularCompraDialog* d = nullptr;
        // The assignment is part of the polled condition: d is fetched again on each try until the
        // dialog exists and is visible.
        QTRY_VERIFY((d = s->anularDialog()) && d->isVisible());
        // Becomes null if the dialog is deleted, so the check after Escape can tell a closed
        // dialog from a live one without touching freed memory.
        QPointer<AnularCompraDialog> alive(d);
        d->confirmarButton()->click();
        QTRY_VERIFY(d->isBusy());
        QTest::keyClick(d, Qt::Key_Escape);
        QVERIFY(alive && alive->isVisible());
        QVERIFY(!s->anularButton()->isEnabled());
        // Calls the opening method directly, since the disabled button would swallow a click. It
        // has to keep the dialog that is already open and not stack a second one.
        s->_showAnularModal();
        QCOMPARE(s->anularDialog(), d);
        QTRY_COMPARE(f.nav.gone, QStringList{"/compras"});
        // Counted after the screen has left for the list, when the void is complete: neither
        // Escape nor the second opening may have sent another POST.
        QCOMPARE(f.backend.requestsTo(kPost, QStringLiteral("/compras/anular/40")).size(), 1);
    }

    void voidTogglesBusyThenLeavesForTheList() {
        Fixture f;
        f.backend.onJson(kGet, QStringLiteral("/compras/40"), kVerCompra);
        int calls = 0;
        // The first call is refused with a 422 and the later ones succeed, so one dialog goes
        // through both a failure and a retry. The 200 ms delay makes the busy state visible to the
        // test.
        f.backend.on(kPost, QStringLiteral("/compras/anular/40"), [&calls](const vok::test::RecordedRequest&) {
            auto r = ++calls == 1 ? vok::test::FakeResponse::json({{"errors", {{"notas", {"Demasiado larga"}}}}}, 422)
                                  : vok::test::FakeResponse::json({{"ok", true}});
            r.delayMs = 200;
            return r;
        });
        auto* s = f.show(new VerCompraScreen(*f.service, f.session, 40));
        QSignalSpy loaded(s, &VerCompraScreen::loadEnded);
        QVERIFY(loaded.wait(3000));
        s->anularButton()->click();
        AnularCompraDialog* d = nullptr;
        QTRY_VERIFY((d = s->anularDialog()) && d->isVisible());
        QPointer<AnularCompraDialog> alive(d);
        // The fixture's purchase does have a supplier, but this dialog must not show a supplier
        // row.
        for (QLabel* l : d->findChildren<QLabel*>()) QVERIFY(!l->text().startsWith(QStringLiteral("Proveedor: ")));
        d->confirmarButton()->click();
        QTRY_VERIFY(!d->cerrarButton()->isEnabled());
        // Created while the delayed first reply is still on its way, so the signal that ends the
        // failed try is the one it waits for.
        QSignalSpy done(s, &VerCompraScreen::anulacionDone);
        QVERIFY(done.wait(3000));
        QVERIFY(alive && alive->isVisible());
        // The toast carries the field's own message from the "errors" object. The dialog stays
        // open and the screen does not navigate, so the user can try again from the same place.
        QCOMPARE(f.toastTexts().last(), QStringLiteral("Error al anular: Demasiado larga"));
        QVERIFY(f.nav.gone.isEmpty());
        d->confirmarButton()->click();
        QTRY_COMPARE(f.nav.gone, QStringList{"/compras"});
        QCOMPARE(f.toastTexts().last(), QStringLiteral("Compra anulada"));
        // Either outcome will do, the dialog deleted or just hidden, so the pointer is tested
        // before it is used.
        QTRY_VERIFY(!alive || !alive->isVisible());
    }

    void backWithoutHistoryGoesToTheList() {
        Fixture f;
        f.backend.onJson(kGet, QStringLiteral("/compras/40"), kVerCompra);
        auto* s = f.show(new VerCompraScreen(*f.service, f.session, 40));
        QSignalSpy loaded(s, &VerCompraScreen::loadEnded);
        QVERIFY(loaded.wait(3000));
        // Without history there is nothing to return to, so the screen goes to the list by its
        // path.
        s->volverButton()->click();
        QCOMPARE(f.nav.gone, QStringList{"/compras"});
        // With history the screen pops instead. The recorded navigation does not close the screen,
        // so the same one can be used for both cases.
        f.nav.history = true;
        s->backButton()->click();
        QCOMPARE(f.nav.pops, 1);
    }

    void closedMidRequestChangesNothing() {
        Fixture f;
        f.backend.onJson(kGet, QStringLiteral("/compras/40"), kVerCompra);
        f.backend.setDelay(kGet, QStringLiteral("/compras/40"), 300);
        QPointer<VerCompraScreen> s = f.show(new VerCompraScreen(*f.service, f.session, 40));
        QTRY_COMPARE(f.backend.requestsTo(kGet, QStringLiteral("/compras/40")).size(), 1);
        // The reply is held back for 300 ms and the wait lasts 500, so it comes due after the
        // screen is deleted. No error toast may appear for a read that nobody is waiting for.
        delete s.data();
        QTest::qWait(500);
        QVERIFY(f.toastTexts().isEmpty());
    }
};
VOK_TEST(VerCompraTest)

#include "ver_compra_tests.moc"

/*
 * Checks how a record of changes becomes readable lines, how a history entry is read from JSON,
 * and how the dialog and the pager bar behave. The line and entry tests call static functions on
 * parsed JSON, with no window involved. The dialog test passes in tasks that yield entries, yield
 * none or throw, waits for the dialog to reach the matching state, then accepts it and awaits the
 * task returned by show.
 */
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <qcoro/qcorotask.h>

#include "models/history_entry.h"
#include "support/test_registry.h"
#include "widgets/history_dialog.h"
#include "widgets/pager_bar.h"

namespace {
// Takes the vector by value so that the coroutine frame owns it for as long as the dialog needs
// the result.
QCoro::Task<std::vector<HistoryEntry>> ready(std::vector<HistoryEntry> e) { co_return e; }
// The unreachable co_return is what makes this a coroutine. Without it the exception would leave
// the call itself; with it the exception is kept in the task and reaches whoever awaits it.
QCoro::Task<std::vector<HistoryEntry>> failing() {
    throw std::runtime_error("Respuesta invalida del servidor");
    co_return {};
}
}  // namespace

class HistoryDialogTest : public QObject {
    Q_OBJECT
private slots:
    void changeLines_data() {
        QTest::addColumn<QString>("cambios");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << "{}" << QStringList{"Sin cambios"};
        // estado is second in the input and first in the output.
        QTest::newRow("estado first") << R"({"total":{"antes":"100.00","despues":"120.00"},"estado":{"antes":"pendiente","despues":"pagada"}})"
                                      << QStringList{"Estado: pendiente → pagada", "Total: 100.00 → 120.00"};
        // Null and a value of spaces both print as a dash.
        QTest::newRow("blank notes") << R"({"notas":{"antes":null,"despues":"   "}})" << QStringList{"Notas: - → -"};
        // Keys without a label keep their raw name, and a value that is not an antes/despues pair
        // is printed as it stands.
        QTest::newRow("no label") << R"({"vendedor_id":3,"extra":{"a":1}})"
                                  << QStringList{"extra: {\"a\":1}", "vendedor_id: 3"};
        // A pagos pair becomes a block with numbered items, an empty side is marked as vacío, and
        // an empty string closes the block.
        QTest::newRow("pagos block") << R"({"pagos":{"antes":[],"despues":[{"metodo":"efectivo","monto":200}]}})"
                                     << QStringList{"━━━ PAGOS ━━━", "  ANTES: (vacío)", "  DESPUÉS:",
                                                    "    1. efectivo - L.200", ""};
        // The block needs an object with both sides; a bare list falls back to a single plain
        // line.
        QTest::newRow("pagos list") << R"({"pagos":[1]})" << QStringList{"pagos: [1]"};
        // Items in a detalles block are read as products, so metodo is ignored and a missing name,
        // quantity, price or subtotal gets its default.
        QTest::newRow("detalles") << R"({"detalles_productos":{"antes":[{"producto":"Café","cantidad":2,"precio":35,"subtotal":70}],"despues":[{"producto":null,"metodo":"x"},{"metodo":"tarjeta"}]}})"
                                  << QStringList{"━━━ DETALLES PRODUCTOS ━━━", "  ANTES:", "    1. Café - Cant: 2 × L.35 = L.70",
                                                 "  DESPUÉS:", "    1. Sin nombre - Cant: 0 × L.0 = L.0",
                                                 "    2. Sin nombre - Cant: 0 × L.0 = L.0", ""};
        // A null side counts as empty, just like an empty list. The reference is added when
        // present, and a numeric one such as 8812 is accepted.
        QTest::newRow("pago ref") << R"({"pagos":{"antes":[{"metodo":null,"monto":null},{"metodo":"tarjeta","monto":150.5,"referencia":8812}],"despues":null}})"
                                  << QStringList{"━━━ PAGOS ━━━", "  ANTES:", "    1. Sin método - L.0",
                                                 "    2. tarjeta - L.150.5 (Ref: 8812)", "  DESPUÉS: (vacío)", ""};
    }
    void changeLines() {
        QFETCH(QString, cambios);
        QFETCH(QStringList, lines);
        QCOMPARE(HistoryDialog::linesFromCambios(Json::parse(cambios.toStdString())), lines);
    }

    // A blank email makes usuario fall back to the name. The id is held as text, so 15 becomes
    // "15" and a missing id becomes the word null, whereas a missing or unreadable date, or
    // changes given as a list, are rejected with invalid_argument.
    void entryReading() {
        const HistoryEntry e = HistoryEntry::fromJson(Json::parse(
            R"({"id":15,"modificado_por":"Ana","modificado_por_email":"  ","creado_en":"2025-03-01 18:30:00Z"})"));
        QCOMPARE(e.id, QStringLiteral("15"));
        QCOMPARE(HistoryDialog::usuario(e), QStringLiteral("Ana"));
        QCOMPARE(e.creadoEn.toUTC(), QDateTime(QDate(2025, 3, 1), QTime(18, 30), Qt::UTC));
        QCOMPARE(HistoryEntry::fromJson(Json::parse(R"({"creado_en":"2025-03-01T18:30:00"})")).id, QStringLiteral("null"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, HistoryEntry::fromJson(Json::parse(R"({"id":1})")));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 HistoryEntry::fromJson(Json::parse(R"({"creado_en":"ayer"})")));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 HistoryEntry::fromJson(Json::parse(R"({"creado_en":"2025-03-01","cambios_hechos":[1]})")));
        const Json back = e.toJson();
        // The id goes back out as text, not as the number it was read from.
        QCOMPARE(back["id"], Json("15"));
        QVERIFY(back["modificado_por_email"].is_string());
    }

    void dialogShowsEntriesEmptyAndErrors() {
        QWidget screen;
        std::vector<HistoryEntry> entries{HistoryEntry::fromJson(Json::parse(
            R"({"id":1,"modificado_por":"Ana","modificado_por_email":"ana@x.hn","cambios_hechos":{},"creado_en":"2025-03-01T18:30:00Z"})"))};
        // The returned task is kept and awaited after accept(), so each dialog is finished before
        // the next is opened; with two open, findChild could return the wrong one.
        auto t = HistoryDialog::show(&screen, ready(entries), QStringLiteral("Historial de Café"));
        HistoryDialog* d = nullptr;
        QTRY_VERIFY((d = screen.findChild<HistoryDialog*>()));
        QTRY_COMPARE(d->table()->rowCount(), 1);
        QCOMPARE(d->windowTitle(), QStringLiteral("Historial de Café"));
        // The entry's 18:30 UTC is shown six hours earlier, in Honduras time, on a 12-hour clock.
        QCOMPARE(d->table()->item(0, 0)->text(), QStringLiteral("01/03/2025 12:30 PM"));
        // The email is preferred over the name when both are present.
        QCOMPARE(d->table()->item(0, 1)->text(), QStringLiteral("ana@x.hn"));
        QCOMPARE(d->table()->item(0, 2)->text(), QStringLiteral("Sin cambios"));
        QCOMPARE(d->table()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        d->accept();
        QCoro::waitFor(std::move(t));

        auto empty = HistoryDialog::show(&screen, ready({}), QStringLiteral("H"));
        // Both conditions are polled together because the dialog can exist before its entries have
        // been loaded.
        QTRY_VERIFY((d = screen.findChild<HistoryDialog*>()) && d->stateText() == QStringLiteral("Sin historial"));
        d->accept();
        QCoro::waitFor(std::move(empty));

        auto bad = HistoryDialog::show(&screen, failing(), QStringLiteral("H"));
        QTRY_VERIFY((d = screen.findChild<HistoryDialog*>()) &&
                    d->stateText() == QStringLiteral("Error cargando historial: Respuesta invalida del servidor"));
        d->accept();
        QCoro::waitFor(std::move(bad));
    }

    // The arguments of setPage are the current page, the last page and the total count.
    void pagerButtons() {
        PagerBar p(QStringLiteral("productos"));
        p.setPage(1, 1, 7);
        QCOMPARE(p.totalText(), QStringLiteral("Total: 7 productos"));
        QCOMPARE(p.pageText(), QStringLiteral("1 / 1"));
        QVERIFY(!p.previousButton()->isEnabled() && !p.nextButton()->isEnabled());
        p.setPage(2, 3, 40);
        QVERIFY(p.previousButton()->isEnabled() && p.nextButton()->isEnabled());
        QList<int> asked;
        connect(&p, &PagerBar::pageRequested, this, [&](int n) { asked << n; });
        p.previousButton()->click();
        p.nextButton()->click();
        // From page 2 the two clicks ask for 1 and 3. The second would have been 2 if the first
        // click had moved the bar, so the bar just emits a request and waits for setPage.
        QCOMPARE(asked, QList<int>({1, 3}));
        p.setPage(3, 3, 40);
        QVERIFY(!p.nextButton()->isEnabled());
    }
};
VOK_TEST(HistoryDialogTest)

#include "history_dialog_tests.moc"

/*
 * Drives five accounting list screens against a fake backend, and checks the route table for those
 * five and two fiscal members. Per member, listaEsperada supplies the expected texts, routes and
 * flags; contaCheckList then takes one screen through load, search, navigation and delete, and
 * opens a second with only the view permission. contaPagina is the canned answer to those list
 * requests, so its rows and the expected texts must change together. The steps on the first screen
 * depend on their order: the search typed early is still in the request sent after the delete. A
 * separate test covers a failed first load.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "router/route_builders.h"
#include "router/route_table.h"
#include "screens/contabilidad/asientos_screens.h"
#include "screens/contabilidad/balances_screens.h"
#include "screens/contabilidad/cuentas_contables_screens.h"
#include "screens/contabilidad/monedas_screens.h"
#include "screens/contabilidad/periodos_contables_screens.h"
#include "services/asientos_service.h"
#include "services/balances_service.h"
#include "services/cuentas_contables_service.h"
#include "services/monedas_service.h"
#include "services/periodos_contables_service.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"
#include "widgets/confirm_dialog.h"
#include "widgets/pager_bar.h"
#include "widgets/row_actions_delegate.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// What one accounting list must show and send.
struct ListaEsperada {
    QString ruta;          // "/monedas"
    // The permission prefix, as in "monedas.ver". It can differ from the route:
    // "/cuentas-contables" goes with "cuentas_contables".
    QString modulo;        // "monedas"
    QString nueva;         // the create route
    // When false, the screen must have no search field at all, and the reload after a delete is
    // expected without "busqueda".
    bool busqueda = false;
    QString total;         // the footer's text for a total of 7
    // True only for monedas, where the arrows' tooltips are compared too. False asserts nothing
    // about them.
    bool pieSimple = false;
    bool editarSinPermiso = false;  // "Editar" shown, disabled, without ".editar"
    // The question is compared whole with a label's text. Where it quotes "Dólar", that is the
    // `nombre` of row 0 in contaPagina.
    QString tituloEliminar, preguntaEliminar, eliminado;
    QStringList columnas;
};

// The braces fill ListaEsperada by position, so a field added in the middle of the struct shifts
// the values after it in each of these lists.
ListaEsperada listaEsperada(const QString& member) {
    if (member == QLatin1String("monedas"))
        return {"/monedas", "monedas", "/monedas/nueva", true, "Total: 7", true, false, "Eliminar moneda",
                "¿Seguro que deseas eliminar \"Dólar\"?", "Moneda eliminada",
                {"#", "Código", "Nombre", "Plural", "Símbolo", "Tasa Cambio", "Predeterminada", "Acciones"}};
    if (member == QLatin1String("cuentas"))
        return {"/cuentas-contables", "cuentas_contables", "/cuentas-contables/nueva", true, "Total: 7 cuentas", false, true,
                "Eliminar cuenta contable", "¿Seguro que deseas eliminar \"Dólar\"?", "Cuenta eliminada",
                {"#", "Código", "Nombre", "Tipo", "Nivel", "Activa", "Acciones"}};
    if (member == QLatin1String("asientos"))
        return {"/asientos", "asientos", "/asientos/nuevo", true, "Total: 7 asientos", false, true, "Eliminar asiento",
                "¿Seguro que deseas eliminar este asiento?", "Asiento eliminado",
                {"#", "Fecha", "Descripción", "Tipo", "Estado", "Usuario", "Acciones"}};
    if (member == QLatin1String("periodos"))
        return {"/periodos-contables", "periodos_contables", "/periodos-contables/nuevo", false, "Total: 7 períodos", false,
                true, "Eliminar período contable", "¿Seguro que deseas eliminar este período?", "Período eliminado",
                {"#", "Inicio", "Fin", "Estado", "Acciones"}};
    // Also what "impuestos" and "cai" get, as there is no branch for them; listMatrix does not use
    // the result for those two.
    return {"/balances", "balances", "/balances/nuevo", false, "Total: 7 balances", false, true, "Eliminar balance",
            "¿Seguro que deseas eliminar este balance?", "Balance eliminado", {"#", "Tipo", "Fecha", "Acciones"}};
}

QStringList contaHeaders(RowsTableModel* m) {
    QStringList out;
    for (int c = 0; c < m->columnCount(); ++c) out << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return out;
}

// Reads the actions from the model's role for the delegate, so the tests see which ones a row
// offers without painting or clicking cells.
QList<RowAction> contaActions(RecordListScreen* s, int row) {
    return RowActionsDelegate::unpack(s->model()->index(row, s->model()->actionsColumn()).data(RowActionsDelegate::ActionsRole));
}

// One string lets a single comparison cover names, order, enabled state and absence: a shown but
// disabled edit gives "Ver Editar(off)", a left out one just "Ver".
QString contaActionText(const QList<RowAction>& actions) {
    QStringList out;
    for (const RowAction& a : actions) out << a.name + (a.enabled ? QString() : QStringLiteral("(off)"));
    return out.join(QLatin1Char(' '));
}

// Hidden dialogs can still be children of the screen, so only a visible one counts. Null means
// none is open yet, which lets the caller poll.
ConfirmDialog* contaOpenDialog(QWidget* screen) {
    for (ConfirmDialog* d : screen->findChildren<ConfirmDialog*>())
        if (d->isVisible()) return d;
    return nullptr;
}

bool contaDialogSays(ConfirmDialog* d, const QString& text) {
    for (QLabel* l : d->findChildren<QLabel*>())
        if (l->text() == text) return true;
    return false;
}

// A page of the member's rows: page 2 of 3 (numbers partly as texts), one row without an
// id and one whose id is a real.
Json contaPagina() {
    // One body serves all five lists by mixing their fields. Row positions matter: the checks
    // address rows 0, 1 and 2 by index, and the id 5 of row 0 ends up in the expected "/ver/5",
    // "/editar/5" and DELETE targets.
    return Json::parse(R"({"data":[
        {"id":5,"nombre":"Dólar","codigo":"USD","tasa_cambio":"24.50","es_predeterminada":1,
         "fecha_inicio":"2026-01-01","estado":"Abierto","tipo":"General","fecha":"","activa":"true",
         "usuario":{"name":"Ana","nombre":"Ana María"}},
        {"nombre":"Sin id","usuario":{}},
        {"id":5.0,"nombre":"Real","activa":2,"usuario":{"nombre":"Luis"}}],
      "meta":{"current_page":"2","last_page":3,"total":7}})");
}

// Returns void because the QtTest macros leave the function with a plain return when a check
// fails. Service is what the fixture provides, and Screen must be constructible from that service
// and the session.
template <class Service, class Screen>
void contaCheckList(const ListaEsperada& e) {
    const QString api = QStringLiteral("/api") + e.ruta;
    const QString m = e.modulo;
    const QSet<QString> todo = {m + ".ver", m + ".crear", m + ".editar", m + ".eliminar"};
    vok::test::ScreenFixture<Service> f(todo);
    // The answers are registered before the screen opens, so the first load already finds them.
    f.backend.on("GET", api, [](const RecordedRequest&) { return FakeResponse::json(contaPagina()); });
    f.backend.onJson("DELETE", api + "/5", {{"ok", true}});
    auto* s = f.open(new Screen(*f.service, f.session), 1000);
    QTRY_COMPARE(s->model()->rowCount(), 3);
    // The first request, the columns and "-" for what is missing or empty.
    QCOMPARE(f.backend.requests().first().target, api + "?page=1&per_page=50");
    QCOMPARE(contaHeaders(s->model()), e.columnas);
    QCOMPARE(s->model()->textAt(1, 0), QStringLiteral("-"));
    // Row 2 has the id 5.0: a whole value is not enough, a real still counts as unreadable.
    QCOMPARE(s->model()->textAt(2, 0), QStringLiteral("-"));
    QCOMPARE(s->model()->textAt(1, 1), QStringLiteral("-"));
    // A table at every width, scrolling both ways.
    QVERIFY(s->view()->isWide());
    QCOMPARE(s->view()->table()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(s->view()->table()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The footer: page 2 of 3 read from texts, both arrows on.
    PagerBar* pager = s->view()->pager();
    QCOMPARE(pager->pageText(), QStringLiteral("2 / 3"));
    QCOMPARE(pager->totalText(), e.total);
    QVERIFY(pager->previousButton()->isEnabled());
    QVERIFY(pager->nextButton()->isEnabled());
    if (e.pieSimple) {
        QCOMPARE(pager->previousButton()->toolTip(), QStringLiteral("Anterior"));
        QCOMPARE(pager->nextButton()->toolTip(), QStringLiteral("Siguiente"));
    }
    // Actions: all three, none for a row whose id does not read.
    QCOMPARE(contaActionText(contaActions(s, 0)), QStringLiteral("Ver Editar Eliminar"));
    QCOMPARE(contaActionText(contaActions(s, 1)), QStringLiteral("Ver(off) Editar(off) Eliminar(off)"));
    QCOMPARE(contaActionText(contaActions(s, 2)), QStringLiteral("Ver(off) Editar(off) Eliminar(off)"));
    // Index 2 is "Eliminar"; the comparison of row 0 above has already shown that three actions
    // exist.
    QCOMPARE(contaActions(s, 0)[2].color, QColor(0xE5, 0x39, 0x35));
    // Search, when the member has one, asks at once on each change; it has no clear
    // button (emptying it by hand reloads page 1).
    QCOMPARE(s->searchField() != nullptr, e.busqueda);
    if (e.busqueda) {
        QVERIFY(!s->searchField()->isClearButtonEnabled());
        // The leading space checks trimming: " us" must be sent as "busqueda=us".
        s->searchField()->setText(QStringLiteral(" us"));
        QTRY_COMPARE(f.backend.requests().last().target, api + "?page=1&per_page=50&busqueda=us");
        // The request is recorded before its answer is applied, so wait for loading to end before
        // using the rows again.
        QTRY_VERIFY(!s->state().loading);
    }
    s->agregarButton()->click();
    QCOMPARE(f.nav.gone.last(), e.nueva);
    s->runAction(s->model()->rowAt(0), "Ver");
    QCOMPARE(f.nav.gone.last(), e.ruta + "/ver/5");
    s->runAction(s->model()->rowAt(0), "Editar");
    QCOMPARE(f.nav.gone.last(), e.ruta + "/editar/5");
    // Delete: its question, its toast, page 1 again (with the search).
    const int gets = f.backend.requestsTo("GET", api).size();
    s->runAction(s->model()->rowAt(0), "Eliminar");
    ConfirmDialog* d = nullptr;
    // Polls until the dialog shows; the inner parentheses keep the assignment, so d is set for the
    // checks below.
    QTRY_VERIFY((d = contaOpenDialog(s)) != nullptr);
    QCOMPARE(d->windowTitle(), e.tituloEliminar);
    QVERIFY2(contaDialogSays(d, e.preguntaEliminar), qPrintable(e.preguntaEliminar));
    QCOMPARE(d->cancelButton()->text(), QStringLiteral("Cancelar"));
    d->confirmButton()->click();
    QTRY_COMPARE(f.lastToast(), e.eliminado);
    QVERIFY(!f.lastToastIsError());
    QTRY_COMPARE(f.backend.requestsTo("GET", api).size(), gets + 1);
    // The canned meta says page 2, so asking for page=1 here shows that the reload goes back to
    // the start instead of repeating the current page.
    QCOMPARE(f.backend.requests().last().target,
             api + (e.busqueda ? "?page=1&per_page=50&busqueda=us" : "?page=1&per_page=50"));
    QCOMPARE(f.backend.requestsTo("DELETE", api + "/5").size(), 1);

    // The chip by the default-flag reading (the text "true" is not active), the user by
    // `name`, else `nombre`.
    if (e.modulo == QLatin1String("cuentas_contables")) {
        QCOMPARE(s->model()->textAt(0, 5), QStringLiteral("Inactiva"));
        // Row 2 carries the number 2, so a number other than 1 also reads as active.
        QCOMPARE(s->model()->textAt(2, 5), QStringLiteral("Activa"));
    }
    if (e.modulo == QLatin1String("asientos")) {
        // Row 0 has both keys, "Ana" and "Ana María", which shows that `name` wins; row 1 has an
        // empty user object.
        QCOMPARE(s->model()->textAt(0, 5), QStringLiteral("Ana"));
        QCOMPARE(s->model()->textAt(1, 5), QStringLiteral("-"));
        QCOMPARE(s->model()->textAt(2, 5), QStringLiteral("Luis"));
    }

    // Only ".ver": no new button; "Editar" disabled or left out; no "Eliminar".
    vok::test::ScreenFixture<Service> g({m + ".ver"});
    g.backend.on("GET", api, [](const RecordedRequest&) { return FakeResponse::json(contaPagina()); });
    auto* t = g.open(new Screen(*g.service, g.session), 1000);
    QTRY_COMPARE(t->model()->rowCount(), 3);
    QVERIFY(!t->agregarButton()->isVisible());
    // Row 0 has a valid id, so here "(off)" can only come from the missing permission.
    QCOMPARE(contaActionText(contaActions(t, 0)), e.editarSinPermiso ? QStringLiteral("Ver Editar(off)") : QStringLiteral("Ver"));
}

}  // namespace

// Qt Test runs the private slots and takes the rows for listMatrix from listMatrix_data, matched
// by name. Q_OBJECT inside a .cpp file is why the generated .moc is included at the end.
class ContabilidadListasTest : public QObject {
    Q_OBJECT
private slots:
    void listMatrix_data() {
        QTest::addColumn<QString>("member");
        QTest::newRow("cuentas") << "cuentas";
        QTest::newRow("asientos") << "asientos";
        QTest::newRow("monedas") << "monedas";
        QTest::newRow("periodos") << "periodos";
        QTest::newRow("balances") << "balances";
        // The fiscal members list their own way (their tests); here only their routes.
        QTest::newRow("impuestos") << "impuestos";
        QTest::newRow("cai") << "cai";
    }
    void listMatrix() {
        QFETCH(QString, member);
        const bool fiscal = member == QLatin1String("impuestos") || member == QLatin1String("cai");
        const ListaEsperada e = listaEsperada(member);
        if (member == QLatin1String("cuentas")) contaCheckList<CuentasContablesService, CuentasContablesScreen>(e);
        else if (member == QLatin1String("asientos")) contaCheckList<AsientosService, AsientosScreen>(e);
        else if (member == QLatin1String("monedas")) contaCheckList<MonedasService, MonedasScreen>(e);
        else if (member == QLatin1String("periodos")) contaCheckList<PeriodosContablesService, PeriodosContablesScreen>(e);
        else if (!fiscal) contaCheckList<BalancesService, BalancesScreen>(e);
        // A failed check inside contaCheckList returns only from that helper, so without this line
        // the route checks would still run.
        if (QTest::currentTestFailed()) return;
        // The routes build screens of their own, under the module's keys (taxes have no view).
        const QString ruta = fiscal ? QLatin1Char('/') + member : e.ruta;
        int built = 0;
        for (const RouteDef& r : buildRouteTable()) {
            // The added slash keeps out routes that merely begin with the same letters:
            // "/balances/nuevo" counts for "/balances", "/balances-x" would not.
            if (r.pattern != ruta && !r.pattern.startsWith(ruta + QLatin1Char('/'))) continue;
            QVERIFY2(static_cast<bool>(r.builder), qPrintable(r.pattern));
            ++built;
        }
        QCOMPARE(built, member == QLatin1String("impuestos") ? 3 : 4);
    }

    // A list that never loaded says why, with "Reintentar", instead of looking empty.
    void failedFirstLoad() {
        vok::test::ScreenFixture<BalancesService> f({"balances.ver"});
        f.backend.setStatus("GET", "/api/balances", 500, {{"message", "Caído"}});
        auto* s = f.open(new BalancesScreen(*f.service, f.session), 1000);
        // Only the start of the toast is compared, which leaves the rest of the message free.
        QTRY_VERIFY(f.lastToast().startsWith(QStringLiteral("Error al obtener balances: ")));
        QTRY_VERIFY(s->view()->hasError());
        QCOMPARE(s->view()->pager()->totalText(), QStringLiteral("Total: 0 balances"));
    }
};

VOK_TEST(ContabilidadListasTest)

#include "contabilidad_listas_tests.moc"

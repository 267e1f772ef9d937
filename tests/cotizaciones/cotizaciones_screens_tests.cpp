/*
 * Drives the quotation list and the single-quotation screen against a scripted backend and checks
 * what they show, request and navigate to. A test registers its replies by method and path before
 * it opens the screen through the fixture, because opening starts the first requests. Loading is
 * asynchronous, so the QTRY macros wait for it to end before the model, pager, filter or labels
 * are read. The fixture also records requests, toasts and pushed routes, and the tests read these
 * last to see what the screen did. List rows come from one helper, while the detail tests parse
 * JSON text to control absent and wrongly typed fields.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "screens/crm/cotizaciones/cotizaciones_screens.h"
#include "services/cotizaciones_service.h"
#include "support/screen_fixture.h"
#include "support/shown_texts.h"
#include "support/test_registry.h"
#include "widgets/choice_field.h"
#include "widgets/pager_bar.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

using CotScreenFx = vok::test::ScreenFixture<CotizacionesService>;
// The permissions to see, create and edit. rowActionsPush takes "cotizaciones.ver" alone instead,
// to tell what depends on the other two.
const QSet<QString> kCotizacionesTodo = {"cotizaciones.ver", "cotizaciones.crear", "cotizaciones.editar"};

// The total and the currency are raw Json so that a test can send a number, a text or null in the
// same field. The other fields are fixed, which lets bareListAndTotals compare a whole row cell by
// cell.
Json cotFila(int id, const Json& total, const Json& moneda = nullptr) {
    return {{"id", id},          {"cliente", {{"nombre", "Ana"}}}, {"fecha", "2024-03-01"}, {"total", total},
            {"validez", 15},     {"estado", "Borrador"},          {"usuario", {{"name", "Admin"}}},
            {"moneda", moneda}};
}

// Its symbol is "$" and it is not the default currency. The first row of bareListAndTotals carries
// it and still expects "L. 1,234.50", so the list must not take its prefix from the record.
const Json kCotDolar = {{"nombre", "Dólar"}, {"codigo", "USD"}, {"simbolo", "$"}, {"es_predeterminada", 0}};

// The text of the view's value labels that are named `name`, in order.
QStringList cotNamed(QWidget* root, const QString& name) {
    // isVisibleTo(root) asks whether a label would show if root did, so labels hidden on purpose
    // are left out. The texts keep the order of findChildren, which the tests rely on to match the
    // first text with the first quotation line.
    QStringList out;
    for (QLabel* l : root->findChildren<QLabel*>())
        if (l->accessibleName() == name && l->isVisibleTo(root)) out << l->text();
    return out;
}

}  // namespace

// Covers the list screen: the cells, the routes of the row actions, the query built from filter
// and search, and what a failed request leaves on screen. Each slot builds its own fixture, so no
// request log, toast or pushed route carries over to the next.
class CotizacionesListTest : public QObject {
    Q_OBJECT
private slots:
    // A bare list of 3: its count and one page; "L. " before every total, whatever the
    // currency; an absent total as 0.
    void bareListAndTotals() {
        CotScreenFx f(kCotizacionesTodo);
        // The three totals are a number, a text and null: 1234.5 becomes "L. 1,234.50", "1500.5"
        // becomes "L. 1,500.50", and null becomes "-" instead of a zero.
        f.backend.onJson("GET", "/api/cotizaciones",
                         Json::array({cotFila(1, 1234.5, kCotDolar), cotFila(2, "1500.5"), cotFila(3, nullptr)}));
        // The lookups answer an object without "estados". The check for an empty toast at the end
        // shows that this counts as having no states, not as an error.
        f.backend.onJson("GET", "/api/cotizaciones/foraneas", Json::object());
        auto* s = f.open(new CotizacionesScreen(*f.service, f.session), 1200);
        QTRY_VERIFY(!s->state().loading);
        QCOMPARE(s->model()->rowCount(), 3);
        QCOMPARE(s->view()->pager()->totalText(), QStringLiteral("Total: 3 cotizaciones"));
        QCOMPARE(s->view()->pager()->pageText(), QStringLiteral("1 / 1"));
        QStringList headers, first;
        for (int c = 0; c < s->model()->columnCount(); ++c) {
            headers << s->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            first << s->model()->textAt(0, c);
        }
        QCOMPARE(headers, QStringList({"#", "Cliente", "Fecha", "Total", "Validez", "Estado", "Usuario", "Acciones"}));
        // mid(0, 7) leaves out the eighth column, "Acciones", whose header is checked above but
        // whose cell text is not.
        QCOMPARE(first.mid(0, 7), QStringList({"1", "Ana", "2024-03-01", "L. 1,234.50", "15", "Borrador", "Admin"}));
        QCOMPARE(s->model()->textAt(1, 3), QStringLiteral("L. 1,500.50"));
        // No total sent: no zero shown.
        QCOMPARE(s->model()->textAt(2, 3), QStringLiteral("-"));
        QCOMPARE(s->searchField()->placeholderText(), QStringLiteral("Buscar por cliente..."));
        QVERIFY(s->agregarButton()->isVisible());
        QCOMPARE(s->agregarButton()->text(), QStringLiteral("Agregar Cotización"));
        QVERIFY(f.lastToast().isEmpty());
    }

    // "Ver", "Editar" and "Imprimir" for every user (even without "cotizaciones.editar"),
    // each pushed over the list; no add button without "cotizaciones.crear".
    void rowActionsPush_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("path");
        QTest::newRow("Ver") << "Ver" << "/cotizaciones/ver/12";
        QTest::newRow("Editar") << "Editar" << "/cotizaciones/editar/12";
        QTest::newRow("Imprimir") << "Imprimir" << "/cotizaciones/print/12";
    }
    void rowActionsPush() {
        QFETCH(QString, action);
        QFETCH(QString, path);
        CotScreenFx f({"cotizaciones.ver"});
        f.backend.onJson("GET", "/api/cotizaciones", Json::array({cotFila(12, 10)}));
        auto* s = f.open(new CotizacionesScreen(*f.service, f.session), 1200);
        QTRY_COMPARE(s->model()->rowCount(), 1);
        QVERIFY(!s->agregarButton()->isVisible());
        QStringList names;
        for (const RowAction& a : s->model()->actionsAt(0)) {
            names << a.name;
            QVERIFY(a.enabled);
        }
        QCOMPARE(names, QStringList({"Ver", "Editar", "Imprimir"}));
        // The action is run by its name on the row's record, so the row's id has to turn up in the
        // route: "Ver" on id 12 gives /cotizaciones/ver/12. Comparing the whole list of pushes
        // also proves that there was exactly one.
        s->runAction(s->model()->rowAt(0), action);
        QCOMPARE(f.nav.pushed, QStringList{path});
    }

    // The states of the lookups follow "Todos los estados"; picking one loads page 1 with
    // it, and "Todos los estados" leaves it out again.
    void estadoFilter() {
        CotScreenFx f(kCotizacionesTodo);
        f.backend.onJson("GET", "/api/cotizaciones", Json::array());
        f.backend.onJson("GET", "/api/cotizaciones/foraneas", {{"estados", {"Borrador", "Aprobada"}}});
        auto* s = f.open(new CotizacionesScreen(*f.service, f.session), 1200);
        QTRY_VERIFY(!s->state().loading);
        QTRY_COMPARE(s->filtro(0)->count(), 3);
        ChoiceField* estado = s->filtro(0);
        QCOMPARE(estado->accessibleName(), QStringLiteral("Estado"));
        QCOMPARE(estado->itemText(0), QStringLiteral("Todos los estados"));
        QCOMPARE(estado->currentText(), QStringLiteral("Todos los estados"));
        QCOMPARE(estado->itemText(2), QStringLiteral("Aprobada"));
        QCOMPARE(f.backend.requestsTo("GET", "/api/cotizaciones").first().rawQuery, QStringLiteral("page=1"));
        // The signal stands in for a user's pick of index 2, "Aprobada". The number of list
        // requests is awaited before the last query is read, otherwise the first one could be
        // compared.
        emit estado->activated(2);
        QTRY_COMPARE(f.backend.requestsTo("GET", "/api/cotizaciones").size(), 2);
        QCOMPARE(f.backend.requestsTo("GET", "/api/cotizaciones").last().rawQuery, QStringLiteral("page=1&estado=Aprobada"));
        // The blanks around the text are trimmed before it is sent, and the state picked earlier
        // stays in the query beside it.
        s->searchField()->setText(" norte ");
        QTRY_COMPARE(f.backend.requestsTo("GET", "/api/cotizaciones").size(), 3);
        QCOMPARE(f.backend.requestsTo("GET", "/api/cotizaciones").last().rawQuery,
                 QStringLiteral("q=norte&page=1&estado=Aprobada"));
        // Index 0 drops the estado parameter altogether, while the search text is kept.
        emit estado->activated(0);
        QTRY_COMPARE(f.backend.requestsTo("GET", "/api/cotizaciones").size(), 4);
        QCOMPARE(f.backend.requestsTo("GET", "/api/cotizaciones").last().rawQuery, QStringLiteral("q=norte&page=1"));
    }

    // A failing lookup leaves "Todos los estados" alone, without a toast.
    void estadosFailSilently() {
        CotScreenFx f(kCotizacionesTodo);
        f.backend.onJson("GET", "/api/cotizaciones", Json::array({cotFila(1, 5)}));
        f.backend.onJson("GET", "/api/cotizaciones/foraneas", {{"message", "caído"}}, 500);
        auto* s = f.open(new CotizacionesScreen(*f.service, f.session), 1200);
        QTRY_VERIFY(f.backend.requestsTo("GET", "/api/cotizaciones/foraneas").size() == 1);
        QTRY_VERIFY(!s->state().loading);
        // The backend having received the lookup request does not mean that the screen has handled
        // the reply. The pause gives a late toast or an extra entry time to appear, so that the
        // checks below would notice it.
        QTest::qWait(50);
        QCOMPARE(s->filtro(0)->count(), 1);
        QCOMPARE(s->filtro(0)->currentText(), QStringLiteral("Todos los estados"));
        QVERIFY(f.lastToast().isEmpty());
        QCOMPARE(s->model()->rowCount(), 1);
    }

    // A failed page load: the family's toast, and the error in place with "Reintentar".
    void failedLoad() {
        CotScreenFx f(kCotizacionesTodo);
        f.backend.onJson("GET", "/api/cotizaciones", {{"message", "sin conexión"}}, 500);
        auto* s = f.open(new CotizacionesScreen(*f.service, f.session), 1200);
        // Only the beginning is compared, so the detail after the colon is free to vary.
        QTRY_VERIFY(f.lastToast().startsWith(QStringLiteral("Error al obtener cotizaciones: ")));
        QTRY_VERIFY(vok::test::shownTexts(s).contains(QStringLiteral("Reintentar")));
    }
};

// Covers the detail screen: its labelled lines, notes, product lines, print and back buttons, and
// replies it can't read. The screen is always asked for quotation 12, whereas the heading is
// expected to follow the id in the record, which is 3, 4 or 5 in some rows.
class VerCotizacionesTest : public QObject {
    Q_OBJECT
private slots:
    // Wrapped and bare replies give the same rows; the currency label, rate, symbol and
    // notes by what the record holds.
    void rows_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("wrapped");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("notas");
        // A record with every field filled. Here the total takes the symbol of the record's
        // currency, "$ 1,234.50", and a default flag of 1 adds "— Predeterminada" to the currency
        // line.
        const QByteArray full =
            R"({"id":12,"cliente":{"nombre":"Ana"},"fecha":"2024-03-01","validez":30,"estado":"Aprobada",
                "usuario":{"name":"Admin"},"moneda":{"nombre":"Dólar","codigo":"USD","simbolo":"$","es_predeterminada":1},
                "tasa_cambio":24.5,"total":1234.5,"notas":"Pago al contado"})";
        const QStringList fullLines = {"Cliente: Ana",   "Fecha: 2024-03-01", "Validez: 30",
                                       "Estado: Aprobada", "Usuario: Admin",  "Moneda: Dólar (USD) — Predeterminada",
                                       "Tasa de cambio: 24.5", "Total: $ 1,234.50"};
        QTest::newRow("wrapped") << full << true << fullLines << QStringList{"Pago al contado"};
        QTest::newRow("bare") << full << false << fullLines << QStringList{"Pago al contado"};
        // Null and absent fields both show "-", but two values have a fallback: the rate becomes 1
        // and the symbol "L.". Empty notes count as no notes.
        QTest::newRow("no rate, no currency, empty notes")
            << QByteArray(R"({"id":3,"cliente":null,"total":"1500.5","notas":""})") << false
            << QStringList{"Cliente: -", "Fecha: -", "Validez: -", "Estado: -", "Usuario: -", "Moneda: -",
                           "Tasa de cambio: 1", "Total: L. 1,500.50"}
            << QStringList();
        // With an empty code the parentheses go too, and the text "true" does not mark the
        // currency as default, so the line is just "Moneda: Euro". Without a total the symbol is
        // not shown either.
        QTest::newRow("empty code, default as text true, no total")
            << QByteArray(R"({"id":4,"moneda":{"nombre":"Euro","codigo":"","simbolo":"€","es_predeterminada":"true"},"tasa_cambio":"26"})")
            << true
            << QStringList{"Cliente: -", "Fecha: -", "Validez: -", "Estado: -", "Usuario: -", "Moneda: Euro",
                           "Tasa de cambio: 26", "Total: -"}
            << QStringList();
        // A currency that is no object is treated as none: "-" in its line and "L." before the
        // total, so 2 reads "L. 2.00".
        QTest::newRow("currency a number")
            << QByteArray(R"({"id":5,"moneda":7,"total":2})") << false
            << QStringList{"Cliente: -", "Fecha: -", "Validez: -", "Estado: -", "Usuario: -", "Moneda: -",
                           "Tasa de cambio: 1", "Total: L. 2.00"}
            << QStringList();
    }
    void rows() {
        QFETCH(QByteArray, record);
        QFETCH(bool, wrapped);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, notas);
        CotScreenFx f(kCotizacionesTodo);
        const Json r = Json::parse(record.toStdString());
        f.backend.onJson("GET", "/api/cotizaciones/12", wrapped ? Json{{"cotizacion", r}} : r);
        auto* s = f.open(new VerCotizacionesScreen(*f.service, 12));
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->heading(), QStringLiteral("Cotización #") + QString::number(r["id"].get<int>()));
        QCOMPARE(s->lines(), lines);
        QCOMPARE(cotNamed(s, QStringLiteral("Notas")), notas);
        // Without notes the section's title has to be absent as well, not just its text.
        QVERIFY(!vok::test::shownTexts(s).contains(QStringLiteral("Notas")) || !notas.isEmpty());
        // None of the records in the table has "detalles", so a single placeholder label takes the
        // place of the lines.
        QCOMPARE(cotNamed(s, QStringLiteral("Detalles")), QStringList{"Sin detalles"});
    }

    // A line of 2.5 × 10 in "$"; a line without product; the print action pushes the
    // printed quotation over the view.
    void linesAndPrint() {
        CotScreenFx f(kCotizacionesTodo);
        // The first line gives 2.5 × 10 = 25.00. In the second the quantity "3" is a text and
        // still counts as 3, while the price "abc" counts as 0, so its subtotal is 3 × 0 = 0.00.
        f.backend.onJson("GET", "/api/cotizaciones/12",
                         Json::parse(R"({"id":12,"moneda":{"simbolo":"$"},"detalles":[
                             {"producto":{"nombre":"Café"},"cantidad":2.5,"precio":10},
                             {"cantidad":"3","precio":"abc"}]})"));
        auto* s = f.open(new VerCotizacionesScreen(*f.service, 12));
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(cotNamed(s, QStringLiteral("Producto")), QStringList({"Café", "-"}));
        QCOMPARE(cotNamed(s, QStringLiteral("Cantidad")), QStringList({"x2.5", "x3"}));
        QCOMPARE(cotNamed(s, QStringLiteral("Precio")), QStringList({"$ 10.00", "$ 0.00"}));
        QCOMPARE(cotNamed(s, QStringLiteral("Subtotal")), QStringList({"$ 25.00", "$ 0.00"}));
        // Once there are lines the "Sin detalles" placeholder must be gone.
        QVERIFY(cotNamed(s, QStringLiteral("Detalles")).isEmpty());
        QCOMPARE(s->titleActions().size(), 1);
        QToolButton* print = s->titleActions().first();
        QCOMPARE(print->accessibleName(), QStringLiteral("Imprimir"));
        print->click();
        QCOMPARE(f.nav.pushed, QStringList{"/cotizaciones/print/12"});
        // Back goes one step, to the list it was opened over.
        f.nav.history = true;
        s->backButton()->click();
        QCOMPARE(f.nav.pops, 1);
    }

    // A record that is no object, or lines that are no list: the toast and the failed read in place.
    void badReplies_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("wrapped text") << QByteArray(R"({"cotizacion":"x"})");
        // The outer object is readable here and only "detalles" has the wrong type. The whole
        // reply still counts as a failed read; the quotation is not shown as one without lines.
        QTest::newRow("lines an object") << QByteArray(R"({"id":1,"detalles":{"a":1}})");
        QTest::newRow("a list") << QByteArray(R"([1])");
    }
    void badReplies() {
        QFETCH(QByteArray, reply);
        CotScreenFx f(kCotizacionesTodo);
        f.backend.onJson("GET", "/api/cotizaciones/12", Json::parse(reply.toStdString()));
        auto* s = f.open(new VerCotizacionesScreen(*f.service, 12));
        QTRY_VERIFY(!s->isLoading());
        QVERIFY(f.lastToast().startsWith(QStringLiteral("Error al cargar: ")));
        // An unreadable reply is a failed read: told in place with "Reintentar".
        QVERIFY(s->retryButton()->isVisible());
    }
};

VOK_TEST(CotizacionesListTest)
VOK_TEST(VerCotizacionesTest)
#include "cotizaciones_screens_tests.moc"

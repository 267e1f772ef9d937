/*
 * Runs the create and edit quotation screens against a fake backend and checks both what they show
 * and the exact JSON they send. A typical test stubs the routes, opens the screen through the
 * fixture, waits for the lookups, then works the fields and presses save. The lookups set the
 * current currency, which decides prices, symbols and rate, so touching lines before the wait
 * would test a half-filled form. Bodies are compared as raw text, which makes key order and the
 * difference between 1 and 1.0 part of the check. Failed loads and screens closed early are
 * covered too.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "screens/crm/cotizaciones/cotizacion_editor_screens.h"
#include "services/cotizaciones_service.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"
#include "widgets/choice_field.h"
#include "widgets/form_field_row.h"
#include "widgets/records/lineas_editor.h"
#include "widgets/retry_bar.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

using EditorFixture = vok::test::ScreenFixture<CotizacionesService>;
const QSet<QString> kEditorTodo = {"cotizaciones.ver", "cotizaciones.crear", "cotizaciones.editar"};

// The base of the examples: flagged as default with the number 1, not true, and worth 1, so prices
// in it are the products' own.
const Json kEditorLempira = {{"id", 1}, {"nombre", "Lempira"}, {"simbolo", "L."}, {"es_predeterminada", 1},
                             {"tasa_cambio", 1}};
const Json kEditorDolar = {{"id", 2}, {"nombre", "Dólar"}, {"simbolo", "$"}, {"es_predeterminada", 0},
                           {"tasa_cambio", 0.04}};

// Builds the lookups reply. Only the list of currencies varies between tests; customers 7 and 8,
// user 2 and products 3 and 4 are fixed, and the tests rely on those ids and on the prices 10 and
// 250.
Json editorForaneas(const Json& monedas) {
    return {{"clientes", Json::array({{{"id", 7}, {"nombre", "Ana"}}, {{"id", 8}, {"nombre", "Luis"}}})},
            {"usuarios", Json::array({{{"id", 2}, {"name", "Vendedor"}}})},
            {"productos", Json::array({{{"id", 3}, {"nombre", "Café"}, {"precio", 10}},
                                       {{"id", 4}, {"nombre", "Servicio"}, {"precio", 250}}})},
            {"monedas", monedas}};
}

// Picks the entry standing for `value`, as a click on it does.
void editorPick(ChoiceField* field, const Json& value) {
    QVERIFY(field);
    // Values are compared as JSON, type included: customers and currencies are picked with text
    // such as "7", products with a number such as 3, and the wrong kind finds no entry.
    for (int i = 0; i < field->entries().size(); ++i)
        if (field->entries()[i].value == value) {
            emit field->activated(i);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no entry ") + QString::fromStdString(value.dump())));
}

// The reply must be in place before the screen opens, because opening it sends the request. The
// screen comes back with the lookups still pending, so callers wait on foraneasPendientes.
CrearCotizacionesScreen* editorCrear(EditorFixture& f, const Json& monedas) {
    f.backend.onJson("GET", "/api/cotizaciones/foraneas", editorForaneas(monedas));
    auto* s = f.open(new CrearCotizacionesScreen(*f.service), 1100);
    return s;
}

}  // namespace

class CotizacionEditorTest : public QObject {
    Q_OBJECT
private slots:
    // Rates by the rate rule and prices by new ÷ current rate, on screen.
    void currencyChange_data() {
        // The new price is price × new rate ÷ current rate: 250 × 0.04 ÷ 1 gives 10, and 10 × 1 ÷
        // 0.04 gives 250 again. A converted price is written back with a decimal, so 250.0 in a
        // row means that the change ran and 250 that it did not.
        QTest::addColumn<Json>("monedas");
        QTest::addColumn<QStringList>("picks");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<QString>("subtotal");
        QTest::addColumn<double>("tasa");
        // A current rate of 0 cannot be a divisor, so the price keeps its amount while symbol and
        // rate move to the new currency.
        const Json cero = {{"id", 1}, {"nombre", "Lempira"}, {"simbolo", "L."}, {"es_predeterminada", true}, {"tasa_cambio", 0}};
        // A rate that is text with no number in it and a rate that is missing both count as 1.0,
        // which gives 250 × 1 ÷ 1.
        Json abc = kEditorDolar;
        abc["tasa_cambio"] = "abc";
        Json sinTasa = kEditorDolar;
        sinTasa.erase("tasa_cambio");
        QTest::newRow("250 at 1.0 is 10 at 0.04") << Json::array({kEditorLempira, kEditorDolar}) << QStringList{"2"} << "10.0"
                                                 << "$ 10.00" << 0.04;
        QTest::newRow("and x 25 back") << Json::array({kEditorLempira, kEditorDolar}) << QStringList{"2", "1"} << "250.0"
                                       << "L. 250.00" << 1.0;
        QTest::newRow("from a rate of 0 nothing changes") << Json::array({cero, kEditorDolar}) << QStringList{"2"} << "250.0"
                                                          << "$ 250.00" << 0.04;
        // Nothing happens: the price stays as it was typed.
        QTest::newRow("re-picking the current one") << Json::array({kEditorLempira, kEditorDolar}) << QStringList{"1"}
                                                    << "250" << "L. 250.00" << 1.0;
        QTest::newRow("rate abc reads 1.0") << Json::array({kEditorLempira, abc}) << QStringList{"2"} << "250.0"
                                            << "$ 250.00" << 1.0;
        QTest::newRow("rate absent reads 1.0") << Json::array({kEditorLempira, sinTasa}) << QStringList{"2"} << "250.0"
                                               << "$ 250.00" << 1.0;
    }
    void currencyChange() {
        QFETCH(Json, monedas);
        QFETCH(QStringList, picks);
        QFETCH(QString, precio);
        QFETCH(QString, subtotal);
        QFETCH(double, tasa);
        EditorFixture f(kEditorTodo);
        auto* s = editorCrear(f, monedas);
        // The lookups choose the current currency, so lines may be filled in only after they have
        // arrived.
        QTRY_VERIFY(!s->foraneasPendientes());
        QCOMPARE(s->monedaActualId(), std::optional<QString>("1"));
        LineasEditor* lineas = s->lineas();
        lineas->agregarLinea();
        lineas->precioEdit(0)->setText("250");
        // Picks run in order and each starts from the rate left by the one before, which is how
        // the second row gets back to 250.
        for (const QString& id : picks) editorPick(s->choice("moneda_id"), Json(id.toStdString()));
        QCOMPARE(lineas->precioEdit(0)->text(), precio);
        QCOMPARE(lineas->subtotalLabel(0)->text(), subtotal);
        QCOMPARE(lineas->cantidadEdit(0)->text(), QStringLiteral("1.0"));
        QCOMPARE(s->tasaActual(), tasa);
        QCOMPARE(s->monedaActualId(), std::optional<QString>(picks.last()));
        QCOMPARE(s->choice("moneda_id")->currentText(), s->_monedaLabel(*s->_monedaActual()));
    }

    // The default currency: true, 1 or "1"; "true" and 0 do not count, then the first.
    void defaultCurrency_data() {
        QTest::addColumn<Json>("flag");
        QTest::addColumn<QString>("current");
        QTest::newRow("true") << Json(true) << "2";
        QTest::newRow("1") << Json(1) << "2";
        QTest::newRow("text 1") << Json("1") << "2";
        QTest::newRow("text true") << Json("true") << "1";
        QTest::newRow("0") << Json(0) << "1";
    }
    void defaultCurrency() {
        QFETCH(Json, flag);
        QFETCH(QString, current);
        // Lempira loses its own flag here, so the flag under test is the one thing that can make
        // the second entry current; if it does not count, the first entry, id 1, is used.
        Json lempira = kEditorLempira;
        lempira["es_predeterminada"] = 0;
        Json dolar = kEditorDolar;
        dolar["es_predeterminada"] = flag;
        EditorFixture f(kEditorTodo);
        auto* s = editorCrear(f, Json::array({lempira, dolar}));
        QTRY_VERIFY(!s->foraneasPendientes());
        QCOMPARE(s->monedaActualId(), std::optional<QString>(current));
        QCOMPARE(s->choice("moneda_id")->entries()[1].label,
                 current == "2" ? QStringLiteral("Dólar ($) — Predeterminada") : QStringLiteral("Dólar ($)"));
    }

    // The create body, raw: key order, integer and real kinds, rounded amounts.
    void createBody_data() {
        // Leaving precio empty keeps the price that picking the product filled in. The total
        // column goes unused when there are no lines, as the label is hidden then.
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("body");
        // The total sits between the two fragments, so each row joins head, its own total, mid and
        // its lines. No user is picked and the validity stays blank: the first key is left out,
        // the second goes as null.
        const QString head = R"({"cliente_id":7,"fecha":"2024-05-02",)";
        const QString mid = R"("validez":null,"estado":"Borrador","notas":"","moneda_id":1,"tasa_cambio":1.0)";
        QTest::newRow("product 3 x 2 at 10")
            << 1 << "2" << "" << "Total estimado: L. 20.00"
            << head + R"("total":20.0,)" + mid +
                   R"(,"detalles":[{"producto_id":3,"cantidad":2,"precio":10.0,"subtotal":20.0}]})";
        QTest::newRow("2.5 is sent as typed")
            << 1 << "2.5" << "" << "Total estimado: L. 25.00"
            << head + R"("total":25.0,)" + mid +
                   R"(,"detalles":[{"producto_id":3,"cantidad":2.5,"precio":10.0,"subtotal":25.0}]})";
        // In binary 3 × 0.1 is 0.30000000000000004; the body must carry 0.3, both in the line and
        // in the total.
        QTest::newRow("3 x 0.10 to cents")
            << 1 << "3" << "0.10" << "Total estimado: L. 0.30"
            << head + R"("total":0.3,)" + mid +
                   R"(,"detalles":[{"producto_id":3,"cantidad":3,"precio":0.1,"subtotal":0.3}]})";
        // Without lines the detalles key is left out altogether and the total still goes as 0.0.
        QTest::newRow("no lines") << 0 << "" << "" << "" << head + R"("total":0.0,)" + mid + "}";
    }
    void createBody() {
        QFETCH(int, lines);
        QFETCH(QString, cantidad);
        QFETCH(QString, precio);
        QFETCH(QString, total);
        QFETCH(QString, body);
        EditorFixture f(kEditorTodo);
        f.backend.onJson("POST", "/api/cotizaciones/store", {{"id", 30}});
        auto* s = editorCrear(f, Json::array({kEditorLempira}));
        QTRY_VERIFY(!s->foraneasPendientes());
        QCOMPARE(s->title(), QStringLiteral("Nueva Cotización"));
        editorPick(s->choice("cliente_id"), Json("7"));
        s->lineEdit("fecha")->setText(" 2024-05-02 ");
        LineasEditor* l = s->lineas();
        for (int i = 0; i < lines; ++i) {
            l->agregarLinea();
            // Picking the product writes its price into the line, so a typed price has to come
            // after it or it would be overwritten.
            editorPick(l->productoField(0), Json(3));
            QCOMPARE(l->precioEdit(0)->text(), QStringLiteral("10.0"));
            // A whole quantity is sent as an integer, while prices stay real: 2 goes as 2, 2.5 as
            // 2.5 and a price of 10 as 10.0.
            l->cantidadEdit(0)->setText(cantidad);
            if (!precio.isEmpty()) l->precioEdit(0)->setText(precio);
        }
        QCOMPARE(l->totalLabel()->isVisibleTo(s), lines > 0);
        if (lines > 0) QCOMPARE(l->totalLabel()->text(), total);
        s->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/cotizaciones/store").size(), 1);
        QCOMPARE(QString::fromUtf8(f.posts("/api/cotizaciones/store")[0].body), body);
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Cotización creada"));
        // The screen leaves for this route once the save has succeeded.
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/cotizaciones"));
    }

    // No currencies: no `moneda_id`, a rate of 1.0 and "L." everywhere.
    void noCurrencies() {
        EditorFixture f(kEditorTodo);
        f.backend.onJson("POST", "/api/cotizaciones/store", {{"id", 30}});
        auto* s = editorCrear(f, Json::array());
        QTRY_VERIFY(!s->foraneasPendientes());
        QCOMPARE(s->choice("moneda_id")->count(), 0);
        editorPick(s->choice("cliente_id"), Json("8"));
        editorPick(s->choice("usuario_id"), Json("2"));
        s->lineEdit("fecha")->setText("2024-05-02");
        // Goes into the body as the trimmed text "15", not as a number; the notes below lose their
        // outer spaces too.
        s->lineEdit("validez")->setText(" 15 ");
        s->textEdit("notas")->setPlainText("  Entrega incluida ");
        // No product is picked and the quantity stays at its first value, 1.0: the line is still
        // sent, with a null producto_id and the quantity as the integer 1.
        s->lineas()->agregarLinea();
        s->lineas()->precioEdit(0)->setText("5");
        QCOMPARE(s->lineas()->precioLabel(0)->text(), QStringLiteral("Precio (L.)"));
        QCOMPARE(s->lineas()->subtotalLabel(0)->text(), QStringLiteral("L. 5.00"));
        QCOMPARE(s->lineas()->totalLabel()->text(), QStringLiteral("Total estimado: L. 5.00"));
        s->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/cotizaciones/store").size(), 1);
        QCOMPARE(QString::fromUtf8(f.posts("/api/cotizaciones/store")[0].body),
                 QStringLiteral(R"({"cliente_id":8,"usuario_id":2,"fecha":"2024-05-02","total":5.0,"validez":"15",)"
                                R"("estado":"Borrador","notas":"Entrega incluida","tasa_cambio":1.0,)"
                                R"("detalles":[{"producto_id":null,"cantidad":1,"precio":5.0,"subtotal":5.0}]})"));
    }

    // A product picked under another currency enters its price converted from the default.
    void productPriceUnderAnotherCurrency() {
        EditorFixture f(kEditorTodo);
        // The dollar comes first in the list, so starting on id 1 proves that the default flag
        // wins over the order.
        auto* s = editorCrear(f, Json::array({kEditorDolar, kEditorLempira}));
        QTRY_VERIFY(!s->foraneasPendientes());
        QCOMPARE(s->monedaActualId(), std::optional<QString>("1"));
        editorPick(s->choice("moneda_id"), Json("2"));
        s->lineas()->agregarLinea();
        // The line was added after the change of currency, so this price comes from the product
        // alone: 250 × 0.04 ÷ 1 is 10.
        editorPick(s->lineas()->productoField(0), Json(4));
        QCOMPARE(s->lineas()->precioEdit(0)->text(), QStringLiteral("10.0"));
        QCOMPARE(s->lineas()->subtotalLabel(0)->text(), QStringLiteral("$ 10.00"));
        // "Seleccione producto" takes the product away and leaves the price.
        editorPick(s->lineas()->productoField(0), Json(""));
        QCOMPARE(s->lineas()->productoField(0)->currentText(), QStringLiteral("Seleccione producto"));
        // The empty value of that entry is stored as null, and the line itself stays in the list.
        QCOMPARE(s->lineas()->lineas()[0]["producto_id"], Json());
        QCOMPARE(s->lineas()->precioEdit(0)->text(), QStringLiteral("10.0"));
    }

    void productPrices_data() {
        QTest::addColumn<Json>("monedas");
        QTest::addColumn<Json>("producto");
        QTest::addColumn<double>("tasa");
        QTest::addColumn<double>("precio");  // -1: none
        const Json productos = editorForaneas(Json::array())["productos"];
        // A default rate of 0 would be a zero divisor, so the price is taken over unconverted, as
        // it is when no currency is flagged as default.
        Json base0 = kEditorLempira;
        base0["tasa_cambio"] = 0;
        QTest::newRow("default 1.0, current 0.04") << Json::array({kEditorLempira, kEditorDolar}) << Json(4) << 0.04
                                                   << 10.0;
        QTest::newRow("no default: as it is") << Json::array({kEditorDolar}) << Json(4) << 0.04 << 250.0;
        QTest::newRow("default rate 0: as it is") << Json::array({base0}) << Json(4) << 0.04 << 250.0;
        QTest::newRow("not listed: none") << Json::array({kEditorLempira}) << Json(99) << 1.0 << -1.0;
    }
    void productPrices() {
        QFETCH(Json, monedas);
        QFETCH(Json, producto);
        QFETCH(double, tasa);
        QFETCH(double, precio);
        const Json productos = editorForaneas(Json::array())["productos"];
        // A product missing from the list gives no value at all, not a price of 0; -1 in the row
        // stands for that, since the column holds plain doubles.
        QCOMPARE(cotizacion_editor::precioProducto(productos, producto, tasa, monedas),
                 precio < 0 ? std::nullopt : std::optional<double>(precio));
    }

    // No customer: a toast and nothing sent; a blank date: "Requerido".
    void precheckAndRequiredDate() {
        EditorFixture f(kEditorTodo);
        auto* s = editorCrear(f, Json::array({kEditorLempira}));
        QTRY_VERIFY(!s->foraneasPendientes());
        // The date is blank at the first press, so its row shows the error. Filling it in lets the
        // second press get as far as the customer check, which answers with a toast.
        s->saveButton()->click();
        QCOMPARE(s->row("fecha")->error(), QStringLiteral("Requerido"));
        s->lineEdit("fecha")->setText("2024-05-02");
        s->saveButton()->click();
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Seleccione un cliente"));
        QVERIFY(f.lastToastIsError());
        QCOMPARE(f.posts("/api/cotizaciones/store").size(), 0);
    }

    // Failed lookups: the create form stays usable and says so.
    void createLookupsFail() {
        EditorFixture f(kEditorTodo);
        f.backend.setStatus("GET", "/api/cotizaciones/foraneas", 500, {{"message", "Caído"}});
        auto* s = f.open(new CrearCotizacionesScreen(*f.service));
        // Creating does not hide the form behind a loading state; the open request is tracked by
        // foraneasPendientes instead.
        QVERIFY(!s->isLoading());  // shown at once
        QTRY_VERIFY(!s->foraneasPendientes());
        QVERIFY(f.lastToast().startsWith(QStringLiteral("Error cargando datos: ")));
        QCOMPARE(s->choice("cliente_id")->count(), 0);
        QCOMPARE(s->tasaActual(), 1.0);
        QVERIFY(!s->monedaActualId());
        // Told under the empty pick lists too, with "Reintentar", which asks again.
        QVERIFY(s->retryBar()->isVisibleTo(s));
        QCOMPARE(s->retryBar()->error(), f.lastToast());
        // The 500 set above must be lifted before the retry, or the second request would fail as
        // well.
        f.backend.clearOverrides();
        f.backend.onJson("GET", "/api/cotizaciones/foraneas", editorForaneas(Json::array({kEditorLempira})));
        s->retryBar()->retryButton()->click();
        QTRY_COMPARE(s->choice("cliente_id")->count(), 2);
        QVERIFY(!s->retryBar()->isVisibleTo(s));
        QCOMPARE(s->monedaActualId(), std::optional<QString>("1"));
    }

    // The edit form: lookups first, then the record; ids from nested objects; a currency
    // not listed gives way to the default; the stored rate is not read; the body has no
    // `estado` and no line `id`.
    void editLoadsAndSaves() {
        EditorFixture f(kEditorTodo);
        f.backend.onJson("GET", "/api/cotizaciones/foraneas", editorForaneas(Json::array({kEditorDolar, kEditorLempira})));
        // The record comes wrapped in cotizacion; storedCustomerNotListed sends it bare, and both
        // shapes are read. The null cliente_id makes the nested cliente supply 7, and the user has
        // no flat id at all.
        f.backend.onJson("GET", "/api/cotizaciones/5",
                         {{"cotizacion",
                           {{"id", 5}, {"cliente_id", nullptr}, {"cliente", {{"id", 7}}}, {"usuario", {{"id", 2}}},
                            {"fecha", "2024-05-02"}, {"validez", 15}, {"notas", "N"}, {"moneda_id", 9},
                            {"tasa_cambio", 30},
                            {"detalles", Json::array({{{"id", 51}, {"producto_id", 3}, {"cantidad", 2}, {"precio", 10}},
                                                      {{"id", 52}, {"producto_id", 99}, {"cantidad", 1.5}}})}}}});
        f.backend.onJson("POST", "/api/cotizaciones/update/5", {{"ok", true}});
        auto* s = f.open(new EditarCotizacionesScreen(*f.service, 5), 1100);
        QTRY_VERIFY(!s->isLoading());
        // The order matters: the record's ids can be matched to entries only once the pick lists
        // are filled.
        QCOMPARE(f.backend.requests()[0].path, QStringLiteral("/api/cotizaciones/foraneas"));
        QCOMPARE(f.backend.requests()[1].path, QStringLiteral("/api/cotizaciones/5"));
        QCOMPARE(s->title(), QStringLiteral("Editar Cotización"));
        QCOMPARE(s->choice("cliente_id")->currentText(), QStringLiteral("Ana"));
        QCOMPARE(s->choice("usuario_id")->currentText(), QStringLiteral("Vendedor"));
        QCOMPARE(s->monedaActualId(), std::optional<QString>("1"));
        QCOMPARE(s->tasaActual(), 1.0);
        LineasEditor* l = s->lineas();
        QCOMPARE(l->count(), 2);
        QCOMPARE(l->precioEdit(0)->text(), QStringLiteral("10.0"));
        QCOMPARE(l->productoField(0)->currentText(), QStringLiteral("Café"));
        QCOMPARE(l->productoField(1)->currentIndex(), -1);  // product 99 is not listed
        // The second line has no precio, which reads as 0.0, so the total is 2 × 10 + 1.5 × 0 =
        // 20.
        QCOMPARE(l->precioEdit(1)->text(), QStringLiteral("0.0"));
        QCOMPARE(l->totalLabel()->text(), QStringLiteral("Total: L. 20.00"));
        QCOMPARE(s->saveButton()->text(), QStringLiteral("Actualizar"));
        s->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/cotizaciones/update/5").size(), 1);
        // Product 99 goes back as stored although its field shows no selection, so saving does not
        // lose it. The validity arrives as the number 15 and leaves as text.
        QCOMPARE(QString::fromUtf8(f.posts("/api/cotizaciones/update/5")[0].body),
                 QStringLiteral(R"({"cliente_id":7,"usuario_id":2,"fecha":"2024-05-02","total":20.0,"validez":"15",)"
                                R"("notas":"N","moneda_id":1,"tasa_cambio":1.0,"detalles":[)"
                                R"({"producto_id":3,"cantidad":2,"precio":10.0,"subtotal":20.0},)"
                                R"({"producto_id":99,"cantidad":1.5,"precio":0.0,"subtotal":0.0}]})"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Cotización actualizada"));
    }

    // A stored customer not listed shows no selection and goes back unchanged.
    void storedCustomerNotListed() {
        EditorFixture f(kEditorTodo);
        f.backend.onJson("GET", "/api/cotizaciones/foraneas", editorForaneas(Json::array({kEditorLempira})));
        // With no detalles and no moneda_id in the record, the form has no lines and uses the
        // default currency, and the body carries that currency's id but no detalles key.
        f.backend.onJson("GET", "/api/cotizaciones/5", {{"id", 5}, {"cliente_id", 99}, {"fecha", "2024-05-02"}});
        f.backend.onJson("POST", "/api/cotizaciones/update/5", {{"ok", true}});
        auto* s = f.open(new EditarCotizacionesScreen(*f.service, 5));
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->choice("cliente_id")->currentIndex(), -1);
        QVERIFY(!s->lineas()->totalLabel()->isVisibleTo(s));
        s->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/cotizaciones/update/5").size(), 1);
        QCOMPARE(QString::fromUtf8(f.posts("/api/cotizaciones/update/5")[0].body),
                 QStringLiteral(R"({"cliente_id":99,"fecha":"2024-05-02","total":0.0,"validez":null,"notas":"",)"
                                R"("moneda_id":1,"tasa_cambio":1.0})"));
    }

    // A failed lookup, a failed read or a line value that is no number: the edit refuses to save.
    void failedEditLoad_data() {
        // The rows break the load at different points: the first request, a value inside a line,
        // and the shape of the whole record.
        QTest::addColumn<bool>("lookupsFail");
        QTest::addColumn<Json>("record");
        QTest::newRow("lookups fail") << true << Json({{"id", 5}, {"cliente_id", 7}, {"fecha", "2024-05-02"}});
        QTest::newRow("quantity as text") << false
                                          << Json({{"id", 5}, {"cliente_id", 7}, {"fecha", "2024-05-02"},
                                                   {"detalles", Json::array({{{"cantidad", "dos"}, {"precio", 1}}})}});
        QTest::newRow("not an object") << false << Json::array({1, 2});
    }
    void failedEditLoad() {
        QFETCH(bool, lookupsFail);
        QFETCH(Json, record);
        EditorFixture f(kEditorTodo);
        f.backend.onJson("GET", "/api/cotizaciones/foraneas", editorForaneas(Json::array({kEditorLempira})));
        if (lookupsFail) f.backend.setStatus("GET", "/api/cotizaciones/foraneas", 500, {{"message", "Caído"}});
        f.backend.onJson("GET", "/api/cotizaciones/5", record);
        auto* s = f.open(new EditarCotizacionesScreen(*f.service, 5));
        QTRY_VERIFY(!s->isLoading());
        QVERIFY(f.lastToast().startsWith(QStringLiteral("Error al cargar: ")));
        // isLoading is false after a failure too, so loadFailed is what tells a failed load from a
        // finished one.
        QVERIFY(s->loadFailed());
        s->lineEdit("fecha")->setText("2024-05-02");
        // The form whose load failed cannot save: its button is off and a press sends nothing.
        QVERIFY(!s->saveButton()->isEnabled());
        // click() does nothing on a disabled button; the wait after it gives any request that was
        // sent time to arrive.
        s->saveButton()->click();
        QTest::qWait(50);
        QCOMPARE(f.posts("/api/cotizaciones/update/5").size(), 0);
    }

    // Closed before the lookups' reply arrives: the reply comes late, so the code after
    // the await runs against the closed screen; it must neither touch it, toast, navigate
    // nor go on to read the record, whether the lookups came or failed.
    void closedBeforeTheReplyArrives_data() {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<int>("status");
        QTest::newRow("create, lookups read") << false << 200;
        QTest::newRow("create, lookups failed") << false << 500;
        QTest::newRow("edit, lookups read") << true << 200;
        QTest::newRow("edit, lookups failed") << true << 500;
    }
    void closedBeforeTheReplyArrives() {
        QFETCH(bool, edit);
        QFETCH(int, status);
        EditorFixture f(kEditorTodo);
        f.backend.onJson("GET", "/api/cotizaciones/foraneas", editorForaneas(Json::array({kEditorLempira})));
        f.backend.onJson("GET", "/api/cotizaciones/5", {{"cotizacion", {{"id", 5}, {"detalles", Json::array()}}}});
        // The delay keeps the request open long enough to close the screen; the wait of 500 ms
        // further down outlasts it, so the reply is due before the checks.
        f.backend.setDelay("GET", "/api/cotizaciones/foraneas", 300);
        if (status != 200) f.backend.setStatus("GET", "/api/cotizaciones/foraneas", status, {{"message", "Caído"}});
        QWidget* w = edit ? static_cast<QWidget*>(f.open(new EditarCotizacionesScreen(*f.service, 5)))
                          : f.open(new CrearCotizacionesScreen(*f.service));
        // Deleting before the request has arrived could test a screen that never asked; from here
        // on it is waiting for the reply.
        QVERIFY(f.backend.waitForRequests(1));
        delete w;
        QTest::qWait(500);
        QVERIFY(f.lastToast().isEmpty());
        QVERIFY(f.nav.gone.isEmpty());
        // The edit screen reads the record after the lookups, so a request here would mean that
        // the code went on after the close.
        QCOMPARE(f.backend.requestsTo("GET", "/api/cotizaciones/5").size(), 0);
    }
};

VOK_TEST(CotizacionEditorTest)

#include "cotizacion_editor_tests.moc"

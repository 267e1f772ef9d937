/*
 * Opens the order screens against a fake backend and checks what a user would see and what goes
 * over the wire. A test registers its replies on the fixture, opens a screen, drives its fields
 * and buttons, and then reads the table, the recorded requests, the navigation or the last toast.
 * Replies must be registered before open, because the list, view and edit screens load as they
 * open. Loading and saving finish later, so results that depend on a reply are awaited with the
 * QTRY macros, which keep the event loop running.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "screens/crm/pedidos/pedidos_screens.h"
#include "services/pedidos_service.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"
#include "widgets/choice_field.h"
#include "widgets/form_field_row.h"
#include "widgets/records/lineas_editor.h"
#include "widgets/rows_table_model.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

using PedidosFixture = vok::test::ScreenFixture<PedidosService>;
// All the fixtures below get this full set, so a test for a user with fewer permissions needs a
// set of its own.
const QSet<QString> kPedidosTodo = {"pedidos.ver", "pedidos.crear", "pedidos.editar"};

// Reads one row as text and leaves out the actions column, so that the comparisons cover data
// cells only.
QStringList pedidosFila(const RecordListScreen* s, int row) {
    QStringList cells;
    for (int c = 0; c < s->model()->columnCount(); ++c)
        if (c != s->model()->actionsColumn()) cells << s->model()->textAt(row, c);
    return cells;
}

}  // namespace

class PedidosTest : public QObject {
    Q_OBJECT
private slots:
    // The cells: the sale's number else its id; nested customer and address; the total,
    // "-" when none was sent.
    void listCells() {
        PedidosFixture f(kPedidosTodo);
        f.backend.onJson("GET", "/api/pedidos",
                         Json::parse(R"({"data":[
            {"id":1,"venta":{"numero_factura":null,"id":17},"direccion":{"direccion":"Col. Palmira"},
             "usuario":{"name":"Ana"},"fecha":"2024-05-02","total":"1500","estado":"Nuevo"},
            {"id":2,"venta":null,"direccion":{"direccion":"Barrio Abajo","cliente":{"nombre":"Luis"}},"fecha":"02/05/2024"},
            {"id":3,"venta":{"numero_factura":"000-001-01-00000007","id":9},"total":12.5}],
            "current_page":1,"last_page":1,"total":3})"));
        auto* s = f.open(new PedidosScreen(*f.service, f.session), 1200);
        QTRY_COMPARE(s->model()->rowCount(), 3);
        // The sale has no number, so its id 17 is shown. The address holds no customer, hence the
        // first "-", and the total sent as the text "1500" is still formatted as money.
        QCOMPARE(pedidosFila(s, 0),
                 QStringList({"1", "17", "-", "Ana", "Col. Palmira", "2024-05-02", "L. 1,500.00", "Nuevo"}));
        // Here the customer comes from inside the address. The date is shown exactly as it was
        // sent, in either format.
        QCOMPARE(pedidosFila(s, 1), QStringList({"2", "-", "Luis", "-", "Barrio Abajo", "02/05/2024", "-", "-"}));
        QCOMPARE(s->model()->textAt(2, 1), QStringLiteral("000-001-01-00000007"));
        // The view and the edit form open from the row (a desktop user types no path).
        s->runAction(s->model()->rowAt(0), QStringLiteral("Ver"));
        s->runAction(s->model()->rowAt(0), QStringLiteral("Editar"));
        // Viewing and editing are pushed on top of the list, while the new order form is reached
        // by a go, so the fixture records them in separate lists.
        QCOMPARE(f.nav.pushed, QStringList({"/pedidos/ver/1", "/pedidos/editar/1"}));
        s->agregarButton()->click();
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/pedidos/nuevo"));
    }

    // The search goes trimmed as `q`; "Sucursal" offers only "Todas" and is never sent.
    void listQueries() {
        PedidosFixture f(kPedidosTodo);
        f.backend.onJson("GET", "/api/pedidos", Json::array());
        auto* s = f.open(new PedidosScreen(*f.service, f.session), 1200);
        // Waits for the first load to end, so that the second request counted below can only come
        // from the search.
        QTRY_VERIFY(!s->state().loading);
        QCOMPARE(s->searchField()->placeholderText(), QStringLiteral("Buscar por estado..."));
        s->searchField()->setText(" nuevo ");
        // The request is not expected at once after typing, so the count is awaited. The blanks
        // around the word must be gone from the query.
        QTRY_COMPARE(f.backend.requestsTo("GET", "/api/pedidos").size(), 2);
        QCOMPARE(f.backend.requestsTo("GET", "/api/pedidos").last().rawQuery, QStringLiteral("q=nuevo&page=1"));
        ChoiceField* sucursal = s->filtro(0);
        QCOMPARE(sucursal->accessibleName(), QStringLiteral("Sucursal"));
        QCOMPARE(sucursal->count(), 1);
        QCOMPARE(sucursal->currentText(), QStringLiteral("Todas"));
        // Emptying the search loads the list again without q. Waiting for that third request keeps
        // it apart from the one the filter causes.
        s->searchField()->clear();
        QTRY_COMPARE(f.backend.requestsTo("GET", "/api/pedidos").size(), 3);
        // activated is the signal for a choice made by the user, so emitting it stands in for
        // picking "Todas". It reloads the list although the selection has not changed.
        emit sucursal->activated(0);
        QTRY_COMPARE(f.backend.requestsTo("GET", "/api/pedidos").size(), 4);
        // Only the page remains: neither an emptied search nor the "Todas" choice leaves a key in
        // the query.
        QCOMPARE(f.backend.requestsTo("GET", "/api/pedidos").last().rawQuery, QStringLiteral("page=1"));
    }

    // The view: "Venta" without the id fall-back; the lines card or "Sin detalles".
    void view_data() {
        // The two rows carry the same order, once wrapped in pedido and once bare, because the
        // screen accepts both shapes. They also cover an order without lines and one with a line.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("wrapped, no lines")
            << QByteArray(R"({"pedido":{"id":8,"venta":{"numero_factura":null,"id":17},"total":"1500"}})") << "Sin detalles";
        QTest::newRow("bare, with lines")
            << QByteArray(R"({"id":8,"venta":{"numero_factura":null,"id":17},"total":"1500",
                 "detalles":[{"id":1,"producto":{"nombre":"Café"},"cantidad":2.5,"precio":10}]})")
            << "Café";
    }
    void view() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, firstLine);
        PedidosFixture f(kPedidosTodo);
        // The handler sends the bytes as they are and captures them by value, so it owns its copy
        // whenever the request comes.
        f.backend.on("GET", "/api/pedidos/8", [reply](const RecordedRequest&) {
            FakeResponse r;
            r.body = reply;
            return r;
        });
        auto* s = f.open(new VerPedidosScreen(*f.service, 8));
        QTRY_VERIFY(s->hasRecord());
        QCOMPARE(s->heading(), QStringLiteral("Pedido #8"));
        // The heading at 22 points, bold.
        QLabel* heading = nullptr;
        for (QLabel* l : s->findChildren<QLabel*>())
            if (l->text() == QLatin1String("Pedido #8")) heading = l;
        QVERIFY(heading);
        QCOMPARE(heading->font().pointSizeF(), 22.0);
        QVERIFY(heading->font().bold());
        // The sale has the id 17 but no number, and the view shows "-" where the list would show
        // 17.
        QCOMPARE(s->lines(), QStringList({"Venta: -", "Cliente: -", "Usuario: -", "Dirección: -", "Fecha: -", "Estado: -",
                                          "Total: L. 1,500.00"}));
        auto* card = s->findChild<QWidget*>("detalles");
        QVERIFY(card);
        QStringList texts;
        // The checks below go by position, so they depend on the order in which findChildren
        // returns the labels: title, then the line's name, quantity, price and subtotal.
        for (QLabel* l : card->findChildren<QLabel*>()) texts << l->text();
        QCOMPARE(texts.value(0), QStringLiteral("Detalles"));
        // value() gives an empty string past the end, so a missing label fails the comparison
        // instead of reading out of range.
        QCOMPARE(texts.value(1), firstLine);
        // The subtotal is worked out by the screen, since the reply has none: 2.5 x 10 = 25.
        if (firstLine == "Café") QCOMPARE(texts.mid(2), QStringList({"x2.5", "L. 10.00", "L. 25.00"}));
        s->volverButton()->click();
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/pedidos"));
    }

    // Create, raw bodies: no lines; two new lines (2.5 x 10 and the untouched one); letters
    // in a price store 0.
    void createBodies_data() {
        // The body column is compared as text, so the order of the keys and the form of the
        // numbers, such as 10.0 rather than 10, are part of what is checked.
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("body");
        QTest::newRow("no lines") << 0 << "" << "" << R"({"fecha":"2024-05-02","estado":""})";
        // Only the first line is filled in. The second keeps its starting quantity of 1.0 and
        // price of 0.0, so it adds nothing to the total of 25 but is still sent.
        QTest::newRow("two lines")
            << 2 << "10" << "Total estimado: L. 25.00"
            << R"({"fecha":"2024-05-02","estado":"","detalles":[{"producto_id":null,"cantidad":2.5,"precio":10.0},)"
               R"({"producto_id":null,"cantidad":1.0,"precio":0.0}]})";
        // Letters in the price do not block saving: they count as 0, and 2.5 x 0 gives the total
        // of 0.00.
        QTest::newRow("price abc")
            << 2 << "abc" << "Total estimado: L. 0.00"
            << R"({"fecha":"2024-05-02","estado":"","detalles":[{"producto_id":null,"cantidad":2.5,"precio":0.0},)"
               R"({"producto_id":null,"cantidad":1.0,"precio":0.0}]})";
    }
    void createBodies() {
        QFETCH(int, lines);
        QFETCH(QString, precio);
        QFETCH(QString, total);
        QFETCH(QString, body);
        PedidosFixture f(kPedidosTodo);
        f.backend.onJson("POST", "/api/pedidos/store", {{"id", 40}});
        auto* s = f.open(new CrearPedidosScreen(*f.service));
        // A new order has nothing to fetch, so the form is ready as soon as it opens.
        QVERIFY(!s->isLoading());
        QCOMPARE(s->title(), QStringLiteral("Nuevo Pedido"));
        QCOMPARE(s->lineas()->tituloLabel()->text(), QStringLiteral("Detalles (opcional)"));
        // Pressed too early on purpose: without a date the form marks the field. The count of
        // exactly one post further down also shows that this press sent nothing.
        s->saveButton()->click();
        QCOMPARE(s->row("fecha")->error(), QStringLiteral("Requerido"));
        s->lineEdit("fecha")->setText("2024-05-02");
        // Blanks alone are trimmed away, yet estado is still sent as an empty text rather than
        // left out.
        s->lineEdit("estado")->setText("   ");
        for (int i = 0; i < lines; ++i) s->lineas()->agregarButton()->click();
        if (lines > 0) {
            s->lineas()->cantidadEdit(0)->setText("2.5");
            s->lineas()->precioEdit(0)->setText(precio);
            // The total follows the edits at once, before any save, so there is no need to wait
            // here.
            QCOMPARE(s->lineas()->totalLabel()->text(), total);
        }
        s->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/pedidos/store").size(), 1);
        QCOMPARE(QString::fromUtf8(f.posts("/api/pedidos/store")[0].body), body);
        // The toast and the return to the list come after the server's reply, so the toast is
        // awaited and the navigation is checked after it.
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Pedido creado"));
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/pedidos"));
    }

    // Edit: stored lines keep `id` and `producto_id`, a new one has no `id`; removing every
    // line sends no `detalles`.
    void editBodies_data() {
        QTest::addColumn<bool>("removeAll");
        QTest::addColumn<QString>("body");
        QTest::newRow("two stored and a new one")
            << false
            << R"({"fecha":"2024-05-02","estado":"Nuevo","detalles":[{"id":71,"producto_id":3,"cantidad":2.0,"precio":10.0},)"
               R"({"id":72,"producto_id":null,"cantidad":0.0,"precio":5.5},{"producto_id":null,"cantidad":1.0,"precio":0.0}]})";
        QTest::newRow("all removed") << true << R"({"fecha":"2024-05-02","estado":"Nuevo"})";
    }
    void editBodies() {
        QFETCH(bool, removeAll);
        QFETCH(QString, body);
        PedidosFixture f(kPedidosTodo);
        f.backend.onJson("GET", "/api/pedidos/8",
                         Json::parse(R"({"pedido":{"id":8,"fecha":"2024-05-02","estado":"Nuevo","detalles":[
                             {"id":71,"producto_id":3,"cantidad":2,"precio":10},
                             {"id":72,"producto_id":null,"cantidad":null,"precio":5.5}]}})"));
        f.backend.onJson("POST", "/api/pedidos/update/8", {{"ok", true}});
        auto* s = f.open(new EditarPedidosScreen(*f.service, 8));
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->title(), QStringLiteral("Editar Pedido"));
        QCOMPARE(s->lineas()->tituloLabel()->text(), QStringLiteral("Detalles"));
        QCOMPARE(s->lineas()->count(), 2);
        // A null quantity is shown as 0.0, not as an empty field and not as the 1.0 that a new
        // line starts with.
        QCOMPARE(s->lineas()->cantidadEdit(1)->text(), QStringLiteral("0.0"));
        QCOMPARE(s->lineas()->totalLabel()->text(), QStringLiteral("Total estimado: L. 20.00"));
        if (removeAll) {
            // Both presses use index 0, because removing the first line moves the second one up
            // into its place.
            s->lineas()->eliminarButton(0)->click();
            s->lineas()->eliminarButton(0)->click();
        } else {
            s->lineas()->agregarButton()->click();
        }
        s->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/pedidos/update/8").size(), 1);
        QCOMPARE(QString::fromUtf8(f.posts("/api/pedidos/update/8")[0].body), body);
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Pedido actualizado"));
    }

    // A line that is no object fails the load, and the form refuses to save.
    void editLineNotAnObject() {
        PedidosFixture f(kPedidosTodo);
        // The reply is valid JSON and the order itself is readable; only the 3 inside detalles is
        // wrong, and that is enough to fail the load.
        f.backend.onJson("GET", "/api/pedidos/8", Json::parse(R"({"id":8,"fecha":"2024-05-02","detalles":[3]})"));
        auto* s = f.open(new EditarPedidosScreen(*f.service, 8));
        QTRY_VERIFY(!s->isLoading());
        // Only the start of the message is compared, since the rest is the detail of the error.
        QVERIFY(f.lastToast().startsWith(QStringLiteral("Error al cargar: ")));
        // Fills in the required date, so that an empty field cannot be the reason why nothing is
        // sent.
        s->lineEdit("fecha")->setText("2024-05-02");
        // The form whose load failed cannot save: its button is off and a press sends nothing.
        QVERIFY(!s->saveButton()->isEnabled());
        s->saveButton()->click();
        // A request would go out later, and a count of zero is true from the start, so waiting for
        // zero would prove nothing. The fixed pause gives a stray request time to show up.
        QTest::qWait(50);
        QCOMPARE(f.posts("/api/pedidos/update/8").size(), 0);
    }
};

VOK_TEST(PedidosTest)

#include "pedidos_tests.moc"

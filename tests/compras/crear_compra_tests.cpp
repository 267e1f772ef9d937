// The purchase form driven as a user does: lookups, lines and total, the item search,
// the receipt, the checks before sending, the request read back and the error texts.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/honduras_clock.h"
#include "engine/plugin_registry.h"
#include "productos_stock/stock_test_support.h"
#include "screens/compras/buscar_item_compra_dialog.h"
#include "screens/compras/crear_compra_screen.h"
#include "screens/compras/detalle_compra_row.h"
#include "services/compras_service.h"
#include "support/test_registry.h"
#include "widgets/confirm_dialog.h"
#include "widgets/form_field_row.h"

namespace {

// Nearly every check runs through CompraForm, which opens the screen on a fake HTTP backend with
// canned replies, types and clicks on it, and then reads the recorded POSTs, the widgets and the
// toasts. The helpers have an order: header() chooses supplier and branch, and pick() needs that
// branch, because the item search refuses to open without one. A click on guardarButton() returns
// at once, so its effects are waited for with QTRY_ macros, while QCoro::waitFor(_guardar()) runs
// the save to its end. The plugin registry is shared by the whole process, so CompraForm fills it
// on construction and clears it on destruction.
const QString kCompraGet = QStringLiteral("GET");
const QString kCompraStore = QStringLiteral("/api/compras/store");

// Takes the place of the file dialog: openFile() answers at once with the path a test has set and
// keeps the type groups it was given, so the offered extensions can be checked. With no path set
// it answers an empty string.
class CompraFileSelector : public vok::engine::FileSelectorPlugin {
public:
    QString path;
    QList<TypeGroup> groups;
    QString openFile(const QString&, const QList<TypeGroup>& g) override {
        groups = g;
        return path;
    }
    QStringList openFiles(const QString&, const QList<TypeGroup>&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QList<TypeGroup>&) override { return {}; }
    QString directory(const QString&) override { return {}; }
};

// Members are destroyed in reverse order, so compras, which is built on f's client, goes before f.
// The fields screen and files are plain pointers that this struct does not delete itself.
struct CompraForm {
    stock_test::Fixture f;
    std::unique_ptr<ComprasService> compras;
    CrearCompraScreen* screen = nullptr;
    // Owned by the plugin registry after the constructor hands it over; it dangles once the
    // registry is cleared.
    CompraFileSelector* files = nullptr;

    // The company reply, its status and the window width are parameters because they act while the
    // screen loads, before a test could change them.
    explicit CompraForm(const Json& empresa = {{"empresa", {{"actividad_economica", "Comercio"}}}}, int empresaStatus = 200,
                        int width = 1200) {
        // The replies must be in place before the screen is made and opened, since its lookups go
        // out with no further action from the test. Supplier 8 has no name on purpose.
        f.backend.onJson(kCompraGet, QStringLiteral("/api/compras/proveedores"),
                         Json::parse(R"([{"id":7,"nombre":"Distribuidora Sula"},{"id":8}])"));
        f.backend.onJson(kCompraGet, QStringLiteral("/api/productos/foraneas"),
                         {{"sucursales", Json::parse(R"([{"id":3,"nombre":"Centro"}])")}});
        f.backend.onJson(kCompraGet, QStringLiteral("/api/empresa"), empresa, empresaStatus);
        // The first row repeats the search text in its name, so a test can tell which request
        // filled the list: "ab" gives "Harina ab". The second row has a descripcion but no nombre,
        // and the list still has to show it as "Sal".
        f.backend.on(kCompraGet, QStringLiteral("/api/compras/productos"), [](const vok::test::RecordedRequest& req) {
            const QString q = req.queryValue(QStringLiteral("q"));
            Json rows = Json::array({{{"id", 15}, {"nombre", "Harina " + q.toStdString()}}, {{"id", 16}, {"descripcion", "Sal"}}});
            auto r = vok::test::FakeResponse::json(rows);
            if (q == QLatin1String("a")) r.delayMs = 400;  // the first text's reply comes last
            return r;
        });
        // This row has neither name nor description, which makes the form fall back to "Item".
        f.backend.onJson(kCompraGet, QStringLiteral("/api/compras/ingredientes"), Json::parse(R"([{"id":41}])"));
        f.backend.onJson(QStringLiteral("POST"), kCompraStore, {{"id", 90}}, 201);
        auto picker = std::make_unique<CompraFileSelector>();
        // Taken before the move, which leaves picker null.
        files = picker.get();
        vok::engine::PluginRegistry::instance().add(std::move(picker));
        compras = std::make_unique<ComprasService>(*f.client);
        screen = new CrearCompraScreen(*compras);
        f.open(screen, width);
        // A recorded request shows that the company was asked for, not that its reply has been
        // handled; the short wait after it lets the replies reach the screen.
        QTRY_VERIFY(!f.backend.requestsTo(kCompraGet, QStringLiteral("/api/empresa")).isEmpty());
        QTest::qWait(50);
    }
    // Without this the selector would stay registered after the test, next to the one the
    // following CompraForm adds.
    ~CompraForm() { vok::engine::PluginRegistry::instance().clear(); }

    DetalleCompraRow* line(int i) const { return screen->lineas().value(i); }
    // Setting the index in code does not emit activated(), which Qt keeps for a choice by the
    // user, so it is emitted by hand. The value is matched against the item data as text, id 7 as
    // "7". False means that the combo has no such entry, for example because its lookup did not
    // load.
    bool choose(QComboBox* combo, const QString& value) {
        const int i = combo->findData(value);
        if (i < 0) return false;
        combo->setCurrentIndex(i);
        emit combo->activated(i);
        return true;
    }
    // Supplier 7 and branch 3 come from the constructor's replies; the branch is also what later
    // searches send as sucursal_id.
    void header() {
        QVERIFY(choose(screen->proveedorCombo(), QStringLiteral("7")));
        QVERIFY(choose(screen->sucursalCombo(), QStringLiteral("3")));
    }
    // Opens the item search of a line and picks the first entry for `text`.
    bool pick(DetalleCompraRow* row, const QString& text) {
        QTest::mouseClick(row->itemEdit(), Qt::LeftButton);
        BuscarItemCompraDialog* dialog = nullptr;
        // The event loop has to run for the dialog to appear and for replies to arrive, so each
        // stage waits up to qWaitFor's default of five seconds and gives false when it runs out.
        if (!QTest::qWaitFor([&] { return (dialog = screen->findChild<BuscarItemCompraDialog*>()) && dialog->isVisible(); }))
            return false;
        dialog->searchEdit()->setText(text);
        if (!QTest::qWaitFor([&] { return dialog->list()->count() > 0; })) return false;
        dialog->pickRow(0);
        // The line must have no item when pick() is called: with an id already there this wait
        // ends at once and proves nothing about the new choice.
        return QTest::qWaitFor([&] { return !row->itemId().isEmpty(); });
    }
    // Selecting everything first makes the keys replace the old text instead of adding to it. Key
    // clicks also emit textEdited(), as real typing does, which setText() would not.
    void type(QLineEdit* edit, const QString& text) {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Counts purchases that reached the backend, including one that was never answered.
    QList<vok::test::RecordedRequest> stores() const { return f.posts(kCompraStore); }
};

HttpError compraHttpError(HttpError::Kind kind, int status, const Json& body, const QString& message = {}) {
    HttpError e(kind, message);
    e.status = status;
    e.body = body;
    return e;
}

}  // namespace

class CrearCompraTest : public QObject {
    Q_OBJECT
private slots:
    void sendsThePurchaseInOrder() {
        CompraForm c;
        QTemporaryDir dir;
        // The upper-case extension is deliberate: the name must go out unchanged and the content
        // type must still be application/pdf.
        const QString path = dir.filePath(QStringLiteral("factura.PDF"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 recibo");
        // Closing flushes the buffered bytes, so the whole receipt is on disk before the form
        // reads it by path.
        file.close();
        c.files->path = path;
        c.header();
        c.screen->comprobanteButton()->click();
        QCOMPARE(c.screen->comprobanteButton()->text(), QStringLiteral("factura.PDF"));
        QCOMPARE(c.files->groups.first().extensions, (QStringList{"pdf", "jpg", "jpeg", "png"}));
        QVERIFY(c.pick(c.line(0), QStringLiteral("h")));
        c.type(c.line(0)->cantidadEdit(), QStringLiteral("2"));
        c.type(c.line(0)->precioEdit(), QStringLiteral("10.5"));
        // 2 × 10.5 = 21, shown with two decimals; the same text goes out as the total part below.
        QCOMPARE(c.screen->totalEdit()->text(), QStringLiteral("21.00"));
        c.screen->guardarButton()->click();
        QTRY_COMPARE(c.stores().size(), 1);
        const auto req = c.stores().first();
        // The list is compared in order, so moving a part in the request fails here even if its
        // content is right.
        QCOMPARE(req.partNames(), (QStringList{"proveedor_id", "sucursal_id", "fecha", "total", "detalles", "comprobante"}));
        QCOMPARE(req.partText(QStringLiteral("proveedor_id")), QStringLiteral("7"));
        // The expected day comes from the Honduras clock, because the machine's own date can
        // differ from it around midnight or in another time zone.
        QCOMPARE(req.partText(QStringLiteral("fecha")), HondurasClock::today().toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(req.partText(QStringLiteral("total")), QStringLiteral("21.00"));
        // Compared as text, which pins the key order and the number forms: the id is a whole
        // number, while quantity and price are floating, so 2 is written 2.0.
        QCOMPARE(req.partText(QStringLiteral("detalles")), QStringLiteral(R"([{"producto_id":15,"cantidad":2.0,"precio":10.5}])"));
        QCOMPARE(req.part(QStringLiteral("comprobante"))->fileName, QStringLiteral("factura.PDF"));
        QCOMPARE(req.part(QStringLiteral("comprobante"))->contentType, QStringLiteral("application/pdf"));
        QTRY_COMPARE(c.f.nav.gone, QStringList{"/compras"});
        QVERIFY(c.f.toasts->has(QStringLiteral("Compra registrada")));
    }

    void linesKeepTheTotal() {
        CompraForm c;
        c.header();
        QVERIFY(c.pick(c.line(0), QStringLiteral("h")));
        c.type(c.line(0)->cantidadEdit(), QStringLiteral("2"));
        c.type(c.line(0)->precioEdit(), QStringLiteral("3.5"));
        QCOMPARE(c.line(0)->subtotalLabel()->text(), QStringLiteral("Subtotal: 7.00"));
        QCOMPARE(c.screen->totalEdit()->text(), QStringLiteral("7.00"));
        // A product of doubles is shown in cents, never with its binary noise.
        c.type(c.line(0)->cantidadEdit(), QStringLiteral("3"));
        // In doubles 3 × 0.1 gives 0.30000000000000004, which has to show as 0.30.
        c.type(c.line(0)->precioEdit(), QStringLiteral("0.10"));
        QCOMPARE(c.line(0)->subtotalLabel()->text(), QStringLiteral("Subtotal: 0.30"));
        QCOMPARE(c.screen->totalEdit()->text(), QStringLiteral("0.30"));
        // Back to 2 × 3.5, so that the later checks can expect 7.00 from this line.
        c.type(c.line(0)->cantidadEdit(), QStringLiteral("2"));
        c.type(c.line(0)->precioEdit(), QStringLiteral("3.5"));
        // A typed total is sent as typed while no line changes.
        c.type(c.screen->totalEdit(), QStringLiteral("999"));
        QCoro::waitFor(c.screen->_guardar());
        QTRY_COMPARE(c.stores().size(), 1);
        QCOMPARE(c.stores().first().partText(QStringLiteral("total")), QStringLiteral("999"));
        // Typed again so that the next line change is seen to overwrite it: the total goes from
        // 999 to 7.00.
        c.type(c.screen->totalEdit(), QStringLiteral("999"));
        // A second line with a decimal comma counts 0 and fails its check.
        c.screen->agregarButton()->click();
        QVERIFY(c.pick(c.line(1), QStringLiteral("s")));
        c.type(c.line(1)->cantidadEdit(), QStringLiteral("1,5"));
        c.type(c.line(1)->precioEdit(), QStringLiteral("4"));
        // "1,5" does not read as a number, so the second line adds 0 × 4 = 0 to the first line's
        // 7.00.
        QCOMPARE(c.screen->totalEdit()->text(), QStringLiteral("7.00"));
        QCoro::waitFor(c.screen->_guardar());
        QCOMPARE(c.line(1)->cantidadRow()->error(), QStringLiteral("Inválido"));
        // Still the one purchase stored earlier; the refused save sent nothing.
        QCOMPARE(c.stores().size(), 1);
        // Price 0 passes, quantity 0 fails.
        c.type(c.line(1)->cantidadEdit(), QStringLiteral("0"));
        c.type(c.line(1)->precioEdit(), QStringLiteral("0"));
        QCoro::waitFor(c.screen->_guardar());
        QCOMPARE(c.line(1)->cantidadRow()->error(), QStringLiteral("Inválido"));
        QCOMPARE(c.line(1)->precioRow()->error(), QString());
        // Removing a line recomputes.
        c.line(1)->eliminarButton()->click();
        QTRY_COMPARE(c.screen->lineas().size(), 1);
        QCOMPARE(c.screen->totalEdit()->text(), QStringLiteral("7.00"));
    }

    // The total follows the one cents rule the detail screen shows: 1 × 2.675 is 2.68.
    void totalRoundsByTheCentsRule() {
        CompraForm c;
        c.header();
        QVERIFY(c.pick(c.line(0), QStringLiteral("h")));
        c.type(c.line(0)->cantidadEdit(), QStringLiteral("1"));
        // The double nearest to 2.675 lies slightly below it, so plain rounding of the binary
        // value would give 2.67. The expected 2.68 comes from rounding the decimal number as it
        // was typed.
        c.type(c.line(0)->precioEdit(), QStringLiteral("2.675"));
        QCOMPARE(c.screen->totalEdit()->text(), QStringLiteral("2.68"));
    }

    // A line whose item id does not read as a whole number is refused, with the line named.
    void lineWithoutAUsableItemIdIsRefused() {
        CompraForm c;
        c.header();
        // Set directly, since the search replies hold numeric ids only. The id is not empty, so
        // the line is not reported as "Requerido" but by a toast that counts lines from 1.
        c.line(0)->setItem(QStringLiteral("abc"), QStringLiteral("Harina"));
        c.type(c.line(0)->cantidadEdit(), QStringLiteral("1"));
        c.type(c.line(0)->precioEdit(), QStringLiteral("2"));
        QCoro::waitFor(c.screen->_guardar());
        QTRY_COMPARE(c.f.toasts->last(), QStringLiteral("El detalle 1 (Harina) no tiene un item válido"));
        QVERIFY(c.stores().isEmpty());
    }

    // Goes through the refusals in the order a user meets them, mending one before trying the
    // next: no supplier, no branch for the search, no item, and no lines at all.
    void refusesBeforeSending() {
        CompraForm c;
        QCoro::waitFor(c.screen->_guardar());
        QCOMPARE(c.screen->proveedorMessage()->text(), QStringLiteral("Requerido"));
        // isVisibleTo() asks whether the message would show along with the screen, so the result
        // does not depend on the state of the window itself.
        QVERIFY(c.screen->proveedorMessage()->isVisibleTo(c.screen));
        QTRY_COMPARE(c.f.toasts->last(), QStringLiteral("Complete los campos obligatorios"));
        // An item search before the branch.
        QTest::mouseClick(c.line(0)->itemEdit(), Qt::LeftButton);
        QTRY_COMPARE(c.f.toasts->last(), QStringLiteral("Seleccione primero la sucursal"));
        QVERIFY(!c.screen->findChild<BuscarItemCompraDialog*>());
        c.header();
        // Choosing a supplier takes the message away at once, without waiting for another save.
        QVERIFY(!c.screen->proveedorMessage()->isVisibleTo(c.screen));
        QCoro::waitFor(c.screen->_guardar());
        QCOMPARE(c.line(0)->itemRow()->error(), QStringLiteral("Requerido"));
        c.line(0)->eliminarButton()->click();
        // Even the last line can be removed, so an empty list has to be caught by the save.
        QTRY_COMPARE(c.screen->lineas().size(), 0);
        QCoro::waitFor(c.screen->_guardar());
        QTRY_COMPARE(c.f.toasts->last(), QStringLiteral("Agregue al menos un detalle válido"));
        QVERIFY(c.stores().isEmpty());
    }

    void kindsAndSearch() {
        // The company comes under "data" instead of "empresa" here, and its activity has spaces
        // around it; it must still count as a restaurant and offer the second kind.
        CompraForm c(Json{{"data", {{"actividad_economica", "  Restaurante "}}}});
        c.header();
        DetalleCompraRow* row = c.line(0);
        QCOMPARE(row->tipoCombo()->count(), 2);
        QVERIFY(c.pick(row, QStringLiteral("h")));
        // A new kind empties the item: a product id must not go as an ingredient.
        row->tipoCombo()->setCurrentIndex(1);
        emit row->tipoCombo()->activated(1);
        QCOMPARE(row->tipo(), QStringLiteral("Ingrediente"));
        QVERIFY(row->itemId().isEmpty());
        QCOMPARE(row->itemEdit()->placeholderText(), QStringLiteral("Seleccione Ingrediente"));
        // Works again on the same line because the change of kind has emptied its item id.
        QVERIFY(c.pick(row, QStringLiteral("queso")));
        QCOMPARE(row->itemNombre(), QStringLiteral("Item"));
        // Quantity and price were not touched, so the line carries its starting values 1 and 0,
        // and the kind decides that the key is ingrediente_id.
        QCOMPARE(row->toMap(), Json::parse(R"({"ingrediente_id":41,"cantidad":1.0,"precio":0.0})"));
        QCOMPARE(c.f.backend.requestsTo(kCompraGet, QStringLiteral("/api/compras/ingredientes")).last().rawQuery,
                 QStringLiteral("sucursal_id=3&q=queso"));
    }

    void latestSearchReplyWins() {
        CompraForm c;
        c.header();
        QTest::mouseClick(c.line(0)->itemEdit(), Qt::LeftButton);
        BuscarItemCompraDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = c.screen->findChild<BuscarItemCompraDialog*>()));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Buscar Producto"));
        dialog->searchEdit()->setText(QStringLiteral("a"));
        dialog->searchEdit()->setText(QStringLiteral("ab"));
        QTRY_COMPARE(dialog->list()->count(), 2);
        // The fixture holds back the reply for exactly "a" by 400 ms, so 600 ms outlasts it. If
        // that late reply were taken, the first row would read "Harina a".
        QTest::qWait(600);  // the reply for "a" has come by now
        QCOMPARE(dialog->list()->item(0)->text(), QStringLiteral("Harina ab"));
        QCOMPARE(dialog->list()->item(1)->text(), QStringLiteral("Sal"));
        dialog->cerrarButton()->click();
        QTRY_VERIFY(!c.screen->findChild<BuscarItemCompraDialog*>());
        // Closing the search without a pick leaves the line without an item.
        QVERIFY(c.line(0)->itemId().isEmpty());
    }

    void failedCompanyReadSetsNothing() {
        CompraForm c(Json::object(), 500);
        QTRY_VERIFY(c.f.toasts->hasError(QStringLiteral("El servidor respondió con el estado HTTP 500.")));
        // The supplier and branch replies were good, yet both combos stay empty: one failed read
        // keeps the results of the others from being set. The kind combo keeps a single entry.
        QCOMPARE(c.screen->proveedorCombo()->count(), 0);
        QCOMPARE(c.screen->sucursalCombo()->count(), 0);
        QCOMPARE(c.line(0)->tipoCombo()->count(), 1);
    }

    void failedSaveKeepsTheForm() {
        CompraForm c;
        // Set after the fixture was built, so this 422 answers in place of its 201.
        c.f.backend.onJson(QStringLiteral("POST"), kCompraStore, {{"errors", {{"proveedor_id", {"No existe"}}}}}, 422);
        c.header();
        QVERIFY(c.pick(c.line(0), QStringLiteral("h")));
        // Quantity and price stay at 1 and 0, which pass the checks, so the request does go out
        // and the refusal comes from the server.
        QCoro::waitFor(c.screen->_guardar());
        QTRY_COMPARE(c.f.toasts->last(), QStringLiteral("Proveedor: No existe"));
        QVERIFY(!c.screen->showsBusy());
        QVERIFY(c.f.nav.gone.isEmpty());
        QCOMPARE(c.line(0)->itemId(), QStringLiteral("15"));
    }

    // A purchase whose reply never came may have been stored: told so, the form kept, and
    // "Guardar" asks before it stores it once more.
    void unansweredPurchaseAsksBeforeStoringAgain() {
        CompraForm c;
        // Short time-outs make the client give up well within the five seconds that the QTRY_
        // macros wait.
        c.f.client->setTimeouts({2000, 2000, 300});
        c.f.backend.setNeverAnswer(QStringLiteral("POST"), kCompraStore);
        c.header();
        QVERIFY(c.pick(c.line(0), QStringLiteral("h")));
        c.screen->guardarButton()->click();
        QTRY_COMPARE(c.f.toasts->last(), QStringLiteral("No se recibió respuesta: la operación pudo haberse registrado. "
                                                        "Revise la lista de compras antes de enviarla de nuevo."));
        QTRY_VERIFY(!c.screen->showsBusy());
        QVERIFY(c.f.nav.gone.isEmpty());
        QCOMPARE(c.line(0)->itemId(), QStringLiteral("15"));

        c.screen->guardarButton()->click();
        ConfirmDialog* ask = stock_test::openDialog<ConfirmDialog>(c.screen);
        QVERIFY(ask);
        ask->cancelButton()->click();
        // The old dialog must be gone before the next is looked for, or the search among the
        // screen's children could find it again.
        QTRY_VERIFY(!c.screen->findChild<ConfirmDialog*>());
        // The one recorded purchase is the unanswered one; cancelling sent nothing.
        QCOMPARE(c.stores().size(), 1);

        // Lifts the missing answer, so the fixture's 201 applies again. The cancelled question has
        // not settled the doubt, and the next click must ask once more.
        c.f.backend.clearOverrides();
        c.screen->guardarButton()->click();
        ask = stock_test::openDialog<ConfirmDialog>(c.screen);
        QVERIFY(ask);
        ask->confirmButton()->click();
        QTRY_COMPARE(c.f.nav.gone, QStringList{"/compras"});
        // The unanswered purchase and the confirmed one.
        QCOMPARE(c.stores().size(), 2);
    }

    void friendlyErrors_data() {
        QTest::addColumn<int>("kind");  // HttpError::Kind, or -1 for another failure
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        const int bad = int(HttpError::Kind::BadResponse);
        // Just one message is shown, with its field's label: "x", not "y" or the "z" of the other
        // field.
        QTest::newRow("422 details first") << bad << 422 << Json{{"errors", {{"detalles", {"x", "y"}}, {"total", {"z"}}}}}
                                           << "" << "Detalles: x";
        // An empty errors object counts as no errors, so the message is used, with its outer
        // spaces cut.
        QTest::newRow("422 empty errors, message") << bad << 422 << Json{{"errors", Json::object()}, {"message", " Datos "}}
                                                   << "" << "Datos";
        // A key without a label of its own is shown as it came.
        QTest::newRow("422 other key") << bad << 422 << Json{{"errors", {{"otro", {"m"}}}}} << "" << "otro: m";
        // The blank entry is passed over, and the next field may hold plain text instead of a
        // list.
        QTest::newRow("422 text entry after a blank") << bad << 422 << Json{{"errors", {{"a", {" "}}, {"fecha", "Mala"}}}}
                                                      << "" << "Fecha: Mala";
        QTest::newRow("422 nothing: the layer's text")
            << bad << 422 << Json::object() << "El servidor respondió con el estado HTTP 422."
            << "El servidor respondió con el estado HTTP 422.";
        // The server's own "x" is ignored for this status; the fixed text wins.
        QTest::newRow("401") << bad << 401 << Json{{"message", "x"}} << "" << "No autorizado. Inicie sesión nuevamente.";
        QTest::newRow("403") << bad << 403 << Json() << "" << "No tiene permisos para realizar esta acción.";
        QTest::newRow("time-out") << int(HttpError::Kind::ReceiveTimeout) << 0 << Json() << "x"
                                  << "Tiempo de espera agotado. Verifique su conexión.";
        QTest::newRow("refused") << int(HttpError::Kind::ConnectionError) << 0 << Json() << "Connection refused"
                                 << "No se pudo conectar al servidor. Verifique su conexión.";
        // A message of spaces counts as none, which leaves the caller's fallback text.
        QTest::newRow("nothing at all") << int(HttpError::Kind::Unknown) << 0 << Json() << " " << "Error al guardar";
        QTest::newRow("another failure") << -1 << 0 << Json() << "Archivo ilegible" << "Archivo ilegible";
    }
    void friendlyErrors() {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(Json, body);
        QFETCH(QString, message);
        QFETCH(QString, expected);
        const QString fb = QStringLiteral("Error al guardar");
        // No HttpError::Kind stands for this case, so -1 selects a plain runtime_error, whose own
        // text must come through.
        if (kind < 0) {
            QCOMPARE(CrearCompraScreen::_friendlyError(std::runtime_error(message.toStdString()), fb), expected);
            return;
        }
        QCOMPARE(CrearCompraScreen::_friendlyError(compraHttpError(HttpError::Kind(kind), status, body, message), fb),
                 expected);
    }

    void layoutFollowsTheWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        // The two widths lie on either side of the point where the layout changes; neither is
        // meant to be that point.
        QTest::newRow("wide") << 1200 << true;
        QTest::newRow("narrow") << 820 << false;
    }
    void layoutFollowsTheWidth() {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        CompraForm c(Json{{"empresa", Json::object()}}, 200, width);
        QTRY_COMPARE(c.screen->sideBySide(), sideBySide);
    }
};
VOK_TEST(CrearCompraTest)

#include "crear_compra_tests.moc"

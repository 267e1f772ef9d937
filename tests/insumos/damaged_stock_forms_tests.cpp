/*
 * Drives two forms through their widgets: one takes a product into damaged stock, the other
 * decides whether it is recovered or discarded. IngresoRun and ResolverRun each bundle a fixture,
 * a service over its client and the screen. Replies are registered before the action that asks for
 * them, then the screen is opened, filled in and saved. Outcomes are read from three places: the
 * request bodies the backend received, the toasts shown and the list of places navigated to.
 */
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "productos_stock/stock_test_support.h"
#include "screens/damaged_stock/crear_damaged_stock_screen.h"
#include "screens/damaged_stock/resolver_damaged_stock_screen.h"
#include "services/damaged_stock_service.h"
#include "support/test_registry.h"
#include "widgets/form_field_row.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// Serves the resolve form's loads as well, despite the name.
const QString kGetIngreso = QStringLiteral("GET");
const QString kBuscarProductos = QStringLiteral("/api/damaged-stock/productos");
const QString kIngresar = QStringLiteral("/api/damaged-stock/ingresar");

// Builds one search result. The stock is taken as Json so that tests can pass a number, a text or
// null.
Json entradaIngreso(int id, const Json& existencias, const Json& extra = Json::object()) {
    Json e = {{"id", id}, {"nombre", "Café"}, {"existencias", existencias}, {"codigo_barra", ""}};
    // Runs last, so a key in extra replaces the default: {"id": "x"} takes the place of the
    // integer id.
    for (auto it = extra.begin(); it != extra.end(); ++it) e[it.key()] = it.value();
    return e;
}

// Sets up the intake form. The fixture is declared before the service, so the client exists when
// the service is built and is destroyed after it.
struct IngresoRun {
    stock_test::Fixture f;
    std::unique_ptr<DamagedStockService> service;
    CrearDamagedStockScreen* screen = nullptr;
    // Tells open() what to wait for: with no branches there will never be a chosen one, and
    // polling for it would time out.
    bool conSucursales = false;
    explicit IngresoRun(const Json& sucursales = Json::array({{{"id", 3}, {"nombre", "Centro"}},
                                                              {{"id", 4}, {"nombre", "Norte"}}}))
        : conSucursales(!sucursales.empty()) {
        service = std::make_unique<DamagedStockService>(*f.client);
        // Registered in the constructor because the form asks for its branches as soon as it
        // opens.
        f.backend.onJson(kGetIngreso, QStringLiteral("/api/productos/foraneas"), {{"sucursales", sucursales}});
    }
    void open() {
        screen = new CrearDamagedStockScreen(*service);
        f.open(screen, 1000);
        QTRY_VERIFY(!f.backend.requestsTo(kGetIngreso, QStringLiteral("/api/productos/foraneas")).isEmpty());
        // The search opens once a branch is chosen: wait for the branches, not for a time.
        if (conSucursales) QTRY_VERIFY(screen->sucursalId().has_value());
        else QTest::qWait(50);
    }
    // Goes the user's way to a selection: type, wait for the result, pick it. Needs open() first,
    // and replaces any earlier search reply.
    void select(const Json& entry) {
        f.backend.onJson(kGetIngreso, kBuscarProductos, Json::array({entry}));
        // Two letters are enough to start a search; a single one sends nothing.
        screen->searchField()->setText(QStringLiteral("ca"));
        QTRY_COMPARE(screen->resultsList()->count(), 1);
        QListWidgetItem* item = screen->resultsList()->item(0);
        // The signal is emitted directly, so the pick does not depend on where the row is drawn.
        emit screen->resultsList()->itemClicked(item);
        QTRY_VERIFY(screen->seleccion().has_value());
    }
    QList<RecordedRequest> searches() const { return f.backend.requestsTo(kGetIngreso, kBuscarProductos); }
};

// Sets up the resolve form. The record is registered under its id before the screen is built,
// because the screen loads it on its own.
struct ResolverRun {
    stock_test::Fixture f;
    std::unique_ptr<DamagedStockService> service;
    ResolverDamagedStockScreen* screen = nullptr;
    ResolverRun() { service = std::make_unique<DamagedStockService>(*f.client); }
    void open(const QString& id, const Json& record) {
        f.backend.onJson(kGetIngreso, QStringLiteral("/api/damaged-stock/") + id, record);
        screen = new ResolverDamagedStockScreen(*service, id);
        f.open(screen, 1000);
    }
};

// A pending record with notes and no branch. Its notes are what the form starts with, and its UTC
// time lets a test check the conversion to Honduras time.
Json registroResolver() {
    return {{"id", 9}, {"item_type", "PRODUCTO"}, {"cantidad", 3}, {"etapa", "EN_RECLAMO"}, {"resultado", "PENDIENTE"},
            {"notas", "caja mojada"}, {"item_nombre", "Café"}, {"created_at", "2025-03-01T10:00:00Z"}};
}

}  // namespace

// Covers the intake form: checks on the quantity, branch and product search, the selection, and
// what each kind of server answer does to the form.
class CrearDamagedStockTest : public QObject {
    Q_OBJECT
private slots:
    // The rows follow the order of the checks: blank first, then not above zero, then above the
    // stock. An empty message means the quantity is accepted.
    void quantityChecksInOrder_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("stock");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank") << "  " << 5.0 << "Requerido";
        // A decimal comma is not read as 1.5; the text ends in the same message as zero.
        QTest::newRow("comma") << "1,5" << 5.0 << "Debe ser mayor a 0";
        QTest::newRow("zero") << "0" << 5.0 << "Debe ser mayor a 0";
        // The limit is inclusive: 5 of 5 may be taken, 5.01 may not.
        QTest::newRow("equal to stock") << "5" << 5.0 << "";
        QTest::newRow("above stock") << "5.01" << 5.0 << "Excede las existencias disponibles (5.00)";
        // A stock of -1 gets no special treatment: 1 is greater than -1, so the quantity is
        // refused, with -1.00 in the message.
        QTest::newRow("unlimited refuses all") << "1" << -1.0 << "Excede las existencias disponibles (-1.00)";
    }
    void quantityChecksInOrder() {
        QFETCH(QString, text);
        QFETCH(double, stock);
        QFETCH(QString, message);
        QCOMPARE(CrearDamagedStockScreen::validarCantidad(text, stock), message);
    }

    void firstBranchChosenAndOnlyIntegerIdsOffered() {
        // The entry with id "x" comes first in the reply, yet the list must start with Centro, and
        // only two of the four entries are offered.
        IngresoRun run(Json::array({{{"id", "x"}, {"nombre", "Rota"}}, {{"id", 3}, {"nombre", "Centro"}},
                                    {{"id", 2.0}, {"nombre", "Real"}}, {{"id", "7"}, {"nombre", "Texto"}}}));
        run.open();
        QTRY_COMPARE(run.screen->sucursalCombo()->count(), 2);
        QCOMPARE(run.screen->sucursalCombo()->itemText(0), QStringLiteral("Centro"));
        QCOMPARE(run.screen->sucursalId(), std::optional<qint64>(3));
        // The search field belongs to a chosen branch, so it must be visible once the first one
        // has been picked automatically.
        QVERIFY(run.screen->searchField()->isVisibleTo(run.screen));
        QCOMPARE(run.screen->searchLabel()->text(), QStringLiteral("Buscar Producto"));
    }

    void shortSearchesSendNothingAndLatestReplyWins() {
        IngresoRun run;
        run.open();
        run.screen->searchField()->setText(QStringLiteral("a"));
        // Two characters long but blank, so the minimum length has to be counted on the trimmed
        // text.
        run.screen->searchField()->setText(QStringLiteral("  "));
        QTest::qWait(150);
        QCOMPARE(run.searches().size(), 0);
        // Answers the older search, " ca", 300 ms late and the newer one, " caf", at once, so the
        // replies arrive in the opposite order to the requests.
        run.f.backend.on(kGetIngreso, kBuscarProductos, [](const RecordedRequest& req) {
            const bool viejo = req.queryValue(QStringLiteral("q")) == QLatin1String(" ca");
            FakeResponse r = FakeResponse::json(Json::array({entradaIngreso(viejo ? 1 : 2, 5)}));
            if (viejo) r.delayMs = 300;
            return r;
        });
        run.screen->searchField()->setText(QStringLiteral(" ca"));
        // Set straight after the first text, with no event loop turn between. Both searches must
        // still go out, as the count of two shows.
        run.screen->searchField()->setText(QStringLiteral(" caf"));
        QTRY_COMPARE(run.searches().size(), 2);
        // The text is trimmed for the length check only; the leading space is sent, encoded as
        // %20.
        QCOMPARE(run.searches().first().rawQuery, QStringLiteral("sucursal_id=3&q=%20ca"));
        QTRY_COMPARE(run.screen->resultsList()->count(), 1);
        // Longer than the 300 ms delay, so the list is counted again after the older reply has
        // come in.
        QTest::qWait(450);
        QCOMPARE(run.screen->resultsList()->count(), 1);
        QVERIFY(run.screen->resultsList()->item(0)->text().startsWith(QStringLiteral("Café\n")));
        // Dropping below two letters empties the list at once, without polling and without waiting
        // for a reply.
        run.screen->searchField()->setText(QStringLiteral("c"));
        QCOMPARE(run.screen->resultsList()->count(), 0);
    }

    void searchEntriesTellSupplierStockAndCode_data() {
        QTest::addColumn<Json>("entry");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("no supplier") << entradaIngreso(1, 5) << "Proveedor: Sin proveedor\nStock: 5";
        // A stock sent as text is shown like a number, and the code part appears only when there
        // is a barcode.
        QTest::newRow("named") << entradaIngreso(1, "2.5", {{"proveedor_nombre", "Lempira"}, {"codigo_barra", "77"}})
                               << "Proveedor: Lempira\nStock: 2.5 | Código: 77";
        // The supplier's name can also sit inside a nested object. The null stock here stands for
        // an absent key.
        QTest::newRow("nested") << entradaIngreso(1, Json(), {{"proveedor", {{"nombre", "Copán"}}}})
                                << "Proveedor: Copán\nStock: 0";
    }
    void searchEntriesTellSupplierStockAndCode() {
        QFETCH(Json, entry);
        QFETCH(QString, subtitle);
        // Turns that null into a really missing key, which must be shown as a stock of 0.
        if (entry["existencias"].is_null()) entry.erase("existencias");
        QCOMPARE(CrearDamagedStockScreen::subtituloResultado(entry), subtitle);
    }

    void selectionCardAndBranchChangeClearsIt() {
        IngresoRun run;
        run.open();
        // A stock that is no number counts as zero, which the card shows with two decimals.
        run.select(entradaIngreso(12, "abc"));
        QVERIFY(run.screen->seleccionCard()->isVisibleTo(run.screen));
        QCOMPARE(run.screen->seleccionExistencias()->text(), QStringLiteral("Existencias: 0.00"));
        QCOMPARE(run.screen->seleccionProveedor()->text(), QStringLiteral("Proveedor: Sin proveedor"));
        // Picking a result clears the search text and the list, leaving only the card.
        QVERIFY(run.screen->searchField()->text().isEmpty());
        QCOMPARE(run.screen->resultsList()->count(), 0);
        // Moves to the second branch, Norte. The selection and its stock came from a search in the
        // first one, so they must not survive the change.
        run.screen->sucursalCombo()->setCurrentIndex(1);
        QVERIFY(!run.screen->seleccion());
        QVERIFY(!run.screen->seleccionCard()->isVisibleTo(run.screen));
        run.screen->cantidadField()->setText(QStringLiteral("1"));
        // Calls the save step directly. With a quantity filled in, the missing selection is the
        // only reason left to refuse.
        run.screen->_guardar();
        QTRY_VERIFY(run.f.toasts->hasError(QStringLiteral("Debe seleccionar un item")));
        QVERIFY(run.f.posts(kIngresar).isEmpty());
    }

    void itemWithoutUsableIdIsRefused() {
        IngresoRun run;
        run.open();
        // Such an entry can still be selected; it is the save that refuses it, naming the item and
        // sending nothing.
        run.select(entradaIngreso(12, 5, {{"id", "x"}}));
        run.screen->cantidadField()->setText(QStringLiteral("1"));
        run.screen->guardarButton()->click();
        QTRY_VERIFY(run.f.toasts->hasError(
            QStringLiteral("El item \"Café\" no tiene un identificador válido; búsquelo de nuevo")));
        QVERIFY(run.f.posts(kIngresar).isEmpty());
    }

    void bodyInKeyOrderAndSuccessGoesBack() {
        IngresoRun run;
        run.open();
        run.select(entradaIngreso(12, 5));
        run.f.backend.onJson(QStringLiteral("POST"), kIngresar, {{"message", "Ingresado"}}, 201);
        run.screen->cantidadField()->setText(QStringLiteral("5"));
        run.screen->guardarButton()->click();
        QTRY_COMPARE(run.f.posts(kIngresar).size(), 1);
        // Compared byte for byte, so key order matters. The typed "5" travels as 5.0, the branch
        // is the one chosen automatically, and untouched notes are sent as an empty text.
        QCOMPARE(run.f.posts(kIngresar).first().body,
                 QByteArray(R"({"item_id":12,"item_type":"PRODUCTO","cantidad":5.0,"sucursal_id":3,)"
                            R"("etapa":"RECIBIDO","resultado":"PENDIENTE","notas":""})"));
        // The false marks a toast that is not an error. The server's own message is shown when it
        // sends one.
        QTRY_VERIFY(run.f.toasts->seen.contains({false, QStringLiteral("Ingresado")}));
        QCOMPARE(run.f.nav.gone, QStringList{QStringLiteral("/damaged-stock")});
    }

    // Any 2xx has moved the stock: an empty or unreadable body still closes the form, so a
    // second press cannot quarantine the units again.
    void anySuccessStatusClosesTheForm_data() {
        QTest::addColumn<int>("kind");
        // The number is both the row's kind and the reply's status: 200 carries plain text that is
        // not JSON, the other two have no body.
        QTest::newRow("empty 201") << 201;
        QTest::newRow("empty 204") << 204;
        QTest::newRow("text 200") << 200;
    }
    void anySuccessStatusClosesTheForm() {
        QFETCH(int, kind);
        IngresoRun run;
        run.open();
        run.select(entradaIngreso(12, 5));
        run.f.backend.on(QStringLiteral("POST"), kIngresar, [kind](const RecordedRequest&) {
            return kind == 200 ? FakeResponse::text("ok", 200) : FakeResponse::empty(kind);
        });
        run.screen->cantidadField()->setText(QStringLiteral("2"));
        run.screen->guardarButton()->click();
        QTRY_COMPARE(run.f.nav.gone, QStringList{QStringLiteral("/damaged-stock")});
        // With no readable message in the reply, the form falls back to its own text.
        QVERIFY(run.f.toasts->seen.contains({false, QStringLiteral("Item ingresado a inventario dañado correctamente")}));
        QVERIFY(!run.f.toasts->hasAnyError());
        QCOMPARE(run.f.posts(kIngresar).size(), 1);
    }

    // A refusal keeps the form filled and is told as an error.
    void refusalKeepsTheForm_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QString>("toast");
        QTest::newRow("422 with message") << 422 << Json{{"message", "Sin existencias"}}
                                          << "Error al guardar: Sin existencias";
        // Without a message from the server, the text is built from the status code.
        QTest::newRow("409 bare") << 409 << Json::object() << "Error al guardar: Solicitud rechazada (409)";
    }
    void refusalKeepsTheForm() {
        QFETCH(int, status);
        QFETCH(Json, reply);
        QFETCH(QString, toast);
        IngresoRun run;
        run.open();
        run.select(entradaIngreso(12, 5));
        run.f.backend.onJson(QStringLiteral("POST"), kIngresar, reply, status);
        run.screen->cantidadField()->setText(QStringLiteral("2"));
        run.screen->notasField()->setPlainText(QStringLiteral("roto"));
        run.screen->guardarButton()->click();
        QTRY_VERIFY(run.f.toasts->hasError(toast));
        // Polled on its own, because the toast may appear before the form leaves its saving state.
        QTRY_VERIFY(!run.screen->isSaving());
        QVERIFY(run.f.nav.gone.isEmpty());
        QCOMPARE(run.screen->cantidadField()->text(), QStringLiteral("2"));
        QCOMPARE(run.screen->notasField()->toPlainText(), QStringLiteral("roto"));
        // Everything needed for another try is still there: quantity, notes and the selected
        // product.
        QVERIFY(run.screen->seleccion().has_value());
    }

    void closingMidSaveChangesNothing() {
        IngresoRun run;
        run.open();
        run.select(entradaIngreso(12, 5));
        // Holds the reply back for 300 ms, which leaves time to destroy the screen while the save
        // is under way.
        run.f.backend.setDelay(QStringLiteral("POST"), kIngresar, 300);
        run.screen->cantidadField()->setText(QStringLiteral("1"));
        run.screen->guardarButton()->click();
        QTRY_VERIFY(run.screen->isSaving());
        delete run.screen;
        // Keeps the run from holding a pointer to the deleted screen.
        run.screen = nullptr;
        // Outlasts the delayed reply. When it arrives, the code that waited for it must neither
        // touch the deleted screen nor navigate.
        QTest::qWait(500);
        QVERIFY(run.f.nav.gone.isEmpty());
    }
};

// Covers the resolve form, which loads one record, starts on recovery and must send the chosen
// result together with the notes.
class ResolverDamagedStockTest : public QObject {
    Q_OBJECT
private slots:
    void resultDrivesBoxAndButtonAtOnce() {
        ResolverRun run;
        run.open(QStringLiteral("9"), registroResolver());
        QTRY_VERIFY(!run.screen->isLoading());
        QCOMPARE(run.screen->titleLabel()->text(), QStringLiteral("Resolver Item #9"));
        // The first result is already chosen after the load, and the record's quantity of 3 is
        // written as 3.00.
        QVERIFY(run.screen->consecuenciasText()->text().contains(
            QStringLiteral("✓ La cantidad (3.00) se SUMARÁ al stock disponible.")));
        QCOMPARE(run.screen->guardarButton()->text(), QStringLiteral("Recuperar"));
        QVERIFY(run.screen->infoTexts().contains(QStringLiteral("01/03/2025 04:00")));  // 10:00Z in Honduras
        // Index 1 is the discard choice. Everything below is compared without polling, so text,
        // box and button must change within this call.
        run.screen->resultadoCombo()->setCurrentIndex(1);
        QCOMPARE(run.screen->consecuenciasText()->text(),
                 ResolverDamagedStockScreen::lineasResultado(QStringLiteral("DESECHADO"), 3).join(QLatin1Char('\n')));
        QVERIFY(run.screen->consecuenciasText()->text().startsWith(QStringLiteral("✗ El item se marcará")));
        // Box and button carry the result and the colour as dynamic properties, so the test can
        // read them without looking at pixels.
        QCOMPARE(run.screen->consecuenciasBox()->property("resultado").toString(), QStringLiteral("DESECHADO"));
        QCOMPARE(run.screen->guardarButton()->text(), QStringLiteral("Desechar"));
        QCOMPARE(run.screen->guardarButton()->property("color").toString(), QStringLiteral("#F44336"));
        // Changing the choice is only a preview; nothing is sent until the button is pressed.
        QVERIFY(run.f.posts(QStringLiteral("/api/damaged-stock/resolver/9")).isEmpty());
    }

    void notesGoAgainOrCleared_data() {
        QTest::addColumn<bool>("clear");
        QTest::addColumn<QByteArray>("body");
        // Notes that nobody touched go back as they were loaded. Cleared ones are sent as an empty
        // text; the key is not left out.
        QTest::newRow("untouched") << false << QByteArray(R"({"resultado":"DESECHADO","notas":"caja mojada"})");
        QTest::newRow("cleared") << true << QByteArray(R"({"resultado":"DESECHADO","notas":""})");
    }
    void notesGoAgainOrCleared() {
        QFETCH(bool, clear);
        QFETCH(QByteArray, body);
        ResolverRun run;
        run.open(QStringLiteral("9"), registroResolver());
        QTRY_VERIFY(!run.screen->isLoading());
        run.f.backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/damaged-stock/resolver/9"), Json::object());
        run.screen->resultadoCombo()->setCurrentIndex(1);
        // Must come after the load has finished, since loading is what fills the field.
        if (clear) run.screen->notasField()->clear();
        run.screen->guardarButton()->click();
        QTRY_COMPARE(run.f.posts(QStringLiteral("/api/damaged-stock/resolver/9")).size(), 1);
        QCOMPARE(run.f.posts(QStringLiteral("/api/damaged-stock/resolver/9")).first().body, body);
        // The reply is an empty object, so this text comes from the form and depends on the chosen
        // result.
        QTRY_VERIFY(run.f.toasts->seen.contains({false, QStringLiteral("Item marcado como desechado")}));
        QCOMPARE(run.f.nav.gone, QStringList{QStringLiteral("/damaged-stock")});
    }

    void emptySuccessClosesTheForm() {
        ResolverRun run;
        run.open(QStringLiteral("9"), registroResolver());
        QTRY_VERIFY(!run.screen->isLoading());
        run.f.backend.on(QStringLiteral("POST"), QStringLiteral("/api/damaged-stock/resolver/9"),
                         [](const RecordedRequest&) { return FakeResponse::empty(204); });
        // The result was left as loaded, so this press recovers the item, as the toast below
        // confirms.
        run.screen->guardarButton()->click();
        QTRY_COMPARE(run.f.nav.gone, QStringList{QStringLiteral("/damaged-stock")});
        QVERIFY(run.f.toasts->seen.contains({false, QStringLiteral("Item recuperado exitosamente")}));
        QVERIFY(!run.f.toasts->hasAnyError());
    }

    void refusalStays() {
        ResolverRun run;
        run.open(QStringLiteral("9"), registroResolver());
        QTRY_VERIFY(!run.screen->isLoading());
        run.f.backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/damaged-stock/resolver/9"),
                             {{"message", "Ya resuelto"}}, 422);
        run.screen->guardarButton()->click();
        QTRY_VERIFY(run.f.toasts->hasError(QStringLiteral("Error al resolver: Ya resuelto")));
        QTRY_VERIFY(!run.screen->isSaving());
        QVERIFY(run.f.nav.gone.isEmpty());
        // The form's page must still be in front after the refusal, so the user can try again.
        QCOMPARE(run.screen->pages()->currentIndex(), 1);
    }

    void badLoadsTellAndGoBack_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<Json>("reply");
        // The rows fail at different points: an id that is not a number, a list where one record
        // is expected, and a branch that is a text.
        QTest::newRow("letters") << "abc" << Json::object();
        QTest::newRow("list") << "9" << Json::array();
        QTest::newRow("bad branch") << "9" << Json{{"id", 9}, {"sucursal", "x"}};
    }
    void badLoadsTellAndGoBack() {
        QFETCH(QString, id);
        QFETCH(Json, reply);
        ResolverRun run;
        run.open(id, reply);
        // A failed load leaves nothing to edit, so the screen reports the error and returns to the
        // list by itself.
        QTRY_COMPARE(run.f.nav.gone, QStringList{QStringLiteral("/damaged-stock")});
        QVERIFY(run.f.toasts->last().startsWith(QStringLiteral("Error cargando datos: ")));
        // An id of letters is turned down before any request; the other rows do need the server's
        // reply to fail.
        if (id == QLatin1String("abc"))
            QVERIFY(run.f.backend.requestsTo(kGetIngreso, QStringLiteral("/api/damaged-stock/abc")).isEmpty());
    }
};

VOK_TEST(CrearDamagedStockTest)
VOK_TEST(ResolverDamagedStockTest)
#include "damaged_stock_forms_tests.moc"

/*
 * Drives the create and edit screens and the catalogue dialog through their widgets, against a
 * fake HTTP backend, and checks the requests that reach it. init() builds the backend, client,
 * service and navigator for each test and cleanup() takes them down in reverse. Loading and saving
 * run through the event loop, so a test waits for a filled selector or the loaded signal before it
 * acts. Outcomes are read from the recorded requests, the toasts collected in a list and the
 * navigator's record of where the screen went.
 */
#include <memory>

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "engine/plugin_registry.h"
#include "screens/productos/formulario/catalogo_imagenes_dialog.h"
#include "screens/productos/formulario/crear_producto_screen.h"
#include "screens/productos/formulario/editar_producto_screen.h"
#include "screens/productos/formulario/producto_atributos_editor.h"
#include "screens/productos/formulario/producto_form.h"
#include "screens/productos/formulario/producto_form_notify.h"
#include "core/http_client.h"
#include "services/productos_service.h"
#include "support/recording_navigator.h"
#include "support/backend/fake_backend.h"
#include "support/test_registry.h"
#include "core/navigator.h"
#include "producto_screens_fixture.h"
#include "widgets/retry_bar.h"

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

using vok::test::RecordingNavigator;

// Stands in for the system's file dialog: openFile answers at once with the preset path, and the
// other calls answer with nothing.
class ProductoFormFileSelector : public vok::engine::FileSelectorPlugin {
public:
    // Set this before the selector is handed to the registry, since the test gives up its pointer
    // there.
    QString path;
    QString openFile(const QString&, const QList<TypeGroup>&) override { return path; }
    QStringList openFiles(const QString&, const QList<TypeGroup>&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QList<TypeGroup>&) override { return {}; }
    QString directory(const QString&) override { return {}; }
};

// findData gives -1 for an unknown id, and setCurrentIndex(-1) leaves the combo without a
// selection. A missing entry therefore shows up later as a refused save.
int indexOfData(QComboBox* c, const QString& data) { return c->findData(data); }

}  // namespace

class ProductoScreensTest : public QObject {
    Q_OBJECT

    FakeBackend* backend = nullptr;
    // The service is built on the client and the screens on the service, so these live from init()
    // to cleanup() and must outlast any screen a test creates.
    HttpClient* client = nullptr;
    ProductosService* service = nullptr;
    RecordingNavigator* nav = nullptr;
    // The flag is true for an error toast; the text is what the user would read.
    QList<QPair<bool, QString>> toasts;
    QMetaObject::Connection toastConn;

    // Gives the requests recorded up to the moment of the call, so a wait has to call it again on
    // each try.
    QList<RecordedRequest> posts(const QString& path) const { return backend->requestsTo(QStringLiteral("POST"), path); }
    // Looks for the exact text among all toasts since init(), not just the latest one.
    bool toasted(const QString& text) const {
        for (const auto& t : toasts)
            if (t.second == text) return true;
        return false;
    }

private slots:
    // Qt Test calls this before each test and each data row, so no request, toast or route carries
    // over.
    void init() {
        backend = new FakeBackend;
        QVERIFY(backend->start());
        client = new HttpClient(backend->baseUrl() + QStringLiteral("/api"));
        service = new ProductosService(*client);
        nav = new RecordingNavigator;
        Navigator::setInstance(nav);
        toasts.clear();
        // The emitter outlives the single test. The connection is kept so cleanup() can cut it;
        // otherwise each init() would add another and one toast would be recorded several times.
        toastConn = connect(&ProductoFormToasts::instance(), &ProductoFormToasts::shown, this,
                            [this](bool error, const QString& text) { toasts.append({error, text}); });
        // Default answers for a normal load and save. A test that needs another reply registers
        // the same route again, as failedLookupsAreRetried does.
        backend->onJson(QStringLiteral("GET"), QStringLiteral("/api/productos/foraneas"), Json::parse(kTablas));
        backend->onJson(QStringLiteral("GET"), QStringLiteral("/api/empresa"), {{"empresa", {{"actividad_economica", "Restaurante"}}}});
        backend->onJson(QStringLiteral("POST"), QStringLiteral("/api/productos/store"), {{"ok", true}});
        backend->onJson(QStringLiteral("POST"), QStringLiteral("/api/productos/update/:id"), {{"ok", true}});
    }
    // Runs after a failed test as well. The navigator is withdrawn before it is deleted, so the
    // global instance does not point at freed memory, and the service goes before the client it
    // was built on.
    void cleanup() {
        disconnect(toastConn);
        Navigator::setInstance(nullptr);
        delete nav;
        delete service;
        delete client;
        delete backend;
        // Removes the fake file selector some tests add, which would otherwise answer in the next
        // test.
        vok::engine::PluginRegistry::instance().clear();
    }

    void createServicioWithAttributeGaps() {
        CrearProductoScreen screen(*service);
        screen.show();
        ProductoForm* f = screen.form();
        QCOMPARE(f->titleLabel()->text(), QStringLiteral("Nuevo Producto"));
        // Two branches in the selector mean the lookup tables have arrived. Before that, the ids
        // looked up below would not be found.
        QTRY_COMPARE(f->sucursalCombo()->count(), 2);
        f->nombreEdit()->setText(QStringLiteral("Corte de cabello"));
        f->precioEdit()->setText(QStringLiteral("150"));
        // The stock typed here must not reach the server: the type chosen below makes the body
        // send "0".
        f->existenciasEdit()->setText(QStringLiteral("9"));
        f->sucursalCombo()->setCurrentIndex(indexOfData(f->sucursalCombo(), "3"));
        f->categoriaCombo()->setCurrentIndex(indexOfData(f->categoriaCombo(), "2"));
        f->tipoCombo()->setCurrentIndex(f->tipoCombo()->findData(QStringLiteral("Servicio")));
        QVERIFY(!f->unidadRow()->isVisibleTo(f));
        for (int i = 0; i < 3; ++i) {
            // Wait for each card before the next click, so that three clicks give three cards.
            f->atributosEditor()->agregarButton()->click();
            QTRY_COMPARE(f->atributosEditor()->cards().size(), size_t(i + 1));
        }
        auto cards = f->atributosEditor()->cards();
        QTest::keyClicks(cards[0].nombre, QStringLiteral("Estilo"));
        QTest::keyClicks(cards[0].valor, QStringLiteral("Clasico"));
        // The second card gets a name and no value. It makes the gap the request is checked for.
        QTest::keyClicks(cards[1].nombre, QStringLiteral("Duracion"));
        QTest::keyClicks(cards[2].nombre, QStringLiteral("Nivel"));
        QTest::keyClicks(cards[2].valor, QStringLiteral("Alto"));
        // The slow answer keeps the first save running while the second click is made.
        backend->setDelay(QStringLiteral("POST"), QStringLiteral("/api/productos/store"), 300);
        f->guardarButton()->click();
        QVERIFY(!f->guardarButton()->isEnabled());  // no second product from a double click
        // click() on a disabled button does nothing, so this stands for the second half of a
        // double click.
        f->guardarButton()->click();
        QTRY_COMPARE(posts(QStringLiteral("/api/productos/store")).size(), 1);
        QTRY_VERIFY(toasted(QStringLiteral("Producto creado")));
        // Leaves time for a second request to arrive; without it the count below could be right
        // only because it was read too early.
        QTest::qWait(100);
        QCOMPARE(posts(QStringLiteral("/api/productos/store")).size(), 1);
        const RecordedRequest req = posts(QStringLiteral("/api/productos/store")).first();
        QCOMPARE(req.partText(QStringLiteral("unidad_id")), QStringLiteral("0"));
        QCOMPARE(req.partText(QStringLiteral("sin_limite")), QStringLiteral("1"));
        QCOMPARE(req.partText(QStringLiteral("existencias")), QStringLiteral("0"));
        QCOMPARE(req.partText(QStringLiteral("producible")), QStringLiteral("0"));
        QCOMPARE(req.partText(QStringLiteral("sucursal_id")), QStringLiteral("3"));
        QCOMPARE(req.partText(QStringLiteral("atributos_presentes")), QStringLiteral("1"));
        QCOMPARE(req.partText(QStringLiteral("atributos[0][nombre]")), QStringLiteral("Estilo"));
        QCOMPARE(req.partText(QStringLiteral("atributos[2][valor]")), QStringLiteral("Alto"));
        // The unfinished second card is left out, and the third keeps index 2, as the check of
        // atributos[2][valor] shows.
        for (const QString& name : req.partNames()) QVERIFY2(!name.startsWith(QStringLiteral("atributos[1]")), qPrintable(name));
        QVERIFY(!req.part(QStringLiteral("foto")));
        QCOMPARE(nav->gone, QStringList({"/productos"}));
    }

    // The lookup tables failing (an error status, a reply that is no map of tables) keep
    // either form from saving and are told at the form with "Reintentar"; the retry fills
    // the selectors and turns the save on.
    void failedLookupsAreRetried_data() {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("html");
        QTest::newRow("create, 500") << false << false;
        QTest::newRow("create, html") << false << true;
        QTest::newRow("edit, 500") << true << false;
        QTest::newRow("edit, html") << true << true;
    }
    void failedLookupsAreRetried() {
        QFETCH(bool, editing);
        QFETCH(bool, html);
        // The html case answers with status 200, so the form cannot go by the status alone: it has
        // to see that the body holds no tables.
        backend->on(QStringLiteral("GET"), QStringLiteral("/api/productos/foraneas"), [html](const RecordedRequest&) {
            return html ? FakeResponse::text("<html></html>", 200, "text/html")
                        : FakeResponse::json({{"message", "Caído"}}, 500);
        });
        backend->onJson(QStringLiteral("GET"), QStringLiteral("/api/productos/7"),
                        {{"producto", {{"id", 7}, {"nombre", "Latte"}, {"precio", "60"}, {"sucursal_id", 3}}}});
        // Holds whichever screen the row asks for. f points at the form inside it and is only
        // valid while the screen lives.
        std::unique_ptr<QWidget> screen;
        ProductoForm* f = nullptr;
        if (editing) {
            auto* e = new EditarProductoScreen(*service, 7);
            f = e->form();
            screen.reset(e);
        } else {
            auto* c = new CrearProductoScreen(*service);
            f = c->form();
            screen.reset(c);
        }
        screen->show();
        QTRY_VERIFY(f->cargaBar()->isVisibleTo(f));
        QVERIFY(!f->cargaBar()->error().isEmpty());
        QCOMPARE(f->cargaBar()->retryButton()->text(), QStringLiteral("Reintentar"));
        QVERIFY(!f->guardarButton()->isEnabled());
        // The create form has nothing to choose from until the tables arrive.
        if (!editing) QCOMPARE(f->sucursalCombo()->count(), 0);
        // The good answer replaces the failing one before the retry is clicked, so the same route
        // now succeeds.
        backend->onJson(QStringLiteral("GET"), QStringLiteral("/api/productos/foraneas"), Json::parse(kTablas));
        f->cargaBar()->retryButton()->click();
        // The button turning on is the sign that the whole load has finished; the checks below
        // rely on that.
        QTRY_VERIFY(f->guardarButton()->isEnabled());
        QVERIFY(!f->cargaBar()->isVisibleTo(f));
        QVERIFY(!f->cargaIncompletaLabel()->isVisibleTo(f));
        if (!editing) QCOMPARE(f->sucursalCombo()->count(), 2);
        else QCOMPARE(f->nombreEdit()->text(), QStringLiteral("Latte"));
    }

    void createRecipeQuantityGoesAsReal() {
        CrearProductoScreen screen(*service);
        screen.show();
        ProductoForm* f = screen.form();
        QTRY_COMPARE(f->sucursalCombo()->count(), 2);
        f->nombreEdit()->setText(QStringLiteral("Latte"));
        f->precioEdit()->setText(QStringLiteral("60"));
        f->tipoCombo()->setCurrentIndex(f->tipoCombo()->findData(QStringLiteral("Compuesto")));
        f->sucursalCombo()->setCurrentIndex(indexOfData(f->sucursalCombo(), "3"));
        // Choosing a branch asks for the tables again, this time with sucursal_id=3, because the
        // ingredients depend on the branch.
        QTRY_VERIFY(!backend->requestsTo(QStringLiteral("GET"), QStringLiteral("/api/productos/foraneas")).isEmpty() &&
                    backend->lastRequest().queryValue(QStringLiteral("sucursal_id")) == QStringLiteral("3"));
        // The request has been seen, but its answer still has to be applied. Choosing a category
        // or unit before that could be undone when the selectors are filled again.
        QTest::qWait(50);
        f->categoriaCombo()->setCurrentIndex(indexOfData(f->categoriaCombo(), "2"));
        f->unidadCombo()->setCurrentIndex(indexOfData(f->unidadCombo(), "1"));
        QTRY_VERIFY(f->agregarIngredienteButton()->isVisibleTo(f));
        f->agregarIngredienteButton()->click();
        QCOMPARE(f->recetaCantidades().size(), 1);
        QCOMPARE(f->recetaCantidades()[0]->text(), QStringLiteral("0.0"));
        // A new row starts with "0.0", so the field is emptied first; otherwise the typed digit
        // would be added to that text.
        f->recetaCantidades()[0]->clear();
        QTest::keyClicks(f->recetaCantidades()[0], QStringLiteral("3"));
        // The second row takes the next free ingredient; a third finds none.
        f->agregarIngredienteButton()->click();
        // The tables list two ingredients, Leche and Café, so the third click has none left and
        // gives a toast instead of a row.
        f->agregarIngredienteButton()->click();
        QVERIFY(toasted(QStringLiteral("No hay más ingredientes disponibles")));
        // The typed "3" now reads "3.0", the same text that is sent.
        QCOMPARE(f->recetaCantidades()[0]->text(), QStringLiteral("3.0"));
        f->recetaCantidades()[1]->clear();
        QTest::keyClicks(f->recetaCantidades()[1], QStringLiteral("0.5"));
        f->guardarButton()->click();
        QTRY_COMPARE(posts(QStringLiteral("/api/productos/store")).size(), 1);
        const RecordedRequest req = posts(QStringLiteral("/api/productos/store")).first();
        // Neither ingredient was picked by hand: the rows took 7 and 8 in the order of the tables.
        QCOMPARE(req.partText(QStringLiteral("ingredientes[0][ingrediente_id]")), QStringLiteral("7"));
        QCOMPARE(req.partText(QStringLiteral("ingredientes[0][sucursal_id]")), QStringLiteral("3"));
        QCOMPARE(req.partText(QStringLiteral("ingredientes[0][cantidad]")), QStringLiteral("3.0"));
        QCOMPARE(req.partText(QStringLiteral("ingredientes[1][ingrediente_id]")), QStringLiteral("8"));
        QCOMPARE(req.partText(QStringLiteral("ingredientes[1][cantidad]")), QStringLiteral("0.5"));
    }

    void createRefusesBeforeSending() {
        CrearProductoScreen screen(*service);
        screen.show();
        ProductoForm* f = screen.form();
        QTRY_COMPARE(f->sucursalCombo()->count(), 2);
        // With an empty form the first refusal appears next to the fields.
        f->guardarButton()->click();
        QCOMPARE(f->nombreError()->text(), QStringLiteral("Requerido"));
        QCOMPARE(f->precioError()->text(), QStringLiteral("Requerido"));
        f->nombreEdit()->setText(QStringLiteral("X"));
        f->precioEdit()->setText(QStringLiteral("1"));
        f->guardarButton()->click();
        // With name and price filled the save gets as far as the branch check, which answers with
        // a toast. The toast is there as soon as click() returns, so no wait is needed.
        QVERIFY(toasted(QStringLiteral("Seleccione una sucursal")));
        // A request sent by mistake would need the event loop to arrive, so give it some time
        // before checking that there is none.
        QTest::qWait(50);
        QVERIFY(posts(QStringLiteral("/api/productos/store")).isEmpty());
    }

    void duplicatingCafe() {
        backend->onJson(QStringLiteral("GET"), QStringLiteral("/api/productos/7"), Json::parse(R"({
            "producto": {"id": 7, "nombre": "Café", "codigo_barra": "7501", "precio": 25, "tipo": "Estandar",
                         "sucursal_id": 3, "categoria_id": 2, "existencias": 40, "unidad_id": 1},
            "ingredientes": [], "atributos": [{"atributo_id": 4, "valor": "Negro"}]})"));
        // The second argument is the product to copy. The screen reads product 7 but saves through
        // the store route, so 7 itself is not changed.
        CrearProductoScreen screen(*service, 7);
        screen.show();
        ProductoForm* f = screen.form();
        QCOMPARE(f->titleLabel()->text(), QStringLiteral("Duplicar Producto"));
        QTRY_COMPARE(f->nombreEdit()->text(), QStringLiteral("Café + Copia"));
        // The name can appear before the load is complete; the save button is what tells that it
        // is.
        QTRY_VERIFY(f->guardarButton()->isEnabled());
        QCOMPARE(f->codigoEdit()->text(), QString());
        QCOMPARE(f->existenciasEdit()->text(), QStringLiteral("0"));
        QCOMPARE(f->precioCompraEdit()->text(), QStringLiteral("0"));
        QCOMPARE(f->sucursalCombo()->currentData().toString(), QStringLiteral("3"));
        QCOMPARE(f->atributosEditor()->cards().size(), size_t(1));
        // The reply gives the attribute's id, 4, without a name. "Color" comes from the lookup
        // tables.
        QCOMPARE(f->atributosEditor()->cards()[0].picker->shownText(), QStringLiteral("Color"));
        f->guardarButton()->click();
        QTRY_COMPARE(posts(QStringLiteral("/api/productos/store")).size(), 1);
        const RecordedRequest req = posts(QStringLiteral("/api/productos/store")).first();
        QCOMPARE(req.partText(QStringLiteral("nombre")), QStringLiteral("Café + Copia"));
        // The source has barcode 7501 and the copy sends an empty one.
        QCOMPARE(req.partText(QStringLiteral("codigo_barra")), QString());
        QCOMPARE(req.partText(QStringLiteral("existencias")), QStringLiteral("0"));
        QCOMPARE(req.partText(QStringLiteral("atributos[0][atributo_id]")), QStringLiteral("4"));
    }

    void editSendsItsOwnKeys() {
        backend->onJson(QStringLiteral("GET"), QStringLiteral("/api/productos/7"), Json::parse(R"({
            "producto": {"id": 7, "nombre": "Latte", "precio": "60", "tipo": "Compuesto", "sucursal_id": 3,
                         "categoria_id": 2, "unidad_id": 1, "marca_id": 5, "catalogo_slug": "latte",
                         "descripcion_catalogo": null, "existencias": 10},
            "stocks_por_sucursal": [{"sucursal_id": 3, "existencias": 12.5, "sucursal": {"nombre": "Centro"}}],
            "ingredientes": [{"ingrediente_id": 7, "cantidad": 2}, {"ingrediente_id": 8, "ingrediente_sucursal_id": 80, "cantidad": "0.25"}]})"));
        EditarProductoScreen screen(*service, 7);
        screen.show();
        ProductoForm* f = screen.form();
        // Attaching the spy after show() is early enough, because the replies arrive through the
        // event loop, which runs in the wait below.
        QSignalSpy loaded(&screen, &EditarProductoScreen::loaded);
        QTRY_COMPARE(loaded.count(), 1);
        QCOMPARE(f->titleLabel()->text(), QStringLiteral("Editar Producto"));
        QCOMPARE(f->guardarButton()->text(), QStringLiteral("Actualizar"));
        // The branch name is taken from the stock entry, and the stock as well: 12.5 is shown as
        // "12.50", not the record's 10.
        QCOMPARE(f->sucursalAsignadaEdit()->text(), QStringLiteral("Centro"));
        QCOMPARE(f->existenciasEdit()->text(), QStringLiteral("12.50"));
        // Stock and the unlimited flag can be seen but not changed here, which fits the request
        // below: it has no key for either.
        QVERIFY(!f->existenciasEdit()->isEnabled());
        QVERIFY(!f->sinLimiteCheck()->isEnabled());
        QCOMPARE(f->recetaPickers().size(), 2);
        // The recipe row holds only an id. The name and unit in the label come from the lookup
        // tables.
        QCOMPARE(f->recetaPickers()[0]->shownText(), QStringLiteral("Leche | lt"));
        // The user clears the slug and sets the brand back to none.
        f->slugEdit()->clear();
        // Index 0 is the entry for no brand, so this takes back the loaded brand 5.
        f->marcaCombo()->setCurrentIndex(0);
        f->guardarButton()->click();
        QTRY_COMPARE(posts(QStringLiteral("/api/productos/update/7")).size(), 1);
        QTRY_VERIFY(toasted(QStringLiteral("Producto actualizado")));
        const RecordedRequest req = posts(QStringLiteral("/api/productos/update/7")).first();
        const QStringList names = req.partNames();
        QVERIFY(!names.contains(QStringLiteral("sucursal_id")));
        QVERIFY(!names.contains(QStringLiteral("existencias")));
        QVERIFY(!names.contains(QStringLiteral("sin_limite")));
        QVERIFY(names.contains(QStringLiteral("descripcion_catalogo")));
        QCOMPARE(req.partText(QStringLiteral("descripcion_catalogo")), QString());
        // The first row came without a branch id and gets 70 from the lookup tables; the second
        // keeps the 80 it was loaded with.
        QCOMPARE(req.partText(QStringLiteral("ingredientes[0][ingrediente_sucursal_id]")), QStringLiteral("70"));
        QCOMPARE(req.partText(QStringLiteral("ingredientes[0][cantidad]")), QStringLiteral("2.0"));
        QCOMPARE(req.partText(QStringLiteral("ingredientes[1][ingrediente_sucursal_id]")), QStringLiteral("80"));
        // The presence of the key is checked apart from its text: an empty text is the order to
        // clear the slug, while a missing key would leave it as it was.
        QVERIFY(names.contains(QStringLiteral("catalogo_slug")));
        QCOMPARE(req.partText(QStringLiteral("catalogo_slug")), QString());
        QVERIFY(names.contains(QStringLiteral("marca_id")));
        QCOMPARE(req.partText(QStringLiteral("marca_id")), QString());
        QCOMPARE(nav->gone, QStringList({"/productos"}));
    }

    // A stored recipe can already hold the same ingredient twice. It loads, but saving is refused
    // until the user corrects it.
    void editDuplicateIngredientSendsNothing() {
        backend->onJson(QStringLiteral("GET"), QStringLiteral("/api/productos/7"), Json::parse(R"({
            "producto": {"id": 7, "nombre": "Latte", "precio": 60, "tipo": "Compuesto", "sucursal_id": 3, "unidad_id": 1},
            "ingredientes": [{"ingrediente_id": 7, "cantidad": 1}, {"ingrediente_id": 7, "cantidad": 2}]})"));
        EditarProductoScreen screen(*service, 7);
        screen.show();
        QSignalSpy loaded(&screen, &EditarProductoScreen::loaded);
        QTRY_COMPARE(loaded.count(), 1);
        screen.form()->guardarButton()->click();
        QVERIFY(toasted(QStringLiteral("Hay ingredientes duplicados. Verifique la selección.")));
        QTest::qWait(50);
        QVERIFY(posts(QStringLiteral("/api/productos/update/7")).isEmpty());
    }

    void editLoadFailureCannotOverwrite_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::newRow("server error") << 500 << R"({"message": "Fallo interno"})";
        // The status is 200 but the record has no name, so this failure is found by the loader and
        // not by the HTTP layer.
        QTest::newRow("partial record") << 200 << R"({"producto": {"id": 7, "precio": 3}})";
    }
    void editLoadFailureCannotOverwrite() {
        QFETCH(int, status);
        QFETCH(QString, body);
        backend->onJson(QStringLiteral("GET"), QStringLiteral("/api/productos/7"), Json::parse(body.toStdString()), status);
        EditarProductoScreen screen(*service, 7);
        screen.show();
        QSignalSpy loaded(&screen, &EditarProductoScreen::loaded);
        // loaded is emitted after a failed load too, so it means the attempt is over and not that
        // the form is filled.
        QTRY_COMPARE(loaded.count(), 1);
        bool found = false;
        // The text after the prefix differs between the rows, so only the error flag and the
        // beginning are compared.
        for (const auto& t : toasts) found = found || (t.first && t.second.startsWith(QStringLiteral("Error al cargar: ")));
        QVERIFY(found);
        QVERIFY(!screen.form()->guardarButton()->isEnabled());
        QVERIFY(screen.form()->cargaIncompletaLabel()->isVisibleTo(screen.form()));
        // Calls the save directly, past the disabled button. The method has to refuse by itself,
        // or the incomplete form would replace the stored product.
        QCoro::waitFor(screen.guardar());
        QVERIFY(posts(QStringLiteral("/api/productos/update/7")).isEmpty());
    }

    void catalogueLimitAndDeletion() {
        // Five pictures reach the limit. The one with the id "x" cannot be deleted, yet it takes a
        // place in the count.
        backend->onJson(QStringLiteral("GET"), QStringLiteral("/api/productos/7"), Json::parse(R"({
            "producto": {"id": 7, "nombre": "Latte", "precio": 60, "sucursal_id": 3, "unidad_id": 1,
              "catalogo_imagenes": [{"id": 31, "ruta": "storage/cat/31.jpg", "principal": true}, {"id": 32},
                                    {"id": 33}, {"id": "x"}, {"id": 35}]}})"));
        backend->on(QStringLiteral("DELETE"), QStringLiteral("/api/catalogo/productos/:id/imagenes/:img"),
                    [](const RecordedRequest&) { return FakeResponse::json({{"ok", true}}); });
        EditarProductoScreen screen(*service, 7);
        screen.show();
        QSignalSpy loaded(&screen, &EditarProductoScreen::loaded);
        QTRY_COMPARE(loaded.count(), 1);
        ProductoForm* f = screen.form();
        QCOMPARE(f->catalogoConteoLabel()->text(), QStringLiteral("5/5 imagenes de catalogo"));
        QCOMPARE(f->catalogoTituloLabel()->text(), QStringLiteral("Producto no publicado en catalogo"));
        f->configurarCatalogoButton()->click();
        // The dialog belongs to the screen, which gives null again once it has been closed.
        CatalogoImagenesDialog* dialog = screen.catalogoDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Configurar catalogo"));
        QCOMPARE(dialog->agregarButton()->text(), QStringLiteral("Limite alcanzado"));
        QVERIFY(!dialog->agregarButton()->isEnabled());
        QCOMPARE(dialog->encabezado()->text(), QStringLiteral("Imagenes de catalogo (5/5)"));
        QCOMPARE(dialog->captions()[0]->text(), QStringLiteral("Principal"));
        QCOMPARE(dialog->captions()[1]->text(), QStringLiteral("Catalogo"));
        QVERIFY(!dialog->eliminarButton(3)->isEnabled());  // an id that is not a number
        // An upload started another way does nothing at the limit.
        QCoro::waitFor(dialog->seleccionarYSubirImagenCatalogo(QStringLiteral("file")));
        QVERIFY(backend->requestsTo(QStringLiteral("POST"), QStringLiteral("/api/catalogo/productos/7/imagenes")).isEmpty());
        // Declined: nothing is deleted.
        dialog->confirmarEliminacion = [](QWidget*) { return false; };
        dialog->eliminarButton(0)->click();
        // Time for a wrongly sent DELETE to reach the backend.
        QTest::qWait(50);
        QVERIFY(backend->requestsTo(QStringLiteral("DELETE"), QStringLiteral("/api/catalogo/productos/7/imagenes/31")).isEmpty());
        dialog->confirmarEliminacion = [](QWidget*) { return true; };
        dialog->eliminarButton(0)->click();
        QTRY_VERIFY(toasted(QStringLiteral("Imagen eliminada")));
        QCOMPARE(backend->requestsTo(QStringLiteral("DELETE"), QStringLiteral("/api/catalogo/productos/7/imagenes/31")).size(), 1);
        // One picture less, 4 of 5, lifts the limit at once in the dialog and in the form's count,
        // without loading the product again.
        QCOMPARE(dialog->agregarButton()->text(), QStringLiteral("Agregar imagen"));
        QVERIFY(dialog->agregarButton()->isEnabled());
        QCOMPARE(f->catalogoConteoLabel()->text(), QStringLiteral("4/5 imagenes de catalogo"));
        // A switch changed in the dialog is only sent with "Actualizar".
        dialog->publicarCheck()->setChecked(true);
        // The switch acts on the form's state straight away, so the title behind the dialog
        // already changes while nothing has been sent.
        QCOMPARE(f->catalogoTituloLabel()->text(), QStringLiteral("Producto publicado en catalogo"));
        dialog->accept();
        // The dialog goes away through the event loop, so its pointer is waited for and not read
        // directly after accept().
        QTRY_VERIFY(!screen.catalogoDialog());
        f->guardarButton()->click();
        QTRY_COMPARE(posts(QStringLiteral("/api/productos/update/7")).size(), 1);
        QCOMPARE(posts(QStringLiteral("/api/productos/update/7")).first().partText(QStringLiteral("publicado_catalogo")), QStringLiteral("1"));
    }

    // Many suggested names in a narrow form wrap onto more lines, 8 px apart, and none
    // runs past the editor's right edge.
    void suggestionChipsWrap() {
        QStringList nombres;
        for (int i = 0; i < 12; ++i) nombres << QStringLiteral("Sugerencia %1").arg(i + 1);
        ProductoAtributosEditor editor(Json::array(), nombres, {}, {});
        // Narrow enough that twelve chips cannot share one line.
        editor.resize(360, 400);
        editor.show();
        // Positions are only final once the window is laid out and shown; reading them earlier
        // would measure an unplaced row.
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        const QList<QPushButton*> chips = editor.chips();
        QCOMPARE(chips.size(), 12);
        // The last chip starts below the first one's bottom edge, so there are at least two lines.
        QVERIFY(chips.last()->geometry().top() > chips.first()->geometry().bottom());
        // A chip's own position is relative to its parent, so its right edge is mapped to the
        // editor before the widths are compared.
        for (QPushButton* chip : chips)
            QVERIFY2(chip->mapTo(&editor, QPoint(chip->width(), 0)).x() <= editor.width(), qPrintable(chip->text()));
        for (int i = 1; i < chips.size(); ++i) {
            // Neighbours on different lines have no gap between them to measure.
            if (chips[i]->y() != chips[i - 1]->y()) continue;
            // QRect::right() is the last pixel inside, x + width - 1. A chip at 0 with width 100
            // ends at 99, and with the next at 108 the gap is 108 - 99 - 1 = 8.
            QCOMPARE(chips[i]->x() - chips[i - 1]->geometry().right() - 1, 8);
        }
    }

    // An attribute picked in a row reaches the form whole, past 2^32.
    void aPickedAttributeKeepsItsWholeId() {
        // This is 4294967301. Cut to 32 bits it would be 5, an id that looks valid but names
        // another attribute.
        const qint64 grande = (qint64(1) << 32) + 5;
        std::optional<qint64> recibido;
        ProductoAtributosEditor::Handlers h;
        // recibido is captured by reference and declared before the editor, so it still exists
        // whenever the editor calls the handler.
        h.onAtributoChanged = [&recibido](int, std::optional<qint64> id) { recibido = id; };
        // One blank row gives the editor one card, whose picker is used below.
        ProductoAtributosEditor editor(Json::array({{{"id", grande}, {"nombre", "Talla"}}}), {},
                                       {productos_form::AtributoFila{}}, h);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        SearchableSelectField* picker = editor.cards().front().picker;
        picker->openPicker();
        // The picker's dialog may need the event loop to open, so wait until there is one before
        // choosing a row.
        QTRY_VERIFY(picker->openDialog());
        picker->openDialog()->pickRow(0);
        QTRY_COMPARE(recibido, std::optional<qint64>(grande));
    }

    void catalogueDialogReopenedWhileDeleting() {
        // A dialog closed while its delete runs, and opened again: the new one follows the
        // outcome, and its tiles never outnumber the pictures.
        backend->onJson(QStringLiteral("GET"), QStringLiteral("/api/productos/7"), Json::parse(R"({
            "producto": {"id": 7, "nombre": "Latte", "precio": 60, "sucursal_id": 3, "unidad_id": 1,
              "catalogo_imagenes": [{"id": 31}, {"id": 32}, {"id": 33}]}})"));
        backend->on(QStringLiteral("DELETE"), QStringLiteral("/api/catalogo/productos/:id/imagenes/:img"),
                    [](const RecordedRequest&) {
                        // The delay leaves room to close the first dialog and open the second
                        // before the delete is answered.
                        FakeResponse r = FakeResponse::json({{"ok", true}});
                        r.delayMs = 300;
                        return r;
                    });
        EditarProductoScreen screen(*service, 7);
        screen.show();
        QSignalSpy loaded(&screen, &EditarProductoScreen::loaded);
        QTRY_COMPARE(loaded.count(), 1);
        CatalogoImagenesDialog* first = screen.abrirCatalogoModal();
        first->confirmarEliminacion = [](QWidget*) { return true; };
        first->eliminarButton(2)->click();
        // The backend has the request now, but its answer is still held back.
        QTRY_COMPARE(backend->requestsTo(QStringLiteral("DELETE"), QStringLiteral("/api/catalogo/productos/7/imagenes/33")).size(), 1);
        // Closing the dialog does not stop the delete, whose result has to reach whichever dialog
        // is open later.
        first->reject();
        QTRY_VERIFY(!screen.catalogoDialog());
        // A QPointer turns null if the dialog is destroyed, so the check after the toast can tell
        // whether it survived the outcome.
        QPointer<CatalogoImagenesDialog> second = screen.abrirCatalogoModal();
        // Still three tiles: the picture is only removed once the server has confirmed.
        QCOMPARE(second->eliminarButtons().size(), 3);
        QTRY_VERIFY(toasted(QStringLiteral("Imagen eliminada")));
        QVERIFY(second);
        QCOMPARE(second->eliminarButtons().size(), 2);
        QCOMPARE(second->encabezado()->text(), QStringLiteral("Imagenes de catalogo (2/5)"));
        second->publicarCheck()->setChecked(true);  // a refresh that reads every tile
        QVERIFY(second->eliminarButton(1)->isEnabled());
    }

    void catalogueUpload() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vitrina.png"));
        // Twice the size that is expected in the request: 1800 x 900 goes out as 900 x 450, with
        // the proportions kept.
        QImage img(1800, 900, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QVERIFY(img.save(path, "PNG"));
        auto fake = std::make_unique<ProductoFormFileSelector>();
        fake->path = path;
        // The registry owns the selector from here on, and fake is empty afterwards.
        vok::engine::PluginRegistry::instance().add(std::move(fake));
        backend->onJson(QStringLiteral("GET"), QStringLiteral("/api/productos/7"),
                        Json::parse(R"({"nombre": "Latte", "precio": 60, "sucursal_id": 3, "unidad_id": 1})"));
        // The reply lists the stored picture under "data". The dialog's count of 1/5 comes from
        // this entry.
        backend->onJson(QStringLiteral("POST"), QStringLiteral("/api/catalogo/productos/7/imagenes"),
                        Json::parse(R"({"data": [{"id": 40, "ruta": "storage/cat/40.jpg"}]})"));
        EditarProductoScreen screen(*service, 7);
        screen.show();
        QSignalSpy loaded(&screen, &EditarProductoScreen::loaded);
        QTRY_COMPARE(loaded.count(), 1);
        CatalogoImagenesDialog* dialog = screen.abrirCatalogoModal();
        // With no pictures the dialog shows its notice for an empty list.
        QVERIFY(dialog->vacioLabel()->isVisibleTo(dialog));
        // Waits until the upload is finished, so the toast and the recorded request can be checked
        // directly.
        QCoro::waitFor(dialog->seleccionarYSubirImagenCatalogo(QStringLiteral("file")));
        QVERIFY(toasted(QStringLiteral("Imagen de catalogo subida")));
        const auto reqs = backend->requestsTo(QStringLiteral("POST"), QStringLiteral("/api/catalogo/productos/7/imagenes"));
        QCOMPARE(reqs.size(), 1);
        QCOMPARE(reqs[0].parts.size(), 1);
        // The brackets are part of the field name: the server reads it as a list, even with one
        // picture.
        QCOMPARE(reqs[0].parts[0].name, QStringLiteral("imagenes[]"));
        QCOMPARE(reqs[0].parts[0].fileName, QStringLiteral("vitrina.png"));
        // The sent bytes are decoded again, because the size they really have is what counts, not
        // what the screen reports.
        QCOMPARE(QImage::fromData(reqs[0].parts[0].data).size(), QSize(900, 450));
        QCOMPARE(dialog->encabezado()->text(), QStringLiteral("Imagenes de catalogo (1/5)"));
        QCOMPARE(screen.form()->catalogoConteoLabel()->text(), QStringLiteral("1/5 imagenes de catalogo"));
    }

    void photoFailuresAreToasted() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notas.jpg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The name ends in .jpg but the content is text, so the refusal has to come from decoding
        // the file and not from its extension.
        file.write("no soy una imagen");
        file.close();
        auto fake = std::make_unique<ProductoFormFileSelector>();
        fake->path = path;
        vok::engine::PluginRegistry::instance().add(std::move(fake));
        // The screen is never shown; picking a photo works without the form being visible.
        CrearProductoScreen screen(*service);
        QCoro::waitFor(screen.seleccionarFoto(QStringLiteral("file")));
        QCOMPARE(toasts.size() >= 1, true);
        QVERIFY(toasts.last().first);
        QVERIFY(toasts.last().second.startsWith(QStringLiteral("Error al cargar imagen: El archivo \"notas.jpg\" no es una imagen válida")));
        // The refused file leaves no trace in the form: the label still says there is none.
        QCOMPARE(screen.form()->fotoNombreLabel()->text(), QStringLiteral("Sin archivo"));
        // The other source fails differently, with a message about the camera. It is read from the
        // last toast, since the one for the bad file is still in the list.
        QCoro::waitFor(screen.seleccionarFoto(QStringLiteral("camera")));
        QVERIFY(toasts.last().second.contains(QStringLiteral("cámara no está disponible")));
    }
};

// As the class is declared in this source file, its moc output is included right after the
// registration.
VOK_TEST(ProductoScreensTest)
#include "producto_screens_tests.moc"

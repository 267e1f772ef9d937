/*
 * Drives the create and edit forms for categories, brands and units, and the unit detail page,
 * through their widgets against the fake backend. Each test programs the replies it needs, shows a
 * screen, acts on its fields and buttons, then checks what was sent, which toast is up and where
 * the navigator was told to go. Requests finish in the event loop, so outcomes are awaited with
 * QTRY macros, while checks that nothing happened come after a fixed wait. Slots ending in _data
 * supply the rows for the test of the same name, which runs once for each row.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "catalogo/catalogo_fixture.h"
#include "screens/catalogo/maestros/catalogo_maestros_screens.h"
#include "screens/catalogo/maestros/ver_unidad_screen.h"
#include "services/categorias_service.h"
#include "services/marcas_service.h"
#include "services/unidades_service.h"
#include "support/bodiless_replies.h"
#include "support/test_registry.h"
#include "widgets/form_field_row.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// The services are built from the HTTP client that the fixture's constructor creates. Members are
// initialised in the order they are declared, so f has to stay first.
struct FormRun {
    CatalogoFixture f;
    CategoriasService categorias{*f.http};
    MarcasService marcas{*f.http};
    UnidadesService unidades{*f.http};
};

}  // namespace

class CatalogoFormTest : public QObject {
    Q_OBJECT
private slots:
    // A name made of blanks counts as missing: the form marks the row and sends nothing. The
    // switch is checked before any input, which pins that a new category starts out visible in the
    // catalogue.
    void blankNameIsRefused() {
        FormRun run;
        auto* screen = run.f.show(new CrearCategoriaScreen(run.categorias));
        QCOMPARE(screen->title(), QStringLiteral("Nueva Categoría"));
        QCOMPARE(screen->saveButton()->text(), QStringLiteral("Guardar"));
        QVERIFY(screen->catalogoSwitch()->isChecked());
        screen->nombreEdit()->setText("   ");
        screen->saveButton()->click();
        // Gives a request sent by mistake time to reach the backend; without the wait the empty
        // list below would prove little.
        QTest::qWait(100);
        QCOMPARE(screen->nombreRow()->error(), QStringLiteral("Requerido"));
        QVERIFY(run.f.backend.requests().isEmpty());
    }

    // The values as the forms hand them over: trimmed name, blanks as null, the slug as typed.
    void createSendsTheFields_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("list");
        // The bodies are compared byte for byte, so the order of the keys and the spelling of null
        // count as well as the values. The slug keeps its capitals, accents and inner space, but
        // loses the blank typed on either side of it.
        QTest::newRow("category")
            << "categoria" << "/categorias/store"
            << QByteArray(R"({"nombre":"Pan dulce","descripcion":null,"publicado_catalogo":false,"catalogo_slug":"Ñandú Azul"})")
            << "Categoría creada" << "/categorias";
        QTest::newRow("brand") << "marca" << "/marcas/store" << QByteArray(R"({"nombre":"Pan dulce","descripcion":"De casa"})")
                               << "Marca creada" << "/marcas";
        QTest::newRow("unit") << "unidad" << "/unidad/store" << QByteArray(R"({"nombre":"Pan dulce","simbolo":null})")
                              << "Unidad creada" << "/unidades";
    }
    // One body serves three forms. Each row picks a screen by kind and fills whichever fields that
    // form has, and the expected body tells how the typed text is cleaned up before it is sent.
    void createSendsTheFields() {
        QFETCH(QString, kind);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        QFETCH(QString, list);
        FormRun run;
        run.f.backend.onJson("POST", path, {{"id", 1}});
        CatalogoFormScreen* screen = nullptr;
        if (kind == "categoria") screen = run.f.show(new CrearCategoriaScreen(run.categorias));
        else if (kind == "marca") screen = run.f.show(new CrearMarcaScreen(run.marcas));
        else screen = run.f.show(new CrearUnidadScreen(run.unidades));
        screen->nombreEdit()->setText("  Pan dulce ");
        // The accessors give null for a field the form lacks, hence the guards. A brand types " De
        // casa " and must send "De casa"; for a category the three blanks must become null, not an
        // empty string.
        if (screen->descripcionEdit()) screen->descripcionEdit()->setPlainText(kind == "marca" ? " De casa " : "   ");
        if (screen->catalogoSwitch()) screen->catalogoSwitch()->setChecked(false);
        if (screen->slugEdit()) screen->slugEdit()->setText(QStringLiteral(" Ñandú Azul "));
        if (screen->simboloEdit()) screen->simboloEdit()->setText("  ");
        QCOMPARE(screen->nombreEdit()->accessibleName(), QStringLiteral("Nombre"));
        screen->saveButton()->click();
        // This holds straight after the click, before the event loop has run, so the button must
        // be disabled inside the click itself and not when the reply comes.
        QVERIFY(!screen->saveButton()->isEnabled());
        screen->saveButton()->click();  // a second press sends nothing more
        // Navigation is the sign that the save has finished. The toast and the request count are
        // read after it, when a second POST from the extra click would have been recorded too.
        QTRY_COMPARE(run.f.nav.gone.size(), 1);
        QCOMPARE(run.f.nav.gone.last(), list);
        QCOMPARE(run.f.toast(), toast);
        QCOMPARE(run.f.backend.requestsTo("POST", path).size(), 1);
        QCOMPARE(run.f.backend.lastRequest().body, body);
    }

    // A 2xx without a record is a stored save: told stored, sent once, back to the list.
    void bodilessSavesAreStored_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("reply");
        // Crosses the four kinds of save with each of the bodiless replies, so a reply added to
        // the shared list is covered here without a change. The kind and the reply's name together
        // label the row.
        for (const char* kind : {"categoria", "marca", "unidad", "editar categoria"})
            for (int r = 0; r < vok::test::kBodilessReplyCount; ++r)
                QTest::addRow("%s, %s", kind, vok::test::kBodilessReplyNames[r]) << QString::fromLatin1(kind) << r;
    }
    void bodilessSavesAreStored() {
        QFETCH(QString, kind);
        QFETCH(int, reply);
        FormRun run;
        // What differs between the kinds: the path the save posts to, the toast it must show and
        // the list it must return to.
        struct Family {
            const char* path;
            const char* toast;
            const char* list;
        };
        // The last branch takes whatever is left, which with the rows above is "editar categoria".
        // A new kind needs a branch here and another where the screen is chosen, or it would be
        // run as an edit of category 5.
        const Family family = kind == "categoria" ? Family{"/categorias/store", "Categoría creada", "/categorias"}
                              : kind == "marca"   ? Family{"/marcas/store", "Marca creada", "/marcas"}
                              : kind == "unidad"  ? Family{"/unidad/store", "Unidad creada", "/unidades"}
                                                  : Family{"/categorias/update/5", "Categoría actualizada", "/categorias"};
        run.f.backend.on("POST", family.path, [reply](const RecordedRequest&) { return vok::test::bodilessReply(reply); });
        // The edit kind has to load this record before it can save.
        run.f.backend.onJson("GET", "/categorias/5", {{"id", 5}, {"nombre", "Bebidas"}});
        CatalogoFormScreen* screen = nullptr;
        if (kind == "categoria") screen = run.f.show(new CrearCategoriaScreen(run.categorias));
        else if (kind == "marca") screen = run.f.show(new CrearMarcaScreen(run.marcas));
        else if (kind == "unidad") screen = run.f.show(new CrearUnidadScreen(run.unidades));
        else screen = run.f.show(new EditarCategoriaScreen(run.categorias, 5));
        QVERIFY(screen);
        // An edit form fills its fields when the record arrives. Typing earlier could let the
        // loaded "Bebidas" replace "Pan", and the save is not open until the load is over.
        QTRY_VERIFY(!screen->isLoading());
        screen->nombreEdit()->setText("Pan");
        screen->saveButton()->click();
        screen->saveButton()->click();  // a second press sends nothing more
        // Compares the whole list of visits, so a second trip to the list page would fail here as
        // well as a wrong path.
        QTRY_COMPARE(run.f.nav.gone, QStringList{QString::fromLatin1(family.list)});
        QCOMPARE(run.f.toast(), QString::fromUtf8(family.toast));
        QCOMPARE(run.f.backend.requestsTo("POST", family.path).size(), 1);
    }

    // Follows a record from load to save without touching a field, to show what the form itself
    // changes. The null description is shown as empty text and goes back as null. The catalogue
    // flag arrives as 0, is shown as on and goes back as true.
    void editLoadsThenUpdates() {
        FormRun run;
        run.f.backend.onJson("GET", "/categorias/5",
                             {{"id", 5}, {"nombre", "Bebidas"}, {"descripcion", nullptr}, {"publicado_catalogo", 0},
                              {"catalogo_slug", "bebidas"}});
        run.f.backend.onJson("POST", "/categorias/update/5", {{"id", 5}});
        auto* screen = run.f.show(new EditarCategoriaScreen(run.categorias, 5));
        QCOMPARE(screen->title(), QStringLiteral("Editar Categoría"));
        QCOMPARE(screen->saveButton()->text(), QStringLiteral("Actualizar"));
        QTRY_VERIFY(!screen->isLoading());
        QCOMPARE(screen->nombreEdit()->text(), QStringLiteral("Bebidas"));
        QCOMPARE(screen->descripcionEdit()->toPlainText(), QString());
        QVERIFY(screen->catalogoSwitch()->isChecked());  // 0 is not the boolean false
        screen->saveButton()->click();
        // The toast comes after the save's reply, so from here the last recorded request is the
        // POST and no longer the GET that loaded the form.
        QTRY_COMPARE(run.f.toast(), QStringLiteral("Categoría actualizada"));
        QCOMPARE(run.f.backend.lastRequest().body,
                 QByteArray(R"({"nombre":"Bebidas","descripcion":null,"publicado_catalogo":true,"catalogo_slug":"bebidas"})"));
    }

    // Only a JSON false turns the switch off. A missing key, a null and the text "false" each
    // leave it on, so a category is not hidden by a value that merely looks like a no.
    void switchReadsOnlyTheBooleanFalseAsHidden_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("on");
        QTest::newRow("false") << QByteArray(R"({"nombre":"a","publicado_catalogo":false})") << false;
        QTest::newRow("missing") << QByteArray(R"({"nombre":"a"})") << true;
        QTest::newRow("null") << QByteArray(R"({"nombre":"a","publicado_catalogo":null})") << true;
        QTest::newRow("text") << QByteArray(R"({"nombre":"a","publicado_catalogo":"false"})") << true;
    }
    void switchReadsOnlyTheBooleanFalseAsHidden() {
        QFETCH(QByteArray, record);
        QFETCH(bool, on);
        FormRun run;
        // The record is parsed from raw text so that a missing key, a null and a string reach the
        // screen as three different things.
        run.f.backend.onJson("GET", "/categorias/1", Json::parse(record.toStdString()));
        auto* screen = run.f.show(new EditarCategoriaScreen(run.categorias, 1));
        QTRY_VERIFY(!screen->isLoading());
        QCOMPARE(screen->catalogoSwitch()->isChecked(), on);
    }

    // A failed load must not let blanks overwrite the stored record.
    void failedLoadRefusesToSave() {
        FormRun run;
        run.f.backend.setStatus("GET", "/unidad/3", 500, {{"message", "x"}});
        auto* screen = run.f.show(new EditarUnidadScreen(run.unidades, 3));
        QTRY_VERIFY(!screen->isLoading());
        // Just the start of the message is checked; what follows the colon is the detail of the
        // error, which this test leaves open.
        QVERIFY(run.f.toast().startsWith(QStringLiteral("Error al cargar unidad: ")));
        QVERIFY(screen->loadFailed());
        // The failed-load page with the error and "Reintentar" stands in place of the form.
        QVERIFY(screen->retryButton()->isVisible());
        QVERIFY(screen->loadErrorLabel()->text().startsWith(QStringLiteral("Error al cargar unidad: ")));
        QVERIFY(!screen->saveButton()->isEnabled());
        screen->nombreEdit()->setText("Kilo");
        // Calls the save directly, since a click on a disabled button does nothing. With a name
        // filled in, the required-field check cannot be what stops it, so the form must itself
        // refuse to save after a failed load.
        screen->guardar();
        QTest::qWait(50);
        QVERIFY(run.f.backend.requestsTo("POST", "/unidad/update/3").isEmpty());
    }

    // A rejected save must leave the user able to correct and retry: the button comes back, the
    // typed name stays and the screen does not navigate away.
    void failedSaveKeepsTheForm() {
        FormRun run;
        run.f.backend.onJson("POST", "/marcas/store", {{"message", "Duplicada"}}, 422);
        auto* screen = run.f.show(new CrearMarcaScreen(run.marcas));
        screen->nombreEdit()->setText("Maya");
        screen->saveButton()->click();
        QTRY_VERIFY(run.f.toast().startsWith(QStringLiteral("Error al crear marca: ")));
        // The button was disabled by the click, so its coming back is awaited and not assumed to
        // happen at the same moment as the toast.
        QTRY_VERIFY(screen->saveButton()->isEnabled());
        QCOMPARE(screen->nombreEdit()->text(), QStringLiteral("Maya"));
        QVERIFY(run.f.nav.gone.isEmpty());
    }

    // Once the user has cancelled and the page is gone, the reply to the save must have no effect.
    // It may not touch the deleted screen, show a toast or navigate a second time.
    void leavingDuringASaveDropsTheOutcome() {
        FormRun run;
        run.f.backend.onJson("POST", "/marcas/store", {{"id", 1}});
        // The 200 ms delay keeps the save in flight while the test cancels and deletes the screen.
        // The 400 ms wait further down must stay longer than this, or the test would end before
        // the reply arrives.
        run.f.backend.setDelay("POST", "/marcas/store", 200);
        auto* screen = run.f.show(new CrearMarcaScreen(run.marcas));
        screen->nombreEdit()->setText("Maya");
        screen->saveButton()->click();
        screen->cancelButton()->click();
        QCOMPARE(run.f.nav.gone, QStringList({"/marcas"}));
        delete screen;  // the router replaces the page
        QTest::qWait(400);
        QCOMPARE(run.f.toast(), QString());
        QCOMPARE(run.f.nav.gone, QStringList({"/marcas"}));
    }

    // Pins how gaps in a unit are shown. A missing id or symbol, or a null symbol, is shown as
    // "-"; a missing name is shown as empty text; and a symbol that is present but empty stays
    // empty.
    void unitDetail_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("simbolo");
        QTest::newRow("full") << QByteArray(R"({"id":7,"nombre":"Kilo","simbolo":"kg"})") << "Kilo" << "7" << "kg";
        QTest::newRow("no symbol") << QByteArray(R"({"id":7,"nombre":"Kilo"})") << "Kilo" << "7" << "-";
        QTest::newRow("null symbol, no name") << QByteArray(R"({"id":7,"simbolo":null})") << "" << "7" << "-";
        QTest::newRow("empty symbol") << QByteArray(R"({"nombre":"Kilo","simbolo":""})") << "Kilo" << "-" << "";
    }
    void unitDetail() {
        QFETCH(QByteArray, record);
        QFETCH(QString, nombre);
        QFETCH(QString, id);
        QFETCH(QString, simbolo);
        FormRun run;
        // The path carries the id the screen was opened with. In the "empty symbol" row the record
        // has no id, and the label must then show "-" and not the 7 from the path.
        run.f.backend.onJson("GET", "/unidad/7", Json::parse(record.toStdString()));
        auto* screen = run.f.show(new VerUnidadScreen(run.unidades, 7));
        QTRY_VERIFY(!screen->isLoading());
        QCOMPARE(screen->nombreLabel()->text(), nombre);
        QCOMPARE(screen->idLabel()->text(), id);
        QCOMPARE(screen->simboloLabel()->text(), simbolo);
        screen->volverButton()->click();
        QCOMPARE(run.f.nav.gone.last(), QStringLiteral("/unidades"));
    }

    // Only a 404 is "not found"; any other failed read (an error status, a reply that is no
    // record) tells its error with "Reintentar", and the retry shows the unit. No toast.
    void unitDetailNotFoundOrFailed_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("notFound");
        QTest::newRow("missing") << 404 << QByteArray(R"({"message":"x"})") << true;
        QTest::newRow("server error") << 500 << QByteArray(R"({"message":"x"})") << false;
        QTest::newRow("array reply") << 200 << QByteArray("[1]") << false;
        QTest::newRow("html reply") << 200 << QByteArray("<html></html>") << false;
    }
    void unitDetailNotFoundOrFailed() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, notFound);
        FormRun run;
        // The handler holds this flag by reference, so changing it later turns the same route from
        // failing to answering without registering a new one. Status and body are captured as
        // copies.
        bool failing = true;
        run.f.backend.on("GET", "/unidad/7", [status, body, &failing](const RecordedRequest&) {
            FakeResponse r;
            if (failing) {
                r.status = status;
                r.body = body;
            } else {
                r.body = R"({"id":7,"nombre":"Litro","simbolo":"L"})";
            }
            // The content type follows the body, so the HTML row looks like a web page served with
            // status 200 in place of the API's JSON.
            if (r.body.startsWith('<')) r.contentType = "text/html";
            return r;
        });
        auto* screen = run.f.show(new VerUnidadScreen(run.unidades, 7));
        QTRY_VERIFY(!screen->isLoading());
        QCOMPARE(run.f.toast(), QString());
        if (notFound) {
            QCOMPARE(screen->currentPage(), static_cast<QWidget*>(screen->notFoundLabel()));
            QCOMPARE(screen->notFoundLabel()->text(), QStringLiteral("No se encontró la unidad"));
            // The "missing" row ends here; the checks below are for the failures that offer a
            // retry.
            return;
        }
        QCOMPARE(screen->currentPage(), screen->failedPage());
        QVERIFY(screen->failedLabel()->text().startsWith(QStringLiteral("Error cargando unidad: ")));
        auto* retry = screen->failedPage()->findChild<QPushButton*>();
        QVERIFY(retry);
        QCOMPARE(retry->text(), QStringLiteral("Reintentar"));
        // Must change before the click, so that the request sent by the retry meets the good
        // reply.
        failing = false;
        retry->click();
        QTRY_VERIFY(!screen->isLoading());
        QCOMPARE(screen->nombreLabel()->text(), QStringLiteral("Litro"));
        QVERIFY(screen->currentPage() != screen->failedPage());
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included in that same file, below
// the class.
VOK_TEST(CatalogoFormTest)
#include "catalogo_form_tests.moc"

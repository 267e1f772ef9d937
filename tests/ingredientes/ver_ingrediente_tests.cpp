/*
 * Opens the detail screen of ingredient 9 over a scripted backend and checks what a user would
 * read and press on it. A test first registers replies for the record and for the foraneas lookup,
 * because opening the screen starts the reads, then opens it through VerRun and waits for its
 * loading flag to drop. From there it reads the screen through accessors such as stockLines() and
 * componentLines(), presses its buttons, and compares the routes, toasts and requests the fixture
 * recorded. The cases run from a full record, through records without components and failed reads
 * with a retry, to a stock transfer followed by a reload that fails.
 */
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "ingredientes/ingredientes_fixture.h"
#include "screens/ingredientes/transfer_ingredient_dialog.h"
#include "screens/ingredientes/ver_ingrediente_screen.h"
#include "support/shown_texts.h"
#include "support/test_registry.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

const QString kVerIngredienteGet = QStringLiteral("GET");
const QString kRecord = QStringLiteral("/api/ingredientes/9");
const QString kVerIngredienteForaneas = QStringLiteral("/api/productos/foraneas");

// A deliberately uneven record. Stock comes as a number, as the text "3" and not at all, and one
// branch has no name. Component names sit at the top level or under "ingrediente", a quantity may
// hide in "pivot" as text, and the last entry is a plain string. The expected lines in
// showsTheRecordStocksAndComponents depend on these exact shapes, and transferThenReload depends
// on the order of the branches.
Json compuesto() {
    return Json::parse(R"({
      "id": 9, "nombre": "Salsa base", "tipo": "Compuesto", "unidades": {"nombre": "Litro", "simbolo": "L"},
      "sucursales": [
        {"sucursal_id": 3, "ingrediente_id": 9, "sucursal": {"nombre": "Centro"}, "existencias": 1234.5},
        {"sucursal_id": 4, "ingrediente_id": 9, "existencias": "3"},
        {"sucursal_id": 5, "ingrediente_id": 9, "sucursal": {"nombre": "Sur"}}],
      "componentes": [
        {"ingrediente": {"nombre": "Tomate", "unidades": {"simbolo": "kg", "nombre": "Kilogramo"}}, "cantidad": 2.5},
        {"nombre": "Cebolla", "unidades": {"simbolo": "kg"}, "pivot": {"cantidad": "2.5"}},
        {"nombre": "Ajo", "unidades": {"nombre": "Diente"}},
        {"nombre": "Sal", "cantidad": 0.25},
        "no es un registro"]
    })");
}

// Fixture and screen for one run. Replies go on f.backend between constructing this and calling
// open(), since the reads start once the screen is open.
struct VerRun {
    IngredientesFixture f;
    VerIngredienteScreen* screen = nullptr;
    // With wait false the caller gets the screen while its first load may still be running. With
    // wait true a load that does not end is recorded as a failure, but QTRY_VERIFY returns from
    // open() alone, so the calling test carries on to its next line.
    void open(bool wait = true) {
        screen = new VerIngredienteScreen(*f.ingredientes, *f.service, 9, f.session);
        f.open(screen, 900);
        if (wait) QTRY_VERIFY(!screen->state().loading);
    }
};

}  // namespace

class VerIngredienteScreenTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheRecordStocksAndComponents() {
        VerRun run;
        run.f.backend.onJson(kVerIngredienteGet, kRecord, compuesto());
        run.f.backend.onJson(kVerIngredienteGet, kVerIngredienteForaneas, {{"sucursales", ingredienteSucursales()}, {"marcas", Json::array()}});
        // Holds the record back for 100 ms, so the loading page and the hidden button can be
        // observed before the reply lands.
        run.f.backend.setDelay(kVerIngredienteGet, kRecord, 100);
        run.open(false);
        QCOMPARE(run.screen->currentPage(), run.screen->loadingPage());
        QVERIFY(!run.screen->duplicarButton()->isVisible());  // hidden while the first load runs
        QTRY_VERIFY(!run.screen->state().loading);
        // The page in view is the grandparent of content(), not content() itself, hence the climb
        // of two parents here and again after the retry in failedFirstLoad.
        QCOMPARE(run.screen->currentPage(), run.screen->content()->parentWidget()->parentWidget());
        const QStringList shown = vok::test::shownTexts(run.screen);
        for (const char* text : {"Salsa base", "ID: ", "9", "Unidad: ", "Litro", "Tipo: ", "Compuesto",
                                 "Stocks por Sucursal", "Componentes", "Ver movimientos"})
            QVERIFY2(shown.contains(QString::fromUtf8(text)), text);
        // 1234.5 is grouped as 1,234.5, the text "3" reads like a number, a branch without a name
        // shows "-", and missing stock counts as 0.
        QCOMPARE(run.screen->stockLines(), QStringList({"Centro|1,234.5", "-|3", "Sur|0"}));
        // Five entries give four lines, as the string among them is skipped. The unit's symbol
        // wins over its name (kg for Tomate), the name serves when there is no symbol (Diente), a
        // missing quantity shows "-", and with no unit the number stands alone (0.25).
        QCOMPARE(run.screen->componentLines(),
                 QStringList({"Tomate|2.5 kg", "Cebolla|2.5 kg", "Ajo|- Diente", "Sal|0.25"}));
        QVERIFY(run.screen->duplicarButton()->isVisible());

        // The four presses share one screen: the fixture records each route in nav.gone, and the
        // screen stays usable for the next press.
        run.screen->duplicarButton()->click();
        QCOMPARE(run.f.nav.gone.last(), QStringLiteral("/ingredientes/nuevo?duplicar=9"));
        run.screen->movimientosButton()->click();
        QCOMPARE(run.f.nav.gone.last(), QStringLiteral("/ingredientes/9/movimientos"));
        run.screen->volverButton()->click();
        QCOMPARE(run.f.nav.gone.last(), QStringLiteral("/ingredientes"));
        run.screen->volverBottomButton()->click();
        QCOMPARE(run.f.nav.gone.last(), QStringLiteral("/ingredientes"));
    }

    void componentsOnlyForCompuesto_data() {
        QTest::addColumn<Json>("tipo");
        QTest::addColumn<Json>("componentes");
        QTest::addColumn<bool>("card");
        QTest::addColumn<bool>("sinComponentes");
        QTest::newRow("Simple") << Json("Simple") << Json::array({{{"nombre", "X"}, {"cantidad", 1}}}) << false << false;
        // The type is matched with its exact case: "compuesto" hides the card even though a
        // component is present.
        QTest::newRow("lower case compuesto") << Json("compuesto") << Json::array({{{"nombre", "X"}}}) << false << false;
        // A null here means the key is left out of the record altogether, while the next row sends
        // an empty list. Both keep the card and say there are no components.
        QTest::newRow("no components") << Json("Compuesto") << Json() << true << true;
        QTest::newRow("empty list") << Json("Compuesto") << Json::array() << true << true;
    }
    void componentsOnlyForCompuesto() {
        QFETCH(Json, tipo);
        QFETCH(Json, componentes);
        QFETCH(bool, card);
        QFETCH(bool, sinComponentes);
        VerRun run;
        // The record carries no id on purpose, which the last check of this test relies on.
        Json record = {{"nombre", "Base"}, {"tipo", tipo}, {"sucursales", Json::array()}};
        if (!componentes.is_null()) record["componentes"] = componentes;
        run.f.backend.onJson(kVerIngredienteGet, kRecord, record);
        run.f.backend.onJson(kVerIngredienteGet, kVerIngredienteForaneas, {{"sucursales", Json::array()}, {"marcas", Json::array()}});
        run.open();
        QCOMPARE(run.screen->showsComponents(), card);
        const QStringList shown = vok::test::shownTexts(run.screen);
        QCOMPARE(shown.contains(QStringLiteral("Sin componentes")), sinComponentes);
        QVERIFY(shown.contains(QStringLiteral("Sin stocks registrados")));
        QVERIFY(shown.contains(QStringLiteral("-")));  // no id in the record: the ID row reads "-"
    }

    // Only a record the backend says is missing is "not found"; any other failed read
    // says why, with "Reintentar", which reads again.
    void failedFirstLoad_data() {
        // "toast" is the full message. On the failed page the same text is expected in its label,
        // so one column serves both checks.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("notFound");
        QTest::newRow("not found") << 404 << QByteArray(R"({"message":"No existe"})")
                                   << "Error cargando ingrediente: No existe" << true;
        // Status 200 is not enough: a body that is a list instead of an object counts as a failed
        // read, not as a missing record.
        QTest::newRow("not an object") << 200 << QByteArray("[]")
                                       << "Error cargando ingrediente: Respuesta invalida del servidor" << false;
        QTest::newRow("server down") << 500 << QByteArray(R"({"message":"Sin base"})")
                                     << "Error cargando ingrediente: Sin base" << false;
    }
    void failedFirstLoad() {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, toast);
        QFETCH(bool, notFound);
        VerRun run;
        // status and reply are captured by value, so the handler answers each read of the record
        // with the same row data.
        run.f.backend.on(kVerIngredienteGet, kRecord, [status, reply](const RecordedRequest&) {
            FakeResponse r;
            r.status = status;
            r.body = reply;
            return r;
        });
        run.open();
        QCOMPARE(run.f.toasts->seen.last(), qMakePair(true, toast));
        QVERIFY(!run.screen->duplicarButton()->isVisible());
        // The lookup is asked for only after the record has been read, so a failed record read
        // must leave no request for it.
        QVERIFY(run.f.backend.requestsTo(kVerIngredienteGet, kVerIngredienteForaneas).isEmpty());
        if (notFound) {
            // The cast gives both sides of QCOMPARE the same pointer type, which its template
            // needs.
            QCOMPARE(run.screen->currentPage(), static_cast<QWidget*>(run.screen->notFoundLabel()));
            QCOMPARE(run.screen->notFoundLabel()->text(), QStringLiteral("No se encontró el ingrediente"));
            return;
        }
        QCOMPARE(run.screen->currentPage(), run.screen->failedPage());
        QCOMPARE(run.screen->failedLabel()->text(), toast);
        // The failing handler has to go before the good replies are registered, so that the retry
        // is answered with the record.
        run.f.backend.clearOverrides();
        run.f.backend.onJson(kVerIngredienteGet, kRecord, compuesto());
        // This reply has no "marcas", and the content page is still expected to appear.
        run.f.backend.onJson(kVerIngredienteGet, kVerIngredienteForaneas, {{"sucursales", ingredienteSucursales()}});
        // The retry button is found by its accessible name among the page's buttons, so renaming
        // it for screen readers would leave nothing pressed and the wait below would time out.
        for (QPushButton* b : run.screen->failedPage()->findChildren<QPushButton*>())
            if (b->accessibleName() == QLatin1String("Reintentar")) b->click();
        // content() is tested first so that a null value is not dereferenced while the poll waits
        // for the retried load.
        QTRY_VERIFY(run.screen->content() &&
                    run.screen->currentPage() == run.screen->content()->parentWidget()->parentWidget());
    }

    // After a transfer the record reloads; a failed reload keeps what was shown.
    void transferThenReload() {
        VerRun run;
        int reads = 0;
        // The first read gets the record and later ones get a 500, so the counter both picks the
        // reply and shows when the reload has been asked for.
        run.f.backend.on(kVerIngredienteGet, kRecord, [&reads](const RecordedRequest&) {
            if (++reads == 1) return FakeResponse::json(compuesto());
            return FakeResponse::json({{"message", "Sin conexión a la base"}}, 500);
        });
        run.f.backend.onJson(kVerIngredienteGet, kVerIngredienteForaneas, {{"sucursales", ingredienteSucursales()}, {"marcas", Json::array()}});
        run.f.backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/ingredientes/transferir"), {{"ok", true}});
        run.open();
        // One button per stock entry, including the branch without a name and the one without
        // stock.
        QCOMPARE(run.screen->transferButtons().size(), 3);
        // The first button belongs to Centro, which makes branch 3 the origin in the POST below.
        // Index 0 of the destination list is then branch 4.
        run.screen->transferButtons().first()->click();
        auto* dialog = stock_test::openDialog<TransferIngredientDialog>(run.screen);
        QVERIFY(dialog);
        QCOMPARE(dialog->destinoCombo()->count(), 2);
        dialog->destinoCombo()->setCurrentIndex(0);
        dialog->cantidadEdit()->setText(QStringLiteral("4.5"));
        dialog->transferirButton()->click();
        // The second read shows that the transfer was answered and the reload sent. The toast is
        // awaited next, because the stock lines say something about a failed reload only after it
        // has failed.
        QTRY_COMPARE(reads, 2);
        QTRY_VERIFY(run.f.toasts->has(QStringLiteral("Error cargando ingrediente: Sin conexión a la base")));
        const auto posts = run.f.posts(QStringLiteral("/api/ingredientes/transferir"));
        QCOMPARE(posts.size(), 1);
        // Compared byte for byte, so the order of the keys matters, and the typed "4.5" has to
        // leave as a number.
        QCOMPARE(posts.first().body,
                 QByteArray(R"({"ingrediente_id":9,"sucursal_origen_id":3,"sucursal_destino_id":4,"cantidad":4.5})"));
        QVERIFY(run.f.toasts->has(QStringLiteral("Transferencia realizada")));
        // Still the figures from before the transfer: Centro reads 1,234.5 and not 1,230, as the
        // reload brought nothing newer.
        QCOMPARE(run.screen->stockLines(), QStringList({"Centro|1,234.5", "-|3", "Sur|0"}));
        QVERIFY(run.screen->duplicarButton()->isVisible());
    }
};

// The .moc include below has to stay: the class is declared in a .cpp file, so the code moc
// generates for Q_OBJECT, including the list of test slots, is compiled in from there.
VOK_TEST(VerIngredienteScreenTest)
#include "ver_ingrediente_tests.moc"

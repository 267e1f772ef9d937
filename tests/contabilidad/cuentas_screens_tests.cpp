/*
 * Runs the account screens and a journal-entry form against a fake HTTP backend, and follows each
 * case from the scripted reply to the requests sent and to the text, toast or route the user ends
 * with. Replies are scripted before the read that needs them. They arrive through the event loop,
 * so a test waits with a QTRY_ macro for a loading flag, a row count or a toast before it compares
 * further. Much of the proof is the backend's request log, where the order, the number and the
 * exact query strings count. Every test builds its own fixture, so no path choice, session or log
 * passes from one test to the next.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/lookup_loader.h"
#include "screens/contabilidad/asiento_lineas_editor.h"
#include "screens/contabilidad/asientos_screens.h"
#include "screens/contabilidad/cuentas_contables_screens.h"
#include "services/asientos_service.h"
#include "services/cuentas_contables_service.h"
#include "services/monedas_service.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"
#include "widgets/choice_field.h"
#include "widgets/pager_bar.h"
#include "widgets/retry_bar.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

using CuentasFixture = vok::test::ScreenFixture<CuentasContablesService>;
// Handed to the fixture as the session's permissions, so the account tests run with all four
// rights. The two tests about an entry's choices pass a set of their own.
const QSet<QString> kCuentasTodo = {"cuentas_contables.ver", "cuentas_contables.crear", "cuentas_contables.editar",
                                    "cuentas_contables.eliminar"};

// `n` accounts "1.<i>" with ids 1..n.
Json cuentasSembradas(int n) {
    // An explicit array, because a default Json is null: with n = 0 the result is still an empty
    // list.
    Json out = Json::array();
    // Code, name and id share one number, so a label tells which row it came from: i = 2 gives id
    // 2 and shows as "1.2 - Cuenta 2".
    for (int i = 1; i <= n; ++i)
        out.push_back({{"id", i}, {"codigo", "1." + std::to_string(i)}, {"nombre", "Cuenta " + std::to_string(i)},
                       {"tipo", "Activo"}, {"nivel", 2}, {"activa", true}});
    return out;
}

// One currency for each way a label is found: "Lempira" by its name, "USD" because the name is
// empty, and "3" because there is only an id. The bare text between them yields no entry. With
// "Sin moneda" in front, a picker filled from this reply holds four entries.
void cuentasMonedas(vok::test::FakeBackend& b) {
    b.onJson("GET", "/api/monedas",
             {{"data", Json::array({{{"id", 1}, {"nombre", "Lempira"}, {"codigo", "HNL"}},
                                    {{"id", 2}, {"nombre", ""}, {"codigo", "USD"}},
                                    "no es un mapa",
                                    {{"id", 3}}})}});
}

// Labels in the picker's own order, with the leading "no choice" entry included, so one list
// comparison checks wording, order and the absence of extra entries.
QStringList cuentaEtiquetas(ChoiceField* c) {
    QStringList out;
    for (const ChoiceField::Entry& e : c->entries()) out << e.label;
    return out;
}

}  // namespace

// Qt Test runs each private slot as a test of its own, except that `nivel_data` only fills the
// table for `nivel`, which then runs once per row.
class CuentasScreensTest : public QObject {
    Q_OBJECT
private slots:
    // A backend that serves only the underscore path: each service object finds it on its
    // own first call and keeps it; a new form's object starts on the hyphen again, and a
    // journal-entry form's choices come through the same fallback.
    void fallbackPerObject() {
        // The hyphen path is scripted to answer 404, the reply that makes a service repeat the
        // same request on the underscore path.
        CuentasFixture f(kCuentasTodo);
        f.backend.onJson("GET", "/api/cuentas-contables", {{"message", "Not Found"}}, 404);
        f.backend.onJson("GET", "/api/monedas", Json::array());
        auto& res = f.backend.resource(QStringLiteral("cuentas_contables"));
        // 120 rows serve two page sizes: at 50 per page there is a second page to turn to, and at
        // 200 per page the forms need a single page.
        res.seed(cuentasSembradas(120));
        auto* s = f.open(new CuentasContablesScreen(*f.service, f.session), 1200);
        QTRY_COMPARE(s->model()->rowCount(), 50);
        // Two requests for one page of rows: the refused one and its repeat with an unchanged
        // query.
        QCOMPARE(f.backend.requestTargets(), QStringList({"GET /api/cuentas-contables?page=1&per_page=50",
                                                        "GET /api/cuentas_contables?page=1&per_page=50"}));
        s->view()->pager()->nextButton()->click();
        QTRY_COMPARE(s->state().currentPage, 2);
        // Two requests for page 1 plus one for page 2. A fourth would mean that the hyphen path
        // was tried again.
        QCOMPARE(f.backend.requestTargets().size(), 3);
        QCOMPARE(f.backend.requestTargets().last(), QStringLiteral("GET /api/cuentas_contables?page=2&per_page=50"));

        // The log is emptied so that the next comparison holds the form's requests alone.
        f.backend.clearRequests();
        // A new service on the same client: what the list's service learned about the path lives
        // in that object, not in the client.
        CuentasContablesService formService(*f.client);
        MonedasService monedas(*f.client);
        auto* form = f.open(new CrearCuentaContableScreen(formService, monedas));
        QTRY_VERIFY(!form->cargandoCatalogos());
        QCOMPARE(f.backend.requestTargets(), QStringList({"GET /api/monedas",
                                                        "GET /api/cuentas-contables?page=1&per_page=200",
                                                        "GET /api/cuentas_contables?page=1&per_page=200"}));
        // The 120 accounts and "Sin padre".
        QCOMPARE(form->choice("cuenta_padre_id")->entries().size(), 121);
        QCOMPARE(formService.basePath(), QStringLiteral("/cuentas_contables"));

        f.backend.clearRequests();
        AsientosService asientos(*f.client);
        // A third service object, for the same reason: its first read has to start on the hyphen
        // path.
        CuentasContablesService entryService(*f.client);
        auto* entry = f.open(new CrearAsientoScreen(asientos, entryService, QDate(2026, 3, 1)));
        QTRY_VERIFY(!entry->cargandoCuentas());
        QCOMPARE(f.backend.requestTargets(), QStringList({"GET /api/cuentas-contables?page=1&per_page=200",
                                                        "GET /api/cuentas_contables?page=1&per_page=200"}));
        // 120 here and not 121: an entry line's options have no "no choice" row, unlike the parent
        // picker above.
        QCOMPARE(entry->lineas()->cuentaField(0)->options().size(), 120);
        QVERIFY(!entry->retryBar()->hasError());
    }

    // A 404 on both paths ends in the repeat's error; the object stays on the hyphen.
    void notFoundOnBoth() {
        CuentasFixture f(kCuentasTodo);
        f.backend.onJson("GET", "/api/cuentas-contables", {{"message", "Not Found"}}, 404);
        // The two 404 replies carry different messages, so the toast shows which of them reached
        // the user: "Tampoco aquí" belongs to the second request.
        f.backend.onJson("GET", "/api/cuentas_contables", {{"message", "Tampoco aquí"}}, 404);
        auto* s = f.open(new CuentasContablesScreen(*f.service, f.session), 1200);
        QTRY_VERIFY(f.lastToast().startsWith(QStringLiteral("Error al obtener cuentas: ")));
        QVERIFY2(f.lastToast().contains(QStringLiteral("Tampoco aquí")), qPrintable(f.lastToast()));
        QCOMPARE(f.backend.requestTargets().size(), 2);
        // In fallbackPerObject the repeat succeeds and basePath() moves to the underscore. Here
        // the repeat fails too and the path is left as it was.
        QCOMPARE(f.service->basePath(), QStringLiteral("/cuentas-contables"));
        QTRY_VERIFY(s->view()->hasError());
    }

    // More than one page of choices: every page of 200 is read, and every picker of an
    // entry offers all of them.
    void choicesReadPageAfterPage() {
        // The fixture makes the entries service; the accounts service is built by hand on the same
        // client, so both talk to one backend and share one log.
        vok::test::ScreenFixture<AsientosService> f({"asientos.crear"});
        CuentasContablesService cuentas(*f.client);
        auto& res = f.backend.resource(QStringLiteral("cuentas-contables"));
        // 450 rows at 200 per page make pages of 200, 200 and 50, so exactly three requests are
        // expected. A read past the last page would show up as a fourth.
        res.seed(cuentasSembradas(450));
        auto* s = f.open(new CrearAsientoScreen(*f.service, cuentas, QDate(2026, 3, 1)));
        // This line is added while the accounts are still on their way and the one further down
        // after they have arrived. Both orders must end with the full list.
        s->lineas()->agregarLinea();
        QTRY_VERIFY(!s->cargandoCuentas());
        QCOMPARE(f.backend.requestTargets(), QStringList({"GET /api/cuentas-contables?page=1&per_page=200",
                                                        "GET /api/cuentas-contables?page=2&per_page=200",
                                                        "GET /api/cuentas-contables?page=3&per_page=200"}));
        // The form opens with one line, so two additions make three.
        s->lineas()->agregarLinea();
        QCOMPARE(s->lineas()->count(), 3);
        // Comparing sizes alone would pass for three separate copies, so the storage addresses are
        // compared too. Qt containers share their data until one of them is written to, and equal
        // constData() pointers mean that no picker has detached from the editor's list.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(s->lineas()->cuentaField(i)->options().size(), 450);
            // One list for all of them, not a copy per line.
            QCOMPARE(s->lineas()->cuentaField(i)->options().constData(), s->lineas()->cuentas().constData());
        }
        // The last account of the last page is still last, so the pages were joined in the order
        // they were read.
        QCOMPARE(s->lineas()->cuentas().last().nombre, QStringLiteral("1.450 - Cuenta 450"));

        // The account form's parents too.
        MonedasService monedas(*f.client);
        // Scripted only now, because the entry form asks for no currencies and the account form
        // does.
        f.backend.onJson("GET", "/api/monedas", Json::array());
        auto* form = f.open(new CrearCuentaContableScreen(cuentas, monedas));
        QTRY_VERIFY(!form->cargandoCatalogos());
        QCOMPARE(form->choice("cuenta_padre_id")->entries().size(), 451);
    }

    // A reply that names thousands of pages is read only to the lookups' bound.
    void choicesStopAtThePageBound() {
        vok::test::ScreenFixture<AsientosService> f({"asientos.crear"});
        CuentasContablesService cuentas(*f.client);
        // Each page holds one account with the page number as its id, so the length of the result
        // equals the number of pages read. The promised 100000 pages are far beyond the bound.
        f.backend.on("GET", "/api/cuentas-contables", [](const RecordedRequest& r) {
            const int page = r.queryValue(QStringLiteral("page")).toInt();
            return FakeResponse::json({{"data", Json::array({{{"id", page}, {"codigo", "1"}, {"nombre", "C"}}})},
                                       {"meta", {{"current_page", page}, {"last_page", 100000}}}});
        });
        // The service is called without a screen; wait() runs the event loop until the task ends
        // and hands back its result.
        const Json all = vok::test::wait(cuentas.obtenerCatalogoCuentas());
        // Reaching the bound is no error: the accounts read so far are returned. One entry per
        // page makes this size and the request count below the same number.
        QCOMPARE(int(all.size()), lookup::kMaxPaginas);
        QCOMPARE(f.backend.requestsTo("GET", "/api/cuentas-contables").size(), lookup::kMaxPaginas);
    }

    void nivel_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sent");  // the body's "nivel", or empty for "Nivel inválido"
        // The blanks are dropped and the level goes out as the number 3.
        QTest::newRow("blanks around") << " 3 " << "3";
        QTest::newRow("one") << "1" << "1";
        // The lowest level accepted is 1, so 0 and -1 are both refused.
        QTest::newRow("zero") << "0" << "";
        QTest::newRow("negative") << "-1" << "";
        // Refused as it stands, not cut down to 1.
        QTest::newRow("decimal") << "1.5" << "";
        QTest::newRow("word") << "abc" << "";
        // An empty level gets the same toast as a wrong one, not a message of its own.
        QTest::newRow("empty") << "" << "";
    }
    // The level's check after the fields' own; a create with neither parent nor currency
    // sends neither key.
    void nivel() {
        QFETCH(QString, text);
        QFETCH(QString, sent);
        CuentasFixture f(kCuentasTodo);
        MonedasService monedas(*f.client);
        cuentasMonedas(f.backend);
        f.backend.resource(QStringLiteral("cuentas-contables")).seed(cuentasSembradas(3));
        // Only the create path is scripted for saving, and the accepted rows must arrive there.
        f.backend.onJson("POST", "/api/cuentas-contables/store", {{"id", 9}});
        auto* s = f.open(new CrearCuentaContableScreen(*f.service, monedas));
        QCOMPARE(s->title(), QStringLiteral("Nueva Cuenta Contable"));
        // The presets are checked before the wait below, since they do not depend on the lists:
        // level 1, type "Activo" and the switch on.
        QCOMPARE(s->lineEdit("nivel")->text(), QStringLiteral("1"));
        QCOMPARE(s->choice("tipo")->value(), Json("Activo"));
        QVERIFY(s->toggle("activa")->isChecked());
        // The lists must be in before saving. Without them the save button can be disabled, and
        // click() on a disabled button does nothing.
        QTRY_VERIFY(!s->cargandoCatalogos());
        // The blanks around the code are there to be trimmed: the body compared below holds
        // "1.1.01".
        s->lineEdit("codigo")->setText(QStringLiteral(" 1.1.01 "));
        s->lineEdit("nombre")->setText(QStringLiteral("Caja"));
        s->lineEdit("nivel")->setText(text);
        // An empty value means "Sin padre". On a create the key is then left out of the body,
        // whereas editReadsAndClears shows a parent that the record had being cleared with null.
        s->choice("cuenta_padre_id")->setValue("");
        s->saveButton()->click();
        if (sent.isEmpty()) {
            QTRY_COMPARE(f.lastToast(), QStringLiteral("Nivel inválido"));
            // A moment for the event loop, so that a request sent by mistake would have reached
            // the log. Without it, a count of 0 could only mean "not yet".
            QTest::qWait(50);
            QCOMPARE(f.posts("/api/cuentas-contables/store").size(), 0);
            return;
        }
        QTRY_COMPARE(f.posts("/api/cuentas-contables/store").size(), 1);
        // The raw bytes are compared, which fixes the order of the keys as well as the level being
        // a number and not a text.
        QCOMPARE(f.posts("/api/cuentas-contables/store")[0].body,
                 QByteArray(R"({"codigo":"1.1.01","nombre":"Caja","tipo":"Activo","nivel":)") + sent.toUtf8() +
                     QByteArray(R"(,"activa":true})"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Cuenta creada"));
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/cuentas-contables"));
    }

    // The choices: "Sin padre" / "Sin moneda" first, code and name, a currency's name
    // else its code else its id, no entry for what is no map; a chosen id goes as an integer.
    void choicesAndChosenIds() {
        CuentasFixture f(kCuentasTodo);
        MonedasService monedas(*f.client);
        cuentasMonedas(f.backend);
        // Three kinds of entry: a complete account, a 7 that is no map and is dropped, and an
        // account without a code, whose label keeps the separator and reads " - Rara". A
        // `last_page` given as the text "1" does not fail the load.
        f.backend.onJson("GET", "/api/cuentas-contables",
                         {{"data", Json::array({{{"id", 4}, {"codigo", "1"}, {"nombre", "Activo"}}, 7, {{"id", "x"}, {"nombre", "Rara"}}})},
                          {"meta", {{"last_page", "1"}}}});
        f.backend.onJson("POST", "/api/cuentas-contables/store", {{"id", 9}});
        auto* s = f.open(new CrearCuentaContableScreen(*f.service, monedas));
        QTRY_VERIFY(!s->cargandoCatalogos());
        QCOMPARE(cuentaEtiquetas(s->choice("cuenta_padre_id")), QStringList({"Sin padre", "1 - Activo", " - Rara"}));
        QCOMPARE(cuentaEtiquetas(s->choice("moneda_id")), QStringList({"Sin moneda", "Lempira", "USD", "3"}));
        // The leading "Sin padre" does not count as a value, even though it is an entry of the
        // list.
        QVERIFY(!s->choice("cuenta_padre_id")->hasValue());
        s->lineEdit("codigo")->setText(QStringLiteral("1.1"));
        s->lineEdit("nombre")->setText(QStringLiteral("Corriente"));
        s->choice("tipo")->setValue("Pasivo");
        // Ids travel as integers, so the text "2" for the currency is sent as 2. The id "x" does
        // not read as a number and is sent as null; its key stays in the body because an entry
        // other than "Sin padre" was chosen.
        s->choice("cuenta_padre_id")->setValue("x");
        s->choice("moneda_id")->setValue("2");
        s->toggle("activa")->setChecked(false);
        s->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/cuentas-contables/store").size(), 1);
        QCOMPARE(f.posts("/api/cuentas-contables/store")[0].body,
                 QByteArray(R"({"codigo":"1.1","nombre":"Corriente","tipo":"Pasivo","nivel":1,"activa":false,)"
                            R"("cuenta_padre_id":null,"moneda_id":2})"));
    }

    // Currencies fail: the accounts are not asked for, the form says why and cannot save.
    void catalogsFailure() {
        CuentasFixture f(kCuentasTodo);
        MonedasService monedas(*f.client);
        // Currencies are the first of the two reads, so a failure here must end the load before
        // the accounts' turn.
        f.backend.onJson("GET", "/api/monedas", {{"message", "Caído"}}, 500);
        auto* s = f.open(new CrearCuentaContableScreen(*f.service, monedas));
        QTRY_VERIFY(!s->cargandoCatalogos());
        QVERIFY(f.lastToast().startsWith(QStringLiteral("Error cargando catálogos: ")));
        QVERIFY(f.lastToastIsError());
        QCOMPARE(f.backend.requestsTo("GET", "/api/cuentas-contables").size(), 0);
        QVERIFY(s->retryBar()->hasError());
        // The "no parent" entry does not come from the server, so it is there even when nothing
        // was read.
        QCOMPARE(cuentaEtiquetas(s->choice("cuenta_padre_id")), QStringList({"Sin padre"}));
        // No save without the choices: it would drop the parent and currency.
        QVERIFY(!s->saveButton()->isEnabled());
        // "Reintentar" reads them again.
        cuentasMonedas(f.backend);
        // Scripting a path again replaces its earlier reply, so the retry gets good lists from
        // both paths.
        f.backend.onJson("GET", "/api/cuentas-contables", {{"data", cuentasSembradas(2)}});
        s->retryBar()->retryButton()->click();
        // Two accounts and "Sin padre".
        QTRY_COMPARE(s->choice("cuenta_padre_id")->entries().size(), 3);
        QVERIFY(!s->retryBar()->hasError());
        QTRY_VERIFY(s->saveButton()->isEnabled());
        // A `data` that is no list fails the choices.
        f.backend.onJson("GET", "/api/cuentas-contables", {{"data", {{"id", 1}}}});
        // A retry may also fail after a good load. The form then goes back to showing the error
        // and to a disabled save button.
        s->retryBar()->retryButton()->click();
        QTRY_VERIFY(s->retryBar()->hasError());
        QVERIFY(f.lastToast().startsWith(QStringLiteral("Error cargando catálogos: ")));
        QVERIFY(!s->saveButton()->isEnabled());
    }

    // Edit: the lists, then the record; the switch by the default-flag reading; the
    // account is not its own parent; a cleared parent or currency it had is sent as null.
    void editReadsAndClears() {
        CuentasFixture f(kCuentasTodo);
        MonedasService monedas(*f.client);
        cuentasMonedas(f.backend);
        // The list includes account 5, the one being edited, so that leaving it out can be seen.
        f.backend.onJson("GET", "/api/cuentas-contables", {{"data", cuentasSembradas(6)}});
        // The flag is the text "true" on purpose, and both the parent and the currency are set so
        // that there is something to clear.
        f.backend.onJson("GET", "/api/cuentas-contables/5",
                         {{"data", {{"id", 5}, {"codigo", "1.5"}, {"nombre", "Bancos"}, {"tipo", "Activo"}, {"nivel", 3},
                                    {"activa", "true"}, {"cuenta_padre_id", 2}, {"moneda_id", 1}}}});
        f.backend.onJson("POST", "/api/cuentas-contables/update/5", {{"ok", true}});
        auto* s = f.open(new EditarCuentaContableScreen(*f.service, monedas, 5));
        QTRY_VERIFY(!s->isLoading());
        // isLoading() covers all three reads, and the record comes last, when the lists that its
        // ids are shown from are already there.
        QCOMPARE(f.backend.requestTargets(), QStringList({"GET /api/monedas", "GET /api/cuentas-contables?page=1&per_page=200",
                                                        "GET /api/cuentas-contables/5"}));
        QCOMPARE(s->title(), QStringLiteral("Editar Cuenta Contable"));
        QCOMPARE(s->saveButton()->text(), QStringLiteral("Actualizar"));
        QCOMPARE(s->lineEdit("nivel")->text(), QStringLiteral("3"));
        // The text "true" reads as off. The text "1" in view() and the number 1 in
        // editKeepsUnknownValues read as on.
        QVERIFY(!s->toggle("activa")->isChecked());
        QCOMPARE(s->choice("cuenta_padre_id")->currentText(), QStringLiteral("1.2 - Cuenta 2"));
        QVERIFY(!cuentaEtiquetas(s->choice("cuenta_padre_id")).contains(QStringLiteral("1.5 - Cuenta 5")));
        // Six accounts less the account itself, plus "Sin padre".
        QCOMPARE(s->choice("cuenta_padre_id")->entries().size(), 6);
        // The record came with parent 2 and currency 1. Leaving the keys out would not tell the
        // server that they were removed, so null must be sent for both.
        s->choice("cuenta_padre_id")->setValue("");
        s->choice("moneda_id")->setValue("");
        s->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/cuentas-contables/update/5").size(), 1);
        QCOMPARE(f.posts("/api/cuentas-contables/update/5")[0].body,
                 QByteArray(R"({"codigo":"1.5","nombre":"Bancos","tipo":"Activo","nivel":3,"activa":false,)"
                            R"("cuenta_padre_id":null,"moneda_id":null})"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Cuenta actualizada"));
    }

    // What the choices do not hold stays: a stored type, a parent outside the list, a
    // stored self-parent; a record without a level reads "1".
    void editKeepsUnknownValues() {
        CuentasFixture f(kCuentasTodo);
        MonedasService monedas(*f.client);
        cuentasMonedas(f.backend);
        f.backend.onJson("GET", "/api/cuentas-contables", {{"data", cuentasSembradas(3)}});
        // Three stored values have no entry in the pickers: the type "Orden", the parent 2, which
        // is the account itself and therefore left out of the list, and the currency 77. The
        // record also comes without a `data` around it, which is read just the same.
        f.backend.onJson("GET", "/api/cuentas-contables/2",
                         {{"id", 2}, {"codigo", "1.2"}, {"nombre", "Caja"}, {"tipo", "Orden"}, {"activa", 1},
                          {"cuenta_padre_id", 2}, {"moneda_id", 77}});
        f.backend.onJson("POST", "/api/cuentas-contables/update/2", {{"ok", true}});
        auto* s = f.open(new EditarCuentaContableScreen(*f.service, monedas, 2));
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->lineEdit("nivel")->text(), QStringLiteral("1"));
        // Index -1 means that no entry is selected. The picker still holds the stored value, as
        // the body below proves.
        QCOMPARE(s->choice("tipo")->currentIndex(), -1);
        QCOMPARE(s->choice("cuenta_padre_id")->currentIndex(), -1);
        QVERIFY(s->toggle("activa")->isChecked());
        // Saved without touching a field: "Orden", 2 and 77 go back as they were received, and the
        // missing level is now written as the 1 that the form showed.
        s->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/cuentas-contables/update/2").size(), 1);
        QCOMPARE(f.posts("/api/cuentas-contables/update/2")[0].body,
                 QByteArray(R"({"codigo":"1.2","nombre":"Caja","tipo":"Orden","nivel":1,"activa":true,)"
                            R"("cuenta_padre_id":2,"moneda_id":77})"));
    }

    // The first failure of the edit load ends it: no record is asked after the accounts
    // failed, and the form says so in place.
    void editLoadFailure() {
        CuentasFixture f(kCuentasTodo);
        MonedasService monedas(*f.client);
        cuentasMonedas(f.backend);
        // The currencies succeed and the accounts fail, so the load stops at the second of its
        // three reads.
        f.backend.onJson("GET", "/api/cuentas-contables", {{"message", "Caído"}}, 500);
        auto* s = f.open(new EditarCuentaContableScreen(*f.service, monedas, 5));
        QTRY_VERIFY(!s->isLoading());
        // No further wait is needed: by the time isLoading() turns false the toast has been shown.
        QVERIFY(f.lastToast().startsWith(QStringLiteral("Error al cargar: ")));
        QCOMPARE(f.backend.requestsTo("GET", "/api/cuentas-contables/5").size(), 0);
        QVERIFY(s->loadFailed());
        QVERIFY(s->retryButton()->isVisible());
    }

    // The view: the raw parent and currency ids, "-" for what is missing, the chip.
    void view() {
        CuentasFixture f(kCuentasTodo);
        // This record has a parent but no currency key, so one line shows an id and the other the
        // dash.
        f.backend.onJson("GET", "/api/cuentas-contables/5",
                         {{"data", {{"id", 5}, {"codigo", "1.5"}, {"nombre", "Bancos"}, {"tipo", "Activo"}, {"nivel", 3},
                                    {"activa", "1"}, {"cuenta_padre_id", 2}}}});
        // A record with little more than its flag, and without a `data` around it.
        f.backend.onJson("GET", "/api/cuentas-contables/7", {{"id", 7}, {"activa", "true"}});
        auto* v = f.open(new VerCuentaContableScreen(*f.service, 5));
        QTRY_VERIFY(v->hasRecord());
        QCOMPARE(v->lines(), QStringList({"ID: 5", "Código: 1.5", "Nombre: Bancos", "Tipo: Activo", "Nivel: 3",
                                          "Cuenta padre: 2", "Moneda: -"}));
        // The flag's chip is not one of lines(), so it is looked up by its object name.
        QCOMPARE(v->findChild<QLabel*>(QStringLiteral("cuentaActiva"))->text(), QStringLiteral("Activa"));
        auto* w = f.open(new VerCuentaContableScreen(*f.service, 7));
        QTRY_VERIFY(w->hasRecord());
        // The text "true" does not count as active, the same reading as in the edit form.
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("cuentaActiva"))->text(), QStringLiteral("Inactiva"));
    }
};

// Makes the class known to the test runner. The .moc include after it is needed because a Q_OBJECT
// class declared in a .cpp file has its meta-object code generated into that file; without it the
// program does not link.
VOK_TEST(CuentasScreensTest)

#include "cuentas_screens_tests.moc"
